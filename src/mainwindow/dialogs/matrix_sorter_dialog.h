#pragma once
// The Matrix Sorter window: the targets of the current frame as a grid of
// small pictures the user drags into place, then applies to every frame of
// the zoom level and view or to this frame only. The apply works on a copy
// of the set of the document it was opened on: appliedSet() hands the set
// with the new order to the caller, who commits it (in memory; the next
// trimming saves it). Cancel and the close box leave none.
//
// Its controls carry object names: captionLabel, zoomLabel, viewLabel,
// frameLabel, hintLabel, logo, logoShadow, gridPanel, gridArea,
// targetPicture0..n-1 (one per grid entry), applyAllButton,
// applyFrameButton, cancelButton.
#include <QDialog>
#include <QPoint>
#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>

#include "framesets/model/target_grid.h"
#include "framesets/sequence/target_reorder.h"
#include "mainwindow/document/document.h"

class QFrame;
class QLabel;
class QPushButton;

namespace roz {

// The window's title.
inline constexpr char kMatrixSorterTitle[] = "SC4ROZ - BitMap Matrix Sorter";

class MatrixSorterDialog : public QDialog {
  Q_OBJECT
 public:
  // Builds the controls, places the window at the document's sorter position
  // and lays out frame (as readSorterFrame read it). document must outlive
  // the window.
  MatrixSorterDialog(const Document& document, SorterFrame frame, QWidget* parent = nullptr);
  ~MatrixSorterDialog() override;

  // What a picture dropped on another does: Exchange at every opening; no
  // control of the window changes it.
  void setDropMode(DropMode mode) { dropMode_ = mode; }
  DropMode dropMode() const { return dropMode_; }
  // The end of a drag: the picture of grid entry lies with its top-left at
  // topLeft in the grid area; the grid follows and the pictures are laid out
  // again (a drop beyond the bounds snaps back).
  void dropPicture(int32_t entry, QPoint topLeft);
  const TargetGrid& grid() const { return grid_; }
  bool dragging() const { return dragging_; }

  // The apply buttons: the grid's order applied to every frame of the zoom
  // level and view, or to this frame only; the window then closes.
  void applyToAllFrames();
  void applyToThisFrame();

  // The order string applied ("" when nothing was), the document's set with
  // it applied (none when nothing was), and why an apply could not be done
  // ("" when none failed).
  const QString& appliedOrder() const { return appliedOrder_; }
  const std::optional<FrameSet>& appliedSet() const { return appliedSet_; }
  const QString& failText() const { return failText_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void createPictures();
  // Sizes and places every picture at its cell.
  void showMap();
  void startApply();
  void finishApply(const QString& order, FrameSet reordered, const ReorderResult& result);

  const Document& document_;
  SorterFrame frame_;
  TargetGrid grid_;
  DropMode dropMode_ = DropMode::Exchange;

  QLabel* zoomLabel_ = nullptr;
  QLabel* viewLabel_ = nullptr;
  QLabel* frameLabel_ = nullptr;
  QFrame* gridPanel_ = nullptr;
  QWidget* gridArea_ = nullptr;
  QVector<QLabel*> pictures_;  // one per grid entry
  QPushButton* applyAllButton_ = nullptr;
  QPushButton* applyFrameButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;

  bool dragging_ = false;
  QPoint grab_;  // where in the picture the left button went down
  QString appliedOrder_;
  std::optional<FrameSet> appliedSet_;
  QString failText_;
};

// What the window does with a sorter that has closed: the document takes
// where it was and the set with the order applied, when one was.
void commitSorterAnswer(Document& document, const MatrixSorterDialog& sorter);

}  // namespace roz
