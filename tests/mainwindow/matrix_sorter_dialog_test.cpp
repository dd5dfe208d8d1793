/*
 * Tests the Matrix Sorter dialog on its own. Each test loads a set into a fresh document, reads
 * one frame with readSorterFrame and opens the dialog on it. The dialog's finished signal is wired
 * to commitSorterAnswer, so its answer reaches the document as it closes. Drags are simulated by
 * sending press, move and release events straight to a picture label. The tests then read the
 * grid's order string, each picture's geometry, the labels and buttons, and the document's view.
 * Drop mode decides whether a drop swaps two pictures or pushes the rest along; a drop into the
 * margin grows the grid, and one far outside snaps back.
 */
#include "mainwindow/dialogs/matrix_sorter_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>

#include "framesets/target_set_fixture.h"
#include "window_controls.h"

namespace roz {

namespace {

using namespace target_set_fixture;

// The order the sorter starts with on a fresh 2 x 2 frame; a drag that moves nothing must leave it
// unchanged.
const QString kDefault4 = QStringLiteral("020200000001::01000203::..");
// The order after targets 1 and 2 trade places, as the exchange drag below produces.
const QString kExchange12 = QStringLiteral("020200000002::01000103::..");

// A mouse event on a widget at pos, in the widget's coordinates.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
  // The global position is mapped from the widget so that both positions agree, as a real event's
  // would; sendEvent delivers it at once, so its effect can be checked on return.
  QMouseEvent ev(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &ev);
}

// Drags a picture with the left button as a user does: down at a point in it,
// two moves that take it by offset in all, up where it then lies.
void Drag(QWidget* picture, QPoint offset) {
  const QPoint grab(10, 10);
  SendMouse(picture, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
  // Integer halves: for offset (-64, 64), half is (-32, 32), so the first move goes to (-22, 42).
  // The second, measured in the moved picture, goes to (10-64+32, 10+64-32) = (-22, 42) again. For
  // an odd offset the second move carries the remainder, so the total stays exact.
  const QPoint half(offset.x() / 2, offset.y() / 2);
  SendMouse(picture, QEvent::MouseMove, grab + half, Qt::NoButton, Qt::LeftButton);
  // The picture has moved by half: the pointer is at grab + offset - half in it now.
  SendMouse(picture, QEvent::MouseMove, grab + offset - half, Qt::NoButton, Qt::LeftButton);
  // Released at grab, because after both moves the picture lies with its grab point under the
  // pointer.
  SendMouse(picture, QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
}

// Tests that loop call SetUp again so that each case starts from a fresh document.
class MatrixSorterDialogTest : public TargetSetTest {
 protected:
  void SetUp() override {
    TargetSetTest::SetUp();
    // Closing or rejecting the dialog must not end the application, which Qt does by default when
    // its last window closes.
    qApp->setQuitOnLastWindowClosed(false);
    // Reassigned so that a repeated SetUp drops what the previous case put into the document.
    document_ = Document();
  }

  // The sorter on frame of zoom index 0, view 0 of a set of two frames of
  // four targets, loaded into the document.
  std::unique_ptr<MatrixSorterDialog> Open(int frame = 1) {
    MakeViews(2, 4, false);
    document_.replaceSet(set_);
    document_.setAnimLoaded(true);
    document_.setMaxTrimSize(kTrimSize);
    SorterFrameRead read = readSorterFrame(document_.set(), true, 0, 0, frame);
    // EXPECT rather than ASSERT: the dialog is still built, and a failure prints the reader's
    // reason from read.why.
    EXPECT_EQ(read.outcome, SorterOpening::Open) << read.why.toStdString();
    auto dialog = std::make_unique<MatrixSorterDialog>(document_, read.frame);
    // Its answer goes into the document as the window commits it.
    QObject::connect(dialog.get(), &QDialog::finished, dialog.get(),
                     [this, d = dialog.get()] { commitSorterAnswer(document_, *d); });
    dialog->show();
    return dialog;
  }

  QLabel* Picture(QDialog& d, int entry) {
    // Pictures are named by the target's entry, not by grid position, so a name follows its target
    // after it moves.
    return test::child<QLabel>(d, QStringLiteral("targetPicture%1").arg(entry));
  }
  // Reached through editSet so that tests can read the view after the dialog commits.
  View& DocumentView() { return document_.editSet().zooms[0].views[0]; }

  Document document_;
};

TEST_F(MatrixSorterDialogTest, OpensWithTheFrameLaidOutInItsGrid) {
  // Stored before opening, so the dialog should appear there; after a reject without moving, the
  // same position must still be recorded.
  document_.setWindowPos(WindowName::MatrixSorter, QPoint(200, 100));
  auto d = Open();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("SC4ROZ - BitMap Matrix Sorter"));
  EXPECT_EQ(d->pos(), QPoint(200, 100));
  EXPECT_EQ(test::child<QLabel>(*d, QStringLiteral("captionLabel"))->text(),
            QStringLiteral("Zoom :            VP :                      Frame# : "));
  EXPECT_EQ(test::child<QLabel>(*d, QStringLiteral("zoomLabel"))->text(), QStringLiteral("1"));
  EXPECT_EQ(test::child<QLabel>(*d, QStringLiteral("viewLabel"))->text(), QStringLiteral("South"));
  EXPECT_EQ(test::child<QLabel>(*d, QStringLiteral("frameLabel"))->text(), QStringLiteral("2"));
  EXPECT_EQ(test::child<QLabel>(*d, QStringLiteral("hintLabel"))->text(),
            QStringLiteral("Drag and Drop     a picture at the correct place."));
  EXPECT_EQ(test::child<QPushButton>(*d, QStringLiteral("applyAllButton"))->text(),
            QStringLiteral("Apply  to  all Z1:S  frames"));
  EXPECT_EQ(test::child<QPushButton>(*d, QStringLiteral("applyFrameButton"))->text(),
            QStringLiteral("Apply to this frame only"));
  EXPECT_EQ(test::child<QPushButton>(*d, QStringLiteral("cancelButton"))->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(d->dropMode(), DropMode::Exchange);
  // 2 x 2 targets: 64-pixel cells after the margin cell.
  const QRect cells[4] = {{64, 64, 64, 64}, {128, 64, 64, 64}, {64, 128, 64, 64}, {128, 128, 64, 64}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Picture(*d, i)->geometry(), cells[i]);
    // ORing in 0xFF000000 sets the alpha byte, so only the colour is compared with frame 1's
    // target colour.
    EXPECT_EQ(Picture(*d, i)->pixmap().toImage().pixel(0, 0) | 0xFF000000u, TargetColour(1, i, Kind::Day));
  }
  d->reject();
  EXPECT_EQ(document_.windowPos(WindowName::MatrixSorter), QPoint(200, 100));
}

TEST_F(MatrixSorterDialogTest, CaptionNamesTheZoomAndTheViewsFirstLetter) {
  // Built by hand with two null images rather than read from a set; the zoom and view it names
  // must show in the apply-all text and the view label.
  SorterFrame frame{4, 3, 0, 2, QStringLiteral("0201000000::010001::.."), {QImage(), QImage()}};
  MatrixSorterDialog d(document_, frame);
  EXPECT_EQ(test::child<QPushButton>(d, QStringLiteral("applyAllButton"))->text(),
            QStringLiteral("Apply  to  all Z5:W  frames"));
  EXPECT_EQ(test::child<QLabel>(d, QStringLiteral("viewLabel"))->text(), QStringLiteral("West"));
}

TEST_F(MatrixSorterDialogTest, MouseDragExchangesTwoPictures) {
  auto d = Open();
  // Target 1 (row 0, column 1) dragged onto target 2 (row 1, column 0).
  Drag(Picture(*d, 1), QPoint(-64, 64));
  // False once the release arrived, so the drag has ended.
  EXPECT_FALSE(d->dragging());
  EXPECT_EQ(d->grid().orderString(), kExchange12);
  EXPECT_EQ(Picture(*d, 1)->geometry(), QRect(64, 128, 64, 64));
  EXPECT_EQ(Picture(*d, 2)->geometry(), QRect(128, 64, 64, 64));
}

TEST_F(MatrixSorterDialogTest, MouseDragInInsertModePushesThePicturesRight) {
  auto d = Open();
  // Set before the drag, because the dialog starts in Exchange mode, as the first test checks.
  d->setDropMode(DropMode::Insert);
  // Target 0 dragged onto target 2: 2 and 3 move one column right.
  Drag(Picture(*d, 0), QPoint(0, 64));
  EXPECT_EQ(d->grid().orderString(), QStringLiteral("0203000101::0100000203::.."));
  // A third column is needed, so cells shrink to 51 pixels: picture 0 at (51, 102) is column 0,
  // row 1, and picture 3 at (153, 102) is column 2, row 1.
  EXPECT_EQ(Picture(*d, 0)->geometry(), QRect(51, 102, 51, 51));
  EXPECT_EQ(Picture(*d, 3)->geometry(), QRect(153, 102, 51, 51));
}

TEST_F(MatrixSorterDialogTest, MouseDragIntoTheMarginGrowsTheGrid) {
  auto d = Open();
  // Target 0 dragged one cell left, into the margin: three columns of 51.
  Drag(Picture(*d, 0), QPoint(-64, 0));
  EXPECT_EQ(d->grid().orderString(), QStringLiteral("0203000000-101::01010203::.."));
  // Picture 0 takes the new first column at (51, 51), and the others shift one column right, with
  // picture 3 at column 2 of row 1.
  EXPECT_EQ(Picture(*d, 0)->geometry(), QRect(51, 51, 51, 51));
  EXPECT_EQ(Picture(*d, 3)->geometry(), QRect(153, 102, 51, 51));
}

TEST_F(MatrixSorterDialogTest, OnlyTheLeftButtonDrags) {
  auto d = Open();
  QLabel* picture = Picture(*d, 1);
  // The same moves as Drag with offset (-64, 64), so (10, 10) plus the offset gives (-54, 74), but
  // with the right button.
  SendMouse(picture, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton, Qt::RightButton);
  SendMouse(picture, QEvent::MouseMove, QPoint(-54, 74), Qt::NoButton, Qt::RightButton);
  SendMouse(picture, QEvent::MouseButtonRelease, QPoint(-54, 74), Qt::RightButton, Qt::NoButton);
  EXPECT_FALSE(d->dragging());
  EXPECT_EQ(d->grid().orderString(), kDefault4);
  // Picture 1 is still in its starting cell.
  EXPECT_EQ(picture->geometry(), QRect(128, 64, 64, 64));
}

TEST_F(MatrixSorterDialogTest, DropsThroughTheWindowExchangeOrInsert) {
  auto d = Open();
  d->setDropMode(DropMode::Insert);
  // Target 0 dropped on target 2: it takes its cell, 2 and 3 move one column right.
  d->dropPicture(0, QPoint(64, 128));
  EXPECT_EQ(d->grid().orderString(), QStringLiteral("0203000101::0100000203::.."));
  d->setDropMode(DropMode::Exchange);
  // Target 1 dropped on target 0 (51-pixel cells now).
  d->dropPicture(1, QPoint(51, 102));
  EXPECT_EQ(d->grid().orderString(), QStringLiteral("0203000100::0100010203::.."));
  // Far outside the bounds: it snaps back.
  d->dropPicture(0, QPoint(2000, 51));
  EXPECT_EQ(d->grid().orderString(), QStringLiteral("0203000100::0100010203::.."));
  // Picture 0 is back in the cell it won by the exchange: column 1, row 0 with 51-pixel cells.
  EXPECT_EQ(Picture(*d, 0)->geometry(), QRect(102, 51, 51, 51));
}

TEST_F(MatrixSorterDialogTest, ApplyToAllChangesTheViewAndCloses) {
  auto d = Open();
  Drag(Picture(*d, 1), QPoint(-64, 64));
  // The click closes the dialog through its button, so finished has already committed the answer
  // when the checks below run.
  test::child<QPushButton>(*d, QStringLiteral("applyAllButton"))->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->appliedOrder(), kExchange12);
  EXPECT_TRUE(d->failText().isEmpty());
  EXPECT_EQ(test::child<QLabel>(*d, QStringLiteral("frameLabel"))->text(), QStringLiteral("3"));  // 1 to 3
  EXPECT_EQ(DocumentView().order, kExchange12);
  // In each checked frame, cell (0, 1) of the day picture now shows that frame's target 2 colour,
  // because the new order applies to all frames.
  for (int f = 0; f <= 2; ++f)
    EXPECT_EQ(CellColour(DocumentView().frames[f].dayPicture, 0, 1), TargetColour(f, 2, Kind::Day));
}

TEST_F(MatrixSorterDialogTest, ApplyToThisFrameChangesOnlyIt) {
  // Opened on frame 0, so frame 1 can be checked as untouched.
  auto d = Open(0);
  Drag(Picture(*d, 1), QPoint(-64, 64));
  // A copy of the view taken before the apply, used to show that frame 1 stays the same.
  const View before = DocumentView();
  test::child<QPushButton>(*d, QStringLiteral("applyFrameButton"))->click();
  EXPECT_EQ(d->appliedOrder(), kExchange12);
  // Only the frame's pictures change; the view keeps its starting order.
  EXPECT_EQ(DocumentView().order, kDefault4);
  EXPECT_EQ(CellColour(DocumentView().frames[0].dayPicture, 0, 1), TargetColour(0, 2, Kind::Day));
  EXPECT_EQ(DocumentView().frames[1], before.frames[1]);
}

TEST_F(MatrixSorterDialogTest, CancelAndTheCloseBoxChangeNothing) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox);
    // Each pass restarts the fixture, so the second case sees neither the first one's document nor
    // its dialog.
    SetUp();
    auto d = Open();
    Drag(Picture(*d, 1), QPoint(-64, 64));
    const FrameSet before = document_.set();
    // Moved first, so the recorded position must be this new one, not the one the dialog opened
    // at.
    d->move(40, 30);
    if (closeBox)
      d->close();
    else
      test::child<QPushButton>(*d, QStringLiteral("cancelButton"))->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->appliedOrder().isEmpty());
    EXPECT_TRUE(d->failText().isEmpty());
    // Compared with the set taken after the drag, so neither way of closing commits the dragged
    // order.
    EXPECT_TRUE(document_.set() == before);
    // Where it was left, in twips.
    EXPECT_EQ(document_.windowPos(WindowName::MatrixSorter), d->pos());
  }
}

TEST_F(MatrixSorterDialogTest, FailedApplyClosesWithTheReasonAndNothingChanged) {
  auto d = Open();
  // A file the apply must read is removed after opening succeeded, so only the apply can fail.
  RemoveFile(TargetName(0, 2, 0, Kind::Alpha));
  Drag(Picture(*d, 1), QPoint(-64, 64));
  const FrameSet before = document_.set();
  test::child<QPushButton>(*d, QStringLiteral("applyAllButton"))->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(d->appliedOrder().isEmpty());
  EXPECT_EQ(d->failText(), QStringLiteral("Change Mapping Order --- Cannot read V0F2T0_DA.BMP (No such file or "
                                          "directory), nothing changed"));
  // The dialog still closes, and the set stays exactly as it was before the click.
  EXPECT_TRUE(document_.set() == before);
}

}  // namespace

}  // namespace roz
