#include "framesets/trimming.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "core/app_state.h"
#include "core/bmp.h"
#include "framesets/anim_inf.h"
#include "framesets/anim_model.h"
#include "framesets/frame_loader.h"
#include "framesets/load_workflows.h"
#include "frame_set_fixture.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

using namespace frame_set_fixture;

const FrameKind kKinds[] = {FrameKind::DT, FrameKind::DA, FrameKind::NT};

const QImage& PictureOf(const FrameRef& fr, FrameKind k) {
  return k == FrameKind::DT ? fr.DayPic : k == FrameKind::DA ? fr.AlphaPic : fr.NightPic;
}
QString NameOf(const PicRec& r, FrameKind k) {
  return (k == FrameKind::DT ? r.DayName : k == FrameKind::DA ? r.AlphaName : r.NightName).value(0);
}

bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu)) return false;
  return true;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

class TrimTest : public FrameSetTest {
 public:
  // Writes and loads a set as a load would.
  void LoadSet(int frameCount, bool night) {
    WriteSet(frameCount, night);
    App.set.pics.clear();
    ASSERT_EQ(Load_AnimInf(), kAnimInfOk);
    ASSERT_TRUE(LoadBMP_SetAll());
    App.AnimState.AnimLoaded = true;
    host_.log.clear();
    label_.captions.clear();
  }

  // Every record of Pics names files that hold the view's trim box cut out of
  // that frame's pictures in before, as standard 24-bit BMP files.
  void ExpectFilesHoldTheirFrames(const QVector<ZoomRec>& before) {
    ASSERT_EQ(App.set.picCount, 20 * (App.set.frameCount + 1));
    for (int k = 0; k < App.set.picCount; ++k) {
      const PicRec& r = App.set.pics.at(k);
      const ViewRec& view = before.at(r.Zoom).Views.at(r.View);
      const FrameRef& fr = view.Frames.at(r.Frame);
      for (FrameKind kind : kKinds) {
        if (kind == FrameKind::NT && !App.set.nightPresent) continue;
        SCOPED_TRACE(NameOf(r, kind).toStdString());
        const QByteArray bytes = ReadAll(Path(NameOf(r, kind)));
        BmpHeader h;
        ASSERT_TRUE(BmpHeader::Parse(bytes, &h));
        EXPECT_EQ(h.BitCount, 24);
        EXPECT_EQ(h.Compression, 0u);
        EXPECT_EQ(h.Width, view.BBox.Width);
        EXPECT_EQ(h.Height, view.BBox.Height);
        const int64_t stride = Bmp_RowStride(view.BBox.Width, 24);
        EXPECT_EQ(h.ImageSize, stride * view.BBox.Height);
        EXPECT_EQ(bytes.size(), 54 + stride * view.BBox.Height);
        QImage got;
        ASSERT_TRUE(Bmp_Decode(bytes, &got));
        EXPECT_TRUE(SamePixels(got, Cut(PictureOf(fr, kind), view.BBox)));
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
  const QVector<ZoomRec> before = App.set.zooms;
  const QVector<PicRec> oldPics = App.set.pics;
  QSet<QString> oldNames{QStringLiteral("Anim.inf")};
  for (int k = 0; k < App.set.picCount; ++k)
    for (FrameKind kind : kKinds) oldNames.insert(NameOf(oldPics.at(k), kind));
  // The box of zoom 1, view S reaches past the pictures' right edge.
  ASSERT_GE(before[0].Views[0].BBox.Right, Width(0));
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("notes"))));
  WriteFile(QStringLiteral("notes/keep.txt"), "kept");
  App.AnimState.SeqDirty = true;

  ASSERT_EQ(TrimPic(), kTrimOk);

