// The window side of merging and connecting: the window's states around
// the two phases, the reload of the rewritten folder, a result to be trimmed
// again, and what each way of failing shows.
#include "mainwindow/jobs/merge_jobs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framesets/combine_fixture.h"
#include "loader_window_fixture.h"
#include "mainwindow/jobs.h"
#include "mainwindow/jobs/load_jobs.h"
#include "mainwindow/jobs/trim_jobs.h"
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
    QStringLiteral("Preview Loaded"),
    QStringLiteral("CommandState Idle"),
    QStringLiteral("Pointer Default"),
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
    window().document().confirm(ConfirmedOptions{});
    window().document().setAnimLoaded(true);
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

    EXPECT_EQ(runMergeRequest(window(), window(), kind, OtherPath()), MergeJobEnd::Combined);

    const QStringList calls = Calls();
    ASSERT_GE(calls.size(), 7);
    EXPECT_EQ(calls.mid(0, 3), (QStringList{"CommandState Busy", "Preview LoadStarting", "Pointer ArrowHourglass"}));
    const qsizetype work = calls.indexOf(QStringLiteral("CommandState BusyNoAbort"));
    ASSERT_GT(work, 0);
    EXPECT_EQ(calls.at(work - 1), QStringLiteral("Pointer Hourglass"));
    EXPECT_EQ(calls.at(work + 1), QStringLiteral("Preview Blank"));
    EXPECT_EQ(calls.at(work + 2), QStringLiteral("Pointer Default"));
    EXPECT_EQ(calls.mid(calls.size() - kEndLoaded.size()), kEndLoaded);
    EXPECT_EQ(label_.captions.value(0), combineStartText(kind));
    EXPECT_TRUE(label_.captions.contains(combineTextStart(kind) + " --- Copying files"));
    EXPECT_TRUE(window().document().animLoaded());
    EXPECT_TRUE(window().document().set().trimmed);
    EXPECT_EQ(window().document().set().frameCount, kind == CombineKind::Connect ? 4 : 2);
    EXPECT_FALSE(window().document().confirmedOptions().has_value());
    EXPECT_FALSE(window().document().nextLoad().has_value());
    EXPECT_TRUE(asked_.isEmpty());
    EXPECT_NE(Snapshot(FramePath()), Snapshot(OtherPath()));
  }
}

