#include "package/plane_painting.h"

#include <algorithm>
#include <array>
#include <map>

#include "preview/canvas.h"
#include "package/build_workers.h"
#include "package/dxt3.h"
#include "package/dxt3_pipeline.h"

namespace roz {

namespace {

// How many pictures shown of a kind are made ahead of the one on screen:
// enough to keep the window from waiting, few enough to hold little memory.
constexpr int32_t kShownAhead = 32;

std::mutex observerMutex;
std::function<void(int32_t, int32_t)> paintObserver;

QImage filled(QImage::Format format) {
  QImage plane(kPlaneSide, kPlaneSide, format);
  plane.fill(0);
  return plane;
}

QImage blackCanvas() {
  QImage plane(kPlaneSide, kPlaneSide, QImage::Format_RGB32);
  plane.fill(qRgb(0, 0, 0));
  return plane;
}

}  // namespace

SlotLayout layOutSlot(const FrameSet& set, int32_t slot, const std::array<bool, 5>& showZoom,
                      int32_t pieceLimit) {
  using Step = LayoutStep::Kind;
  SlotLayout layout;
  layout.slot = slot;
  layout.planes.emplace_back();
  const auto fail = [&](int32_t zoom, const QString& why) {
    layout.steps.push_back({Step::Failed, zoom, 0, 0, 0, 0, 0});
    layout.error = why;
    layout.complete = false;
  };
  PlaneCursor c;
  int32_t plane = 0;
  const int32_t frameCount = set.frameCount;
  for (int32_t z = 0; z < 5; ++z) {
    if (!showZoom[static_cast<size_t>(z)]) continue;
    layout.steps.push_back(
        {Step::ZoomStart, z, 0, plane, static_cast<int32_t>(layout.planes.back().size()), 0, 0});
    if (z >= set.zooms.size()) {
      fail(z, QStringLiteral("Zoom level %1 is not loaded.").arg(z + 1));
      break;
    }
    bool fits = true;
    for (int32_t v = 0; v < 4 && frameCount > 0 && fits; ++v) {
      QString why;
      fits = viewPiece(set, slot, z, v, pieceLimit, &layout.pieces[z][v], &why);
      if (!fits) fail(z, why);
    }
    if (!fits) break;
    for (int32_t v = 0; v < 4 && frameCount > 0 && layout.complete; ++v) {
      const ViewPiece& p = layout.pieces[z][v];
      if (c.nextY == 0) c.nextY = p.height;
      for (int32_t f = 0; f < frameCount; ++f) {
        if (!pieceFits(c, p.width, p.height)) {
          layout.steps.push_back({Step::PlaneFull, z, v, plane, 0, 0, 0});
          // Plane 255 is full and pieces remain: the course stops here.
          if (plane >= kMaxPlanes - 1) {
            layout.complete = false;
            break;
          }
          ++plane;
          c = PlaneCursor{};
          layout.planes.emplace_back();
        }
        const QPoint at = placePiece(c, p.width, p.height);
        if (f == 0) layout.steps.push_back({Step::ViewFirst, z, v, plane, 0, at.x(), at.y()});
        layout.planes.back().push_back({z, v, f, at.x(), at.y()});
      }
    }
    if (!layout.complete) break;
  }
  if (layout.planes.back().empty()) layout.planes.pop_back();
  return layout;
}

// What is painted of one plane: the three kinds as kept, the alpha plane as
// shown when it is not grey, the plane in progress at zoom starts, and the
// pictures shown made ahead.
struct PlanePainter::Painted {
  enum class State { Waiting, Painting, Done };
  State state = State::Waiting;
  std::array<QImage, kKindCount> kept;
  QImage alphaShown;
  std::map<int32_t, std::array<QImage, kKindCount>> parts;  // by pieces placed
  std::array<QImage, kKindCount> shown;
  std::array<bool, kKindCount> shownAsked{};
};

struct PlanePainter::SlotWork {
  SlotLayout layout;
  std::vector<Painted> planes;
  std::vector<std::vector<int32_t>> partsWanted;  // per plane: pieces placed at a zoom start
  size_t fed = 0;                                 // planes handed to the pipeline
};

void PlanePainter::setPaintObserver(std::function<void(int32_t, int32_t)> observer) {
  std::lock_guard<std::mutex> lock(observerMutex);
  paintObserver = std::move(observer);
}

PlanePainter::PlanePainter(const FrameSet& set, std::vector<SlotLayout> layouts, bool makeDay, bool makeNight,
                           BuildWorkers& workers, Dxt3Pipeline& pipeline,
                           std::function<int(int32_t, bool)> fileKey)
    : set_(set), makeDay_(makeDay), makeNight_(makeNight), workers_(workers), pipeline_(pipeline),
      fileKey_(std::move(fileKey)), blankColour_(filled(QImage::Format_RGB888)),
      blankAlpha_(filled(QImage::Format_Grayscale8)), blackShown_(blackCanvas()) {
  for (SlotLayout& layout : layouts) {
    auto w = std::make_unique<SlotWork>();
    w->planes.resize(layout.planes.size());
    w->partsWanted.resize(layout.planes.size());
    for (const LayoutStep& step : layout.steps) {
      if (step.kind == LayoutStep::Kind::ZoomStart && step.pieces > 0 &&
          static_cast<size_t>(step.plane) < w->partsWanted.size()) {
        w->partsWanted[static_cast<size_t>(step.plane)].push_back(step.pieces);
      }
    }
    w->layout = std::move(layout);
    slots_.push_back(std::move(w));
  }
  for (const auto& w : slots_) {
    SlotWork* slot = w.get();
    for (size_t p = 0; p < slot->planes.size(); ++p) {
      workers_.post(
          WorkClass::PlanePicture, 0, [this, slot, p] { paint(*slot, static_cast<int32_t>(p), false); }, this);
    }
  }
}

PlanePainter::~PlanePainter() { workers_.drop(this); }

const SlotLayout* PlanePainter::layout(int32_t slot) const {
  for (const auto& w : slots_) {
    if (w->layout.slot == slot) return &w->layout;
  }
  return nullptr;
}

PlanePainter::SlotWork& PlanePainter::work(int32_t slot) const {
  for (const auto& w : slots_) {
    if (w->layout.slot == slot) return *w;
  }
  return *slots_.front();  // never: the course asks only for the slots it laid out
}

void PlanePainter::paint(SlotWork& work, int32_t plane, bool here) {
  Painted& out = work.planes[static_cast<size_t>(plane)];
  {
    std::lock_guard<std::mutex> lock(m_);
    // A worker leaves a plane taken by another; the window thread paints one
    // that is not done yet, rather than wait for a worker the system may
    // hold, and whoever ends first gives the plane.
    if (out.state == Painted::State::Done || (!here && out.state != Painted::State::Waiting)) return;
    out.state = Painted::State::Painting;
  }
  {
    std::function<void(int32_t, int32_t)> observer;
    {
      std::lock_guard<std::mutex> lock(observerMutex);
      observer = paintObserver;
    }
    if (observer) observer(work.layout.slot, plane);
  }
  const std::vector<LaidPiece>& pieces = work.layout.planes[static_cast<size_t>(plane)];
  const std::vector<int32_t>& partsWanted = work.partsWanted[static_cast<size_t>(plane)];
  std::array<bool, kKindCount> wanted{};
  std::array<Canvas, kKindCount> canvas;
  for (int32_t k = 0; k < kKindCount; ++k) {
    wanted[k] = planes::kindWanted(k, makeDay_, makeNight_);
    if (wanted[k]) canvas[k].mutableImage() = blackCanvas();
  }
  std::map<int32_t, std::array<QImage, kKindCount>> parts;
  const QImage none;
  for (size_t i = 0; i <= pieces.size(); ++i) {
    if (std::find(partsWanted.begin(), partsWanted.end(), static_cast<int32_t>(i)) != partsWanted.end()) {
      std::array<QImage, kKindCount>& part = parts[static_cast<int32_t>(i)];
      for (int32_t k = 0; k < kKindCount; ++k) part[k] = wanted[k] ? canvas[k].Image().copy() : blackShown_;
    }
    if (i == pieces.size()) break;
    const LaidPiece& piece = pieces[i];
    const ViewPiece& vp = work.layout.pieces[piece.zoom][piece.view];
    const QVector<FrameEntry>& frames = set_.zooms[piece.zoom].views[piece.view].frames;
    for (int32_t k = 0; k < kKindCount; ++k) {
      if (!wanted[k]) continue;
      const QImage& picture = piece.frame < frames.size() ? planes::kindPicture(frames[piece.frame], k) : none;
      planes::paintPiece(canvas[k], picture, piece.x, piece.y, vp.rect.left, vp.rect.top, vp.width, vp.height);
    }
  }
  std::array<QImage, kKindCount> kept;
  QImage alphaShown;
  kept[kKindDay] = wanted[kKindDay] ? planes::keptColour(canvas[kKindDay].Image()) : blankColour_;
  kept[kKindNight] = wanted[kKindNight] ? planes::keptColour(canvas[kKindNight].Image()) : blankColour_;
  if (wanted[kKindAlpha]) {
    bool grey = false;
    kept[kKindAlpha] = planes::keptAlpha(canvas[kKindAlpha].Image(), &grey);
    // A grey plane's picture follows from its bytes.
    if (!grey) alphaShown = canvas[kKindAlpha].takeImage();
  } else {
    kept[kKindAlpha] = blankAlpha_;
  }

  std::vector<int32_t> shownKinds;
  {
    std::lock_guard<std::mutex> lock(m_);
    if (out.state == Painted::State::Done) return;  // given by the other painter
    out.kept = kept;
    out.alphaShown = alphaShown;
    out.parts = std::move(parts);
    out.state = Painted::State::Done;
    for (int32_t k = 0; k < kKindCount; ++k) {
      if (out.shownAsked[k]) shownKinds.push_back(k);
    }
    // Straight to the DXT3 compression, in plane order.
    while (work.fed < work.planes.size() && work.planes[work.fed].state == Painted::State::Done) {
      const Painted& next = work.planes[work.fed];
      if (makeDay_) pipeline_.add(fileKey_(work.layout.slot, true), FshPlane{next.kept[kKindDay], next.kept[kKindAlpha]});
      if (makeNight_) {
        pipeline_.add(fileKey_(work.layout.slot, false), FshPlane{next.kept[kKindNight], next.kept[kKindAlpha]});
      }
      ++work.fed;
    }
  }
  for (const int32_t k : shownKinds) {
    QImage shown = makeShown(out, k);
    std::lock_guard<std::mutex> lock(m_);
    if (out.shown[k].isNull()) out.shown[k] = std::move(shown);
  }
}

PlanePainter::Painted& PlanePainter::painted(SlotWork& work, int32_t plane) {
  paint(work, plane, true);  // unless it is done
  return work.planes[static_cast<size_t>(plane)];
}

void PlanePainter::stop(JobContext& context) { workers_.drop(this, &context); }

QImage PlanePainter::makeShown(const Painted& painted, int32_t kind) const {
  if (!planes::kindWanted(kind, makeDay_, makeNight_)) return blackShown_;
  if (kind != kKindAlpha) return painted.kept[kind].convertToFormat(QImage::Format_RGB32);
  if (!painted.alphaShown.isNull()) return painted.alphaShown;
  const QImage& grey = painted.kept[kKindAlpha];
  QImage image(kPlaneSide, kPlaneSide, QImage::Format_RGB32);
  for (int y = 0; y < kPlaneSide; ++y) {
    const uchar* g = grey.constScanLine(y);
    QRgb* d = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kPlaneSide; ++x) d[x] = qRgb(g[x], g[x], g[x]);
  }
  return image;
}

