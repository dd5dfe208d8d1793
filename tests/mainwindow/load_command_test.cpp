#include "mainwindow/jobs/load_command.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>

#include "answering_modal_runner.h"
#include "loader_window_fixture.h"
#include "mainwindow/jobs.h"
#include "mainwindow/jobs/trim_jobs.h"
#include "mainwindow/main_window.h"
#include "mainwindow/preview_panel.h"
#include "mainwindow/widgets/status_label.h"
#include "support/wait.h"
#include "typing.h"
#include "window_controls.h"
#include "window_frame_set_fixture.h"

namespace roz {

namespace {

using namespace frame_set_fixture;
using test::pumpEvents;
using test::waitUntil;

// ---- The answer table, on the fake window -------------------------------------

class LoaderAnswerTest : public WindowFrameSetTest {};

TEST_F(LoaderAnswerTest, AnswerTable) {
  struct Case {
    const char* name;
    std::optional<LoadRequest> request;
    bool activeFolder;
    bool loaded;
    QStringList log;
    bool loadedAfter;
  };
  const QStringList scheduled = {QStringLiteral("CommandState BusyNoAbort"), QStringLiteral("Schedule 3")};
  const Case cases[] = {
      {"load", LoadRequest{LoadKind::Load, QString()}, true, false, scheduled, false},
      {"merge", LoadRequest{LoadKind::Merge, QStringLiteral("/r/B")}, true, true, scheduled, true},
      {"shadow", LoadRequest{LoadKind::MergeShadow, QStringLiteral("/r/B")}, true, true, scheduled, true},
      {"connect", LoadRequest{LoadKind::Connect, QStringLiteral("/r/B")}, true, true, scheduled, true},
      {"nothing, the active folder gone",
       std::nullopt,
       false,
       true,
       {QStringLiteral("Preview NothingLoaded"), QStringLiteral("CommandState Idle")},
       false},
      {"nothing, the set kept", std::nullopt, true, true, {QStringLiteral("CommandState Idle")}, true},
      {"nothing, nothing loaded", std::nullopt, true, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Document& doc = window().document();
    if (!c.activeFolder) doc.editSet().folder.clear();
    doc.setAnimLoaded(c.loaded);
    label_.captions.clear();

    applyLoaderAnswer(window(), window(), c.request);

    EXPECT_EQ(doc.nextLoad(), c.request);
    EXPECT_EQ(window().log, c.log);
    EXPECT_EQ(doc.animLoaded(), c.loadedAfter);
    if (!c.activeFolder) {
      EXPECT_EQ(label_.caption, QStringLiteral("Not Ready"));
      EXPECT_EQ(label_.colour, kNotReadyColour);
    } else {
      EXPECT_TRUE(label_.captions.isEmpty());
    }
  }
}

// A merge asked for goes to the merge work: a second set that cannot be read
// changes nothing on disk, shows "MergeErr", says why in the error look and
// keeps the set loaded. A load sets its own end state and gets nothing more.
TEST_F(LoaderAnswerTest, RequestedLoadHandsTheWindowBack) {
  LoadSet(2, false);
  const auto disk = Snapshot(root_.path());
  window().document().setNextLoad(LoadRequest{LoadKind::Merge, QStringLiteral("/somewhere/Other")});
  EXPECT_TRUE(runLoadCommand(window(), window()));  // the set stays loaded
  EXPECT_EQ(label_.colour, kErrorColour);
  EXPECT_TRUE(label_.caption.contains(QStringLiteral("cannot read the Anim.inf of")));
  EXPECT_EQ(asked_, QStringList{buildMessage(QStringLiteral("MergeErr"), QString()).title});
  EXPECT_EQ(window().only(QStringLiteral("CommandState")).last(), QStringLiteral("CommandState Idle"));
  EXPECT_TRUE(window().document().animLoaded());
  EXPECT_FALSE(window().document().nextLoad().has_value());
  EXPECT_EQ(Snapshot(root_.path()), disk);

  window().log.clear();
  window().document().setNextLoad(LoadRequest{LoadKind::Load, QString()});
  EXPECT_TRUE(runLoadCommand(window(), window()));
  EXPECT_TRUE(window().document().animLoaded());
  EXPECT_EQ(window().only(QStringLiteral("CommandState")),
            (QStringList{QStringLiteral("CommandState Busy"), QStringLiteral("CommandState Busy"),
                         QStringLiteral("CommandState Idle")}));
  EXPECT_EQ(window().log.last(), QStringLiteral("Pointer Default"));
}

// ---- The Load command in the main window ----------------------------------------

// A real window over a work folder holding the synthetic set Tower; the
// loader it opens is handed to onLoader instead of waiting for a user.
class LoadButtonTest : public test::LoaderWindowTest {
 protected:
  // Loads Tower through the loader, with the window's own jobs.
  void LoadTower() {
    WriteSet(2, false);
    registerTrimAndLoadJobs(*form);
    Answer("loadButton", QStringLiteral("Tower"));
    ui.loadButton->click();
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(form->document().animLoaded());
  }
};

// The button and the File menu entry open the loader; the playback stops
// first; an edited sequence is dropped only after Yes to "ConfLoadBMP".
TEST_F(LoadButtonTest, OpensTheLoaderAfterTheFirstStep) {
  MainWindow& f = MakeReady();
  bool playedWhenOpened = true;
  onLoader = [&](BitmapLoaderDialog&) { playedWhenOpened = f.preview().isPlaying(); };
  f.preview().setPlaying(true);
  ui.loadButton->click();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(playedWhenOpened);
  ui.loadAction->trigger();
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(modal->asked.empty());
  EXPECT_EQ(f.pendingCommand(), Command::None);

  f.document().setSequenceChanged(true);
  for (roz::Answer answer : {roz::Answer::No, roz::Answer::Closed, roz::Answer::Yes}) {
    SCOPED_TRACE(int(answer));
    modal->asked.clear();
    modal->answer = answer;
    const int before = opened;
    ui.loadButton->click();
    EXPECT_EQ(modal->asked, std::vector<QString>{QStringLiteral("[ROZ]:Load File")});
    EXPECT_EQ(opened, before + (answer == roz::Answer::Yes ? 1 : 0));
  }
}

// Once the loader has answered, the window is busy until the load has run:
// Trim clicked before the load has run does nothing, and a command scheduled
// meanwhile does not replace the load. The same holds for the reload after a
// change of the frame size.
TEST_F(LoadButtonTest, NothingRunsBeforeTheScheduledLoadOrReload) {
  for (bool frameSize : {false, true}) {
    SCOPED_TRACE(frameSize);
    MainWindow& f = MakeReady();
    QStringList ran;
    f.setJob(Command::LoadPictures, [&ran] { ran << QStringLiteral("load"); });
    f.setJob(Command::Reload, [&ran] { ran << QStringLiteral("reload"); });
    f.setJob(Command::Trim, [&ran] { ran << QStringLiteral("trim"); });
    f.document().editSet().folder = set_.folder;
    f.document().setAnimLoaded(true);
    f.document().setMaxTrimSize(124);
    f.setCommandState(CommandState::Idle);
    ASSERT_TRUE(ui.trimAction->isEnabled());

    if (frameSize) {
      ui.trimSizeOptions[0]->click();
    } else {
      Answer("loadButton", QStringLiteral("Tower"));
      ui.loadButton->click();
    }
    const Command expected = frameSize ? Command::Reload : Command::LoadPictures;
    EXPECT_EQ(f.pendingCommand(), expected);
    EXPECT_FALSE(ui.trimAction->isEnabled());
    EXPECT_FALSE(ui.trimButton->isEnabled());
    EXPECT_FALSE(ui.loadAction->isEnabled());
    ui.trimAction->trigger();
    ui.trimButton->click();
    f.schedule(Command::Trim);
    EXPECT_EQ(f.pendingCommand(), expected);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(ran, QStringList{frameSize ? QStringLiteral("reload") : QStringLiteral("load")});
  }
}

// Load F. on a saved frame folder loads and shows it; a folder whose
// pictures cannot be read, or whose Anim.inf is damaged or missing, shows why in the
// status line, leaves nothing loaded and the set shown before untouched on
// disk.
TEST_F(LoadButtonTest, LoadsAFolderAndReportsOneThatCannotBeRead) {
  MainWindow& f = MakeReady();
  LoadTower();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("SC4ROZ --- Active Folder : Tower"));
  EXPECT_EQ(f.document().set().frameCount, 2);
  EXPECT_TRUE(ui.trimAction->isEnabled());
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Tower"));

  struct Case {
    const char* folder;
    std::function<void(const QString&)> damage;
    QString status;
  };
  const QString damagedInf = QDir::toNativeSeparators(QDir(Roz()).filePath(QStringLiteral("Damaged/Anim.inf")));
  const Case cases[] = {
      {"Unreadable",
       [](const QString& folder) {
         QFile picture(QDir(folder).filePath(
             frameFileName(QStringLiteral("Tower"), 1, 2, 0, FrameKind::DA, QStringLiteral("00"))));
         ASSERT_TRUE(picture.open(QIODevice::WriteOnly | QIODevice::Truncate));
         picture.write("not a picture");
       },
       "BMP-files are not complete --- Cannot read Tower_000001_Z3S_DA00.BMP (BMP file shorter than its header)"},
      {"Damaged",
       [](const QString& folder) {
         QFile inf(QDir(folder).filePath(QStringLiteral("Anim.inf")));
         ASSERT_TRUE(inf.open(QIODevice::WriteOnly | QIODevice::Truncate));
         inf.write("\x01\x02 not an Anim.inf");
       },
       "BMP-files are not complete --- \"" + damagedInf +
           "\", line 2: its head is cut short or malformed (the file ends before this line)"},
      {"No Anim.inf",
       [](const QString& folder) { ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("Anim.inf")))); },
       "BMP-files are not complete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const QString copy = QDir(Roz()).filePath(QLatin1String(c.folder));
    ASSERT_TRUE(QDir().mkpath(copy));
    for (const QString& name : QDir(set_.folder).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(QDir(set_.folder).filePath(name), QDir(copy).filePath(name)));
    c.damage(copy);
    const auto tower = Snapshot(set_.folder);

