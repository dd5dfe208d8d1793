#include "framesets/intake/tga_convert.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "formats/frame_file_name.h"
#include "formats/frame_picture.h"
#include "framesets/model/box_geometry.h"
#include "platform/file_ops.h"
#include "platform/file_sync.h"
#include "preview/blend_tables.h"

namespace roz {

namespace {

TgaConvertResult failure(const QString& why) { return TgaConvertResult{false, why}; }

bool hasPathSeparator(const QString& name) {
  return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

bool readWholeFile(const QString& path, QByteArray* out, QString* error) {
  QString why;
  if (readRegularFile(path, out, &why)) return true;
  *error = QStringLiteral("cannot open %1: %2").arg(path, why);
  return false;
}

// Writes straight to the name: the pictures go into the intake's own staging
// folder, which is moved into the work folder only once the whole set is
// written and checked, and dropped after any failure, so a file cut short
// never reaches the user. A temporary file and a sync per picture would make
// the intake several times slower for nothing. A picture that is kept starts
// on its way to the disk at once, so that the sync before the swap finds it
// mostly written; one that goes again before the swap (the night alpha) is
// left to the cache.
enum class WriteBack { Start, Skip };
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error, const QByteArray& more = QByteArray(),
                    WriteBack writeBack = WriteBack::Skip) {
  QFile f(path);
  errno = 0;  // a short write (a full disk) leaves its reason here only
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() ||
      f.write(more) != more.size() || !f.flush()) {
    *error = QStringLiteral("cannot write %1: %2").arg(path, writeFailureText(errno, f.errorString()));
    return false;
  }
  if (writeBack == WriteBack::Start) startWriteBack(f);
  return true;
}

// The whole render into buffer, whose memory is reused from one render to
// the next; the same refusals and texts as readWholeFile.
bool readIntoBuffer(const QString& path, QByteArray& buffer, QString* error) {
  QFile file;
  QString why;
  if (!openRegularFile(file, path, &why)) {
    *error = QStringLiteral("cannot open %1: %2").arg(path, why);
    return false;
  }
  qint64 filled = 0;
  for (;;) {
    if (buffer.size() < filled + 64 * 1024) buffer.resize(std::max<qint64>(file.size(), filled) + 64 * 1024);
    errno = 0;
    const qint64 n = file.read(buffer.data() + filled, buffer.size() - filled);
    if (n < 0) {
      *error = QStringLiteral("cannot open %1: %2").arg(path, writeFailureText(errno, file.errorString()));
      return false;
    }
    if (n == 0) break;
    filled += n;
  }
  buffer.truncate(filled);
  return true;
}

// Darkened day colour per channel value: blue x 0.752941, green x 0.470588,
// red x 0.501961, rounded to the nearest integer with halves to even.
struct DarkenTables {
  std::array<uint8_t, 256> blue, green, red;
  DarkenTables() {
    for (int c = 0; c < 256; ++c) {
      blue[c] = static_cast<uint8_t>(std::nearbyint(c * 0.752941));
      green[c] = static_cast<uint8_t>(std::nearbyint(c * 0.470588));
      red[c] = static_cast<uint8_t>(std::nearbyint(c * 0.501961));
    }
  }
};

// Room for index n in the lists that a conversion writes, should the caller
// not have made it.
void ensureRoom(PictureRecord& rec, int32_t n) {
  auto room = [n](auto& list) {
    if (list.size() <= n) list.resize(n + 1);
  };
  room(rec.targetBoxes);
  room(rec.dayNames);
  room(rec.alphaNames);
  room(rec.nightNames);
  room(rec.nightAlphaNames);
}

}  // namespace

