// QFS encoding and decoding speed on the two kinds of entry a package holds:
// the largest texture file of a real build of the benchmarks' synthetic set
// (its size in the counter in_bytes) and exemplar-like text. zlib's compress2 at level 9, the same kind of matcher,
// runs on the same bytes as the yardstick.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "formats/qfs/qfs.h"
#include "make_dat_fixture.h"
#include "package_entries.h"

namespace roz {

namespace {

// The largest texture file of a real build: Make DAT of the benchmarks'
// synthetic set (four sub-props, zoom levels 3 to 5, day and night, every
// frame a picture of its own), read back from the package and uncompressed.
const QByteArray& BuiltTextureFile() {
  // Built once on first use by this static initialiser, so every benchmark given input 0 shares
  // one build; the temporary folder and the package in it go when the lambda returns, leaving only
  // the returned bytes.
  static const QByteArray file = [] {
    QTemporaryDir dir;
    const FrameSet set = benchfix::makeModel({0, 0, 62, 124, 248}, 64, true, 64);
    const ExmOptions options = benchfix::confirm(set, {0, 0, 1, 1, 1}, true, true);
    const PackageSettings settings = benchfix::benchSettings(dir.path());
    test::RecordingJobContext context;
    context.keepPictures = false;
    // qFatal ends the whole process here, as there would be nothing to measure.
    if (buildPackage(set, options, settings, context).status != BuildStatus::Built) qFatal("Make DAT failed");
    // readPackageEntries gives an empty list on any read or decode failure, which makes the result
    // empty and trips the check below.
    const QByteArray largest = benchfix::largestTextureFile(
        benchfix::readPackageEntries(QDir(settings.pluginsFolder).filePath(options.datName)));
    if (largest.isEmpty()) qFatal("the package holds no texture file");
    return largest;
  }();
  return file;
}

// 100 KB of exemplar-like property lines.
const QByteArray& ExemplarText() {
  // Filled once from a fixed seed, so every run compresses the same bytes.
  static const QByteArray text = [] {
    static const char* const names[] = {
        "Exemplar Type",      "Exemplar Name", "Resource Key Type 4", "Occupant Size",   "Zoom",
        "Prop Time of Day",   "Bounding Box",  "Exemplar Category",   "Night Time Only", "Self Illuminated",
        "AppearanceZoomMask", "Resource Group"};
    std::mt19937 gen(99);
    QByteArray t;
    char line[400];
    while (t.size() < 100000) {
      // k picks one of the twelve names and k % 4 the value shape, so each name always comes with
      // one shape: names 0, 4 and 8 are always Uint32, names 1, 5 and 9 always Float32.
      const int k = int(gen() % 12);
      const uint32_t id = 0x27812800u + uint32_t(gen() % 0x800);
      int len;
      switch (k % 4) {
        case 0:
          len = std::snprintf(line, sizeof line, "0x%08X:{%s}=Uint32:0:{&H%X}\r\n", id, names[k],
                              unsigned(gen() % 0x10000));
          break;
        case 1:
          len = std::snprintf(line, sizeof line, "0x%08x:{%s}=Float32:3:{%.1f,%.4f,%.1f}\r\n", id, names[k],
                              (gen() % 2000) / 10.0, (gen() % 20000) / 1000.0, (gen() % 2000) / 10.0);
          break;
        case 2:
          len = std::snprintf(line, sizeof line,
                              "0x%08X:{%s}=Uint32:16:{0,0,0,0,&H27812820,&H29A5D1EC,&H%08X,&H%08X,"
                              "1,0,0,0,&H27812820,&H29A5D1EC,&H%08X,0}\r\n",
                              id, names[k], unsigned(gen()), unsigned(gen() & 0xFFFF0000u), unsigned(gen()));
          break;
        default:
          len = std::snprintf(line, sizeof line, "0x%08X:{%s}=String:0:{Prop_%05u_%s}\r\n", id, names[k],
                              unsigned(gen() % 100000), gen() % 2 ? "Day" : "Night");
      }
      // The length comes from snprintf's return; every format here stays under the 400-byte
      // buffer.
      t.append(line, len);
    }
    // The loop ends only once the text has reached 100,000 bytes, so cutting the last line gives
    // exactly 100,000.
    return t.left(100000);
  }();
  return text;
}

// 0 selects the built texture file, any other value the exemplar text.
const QByteArray& Input(int which) { return which == 0 ? BuiltTextureFile() : ExemplarText(); }
const char* InputName(int which) { return which == 0 ? "built_texture_file" : "exemplar_text_100KB"; }

QByteArray QfsEncoded(const QByteArray& in) {
  QByteArray stored = encodeQfs(in);
  // Empty when the payload without the header does not shrink: a 1,000-byte input whose payload is
  // 1,000 bytes or more gives nothing, the same test encodeCompressedEntries makes.
  if (stored.size() - QfsHeader::kSize >= in.size()) return {};
  return stored;
}

// The buffer is sized by compressBound, zlib's worst case; compress2 rewrites outLen with the
// bytes it wrote, so the vector stays at the bound and only the returned length counts.
uLongf ZlibCompress(const QByteArray& in, std::vector<Bytef>& out) {
  uLongf outLen = compressBound(uLong(in.size()));
  out.resize(outLen);
  compress2(out.data(), &outLen, reinterpret_cast<const Bytef*>(in.constData()), uLong(in.size()), 9);
  return outLen;
}

void BM_QfsEncode(benchmark::State& state) {
  const QByteArray& in = Input(int(state.range(0)));
  state.SetLabel(InputName(int(state.range(0))));
  int64_t outLen = 0;
  for (auto _ : state) {
    const QByteArray stored = encodeQfs(in);
    // len is the payload without the QFS header; when it is not below the input size, outLen
    // becomes -1 and out/in turns negative.
    const qsizetype len = stored.size() - QfsHeader::kSize;
    const bool ok = len < in.size();
    benchmark::DoNotOptimize(ok);
    outLen = ok ? len : -1;
  }
  state.SetBytesProcessed(state.iterations() * in.size());
  // out/in comes from the last iteration only, as every iteration encodes the same bytes.
  state.counters["out/in"] = double(outLen) / double(in.size());
  state.counters["in_bytes"] = double(in.size());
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
  // QFS and then zlib are timed back to back with steady_clock, so each sum holds only its own
  // encoder, while the library's timing covers both.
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
  // For example, 10 ms of zlib against 4 ms of QFS gives 2.5.
  state.counters["qfs/zlib"] = zlibSeconds / qfsSeconds;
}

void BM_QfsDecode(benchmark::State& state) {
  const QByteArray& in = Input(int(state.range(0)));
  state.SetLabel(InputName(int(state.range(0))));
  // Encoded once before the loop, so only decoding is timed.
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
  // kIsIterationInvariantRate multiplies the value by the iterations and divides by the elapsed
  // time, so the counter reads as throughput over 500 MB/s: 1.0 means exactly that rate.
  state.counters["vs_500MB/s"] =
      benchmark::Counter(double(in.size()) / 500e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// Arg 0 is the built texture file and 1 the exemplar text for all four benchmarks.
BENCHMARK(BM_QfsEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibLevel9)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QfsOverZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QfsDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace roz
