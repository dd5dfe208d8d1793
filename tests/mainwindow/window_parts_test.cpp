// The pieces the main window is built from: the status line, the picture
// boxes and the window as its jobs' window side and context see it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "mainwindow/command_state.h"
#include "mainwindow/main_window.h"
#include "mainwindow/widgets/canvas_view.h"
#include "mainwindow/widgets/status_label.h"
#include "window_controls.h"

namespace roz {

namespace {

TEST(StatusLabelTest, CaptionAndBackgroundColour) {
  StatusLabel label;
  StatusLabel& line = label;
  line.setCaption(QStringLiteral("Going ON"));
  EXPECT_EQ(line.caption(), "Going ON");
  EXPECT_EQ(label.text(), "Going ON");
  const QColor cases[] = {
      QColor(255, 255, 0),    // yellow
      QColor(128, 255, 128),  // light green
      QColor(255, 0, 0),      // red
      QColor(192, 255, 192),
  };
  for (const QColor& c : cases) {
    line.setBackColour(c);
    EXPECT_EQ(label.palette().color(QPalette::Window), c) << c.name().toStdString();
    EXPECT_EQ(label.backColour(), c);
    EXPECT_TRUE(label.autoFillBackground());
  }
  line.repaintNow();  // hidden: nothing to paint, must not fail
}

// A status text too long for the line stays readable in full: the line's
// tooltip always holds the whole text shown.
TEST(StatusLabelTest, TheWholeTextIsItsTooltip) {
  StatusLabel label;
  label.resize(120, 20);
  const QString text = QStringLiteral(
      "Saving BMP-Files FAILED --- The file \"/home/user/gmax/gamepacks/BAT/ROZ/Fountain/"
      "Fountain_000001_Z5S_DT00.BMP\" cannot be written: No space left on device");
  label.setCaption(text);
  EXPECT_GT(label.fontMetrics().horizontalAdvance(text), label.width());
  EXPECT_EQ(label.toolTip(), text);
  label.setCaption(QString());
  EXPECT_EQ(label.toolTip(), QString());
}

TEST(CanvasViewTest, StartsBlackAndFollowsItsCanvasOnRefresh) {
  QWidget parent;
  CanvasView view(&parent, 256, 256);
  Canvas& canvas = view.canvas();
  ASSERT_EQ(canvas.width(), 256);
  ASSERT_EQ(canvas.height(), 256);
  for (int y : {0, 128, 255})
    for (int x : {0, 77, 255}) EXPECT_EQ(canvas.Image().pixel(x, y), qRgb(0, 0, 0));

  canvas.setSize(100, 40);
  canvas.mutableImage().fill(qRgb(10, 200, 30));
  EXPECT_EQ(view.size(), QSize(256, 256));  // nothing shown until Refresh
  canvas.Refresh();
  EXPECT_EQ(view.size(), QSize(100, 40));
  const QImage shown = view.grab().toImage();
  EXPECT_EQ(shown.pixel(50, 20), qRgb(10, 200, 30));
}

TEST(CanvasViewTest, OverlayDrawsOnlyWithAVisibleBorder) {
  QWidget parent;
  CanvasView view(&parent, 64, 64);
  const QColor green(0, 255, 0), blue(0, 0, 255);
  view.overlayBox = OverlayBox{QRect(10, 10, 20, 20), green, Qt::SolidLine, true};
  view.overlayLines[0] = OverlayLine{QLine(40, 0, 40, 63), blue, Qt::SolidLine, true};
  view.overlayLines[1] = OverlayLine{QLine(0, 50, 63, 50), blue, Qt::NoPen, true};
  QImage img = view.grab().toImage();
  EXPECT_EQ(img.pixel(10, 15), qRgb(0, 255, 0));  // box border
  EXPECT_EQ(img.pixel(29, 15), qRgb(0, 255, 0));  // right edge inside its width
  EXPECT_EQ(img.pixel(15, 15), qRgb(0, 0, 0));    // not filled
  EXPECT_EQ(img.pixel(40, 5), qRgb(0, 0, 255));   // centre line
  EXPECT_EQ(img.pixel(20, 50), qRgb(0, 0, 0));    // transparent line
  view.overlayBox.visible = false;
  img = view.grab().toImage();
  EXPECT_EQ(img.pixel(10, 15), qRgb(0, 0, 0));
}

class WindowViewTest : public ::testing::Test {
 protected:
  void TearDown() override {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }
};

TEST_F(WindowViewTest, ForwardsToTheWindow) {
  MainWindow form;
  WindowView& view = form;
  form.cancelPendingCommand();
  const MainWindowControls ui = test::findControls(form);

  view.schedule(Command::MakeDat);
  EXPECT_EQ(form.pendingCommand(), Command::MakeDat);
  EXPECT_TRUE(form.commandDue());

  view.setCommandState(CommandState::Busy);
  EXPECT_FALSE(ui.abortButton->isHidden());
  view.setCommandState(CommandState::NothingLoaded);
  EXPECT_TRUE(ui.abortButton->isHidden());

  view.setCaption(QString());
  EXPECT_EQ(form.windowTitle(), "SC4ROZ - Velmora");

  bool posted = false;
  QTimer::singleShot(0, &form, [&posted] { posted = true; });
  form.jobContext().yield();
  EXPECT_TRUE(posted);
}

}  // namespace

}  // namespace roz
