#pragma once
// The entries of a package file as the build stored them, each with its
// uncompressed bytes: what a benchmark measures the ideal of a build on, or
// takes real entries from.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>
#include <algorithm>

#include "formats/dbpf.h"
#include "formats/qfs/qfs.h"

namespace roz {

namespace benchfix {

struct PackageEntry {
  uint32_t type = 0;
  bool compressed = false;  // stored QFS-compressed
  QByteArray bytes;         // uncompressed
};

// Every entry of the package at path but the directory of compressed
// entries; empty when the file cannot be read or an entry not decoded.
inline QVector<PackageEntry> readPackageEntries(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  DbpfPackage package;
  if (!parseDbpf(data, package)) return {};
  QVector<PackageEntry> entries;
  for (const IndexEntry& index : package.index) {
    if (index.Type == kTypeDir) continue;
    PackageEntry entry;
    entry.type = index.Type;
    if (!dbpfEntryBytes(data, index, entry.bytes)) return {};
    if (const DirEntry* dir = findDirEntry(package.dir, index)) {
      entry.compressed = true;
      std::optional<QByteArray> plain = decodeQfs(entry.bytes, int32_t(dir->UncompressedSize));
      if (!plain) return {};
      entry.bytes = *plain;
    }
    entries << entry;
  }
  return entries;
}

// The uncompressed bytes of the largest texture file among the entries
// (empty when there is none).
inline QByteArray largestTextureFile(const QVector<PackageEntry>& entries) {
  QByteArray largest;
  for (const PackageEntry& e : entries)
    if (e.type == kTypeFsh && e.bytes.size() > largest.size()) largest = e.bytes;
  return largest;
}

// QFS on one core of every entry the package stores compressed, each from
// its uncompressed bytes, as the build compresses them.
inline void encodeCompressedEntries(const QVector<PackageEntry>& entries) {
  for (const PackageEntry& e : entries) {
    if (!e.compressed) continue;
    const QByteArray stored = encodeQfs(e.bytes);
    if (stored.isEmpty() || stored.size() - QfsHeader::kSize >= e.bytes.size())
      qFatal("a stored compressed entry no longer compresses");
  }
}

}  // namespace benchfix

}  // namespace roz
