#include "mainwindow/jobs/trim_jobs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>

#include "document_edits.h"
#include "formats/bmp.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/anim_model.h"
#include "framesets/model/bmp_file.h"
#include "framesets/model/frame_loader.h"
#include "framesets/sequence/trimming.h"
#include "mainwindow/jobs/load_jobs.h"
#include "platform/allocation_fault.h"
#include "platform/file_ops.h"
#include "support/wait.h"
#include "window_frame_set_fixture.h"

namespace roz {

namespace {

using namespace frame_set_fixture;

const FrameKind kKinds[] = {FrameKind::DT, FrameKind::DA, FrameKind::NT};

const QImage& PictureOf(const FrameEntry& fr, FrameKind k) {
  return k == FrameKind::DT ? fr.dayPicture : k == FrameKind::DA ? fr.alphaPicture : fr.nightPicture;
}
QString NameOf(const PictureRecord& r, FrameKind k) {
  return (k == FrameKind::DT ? r.dayNames : k == FrameKind::DA ? r.alphaNames : r.nightNames).value(0);
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

class TrimTest : public WindowFrameSetTest {
 public:
  // The replaced folder goes on a thread of its own, which the trimming does
  // not wait for: the work folder soon holds the frame folder alone.
  void ExpectOnlyTheFrameFolderLeft() {
    const QDir roz(root_.path() + QStringLiteral("/ROZ"));
    const auto listing = [&] { return roz.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
    EXPECT_TRUE(test::waitUntil([&] { return listing() == QStringList{QStringLiteral("Tower")}; }))
        << listing().join(QLatin1Char(' ')).toStdString();
  }

  // Every record of Pics names files that hold the view's trim box cut out of
  // that frame's pictures in before, as standard 24-bit BMP files.
  void ExpectFilesHoldTheirFrames(const QVector<ZoomLevel>& before) {
    ASSERT_EQ(window().document().set().picCount, 20 * (window().document().set().frameCount + 1));
    for (int k = 0; k < window().document().set().picCount; ++k) {
      const PictureRecord& r = window().document().set().pics.at(k);
      const View& view = before.at(r.zoom).views.at(r.view);
      const FrameEntry& fr = view.frames.at(r.frame);
      for (FrameKind kind : kKinds) {
        if (kind == FrameKind::NT && !window().document().set().nightPresent) continue;
        SCOPED_TRACE(NameOf(r, kind).toStdString());
        const QByteArray bytes = ReadAll(Path(NameOf(r, kind)));
        BmpHeader h;
        ASSERT_TRUE(decodeBmpHeader(bytes, &h));
        EXPECT_EQ(h.BitCount, 24);
        EXPECT_EQ(h.Compression, 0u);
        EXPECT_EQ(h.width, view.boundingBox.width());
        EXPECT_EQ(h.height, view.boundingBox.height());
        const int64_t stride = bmpRowStride(view.boundingBox.width(), 24);
        EXPECT_EQ(h.ImageSize, stride * view.boundingBox.height());
        EXPECT_EQ(bytes.size(), 54 + stride * view.boundingBox.height());
        QImage got;
        ASSERT_TRUE(decodeBmp(bytes, &got));
        EXPECT_TRUE(SamePixels(got, Cut(PictureOf(fr, kind), view.boundingBox)));
      }
    }
  }
};

// A whole set with night pictures: 20 x 11 x 3 files under the records'
// names, each the view's box cut out, Anim.inf rewritten as trimmed, the
// progress shown, and the reload scheduled; the reload then finds each
// frame's whole picture and the stored centre point.
TEST_F(TrimTest, TrimsTheWholeSetAndSchedulesTheReload) {
  LoadSet(10, true);
  const QVector<ZoomLevel> before = window().document().set().zooms;
  const QVector<PictureRecord> oldPics = window().document().set().pics;
  QSet<QString> oldNames{QStringLiteral("Anim.inf")};
  for (int k = 0; k < window().document().set().picCount; ++k)
    for (FrameKind kind : kKinds) oldNames.insert(NameOf(oldPics.at(k), kind));
  // The box of zoom 1, view S reaches past the pictures' right edge.
  ASSERT_GE(before[0].views[0].boundingBox.right, width(0));
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("notes"))));
  WriteFile(QStringLiteral("notes/keep.txt"), "kept");
  window().document().setSequenceChanged(true);

