/*
 * Builds the Matrix Sorter window, shows each grid entry's target picture as a label the user
 * drags in the grid area, and turns a finished drag into a drop on the TargetGrid, after which
 * every picture is laid out again from the grid. The constructor builds the controls, moves the
 * window, creates one picture per grid cell, then places them. Each apply button disables all
 * three buttons and passes a copy of the document's set, with the grid's order string, to
 * reorderView or reorderFrame under a wait pointer. finishApply then keeps that copy and accepts,
 * or keeps the failure text and rejects. commitSorterAnswer stores the position and any applied
 * set in the document.
 */
#include "mainwindow/dialogs/matrix_sorter_dialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <utility>

namespace roz {

namespace {

// The view names by view index, as the sorter names them.
const char* const kViewNames[4] = {"South", "East", "North", "West"};

// h is 20 pixels unless the caller gives another height.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h = 20) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(x, y, w, h);
  return label;
}

// A push button whose caption wraps onto as many lines as it needs: the
// captions are longer than the narrow buttons are wide.
class WrappingButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  // Draws the button with its caption emptied, so that the style draws no single-line text, then
  // draws the caption word-wrapped inside the button inset by 4 pixels at the sides and 2 at top
  // and bottom, in the button text colour of the enabled or disabled palette group.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
  }
};

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
  auto* button = new WrappingButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(x, y, w, h);
  // Not auto-default, so no button becomes the Enter default just by taking focus.
  button->setAutoDefault(false);
  return button;
}

// Restores the pointer however an apply ends.
class HourglassPointer {
 public:
  HourglassPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~HourglassPointer() { QGuiApplication::restoreOverrideCursor(); }
  // Copying is deleted so that each override cursor set is paired with exactly one restore.
  HourglassPointer(const HourglassPointer&) = delete;
  HourglassPointer& operator=(const HourglassPointer&) = delete;
};

}  // namespace

// When TargetGrid::fromOrder gives nothing for the frame's order and target count, a default
// TargetGrid is used, and the pictures follow whatever cells it has.
MatrixSorterDialog::MatrixSorterDialog(const Document& document, SorterFrame frame, QWidget* parent)
    : QDialog(parent),
      document_(document),
      frame_(std::move(frame)),
      grid_(TargetGrid::fromOrder(frame_.order, frame_.targetCount).value_or(TargetGrid())) {
  buildControls();
  move(document.windowPos(WindowName::MatrixSorter));
  // The pictures are created after buildControls because they are children of gridArea_.
  createPictures();
  showMap();
}

MatrixSorterDialog::~MatrixSorterDialog() = default;

