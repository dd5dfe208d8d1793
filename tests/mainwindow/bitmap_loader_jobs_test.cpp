// The Bitmap Loader's folder commands in the real main window: the window's
// event loop turns while Copy F. and Delete F. run, their progress shows in
// its status line, ABORT asks its question through its modal seam, and a
// refusal (a full disk, a name of the program's own) reaches the user with
// its whole reason.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <cerrno>
#include <memory>

#include "answering_modal_runner.h"
#include "core/name_check.h"
#include "document_edits.h"
#include "framesets/frame_set_fixture.h"
#include "mainwindow/dialogs/bitmap_loader_dialog.h"
#include "mainwindow/dialogs/message_box.h"
#include "mainwindow/main_window.h"
#include "mainwindow/widgets/status_label.h"
#include "platform/file_ops.h"
#include "support/wait.h"
#include "typing.h"
#include "window_controls.h"

namespace roz {

namespace {

using namespace frame_set_fixture;
using test::child;

// Answers the message boxes as told (Yes to ABORT's question) and keeps the
// text of each.
class TextKeepingRunner : public test::AnsweringModalRunner {
 public:
  QStringList texts;
  int exec(QDialog& dialog) override {
    if (auto* text = dialog.findChild<QLabel*>(QStringLiteral("text"))) texts << text->text().simplified();
    return AnsweringModalRunner::exec(dialog);
  }
};

// A real main window over a work folder that holds the set Tower, and its
// Bitmap Loader, open.
class LoaderJobsTest : public FrameSetTest {
 protected:
  void SetUp() override {
    FrameSetTest::SetUp();
    qApp->setQuitOnLastWindowClosed(false);
    WriteSet(1, false);
    window_ = std::make_unique<MainWindow>();
    window_->onEndWork = [] {};
    window_->onQuit = [] {};
    auto runner = std::make_unique<TextKeepingRunner>();
    modal_ = runner.get();
    modal_->nextAnswer = [this] {
      return modal_->asked.back() == QLatin1String("[ROZ]:STOP") ? abortAnswer_ : Answer::Ok;
    };
    window_->setModalRunner(std::move(runner));
    window_->show();
    ASSERT_TRUE(test::waitUntil([this] { return window_->ready(); }));
    window_->document().setFolders(folders_);
    test::setWorkFolder(window_->document(), &WorkFolders::roz, Roz());
    loader_ = std::make_unique<BitmapLoaderDialog>(*window_, window_->jobContext(), window_.get());
    loader_->show();
    window_->jobContext().setStatus(StatusState::NotReady, QString());
  }
  void TearDown() override {
    loader_.reset();
    window_.reset();
    clearFileFaults();
    FrameSetTest::TearDown();
  }

  QString Roz() const { return QDir(root_.path()).filePath(QStringLiteral("ROZ")); }
  QPushButton* button(const char* name) { return child<QPushButton>(*loader_, QLatin1String(name)); }
  QStringList Rows() {
    auto* list = child<QListWidget>(*loader_, QStringLiteral("folderList"));
    QStringList rows;
    for (int r = 0; r < list->count(); ++r) rows << list->item(r)->text();
    return rows;
  }
  void Select(const QString& name) {
    auto* list = child<QListWidget>(*loader_, QStringLiteral("folderList"));
    list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
  }

