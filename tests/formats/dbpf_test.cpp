// The DBPF records on disk: exact bytes out, checked reads back.
#include "formats/dbpf.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace roz {

namespace {

// Reads a little-endian 32-bit word at pos; PutU32 below writes one in place for the
// broken-package cases.
uint32_t U32At(const QByteArray& b, qsizetype pos) { return qFromLittleEndian<uint32_t>(b.constData() + pos); }

void PutU32(QByteArray& b, qsizetype pos, uint32_t v) { qToLittleEndian<uint32_t>(v, b.data() + pos); }

// A header as a writer leaves it: version 1, index version 7, and 20 bytes of index per entry.
DbpfHeader WriterHeader(uint32_t count, uint32_t offset) {
  DbpfHeader h;
  h.Magic[0] = 'D';
  h.Magic[1] = 'B';
  h.Magic[2] = 'P';
  h.Magic[3] = 'F';
  h.MajorVersion = 1;
  h.IndexMajorVersion = 7;
  h.IndexCount = count;
  h.IndexOffset = offset;
  h.IndexSize = count * 20;
  return h;
}

// A package of one 4-byte entry and one directory entry listing it.
QByteArray SmallPackage() {
  QByteArray data("abcd");
  QVector<DirEntry> dir = {{0x11, 0x22, 0x33, 100}};
  QVector<IndexEntry> index = {{0x11, 0x22, 0x33, 96, 4}, {kTypeDir, kGroupDir, kInstanceDir, 100, 16}};
  // Layout: the 96-byte header, the data abcd at 96, the 16-byte directory at 100 and the two
  // 20-byte index entries at 116, 156 bytes in all.
  return serializeDbpfHeader(WriterHeader(2, 116)) + data + serializeDbpfDir(dir) + serializeDbpfIndex(index);
}

}  // namespace

TEST(DbpfCodec, HeaderBytesLieAtTheirOffsets) {
  DbpfHeader h = WriterHeader(7, 0x1234);
  h.HoleCount = 0xA1;
  h.HoleOffset = 0xA2;
  h.HoleSize = 0xA3;
  h.IndexMinorVersion = 0xA4;
  h.DateCreated = 0xB1;
  h.DateModified = 0xB2;
  h.Reserved1[2] = 0xC3;
  h.Reserved2[7] = 0xC8;
  const QByteArray b = serializeDbpfHeader(h);
  ASSERT_EQ(b.size(), 96);
  EXPECT_EQ(b.left(4), QByteArray("DBPF"));
  // Reserved1[2] lands at 20 and Reserved2[7] at 92, so the reserved words start at 12 and 64; the
  // index size at 44 is 7 entries times 20, which is 140.
  const struct {
    int offset;
    uint32_t value;
  } fields[] = {{4, 1},     {8, 0},     {12, 0},    {16, 0},      {20, 0xC3}, {24, 0xB1},
                {28, 0xB2}, {32, 7},    {36, 7},    {40, 0x1234}, {44, 140},  {48, 0xA1},
                {52, 0xA2}, {56, 0xA3}, {60, 0xA4}, {64, 0},      {88, 0},    {92, 0xC8}};
  for (const auto& f : fields) EXPECT_EQ(U32At(b, f.offset), f.value) << "offset " << f.offset;

  DbpfHeader back;
  // Serializing the parsed header gives back the same 96 bytes, so every field, reserved ones
  // included, survives the round trip.
  ASSERT_TRUE(parseDbpfHeader(b, back));
  EXPECT_EQ(serializeDbpfHeader(back), b);
}

TEST(DbpfCodec, IndexAndDirectoryRecordsAreLittleEndian) {
  const QByteArray index = serializeDbpfIndex({{0x6534284A, 0x01020304, 0x80000000, 96, 15}});
  EXPECT_EQ(index, QByteArray::fromHex("4a283465"
                                       "04030201"
                                       "00000080"
                                       "60000000"
                                       "0f000000"));
  const QByteArray dir = serializeDbpfDir({{0x7AB50E44, 0xAABBCCDD, 0x00001000, 1000}});
  EXPECT_EQ(dir, QByteArray::fromHex("440eb57a"
                                     "ddccbbaa"
                                     "00100000"
                                     "e8030000"));
  // An empty entry list serializes to no bytes at all.
  EXPECT_TRUE(serializeDbpfIndex({}).isEmpty());
}

