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

  // Declared before the window, so that they outlive it.
  WindowPositions positions;
  std::unique_ptr<ExitCleanup> exitCleanup;
  std::unique_ptr<MainWindow> window;
  // The main window comes into being, hidden, the first time anything needs
  // it: the environment checks or the first message box, which centres itself
  // over it.
  auto ensureWindow = [&]() -> MainWindow& {
    if (!window) {
      window = std::make_unique<MainWindow>();
      window->onEndWork = [&positions, &exitCleanup] {
        if (!exitCleanup) return;
        positions.main = App.Form1Pos;
        positions.exemplarOptions = App.Form4Pos;
        exitCleanup->endWork(positions);
      };
      registerJobs(*window);
    }
    return *window;
  };
  // Start-up and the exit clean-up ask in the window's message box too.
  const AskFunction ask = [&](Message message, const QString& param) {
    return ensureWindow().ask(message, param);
  };
  StartupHooks hooks;
  hooks.ask = ask;
  // A missing or unreadable settings file beeps before any window exists.
  hooks.beep = [] { QApplication::beep(); };
  hooks.positionsRead = [&positions](const WindowPositions& read) {
    positions = read;
    App.Form1Pos = read.main;
    App.Form4Pos = read.exemplarOptions;
  };
  hooks.ensureMainWindow = [&] { ensureWindow(); };
  hooks.showMainWindow = [&] { ensureWindow().show(); };
  const StartupResult start = startProgram(QCoreApplication::applicationDirPath(), hooks);
  if (!start.started) return 0;
  App.folders = start.folders;
  App.DevMode = start.devMode;
  exitCleanup = std::make_unique<ExitCleanup>(start, ask);
  return app.exec();
}
