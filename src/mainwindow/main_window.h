#pragma once
// The main window: the controls of its layout, the preview panel, the
// command runner and the command state, the commands of its buttons and
// menus, and its opening, initialisation and closing.
#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <functional>
#include <memory>

#include "core/messages.h"
#include "mainwindow/command_state.h"
#include "mainwindow/dialogs/about_dialog.h"
#include "mainwindow/document/command.h"
#include "mainwindow/document/document.h"
#include "mainwindow/document/window_view.h"
#include "mainwindow/main_window_layout.h"
#include "mainwindow/window_job_context.h"

class QDialog;

namespace roz {

class Canvas;
class CanvasView;
class CommandRunner;
class FileViewer;
class ModalRunner;
class PreviewPanel;
class SequenceFields;
class StatusLabel;

class MainWindow : public QMainWindow, public WindowView {
  Q_OBJECT
 public:
  // Builds the controls, places the window at position (kept as the
  // document's main window position), records its design size and schedules
  // its initialisation.
  explicit MainWindow(QPoint position = QPoint(), QWidget* parent = nullptr);
  ~MainWindow() override;

  // ---- Commands -----------------------------------------------------------
  void setJob(Command command, std::function<void()> job);
  std::function<void()> job(Command command) const;
  void schedule(Command command) override;
  // Empties the command slot.
  void cancelPendingCommand();
  Command pendingCommand() const;
  // A command waits for the next turn of the event loop to run it.
  bool commandDue() const;
  bool jobRunning() const;
  // The command state; while a close waits for a job, the stop request is
  // kept up so the job's own state changes do not forget it.
  void setCommandState(CommandState state) override;
  // The application's mouse pointer while a job runs (one override of our
  // own, changed in place); jobs set it through their context.
  void setPointer(MousePointer pointer);

  // What the window works on (the confirmed exemplar options so far).
  Document& document() override { return document_; }
  PreviewPanel& preview() { return *preview_; }
  SequenceFields& sequenceFields() { return *fields_; }
  StatusLabel& statusLine() { return *c_.statusLine; }
  Canvas& previewCanvas();
  CanvasView& previewView() { return *c_.preview; }

  // ---- Jobs ---------------------------------------------------------------
  // What the window's jobs report through and ask with.
  JobContext& jobContext() { return context_; }
  // ABORT confirmed (or a job stopped itself); every change of the command
  // state lowers it again, unless a close waits for the job.
  bool stopRequested() const;
  void requestStop();
  // Whether the window reacts to the user's choices of its options, its
  // size and the playback: off until it is set up and once it closes.
  void setReady(bool ready);
  bool ready() const;
  LoadCanvases loadCanvases() override;
  // The caption for the active folder's name ("" when none is active).
  void setCaption(const QString& folderName) override;

  // ---- The preview as a job's window side asks for it -----------------------
  void showPreview(PreviewShow what) override;

  // ---- Modal windows ------------------------------------------------------
  // Every modal dialog is shown through the runner; a test installs its own.
  void setModalRunner(std::unique_ptr<ModalRunner> runner);
  int execModal(QDialog& dialog);
  // A message of the table in the window's message box, centred over the
  // window; the answer pressed (Closed for the close box). Every question of
  // the program comes here: the window's own, its jobs' (through its job
  // context), start-up's and the exit clean-up's (through their hooks).
  Answer ask(Message message, const QString& param = QString());
  void openExemplarOptions();
  // The about box with the face chosen (Help > How to Use, Help > About ROZ).
  void openAbout(AboutFace face);
  // The help file in the desktop's viewer; the message "Error" when it is
  // not there, no viewer can be started, or the viewer cannot show it.
  void showManual();
  // The viewer the help file is handed to; a test installs its own.
  void setFileViewer(std::unique_ptr<FileViewer> viewer);

  // The exit clean-up and the end of the program; replaceable so that a test
  // can close the window without ending its process.
  std::function<void()> onEndWork;
  std::function<void()> onQuit;
  // What a double-click on the preview does (the Matrix Sorter); run at once
  // when no job runs, ignored while one does.
  std::function<void()> onPreviewDoubleClick;

  QSize designSize() const { return designSize_; }

 signals:
  // What a job's window side asked of the window, as it asks it: a watcher
  // (the tests) sees the order of a job's calls without drawing anything.
  void commandStateSet(roz::CommandState state);
  void pointerSet(roz::MousePointer pointer);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void connectCommands();
  // The command state without telling watchers: the preview's own busy
  // frame around a redraw.
  void applyState(CommandState state);
  void initialise();
  void afterJob();
  void runBat();
  void requestAbort();
  // The Load button: stops the preview if it plays (letting pending events
  // run once), asks "ConfLoadBMP" when the sequence was edited (only Yes goes
  // on), opens the Bitmap Loader modally, commits its answer and applies it
  // (applyLoaderAnswer).
  void pressLoad();
  // The Make DAT button: with options ready for a build, asks "Make DAT" with
  // the package name (any answer but OK unconfirms the options, so the next
  // Make DAT opens the window); otherwise opens the Exemplar Options window.
  // Schedules Command::MakeDat when the options are then ready.
  void requestMakeDat();
  // The sequence buttons and the Copy ID and Paste ID entries.
  void connectSequenceCommands();
  void chooseTrimSize(int index);
  void previewDoubleClicked();
  // Returns false when the close was cancelled (the window stays usable).
  bool unload();

  MainWindowControls c_;
  PreviewPanel* preview_ = nullptr;
  SequenceFields* fields_ = nullptr;  // the name, ID and sequence-number fields
  CommandRunner* runner_ = nullptr;
  std::unique_ptr<ModalRunner> modal_;
  std::unique_ptr<FileViewer> viewer_;
  WindowJobContext context_;
  Document document_;
  QSize designSize_;
  bool cursorOverridden_ = false;
  bool stopRequested_ = false;   // ABORT confirmed, or a job stopped itself
  bool closeRequested_ = false;  // a close arrived while a job ran
  bool unloaded_ = false;
  bool fittingSize_ = false;   // resizing back to the design size
  bool playbackHeld_ = false;  // the playback holds the command runner
};

}  // namespace roz