TEST(DbpfCodec, ParsesHeaderIndexAndDirectory) {
  const QByteArray pkgBytes = SmallPackage();
  DbpfPackage pkg;
  QString error;
  ASSERT_TRUE(parseDbpf(pkgBytes, pkg, &error)) << error.toStdString();
  EXPECT_EQ(pkg.header.IndexCount, 2u);
  ASSERT_EQ(pkg.index.size(), 2);
  EXPECT_EQ(pkg.index[0], (IndexEntry{0x11, 0x22, 0x33, 96, 4}));
  ASSERT_EQ(pkg.dir.size(), 1);
  // One record, since the directory's index entry covers 16 bytes and each directory record takes
  // 16.
  EXPECT_EQ(pkg.dirCount, 1);
  EXPECT_EQ(pkg.dir[0], (DirEntry{0x11, 0x22, 0x33, 100}));

  QByteArray entry;
  ASSERT_TRUE(dbpfEntryBytes(pkgBytes, pkg.index[0], entry));
  EXPECT_EQ(entry, QByteArray("abcd"));
  const DirEntry* d = findDirEntry(pkg.dir, pkg.index[0]);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->UncompressedSize, 100u);
  // Only the instance differs from the listed entry, and that alone makes the lookup return null.
  EXPECT_EQ(findDirEntry(pkg.dir, IndexEntry{0x11, 0x22, 0x34, 0, 0}), nullptr);
}

TEST(DbpfCodec, TheLastDirectoryEntryGivesTheDirectory) {
  // Two directory entries; the second (one record, size rounded down from 20)
  // replaces the first (two records).
  QVector<DirEntry> first = {{1, 1, 1, 10}, {2, 2, 2, 20}};
  QVector<DirEntry> second = {{3, 3, 3, 30}};
  // The body is 32 + 16 + 4 bytes; the trailing 4 bytes keep the second entry's 20 bytes at 128
  // inside the data, and 20 / 16 gives one record.
  QByteArray body = serializeDbpfDir(first) + serializeDbpfDir(second) + QByteArray(4, 'x');
  QVector<IndexEntry> index = {{kTypeDir, kGroupDir, kInstanceDir, 96, 32},
                               {kTypeDir, kGroupDir, kInstanceDir, 128, 20}};
  const QByteArray bytes = serializeDbpfHeader(WriterHeader(2, 96 + body.size())) + body + serializeDbpfIndex(index);
  DbpfPackage pkg;
  ASSERT_TRUE(parseDbpf(bytes, pkg));
  ASSERT_EQ(pkg.dir.size(), 1);
  EXPECT_EQ(pkg.dir[0], (DirEntry{3, 3, 3, 30}));
  EXPECT_EQ(pkg.dirCount, 1);
}

TEST(DbpfCodec, BrokenPackagesFailWithoutTouchingTheResult) {
  const QByteArray good = SmallPackage();
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  QVector<Case> cases;
  cases.append({"empty", QByteArray()});
  cases.append({"shorter than the header", good.left(95)});
  cases.append({"index cut short", good.left(good.size() - 1)});
  {
    QByteArray b = good;
    PutU32(b, 36, 0xFFFFFFFF);  // an index count whose size wraps in 32 bits
    cases.append({"huge index count", b});
  }
  {
    QByteArray b = good;
    // Offset 40 holds the index offset, here far past the 156-byte package.
    PutU32(b, 40, 0xFFFFFFF0);
    cases.append({"index offset past the end", b});
  }
  {
    QByteArray b = good;
    PutU32(b, 116 + 20 + 12, 0xFFFFFFF8);  // directory offset; offset + size wraps
    cases.append({"directory past the end", b});
  }
  {
    QByteArray b = good;
    PutU32(b, 116 + 20 + 16, 57);  // directory one byte past the end of the data
    cases.append({"directory longer than the data", b});
  }
  for (const Case& c : cases) {
    DbpfPackage pkg;
    // 42 marks dirCount; it and the empty index show that a failed parse leaves pkg untouched.
    pkg.dirCount = 42;
    QString error;
    EXPECT_FALSE(parseDbpf(c.bytes, pkg, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
    EXPECT_EQ(pkg.dirCount, 42) << c.what;
    EXPECT_TRUE(pkg.index.isEmpty()) << c.what;
  }
}

TEST(DbpfCodec, EntryDataChecksItsRange) {
  const QByteArray data(100, 'z');
  // An entry may end exactly at the data's end, even an empty one at offset 100, but offset 101
  // fails, and sums that wrap in 32 bits, like 0xFFFFFFF0 + 0x20 = 0x10, are refused.
  const struct {
    uint32_t offset, size;
    bool ok;
  } cases[] = {
      {0, 100, true},
      {100, 0, true},
      {99, 1, true},
      {99, 2, false},
      {101, 0, false},
      {0xFFFFFFF0, 0x20, false},
      {0x10, 0xFFFFFFFF, false},
  };
  for (const auto& c : cases) {
    // The sentinel text shows that a refused range leaves out unchanged, while an accepted one
    // replaces it with exactly size bytes.
    QByteArray out("unchanged");
    const bool ok = dbpfEntryBytes(data, IndexEntry{1, 2, 3, c.offset, c.size}, out);
    EXPECT_EQ(ok, c.ok) << c.offset << "+" << c.size;
    if (ok)
      EXPECT_EQ(out.size(), static_cast<qsizetype>(c.size));
    else
      EXPECT_EQ(out, QByteArray("unchanged"));
  }
}

}  // namespace roz
