#pragma once
// The main window: its controls (named and indexed as the rest of the program
// addresses them), the deferred command with its 200 ms timer, and the load,
// resize, initialisation and unload handlers.
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "framesets/preview_renderer.h"
#include "mainwindow/window_host.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;

namespace roz {

class CanvasView;
class StatusLabel;

// Command codes of PendingCmd; each names the job the timer runs.
enum PendingCmdCode : int32_t {
  Cmd_None = 0,
  Cmd_Init = 1,       // Fm1Init
  Cmd_RunBAT = 2,     // the BAT run
  Cmd_LoadBMP = 3,    // the load workflows, by LoadMode
  Cmd_NewOrder = 4,   // the Matrix Sorter
  Cmd_TrimPic = 5,    // trimming
  Cmd_Play = 6,       // the play loop
  Cmd_MakeAprop = 7,  // Make DAT
  Cmd_ReloadBMP = 8,  // reload after a change of the trimming size
};

class Form1 : public QMainWindow {
  Q_OBJECT
 public:
  // Builds the controls and runs the load handler: placed at App.Form1Pos,
  // design size recorded, Cmd_Init scheduled. Installs itself as the Host.
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // ---- Controls ------------------------------------------------------------
  std::array<QPushButton*, 3> Command1{};  // "Make DAT", "Options", "ABORT"
  std::array<QPushButton*, 4> Command2{};  // "BAT", "Load", "Map", "Trim"
  std::array<QPushButton*, 5> Command3{};  // "PLAY", "<", ">", "<<", ">>" (Panel(1))
  std::array<QPushButton*, 5> Command4{};  // the sequence edits (Panel(7))
  std::array<QLineEdit*, 3> Text1{};       // model name, Group ID, Instance ID
  std::array<QLineEdit*, 3> Text2{};       // the sequence-edit numbers (Panel(7))
  std::array<QRadioButton*, 5> Option1{};  // zoom 1-5 (Panel(8))
  std::array<QRadioButton*, 4> Option2{};  // view E, S, W, N (Panel(9))
  std::array<QRadioButton*, 2> Option3{};  // Day, Night (Panel(5))
  std::array<QRadioButton*, 3> Option4{};  // Color, Alpha, Blended (Panel(6))
  std::array<QRadioButton*, 2> Option5{};  // "x1/", " x" (Panel(7))
  std::array<QRadioButton*, 2> Option6{};  // 248x248, 124x124 (Panel(10))
  QScrollBar* HScroll1 = nullptr;          // horizontal pan
  QScrollBar* VScroll1 = nullptr;          // vertical pan
  std::array<QScrollBar*, 2> VScroll2{};   // speed (Panel(2)), magnification (Panel(4))
  std::array<QFrame*, 11> Panel{};
  CanvasView* Picture1 = nullptr;          // the preview, in Panel(0)
  std::array<CanvasView*, 3> Picture2{};   // hidden work boxes
  QLabel* Image1 = nullptr;                // hidden; carries the splash picture
  QLabel* Label3 = nullptr;                // the overlay switch, "O N" / "OFF"
  StatusLabel* Label4 = nullptr;           // the status line
  std::array<QLabel*, 4> Label5{};         // frame counter, range, speed, magnification
  QListWidget* List1 = nullptr;            // the preview's information list
  QLabel* OverlayStripLabel = nullptr;     // shows the grey strip in Panel(3)

  // Menus: File, Edit, View, Export, Help.
  std::array<QMenu*, 5> M_Menu{};
  std::array<QAction*, 3> M_File{};    // "Run B.A.T.", "Load BMP Pictures", "END"
  QMenu* M_TrimSize = nullptr;         // Edit > Trimming Size
  std::array<QAction*, 4> M_Trim{};    // Max. 248x248, Max. 124x124, (separator), Trim and Save Pictures
  std::array<QAction*, 4> M_Edit{};    // Trimming Size, Change Mapping Order, Copy ID, Paste ID
  std::array<QAction*, 2> M_Anim{};    // View > animation > Run, Pause
  std::array<QAction*, 5> M_Show{};    // Day, Night, Color Only, Alpha Channel Only, Blended
  std::array<QAction*, 5> M_Zoom{};    // Zoom 1 .. Zoom 5
  std::array<QAction*, 4> M_View{};    // View Point > South, East, North, West
  std::array<QAction*, 2> M_Export{};  // Options --- Set Propaties, Make .DAT
  std::array<QAction*, 2> M_Help{};    // How to Use, About ROZ

