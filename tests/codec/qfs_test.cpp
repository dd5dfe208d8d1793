// QFS: exact code streams of the encoder, the code layouts of the emitter,
// the decoder's handling of good and broken streams, and round trips.
#include "package/codec/qfs.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace roz {

namespace {

// Each value keeps only its low eight bits, so -1 and 255 give the same byte.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(char(uint8_t(v)));
  return b;
}

// Upper-case hex with spaces between bytes; streams are compared as these strings so that a
// failing check prints both streams readably.
std::string Hex(const QByteArray& b) { return b.toHex(' ').toUpper().toStdString(); }

// The same seed always gives the same bytes; each byte is the low eight bits of one generator
// output.
QByteArray Random(int n, uint32_t seed) {
  std::mt19937 gen(seed);
  QByteArray b(n, Qt::Uninitialized);
  for (int i = 0; i < n; ++i) b[i] = char(gen() & 0xFF);
  return b;
}

// Encodes input with the given capacity; the stream, or an empty array with
// *ok false when the encoder refused.
QByteArray Encode(const QByteArray& input, int32_t capacity, bool* ok = nullptr) {
  // QFS_Encode replaces its buffer with the stream, so it works on a copy; outLen goes in as the
  // capacity and on success must come back as the stream's length.
  QByteArray data = input;
  int32_t outLen = capacity;
  const bool r = QFS_Encode(data, outLen, int32_t(input.size()));
  if (ok) *ok = r;
  if (!r) return {};
  EXPECT_EQ(outLen, data.size());
  return data;
}

// The entry as the package writer stores it: header, then the stream.
QByteArray Stored(const QByteArray& stream, int32_t uncompressed) {
  // The header is QfsHeader::kSize bytes long; For takes the stream's length and the uncompressed
  // size, as the header test checks.
  return QfsHeader::For(int32_t(stream.size()), uncompressed).Bytes() + stream;
}

// One code of a stream, read by the layout table independently of the
// decoder: where its output starts, its literals, its copy.
struct Code {
  // Output position at which the code's literals begin; its copy starts Lits bytes later.
  int64_t OutPos;
  int Lits;
  int CopyLen;
  int Dist;
  int Size;  // code bytes
};

// Walks a whole stream code by code and takes each layout from the lead byte. 0xFC and above is an
// end code with 0 to 3 literals, 0xE0 to 0xFB is a run of 4 to 112 literals, 0xC0 to 0xDF is a
// four-byte copy, 0x80 to 0xBF is a three-byte copy, and anything lower is a two-byte copy. It
// does not stop at an end code, and it expects every code to be complete, as the encoder writes
// it.
std::vector<Code> ParseCodes(const QByteArray& stream) {
  std::vector<Code> codes;
  int64_t out = 0;
  int i = 0;
  const auto at = [&](int k) { return int(uint8_t(stream[k])); };
  while (i < stream.size()) {
    const int b0 = at(i);
    Code c{out, 0, 0, 0, 1};
    if (b0 >= 0xFC) {
      c.Lits = b0 & 3;
    } else if (b0 >= 0xE0) {
      // 0xFB gives (27 + 1) * 4 = 112 literals, and 0xE0 gives 4.
      c.Lits = ((b0 & 0x1F) + 1) * 4;
    } else if (b0 >= 0xC0) {
      c.Size = 4;
      c.Lits = b0 & 3;
      // The length runs from 5 to 1,028, built from two bits of the lead byte and the fourth byte.
      // Bit 0x10 of the lead byte adds 65,536 to the distance. Example: CD 00 00 E2 gives 1
      // literal, length 3 * 256 + 226 + 5 = 999 and distance 1.
      c.CopyLen = ((b0 >> 2) & 3) * 256 + at(i + 3) + 5;
      c.Dist = ((b0 >> 4) & 1) * 65536 + at(i + 1) * 256 + at(i + 2) + 1;
    } else if (b0 >= 0x80) {
      c.Size = 3;
      // In the three-byte layout the literal count sits in the top two bits of the second byte,
      // not in the lead byte.
      c.Lits = at(i + 1) >> 6;
      c.CopyLen = (b0 & 0x3F) + 4;
      c.Dist = (at(i + 1) & 0x3F) * 256 + at(i + 2) + 1;
    } else {
      c.Size = 2;
      c.Lits = b0 & 3;
      c.CopyLen = ((b0 >> 2) & 7) + 3;
      // Example: 0C 07 gives no literals, length 3 + 3 = 6 and distance 7 + 1 = 8.
      c.Dist = ((b0 >> 5) & 3) * 256 + at(i + 1) + 1;
    }
    codes.push_back(c);
    // Literals follow their code in the stream, so the next code starts after both.
    i += c.Size + c.Lits;
    out += c.Lits + c.CopyLen;
  }
  return codes;
}

// Counts the codes that carry a copy, whatever their size.
int CopyCount(const std::vector<Code>& codes) {
  int n = 0;
  for (const Code& c : codes) n += c.CopyLen != 0;
  return n;
}

// The copy whose output starts at pos (after its literals), or null.
const Code* CopyAt(const std::vector<Code>& codes, int64_t pos) {
  // Each copy has a nonzero length and output positions only grow, so at most one copy can start
  // at pos.
  for (const Code& c : codes)
    if (c.CopyLen != 0 && c.OutPos + c.Lits == pos) return &c;
  return nullptr;
}

// Decodes in place; the returned bytes are the output only when *ok is true.
QByteArray DecodeOrEmpty(const QByteArray& stored, int32_t outLen, bool* ok) {
  QByteArray data = stored;
  *ok = QFS_Decode(data, int32_t(stored.size()), outLen);
  return data;
}

}  // namespace

// ---------------------------------------------------------------------------
// Header

TEST(QfsHeader, BytesOfTheStoredHeader) {
  // The total size is stored little-endian in four bytes, the magic 0xFB10 as 10 FB, and the
  // uncompressed size big-endian in three bytes. For example, 6 + 9 = 15 gives 0F 00 00 00, and
  // 1000 gives 00 03 E8.
  struct Case {
    int32_t CodeLength, Uncompressed;
    QByteArray Expected;
  } cases[] = {
      {6, 1000, Bytes({0x0F, 0x00, 0x00, 0x00, 0x10, 0xFB, 0x00, 0x03, 0xE8})},
      {0x123456, 0xABCDEF, Bytes({0x5F, 0x34, 0x12, 0x00, 0x10, 0xFB, 0xAB, 0xCD, 0xEF})},
      {0, 0, Bytes({0x09, 0x00, 0x00, 0x00, 0x10, 0xFB, 0x00, 0x00, 0x00})},
      {16777215, 16777215, Bytes({0x08, 0x00, 0x00, 0x01, 0x10, 0xFB, 0xFF, 0xFF, 0xFF})},
  };
  for (const Case& c : cases) {
    const QfsHeader h = QfsHeader::For(c.CodeLength, c.Uncompressed);
    // The total size counts the nine header bytes as well as the code bytes.
    EXPECT_EQ(h.TotalSize, uint32_t(c.CodeLength) + 9);
    EXPECT_EQ(h.Magic, 0xFB10);
    EXPECT_EQ(h.Bytes().size(), QfsHeader::kSize);
    EXPECT_EQ(Hex(h.Bytes()), Hex(c.Expected)) << c.CodeLength << " " << c.Uncompressed;
  }
}

