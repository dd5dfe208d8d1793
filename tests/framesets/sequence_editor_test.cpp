// The frame-sequence editor on a set built in memory: every edit made alike
// on all twenty lists, entries copied with their pictures shared, the extra
// entry last, blank frames sized per list, Reset, the limits, and an edit
// that cannot get its memory leaving the set as it was.
#include "framesets/sequence/sequence_editor.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>
#include <new>

#include "framesets/model/anim_model.h"
#include "preview_fixture.h"

namespace roz {
namespace {

using preview_fixture::Filled;

// Alpha and day pictures of a list differ in size, so that the blank size
// shows which one it came from; every list has sizes of its own.
QSize AlphaSize(int z, int v) { return QSize(6 + z + 2 * v, 5 + z); }
QSize DaySize(int z, int v) { return QSize(7 + z + 2 * v, 5 + z); }

// A loaded set of frames frames (and the extra entry), every picture its
// own, the record index of frame f of zoom z view v that of the loader
// (frame, zoom, view order).
FrameSet MakeSet(int frames, bool night = true) {
  FrameSet set;
  set.modelName = QStringLiteral("Tower");
  set.groupIdText = QStringLiteral("AB12CD34");
  set.instanceIdText = QStringLiteral("56780000");
  set.frameCount = frames;
  set.nightPresent = night;
  recreateZooms(set.zooms);
  for (int f = 0; f <= frames; ++f)
    for (int z = 0; z < 5; ++z)
      for (int v = 0; v < 4; ++v) {
        PictureRecord rec;
        rec.frame = f;
        rec.zoom = z;
        rec.view = v;
        FrameEntry e;
        e.pictureIndex = set.pics.size();
        const QSize a = AlphaSize(z, v), d = DaySize(z, v);
        e.alphaPicture = Filled(a.width(), a.height(), qRgb(255, 255, 255 - f));
        e.dayPicture = Filled(d.width(), d.height(), qRgb(10 + f, 20 + z, 30 + v));
        if (night) e.nightPicture = Filled(d.width(), d.height(), qRgb(100 + f, 20 + z, 30 + v));
        View& view = set.zooms[z].views[size_t(v)];
        view.present = true;
        view.frames.push_back(e);
        set.pics.push_back(rec);
      }
  set.picCount = set.pics.size();
  storeZoomHeader(set);
  return set;
}

bool AllBlack(const QImage& img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFFu) != 0) return false;
  return !img.isNull();
}

// A list as its frames' labels: the old frame whose entry it is ("X" for
// the extra entry), "B" for a blank. An entry counts as a frame's only when
// it holds that frame's record index and the very pictures (shared, not
// copied) of it.
QString Labels(const View& view, const View& old, int oldFrames) {
  QStringList out;
  for (const FrameEntry& e : view.frames) {
    QString label = QStringLiteral("?");
    for (int f = 0; f <= oldFrames; ++f) {
      const FrameEntry& o = old.frames.at(f);
      if (e.pictureIndex == o.pictureIndex && e.dayPicture.constBits() == o.dayPicture.constBits() &&
          e.alphaPicture.constBits() == o.alphaPicture.constBits() &&
          e.nightPicture.constBits() == o.nightPicture.constBits()) {
        label = f == oldFrames ? QStringLiteral("X") : QString::number(f);
        break;
      }
    }
    if (label == QLatin1String("?") && AllBlack(e.dayPicture) && AllBlack(e.alphaPicture)) label = QStringLiteral("B");
    out << label;
  }
  return out.join(QLatin1Char(' '));
}

