/*
 * Checks which controls of the main window can be used in each command state: every tracked
 * button, panel, option and menu entry is reduced to a name and a usable flag, and that map is
 * compared with a table of expected names. The table's cases run in order on one window, so
 * whatever one setCommandState call leaves behind is what the next call starts from. Before each
 * call the test sets the document's flags, the playback and the frame-size option chosen the wrong
 * way round. Afterwards it checks that the call cleared the stop request and left no command
 * pending. Two further tests follow Make Dat after trimming and the reload that choosing the other
 * frame size schedules only while the window is ready.
 */
#include "mainwindow/command_state.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mainwindow/main_window.h"
#include "mainwindow/preview_panel.h"
#include "mainwindow/widgets/canvas_view.h"
#include "window_controls.h"

namespace roz {

namespace {

// A control counts as usable when it and every widget around it are enabled
// and it is not hidden: a button inside a disabled panel is not usable.
bool Usable(const QWidget* w) { return w->isEnabled() && w->isVisibleTo(w->window()); }

// A menu entry is usable when it and every menu above it are enabled.
bool Usable(const QAction* a) {
  // An entry that is disabled or hidden on its own is unusable, whatever the menus above it allow.
  if (!a->isEnabled() || !a->isVisible()) return false;
  // associatedObjects lists every widget the action was added to, and a submenu's title action is
  // also associated with that submenu itself.
  for (QObject* o : a->associatedObjects()) {
    auto* menu = qobject_cast<QMenu*>(o);
    // The submenu whose own title action is this one is skipped; the first other menu holding the
    // entry decides, through that menu's title action, so the check climbs to the menu bar
    // recursively.
    if (menu && menu->menuAction() != a) return Usable(menu->menuAction());
  }
  // An entry held by no menu, such as a top-level menu's title action, depends only on its own
  // flags.
  return true;
}

// The map is keyed by name, so two controls with the same object name would leave only the later
// one's flag.
std::map<std::string, bool> Snapshot(const MainWindowControls& ui) {
  std::map<std::string, bool> s;
  auto add = [&s](const std::string& name, int i, bool usable) {
    // An index below zero means no suffix; the third zoom option, for example, becomes
    // "zoomOption(2)", the form the table's words use.
    s[i < 0 ? name : name + "(" + std::to_string(i) + ")"] = usable;
  };
  auto addAll = [&](const std::string& name, const auto& arr) {
    for (size_t i = 0; i < arr.size(); ++i) add(name, int(i), Usable(arr[i]));
  };
  // Controls and entries of their own, by object name; the numbered ones by
  // their name and index.
  for (QObject* o :
       std::initializer_list<QObject*>{ui.makeDatButton,      ui.optionsButton,      ui.abortButton,
                                       ui.runBatButton,       ui.loadButton,         ui.mapButton,
                                       ui.trimButton,         ui.playButton,         ui.previousFrameButton,
                                       ui.nextFrameButton,    ui.firstFrameButton,   ui.lastFrameButton,
                                       ui.idFields[0],        ui.idFields[1],        ui.idFields[2],
                                       ui.dayNightOptions[0], ui.dayNightOptions[1], ui.displayOptions[0],
                                       ui.displayOptions[1],  ui.displayOptions[2],  ui.trimSizeOptions[0],
                                       ui.trimSizeOptions[1], ui.speedSlider,        ui.magnificationSlider,
                                       ui.horizontalPan,      ui.verticalPan,        ui.preview}) {
    // Keyed by objectName, so every word in the table has to match a name set on a control.
    add(o->objectName().toStdString(), -1, Usable(static_cast<QWidget*>(o)));
  }
  for (QPushButton* b : ui.sequenceButtons) add(b->objectName().toStdString(), -1, Usable(b));
  for (QFrame* p : {ui.previewPanel, ui.playbackPanel, ui.speedPanel, ui.overlayPanel, ui.magnificationPanel,
                    ui.dayNightPanel, ui.displayPanel, ui.sequencePanel, ui.zoomPanel, ui.viewPanel, ui.trimSizePanel})
    add(p->objectName().toStdString(), -1, Usable(p));
  addAll("sequenceNumber", ui.sequenceNumbers);
  addAll("zoomOption", ui.zoomOptions);
  addAll("viewOption", ui.viewOptions);
  addAll("sequenceScaleOption", ui.sequenceScaleOptions);
  // A whole menu counts through its title action, which is usable only when that action and every
  // menu above it are.
  for (QMenu* m : ui.menus) add(m->objectName().toStdString(), -1, Usable(m->menuAction()));
  for (QAction* a :
       {ui.runBatAction, ui.loadAction, ui.endAction, ui.trimSizeActions[0], ui.trimSizeActions[1], ui.trimAction,
        ui.trimSizeAction, ui.mapAction, ui.copyIdAction, ui.pasteIdAction, ui.runAnimationAction,
        ui.pauseAnimationAction, ui.optionsAction, ui.makeDatAction, ui.howToUseAction, ui.aboutAction})
    add(a->objectName().toStdString(), -1, Usable(a));
  addAll("showAction", ui.showActions);
  addAll("zoomAction", ui.zoomActions);
  addAll("viewPointAction", ui.viewPointActions);
  return s;
}

// Splitting on spaces and skipping empty parts lets the glued macros below, with their surrounding
// spaces, yield clean names; a name listed twice counts once.
std::set<std::string> Words(const std::string& text) {
  std::set<std::string> out;
  for (const QString& w : QString::fromStdString(text).split(' ', Qt::SkipEmptyParts)) out.insert(w.toStdString());
  return out;
}

// The File and Help entries, which appear in the expected set of every case. The spaces at both
// ends let the macro follow another string literal directly.
#define FILEHELP " fileMenu endAction helpMenu howToUseAction aboutAction "
// The sequence edit buttons, which the playback disables when it starts; they are expected
// unusable in the cases that are playing.
#define SEQUENCE_EDITS " repeatButton deleteButton sequenceTimeButton resetButton insertBlankButton "

struct Case {
  const char* Name;
  CommandState State;
  bool AnimLoaded, TrimmedFlag, SequenceChanged, NightPresent, playing;
  // Set through setMaxTrimSize; the table uses only 124 and 248.
  int32_t MaxTrimSize;
  // The usable controls; "ALL -" lists the only ones that are not.
  const char* Usable;
};

// Run in this order on one window, so that what one call leaves behind is
// tested against the next.
const Case kCases[] = {
    {"busy", CommandState::Busy, false, false, false, false, false, 124, "abortButton" FILEHELP},
    {"busy no abort", CommandState::BusyNoAbort, false, false, false, false, false, 124, FILEHELP},
    {"empty", CommandState::NothingLoaded, false, false, false, false, false, 124,
     "runBatButton loadButton runBatAction loadAction" FILEHELP},
    {"busy with a set", CommandState::Busy, true, true, true, true, false, 248, "abortButton" FILEHELP},
    {"idle nothing loaded", CommandState::Idle, false, false, false, false, false, 124,
     "runBatButton loadButton trimSizePanel trim248Option trim124Option editMenu trimSizeAction trim248Action "
     "trim124Action copyIdAction pasteIdAction runBatAction loadAction" FILEHELP},
    {"idle nothing loaded, dirty", CommandState::Idle, false, false, true, false, false, 124,
     "runBatButton loadButton trimSizePanel editMenu trimSizeAction copyIdAction pasteIdAction runBatAction "
     "loadAction" FILEHELP},
    {"busy no abort with a set", CommandState::BusyNoAbort, true, false, false, false, true, 124, FILEHELP},
    {"idle loaded untrimmed", CommandState::Idle, true, false, false, false, false, 124,
     "ALL - makeDatButton optionsButton abortButton optionsAction makeDatAction nightOption showAction(1)"},
    {"idle loaded untrimmed, night, dirty, playing", CommandState::Idle, true, false, true, true, true, 248,
     "ALL - makeDatButton optionsButton abortButton optionsAction makeDatAction trim248Option trim124Option "
     "trim248Action trim124Action" SEQUENCE_EDITS},
    {"idle loaded trimmed, night", CommandState::Idle, true, true, false, true, false, 248,
     "ALL - mapButton mapAction abortButton"},
    {"idle loaded trimmed, dirty", CommandState::Idle, true, true, true, false, false, 124,
     "ALL - mapButton mapAction abortButton nightOption showAction(1) trim248Option trim124Option "
     "trim248Action trim124Action"},
    {"empty after a set", CommandState::NothingLoaded, true, true, false, true, false, 124,
     "runBatButton loadButton runBatAction loadAction" FILEHELP},
    {"idle again, trimmed, night", CommandState::Idle, true, true, false, true, false, 124,
     "ALL - mapButton mapAction abortButton"},
    {"idle again, untrimmed, playing", CommandState::Idle, true, false, false, true, true, 124,
     "ALL - makeDatButton optionsButton abortButton optionsAction makeDatAction" SEQUENCE_EDITS},
};

// Each test gets a new window, with a model name and hexadecimal IDs in its set so that the idle
// states with a set loaded have something to show in the ID fields.
class CommandStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<MainWindow>();
    form_->document().editSet().modelName = QStringLiteral("Windmill");
    form_->document().editSet().groupIdText = QStringLiteral("12345678");
    form_->document().editSet().instanceIdText = QStringLiteral("9ABC0000");
    // Afterwards nothing is pending, which the table test expects after every call.
    form_->cancelPendingCommand();  // the initialisation is not part of these tests
    // The controls are looked up by name only after the window is built and the pending command is
    // dropped.
    ui = test::findControls(*form_);
  }
  // The window is destroyed before the next test builds its own.
  void TearDown() override { form_.reset(); }
  std::unique_ptr<MainWindow> form_;
  MainWindowControls ui;
};

