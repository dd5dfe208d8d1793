#include "package/plane_painting.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "package/build_workers.h"
#include "package/dxt3.h"
#include "package/dxt3_pipeline.h"
#include "preview/canvas.h"

namespace roz {

namespace {

// How many pictures shown of a kind are made ahead of the one on screen:
// enough to keep the window from waiting, few enough to hold little memory.
constexpr int32_t kShownAhead = 32;

std::mutex observerMutex;
std::function<void(int32_t, int32_t)> paintObserver;
PlanePainter::PlaneObserver planeObserver;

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

SlotLayout layOutSlot(const FrameSet& set, int32_t slot, const std::array<bool, 5>& showZoom, int32_t pieceLimit) {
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
    layout.steps.push_back({Step::ZoomStart, z, 0, plane, static_cast<int32_t>(layout.planes.back().size()), 0, 0});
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

// What the painting of a slot's planes reads: the set, the layout and the
// kinds made. The compressions hold it, so that it outlives the painter.
struct PlanePainter::Source {
  const FrameSet& set;
  const SlotLayout layout;
  const bool makeDay;
  const bool makeNight;
  const QImage blankColour = filled(QImage::Format_RGB888);
  const QImage blankAlpha = filled(QImage::Format_Grayscale8);

  // The plane of the kind on a black canvas with its first `count` pieces.
  QImage paint(int32_t plane, int32_t kind, size_t count) const {
    Canvas canvas;
    canvas.mutableImage() = blackCanvas();
    const std::vector<LaidPiece>& pieces = layout.planes[static_cast<size_t>(plane)];
    const QImage none;
    for (size_t i = 0; i < std::min(count, pieces.size()); ++i) {
      const LaidPiece& piece = pieces[i];
      const ViewPiece& vp = layout.pieces[piece.zoom][piece.view];
      const QVector<FrameEntry>& frames = set.zooms[piece.zoom].views[piece.view].frames;
      const QImage& picture = piece.frame < frames.size() ? planes::kindPicture(frames[piece.frame], kind) : none;
      planes::paintPiece(canvas, picture, piece.x, piece.y, vp.rect.left, vp.rect.top, vp.width, vp.height);
    }
    return canvas.takeImage();
  }

  bool wanted(int32_t kind) const { return planes::kindWanted(kind, makeDay, makeNight); }

  // The plane of every kind as the texture stage compresses it: the 32-bit
  // canvases, read as the kept planes would be (colour: red, green, blue;
  // alpha: its blue byte), blank for a kind not made.
  std::array<QImage, kKindCount> kept(int32_t plane) const {
    {
      std::function<void(int32_t, int32_t)> observer;
      {
        std::lock_guard<std::mutex> lock(observerMutex);
        observer = paintObserver;
      }
      if (observer) observer(layout.slot, plane);
    }
    const size_t all = layout.planes[static_cast<size_t>(plane)].size();
    std::array<QImage, kKindCount> kept;
    for (int32_t kind = 0; kind < kKindCount; ++kind) {
      kept[kind] = wanted(kind) ? paint(plane, kind, all) : kind == kKindAlpha ? blankAlpha : blankColour;
    }
    PlaneObserver observer;
    {
      std::lock_guard<std::mutex> lock(observerMutex);
      observer = planeObserver;
    }
    if (observer) observer(layout.slot, plane, kept);
    return kept;
  }

  // The plane of the kind as the canvas shows it (32-bit): the kept colour
  // plane widened, the alpha plane's canvas (grey: from its bytes), black
  // for a kind not made.
  QImage shown(int32_t plane, int32_t kind, const QImage& black) const {
    if (!wanted(kind)) return black;
    const QImage canvas = paint(plane, kind, layout.planes[static_cast<size_t>(plane)].size());
    if (kind != kKindAlpha) return planes::keptColour(canvas).convertToFormat(QImage::Format_RGB32);
    bool grey = false;
    const QImage bytes = planes::keptAlpha(canvas, &grey);
    if (!grey) return canvas;
    QImage image(kPlaneSide, kPlaneSide, QImage::Format_RGB32);
    for (int y = 0; y < kPlaneSide; ++y) {
      const uchar* g = bytes.constScanLine(y);
      QRgb* d = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < kPlaneSide; ++x) d[x] = qRgb(g[x], g[x], g[x]);
    }
    return image;
  }
};

// The kinds of one plane painted once for its day and night compressions,
// held until both have taken them.
struct PlaneKinds {
  std::once_flag once;
  std::array<QImage, kKindCount> kept;
};

// The pictures shown of one plane, made ahead on the workers.
struct PlanePainter::Shown {
  std::array<bool, kKindCount> asked{};
  std::array<bool, kKindCount> taken{};
  std::array<QImage, kKindCount> picture;
};

struct PlanePainter::SlotWork {
  std::shared_ptr<const Source> source;
  std::vector<Shown> planes;
};

void PlanePainter::setPaintObserver(std::function<void(int32_t, int32_t)> observer) {
  std::lock_guard<std::mutex> lock(observerMutex);
  paintObserver = std::move(observer);
}

void PlanePainter::setPlaneObserver(PlaneObserver observer) {
  std::lock_guard<std::mutex> lock(observerMutex);
  planeObserver = std::move(observer);
}

PlanePainter::PlanePainter(const FrameSet& set, std::vector<SlotLayout> layouts, bool makeDay, bool makeNight,
                           BuildWorkers& workers, Dxt3Pipeline& pipeline, std::function<int(int32_t, bool)> fileKey)
    : makeDay_(makeDay), makeNight_(makeNight), workers_(workers), blackShown_(blackCanvas()) {
  for (SlotLayout& layout : layouts) {
    auto w = std::make_unique<SlotWork>();
    w->planes.resize(layout.planes.size());
    w->source = std::make_shared<const Source>(Source{set, std::move(layout), makeDay, makeNight});
    slots_.push_back(std::move(w));
  }
  for (const auto& w : slots_) {
    const std::shared_ptr<const Source> source = w->source;
    const int32_t slot = source->layout.slot;
    for (size_t p = 0; p < w->planes.size(); ++p) {
      const int32_t plane = static_cast<int32_t>(p);
      auto kinds = std::make_shared<PlaneKinds>();
      // Whichever of the two compressions starts first paints the plane;
      // each lets go of it when it is compressed.
      const auto texture = [source, plane, kinds](int32_t colour) {
        return [source, plane, kinds, colour] {
          std::call_once(kinds->once, [&] { kinds->kept = source->kept(plane); });
          return FshPlane{kinds->kept[colour], kinds->kept[kKindAlpha]};
        };
      };
      if (makeDay_) pipeline.add(fileKey(slot, true), texture(kKindDay));
      if (makeNight_) pipeline.add(fileKey(slot, false), texture(kKindNight));
    }
  }
}

PlanePainter::~PlanePainter() { workers_.drop(this); }

const SlotLayout* PlanePainter::layout(int32_t slot) const {
  for (const auto& w : slots_) {
    if (w->source->layout.slot == slot) return &w->source->layout;
  }
  return nullptr;
}

PlanePainter::SlotWork& PlanePainter::work(int32_t slot) const {
  for (const auto& w : slots_) {
    if (w->source->layout.slot == slot) return *w;
  }
  return *slots_.front();  // never: the course asks only for the slots it laid out
}

void PlanePainter::stop(JobContext& context) { workers_.drop(this, &context); }

void PlanePainter::showAhead(SlotWork& work, int32_t kind, int32_t from) {
  const int32_t end = std::min<int32_t>(from + kShownAhead, static_cast<int32_t>(work.planes.size()));
  for (int32_t p = from; p < end; ++p) {
    Shown& shown = work.planes[static_cast<size_t>(p)];
    {
      std::lock_guard<std::mutex> lock(m_);
      if (shown.asked[kind]) continue;
      shown.asked[kind] = true;
    }
    workers_.post(
        WorkClass::PlanePicture, 1,
        [this, &work, &shown, p, kind] {
          {
            std::lock_guard<std::mutex> lock(m_);
            if (shown.taken[kind]) return;
          }
          QImage picture = work.source->shown(p, kind, blackShown_);
          std::lock_guard<std::mutex> lock(m_);
          if (!shown.taken[kind]) shown.picture[kind] = std::move(picture);
        },
        this);
  }
}

QImage PlanePainter::shownPlane(int32_t slot, int32_t kind, int32_t plane) {
  SlotWork& w = work(slot);
  showAhead(w, kind, plane);
  Shown& s = w.planes[static_cast<size_t>(plane)];
  QImage shown;
  {
    std::lock_guard<std::mutex> lock(m_);
    shown = std::move(s.picture[kind]);
    s.picture[kind] = QImage();
    s.taken[kind] = true;
  }
  // Not made yet: made here rather than waited for.
  return shown.isNull() ? w.source->shown(plane, kind, blackShown_) : shown;
}

QImage PlanePainter::partPlane(int32_t slot, int32_t kind, int32_t plane, int32_t pieces) {
  const Source& source = *work(slot).source;
  if (!source.wanted(kind)) return blackShown_;
  return source.paint(plane, kind, static_cast<size_t>(std::max(pieces, 0)));
}

}  // namespace roz
