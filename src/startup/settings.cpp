#include "startup/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cstdint>

#include "platform/atomic_file.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

constexpr int kTwipsPerPixel = 15;

// Eight numbers with their line ends take about a hundred bytes; anything far
// larger is not a settings file, and is not read whole.
constexpr qint64 kMaxSettingsBytes = 4096;

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One whole number: an optional sign and digits, inside the 32-bit range.
bool ParseInt(const QByteArray& token, int32_t* value) {
  qsizetype i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
  if (i == token.size()) return false;
  int64_t v = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return false;
    v = v * 10 + (token[i] - '0');
    if (v > int64_t{1} << 31) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

// The windows in the file's order.
std::array<TwipsPoint*, 4> pointsInFileOrder(WindowPositions& p) {
  return {&p.main, &p.bitmapLoader, &p.matrixSorter, &p.exemplarOptions};
}
std::array<const TwipsPoint*, 4> pointsInFileOrder(const WindowPositions& p) {
  return {&p.main, &p.bitmapLoader, &p.matrixSorter, &p.exemplarOptions};
}

}  // namespace

QPoint windowPixels(TwipsPoint twips) {
  return QPoint(qRound(double(twips.x) / kTwipsPerPixel), qRound(double(twips.y) / kTwipsPerPixel));
}

TwipsPoint windowTwips(QPoint pixels) { return {pixels.x() * kTwipsPerPixel, pixels.y() * kTwipsPerPixel}; }

QString settingsPath(const QString& appFolder) {
  // Without a program folder there is no settings file (rather than one at
  // the top of the file system).
  return appFolder.isEmpty() ? QString() : appFolder + QLatin1Char('/') + QLatin1String(kSettingsFileName);
}

QString userSettingsPath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(kSettingsFileName);
}

QString settingsReadPath(const QString& appFolder) {
  const QString beside = settingsPath(appFolder);
  if (!beside.isEmpty() && QFileInfo::exists(beside)) return beside;
  const QString user = userSettingsPath();
  return user.isEmpty() ? beside : user;
}

bool parseSettings(const QByteArray& bytes, SettingsValues* values) {
  if (bytes.size() > kMaxSettingsBytes) return false;
  SettingsValues read{};
  size_t count = 0;
  qsizetype i = 0;
  while (count < read.size()) {
    while (i < bytes.size() && IsSeparator(bytes[i])) ++i;
    if (i == bytes.size()) return false;  // fewer than eight values
    const qsizetype start = i;
    while (i < bytes.size() && !IsSeparator(bytes[i])) ++i;
    if (!ParseInt(bytes.mid(start, i - start), &read[count])) return false;
    ++count;
  }
  *values = read;
  return true;
}

QByteArray formatSettings(const SettingsValues& values) {
  QByteArray out;
  for (int32_t v : values) {
    if (v >= 0) out += ' ';
    out += QByteArray::number(v);
    out += "\r\n";
  }
  return out;
}

WindowPositions loadSettings(const QString& path, bool* fileRead) {
  SettingsValues values{};
  QFile file(path);
  bool ok = file.open(QIODevice::ReadOnly);
  if (ok) {
    const QByteArray bytes = file.read(kMaxSettingsBytes + 1);
    ok = parseSettings(bytes, &values);
  }
  file.close();
  if (fileRead) *fileRead = ok;
  if (!ok) values.fill(0);
  WindowPositions read;
  const auto points = pointsInFileOrder(read);
  for (size_t w = 0; w < points.size(); ++w) {
    points[w]->y = std::max<int32_t>(values[2 * w], 0);
    points[w]->x = std::max<int32_t>(values[2 * w + 1], 0);
  }
  return read;
}

bool saveSettings(const QString& path, const WindowPositions& positions, QString* error) {
  SettingsValues values{};
  const auto points = pointsInFileOrder(positions);
  for (size_t w = 0; w < points.size(); ++w) {
    values[2 * w] = points[w]->y;
    values[2 * w + 1] = points[w]->x;
  }
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("Can't write the settings: the program's folder is not known");
    return false;
  }
  return writeFileAtomically(path, formatSettings(values), error);
}

bool saveSettingsAfterRead(const QString& readPath, const QString& appFolder, const WindowPositions& positions,
                           QString* error) {
  // No file was read: neither the program's folder nor the config folder is known.
  if (readPath.isEmpty()) {
    if (error) *error = QStringLiteral("Can't write the settings: the program's folder is not known");
    return false;
  }
  QStringList failures;
  const QString beside = settingsPath(appFolder);
  if (!beside.isEmpty() && readPath == beside) {
    // A file beside the program is read first at every start: positions
    // kept anywhere else would never come back, so a failure here is said.
    QString why;
    if (saveSettings(beside, positions, &why)) return true;
    if (error) *error = why;
    return false;
  }
  const QString user = userSettingsPath();
  const QString userFolder = QFileInfo(user).absolutePath();
  QString why;
  if (user.isEmpty())
    failures << QStringLiteral("Can't write the settings: the user's config folder is not known");
  else if (!makeFolderPath(userFolder, &why))
    failures << QStringLiteral("Can't make the folder %1: %2").arg(QDir::toNativeSeparators(userFolder), why);
  else if (!saveSettings(user, positions, &why))
    failures << why;
  else
    return true;
  if (error) *error = failures.join(QStringLiteral("; "));
  return false;
}

}  // namespace roz
