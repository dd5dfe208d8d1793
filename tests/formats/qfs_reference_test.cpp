// QFS: the encoder against a plain, step-by-step rendering of the matcher and
// the emitter, byte by byte and without shortcuts: any speed-up of the real
// encoder must keep its streams identical.
#include <gtest/gtest.h>

#include "formats/qfs/qfs.h"
#include "formats/qfs_fixture.h"

namespace roz {

using namespace qfstest;

namespace {

// Literals before the copy go out first in runs of a multiple of four bytes, at most 28 × 4 = 112
// per run, each headed by 0xE0 + n − 1. The remaining zero to three travel inside the copy or end
// code. For 117 literals and an end code: 112, then 4, then 0xFD with 1. Every write must leave
// the stream strictly below the capacity.
bool RefEmit(const QByteArray& in, QByteArray& out, int capacity, int& litStart, int src, int dst, int matchLen) {
  int lits = dst - litStart;
  while (lits >= 4) {
    const int n = std::min(lits / 4, 28);
    if (out.size() + 4 * n >= capacity) return false;
    out += char(0xE0 + n - 1);
    out += in.mid(litStart, 4 * n);
    litStart += 4 * n;
    lits -= 4 * n;
  }
  // The stored offset is the distance minus one: src 99 and dst 100 give 0.
  const int o = dst - src - 1;
  QByteArray code;
  if (matchLen == 0) {
    code = Bytes({0xFC + lits});
  } else if (matchLen >= 3 && matchLen <= 10 && o < 1024) {
    code = Bytes({(o / 256) * 32 + (matchLen - 3) * 4 + lits, o & 0xFF});
  } else if (matchLen >= 4 && matchLen <= 67 && o < 16384) {
    // Three-byte layout: the literal count sits in the top two bits of the second byte.
    code = Bytes({0x80 + matchLen - 4, lits * 64 + o / 256, o & 0xFF});
  } else {
    // Four-byte layout: the length minus 5 splits into two high bits at ×4 in the first byte and a
    // low byte last. Length 1028 with no literals gives 0xCC.
    code = Bytes({0xC0 + ((matchLen - 5) / 256) * 4 + lits, (o / 256) & 0xFF, o & 0xFF, (matchLen - 5) & 0xFF});
  }
  if (out.size() + code.size() + lits >= capacity) return false;
  out += code;
  out += in.mid(litStart, lits);
  // The next literal run starts after the copied bytes.
  litStart += lits + matchLen;
  return true;
}

// A lazy hash-chain matcher. A match found at p is held back one step and written only if the
// match at p + 1 is not longer.
bool RefEncode(const QByteArray& in, int capacity, QByteArray* stream) {
  const int inLen = int(in.size());
  if (inLen < 14 || inLen > 16777215) return false;
  const auto at = [&](int k) { return int(uint8_t(in[k])); };
  // head is indexed by the 16-bit hash of three bytes; prev holds the previous same-hash position,
  // indexed by position mod 65,536.
  std::vector<int> head(65537, -1), prev(65537, 0);
  QByteArray out;
  int litStart = 0;
  int h = 0;
  // Two bytes are primed so that each insert adds a third. Shifting by 6 and masking to 16 bits
  // leaves h depending only on bytes q to q + 2.
  h = ((h * 64) ^ at(0)) & 0xFFFF;
  h = ((h * 64) ^ at(1)) & 0xFFFF;
  const auto insert = [&](int q) {
    h = ((h * 64) ^ at(q + 2)) & 0xFFFF;
    prev[q % 65536] = head[h];
    const int cand = head[h];
    head[h] = q;
    return cand;
  };
  // A length of 2 stands for no match.
  int p = 0, lookahead = inLen, matchLen = 2, matchStart = 0;
  while (lookahead >= 1) {
    const int prevLen = matchLen, prevMatch = matchStart;
    matchLen = 2;
    int cand = -1;
    if (lookahead >= 3) cand = insert(p);
    // A held match of 258 or more is written without searching at p.
    if (cand != -1 && p - cand <= 65536 && prevLen < 258) {
      if (prevLen >= lookahead) {
        matchLen = lookahead;
      } else {
        int best = prevLen;
        // The chain is searched less deeply when the held match is already longer than 32.
        int budget = prevLen > 32 ? 1024 : 4096;
        const int nice = std::min(258, lookahead);
        const int longest = std::min(lookahead, 1028);
        // Candidates behind the head must lie within 65,535 bytes, or reach position 0 while p is
        // at most 65,536.
        const int limit = p > 65536 ? p - 65535 : 0;
        int c = cand;
        do {
          // Checking the bytes at best and best − 1 first skips candidates that cannot reach the
          // current best. Because the test is len >= best, an older candidate of equal length
          // replaces a newer one.
          if (at(c + best) == at(p + best) && at(c + best - 1) == at(p + best - 1) && at(c) == at(p) &&
              at(c + 1) == at(p + 1)) {
            int len = 3;
            while (len < longest && at(c + len) == at(p + len)) ++len;
            if (len >= best) {
              matchStart = c;
              best = len;
              if (p + len >= inLen || len >= nice) break;
            }
          }
          c = prev[c % 65536];
          --budget;
        } while (c >= limit && budget > 0);
        matchLen = best;
      }
      const int d = p - matchStart;
      // Length 3 reaches only 1,024 back and length 4 only 16,384. For example, d = 1,025 with
      // length 3 falls back to no match.
      if (!((d <= 1024 || matchLen > 3) && (d <= 16384 || matchLen > 4))) matchLen = 2;
    }
    if (prevLen >= 3 && matchLen <= prevLen) {
      if (!RefEmit(in, out, capacity, litStart, prevMatch, p - 1, prevLen)) return false;
      lookahead -= prevLen - 1;
      // Positions inside the written copy are still hashed, stopping while three bytes remain.
      for (int q = p + 1; q <= p + prevLen - 2 && q <= inLen - 3; ++q) insert(q);
      p = p - 1 + prevLen;
      matchLen = 2;
    } else {
      ++p;
      --lookahead;
    }
  }
  // The end code carries the last zero to three literals.
  if (!RefEmit(in, out, capacity, litStart, 0, inLen, 0)) return false;
  *stream = out;
  return true;
}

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
  for (int i = 0; runs.size() < 90000; ++i) runs += QByteArray(1 + (i * 37) % 1500, char(i % 3));
  QByteArray blocks;  // repeated 16-byte blocks with small changes
  for (int i = 0; blocks.size() < 120000; ++i) {
    QByteArray blk = Random(16, uint32_t(i % 40));
    blk[i % 16] = char(i);
    blocks += blk;
  }
  QByteArray farRepeat = Random(65600, 72);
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
      window(0, 1000, 65536),
      window(0, -1, 65536),
      window(9, 1000, 65545),
      window(0, 1000, 65537),
      cycle,
      FromAlphabet(80000, "ab", 73),
      FromAlphabet(80000, "abcd", 74),
      FromAlphabet(20000, "a ", 75),
      planted,
      runs,
      blocks,
      farRepeat,
      QByteArray("0123456789abcdef").repeated(5000),
      QByteArray(70000, 'z'),
      Random(14, 76),
  };
  int k = 0;
  for (const QByteArray& input : inputs) {
    // Each input is tried with the capacity equal to its length, which fails for incompressible
    // input, and with no limit.
    for (int32_t cap : {int32_t(input.size()), INT32_MAX}) {
      QByteArray expected;
      const bool refOk = RefEncode(input, cap, &expected);
      bool ok = false;
      const QByteArray stream = Encode(input, cap, &ok);
      EXPECT_EQ(ok, refOk) << "input " << k << " cap " << cap;
      EXPECT_TRUE(stream == expected) << "input " << k << " cap " << cap;
      // Without a capacity, the codec's stored entry holds the same stream.
      if (cap == INT32_MAX) {
        EXPECT_TRUE(encodeQfs(input) == Stored(expected, int32_t(input.size()))) << "input " << k;
      }
    }
    ++k;
  }
}

}  // namespace roz
