#pragma once
// The application object a benchmark of the program's windows runs under:
// on the platform QT_QPA_PLATFORM names, offscreen when it names none. It
// lives for one benchmark call.
#include <QApplication>

namespace roz {

namespace benchfix {

class WindowApp {
 public:
  WindowApp() : app_((setPlatform(), argc_), argv_) { app_.setQuitOnLastWindowClosed(false); }

 private:
  static void setPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int argc_ = 1;
  char name_[10] = "roz_bench";
  char* argv_[2] = {name_, nullptr};
  QApplication app_;
};

}  // namespace benchfix

}  // namespace roz
