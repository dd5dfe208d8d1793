// SC4ROZ: start-up, then the window system's event loop.
#include <QApplication>
#include <array>
#include <memory>
#include <utility>

#include "core/messages.h"
#include "framesets/folders/frame_folder_recovery.h"
#include "mainwindow/jobs.h"
#include "mainwindow/main_window.h"
#include "mainwindow/widgets/program_icon.h"
#include "startup/startup.h"

using namespace roz;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("SC4ROZ");
  // The icon of every title bar; the desktop file's name lets a Wayland
  // desktop match the windows to the installed menu entry and its icon.
  QApplication::setWindowIcon(programIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("sc4roz"));

  // Declared before the window, so that they outlive it.
  WindowPositions positions;
  std::unique_ptr<ExitCleanup> exitCleanup;
  std::unique_ptr<MainWindow> window;
  // The window positions of the settings file (twips) and the document's
  // (pixels), in the file's order.
  const auto windowsInFileOrder = [](WindowPositions& p) {
    return std::array<std::pair<WindowName, TwipsPoint*>, 4>{{{WindowName::Main, &p.main},
                                                              {WindowName::BitmapLoader, &p.bitmapLoader},
                                                              {WindowName::MatrixSorter, &p.matrixSorter},
                                                              {WindowName::ExemplarOptions, &p.exemplarOptions}}};
  };
  const auto placeWindows = [&](WindowPositions read) {
    for (const auto& [name, twips] : windowsInFileOrder(read))
      window->document().setWindowPos(name, windowPixels(*twips));
  };
  // The main window comes into being, hidden, the first time anything needs
  // it: the environment checks or the first message box, which centres itself
  // over it.
  auto ensureWindow = [&]() -> MainWindow& {
    if (!window) {
      window = std::make_unique<MainWindow>(windowPixels(positions.main));
      placeWindows(positions);
      window->onEndWork = [&positions, &exitCleanup, &window, &windowsInFileOrder] {
        if (!exitCleanup) return;
        for (const auto& [name, twips] : windowsInFileOrder(positions))
          *twips = windowTwips(window->document().windowPos(name));
        exitCleanup->endWork(positions);
      };
      registerJobs(*window);
    }
    return *window;
  };
  // Start-up and the exit clean-up ask in the window's message box too.
  const AskFunction ask = [&](Message message, const QString& param) { return ensureWindow().ask(message, param); };
  StartupHooks hooks;
  hooks.ask = ask;
  // A missing or unreadable settings file beeps before any window exists.
  hooks.beep = [] { QApplication::beep(); };
  // A window made before the positions were read stays where it is; only the
  // positions it will save are those read.
  hooks.positionsRead = [&positions, &window, &placeWindows](const WindowPositions& read) {
    positions = read;
    if (!window) return;
    placeWindows(read);
  };
  hooks.ensureMainWindow = [&] { ensureWindow(); };
  hooks.showMainWindow = [&] { ensureWindow().show(); };
  hooks.recoverFrameFolders = recoverFrameFolders;
  const StartupResult start = startProgram(QCoreApplication::applicationDirPath(), hooks);
  if (!start.started) return refusedStartExitStatus(start);
  ensureWindow().document().setFolders(start.folders);
  ensureWindow().document().setDevMode(start.devMode);
  // What the recovery put right is said once, in the status line.
  if (!start.repairs.isEmpty())
    ensureWindow().jobContext().setStatus(StatusState::NotReady, repairsStatusText(start.repairs));
  // A settings file that cannot be saved at exit is said in the status line.
  exitCleanup = std::make_unique<ExitCleanup>(start, ask, [&window](const QString& text) {
    window->jobContext().setStatus(StatusState::Error, text);
    window->jobContext().paintNow();
  });
  return app.exec();
}
