/*
 * Opens the Matrix Sorter for the current frame once readSorterFrame has checked that it can be
 * shown, then commits the dialog's answer to the document and reports the outcome.
 */
#include "mainwindow/jobs/matrix_sorter_job.h"

#include "core/job_context.h"
#include "framesets/sequence/target_reorder.h"
#include "mainwindow/dialogs/matrix_sorter_dialog.h"
#include "mainwindow/document/window_view.h"

namespace roz {

SorterRun runMatrixSorter(WindowView& view, JobContext& context, bool playing,
                          const std::function<int(QDialog&)>& openModal, QWidget* parent) {
  if (playing) return SorterRun::Ignored;
  Document& document = view.document();
  SorterFrameRead read = readSorterFrame(document.set(), document.animLoaded(), document.curZoom(), document.curView(),
                                         document.curFrame());
  // No order string means there is nothing to sort: no status and no window.
  if (read.outcome == SorterOpening::NoOrder) return SorterRun::Ignored;
  if (read.outcome == SorterOpening::Refused) {
    context.setStatus(StatusState::Error, read.why);
    return SorterRun::Refused;
  }

  MatrixSorterDialog sorter(document, std::move(read.frame), parent);
  openModal(sorter);
  // The answer is committed before the fail text is checked, so commitSorterAnswer runs for every
  // way the dialog closed.
  commitSorterAnswer(document, sorter);
  if (!sorter.failText().isEmpty()) {
    context.setStatus(StatusState::Error, sorter.failText());
    return SorterRun::Failed;
  }
  if (!sorter.appliedSet()) return SorterRun::Closed;
  document.setSequenceChanged(true);
  view.showPreview(PreviewShow::Redrawn);
  return SorterRun::Applied;
}

}  // namespace roz