void MatrixSorterDialog::buildControls() {
  setWindowTitle(QLatin1String(kMatrixSorterTitle));
  setModal(true);
  setFixedSize(416, 309);

  // view & 3 keeps the index within the four names: view 5 gives 1, East.
  const QString viewName = QLatin1String(kViewNames[frame_.view & 3]);
  makeLabel(this, "captionLabel", QStringLiteral("Zoom :            VP :                      Frame# : "), 16, 10, 270);
  // Zoom and frame show counting from 1: zoom 0 shows as 1.
  zoomLabel_ = makeLabel(this, "zoomLabel", QString::number(frame_.zoom + 1), 62, 8, 40);
  viewLabel_ = makeLabel(this, "viewLabel", viewName, 138, 8, 60);
  frameLabel_ = makeLabel(this, "frameLabel", QString::number(frame_.frame + 1), 288, 8, 60);

  gridPanel_ = new QFrame(this);
  gridPanel_->setObjectName(QStringLiteral("gridPanel"));
  gridPanel_->setGeometry(16, 32, 260, 260);
  gridArea_ = new QWidget(gridPanel_);
  gridArea_->setObjectName(QStringLiteral("gridArea"));
  gridArea_->setGeometry(0, 0, kGridAreaSide, kGridAreaSide);
  QPalette grey = gridArea_->palette();
  grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  gridArea_->setPalette(grey);
  gridArea_->setAutoFillBackground(true);

  QLabel* hint = makeLabel(this, "hintLabel", QStringLiteral("Drag and Drop     a picture at the correct place."), 294,
                           40, 107, 55);
  hint->setWordWrap(true);
  hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The program's short name as a shadowed logo.
  QLabel* shadow = makeLabel(this, "logoShadow", QStringLiteral("ROZ"), 302, 98, 80, 40);
  QLabel* logo = makeLabel(this, "logo", QStringLiteral("ROZ"), 298, 96, 80, 40);
  QFont logoFont = logo->font();
  logoFont.setPointSize(24);
  logoFont.setBold(true);
  for (QLabel* l : {shadow, logo}) l->setFont(logoFont);
  QPalette shadowPalette = shadow->palette();
  shadowPalette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  shadow->setPalette(shadowPalette);

  // For zoom 2 and view 1 the caption reads "Apply  to  all Z3:E  frames".
  const QString allCaption = QStringLiteral("Apply  to  all Z%1:%2  frames").arg(frame_.zoom + 1).arg(viewName.left(1));
  applyAllButton_ = makeButton(this, "applyAllButton", allCaption, 282, 150, 117, 47);
  applyFrameButton_ =
      makeButton(this, "applyFrameButton", QStringLiteral("Apply to this frame only"), 282, 204, 117, 43);
  cancelButton_ = makeButton(this, "cancelButton", QStringLiteral("Cancel"), 282, 254, 117, 37);
  connect(applyAllButton_, &QPushButton::clicked, this, [this] { applyToAllFrames(); });
  connect(applyFrameButton_, &QPushButton::clicked, this, [this] { applyToThisFrame(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { reject(); });
}

void MatrixSorterDialog::createPictures() {
  // One picture per grid cell, its image looked up by the cell's target; value() gives a default
  // image when there is none for that target.
  for (qsizetype i = 0; i < grid_.cells().size(); ++i) {
    auto* picture = new QLabel(gridArea_);
    picture->setObjectName(QStringLiteral("targetPicture%1").arg(i));
    picture->setFrameShape(QFrame::Box);
    picture->setLineWidth(1);
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap::fromImage(frame_.targetPictures.value(grid_.cells().at(i).target)));
    // The dialog's eventFilter gets this picture's mouse events and drags it.
    picture->installEventFilter(this);
    pictures_.append(picture);
  }
}

void MatrixSorterDialog::showMap() {
  const int size = grid_.cellSize();
  for (qsizetype i = 0; i < pictures_.size(); ++i) {
    QLabel* picture = pictures_.at(i);
    // Picture i goes to the origin of grid cell i, square with the grid's cell size, so a
    // picture's index is its grid entry.
    picture->setGeometry(QRect(grid_.cellOrigin(static_cast<int32_t>(i)), QSize(size, size)));
    picture->show();
  }
}

void MatrixSorterDialog::dropPicture(int32_t entry, QPoint topLeft) {
  // The grid decides where the entry lands under the drop mode; showMap then moves every picture
  // to its cell, which also puts the dropped picture in its place.
  grid_.dropAt(entry, topLeft, dropMode_);
  showMap();
}

bool MatrixSorterDialog::eventFilter(QObject* watched, QEvent* event) {
  // Anything that is not one of the pictures gives -1 and goes to the default filter.
  const auto entry = static_cast<int32_t>(pictures_.indexOf(qobject_cast<QLabel*>(watched)));
  if (entry < 0) return QDialog::eventFilter(watched, event);
  QLabel* picture = pictures_.at(entry);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Only the left button starts a drag; other buttons pass on unhandled.
      if (mouse->button() != Qt::LeftButton) return false;
      dragging_ = true;
      // The grab point is in the picture's own coordinates, so a later pointer position minus it
      // is how far the picture must shift.
      grab_ = mouse->position().toPoint();
      picture->raise();
      return true;
    }
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (!(mouse->buttons() & Qt::LeftButton) || !dragging_) return false;
      // Off while the picture moves, so that a move its own repositioning
      // raises is not handled again.
      dragging_ = false;
      // Grabbed at (10,10) with the pointer now at (14,7) in the picture, the picture moves by
      // (4,-3) and the grab point is under the pointer again.
      const QPoint moved = mouse->position().toPoint() - grab_;
      if (moved != QPoint()) picture->move(picture->pos() + moved);
      dragging_ = true;
      return true;
    }
    case QEvent::MouseButtonRelease: {
      // A drop happens only when a left press started a drag; any other release changes nothing.
      const bool drop = dragging_;
      dragging_ = false;
      if (drop) dropPicture(entry, picture->pos());
      return true;
    }
    default:
      return QDialog::eventFilter(watched, event);
  }
}

void MatrixSorterDialog::startApply() {
  // The window closes when the apply returns: no second click meanwhile.
  applyAllButton_->setEnabled(false);
  applyFrameButton_->setEnabled(false);
  cancelButton_->setEnabled(false);
}

void MatrixSorterDialog::applyToAllFrames() {
  startApply();
  // Taken once, so the same string is applied and kept as appliedOrder.
  const QString order = grid_.orderString();
  // A copy: the document keeps its set until commitSorterAnswer replaces it.
  FrameSet reordered = document_.set();
  ReorderResult result;
  {
    // The block ends the wait pointer before finishApply closes the window.
    HourglassPointer hourglass;
    // The callback shows each frame number, counting from 1, as the reorder reaches it; repaint
    // draws it at once while the apply still holds the thread.
    result = reorderView(reordered, frame_.zoom, frame_.view, order, document_.maxTrimSize(), [this](int32_t frame) {
      frameLabel_->setText(QString::number(frame + 1));
      frameLabel_->repaint();
    });
  }
  finishApply(order, std::move(reordered), result);
}

void MatrixSorterDialog::applyToThisFrame() {
  startApply();
  const QString order = grid_.orderString();
  FrameSet reordered = document_.set();
  ReorderResult result;
  {
    HourglassPointer hourglass;
    // This apply also gets the frame's order as read, and no maximum trim size.
    result = reorderFrame(reordered, frame_.zoom, frame_.view, frame_.frame, frame_.order, order);
  }
  finishApply(order, std::move(reordered), result);
}

void commitSorterAnswer(Document& document, const MatrixSorterDialog& sorter) {
  // The position is stored for every answer; the set is replaced only after a successful apply.
  document.setWindowPos(WindowName::MatrixSorter, sorter.pos());
  if (sorter.appliedSet()) document.replaceSet(*sorter.appliedSet());
}

void MatrixSorterDialog::finishApply(const QString& order, FrameSet reordered, const ReorderResult& result) {
  // On failure appliedSet stays empty and the buttons stay disabled until the window closes.
  if (result.applied) {
    appliedOrder_ = order;
    appliedSet_ = std::move(reordered);
    accept();
  } else {
    failText_ = result.failText;
    reject();
  }
}

}  // namespace roz
