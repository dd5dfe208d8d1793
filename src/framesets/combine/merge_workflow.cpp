/*
 * Drives the merge and connect workflows. loadSetsToCombine rereads both Anim.inf files, rejects
 * sets that overflow or do not fit, and loads pictures: all of them for a merge, only the views
 * with differing geometry for a connect. It then checks that each frame has its own record.
 * buildCombinedSet needs a Loaded CombineSets. It clears the temp staging area and has
 * mergeFrameSets or connectFrameSets fill a staging folder named after the main folder. It then
 * writes the new Anim.inf, carries over loose files and swaps the folder in. Every exit after the
 * staging folder exists goes through one cleanup path.
 */
#include "framesets/combine/merge_workflow.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <new>

#include "core/picture_memory.h"
#include "formats/anim_inf.h"
#include "framesets/combine/connect.h"
#include "framesets/combine/merge.h"
#include "framesets/combine/merge_placement.h"
#include "framesets/folders/folder_swap.h"
#include "framesets/folders/loose_files.h"
#include "framesets/folders/staging_files.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/anim_model.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

// The staging area inside the temp folder.
const QLatin1String kAnimInfName(kAnimInfFileName);

// The erase before the work uses this capitalised text; later erases use the two texts below it.
const char kEraseTempStartText[] = " --- Erasing Temporary files";
const char kEraseTempText[] = " --- Erasing temporary files";
const char kAbortedEraseTempText[] = " ABORTED --- Erasing temporary files";
const char kEraseOldText[] = " --- Erasing old files";
const char kCopyText[] = " --- Copying files";
const char kFailText[] = " FAILED --- ";
const char kUnchangedText[] = " --- the frame folder is unchanged";

// Whether the other set fits the main set for a merge.
bool fitsForMerge(const FrameSet& main, const FrameSet& other) {
  // A merge pairs records by index, so both sets need the same counts, the same night flag and the
  // trimmed flag.
  if (main.frameCount != other.frameCount || main.picCount != other.picCount ||
      main.nightPresent != other.nightPresent || !main.trimmed || !other.trimmed)
    return false;
  for (int32_t i = 0; i < main.picCount; ++i) {
    const PictureRecord& a = main.pics.at(i);
    const PictureRecord& b = other.pics.at(i);
    // Frame and zoom must match record by record, but the view is not compared.
    if (a.frame != b.frame || a.zoom != b.zoom || a.targetCount > 1 || b.targetCount > 1) return false;
  }
  return true;
}

// Whether the other set fits the main set for a connect.
bool fitsForConnect(const FrameSet& main, const FrameSet& other) {
  if (main.nightPresent != other.nightPresent || !main.trimmed || !other.trimmed) return false;
  // A set with no records passes this test.
  auto firstHasOneTarget = [](const FrameSet& s) { return s.picCount < 1 || s.pics.at(0).targetCount <= 1; };
  return firstHasOneTarget(main) && firstHasOneTarget(other);
}

// failText is written only when the load fails.
CombineLoadOutcome loadPictures(FrameSet& set, int32_t trimSize, JobContext& context, const LoadCanvases& canvases,
                                QString* failText) {
  const LoadResult loaded = loadFramePictures(set, trimSize, context, canvases);
  switch (loaded.outcome) {
    case LoadOutcome::Loaded:
      return CombineLoadOutcome::Loaded;
    case LoadOutcome::Stopped:
      return CombineLoadOutcome::Stopped;
    case LoadOutcome::Failed:
      break;
  }
  *failText = loaded.failText;
  return CombineLoadOutcome::Failed;
}

