#pragma once
// A shown, initialised main window with a set in memory as a load leaves it:
// 10 frames of 32 x 32 pixels in every zoom and view, the model "Tower",
// group AB12CD34, instance 56780000, its zooms and records kept for Reset,
// the idle state applied and the first zoom and view shown. Its questions
// are answered through the modal seam.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "answering_modal_runner.h"
#include "framesets/model/anim_model.h"
#include "framesets/preview_fixture.h"
#include "mainwindow/document/document.h"
#include "mainwindow/main_window.h"
#include "mainwindow/preview_panel.h"
#include "support/wait.h"
#include "window_controls.h"

namespace roz::test {

class LoadedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qApp->setQuitOnLastWindowClosed(false);
    form = std::make_unique<MainWindow>();
    form->onEndWork = [] {};
    form->onQuit = [] {};
    auto runner = std::make_unique<AnsweringModalRunner>();
    modal = runner.get();
    form->setModalRunner(std::move(runner));
    form->show();
    ASSERT_TRUE(waitUntil([this] { return form->ready(); }));
    ui = findControls(*form);
    Document& d = form->document();
    preview_fixture::LoadUniformModel(d.editSet(), 10, 32);
    d.editSet().modelName = QStringLiteral("Tower");
    d.editSet().groupIdText = QStringLiteral("AB12CD34");
    d.editSet().instanceIdText = QStringLiteral("56780000");
    storeZoomHeader(d.editSet());
    d.loadEnded();
    d.setAnimLoaded(true);
    form->setCommandState(CommandState::Idle);
    form->preview().showZoomAndView();
  }
  void TearDown() override {
    if (form) form->cancelPendingCommand();
    form.reset();
  }

  Document& Doc() { return form->document(); }

  std::unique_ptr<MainWindow> form;
  AnsweringModalRunner* modal = nullptr;
  MainWindowControls ui;
};

}  // namespace roz::test
