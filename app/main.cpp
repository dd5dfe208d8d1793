// SC4ROZ: start-up, then the window system's event loop.
#include <QApplication>
#include <memory>

#include "core/app_state.h"
#include "core/messages.h"
#include "core/startup.h"
#include "mainwindow/jobs.h"
#include "mainwindow/main_window.h"

using namespace roz;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("SC4ROZ");
  App.folders.app = QCoreApplication::applicationDirPath();

  std::unique_ptr<MainWindow> window;
  // The main window comes into being, hidden, the first time anything needs
  // it: the environment checks or the first message box, which centres itself
  // over it.
  auto ensureWindow = [&window]() -> MainWindow& {
    if (!window) {
      window = std::make_unique<MainWindow>();
      window->onEndWork = [] { End_Work(); };
      Register_Jobs(*window);
    }
    return *window;
  };
  // The core's messages go through the window's modal seam like its own.
  SetMsgPresenter([&](MsgRec& rec) { ensureWindow().presentMessage(rec); });

  StartupHooks hooks;
  hooks.EnsureMainWindow = [&] { ensureWindow(); };
  hooks.ShowMainWindow = [&] { ensureWindow().show(); };
  if (!Main_Start(hooks)) return 0;
  return app.exec();
}