// For a connect: both sets' frame lists, centres and boxes from their
// records, and the pictures only of views whose geometry differs between
// the sets; the others are copied as files, never decoded.
CombineLoadOutcome loadForConnect(CombineSets& sets, int32_t otherTrimSize, JobContext& context,
                                  const LoadCanvases& canvases) {
  // The other set goes first, then the main one, each with its own trim size. Each set's zooms are
  // rebuilt and every view is indexed from its records. The first view that fails ends the load,
  // named with a 1-based zoom number.
  for (const auto& [set, trimSize] : {std::pair<FrameSet*, int32_t>{&sets.other, otherTrimSize},
                                      std::pair<FrameSet*, int32_t>{&sets.main, sets.mainTrimSize}}) {
    recreateZooms(set->zooms);
    for (int32_t z = 0; z < kZoomCount; ++z)
      for (int32_t v = 0; v < kViewCount; ++v)
        if (!indexView(*set, z, v, trimSize)) {
          sets.failText = QLatin1String(kLoadFailText) + QStringLiteral("zoom %1 view %2").arg(z + 1).arg(viewName(v));
          return CombineLoadOutcome::Failed;
        }
  }
  for (int32_t z = 0; z < kZoomCount; ++z)
    for (int32_t v = 0; v < kViewCount; ++v) {
      // A view whose size and centre are the same in both sets is left undecoded, because its
      // files can be copied.
      if (viewGeometryOf(sets.main, z, v) == viewGeometryOf(sets.other, z, v)) continue;
      // The zoom and view are marked as loading for the duration of this view's loads, and the
      // marks are cleared once both sets have loaded it.
      context.markZoom(z, WorkMark::Loading);
      context.markView(v, WorkMark::Loading);
      for (const auto& [set, trimSize] : {std::pair<FrameSet*, int32_t>{&sets.other, otherTrimSize},
                                          std::pair<FrameSet*, int32_t>{&sets.main, sets.mainTrimSize}}) {
        QString why;
        if (!loadView(*set, z, v, trimSize, context, canvases, &why)) {
          // A load that fails after a stop was requested counts as Stopped, not as an error.
          if (context.stopRequested()) return CombineLoadOutcome::Stopped;
          context.setStatus(StatusState::Error, why);
          sets.failText = why;
          return CombineLoadOutcome::Failed;
        }
      }
      context.markView(v, WorkMark::None);
      context.markZoom(z, WorkMark::None);
    }
  return CombineLoadOutcome::Loaded;
}

// Whether every frame 0 to frameCount of every view names a record of its
// own frame, zoom and view; false, with why, for the first that does not
// (an Anim.inf edited by hand can lack one).
bool framesHaveOwnRecords(const FrameSet& set, QString* why) {
  // Only indices below both picCount (with a negative count taken as 0) and the actual list size
  // count as records.
  const qsizetype records = std::min<qsizetype>(std::max(set.picCount, 0), set.pics.size());
  for (int32_t z = 0; z < kZoomCount; ++z)
    for (int32_t v = 0; v < kViewCount; ++v) {
      const QVector<FrameEntry>& frames = set.zooms.at(z).views.at(v).frames;
      // f runs up to and including frameCount, so frameCount + 1 entries are checked per view.
      for (int32_t f = 0; f <= set.frameCount; ++f) {
        // A view with too few entries gets index -1, which is reported as a missing record.
        const int32_t i = f < frames.size() ? frames.at(f).pictureIndex : -1;
        const PictureRecord* p = i >= 0 && i < records ? &set.pics.at(i) : nullptr;
        if (p && p->frame == f && p->zoom == z && p->view == v) continue;
        *why = QLatin1String(kLoadFailText) + QStringLiteral("%1 has no record for frame %2 of zoom %3 view %4")
                                                  .arg(set.modelName)
                                                  .arg(f)
                                                  .arg(z + 1)
                                                  .arg(viewName(v));
        return false;
      }
    }
  return true;
}

QString stagingRoot(const WorkFolders& folders) { return stagingAreaPath(StagingArea::Merge, folders); }

}  // namespace

QString combineStartText(CombineKind kind) {
  switch (kind) {
    case CombineKind::Merge:
      return QStringLiteral("Merging BMP-Files --- Merging pictures");
    case CombineKind::MergeShadow:
      return QStringLiteral("Merging BMP-Files --- Merging shadow-pictures");
    case CombineKind::Connect:
      break;
  }
  return QStringLiteral("Connecting BMP-Files --- Connecting pictures");
}