TEST(SequenceEditor, WorkedExamplesOnAllTwentyLists) {
  const struct {
    const char* name;
    int frames, cur;
    SequenceEdit edit;
    int n;
    const char* labels;
    int frameCount, curAfter;
  } cases[] = {
      {"repeat 2", 10, 3, SequenceEdit::Repeat, 2, "0 1 2 3 3 3 4 5 6 7 8 9 X", 12, 3},
      {"delete 2", 10, 3, SequenceEdit::Delete, 2, "0 1 2 5 6 7 8 9 X", 8, 3},
      {"delete 2 at the end", 10, 8, SequenceEdit::Delete, 2, "0 1 2 3 4 5 6 7 X", 8, 7},
      {"shorten 3", 10, 3, SequenceEdit::Shorten, 3, "0 3 6 9 X", 4, 3},
      {"shorten 10", 10, 3, SequenceEdit::Shorten, 10, "0 X", 1, 0},
      {"stretch 2", 3, 1, SequenceEdit::Stretch, 2, "0 0 1 1 2 2 X", 6, 1},
      {"insert 2", 10, 3, SequenceEdit::InsertBlanks, 2, "0 1 2 B B 3 4 5 6 7 8 9 X", 12, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameSet set = MakeSet(c.frames);
    const FrameSet before = set;
    int32_t cur = c.cur;
    ASSERT_EQ(editFrames(set, cur, c.edit, c.n), EditOutcome::Done);
    EXPECT_EQ(set.frameCount, c.frameCount);
    EXPECT_EQ(cur, c.curAfter);
    for (int z = 0; z < 5; ++z)
      for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(z * 10 + v);
        const View& view = set.zooms[z].views[size_t(v)];
        const View& old = before.zooms[z].views[size_t(v)];
        EXPECT_EQ(Labels(view, old, c.frames), QLatin1String(c.labels));
        // Nothing but the list changes.
        EXPECT_EQ(view.present, old.present);
        EXPECT_EQ(view.order, old.order);
      }
    // Neither the records nor the name and IDs.
    EXPECT_EQ(set.pics, before.pics);
    EXPECT_EQ(set.picCount, before.picCount);
    EXPECT_EQ(set.modelName, before.modelName);
    EXPECT_EQ(set.zooms[0].frameCount, c.frames);
  }
}

TEST(SequenceEditor, BlanksTakeTheCurrentFramesRecordAndASizeOfTheirOwnList) {
  FrameSet set = MakeSet(10);
  const FrameSet before = set;
  int32_t cur = 3;
  ASSERT_EQ(editFrames(set, cur, SequenceEdit::InsertBlanks, 2), EditOutcome::Done);
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v) {
      SCOPED_TRACE(z * 10 + v);
      const View& view = set.zooms[z].views[size_t(v)];
      const FrameEntry& first = view.frames[3];
      const FrameEntry& second = view.frames[4];
      EXPECT_EQ(first.pictureIndex, before.zooms[z].views[size_t(v)].frames[3].pictureIndex);
      EXPECT_EQ(first.alphaPicture.size(), AlphaSize(z, v));
      EXPECT_TRUE(AllBlack(first.nightPicture));
      // The blanks of one list share their pictures.
      EXPECT_EQ(first.dayPicture.constBits(), second.dayPicture.constBits());
      EXPECT_EQ(first.alphaPicture.constBits(), second.alphaPicture.constBits());
      EXPECT_EQ(first.nightPicture.constBits(), second.nightPicture.constBits());
    }
}

