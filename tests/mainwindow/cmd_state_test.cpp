/*
 * Checks CmdStt, which sets which of Form1's controls are usable for a mode number and the
 * program's state flags. Snapshot records, under a name and index, whether each control counts as
 * usable, and the table test compares that map against the usable names listed for each case. The
 * cases run in order on one window, so a control left enabled or disabled by one call must be set
 * again by the next. Further tests check that out-of-range modes act as idle, that trimming
 * enables the export commands, and that a frame-size change reloads only while App.UiReady is
 * true.
 */
#include "mainwindow/cmd_state.h"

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

#include "core/app_state.h"
#include "mainwindow/canvas_view.h"
#include "mainwindow/form1.h"

namespace roz {

namespace {

// A control counts as usable when it and every widget around it are enabled
// and it is not hidden: a button inside a disabled panel is not usable.
bool Usable(const QWidget* w) { return w->isEnabled() && w->isVisibleTo(w->window()); }

// A menu entry is usable when it and every menu above it are enabled.
bool Usable(const QAction* a) {
  // A hidden or disabled entry is unusable whatever its menus are.
  if (!a->isEnabled() || !a->isVisible()) return false;
  // Only the first menu holding this action, other than a menu the action opens itself, is
  // followed. Recursing through that menu's own action climbs up the menu chain.
  for (QObject* o : a->associatedObjects()) {
    auto* menu = qobject_cast<QMenu*>(o);
    if (menu && menu->menuAction() != a) return Usable(menu->menuAction());
  }
  return true;
}

// Keys are the control array's name plus "(i)", for example "Command4(3)". Single controls such as
// HScroll1 get their bare name.
std::map<std::string, bool> Snapshot(const Form1& f) {
  std::map<std::string, bool> s;
  auto add = [&s](const std::string& name, int i, bool usable) {
    // Passing -1 leaves the index off the key.
    s[i < 0 ? name : name + "(" + std::to_string(i) + ")"] = usable;
  };
  auto addAll = [&](const std::string& name, const auto& arr) {
    for (size_t i = 0; i < arr.size(); ++i) add(name, int(i), Usable(arr[i]));
  };
  addAll("Command1", f.Command1);
  addAll("Command2", f.Command2);
  addAll("Command3", f.Command3);
  addAll("Command4", f.Command4);
  addAll("Text1", f.Text1);
  addAll("Text2", f.Text2);
  addAll("Option1", f.Option1);
  addAll("Option2", f.Option2);
  addAll("Option3", f.Option3);
  addAll("Option4", f.Option4);
  addAll("Option5", f.Option5);
  addAll("Option6", f.Option6);
  addAll("VScroll2", f.VScroll2);
  addAll("Panel", f.Panel);
  add("HScroll1", -1, Usable(f.HScroll1));
  add("VScroll1", -1, Usable(f.VScroll1));
  add("Picture1", -1, Usable(f.Picture1));
  // The top-level menus are judged through their menu actions, so a disabled menu title counts as
  // unusable.
  for (int i = 0; i < 5; ++i) add("M_Menu", i, Usable(f.M_Menu[i]->menuAction()));
  addAll("M_File", f.M_File);
  // Only M_Trim entries 0, 1 and 3 are recorded; index 2 never appears in the snapshot.
  for (int i : {0, 1, 3}) add("M_Trim", i, Usable(f.M_Trim[i]));
  addAll("M_Edit", f.M_Edit);
  addAll("M_Anim", f.M_Anim);
  addAll("M_Show", f.M_Show);
  addAll("M_Zoom", f.M_Zoom);
  addAll("M_View", f.M_View);
  addAll("M_Export", f.M_Export);
  addAll("M_Help", f.M_Help);
  return s;
}

// Splits a case's Usable text into names on spaces and drops empty pieces. The macros below pad
// with spaces for that reason, so their text can be glued to a neighbouring string.
std::set<std::string> Words(const std::string& text) {
  std::set<std::string> out;
  for (const QString& w : QString::fromStdString(text).split(' ', Qt::SkipEmptyParts))
    out.insert(w.toStdString());
  return out;
}

// The file and help entries that stay usable in every busy and empty mode.
#define FILEHELP " M_Menu(0) M_File(2) M_Menu(4) M_Help(0) M_Help(1) "
#define COMMAND4 " Command4(0) Command4(1) Command4(2) Command4(3) Command4(4) "

// One row of the table: the mode given to CmdStt, the flags written into App before the call, and
// the usable-control text the snapshot must match.
struct Case {
  const char* Name;
  int32_t Mode;
  bool AnimLoaded, TrimmedFlag, SeqDirty, NightPresent, Playing;
  int32_t MaxTrimSize;
  // The usable controls; "ALL -" lists the only ones that are not.
  const char* Usable;
};

// Run in this order on one window, so that what one call leaves behind is
// tested against the next.
const Case kCases[] = {
    {"busy", 0, false, false, false, false, false, 124, "Command1(2)" FILEHELP},
    {"busy no abort", 2, false, false, false, false, false, 124, FILEHELP},
    {"empty", 3, false, false, false, false, false, 124,
     "Command2(0) Command2(1) M_File(0) M_File(1)" FILEHELP},
    {"busy with a set", 0, true, true, true, true, false, 248, "Command1(2)" FILEHELP},
    {"idle nothing loaded", 1, false, false, false, false, false, 124,
     "Command2(0) Command2(1) Panel(10) Option6(0) Option6(1) M_Menu(1) M_Edit(0) M_Trim(0) "
     "M_Trim(1) M_Edit(2) M_Edit(3) M_File(0) M_File(1)" FILEHELP},
    {"idle nothing loaded, dirty", 1, false, false, true, false, false, 124,
     "Command2(0) Command2(1) Panel(10) M_Menu(1) M_Edit(0) M_Edit(2) M_Edit(3) M_File(0) "
     "M_File(1)" FILEHELP},
    {"busy no abort with a set", 2, true, false, false, false, true, 124, FILEHELP},
    {"idle loaded untrimmed", 1, true, false, false, false, false, 124,
     "ALL - Command1(0) Command1(1) Command1(2) M_Export(0) M_Export(1) Option3(1) M_Show(1)"},
    {"idle loaded untrimmed, night, dirty, playing", 1, true, false, true, true, true, 248,
     "ALL - Command1(0) Command1(1) Command1(2) M_Export(0) M_Export(1) Option6(0) Option6(1) "
     "M_Trim(0) M_Trim(1)" COMMAND4},
    {"idle loaded trimmed, night", 1, true, true, false, true, false, 248,
     "ALL - Command2(2) M_Edit(1) Command1(2)"},
    {"idle loaded trimmed, dirty", 1, true, true, true, false, false, 124,
     "ALL - Command2(2) M_Edit(1) Command1(2) Option3(1) M_Show(1) Option6(0) Option6(1) "
     "M_Trim(0) M_Trim(1)"},
    {"empty after a set", 3, true, true, false, true, false, 124,
     "Command2(0) Command2(1) M_File(0) M_File(1)" FILEHELP},
    {"mode 5 as idle", 5, true, true, false, true, false, 124,
     "ALL - Command2(2) M_Edit(1) Command1(2)"},
    {"mode -1 as idle, untrimmed, playing", -1, true, false, false, true, true, 124,
     "ALL - Command1(0) Command1(1) Command1(2) M_Export(0) M_Export(1)" COMMAND4},
};

// Resets the global program state before and after each test, so flags set by one test do not leak
// into the next. The model and id texts set here are what the idle-with-animation cases expect to
// see copied into Text1.
class CmdSttTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_ProgramState();
    App.set.modelName = QStringLiteral("Windmill");
    App.set.groupIdText = QStringLiteral("12345678");
    App.set.instanceIdText = QStringLiteral("9ABC0000");
    form_ = std::make_unique<Form1>();
    form_->Timer1->stop();  // the initialisation is not part of these tests
    form_->PendingCmd = Cmd_None;
  }
  void TearDown() override {
    form_.reset();
    Reset_ProgramState();
  }
  std::unique_ptr<Form1> form_;
};

