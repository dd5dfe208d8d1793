// QFS: the stored header, exact code streams of the encoder, the stored
// entry the codec gives, the in-place encoder's refusals and capacity, and
// the code layouts of the emitter.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/qfs/qfs.h"
#include "formats/qfs/qfs_internal.h"
#include "formats/qfs_fixture.h"

namespace roz {

using namespace qfstest;

// ---------------------------------------------------------------------------
// Header

TEST(QfsHeader, BytesOfTheStoredHeader) {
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
    const QfsHeader h = qfsHeaderFor(c.CodeLength, c.Uncompressed);
    EXPECT_EQ(h.TotalSize, uint32_t(c.CodeLength) + 9);
    EXPECT_EQ(h.Magic, 0xFB10);
    EXPECT_EQ(encodeQfsHeader(h).size(), QfsHeader::kSize);
    EXPECT_EQ(Hex(encodeQfsHeader(h)), Hex(c.Expected)) << c.CodeLength << " " << c.Uncompressed;
  }
}

// ---------------------------------------------------------------------------
// Encoder: exact streams

TEST(QfsEncode, ThousandZerosGiveOneLongCopyAndTheEndCode) {
  const QByteArray zeros(1000, '\0');
  bool ok = false;
  const QByteArray stream = Encode(zeros, 1000, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Hex(stream), "CD 00 00 E2 00 FC");
  EXPECT_EQ(Hex(Stored(stream, 1000)), "0F 00 00 00 10 FB 00 03 E8 CD 00 00 E2 00 FC");
}

TEST(QfsEncode, ExactStreams) {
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
      {"1101 zeros", QByteArray(1101, '\0'), 1101, Bytes({0xCD, 0x00, 0x00, 0xFF, 0x00, 0xC0, 0x00, 0x00, 0x43, 0xFC})},
      // "abc" matches at 11, but "bcdefg" at 12 is longer: 'a' stays a
      // literal and the six-byte copy is taken.
      {"lazy", lazy, 19, Bytes({0xE2}) + lazy.left(12) + Bytes({0x0C, 0x07, 0xFD, 'Z'})},
      // 14 bytes without repetition: a run of 12, the end code with 2.
      {"14 distinct, capacity 17", distinct14, 17, Bytes({0xE2}) + distinct14.left(12) + Bytes({0xFE, 12, 13})},
  };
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
      EXPECT_EQ(Hex(stream), Hex(Bytes({0xFB}) + input.left(112) + Bytes({0xE0}) + input.mid(112, 4) + Bytes({0xFD}) +
                                 input.mid(116)));
    }
  }
}