QString combineTextStart(CombineKind kind) {
  return kind == CombineKind::Connect ? QStringLiteral("Connecting BMP-Files") : QStringLiteral("Merging BMP-Files");
}

// The steps run in this order: read main, read other, check the connect frame total, check fit,
// load pictures, check records. Each step returns early on failure.
CombineSets loadSetsToCombine(CombineKind kind, const QString& mainFolder, const QString& otherFolder, int32_t trimSize,
                              JobContext& context, const LoadCanvases& canvases) {
  CombineSets sets;
  // The main set as its folder holds it now, not as memory remembers it.
  QString why;
  // The failText includes the latest read's why when it has one. For the main folder the outcome
  // stays at its default, Failed.
  auto unreadable = [&](const QString& folder) {
    sets.failText = combineTextStart(kind) + QLatin1String(kFailText) +
                    QStringLiteral("cannot read the Anim.inf of \"%1\"").arg(QDir::toNativeSeparators(folder)) +
                    (why.isEmpty() ? QString() : QStringLiteral(" --- ") + why);
    return sets;
  };
  std::optional<FrameSetRead> main = readFrameSet(mainFolder, trimSize, &why);
  if (!main) return unreadable(mainFolder);
  sets.main = std::move(main->set);
  sets.mainTrimSize = main->trimSize;
  std::optional<FrameSetRead> other = readFrameSet(otherFolder, trimSize, &why);
  // A second set that cannot be read fails the check like one that does not
  // fit, with its reason.
  if (!other) {
    sets.outcome = CombineLoadOutcome::Mismatch;
    return unreadable(otherFolder);
  }
  // The sum is taken in 64 bits. For example, 600000 + 400000 = 1000000 exceeds 999990 and gives
  // Overflow.
  if (kind == CombineKind::Connect && int64_t{sets.main.frameCount} + other->set.frameCount > kMaxConnectedFrames) {
    sets.outcome = CombineLoadOutcome::Overflow;
    return sets;
  }
  if (!(kind == CombineKind::Connect ? fitsForConnect(sets.main, other->set) : fitsForMerge(sets.main, other->set))) {
    sets.outcome = CombineLoadOutcome::Mismatch;
    return sets;
  }
  // The other set is moved into sets only once it has passed the checks.
  sets.other = std::move(other->set);
  try {
    if (kind == CombineKind::Connect) {
      sets.outcome = loadForConnect(sets, other->trimSize, context, canvases);
    } else {
      // The main set loads only if the other one loaded, and both share the single failText.
      sets.outcome = loadPictures(sets.other, other->trimSize, context, canvases, &sets.failText);
      if (sets.outcome == CombineLoadOutcome::Loaded)
        sets.outcome = loadPictures(sets.main, sets.mainTrimSize, context, canvases, &sets.failText);
    }
  } catch (const std::bad_alloc&) {
    // Two whole sets in memory can be more than the machine has; nothing
    // has been written.
    sets.outcome = CombineLoadOutcome::Failed;
    sets.failText = combineTextStart(kind) + QLatin1String(kFailText) + QLatin1String(kNotEnoughMemoryText);
    return sets;
  }
  // The other set is checked first, and the || short-circuits, so failText names the first set
  // that lacks a record.
  if (sets.outcome == CombineLoadOutcome::Loaded &&
      (!framesHaveOwnRecords(sets.other, &sets.failText) || !framesHaveOwnRecords(sets.main, &sets.failText)))
    sets.outcome = CombineLoadOutcome::Failed;
  return sets;
}