// Before each call, AbortFlag is set, a stray word is typed into Text1[0], and the wrong
// frame-size option is checked. The assertions below then show whether CmdStt clears, refills or
// leaves each of these.
TEST_F(CmdSttTest, TableOfModesAndStateFlags) {
  Form1& f = *form_;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    App.AnimState.AnimLoaded = c.AnimLoaded;
    App.set.trimmed = c.TrimmedFlag;
    App.AnimState.SeqDirty = c.SeqDirty;
    App.set.nightPresent = c.NightPresent;
    App.MaxTrimSize = c.MaxTrimSize;
    // The playback disables the sequence edits itself when it starts.
    if (c.Playing)
      f.Show_An_OK(true);
    else
      f.Playing = false;
    // Start from the other frame-size option, chosen as the user would while
    // the window reacts: the call must select the matching one without the
    // option's handler reloading anything.
    App.UiReady = false;
    // For a size of 124 this checks Option6[0], but CmdStt must end with Option6[1] checked.
    f.Option6[c.MaxTrimSize == 124 ? 0 : 1]->setChecked(true);
    App.UiReady = true;
    App.AbortFlag = true;
    f.Text1[0]->setText(QStringLiteral("typed"));

    CmdStt(f, c.Mode);

    const std::map<std::string, bool> snap = Snapshot(f);
    std::string usableText = c.Usable;
    // With "ALL -", every name in the snapshot is expected usable except the listed ones. Without
    // it, only the listed ones are.
    const bool allBut = usableText.rfind("ALL -", 0) == 0;
    const std::set<std::string> listed = Words(allBut ? usableText.substr(5) : usableText);
    // A misspelt name in the table fails here rather than being silently treated as unusable.
    for (const std::string& name : listed) ASSERT_TRUE(snap.count(name)) << "unknown name " << name;
    for (const auto& [name, usable] : snap) {
      const bool expected = allBut ? !listed.count(name) : listed.count(name) > 0;
      EXPECT_EQ(usable, expected) << name;
    }

    // Modes 0, 2 and 3 are busy or empty. Mode 1 and any value outside 0 to 3 count as idle.
    const bool idle = c.Mode < 0 || c.Mode > 3 || c.Mode == 1;
    EXPECT_EQ(f.Command1[2]->isHidden(), c.Mode != 0);
    EXPECT_FALSE(App.AbortFlag);
    EXPECT_EQ(f.PendingCmd, Cmd_None);
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_EQ(f.Playing, c.Playing);
    if (idle && c.AnimLoaded) {
      EXPECT_EQ(f.Text1[0]->text(), "Windmill");
      EXPECT_EQ(f.Text1[1]->text(), "0x12345678");
      EXPECT_EQ(f.Text1[2]->text(), "0x9ABC0000");
      // Worked example: a MaxTrimSize of 124 selects index 1 for both Option6 and M_Trim, and 248
      // selects index 0.
      const int want = c.MaxTrimSize == 124 ? 1 : 0;
      EXPECT_TRUE(f.Option6[want]->isChecked());
      EXPECT_TRUE(f.M_Trim[want]->isChecked());
      EXPECT_FALSE(f.M_Trim[1 - want]->isChecked());
      EXPECT_EQ(App.MaxTrimSize, c.MaxTrimSize);
      EXPECT_TRUE(App.UiReady);
    } else if (idle) {
      for (QLineEdit* t : f.Text1) EXPECT_EQ(t->text(), "");
    } else {
      EXPECT_EQ(f.Text1[0]->text(), "typed");  // busy modes leave the fields alone
    }
  }
}