RenderPictures makeRenderPictures(TgaPicture render, bool night) {
  const int64_t count = static_cast<int64_t>(render.width) * render.height;
  RenderPictures out;
  out.width = render.width;
  out.height = render.height;
  out.colour = std::move(render.pixels);
  out.mask = QByteArray(count * 4, Qt::Uninitialized);
  char* colour = out.colour.data();
  char* mask = out.mask.data();
  // A night render always gives its alpha as grey; a day render only when
  // its colour is pre-multiplied, else white wherever there is colour.
  const bool greyFromAlpha = night || render.preMultiplied;
  // Pixels are handled as little-endian words: blue in the low byte, alpha
  // in the high one.
  for (int64_t i = 0; i < count; ++i) {
    uint32_t v;
    std::memcpy(&v, colour + i * 4, 4);
    v = qFromLittleEndian(v);
    const uint32_t c = qToLittleEndian(v | 0xFF000000u);
    const uint32_t grey = (v & 0x00FFFFFFu) == 0 ? 0u : greyFromAlpha ? v >> 24 : 255u;
    const uint32_t m = qToLittleEndian(grey * 0x010101u | 0xFF000000u);
    std::memcpy(colour + i * 4, &c, 4);
    std::memcpy(mask + i * 4, &m, 4);
  }
  return out;
}

bool composeNightPixels(QByteArray& nightPixels, const QByteArray& dayPixels, const QByteArray& nightAlphaPixels) {
  if (dayPixels.size() != nightPixels.size() || nightAlphaPixels.size() != nightPixels.size() ||
      nightPixels.size() % 4 != 0)
    return false;
  static const DarkenTables dark;
  const BlendTables& tables = blendTables();
  auto* n = reinterpret_cast<unsigned char*>(nightPixels.data());
  const auto* d = reinterpret_cast<const unsigned char*>(dayPixels.constData());
  const auto* a = reinterpret_cast<const unsigned char*>(nightAlphaPixels.constData());
  const int64_t count = nightPixels.size() / 4;
  // blendAlpha, with the clamps it needs for arbitrary numbers left out:
  // every input here is a byte.
  const auto blend = [](const int32_t* mul, const int32_t* inv, unsigned char c1, unsigned char c2) {
    return static_cast<unsigned char>(std::min(mul[c1] + inv[c2], 255));
  };
  for (int64_t i = 0; i < count; ++i, n += 4, d += 4, a += 4) {
    const int32_t* mul = tables.alphaMul[a[0]].data();
    const int32_t* inv = tables.invAlphaMul[a[0]].data();
    n[0] = blend(mul, inv, n[0], dark.blue[d[0]]);
    n[1] = blend(mul, inv, n[1], dark.green[d[1]]);
    n[2] = blend(mul, inv, n[2], dark.red[d[2]]);
  }
  return true;
}

TgaConvertResult composeNightTarget(const FrameSet& set, int32_t pictureIndex, int32_t t) {
  if (pictureIndex < 0 || pictureIndex >= set.pics.size())
    return failure(QStringLiteral("no picture record %1").arg(pictureIndex));
  const PictureRecord& rec = set.pics[pictureIndex];
  if (t < 0 || t >= rec.dayNames.size() || t >= rec.nightNames.size() || t >= rec.nightAlphaNames.size())
    return failure(QStringLiteral("no target %1 in picture record %2").arg(t).arg(pictureIndex));
  const QString names[3] = {rec.nightNames[t], rec.dayNames[t], rec.nightAlphaNames[t]};
  for (const QString& name : names) {
    if (name.isEmpty() || hasPathSeparator(name))
      return failure(QStringLiteral("target %1 of picture record %2 lacks a picture name").arg(t).arg(pictureIndex));
  }
  const QDir folder(set.folder);
  QByteArray files[3];
  FramePicture pics[3];
  QString error;
  for (int i = 0; i < 3; ++i) {
    const QString path = folder.filePath(names[i]);
    if (!readWholeFile(path, &files[i], &error)) return failure(error);
    if (!decodeFramePicture(files[i], &pics[i], &error)) return failure(QStringLiteral("%1: %2").arg(path, error));
  }
  FramePicture& night = pics[0];
  for (int i = 1; i < 3; ++i) {
    if (pics[i].width != night.width || pics[i].height != night.height)
      return failure(QStringLiteral("the day and night pictures of %1 differ in size").arg(names[0]));
  }
  composeNightPixels(night.pixels, pics[1].pixels, pics[2].pixels);
  // The night file keeps everything it held but the pixels.
  QByteArray out = files[0];
  out.replace(night.pixelsAt, night.pixels.size(), night.pixels);
  if (!writeWholeFile(folder.filePath(names[0]), out, &error)) return failure(error);
  return TgaConvertResult{true, QString()};
}