void PlanePainter::showAhead(SlotWork& work, int32_t kind, int32_t from) {
  const int32_t end = std::min<int32_t>(from + kShownAhead, static_cast<int32_t>(work.planes.size()));
  for (int32_t p = from; p < end; ++p) {
    Painted& painted = work.planes[static_cast<size_t>(p)];
    bool make = false;
    {
      std::lock_guard<std::mutex> lock(m_);
      if (painted.shownAsked[kind]) continue;
      painted.shownAsked[kind] = true;
      make = painted.state == Painted::State::Done;
    }
    // A plane still being painted makes its pictures when it is done.
    if (make) {
      workers_.post(
          WorkClass::PlanePicture, 1,
          [this, &painted, kind] {
            QImage shown = makeShown(painted, kind);
            std::lock_guard<std::mutex> lock(m_);
            if (painted.shown[kind].isNull()) painted.shown[kind] = std::move(shown);
          },
          this);
    }
  }
}

QImage PlanePainter::keptPlane(int32_t slot, int32_t kind, int32_t plane) {
  Painted& p = painted(work(slot), plane);
  std::lock_guard<std::mutex> lock(m_);
  return p.kept[kind];
}

QImage PlanePainter::shownPlane(int32_t slot, int32_t kind, int32_t plane) {
  SlotWork& w = work(slot);
  showAhead(w, kind, plane);
  Painted& p = painted(w, plane);
  QImage shown;
  {
    std::lock_guard<std::mutex> lock(m_);
    shown = std::move(p.shown[kind]);
    p.shown[kind] = QImage();
  }
  // Not made yet: made here rather than waited for.
  return shown.isNull() ? makeShown(p, kind) : shown;
}

QImage PlanePainter::partPlane(int32_t slot, int32_t kind, int32_t plane, int32_t pieces) {
  Painted& p = painted(work(slot), plane);
  std::lock_guard<std::mutex> lock(m_);
  const auto it = p.parts.find(pieces);
  return it == p.parts.end() ? blackShown_ : it->second[kind];
}

}  // namespace roz
