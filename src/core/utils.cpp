#include "core/utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>


namespace roz {

namespace {

// A file-name pattern as the Windows file system reads it: "*" any run of
// characters, "?" one character, everything else literal, letter case
// ignored; a trailing ".*" also matches a name without any dot, so "*.*"
// matches every file.
QRegularExpression wildcardRegex(const QString& pattern) {
  QString body = pattern;
  bool optionalExtension = false;
  if (body.endsWith(QLatin1String(".*"))) {
    body.chop(2);
    optionalExtension = true;
  }
  QString rx;
  for (const QChar c : body) {
    if (c == QLatin1Char('*')) {
      rx += QLatin1String(".*");
    } else if (c == QLatin1Char('?')) {
      rx += QLatin1Char('.');
    } else {
      rx += QRegularExpression::escape(QString(c));
    }
  }
  if (optionalExtension) rx += QLatin1String("(\\..*)?");
  return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                            QRegularExpression::CaseInsensitiveOption |
                                QRegularExpression::DotMatchesEverythingOption);
}

// A forced delete: a read-only file goes too.
bool forceRemove(const QString& path) {
  QFile file(path);
  if (file.remove()) return true;
  file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
  return file.remove();
}

// VB-style reading of a plain decimal integer: leading blanks skipped, an
// optional sign, then digits up to the first character that does not fit.
double parsePlainNumber(const QString& text, bool* negative = nullptr) {
  qsizetype i = 0;
  while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'))) ++i;
  bool minus = false;
  if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
    minus = text.at(i) == QLatin1Char('-');
    ++i;
  }
  double value = 0.0;
  for (; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < u'0' || c > u'9') break;
    value = value * 10.0 + (c - u'0');
  }
  if (negative) *negative = minus;
  return minus ? -value : value;
}

}  // namespace

int32_t deleteFiles(const QString& folder, const QString& pattern, JobContext& context,
                    const QString& statusText, const std::function<bool(const QString&)>& remove) {
  if (folder.isEmpty()) return 0;
  // The yield paints the status line before the files go.
  if (!statusText.isEmpty()) setProgressText(context, statusText);
  context.yield();

  const QDir dir(folder);
  if (!dir.exists()) return 0;
  // Regular files only (hidden ones too); sub-folders and links to folders stay.
  const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  const QRegularExpression match = wildcardRegex(pattern.isEmpty() ? QStringLiteral("*") : pattern);
  int32_t notDeleted = 0;
  for (const QFileInfo& info : files) {
    if (!match.match(info.fileName()).hasMatch()) continue;
    const QString path = info.absoluteFilePath();
    if (!(remove ? remove(path) : forceRemove(path))) ++notDeleted;
  }
  return notDeleted;
}

double numberAfterKey(const QByteArray& buffer, int32_t count, const QString& key) {
  const qsizetype limit = std::clamp<qsizetype>(count, 0, buffer.size());
  const QByteArray searched = buffer.left(limit);
  const qsizetype at = searched.indexOf(key.toLatin1());
  if (at < 0) return 0.0;
  QByteArray number;
  for (qsizetype i = at + key.size(); i < limit; ++i) {
    const char c = searched.at(i);
    if ((c < '0' || c > '9') && c != '.') break;
    number += c;
  }
  // The leading number of what was collected: digits, one ".", digits.
  const qsizetype firstDot = number.indexOf('.');
  if (firstDot >= 0) {
    const qsizetype secondDot = number.indexOf('.', firstDot + 1);
    if (secondDot >= 0) number.truncate(secondDot);
  }
  bool ok = false;
  const double value = number.toDouble(&ok);
  return ok ? value : 0.0;
}

QString formatDecimal(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char(','), QLatin1Char('.'));
  if (!out.contains(QLatin1Char('.'))) out += QLatin1String(".0");
  return out;
}

double parseDecimal(const QString& text) {
  QString intPart;
  QString fracPart;
  bool inFraction = false;
  for (const QChar c : text) {
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
      inFraction = true;  // the first ends the integer part, later ones are skipped
      continue;
    }
    (inFraction ? fracPart : intPart) += c;
  }
  fracPart = fracPart.left(6).leftJustified(6, QLatin1Char('0'));
  bool negative = false;
  const double whole = std::fabs(parsePlainNumber(intPart, &negative));
  const double fraction = parsePlainNumber(fracPart);
  // The sign belongs to the whole number, so "-2,5" is -2.5, not -2 + 0.5.
  const double magnitude = whole + fraction / 1000000.0;
  const double rounded = std::floor(magnitude * 1000000.0 + 0.5) / 1000000.0;
  return negative ? -rounded : rounded;
}

int32_t offsetInstanceId(int32_t id, int32_t n) {
  const uint32_t u = static_cast<uint32_t>(id);
  const uint32_t low = ((u & 0x7FFFFFFFu) + static_cast<uint32_t>(n)) & 0x7FFFFFFFu;
  return static_cast<int32_t>(low | (u & 0x80000000u));
}

void waitTenths(double tenths) {
  if (!std::isfinite(tenths) || tenths <= 0.0) return;
  // Far beyond any playback delay, and safely inside the clock's range.
  constexpr double kMaxTenths = 1.0e9;
  if (tenths > kMaxTenths) tenths = kMaxTenths;
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double, std::milli>(tenths * 100.0));
  // sleep_until may wake early on a signal; sleep again until the end is reached.
  while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_until(end);
}

}  // namespace roz
