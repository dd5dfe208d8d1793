/*
 * Turns a day picture and its alpha into a grey shadow pair, plus a night-tinted copy on request.
 * readShadow loads the two BMPs from a folder, requires them to be the same size and calls
 * makeShadow, turning an allocation failure into a message. makeShadow first finds the brightness
 * range over lit pixels. It then scales each pixel into that range to get the alpha and day greys
 * from the transparency and slope settings.
 */
#include "framesets/combine/shadow_picture.h"

#include <QDir>
#include <array>
#include <cmath>
#include <new>

#include "core/picture_memory.h"
#include "formats/anim_inf.h"
#include "framesets/model/bmp_file.h"

namespace roz {

namespace {

// The night tint of blue, green and red: the factors of the intake's night
// composite.
constexpr std::array<double, 3> kNightFactors = {0.752941, 0.470588, 0.501961};
// Start values of the brightness range, replaced by any lit pixel.
constexpr double kNoMin = 10000;
// Any pixel brighter than zero replaces both start values. Their survival means the picture is all
// black.
constexpr double kNoMax = -10000;

// Rounded to the nearest integer, halves to even, kept to its low 8 bits.
uint8_t lowByte(double value) { return static_cast<uint8_t>(static_cast<int64_t>(std::nearbyint(value)) & 0xFF); }

// The mean of the three channels, from 0 to 255.
double brightness(QRgb p) { return (qBlue(p) + qGreen(p) + qRed(p)) / 3.0; }

QRgb grey(uint8_t g) { return qRgb(g, g, g); }

}  // namespace

uint8_t nightTintedByte(uint8_t day, int channel) {
  // The channel index follows kNightFactors: 0 blue, 1 green, 2 red. For example, day 200 on
  // channel 0 gives nearbyint(150.588) = 151.
  return static_cast<uint8_t>(std::nearbyint(day * kNightFactors.at(channel)));
}

ShadowPictures makeShadow(const QImage& dayIn, const QImage& alphaIn, const ShadowSettings& settings, bool night) {
  const QImage day = convertedPicture(dayIn, QImage::Format_RGB32);
  const QImage alpha = convertedPicture(alphaIn, QImage::Format_RGB32);
  const int w = day.width();
  const int h = day.height();

  double min = kNoMin;
  double max = kNoMax;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(day.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const double v = brightness(row[x]);
      if (v <= 0) continue;
      min = std::min(min, v);
      max = std::max(max, v);
    }
  }
  // An all-black picture gives min = max = 0.
  if (min == kNoMin) min = 0;
  if (max == kNoMax) max = 0;
  double range = max - min;
  // A range under 1 (a single brightness value, or none) is set to 1 so the division below stays
  // finite.
  if (range < 1) range = 1;

  // In the order the formulas are written: 1 - T/100 first, then d/range,
  // then the products, then the sums.
  const double keep = 1 - settings.transparency / 100.0;
  // With transparency 40, keep is 0.6 and light is 0.4.
  const double light = settings.transparency / 100.0;
  ShadowPictures out;
  out.day = allocatePicture(w, h, QImage::Format_RGB32);
  out.alpha = allocatePicture(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const auto* dayRow = reinterpret_cast<const QRgb*>(day.constScanLine(y));
    const auto* alphaRow = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
    auto* dayOut = reinterpret_cast<QRgb*>(out.day.scanLine(y));
    auto* alphaOut = reinterpret_cast<QRgb*>(out.alpha.scanLine(y));
    for (int x = 0; x < w; ++x) {
      double d = brightness(dayRow[x]) - min;
      if (d < 0) d = 0;
      // The alpha counts as set when its blue byte is nonzero. The bounds test guards against an
      // alpha smaller than the day picture.
      const bool alphaSet = x < alpha.width() && y < alpha.height() && qBlue(alphaRow[x]) != 0;
      if (d > 0 || alphaSet) {
        const double ratio = d / range;
        // At the brightest pixel the ratio is 1, so alpha is 0 and day is (0.6 + 0.4) * slope + 1.
        // At the darkest lit or alpha-set pixel the ratio is 0, so alpha is 153 and day is 0.4 *
        // slope + 1. lowByte keeps only the low 8 bits of the day value.
        alphaOut[x] = grey(lowByte(keep * (1 - ratio) * 255));
        dayOut[x] = grey(lowByte((keep * ratio + light) * settings.slope + 1));
      } else {
        alphaOut[x] = grey(0);
        dayOut[x] = grey(0);
      }
    }
  }
  // The night picture is derived from the grey day output, not from the input.
  if (!night) return out;
  out.night = allocatePicture(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(out.day.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(out.night.scanLine(y));
    for (int x = 0; x < w; ++x)
      to[x] = qRgb(nightTintedByte(static_cast<uint8_t>(qRed(from[x])), 2),
                   nightTintedByte(static_cast<uint8_t>(qGreen(from[x])), 1),
                   nightTintedByte(static_cast<uint8_t>(qBlue(from[x])), 0));
  }
  return out;
}

bool readShadow(const QString& folder, const QString& dayName, const QString& alphaName, const ShadowSettings& settings,
                bool night, ShadowPictures* out, QString* why) {
  QImage day, alpha;
  for (const auto& [name, picture] :
       {std::pair<const QString&, QImage*>{dayName, &day}, std::pair<const QString&, QImage*>{alphaName, &alpha}}) {
    // error starts as kNotAFolderFileName. That becomes the reported reason when isPlainFileName
    // rejects the name.
    QString error = QLatin1String(kNotAFolderFileName);
    if (!isPlainFileName(name) || !loadBmp(QDir(folder).filePath(name), picture, &error)) {
      if (why) *why = QStringLiteral("cannot read the shadow picture %1 (%2)").arg(name, error);
      return false;
    }
  }
  // The two pictures must match in size.
  if (day.size() != alpha.size()) {
    if (why) *why = QStringLiteral("%1 and %2 differ in size").arg(dayName, alphaName);
    return false;
  }
  // *out is assigned only after makeShadow returns, so an allocation failure leaves it untouched.
  try {
    *out = makeShadow(day, alpha, settings, night);
  } catch (const std::bad_alloc&) {
    if (why) *why = QLatin1String(kNotEnoughMemoryText);
    return false;
  }
  return true;
}

}  // namespace roz
