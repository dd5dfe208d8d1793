#pragma once
// The main window's controls and menus, built in their design state. Every
// control carries an object name (tests find them by it); the window keeps
// this record privately and hands its parts to the preview panel and the
// command state.
#include <QColor>
#include <QImage>
#include <array>
#include <cstdint>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace roz {

class CanvasView;
class StatusLabel;

struct MainWindowControls {
  // ---- The preview -------------------------------------------------------
  QFrame* previewPanel = nullptr;  // the 256 x 256 viewport
  CanvasView* preview = nullptr;   // the picture in it, with the overlay
  QScrollBar* horizontalPan = nullptr;
  QScrollBar* verticalPan = nullptr;
  QFrame* overlayPanel = nullptr;
  QLabel* overlaySwitch = nullptr;  // "O N" / "OFF"
  QLabel* overlayStrip = nullptr;   // the grey strip the colour is picked from
  QFrame* playbackPanel = nullptr;
  QPushButton* playButton = nullptr;  // "PLAY" / "Pause"
  QPushButton* previousFrameButton = nullptr;
  QPushButton* nextFrameButton = nullptr;
  QPushButton* firstFrameButton = nullptr;
  QPushButton* lastFrameButton = nullptr;
  QLabel* frameCounter = nullptr;
  QLabel* frameRange = nullptr;
  QFrame* speedPanel = nullptr;
  QScrollBar* speedSlider = nullptr;
  QLabel* speedLabel = nullptr;
  QFrame* magnificationPanel = nullptr;
  QScrollBar* magnificationSlider = nullptr;
  QLabel* magnificationLabel = nullptr;
  QFrame* viewPanel = nullptr;
  std::array<QRadioButton*, 4> viewOptions{};  // E, S, W, N
  QListWidget* infoList = nullptr;
  QFrame* zoomPanel = nullptr;
  std::array<QRadioButton*, 5> zoomOptions{};  // zoom 1-5
  QFrame* dayNightPanel = nullptr;
  std::array<QRadioButton*, 2> dayNightOptions{};  // Day, Night
  QFrame* displayPanel = nullptr;
  std::array<QRadioButton*, 3> displayOptions{};  // Color, Alpha, Blended

  // ---- The frame set's commands ----------------------------------------
  QFrame* trimSizePanel = nullptr;
  std::array<QRadioButton*, 2> trimSizeOptions{};  // 248x248, 124x124
  QPushButton* runBatButton = nullptr;
  QPushButton* loadButton = nullptr;
  QPushButton* mapButton = nullptr;
  QPushButton* trimButton = nullptr;
  QPushButton* makeDatButton = nullptr;
  QPushButton* optionsButton = nullptr;
  QPushButton* abortButton = nullptr;
  QFrame* sequencePanel = nullptr;
  // Repeat, Delete, Seq.Time, Reset, Ins. Blank.
  std::array<QPushButton*, 5> sequenceButtons{};
  std::array<QLineEdit*, 3> sequenceNumbers{};
  std::array<QRadioButton*, 2> sequenceScaleOptions{};  // "x1/", " x"
  std::array<QLineEdit*, 3> idFields{};                 // model name, Group ID, Instance ID
  StatusLabel* statusLine = nullptr;

  // ---- Menus -------------------------------------------------------------
  std::array<QMenu*, 5> menus{};  // File, Edit, View, Export, Help
  // Entries that share one action with their button: the button follows the
  // action's enabled state and triggers it.
  QAction* runBatAction = nullptr;            // File > Run B.A.T.
  QAction* loadAction = nullptr;              // File > Load BMP Pictures
  QAction* endAction = nullptr;               // File > END
  QAction* trimSizeAction = nullptr;          // Edit > Trimming Size (its sub-menu)
  std::array<QAction*, 2> trimSizeActions{};  // Max. 248x248, Max. 124x124
  QAction* trimAction = nullptr;              // Edit > Trim and Save Pictures
  QAction* mapAction = nullptr;               // Edit > Change Mapping Order
  QAction* copyIdAction = nullptr;
  QAction* pasteIdAction = nullptr;
  QAction* runAnimationAction = nullptr;    // View > animation > Run
  QAction* pauseAnimationAction = nullptr;  // View > animation > Pause
  // View > Show: Day, Night, Color Only, Alpha Channel Only, Blended.
  std::array<QAction*, 5> showActions{};
  std::array<QAction*, 5> zoomActions{};       // Zoom 1 .. Zoom 5
  std::array<QAction*, 4> viewPointActions{};  // South, East, North, West
  QAction* optionsAction = nullptr;            // Export > Options --- Set Propaties
  QAction* makeDatAction = nullptr;            // Export > Make .DAT
  QAction* howToUseAction = nullptr;
  QAction* aboutAction = nullptr;
};

// Builds the controls and menus into window (its central widget and menu
// bar) in their design state. Connects nothing but the shared actions to
// their buttons.
void buildMainWindowLayout(QMainWindow& window, MainWindowControls& c);

// The window's own splash picture: the program's name on a gradient.
QImage makeSplashPicture();

// The window colour of a widget, filled.
void setBackColour(QWidget* widget, const QColor& colour);

}  // namespace roz