// ---------------------------------------------------------------------------
// Encoder: exact streams

TEST(QfsEncode, ThousandZerosGiveOneLongCopyAndTheEndCode) {
  const QByteArray zeros(1000, '\0');
  bool ok = false;
  const QByteArray stream = Encode(zeros, 1000, &ok);
  ASSERT_TRUE(ok);
  // CD 00 00 E2 is one literal zero followed by a copy of 999 bytes from one byte back; FC ends
  // the stream with no literals.
  EXPECT_EQ(Hex(stream), "CD 00 00 E2 00 FC");
  EXPECT_EQ(Hex(Stored(stream, 1000)), "0F 00 00 00 10 FB 00 03 E8 CD 00 00 E2 00 FC");
}

TEST(QfsEncode, ExactStreams) {
  // "abc" at 11 repeats from 0, and "bcdefg" at 12 repeats from 4, so the one-position delay
  // decides which copy is taken.
  QByteArray lazy("abcXbcdefgYabcdefgZ");
  QByteArray distinct14 = Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  struct Case {
    const char* Name;
    QByteArray Input;
    int32_t Capacity;
    QByteArray Expected;
  } cases[] = {
      // 14 bytes, the shortest input taken: a literal, a three-byte copy of
      // 13 that carries it, the end code.
      {"14 zeros", QByteArray(14, '\0'), 14, Bytes({0x89, 0x40, 0x00, 0x00, 0xFC})},
      // 1,100 equal bytes after the first: cut at 1,028, then the other 72.
      {"1101 zeros", QByteArray(1101, '\0'), 1101,
       Bytes({0xCD, 0x00, 0x00, 0xFF, 0x00, 0xC0, 0x00, 0x00, 0x43, 0xFC})},
      // "abc" matches at 11, but "bcdefg" at 12 is longer: 'a' stays a
      // literal and the six-byte copy is taken.
      {"lazy", lazy, 19, Bytes({0xE2}) + lazy.left(12) + Bytes({0x0C, 0x07, 0xFD, 'Z'})},
      // 14 bytes without repetition: a run of 12, the end code with 2.
      {"14 distinct, capacity 17", distinct14, 17,
       Bytes({0xE2}) + distinct14.left(12) + Bytes({0xFE, 12, 13})},
  };
  // The 14-zero and lazy streams are decoded again in QfsDecode.DecodesThePinnedStreams, which
  // pins both directions to the same bytes.
  for (const Case& c : cases) {
    bool ok = false;
    const QByteArray stream = Encode(c.Input, c.Capacity, &ok);
    ASSERT_TRUE(ok) << c.Name;
    EXPECT_EQ(Hex(stream), Hex(c.Expected)) << c.Name;
  }
}

TEST(QfsEncode, RawBytesNeedMoreThanTheirLength) {
  // 117 bytes without repetition: runs of 112 and 4 and the end code with one
  // literal, 120 bytes; the stream must stay below the capacity.
  QByteArray input(117, Qt::Uninitialized);
  // Values 0 to 116 are all different, so no sequence repeats and every byte becomes a literal.
  for (int i = 0; i < 117; ++i) input[i] = char(i);
  const struct {
    int32_t Capacity;
    bool Ok;
  } cases[] = {{117, false}, {120, false}, {121, true}, {1000, true}};
  for (const auto& c : cases) {
    bool ok = false;
    const QByteArray stream = Encode(input, c.Capacity, &ok);
    EXPECT_EQ(ok, c.Ok) << c.Capacity;
    if (ok) {
      EXPECT_EQ(Hex(stream), Hex(Bytes({0xFB}) + input.left(112) + Bytes({0xE0}) +
                                 input.mid(112, 4) + Bytes({0xFD}) + input.mid(116)));
    }
  }
}

TEST(QfsEncode, FourteenDistinctBytesFitOnlyBelowTheCapacity) {
  const QByteArray input = Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  bool ok = true;
  // The stream is E2, twelve literals, FE and the last two bytes, 16 in all, as in ExactStreams.
  Encode(input, 14, &ok);
  EXPECT_FALSE(ok);
  Encode(input, 16, &ok);  // the 16-byte stream would reach the capacity
  EXPECT_FALSE(ok);
  Encode(input, 17, &ok);
  EXPECT_TRUE(ok);
}

// A repeated sequence of Len bytes Dist bytes back in random bytes: taken as
// one copy only within the reach of the code that its length allows.
TEST(QfsEncode, CopyReachByLength) {
  // Going by the reference emitter below, two-byte codes carry lengths 3 to 10 within 1,024 bytes
  // and three-byte codes carry lengths 4 to 67 within 16,384 bytes. Four-byte codes carry the
  // rest, up to 65,536 bytes back. A length of 3 beyond 1,024 or of 4 beyond 16,384 has no code.
  const struct {
    int Len;
    int Dist;
    bool Copied;
    int CodeSize;
  } cases[] = {
      {3, 1000, true, 2},    {3, 1024, true, 2},    {3, 1025, false, 0},
      {3, 2000, false, 0},   {4, 1024, true, 2},    {4, 1025, true, 3},
      {4, 16384, true, 3},   {4, 16385, false, 0},  {4, 20000, false, 0},
      {5, 16385, true, 4},   {5, 20000, true, 4},   {10, 1024, true, 2},
      {11, 1024, true, 3},   {67, 16384, true, 3},  {68, 100, true, 4},
      {6, 65536, true, 4},
  };
  for (const auto& c : cases) {
    const int a = 50;
    // The planted repeat lies exactly Dist bytes after position a, among random bytes from a fixed
    // seed.
    const int b = a + c.Dist;
    QByteArray input = Random(b + c.Len + 50, 7);
    // Copies the Len bytes at a over the bytes at b.
    input.replace(b, c.Len, input.mid(a, c.Len));
    // Make sure the repeat is exactly Len bytes long.
    input[b - 1] = char(input[a - 1] ^ 0x55);
    // Without these two changed neighbours, random bytes could lengthen the repeat and change the
    // code that is chosen.
    input[b + c.Len] = char(input[a + c.Len] ^ 0x55);
    bool ok = false;
    // INT32_MAX as the capacity keeps the capacity out of the result.
    const QByteArray stream = Encode(input, INT32_MAX, &ok);
    ASSERT_TRUE(ok);
    const std::vector<Code> codes = ParseCodes(stream);
    const Code* copy = CopyAt(codes, b);
    if (!c.Copied) {
      // Random bytes can still match elsewhere by chance, so only a copy with the planted distance
      // counts as a failure.
      EXPECT_TRUE(copy == nullptr || copy->Dist != c.Dist) << c.Len << " at " << c.Dist;
      continue;
    }
    ASSERT_NE(copy, nullptr) << c.Len << " at " << c.Dist;
    EXPECT_EQ(copy->CopyLen, c.Len) << c.Len << " at " << c.Dist;
    EXPECT_EQ(copy->Dist, c.Dist) << c.Len << " at " << c.Dist;
    EXPECT_EQ(copy->Size, c.CodeSize) << c.Len << " at " << c.Dist;
  }
}

