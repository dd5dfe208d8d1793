#include "framesets/model_package.h"

#include <QFile>
#include <cmath>

#include "core/app_state.h"
#include "core/utils.h"
#include "package/codec/dbpf.h"
#include "package/codec/qfs.h"

namespace roz {

namespace {

bool HasSeparator(const QString& text) {
  return text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\'));
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// The largest uncompressed size a compressed entry can announce (three bytes).
constexpr uint32_t kMaxDecodedSize = 0xFFFFFF;
// A model package is a few megabytes; anything near this is not one.
constexpr qint64 kMaxPackageSize = qint64(1) << 30;

// The number after key + '"' in the entry; Get_NumAfterKey gives 0 when the
// key does not occur.
double ValueAfter(const QByteArray& entry, const char* key) {
  const int32_t count = static_cast<int32_t>(qMin<qsizetype>(entry.size(), INT32_MAX));
  return Get_NumAfterKey(entry, count, QString::fromLatin1(key) + QLatin1Char('"'));
}

}  // namespace

bool Model_NameFromFile(const QString& ModelFile, QString& modelName) {
  // Positions below are 0-based: the 6th character is index 5.
  if (ModelFile.indexOf(QLatin1Char('-'), 5) < 0) {
    modelName = QStringLiteral("NoName");
    return true;
  }
  const qsizetype end = ModelFile.indexOf(QLatin1Char('-'), 8);
  if (end < 0) return false;
  const QString name = ModelFile.mid(7, end - 7);
  if (name.isEmpty() || HasSeparator(name)) return false;
  modelName = name;
  return true;
}

bool Model_GroupIdFromFile(const QString& ModelFile, QString& GroupIdText) {
  const qsizetype start = ModelFile.size() - 25;
  if (start < 0) return false;
  const QString id = ModelFile.mid(start, 8).toUpper();
  if (HasSeparator(id)) return false;
  GroupIdText = id;
  return true;
}

bool Model_FolderName(const QString& modelName, QString& FolderName) {
  const qsizetype dot = modelName.indexOf(QLatin1Char('.'));
  const QString name = dot < 0 ? modelName : modelName.left(dot);
  if (name.isEmpty() || HasSeparator(name)) return false;
  FolderName = name;
  return true;
}

double Round_SixDecimals(double value) { return std::floor(value * 1000000.0 + 0.5) / 1000000.0; }

bool Parse_ModelSize(QByteArrayView package, ModelSize& Dims, QString* error) {
  DbpfPackage pkg;
  if (!Parse_DbpfPackage(package, pkg, error)) return false;

  bool found = false;
  ModelSize dims;
  for (const IndexEntry& e : pkg.index) {
    if (e.Type != kTypeModel) continue;
    QByteArray bytes;
    if (!Entry_Data(package, e, bytes)) {
      SetError(error, QStringLiteral("A model entry (%1 bytes at position %2) lies outside the "
                                     "package's %3 bytes.")
                          .arg(e.Size)
                          .arg(e.Offset)
                          .arg(package.size()));
      return false;
    }
    if (const DirEntry* d = Find_DirEntry(pkg.Dir, e)) {
      if (d->UncompressedSize > kMaxDecodedSize ||
          !QFS_Decode(bytes, static_cast<int32_t>(bytes.size()), static_cast<int32_t>(d->UncompressedSize))) {
        SetError(error, QStringLiteral("A compressed model entry does not decode to its %1 bytes.")
                            .arg(d->UncompressedSize));
        return false;
      }
    }
    dims.width = Round_SixDecimals(ValueAfter(bytes, "Width="));
    dims.height = Round_SixDecimals(ValueAfter(bytes, "Height="));
    dims.depth = Round_SixDecimals(ValueAfter(bytes, "Depth="));
    found = true;
  }
  if (found) Dims = dims;
  return true;
}

bool Read_ModelSize(const QString& ModelFile, QString* error) {
  if (ModelFile.isEmpty() || HasSeparator(ModelFile)) {
    SetError(error, QStringLiteral("\"%1\" is not a plain file name.").arg(ModelFile));
    return false;
  }
  const QString path = App.folders.temp + QLatin1Char('/') + ModelFile;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    SetError(error, QStringLiteral("The model package \"%1\" cannot be read.").arg(path));
    return false;
  }
  if (file.size() > kMaxPackageSize) {
    SetError(error, QStringLiteral("The model package \"%1\" is too large.").arg(path));
    return false;
  }
  const QByteArray data = file.readAll();
  if (data.size() != file.size()) {
    SetError(error, QStringLiteral("The model package \"%1\" cannot be read.").arg(path));
    return false;
  }
  return Parse_ModelSize(data, App.set.modelSize, error);
}

}  // namespace roz