    Answer("loadButton", QLatin1String(c.folder));
    ui.loadButton->click();
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(f.document().animLoaded());
    EXPECT_EQ(f.statusLine().caption(), c.status);
    EXPECT_EQ(Snapshot(set_.folder), tower);
    EXPECT_FALSE(ui.trimAction->isEnabled());
    EXPECT_TRUE(ui.loadAction->isEnabled());
  }
}

// Deleting the active folder and closing the loader without a request ends
// with nothing loaded; closing it without a request otherwise keeps the set.
TEST_F(LoadButtonTest, ClosingWithoutARequest) {
  MainWindow& f = MakeReady();
  LoadTower();
  Answer("cancelButton");
  ui.loadButton->click();
  EXPECT_TRUE(f.document().animLoaded());
  EXPECT_TRUE(ui.trimAction->isEnabled());
  EXPECT_EQ(f.pendingCommand(), Command::None);

  // Renamed in the loader: the caption and the name field follow.
  onLoader = [](BitmapLoaderDialog& loader) {
    test::child<QPushButton>(loader, QStringLiteral("renameButton"))->click();
    auto* box = test::child<QLineEdit>(loader, QStringLiteral("renameBox"));
    test::Type(box, QStringLiteral("Tower2"));
    test::key(box, Qt::Key_Return);
    loader.reject();
  };
  ui.loadButton->click();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("SC4ROZ --- Active Folder : Tower2"));
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Tower2"));
  EXPECT_TRUE(f.document().animLoaded());

  modal->answer = roz::Answer::Ok;
  onLoader = [](BitmapLoaderDialog& loader) {
    test::child<QPushButton>(loader, QStringLiteral("deleteButton"))->click();
    loader.reject();
  };
  ui.loadButton->click();
  EXPECT_FALSE(QDir(QDir(Roz()).filePath(QStringLiteral("Tower2"))).exists());
  EXPECT_FALSE(f.document().animLoaded());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("SC4ROZ - Velmora"));
  EXPECT_EQ(f.statusLine().caption(), QStringLiteral("Not Ready"));
  EXPECT_FALSE(ui.trimAction->isEnabled());
  EXPECT_TRUE(ui.loadAction->isEnabled());
  EXPECT_TRUE(ui.runBatAction->isEnabled());
  EXPECT_EQ(f.pendingCommand(), Command::None);
}

// Merge asked for through the loader with a second folder that holds no set:
// both folders stay as they were, the status line says why and the window
// stays usable.
TEST_F(LoadButtonTest, MergeOfAFolderWithoutASetChangesNothingOnDisk) {
  MainWindow& f = MakeReady();
  LoadTower();
  ASSERT_TRUE(QDir().mkpath(QDir(Roz()).filePath(QStringLiteral("Other"))));
  const auto disk = Snapshot(Roz());
  Answer("mergeButton", QStringLiteral("Other"));
  ui.loadButton->click();
  EXPECT_EQ(f.document().nextLoad(), (LoadRequest{LoadKind::Merge, QDir(Roz()).filePath(QStringLiteral("Other"))}));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(f.statusLine().backColour(), statusLook(StatusState::Error).colour);
  EXPECT_TRUE(f.statusLine().caption().contains(QStringLiteral("cannot read the Anim.inf of")));
  EXPECT_TRUE(ui.loadAction->isEnabled());
  EXPECT_FALSE(f.document().nextLoad().has_value());
  EXPECT_EQ(Snapshot(Roz()), disk);
}

}  // namespace

}  // namespace roz
