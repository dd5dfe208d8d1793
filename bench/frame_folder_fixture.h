#pragma once
// A synthetic frame set for the benchmarks: one-target 32-bit pictures in all
// five zoom levels and four views, day and night, as the intake writes them.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QVector>
#include <functional>

#include "core/model_types.h"
#include "formats/frame_file_name.h"
#include "formats/frame_picture.h"

namespace roz {

namespace benchfix {

// The side of a render at zoom levels 1 to 5.
constexpr int kSides[5] = {16, 32, 64, 128, 256};

// Writes frames 0 to frames - 1 and the extra entry into every folder given
// and returns their picture records; boxFor gives each frame's content box
// (frame, zoom, view, side). The paths written into the last folder are
// added to files.
inline QVector<PictureRecord> writeFrameSetFiles(const QStringList& folders, const QString& model, int frames,
                                                 const std::function<PixelBox(int, int, int, int)>& boxFor,
                                                 QStringList* files) {
  QVector<PictureRecord> pics;
  for (int f = 0; f <= frames; ++f)
    for (int z = 0; z < 5; ++z)
      for (int v = 0; v < 4; ++v) {
        const int side = kSides[z];
        PictureRecord p;
        p.frame = f;
        p.zoom = z;
        p.view = v;
        p.pictureSize.width = side;
        p.pictureSize.height = side;
        p.targetCount = 1;
        const PixelBox b = boxFor(f, z, v, side);
        p.targetBoxes = {b};
        const int nameFrame = f == frames ? -1 : f;
        for (FrameKind k : {FrameKind::DT, FrameKind::DA, FrameKind::NT}) {
          const QString name = frameFileName(model, nameFrame, z, v, k, QStringLiteral("00"));
          (k == FrameKind::DT ? p.dayNames : k == FrameKind::DA ? p.alphaNames : p.nightNames) << name;
          QByteArray px(side * side * 4, '\0');
          for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x) {
              char* q = px.data() + ((side - 1 - y) * side + x) * 4;
              q[0] = static_cast<char>(x + f);
              q[1] = static_cast<char>(y + static_cast<int>(k));
              q[2] = static_cast<char>(x ^ y);
              q[3] = static_cast<char>(255);
            }
          const QByteArray bytes = encodeFramePicture(side, side, px);
          for (const QString& folder : folders) {
            QFile file(QDir(folder).filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
          }
          if (files) *files << QDir(folders.last()).filePath(name);
        }
        pics << p;
      }
  return pics;
}

}  // namespace benchfix

}  // namespace roz