TEST(QfsEncode, ThreeBytesTwoThousandBackStayLiterals) {
  // Literal bytes alone: no copy code in the stream at all.
  QByteArray input;
  for (int k = 0; input.size() < 2100; ++k) {
    input.append(char(k & 0xFF));
    input.append(char((k >> 8) + 128));  // pairs never repeat below 32,768 pairs
  }
  const QByteArray seq = Bytes({0xFF, 0xFE, 0xFD});
  // Inserting at 40 and then at 2,040 puts the two copies of seq 2,000 bytes apart, beyond the
  // 1,024 bytes a length-3 copy may reach.
  input.insert(40, seq);
  input.insert(40 + 2000, seq);
  bool ok = false;
  const QByteArray stream = Encode(input, input.size() + 100, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(CopyCount(ParseCodes(stream)), 0);
  // The same 1,000 bytes back is copied.
  input.remove(40 + 2000, 3);
  // After the removal, seq at 1,040 lies 1,000 bytes after the one at 40, within the reach of the
  // two-byte code, so exactly one copy appears.
  input.insert(40 + 1000, seq);
  EXPECT_EQ(CopyCount(ParseCodes(Encode(input, input.size() + 100))), 1);
}

TEST(QfsEncode, FourBytesTwentyThousandBackStayLiterals) {
  QByteArray input;
  for (int k = 0; input.size() < 20100; ++k) {
    input.append(char(k & 0xFF));
    input.append(char((k >> 8) + 128));
  }
  const QByteArray seq = Bytes({0xFF, 0xFE, 0xFD, 0xFC});
  input.insert(40, seq);
  // 20,000 is more than 16,384, the farthest a length-4 copy may reach, so the sequence stays
  // literal.
  input.insert(40 + 20000, seq);
  bool ok = false;
  const QByteArray stream = Encode(input, input.size() + 1000, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(CopyCount(ParseCodes(stream)), 0);
}

// The head candidate may lie 65,536 bytes back, later chain candidates
// 65,535 (65,536 while the position itself is not above 65,536).
TEST(QfsEncode, WindowLimits) {
  const QByteArray x = QByteArray("QRSTUV");
  struct Case {
    int FirstAt;   // "QRSTUVA"
    int SecondAt;  // "QRSTUVB", -1: none
    int ThirdAt;   // "QRSTUVA" again, at the end of zeros
    int ExpectedDist;  // 0: no copy at ThirdAt
    int ExpectedLen;
  } cases[] = {
      {0, -1, 65536, 65536, 7},        // head candidate at the farthest reach
      {0, -1, 65537, 0, 0},            // one further is out of reach
      {9, -1, 65545, 65536, 7},        // the same beyond position 65,536
      {9, 1000, 65545, 64545, 6},      // behind the head, 65,536 back is too far
      {9, 1000, 65544, 65535, 7},      // ... and 65,535 back is not
      {0, 1000, 65537, 64537, 6},      // candidate 0 is behind the chain's limit
      {0, 1000, 65536, 65536, 7},      // at position 65,536 the chain still reaches 0
      {0, 1000, 65535, 65535, 7},
  };
  // With a second marker, "QRSTUVB" heads the chain and matches only six bytes, so "QRSTUVA" at
  // FirstAt can be reached only through the chain. At ThirdAt 65,545 the chain stops below 65,545
  // - 65,535 = 10, so FirstAt 9 is skipped and the six-byte copy 64,545 back is taken.
  for (const Case& c : cases) {
    // Zeros fill the rest, so runs of zeros are copied as well; only the copy that starts at
    // ThirdAt is checked.
    QByteArray input(c.ThirdAt + 7, '\0');
    input.replace(c.FirstAt, 7, x + "A");
    if (c.SecondAt >= 0) input.replace(c.SecondAt, 7, x + "B");
    input.replace(c.ThirdAt, 7, x + "A");
    bool ok = false;
    const QByteArray stream = Encode(input, input.size(), &ok);
    ASSERT_TRUE(ok) << c.ThirdAt;
    const std::vector<Code> codes = ParseCodes(stream);
    const Code* copy = CopyAt(codes, c.ThirdAt);
    if (c.ExpectedDist == 0) {
      EXPECT_EQ(copy, nullptr) << c.ThirdAt;
    } else {
      ASSERT_NE(copy, nullptr) << c.FirstAt << " " << c.SecondAt << " " << c.ThirdAt;
      EXPECT_EQ(copy->Dist, c.ExpectedDist) << c.FirstAt << " " << c.SecondAt << " " << c.ThirdAt;
      EXPECT_EQ(copy->CopyLen, c.ExpectedLen) << c.FirstAt << " " << c.SecondAt << " " << c.ThirdAt;
      // Every expected distance is above 16,384, so only the four-byte layout can carry it.
      EXPECT_EQ(copy->Size, 4);
    }
  }
}

TEST(QfsEncode, NeverSetsTheHighOffsetBitAndEndsWithOneEndCode) {
  QByteArray input = Random(200000, 3);
  // Each 40-byte block repeats bytes from 65,000 back, so far copies occur all through the stream.
  for (int i = 70000; i < 200000; i += 700) input.replace(i, 40, input.mid(i - 65000, 40));
  const QByteArray stream = Encode(input, input.size());
  ASSERT_FALSE(stream.isEmpty());
  const std::vector<Code> codes = ParseCodes(stream);
  int endCodes = 0;
  for (size_t k = 0; k < codes.size(); ++k) {
    // ParseCodes adds 65,536 for bit 0x10, so a distance of at most 65,536 shows that the bit was
    // never set.
    EXPECT_LE(codes[k].Dist, 65536);
    EXPECT_LE(codes[k].CopyLen, 1028);
    // Literal runs always carry at least 4 literals, so a one-byte code without a copy and with
    // fewer than 4 literals is an end code.
    const bool isEnd = codes[k].Size == 1 && codes[k].CopyLen == 0 && codes[k].Lits < 4;
    endCodes += isEnd;
  }
  EXPECT_EQ(endCodes, 1);
  // The byte before the final literals is the lead byte of the last code, which must be the end
  // code.
  EXPECT_GE(uint8_t(stream[stream.size() - 1 - codes.back().Lits]), 0xFC);
}

// ---------------------------------------------------------------------------
// Encoder: refusals and capacity

TEST(QfsEncode, FailureLeavesDataAndOutLenUnchanged) {
  const QByteArray fourteen = Random(14, 1);
  // Values 0 to 116 never repeat, so this input needs a capacity of 121, as in
  // RawBytesNeedMoreThanTheirLength.
  const QByteArray raw117 = [] {
    QByteArray b(117, Qt::Uninitialized);
    for (int i = 0; i < 117; ++i) b[i] = char(i);
    return b;
  }();
  // The cases cover the size limits of 14 and 16,777,215 bytes, InLen outside the buffer,
  // capacities too small for the stream, and capacities of zero or below.
  struct Case {
    const char* Name;
    QByteArray Data;
    int32_t InLen;
    int32_t Capacity;
  } cases[] = {
      {"13 bytes", Random(13, 1), 13, 1000},
      {"too long", QByteArray(16777216, 'a'), 16777216, 16777216},
      {"InLen beyond Data", fourteen, 15, 1000},
      {"negative InLen", fourteen, -1, 1000},
      {"capacity exhausted", raw117, 117, 117},
      {"capacity 0", fourteen, 14, 0},
      {"capacity 1", fourteen, 14, 1},
      {"negative capacity", fourteen, 14, -5},
      {"zeros, capacity 6", QByteArray(1000, '\0'), 1000, 6},
  };
  for (Case& c : cases) {
    QByteArray data = c.Data;
    int32_t outLen = c.Capacity;
    EXPECT_FALSE(QFS_Encode(data, outLen, c.InLen)) << c.Name;
    EXPECT_EQ(outLen, c.Capacity) << c.Name;
    EXPECT_TRUE(data == c.Data) << c.Name;
  }
}

TEST(QfsEncode, TheLargestInputIsTaken) {
  QByteArray data(16777215, 'a');
  int32_t outLen = data.size();
  ASSERT_TRUE(QFS_Encode(data, outLen, 16777215));
  // 16,777,215 equal bytes need about 16,320 copies of 1,028 bytes at four bytes each, some 65,300
  // bytes.
  EXPECT_LT(outLen, 70000);  // 4 bytes per 1,028
}

TEST(QfsEncode, EncodesOnlyTheFirstInLenBytes) {
  const QByteArray input = Random(300, 9);
  QByteArray data = input + QByteArray(100, 'z');
  int32_t outLen = 1000;
  // Only 300 of the 400 bytes are read, and the whole buffer, the trailing 'z' bytes included, is
  // replaced by the stream.
  ASSERT_TRUE(QFS_Encode(data, outLen, 300));
  EXPECT_EQ(data, Encode(input, 1000));
}

// The capacity only decides success: any capacity above the stream's length
// gives the same bytes, any other fails, and none writes past the buffer
// (checked under the address sanitizer), however large.
TEST(QfsEncode, CapacityDecidesOnlySuccess) {
  const QByteArray inputs[] = {Random(5000, 11), QByteArray(5000, 'q'), Random(14, 12),
                               Random(1 << 20, 13)};
  for (const QByteArray& input : inputs) {
    bool ok = false;
    const QByteArray full = Encode(input, INT32_MAX, &ok);
    ASSERT_TRUE(ok);
    const int32_t len = int32_t(full.size());
    // The bound allows one run byte per 112 literals plus the end code. For example, 14 random
    // bytes give 14 + 0 + 2 = 16, the length of their stream.
    EXPECT_LE(len, input.size() + input.size() / 112 + 2);
    // Capacities around len test the strict bound: len must fail and len + 1 must succeed.
    const int32_t caps[] = {0,       1,       2,       len - 1, len, len + 1,
                            len + 2, int32_t(input.size() + 11), INT32_MAX};
    for (int32_t cap : caps) {
      const QByteArray s = Encode(input, cap, &ok);
      EXPECT_EQ(ok, cap > len) << input.size() << " cap " << cap;
      if (ok) {
        EXPECT_TRUE(s == full);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Emitter: code layouts

TEST(QfsEmit, CodeLayouts) {
  // 70,000 bytes let a copy reach 65,536 bytes back from position 65,540.
  const QByteArray in = Random(70000, 21);
  const auto* inBuf = reinterpret_cast<const uint8_t*>(in.constData());
  // Example: LitStart 97 and Dst 100 give 3 literals, and a distance of 1,024 gives offset 1,023.
  // With length 10 the lead byte is 3 * 32 + 7 * 4 + 3 = 0x7F, and the second byte is 0xFF.
  struct Case {
    const char* Name;
    int32_t LitStart, Src, Dst, MatchLen;
    QByteArray Code;  // code bytes before the up to 3 literals
  } cases[] = {
      {"2-byte shortest", 100, 99, 100, 3, Bytes({0x00, 0x00})},
      {"2-byte longest, farthest, 3 literals", 97, 100 - 1024, 100, 10, Bytes({0x7F, 0xFF})},
      {"3-byte length 4 beyond 1024", 100, 100 - 1025, 100, 4, Bytes({0x80, 0x04, 0x00})},
      {"3-byte length 11", 99, 99, 100, 11, Bytes({0x87, 0x40, 0x00})},
      {"3-byte longest, farthest, 3 literals", 30097, 30100 - 16384, 30100, 67,
       Bytes({0xBF, 0xFF, 0xFF})},
      {"4-byte length 68", 100, 99, 100, 68, Bytes({0xC0, 0x00, 0x00, 0x3F})},
      {"4-byte length 5 beyond 16384", 30098, 30100 - 16385, 30100, 5,
       Bytes({0xC2, 0x40, 0x00, 0x00})},
      {"4-byte longest, farthest, 3 literals", 65537, 65540 - 65536, 65540, 1028,
       Bytes({0xCF, 0xFF, 0xFF, 0xFF})},
      {"end code", 5, 0, 5, 0, Bytes({0xFC})},
      {"end code, 3 literals", 2, 0, 5, 0, Bytes({0xFF})},
  };
  for (const Case& c : cases) {
    // Only the first st.OutPos bytes are compared against the expected code and literals.
    std::vector<uint8_t> out(64, 0xAA);
    QfsState st;
    st.Capacity = 64;
    st.InLen = in.size();
    st.OutPos = 0;
    st.LitStart = c.LitStart;
    // A MatchLen of 0 asks for the end code, and the literals from LitStart to Dst follow it.
    ASSERT_TRUE(QFS_Emit(inBuf, out.data(), st, c.Src, c.Dst, c.MatchLen)) << c.Name;
    const int lits = c.Dst - c.LitStart;
    const QByteArray expected = c.Code + in.mid(c.LitStart, lits);
    EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(out.data()), st.OutPos)),
              Hex(expected))
        << c.Name;
    // On success LitStart moves past the copy, to where the next literals begin.
    EXPECT_EQ(st.LitStart, c.Dst + c.MatchLen) << c.Name;
  }
}

TEST(QfsEmit, LiteralRunsOfAtMost112) {
  const QByteArray in = Random(400, 22);
  const auto* inBuf = reinterpret_cast<const uint8_t*>(in.constData());
  std::vector<uint8_t> out(400);
  QfsState st;
  st.Capacity = 400;
  st.InLen = 400;
  // The 231 literals with no copy become two runs of 112, one run of 4 and an end code with the
  // last 3. Runs hold multiples of four, so fewer than four literals are left for the end code.
  ASSERT_TRUE(QFS_Emit(inBuf, out.data(), st, 0, 231, 0));
  const QByteArray expected = Bytes({0xFB}) + in.left(112) + Bytes({0xFB}) + in.mid(112, 112) +
                              Bytes({0xE0}) + in.mid(224, 4) + Bytes({0xFF}) + in.mid(228, 3);
  EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(out.data()), st.OutPos)), Hex(expected));
}

