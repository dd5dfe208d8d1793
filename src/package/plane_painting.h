#pragma once
// The planes of a build painted on the build's workers. Where every piece
// goes depends only on the piece sizes, so the layout of a slot is worked
// out first, in the order the one-thread packer (PlanePacker) places the
// pieces; then the workers paint each plane of the three picture kinds from
// it and hand the day and night texture planes straight to the DXT3
// pipeline. The window thread walks the same course as before (its status
// texts, yields, stop checks, the plane limit's question) and only shows the
// finished planes, so the planes, records and pictures shown are those of
// the one-thread packer.
#include <QImage>
#include <QString>
#include <QVector>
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
SlotLayout layOutSlot(const FrameSet& set, int32_t slot, const std::array<bool, 5>& showZoom,
                      int32_t pieceLimit);

class PlanePainter {
 public:
  // Starts painting the planes of the layouts on workers, the slots in
  // order, and hands each day (day colour with day alpha) and night texture
  // plane to pipeline, in plane order, under the file key fileKey gives.
  PlanePainter(const FrameSet& set, std::vector<SlotLayout> layouts, bool makeDay, bool makeNight,
               BuildWorkers& workers, Dxt3Pipeline& pipeline, std::function<int(int32_t slot, bool day)> fileKey);
  // Drops the painting not started yet and waits for what runs.
  ~PlanePainter();
  PlanePainter(const PlanePainter&) = delete;
  PlanePainter& operator=(const PlanePainter&) = delete;

  // The layout of an enabled slot; null for another.
  const SlotLayout* layout(int32_t slot) const;

  // The window thread's side. A plane not painted yet is painted here (the
  // time of one plane) rather than waited for: the window thread never waits
  // for a worker, which a busy system may hold (workers run at a lower
  // priority), and never yields where the one-thread packer would not.
  // The plane of the kind as kept for the texture stage.
  QImage keptPlane(int32_t slot, int32_t kind, int32_t plane);
  // The plane of the kind as the canvas shows it (32-bit). The pictures of
  // the next planes of the kind are made on the workers meanwhile.
  QImage shownPlane(int32_t slot, int32_t kind, int32_t plane);
  // The plane in progress with its first `pieces` pieces, as the canvas
  // shows it at a zoom level's start.
  QImage partPlane(int32_t slot, int32_t kind, int32_t plane, int32_t pieces);
  // Drops the painting not started yet and waits, yielding, for what runs.
  void stop(JobContext& context);

  // For the tests: called on the thread that paints a plane, before it does
  // (a plane may be painted twice, by a worker and the window thread, when
  // the window needs it before the worker is done). Empty: nothing is called.
  static void setPaintObserver(std::function<void(int32_t slot, int32_t plane)> observer);

 private:
  struct Painted;
  struct SlotWork;
  void paint(SlotWork& work, int32_t plane, bool here);
  Painted& painted(SlotWork& work, int32_t plane);
  QImage makeShown(const Painted& painted, int32_t kind) const;
  void showAhead(SlotWork& work, int32_t kind, int32_t from);
  SlotWork& work(int32_t slot) const;

  const FrameSet& set_;
  const bool makeDay_;
  const bool makeNight_;
  BuildWorkers& workers_;
  Dxt3Pipeline& pipeline_;
  const std::function<int(int32_t, bool)> fileKey_;
  std::vector<std::unique_ptr<SlotWork>> slots_;
  mutable std::mutex m_;
  const QImage blankColour_;
  const QImage blankAlpha_;
  const QImage blackShown_;
};

}  // namespace roz