// The size of a list's blanks: the current frame's alpha picture, else its
// day picture, else the nearest frame's (the earlier of two as near).
TEST(SequenceEditor, BlankSizeFallsBackToTheNearestFrameWithPictures) {
  enum class Gone { None, Alpha, Both, BothAndPrevious, BothAndNeighbours };
  const struct {
    const char* name;
    Gone gone;
    int sizeFrom;  // the frame whose size the blanks take
    bool alpha;    // its alpha picture's size, else its day picture's
  } cases[] = {
      {"alpha of the current frame", Gone::None, 3, true}, {"day of the current frame", Gone::Alpha, 3, false},
      {"the earlier neighbour", Gone::Both, 2, true},      {"the later neighbour", Gone::BothAndPrevious, 4, true},
      {"two away", Gone::BothAndNeighbours, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameSet set = MakeSet(10);
    // Only zoom 2, view 1 loses pictures; its neighbours' sizes differ.
    QVector<FrameEntry>& list = set.zooms[2].views[1].frames;
    for (int f = 0; f <= 10; ++f) {
      list[f].alphaPicture = Filled(20 + f, 10 + f, qRgb(255, 255, 255));
      list[f].dayPicture = Filled(30 + f, 12 + f, qRgb(1, 2, 3));
    }
    auto drop = [&](int f, bool alphaOnly) {
      list[f].alphaPicture = QImage();
      if (!alphaOnly) list[f].dayPicture = QImage();
    };
    if (c.gone == Gone::Alpha) drop(3, true);
    if (c.gone >= Gone::Both) drop(3, false);
    if (c.gone >= Gone::BothAndPrevious) drop(2, false);
    if (c.gone == Gone::BothAndNeighbours) drop(4, false);
    int32_t cur = 3;
    ASSERT_EQ(editFrames(set, cur, SequenceEdit::InsertBlanks, 1), EditOutcome::Done);
    const QSize want = c.alpha ? QSize(20 + c.sizeFrom, 10 + c.sizeFrom) : QSize(30 + c.sizeFrom, 12 + c.sizeFrom);
    EXPECT_EQ(set.zooms[2].views[1].frames[3].alphaPicture.size(), want);
    EXPECT_EQ(set.zooms[2].views[1].frames[3].dayPicture.size(), want);
    // The other lists keep their own sizes.
    EXPECT_EQ(set.zooms[2].views[2].frames[3].alphaPicture.size(), AlphaSize(2, 2));
  }
}

TEST(SequenceEditor, InsertIsRefusedWhenAListHasNoPictureToSizeItsBlanks) {
  FrameSet set = MakeSet(10);
  for (FrameEntry& e : set.zooms[4].views[3].frames) e.alphaPicture = e.dayPicture = QImage();
  const FrameSet before = set;
  int32_t cur = 3;
  EXPECT_EQ(editFrames(set, cur, SequenceEdit::InsertBlanks, 2), EditOutcome::NoBlankSize);
  EXPECT_TRUE(set == before);
  EXPECT_EQ(cur, 3);
}

TEST(SequenceEditor, WithoutNightPicturesTheBlanksGetNoNightPicture) {
  FrameSet set = MakeSet(4, false);
  int32_t cur = 1;
  ASSERT_EQ(editFrames(set, cur, SequenceEdit::InsertBlanks, 1), EditOutcome::Done);
  EXPECT_TRUE(set.zooms[0].views[0].frames[1].nightPicture.isNull());
  EXPECT_TRUE(AllBlack(set.zooms[0].views[0].frames[1].dayPicture));
}

TEST(SequenceEditor, ResetBringsBackTheLastLoadWithItsRecordsNameAndIds) {
  const FrameSet loaded = MakeSet(10);
  FrameSet set = loaded;
  const QVector<ZoomLevel> zoomsSaved = loaded.zooms;
  int32_t cur = 3;
  ASSERT_EQ(editFrames(set, cur, SequenceEdit::Repeat, 2), EditOutcome::Done);
  ASSERT_EQ(editFrames(set, cur, SequenceEdit::InsertBlanks, 1), EditOutcome::Done);
  ASSERT_EQ(editFrames(set, cur, SequenceEdit::Shorten, 2), EditOutcome::Done);
  set.modelName = QStringLiteral("Wheel");
  set.groupIdText = QStringLiteral("11111111");
  set.instanceIdText = QStringLiteral("22220000");
  // A re-order of one frame's targets since the load.
  set.pics[5].targetBoxes = {PixelBox()};
  set.zooms[1].views[2].order = QStringLiteral("2,1");
  cur = 4;

  ASSERT_EQ(resetSequence(set, cur, zoomsSaved, loaded.pics, loaded.picCount), EditOutcome::Done);
  EXPECT_TRUE(set == loaded);
  EXPECT_EQ(cur, 0);
  // The saved lists are shared, not copied, and stay as they were when the
  // set is edited again.
  EXPECT_EQ(set.zooms[0].views[0].frames[3].dayPicture.constBits(),
            zoomsSaved[0].views[0].frames[3].dayPicture.constBits());
  ASSERT_EQ(editFrames(set, cur, SequenceEdit::Delete, 2), EditOutcome::Done);
  EXPECT_EQ(zoomsSaved, loaded.zooms);
}

TEST(SequenceEditor, ResetWithoutACompleteLoadDoesNothing) {
  FrameSet set = MakeSet(10);
  const FrameSet before = set;
  QVector<ZoomLevel> stopped;
  recreateZooms(stopped);  // what a stopped load keeps
  int32_t cur = 3;
  EXPECT_EQ(resetSequence(set, cur, stopped, {}, 0), EditOutcome::Refused);
  EXPECT_EQ(resetSequence(set, cur, {}, {}, 0), EditOutcome::Refused);
  EXPECT_TRUE(set == before);
  EXPECT_EQ(cur, 3);
}

TEST(SequenceEditor, LimitsOfEveryEdit) {
  constexpr int64_t kLimit = kSequenceFrameLimit;
  static_assert(kLimit == 999990);
  const struct {
    SequenceEdit edit;
    int64_t n;
    int32_t frames, cur;
    bool allowed;
  } cases[] = {
      {SequenceEdit::Repeat, 1, 10, 3, true},
      {SequenceEdit::Repeat, 0, 10, 3, false},
      {SequenceEdit::Repeat, -1, 10, 3, false},
      {SequenceEdit::Repeat, 999980, 10, 0, true},   // frame count + n = limit
      {SequenceEdit::Repeat, 999981, 10, 0, false},  // one more frame than the limit
      {SequenceEdit::Repeat, 2, 999989, 0, false},   // the current frame passes, the count does not
      {SequenceEdit::Repeat, 1, 999989, 0, true},
      {SequenceEdit::Repeat, 10, 999980, 999979, true},   // the last frame repeated up to the limit
      {SequenceEdit::Repeat, 11, 999980, 999979, false},  // current frame + n reaches the limit
      {SequenceEdit::Repeat, INT64_C(4294967296), 10, 3, false},
      {SequenceEdit::InsertBlanks, 1, 10, 3, true},
      {SequenceEdit::InsertBlanks, 0, 10, 3, false},
      {SequenceEdit::InsertBlanks, 999980, 10, 9, true},
      {SequenceEdit::InsertBlanks, 999981, 10, 0, false},
      {SequenceEdit::InsertBlanks, 2, 999989, 0, false},
      {SequenceEdit::Delete, 1, 10, 3, true},
      {SequenceEdit::Delete, 0, 10, 3, false},
      {SequenceEdit::Delete, 8, 10, 0, true},   // two frames remain
      {SequenceEdit::Delete, 9, 10, 0, false},  // one would remain
      {SequenceEdit::Delete, 7, 10, 3, true},   // up to the last frame
      {SequenceEdit::Delete, 8, 10, 3, false},  // more than run from the current frame
      {SequenceEdit::Shorten, 1, 10, 3, false},
      {SequenceEdit::Shorten, 0, 10, 3, false},
      {SequenceEdit::Shorten, 2, 10, 3, true},
      {SequenceEdit::Shorten, 10, 10, 3, true},
      {SequenceEdit::Shorten, 11, 10, 3, false},
      {SequenceEdit::Stretch, 1, 10, 3, false},
      {SequenceEdit::Stretch, 2, 10, 3, true},
      {SequenceEdit::Stretch, 99998, 10, 3, true},                // 999980
      {SequenceEdit::Stretch, 99999, 10, 3, false},               // 999990 reaches the limit
      {SequenceEdit::Stretch, 2147483647, 2147483647, 3, false},  // no 32-bit overflow
      {SequenceEdit::Reset, 0, 10, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.edit) << " n " << c.n << " F " << c.frames << " c " << c.cur);
    EXPECT_EQ(sequenceEditAllowed(c.edit, c.n, c.frames, c.cur), c.allowed);
  }
}