// Each code must end below the capacity.
TEST(QfsEmit, CapacityChecks) {
  const QByteArray in = Random(200, 23);
  const auto* inBuf = reinterpret_cast<const uint8_t*>(in.constData());
  // Example: the run of 4 followed by the end code needs 1 + 4 + 1 = 6 bytes. The copy of length
  // 20 with 3 literals needs 3 + 3 bytes, since 20 is too long for the two-byte code.
  const struct {
    const char* Name;
    int32_t LitStart, Src, Dst, MatchLen;
    int32_t Needed;  // stream length; the capacity must exceed it
  } cases[] = {
      {"end code with 2", 50, 0, 52, 0, 3},
      {"run of 4 and end code", 50, 0, 54, 0, 6},
      {"2-byte copy with 1", 49, 40, 50, 5, 3},
      {"3-byte copy with 3", 47, 40, 50, 20, 6},
      {"4-byte copy", 50, 40, 50, 100, 4},
  };
  for (const auto& c : cases) {
    // The capacities tried are one below, equal to and one above the stream's length, and only the
    // last succeeds.
    for (int32_t cap = c.Needed - 1; cap <= c.Needed + 1; ++cap) {
      std::vector<uint8_t> out(size_t(c.Needed + 8), 0);
      QfsState st;
      st.Capacity = cap;
      st.InLen = in.size();
      st.LitStart = c.LitStart;
      const bool ok = QFS_Emit(inBuf, out.data(), st, c.Src, c.Dst, c.MatchLen);
      EXPECT_EQ(ok, cap > c.Needed) << c.Name << " cap " << cap;
      // The buffer is longer than any capacity tried, so a write at or past the capacity shows up
      // as a nonzero byte.
      for (size_t k = size_t(std::max(cap, 0)); k < out.size(); ++k)
        EXPECT_EQ(out[k], 0) << c.Name << " wrote at " << k << " with cap " << cap;
    }
  }
}

