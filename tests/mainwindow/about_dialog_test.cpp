// The about box: its two faces, its place over the main window, the Help
// entries that open it and its "Test Run Manual" button.
#include "mainwindow/dialogs/about_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "answering_modal_runner.h"
#include "document_edits.h"
#include "mainwindow/main_window.h"
#include "startup/program_info.h"
#include "support/recording_file_viewer.h"
#include "support/wait.h"
#include "window_controls.h"

namespace roz {

namespace {

using test::child;

// The history lines as the about face must list them, byte for byte.
const char* const kExpectedHistory[22] = {
    "30/04/08 1-0-274 BF Occupant Size Error: W,H,D to D,H,W",
    "15/09/08 1-0-300 RV Day and night setting",
    "19/04/09 1-0-302 RV Def.size 248x248 to 124x124",
    "26/04/09 1-0-302 RV Add Message - Close LotEditor!",
    "26/04/09 1-0-306 RV Add Frame Counter",
    "27/04/09 1-1-001 RV Took off 990 limt",
    "29/04/09 1-1-004 BF ROZ's Position on Screen",
    "29/04/09 1-1-005 BF Prop Counting Error",
    "29/04/09 1-1-006 RV Some Messages",
    "09/05/09 1-1-008 BF F-counter",
    "09/05/09 1-1-020 BF Maxscript: Crush by no-name",
    "28/05/09 1-1-028 RV Enable to intake Alpha from BAT",
    "29/05/09 1-1-030 BF Sequence time: cannot delete last 1",
    "29/05/09 1-1-030 BF Animation counter: 0 to 1",
    "30/05/09 1-1-032 BF Trimming error after F.N. changed",
    "03/06/09 1-1-032 BF Max. Frame-number mis-count",
    "06/06/09 1-1-043 RV Anim-window Alpha-view",
    "07/06/09 1-1-057 RV Parameters for Shadow Merging",
    "13/06/09 1-1-062 BF TextBox for Renaming",
    "13/06/09 1-1-074 RV Add Blank Frames",
    "18/06/09 1-1-086 BF OccupantSize DHW to WHD",
    "20/06/09 1-1-090 BF Rotation - WSEN to SENW",
};

// The five lines of the how-to face, matched byte for byte against labels howToLine0 to
// howToLine4.
const char* const kExpectedHowTo[5] = {
    " Manual",
    "1. Enjoy  gmax Animation",
    "2. Enjoy ROZ Animation",
    "3. Enjoy  LotEditor Animation",
    "4. Enjoy SimCity4 Animation",
};

// "Version 1. 2. 3" for the version the build files set ("1.2.3").
QString expectedVersionLine() {
  // A two-part version such as "4.10" gives "Version 4. 10". Each dot becomes a dot and a space;
  // nothing else changes.
  return QStringLiteral("Version ") +
         QStringLiteral(ROZ_PROJECT_VERSION).split(QLatin1Char('.')).join(QStringLiteral(". "));
}

// A row counts as visible only when its rectangle is non-empty and lies wholly inside the
// viewport. A row that has not been laid out yet has an empty rectangle, so it reads as not
// visible and waitUntil keeps polling.
bool fullyVisible(QListWidget& list, int row) {
  const QRect item = list.visualItemRect(list.item(row));
  return !item.isEmpty() && list.viewport()->rect().contains(item);
}

TEST(AboutDialogTest, AboutFaceShowsTitleVersionAndTheHistoryScrolledToItsLastLine) {
  AboutDialog box(AboutFace::About, {});
  EXPECT_EQ(box.windowTitle(), QStringLiteral("About SC4ROZ"));
  EXPECT_EQ(child<QLabel>(box, "titleLabel")->text(), QStringLiteral("SC4ROZ"));
  EXPECT_EQ(child<QLabel>(box, "versionLabel")->text(), expectedVersionLine());
  EXPECT_EQ(child<QLabel>(box, "historyHeading")->text(), QStringLiteral("History    BF: bug fixed   RV: revised   "));
  EXPECT_EQ(child<QLabel>(box, "logoLabel0")->text(), QStringLiteral("ROZ"));
  EXPECT_EQ(child<QLabel>(box, "logoLabel1")->text(), QStringLiteral("ROZ"));
  EXPECT_EQ(child<QPushButton>(box, "okButton")->text(), QStringLiteral("O K"));
  EXPECT_TRUE(child<QFrame>(box, "howToPanel")->isHidden());

  QListWidget& list = *child<QListWidget>(box, "historyList");
  // The count is checked first, so list.item(i) in the loop never returns null.
  ASSERT_EQ(list.count(), 22);
  for (int i = 0; i < 22; ++i) EXPECT_EQ(list.item(i)->text(), QLatin1String(kExpectedHistory[i])) << "line " << i + 1;
  // The box's list and aboutHistoryLines() agree on 22 lines.
  EXPECT_EQ(aboutHistoryLines().size(), 22);

  box.show();
  // Scrolling to the last line only takes effect once the shown box is laid out, hence the wait.
  // The ASSERT stops the test if it never happens.
  ASSERT_TRUE(test::waitUntil([&] { return fullyVisible(list, 21); }));
  // The list is shorter than the history: it really is scrolled.
  EXPECT_FALSE(fullyVisible(list, 0));
  EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
  // A positive maximum rules out the empty case, where value and maximum are both 0 and the
  // previous check would pass without any scrolling.
  EXPECT_GT(list.verticalScrollBar()->maximum(), 0);
}

TEST(AboutDialogTest, HowToFaceCoversTheBoxWithItsLinesAndTheManualButton) {
  int manualsOpened = 0;
  // The box does not open the manual itself. It calls this callback, and the test counts the
  // calls.
  AboutDialog box(AboutFace::HowTo, [&] { ++manualsOpened; });
  EXPECT_EQ(box.windowTitle(), QStringLiteral("How to use SC4ROZ"));
  QFrame& panel = *child<QFrame>(box, "howToPanel");
  EXPECT_FALSE(panel.isHidden());
  // The panel covers the whole client area of the box, so the about face beneath it is not seen.
  EXPECT_EQ(panel.geometry(), box.rect());
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(child<QLabel>(box, QStringLiteral("howToLine%1").arg(i))->text(), QLatin1String(kExpectedHowTo[i]));
  // The about face stays empty under the panel.
  EXPECT_EQ(child<QListWidget>(box, "historyList")->count(), 0);
  EXPECT_EQ(child<QLabel>(box, "versionLabel")->text(), QString());

  QPushButton& manual = *child<QPushButton>(box, "manualButton");
  EXPECT_EQ(manual.text(), QStringLiteral("Test Run Manual"));
  manual.click();
  EXPECT_EQ(manualsOpened, 1);
  // The manual opens beside the box, which stays open.
  EXPECT_EQ(box.result(), 0);
}

TEST(AboutDialogTest, OkClosesTheBox) {
  AboutDialog box(AboutFace::About, {});
  box.show();
  child<QPushButton>(box, "okButton")->click();
  EXPECT_FALSE(box.isVisible());
  // OK closes the box through accept, so the result is Accepted and not a rejection.
  EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST(AboutDialogTest, CentresItselfOverTheWindowItIsOpenedFor) {
  struct Case {
    QRect window;
  };
  // With a 400x300 frame, the first window gives (100+160, 80+115) = (260,195). The second gives
  // (-300+120, 10+90) = (-180,100), so negative coordinates are kept. The third gives (0+21/2,
  // 0+41/2) = (10,20), with integer division truncating the odd remainders.
  const Case cases[] = {{QRect(100, 80, 720, 530)}, {QRect(-300, 10, 640, 480)}, {QRect(0, 0, 421, 341)}};
  for (const Case& c : cases) {
    QWidget window;
    window.setGeometry(c.window);
    AboutDialog box(AboutFace::About, {}, &window);
    const QRect outer = window.frameGeometry();
    // The frame's size is used because pos() places the frame's top-left corner, not the client
    // area.
    const QSize size = box.frameGeometry().size();
    EXPECT_EQ(box.pos(), QPoint(outer.left() + (outer.width() - size.width()) / 2,
                                outer.top() + (outer.height() - size.height()) / 2));
  }
}

// ---------------------------------------------------------------- the window

// Answers as the window tests' runner does, and keeps each message box's text.
class TextRecordingRunner : public test::AnsweringModalRunner {
 public:
  QStringList texts;
  // Each message box's label text goes into this class's own list. The base runner is still
  // called, so the box gets answered and its title is still recorded in asked.
  int exec(QDialog& dialog) override {
    if (qobject_cast<MessageBox*>(&dialog)) texts << child<QLabel>(dialog, "text")->text();
    return AnsweringModalRunner::exec(dialog);
  }
};

class AboutMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this, closing the last shown dialog or message box during a test could quit the
    // application.
    qApp->setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(app.isValid());
    window = std::make_unique<MainWindow>();
    // No-op handlers, so ending work or a quit request from the window does nothing to the test
    // process.
    window->onEndWork = [] {};
    window->onQuit = [] {};
    // Clears any command the window scheduled on its own. The later pendingCommand() check then
    // reflects only what the Help entries did.
    window->cancelPendingCommand();
    // The temporary folder stands in for the program folder, which is where the manual files are
    // looked for.
    test::setWorkFolder(window->document(), &WorkFolders::app, app.path());
    auto runner = std::make_unique<TextRecordingRunner>();
    // The window takes ownership of the runner and of the viewer. The raw pointers kept here stay
    // valid only while the window lives.
    modal = runner.get();
    window->setModalRunner(std::move(runner));
    auto recording = std::make_unique<test::RecordingFileViewer>();
    viewer = recording.get();
    window->setFileViewer(std::move(recording));
    ui = test::findControls(*window);
  }