TEST(SequenceEditor, AnEditBeyondItsLimitsOrOnAnIncompleteSetChangesNothing) {
  FrameSet set = MakeSet(10);
  const FrameSet before = set;
  int32_t cur = 3;
  EXPECT_EQ(editFrames(set, cur, SequenceEdit::Delete, 9), EditOutcome::Refused);
  EXPECT_EQ(editFrames(set, cur, SequenceEdit::Stretch, 1), EditOutcome::Refused);
  EXPECT_EQ(editFrames(set, cur, SequenceEdit::Reset, 0), EditOutcome::Refused);
  cur = 10;  // no frame
  EXPECT_EQ(editFrames(set, cur, SequenceEdit::Repeat, 1), EditOutcome::Refused);
  cur = 3;
  set.zooms[3].views[2].frames.removeLast();
  const FrameSet incomplete = set;
  EXPECT_EQ(editFrames(set, cur, SequenceEdit::Repeat, 1), EditOutcome::Refused);
  EXPECT_TRUE(set == incomplete);
  EXPECT_EQ(cur, 3);
}

// Memory that runs out at a chosen request.
class ScarceMemory : public FrameListMemory {
 public:
  ScarceMemory(int reservesLeft, int blanksLeft) : reservesLeft_(reservesLeft), blanksLeft_(blanksLeft) {}
  void reserve(QVector<FrameEntry>& list, qsizetype size) const override {
    if (reservesLeft_-- <= 0) throw std::bad_alloc();
    FrameListMemory::reserve(list, size);
  }
  QImage blankPicture(int width, int height) const override {
    if (blanksLeft_-- <= 0) return QImage();
    return FrameListMemory::blankPicture(width, height);
  }

