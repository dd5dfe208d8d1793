#pragma once
// Builds BAT export sets inside the tests: the export marker, a model package
// and TGA renders named as the BAT names them.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <cstring>

#include "formats/dbpf.h"
#include "tga_fixture.h"

namespace roz {

namespace intakefix {

// The BAT's render name: characters 7-8 the target, 10-15 the frame,
// Len-12 to Len-8 "Night" (or "Day__"), Len-5 the zoom digit, Len-4 the view.
inline QString RenderName(int target, const QString& frame, bool night, int zoomDigit, QChar viewLetter) {
  return QStringLiteral("RENDER%1_%2_%3_Z%4%5.TGA")
      .arg(target, 2, 10, QLatin1Char('0'))
      .arg(frame, night ? QStringLiteral("Night") : QStringLiteral("Day__"))
      .arg(zoomDigit)
      .arg(viewLetter);
}

inline QString FrameText(int frame) {
  return frame < 0 ? QStringLiteral("CGF___") : QStringLiteral("%1").arg(frame, 6, 10, QLatin1Char('0'));
}

// The package's file name: the model name from the 8th character up to the
// next "-", the group ID 24 characters before the end.
inline QString PackageName(const QString& model, const QString& group = QStringLiteral("5ad0e817")) {
  return QStringLiteral("BATEXP-") + model + QLatin1Char('-') + group + QStringLiteral("-0x12345.SC4Model");
}

inline QByteArray ModelText(const char* w = "12.5", const char* h = "30", const char* d = "8.25") {
  return QByteArray("<model Width=\"") + w + "\" Height=\"" + h + "\" Depth=\"" + d + "\" />";
}

// A package holding one entry of the given type; with listedSize not negative
// the directory of compressed entries lists it with that uncompressed size.
inline QByteArray Package(uint32_t type, const QByteArray& stored, int64_t listedSize = -1) {
  QVector<IndexEntry> index{{type, 0x1234, 0x5678, 96, static_cast<uint32_t>(stored.size())}};
  QVector<DirEntry> dir;
  if (listedSize >= 0) dir.append({type, 0x1234, 0x5678, static_cast<uint32_t>(listedSize)});
  uint32_t pos = 96 + stored.size();
  if (!dir.isEmpty()) {
    index.append({kTypeDir, kGroupDir, kInstanceDir, pos, 16});
    pos += 16;
  }
  DbpfHeader h;
  std::memcpy(h.Magic, "DBPF", 4);
  h.MajorVersion = 1;
  h.IndexMajorVersion = 7;
  h.IndexCount = index.size();
  h.IndexOffset = pos;
  h.IndexSize = index.size() * 20;
  return serializeDbpfHeader(h) + stored + serializeDbpfDir(dir) + serializeDbpfIndex(index);
}

inline QByteArray ModelPackage() { return Package(kTypeModel, ModelText()); }

// The day render of the examples, and a night render of the same size with
// a half-transparent run and an empty pixel, so that its composite differs
// from the render itself.
inline QByteArray DayRender() { return tgafix::TwoByTwo(0); }
inline QByteArray NightRender() {
  return tgafix::Render(
      2, 2, {{false, 1, {{40, 80, 120, 255}}}, {true, 2, {{100, 50, 0, 128}}}, {false, 1, {{0, 0, 0, 0}}}}, 0);
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every file below a folder, by path relative to it, with its bytes.
inline QMap<QString, QByteArray> Snapshot(const QString& folder) {
  QMap<QString, QByteArray> out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    out.insert(QDir(folder).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
  }
  return out;
}

}  // namespace intakefix

}  // namespace roz