void DayPictureCache::put(const QString& path, const FramePicture& pic) {
  if (!pixels_.contains(path)) {
    order_.push_back(path);
    if (order_.size() > kKeep) pixels_.remove(order_.takeFirst());
  }
  pixels_.insert(path, pic);
}

const FramePicture* DayPictureCache::find(const QString& path) const {
  auto it = pixels_.constFind(path);
  return it == pixels_.cend() ? nullptr : &it.value();
}

ConvertedRender convertRenderInMemory(const QString& modelName, const QString& tempFolder, const QString& renderName,
                                      const PictureRecord& key, QByteArray* fileBuffer) {
  ConvertedRender out;
  const bool day = key.targetCount > 0 && key.nightTargetCount == 0;
  const bool night = key.nightTargetCount > 0 && key.targetCount == 0;
  if (!day && !night) {
    out.error = QStringLiteral("%1 is neither a day nor a night render").arg(renderName);
    return out;
  }
  if (renderName.isEmpty() || hasPathSeparator(renderName)) {
    out.error = QStringLiteral("bad render name %1").arg(renderName);
    return out;
  }
  out.day = day;

  const QString target = renderTargetDigits(renderName);
  out.colourName = frameFileName(modelName, key.frame, key.zoom, key.view, day ? FrameKind::DT : FrameKind::NT, target);
  out.maskName = frameFileName(modelName, key.frame, key.zoom, key.view, day ? FrameKind::DA : FrameKind::NA, target);
  if (out.colourName.isEmpty() || out.maskName.isEmpty()) {
    out.error = QStringLiteral("no picture name can be made for %1").arg(renderName);
    return out;
  }

  QByteArray ownBuffer;
  QByteArray& bytes = fileBuffer ? *fileBuffer : ownBuffer;
  const QString tgaPath = QDir(tempFolder).filePath(renderName);
  if (!readIntoBuffer(tgaPath, bytes, &out.error)) return out;
  TgaPicture render;
  if (!decodeTga(bytes, &render, &out.error)) {
    out.error = QStringLiteral("%1: %2").arg(tgaPath, out.error);
    return out;
  }

  out.pictures = makeRenderPictures(std::move(render), night);
  out.header = encodeBmpHeader(frameBmpHeader(out.pictures.colour.size(), out.pictures.width, out.pictures.height));
  // The mask rows lie in file order, the picture's bottom row first.
  if (day) scanPictureBox(out.pictures.mask, out.pictures.height, out.pictures.width, out.contentBox);
  return out;
}

int32_t targetComposedOnArrival(const PictureRecord& counted, const PictureRecord& record, bool night) {
  const int32_t pairs = counted.targetCount;
  if (night && pairs >= 1 && pairs == counted.nightTargetCount && record.nightTargetCount == pairs - 1)
    return pairs - 1;
  return -1;
}

void composeOverDay(ConvertedRender& night, int32_t dayWidth, int32_t dayHeight, const QByteArray& dayPixels) {
  night.composed = true;
  if (dayWidth != night.pictures.width || dayHeight != night.pictures.height) {
    night.composeError = QStringLiteral("the day and night pictures of %1 differ in size").arg(night.colourName);
    return;
  }
  composeNightPixels(night.pictures.colour, dayPixels, night.pictures.mask);
}

QString writeConvertedRender(const QString& folder, const ConvertedRender& converted, bool writeNightAlpha) {
  if (!converted.error.isEmpty()) return converted.error;
  const QDir dir(folder);
  const RenderPictures& pictures = converted.pictures;
  QString error;
  if (!writeWholeFile(dir.filePath(converted.colourName), converted.header, &error, pictures.colour,
                      WriteBack::Start) ||
      ((converted.day || writeNightAlpha) &&
       !writeWholeFile(dir.filePath(converted.maskName), converted.header, &error, pictures.mask,
                       converted.day ? WriteBack::Start : WriteBack::Skip)))
    return error;
  return QString();
}

