// The encoder that searches on several threads writes the very stream of the
// one-thread encoder: on a table of inputs (long runs where stretch parses
// never meet, random bytes, planted repeats, texture-like blocks, text), at
// every thread count, with capacities on both sides of the stream's length.
#include "formats/qfs/qfs_parallel.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formats/qfs/qfs.h"
#include "formats/qfs_fixture.h"

namespace roz {

namespace {

using qfstest::Random;

// Blocks of 16 bytes as a DXT3 texture has them: long all-zero stretches
// (transparent texels) between objects of similar blocks with noise.
QByteArray textureLike(int n, uint32_t seed) {
  std::mt19937 gen(seed);
  QByteArray b;
  b.reserve(n);
  while (b.size() < n) {
    b += QByteArray(int(gen() % 40000), '\0');
    const int blocks = int(gen() % 3000);
    for (int i = 0; i < blocks && b.size() < n; ++i) {
      char block[16];
      for (int k = 0; k < 8; ++k) block[k] = char(0xFF);
      const uint32_t shade = gen() % 8;
      for (int k = 8; k < 12; ++k) block[k] = char(0x40 + shade * 4 + k);
      for (int k = 12; k < 16; ++k) block[k] = char(gen() % 4 == 0 ? gen() : 0x55);
      b.append(block, 16);
    }
  }
  b.truncate(n);
  return b;
}

QByteArray text(int n, uint32_t seed) {
  static const char* const words[] = {"Exemplar ", "Type ", "0x00000021 ", "Prop ", "Zoom ",  "Bounding ",
                                      "Box ",      "= ",    "{",           "}\r\n", "Night ", "Time "};
  std::mt19937 gen(seed);
  QByteArray b;
  while (b.size() < n) b += words[gen() % 12];
  b.truncate(n);
  return b;
}

QByteArray planted(int n, uint32_t seed) {
  QByteArray b = Random(n, seed);
  for (int i = 100; i + 2000 < n; i += 997) b.replace(i + 1500, 3 + i % 70, b.mid(i + (i % 5) * 37, 3 + i % 70));
  return b;
}

struct Input {
  const char* name;
  QByteArray bytes;
};

std::vector<Input> inputs() {
  QByteArray mixed = textureLike(1500000, 5) + text(700000, 6) + QByteArray(300000, '\x11') + planted(600000, 7);
  return {
      // Copies of 1,028 bytes in step: a parse from a stretch's start never
      // stands where the whole parse stands, so the parse goes on alone.
      {"zeros", QByteArray(1100000, '\0')},
      {"random", Random(800000, 1)},
      {"planted", planted(1200000, 2)},
      {"texture", textureLike(2000000, 3)},
      {"text", text(900000, 4)},
      {"mixed", mixed},
      {"two stretches and a byte", textureLike(2 * 262144 + 1, 8)},
      {"below one stretch", textureLike(262144, 9)},
  };
}

struct Encoded {
  bool ok = false;
  QByteArray data;
  int32_t outLen = 0;
};

Encoded sequential(const QByteArray& input, int32_t capacity, int32_t inLen) {
  Encoded e{false, input, capacity};
  e.ok = encodeQfs(e.data, e.outLen, inLen);
  return e;
}

Encoded parallel(const QByteArray& input, int32_t capacity, int32_t inLen, unsigned threads) {
  Encoded e{false, input, capacity};
  e.ok = encodeQfsParallel(e.data, e.outLen, inLen, threads);
  return e;
}

}  // namespace

TEST(QfsParallelEncode, GivesTheOneThreadStreamOnEveryInput) {
  for (const Input& in : inputs()) {
    const int32_t size = int32_t(in.bytes.size());
    const Encoded one = sequential(in.bytes, size + size / 50 + 16, size);
    for (const unsigned threads : {1u, 2u, 3u, 8u}) {
      SCOPED_TRACE(std::string(in.name) + ", threads " + std::to_string(threads));
      const Encoded many = parallel(in.bytes, size + size / 50 + 16, size, threads);
      ASSERT_EQ(many.ok, one.ok);
      EXPECT_EQ(many.outLen, one.outLen);
      EXPECT_TRUE(many.data == one.data);
    }
  }
}

TEST(QfsParallelEncode, TheCapacityDecidesAsForTheOneThreadEncoder) {
  const QByteArray input = textureLike(1300000, 11);
  const int32_t size = int32_t(input.size());
  const Encoded one = sequential(input, size, size);
  ASSERT_TRUE(one.ok);
  // Just enough room (the stream must stay shorter than the capacity), and one
  // byte less: refused, the input and capacity left as they were.
  const Encoded fits = parallel(input, one.outLen + 1, size, 4);
  ASSERT_TRUE(fits.ok);
  EXPECT_TRUE(fits.data == one.data);
  const Encoded refused = parallel(input, one.outLen, size, 4);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.outLen, one.outLen);
  EXPECT_TRUE(refused.data == input);
  // Random bytes do not get shorter.
  const QByteArray noise = Random(700000, 12);
  const Encoded noisy = parallel(noise, int32_t(noise.size()), int32_t(noise.size()), 4);
  EXPECT_FALSE(noisy.ok);
  EXPECT_TRUE(noisy.data == noise);
}

TEST(QfsParallelEncode, EncodesOnlyTheFirstInLenBytes) {
  const QByteArray input = textureLike(1000000, 13);
  const int32_t inLen = 900001;
  const Encoded one = sequential(input, inLen, inLen);
  const Encoded many = parallel(input, inLen, inLen, 5);
  ASSERT_TRUE(one.ok);
  ASSERT_TRUE(many.ok);
  EXPECT_TRUE(many.data == one.data);
}

TEST(QfsParallelEncode, RefusesWhatTheOneThreadEncoderRefuses) {
  const QByteArray shortInput = Random(13, 14);
  EXPECT_FALSE(parallel(shortInput, 100, 13, 4).ok);
  const QByteArray input = textureLike(600000, 15);
  EXPECT_FALSE(parallel(input, 100000, int32_t(input.size()) + 1, 4).ok);  // beyond the data
  EXPECT_FALSE(parallel(input, 1, int32_t(input.size()), 4).ok);           // no room for the end code
}

}  // namespace roz