  ASSERT_EQ(runTrimming(window(), window()), TrimJobEnd::Done);

  EXPECT_EQ(asked_, QStringList{QStringLiteral("[ROZ]:Trim and Save")});
  const QStringList files = QDir(FramePath()).entryList(QDir::Files);
  EXPECT_EQ(files.size(), 661);
  EXPECT_EQ(QSet<QString>(files.cbegin(), files.cend()), oldNames);
  EXPECT_EQ(ReadAll(Path(QStringLiteral("notes/keep.txt"))), QByteArray("kept"));
  EXPECT_TRUE(QDir(TempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  ExpectOnlyTheFrameFolderLeft();

  // The new records: zoom, view, frame order; one target each.
  EXPECT_EQ(window().document().set().picCount, 220);
  EXPECT_EQ(window().document().set().pics.size(), 221);
  int k = 0;
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v)
      for (int f = 0; f <= 10; ++f, ++k) {
        SCOPED_TRACE(k);
        const PictureRecord& r = window().document().set().pics.at(k);
        const View& view = before[z].views[v];
        EXPECT_EQ(r.frame, f);
        EXPECT_EQ(r.zoom, z);
        EXPECT_EQ(r.view, v);
        EXPECT_EQ(r.pictureSize, (PixelSize{view.boundingBox.width(), view.boundingBox.height()}));
        EXPECT_EQ(r.targetCount, 1);
        ASSERT_EQ(r.targetBoxes.size(), 1);
        const PixelBox& t = r.targetBoxes[0];
        if (f == 10) {
          EXPECT_EQ(t.left, view.centre.x() - view.boundingBox.left);
          EXPECT_EQ(t.right, t.left);
          EXPECT_EQ(t.top, view.centre.y() - view.boundingBox.top);
          EXPECT_EQ(t.bottom, t.top);
        } else {
          EXPECT_EQ(Edges(t.left, t.top, t.right, t.bottom),
                    Edges(0, 0, view.boundingBox.width() - 1, view.boundingBox.height() - 1));
        }
        const PictureRecord& old = oldPics.at(view.frames[f].pictureIndex);
        for (FrameKind kind : kKinds) EXPECT_EQ(NameOf(r, kind), NameOf(old, kind));
        EXPECT_TRUE(r.nightAlphaNames.isEmpty());
      }
  ExpectFilesHoldTheirFrames(before);
  // Black columns past the picture's edge, in colour and alpha alike.
  {
    const PixelBox b = before[0].views[0].boundingBox;
    for (FrameKind kind : {FrameKind::DT, FrameKind::DA}) {
      QImage got;
      ASSERT_TRUE(loadBmp(Path(NameOf(window().document().set().pics[0], kind)), &got));
      for (int x = width(0) - b.left; x < b.width(); ++x)
        for (int y = 0; y < b.height(); ++y) EXPECT_EQ(got.pixel(x, y) & 0xFFFFFFu, 0u);
      EXPECT_NE(got.pixel(width(0) - 1 - b.left, 1 - b.top) & 0xFFFFFFu, 0u);
    }
  }

  EXPECT_TRUE(window().document().set().trimmed);
  EXPECT_FALSE(window().document().sequenceChanged());

  // What the window was shown.
  EXPECT_TRUE(label_.captions.contains(QStringLiteral("Saving BMP-Files -- Zoom:3  Viewpoint:E   Frame Count: 007")));
  EXPECT_TRUE(label_.captions.contains(QStringLiteral("Saving BMP-Files -- Zoom:1  Viewpoint:S   Frame Count: 011")));
  const QStringList order = {QLatin1String(kTrimEraseTempText), QLatin1String(kTrimEraseOldText),
                             QLatin1String(kTrimCopyText), QLatin1String(kTrimEraseTempText)};
  qsizetype at = 0;
  for (const QString& text : order) {
    at = label_.captions.indexOf(text, at);
    EXPECT_GE(at, 0) << text.toStdString();
  }
  EXPECT_GE(window().yields, 220);
  QStringList zoomColours, viewColours;
  for (int z = 0; z < 5; ++z) {
    zoomColours << QStringLiteral("Zoom %1 Trimming").arg(z) << QStringLiteral("Zoom %1 None").arg(z);
    for (int v = 0; v < 4; ++v)
      viewColours << QStringLiteral("View %1 Trimming").arg(v) << QStringLiteral("View %1 None").arg(v);
  }
  EXPECT_EQ(window().only(QStringLiteral("Zoom ")), zoomColours);
  EXPECT_EQ(window().only(QStringLiteral("View ")), viewColours);
  EXPECT_EQ(window().only(QStringLiteral("CommandState")), QStringList{QStringLiteral("CommandState BusyNoAbort")});
  EXPECT_EQ(window().log.first(), QStringLiteral("Pointer Hourglass"));
  EXPECT_TRUE(window().log.contains(QStringLiteral("Preview Blank")));
  EXPECT_EQ(window().log.last(), QStringLiteral("Schedule 3"));
  EXPECT_EQ(window().pointer, MousePointer::Default);

  // Anim.inf as written, then the scheduled reload.
  window().document().editSet().pics.clear();
  ASSERT_TRUE(readActiveSet(window().document(), window().document().set().folder));
  EXPECT_TRUE(window().document().set().trimmed);
  EXPECT_EQ(window().document().set().picCount, 220);
  EXPECT_EQ(window().document().set().frameCount, 10);
  EXPECT_FALSE(window().document().nextLoad().has_value());
  runLoadCommand(window(), window());
  ASSERT_TRUE(window().document().animLoaded());
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v) {
      SCOPED_TRACE(z * 10 + v);
      const View& old = before[z].views[v];
      const View& view = window().document().set().zooms[z].views[v];
      EXPECT_TRUE(view.order.isEmpty());
      EXPECT_EQ(Edges(view.boundingBox.left, view.boundingBox.top, view.boundingBox.right, view.boundingBox.bottom),
                Edges(0, 0, old.boundingBox.width() - 1, old.boundingBox.height() - 1));
      EXPECT_EQ(view.centre.x(), old.centre.x() - old.boundingBox.left);
      EXPECT_EQ(view.centre.y(), old.centre.y() - old.boundingBox.top);
      for (int f = 0; f <= 10; ++f) {
        const FrameEntry& fr = view.frames[f];
        EXPECT_TRUE(fr.order.isEmpty());
        const PixelBox t = window().document().set().pics[fr.pictureIndex].targetBoxes[0];
        const PixelBox want = f == 10 ? Edges(view.centre.x(), view.centre.y(), view.centre.x(), view.centre.y())
                                      : Edges(0, 0, old.boundingBox.width() - 1, old.boundingBox.height() - 1);
        EXPECT_EQ(Edges(t.left, t.top, t.right, t.bottom), want);
        EXPECT_TRUE(SamePixels(fr.nightPicture, Cut(old.frames[f].nightPicture, old.boundingBox)));
      }
    }
}

// Any answer but Yes leaves everything as it was, on disk and in memory.
TEST_F(TrimTest, DecliningChangesNothing) {
  LoadSet(2, false);
  window().document().setSequenceChanged(true);
  const auto disk = Snapshot(root_.path());
  const QVector<ZoomLevel> zooms = window().document().set().zooms;
  const QVector<PictureRecord> pics = window().document().set().pics;
  for (int answer : {1, 2, 7, 99}) {
    SCOPED_TRACE(answer);
    answer_ = answer;
    EXPECT_EQ(runTrimming(window(), window()), TrimJobEnd::Declined);
    EXPECT_EQ(Snapshot(root_.path()), disk);
    EXPECT_TRUE(window().document().set().zooms == zooms);
    EXPECT_TRUE(window().document().set().pics == pics);
    EXPECT_FALSE(window().document().set().trimmed);
    EXPECT_TRUE(window().document().sequenceChanged());
    EXPECT_TRUE(window().log.isEmpty());
  }
}

// A failure anywhere, while the pictures are written, with Anim.inf or while
// the folders are swapped, leaves the frame folder byte for byte as it was,
// the set in memory unchanged, schedules nothing and ends idle with the
// reason in the error state.
TEST_F(TrimTest, AFailureLeavesFolderAndModelAsTheyWere) {
  struct Case {
    const char* name;
    const char* reason;  // part of the status text
    std::function<void(TrimTest&, const QString& staging)> arrange;
  };
  const Case cases[] = {
      {"a folder where a picture goes", "cannot write Tower_000001_Z3W_DA00.BMP",
       [](TrimTest& t, const QString& staging) {
         const QString name = frameFileName(QStringLiteral("Tower"), 1, 2, 3, FrameKind::DA, QStringLiteral("00"));
         t.window().onYield = [staging, name](int) {
           if (QFileInfo(staging).isDir()) QDir().mkpath(QDir(staging).filePath(name));
         };
       }},
      {"a folder where Anim.inf goes", "cannot write Anim.inf (Can't write ",
       [](TrimTest& t, const QString& staging) {
         t.window().onYield = [staging](int) {
           if (QFileInfo(staging).isDir()) QDir().mkpath(QDir(staging).filePath(QStringLiteral("Anim.inf")));
         };
       }},
      {"the old folder cannot step aside", "cannot move the old pictures aside",
       [](TrimTest& t, const QString&) { injectFileFault(FileOp::Rename, t.FramePath()); }},
      {"the new folder can be neither renamed nor copied in place", "cannot put the new pictures in place",
       [](TrimTest&, const QString& staging) {
         injectFileFault(FileOp::Rename, staging);
         injectFileFault(FileOp::Copy, QDir(staging).filePath(QStringLiteral("Anim.inf")));
       }},
      {"no memory for a cut picture", "FAILED --- not enough memory --- the frame folder is unchanged",
       [](TrimTest&, const QString&) { injectAllocationFailure(7); }},
      {"the staging folder refused as on a read-only temp folder", "(Read-only file system) --- the frame folder",
       [](TrimTest&, const QString& staging) { injectFileFault(FileOp::MakeFolder, staging, EROFS); }},
      {"no staging folder can be made", "/plain/temp/ROZ_TRIM/Tower\" (Not a directory) --- the frame folder",
       [](TrimTest& t, const QString&) {
         QFile f(QDir(t.root_.path()).filePath(QStringLiteral("plain")));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         test::setWorkFolder(t.window().document(), &WorkFolders::temp,
                             QDir(t.root_.path()).filePath(QStringLiteral("plain/temp")));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    LoadSet(2, true);
    window().document().setSequenceChanged(true);
    const auto disk = Snapshot(FramePath());
    const QVector<ZoomLevel> zooms = window().document().set().zooms;
    const QVector<PictureRecord> pics = window().document().set().pics;
    const int32_t picCount = window().document().set().picCount;
    c.arrange(*this, trimStagingFolder(window().document().set(), window().document().folders()));

    EXPECT_EQ(runTrimming(window(), window()), TrimJobEnd::Failed);
    window().onYield = nullptr;
    clearFileFaults();
    clearAllocationFaults();

    EXPECT_EQ(Snapshot(FramePath()), disk);
    EXPECT_EQ(QDir(root_.path() + QStringLiteral("/ROZ")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Tower")});
    if (QFileInfo(window().document().folders().temp).isDir()) {
      EXPECT_TRUE(
          QDir(window().document().folders().temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
    EXPECT_TRUE(window().document().set().zooms == zooms);
    EXPECT_TRUE(window().document().set().pics == pics);
    EXPECT_EQ(window().document().set().picCount, picCount);
    EXPECT_FALSE(window().document().set().trimmed);
    EXPECT_TRUE(window().document().sequenceChanged());
    EXPECT_EQ(label_.colour, kErrorColour);
    EXPECT_TRUE(label_.caption.startsWith(QLatin1String(kTrimFailText))) << label_.caption.toStdString();
    EXPECT_TRUE(label_.caption.contains(QLatin1String(c.reason))) << label_.caption.toStdString();
    EXPECT_GE(window().beeps, 1);
    EXPECT_TRUE(window().only(QStringLiteral("Schedule")).isEmpty());
    EXPECT_EQ(window().only(QStringLiteral("CommandState")).last(), QStringLiteral("CommandState Idle"));
    EXPECT_TRUE(window().log.contains(QStringLiteral("Preview Redrawn")));
    EXPECT_EQ(window().pointer, MousePointer::Default);
  }
}

// Where the new folder cannot be renamed into place (another volume), its
// files are copied into a new folder of that name. The active folder's path
// may end with a separator.
TEST_F(TrimTest, CopiesTheNewSetWhenItCannotBeRenamedIntoPlace) {
  LoadSet(2, false);
  const QVector<ZoomLevel> before = window().document().set().zooms;
  window().document().editSet().folder = FramePath() + QLatin1Char('/');
  injectFileFault(FileOp::Rename, trimStagingFolder(window().document().set(), window().document().folders()));
  ASSERT_EQ(runTrimming(window(), window()), TrimJobEnd::Done);
  clearFileFaults();
  EXPECT_EQ(QDir(FramePath()).entryList(QDir::Files).size(), 20 * 3 * 2 + 1);
  ExpectFilesHoldTheirFrames(before);
  EXPECT_TRUE(QDir(TempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(window().log.last(), QStringLiteral("Schedule 3"));
  ExpectOnlyTheFrameFolderLeft();
}

// Frames of one view that share a record but not its pictures (a blank
// frame, a frame moved onto the names another frame now holds) and a frame
// that borrows another view's record each get files of their own; frames
// that share record and pictures share files.
TEST_F(TrimTest, FramesSharingARecordKeepTheirOwnPictures) {
  LoadSet(5, true);
  const int z = 1, v = 2;
  View& view = window().document().editSet().zooms[z].views[v];
  const QVector<FrameEntry> original = view.frames;
  QImage blank(width(z), height(z), QImage::Format_RGB32);
  blank.fill(qRgb(0, 0, 0));
  view.frames[0].pictureIndex = original[0].pictureIndex == 0 ? 1 : 0;  // a record of another view
  view.frames[2].pictureIndex = original[1].pictureIndex;               // a blank beside frame 1
  view.frames[2].dayPicture = view.frames[2].alphaPicture = view.frames[2].nightPicture = blank;
  view.frames[3] = original[2];  // names frame 2 no longer holds
  view.frames[4] = original[1];  // frame 1 repeated
  const QVector<ZoomLevel> before = window().document().set().zooms;

  ASSERT_EQ(runTrimming(window(), window()), TrimJobEnd::Done);
  ExpectFilesHoldTheirFrames(before);

  const int first = (z * 4 + v) * 6;
  auto rec = [&](int f) { return window().document().set().pics.at(first + f); };
  for (FrameKind kind : kKinds) {
    SCOPED_TRACE(frameKindText(kind).toStdString());
    EXPECT_EQ(NameOf(rec(4), kind), NameOf(rec(1), kind));
    QSet<QString> names;
    for (int f : {0, 1, 2, 3, 5}) names.insert(NameOf(rec(f), kind).toUpper());
    EXPECT_EQ(names.size(), 5);
    EXPECT_EQ(NameOf(rec(2), kind), frameFileName(QStringLiteral("Tower"), 2, z, v, kind, QStringLiteral("00")));
    EXPECT_EQ(NameOf(rec(3), kind), frameFileName(QStringLiteral("Tower"), 3, z, v, kind, QStringLiteral("00")));
  }
  // 20 views x 6 frames x 3 kinds, less the repeated frame's three.
  EXPECT_EQ(QDir(FramePath()).entryList(QDir::Files).size(), 20 * 6 * 3 - 3 + 1);
}

// A box of 7 pixels' width that starts left of the picture: black columns on
// the left, and rows padded to 24 bytes.
TEST_F(TrimTest, WritesPaddedRowsForAWidthNotAMultipleOfFour) {
  LoadSet(1, false);
  PixelBox& b = window().document().editSet().zooms[0].views[1].boundingBox;
  b.left = -2;
  b.right = 4;  // 7 pixels wide
  const QVector<ZoomLevel> before = window().document().set().zooms;
  ASSERT_EQ(runTrimming(window(), window()), TrimJobEnd::Done);
  ExpectFilesHoldTheirFrames(before);
  const int k = 1 * 2;  // zoom 0, view 1, frame 0
  const QByteArray bytes = ReadAll(Path(window().document().set().pics.at(k).dayNames[0]));
  ASSERT_EQ(bytes.size(), 54 + 24 * b.height());
  for (int row = 0; row < b.height(); ++row) {
    const char* p = bytes.constData() + 54 + 24 * row;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p[i], 0);    // the two columns left of the picture
    for (int i = 21; i < 24; ++i) EXPECT_EQ(p[i], 0);  // the padding
  }
}

}  // namespace

}  // namespace roz