  // Opens the box from a Help entry; what the box showed when it opened.
  struct Opened {
    QString caption;
    bool howToShown = false;
    int historyLines = 0;
    QRect frame;
  };
  // Triggering the entry runs the about box through the modal runner before trigger() returns. By
  // then onDialog has recorded the box's state, pressed the manual button if asked, and closed it
  // with OK, so the returned list holds one entry per box shown.
  std::vector<Opened> openFrom(QAction* entry, bool pressManual = false) {
    std::vector<Opened> seen;
    modal->onDialog = [&](QDialog& dialog) {
      // A failed ASSERT here returns only from the lambda. The size checks by the caller then
      // catch a box that was not recorded.
      ASSERT_NE(qobject_cast<AboutDialog*>(&dialog), nullptr);
      seen.push_back({dialog.windowTitle(), !child<QFrame>(dialog, "howToPanel")->isHidden(),
                      child<QListWidget>(dialog, "historyList")->count(), dialog.frameGeometry()});
      if (pressManual) child<QPushButton>(dialog, "manualButton")->click();
      child<QPushButton>(dialog, "okButton")->click();
    };
    entry->trigger();
    return seen;
  }

  QTemporaryDir app;
  std::unique_ptr<MainWindow> window;
  TextRecordingRunner* modal = nullptr;
  test::RecordingFileViewer* viewer = nullptr;
  MainWindowControls ui;
};

TEST_F(AboutMenuTest, EachHelpEntryOpensItsFaceCentredOverTheWindow) {
  window->setGeometry(200, 150, 720, 530);
  // Read after setGeometry, because the expected centre is computed from the window's outer frame,
  // title bar included.
  const QRect outer = window->frameGeometry();
  EXPECT_EQ(ui.howToUseAction->text(), QStringLiteral("How to Use"));
  EXPECT_EQ(ui.aboutAction->text(), QStringLiteral("About ROZ"));

  const std::vector<Opened> howTo = openFrom(ui.howToUseAction);
  ASSERT_EQ(howTo.size(), 1u);
  EXPECT_EQ(howTo[0].caption, QStringLiteral("How to use SC4ROZ"));
  EXPECT_TRUE(howTo[0].howToShown);
  EXPECT_EQ(howTo[0].historyLines, 0);

  const std::vector<Opened> about = openFrom(ui.aboutAction);
  ASSERT_EQ(about.size(), 1u);
  EXPECT_EQ(about[0].caption, QStringLiteral("About SC4ROZ"));
  EXPECT_FALSE(about[0].howToShown);
  EXPECT_EQ(about[0].historyLines, 22);
  // Both faces are centred by the same rule, each using its own frame size.
  for (const Opened& box : {howTo[0], about[0]})
    EXPECT_EQ(box.frame.topLeft(), QPoint(outer.left() + (outer.width() - box.frame.width()) / 2,
                                          outer.top() + (outer.height() - box.frame.height()) / 2));
  // Opening either face asks no message box.
  EXPECT_TRUE(modal->asked.empty());
  // Nothing is scheduled by either entry.
  EXPECT_EQ(window->pendingCommand(), Command::None);
}

TEST_F(AboutMenuTest, TestRunManualOpensReadmeChmWhenThereElseTheInstalledManual) {
  // A temporary QFile that is opened for writing and then destroyed leaves an empty file, which is
  // enough to count as present.
  QFile(app.filePath("manual.html")).open(QIODevice::WriteOnly);
  openFrom(ui.howToUseAction, true);
  EXPECT_EQ(viewer->opened, QStringList{app.filePath("manual.html")});

  QFile(app.filePath("Readme.chm")).open(QIODevice::WriteOnly);
  openFrom(ui.howToUseAction, true);
  // viewer->opened accumulates across opens. Once Readme.chm exists it is chosen over manual.html,
  // which is still there.
  EXPECT_EQ(viewer->opened, (QStringList{app.filePath("manual.html"), app.filePath("Readme.chm")}));
  EXPECT_TRUE(modal->asked.empty());
}

TEST_F(AboutMenuTest, NoHelpFileOrNoViewerIsReportedWithThePathAndTheReason) {
  // Nothing beside the program.
  openFrom(ui.howToUseAction, true);
  EXPECT_TRUE(viewer->opened.isEmpty());
  EXPECT_EQ(modal->asked, std::vector<QString>{QStringLiteral("[ROZ]:Error")});
  ASSERT_EQ(modal->texts.size(), 1);
  // With no help file at all, the error names manual.html, the file looked for last, together with
  // the reason.
  EXPECT_EQ(modal->texts[0], QStringLiteral("Error : Can't show the help file\n\"%1\":\nthe file is not there")
                                 .arg(app.filePath("manual.html")));

  // The manual is there, but no viewer starts.
  QFile(app.filePath("manual.html")).open(QIODevice::WriteOnly);
  // The viewer's start failure text is passed into the message unchanged.
  viewer->failure = QStringLiteral("xdg-open could not be started: No such file or directory");
  openFrom(ui.howToUseAction, true);
  EXPECT_EQ(viewer->opened, QStringList{app.filePath("manual.html")});
  ASSERT_EQ(modal->texts.size(), 2);
  EXPECT_EQ(modal->texts[1],
            QStringLiteral(
                "Error : Can't show the help file\n\"%1\":\nxdg-open could not be started: No such file or directory")
                .arg(app.filePath("manual.html")));

  // The viewer starts, but finds nothing to show the file with: said when it ends.
  viewer->failure.clear();
  openFrom(ui.howToUseAction, true);
  // The viewer has started, so no error is shown yet. The report waits for failLater, which stands
  // for the viewer's later end.
  ASSERT_EQ(modal->texts.size(), 2);
  ASSERT_TRUE(viewer->failLater);
  viewer->failLater(QStringLiteral("xdg-open found no program that can show it (status 3)"));
  ASSERT_EQ(modal->texts.size(), 3);
  EXPECT_EQ(
      modal->texts[2],
      QStringLiteral("Error : Can't show the help file\n\"%1\":\nxdg-open found no program that can show it (status 3)")
          .arg(app.filePath("manual.html")));
  // Each of the three failures is shown in a box titled "[ROZ]:Error".
  EXPECT_EQ(modal->asked, std::vector<QString>(3, QStringLiteral("[ROZ]:Error")));
}

}  // namespace

}  // namespace roz
