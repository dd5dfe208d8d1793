/*
 * Looks up the main window's controls by their object names and fills a MainWindowControls record
 * with them, so tests can reach each widget directly. Every lookup goes through child, which
 * throws instead of returning null, so a renamed or missing control stops the test with that
 * control's name. findAll fills a numbered group from one prefix plus the indices 0 to N-1. Only
 * existing children can be found, so findControls needs a window whose widgets and actions are
 * already built.
 */
#pragma once
// The main window's controls as a test finds them: by their object names.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <array>
#include <stdexcept>
#include <string>

#include "mainwindow/main_window_layout.h"
#include "mainwindow/widgets/canvas_view.h"
#include "mainwindow/widgets/status_label.h"

namespace roz::test {

// findChild searches the whole subtree by default and must match both the name and the type T. If
// several children share a name, one of them is returned; if none matches, the runtime_error
// carries the name that failed.
template <typename T>
T* child(QObject& parent, const QString& name) {
  T* found = parent.findChild<T*>(name);
  if (!found) throw std::runtime_error("no control named " + name.toStdString());
  return found;
}

// N comes from the array type in the record, so the array's size alone sets how many numbered
// controls must exist. For example, a size of 4 with "zoomOption" looks up zoomOption0 through
// zoomOption3, and a missing index throws.
template <typename T, size_t N>
void findAll(QObject& w, std::array<T*, N>& out, const char* name) {
  for (size_t i = 0; i < N; ++i) out[i] = child<T>(w, QLatin1String(name) + QString::number(i));
}

// The record holds plain pointers into the window's object tree, so they stay valid only while w
// and those children live. The first missing control throws out of this function, so no partly
// filled record is ever returned.
inline MainWindowControls findControls(QMainWindow& w) {
  MainWindowControls c;
  auto frame = [&](const char* n) { return child<QFrame>(w, QLatin1String(n)); };
  auto button = [&](const char* n) { return child<QPushButton>(w, QLatin1String(n)); };
  auto option = [&](const char* n) { return child<QRadioButton>(w, QLatin1String(n)); };
  auto label = [&](const char* n) { return child<QLabel>(w, QLatin1String(n)); };
  auto scroll = [&](const char* n) { return child<QScrollBar>(w, QLatin1String(n)); };
  // Actions are found the same way, so each must be a QObject descendant of the window, not only
  // added to a menu that has some other parent.
  auto action = [&](const char* n) { return child<QAction>(w, QLatin1String(n)); };
  c.previewPanel = frame("previewPanel");
  // The preview is found as a CanvasView, so a plain widget named "preview" would not match and
  // would throw.
  c.preview = child<CanvasView>(w, QStringLiteral("preview"));
  c.horizontalPan = scroll("horizontalPan");
  c.verticalPan = scroll("verticalPan");
  c.overlayPanel = frame("overlayPanel");
  c.overlaySwitch = label("overlaySwitch");
  c.overlayStrip = label("overlayStrip");
  c.playbackPanel = frame("playbackPanel");
  c.playButton = button("playButton");
  c.previousFrameButton = button("previousFrameButton");
  c.nextFrameButton = button("nextFrameButton");
  c.firstFrameButton = button("firstFrameButton");
  c.lastFrameButton = button("lastFrameButton");
  c.frameCounter = label("frameCounter");
  c.frameRange = label("frameRange");
  c.speedPanel = frame("speedPanel");
  c.speedSlider = scroll("speedSlider");
  c.speedLabel = label("speedLabel");
  c.magnificationPanel = frame("magnificationPanel");
  c.magnificationSlider = scroll("magnificationSlider");
  c.magnificationLabel = label("magnificationLabel");
  c.viewPanel = frame("viewPanel");
  findAll(w, c.viewOptions, "viewOption");
  c.infoList = child<QListWidget>(w, QStringLiteral("infoList"));
  c.zoomPanel = frame("zoomPanel");
  findAll(w, c.zoomOptions, "zoomOption");
  c.dayNightPanel = frame("dayNightPanel");
  // The brace order sets the indices tests use: 0 is day and 1 is night. The same holds for the
  // display and trim-size groups below.
  c.dayNightOptions = {option("dayOption"), option("nightOption")};
  c.displayPanel = frame("displayPanel");
  c.displayOptions = {option("colourOption"), option("alphaOption"), option("blendedOption")};
  c.trimSizePanel = frame("trimSizePanel");
  c.trimSizeOptions = {option("trim248Option"), option("trim124Option")};
  c.runBatButton = button("runBatButton");
  c.loadButton = button("loadButton");
  c.mapButton = button("mapButton");
  c.trimButton = button("trimButton");
  c.makeDatButton = button("makeDatButton");
  c.optionsButton = button("optionsButton");
  c.abortButton = button("abortButton");
  c.sequencePanel = frame("sequencePanel");
  // Tests index these buttons by position, so this list order must stay the same as in
  // MainWindowControls' use.
  c.sequenceButtons = {button("repeatButton"), button("deleteButton"), button("sequenceTimeButton"),
                       button("resetButton"), button("insertBlankButton")};
  findAll(w, c.sequenceNumbers, "sequenceNumber");
  findAll(w, c.sequenceScaleOptions, "sequenceScaleOption");
  c.idFields = {child<QLineEdit>(w, QStringLiteral("modelNameField")),
                child<QLineEdit>(w, QStringLiteral("groupIdField")),
                child<QLineEdit>(w, QStringLiteral("instanceIdField"))};
  c.statusLine = child<StatusLabel>(w, QStringLiteral("statusLine"));
  c.menus = {child<QMenu>(w, QStringLiteral("fileMenu")), child<QMenu>(w, QStringLiteral("editMenu")),
             child<QMenu>(w, QStringLiteral("viewMenu")), child<QMenu>(w, QStringLiteral("exportMenu")),
             child<QMenu>(w, QStringLiteral("helpMenu"))};
  c.runBatAction = action("runBatAction");
  c.loadAction = action("loadAction");
  c.endAction = action("endAction");
  c.trimSizeAction = action("trimSizeAction");
  c.trimSizeActions = {action("trim248Action"), action("trim124Action")};
  c.trimAction = action("trimAction");
  c.mapAction = action("mapAction");
  c.copyIdAction = action("copyIdAction");
  c.pasteIdAction = action("pasteIdAction");
  c.runAnimationAction = action("runAnimationAction");
  c.pauseAnimationAction = action("pauseAnimationAction");
  findAll(w, c.showActions, "showAction");
  findAll(w, c.zoomActions, "zoomAction");
  findAll(w, c.viewPointActions, "viewPointAction");
  c.optionsAction = action("optionsAction");
  c.makeDatAction = action("makeDatAction");
  c.howToUseAction = action("howToUseAction");
  c.aboutAction = action("aboutAction");
  return c;
}

// The playback buttons in the order PLAY, "<", ">", "<<", ">>".
inline std::array<QPushButton*, 5> playbackButtons(const MainWindowControls& c) {
  // The pointers are copied from c, so they are valid only while the window that c came from is
  // alive.
  return {c.playButton, c.previousFrameButton, c.nextFrameButton, c.firstFrameButton, c.lastFrameButton};
}

}  // namespace roz::test