TEST(QfsEncode, FourteenDistinctBytesFitOnlyBelowTheCapacity) {
  const QByteArray input = Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  bool ok = true;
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
  const struct {
    int Len;
    int Dist;
    bool Copied;
    int CodeSize;
  } cases[] = {
      {3, 1000, true, 2},   {3, 1024, true, 2},   {3, 1025, false, 0}, {3, 2000, false, 0},
      {4, 1024, true, 2},   {4, 1025, true, 3},   {4, 16384, true, 3}, {4, 16385, false, 0},
      {4, 20000, false, 0}, {5, 16385, true, 4},  {5, 20000, true, 4}, {10, 1024, true, 2},
      {11, 1024, true, 3},  {67, 16384, true, 3}, {68, 100, true, 4},  {6, 65536, true, 4},
  };
  for (const auto& c : cases) {
    const int a = 50;
    const int b = a + c.Dist;
    QByteArray input = Random(b + c.Len + 50, 7);
    input.replace(b, c.Len, input.mid(a, c.Len));
    // Make sure the repeat is exactly Len bytes long.
    input[b - 1] = char(input[a - 1] ^ 0x55);
    input[b + c.Len] = char(input[a + c.Len] ^ 0x55);
    bool ok = false;
    const QByteArray stream = Encode(input, INT32_MAX, &ok);
    ASSERT_TRUE(ok);
    const std::vector<Code> codes = ParseCodes(stream);
    const Code* copy = CopyAt(codes, b);
    if (!c.Copied) {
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
  input.insert(40, seq);
  input.insert(40 + 2000, seq);
  bool ok = false;
  const QByteArray stream = Encode(input, input.size() + 100, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(CopyCount(ParseCodes(stream)), 0);
  // The same 1,000 bytes back is copied.
  input.remove(40 + 2000, 3);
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
    int FirstAt;       // "QRSTUVA"
    int SecondAt;      // "QRSTUVB", -1: none
    int ThirdAt;       // "QRSTUVA" again, at the end of zeros
    int ExpectedDist;  // 0: no copy at ThirdAt
    int ExpectedLen;
  } cases[] = {
      {0, -1, 65536, 65536, 7},    // head candidate at the farthest reach
      {0, -1, 65537, 0, 0},        // one further is out of reach
      {9, -1, 65545, 65536, 7},    // the same beyond position 65,536
      {9, 1000, 65545, 64545, 6},  // behind the head, 65,536 back is too far
      {9, 1000, 65544, 65535, 7},  // ... and 65,535 back is not
      {0, 1000, 65537, 64537, 6},  // candidate 0 is behind the chain's limit
      {0, 1000, 65536, 65536, 7},  // at position 65,536 the chain still reaches 0
      {0, 1000, 65535, 65535, 7},
  };
  for (const Case& c : cases) {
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
      EXPECT_EQ(copy->Size, 4);
    }
  }
}

TEST(QfsEncode, NeverSetsTheHighOffsetBitAndEndsWithOneEndCode) {
  QByteArray input = Random(200000, 3);
  for (int i = 70000; i < 200000; i += 700) input.replace(i, 40, input.mid(i - 65000, 40));
  const QByteArray stream = Encode(input, input.size());
  ASSERT_FALSE(stream.isEmpty());
  const std::vector<Code> codes = ParseCodes(stream);
  int endCodes = 0;
  for (size_t k = 0; k < codes.size(); ++k) {
    EXPECT_LE(codes[k].Dist, 65536);
    EXPECT_LE(codes[k].CopyLen, 1028);
    const bool isEnd = codes[k].Size == 1 && codes[k].CopyLen == 0 && codes[k].Lits < 4;
    endCodes += isEnd;
  }
  EXPECT_EQ(endCodes, 1);
  EXPECT_GE(uint8_t(stream[stream.size() - 1 - codes.back().Lits]), 0xFC);
}

// ---------------------------------------------------------------------------
// The codec: the stored entry

// The header and the stream, whether or not it comes out shorter than its
// input; nothing for an input the encoder does not take.
TEST(QfsEncode, TheCodecGivesTheStoredEntry) {
  EXPECT_EQ(Hex(encodeQfs(QByteArray(1000, '\0'))), "0F 00 00 00 10 FB 00 03 E8 CD 00 00 E2 00 FC");
  QByteArray raw117(117, Qt::Uninitialized);
  for (int i = 0; i < 117; ++i) raw117[i] = char(i);
  EXPECT_EQ(Hex(encodeQfs(raw117)), Hex(Stored(Bytes({0xFB}) + raw117.left(112) + Bytes({0xE0}) + raw117.mid(112, 4) +
                                                   Bytes({0xFD}) + raw117.mid(116),
                                               117)));
  EXPECT_TRUE(encodeQfs(Random(13, 1)).isEmpty());
  EXPECT_TRUE(encodeQfs(QByteArray()).isEmpty());
  EXPECT_TRUE(encodeQfs(QByteArray(16777216, 'a')).isEmpty());
  const QByteArray largest = encodeQfs(QByteArray(16777215, 'a'));
  ASSERT_FALSE(largest.isEmpty());
  EXPECT_EQ(Hex(largest.left(9)), Hex(encodeQfsHeader(qfsHeaderFor(int32_t(largest.size()) - 9, 16777215))));
}

// ---------------------------------------------------------------------------
// Encoder: refusals and capacity

TEST(QfsEncode, FailureLeavesDataAndOutLenUnchanged) {
  const QByteArray fourteen = Random(14, 1);
  const QByteArray raw117 = [] {
    QByteArray b(117, Qt::Uninitialized);
    for (int i = 0; i < 117; ++i) b[i] = char(i);
    return b;
  }();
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
    EXPECT_FALSE(encodeQfs(data, outLen, c.InLen)) << c.Name;
    EXPECT_EQ(outLen, c.Capacity) << c.Name;
    EXPECT_TRUE(data == c.Data) << c.Name;
  }
}

TEST(QfsEncode, TheLargestInputIsTaken) {
  QByteArray data(16777215, 'a');
  int32_t outLen = data.size();
  ASSERT_TRUE(encodeQfs(data, outLen, 16777215));
  EXPECT_LT(outLen, 70000);  // 4 bytes per 1,028
}

TEST(QfsEncode, EncodesOnlyTheFirstInLenBytes) {
  const QByteArray input = Random(300, 9);
  QByteArray data = input + QByteArray(100, 'z');
  int32_t outLen = 1000;
  ASSERT_TRUE(encodeQfs(data, outLen, 300));
  EXPECT_EQ(data, Encode(input, 1000));
}

