#include "framesets/sequence/trimming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <array>
#include <new>

#include "core/picture_memory.h"
#include "formats/anim_inf.h"
#include "formats/frame_file_name.h"
#include "framesets/folders/folder_swap.h"
#include "framesets/folders/loose_files.h"
#include "framesets/folders/staging_files.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/anim_model.h"
#include "framesets/model/bmp_file.h"
#include "framesets/sequence/trimming_writes.h"
#include "platform/file_ops.h"
#include "platform/worker_threads.h"

namespace roz {

namespace {

// The staging area inside the temp folder.
// Kind letters of the three pictures a frame writes, in the order written.
constexpr std::array<FrameKind, 3> kKinds = {FrameKind::DT, FrameKind::DA, FrameKind::NT};
// Derived names try these target numbers before giving up.
constexpr int kMaxDerivedTargets = 100;

bool fail(QString* failText, const QString& why) {
  if (failText) *failText = why;
  return false;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString stagingRoot(const WorkFolders& folders) { return stagingAreaPath(StagingArea::Trim, folders); }

QString cleanFolder(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

// The picture of one kind of a frame.
const QImage& pictureOf(const FrameEntry& fr, FrameKind kind) {
  return kind == FrameKind::DT ? fr.dayPicture : kind == FrameKind::DA ? fr.alphaPicture : fr.nightPicture;
}

QVector<QString>& namesOf(PictureRecord& r, FrameKind kind) {
  return kind == FrameKind::DT ? r.dayNames : kind == FrameKind::DA ? r.alphaNames : r.nightNames;
}

// Whether name may hold picture: free, or already holding that very picture.
enum class NameUse { Free, Same, Taken };

QString progressText(int32_t z, int32_t v, int32_t f) {
  static const QString kViewLetters = QStringLiteral("SENW");
  return QStringLiteral("Saving BMP-Files -- Zoom:") + QString::number(z + 1) + QStringLiteral("  Viewpoint:") +
         kViewLetters.mid(v, 1) + QStringLiteral("   Frame Count: ") +
         QString::number(static_cast<int64_t>(f) + 1).rightJustified(3, QLatin1Char('0'));
}

// Whether every view holds its frame list 0 to frameCount, so that trimming
// can read each frame.
bool modelComplete(const FrameSet& set, QString* why) {
  if (set.frameCount < 0) return fail(why, QStringLiteral("no frame set is loaded"));
  if (set.zooms.size() < kZoomCount) return fail(why, QStringLiteral("no frame set is loaded"));
  for (int32_t z = 0; z < kZoomCount; ++z)
    for (int32_t v = 0; v < kViewCount; ++v) {
      const View& view = set.zooms.at(z).views.at(v);
      if (!view.present || view.frames.size() <= set.frameCount)
        return fail(why, QStringLiteral("zoom %1 view %2 is not loaded").arg(z + 1).arg(v));
    }
  return true;
}

// One frame of the trimmed set: its new record, its pictures to write (the
// writes from firstWrite on, writeCount of them) and, for the frame where
// the names ran out, why (the trimming ends there, after its writes before).
struct TrimFrame {
  int32_t zoom = 0, view = 0, frame = 0;
  PictureRecord record;
  int32_t firstWrite = 0;
  int32_t writeCount = 0;
  QString failure;
};

// What a trimming writes, worked out from the names alone before a picture
// is cut, so that the cutting and writing can run ahead on worker threads:
// the frames of every zoom and view in order and the pictures they write.
struct TrimPlan {
  QVector<TrimFrame> frames;
  QVector<TrimWrite> writes;
};

// Plans the trimming of a set, its pictures written by file name in upper
// case (one file on a file system that ignores letter case).
class TrimPlanner {
 public:
  explicit TrimPlanner(const FrameSet& set) : set_(set) {}

  // Plans the frames 0 to frameCount of view v of zoom index z: one new
  // record per frame. Each frame's pictures go under the names of its
  // record's first target, except where those names already hold a
  // different picture of this trimming (a frame without a record of its
  // own, or blank frames sharing a record): such a frame gets names of its
  // own from its new frame number. False at a frame no names can be found
  // for, which is then the last frame of the plan.
  bool planView(int32_t z, int32_t v, TrimPlan& plan);

 private:
  NameUse use(const QString& name, const QImage& picture) const {
    const auto it = written_.constFind(name.toUpper());
    if (it == written_.constEnd()) return NameUse::Free;
    return *it == picture ? NameUse::Same : NameUse::Taken;
  }
  // A file name of its own for a frame's picture: the frame file name of its
  // new frame number, with the next target number while that name is taken.
  QString derivedName(int32_t z, int32_t v, int32_t f, FrameKind kind, const QImage& picture) const {
    for (int t = 0; t < kMaxDerivedTargets; ++t) {
      const QString name =
          frameFileName(set_.modelName, f, z, v, kind, QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0')));
      if (name.isEmpty()) return QString();
      if (use(name, picture) != NameUse::Taken) return name;
    }
    return QString();
  }

  const FrameSet& set_;
  QHash<QString, QImage> written_;
};

bool TrimPlanner::planView(int32_t z, int32_t v, TrimPlan& plan) {
  const int32_t n = set_.frameCount;
  const View& view = set_.zooms.at(z).views.at(v);
  const PixelBox& bbox = view.boundingBox;
  const qsizetype recordCount = std::min<qsizetype>(std::max(set_.picCount, 0), set_.pics.size());
  const int kindCount = set_.nightPresent ? 3 : 2;

  for (int32_t f = 0; f <= n; ++f) {
    TrimFrame frame;
    frame.zoom = z;
    frame.view = v;
    frame.frame = f;
    frame.firstWrite = int32_t(plan.writes.size());
    PictureRecord& r = frame.record;
    r.targetBoxes = QVector<PixelBox>(1);
    r.dayNames = QVector<QString>(1);
    r.alphaNames = QVector<QString>(1);
    r.nightNames = QVector<QString>(1);
    r.frame = f;
    r.zoom = z;
    r.view = v;
    r.pictureSize = {bbox.width(), bbox.height()};
    r.targetCount = 1;

    // The extra entry's box is the one pixel of the centre, the frames' the
    // whole trimmed picture: in the trimmed pictures' coordinates.
    const int32_t cx = view.centre.x() - bbox.left;
    const int32_t cy = view.centre.y() - bbox.top;
    r.targetBoxes[0] =
        f == n ? PixelBox{cx, cy, cx, cy} : PixelBox{0, 0, bbox.right - bbox.left, bbox.bottom - bbox.top};

    const FrameEntry& fr = view.frames.at(f);
    const int32_t p = fr.pictureIndex;
    // Only a record of this very view can lend the frame its names.
    const PictureRecord* own = nullptr;
    if (p >= 0 && p < recordCount && set_.pics.at(p).zoom == z && set_.pics.at(p).view == v) own = &set_.pics.at(p);

    for (int k = 0; k < kindCount; ++k) {
      const FrameKind kind = kKinds[k];
      const QImage& picture = pictureOf(fr, kind);
      QString name;
      if (own) {
        const QVector<QString>& names = kind == FrameKind::DT   ? own->dayNames
                                        : kind == FrameKind::DA ? own->alphaNames
                                                                : own->nightNames;
        name = names.value(0);
        if (!isPlainFileName(name)) name.clear();
      }
      NameUse nameUse = name.isEmpty() ? NameUse::Taken : use(name, picture);
      if (nameUse == NameUse::Taken) {
        name = derivedName(z, v, f, kind, picture);
        if (name.isEmpty()) {
          frame.failure = QStringLiteral("no file name for frame %1 of zoom %2 view %3").arg(f).arg(z + 1).arg(v);
          frame.writeCount = int32_t(plan.writes.size()) - frame.firstWrite;
          plan.frames.push_back(std::move(frame));
          return false;
        }
        nameUse = use(name, picture);
      }
      namesOf(r, kind)[0] = name;
      // The same picture under the same name is written once.
      if (nameUse == NameUse::Same) continue;
      plan.writes.push_back(TrimWrite{bbox, picture, name});
      written_.insert(name.toUpper(), picture);
    }
    frame.writeCount = int32_t(plan.writes.size()) - frame.firstWrite;
    plan.frames.push_back(std::move(frame));
  }
  return true;
}

// The plan of the whole set: every zoom and view, up to the first frame no
// names can be found for.
TrimPlan planTrimming(const FrameSet& set) {
  TrimPlan plan;
  plan.frames.reserve(static_cast<qsizetype>(kZoomCount) * kViewCount * (std::max(set.frameCount, 0) + 1));
  TrimPlanner planner(set);
  for (int32_t z = 0; z < kZoomCount; ++z)
    for (int32_t v = 0; v < kViewCount; ++v)
      if (!planner.planView(z, v, plan)) return plan;
  return plan;
}

// The worker threads that cut and write ahead: one fewer than the cores
// (the calling thread takes its share), at most 7.
int32_t trimWorkerThreads() { return std::clamp(coreCount() - 1, 0, 7); }

// Takes the frames of view v of zoom index z of the plan, from frame
// index next on, each after its progress text: its pictures written (the
// workers started after the first text), its record appended to records.
bool takeView(int32_t z, int32_t v, const TrimPlan& plan, int32_t& next, TrimWritesAhead& ahead, JobContext& context,
              QVector<PictureRecord>& records, QString* failText) {
  for (; next < plan.frames.size() && plan.frames[next].zoom == z && plan.frames[next].view == v; ++next) {
    const TrimFrame& frame = plan.frames[next];
    setProgressText(context, progressText(z, v, frame.frame));
    context.yield();
    ahead.start(trimWorkerThreads());
    for (int32_t w = frame.firstWrite; w < frame.firstWrite + frame.writeCount; ++w)
      if (!ahead.take(w, failText)) return false;
    if (!frame.failure.isEmpty()) return fail(failText, frame.failure);
    records.push_back(frame.record);
  }
  return true;
}

}  // namespace

QString trimStagingFolder(const FrameSet& set, const WorkFolders& folders) {
  const QString root = stagingRoot(folders);
  if (root.isEmpty() || set.folder.isEmpty()) return QString();
  const QString name = QFileInfo(cleanFolder(set.folder)).fileName();
  if (name.isEmpty()) return QString();
  return QDir(root).filePath(name);
}

TrimResult trimAndSave(const FrameSet& set, int32_t trimSize, const WorkFolders& folders, JobContext& context,
                       OldFolder oldFolder) {
  const int32_t n = set.frameCount;
  const QString active = set.folder.isEmpty() ? QString() : cleanFolder(set.folder);
  const QString staging = trimStagingFolder(set, folders);

  TrimResult result;
  QString why;
  bool ok = modelComplete(set, &why);
  if (ok && (active.isEmpty() || staging.isEmpty() || !QFileInfo(active).isDir())) {
    why = QStringLiteral("no frame folder or temp folder");
    ok = false;
  }

  FrameSet trimmed = set;
  trimmed.pics.clear();
  if (ok) {
    eraseTempFiles(folders.temp, QLatin1String(kTrimEraseTempText), context);
    removePath(stagingRoot(folders));
    if (QString cause; !makeFolderPath(staging, &cause)) {
      why = QStringLiteral("cannot make the folder \"%1\" (%2)").arg(native(staging), cause);
      ok = false;
    }
  }
  if (ok) {
    // The preview shows nothing while the pictures are cut.
    context.showPicture(QImage());
    int32_t z = 0, v = 0;
    try {
      trimmed.pics.reserve(static_cast<qsizetype>(20) * (n + 1) + 1);
      TrimPlan plan = planTrimming(set);
      // The pictures are cut and written ahead on workers, started after the
      // first progress text; each frame is taken in its turn.
      TrimWritesAhead ahead(staging, std::move(plan.writes));
      int32_t next = 0;
      for (z = 0; ok && z < kZoomCount; ++z) {
        context.markZoom(z, WorkMark::Trimming);
        for (v = 0; ok && v < kViewCount; ++v) {
          context.markView(v, WorkMark::Trimming);
          ok = takeView(z, v, plan, next, ahead, context, trimmed.pics, &why);
          context.markView(v, WorkMark::None);
        }
        context.markZoom(z, WorkMark::None);
      }
    } catch (const std::bad_alloc&) {
      // Only the staging folder has been written; no button stays marked.
      if (z < kZoomCount) context.markZoom(z, WorkMark::None);
      if (v < kViewCount) context.markView(v, WorkMark::None);
      why = QLatin1String(kNotEnoughMemoryText);
      ok = false;
    }
  }

  if (ok) {
    // The new Anim.inf goes with the new pictures into the staging folder.
    trimmed.picCount = static_cast<int32_t>(trimmed.pics.size());
    trimmed.pics.push_back(PictureRecord());
    trimmed.trimmed = true;
    QString cause;
    ok = writeAnimInf(trimmed, trimSize, staging, &cause);
    if (!ok) why = QStringLiteral("cannot write Anim.inf (%1)").arg(cause);
  }
  // The user's own files of the frame folder go with the new set.
  if (ok) ok = carryOverLooseFiles(active, staging, set.modelName, &why);
  bool oldInPlace = true;
  if (ok)
    ok = swapInFrameFolder(staging, active, {QLatin1String(kTrimEraseOldText), QLatin1String(kTrimCopyText)}, context,
                           &why, &oldInPlace, oldFolder == OldFolder::Leave ? &result.leftAside : nullptr);

  eraseTempFiles(folders.temp, QLatin1String(kTrimEraseTempText), context);
  removePath(stagingRoot(folders));

  if (!ok) {
    result.outcome = TrimOutcome::Failed;
    result.failText = QLatin1String(kTrimFailText) + why +
                      (oldInPlace ? QStringLiteral(" --- the frame folder is unchanged") : QString());
    return result;
  }
  result.outcome = TrimOutcome::Done;
  result.pics = std::move(trimmed.pics);
  result.picCount = trimmed.picCount;
  return result;
}

}  // namespace roz
