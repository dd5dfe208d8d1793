/*
 * Reads what a BAT-exported model package tells. The model name and group ID are cut out of its
 * file name at fixed character positions, and the frame folder name comes from the model name. The
 * model's width, height and depth are found as text keys in the package's model entries, which are
 * QFS-decoded first when the DBPF directory lists them as compressed.
 */
#include "formats/model_package.h"

#include <algorithm>
#include <cmath>

#include "formats/dbpf.h"
#include "formats/qfs/qfs.h"

namespace roz {

namespace {

bool hasSeparator(const QString& text) { return text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')); }

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

// The largest uncompressed size a compressed entry can announce (three bytes).
constexpr uint32_t kMaxDecodedSize = 0xFFFFFF;

// The number after key + '"' in the entry; Get_NumAfterKey gives 0 when the
// key does not occur.
double valueAfter(const QByteArray& entry, const char* key) {
  // numberAfterKey takes a 32-bit count, so a larger entry is searched only in its first INT32_MAX
  // bytes.
  const int32_t count = static_cast<int32_t>(qMin<qsizetype>(entry.size(), INT32_MAX));
  return numberAfterKey(entry, count, QString::fromLatin1(key) + QLatin1Char('"'));
}

}  // namespace

bool modelNameFromFile(const QString& modelFile, QString& modelName) {
  // Positions below are 0-based: the 6th character is index 5.
  if (modelFile.indexOf(QLatin1Char('-'), 5) < 0) {
    modelName = QStringLiteral("NoName");
    return true;
  }
  const qsizetype end = modelFile.indexOf(QLatin1Char('-'), 8);
  if (end < 0) return false;
  const QString name = modelFile.mid(7, end - 7);
  if (name.isEmpty() || hasSeparator(name)) return false;
  modelName = name;
  return true;
}

bool modelGroupIdFromFile(const QString& modelFile, QString& groupIdText) {
  // The 8 characters end 17 characters before the end of the name, 9 of which are ".SC4Model".
  const qsizetype start = modelFile.size() - 25;
  if (start < 0) return false;
  const QString id = modelFile.mid(start, 8).toUpper();
  if (hasSeparator(id)) return false;
  groupIdText = id;
  return true;
}

bool modelFolderName(const QString& modelName, QString& folderName) {
  const qsizetype dot = modelName.indexOf(QLatin1Char('.'));
  const QString name = dot < 0 ? modelName : modelName.left(dot);
  if (name.isEmpty() || hasSeparator(name)) return false;
  folderName = name;
  return true;
}

// Halves round up, because floor is taken after adding 0.5. For example, 0.00000025 becomes
// floor(0.75) / 1000000 = 0.
double roundSixDecimals(double value) { return std::floor(value * 1000000.0 + 0.5) / 1000000.0; }

bool parseModelSize(QByteArrayView package, ModelSize& dims, QString* error) {
  DbpfPackage pkg;
  if (!parseDbpf(package, pkg, error)) return false;

  // Each model entry overwrites read, so the last one wins. dims is assigned only after every
  // entry has been read, so a failure on a later entry leaves it unchanged.
  bool found = false;
  ModelSize read;
  for (const IndexEntry& e : pkg.index) {
    if (e.Type != kTypeModel) continue;
    QByteArray bytes;
    if (!dbpfEntryBytes(package, e, bytes)) {
      setError(error, QStringLiteral("A model entry (%1 bytes at position %2) lies outside the "
                                     "package's %3 bytes.")
                          .arg(e.Size)
                          .arg(e.Offset)
                          .arg(package.size()));
      return false;
    }
    // An entry that the directory does not list is searched as raw bytes.
    if (const DirEntry* d = findDirEntry(pkg.dir, e)) {
      std::optional<QByteArray> decoded;
      // Sizes above three bytes leave decoded empty and fail; this guard also keeps the cast to
      // int32 in range.
      if (d->UncompressedSize <= kMaxDecodedSize) decoded = decodeQfs(bytes, static_cast<int32_t>(d->UncompressedSize));
      if (!decoded) {
        setError(error,
                 QStringLiteral("A compressed model entry does not decode to its %1 bytes.").arg(d->UncompressedSize));
        return false;
      }
      bytes = std::move(*decoded);
    }
    read.width = roundSixDecimals(valueAfter(bytes, "Width="));
    read.height = roundSixDecimals(valueAfter(bytes, "Height="));
    read.depth = roundSixDecimals(valueAfter(bytes, "Depth="));
    found = true;
  }
  if (found) dims = read;
  return true;
}

double numberAfterKey(const QByteArray& buffer, int32_t count, const QString& key) {
  // A negative count clamps to 0, so nothing is searched and the result is 0.
  const qsizetype limit = std::clamp<qsizetype>(count, 0, buffer.size());
  const QByteArray searched = buffer.left(limit);
  const qsizetype at = searched.indexOf(key.toLatin1());
  if (at < 0) return 0.0;
  QByteArray number;
  for (qsizetype i = at + key.size(); i < limit; ++i) {
    const char c = searched.at(i);
    // Only digits and "." are collected, so a sign right after the key stops collection and the
    // value comes out 0.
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

}  // namespace roz