// Each round first goes through mode 0 and then mode 1 to take the idle snapshot. It then switches
// to mode 0 again so the odd mode has to undo the busy state, rather than inheriting the idle one.
TEST_F(CmdSttTest, ModeOutsideTheTableActsAsIdle) {
  App.AnimState.AnimLoaded = true;
  App.set.trimmed = true;
  App.set.nightPresent = true;
  for (int32_t mode : {5, -1, 4, 1000}) {
    CmdStt(*form_, 0);
    CmdStt(*form_, 1);
    const auto idle = Snapshot(*form_);
    CmdStt(*form_, 0);
    CmdStt(*form_, mode);
    EXPECT_EQ(Snapshot(*form_), idle) << mode;
  }
}

// An untrimmed set leaves Make DAT (M_Export[1], Command1[0]) disabled. Once the set is trimmed,
// the next idle call enables it and disables M_Edit[1].
TEST_F(CmdSttTest, IdleAfterTrimmingEnablesMakeDatAgain) {
  App.AnimState.AnimLoaded = true;
  CmdStt(*form_, 1);
  EXPECT_FALSE(form_->M_Export[1]->isEnabled());
  EXPECT_FALSE(form_->Command1[0]->isEnabled());
  App.set.trimmed = true;
  CmdStt(*form_, 0);
  CmdStt(*form_, 1);
  EXPECT_TRUE(Usable(form_->M_Export[1]));
  EXPECT_TRUE(Usable(form_->Command1[0]));
  EXPECT_FALSE(Usable(form_->M_Edit[1]));
}

// Option6[1] stands for 124 and M_Trim[0] for 248. Picking the other size while UiReady is true
// queues Cmd_ReloadBMP on Timer1. With UiReady false, only the check marks follow the choice.
TEST_F(CmdSttTest, ChoosingTheOtherFrameSizeReloadsOnlyWhenTheWindowReacts) {
  Form1& f = *form_;
  App.AnimState.AnimLoaded = true;
  App.MaxTrimSize = 124;
  CmdStt(f, 1);
  ASSERT_TRUE(App.UiReady);
  ASSERT_TRUE(f.Option6[1]->isChecked());

  f.Option6[1]->click();  // the size already set: nothing to do
  EXPECT_EQ(f.PendingCmd, Cmd_None);

  f.Show_An_OK(true);
  f.M_Trim[0]->trigger();  // Edit > Trimming Size > Max. 248x248
  EXPECT_TRUE(f.Option6[0]->isChecked());
  EXPECT_EQ(App.MaxTrimSize, 248);
  EXPECT_EQ(f.PendingCmd, Cmd_ReloadBMP);
  EXPECT_TRUE(f.Timer1->isActive());
  EXPECT_FALSE(f.Playing);  // a change of size stops the playback first
  EXPECT_TRUE(f.M_Trim[0]->isChecked());
  EXPECT_FALSE(f.M_Trim[1]->isChecked());

  f.Timer1->stop();
  f.PendingCmd = Cmd_None;
  App.UiReady = false;  // e.g. a job is selecting options
  // The size stays 248 and nothing is queued, yet the menu's check mark still moves to match the
  // option.
  f.Option6[1]->click();
  EXPECT_EQ(App.MaxTrimSize, 248);
  EXPECT_EQ(f.PendingCmd, Cmd_None);
  EXPECT_TRUE(f.M_Trim[1]->isChecked());
}

}  // namespace

}  // namespace roz
