/*
 * Sets which of the main window's named controls, actions and menus can be used, from a
 * CommandState, the playback flag and the Document. applyCommandState sends Idle to applyIdle,
 * which enables everything and then takes back what the document's set forbids. Every other state
 * goes to applyBusy, which switches nearly everything off. The trimming-size and show actions copy
 * their option's own enabled state, so they are set after the options.
 */
#include "mainwindow/command_state.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "mainwindow/document/document.h"
#include "mainwindow/main_window_layout.h"

namespace roz {

namespace {

template <typename Array>
void setAll(const Array& controls, bool enabled) {
  for (auto* c : controls) c->setEnabled(enabled);
}

// Every panel, in one list: a busy window switches them all off.
std::array<QFrame*, 11> panels(const MainWindowControls& c) {
  // Eleven panels; trimSizePanel is the one applyIdle keeps on when nothing is loaded.
  return {c.previewPanel, c.playbackPanel, c.speedPanel, c.overlayPanel, c.magnificationPanel, c.dayNightPanel,
          c.displayPanel, c.sequencePanel, c.zoomPanel,  c.viewPanel,    c.trimSizePanel};
}

void setOptions(MainWindowControls& c, bool enabled) {
  setAll(c.zoomOptions, enabled);
  setAll(c.viewOptions, enabled);
  setAll(c.dayNightOptions, enabled);
  setAll(c.displayOptions, enabled);
  setAll(c.sequenceScaleOptions, enabled);
  setAll(c.trimSizeOptions, enabled);
}

void setScrollBars(MainWindowControls& c, bool enabled) {
  c.horizontalPan->setEnabled(enabled);
  c.verticalPan->setEnabled(enabled);
  c.speedSlider->setEnabled(enabled);
  c.magnificationSlider->setEnabled(enabled);
}

// The play and frame-stepping buttons, always switched together.
std::array<QPushButton*, 5> playbackButtons(const MainWindowControls& c) {
  return {c.playButton, c.previousFrameButton, c.nextFrameButton, c.firstFrameButton, c.lastFrameButton};
}

// The control's own enabled state, whatever its panel says: the menu entries
// that duplicate an option copy this.
bool ownEnabled(const QWidget* w) { return w->isEnabledTo(w->parentWidget()); }

void applyBusy(MainWindowControls& c, CommandState state) {
  c.makeDatAction->setEnabled(false);
  c.optionsAction->setEnabled(false);
  c.mapAction->setEnabled(false);
  c.trimAction->setEnabled(false);
  setAll(playbackButtons(c), false);
  setAll(c.sequenceButtons, false);
  setAll(panels(c), false);
  setAll(c.idFields, false);
  setAll(c.sequenceNumbers, false);
  // Menus 1 to 3 go off; menus[0] keeps whatever state it had.
  for (int i = 1; i <= 3; ++i) c.menus[size_t(i)]->menuAction()->setEnabled(false);
  setOptions(c, false);
  setScrollBars(c, false);

  // Only Busy shows and enables the abort button; NothingLoaded and any other non-idle state hide
  // it.
  const bool abortable = state == CommandState::Busy;
  c.abortButton->setVisible(abortable);
  c.abortButton->setEnabled(abortable);

  // Only one job at a time: BAT and Load (buttons and File entries) go off
  // while a job runs; END stays usable.
  const bool nothingLoaded = state == CommandState::NothingLoaded;
  c.runBatAction->setEnabled(nothingLoaded);
  c.loadAction->setEnabled(nothingLoaded);
}

void applyIdle(MainWindowControls& c, bool playing, const Document& document) {
  c.makeDatAction->setEnabled(true);
  c.optionsAction->setEnabled(true);
  c.runBatAction->setEnabled(true);
  c.loadAction->setEnabled(true);
  c.mapAction->setEnabled(true);
  c.trimAction->setEnabled(true);
  setAll(playbackButtons(c), true);
  // While playing they are left untouched, so after a busy state they stay off until an idle call
  // with playing false.
  if (!playing) setAll(c.sequenceButtons, true);
  for (QMenu* m : c.menus) m->menuAction()->setEnabled(true);
  setAll(panels(c), true);
  setAll(c.idFields, true);
  setAll(c.sequenceNumbers, true);
  setOptions(c, true);
  setScrollBars(c, true);

  // Runs after setOptions turned the trim-size options on, so a changed sequence wins.
  if (document.sequenceChanged()) setAll(c.trimSizeOptions, false);

  if (!document.animLoaded()) {
    c.makeDatAction->setEnabled(false);
    c.optionsAction->setEnabled(false);
    c.mapAction->setEnabled(false);
    c.trimAction->setEnabled(false);
    // Every panel but the trim-size one goes off, so the trimming size can still be chosen before
    // a set is loaded, unless the sequence has changed.
    for (QFrame* p : panels(c))
      if (p != c.trimSizePanel) p->setEnabled(false);
    for (QLineEdit* t : c.idFields) {
      t->setEnabled(false);
      t->setText(QString());
    }
    c.menus[2]->menuAction()->setEnabled(false);
    c.menus[3]->menuAction()->setEnabled(false);
    c.horizontalPan->setEnabled(false);
    c.verticalPan->setEnabled(false);
  } else {
    c.dayNightOptions[1]->setEnabled(document.set().nightPresent);
    c.idFields[0]->setText(document.set().modelName);
    c.idFields[1]->setText(QStringLiteral("0x") + document.set().groupIdText);
    c.idFields[2]->setText(QStringLiteral("0x") + document.set().instanceIdText);
    // Untrimmed set: makeDat and options off, map on; trimmed set: map off.
    if (!document.set().trimmed) {
      c.makeDatAction->setEnabled(false);
      c.optionsAction->setEnabled(false);
      c.mapAction->setEnabled(true);
    } else {
      c.mapAction->setEnabled(false);
    }
    // Selected without its handler, which would reload the set; its menu
    // entries follow as the handler has them follow.
    const size_t size = document.maxTrimSize() == 124 ? 1 : 0;
    {
      // The blocker lasts only to the closing brace, so later clicks on the option reach its
      // handler again.
      const QSignalBlocker block(c.trimSizeOptions[size]);
      c.trimSizeOptions[size]->setChecked(true);
    }
    // Example: maxTrimSize 124 gives size 1, which checks trimSizeActions[1] and unchecks [0]; any
    // other size does the reverse.
    c.trimSizeActions[0]->setChecked(size == 0);
    c.trimSizeActions[1]->setChecked(size == 1);
  }

  // ownEnabled ignores a disabled panel, so these read only what was set for the option itself
  // above.
  c.trimSizeActions[0]->setEnabled(ownEnabled(c.trimSizeOptions[0]));
  c.trimSizeActions[1]->setEnabled(ownEnabled(c.trimSizeOptions[1]));
  c.showActions[1]->setEnabled(ownEnabled(c.dayNightOptions[1]));

  // Hidden only; applyBusy shows and enables it again for Busy.
  c.abortButton->setVisible(false);
}

}  // namespace

// Only Idle goes to applyIdle; Busy, NothingLoaded and any other state go to applyBusy.
void applyCommandState(MainWindowControls& controls, CommandState state, bool playing, const Document& document) {
  if (state == CommandState::Idle)
    applyIdle(controls, playing, document);
  else
    applyBusy(controls, state);
}

}  // namespace roz
