#include "framesets/combine/merge.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "formats/bmp.h"
#include "framesets/combine/merge_compose.h"
#include "framesets/combine/merge_placement.h"
#include "framesets/folders/staged_folder.h"
#include "framesets/model/anim_model.h"
#include "platform/worker_threads.h"

namespace roz {

namespace {

constexpr std::array<FrameKind, 3> kKinds = {FrameKind::DT, FrameKind::DA, FrameKind::NT};

// The three pictures of one frame in canvas coordinates.
struct FramePictures {
  QImage day, alpha, night;
  const QImage& of(FrameKind kind) const { return kind == FrameKind::DT ? day : kind == FrameKind::DA ? alpha : night; }
};

// A merged frame's pictures with their files' bytes.
struct MergedFrame {
  FramePictures pictures;
  std::array<QByteArray, 3> bytes;  // by kind, as kKinds
};

// The frames of a view are independent of each other and go to a few
// threads; what a frame throws (std::bad_alloc when a picture finds no
// memory) comes back here, on the calling thread.
void forEachFrameInParallel(int32_t count, const std::function<void(int32_t)>& work) {
  parallelFor(count, std::min(coreCount(), 4), work);
}

// One merge under way.
class Merger {
 public:
  Merger(const FrameSet& main, const FrameSet& other, MergeMode mode, const ShadowSettings& shadow, int32_t trimSize,
         const QString& staging, JobContext& context)
      : main_(main),
        other_(other),
        mode_(mode),
        shadow_(shadow),
        trimSize_(trimSize),
        staging_(staging, main.modelName),
        context_(context) {}

  CombinedSet run() {
    using namespace std::placeholders;
    return buildViewByView(main_, main_.frameCount, std::bind(&Merger::mergeView, this, _1, _2, _3), why_);
  }

 private:
  // Merges view v of zoom index z, appending its records.
  ViewBuild mergeView(int32_t z, int32_t v, QVector<PictureRecord>& records);
  // Whether the other set's pictures of a frame can go behind the main
  // set's: a shadow needs its day picture and alpha of one size. False,
  // with why_, when not.
  bool canGoBehind(const FrameEntry& entry, const PictureRecord& record);
  // The other set's pictures of a frame that go behind the main set's: its
  // own, or the shadow made from them.
  FramePictures otherPictures(const FrameEntry& entry) const;
  bool writeFrame(int32_t z, int32_t v, int32_t f, const MergedFrame& merged, PictureRecord& record);

