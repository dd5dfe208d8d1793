#include "formats/frame_file_name.h"

namespace roz {

namespace {

constexpr char kZoomDigits[] = "12345";
constexpr char kViewLetters[] = "SENW";
constexpr int32_t kZoomCount = sizeof kZoomDigits - 1;
constexpr int32_t kViewCount = sizeof kViewLetters - 1;

}  // namespace

QString frameKindText(FrameKind kind) {
  switch (kind) {
    case FrameKind::DT: return QStringLiteral("DT");
    case FrameKind::DA: return QStringLiteral("DA");
    case FrameKind::NT: return QStringLiteral("NT");
    case FrameKind::NA: return QStringLiteral("NA");
  }
  return QString();
}

QString renderTargetDigits(const QString& tgaName) { return tgaName.mid(6, 2); }

QString frameFileName(const QString& modelName, int32_t frame, int32_t zoom, int32_t view,
                      FrameKind kind, const QString& target) {
  if (zoom < 0 || zoom >= kZoomCount || view < 0 || view >= kViewCount) return QString();
  const QString framePart = frame < 0 ? QStringLiteral("CGF___")
                                      : QStringLiteral("%1").arg(frame, 6, 10, QLatin1Char('0'));
  const QString name = modelName + QLatin1Char('_') + framePart + QStringLiteral("_Z") +
                       QLatin1Char(kZoomDigits[zoom]) + QLatin1Char(kViewLetters[view]) +
                       QLatin1Char('_') + frameKindText(kind) + target +
                       (kind == FrameKind::NA ? QStringLiteral(".NAL") : QStringLiteral(".BMP"));
  // The name is joined to a folder: it must not lead out of it.
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return QString();
  return name;
}

}  // namespace roz
