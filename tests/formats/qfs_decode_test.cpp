// QFS: the decoder's handling of good and broken streams, and round trips.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/qfs/qfs.h"
#include "formats/qfs_fixture.h"

namespace roz {

using namespace qfstest;

// ---------------------------------------------------------------------------
// Decoder

TEST(QfsDecode, DecodesThePinnedStreams) {
  // Each stream is wrapped by Stored with the expected length and must decode to exactly those
  // bytes.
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
      {"overlapping copy of a pattern", Bytes({0x0F, 0x02, 'a', 'b', 'c', 0xFC}), QByteArray("abcabcabc")},
  };
  for (const Case& c : cases) {
    bool ok = false;
    // The out-length passed in is the exact size expected. The decoder fails on any mismatch.
    const QByteArray out = DecodeOrEmpty(Stored(c.Stream, c.Expected.size()), int32_t(c.Expected.size()), &ok);
    ASSERT_TRUE(ok) << c.Name;
    EXPECT_EQ(Hex(out), Hex(c.Expected)) << c.Name;
  }
}

// A copy distance over 65,536 needs the 0x10 bit of a four-byte code. Without it, the offset
// fields reach only 65,536 bytes back.
TEST(QfsDecode, HighOffsetBitReachesBeyond65536) {
  // 65,540 literal bytes, then a four-byte copy with bit 0x10 set from the
  // very first byte (distance 65,540), then the end code.
  const QByteArray lits = Random(65540, 31);
  QByteArray stream;
  // Each literal run holds at most 112 bytes, and 0xE0 + n/4 - 1 codes a run of n bytes. 65,540 is
  // 585 runs of 112 plus one of 20, so every run stays a multiple of 4.
  for (int i = 0; i < lits.size(); i += 112) {
    const int n = std::min<int>(112, int(lits.size()) - i);
    stream += char(0xE0 + n / 4 - 1);
    stream += lits.mid(i, n);
  }
  const int offset = 65539;  // distance - 1
  // 0xD0 sets the 0x10 bit, which adds 65,536 to the two offset bytes. The last byte, 15, codes
  // the length 15 + 5 = 20.
  stream += Bytes({0xD0, (offset >> 8) & 0xFF, offset & 0xFF, 20 - 5, 0xFC});
  bool ok = false;
  // 65,540 literals plus 20 copied bytes make 65,560.
  const QByteArray out = DecodeOrEmpty(Stored(stream, 65560), 65560, &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(out == lits + lits.left(20));
}

TEST(QfsDecode, RejectsBrokenStreams) {
  // The cases decode raw data, not Stored(...), so this header is built by hand in front of each
  // stream. Its two sizes are zero.
  const QByteArray header = encodeQfsHeader(qfsHeaderFor(0, 0));
  struct Case {
    const char* Name;
    QByteArray Data;
    int32_t OutLen;
  } cases[] = {
      {"header only", header, 0},
      {"shorter than a header", header.left(5), 0},
      {"negative OutLen", header + Bytes({0xFC}), -1},
      {"fewer bytes than OutLen", header + Bytes({0xFD, 'a'}), 2},
      {"more bytes than OutLen (literal)", header + Bytes({0xFE, 'a', 'b'}), 1},
      {"more bytes than OutLen (copy)", header + Bytes({0x01, 0x00, 'a', 0xFC}), 3},
      {"OutLen no stream can fill", header + Bytes({0xFC}), INT32_MAX},
      {"copy before the output's start", header + Bytes({0x01, 0x01, 'a', 0xFC}), 4},
      {"copy with no output yet", header + Bytes({0x00, 0x00, 0xFC}), 3},
      {"far copy before the start", header + Bytes({0xD1, 0x00, 0x00, 0x00, 'a'}), 6},
      {"2-byte code cut", header + Bytes({0x01}), 4},
      {"3-byte code cut", header + Bytes({0x80, 0x40}), 5},
      {"4-byte code cut", header + Bytes({0xC0, 0x00, 0x00}), 6},
      {"literal run cut", header + Bytes({0xE0, 'a', 'b'}), 4},
      {"literals of a copy cut", header + Bytes({0x03, 0x00, 'a'}), 6},
  };
  // decodeQfs returns an empty optional on failure. Every case must produce one.
  for (const Case& c : cases) EXPECT_FALSE(decodeQfs(c.Data, c.OutLen)) << c.Name;
}

TEST(QfsDecode, EveryTruncationFailsOrGivesTheInput) {
  QByteArray input = Random(3000, 41);
  // Every 250 bytes, 60 bytes from 300 earlier are copied in. This gives the encoder
  // back-references to use, and the end gets a run of 'k'.
  for (int i = 500; i < 3000; i += 250) input.replace(i, 60, input.mid(i - 300, 60));
  input += QByteArray(200, 'k');
  const QByteArray stored = Stored(Encode(input, input.size()), input.size());
  ASSERT_GT(stored.size(), 9);
  // Every proper prefix is tried, including ones too short for the header.
  for (int len = 0; len < stored.size(); ++len) {
    if (const std::optional<QByteArray> data = decodeQfs(stored.left(len), input.size())) {
      // Only the trailing end code without literals can go.
      EXPECT_EQ(len, stored.size() - 1);
      EXPECT_TRUE(*data == input);
    }
  }
}

// Corruptions of a good stream: each either fails or gives exactly OutLen
// bytes; none reads or writes outside (run under the address sanitizer).
TEST(QfsDecode, CorruptedStreamsNeverEscapeTheirArrays) {
  QByteArray input = Random(20000, 51);
  for (int i = 1000; i < 20000; i += 900) input.replace(i, 300, input.mid(i - 800, 300));
  const QByteArray stored = Stored(Encode(input, input.size()), input.size());
  std::mt19937 gen(52);
  for (int trial = 0; trial < 3000; ++trial) {
    QByteArray data = stored;
    // From one to four bytes are overwritten per trial.
    const int flips = 1 + trial % 4;
    for (int f = 0; f < flips; ++f) {
      // The overwritten positions start at 9, so only stream bytes are corrupted and the first
      // nine bytes stay intact.
      const int at = 9 + int(gen() % uint32_t(stored.size() - 9));
      data[at] = char(gen() & 0xFF);
    }
    // Every third trial asks for the true length. The others ask for a random length below 40,000,
    // so the requested length also varies.
    const int32_t outLen = trial % 3 == 0 ? int32_t(input.size()) : int32_t(gen() % 40000);
    if (const std::optional<QByteArray> decoded = decodeQfs(data, outLen)) {
      // A corrupted stream may still decode, but only to exactly the requested length.
      EXPECT_EQ(decoded->size(), outLen);
    }
  }
}

// Nothing past the end of the entry is read: a view of its bytes inside a
// larger array decodes as the entry alone.
TEST(QfsDecode, IgnoresTheHeaderAndBytesAfterTheEntry) {
  QByteArray stored = Stored(Bytes({0xCD, 0x00, 0x00, 0xE2, 0x00, 0xFC}), 1000);
  // The nine leading bytes are filled with 0x77. The decode still succeeds, so the out-length
  // comes from the caller, not from those bytes.
  stored.replace(0, 9, QByteArray(9, char(0x77)));
  stored += "trailing";
  // 15 bytes are the nine leading bytes plus the six stream bytes. The "trailing" text lies
  // outside the view.
  const std::optional<QByteArray> decoded = decodeQfs(QByteArrayView(stored).first(15), 1000);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(*decoded == QByteArray(1000, '\0'));
}

// ---------------------------------------------------------------------------
// Round trips

TEST(QfsRoundTrip, EncodedEntriesDecodeToTheirInput) {
  QByteArray text;
  // These are text lines of about 75 bytes whose only changing part is a hex number. That gives
  // long repeats at short distances.
  for (int i = 0; text.size() < 100000; ++i)
    text += QByteArray("0x27812851:{Resource Key Type 1}=Uint32:3:{0x5AD0E817,0x")
                .append(QByteArray::number(i * 7919 % 65536, 16))
                .append(",0x00030000}\r\n");
  QByteArray mixed = Random(1 << 20, 61);
  // Every 4,096 bytes, 1,500 random bytes are copied 2,000 bytes further on. This mixes noise with
  // far matches.
  for (int i = 0; i < mixed.size() - 5000; i += 4096) mixed.replace(i + 2000, 1500, mixed.mid(i, 1500));
  QByteArray ramp(70000, Qt::Uninitialized);
  // (i * i) >> 7 is cut to its low byte, which gives a byte sequence whose steps grow.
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
    // The capacity here is the input's length. Random input gives a stream longer than that, so
    // Encode reports failure.
    const QByteArray stream = Encode(c.Input, c.Input.size(), &ok);
    EXPECT_EQ(ok, c.Compresses) << c.Name;
    // When the first attempt fails, the encoder is retried with unlimited capacity, so every case
    // has a stream to compare.
    const QByteArray big = ok ? stream : Encode(c.Input, INT32_MAX, &ok);
    ASSERT_TRUE(ok) << c.Name;
    // The codec gives the stored entry, however long the stream.
    const QByteArray stored = encodeQfs(c.Input);
    EXPECT_TRUE(stored == Stored(big, c.Input.size())) << c.Name;
    const std::optional<QByteArray> decoded = decodeQfs(stored, int32_t(c.Input.size()));
    ASSERT_TRUE(decoded) << c.Name;
    EXPECT_TRUE(*decoded == c.Input) << c.Name;
  }
}

TEST(QfsRoundTrip, FloorOfFourteenBytes) {
  bool ok = true;
  // Thirteen bytes are below the encoder's floor even though they are all the same byte, and
  // encodeQfs then gives an empty array.
  Encode(QByteArray(13, 'a'), 13, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(encodeQfs(QByteArray(13, 'a')).isEmpty());
  const QByteArray stream = Encode(QByteArray(14, 'a'), 14, &ok);
  ASSERT_TRUE(ok);
  const QByteArray stored = encodeQfs(QByteArray(14, 'a'));
  EXPECT_EQ(stored, Stored(stream, 14));
  EXPECT_EQ(decodeQfs(stored, 14), QByteArray(14, 'a'));
}

}  // namespace roz