TEST(QfsEmit, RefusesCodesThatCannotBeWritten) {
  const QByteArray in = Random(70000, 24);
  const auto* inBuf = reinterpret_cast<const uint8_t*>(in.constData());
  // Lengths must be 3 to 1,028 and distances within the reach of the codes for that length. The
  // source must lie before the position, the copy must stay within InLen, and LitStart must not
  // lie after Dst.
  const struct {
    const char* Name;
    int32_t LitStart, Src, Dst, MatchLen;
  } cases[] = {
      {"length 2", 100, 90, 100, 2},        {"length 1029", 100, 90, 100, 1029},
      {"3 beyond 1024", 100, 100 - 1025, 100, 3},
      {"4 beyond 16384", 20000, 20000 - 16385, 20000, 4},
      {"beyond 65536", 69000, 69000 - 65537, 69000, 10},
      {"source after position", 100, 100, 100, 5},
      {"copy past input", 100, 90, 69990, 20},
      {"literal start after position", 101, 90, 100, 5},
      {"negative position", 0, -10, -1, 0},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(64);
    QfsState st;
    st.Capacity = 64;
    st.InLen = in.size();
    st.LitStart = c.LitStart;
    EXPECT_FALSE(QFS_Emit(inBuf, out.data(), st, c.Src, c.Dst, c.MatchLen)) << c.Name;
  }
}

// ---------------------------------------------------------------------------
// Decoder

TEST(QfsDecode, DecodesThePinnedStreams) {
  // In the overlapping case, 0F 02 gives 3 literals "abc" and a copy of 6 bytes from 3 back. The
  // copy reads bytes it has just written, so "abc" repeats twice more.
  struct Case {
    const char* Name;
    QByteArray Stream;
    QByteArray Expected;
  } cases[] = {
      {"1000 zeros", Bytes({0xCD, 0x00, 0x00, 0xE2, 0x00, 0xFC}), QByteArray(1000, '\0')},
      {"14 zeros", Bytes({0x89, 0x40, 0x00, 0x00, 0xFC}), QByteArray(14, '\0')},
      {"lazy", Bytes({0xE2}) + QByteArray("abcXbcdefgYa") + Bytes({0x0C, 0x07, 0xFD, 'Z'}),
       QByteArray("abcXbcdefgYabcdefgZ")},
      // An end code that announces more literals than remain copies those.
      {"short end code", Bytes({0xFF, 'a', 'b'}), QByteArray("ab")},
      // Decoding goes on past an end code until the input is used up.
      {"codes after the end code", Bytes({0xFC, 0xFD, 'x'}), QByteArray("x")},
      {"overlapping copy of a pattern", Bytes({0x0F, 0x02, 'a', 'b', 'c', 0xFC}),
       QByteArray("abcabcabc")},
  };
  for (const Case& c : cases) {
    bool ok = false;
    // The uncompressed size is both stored in the header and passed as OutLen.
    const QByteArray out = DecodeOrEmpty(Stored(c.Stream, c.Expected.size()),
                                         int32_t(c.Expected.size()), &ok);
    ASSERT_TRUE(ok) << c.Name;
    EXPECT_EQ(Hex(out), Hex(c.Expected)) << c.Name;
  }
}

