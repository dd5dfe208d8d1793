#pragma once
// Trimmed frame sets on disk for the merge and connect tests and benchmarks:
// every view's pictures of one size (24-bit BMPs as trimming writes them),
// frame content boxes spanning the picture and the extra entry's box its
// centre point. No test framework: the benchmarks write them too.
#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>

#include "box_fixture.h"
#include "core/frame_set.h"
#include "formats/bmp.h"
#include "formats/frame_file_name.h"
#include "framesets/model/anim_inf_file.h"

namespace roz {

namespace combine_fixture {

// A view's pictures: size and centre.
struct Geometry {
  int width = 8;
  int height = 8;
  int centreX = 4;
  int centreY = 4;
};

// What a trimmed set on disk is made of.
struct SetSpec {
  QString model = QStringLiteral("Tower");
  int frames = 2;
  bool night = false;
  int trimSize = 124;
  // The geometry of view v of zoom index z.
  std::function<Geometry(int z, int v)> geometry = [](int, int) { return Geometry{}; };
  // The pixel of kind k of frame f of view v of zoom index z at (x, y); the
  // default is a pattern of its own per set seed, black where (x + y + f) % 5
  // is 0 so that the other set shows through.
  int seed = 1;
  std::function<QRgb(int f, int z, int v, FrameKind k, int x, int y)> pixel;
  // Records in zoom, view, frame order unless viewOrder lists the views of
  // every zoom level in another order.
  QVector<int> viewOrder = {0, 1, 2, 3};
};

inline QRgb DefaultPixel(int seed, int f, int z, int v, FrameKind k, int x, int y) {
  if ((x + y + f) % 5 == 0) return qRgb(0, 0, 0);
  if (k == FrameKind::DA) return (x + seed) % 3 == 0 ? qRgb(128, 128, 128) : qRgb(255, 255, 255);
  return qRgb(1 + (x * 13 + seed * 7 + f) % 250, 1 + (y * 11 + z * 5 + int(k)) % 250, 1 + (seed * 3 + v * 17) % 250);
}

inline QImage Picture(const SetSpec& s, int f, int z, int v, FrameKind k, const Geometry& g) {
  QImage img(g.width, g.height, QImage::Format_RGB32);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      img.setPixel(x, y, s.pixel ? s.pixel(f, z, v, k, x, y) : DefaultPixel(s.seed, f, z, v, k, x, y));
  return img;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Writes a trimmed set into folder (made if missing) and returns its
// description as Anim.inf holds it; written false when a file could not be.
inline FrameSet WriteTrimmedSetFiles(const QString& folder, const SetSpec& s, bool* written) {
  bool ok = QDir().mkpath(folder);
  FrameSet set;
  set.folder = folder;
  set.modelName = s.model;
  set.groupIdText = QStringLiteral("AB12CD34");
  set.instanceIdText = QStringLiteral("56780000");
  set.frameCount = s.frames;
  set.nightPresent = s.night;
  set.trimmed = true;
  for (int z = 0; z < 5; ++z)
    for (int v : s.viewOrder)
      for (int f = 0; f <= s.frames; ++f) {
        const Geometry g = s.geometry(z, v);
        PictureRecord p;
        p.frame = f;
        p.zoom = z;
        p.view = v;
        p.pictureSize = {g.width, g.height};
        p.targetCount = 1;
        p.targetBoxes = {f == s.frames ? boxfix::Edges(g.centreX, g.centreY, g.centreX, g.centreY)
                                       : boxfix::Edges(0, 0, g.width - 1, g.height - 1)};
        for (FrameKind k : {FrameKind::DT, FrameKind::DA, FrameKind::NT}) {
          if (k == FrameKind::NT && !s.night) continue;
          const QString name = frameFileName(s.model, f == s.frames ? -1 : f, z, v, k, QStringLiteral("00"));
          (k == FrameKind::DT ? p.dayNames : k == FrameKind::DA ? p.alphaNames : p.nightNames) << name;
          QImage pic = Picture(s, f, z, v, k, g);
          if (f == s.frames) {
            // The extra entry: black but for its centre point.
            pic.fill(qRgb(0, 0, 0));
            pic.setPixel(g.centreX, g.centreY, qRgb(255, 255, 255));
          }
          ok = WriteBytes(QDir(folder).filePath(name), encodeBmp24(pic)) && ok;
        }
        set.pics << p;
      }
  set.picCount = set.pics.size();
  ok = writeAnimInf(set, s.trimSize, folder) && ok;
  set.pics << PictureRecord();
  if (written) *written = ok;
  return set;
}

}  // namespace combine_fixture

}  // namespace roz
