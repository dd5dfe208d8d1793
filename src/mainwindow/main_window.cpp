#include "mainwindow/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

#include "core/status.h"
#include "mainwindow/command_runner.h"
#include "mainwindow/dialogs/bitmap_loader_dialog.h"
#include "mainwindow/dialogs/exemplar_options_dialog.h"
#include "mainwindow/dialogs/message_box.h"
#include "mainwindow/dialogs/modal_runner.h"
#include "mainwindow/jobs/load_command.h"
#include "mainwindow/jobs/make_dat_job.h"
#include "mainwindow/jobs/sequence_commands.h"
#include "mainwindow/preview_panel.h"
#include "mainwindow/widgets/canvas_view.h"
#include "mainwindow/widgets/sequence_fields.h"
#include "mainwindow/widgets/status_label.h"
#include "platform/file_viewer.h"
#include "startup/help_file.h"

namespace roz {

MainWindow::MainWindow(QPoint position, QWidget* parent)
    : QMainWindow(parent),
      modal_(std::make_unique<ModalRunner>()),
      viewer_(std::make_unique<FileViewer>()),
      context_(*this) {
  setWindowTitle(captionFor(QString()));
  buildMainWindowLayout(*this, c_);
  runner_ = new CommandRunner(this, [this] { afterJob(); });
  preview_ = new PreviewPanel(
      c_, this, context_, document_, [this](CommandState state) { applyState(state); },
      [this](Command command) { schedule(command); });
  fields_ = new SequenceFields(c_.idFields, c_.sequenceNumbers, document_, this);
  connectCommands();
  connectSequenceCommands();
  resize(720, 530);

  runner_->setJob(Command::Init, [this] { initialise(); });
  // The playback goes on on the preview's timer after its command has
  // returned; until it ends it is the running job, so that a command waits
  // for it and a close ends the window after it. It ends on a later turn of
  // the event loop than the click that ended it.
  runner_->setJob(Command::Play, [this] {
    if (!preview_->play()) return;
    runner_->hold();
    playbackHeld_ = true;
  });
  connect(
      preview_, &PreviewPanel::playbackEnded, this,
      [this] {
        if (!playbackHeld_) return;
        playbackHeld_ = false;
        runner_->release();
      },
      Qt::QueuedConnection);
  onQuit = [] { QCoreApplication::quit(); };

  document_.setWindowPos(WindowName::Main, position);
  move(position);
  designSize_ = size();
  schedule(Command::Init);
}

MainWindow::~MainWindow() {
  if (cursorOverridden_) QGuiApplication::restoreOverrideCursor();
  // The panel and the fields' protocol filter events of the controls; they
  // go before the controls do, while the record of them is still there.
  delete preview_;
  preview_ = nullptr;
  delete fields_;
  fields_ = nullptr;
}

void MainWindow::connectCommands() {
  for (int i = 0; i < 2; ++i) {
    connect(c_.trimSizeOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) chooseTrimSize(i);
    });
    connect(c_.trimSizeActions[size_t(i)], &QAction::triggered, this, [this, i] {
      if (c_.trimSizeOptions[size_t(i)]->isChecked())
        chooseTrimSize(i);
      else
        c_.trimSizeOptions[size_t(i)]->setChecked(true);
    });
  }
  // A name or ID still being typed is what the options and the build get.
  connect(c_.makeDatAction, &QAction::triggered, this, [this] {
    preview_->stopPlaying();
    fields_->finishEdit();
    requestMakeDat();
  });
  connect(c_.optionsAction, &QAction::triggered, this, [this] {
    preview_->stopPlaying();
    fields_->finishEdit();
    openExemplarOptions();
  });
  connect(c_.abortButton, &QPushButton::clicked, this, [this] { requestAbort(); });
  connect(c_.runBatAction, &QAction::triggered, this, [this] { runBat(); });
  connect(c_.loadAction, &QAction::triggered, this, [this] { pressLoad(); });
  connect(c_.mapAction, &QAction::triggered, this, [this] {
    preview_->stopPlaying();
    schedule(Command::ChangeOrder);
  });
  connect(c_.trimAction, &QAction::triggered, this, [this] {
    preview_->stopPlaying();
    schedule(Command::Trim);
  });
  connect(c_.endAction, &QAction::triggered, this, &QWidget::close);
  connect(c_.howToUseAction, &QAction::triggered, this, [this] { openAbout(AboutFace::HowTo); });
  connect(c_.aboutAction, &QAction::triggered, this, [this] { openAbout(AboutFace::About); });
  connect(c_.preview, &CanvasView::doubleClicked, this, [this] { previewDoubleClicked(); });
}