TEST(QfsDecode, HighOffsetBitReachesBeyond65536) {
  // 65,540 literal bytes, then a four-byte copy with bit 0x10 set from the
  // very first byte (distance 65,540), then the end code.
  const QByteArray lits = Random(65540, 31);
  QByteArray stream;
  for (int i = 0; i < lits.size(); i += 112) {
    // Runs hold at most 112 bytes: 65,540 bytes make 585 runs of 112 and one run of 20, all
    // multiples of four.
    const int n = std::min<int>(112, int(lits.size()) - i);
    stream += char(0xE0 + n / 4 - 1);
    stream += lits.mid(i, n);
  }
  const int offset = 65539;  // distance - 1
  // 0xD0 sets bit 0x10 with no literals and zero length bits. The bytes 0x00 and 0x03 then give a
  // distance of 65,536 + 3 + 1 = 65,540, and 15 + 5 gives a length of 20.
  stream += Bytes({0xD0, (offset >> 8) & 0xFF, offset & 0xFF, 20 - 5, 0xFC});
  bool ok = false;
  const QByteArray out = DecodeOrEmpty(Stored(stream, 65560), 65560, &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(out == lits + lits.left(20));
}

TEST(QfsDecode, RejectsBrokenStreamsLeavingDataUnchanged) {
  // All header fields are zero, and the decoder ignores them, as
  // IgnoresTheHeaderAndBytesAfterInLen shows.
  const QByteArray header = QfsHeader::For(0, 0).Bytes();
  // Example: 01 01 'a' gives one literal and a copy of 3 bytes from 2 back, which reaches before
  // the first output byte. D1 00 00 00 asks for a distance of 65,537 after one literal.
  struct Case {
    const char* Name;
    QByteArray Data;
    int32_t InLen;
    int32_t OutLen;
  } cases[] = {
      {"header only", header, 9, 0},
      {"shorter than a header", header.left(5), 5, 0},
      {"InLen beyond Data", header + Bytes({0xFC}), 11, 0},
      {"negative InLen", header + Bytes({0xFC}), -1, 0},
      {"negative OutLen", header + Bytes({0xFC}), 10, -1},
      {"fewer bytes than OutLen", header + Bytes({0xFD, 'a'}), 11, 2},
      {"more bytes than OutLen (literal)", header + Bytes({0xFE, 'a', 'b'}), 12, 1},
      {"more bytes than OutLen (copy)", header + Bytes({0x01, 0x00, 'a', 0xFC}), 13, 3},
      {"OutLen no stream can fill", header + Bytes({0xFC}), 10, INT32_MAX},
      {"copy before the output's start", header + Bytes({0x01, 0x01, 'a', 0xFC}), 13, 4},
      {"copy with no output yet", header + Bytes({0x00, 0x00, 0xFC}), 12, 3},
      {"far copy before the start", header + Bytes({0xD1, 0x00, 0x00, 0x00, 'a'}), 14, 6},
      {"2-byte code cut", header + Bytes({0x01}), 10, 4},
      {"3-byte code cut", header + Bytes({0x80, 0x40}), 11, 5},
      {"4-byte code cut", header + Bytes({0xC0, 0x00, 0x00}), 12, 6},
      {"literal run cut", header + Bytes({0xE0, 'a', 'b'}), 12, 4},
      {"literals of a copy cut", header + Bytes({0x03, 0x00, 'a'}), 12, 6},
  };
  for (const Case& c : cases) {
    QByteArray data = c.Data;
    EXPECT_FALSE(QFS_Decode(data, c.InLen, c.OutLen)) << c.Name;
    // A refused stream leaves the buffer as it was, byte for byte.
    EXPECT_TRUE(data == c.Data) << c.Name;
  }
}

TEST(QfsDecode, EveryTruncationFailsOrGivesTheInput) {
  QByteArray input = Random(3000, 41);
  for (int i = 500; i < 3000; i += 250) input.replace(i, 60, input.mid(i - 300, 60));
  input += QByteArray(200, 'k');
  const QByteArray stored = Stored(Encode(input, input.size()), input.size());
  ASSERT_GT(stored.size(), 9);
  // Every prefix, from empty to one byte short, is decoded against the full output length.
  for (int len = 0; len < stored.size(); ++len) {
    QByteArray data = stored.left(len);
    if (QFS_Decode(data, len, input.size())) {
      // Only the trailing end code without literals can go.
      EXPECT_EQ(len, stored.size() - 1);
      EXPECT_TRUE(data == input);
    } else {
      EXPECT_TRUE(data == stored.left(len));
    }
  }
}

// Corruptions of a good stream: each either fails, leaving Data as it was, or
// gives exactly OutLen bytes; none reads or writes outside (run under the
// address sanitizer).
TEST(QfsDecode, CorruptedStreamsNeverEscapeTheirArrays) {
  QByteArray input = Random(20000, 51);
  for (int i = 1000; i < 20000; i += 900) input.replace(i, 300, input.mid(i - 800, 300));
  const QByteArray stored = Stored(Encode(input, input.size()), input.size());
  std::mt19937 gen(52);
  for (int trial = 0; trial < 3000; ++trial) {
    QByteArray data = stored;
    const int flips = 1 + trial % 4;
    for (int f = 0; f < flips; ++f) {
      // Only bytes after the nine header bytes are changed, since the decoder ignores the header.
      const int at = 9 + int(gen() % uint32_t(stored.size() - 9));
      data[at] = char(gen() & 0xFF);
    }
    const QByteArray before = data;
    // Every third trial asks for the true length; the others ask for a random length below 40,000.
    const int32_t outLen = trial % 3 == 0 ? int32_t(input.size()) : int32_t(gen() % 40000);
    if (QFS_Decode(data, int32_t(data.size()), outLen))
      EXPECT_EQ(data.size(), outLen);
    else
      EXPECT_TRUE(data == before);
  }
}

TEST(QfsDecode, IgnoresTheHeaderAndBytesAfterInLen) {
  QByteArray stored = Stored(Bytes({0xCD, 0x00, 0x00, 0xE2, 0x00, 0xFC}), 1000);
  // All nine header bytes become 0x77, and InLen 15 stops before "trailing". Decoding still gives
  // 1,000 zeros, which replace the whole array.
  stored.replace(0, 9, QByteArray(9, char(0x77)));
  stored += "trailing";
  ASSERT_TRUE(QFS_Decode(stored, 15, 1000));
  EXPECT_TRUE(stored == QByteArray(1000, '\0'));
}

// ---------------------------------------------------------------------------
// The encoder against a plain, step-by-step rendering of the matcher and the
// emitter, byte by byte and without shortcuts: any speed-up of the real
// encoder must keep its streams identical.

namespace {

// Literals before dst go out in runs of up to 28 groups of four, 112 bytes. The rest, fewer than
// four, travel with the copy's code or the end code. The code takes the smallest layout whose
// length and offset ranges fit, with offset o = dst - src - 1.
bool RefEmit(const QByteArray& in, QByteArray& out, int capacity, int& litStart, int src, int dst,
             int matchLen) {
  int lits = dst - litStart;
  while (lits >= 4) {
    const int n = std::min(lits / 4, 28);
    if (out.size() + 4 * n >= capacity) return false;
    out += char(0xE0 + n - 1);
    out += in.mid(litStart, 4 * n);
    litStart += 4 * n;
    lits -= 4 * n;
  }
  const int o = dst - src - 1;
  QByteArray code;
  if (matchLen == 0) {
    code = Bytes({0xFC + lits});
  } else if (matchLen >= 3 && matchLen <= 10 && o < 1024) {
    // In the two-byte layout, offset bits 8 and 9 go in bits 5 and 6, length - 3 in bits 2 to 4,
    // and the literal count in bits 0 and 1.
    code = Bytes({(o / 256) * 32 + (matchLen - 3) * 4 + lits, o & 0xFF});
  } else if (matchLen >= 4 && matchLen <= 67 && o < 16384) {
    code = Bytes({0x80 + matchLen - 4, lits * 64 + o / 256, o & 0xFF});
  } else {
    // In the four-byte layout, length - 5 is split between two bits of the lead byte and the
    // fourth byte. For example, a length of 1,028 puts 3 * 4 = 0x0C into the lead byte and 0xFF
    // into the last byte.
    code = Bytes({0xC0 + ((matchLen - 5) / 256) * 4 + lits, (o / 256) & 0xFF, o & 0xFF,
                  (matchLen - 5) & 0xFF});
  }
  // The whole code with its literals must end below the capacity, so a stream exactly as long as
  // the capacity fails.
  if (out.size() + code.size() + lits >= capacity) return false;
  out += code;
  out += in.mid(litStart, lits);
  // litStart skips the copied bytes, which need no literals.
  litStart += lits + matchLen;
  return true;
}

// Finds matches through a three-byte hash and chains of earlier positions. It takes each match
// only after checking that the next position has no longer one.
bool RefEncode(const QByteArray& in, int capacity, QByteArray* stream) {
  const int inLen = int(in.size());
  if (inLen < 14 || inLen > 16777215) return false;
  const auto at = [&](int k) { return int(uint8_t(in[k])); };
  // head holds the latest position for each 16-bit hash value. prev links each position, taken
  // modulo 65,536, to the position that held its hash before.
  std::vector<int> head(65537, -1), prev(65537, 0);
  QByteArray out;
  int litStart = 0;
  int h = 0;
  // With six-bit shifts and a 16-bit mask, the hash after byte q+2 depends only on bytes q, q+1
  // and q+2; older bits shift out.
  h = ((h * 64) ^ at(0)) & 0xFFFF;
  h = ((h * 64) ^ at(1)) & 0xFFFF;
  // insert(q) links q into its chain and returns the position that headed that chain before, or
  // -1.
  const auto insert = [&](int q) {
    h = ((h * 64) ^ at(q + 2)) & 0xFFFF;
    prev[q % 65536] = head[h];
    const int cand = head[h];
    head[h] = q;
    return cand;
  };
  int p = 0, lookahead = inLen, matchLen = 2, matchStart = 0;
  while (lookahead >= 1) {
    const int prevLen = matchLen, prevMatch = matchStart;
    matchLen = 2;
    int cand = -1;
    // Fewer than three remaining bytes cannot form a match, so no hash is taken.
    if (lookahead >= 3) cand = insert(p);
    // The head candidate may lie up to 65,536 bytes back, and no search starts once the previous
    // match already reaches 258.
    if (cand != -1 && p - cand <= 65536 && prevLen < 258) {
      if (prevLen >= lookahead) {
        matchLen = lookahead;
      } else {
        int best = prevLen;
        // A previous match longer than 32 cuts the search from 4,096 chain steps to 1,024.
        int budget = prevLen > 32 ? 1024 : 4096;
        const int nice = std::min(258, lookahead);
        const int longest = std::min(lookahead, 1028);
        // Once p passes 65,536, later chain entries must lie at most 65,535 bytes back. prev slots
        // are indexed modulo 65,536, so older links may belong to newer positions.
        const int limit = p > 65536 ? p - 65535 : 0;
        int c = cand;
        do {
          // A candidate must agree at best and at best - 1, and in its first two bytes, before its
          // length is counted on from 3.
          if (at(c + best) == at(p + best) && at(c + best - 1) == at(p + best - 1) &&
              at(c) == at(p) && at(c + 1) == at(p + 1)) {
            int len = 3;
            while (len < longest && at(c + len) == at(p + len)) ++len;
            // An equal length also wins, so among equally long matches the one farthest back along
            // the chain is kept.
            if (len >= best) {
              matchStart = c;
              best = len;
              // The search ends once the match reaches the end of the input or nice bytes.
              if (p + len >= inLen || len >= nice) break;
            }
          }
          c = prev[c % 65536];
          --budget;
        } while (c >= limit && budget > 0);
        matchLen = best;
      }
      const int d = p - matchStart;
      // A length-3 match beyond 1,024 or a length-4 match beyond 16,384 has no code, so it counts
      // as no match.
      if (!((d <= 1024 || matchLen > 3) && (d <= 16384 || matchLen > 4))) matchLen = 2;
    }
    // This is the lazy step: the match found at p - 1 is written unless the one at p is longer. In
    // the lazy example, "abc" at 11 gives way to "bcdefg" at 12.
    if (prevLen >= 3 && matchLen <= prevLen) {
      if (!RefEmit(in, out, capacity, litStart, prevMatch, p - 1, prevLen)) return false;
      lookahead -= prevLen - 1;
      // Positions inside the match still enter the chains, but only while three bytes remain for
      // their hash; p then moves past the match.
      for (int q = p + 1; q <= p + prevLen - 2 && q <= inLen - 3; ++q) insert(q);
      p = p - 1 + prevLen;
      matchLen = 2;
    } else {
      // No match is taken here: the byte at p - 1 stays pending as a literal, and p moves on.
      ++p;
      --lookahead;
    }
  }
  // The end code carries the last literals; with length 0 the source does not enter the code.
  if (!RefEmit(in, out, capacity, litStart, 0, inLen, 0)) return false;
  *stream = out;
  return true;
}

// Picks each byte from alphabet by the generator output modulo the alphabet's length.
QByteArray FromAlphabet(int n, const char* alphabet, uint32_t seed) {
  std::mt19937 gen(seed);
  const int k = int(std::strlen(alphabet));
  QByteArray b(n, Qt::Uninitialized);
  for (int i = 0; i < n; ++i) b[i] = alphabet[gen() % uint32_t(k)];
  return b;
}

}  // namespace

TEST(QfsEncode, MatchesThePlainRendering) {
  QByteArray planted = Random(150000, 71);
  for (int i = 100; i + 2000 < planted.size(); i += 997)
    planted.replace(i + 1500, 3 + i % 70, planted.mid(i + (i % 5) * 37, 3 + i % 70));
  QByteArray runs;
  // Runs of one of three byte values, with lengths from 1 to 1,500.
  for (int i = 0; runs.size() < 90000; ++i) runs += QByteArray(1 + (i * 37) % 1500, char(i % 3));
  QByteArray blocks;  // repeated 16-byte blocks with small changes
  for (int i = 0; blocks.size() < 120000; ++i) {
    QByteArray blk = Random(16, uint32_t(i % 40));
    blk[i % 16] = char(i);
    blocks += blk;
  }
  QByteArray farRepeat = Random(65600, 72);
  // Both appended blocks start more than 65,536 bytes after their sources: 65,600 and 68,536.
  farRepeat += farRepeat.mid(0, 3000) + farRepeat.mid(64, 3000);
  // Chains that reach position 0 from position 65,536, where its table slot
  // has just been reused.
  const auto window = [](int first, int second, int third) {
    QByteArray b(third + 7, '\0');
    b.replace(first, 7, "QRSTUVA");
    if (second >= 0) b.replace(second, 7, "QRSTUVB");
    b.replace(third, 7, "QRSTUVA");
    return b;
  };
  QByteArray cycle(70000, '\0');  // position 0 in the chain of 65,536 among others
  for (int i = 0; i < cycle.size(); i += 4099) cycle.replace(i, 5, "QRSTx");
  cycle.replace(65536, 6, "QRSTxy");
  const QByteArray inputs[] = {
      window(0, 1000, 65536),             window(0, -1, 65536),
      window(9, 1000, 65545),             window(0, 1000, 65537),
      cycle,
      FromAlphabet(80000, "ab", 73),      FromAlphabet(80000, "abcd", 74),
      FromAlphabet(20000, "a ", 75),      planted,
      runs,                               blocks,
      farRepeat,                          QByteArray("0123456789abcdef").repeated(5000),
      QByteArray(70000, 'z'),             Random(14, 76),
  };
  int k = 0;
  for (const QByteArray& input : inputs) {
    // Both the input's own length and an unlimited capacity are tried, and success or failure must
    // agree as well.
    for (int32_t cap : {int32_t(input.size()), INT32_MAX}) {
      QByteArray expected;
      const bool refOk = RefEncode(input, cap, &expected);
      bool ok = false;
      const QByteArray stream = Encode(input, cap, &ok);
      EXPECT_EQ(ok, refOk) << "input " << k << " cap " << cap;
      // On failure Encode returns an empty array and RefEncode leaves expected empty, so the byte
      // check holds then too.
      EXPECT_TRUE(stream == expected) << "input " << k << " cap " << cap;
    }
    ++k;
  }
}

// ---------------------------------------------------------------------------
// Round trips

TEST(QfsRoundTrip, EncodedEntriesDecodeToTheirInput) {
  QByteArray text;
  for (int i = 0; text.size() < 100000; ++i)
    text += QByteArray("0x27812851:{Resource Key Type 1}=Uint32:3:{0x5AD0E817,0x")
                .append(QByteArray::number(i * 7919 % 65536, 16))
                .append(",0x00030000}\r\n");
  QByteArray mixed = Random(1 << 20, 61);
  for (int i = 0; i < mixed.size() - 5000; i += 4096)
    mixed.replace(i + 2000, 1500, mixed.mid(i, 1500));
  QByteArray ramp(70000, Qt::Uninitialized);
  // Squares shifted right by 7, keeping their low eight bits.
  for (int i = 0; i < ramp.size(); ++i) ramp[i] = char((int64_t(i) * i) >> 7);
  struct Case {
    const char* Name;
    QByteArray Input;
    bool Compresses;  // with the input's length as capacity
  } cases[] = {
      {"14 zeros (floor)", QByteArray(14, '\0'), true},
      {"15 zeros", QByteArray(15, '\0'), true},
      {"14 random", Random(14, 62), false},
      {"15 random", Random(15, 63), false},
      {"near-empty: one byte set", QByteArray(16, '\0').replace(7, 1, "\x01"), true},
      {"random 1 KB", Random(1024, 64), false},
      {"random 100 KB", Random(100000, 65), false},
      {"text 100 KB", text, true},
      {"repeating 5-byte pattern", QByteArray("abcde").repeated(30000), true},
      {"1 MB zeros", QByteArray(1 << 20, '\0'), true},
      {"1 MB mixed", mixed, true},
      {"ramp", ramp, true},
  };
  for (const Case& c : cases) {
    bool ok = false;
    const QByteArray stream = Encode(c.Input, c.Input.size(), &ok);
    EXPECT_EQ(ok, c.Compresses) << c.Name;
    // Inputs that do not fit within their own length are encoded again without a limit, so that
    // they still make a round trip.
    const QByteArray big = ok ? stream : Encode(c.Input, INT32_MAX, &ok);
    ASSERT_TRUE(ok) << c.Name;
    QByteArray data = Stored(big, c.Input.size());
    ASSERT_TRUE(QFS_Decode(data, int32_t(data.size()), int32_t(c.Input.size()))) << c.Name;
    EXPECT_TRUE(data == c.Input) << c.Name;
  }
}

TEST(QfsRoundTrip, FloorOfFourteenBytes) {
  QByteArray thirteen(13, 'a');
  int32_t outLen = 13;
  // 13 bytes are below the 14-byte floor, and the encoder refuses them whatever the capacity.
  EXPECT_FALSE(QFS_Encode(thirteen, outLen, 13));
  QByteArray fourteen(14, 'a');
  outLen = 14;
  // QFS_Encode replaces fourteen with its stream, so Stored below wraps the stream, not the 14 'a'
  // bytes.
  ASSERT_TRUE(QFS_Encode(fourteen, outLen, 14));
  QByteArray stored = Stored(fourteen, 14);
  ASSERT_TRUE(QFS_Decode(stored, int32_t(stored.size()), 14));
  EXPECT_EQ(stored, QByteArray(14, 'a'));
}

}  // namespace roz
