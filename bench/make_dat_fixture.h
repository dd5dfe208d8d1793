#pragma once
// A trimmed frame set in memory for the Make DAT benchmarks, with the options
// confirmed for it, and libsquish run alone over planes for comparison.
#include <squish.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <QVector>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "../tests/package/confirmed_options.h"
#include "../tests/support/recording_job_context.h"
#include "package/dxt3.h"
#include "package/exm_options.h"
#include "package/fsh.h"
#include "package/package_build.h"
#include "package/plane_packing.h"
#include "package/plane_painting.h"
#include "package/prop_slots.h"
#include "package/slot_exemplars.h"
#include "platform/thread_priority.h"

namespace roz {

namespace benchfix {

// A frame picture that looks like a render: a shaded body with texture noise
// on black, and its alpha: 0 outside, soft at the edge, 255 inside.
inline void render(int w, int h, int seed, QImage* colour, QImage* alpha, bool night) {
  *colour = QImage(w, h, QImage::Format_RGB32);
  *alpha = QImage(w, h, QImage::Format_RGB32);
  uint32_t s = static_cast<uint32_t>(seed) * 2654435761u + 1;
  const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) * 0.45;
  for (int y = 0; y < h; ++y) {
    QRgb* c = reinterpret_cast<QRgb*>(colour->scanLine(y));
    QRgb* a = reinterpret_cast<QRgb*>(alpha->scanLine(y));
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      const double d = std::hypot((x - cx) * (1.0 + 0.2 * ((seed >> 2) & 3)), y - cy);
      const int n = static_cast<int>(s >> 28);
      if (d > r) {
        c[x] = qRgb(0, 0, 0);
        a[x] = qRgb(0, 0, 0);
        continue;
      }
      const int edge = d > r - 4 ? static_cast<int>((r - d) * 60) : 255;
      const int shade = 255 - static_cast<int>(d * 160 / r);
      const int k = night ? 3 : 1;
      c[x] = qRgb(std::clamp(shade / k + n + seed % 40, 0, 255), std::clamp((shade * 3 / 4 + x % 16) / k, 0, 255),
                  std::clamp((shade / 2 + y % 32 + n) / k, 0, 255));
      a[x] = qRgb(edge, edge, edge);
    }
  }
}

// Views of zoom index z are sizes[z] pixels square (0: zoom level not built);
// frames cycle through `distinct` different pictures per view. The pieces
// are those of the 248 trimming size.
inline FrameSet makeModel(const std::array<int, 5>& sizes, int32_t frames, bool night, int distinct = 12) {
  FrameSet set;
  set.frameCount = frames;
  set.nightPresent = night;
  set.modelSize = ModelSize{16.0, 8.5, 12.25};
  set.zooms.resize(5);
  for (int z = 0; z < 5; ++z) {
    const int n = std::max(sizes[size_t(z)], 4);
    for (int v = 0; v < 4; ++v) {
      View& view = set.zooms[z].views[v];
      view.present = true;
      view.boundingBox = PixelBox{0, 0, n - 1, n - 1};
      view.centre = QPoint(n / 2, n / 2);
      QVector<FrameEntry> pics;
      for (int i = 0; i < distinct; ++i) {
        FrameEntry r;
        QImage nightAlpha;
        render(n, n, i * 4 + v, &r.dayPicture, &r.alphaPicture, false);
        if (night) render(n, n, i * 4 + v, &r.nightPicture, &nightAlpha, true);
        pics.push_back(r);
      }
      for (int f = 0; f <= frames; ++f) view.frames.push_back(pics[f % distinct]);
    }
  }
  set.modelName = QStringLiteral("Bench");
  set.groupIdText = QStringLiteral("0C5B3A10");
  set.instanceIdText = QStringLiteral("5A2B0000");
  return set;
}

// The options as the window's OK leaves them for the set.
inline ExmOptions confirm(const FrameSet& set, const std::array<bool, 5>& zooms, bool day, bool night) {
  return test::confirmedOptions(set, zooms, day, night, QStringLiteral("ANP_Bench_5A2B"));
}

// Where the benchmarks build: the 248 trimming size.
inline PackageSettings benchSettings(const QString& root) {
  PackageSettings settings;
  settings.tempFolder = root + "/temp";
  settings.pluginsFolder = root + "/Plugins";
  settings.maxTrimSize = 248;
  QDir().mkpath(settings.tempFolder);
  QDir().mkpath(settings.pluginsFolder);
  return settings;
}

// libsquish alone: the texels gathered beforehand, each plane block by block
// with the stored flags, whole planes spread over all cores.
struct SquishAlone {
  std::vector<std::vector<uint8_t>> texels;
  std::vector<uint8_t> out;
  SquishParams p = translateDxtFlags(kExmDxtFlags);

