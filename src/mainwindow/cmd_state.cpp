/*
 * Sets which of the window's controls and menu entries can be used for a CmdSttMode. CmdStt sends
 * Stt_Busy, Stt_BusyNoAbort and Stt_Empty to ApplyBusy, which switches nearly everything off.
 * Every other value goes to ApplyReady, which switches everything on and then takes back what the
 * loaded set's flags forbid. Menu entries that duplicate a control copy that control's own enabled
 * state, so they are set after the controls. Each call clears App.AbortFlag.
 */
#include "mainwindow/cmd_state.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "core/app_state.h"
#include "mainwindow/form1.h"

namespace roz {

namespace {

template <typename Array>
void SetAll(const Array& controls, bool enabled) {
  for (auto* c : controls) c->setEnabled(enabled);
}

void SetOptions(Form1& f, bool enabled) {
  SetAll(f.Option1, enabled);
  SetAll(f.Option2, enabled);
  SetAll(f.Option3, enabled);
  SetAll(f.Option4, enabled);
  SetAll(f.Option5, enabled);
  SetAll(f.Option6, enabled);
}

void SetScrollBars(Form1& f, bool enabled) {
  f.HScroll1->setEnabled(enabled);
  f.VScroll1->setEnabled(enabled);
  SetAll(f.VScroll2, enabled);
}

// The control's own enabled state, whatever its panel says: the menu entries
// that duplicate a control copy this.
bool OwnEnabled(const QWidget* w) { return w->isEnabledTo(w->parentWidget()); }

void ApplyBusy(Form1& f, int32_t mode) {
  f.Command1[0]->setEnabled(false);
  f.Command1[1]->setEnabled(false);
  SetAll(f.Command2, false);
  SetAll(f.Command3, false);
  SetAll(f.Command4, false);
  SetAll(f.Panel, false);
  SetAll(f.Text1, false);
  SetAll(f.Text2, false);
  // Menus 1 to 3 go off; M_Menu[0] keeps whatever state it had.
  for (int i = 1; i <= 3; ++i) f.M_Menu[i]->menuAction()->setEnabled(false);
  SetOptions(f, false);
  SetScrollBars(f, false);

  // Command1[2] is shown and usable only in Stt_Busy; Stt_BusyNoAbort and Stt_Empty hide it.
  const bool abortable = mode == Stt_Busy;
  f.Command1[2]->setVisible(abortable);
  f.Command1[2]->setEnabled(abortable);

  // In Stt_Empty the first two Command2 buttons stay on, so a set can still be started with
  // nothing loaded; in both busy modes they go off.
  const bool empty = mode == Stt_Empty;
  f.Command2[0]->setEnabled(empty);
  f.Command2[1]->setEnabled(empty);
  // Only one job at a time: the File menu's job entries go off with the
  // buttons while a job runs; END stays usable.
  f.M_File[0]->setEnabled(empty);
  f.M_File[1]->setEnabled(empty);
}

void ApplyReady(Form1& f) {
  const AnimStateRec& st = App.AnimState;

  f.Command1[0]->setEnabled(true);
  f.Command1[1]->setEnabled(true);
  SetAll(f.Command2, true);
  SetAll(f.Command3, true);
  // While the preview plays, the sequence edits stay as the playback set them.
  if (!f.Playing) SetAll(f.Command4, true);
  for (QMenu* m : f.M_Menu) m->menuAction()->setEnabled(true);
  SetAll(f.Panel, true);
  SetAll(f.Text1, true);
  SetAll(f.Text2, true);
  SetOptions(f, true);
  SetScrollBars(f, true);

  // Runs after SetOptions turned Option6 on, so a dirty sequence wins and the trimming size cannot
  // change.
  if (st.SeqDirty) SetAll(f.Option6, false);

  // Nothing loaded: Panel entries 0 to 9 go off, while any later panel keeps the on state set
  // above.
  if (!st.AnimLoaded) {
    f.Command1[0]->setEnabled(false);
    f.Command1[1]->setEnabled(false);
    f.Command2[2]->setEnabled(false);
    f.Command2[3]->setEnabled(false);
    for (int i = 0; i <= 9; ++i) f.Panel[i]->setEnabled(false);
    for (QLineEdit* t : f.Text1) {
      t->setEnabled(false);
      t->setText(QString());
    }
    f.M_Menu[2]->menuAction()->setEnabled(false);
    f.M_Menu[3]->menuAction()->setEnabled(false);
    f.HScroll1->setEnabled(false);
    f.VScroll1->setEnabled(false);
  } else {
    f.Option3[1]->setEnabled(App.set.nightPresent);
    f.Text1[0]->setText(App.set.modelName);
    f.Text1[1]->setText(QStringLiteral("0x") + App.set.groupIdText);
    f.Text1[2]->setText(QStringLiteral("0x") + App.set.instanceIdText);
    // Untrimmed set: Command1[0] and [1] off, Command2[2] on; trimmed set: Command2[2] off.
    if (!App.set.trimmed) {
      f.Command1[0]->setEnabled(false);
      f.Command1[1]->setEnabled(false);
      f.Command2[2]->setEnabled(true);
    } else {
      f.Command2[2]->setEnabled(false);
    }
    // Selecting the option with UiReady off keeps its handler from reloading.
    App.UiReady = false;
    // A size of 124 picks Option6[1]; any other size, 248 say, picks Option6[0].
    f.Option6[App.MaxTrimSize == 124 ? 1 : 0]->setChecked(true);
    App.UiReady = true;
  }

  // OwnEnabled reads the flags the steps above just set, so these lines must stay last; a control
  // inside a disabled panel still passes on its own state.
  f.M_Export[0]->setEnabled(OwnEnabled(f.Command1[1]));
  f.M_Export[1]->setEnabled(OwnEnabled(f.Command1[0]));
  f.M_Trim[3]->setEnabled(OwnEnabled(f.Command2[3]));
  f.M_Edit[1]->setEnabled(OwnEnabled(f.Command2[2]));
  f.M_Trim[0]->setEnabled(OwnEnabled(f.Option6[0]));
  f.M_Trim[1]->setEnabled(OwnEnabled(f.Option6[1]));
  f.M_Show[1]->setEnabled(OwnEnabled(f.Option3[1]));
  f.M_File[0]->setEnabled(true);
  f.M_File[1]->setEnabled(true);

  // Hidden only; ApplyBusy shows and enables it again for Stt_Busy.
  f.Command1[2]->setVisible(false);
}

}  // namespace

void CmdStt(Form1& form, int32_t mode) {
  if (mode == Stt_Busy || mode == Stt_BusyNoAbort || mode == Stt_Empty)
    ApplyBusy(form, mode);
  else
    ApplyReady(form);
  // Cleared in every mode, so a stop request never carries into the next job.
  App.AbortFlag = false;
}

}  // namespace roz
