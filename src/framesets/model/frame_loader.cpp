#include "framesets/model/frame_loader.h"

#include <QDir>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cstring>

#include "formats/anim_inf.h"
#include "formats/bmp.h"
#include "formats/order_string.h"
#include "framesets/model/anim_model.h"
#include "framesets/model/bmp_file.h"
#include "framesets/model/box_geometry.h"
#include "framesets/model/compact_picture.h"
#include "preview/canvas.h"

namespace roz {

namespace {

bool fail(QString* failText, const QString& why) {
  if (failText) *failText = QLatin1String(kLoadFailText) + why;
  return false;
}

// Reads one picture of the frame folder; the name comes from Anim.inf and
// must stay inside the folder.
bool loadPicture(const QString& folder, const QString& name, QImage* out, QString* failText) {
  if (!isPlainFileName(name)) return fail(failText, pictureReadFailureText(name, QLatin1String(kNotAFolderFileName)));
  QString why;
  if (!loadBmp(QDir(folder).filePath(name), out, &why)) {
    *out = QImage();
    return fail(failText, pictureReadFailureText(name, why));
  }
  return true;
}

// The pictures of a view's frames loaded so far, by the names of their
// files: frames whose records name the same files (blank frames trimming
// wrote once, a frame a sequence edit repeated) share one set of pictures in
// memory instead of holding a copy each.
struct LoadedFrame {
  QImage day, alpha, night;
};
struct ViewPictures {
  QHash<QString, LoadedFrame> frames;
  // The pictures of the view loaded so far by a hash of their pixels:
  // frames of different files that hold the same picture (an animation that
  // comes back to where it began, an alpha picture that never changes, the
  // day picture of a sign whose lights only blink at night) share it too.
  QMultiHash<size_t, QImage> byPixels;
  // The 32-bit pictures one-target frames are read into, day, alpha and
  // night, read into again for the next frame of the same size.
  QImage read[3];
};

// A hash of the picture's size, format and every fourth line of its pixels,
// cheap beside reading the files: four lanes of eight bytes each,
// multiplied and mixed. Pictures of the same hash are compared whole.
uint64_t mixIn(uint64_t h, uint64_t w) {
  h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

size_t pixelHash(const QImage& picture) {
  uint64_t lane[4] = {uint64_t(picture.width()), uint64_t(picture.height()), uint64_t(picture.format()), 1};
  const size_t line = static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.depth()) / 8;
  for (int y = 0; y < picture.height(); y += 4) {
    const uchar* p = picture.constScanLine(y);
    size_t i = 0;
    for (; i + 32 <= line; i += 32) {
      for (int k = 0; k < 4; ++k) {
        uint64_t w;
        std::memcpy(&w, p + i + 8 * k, 8);
        lane[k] = mixIn(lane[k], w);
      }
    }
    for (; i < line; ++i) lane[3] = mixIn(lane[3], p[i]);
  }
  return static_cast<size_t>(mixIn(mixIn(mixIn(lane[0], lane[1]), lane[2]), lane[3]));
}

// How many pictures of the same hash a picture is compared with at most:
// frames that differ only between the lines hashed cost a few comparisons,
// never one with every frame.
constexpr int kMostCompared = 4;

// The picture, or one loaded before for the view with the very same pixels.
QImage sharedPicture(const QImage& picture, ViewPictures& loaded) {
  if (picture.isNull()) return picture;
  const size_t h = pixelHash(picture);
  int compared = 0;
  for (auto it = loaded.byPixels.constFind(h);
       it != loaded.byPixels.constEnd() && it.key() == h && compared < kMostCompared; ++it, ++compared)
    if (*it == picture) return *it;
  if (compared < kMostCompared) loaded.byPixels.insert(h, picture);
  return picture;
}

QString frameKey(const PictureRecord& p, bool night) {
  QStringList names;
  for (const QVector<QString>* kind : {&p.dayNames, &p.alphaNames, &p.nightNames})
    if (kind != &p.nightNames || night) names << QStringList(kind->mid(0, p.targetCount)).join(QLatin1Char('/'));
  return names.join(QLatin1Char('|'));
}

// Half of an integer sum, rounded to the nearest integer with halves to even.
// For each frame 0 to n of the view, the index of the first record in Pics
// that describes it, -1 where there is none. One pass over Pics instead of a
// search per frame keeps large sets linear.
QVector<int32_t> FirstRecords(const FrameSet& set, int32_t z, int32_t v, int32_t n) {
  QVector<int32_t> first(static_cast<qsizetype>(n) + 1, -1);
  const qsizetype count = std::min<qsizetype>(std::max(set.picCount, 0), set.pics.size());
  for (qsizetype i = 0; i < count; ++i) {
    const PictureRecord& p = set.pics.at(i);
    if (p.zoom != z || p.view != v || p.frame < 0 || p.frame > n) continue;
    int32_t& slot = first[p.frame];
    if (slot < 0) slot = static_cast<int32_t>(i);
  }
  return first;
}

QString recordName(const PictureRecord& p, int32_t index) {
  const QString day = p.dayNames.value(0);
  return day.isEmpty() ? QStringLiteral("picture record %1").arg(index) : day;
}

// Loads the pictures of frame record p into entry fr, held compactly
// (compact_picture.h), and sets the frame box f; the view's order string is
// set on its first frame of several targets.
bool readFrame(const FrameSet& set, const PictureRecord& p, int32_t index, View& view, FrameEntry& fr, PixelBox& f,
               Canvas* work, QImage (&read)[3], QString* failText) {
  if (!canCompose(p, view.order, set.nightPresent))
    return fail(failText, QStringLiteral("Cannot compose ") + recordName(p, index));
  const bool night = set.nightPresent;
  const QString& folder = set.folder;
  if (p.targetCount == 1) {
    if (!loadPicture(folder, p.dayNames.at(0), &read[0], failText) ||
        !loadPicture(folder, p.alphaNames.at(0), &read[1], failText) ||
        (night && !loadPicture(folder, p.nightNames.at(0), &read[2], failText)))
      return false;
    fr.dayPicture = compactColourPicture(read[0]);
    fr.alphaPicture = compactAlphaPicture(read[1]);
    if (night) fr.nightPicture = compactColourPicture(read[2]);
    frameBoxByOrder(QString(), f, p.targetBoxes, 1);
    return true;
  }
  const QString order = ensureViewOrder(view, p.targetCount);
  const qsizetype n = p.targetCount;
  QVector<QImage> days(n), alphas(n), nights(night ? n : 0);
  for (qsizetype t = 0; t < n; ++t) {
    if (!loadPicture(folder, p.dayNames.at(t), &days[t], failText) ||
        !loadPicture(folder, p.alphaNames.at(t), &alphas[t], failText) ||
        (night && !loadPicture(folder, p.nightNames.at(t), &nights[t], failText)))
      return false;
  }
  if (!frameBoxByOrder(order, f, p.targetBoxes, p.targetCount))
    return fail(failText, QStringLiteral("Cannot compose ") + recordName(p, index));
  fr.dayPicture = compactColourPicture(joinByOrder(order, days, work));
  fr.alphaPicture = compactAlphaPicture(joinByOrder(order, alphas, work));
  if (night) fr.nightPicture = compactColourPicture(joinByOrder(order, nights, work));
  if (fr.dayPicture.isNull() || fr.alphaPicture.isNull() || (night && fr.nightPicture.isNull()))
    return fail(failText, QStringLiteral("Cannot compose ") + recordName(p, index));
  return true;
}

// readFrame, or the pictures of an earlier frame of the view whose record
// names the same files.
bool loadFrame(const FrameSet& set, const PictureRecord& p, int32_t index, View& view, FrameEntry& fr, PixelBox& f,
               Canvas* work, ViewPictures& loaded, QString* failText) {
  const QString key = frameKey(p, set.nightPresent);
  if (const auto it = loaded.frames.constFind(key);
      it != loaded.frames.constEnd() && canCompose(p, view.order, set.nightPresent)) {
    const QString order = p.targetCount == 1 ? QString() : ensureViewOrder(view, p.targetCount);
    if (frameBoxByOrder(order, f, p.targetBoxes, p.targetCount) || p.targetCount == 1) {
      fr.dayPicture = it->day;
      fr.alphaPicture = it->alpha;
      fr.nightPicture = it->night;
      return true;
    }
  }
  if (!readFrame(set, p, index, view, fr, f, work, loaded.read, failText)) return false;
  fr.dayPicture = sharedPicture(fr.dayPicture, loaded);
  fr.alphaPicture = sharedPicture(fr.alphaPicture, loaded);
  fr.nightPicture = sharedPicture(fr.nightPicture, loaded);
  loaded.frames.insert(key, {fr.dayPicture, fr.alphaPicture, fr.nightPicture});
  return true;
}

void clearToNoPicture(Canvas* canvas) {
  if (!canvas) return;
  canvas->Clear();
  canvas->setPicture(QImage());
}

}  // namespace

QImage joinByOrder(const QString& order, const QVector<QImage>& pictures, Canvas* work) {
  OrderLayout layout;
  if (!parseOrderString(order, &layout) || layout.maxTarget() >= pictures.size()) return QImage();
  Canvas own;
  Canvas& canvas = work ? *work : own;
  const int width = layout.columns * kTargetTile;
  const int height = layout.rows * kTargetTile;
  canvas.setSize(width, height);
  if (canvas.width() != width || canvas.height() != height) return QImage();
  // Black first: a cell the order leaves empty must not show an earlier frame.
  canvas.Clear();
  for (const OrderCell& cell : layout.cells)
    if (cell.target >= 0) canvas.Paint(pictures.at(cell.target), cell.x, cell.y, RasterOp::SrcCopy);
  // The image shares its pixels with the canvas until either is painted on,
  // so later painting on the canvas leaves this picture as it is.
  return canvas.Image();
}

namespace {

// loadView, with the pictures read (context given) or without (null
// context: only the records, centre and box).
bool buildView(FrameSet& set, int32_t z, int32_t v, int32_t trimSize, JobContext* context, const LoadCanvases& canvases,
               QString* failText) {
  if (z < 0 || z >= kZoomCount || v < 0 || v >= kViewCount || set.zooms.size() <= z)
    return fail(failText, QStringLiteral("no zoom record %1").arg(z));
  const int32_t n = set.frameCount;
  View& view = set.zooms[z].views[v];
  view.present = false;
  if (!recreateFrames(view, n)) return fail(failText, QStringLiteral("frame count %1").arg(n));
  const QVector<int32_t> first = FirstRecords(set, z, v, n);
  ViewPictures loaded;

  PixelBox u = emptyBoxUnion();
  PixelBox f;  // a frame without a record keeps the previous frame's box
  for (int32_t fi = 0; fi <= n; ++fi) {
    if (context) {
      showFrameProgress(*context, QLatin1String(kLoadingText), z, v, fi, n);
      if (context->stopRequested()) return false;
    }
    const int32_t i = first.at(fi);
    if (i >= 0) {
      FrameEntry& fr = view.frames[fi];
      fr.pictureIndex = i;
      const PictureRecord& p = set.pics.at(i);
      if (!context) {
        frameBoxByOrder(p.targetCount > 1 ? ensureViewOrder(view, p.targetCount) : QString(), f, p.targetBoxes,
                        p.targetCount);
      } else if (!loadFrame(set, p, i, view, fr, f, canvases.work, loaded, failText)) {
        return false;
      }
      if (p.frame == n) {
        view.centre = QPoint(midpointHalfToEven(f.left, f.right), midpointHalfToEven(f.top, f.bottom));
      }
    }
    growBoxUnion(u, f);
  }
  fitTrimBox(u, view.centre, trimSize);
  view.boundingBox = u;
  view.present = true;
  clearToNoPicture(canvases.preview);
  clearToNoPicture(canvases.work);
  return true;
}

}  // namespace

bool loadView(FrameSet& set, int32_t z, int32_t v, int32_t trimSize, JobContext& context, const LoadCanvases& canvases,
              QString* failText) {
  return buildView(set, z, v, trimSize, &context, canvases, failText);
}

bool indexView(FrameSet& set, int32_t z, int32_t v, int32_t trimSize) {
  return buildView(set, z, v, trimSize, nullptr, {}, nullptr);
}

LoadResult loadFramePictures(FrameSet& set, int32_t trimSize, JobContext& context, const LoadCanvases& canvases) {
  LoadResult result;
  recreateZooms(set.zooms);
  for (int32_t z = kZoomCount - 1; z >= 0; --z) {
    result.zoom = z;
    context.markZoom(z, WorkMark::Loading);
    for (int32_t v = 0; v < kViewCount; ++v) {
      context.markView(v, WorkMark::Loading);
      result.view = v;
      context.setPointer(MousePointer::ArrowHourglass);
      QString why;
      const bool loaded = loadView(set, z, v, trimSize, context, canvases, &why);
      if (context.stopRequested()) {
        result.outcome = LoadOutcome::Stopped;
        return result;
      }
      if (!loaded) {
        // Nothing goes on loading: no button stays marked as at work.
        context.markView(v, WorkMark::None);
        context.markZoom(z, WorkMark::None);
        context.setStatus(StatusState::Error, why);
        result.outcome = LoadOutcome::Failed;
        result.failText = why;
        return result;
      }
      context.setPointer(MousePointer::Default);
      context.markView(v, WorkMark::None);
    }
    context.markZoom(z, WorkMark::None);
  }
  storeZoomHeader(set);
  result.outcome = LoadOutcome::Loaded;
  return result;
}

}  // namespace roz
