#pragma once
// The planes of a build painted on the build's workers. Where every piece
// goes depends only on the piece sizes, so the layout of a slot is worked
// out first, in the order the one-thread packer (PlanePacker) places the
// pieces; then the workers paint each plane of the three picture kinds from
// it just before the DXT3 pipeline compresses it, and the window is shown
// the same planes painted again, a few ahead of it. The window thread walks
// the same course as before (its status texts, yields, stop checks, the
// plane limit's question) and only shows the finished planes, so the
// planes, records and pictures shown are those of the one-thread packer.
#include <QImage>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/box.h"
#include "core/frame_set.h"
#include "core/job_context.h"
#include "package/plane_packing.h"
#include "package/prop_slots.h"

namespace roz {

class BuildWorkers;
class Dxt3Pipeline;

// One piece placed on a plane.
struct LaidPiece {
  int32_t zoom = 0;
  int32_t view = 0;
  int32_t frame = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// A step of a slot's packing course, in the order the packer takes them.
struct LayoutStep {
  enum class Kind {
    ZoomStart,  // the zoom level's status text and yield; plane and pieces: the plane in progress
    ViewFirst,  // the first frame of a view lands: its record is written
    PlaneFull,  // plane `plane` is full: shown, yield, stop check
    Failed,     // the zoom level cannot be packed (error)
  };
  Kind kind = Kind::ZoomStart;
  int32_t zoom = 0;
  int32_t view = 0;
  int32_t plane = 0;
  int32_t pieces = 0;  // ZoomStart: pieces on the plane in progress
  int32_t x = 0, y = 0;
};

struct SlotLayout {
  int32_t slot = 0;
  std::vector<std::vector<LaidPiece>> planes;  // at most kMaxPlanes
  std::vector<LayoutStep> steps;
  ViewPiece pieces[5][4];
  QString error;  // of a Failed step
  // Whether the course reaches its end: no failure and no plane limit.
  bool complete = true;
};

// The layout of the slot through the shown zoom levels.
SlotLayout layOutSlot(const FrameSet& set, int32_t slot, const std::array<bool, 5>& showZoom, int32_t pieceLimit);

class PlanePainter {
 public:
  // Queues every plane of the layouts for the DXT3 pipeline, the slots in
  // order: each day (day colour with day alpha) and night texture plane, in
  // plane order, under the file key fileKey gives. A plane is painted only
  // when its compression starts, on the worker that compresses it, and its
  // pictures go as soon as it is compressed: the build never holds more
  // planes than it compresses at once.
  PlanePainter(const FrameSet& set, std::vector<SlotLayout> layouts, bool makeDay, bool makeNight,
               BuildWorkers& workers, Dxt3Pipeline& pipeline, std::function<int(int32_t slot, bool day)> fileKey);
  // Drops the pictures to show not made yet and waits for those being made.
  ~PlanePainter();
  PlanePainter(const PlanePainter&) = delete;
  PlanePainter& operator=(const PlanePainter&) = delete;

  // The layout of an enabled slot; null for another.
  const SlotLayout* layout(int32_t slot) const;

  // The window thread's side. A picture not made yet is painted here (the
  // time of one plane) rather than waited for: the window thread never waits
  // for a worker, which a busy system may hold (workers run at a lower
  // priority), and never yields where the one-thread packer would not.
  // The plane of the kind as the canvas shows it (32-bit). The pictures of
  // the next planes of the kind are made on the workers meanwhile.
  QImage shownPlane(int32_t slot, int32_t kind, int32_t plane);
  // The plane in progress with its first `pieces` pieces, as the canvas
  // shows it at a zoom level's start.
  QImage partPlane(int32_t slot, int32_t kind, int32_t plane, int32_t pieces);
  // Drops the pictures to show not made yet and waits, yielding, for those
  // being made.
  void stop(JobContext& context);

  // For the tests: called on the thread that paints a plane for its
  // compression, before it does. Empty: nothing is called.
  static void setPaintObserver(std::function<void(int32_t slot, int32_t plane)> observer);
  // For the tests and benchmarks: called on the thread that painted a plane
  // for its compression, with the plane of each kind as the texture stage
  // compresses it (32-bit canvases, read as planes::keptColour and
  // planes::keptAlpha keep them; a kind not made is blank). Empty: nothing
  // is called.
  using PlaneObserver = std::function<void(int32_t slot, int32_t plane, const std::array<QImage, kKindCount>& kinds)>;
  static void setPlaneObserver(PlaneObserver observer);

 private:
  struct Source;
  struct Shown;
  struct SlotWork;
  void showAhead(SlotWork& work, int32_t kind, int32_t from);
  SlotWork& work(int32_t slot) const;

  const bool makeDay_;
  const bool makeNight_;
  BuildWorkers& workers_;
  std::vector<std::unique_ptr<SlotWork>> slots_;
  mutable std::mutex m_;
  const QImage blackShown_;
};

}  // namespace roz
