/*
 * Builds and parses frame file names made of a model name, a six-digit frame or "CGF___", zoom
 * digit 1 to 5, view letter S, E, N or W, kind DT, DA, NT or NA, an optional target and .BMP, or
 * .NAL for NA. frameFileName writes names from zero-based zoom and view indexes, and
 * parseFrameFileName reads them back into the same indexes.
 */
#include "formats/frame_file_name.h"

#include <QRegularExpression>

namespace roz {

namespace {

// Zoom index 0 to 4 picks digit 1 to 5, and view index 0 to 3 picks S, E, N or W. The counts leave
// out each array's terminating zero.
constexpr char kZoomDigits[] = "12345";
constexpr char kViewLetters[] = "SENW";
constexpr int32_t kZoomCount = sizeof kZoomDigits - 1;
constexpr int32_t kViewCount = sizeof kViewLetters - 1;

constexpr FrameKind kKinds[] = {FrameKind::DT, FrameKind::DA, FrameKind::NT, FrameKind::NA};

}  // namespace

QString frameKindText(FrameKind kind) {
  switch (kind) {
    case FrameKind::DT:
      return QStringLiteral("DT");
    case FrameKind::DA:
      return QStringLiteral("DA");
    case FrameKind::NT:
      return QStringLiteral("NT");
    case FrameKind::NA:
      return QStringLiteral("NA");
  }
  return QString();
}

// Returns the characters at positions 6 and 7, or fewer or none when the name is shorter.
QString renderTargetDigits(const QString& tgaName) { return tgaName.mid(6, 2); }

QString frameFileName(const QString& modelName, int32_t frame, int32_t zoom, int32_t view, FrameKind kind,
                      const QString& target) {
  // For example, model "Shop", frame 12, zoom 4, view 1, kind DT and an empty target give
  // "Shop_000012_Z5E_DT.BMP".
  if (zoom < 0 || zoom >= kZoomCount || view < 0 || view >= kViewCount) return QString();
  const QString framePart =
      frame < 0 ? QStringLiteral("CGF___") : QStringLiteral("%1").arg(frame, 6, 10, QLatin1Char('0'));
  const QString name = modelName + QLatin1Char('_') + framePart + QStringLiteral("_Z") +
                       QLatin1Char(kZoomDigits[zoom]) + QLatin1Char(kViewLetters[view]) + QLatin1Char('_') +
                       frameKindText(kind) + target +
                       (kind == FrameKind::NA ? QStringLiteral(".NAL") : QStringLiteral(".BMP"));
  // The name is joined to a folder: it must not lead out of it.
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return QString();
  return name;
}

std::optional<FrameFileNameParts> parseFrameFileName(const QString& fileName) {
  // The model name takes as much as it can, so that one holding "_" itself
  // still ends before the last frame part.
  static const QRegularExpression pattern(
      QStringLiteral("^(.+)_([0-9]{6}|CGF___)_Z([1-5])([SENW])_(DT|DA|NT|NA)([^/\\\\]{0,2})\\.(BMP|NAL)$"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(fileName);
  if (!match.hasMatch()) return std::nullopt;
  FrameFileNameParts parts;
  parts.modelName = match.captured(1);
  const QString frame = match.captured(2);
  // Six digits become their number, so "000012" is 12; "CGF___" in any case becomes -1.
  parts.frame = frame.compare(QLatin1String("CGF___"), Qt::CaseInsensitive) == 0 ? -1 : frame.toInt();
  parts.zoom = match.captured(3).toInt() - 1;
  parts.view = static_cast<int32_t>(QLatin1String(kViewLetters).indexOf(match.captured(4).toUpper()));
  for (const FrameKind kind : kKinds)
    if (match.captured(5).compare(frameKindText(kind), Qt::CaseInsensitive) == 0) parts.kind = kind;
  parts.target = match.captured(6);
  const bool nightAlphaEnding = match.captured(7).compare(QLatin1String("NAL"), Qt::CaseInsensitive) == 0;
  // The ending must agree with the kind: .NAL only with NA and .BMP with the other three, so
  // "X_000001_Z1S_NA.BMP" is refused.
  if (nightAlphaEnding != (parts.kind == FrameKind::NA)) return std::nullopt;
  return parts;
}

}  // namespace roz
