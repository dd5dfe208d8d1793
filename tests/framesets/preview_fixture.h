#pragma once
// Small animation models for the preview and playback tests, built in memory.
#include <QImage>
#include <QRgb>
#include <initializer_list>

#include "box_fixture.h"
#include "core/frame_set.h"
#include "core/model_types.h"

namespace roz {

namespace preview_fixture {

// A picture whose pixel (x, y) is (x, y, blue) in red, green and blue, so a
// shown pixel tells which picture pixel it came from (x, y below 256).
inline QImage CodedPicture(int w, int h, int blue) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, blue));
  return img;
}

inline QImage Filled(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// Bounding box from its inclusive edges.
inline PixelBox EdgesBox(int left, int top, int right, int bottom) { return boxfix::Edges(left, top, right, bottom); }

inline QPoint CenterAt(int x, int y) { return boxfix::Point(x, y); }

// The uniform day colour of one frame of one view of one zoom level.
inline QRgb DayColour(int zoom, int view, int frame) { return qRgb(40 + 60 * frame, 20 + 40 * zoom, 30 + 50 * view); }
inline QRgb NightColour(int zoom, int view, int frame) {
  return qRgb(10 + 60 * frame, 10 + 40 * zoom, 200 - 40 * view);
}

// A whole loaded set in App: five zoom levels, four views, frameCount frames
// plus the extra entry, each picture size x size with a uniform colour and an
// opaque alpha. Views listed in absent (zoom * 4 + view) are not present.
inline void LoadUniformModel(FrameSet& set, int frameCount, int size = 248, std::initializer_list<int> absent = {}) {
  set.zooms.clear();
  set.zooms.resize(5);
  set.pics.clear();
  for (int z = 0; z < 5; ++z) {
    for (int v = 0; v < 4; ++v) {
      View& view = set.zooms[z].views[size_t(v)];
      view.present = true;
      for (int a : absent)
        if (a == z * 4 + v) view.present = false;
      view.boundingBox = EdgesBox(20, 30, 220, 130);
      view.centre = CenterAt(118, 90);
      for (int f = 0; f <= frameCount; ++f) {
        PictureRecord rec;
        rec.frame = f;
        rec.zoom = z;
        rec.view = v;
        rec.pictureSize = {size, size};
        FrameEntry ref;
        ref.pictureIndex = set.pics.size();
        ref.dayPicture = Filled(size, size, DayColour(z, v, f));
        ref.nightPicture = Filled(size, size, NightColour(z, v, f));
        ref.alphaPicture = Filled(size, size, qRgb(255, 255, 255));
        set.pics.push_back(rec);
        view.frames.push_back(ref);
      }
    }
  }
  set.frameCount = frameCount;
  set.picCount = set.pics.size();
  set.nightPresent = true;
}

}  // namespace preview_fixture

}  // namespace roz
