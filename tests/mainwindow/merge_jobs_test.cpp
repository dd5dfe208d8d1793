// The window side of merging and connecting: the window's states around
// the two phases, the reload of the rewritten folder, a result to be trimmed
// again, and what each way of failing shows.
#include "mainwindow/merge_jobs.h"

#include <gtest/gtest.h>

#include <QDir>

#include "framesets/combine_fixture.h"
#include "mainwindow/load_jobs.h"
#include "platform/file_ops.h"
#include "support/wait.h"
#include "window_frame_set_fixture.h"

namespace roz {

namespace {

using namespace frame_set_fixture;
using combine_fixture::Geometry;
using combine_fixture::SetSpec;
using combine_fixture::WriteTrimmedSet;

const QStringList kEndLoaded = {
    QStringLiteral("Borders 1"),   QStringLiteral("Overlay FollowSwitch"), QStringLiteral("SelectDay"),
    QStringLiteral("DayNight Handlers 0"), QStringLiteral("ZoomAndView"), QStringLiteral("Step First"),
    QStringLiteral("CommandState Idle"),  QStringLiteral("Pointer Default"),
};

class MergeJobsTest : public WindowFrameSetTest {
 public:
  void SetUp() override {
    // A case of a table starts on the folders of the one before.
    EXPECT_TRUE(ReplacedFolderGone());
    WindowFrameSetTest::SetUp();
    clearFileFaults();
  }
  void TearDown() override {
    clearFileFaults();
    EXPECT_TRUE(ReplacedFolderGone());
    WindowFrameSetTest::TearDown();
  }
  // Waits until no replaced main folder is left beside the frame folders
  // (a merge lets it go on a thread of its own).
  bool ReplacedFolderGone() const {
    return test::waitUntil([this] {
      return QDir(QDir(root_.path()).filePath(QStringLiteral("ROZ")))
          .entryList({QStringLiteral("*") + QLatin1String(kAsideSuffix) + QStringLiteral("*")},
                     QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
          .isEmpty();
    });
  }
  QString OtherPath() const { return QDir(root_.path()).filePath(QStringLiteral("ROZ/Other")); }
  // A trimmed main set in the window's folder and another beside it.
  void WriteSets(const SetSpec& mainSpec, SetSpec otherSpec) {
    WriteTrimmedSet(FramePath(), mainSpec);
    otherSpec.model = QStringLiteral("Other");
    otherSpec.seed = 4;
    WriteTrimmedSet(OtherPath(), otherSpec);
    window().document().optionsConfirmed = true;
    window().document().animLoaded = true;
    disk_ = Snapshot(root_.path());
    window().log.clear();
    label_.captions.clear();
  }
  // The window calls of the log, without the button marks.
  QStringList Calls() const {
    QStringList out;
    for (const QString& l : window().log)
      if (!l.startsWith(QLatin1String("Zoom ")) && !l.startsWith(QLatin1String("View "))) out << l;
    return out;
  }

  QMap<QString, QByteArray> disk_;
};

// A merge: busy with ABORT while the sets load, busy without it while the
// new set is built, then the folder is loaded as a load does it.
TEST_F(MergeJobsTest, AMergeEndsWithTheNewSetLoaded) {
  for (CombineKind kind : {CombineKind::Merge, CombineKind::MergeShadow, CombineKind::Connect}) {
    SCOPED_TRACE(int(kind));
    SetUp();
    WriteSets(SetSpec{}, SetSpec{});

    runMergeRequest(window(), window(), kind, OtherPath());

    const QStringList calls = Calls();
    ASSERT_GE(calls.size(), 7);
    EXPECT_EQ(calls.mid(0, 3), (QStringList{"CommandState Busy", "Overlay Hide", "Pointer ArrowHourglass"}));
    const qsizetype work = calls.indexOf(QStringLiteral("CommandState BusyNoAbort"));
    ASSERT_GT(work, 0);
    EXPECT_EQ(calls.at(work - 1), QStringLiteral("Pointer Hourglass"));
    EXPECT_EQ(calls.at(work + 1), QStringLiteral("Reset Empty"));
    EXPECT_EQ(calls.at(work + 2), QStringLiteral("Pointer Default"));
    EXPECT_EQ(calls.mid(calls.size() - kEndLoaded.size()), kEndLoaded);
    EXPECT_EQ(label_.captions.value(0), combineStartText(kind));
    EXPECT_TRUE(label_.captions.contains(combineTextStart(kind) + " --- Copying files"));
    EXPECT_TRUE(window().document().animLoaded);
    EXPECT_TRUE(window().document().set.trimmed);
    EXPECT_EQ(window().document().set.frameCount, kind == CombineKind::Connect ? 4 : 2);
    EXPECT_FALSE(window().document().optionsConfirmed);
    EXPECT_TRUE(window().document().other.folder.isEmpty());
    EXPECT_TRUE(asked_.isEmpty());
    EXPECT_NE(Snapshot(FramePath()), Snapshot(OtherPath()));
  }
}

// The Bitmap Loader's requests as the load command runs them: the second
// folder is the document's own, which the request empties as it starts; the
// set there is merged or connected all the same.
TEST_F(MergeJobsTest, TheLoadCommandCombinesTheDocumentsSecondFolder) {
  const struct {
    const char* mode;
    int32_t frames;
  } cases[] = {{"MERGE", 2}, {"SHADOW", 2}, {"CONNECT", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    SetUp();
    WriteSets(SetSpec{}, SetSpec{});
    const auto otherBefore = Snapshot(OtherPath());
    window().document().other.folder = OtherPath();
    window().document().loadMode = QString::fromLatin1(c.mode);

    runLoadCommand(window(), window());

    EXPECT_TRUE(window().document().animLoaded) << label_.caption.toStdString();
    EXPECT_EQ(window().document().set.frameCount, c.frames);
    EXPECT_TRUE(window().document().other.folder.isEmpty());
    EXPECT_TRUE(window().document().loadMode.isEmpty());
    EXPECT_EQ(Snapshot(OtherPath()), otherBefore);
  }
}

// The replaced main folder goes after the merge, on a thread the window does
// not wait for; only the two frame folders are left.
TEST_F(MergeJobsTest, TheReplacedFolderGoesAfterTheMerge) {
  WriteSets(SetSpec{}, SetSpec{});

  runMergeRequest(window(), window(), CombineKind::Merge, OtherPath());

  ASSERT_TRUE(window().document().animLoaded);
  EXPECT_TRUE(ReplacedFolderGone());
  EXPECT_EQ(QDir(QDir(root_.path()).filePath(QStringLiteral("ROZ")))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            (QStringList{QStringLiteral("Other"), QStringLiteral("Tower")}));
}

// A merge whose views no longer load as trimmed: the set is loaded
// untrimmed (Make DAT waits for a trimming) and the status line says so.
TEST_F(MergeJobsTest, AnUntrimmedResultAsksForATrimming) {
  SetSpec mainSpec;
  mainSpec.geometry = [](int, int) { return Geometry{120, 8, 60, 4}; };
  SetSpec otherSpec = mainSpec;
  otherSpec.geometry = [](int, int) { return Geometry{120, 8, 20, 4}; };
  WriteSets(mainSpec, otherSpec);

  runMergeRequest(window(), window(), CombineKind::Merge, OtherPath());

  EXPECT_TRUE(window().document().animLoaded);
  EXPECT_FALSE(window().document().set.trimmed);
  EXPECT_EQ(window().document().maxTrimSize, 248);
  EXPECT_EQ(label_.caption, QLatin1String(kTrimAgainText));
  EXPECT_EQ(label_.colour, kNotReadyColour);
}

// Each way of failing: the message it shows (if any), the status line, and
// nothing loaded; both folders as they were.
TEST_F(MergeJobsTest, FailuresLeaveNothingLoadedAndTheFoldersAsTheyWere) {
  struct Case {
    const char* name;
    CombineKind kind;
    std::function<void(MergeJobsTest&, SetSpec& main, SetSpec& other)> prepare;
    QStringList messages;
    QString caption;  // empty: starts with the reason of an error
    uint32_t colour;
  };
  const Case cases[] = {
      {"frame counts differ", CombineKind::Merge, [](MergeJobsTest&, SetSpec&, SetSpec& o) { o.frames = 3; },
       {"MergeErr"}, "Not Ready", kNotReadyColour},
      {"night differs", CombineKind::Connect, [](MergeJobsTest&, SetSpec&, SetSpec& o) { o.night = true; },
       {"ConnectErr"}, "Not Ready", kNotReadyColour},
      {"abort while loading", CombineKind::MergeShadow,
       [](MergeJobsTest& t, SetSpec&, SetSpec&) {
         t.window().onYield = [&t](int n) {
           if (n == 30) t.window().requestStop();
         };
       },
       {}, "Not Ready", kNotReadyColour},
      {"a write fails", CombineKind::Merge,
       [](MergeJobsTest& t, SetSpec&, SetSpec&) {
         injectFileFault(FileOp::Write, QDir(t.TempPath()).filePath(
                                            "ROZ_MERGE/Tower/" + frameFileName("Tower", 1, 3, 2, FrameKind::DA, "00")));
       },
       {}, QString(), kErrorColour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SetSpec mainSpec, otherSpec;
    c.prepare(*this, mainSpec, otherSpec);
    WriteSets(mainSpec, otherSpec);

    runMergeRequest(window(), window(), c.kind, OtherPath());

    QStringList titles;
    for (const QString& key : c.messages) titles << buildMessage(key, QString()).title;
    EXPECT_EQ(asked_, titles);
    if (c.caption.isEmpty()) {
      EXPECT_TRUE(label_.caption.startsWith("Merging BMP-Files FAILED --- cannot write ")) << label_.caption.toStdString();
    } else {
      EXPECT_EQ(label_.caption, c.caption);
    }
    EXPECT_EQ(label_.colour, c.colour);
    EXPECT_FALSE(window().document().animLoaded);
    EXPECT_FALSE(window().document().optionsConfirmed);
    EXPECT_TRUE(window().document().other.folder.isEmpty());
    EXPECT_EQ(Calls().mid(Calls().size() - 3),
              (QStringList{"Pointer Default", "Reset Splash", "CommandState NothingLoaded"}));
    EXPECT_EQ(Snapshot(root_.path()), disk_);
  }
}

// Too many frames for a connect: "BMPOverFlow", then "ConnectErr".
TEST_F(MergeJobsTest, TooManyFramesShowTheOverflowFirst) {
  SetSpec spec;
  spec.frames = 1;
  WriteSets(spec, spec);
  std::optional<FrameSetRead> read = readFrameSet(FramePath(), 124);
  ASSERT_TRUE(read);
  read->set.frameCount = 999990;
  ASSERT_TRUE(writeAnimInf(read->set, 124, FramePath()));
  disk_ = Snapshot(root_.path());

  runMergeRequest(window(), window(), CombineKind::Connect, OtherPath());

  EXPECT_EQ(asked_, (QStringList{buildMessage("BMPOverFlow", QString()).title,
                                 buildMessage("ConnectErr", QString()).title}));
  EXPECT_FALSE(window().document().animLoaded);
  EXPECT_EQ(Snapshot(root_.path()), disk_);
}

}  // namespace

}  // namespace roz