// The capacity only decides success: any capacity above the stream's length
// gives the same bytes, any other fails, and none writes past the buffer
// (checked under the address sanitizer), however large.
TEST(QfsEncode, CapacityDecidesOnlySuccess) {
  const QByteArray inputs[] = {Random(5000, 11), QByteArray(5000, 'q'), Random(14, 12), Random(1 << 20, 13)};
  for (const QByteArray& input : inputs) {
    bool ok = false;
    const QByteArray full = Encode(input, INT32_MAX, &ok);
    ASSERT_TRUE(ok);
    const int32_t len = int32_t(full.size());
    EXPECT_LE(len, input.size() + input.size() / 112 + 2);
    const int32_t caps[] = {0, 1, 2, len - 1, len, len + 1, len + 2, int32_t(input.size() + 11), INT32_MAX};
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
  const QByteArray in = Random(70000, 21);
  const auto* inBuf = reinterpret_cast<const uint8_t*>(in.constData());
  struct Case {
    const char* Name;
    int32_t LitStart, Src, Dst, MatchLen;
    QByteArray Code;  // code bytes before the up to 3 literals
  } cases[] = {
      {"2-byte shortest", 100, 99, 100, 3, Bytes({0x00, 0x00})},
      {"2-byte longest, farthest, 3 literals", 97, 100 - 1024, 100, 10, Bytes({0x7F, 0xFF})},
      {"3-byte length 4 beyond 1024", 100, 100 - 1025, 100, 4, Bytes({0x80, 0x04, 0x00})},
      {"3-byte length 11", 99, 99, 100, 11, Bytes({0x87, 0x40, 0x00})},
      {"3-byte longest, farthest, 3 literals", 30097, 30100 - 16384, 30100, 67, Bytes({0xBF, 0xFF, 0xFF})},
      {"4-byte length 68", 100, 99, 100, 68, Bytes({0xC0, 0x00, 0x00, 0x3F})},
      {"4-byte length 5 beyond 16384", 30098, 30100 - 16385, 30100, 5, Bytes({0xC2, 0x40, 0x00, 0x00})},
      {"4-byte longest, farthest, 3 literals", 65537, 65540 - 65536, 65540, 1028, Bytes({0xCF, 0xFF, 0xFF, 0xFF})},
      {"end code", 5, 0, 5, 0, Bytes({0xFC})},
      {"end code, 3 literals", 2, 0, 5, 0, Bytes({0xFF})},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(64, 0xAA);
    QfsState st;
    st.capacity = 64;
    st.inLen = in.size();
    st.outPos = 0;
    st.litStart = c.LitStart;
    ASSERT_TRUE(emitQfsCode(inBuf, out.data(), st, c.Src, c.Dst, c.MatchLen)) << c.Name;
    const int lits = c.Dst - c.LitStart;
    const QByteArray expected = c.Code + in.mid(c.LitStart, lits);
    EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(out.data()), st.outPos)), Hex(expected)) << c.Name;
    EXPECT_EQ(st.litStart, c.Dst + c.MatchLen) << c.Name;
  }
}

TEST(QfsEmit, LiteralRunsOfAtMost112) {
  const QByteArray in = Random(400, 22);
  const auto* inBuf = reinterpret_cast<const uint8_t*>(in.constData());
  std::vector<uint8_t> out(400);
  QfsState st;
  st.capacity = 400;
  st.inLen = 400;
  ASSERT_TRUE(emitQfsCode(inBuf, out.data(), st, 0, 231, 0));
  const QByteArray expected = Bytes({0xFB}) + in.left(112) + Bytes({0xFB}) + in.mid(112, 112) + Bytes({0xE0}) +
                              in.mid(224, 4) + Bytes({0xFF}) + in.mid(228, 3);
  EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(out.data()), st.outPos)), Hex(expected));
}

// Each code must end below the capacity.
TEST(QfsEmit, CapacityChecks) {
  const QByteArray in = Random(200, 23);
  const auto* inBuf = reinterpret_cast<const uint8_t*>(in.constData());
  const struct {
    const char* Name;
    int32_t LitStart, Src, Dst, MatchLen;
    int32_t Needed;  // stream length; the capacity must exceed it
  } cases[] = {
      {"end code with 2", 50, 0, 52, 0, 3},     {"run of 4 and end code", 50, 0, 54, 0, 6},
      {"2-byte copy with 1", 49, 40, 50, 5, 3}, {"3-byte copy with 3", 47, 40, 50, 20, 6},
      {"4-byte copy", 50, 40, 50, 100, 4},
  };
  for (const auto& c : cases) {
    for (int32_t cap = c.Needed - 1; cap <= c.Needed + 1; ++cap) {
      std::vector<uint8_t> out(size_t(c.Needed + 8), 0);
      QfsState st;
      st.capacity = cap;
      st.inLen = in.size();
      st.litStart = c.LitStart;
      const bool ok = emitQfsCode(inBuf, out.data(), st, c.Src, c.Dst, c.MatchLen);
      EXPECT_EQ(ok, cap > c.Needed) << c.Name << " cap " << cap;
      for (size_t k = size_t(std::max(cap, 0)); k < out.size(); ++k)
        EXPECT_EQ(out[k], 0) << c.Name << " wrote at " << k << " with cap " << cap;
    }
  }
}

TEST(QfsEmit, RefusesCodesThatCannotBeWritten) {
  const QByteArray in = Random(70000, 24);
  const auto* inBuf = reinterpret_cast<const uint8_t*>(in.constData());
  const struct {
    const char* Name;
    int32_t LitStart, Src, Dst, MatchLen;
  } cases[] = {
      {"length 2", 100, 90, 100, 2},
      {"length 1029", 100, 90, 100, 1029},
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
    st.capacity = 64;
    st.inLen = in.size();
    st.litStart = c.LitStart;
    EXPECT_FALSE(emitQfsCode(inBuf, out.data(), st, c.Src, c.Dst, c.MatchLen)) << c.Name;
  }
}

}  // namespace roz