  QTimer* Timer1 = nullptr;  // the command timer, 200 ms, one tick per schedule

  // ---- Window state --------------------------------------------------------
  int32_t PendingCmd = Cmd_None;
  bool Playing = false;
  int32_t DisplayFlags = 0;   // 1 night, 2 alpha only, 4 blended
  int32_t LastZoom = -1;      // the last zoom level drawn
  uint32_t OverlayColor = 0;  // &H00BBGGRR, kept while the overlay is off
  std::array<QString, 4> ViewNames;
  QSize DesignSize;           // recorded by the load handler
  QImage OverlayStrip;        // the grey strip as drawn in Panel(3)
  QImage Image2;              // the city background of the Blended display
  PreviewRenderer Preview;    // draws the preview; keeps the last geometry
  // Where the frame picture's top-left lies in the viewport; the overlay
  // shapes of Picture1 are placed relative to it.
  QPoint PictureOrigin;

  // ---- Jobs ----------------------------------------------------------------
  // The job the timer runs for each code; Jobs[Cmd_Init] is Fm1Init, the
  // others are filled by the subsystems. An empty entry runs nothing.
  std::array<std::function<void()>, 9> Jobs;
  void SetJob(int32_t code, std::function<void()> job);
  // True while a job started by the timer (or the preview's double-click
  // action) runs, including while it yields to the event loop.
  bool JobRunning() const { return jobDepth_ > 0; }

  // The exit clean-up (End_Work) and the end of the program; replaceable so
  // that a test can close the window without ending its process.
  std::function<void()> OnEndWork;
  std::function<void()> OnQuit;
  // What a double-click on the preview does (the Matrix Sorter); run at once
  // when no job runs, ignored while one does.
  std::function<void()> OnPreviewDblClick;

  // ---- Handlers and routines -----------------------------------------------
  void ScheduleCmd(int32_t code);
  void Timer1_Timer();
  void Fm1Init();
  // The command state; while a close waits for a job, the stop request is
  // kept up so the job's own CmdStt calls do not forget it.
  void CmdStt(int32_t mode);
  // The overlay switch: "OFF"/"TOF" hide the overlay, "RET" applies the
  // switch's caption, anything else shows it.
  void CurSw(const QString& mode);
  void Show_An_OK(bool playing);
  // The option buttons: zoom, view, day/night, colour/alpha/blended and the
  // frame size. Each checks its menu entries; the display ones redraw.
  void Option1_Click(int index);
  void Option2_Click(int index);
  void Option3_Click(int index);
  void Option4_Click(int index);
  void Option6_Click(int index);
  // Selects the day option without running its handler.
  void SelectDayOption();
  // The overlay switch; a press on the grey strip at (x, y) of Panel(3)'s
  // inside picks the overlay colour there and shows the overlay.
  void Label3_Click();
  void Panel3_MouseDown(int x, int y);
  // Box border solid, centre lines dotted; with setCaption the switch "O N".
  void SetOverlayBorders(bool setCaption);
  void SetPictureOrigin(QPoint origin);
  // The pan bars and the two sliders (0 speed, 1 magnification).
  void HScroll1_Change();
  void VScroll1_Change();
  void VScroll2_Change(int index);
  // Background colours marking the zoom and view at work (kColorButtonFace:
  // the normal look).
  void SetZoomButtonColor(int32_t zoom, uint32_t vbColor);
  void SetViewButtonColor(int32_t view, uint32_t vbColor);
  void Command1_Click(int index);  // Make DAT, Options, ABORT
  void Command2_Click(int index);  // BAT, Load, Map, Trim
  void Picture1_DblClick();
  // Returns false when the unload was cancelled (the window stays usable).
  bool Form_Unload();

  QImage SplashPicture() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;  // Form_Resize
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void ConnectPreview();
  // A menu entry that selects an option and runs its handler (also when the
  // option was selected already).
  void SelectOption(QRadioButton* option, const std::function<void()>& handler);
  void Form_Load();
  void DrawOverlayStrip();
  void RunJob(const std::function<void()>& job);
  void AfterJob();
  void EndProgram();
  // The common first step of the commands: a playing preview stops and the
  // play loop gets one pass of the event loop to see it.
  void StopPlaying();

  WindowHost host_;
  int jobDepth_ = 0;
  bool closeRequested_ = false;  // a close arrived while a job ran
  bool unloaded_ = false;
};

}  // namespace roz