CombineBuild buildCombinedSet(CombineKind kind, const CombineSets& sets, const WorkFolders& folders,
                              const ShadowSettings& shadow, JobContext& context, OldFolder oldFolder) {
  const QString start = combineTextStart(kind);
  const QString root = stagingRoot(folders);
  // The main folder's cleaned absolute path gives the swap target, and its last component names
  // the staging folder.
  const QString active =
      sets.main.folder.isEmpty() ? QString() : QDir::cleanPath(QDir(sets.main.folder).absolutePath());
  const QString name = QFileInfo(active).fileName();
  CombineBuild build;
  QString why;
  bool oldInPlace = true;
  // Every exit after the staging setup comes through here, so temp files and the staging root are
  // always removed. oldInPlace changes only through swapInFrameFolder, so the main folder counts
  // as unchanged unless a swap failed to restore it.
  auto finish = [&](CombineBuildOutcome outcome, const char* eraseText) {
    eraseTempFiles(folders.temp, start + QLatin1String(eraseText), context);
    removePath(root);
    build.outcome = outcome;
    build.mainFolderUnchanged = outcome != CombineBuildOutcome::Done && oldInPlace;
    if (outcome == CombineBuildOutcome::Failed)
      build.failText =
          start + QLatin1String(kFailText) + why + (oldInPlace ? QLatin1String(kUnchangedText) : QLatin1String());
    return build;
  };

  // This failure happens before anything is erased, so build keeps its defaults: Failed, with the
  // main folder unchanged.
  if (root.isEmpty() || name.isEmpty() || !QFileInfo(active).isDir()) {
    why = QStringLiteral("no frame folder or temp folder");
    build.failText = start + QLatin1String(kFailText) + why + QLatin1String(kUnchangedText);
    return build;
  }
  const QString staging = QDir(root).filePath(name);
  // The temp folder and staging root are cleared before the staging folder is made, so files left
  // by an earlier run cannot mix into the new set.
  eraseTempFiles(folders.temp, start + QLatin1String(kEraseTempStartText), context);
  removePath(root);
  if (QString cause; !makeFolderPath(staging, &cause)) {
    why = QStringLiteral("cannot make the folder \"%1\" (%2)").arg(QDir::toNativeSeparators(staging), cause);
    return finish(CombineBuildOutcome::Failed, kEraseTempText);
  }

  CombinedSet combined;
  if (kind == CombineKind::Connect) {
    setProgressText(context, start + QLatin1String(kCopyText));
    combined = connectFrameSets(sets.main, sets.other, sets.mainTrimSize, staging, context);
  } else {
    combined = mergeFrameSets(sets.main, sets.other, kind == CombineKind::Merge ? MergeMode::Plain : MergeMode::Shadow,
                              shadow, sets.mainTrimSize, staging, context);
  }
  // A stop requested during the work counts even if the combine reported success.
  if (combined.outcome == CombineOutcome::Stopped || context.stopRequested())
    return finish(CombineBuildOutcome::Stopped, kAbortedEraseTempText);
  if (combined.outcome == CombineOutcome::Failed) {
    why = combined.why;
    return finish(CombineBuildOutcome::Failed, kEraseTempText);
  }

  // The new Anim.inf goes with the new pictures into the staging folder.
  if (!writeStagedFile(QDir(staging).filePath(kAnimInfName), formatAnimInf(combined.set, sets.mainTrimSize), &why))
    return finish(CombineBuildOutcome::Failed, kEraseTempText);
  // The user's own files of the main folder go with the new set.
  if (!carryOverLooseFiles(active, staging, sets.main.modelName, &why))
    return finish(CombineBuildOutcome::Failed, kEraseTempText);
  // The old folder is kept aside only when the caller asked for OldFolder::Leave; otherwise no
  // leftAside slot is passed.
  if (!swapInFrameFolder(staging, active, {start + QLatin1String(kEraseOldText), start + QLatin1String(kCopyText)},
                         context, &why, &oldInPlace, oldFolder == OldFolder::Leave ? &build.leftAside : nullptr))
    return finish(CombineBuildOutcome::Failed, kEraseTempText);
  // The trimmed flag is reported only on success.
  build.trimmed = combined.set.trimmed;
  return finish(CombineBuildOutcome::Done, kEraseTempText);
}

}  // namespace roz