  EXPECT_EQ(asked_, QStringList{QStringLiteral("[ROZ]:Trim and Save")});
  const QStringList files = QDir(FramePath()).entryList(QDir::Files);
  EXPECT_EQ(files.size(), 661);
  EXPECT_EQ(QSet<QString>(files.cbegin(), files.cend()), oldNames);
  EXPECT_EQ(ReadAll(Path(QStringLiteral("notes/keep.txt"))), QByteArray("kept"));
  EXPECT_TRUE(QDir(TempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(QDir(root_.path() + QStringLiteral("/ROZ")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Tower")});

  // The new records: zoom, view, frame order; one target each.
  EXPECT_EQ(App.set.picCount, 220);
  EXPECT_EQ(App.set.pics.size(), 221);
  int k = 0;
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v)
      for (int f = 0; f <= 10; ++f, ++k) {
        SCOPED_TRACE(k);
        const PicRec& r = App.set.pics.at(k);
        const ViewRec& view = before[z].Views[v];
        EXPECT_EQ(r.Frame, f);
        EXPECT_EQ(r.Zoom, z);
        EXPECT_EQ(r.View, v);
        EXPECT_EQ(r.PicBox, view.BBox);
        EXPECT_EQ(r.TargetCount, 1);
        ASSERT_EQ(r.TargetBox.size(), 1);
        const Box& t = r.TargetBox[0];
        if (f == 10) {
          EXPECT_EQ(t.Left, view.CenterBox.Left - view.BBox.Left);
          EXPECT_EQ(t.Right, t.Left);
          EXPECT_EQ(t.Top, view.CenterBox.Top - view.BBox.Top);
          EXPECT_EQ(t.Bottom, t.Top);
        } else {
          EXPECT_EQ(Edges(t.Left, t.Top, t.Right, t.Bottom),
                    Edges(0, 0, view.BBox.Width - 1, view.BBox.Height - 1));
        }
        const PicRec& old = oldPics.at(view.Frames[f].PicIdx);
        for (FrameKind kind : kKinds) EXPECT_EQ(NameOf(r, kind), NameOf(old, kind));
        EXPECT_TRUE(r.NightAlphaName.isEmpty());
      }
  ExpectFilesHoldTheirFrames(before);
  // Black columns past the picture's edge, in colour and alpha alike.
  {
    const Box b = before[0].Views[0].BBox;
    for (FrameKind kind : {FrameKind::DT, FrameKind::DA}) {
      QImage got;
      ASSERT_TRUE(Bmp_Load(Path(NameOf(App.set.pics[0], kind)), &got));
      for (int x = Width(0) - b.Left; x < b.Width; ++x)
        for (int y = 0; y < b.Height; ++y) EXPECT_EQ(got.pixel(x, y) & 0xFFFFFFu, 0u);
      EXPECT_NE(got.pixel(Width(0) - 1 - b.Left, 1 - b.Top) & 0xFFFFFFu, 0u);
    }
  }

  EXPECT_TRUE(App.set.trimmed);
  EXPECT_FALSE(App.AnimState.SeqDirty);
  EXPECT_EQ(App.NewPics.size(), 1);

  // What the window was shown.
  EXPECT_TRUE(label_.captions.contains(
      QStringLiteral("Saving BMP-Files -- Zoom:3  Viewpoint:E   Frame Count: 007")));
  EXPECT_TRUE(label_.captions.contains(
      QStringLiteral("Saving BMP-Files -- Zoom:1  Viewpoint:S   Frame Count: 011")));
  const QStringList order = {QLatin1String(kTrimEraseTempText), QLatin1String(kTrimEraseOldText),
                             QLatin1String(kTrimCopyText), QLatin1String(kTrimEraseTempText)};
  qsizetype at = 0;
  for (const QString& text : order) {
    at = label_.captions.indexOf(text, at);
    EXPECT_GE(at, 0) << text.toStdString();
  }
  EXPECT_GE(host_.yields, 220);
  QStringList zoomColours, viewColours;
  for (int z = 0; z < 5; ++z) {
    zoomColours << QStringLiteral("Zoom %1 ff00").arg(z) << QStringLiteral("Zoom %1 8000000f").arg(z);
    for (int v = 0; v < 4; ++v)
      viewColours << QStringLiteral("View %1 ff00").arg(v) << QStringLiteral("View %1 8000000f").arg(v);
  }
  EXPECT_EQ(host_.Only(QStringLiteral("Zoom ")), zoomColours);
  EXPECT_EQ(host_.Only(QStringLiteral("View ")), viewColours);
  EXPECT_EQ(host_.Only(QStringLiteral("CmdStt")), QStringList{QStringLiteral("CmdStt 2")});
  EXPECT_EQ(host_.log.first(), QStringLiteral("Pointer 1"));
  EXPECT_TRUE(host_.log.contains(QStringLiteral("Pic1Reset 0")));
  EXPECT_EQ(host_.log.last(), QStringLiteral("Schedule 3"));
  EXPECT_EQ(host_.pointer, MousePointer::Default);

  // Anim.inf as written, then the scheduled reload.
  App.set.pics.clear();
  ASSERT_EQ(Load_AnimInf(), kAnimInfOk);
  EXPECT_TRUE(App.set.trimmed);
  EXPECT_EQ(App.set.picCount, 220);
  EXPECT_EQ(App.set.frameCount, 10);
  EXPECT_TRUE(App.AnimState.LoadMode.isEmpty());
  LoadBMP();
  ASSERT_TRUE(App.AnimState.AnimLoaded);
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v) {
      SCOPED_TRACE(z * 10 + v);
      const ViewRec& old = before[z].Views[v];
      const ViewRec& view = App.set.zooms[z].Views[v];
      EXPECT_TRUE(view.Order.isEmpty());
      EXPECT_EQ(Edges(view.BBox.Left, view.BBox.Top, view.BBox.Right, view.BBox.Bottom),
                Edges(0, 0, old.BBox.Width - 1, old.BBox.Height - 1));
      EXPECT_EQ(view.CenterBox.Left, old.CenterBox.Left - old.BBox.Left);
      EXPECT_EQ(view.CenterBox.Top, old.CenterBox.Top - old.BBox.Top);
      for (int f = 0; f <= 10; ++f) {
        const FrameRef& fr = view.Frames[f];
        EXPECT_TRUE(fr.Order.isEmpty());
        const Box t = App.set.pics[fr.PicIdx].TargetBox[0];
        const Box want = f == 10 ? Edges(view.CenterBox.Left, view.CenterBox.Top, view.CenterBox.Left,
                                         view.CenterBox.Top)
                                 : Edges(0, 0, old.BBox.Width - 1, old.BBox.Height - 1);
        EXPECT_EQ(Edges(t.Left, t.Top, t.Right, t.Bottom), want);
        EXPECT_TRUE(SamePixels(fr.NightPic, Cut(old.Frames[f].NightPic, old.BBox)));
      }
    }
}

// Any answer but Yes leaves everything as it was, on disk and in memory.
TEST_F(TrimTest, DecliningChangesNothing) {
  LoadSet(2, false);
  App.AnimState.SeqDirty = true;
  const auto disk = Snapshot(root_.path());
  const QVector<ZoomRec> zooms = App.set.zooms;
  const QVector<PicRec> pics = App.set.pics;
  for (int answer : {1, 2, 7, 99}) {
    SCOPED_TRACE(answer);
    answer_ = answer;
    EXPECT_EQ(TrimPic(), kTrimDeclined);
    EXPECT_EQ(Snapshot(root_.path()), disk);
    EXPECT_TRUE(App.set.zooms == zooms);
    EXPECT_TRUE(App.set.pics == pics);
    EXPECT_FALSE(App.set.trimmed);
    EXPECT_TRUE(App.AnimState.SeqDirty);
    EXPECT_TRUE(host_.log.isEmpty());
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
         const QString name = FrameFileName(QStringLiteral("Tower"), 1, 2, 3, FrameKind::DA,
                                            QStringLiteral("00"));
         t.host_.onYield = [staging, name](int) {
           if (QFileInfo(staging).isDir()) QDir().mkpath(QDir(staging).filePath(name));
         };
       }},
      {"a folder where Anim.inf goes", "cannot write Anim.inf",
       [](TrimTest& t, const QString& staging) {
         t.host_.onYield = [staging](int) {
           if (QFileInfo(staging).isDir()) QDir().mkpath(QDir(staging).filePath(QStringLiteral("Anim.inf")));
         };
       }},
      {"the old folder cannot step aside", "cannot move the old pictures aside",
       [](TrimTest& t, const QString&) { Inject_FileFault(FileOp::Rename, t.FramePath()); }},
      {"the new folder can be neither renamed nor copied in place",
       "cannot put the new pictures in place",
       [](TrimTest&, const QString& staging) {
         Inject_FileFault(FileOp::Rename, staging);
         Inject_FileFault(FileOp::Copy, QDir(staging).filePath(QStringLiteral("Anim.inf")));
       }},
      {"no staging folder can be made", "cannot make the folder",
       [](TrimTest& t, const QString&) {
         QFile f(QDir(t.root_.path()).filePath(QStringLiteral("plain")));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         App.TempFolder = QDir(t.root_.path()).filePath(QStringLiteral("plain/temp"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    LoadSet(2, true);
    App.AnimState.SeqDirty = true;
    const auto disk = Snapshot(FramePath());
    const QVector<ZoomRec> zooms = App.set.zooms;
    const QVector<PicRec> pics = App.set.pics;
    const int32_t picCount = App.set.picCount;
    c.arrange(*this, TrimPic_StagingFolder());

    EXPECT_EQ(TrimPic(), kTrimFail);
    host_.onYield = nullptr;
    Clear_FileFaults();

    EXPECT_EQ(Snapshot(FramePath()), disk);
    EXPECT_EQ(QDir(root_.path() + QStringLiteral("/ROZ")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Tower")});
    if (QFileInfo(App.TempFolder).isDir()) {
      EXPECT_TRUE(QDir(App.TempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
    EXPECT_TRUE(App.set.zooms == zooms);
    EXPECT_TRUE(App.set.pics == pics);
    EXPECT_EQ(App.set.picCount, picCount);
    EXPECT_FALSE(App.set.trimmed);
    EXPECT_TRUE(App.AnimState.SeqDirty);
    EXPECT_EQ(App.NewPics.size(), 1);
    EXPECT_EQ(label_.colour, kErrorColour);
    EXPECT_TRUE(label_.caption.startsWith(QLatin1String(kTrimFailText))) << label_.caption.toStdString();
    EXPECT_TRUE(label_.caption.contains(QLatin1String(c.reason))) << label_.caption.toStdString();
    EXPECT_GE(host_.beeps, 1);
    EXPECT_TRUE(host_.Only(QStringLiteral("Schedule")).isEmpty());
    EXPECT_EQ(host_.Only(QStringLiteral("CmdStt")).last(), QStringLiteral("CmdStt 1"));
    EXPECT_TRUE(host_.log.contains(QStringLiteral("Set_Zoom")));
    EXPECT_EQ(host_.pointer, MousePointer::Default);
  }
}

// Where the new folder cannot be renamed into place (another volume), its
// files are copied into a new folder of that name. The active folder's path
// may end with a separator.
TEST_F(TrimTest, CopiesTheNewSetWhenItCannotBeRenamedIntoPlace) {
  LoadSet(2, false);
  const QVector<ZoomRec> before = App.set.zooms;
  App.set.folder = FramePath() + QLatin1Char('/');
  Inject_FileFault(FileOp::Rename, TrimPic_StagingFolder());
  ASSERT_EQ(TrimPic(), kTrimOk);
  Clear_FileFaults();
  EXPECT_EQ(QDir(FramePath()).entryList(QDir::Files).size(), 20 * 3 * 2 + 1);
  ExpectFilesHoldTheirFrames(before);
  EXPECT_TRUE(QDir(TempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(host_.log.last(), QStringLiteral("Schedule 3"));
  EXPECT_EQ(QDir(root_.path() + QStringLiteral("/ROZ")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Tower")});
}

// Frames of one view that share a record but not its pictures (a blank
// frame, a frame moved onto the names another frame now holds) and a frame
// that borrows another view's record each get files of their own; frames
// that share record and pictures share files.
TEST_F(TrimTest, FramesSharingARecordKeepTheirOwnPictures) {
  LoadSet(5, true);
  const int z = 1, v = 2;
  ViewRec& view = App.set.zooms[z].Views[v];
  const QVector<FrameRef> original = view.Frames;
  QImage blank(Width(z), Height(z), QImage::Format_RGB32);
  blank.fill(qRgb(0, 0, 0));
  view.Frames[0].PicIdx = original[0].PicIdx == 0 ? 1 : 0;  // a record of another view
  view.Frames[2].PicIdx = original[1].PicIdx;                // a blank beside frame 1
  view.Frames[2].DayPic = view.Frames[2].AlphaPic = view.Frames[2].NightPic = blank;
  view.Frames[3] = original[2];                              // names frame 2 no longer holds
  view.Frames[4] = original[1];                              // frame 1 repeated
  const QVector<ZoomRec> before = App.set.zooms;

  ASSERT_EQ(TrimPic(), kTrimOk);
  ExpectFilesHoldTheirFrames(before);

  const int first = (z * 4 + v) * 6;
  auto rec = [&](int f) { return App.set.pics.at(first + f); };
  for (FrameKind kind : kKinds) {
    SCOPED_TRACE(FrameKindText(kind).toStdString());
    EXPECT_EQ(NameOf(rec(4), kind), NameOf(rec(1), kind));
    QSet<QString> names;
    for (int f : {0, 1, 2, 3, 5}) names.insert(NameOf(rec(f), kind).toUpper());
    EXPECT_EQ(names.size(), 5);
    EXPECT_EQ(NameOf(rec(2), kind),
              FrameFileName(QStringLiteral("Tower"), 2, z, v, kind, QStringLiteral("00")));
    EXPECT_EQ(NameOf(rec(3), kind),
              FrameFileName(QStringLiteral("Tower"), 3, z, v, kind, QStringLiteral("00")));
  }
  // 20 views x 6 frames x 3 kinds, less the repeated frame's three.
  EXPECT_EQ(QDir(FramePath()).entryList(QDir::Files).size(), 20 * 6 * 3 - 3 + 1);
}

// A box of 7 pixels' width that starts left of the picture: black columns on
// the left, and rows padded to 24 bytes.
TEST_F(TrimTest, WritesPaddedRowsForAWidthNotAMultipleOfFour) {
  LoadSet(1, false);
  Box& b = App.set.zooms[0].Views[1].BBox;
  b.Left = -2;
  b.Right = 4;
  b.X = -2;
  b.Width = 7;
  const QVector<ZoomRec> before = App.set.zooms;
  ASSERT_EQ(TrimPic(), kTrimOk);
  ExpectFilesHoldTheirFrames(before);
  const int k = 1 * 2;  // zoom 0, view 1, frame 0
  const QByteArray bytes = ReadAll(Path(App.set.pics.at(k).DayName[0]));
  ASSERT_EQ(bytes.size(), 54 + 24 * b.Height);
  for (int row = 0; row < b.Height; ++row) {
    const char* p = bytes.constData() + 54 + 24 * row;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p[i], 0);      // the two columns left of the picture
    for (int i = 21; i < 24; ++i) EXPECT_EQ(p[i], 0);    // the padding
  }
}

}  // namespace

}  // namespace roz
