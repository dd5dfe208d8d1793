/*
 * Tests for the layout and encoding of an FSH file that holds from 0 to 256 planes. layOutFsh
 * fills in the header, the directory, the optional pad and the entry records for a count. The
 * caller then sets each entry's 65,536 data bytes, and encodeFsh writes the file. encodeFsh also
 * checks that the records still agree with that layout. fshFileSize computes the same total from
 * the count alone.
 */
#include "formats/fsh.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <vector>

namespace roz {

namespace {

// This reads a little-endian 32-bit field of the output at a byte offset.
uint32_t U32(const QByteArray& b, qsizetype at) {
  return qFromLittleEndian<uint32_t>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

// Entry i's data: 65,536 bytes of its own value, so that entries can be told apart.
QByteArray EntryData(int i) { return QByteArray(kFshEntryDataBytes, static_cast<char>('A' + i)); }

// Each entry takes 65,568 bytes: a 16-byte head, 65,536 data bytes and 16 zero bytes. With one
// plane, the header and directory end at 24, so an 8-byte pad moves the first entry to 32. That
// gives 32 + 65,568 = 65,600. With three planes, the directory ends at 40 and is padded to 48.
// With two it ends at 32 and needs no pad.
TEST(Fsh, HeaderDirectoryPadAndEntriesForOneTwoThreePlanes) {
  struct Case {
    int n;
    uint32_t fileSize;
    std::vector<uint32_t> offsets;
    bool pad;
  } cases[] = {
      {1, 65600, {32}, true},
      {2, 131168, {32, 65600}, false},
      {3, 196752, {48, 65616, 131184}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    FshFile fsh;
    QString error;
    ASSERT_TRUE(layOutFsh(&fsh, c.n, &error)) << error.toStdString();
    // layOutFsh leaves the data to the caller. Each entry gets a different fill byte, so a
    // misplaced entry would show.
    for (int i = 0; i < c.n; ++i) fsh.entries[i].Data = EntryData(i);
    QByteArray f;
    ASSERT_TRUE(encodeFsh(fsh, &f, &error)) << error.toStdString();
    ASSERT_EQ(f.size(), static_cast<qsizetype>(c.fileSize));
    EXPECT_EQ(fshFileSize(c.n), c.fileSize);
    EXPECT_EQ(f.left(4), QByteArray("SHPI"));
    EXPECT_EQ(U32(f, 4), c.fileSize);
    EXPECT_EQ(U32(f, 8), static_cast<uint32_t>(c.n));
    EXPECT_EQ(f.mid(12, 4), QByteArray("G264"));
    for (int i = 0; i < c.n; ++i) {
      EXPECT_EQ(f.mid(16 + 8 * i, 4), QByteArray(i == 0 ? "TB2 " : "TB3 "));
      EXPECT_EQ(U32(f, 20 + 8 * i), c.offsets[i]);
    }
    const qsizetype afterDir = 16 + 8 * c.n;
    if (c.pad) {
      EXPECT_EQ(f.mid(afterDir, 8), QByteArray("By Tamsk"));
    }
    // The first entry follows the directory (and its pad) directly.
    EXPECT_EQ(static_cast<qsizetype>(c.offsets[0]), afterDir + (c.pad ? 8 : 0));
    for (int i = 0; i < c.n; ++i) {
      const qsizetype at = c.offsets[i];
      const char head[16] = {0x61, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
      EXPECT_EQ(f.mid(at, 16), QByteArray(head, 16));
      EXPECT_EQ(f.mid(at + 16, 65536), EntryData(i));
      // The 16 zero bytes start after the 16-byte head and the 65,536 data bytes.
      EXPECT_EQ(f.mid(at + 65552, 16), QByteArray(16, '\0'));
    }
  }
}

TEST(Fsh, LayoutOfTheLargestFile) {
  FshFile fsh;
  ASSERT_TRUE(layOutFsh(&fsh, 256));
  // Too large for the package writer's compressed entries (above 16,777,215).
  EXPECT_EQ(fsh.header.FileSize, 16u + 8u * 256u + 256u * 65568u);
  EXPECT_EQ(fshFileSize(0), 16u);
  EXPECT_GT(fsh.header.FileSize, 16777215u);
  // The directory ends at 16 + 2,048 = 2,064, which is a multiple of 16, so no pad is needed.
  EXPECT_TRUE(fsh.pad.isEmpty());
  EXPECT_EQ(fsh.dir[255].Offset, 16u + 8u * 256u + 255u * 65568u);
  for (FshEntry& e : fsh.entries) e.Data = QByteArray(65536, '\x5A');
  QByteArray f;
  ASSERT_TRUE(encodeFsh(fsh, &f));
  EXPECT_EQ(f.size(), static_cast<qsizetype>(fsh.header.FileSize));
  // 0x5A is 'Z', so the first data bytes of the last entry show that its offset was honoured.
  EXPECT_EQ(f.mid(fsh.dir[255].Offset + 16, 4), QByteArray("ZZZZ"));
}

TEST(Fsh, RefusesPlaneCountsOutsideTheFile) {
  // The valid range is 0 to 256. For counts outside it, both the size function and the layout
  // refuse.
  for (int n : {-1, 257, 1 << 20}) {
    EXPECT_EQ(fshFileSize(n), 0u) << n;
    FshFile fsh;
    QString error;
    EXPECT_FALSE(layOutFsh(&fsh, n, &error)) << n;
    EXPECT_FALSE(error.isEmpty());
  }
}

// Each case starts from a layout that encodes successfully and then breaks one record. encodeFsh
// must then fail and leave the output buffer as it was.
TEST(Fsh, RefusesRecordsThatAreNotAConsistentFile) {
  struct Case {
    const char* what;
    void (*spoil)(FshFile*);
  } cases[] = {
      {"short data", [](FshFile* f) { f->entries[1].Data.chop(1); }},
      {"missing data", [](FshFile* f) { f->entries[2].Data.clear(); }},
      {"count", [](FshFile* f) { f->header.Count = 2; }},
      {"size", [](FshFile* f) { f->header.FileSize += 1; }},
      {"directory", [](FshFile* f) { f->dir.removeLast(); }},
      {"offset", [](FshFile* f) { f->dir[1].Offset += 16; }},
      {"pad", [](FshFile* f) { f->pad.clear(); }},
      {"block size", [](FshFile* f) { f->entries[0].BlockSize = 0x1000000; }},
  };
  for (const auto& c : cases) {
    FshFile fsh;
    ASSERT_TRUE(layOutFsh(&fsh, 3));
    for (FshEntry& e : fsh.entries) e.Data = QByteArray(65536, '\0');
    QByteArray out;
    ASSERT_TRUE(encodeFsh(fsh, &out));
    c.spoil(&fsh);
    // The buffer is set to a known value, so the test can check that a failed encode does not
    // touch it.
    out = "kept";
    QString error;
    EXPECT_FALSE(encodeFsh(fsh, &out, &error)) << c.what;
    EXPECT_EQ(out, QByteArray("kept")) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
  }
}

}  // namespace

}  // namespace roz
