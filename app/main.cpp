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
  App.folders.app = QCoreApplication::applicationDirPath();

  std::unique_ptr<Form1> form;
  // The main window comes into being, hidden, the first time anything needs
  // it: the environment checks or the first message box, which centres itself
  // over it.
  auto ensureForm = [&form]() -> QWidget* {
    if (!form) {
      form = std::make_unique<Form1>();
      form->OnEndWork = [] { End_Work(); };
      Register_Jobs(*form);
    }
    return form.get();
  };
  SetMsgDialogParent(ensureForm);
  SetMsgPresenter(MsgDialog_Present);

  StartupHooks hooks;
  hooks.EnsureMainWindow = [&] { ensureForm(); };
  hooks.ShowMainWindow = [&] { ensureForm()->show(); };
  if (!Main_Start(hooks)) return 0;
  return app.exec();
}
