// QFS encoding and decoding speed on the two kinds of entry a package holds:
// a texture file of 255 DXT3 planes (the largest entry the encoder takes) and
// exemplar-like text. zlib's compress2 at level 9, the same kind of matcher,
// runs on the same bytes as the yardstick.
#include "formats/qfs.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace roz {

namespace {

void Put32(QByteArray& b, int pos, uint32_t v) { qToLittleEndian<uint32_t>(v, b.data() + pos); }
void Put16(QByteArray& b, int pos, uint16_t v) { qToLittleEndian<uint16_t>(v, b.data() + pos); }

uint16_t Rgb565(int r, int g, int b) {
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
  return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// One 256x256 DXT3 plane: a lit object on a transparent background. Blocks
// outside the object are all zero (transparent black); inside, alpha is
// opaque but for a soft edge, and the colour endpoints follow a smooth shading
// with a little noise, as a rendered prop gives after block compression.
void FillPlane(uint8_t* out, int plane, std::mt19937& gen) {
  const double cx = 32 + 10 * std::sin(plane * 0.3), cy = 32 + 10 * std::cos(plane * 0.2);
  const double radius = 14 + (plane % 9);
  for (int by = 0; by < 64; ++by) {
    for (int bx = 0; bx < 64; ++bx, out += 16) {
      const double d = std::hypot(bx - cx, by - cy);
      if (d > radius + 1) {
        std::fill(out, out + 16, 0);
        continue;
      }
      // Explicit alpha: 16 nibbles.
      const bool edge = d > radius - 1;
      for (int k = 0; k < 8; ++k) out[k] = edge ? uint8_t(gen() & 0xFF) | 0x88 : 0xFF;
      // Colour: shading across the object, a hue per plane, small noise.
      const int shade = int(200 - 3 * d + (bx - cx) * 2);
      const int hue = (plane * 37) % 64;
      const int n = int(gen() % 5);
      const uint16_t c0 = Rgb565(shade + hue + n, shade - hue / 2 + n, shade / 2 + n);
      const uint16_t c1 = Rgb565(shade - 40 + hue, shade - 50, shade / 3);
      out[8] = uint8_t(c0);
      out[9] = uint8_t(c0 >> 8);
      out[10] = uint8_t(c1);
      out[11] = uint8_t(c1 >> 8);
      // Indices: smooth ramps mostly, texture detail sometimes.
      static const uint8_t ramps[4][4] = {
          {0x00, 0x00, 0x00, 0x00}, {0x50, 0x55, 0xA5, 0xFA}, {0x05, 0x1A, 0x6F, 0xBF},
          {0x44, 0x44, 0x11, 0x11}};
      const uint32_t pick = gen();
      if (pick % 4 == 0) {
        for (int k = 12; k < 16; ++k) out[k] = uint8_t(gen());
      } else {
        const uint8_t* r = ramps[(pick >> 4) % 4];
        std::copy(r, r + 4, out + 12);
      }
    }
  }
}

// An FSH file of 255 DXT3 planes: just under 16,777,215 bytes.
const QByteArray& Dxt3Fsh() {
  static const QByteArray file = [] {
    const int n = 255, even = 256, entry = 65568;
    QByteArray b(16 + 8 * even + n * entry, '\0');
    std::memcpy(b.data(), "SHPI", 4);
    Put32(b, 4, uint32_t(b.size()));
    Put32(b, 8, n);
    std::memcpy(b.data() + 12, "G264", 4);
    for (int i = 0; i < n; ++i) {
      std::memcpy(b.data() + 16 + 8 * i, i == 0 ? "TB2 " : "TB3 ", 4);
      Put32(b, 16 + 8 * i + 4, uint32_t(16 + 8 * even + i * entry));
    }
    std::memcpy(b.data() + 16 + 8 * n, "By Tamsk", 8);
    std::mt19937 gen(1234);
    for (int i = 0; i < n; ++i) {
      const int at = 16 + 8 * even + i * entry;
      b[at] = char(0x61);
      Put16(b, at + 4, 256);
      Put16(b, at + 6, 256);
      FillPlane(reinterpret_cast<uint8_t*>(b.data()) + at + 16, i, gen);
    }
    return b;
  }();
  return file;
}

// 100 KB of exemplar-like property lines.
const QByteArray& ExemplarText() {
  static const QByteArray text = [] {
    static const char* const names[] = {
        "Exemplar Type",   "Exemplar Name",       "Resource Key Type 4", "Occupant Size",
        "Zoom",            "Prop Time of Day",    "Bounding Box",        "Exemplar Category",
        "Night Time Only", "Self Illuminated",    "AppearanceZoomMask",  "Resource Group"};
    std::mt19937 gen(99);
    QByteArray t;
    char line[400];
    while (t.size() < 100000) {
      const int k = int(gen() % 12);
      const uint32_t id = 0x27812800u + uint32_t(gen() % 0x800);
      int len;
      switch (k % 4) {
        case 0:
          len = std::snprintf(line, sizeof line, "0x%08X:{%s}=Uint32:0:{&H%X}\r\n", id, names[k],
                              unsigned(gen() % 0x10000));
          break;
        case 1:
          len = std::snprintf(line, sizeof line, "0x%08x:{%s}=Float32:3:{%.1f,%.4f,%.1f}\r\n", id,
                              names[k], (gen() % 2000) / 10.0, (gen() % 20000) / 1000.0,
                              (gen() % 2000) / 10.0);
          break;
        case 2:
          len = std::snprintf(line, sizeof line,
                              "0x%08X:{%s}=Uint32:16:{0,0,0,0,&H27812820,&H29A5D1EC,&H%08X,&H%08X,"
                              "1,0,0,0,&H27812820,&H29A5D1EC,&H%08X,0}\r\n",
                              id, names[k], unsigned(gen()), unsigned(gen() & 0xFFFF0000u),
                              unsigned(gen()));
          break;
        default:
          len = std::snprintf(line, sizeof line, "0x%08X:{%s}=String:0:{Prop_%05u_%s}\r\n", id,
                              names[k], unsigned(gen() % 100000), gen() % 2 ? "Day" : "Night");
      }
      t.append(line, len);
    }
    return t.left(100000);
  }();
  return text;
}

const QByteArray& Input(int which) { return which == 0 ? Dxt3Fsh() : ExemplarText(); }
const char* InputName(int which) { return which == 0 ? "dxt3_fsh_16MB" : "exemplar_text_100KB"; }

QByteArray QfsEncoded(const QByteArray& in) {
  QByteArray stored = encodeQfs(in);
  if (stored.size() - QfsHeader::kSize >= in.size()) return {};
  return stored;
}

uLongf ZlibCompress(const QByteArray& in, std::vector<Bytef>& out) {
  uLongf outLen = compressBound(uLong(in.size()));
  out.resize(outLen);
  compress2(out.data(), &outLen, reinterpret_cast<const Bytef*>(in.constData()), uLong(in.size()),
            9);
  return outLen;
}

void BM_QfsEncode(benchmark::State& state) {
  const QByteArray& in = Input(int(state.range(0)));
  state.SetLabel(InputName(int(state.range(0))));
  int64_t outLen = 0;
  for (auto _ : state) {
    const QByteArray stored = encodeQfs(in);
    const qsizetype len = stored.size() - QfsHeader::kSize;
    const bool ok = len < in.size();
    benchmark::DoNotOptimize(ok);
    outLen = ok ? len : -1;
  }
  state.SetBytesProcessed(state.iterations() * in.size());
  state.counters["out/in"] = double(outLen) / double(in.size());
}

void BM_ZlibLevel9(benchmark::State& state) {
  const QByteArray& in = Input(int(state.range(0)));
  state.SetLabel(InputName(int(state.range(0))));
  std::vector<Bytef> out;
  uLongf outLen = 0;
  for (auto _ : state) {
    outLen = ZlibCompress(in, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * in.size());
  state.counters["out/in"] = double(outLen) / double(in.size());
}

// Both encoders in turn on the same bytes, each timed alone: the counter
// qfs/zlib is QFS's throughput over zlib's (above 1: QFS is faster).
void BM_QfsOverZlib(benchmark::State& state) {
  const QByteArray& in = Input(int(state.range(0)));
  state.SetLabel(InputName(int(state.range(0))));
  using Clock = std::chrono::steady_clock;
  double qfsSeconds = 0, zlibSeconds = 0;
  std::vector<Bytef> out;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const QByteArray stored = encodeQfs(in);
    benchmark::DoNotOptimize(stored.constData());
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(ZlibCompress(in, out));
    auto t2 = Clock::now();
    qfsSeconds += std::chrono::duration<double>(t1 - t0).count();
    zlibSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double mb = double(in.size()) * double(state.iterations()) / 1e6;
  state.counters["qfs_MB/s"] = mb / qfsSeconds;
  state.counters["zlib9_MB/s"] = mb / zlibSeconds;
  state.counters["qfs/zlib"] = zlibSeconds / qfsSeconds;
}

void BM_QfsDecode(benchmark::State& state) {
  const QByteArray& in = Input(int(state.range(0)));
  state.SetLabel(InputName(int(state.range(0))));
  const QByteArray stored = QfsEncoded(in);
  if (stored.isEmpty()) {
    state.SkipWithError("input does not compress");
    return;
  }
  for (auto _ : state) {
    const std::optional<QByteArray> data = decodeQfs(stored, int32_t(in.size()));
    if (!data) {
      state.SkipWithError("decoding failed");
      return;
    }
    benchmark::DoNotOptimize(data->constData());
  }
  state.SetBytesProcessed(state.iterations() * in.size());
  state.counters["vs_500MB/s"] =
      benchmark::Counter(double(in.size()) / 500e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_QfsEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibLevel9)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QfsOverZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QfsDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace roz
