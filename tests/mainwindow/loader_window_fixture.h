#pragma once
// A real main window over a work folder (the frame-set fixture's root, its
// frame folders under ROZ): the Bitmap Loader it opens is handed to onLoader
// instead of waiting for a user, and its message boxes are answered through
// the modal seam.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <memory>

#include "answering_modal_runner.h"
#include "document_edits.h"
#include "framesets/frame_set_fixture.h"
#include "mainwindow/dialogs/bitmap_loader_dialog.h"
#include "mainwindow/main_window.h"
#include "scheduled_commands.h"
#include "support/wait.h"
#include "window_controls.h"

namespace roz::test {

class LoaderWindowTest : public frame_set_fixture::FrameSetTest {
 public:
  void SetUp() override {
    FrameSetTest::SetUp();
    qApp->setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    form.reset();
    FrameSetTest::TearDown();
  }

  QString Roz() const { return QDir(root_.path()).filePath(QStringLiteral("ROZ")); }

  // A new window, shown and set up, over the fixture's folders; its
  // message boxes answered OK.
  MainWindow& MakeReady() {
    form.reset();
    form = std::make_unique<MainWindow>();
    form->onEndWork = [] {};
    form->onQuit = [] {};
    auto runner = std::make_unique<AnsweringModalRunner>();
    modal = runner.get();
    modal->answer = Answer::Ok;
    modal->onDialog = [this](QDialog& dialog) {
      auto* loader = qobject_cast<BitmapLoaderDialog*>(&dialog);
      ASSERT_NE(loader, nullptr);
      ++opened;
      if (onLoader) onLoader(*loader);
    };
    form->setModalRunner(std::move(runner));
    ui = findControls(*form);
    form->show();
    EXPECT_TRUE(waitUntil([this] { return form->ready(); }));
    form->document().setFolders(folders_);
    test::setWorkFolder(form->document(), &WorkFolders::roz, Roz());
    return *form;
  }
  // The loader answers with the button on the folder name.
  void Answer(const char* button, const QString& folder = QString()) {
    onLoader = [button, folder](BitmapLoaderDialog& loader) {
      if (!folder.isEmpty()) {
        auto* list = child<QListWidget>(loader, QStringLiteral("folderList"));
        list->setCurrentItem(list->findItems(folder, Qt::MatchExactly).value(0));
      }
      child<QPushButton>(loader, QLatin1String(button))->click();
    };
  }
  // Waits until the scheduled jobs have run.
  bool Settled() { return runScheduledCommands(*form); }

  std::unique_ptr<MainWindow> form;
  AnsweringModalRunner* modal = nullptr;
  MainWindowControls ui;
  std::function<void(BitmapLoaderDialog&)> onLoader;
  int opened = 0;
};

}  // namespace roz::test