TEST_F(CommandStateTest, TableOfModesAndStateFlags) {
  MainWindow& f = *form_;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    // The flags are written into the document directly, without any loading, so every combination
    // in the table can be reached.
    form_->document().setAnimLoaded(c.AnimLoaded);
    form_->document().editSet().trimmed = c.TrimmedFlag;
    f.document().setSequenceChanged(c.SequenceChanged);
    form_->document().editSet().nightPresent = c.NightPresent;
    form_->document().setMaxTrimSize(c.MaxTrimSize);
    // The playback disables the sequence edits itself when it starts.
    f.preview().setPlaying(c.playing);
    // Start from the other frame-size option, chosen as the user would while
    // the window reacts: the call must select the matching one without the
    // option's handler reloading anything.
    f.setReady(false);
    // Option 1 holds 124 and option 0 holds 248, as the checks below read them, so 124 checks
    // option 0 here, the wrong one, and the call must switch to option 1. With the window not
    // ready the click runs no reload.
    ui.trimSizeOptions[c.MaxTrimSize == 124 ? 0 : 1]->setChecked(true);
    f.setReady(true);
    // Requested only so the later check proves that setCommandState clears the stop request.
    f.requestStop();
    // Busy modes must keep this text, while idle modes overwrite it with the IDs or clear it.
    ui.idFields[0]->setText(QStringLiteral("typed"));

    f.setCommandState(c.State);

    const std::map<std::string, bool> snap = Snapshot(ui);
    std::string usableText = c.Usable;
    // An expected string that starts with "ALL -" inverts the list; substr(5) drops those five
    // characters before the split.
    const bool allBut = usableText.rfind("ALL -", 0) == 0;
    const std::set<std::string> listed = Words(allBut ? usableText.substr(5) : usableText);
    // A misspelt name would otherwise pass quietly, worst of all in an inverted list, where it
    // would only make one more control expected usable.
    for (const std::string& name : listed) ASSERT_TRUE(snap.count(name)) << "unknown name " << name;
    for (const auto& [name, usable] : snap) {
      // With an inverted list a control is expected usable unless it is named; otherwise only when
      // it is named.
      const bool expected = allBut ? !listed.count(name) : listed.count(name) > 0;
      EXPECT_EQ(usable, expected) << name;
    }

    const bool idle = c.State == CommandState::Idle;
    // The abort button is shown only in Busy; BusyNoAbort, Idle and NothingLoaded all hide it.
    EXPECT_EQ(ui.abortButton->isHidden(), c.State != CommandState::Busy);
    EXPECT_FALSE(f.stopRequested());
    EXPECT_EQ(f.pendingCommand(), Command::None);
    EXPECT_FALSE(f.commandDue());
    EXPECT_EQ(f.preview().isPlaying(), c.playing);
    // The group and instance IDs come back with a 0x prefix, while the model name is shown as it
    // is.
    if (idle && c.AnimLoaded) {
      EXPECT_EQ(ui.idFields[0]->text(), "Windmill");
      EXPECT_EQ(ui.idFields[1]->text(), "0x12345678");
      EXPECT_EQ(ui.idFields[2]->text(), "0x9ABC0000");
      // 124 maps to index 1 and 248 to index 0, for both the option buttons and the menu entries;
      // exactly one of the two entries ends up checked.
      const int want = c.MaxTrimSize == 124 ? 1 : 0;
      EXPECT_TRUE(ui.trimSizeOptions[want]->isChecked());
      EXPECT_TRUE(ui.trimSizeActions[want]->isChecked());
      EXPECT_FALSE(ui.trimSizeActions[1 - want]->isChecked());
      EXPECT_EQ(form_->document().maxTrimSize(), c.MaxTrimSize);
      EXPECT_TRUE(f.ready());
    } else if (idle) {
      // Idle with nothing loaded empties all three ID fields, including the text typed above.
      for (QLineEdit* t : ui.idFields) EXPECT_EQ(t->text(), "");
    } else {
      EXPECT_EQ(ui.idFields[0]->text(), "typed");  // busy modes leave the fields alone
    }
  }
}