 private:
  mutable int reservesLeft_;
  mutable int blanksLeft_;
};

TEST(SequenceEditor, RoomNoAllocationCanHoldIsRefused) {
  QVector<FrameEntry> list;
  EXPECT_THROW(FrameListMemory().reserve(list, qsizetype(1) << 45), std::bad_alloc);
  EXPECT_TRUE(list.isEmpty());
  FrameListMemory().reserve(list, 12);
  EXPECT_GE(list.capacity(), 12);
  EXPECT_TRUE(FrameListMemory().blankPicture(1 << 20, 1 << 20).isNull());
}

TEST(SequenceEditor, AnEditWithoutMemoryLeavesTheSetAsItWas) {
  const struct {
    const char* name;
    SequenceEdit edit;
    int reserves, blanks;
  } cases[] = {
      {"first list", SequenceEdit::Repeat, 0, 20},
      {"last list", SequenceEdit::Stretch, 19, 20},
      {"a list of a delete", SequenceEdit::Delete, 7, 20},
      {"a blank picture", SequenceEdit::InsertBlanks, 20, 12},
      {"a list after the blanks", SequenceEdit::InsertBlanks, 5, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameSet set = MakeSet(10);
    const FrameSet before = set;
    const QVector<ZoomLevel> saved = set.zooms;  // shared storage, as after a reset
    int32_t cur = 3;
    EXPECT_EQ(editFrames(set, cur, c.edit, 2, ScarceMemory(c.reserves, c.blanks)), EditOutcome::OutOfMemory);
    EXPECT_TRUE(set == before);
    EXPECT_EQ(cur, 3);
    for (int z = 0; z < 5; ++z)
      for (int v = 0; v < 4; ++v)
        EXPECT_EQ(Labels(set.zooms[z].views[size_t(v)], before.zooms[z].views[size_t(v)], 10),
                  QStringLiteral("0 1 2 3 4 5 6 7 8 9 X"));
  }
}

}  // namespace
}  // namespace roz