TgaConvertResult recordConvertedRender(FrameSet& set, int32_t pictureIndex, const ConvertedRender& converted,
                                       const PictureRecord& counted) {
  if (pictureIndex < 0 || pictureIndex >= set.pics.size())
    return failure(QStringLiteral("no picture record %1 for %2").arg(pictureIndex).arg(converted.colourName));
  const RenderPictures& pictures = converted.pictures;
  PictureRecord& rec = set.pics[pictureIndex];
  if (converted.day) {
    const int32_t n = rec.targetCount;
    ensureRoom(rec, n);
    rec.dayNames[n] = converted.colourName;
    rec.alphaNames[n] = converted.maskName;
    rec.targetBoxes[n] = converted.contentBox;
    rec.pictureSize = {pictures.width, pictures.height};
    rec.targetCount = n + 1;
  } else {
    const int32_t m = rec.nightTargetCount;
    ensureRoom(rec, m);
    rec.nightNames[m] = converted.colourName;
    rec.nightAlphaNames[m] = converted.maskName;
    rec.nightTargetCount = m + 1;
  }

  if (!converted.composeError.isEmpty()) return failure(converted.composeError);
  // A target is composed at the moment its pair completes the counts.
  if (!converted.composed && counted.targetCount >= 1 && counted.targetCount == counted.nightTargetCount)
    return composeNightTarget(set, pictureIndex, counted.targetCount - 1);
  return TgaConvertResult{true, QString()};
}

TgaConvertResult convertRender(FrameSet& set, const QString& tempFolder, int32_t pictureIndex,
                               const QString& renderName, const PictureRecord& key, const PictureRecord& counted,
                               DayPictureCache& recent) {
  if (pictureIndex < 0 || pictureIndex >= set.pics.size())
    return failure(QStringLiteral("no picture record %1 for %2").arg(pictureIndex).arg(renderName));
  ConvertedRender converted = convertRenderInMemory(set.modelName, tempFolder, renderName, key);
  if (!converted.error.isEmpty()) return failure(converted.error);
  const QDir folder(set.folder);

  // A night render that completes its target's pair (as it does when the
  // renders come in name order) is composed before it is written: only the
  // day picture is read back, and the night picture is written once. When
  // the composite fails, the pictures are written as converted all the same.
  const int32_t t = targetComposedOnArrival(counted, set.pics[pictureIndex], !converted.day);
  if (t >= 0) {
    const QVector<QString>& dayNames = set.pics[pictureIndex].dayNames;
    const QString dayName = t < dayNames.size() ? dayNames[t] : QString();
    const QString dayPath = folder.filePath(dayName);
    FramePicture dayPic;
    QString why;
    if (dayName.isEmpty() || hasPathSeparator(dayName)) {
      why = QStringLiteral("target %1 of picture record %2 lacks a picture name").arg(t).arg(pictureIndex);
    } else if (const FramePicture* kept = recent.find(dayPath)) {
      dayPic = *kept;
    } else {
      QByteArray dayFile;
      if (readWholeFile(dayPath, &dayFile, &why) && !decodeFramePicture(dayFile, &dayPic, &why))
        why = QStringLiteral("%1: %2").arg(dayPath, why);
    }
    if (why.isEmpty()) {
      composeOverDay(converted, dayPic.width, dayPic.height, dayPic.pixels);
    } else {
      converted.composed = true;
      converted.composeError = why;
    }
  }

  if (const QString why = writeConvertedRender(set.folder, converted, true); !why.isEmpty()) return failure(why);
  if (converted.day) {
    FramePicture written;
    written.width = converted.pictures.width;
    written.height = converted.pictures.height;
    written.pixels = converted.pictures.colour;
    recent.put(folder.filePath(converted.colourName), written);
  }
  return recordConvertedRender(set, pictureIndex, converted, counted);
}

}  // namespace roz
