// Converting one 256x256 render into its frame pictures, beside a plain copy
// of as many bytes, to show what the conversion costs over moving the data.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <vector>

#include "formats/frame_picture.h"
#include "formats/tga.h"
#include "framesets/intake/tga_convert.h"
#include "framesets/model/box_geometry.h"
#include "framesets/model/picture_record_growth.h"

namespace roz {

namespace {

constexpr int kSide = 256;

// A BAT-like render: a shaded disc on a transparent black background, packed
// greedily into run packets (two or more equal pixels) and raw packets.
QByteArray MakeRender() {
  std::vector<uint32_t> px(kSide * kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int dx = x - 128, dy = y - 128;
      uint32_t v = 0;
      if (dx * dx + dy * dy < 100 * 100) {
        const uint32_t b = (x * 3 + y) & 0xFF, g = (x + y * 5) & 0xFF, r = (x ^ y) & 0xFF;
        v = b | (g << 8) | (r << 16) | (0xFFu << 24);
      }
      px[y * kSide + x] = v;
    }
  }
  QByteArray out(18, '\0');
  out[2] = 10;
  qToLittleEndian<int16_t>(kSide, out.data() + 12);
  qToLittleEndian<int16_t>(kSide, out.data() + 14);
  out[16] = 32;
  out[17] = 0x08;
  auto put = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  size_t i = 0;
  while (i < px.size()) {
    size_t run = 1;
    while (i + run < px.size() && run < 128 && px[i + run] == px[i]) ++run;
    if (run >= 2) {
      out += static_cast<char>(0x80 | (run - 1));
      put(px[i]);
      i += run;
      continue;
    }
    size_t raw = 1;
    while (i + raw < px.size() && raw < 128 && !(i + raw + 1 < px.size() && px[i + raw] == px[i + raw + 1])) ++raw;
    out += static_cast<char>(raw - 1);
    for (size_t k = 0; k < raw; ++k) put(px[i + k]);
    i += raw;
  }
  const uint32_t extAt = static_cast<uint32_t>(out.size());
  QByteArray ext(495, '\0');
  qToLittleEndian<uint16_t>(495, ext.data());
  ext[494] = 4;
  out += ext;
  QByteArray footer(8, '\0');
  qToLittleEndian<uint32_t>(extAt, footer.data());
  out += footer + QByteArray("TRUEVISION-XFILE.", 17) + '\0';
  return out;
}

const QByteArray& Render() {
  static const QByteArray render = MakeRender();
  return render;
}

// Bytes in, the DT and DA pictures (header and pixel rows, as the job writes
// them) and the content box out.
void BM_TgaToFramePictures(benchmark::State& state) {
  const QByteArray& tga = Render();
  for (auto _ : state) {
    TgaPicture pic;
    if (!decodeTga(tga, &pic)) state.SkipWithError("decode failed");
    const RenderPictures out = makeRenderPictures(std::move(pic), false);
    const BmpHeader hdr = frameBmpHeader(out.colour.size(), out.width, out.height);
    PixelBox box;
    scanPictureBox(out.mask, out.height, out.width, box);
    benchmark::DoNotOptimize(out.colour.constData());
    benchmark::DoNotOptimize(out.mask.constData());
    benchmark::DoNotOptimize(hdr);
    benchmark::DoNotOptimize(box);
  }
  state.SetBytesProcessed(state.iterations() * tga.size());
}
BENCHMARK(BM_TgaToFramePictures);

// The whole job: read the render, write both pictures, fill the record.
void BM_ConvertRender(benchmark::State& state) {
  QTemporaryDir dir;
  FrameSet set;
  QDir(dir.path()).mkdir("temp");
  QDir(dir.path()).mkdir("M");
  const QString temp = dir.filePath("temp");
  set.folder = dir.filePath("M");
  set.modelName = QStringLiteral("M");
  const QString name = QStringLiteral("Render00_000000_1E.TGA");
  QFile f(QDir(temp).filePath(name));
  if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the render");
  f.write(Render());
  f.close();
  set.pics.resize(1);
  PictureRecord counted;
  growPictureRecord(set.pics[0], 0);
  counted.targetCount = 1;
  PictureRecord key;
  key.targetCount = 1;
  DayPictureCache recent;
  for (auto _ : state) {
    set.pics[0].targetCount = 0;
    if (!convertRender(set, temp, 0, name, key, counted, recent).ok) state.SkipWithError("conversion failed");
  }
  state.SetBytesProcessed(state.iterations() * Render().size());
}
BENCHMARK(BM_ConvertRender);

// A plain copy of as many bytes as the render holds.
void BM_MemcpyRenderBytes(benchmark::State& state) {
  const QByteArray& tga = Render();
  QByteArray copy(tga.size(), Qt::Uninitialized);
  for (auto _ : state) {
    std::memcpy(copy.data(), tga.constData(), tga.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * tga.size());
  state.counters["render_bytes"] = static_cast<double>(tga.size());
}
BENCHMARK(BM_MemcpyRenderBytes);

}  // namespace

}  // namespace roz