  explicit SquishAlone(const QVector<FshPlane>& planes) : texels(static_cast<size_t>(planes.size())) {
    for (qsizetype i = 0; i < planes.size(); ++i) dxt3Texels(planes[i].colour, planes[i].alpha, &texels[size_t(i)]);
    out.resize(texels.size() * kDxt3PlaneBytes);
  }
  void plane(size_t i) {
    uint8_t block[64];
    uint8_t* dst = out.data() + i * kDxt3PlaneBytes;
    for (int by = 0; by < 64; ++by) {
      for (int bx = 0; bx < 64; ++bx) {
        for (int row = 0; row < 4; ++row) {
          const uint8_t* src = texels[i].data() + ((by * 4 + row) * 256 + bx * 4) * 4;
          std::copy(src, src + 16, block + row * 16);
        }
        squish::Compress(block, dst + (by * 64 + bx) * 16, p.flags, p.metric.data());
      }
    }
  }
  // On as many threads as there are cores, at the build's workers' priority.
  void allCores() {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    auto run = [&] {
      lowerThisThreadPriority();
      for (size_t i = next++; i < texels.size(); i = next++) plane(i);
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < cores; ++t) pool.emplace_back(run);
    for (std::thread& t : pool) t.join();
  }
  void oneCore() {
    for (size_t i = 0; i < texels.size(); ++i) plane(i);
  }
};

// The planes a build paints, taken as its compression paints them (the
// slots keep none): per slot, plane and kind, as the texture stage
// compresses them (32-bit canvases; libsquish alone and makeFshBytes read
// them as the build does). One collector at a time.
class PlaneCollector {
 public:
  PlaneCollector() {
    PlanePainter::setPlaneObserver([this](int32_t slot, int32_t plane, const std::array<QImage, kKindCount>& kinds) {
      std::lock_guard<std::mutex> lock(m_);
      planes_[{slot, plane}] = kinds;
    });
  }
  ~PlaneCollector() { PlanePainter::setPlaneObserver({}); }
  PlaneCollector(const PlaneCollector&) = delete;
  PlaneCollector& operator=(const PlaneCollector&) = delete;

  // The planes of the slot's day or night texture file, in plane order.
  QVector<FshPlane> slotPlanes(int32_t slot, bool day) const {
    std::lock_guard<std::mutex> lock(m_);
    QVector<FshPlane> out;
    for (const auto& [at, kinds] : planes_) {
      if (at.first == slot) out.push_back({kinds[size_t(day ? kKindDay : kKindNight)], kinds[size_t(kKindAlpha)]});
    }
    return out;
  }
  // Every texture plane of the slots, day files then night files.
  QVector<FshPlane> allFshPlanes(bool day, bool night) const {
    QVector<FshPlane> all;
    for (int scene = 0; scene < 2; ++scene) {
      if (scene == 0 ? !day : !night) continue;
      for (int32_t k = 0; k < kSlotCount; ++k) all += slotPlanes(k, scene == 0);
    }
    return all;
  }

 private:
  mutable std::mutex m_;
  std::map<std::pair<int32_t, int32_t>, std::array<QImage, kKindCount>> planes_;
};

// The time between a job's yields, watched through the one recording job
// context (which answers every question with OK): how long the window's
// event loop would wait. Also what the status line said when the longest
// wait began.
class GapClock {
 public:
  using Clock = std::chrono::steady_clock;
  void watch(test::RecordingJobContext& context) {
    context_ = &context;
    context.onYield = [this](int) { mark(); };
  }
  void start() {
    last_ = Clock::now();
    longest = 0;
    lastCaption_.clear();
  }
  void mark() {
    const auto now = Clock::now();
    const double gap = std::chrono::duration<double, std::milli>(now - last_).count();
    if (gap > longest) {
      longest = gap;
      longestAfter = lastCaption_;
    }
    last_ = now;
    if (context_) lastCaption_ = context_->caption;
  }
  double longest = 0;  // ms
  QString longestAfter;

 private:
  test::RecordingJobContext* context_ = nullptr;
  Clock::time_point last_;
  QString lastCaption_;
};

template <typename F>
double millis(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Runs f on a thread of the build's workers' priority: a baseline of work
// the build does on its workers gets the same share of a machine that other
// programs use too.
template <typename F>
void onWorkerThread(F&& f) {
  std::thread worker([&] {
    lowerThisThreadPriority();
    f();
  });
  worker.join();
}

}  // namespace benchfix

}  // namespace roz