void MainWindow::connectSequenceCommands() {
  for (size_t i = 0; i < c_.sequenceButtons.size(); ++i) {
    connect(c_.sequenceButtons[i], &QPushButton::clicked, this, [this, i] {
      clickSequenceButton(static_cast<SequenceButton>(i), *this, context_, *fields_, preview_->isPlaying(),
                          c_.sequenceScaleOptions[0]->isChecked());
    });
  }
  connect(c_.copyIdAction, &QAction::triggered, this, [this] {
    fields_->finishEdit();
    copyIds(document_);
  });
  connect(c_.pasteIdAction, &QAction::triggered, this, [this] { pasteIds(document_, *fields_); });
}

// ---- Commands -------------------------------------------------------------

void MainWindow::setJob(Command command, std::function<void()> job) { runner_->setJob(command, std::move(job)); }

std::function<void()> MainWindow::job(Command command) const { return runner_->job(command); }

void MainWindow::schedule(Command command) { runner_->schedule(command); }

void MainWindow::cancelPendingCommand() { runner_->cancel(); }

Command MainWindow::pendingCommand() const { return runner_->pending(); }

bool MainWindow::commandDue() const { return runner_->runDue(); }

bool MainWindow::jobRunning() const { return runner_->jobRunning(); }

void MainWindow::setCommandState(CommandState state) {
  emit commandStateSet(state);
  applyState(state);
}

void MainWindow::applyState(CommandState state) {
  // The state refills the name and ID fields: an edit still open there is
  // settled first, so a typed name is stored, not overwritten.
  if (fields_) fields_->finishEdit();
  applyCommandState(c_, state, preview_->isPlaying(), document_);
  if (fields_) fields_->takeFieldTexts();
  stopRequested_ = closeRequested_;
}

void MainWindow::setPointer(MousePointer pointer) {
  emit pointerSet(pointer);
  // One override of our own, changed in place, so that the default pointer
  // comes back with a single restore whatever the jobs set in between.
  if (pointer == MousePointer::Default) {
    if (cursorOverridden_) QGuiApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
    return;
  }
  const QCursor cursor(pointer == MousePointer::Hourglass ? Qt::WaitCursor : Qt::BusyCursor);
  if (cursorOverridden_) {
    QGuiApplication::changeOverrideCursor(cursor);
  } else {
    QGuiApplication::setOverrideCursor(cursor);
    cursorOverridden_ = true;
  }
}

Canvas& MainWindow::previewCanvas() { return c_.preview->canvas(); }

bool MainWindow::stopRequested() const { return stopRequested_; }

void MainWindow::requestStop() { stopRequested_ = true; }

void MainWindow::setReady(bool ready) { preview_->setWindowReady(ready); }

bool MainWindow::ready() const { return preview_ && preview_->windowReady(); }

LoadCanvases MainWindow::loadCanvases() { return {&c_.preview->canvas(), &preview_->workCanvas()}; }

void MainWindow::setCaption(const QString& folderName) { setWindowTitle(captionFor(folderName)); }

void MainWindow::showPreview(PreviewShow what) { preview_->show(what); }

void MainWindow::initialise() {
  preview_->initialise();

  document_.setPropMaxSize(124);
  document_.setShadow(ShadowSettings{10, 30});
  document_.setMaxTrimSize(c_.trimSizeOptions[0]->isChecked() ? 248 : 124);

  applyState(CommandState::NothingLoaded);
  setReady(true);
}

void MainWindow::afterJob() {
  // What the job showed last is on screen when it ends.
  context_.paintPending();
  if (jobRunning()) return;
  if (closeRequested_) {
    closeRequested_ = false;
    if (unload()) {
      unloaded_ = true;
      close();
    } else {
      stopRequested_ = false;
    }
    return;
  }
  runner_->resumePending();
}

void MainWindow::runBat() {
  preview_->stopPlaying();
  if (document_.sequenceChanged() || document_.animLoaded()) {
    if (ask(Message::ConfirmRunBat) != Answer::Yes) return;
  }
  schedule(Command::RunBat);
}