  const FrameSet& main_;
  const FrameSet& other_;
  const MergeMode mode_;
  const ShadowSettings shadow_;
  const int32_t trimSize_;
  StagedFolder staging_;
  JobContext& context_;
  QString why_;
};

bool Merger::canGoBehind(const FrameEntry& entry, const PictureRecord& record) {
  if (mode_ == MergeMode::Plain || entry.dayPicture.size() == entry.alphaPicture.size()) return true;
  why_ = QStringLiteral("%1 and %2 differ in size").arg(record.dayNames.value(0), record.alphaNames.value(0));
  return false;
}

FramePictures Merger::otherPictures(const FrameEntry& entry) const {
  if (mode_ == MergeMode::Plain) return {entry.dayPicture, entry.alphaPicture, entry.nightPicture};
  // The shadow is made from the pictures the loader read (and checked).
  const ShadowPictures shadow = makeShadow(entry.dayPicture, entry.alphaPicture, shadow_, main_.nightPresent);
  return {shadow.day, shadow.alpha, shadow.night};
}

bool Merger::writeFrame(int32_t z, int32_t v, int32_t f, const MergedFrame& merged, PictureRecord& record) {
  const int kindCount = main_.nightPresent ? 3 : 2;
  for (int k = 0; k < kindCount; ++k) {
    QVector<QString>& names = namesOfKind(record, kKinds[k]);
    const QString name = staging_.writePicture({names.value(0), f, z, v, kKinds[k]}, merged.pictures.of(kKinds[k]),
                                               &why_, merged.bytes[size_t(k)]);
    if (name.isEmpty()) return false;
    if (names.isEmpty()) names.resize(1);
    names[0] = name;
  }
  return true;
}

ViewBuild Merger::mergeView(int32_t z, int32_t v, QVector<PictureRecord>& records) {
  const int32_t n = main_.frameCount;
  const View& mainView = main_.zooms.at(z).views.at(v);
  const View& otherView = other_.zooms.at(z).views.at(v);
  const MergePlacement place = placeForMerge(viewGeometryOf(main_, z, v), viewGeometryOf(other_, z, v));
  const int32_t w = place.width;
  const int32_t h = place.height;

  // Frame by frame, with its progress and the chance to stop: whether the
  // other set's pictures can go behind.
  for (int32_t f = 0; f < n; ++f) {
    showFrameProgress(context_, QLatin1String(kMergeProgressName), z, v, f, n);
    if (context_.stopRequested()) return ViewBuild::Stopped;
    const FrameEntry& otherEntry = otherView.frames.at(f);
    if (!canGoBehind(otherEntry, other_.pics.at(otherEntry.pictureIndex))) return ViewBuild::Failed;
  }

  // The merged pictures and their bytes, the frames on a few threads.
  const int kindCount = main_.nightPresent ? 3 : 2;
  std::vector<MergedFrame> merged(size_t(n) + 1);
  forEachFrameInParallel(n + 1, [&](int32_t f) {
    const FrameEntry& mainEntry = mainView.frames.at(f);
    FramePictures& out = merged[size_t(f)].pictures;
    if (f == n) {
      // The extra entry shows only the main set's centre marker; its night
      // file holds the day picture.
      out.day = placePicture(mainEntry.dayPicture, place.main, w, h);
      out.alpha = placePicture(mainEntry.alphaPicture, place.main, w, h);
      out.night = out.day;
    } else {
      const FramePictures back = otherPictures(otherView.frames.at(f));
      const QImage& alpha = mainEntry.alphaPicture;
      out.day = layBehind(mainEntry.dayPicture, alpha, place.main, back.day, place.other, w, h);
      out.alpha = layBehind(alpha, alpha, place.main, back.alpha, place.other, w, h);
      if (main_.nightPresent)
        out.night = layBehind(mainEntry.nightPicture, alpha, place.main, back.night, place.other, w, h);
    }
    for (int k = 0; k < kindCount; ++k) merged[size_t(f)].bytes[size_t(k)] = encodeBmp24(out.of(kKinds[k]));
  });

  QVector<PixelBox> boxes;
  for (int32_t f = 0; f <= n; ++f) {
    const FrameEntry& mainEntry = mainView.frames.at(f);
    const FrameEntry& otherEntry = otherView.frames.at(f);
    // The other set's record of this very frame, zoom and view: the one its
    // own frame list names, whatever the order of its records.
    const PictureRecord& otherRecord = other_.pics.at(otherEntry.pictureIndex);
    PictureRecord record = main_.pics.at(mainEntry.pictureIndex);
    if (!writeFrame(z, v, f, merged[size_t(f)], record)) return ViewBuild::Failed;

    record.pictureSize = place.canvasSize();
    if (record.targetBoxes.isEmpty()) record.targetBoxes.resize(1);
    record.targetBoxes[0] =
        unionOfBoxes(placeContentBox(record.targetBoxes[0], place.main, place.width, place.height),
                     placeContentBox(otherRecord.targetBoxes.value(0), place.other, place.width, place.height));
    boxes.push_back(record.targetBoxes[0]);
    records.push_back(std::move(record));
  }
  return viewLoadsAsPictured(boxes, place.width, place.height, trimSize_) ? ViewBuild::Trimmed : ViewBuild::Untrimmed;
}

}  // namespace

CombinedSet mergeFrameSets(const FrameSet& main, const FrameSet& other, MergeMode mode, const ShadowSettings& shadow,
                           int32_t trimSize, const QString& staging, JobContext& context) {
  return Merger(main, other, mode, shadow, trimSize, staging, context).run();
}

}  // namespace roz