// The Bitmap Loader's requests as the load command runs them: the second
// folder is the document's own, which the request empties as it starts; the
// set there is merged or connected all the same.
TEST_F(MergeJobsTest, TheLoadCommandCombinesTheDocumentsSecondFolder) {
  const struct {
    LoadKind kind;
    int32_t frames;
  } cases[] = {{LoadKind::Merge, 2}, {LoadKind::MergeShadow, 2}, {LoadKind::Connect, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    SetUp();
    WriteSets(SetSpec{}, SetSpec{});
    const auto otherBefore = Snapshot(OtherPath());
    window().document().setNextLoad(LoadRequest{c.kind, OtherPath()});

    runLoadCommand(window(), window());

    EXPECT_TRUE(window().document().animLoaded()) << label_.caption.toStdString();
    EXPECT_EQ(window().document().set().frameCount, c.frames);
    EXPECT_FALSE(window().document().nextLoad().has_value());
    EXPECT_EQ(Snapshot(OtherPath()), otherBefore);
  }
}

// The replaced main folder goes after the merge, on a thread the window does
// not wait for; only the two frame folders are left.
TEST_F(MergeJobsTest, TheReplacedFolderGoesAfterTheMerge) {
  WriteSets(SetSpec{}, SetSpec{});

  runMergeRequest(window(), window(), CombineKind::Merge, OtherPath());

  ASSERT_TRUE(window().document().animLoaded());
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

  EXPECT_TRUE(window().document().animLoaded());
  EXPECT_FALSE(window().document().set().trimmed);
  EXPECT_EQ(window().document().maxTrimSize(), 248);
  EXPECT_EQ(label_.caption, QLatin1String(kTrimAgainText));
  EXPECT_EQ(label_.colour, kNotReadyColour);
}

// Each way of failing: the message it shows (if any) and the status line;
// the set stays loaded as it was (its records, options and frame, shown
// again and idle) and both folders as they were.
TEST_F(MergeJobsTest, FailuresKeepTheSetLoadedAndTheFoldersAsTheyWere) {
  struct Case {
    const char* name;
    CombineKind kind;
    std::function<void(MergeJobsTest&, SetSpec& main, SetSpec& other)> prepare;
    QStringList messages;
    QString caption;  // empty: starts with the reason of an error, also the "Error" message's parameter
    QColor colour;
  };
  const Case cases[] = {
      {"frame counts differ",
       CombineKind::Merge,
       [](MergeJobsTest&, SetSpec&, SetSpec& o) { o.frames = 3; },
       {"MergeErr"},
       "Not Ready",
       kNotReadyColour},
      {"night differs",
       CombineKind::Connect,
       [](MergeJobsTest&, SetSpec&, SetSpec& o) { o.night = true; },
       {"ConnectErr"},
       "Not Ready",
       kNotReadyColour},
      {"abort while loading",
       CombineKind::MergeShadow,
       [](MergeJobsTest& t, SetSpec&, SetSpec&) {
         t.window().onYield = [&t](int n) {
           if (n == 30) t.window().requestStop();
         };
       },
       {},
       "Not Ready",
       kNotReadyColour},
      {"a write fails",
       CombineKind::Merge,
       [](MergeJobsTest& t, SetSpec&, SetSpec&) {
         injectFileFault(
             FileOp::Write,
             QDir(t.TempPath()).filePath("ROZ_MERGE/Tower/" + frameFileName("Tower", 1, 3, 2, FrameKind::DA, "00")));
       },
       {"Error"},
       QString(),
       kErrorColour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SetSpec mainSpec, otherSpec;
    c.prepare(*this, mainSpec, otherSpec);
    WriteSets(mainSpec, otherSpec);
    window().document().setCurFrame(1);
    const FrameSet before = window().document().set();

    EXPECT_EQ(runMergeRequest(window(), window(), c.kind, OtherPath()), MergeJobEnd::Refused);

    QStringList titles;
    for (const QString& key : c.messages) titles << buildMessage(key, QString()).title;
    EXPECT_EQ(asked_, titles);
    if (c.caption.isEmpty()) {
      EXPECT_TRUE(label_.caption.startsWith("Merging BMP-Files FAILED --- cannot write "))
          << label_.caption.toStdString();
      EXPECT_TRUE(label_.caption.endsWith(" --- the frame folder is unchanged")) << label_.caption.toStdString();
      EXPECT_EQ(window().askedParams, QStringList{label_.caption});
    } else {
      EXPECT_EQ(label_.caption, c.caption);
    }
    EXPECT_EQ(label_.colour, c.colour);
    EXPECT_TRUE(window().document().animLoaded());
    EXPECT_EQ(window().document().set(), before);
    EXPECT_TRUE(window().document().confirmedOptions().has_value());
    EXPECT_EQ(window().document().curFrame(), 1);
    EXPECT_FALSE(window().document().nextLoad().has_value());
    EXPECT_TRUE(window().only(QStringLiteral("Caption")).isEmpty());
    EXPECT_EQ(Calls().mid(Calls().size() - 3),
              (QStringList{"Pointer Default", "Preview ShownAgain", "CommandState Idle"}));
    EXPECT_EQ(Snapshot(root_.path()), disk_);
  }
}

// A swap that fails and cannot put the main folder back leaves nothing
// loaded (the folder the set came from is not in place) and no folder named
// in the caption; the reason is shown whole in "Error".
TEST_F(MergeJobsTest, AFolderNotPutBackLeavesNothingLoaded) {
  WriteSets(SetSpec{}, SetSpec{});
  // Once the old folder has stepped aside, a file takes its name: neither
  // the new folder nor the old one can have it.
  window().onYield = [this](int) {
    if (label_.caption != QLatin1String("Merging BMP-Files --- Copying files") || QFileInfo::exists(FramePath()))
      return;
    QFile blocker(FramePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  };

  EXPECT_EQ(runMergeRequest(window(), window(), CombineKind::Merge, OtherPath()), MergeJobEnd::FolderLost);
  window().onYield = nullptr;
  // The old folder goes back for the fixture's clean-up.
  const QString aside = FramePath() + QLatin1String(kAsideSuffix);
  ASSERT_TRUE(QFile::remove(FramePath()));
  ASSERT_TRUE(QDir().rename(aside, FramePath()));

  EXPECT_EQ(asked_, QStringList{buildMessage(QStringLiteral("Error"), QString()).title});
  EXPECT_EQ(window().askedParams, QStringList{label_.caption});
  EXPECT_FALSE(label_.caption.endsWith(" --- the frame folder is unchanged")) << label_.caption.toStdString();
  EXPECT_EQ(label_.colour, kErrorColour);
  EXPECT_FALSE(window().document().animLoaded());
  EXPECT_FALSE(window().document().confirmedOptions().has_value());
  EXPECT_EQ(Calls().mid(Calls().size() - 4), (QStringList{"Pointer Default", "Preview Splash",
                                                          "CommandState NothingLoaded", "Caption SC4ROZ - Velmora"}));
}

// Too many frames for a connect: "BMPOverFlow", then "ConnectErr"; the set
// stays loaded.
TEST_F(MergeJobsTest, TooManyFramesShowTheOverflowFirst) {
  SetSpec spec;
  spec.frames = 1;
  WriteSets(spec, spec);
  std::optional<FrameSetRead> read = readFrameSet(FramePath(), 124);
  ASSERT_TRUE(read);
  read->set.frameCount = 999990;
  ASSERT_TRUE(writeAnimInf(read->set, 124, FramePath()));
  disk_ = Snapshot(root_.path());

  EXPECT_EQ(runMergeRequest(window(), window(), CombineKind::Connect, OtherPath()), MergeJobEnd::Refused);

  EXPECT_EQ(asked_,
            (QStringList{buildMessage("BMPOverFlow", QString()).title, buildMessage("ConnectErr", QString()).title}));
  EXPECT_TRUE(window().document().animLoaded());
  EXPECT_EQ(window().only(QStringLiteral("CommandState")).last(), QStringLiteral("CommandState Idle"));
  EXPECT_EQ(Snapshot(root_.path()), disk_);
}

// ---- Through the window -----------------------------------------------------

// A real window over the work folder: Tower is loaded through the Bitmap
// Loader, then Other is merged or connected from there; every question is
// answered OK through the modal seam, which keeps what each box shows.
class CombineInTheWindowTest : public test::LoaderWindowTest {
 public:
  void SetUp() override {
    LoaderWindowTest::SetUp();
    MakeReady();
    registerTrimAndLoadJobs(*form);
    QObject::connect(form.get(), &MainWindow::commandStateSet, [this](CommandState s) { lastState = s; });
  }
  QString OtherPath() const { return QDir(Roz()).filePath(QStringLiteral("Other")); }

  // The loader's button on folder, and the job it schedules run.
  void Request(const char* button, const QString& folder) {
    Answer(button, folder);
    ui.loadButton->click();
    ASSERT_TRUE(Settled());
  }

  CommandState lastState = CommandState::NothingLoaded;
};

// The box shows a message's text with its line breaks; a long line is broken
// further to fit. Without any line break, the texts compare whole.
QString Unbroken(QString text) { return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')); }

// A refused merge or connect shows its message box with the whole reason,
// names the view as the window does, and keeps the set loaded as it was:
// the same set and caption, idle, its frame shown and the preview stepping;
// both folders unchanged.
TEST_F(CombineInTheWindowTest, ARefusalIsShownAndKeepsTheSetLoaded) {
  struct Case {
    const char* name;
    const char* button;
    SetSpec main;
    std::function<void(CombineInTheWindowTest&)> prepare;  // after Tower is loaded
    QStringList messages;                                  // keys of the boxes after the loader's question
    QString reason;  // the "Error" box's parameter and the status text; empty: "Not Ready"
  };
  SetSpec wide;
  wide.trimSize = 248;
  wide.geometry = [](int z, int v) { return z == 0 && v == 0 ? Geometry{8, 8, 0, 4} : Geometry{}; };
  const Case cases[] = {
      {"an untrimmed set",
       "mergeButton",
       SetSpec{},
       [](CombineInTheWindowTest& t) {
         SetSpec spec;
         spec.model = QStringLiteral("Other");
         FrameSet other = WriteTrimmedSet(t.OtherPath(), spec);
         other.trimmed = false;
         ASSERT_TRUE(writeAnimInf(other, 124, t.OtherPath()));
       },
       {"MergeErr"},
       QString()},
      {"a frame too large",
       "connectButton",
       wide,
       [](CombineInTheWindowTest& t) {
         SetSpec other;
         other.model = QStringLiteral("Other");
         other.trimSize = 248;
         other.geometry = [](int z, int v) { return z == 0 && v == 0 ? Geometry{248, 8, 247, 4} : Geometry{}; };
         WriteTrimmedSet(t.OtherPath(), other);
       },
       {"Error"},
       "Connecting BMP-Files FAILED --- zoom 1 view East of the two animations together needs 255 x 8 pixels, "
       "more than 248 --- the frame folder is unchanged"},
      {"too many frames",
       "connectButton",
       SetSpec{},
       [](CombineInTheWindowTest& t) {
         SetSpec other;
         other.model = QStringLiteral("Other");
         other.frames = 1;
         WriteTrimmedSet(t.OtherPath(), other);
         std::optional<FrameSetRead> read = readFrameSet(t.FramePath(), 124);
         ASSERT_TRUE(read);
         read->set.frameCount = 999990;
         ASSERT_TRUE(writeAnimInf(read->set, 124, t.FramePath()));
       },
       {"BMPOverFlow", "ConnectErr"},
       QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteTrimmedSet(FramePath(), c.main);
    Request("loadButton", QStringLiteral("Tower"));
    ASSERT_TRUE(form->document().animLoaded());
    c.prepare(*this);
    form->document().confirm(ConfirmedOptions{});
    const FrameSet set = form->document().set();
    const QString title = form->windowTitle();
    const QImage shown = form->previewCanvas().Image();
    ASSERT_TRUE(ui.preview->overlayBox.visible);
    const auto disk = Snapshot(root_.path());
    modal->asked.clear();
    modal->texts.clear();

    Request(c.button, QStringLiteral("Other"));

    ASSERT_EQ(modal->asked.size(), size_t(c.messages.size() + 1));
    for (qsizetype i = 0; i < c.messages.size(); ++i) {
      const MsgRec expected = buildMessage(c.messages[i], c.reason);
      EXPECT_EQ(modal->asked[size_t(i + 1)], expected.title);
      EXPECT_EQ(Unbroken(modal->texts[size_t(i + 1)]), Unbroken(expected.text));
    }
    if (c.reason.isEmpty()) {
      EXPECT_EQ(form->statusLine().caption(), QStringLiteral("Not Ready"));
      EXPECT_EQ(form->statusLine().backColour(), statusLook(StatusState::NotReady).colour);
    } else {
      EXPECT_EQ(form->statusLine().caption(), c.reason);
      EXPECT_EQ(form->statusLine().backColour(), statusLook(StatusState::Error).colour);
    }
    EXPECT_TRUE(form->document().animLoaded());
    EXPECT_TRUE(form->document().set() == set);
    EXPECT_TRUE(form->document().confirmedOptions().has_value());
    EXPECT_FALSE(form->document().nextLoad().has_value());
    EXPECT_EQ(form->windowTitle(), title);
    EXPECT_EQ(lastState, CommandState::Idle);
    EXPECT_TRUE(ui.trimAction->isEnabled());
    EXPECT_EQ(form->previewCanvas().Image(), shown);
    EXPECT_TRUE(ui.preview->overlayBox.visible);
    EXPECT_EQ(Snapshot(root_.path()), disk);
    ui.nextFrameButton->click();
    EXPECT_EQ(form->document().curFrame(), 1);
  }
}

}  // namespace

}  // namespace roz
