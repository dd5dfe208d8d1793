// Shared entry point of every test program: one application object, headless
// under QT_QPA_PLATFORM=offscreen. The build says which one (ROZ_TEST_APP_*):
// the window tests need a QApplication, the layers below a QGuiApplication for
// pictures and fonts, the platform layer only a QCoreApplication.
#include <gtest/gtest.h>

#include "platform/file_ops.h"

#if defined(ROZ_TEST_APP_Widgets)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(ROZ_TEST_APP_Gui)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TestApplication app(argc, argv);
  // What the tests check is what the folders hold: they do not wait for the
  // disk (the fault seam still makes a flush fail where a test asks).
  roz::setDiskFlushForTests(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
