#pragma once
// The Matrix Sorter on the window side: the Map button and Edit > Change
// Mapping Order (Command::ChangeOrder, after the button has stopped a playing
// preview) and a double-click on the preview open it for the current frame;
// what it applied is then shown.
#include <functional>

class QDialog;
class QWidget;

namespace roz {

class JobContext;
class WindowView;

enum class SorterRun {
  Ignored,  // the preview plays, or the view's frames have one target each
  Refused,  // the frame cannot be shown: the status line says why
  Closed,   // Cancel or the close box: nothing changed
  Applied,  // a new order was applied and the preview redrawn
  Failed,   // an apply could not be done: nothing changed, the status line says why
};

// Opens the sorter for the document's current zoom, view and frame through
// openModal (over parent), unless the preview is playing or the view has no
// order string. A set, view or frame it cannot show, or a target picture it
// cannot read, gets the reason in the status line (Error) and no window.
// After an apply the sequence counts as changed and the preview is redrawn
// (PreviewShow::Redrawn); after a failed one the status line says why.
SorterRun runMatrixSorter(WindowView& view, JobContext& context, bool playing,
                          const std::function<int(QDialog&)>& openModal, QWidget* parent = nullptr);

}  // namespace roz
