// Make DAT of a set whose pictures are held as a load holds them (24-bit
// colour, 8-bit grey alpha, a coloured alpha in 24 bits) writes the very
// package bytes that the same set with 32-bit pictures gives.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framesets/model/compact_picture.h"
#include "package/confirmed_options.h"
#include "package/package_build.h"
#include "support/recording_job_context.h"

namespace roz {

namespace {

// Smooth and noisy areas on black, as renders are; grey when asked.
QImage Picture(int w, int h, uint32_t seed, bool grey) {
  QImage image(w, h, QImage::Format_RGB32);
  uint32_t s = seed * 2654435761u + 7;
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      const int v =
          (x + y) % 7 == 0 ? 0 : ((x / 8 + y / 8) % 3 == 0 ? int(s >> 24) : (x * 3 + y * 5 + int(seed)) & 255);
      row[x] = grey ? qRgb(v, v, v) : qRgb(v, (v * 7 + int(seed)) & 255, (x + y) & 255);
    }
  }
  return image;
}

// Four views, one wider and taller than a prop (so that every slot is
// built); view 2's alpha is not grey.
FrameSet Model() {
  FrameSet set;
  set.frameCount = 3;
  set.nightPresent = true;
  set.modelSize = ModelSize{16.0, 8.5, 12.25};
  set.modelName = QStringLiteral("Mill");
  set.groupIdText = QStringLiteral("0C5B3A10");
  set.instanceIdText = QStringLiteral("5A2B0000");
  set.zooms.resize(5);
  const int sizes[4][2] = {{150, 130}, {90, 140}, {60, 40}, {130, 126}};
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v) {
      const int w = std::max(8, sizes[v][0] >> (4 - z)), h = std::max(8, sizes[v][1] >> (4 - z));
      View& view = set.zooms[z].views[v];
      view.present = true;
      view.boundingBox = PixelBox{0, 0, w - 1, h - 1};
      view.centre = QPoint(w / 2 - v, h / 2 + v);
      for (int f = 0; f <= set.frameCount; ++f) {
        const uint32_t seed = static_cast<uint32_t>((z * 4 + v) * 16 + f);
        FrameEntry frame;
        frame.dayPicture = Picture(w, h, seed, false);
        frame.alphaPicture = Picture(w, h, seed + 1000, v != 2);
        frame.nightPicture = Picture(w, h, seed + 2000, false);
        view.frames.push_back(frame);
      }
    }
  return set;
}

FrameSet Compact(FrameSet set) {
  for (ZoomLevel& zoom : set.zooms)
    for (View& view : zoom.views)
      for (FrameEntry& frame : view.frames) {
        frame.dayPicture = compactColourPicture(frame.dayPicture);
        frame.alphaPicture = compactAlphaPicture(frame.alphaPicture);
        frame.nightPicture = compactColourPicture(frame.nightPicture);
      }
  return set;
}

QByteArray Build(const FrameSet& set) {
  QTemporaryDir dir;
  PackageSettings settings;
  settings.tempFolder = dir.path() + "/temp";
  settings.pluginsFolder = dir.path() + "/Plugins";
  settings.maxTrimSize = 248;
  QDir().mkpath(settings.tempFolder);
  QDir().mkpath(settings.pluginsFolder);
  const ExmOptions options = test::confirmedOptions(set, {0, 0, 1, 1, 1}, true, true, QStringLiteral("ANP_Mill_5A2B"));
  test::RecordingJobContext context;
  context.keepPictures = false;
  EXPECT_EQ(buildPackage(set, options, settings, context).status, BuildStatus::Built);
  QFile package(settings.pluginsFolder + "/" + options.datName);
  return package.open(QIODevice::ReadOnly) ? package.readAll() : QByteArray();
}

TEST(CompactPicturesBuildTest, MakeDatOfACompactSetWritesTheSamePackage) {
  const FrameSet full = Model();
  const FrameSet compact = Compact(full);
  ASSERT_EQ(compact.zooms[4].views[0].frames[0].alphaPicture.format(), QImage::Format_Grayscale8);
  ASSERT_EQ(compact.zooms[4].views[2].frames[0].alphaPicture.format(), QImage::Format_RGB888);
  const QByteArray want = Build(full);
  ASSERT_GT(want.size(), 1000);
  EXPECT_TRUE(Build(compact) == want);
}

}  // namespace

}  // namespace roz