void MainWindow::requestAbort() {
  preview_->stopPlaying();
  if (ask(Message::StopWork) == Answer::Yes) requestStop();
}

void MainWindow::pressLoad() {
  preview_->stopPlaying();
  if (document_.sequenceChanged() && ask(Message::ConfirmLoadBmp) != Answer::Yes) return;
  BitmapLoaderDialog loader(*this, context_, this);
  execModal(loader);
  commitLoaderAnswer(document_, loader);
  applyLoaderAnswer(*this, context_, loader.request());
}

void MainWindow::requestMakeDat() {
  // Options confirmed for another model name or other IDs are not asked
  // about: the window opens again and takes the new ones.
  if (optionsReadyForBuild(document_)) {
    const QString& datName = document_.confirmedOptions()->options.datName;
    if (ask(Message::MakeDat, datName) != Answer::Ok) document_.unconfirm();
  } else {
    openExemplarOptions();
  }
  if (optionsReadyForBuild(document_)) schedule(Command::MakeDat);
}

void MainWindow::chooseTrimSize(int index) {
  const int32_t size = index == 0 ? 248 : 124;
  if (ready() && size != document_.maxTrimSize()) {
    preview_->stopPlaying();
    document_.setMaxTrimSize(size);
    // Nothing may act on the set under the old size until it is rebuilt.
    if (document_.animLoaded()) setCommandState(CommandState::BusyNoAbort);
    schedule(Command::Reload);
  }
  c_.trimSizeActions[0]->setChecked(index == 0);
  c_.trimSizeActions[1]->setChecked(index == 1);
}

void MainWindow::previewDoubleClicked() {
  if (jobRunning() || !onPreviewDoubleClick) return;
  runner_->run(onPreviewDoubleClick);
}

// ---- Modal windows ----------------------------------------------------------

void MainWindow::setModalRunner(std::unique_ptr<ModalRunner> runner) {
  modal_ = runner ? std::move(runner) : std::make_unique<ModalRunner>();
}

int MainWindow::execModal(QDialog& dialog) { return modal_->exec(dialog); }

Answer MainWindow::ask(Message message, const QString& param) {
  // Whatever a job showed before it asks is on screen with the question.
  context_.paintPending();
  MsgRec rec = buildMessage(messageKey(message), param);
  presentMessageBox(rec, this, *modal_);
  return static_cast<Answer>(rec.answer);
}

void MainWindow::openExemplarOptions() {
  ExemplarOptionsDialog dialog(document_, this);
  execModal(dialog);
  commitOptionsAnswer(document_, dialog);
}

void MainWindow::openAbout(AboutFace face) {
  AboutDialog dialog(
      face, [this] { showManual(); }, this);
  execModal(dialog);
}

void MainWindow::showManual() {
  // A viewer that fails once started is reported when it ends: without a
  // viewer of the desktop's own, nobody else would say so.
  const QString failure =
      showHelpFile(document_.folders().app, *viewer_, [this](const QString& late) { ask(Message::Error, late); });
  if (!failure.isEmpty()) ask(Message::Error, failure);
}

void MainWindow::setFileViewer(std::unique_ptr<FileViewer> viewer) {
  viewer_ = viewer ? std::move(viewer) : std::make_unique<FileViewer>();
}

// ---- Size and closing ---------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!ready() || fittingSize_) return;
  fittingSize_ = true;
  const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  if (normal && size() != designSize_) resize(designSize_);
  fittingSize_ = false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (unloaded_) {
    event->accept();
    return;
  }
  if (jobRunning()) {
    // Never end in the middle of a job: ask it to stop, end when it returns.
    event->ignore();
    closeRequested_ = true;
    runner_->cancel();
    setReady(false);
    stopRequested_ = true;
    return;
  }
  if (unload()) {
    unloaded_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

bool MainWindow::unload() {
  runner_->cancel();
  setReady(false);

  // Only an explicit OK discards the unsaved sequence edits; Cancel and the
  // question's close box both keep the window open.
  if (document_.sequenceChanged() && ask(Message::DiscardChanges) != Answer::Ok) {
    setReady(true);
    return false;
  }

  document_.setWindowPos(WindowName::Main, pos());

  if (onEndWork) onEndWork();
  if (onQuit) onQuit();
  return true;
}

}  // namespace roz
