/*
 * Tests how the targets of multi-target views are re-ordered, and when the Matrix Sorter may open.
 * reorderView applies a new order string to every frame of a view: it recomposes the day, alpha
 * and night pictures, takes the centre from the extra entry and stores the order on the view.
 * reorderFrame rearranges one frame while the view keeps its order, so the frame's record swaps
 * names and boxes between targets. Every failure (unreadable file, too few targets, no memory)
 * must leave the set equal to its earlier copy and return a fixed fail text. Sets are built by the
 * fixture's MakeViews and reached through ViewOf and RecordOf.
 */
#include "framesets/sequence/target_reorder.h"

#include <gtest/gtest.h>

#include <QDir>

#include "framesets/model/bmp_file.h"
#include "framesets/model/box_geometry.h"
#include "framesets/model/frame_loader.h"
#include "platform/allocation_fault.h"
#include "support/row_name.h"
#include "target_set_fixture.h"

namespace roz {

namespace {

using namespace target_set_fixture;
using boxfix::Edges;

// A 2 x 2 order with targets 0 and 1 in row 0 and targets 2 and 3 in row 1, which is how the
// fixture composes a loaded view.
const QString kDefault4 = QStringLiteral("020200000001::01000203::..");
// The default order with targets 1 and 2 exchanged. The cell checks in the first test confirm that
// row 0 then shows 0 and 2 and row 1 shows 1 and 3.
const QString kExchange12 = QStringLiteral("020200000002::01000103::..");

class TargetReorderTest : public TargetSetTest {};

// Two views make it possible to check that a whole-view re-order leaves the other view untouched.
TEST_F(TargetReorderTest, ApplyToAllComposesEveryFrameOfTheViewOnce) {
  MakeViews(20, 4, /*night=*/true, /*views=*/2);
  const FrameSet before = set_;
  QVector<int32_t> reached;
  // The callback gets the index of each frame as it is composed. Collecting the indices checks
  // that each frame is reached exactly once and in order.
  const ReorderResult result = reorderView(set_, 0, 0, kExchange12, kTrimSize, [&](int32_t f) { reached << f; });
  ASSERT_TRUE(result.applied) << result.failText.toStdString();

  QVector<int32_t> all;
  for (int f = 0; f <= 20; ++f) all << f;
  EXPECT_EQ(reached, all);  // 21 frames, the extra entry last
  for (int f = 0; f <= 20; ++f) {
    SCOPED_TRACE(f);
    const FrameEntry& e = ViewOf(0).frames[f];
    // Night is present, so all three kinds of picture must show the new layout.
    for (const auto& [picture, kind] : {std::pair{e.dayPicture, Kind::Day}, std::pair{e.alphaPicture, Kind::Alpha},
                                        std::pair{e.nightPicture, Kind::Night}}) {
      EXPECT_EQ(CellColour(picture, 0, 0), TargetColour(f, 0, kind));
      EXPECT_EQ(CellColour(picture, 0, 1), TargetColour(f, 2, kind));
      EXPECT_EQ(CellColour(picture, 1, 0), TargetColour(f, 1, kind));
      EXPECT_EQ(CellColour(picture, 1, 1), TargetColour(f, 3, kind));
    }
  }
  // The new order is stored on the view only when the re-order is applied.
  EXPECT_EQ(ViewOf(0).order, kExchange12);
  // Only this view changed: the other keeps its order and pictures, the
  // records keep their names.
  EXPECT_EQ(ViewOf(1), before.zooms[0].views[1]);
  EXPECT_EQ(set_.pics, before.pics);
  // Zoom indices 1 to 4 hold no views here, and they must compare equal too.
  for (int z = 1; z < 5; ++z) EXPECT_EQ(set_.zooms[z], before.zooms[z]);
}

// extraBox becomes target 0's box in the extra entry, and left and top are the centre the test
// expects.
struct CentreCase {
  const char* name;
  PixelBox extraBox;
  int left;
  int top;
};

class CentreTest : public TargetReorderTest, public testing::WithParamInterface<CentreCase> {};

// The centre is the midpoint of the box edges, with halves rounded to even. For example, (100 +
// 155) / 2 = 127.5 becomes 128, and (40 + 45) / 2 = 42.5 becomes 42. The other targets' boxes are
// all -1, and they do not move the result.
TEST_P(CentreTest, CentreComesFromTheExtraEntryRoundedHalfToEven) {
  const CentreCase& c = GetParam();
  // Entries 0 to 2 are made, and entry 2 is the extra entry that RecordOf(2) reaches.
  MakeViews(2, 4, false);
  PictureRecord& extra = RecordOf(2);
  for (PixelBox& b : extra.targetBoxes) b = Edges(-1, -1, -1, -1);
  extra.targetBoxes[0] = c.extraBox;
  ASSERT_TRUE(reorderView(set_, 0, 0, kDefault4, kTrimSize).applied);
  EXPECT_EQ(ViewOf(0).centre.x(), c.left);
  EXPECT_EQ(ViewOf(0).centre.y(), c.top);
  // The frames fill their four cells; the union is fitted once, at the end.
  PixelBox expected = Edges(0, 0, 256 + kSide - 1, 256 + kSide - 1);
  fitTrimBox(expected, ViewOf(0).centre, kTrimSize);
  EXPECT_EQ(ViewOf(0).boundingBox, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Halves, CentreTest,
    testing::Values(CentreCase{"x rounds up, y down", Edges(100, 40, 155, 45), 128, 42},   // 127.5 and 42.5
                    CentreCase{"x rounds down, y up", Edges(100, 40, 153, 47), 126, 44}),  // 126.5 and 43.5
    test::RowName());

// After the deletion the entries hold records 1, 2 and 3. The decoy box on record 2 would give a
// centre of (15, 15) if the extra entry were found by frameCount and not by its place at the end
// of the list.
TEST_F(TargetReorderTest, CentreComesFromTheLastEntryNotFromAFrameNumber) {
  MakeViews(3, 4, false);
  // Frame 0 deleted by a sequence edit: the record numbered 2 (now the last
  // frame) is no longer the extra entry, which keeps its number 3.
  ViewOf(0).frames.removeFirst();
  set_.frameCount = 2;
  RecordOf(1).targetBoxes[0] = Edges(10, 10, 20, 20);
  // Confirms that the decoy record carries the frame number that now equals frameCount.
  ASSERT_EQ(RecordOf(1).frame, 2);
  PictureRecord& extra = RecordOf(2);
  for (PixelBox& b : extra.targetBoxes) b = Edges(-1, -1, -1, -1);
  extra.targetBoxes[0] = Edges(100, 40, 155, 45);
  ASSERT_TRUE(reorderView(set_, 0, 0, kDefault4, kTrimSize).applied);
  EXPECT_EQ(ViewOf(0).centre.x(), 128);
  EXPECT_EQ(ViewOf(0).centre.y(), 42);
}

// spoil changes the loaded fixture before the re-order runs. failText is the exact text the
// refusal must give.
struct SpoilCase {
  const char* name;
  std::function<void(TargetReorderTest&)> spoil;
  const char* failText;
};

// Both spoils land on a middle frame, after earlier frames have been composed. The second message
// shows that frames are counted from one, because entry 5 is reported as frame 6.
const SpoilCase kSpoiledFrames[] = {
    {"unreadable picture", [](TargetReorderTest& t) { t.RemoveFile(TargetName(0, 7, 3, Kind::Alpha)); },
     "Change Mapping Order --- Cannot read V0F7T3_DA.BMP (No such file or directory), nothing changed"},
    {"too few targets", [](TargetReorderTest& t) { t.RecordOf(5).targetCount = 2; },
     "Change Mapping Order --- frame 6 cannot be composed, nothing changed"},
};

class SpoiledViewTest : public TargetReorderTest, public testing::WithParamInterface<SpoilCase> {};

TEST_P(SpoiledViewTest, ApplyToAllChangesNothingWhenAFrameFails) {
  const SpoilCase& c = GetParam();
  MakeViews(9, 4, true);
  c.spoil(*this);
  const FrameSet before = set_;
  const ReorderResult result = reorderView(set_, 0, 0, kExchange12, kTrimSize);
  EXPECT_FALSE(result.applied);
  EXPECT_EQ(result.failText, QString::fromLatin1(c.failText));
  // Full equality shows that no frame composed before the failure was kept.
  EXPECT_TRUE(set_ == before);
}

INSTANTIATE_TEST_SUITE_P(Spoils, SpoiledViewTest, testing::ValuesIn(kSpoiledFrames), test::RowName());

TEST_F(TargetReorderTest, RepeatedFramesShareTheResultAndBlankFramesStayBlank) {
  MakeViews(4, 4, false);
  View& view = ViewOf(0);
  // Entry 1 becomes a copy of entry 2, with the same record and the same pictures.
  view.frames[1] = view.frames[2];  // a repeat of frame 2
  QImage black(512, 512, QImage::Format_RGB32);
  black.fill(qRgb(0, 0, 0));
  // Entry 3 shares frame 2's record but holds black pictures. It must be recomposed as black, not
  // from frame 2's files.
  view.frames[3].pictureIndex = view.frames[2].pictureIndex;  // a blank beside frame 2
  view.frames[3].dayPicture = black;
  view.frames[3].alphaPicture = black;
  // This is one row of four, so a composed picture is 4 x 256 by 256 pixels.
  const QString row = QStringLiteral("0104000000010203::..");
  ASSERT_TRUE(reorderView(set_, 0, 0, row, kTrimSize).applied);
  // The same cache key shows the repeat got the very image composed for frame 2, not a second
  // composition.
  EXPECT_EQ(view.frames[1].dayPicture.cacheKey(), view.frames[2].dayPicture.cacheKey());
  EXPECT_EQ(CellColour(view.frames[1].dayPicture, 0, 3), TargetColour(2, 3, Kind::Day));
  for (const QImage& picture : {view.frames[3].dayPicture, view.frames[3].alphaPicture}) {
    EXPECT_EQ(picture.size(), QSize(1024, 256));
    QImage expected(1024, 256, QImage::Format_RGB32);
    expected.fill(qRgb(0, 0, 0));
    // The stored pictures may use another format (a load keeps RGB888), so they are compared as
    // RGB32.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), expected);
  }
}

// ---- One frame ---------------------------------------------------------

struct OneFrameCase {
  const char* name;
  QString order;
  // For example, {0, 2, 1, 3} means cell (0,1) now shows old target 2.
  QVector<int> cells;  // the old target shown at cells (0,0), (0,1), (1,0), (1,1)
};

class OneFrameTest : public TargetReorderTest, public testing::WithParamInterface<OneFrameCase> {};

TEST_P(OneFrameTest, ApplyToOneFrameMovesNamesAndBoxesWithTheirCells) {
  const OneFrameCase& c = GetParam();
  MakeViews(3, 4, true);
  // Each target gets a different box, so a permutation of the boxes can be seen.
  for (int t = 0; t < 4; ++t) RecordOf(1).targetBoxes[t] = Edges(t, t, 7, 7);
  const FrameSet before = set_;
  const PictureRecord old = RecordOf(1);
  // The old layout is the view's order and the new layout is c.order. Only frame 1 changes.
  ASSERT_TRUE(reorderFrame(set_, 0, 0, 1, kDefault4, c.order).applied);

  const FrameEntry& e = ViewOf(0).frames[1];
  const PictureRecord& now = RecordOf(1);
  for (int k = 0; k < 4; ++k) {
    const int shown = c.cells[k];
    for (const auto& [picture, kind] : {std::pair{e.dayPicture, Kind::Day}, std::pair{e.alphaPicture, Kind::Alpha},
                                        std::pair{e.nightPicture, Kind::Night}})
      EXPECT_EQ(CellColour(picture, k / 2, k % 2), TargetColour(1, shown, kind));
    // The view's order string reads target k at cell k: it takes the names
    // and box of the target shown there.
    EXPECT_EQ(now.dayNames[k], old.dayNames[shown]);
    EXPECT_EQ(now.alphaNames[k], old.alphaNames[shown]);
    EXPECT_EQ(now.nightNames[k], old.nightNames[shown]);
    EXPECT_EQ(now.targetBoxes[k], old.targetBoxes[shown]);
  }
  // Composed again from the files by the view's unchanged order: the same.
  QVector<QImage> days(4);
  // The pictures are read back under the record's new names.
  for (int t = 0; t < 4; ++t) ASSERT_TRUE(loadBmp(QDir(set_.folder).filePath(now.dayNames[t]), &days[t]));
  // The set holds the composed frame as a load holds its pictures.
  EXPECT_EQ(e.dayPicture.format(), QImage::Format_RGB888);
  EXPECT_EQ(joinByOrder(ViewOf(0).order, days, nullptr), e.dayPicture.convertToFormat(QImage::Format_RGB32));

  EXPECT_EQ(ViewOf(0).order, kDefault4);
  // View-level values, other frames and their records stay as they were.
  EXPECT_EQ(ViewOf(0).boundingBox, before.zooms[0].views[0].boundingBox);
  EXPECT_EQ(ViewOf(0).centre, before.zooms[0].views[0].centre);
  EXPECT_EQ(ViewOf(0).frames[0], before.zooms[0].views[0].frames[0]);
  EXPECT_EQ(RecordOf(0), before.pics[ViewOf(0).frames[0].pictureIndex]);
}

// In the 3-cycle, row 0 shows old targets 1 and 2 and row 1 shows 0 and 3.
INSTANTIATE_TEST_SUITE_P(Orders, OneFrameTest,
                         testing::Values(OneFrameCase{"exchange", kExchange12, {0, 2, 1, 3}},
                                         OneFrameCase{
                                             "3-cycle", QStringLiteral("020200000102::01000003::.."), {1, 2, 0, 3}}),
                         test::RowName());

TEST_F(TargetReorderTest, ApplyToOneFrameWithAGapKeepsTheNames) {
  MakeViews(2, 4, false);
  const PictureRecord old = RecordOf(0);
  // Target 3 moved one cell right: row 1 holds 2, a gap, 3.
  const QString gap = QStringLiteral("020300000001::010002-103::..");
  // In this case the record compares equal to the old one, yet the picture takes the three-column
  // layout.
  ASSERT_TRUE(reorderFrame(set_, 0, 0, 0, kDefault4, gap).applied);
  EXPECT_EQ(RecordOf(0), old);
  const QImage& day = ViewOf(0).frames[0].dayPicture;
  // Three columns by two rows of 256 pixels.
  EXPECT_EQ(day.size(), QSize(768, 512));
  EXPECT_EQ(CellColour(day, 1, 0), TargetColour(0, 2, Kind::Day));
  // The gap cell is black.
  EXPECT_EQ(CellColour(day, 1, 1), qRgb(0, 0, 0));
  EXPECT_EQ(CellColour(day, 1, 2), TargetColour(0, 3, Kind::Day));
}

TEST_F(TargetReorderTest, ApplyToOneFrameChangesNothingWhenAPictureCannotBeRead) {
  MakeViews(2, 4, true);
  RemoveFile(TargetName(0, 1, 2, Kind::Night));
  const FrameSet before = set_;
  // The night file of frame 1, target 2 is missing, so the one-frame re-order cannot read it.
  const ReorderResult result = reorderFrame(set_, 0, 0, 1, kDefault4, kExchange12);
  EXPECT_FALSE(result.applied);
  EXPECT_EQ(result.failText, QStringLiteral("Change Mapping Order --- Cannot read V0F1T2_NT.BMP (No such file or "
                                            "directory), nothing changed"));
  EXPECT_TRUE(set_ == before);
}

// A re-order whose pictures find no memory, at any of them (a composed frame
// or a blank one), is refused saying so and changes nothing.
struct MemoryCase {
  const char* name;
  int after;  // pictures made before the one that finds no memory
};

class NoMemoryTest : public TargetReorderTest, public testing::WithParamInterface<MemoryCase> {};

// The same fault is injected into a whole-view re-order and then into a one-frame re-order. Each
// must return the same text and leave the set unchanged.
TEST_P(NoMemoryTest, AReorderWithoutMemoryChangesNothing) {
  const QString text = QStringLiteral("Change Mapping Order --- not enough memory, nothing changed");
  const int after = GetParam().after;
  MakeViews(4, 4, true);
  // Frame 3 blank: its black pictures are made anew too.
  QImage black(512, 512, QImage::Format_RGB32);
  black.fill(qRgb(0, 0, 0));
  ViewOf(0).frames[2].dayPicture = black;
  ViewOf(0).frames[2].alphaPicture = black;
  ViewOf(0).frames[2].nightPicture = black;
  const FrameSet before = set_;
  injectAllocationFailure(after);
  const ReorderResult all = reorderView(set_, 0, 0, kExchange12, kTrimSize);
  EXPECT_FALSE(all.applied);
  EXPECT_EQ(all.failText, text);
  EXPECT_TRUE(set_ == before);
  // after % 3 maps the count to 0 to 2, so the one-frame re-order fails within the day, alpha and
  // night pictures of its single frame.
  injectAllocationFailure(after % 3);
  const ReorderResult one = reorderFrame(set_, 0, 0, 1, kDefault4, kExchange12);
  EXPECT_FALSE(one.applied);
  EXPECT_EQ(one.failText, text);
  EXPECT_TRUE(set_ == before);
  // Clearing the faults and re-ordering again shows that the refused attempts left nothing behind
  // that blocks the change.
  clearAllocationFaults();
  // With memory the same re-order is made.
  EXPECT_TRUE(reorderView(set_, 0, 0, kExchange12, kTrimSize).applied);
}

INSTANTIATE_TEST_SUITE_P(Faults, NoMemoryTest,
                         testing::Values(MemoryCase{"first picture fails", 0}, MemoryCase{"second picture fails", 1},
                                         MemoryCase{"third picture fails", 2}, MemoryCase{"sixth picture fails", 5},
                                         MemoryCase{"tenth picture fails", 9}),
                         test::RowName());

// ---- What the sorter opens with --------------------------------------------

TEST_F(TargetReorderTest, SorterOpensOnAFrameItCanShow) {
  MakeViews(2, 4, false);
  // The sorter reads frame 1 with the set marked as loaded.
  const SorterFrameRead read = readSorterFrame(set_, true, 0, 0, 1);
  ASSERT_EQ(read.outcome, SorterOpening::Open);
  EXPECT_EQ(read.frame.order, kDefault4);
  EXPECT_EQ(read.frame.targetCount, 4);
  ASSERT_EQ(read.frame.targetPictures.size(), 4);
  for (int t = 0; t < 4; ++t)
    EXPECT_EQ(read.frame.targetPictures[t].pixel(0, 0) | 0xFF000000u, TargetColour(1, t, Kind::Day));
}

// A frame it cannot show is refused, saying why.
struct SorterRefusal {
  const char* name;
  bool loaded;
  int zoom;
  int frame;
  std::function<void(TargetReorderTest&)> spoil;
  const char* why;
};

// Zoom 3 has no loaded view, and entries run only from 0 to 2, so frame 3 is outside the list. A
// target count of 3 leaves target 3 of the order with no picture. These refusals lack "nothing
// changed" because no change is attempted.
const SorterRefusal kSorterRefusals[] = {
    {"nothing loaded", false, 0, 1, nullptr, "Change Mapping Order --- no frame set is loaded"},
    {"view not present", true, 3, 1, nullptr, "Change Mapping Order --- this view is not loaded"},
    {"frame outside the list", true, 0, 3, nullptr, "Change Mapping Order --- this view is not loaded"},
    {"order names a missing target", true, 0, 1, [](TargetReorderTest& t) { t.RecordOf(1).targetCount = 3; },
     "Change Mapping Order --- the targets of this frame do not fit the view's order"},
    {"unreadable picture", true, 0, 1, [](TargetReorderTest& t) { t.RemoveFile(TargetName(0, 1, 2, Kind::Day)); },
     "Change Mapping Order --- Cannot read V0F1T2_DT.BMP (No such file or directory)"},
};

class SorterRefusalTest : public TargetReorderTest, public testing::WithParamInterface<SorterRefusal> {};

TEST_P(SorterRefusalTest, SorterRefusesAFrameItCannotShow) {
  const SorterRefusal& c = GetParam();
  MakeViews(2, 4, false);
  if (c.spoil) c.spoil(*this);
  const SorterFrameRead read = readSorterFrame(set_, c.loaded, c.zoom, 0, c.frame);
  EXPECT_EQ(read.outcome, SorterOpening::Refused);
  EXPECT_EQ(read.why, QString::fromLatin1(c.why));
}

INSTANTIATE_TEST_SUITE_P(Refusals, SorterRefusalTest, testing::ValuesIn(kSorterRefusals), test::RowName());

// A view of single targets has an empty order. The sorter reports NoOrder and gives no reason
// text.
TEST_F(TargetReorderTest, SorterDoesNotOpenOnAViewOfSingleTargets) {
  MakeViews(2, 1, false);
  ASSERT_TRUE(ViewOf(0).order.isEmpty());
  const SorterFrameRead read = readSorterFrame(set_, true, 0, 0, 0);
  EXPECT_EQ(read.outcome, SorterOpening::NoOrder);
  EXPECT_TRUE(read.why.isEmpty());
}

}  // namespace

}  // namespace roz
