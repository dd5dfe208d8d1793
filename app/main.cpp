// SC4ROZ: start-up, then the window system's event loop.
#include <QApplication>
#include <memory>

#include "core/app_state.h"
#include "core/messages.h"
#include "core/startup.h"
#include "mainwindow/form1.h"
#include "mainwindow/jobs.h"
#include "mainwindow/msg_dialog.h"

using namespace roz;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("SC4ROZ");

  // Declared before the window, so that they outlive it.
  WindowPositions positions;
  std::unique_ptr<ExitCleanup> exitCleanup;
  std::unique_ptr<Form1> form;
  // The main window comes into being, hidden, the first time anything needs
  // it: the environment checks or the first message box, which centres itself
  // over it.
  auto ensureForm = [&form, &positions, &exitCleanup]() -> QWidget* {
    if (!form) {
      form = std::make_unique<Form1>();
      form->OnEndWork = [&positions, &exitCleanup] {
        if (!exitCleanup) return;
        positions.main = App.Form1Pos;
        positions.exemplarOptions = App.Form4Pos;
        exitCleanup->endWork(positions);
      };
      Register_Jobs(*form);
    }
    return form.get();
  };
  SetMsgDialogParent(ensureForm);
  SetMsgPresenter(MsgDialog_Present);

  StartupHooks hooks;
  hooks.ask = showMessage;
  hooks.positionsRead = [&positions](const WindowPositions& read) {
    positions = read;
    App.Form1Pos = read.main;
    App.Form4Pos = read.exemplarOptions;
  };
  hooks.ensureMainWindow = [&] { ensureForm(); };
  hooks.showMainWindow = [&] { ensureForm()->show(); };
  const StartupResult start = startProgram(QCoreApplication::applicationDirPath(), hooks);
  if (!start.started) return 0;
  App.folders = start.folders;
  App.DevMode = start.devMode;
  exitCleanup = std::make_unique<ExitCleanup>(start, showMessage);
  return app.exec();
}
