#include "mainwindow/jobs/bat_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <memory>
#include <optional>

#include "core/job_context.h"
#include "formats/frame_file_name.h"
#include "framesets/folders/delete_files.h"
#include "framesets/intake/intake.h"
#include "framesets/model/frame_loader.h"
#include "mainwindow/document/window_view.h"
#include "mainwindow/jobs/job_end.h"
#include "mainwindow/jobs/load_jobs.h"
#include "platform/bat_launch.h"
#include "preview/canvas.h"

namespace roz {

namespace {

// One slice of a wait: short enough that the window paints and ABORT
// answers at once, long enough not to spin.
constexpr int kEventSliceMs = 15;
constexpr int kPreviewSide = 256;

// How the launch and the intake ended.
enum class RunEnd {
  Taken,          // the set is in its frame folder, Anim.inf read back
  GmaxClosed,     // the waits are over (or skipped); the intake comes next
  LaunchFailed,   // the launcher could not be started, or ended with a failure before gmax opened
  Stopped,        // ABORT, before the intake or after it returned
  IntakeFailed,   // takeInRenders failed
  TgaIncomplete,  // checkRenderSet failed
  BmpIncomplete,  // Anim.inf not written or read back, or the commit failed
};

// Lets the window's events run for about ms milliseconds, in short slices,
// and returns early once the stop flag is up.
void runEventsFor(JobContext& context, int ms) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    context.yield();
    if (context.stopRequested() || clock.elapsed() >= ms) return;
    QThread::msleep(kEventSliceMs);
  }
}

// Empties the temp folder, starts the launcher and waits until gmax has
// opened and closed again. Both waits keep the window alive and end on ABORT;
// neither has a time-out, as the user may take as long as he likes in gmax.
// The wait for gmax to open also ends when the launcher ends with a failure.
RunEnd launchAndWait(const WorkFolders& folders, JobContext& context, const GmaxProbe& gmaxOpen) {
  deleteFiles(folders.temp, QString(), context);
  setProgressText(context, QLatin1String(kBatStartingText));
  context.yield();

  QString error;
  const std::unique_ptr<BatLauncher> launcher =
      startBatLauncher(QDir(folders.bat).filePath(QLatin1String(kBatLauncherName)), &error);
  if (!launcher) {
    context.setStatus(StatusState::Error, QLatin1String(kBatStartFailText) + error);
    return RunEnd::LaunchFailed;
  }

  while (!gmaxOpen()) {
    // A launcher that failed opens no gmax (Wine without its 32-bit part
    // says so on stderr and ends); one that ended well may have handed
    // over to gmax, which is still on its way.
    if (const std::optional<LauncherEnd> ended = launcher->end(); ended && ended->failed()) {
      context.setStatus(StatusState::Error, QLatin1String(kBatStartFailText) + launcherFailureText(*launcher, *ended));
      return RunEnd::LaunchFailed;
    }
    runEventsFor(context, kGmaxPollMs);
    if (context.stopRequested()) break;
  }
  if (context.stopRequested()) {
    const QString aborted = QLatin1String(kBatAbortedWaitText);
    if (context.statusText() != aborted) context.setStatus(StatusState::NotReady, aborted);
    return RunEnd::Stopped;
  }

  setProgressText(context, QLatin1String(kBatGmaxClosingText));
  while (gmaxOpen()) {
    runEventsFor(context, kGmaxPollMs);
    if (context.stopRequested()) return RunEnd::Stopped;
  }
  return RunEnd::GmaxClosed;
}

// The intake of the export, as the run's end; failure says why it failed.
// Only a set taken in whole enters the document; what a failed intake got
// as far as stays in intakeSet, for its staging folder to be discarded.
RunEnd takeInTheExport(WindowView& view, JobContext& context, FrameSet& intakeSet, QString* failure) {
  Document& document = view.document();
  // The options of the set loaded before go from the moment the intake
  // starts.
  document.unconfirm();
  IntakeResult taken = takeInExport(document.folders(), document.maxTrimSize(), context);
  *failure = taken.failure;
  if (taken.end == IntakeEnd::Taken) {
    document.replaceSet(taken.set);
    document.setMaxTrimSize(taken.trimSize);
    document.setAnimLoaded(true);
  }
  intakeSet = std::move(taken.set);
  switch (taken.end) {
    case IntakeEnd::Taken:
      return RunEnd::Taken;
    case IntakeEnd::Failed:
      return RunEnd::IntakeFailed;
    case IntakeEnd::Stopped:
      return RunEnd::Stopped;
    case IntakeEnd::TgaIncomplete:
      return RunEnd::TgaIncomplete;
    case IntakeEnd::BmpIncomplete:
      break;
  }
  return RunEnd::BmpIncomplete;
}

}  // namespace

bool runBatExport(WindowView& view, JobContext& context, const GmaxProbe& gmaxOpen) {
  context.setPointer(MousePointer::ArrowHourglass);
  // The set loaded before is gone from the moment the run starts.
  view.document().dropSet();
  view.showPreview(PreviewShow::Blank);
  // The busy state lowers the stop request of the job before.
  view.setCommandState(CommandState::Busy);

  RunEnd end =
      view.document().devMode() ? RunEnd::GmaxClosed : launchAndWait(view.document().folders(), context, gmaxOpen);
  QString failure;
  FrameSet intakeSet;
  if (end == RunEnd::GmaxClosed)
    end = context.stopRequested() ? RunEnd::Stopped : takeInTheExport(view, context, intakeSet, &failure);

  if (end == RunEnd::Stopped)
    context.setStatus(StatusState::NotReady, QLatin1String(kBatCanceledText));
  else if (end == RunEnd::IntakeFailed)
    context.setStatus(StatusState::Error, statusWithReason(QLatin1String(kBatFilesIncompleteText), failure));

  // Clean-up on every way out. A failed intake drops its staging folder, so
  // the frame folder an earlier export left stays as it was.
  deleteFiles(view.document().folders().temp, QString(), context);
  discardIntakeFolder(intakeSet, view.document().folders());
  // A night alpha picture of the model that the intake could not remove
  // before its swap goes now; a file of the user's that only ends alike
  // stays (carried over with the frame folder, it is none of the set's).
  deleteFiles(
      view.document().set().folder, QStringLiteral("*.NAL"), context, QString(),
      [model = view.document().set().modelName](const QString& path) {
        const std::optional<FrameFileNameParts> picture = parseFrameFileName(QFileInfo(path).fileName());
        if (!picture || picture->kind != FrameKind::NA || picture->modelName.compare(model, Qt::CaseInsensitive) != 0)
          return true;
        return QFile::remove(path);
      });
  if (Canvas* preview = view.loadCanvases().preview) {
    preview->setSize(kPreviewSide, kPreviewSide);
    preview->Refresh();
  }

  bool loaded = false;
  if (end != RunEnd::Taken) {
    showJobEnd(view, context, JobEnd::RunFailed);
  } else if (loadActiveSet(view, context)) {
    loaded = true;
    showJobEnd(view, context, JobEnd::TakenIn, intakeCountText(view.document().set().picCount));
  } else {
    context.setStatus(StatusState::NotReady, QString());
    view.document().setAnimLoaded(false);
    view.setCommandState(CommandState::NothingLoaded);
  }
  context.setPointer(MousePointer::Default);
  return loaded;
}

}  // namespace roz
