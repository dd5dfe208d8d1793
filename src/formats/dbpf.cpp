/*
 * Writes a DBPF package's header, index and directory as little-endian bytes and reads them back
 * from a whole package in memory. The serializers append fields in declared order with no checks.
 * parseDbpf reads the header, then bounds-checks the index and each directory entry with inRange
 * before reading, building into a local package moved into the caller's only on success.
 * dbpfEntryBytes copies a parsed entry's stored bytes, and findDirEntry tells whether it was
 * stored compressed.
 */
#include "formats/dbpf.h"

#include <QtEndian>

namespace roz {

namespace {

// Each serializer is only a run of these 4-byte appends in field order.
void putU32(QByteArray& out, uint32_t v) {
  char b[4];
  qToLittleEndian<uint32_t>(v, b);
  out.append(b, 4);
}

// No bound check: callers first make sure pos + 4 lies inside data.
uint32_t getU32(QByteArrayView data, qsizetype pos) { return qFromLittleEndian<uint32_t>(data.data() + pos); }

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Whether [offset, offset + size) lies inside a buffer of total bytes; the sum
// is taken in 64 bits so that no 32-bit field can wrap around.
bool inRange(uint64_t offset, uint64_t size, qsizetype total) {
  // Offset 90 and size 20 in 100 bytes: 90 <= 100 but 20 > 10, so false; an offset equal to total
  // with size 0 passes.
  return offset <= static_cast<uint64_t>(total) && size <= static_cast<uint64_t>(total) - offset;
}

}  // namespace

QByteArray serializeDbpfHeader(const DbpfHeader& h) {
  QByteArray out;
  out.reserve(DbpfHeader::kSize);
  // The magic is copied without any check; 23 words follow, making 4 + 92 = 96 bytes.
  out.append(h.Magic, 4);
  putU32(out, h.MajorVersion);
  putU32(out, h.MinorVersion);
  for (uint32_t r : h.Reserved1) putU32(out, r);
  putU32(out, h.DateCreated);
  putU32(out, h.DateModified);
  putU32(out, h.IndexMajorVersion);
  putU32(out, h.IndexCount);
  putU32(out, h.IndexOffset);
  putU32(out, h.IndexSize);
  putU32(out, h.HoleCount);
  putU32(out, h.HoleOffset);
  putU32(out, h.HoleSize);
  putU32(out, h.IndexMinorVersion);
  for (uint32_t r : h.Reserved2) putU32(out, r);
  return out;
}

QByteArray serializeDbpfIndex(const QVector<IndexEntry>& index) {
  QByteArray out;
  out.reserve(index.size() * IndexEntry::kSize);
  for (const IndexEntry& e : index) {
    putU32(out, e.Type);
    putU32(out, e.Group);
    putU32(out, e.Instance);
    putU32(out, e.Offset);
    putU32(out, e.Size);
  }
  return out;
}

QByteArray serializeDbpfDir(const QVector<DirEntry>& dir) {
  QByteArray out;
  out.reserve(dir.size() * DirEntry::kSize);
  for (const DirEntry& d : dir) {
    putU32(out, d.Type);
    putU32(out, d.Group);
    putU32(out, d.Instance);
    putU32(out, d.UncompressedSize);
  }
  return out;
}

bool parseDbpfHeader(QByteArrayView data, DbpfHeader& h) {
  // Only the length is tested; magic and versions are copied as read.
  if (data.size() < DbpfHeader::kSize) return false;
  DbpfHeader r;
  for (int i = 0; i < 4; ++i) r.Magic[i] = data[i];
  qsizetype p = 4;
  // Each call reads the word at p and moves p on by 4, so the reads below must keep the header's
  // field order.
  auto next = [&]() {
    const uint32_t v = getU32(data, p);
    p += 4;
    return v;
  };
  r.MajorVersion = next();
  r.MinorVersion = next();
  for (uint32_t& x : r.Reserved1) x = next();
  r.DateCreated = next();
  r.DateModified = next();
  r.IndexMajorVersion = next();
  r.IndexCount = next();
  r.IndexOffset = next();
  r.IndexSize = next();
  r.HoleCount = next();
  r.HoleOffset = next();
  r.HoleSize = next();
  r.IndexMinorVersion = next();
  for (uint32_t& x : r.Reserved2) x = next();
  // Built in a local so h is written only on success.
  h = r;
  return true;
}

bool parseDbpf(QByteArrayView data, DbpfPackage& pkg, QString* error) {
  DbpfPackage r;
  if (!parseDbpfHeader(data, r.header)) {
    setError(error, QStringLiteral("The package is shorter than its 96-byte header."));
    return false;
  }
  // Widened to 64 bits before multiplying by 20, so a count near 2^32 cannot wrap; count 3 at
  // offset 96 needs bytes 96 to 155.
  const uint64_t count = r.header.IndexCount;
  if (!inRange(r.header.IndexOffset, count * IndexEntry::kSize, data.size())) {
    setError(error, QStringLiteral("The package's index (%1 entries at position %2) lies outside "
                                   "its %3 bytes.")
                        .arg(count)
                        .arg(r.header.IndexOffset)
                        .arg(data.size()));
    return false;
  }
  // The count is now bounded by the data's length, so the reserve is too.
  r.index.reserve(static_cast<qsizetype>(count));
  // p steps 20 bytes per entry, staying inside the range checked above.
  qsizetype p = r.header.IndexOffset;
  for (uint64_t i = 0; i < count; ++i, p += IndexEntry::kSize) {
    IndexEntry e;
    e.Type = getU32(data, p);
    e.Group = getU32(data, p + 4);
    e.Instance = getU32(data, p + 8);
    e.Offset = getU32(data, p + 12);
    e.Size = getU32(data, p + 16);
    r.index.append(e);
    // Every entry, the directory's own included, stays in the index; only the directory type is
    // read further.
    if (e.Type != kTypeDir) continue;
    // A directory entry replaces what an earlier one gave.
    if (!inRange(e.Offset, e.Size, data.size())) {
      setError(error, QStringLiteral("The package's directory of compressed entries (%1 bytes at "
                                     "position %2) lies outside its %3 bytes.")
                          .arg(e.Size)
                          .arg(e.Offset)
                          .arg(data.size()));
      return false;
    }
    // Only whole 16-byte records count: a Size of 40 gives 2 records, the 8 bytes left over are
    // ignored.
    const uint32_t records = e.Size / DirEntry::kSize;
    // Clearing makes the last directory entry in the index the one kept.
    r.dir.clear();
    r.dir.reserve(records);
    for (uint32_t k = 0; k < records; ++k) {
      const qsizetype q = static_cast<qsizetype>(e.Offset) + static_cast<qsizetype>(k) * DirEntry::kSize;
      r.dir.append({getU32(data, q), getU32(data, q + 4), getU32(data, q + 8), getU32(data, q + 12)});
    }
    // dirCount follows the last directory read; it stays 0 when there is none.
    r.dirCount = static_cast<int32_t>(r.dir.size());
  }
  pkg = std::move(r);
  return true;
}

bool dbpfEntryBytes(QByteArrayView data, const IndexEntry& entry, QByteArray& out) {
  // Entry bounds are checked here, not in parseDbpf; a compressed entry comes back still
  // compressed.
  if (!inRange(entry.Offset, entry.Size, data.size())) return false;
  out = data.sliced(entry.Offset, entry.Size).toByteArray();
  return true;
}

const DirEntry* findDirEntry(const QVector<DirEntry>& dir, const IndexEntry& entry) {
  // Linear search on type, group and instance; when records repeat, the first one wins.
  for (const DirEntry& d : dir) {
    if (d.Type == entry.Type && d.Group == entry.Group && d.Instance == entry.Instance) return &d;
  }
  return nullptr;
}

}  // namespace roz
