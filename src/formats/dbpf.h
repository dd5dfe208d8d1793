#pragma once
// DBPF 1.0 packages (index version 7): the records as they lie on disk and
// functions over bytes that write and read them. The package writer builds
// packages with these records; the reader of the BAT's exported model reads
// the same layout back.
//
// Layout of a package as written: the 96-byte header at position 0, the data
// of every entry back to back from position 96 in index order, the directory
// of compressed entries (one 16-byte record per compressed entry, in index
// order), then the index (20 bytes per entry), whose last entry is the
// directory's own entry when there is a directory. All numbers are unsigned
// 32-bit little-endian.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

namespace roz {

// Type IDs of the entries the program writes and reads.
constexpr uint32_t kTypeExemplar = 0x6534284A;  // encoded exemplar, ".EXM"
constexpr uint32_t kTypeFsh = 0x7AB50E44;       // FSH texture file, ".FSH"
constexpr uint32_t kTypeAvp = 0x09ADCD75;       // animation view record, ".AVP"
constexpr uint32_t kTypeAtc = 0x29A5D1EC;       // animation record, ".ATC"
constexpr uint32_t kTypeModel = 0x88777601;     // the BAT's model description
// The directory of compressed entries has a fixed identity.
constexpr uint32_t kTypeDir = 0xE86B1EEF;
constexpr uint32_t kGroupDir = 0xE86B1EEF;
constexpr uint32_t kInstanceDir = 0x286B1F03;

// Type, group and instance: the identity of a package entry.
struct Tgi {
  uint32_t Type = 0;
  uint32_t Group = 0;
  uint32_t Instance = 0;
  bool operator==(const Tgi&) const = default;
};

struct DbpfHeader {
  static constexpr int kSize = 96;
  char Magic[4] = {0, 0, 0, 0};  // "DBPF"
  uint32_t MajorVersion = 0;
  uint32_t MinorVersion = 0;
  uint32_t Reserved1[3] = {0, 0, 0};
  uint32_t DateCreated = 0;
  uint32_t DateModified = 0;
  uint32_t IndexMajorVersion = 0;
  uint32_t IndexCount = 0;   // index entries, the directory's own included
  uint32_t IndexOffset = 0;  // file position of the index
  uint32_t IndexSize = 0;    // IndexCount x 20
  uint32_t HoleCount = 0;
  uint32_t HoleOffset = 0;
  uint32_t HoleSize = 0;
  uint32_t IndexMinorVersion = 0;
  uint32_t Reserved2[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

struct IndexEntry {
  static constexpr int kSize = 20;
  uint32_t Type = 0;
  uint32_t Group = 0;
  uint32_t Instance = 0;
  uint32_t Offset = 0;  // file position of the entry's data
  uint32_t Size = 0;    // bytes stored (a compressed entry's 9-byte header included)
  bool operator==(const IndexEntry&) const = default;
};

// One record of the directory of compressed entries.
struct DirEntry {
  static constexpr int kSize = 16;
  uint32_t Type = 0;
  uint32_t Group = 0;
  uint32_t Instance = 0;
  uint32_t UncompressedSize = 0;
  bool operator==(const DirEntry&) const = default;
};

// A package in memory. While the writer collects entries, fileName holds each
// entry's temporary file name (name and extension, no folder), parallel to
// index, and header.IndexCount equals index.size(). holes is never filled.
struct DbpfPackage {
  DbpfHeader header;
  QVector<IndexEntry> index;
  QStringList fileName;
  QVector<DirEntry> dir;
  int32_t dirCount = 0;
  QVector<IndexEntry> holes;
};

// The 96 bytes of a header, exactly as its fields say.
QByteArray serializeDbpfHeader(const DbpfHeader& header);
// 20 bytes per index entry, in order.
QByteArray serializeDbpfIndex(const QVector<IndexEntry>& index);
// 16 bytes per directory record, in order.
QByteArray serializeDbpfDir(const QVector<DirEntry>& dir);

// Reads a header from the first 96 bytes. False when there are fewer.
bool parseDbpfHeader(QByteArrayView data, DbpfHeader& header);

// Reads the header, the index and the directory of compressed entries of a
// whole package held in data. The index must lie inside the data; every index
// entry of the directory's type must lie inside it too, and the last one met
// gives the directory (Size / 16 records). The magic and the versions are not
// examined: the BAT's packages are read as they come. Entries' own offsets
// and sizes are checked when they are read (dbpfEntryBytes). On failure the
// result is false, pkg is left as it was and error (when given) says why.
bool parseDbpf(QByteArrayView data, DbpfPackage& pkg, QString* error = nullptr);

// The stored bytes of one entry; false when they do not lie inside data.
bool dbpfEntryBytes(QByteArrayView data, const IndexEntry& entry, QByteArray& out);

// The first directory record with the entry's type, group and instance, or
// nullptr when the entry is stored uncompressed.
const DirEntry* findDirEntry(const QVector<DirEntry>& dir, const IndexEntry& entry);

}  // namespace roz
