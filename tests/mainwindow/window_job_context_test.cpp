// The main window as its jobs' context: the status line's four looks, the
// stop flag, the button marks, questions, the mouse pointer and the picture.
#include "mainwindow/window_job_context.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWindow>
#include <functional>

#include "answering_modal_runner.h"
#include "mainwindow/main_window.h"
#include "mainwindow/widgets/canvas_view.h"
#include "mainwindow/widgets/paint_pacer.h"
#include "mainwindow/widgets/status_label.h"
#include "paint_watch.h"
#include "preview/canvas.h"
#include "support/qt_print.h"
#include "support/wait.h"
#include "window_controls.h"

namespace roz {

namespace {

class WindowJobContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<MainWindow>();
    window->cancelPendingCommand();
    ui = test::findControls(*window);
  }
  void TearDown() override {
    window.reset();
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }
  JobContext& context() { return window->jobContext(); }
  int beeps() { return static_cast<WindowJobContext&>(context()).beeps(); }

  std::unique_ptr<MainWindow> window;
  MainWindowControls ui;
};

TEST_F(WindowJobContextTest, StatusLineShowsTheStatesLookAndText) {
  const struct {
    StatusState state;
    const char* before;
    const char* text;
    const char* caption;
    QColor colour;
    int beeps;
  } cases[] = {
      {StatusState::NotReady, "x", "", "Not Ready", QColor(255, 255, 0), 0},
      {StatusState::Ready, "x", "", "Ready", QColor(128, 255, 128), 0},
      {StatusState::Error, "x", "", "Error", QColor(255, 0, 0), 1},
      {StatusState::GoingOn, "x", "", "Going ON", QColor(192, 255, 192), 0},
      {StatusState::Ready, "x", "READY", "READY", QColor(128, 255, 128), 0},
      {StatusState::Error, "x", "Failed", "Failed", QColor(255, 0, 0), 1},
      {StatusState::NotReady, "x", "Loading", "Loading", QColor(255, 255, 0), 0},
      {StatusState::Error, "x", "Disk full", "Disk full", QColor(255, 0, 0), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ui.statusLine->setCaption(QLatin1String(c.before));
    const int beepsBefore = beeps();
    context().setStatus(c.state, QLatin1String(c.text));
    EXPECT_EQ(ui.statusLine->caption(), QLatin1String(c.caption));
    EXPECT_EQ(context().statusText(), QLatin1String(c.caption));
    EXPECT_EQ(ui.statusLine->backColour(), c.colour);
    EXPECT_EQ(ui.statusLine->palette().color(QPalette::Window), c.colour);  // as it is painted
    EXPECT_EQ(beeps() - beepsBefore, c.beeps);
  }
}

TEST_F(WindowJobContextTest, ClearingTheStatusTextKeepsItsLook) {
  context().setStatus(StatusState::Error, QStringLiteral("Failed"));
  context().clearStatusText();
  EXPECT_EQ(ui.statusLine->caption(), QString());
  EXPECT_EQ(ui.statusLine->backColour(), QColor(255, 0, 0));
  // A progress text shows in the "Going ON" look, an empty one clears it.
  setProgressText(context(), QStringLiteral("Loading"));
  EXPECT_EQ(ui.statusLine->caption(), QStringLiteral("Loading"));
  EXPECT_EQ(ui.statusLine->backColour(), QColor(192, 255, 192));
  setProgressText(context(), QString());
  EXPECT_EQ(ui.statusLine->caption(), QString());
}

TEST_F(WindowJobContextTest, StopLastsUntilTheCommandStateChanges) {
  EXPECT_FALSE(context().stopRequested());
  context().requestStop();
  EXPECT_TRUE(context().stopRequested());
  EXPECT_TRUE(window->stopRequested());
  window->setCommandState(CommandState::Busy);
  EXPECT_FALSE(context().stopRequested());
  window->requestStop();
  EXPECT_TRUE(context().stopRequested());
}

TEST_F(WindowJobContextTest, MarksColourTheZoomAndViewButtons) {
  const struct {
    WorkMark mark;
    bool filled;
    QColor colour;
  } cases[] = {
      {WorkMark::Loading, true, QColor(0xFF, 0xFF, 0x80)},
      {WorkMark::Trimming, true, QColor(0x00, 0xFF, 0x00)},
      {WorkMark::None, false, QColor()},
  };
  for (const auto& c : cases) {
    context().markZoom(2, c.mark);
    context().markView(3, c.mark);
    for (QWidget* button : {static_cast<QWidget*>(ui.zoomOptions[2]), static_cast<QWidget*>(ui.viewOptions[3])}) {
      EXPECT_EQ(button->autoFillBackground(), c.filled) << int(c.mark);
      if (c.filled) {
        EXPECT_EQ(button->palette().color(QPalette::Window), c.colour) << int(c.mark);
      }
    }
  }
  // Indices outside the buttons are ignored.
  context().markZoom(5, WorkMark::Loading);
  context().markView(-1, WorkMark::Loading);
}

TEST_F(WindowJobContextTest, AsksThroughTheWindowsMessageBox) {
  auto runner = std::make_unique<test::AnsweringModalRunner>();
  test::AnsweringModalRunner& answering = *runner;
  window->setModalRunner(std::move(runner));
  const struct {
    Answer given;
    Answer expected;
  } cases[] = {{Answer::Yes, Answer::Yes}, {Answer::No, Answer::No}, {Answer::Closed, Answer::Closed}};
  for (const auto& c : cases) {
    answering.answer = c.given;
    EXPECT_EQ(context().ask(Message::StopWork, QString()), c.expected);
  }
  EXPECT_EQ(answering.asked.size(), 3u);
  EXPECT_EQ(answering.asked.front(), buildMessage(QStringLiteral("StopWork"), QString()).title);
}

TEST_F(WindowJobContextTest, MousePointerIsOneOverrideChangedInPlace) {
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  context().setPointer(MousePointer::ArrowHourglass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
  context().setPointer(MousePointer::Hourglass);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  context().setPointer(MousePointer::Hourglass);
  context().setPointer(MousePointer::Default);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  context().setPointer(MousePointer::Default);  // twice is harmless
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // A window closed while a job's pointer is up gives the normal one back.
  context().setPointer(MousePointer::Hourglass);
  window.reset();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WindowJobContextTest, PictureGoesIntoThePreview) {
  QImage picture(256, 256, QImage::Format_RGB32);
  picture.fill(qRgb(10, 20, 30));
  context().showPicture(picture);
  EXPECT_EQ(window->previewCanvas().Image().pixel(5, 5), qRgb(10, 20, 30));
  EXPECT_EQ(&window->previewCanvas(), &ui.preview->canvas());
}

QImage Uniform(int value) {
  QImage picture(256, 256, QImage::Format_RGB32);
  picture.fill(qRgb(value % 256, 7, 9));
  return picture;
}

// What a job shows while it works is painted on screen, at the pace the
// window paints, not once for every call.
class PacedJobContextTest : public WindowJobContextTest {
 protected:
  void SetUp() override {
    WindowJobContextTest::SetUp();
    auto runner = std::make_unique<test::AnsweringModalRunner>();
    modal = runner.get();
    window->setModalRunner(std::move(runner));
    window->show();
    ASSERT_TRUE(test::waitUntil([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    test::pumpEvents(50);  // the first paints of the window
    canvas = std::make_unique<test::PaintWatch>(
        ui.preview, [this] { return QString::number(qRed(ui.preview->canvas().Image().pixel(3, 3))); });
    status = std::make_unique<test::PaintWatch>(ui.statusLine, [this] { return ui.statusLine->text(); });
    mark = std::make_unique<test::PaintWatch>(ui.zoomOptions[1], [this] {
      QWidget* b = ui.zoomOptions[1];
      return b->autoFillBackground() ? b->palette().color(QPalette::Window).name() : QStringLiteral("face");
    });
  }
  // One step of a job: a picture, a progress text and a mark.
  void Show(int step) {
    context().showPicture(Uniform(step));
    context().setStatus(StatusState::GoingOn, QStringLiteral("Step %1").arg(step));
    context().markZoom(1, step % 2 ? WorkMark::Loading : WorkMark::Trimming);
  }
  QString MarkName(int step) { return workMarkColour(step % 2 ? WorkMark::Loading : WorkMark::Trimming).name(); }

  test::AnsweringModalRunner* modal = nullptr;
  std::unique_ptr<test::PaintWatch> canvas, status, mark;
};

TEST_F(PacedJobContextTest, ManyPicturesAndTextsInARowPaintAtTheWindowsPace) {
  QElapsedTimer clock;
  clock.start();
  // Steps for a few intervals at least, so that the held paints come due
  // while the job works.
  int steps = 0;
  while (steps < 300 || clock.elapsed() < 5 * PaintPacer::kIntervalMs) {
    Show(steps++);
    context().yield();  // every turn of the event loop could paint
  }
  // At most one paint per interval, one for the first change and one for
  // the interval under way; and the window is painted while the job works.
  const int bound = int(clock.elapsed() / PaintPacer::kIntervalMs) + 3;
  ASSERT_LT(bound, steps) << "too slow a run to tell";
  for (test::PaintWatch* watch : {canvas.get(), status.get(), mark.get()}) {
    EXPECT_LE(watch->paints, bound);
    EXPECT_GE(watch->paints, 1);
  }
  // The widgets hold the last at once, whatever is painted.
  const int last = steps - 1;
  EXPECT_EQ(ui.statusLine->caption(), QStringLiteral("Step %1").arg(last));
  EXPECT_EQ(ui.preview->canvas().Image().pixel(3, 3), Uniform(last).pixel(3, 3));
  static_cast<WindowJobContext&>(context()).paintPending();
  EXPECT_EQ(status->lastPainted, QStringLiteral("Step %1").arg(last));
  EXPECT_EQ(canvas->lastPainted, QString::number(last % 256));
  EXPECT_EQ(mark->lastPainted, MarkName(last));
}

TEST_F(PacedJobContextTest, TheLastOfEachIsOnScreenBeforeAQuestionAndWhenTheJobEnds) {
  QStringList atQuestion;
  modal->onAsked = [&](const QString&) {
    atQuestion << status->lastPainted << canvas->lastPainted << mark->lastPainted;
  };
  // A job of the window's that the preview's double-click runs at once:
  // no turn of the event loop comes between its end and the checks, so
  // what is painted then is what the job's end painted.
  window->document().setAnimLoaded(true);
  window->setCommandState(CommandState::Idle);
  bool ran = false;
  window->onPreviewDoubleClick = [this, &ran] {
    // No yield in between: nothing but the question and the end paints.
    for (int step = 0; step < 50; ++step) Show(step);
    context().ask(Message::StopWork, QString());
    for (int step = 50; step < 100; ++step) Show(step);
    ran = true;
  };
  const QPointF at(10, 10);
  QMouseEvent click(QEvent::MouseButtonDblClick, at, ui.preview->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(ui.preview, &click);
  ASSERT_TRUE(ran);
  EXPECT_EQ(atQuestion, (QStringList{QStringLiteral("Step 49"), QString::number(49), MarkName(49)}));
  EXPECT_EQ(status->lastPainted, QStringLiteral("Step 99"));
  EXPECT_EQ(canvas->lastPainted, QString::number(99));
  EXPECT_EQ(mark->lastPainted, MarkName(99));
}

TEST_F(PacedJobContextTest, AnErrorIsOnScreenWithItsBeep) {
  // Texts in a row that wait for their paint, then the error.
  for (int step = 0; step < 20; ++step) Show(step);
  context().setStatus(StatusState::Error, QStringLiteral("Disk full"));
  EXPECT_EQ(status->lastPainted, QStringLiteral("Disk full"));
  EXPECT_EQ(canvas->lastPainted, QString::number(19));
}

}  // namespace

}  // namespace roz
