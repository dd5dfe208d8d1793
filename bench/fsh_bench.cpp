// The texture stage for a full slot: 256 planes compressed to DXT3 and laid
// out as one FSH file, beside libsquish alone compressing the same planes.
#include <benchmark/benchmark.h>
#include <squish.h>

#include <QImage>
#include <QVector>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "package/dxt3.h"
#include "package/exm_options.h"
#include "package/fsh.h"

namespace roz {

namespace {

constexpr int kPlanes = 256;

// Planes that look like packed frames: shaded pieces on black, with an alpha
// that is 0 around them and soft at their edges.
const QVector<FshPlane>& benchPlanes() {
  static const QVector<FshPlane> planes = [] {
    QVector<FshPlane> out;
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 24;
    };
    for (int i = 0; i < kPlanes; ++i) {
      QImage colour(256, 256, QImage::Format_RGB32);
      QImage alpha(256, 256, QImage::Format_RGB32);
      colour.fill(0);
      alpha.fill(0);
      for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 248; ++x) {
          const int px = x % 124, py = y % 80;
          if (px < 4 || py < 4 || px > 119 || py > 75) continue;
          const int n = static_cast<int>(next() & 15);
          colour.setPixel(x, y, qRgb((x + i * 3 + n) & 255, (y * 2 + n) & 255, (x + y + i) / 3 & 255));
          const int a = (px < 10 || py < 10) ? 128 + n * 4 : 255;
          alpha.setPixel(x, y, qRgb(a, a, a));
        }
      }
      out.push_back({colour, alpha});
    }
    return out;
  }();
  return planes;
}

void BM_TextureStage(benchmark::State& state) {
  const QVector<FshPlane>& planes = benchPlanes();
  for (auto _ : state) {
    QByteArray fsh;
    if (!makeFshBytes(planes, kExmDxtFlags, &fsh)) state.SkipWithError("makeFshBytes failed");
    benchmark::DoNotOptimize(fsh.constData());
  }
  state.SetItemsProcessed(state.iterations() * kPlanes);
}
BENCHMARK(BM_TextureStage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// libsquish alone on texels gathered beforehand, three ways: its own image
// call (spread over cores by the library's OpenMP build), block by block on
// one core, and block by block with whole planes spread over all cores as the
// texture stage does. The texture stage's ratio is taken against the fastest.
struct SquishInput {
  std::vector<std::vector<uint8_t>> texels;
  SquishParams p = translateDxtFlags(kExmDxtFlags);
  std::vector<uint8_t> out = std::vector<uint8_t>(static_cast<size_t>(kPlanes) * kDxt3PlaneBytes);
  SquishInput() : texels(kPlanes) {
    const QVector<FshPlane>& planes = benchPlanes();
    for (int i = 0; i < kPlanes; ++i) dxt3Texels(planes[i].colour, planes[i].alpha, &texels[i]);
  }
  uint8_t* outAt(int i) { return out.data() + static_cast<size_t>(i) * kDxt3PlaneBytes; }
  void blockByBlock(int i) {
    uint8_t block[64];
    for (int by = 0; by < 64; ++by) {
      for (int bx = 0; bx < 64; ++bx) {
        for (int row = 0; row < 4; ++row) {
          const uint8_t* src = texels[i].data() + ((by * 4 + row) * 256 + bx * 4) * 4;
          std::copy(src, src + 16, block + row * 16);
        }
        squish::Compress(block, outAt(i) + (by * 64 + bx) * 16, p.flags, p.metric.data());
      }
    }
  }
};

void BM_SquishAloneImageCall(benchmark::State& state) {
  SquishInput in;
  for (auto _ : state) {
    for (int i = 0; i < kPlanes; ++i) {
      squish::CompressImage(in.texels[i].data(), 256, 256, in.outAt(i), in.p.flags, in.p.metric.data());
    }
    benchmark::DoNotOptimize(in.out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPlanes);
}
BENCHMARK(BM_SquishAloneImageCall)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_SquishAloneOneCore(benchmark::State& state) {
  SquishInput in;
  for (auto _ : state) {
    for (int i = 0; i < kPlanes; ++i) in.blockByBlock(i);
    benchmark::DoNotOptimize(in.out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPlanes);
}
BENCHMARK(BM_SquishAloneOneCore)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_SquishAloneAllCores(benchmark::State& state) {
  SquishInput in;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (auto _ : state) {
    std::atomic<int> next{0};
    auto run = [&] {
      for (int i = next++; i < kPlanes; i = next++) in.blockByBlock(i);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < cores; ++t) pool.emplace_back(run);
    run();
    for (std::thread& t : pool) t.join();
    benchmark::DoNotOptimize(in.out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPlanes);
}
BENCHMARK(BM_SquishAloneAllCores)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

}  // namespace roz