// An untrimmed set keeps Make Dat off. Once the trimmed flag is set, passing through Busy and then
// back to Idle turns Make Dat on and Map off, the reverse of the untrimmed case.
TEST_F(CommandStateTest, IdleAfterTrimmingEnablesMakeDatAgain) {
  form_->document().setAnimLoaded(true);
  form_->setCommandState(CommandState::Idle);
  EXPECT_FALSE(ui.makeDatAction->isEnabled());
  EXPECT_FALSE(ui.makeDatButton->isEnabled());
  form_->document().editSet().trimmed = true;
  form_->setCommandState(CommandState::Busy);
  form_->setCommandState(CommandState::Idle);
  EXPECT_TRUE(Usable(ui.makeDatAction));
  EXPECT_TRUE(Usable(ui.makeDatButton));
  EXPECT_FALSE(Usable(ui.mapAction));
}

TEST_F(CommandStateTest, ChoosingTheOtherFrameSizeReloadsOnlyWhenTheWindowReacts) {
  MainWindow& f = *form_;
  form_->document().setAnimLoaded(true);
  form_->document().setMaxTrimSize(124);
  form_->setCommandState(CommandState::Idle);
  f.setReady(true);  // as the initialisation leaves it
  // Index 1 is 124, so the idle call already chose the matching option.
  ASSERT_TRUE(ui.trimSizeOptions[1]->isChecked());

  // Clicking the option that is already checked changes no size and schedules nothing.
  ui.trimSizeOptions[1]->click();  // the size already set: nothing to do
  EXPECT_EQ(f.pendingCommand(), Command::None);

  f.preview().setPlaying(true);
  // The menu entry moves the option buttons as well: the size becomes 248, a Reload waits, and the
  // playback stops.
  ui.trimSizeActions[0]->trigger();  // Edit > Trimming Size > Max. 248x248
  EXPECT_TRUE(ui.trimSizeOptions[0]->isChecked());
  EXPECT_EQ(form_->document().maxTrimSize(), 248);
  EXPECT_EQ(f.pendingCommand(), Command::Reload);
  EXPECT_TRUE(f.commandDue());
  EXPECT_FALSE(f.preview().isPlaying());  // a change of size stops the playback first
  EXPECT_TRUE(ui.trimSizeActions[0]->isChecked());
  EXPECT_FALSE(ui.trimSizeActions[1]->isChecked());
  // Nothing else can be used until the set is rebuilt under the new size.
  EXPECT_FALSE(ui.trimAction->isEnabled());
  // Even the option of the old size is disabled until the reload has run.
  EXPECT_FALSE(ui.trimSizeOptions[1]->isEnabled());

  // Dropping the reload and going idle stands for the end of the reload.
  f.cancelPendingCommand();
  form_->setCommandState(CommandState::Idle);  // as the reload ends
  // Not ready: the click below moves the option and its menu entry but neither changes the size
  // nor schedules a reload.
  f.setReady(false);                           // e.g. the window is closing
  ui.trimSizeOptions[1]->click();
  EXPECT_EQ(form_->document().maxTrimSize(), 248);
  EXPECT_EQ(f.pendingCommand(), Command::None);
  EXPECT_TRUE(ui.trimSizeActions[1]->isChecked());
}

}  // namespace

}  // namespace roz