  // What the window showed when its event loop first turned during a click.
  struct WhileRunning {
    bool turned = false;
    QString status;
    QString cancel;
  };
  // Clicks the loader's button; at the first turn of the event loop (which
  // only a job that does not hold the window gives), notes what the window
  // shows and, with abort, presses ABORT. The click returns when the job has
  // ended.
  WhileRunning Click(const char* name, bool abort) {
    WhileRunning seen;
    QTimer::singleShot(0, loader_.get(), [&] {
      seen.turned = true;
      seen.status = window_->statusLine().caption();
      seen.cancel = button("cancelButton")->text();
      if (abort) button("cancelButton")->click();
    });
    button(name)->click();
    return seen;
  }

  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<BitmapLoaderDialog> loader_;
  TextKeepingRunner* modal_ = nullptr;
  Answer abortAnswer_ = Answer::Yes;
};

// The window answers while a copy and a delete run, the status line counting
// the files; afterwards the list shows the result and the status line what
// it showed before.
TEST_F(LoaderJobsTest, CopyAndDeleteLeaveTheWindowAnswering) {
  const auto files = Snapshot(FramePath());
  const QString count = QString::number(QDir(FramePath()).entryList(QDir::Files).size());

  const WhileRunning copying = Click("copyButton", false);
  EXPECT_TRUE(copying.turned);
  EXPECT_EQ(copying.status, QStringLiteral("Copying \"Tower\": 0 of %1 files").arg(count));
  EXPECT_EQ(copying.cancel, QStringLiteral("ABORT"));
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Tower"), QStringLiteral("Tower_Copy(1)")}));
  EXPECT_EQ(Snapshot(QDir(Roz()).filePath(QStringLiteral("Tower_Copy(1)"))), files);
  EXPECT_EQ(window_->statusLine().caption(), QStringLiteral("Not Ready"));
  EXPECT_EQ(button("cancelButton")->text(), QStringLiteral("Cancel"));

  Select(QStringLiteral("Tower_Copy(1)"));
  const WhileRunning deleting = Click("deleteButton", false);
  EXPECT_TRUE(deleting.turned);
  EXPECT_EQ(deleting.status, QStringLiteral("Deleting \"Tower_Copy(1)\": 0 of %1 files").arg(count));
  EXPECT_EQ(deleting.cancel, QStringLiteral("ABORT"));
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("Tower")});
  EXPECT_TRUE(QDir(Roz()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() == 1);
  EXPECT_EQ(modal_->asked, std::vector<QString>{QStringLiteral("[ROZ]:Delete Folder")});
  EXPECT_TRUE(loader_->isVisible());
}

// ABORT asks the main window's question through its modal seam; Yes stops a
// copy with nothing left and a delete with the set whole.
TEST_F(LoaderJobsTest, AbortAsksTheWindowsQuestionAndStops) {
  const auto before = Snapshot(root_.path());
  EXPECT_TRUE(Click("copyButton", true).turned);
  EXPECT_EQ(modal_->asked, std::vector<QString>{QStringLiteral("[ROZ]:STOP")});
  EXPECT_EQ(modal_->texts, QStringList{QStringLiteral("ABORT this work ?")});
  EXPECT_EQ(Snapshot(root_.path()), before);

  modal_->asked.clear();
  EXPECT_TRUE(Click("deleteButton", true).turned);
  EXPECT_EQ(modal_->asked, (std::vector<QString>{QStringLiteral("[ROZ]:Delete Folder"), QStringLiteral("[ROZ]:STOP")}));
  EXPECT_EQ(Snapshot(root_.path()), before);
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("Tower")});
  EXPECT_FALSE(window_->stopRequested());
}

// A full disk during Copy F. is said in the system's words, and the copy
// leaves nothing behind.
TEST_F(LoaderJobsTest, AFullDiskIsSaidInTheSystemsWords) {
  const auto before = Snapshot(root_.path());
  injectFileFault(FileOp::Write, QDir(TempPath()).filePath(QStringLiteral("ROZ_COPY/Tower_Copy(1)/Anim.inf")), ENOSPC);
  Click("copyButton", false);
  EXPECT_EQ(modal_->asked, std::vector<QString>{QStringLiteral("[ROZ]:Error")});
  ASSERT_EQ(modal_->texts.size(), 1);
  EXPECT_TRUE(modal_->texts[0].contains(QLatin1String("Anim.inf\": No space left on device")))
      << modal_->texts[0].toStdString();
  EXPECT_FALSE(modal_->texts[0].contains(QLatin1String("Unknown error")));
  EXPECT_EQ(Snapshot(root_.path()), before);
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("Tower")});
}

// A new name that ends in one of the program's own folder suffixes is
// refused in the message box with the reason; nothing is renamed.
TEST_F(LoaderJobsTest, ANameOfTheProgramsOwnIsRefusedWithItsReason) {
  const auto before = Snapshot(root_.path());
  auto* box = child<QLineEdit>(*loader_, QStringLiteral("renameBox"));
  for (const char* name : {"Keep.ROZ_COPY", "Tower.ROZ_OLD", "Beta.roz_del7"}) {
    SCOPED_TRACE(name);
    modal_->texts.clear();
    Select(QStringLiteral("Tower"));
    button("renameButton")->click();
    test::Type(box, QLatin1String(name));
    test::key(box, Qt::Key_Return);
    ASSERT_EQ(modal_->texts.size(), 1);
    EXPECT_EQ(modal_->texts[0], QStringLiteral("Error : ") + nameProblemText(NameProblem::ProgramSuffix).simplified());
    test::key(box, Qt::Key_Escape);
  }
  EXPECT_EQ(Snapshot(root_.path()), before);
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("Tower")});
}

}  // namespace

}  // namespace roz
