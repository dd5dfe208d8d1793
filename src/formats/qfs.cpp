#include "formats/qfs.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>

namespace roz {

namespace {

// Inputs below this length are never worth a code stream; above the maximum
// the three size bytes of the header cannot hold the length.
constexpr int32_t kMinInput = 14;
constexpr int32_t kMaxInput = 0xFFFFFF;

constexpr int32_t kMaxFirstDistance = 65536;  // the head candidate may lie this far back
constexpr int32_t kMaxCopy = 1028;            // longest copy one code can carry
constexpr int32_t kNiceLength = 258;          // a match this long ends the search
constexpr int32_t kLongChainBudget = 4096;
constexpr int32_t kShortChainBudget = 1024;   // once the previous match is good
constexpr int32_t kGoodLength = 32;
constexpr int32_t kMaxLiteralRun = 112;

inline uint16_t load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Number of equal leading bytes of a and b, at most max; both ranges must be
// readable for max bytes.
inline int32_t commonLength(const uint8_t* a, const uint8_t* b, int32_t max) {
  int32_t n = 0;
  while (n + 8 <= max) {
    const uint64_t x = load64(a + n) ^ load64(b + n);
    if (x != 0) {
      if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        return n + (__builtin_ctzll(x) >> 3);
      else
        return n + (__builtin_clzll(x) >> 3);
    }
    n += 8;
  }
  while (n < max && a[n] == b[n]) ++n;
  return n;
}

// The longest stream the encoder can write for an input of inLen bytes. Every
// copy code is at least one byte shorter than the bytes it copies, which pays
// for the first literal run code before it; the other run codes (one per 112
// literals) and the end code add to the input length.
inline int64_t longestStream(int32_t inLen) { return int64_t(inLen) + inLen / kMaxLiteralRun + 2; }

}  // namespace

QByteArray encodeQfsHeader(const QfsHeader& h) {
  QByteArray b(QfsHeader::kSize, '\0');
  qToLittleEndian<uint32_t>(h.TotalSize, b.data());
  qToLittleEndian<uint16_t>(h.Magic, b.data() + 4);
  b[6] = char(h.SizeHigh);
  b[7] = char(h.SizeMid);
  b[8] = char(h.SizeLow);
  return b;
}

QfsHeader qfsHeaderFor(int32_t codeLength, int32_t uncompressedSize) {
  QfsHeader h;
  h.TotalSize = uint32_t(codeLength) + QfsHeader::kSize;
  const uint32_t size = uint32_t(uncompressedSize);
  h.SizeHigh = uint8_t(size >> 16);
  h.SizeMid = uint8_t(size >> 8);
  h.SizeLow = uint8_t(size);
  return h;
}

bool emitQfsCode(const uint8_t* inBuf, uint8_t* outBuf, QfsState& state, int32_t src, int32_t dst,
                 int32_t matchLen) {
  // The encoder never breaks these; a caller that does gets a failure rather
  // than a stream that reads or writes outside its buffers.
  if (state.outPos < 0 || state.litStart < 0 || dst < state.litStart || matchLen < 0 ||
      int64_t(dst) + matchLen > state.inLen)
    return false;
  const int64_t offset = int64_t(dst) - src - 1;
  if (matchLen != 0 && (offset < 0 || offset > 0xFFFF)) return false;
  const int32_t o = matchLen != 0 ? int32_t(offset) : 0;
  if (matchLen != 0) {
    if (matchLen < 3 || matchLen > kMaxCopy) return false;
    if (matchLen == 3 && o >= 1024) return false;
    if (matchLen == 4 && o >= 16384) return false;
  }

  int32_t lits = dst - state.litStart;
  while (lits >= 4) {
    const int32_t n = std::min(lits / 4, kMaxLiteralRun / 4);
    if (int64_t(state.outPos) + 4 * n >= state.capacity) return false;
    uint8_t* out = outBuf + state.outPos;
    out[0] = uint8_t(0xE0 + n - 1);
    std::memcpy(out + 1, inBuf + state.litStart, size_t(4 * n));
    state.outPos += 4 * n + 1;
    state.litStart += 4 * n;
    lits -= 4 * n;
  }

  uint8_t* out = outBuf + state.outPos;
  int32_t codeLen;
  if (matchLen == 0) {
    codeLen = 1;
    if (int64_t(state.outPos) + codeLen + lits >= state.capacity) return false;
    out[0] = uint8_t(0xFC + lits);
  } else if (matchLen <= 10 && o < 1024) {
    codeLen = 2;
    if (int64_t(state.outPos) + codeLen + lits >= state.capacity) return false;
    out[0] = uint8_t((o >> 8) * 32 + (matchLen - 3) * 4 + lits);
    out[1] = uint8_t(o);
  } else if (matchLen <= 67 && o < 16384) {
    codeLen = 3;
    if (int64_t(state.outPos) + codeLen + lits >= state.capacity) return false;
    out[0] = uint8_t(0x80 + matchLen - 4);
    out[1] = uint8_t(lits * 64 + (o >> 8));
    out[2] = uint8_t(o);
  } else {
    codeLen = 4;
    if (int64_t(state.outPos) + codeLen + lits >= state.capacity) return false;
    out[0] = uint8_t(0xC0 + ((matchLen - 5) >> 8) * 4 + lits);
    out[1] = uint8_t(o >> 8);
    out[2] = uint8_t(o);
    out[3] = uint8_t(matchLen - 5);
  }
  for (int32_t k = 0; k < lits; ++k) out[codeLen + k] = inBuf[state.litStart + k];
  state.outPos += codeLen + lits;
  state.litStart += lits + matchLen;
  return true;
}

namespace {

// The chains of earlier positions with the same hash, kept as runs of a sorted
// array instead of linked through a table indexed by position: walking a
// chain then reads consecutive memory, and the bytes of its candidates can be
// fetched side by side instead of one link after the other. The candidates
// and their order are exactly those of the head/prev tables (every position
// up to inLen - 3 is entered, in order), so the matches found are the same.
//
// The arrays cover the positions of one 65,536-byte segment and the segment
// before it, which holds every candidate a position of the segment may use.
class HashChains {
 public:
  HashChains(const uint8_t* in, int32_t inLen)
      : in_(in),
        last_(inLen - 3),
        sorted_(new int32_t[span(inLen)]),
        rank_(new int32_t[span(inLen)]),
        hash_(new uint16_t[span(inLen)]),
        bucketEnd_(new int32_t[65536]) {}

  // The candidates of position p (p <= inLen - 3), nearest first, are
  // sorted()[k] for k from rank(p) - 1 down to bucketStart(p).
  void seek(int32_t p) {
    if (p >= segEnd_) build(p & ~(kSegment - 1));
  }
  const int32_t* sorted() const { return sorted_.get(); }
  int32_t rank(int32_t p) const { return rank_[p - lo_]; }
  int32_t bucketStart(int32_t p) const {
    const uint16_t h = hash_[p - lo_];
    return h == 0 ? 0 : bucketEnd_[h - 1];
  }

 private:
  static constexpr int32_t kSegment = 65536;
  static size_t span(int32_t inLen) { return size_t(std::min(inLen, 2 * kSegment)); }

  void build(int32_t segStart) {
    lo_ = std::max(0, segStart - kSegment);
    const int32_t hi = std::min(segStart + kSegment - 1, last_);  // inclusive
    segEnd_ = segStart + kSegment;
    const int32_t n = hi - lo_ + 1;
    int32_t* const end = bucketEnd_.get();
    std::memset(end, 0, 65536 * sizeof(int32_t));
    uint16_t* const hs = hash_.get();
    const uint8_t* b = in_ + lo_;
    for (int32_t k = 0; k < n; ++k) {
      // The hash after three updates: the low 4 bits of the first byte, the
      // second shifted by 6, the third.
      const uint16_t h = uint16_t(((b[k] & 0x0F) << 12) ^ (b[k + 1] << 6) ^ b[k + 2]);
      hs[k] = h;
      ++end[h];
    }
    int32_t sum = 0;
    for (int32_t h = 0; h < 65536; ++h) {
      const int32_t c = end[h];
      end[h] = sum;  // start for now; the scatter below moves it to the end
      sum += c;
    }
    int32_t* const sorted = sorted_.get();
    int32_t* const rank = rank_.get();
    for (int32_t k = 0; k < n; ++k) {
      const int32_t r = end[hs[k]]++;
      sorted[r] = lo_ + k;
      rank[k] = r;
    }
  }

  const uint8_t* in_;
  int32_t last_;
  int32_t lo_ = 0;
  int32_t segEnd_ = 0;
  std::unique_ptr<int32_t[]> sorted_;
  std::unique_ptr<int32_t[]> rank_;
  std::unique_ptr<uint16_t[]> hash_;
  std::unique_ptr<int32_t[]> bucketEnd_;
};

}  // namespace

bool encodeQfs(QByteArray& data, int32_t& outLen, int32_t inLen) {
  if (inLen < kMinInput || inLen > kMaxInput || inLen > data.size()) return false;
  // Every code must end below the capacity, so a capacity below 2 leaves room
  // for not even the lone end code.
  if (outLen < 2) return false;

  // The output buffer is as large as the capacity allows but never larger than
  // the longest stream this input can give: beyond that no check can fail, so
  // bounding the capacity by the buffer changes no result, and no code is
  // ever written past the buffer whatever capacity the caller passes.
  const int32_t bufSize = int32_t(std::min<int64_t>(outLen, longestStream(inLen) + 1));
  std::unique_ptr<uint8_t[]> outBuf(new uint8_t[size_t(bufSize)]);

  QfsState state;
  state.capacity = bufSize;
  state.inLen = inLen;
  state.outPos = 0;
  state.litStart = 0;

  const uint8_t* in = reinterpret_cast<const uint8_t*>(data.constData());
  HashChains chains(in, inLen);
  const int32_t* const sorted = chains.sorted();

  int32_t p = 0;
  int32_t lookahead = inLen;
  int32_t matchLen = 2;
  int32_t matchStart = 0;
  while (lookahead >= 1) {
    const int32_t prevLen = matchLen;
    const int32_t prevMatch = matchStart;
    matchLen = 2;
    int32_t cand = -1;
    int32_t rank = 0;
    int32_t bucketStart = 0;
    if (lookahead >= 3) {
      chains.seek(p);
      rank = chains.rank(p);
      bucketStart = chains.bucketStart(p);
      if (rank > bucketStart) cand = sorted[rank - 1];
    }

    if (cand != -1 && p - cand <= kMaxFirstDistance && prevLen < kNiceLength) {
      if (prevLen >= lookahead) {
        // The previous match already reaches the end of the input.
        matchLen = lookahead;
      } else {
        int32_t best = prevLen;
        const int32_t budget = prevLen > kGoodLength ? kShortChainBudget : kLongChainBudget;
        const int32_t nice = std::min(kNiceLength, lookahead);
        const int32_t longest = std::min(lookahead, kMaxCopy);
        // Further candidates may lie 65,535 bytes back: the table slot of the
        // one 65,536 back has just been taken by p itself.
        const int32_t limit = p > kMaxFirstDistance ? p - (kMaxFirstDistance - 1) : 0;
        const uint8_t* scan = in + p;
        const uint16_t scanStart = load16(scan);
        uint16_t scanEnd = load16(scan + best - 1);
        // A candidate of the chain: the third byte is equal when the first two
        // are (it is the rest of the hash); bytes best-1 and best decide first
        // whether it can win. True when the search is over.
        const auto consider = [&](int32_t c) {
          const uint8_t* m = in + c;
          if (load16(m + best - 1) != scanEnd || load16(m) != scanStart) return false;
          const int32_t len = 3 + commonLength(m + 3, scan + 3, longest - 3);
          if (len < best) return false;
          matchStart = c;
          best = len;
          if (p + len >= inLen || len >= nice) return true;
          scanEnd = load16(scan + best - 1);
          return false;
        };
        if (p != kMaxFirstDistance) {
          // The head candidate is taken whatever its distance; the limit
          // holds for those after it.
          if (!consider(cand)) {
            const int32_t stop = std::max(bucketStart, rank - budget);
            for (int32_t k = rank - 2; k >= stop; --k) {
              const int32_t c = sorted[k];
              if (c < limit || consider(c)) break;
            }
          }
        } else {
          // At position 65,536 the table slot of position 0 has just been
          // taken by p, whose link is the head candidate: a chain that
          // reaches 0 goes on from the head candidate again until the
          // budget is spent.
          int32_t k = rank - 1;
          for (int32_t left = budget; left > 0; --left) {
            const int32_t c = sorted[k];
            if (consider(c)) break;
            k = (c == 0) ? rank - 1 : k - 1;
            if (k < bucketStart) break;
          }
        }
        matchLen = best;
      }
      // A three-byte copy must fit the two-byte code and a four-byte copy the
      // three-byte code; otherwise they would cost more than the literals.
      const int32_t d = p - matchStart;
      if (!((d <= 1024 || matchLen > 3) && (d <= 16384 || matchLen > 4))) matchLen = 2;
    }

    if (prevLen >= 3 && matchLen <= prevLen) {
      if (!emitQfsCode(in, outBuf.get(), state, prevMatch, p - 1, prevLen)) return false;
      // The positions inside the copy stay in the chains but are not searched.
      lookahead -= prevLen - 1;
      p += prevLen - 1;
      matchLen = 2;
    } else {
      ++p;
      --lookahead;
    }
  }

  if (!emitQfsCode(in, outBuf.get(), state, 0, inLen, 0)) return false;
  outLen = state.outPos;
  data = QByteArray(reinterpret_cast<const char*>(outBuf.get()), state.outPos);
  return true;
}

bool decodeQfs(QByteArray& data, int32_t inLen, int32_t outLen) {
  if (inLen < 0 || outLen < 0 || inLen > data.size()) return false;
  // The stream starts after the 9-byte header and holds at least one code.
  if (inLen <= QfsHeader::kSize) return false;
  // No code gives more than 257 output bytes per stream byte (a four-byte
  // copy of 1,028 bytes); a larger size cannot be filled, so it is refused
  // before anything is allocated for it.
  if (int64_t(outLen) > int64_t(inLen - QfsHeader::kSize) * 257) return false;

  QByteArray result(outLen, Qt::Uninitialized);
  const uint8_t* in = reinterpret_cast<const uint8_t*>(data.constData());
  uint8_t* out = reinterpret_cast<uint8_t*>(result.data());
  int64_t i = QfsHeader::kSize;
  int64_t o = 0;
  const int64_t inEnd = inLen;
  const int64_t outEnd = outLen;

  do {
    const uint32_t b0 = in[i++];
    int64_t lits;
    int64_t copyLen = 0;
    int64_t offset = 0;
    if (b0 >= 0xFC) {
      // The end code's literals are cut to what the input still holds.
      lits = std::min<int64_t>(b0 & 3, inEnd - i);
    } else if (b0 >= 0xE0) {
      lits = int64_t(b0 - 0xDF) * 4;
    } else if (b0 >= 0xC0) {
      if (inEnd - i < 3) return false;
      const uint32_t b1 = in[i], b2 = in[i + 1], b3 = in[i + 2];
      i += 3;
      lits = b0 & 3;
      copyLen = int64_t(b0 & 0x0C) * 64 + b3 + 5;
      offset = int64_t(b0 & 0x10) * 4096 + b1 * 256 + b2;
    } else if (b0 >= 0x80) {
      if (inEnd - i < 2) return false;
      const uint32_t b1 = in[i], b2 = in[i + 1];
      i += 2;
      lits = b1 >> 6;
      copyLen = (b0 & 0x3F) + 4;
      offset = int64_t(b1 & 0x3F) * 256 + b2;
    } else {
      if (inEnd - i < 1) return false;
      const uint32_t b1 = in[i];
      i += 1;
      lits = b0 & 3;
      copyLen = ((b0 & 0x1C) >> 2) + 3;
      offset = int64_t(b0 & 0x60) * 8 + b1;
    }

    if (lits > inEnd - i || lits > outEnd - o) return false;
    if (lits <= 4 && inEnd - i >= 4 && outEnd - o >= 4) {
      // Short literal runs dominate; one fixed-size move is cheaper than a
      // variable one, and the bytes beyond the run are overwritten later.
      std::memcpy(out + o, in + i, 4);
    } else {
      std::memcpy(out + o, in + i, size_t(lits));
    }
    i += lits;
    o += lits;

    if (copyLen != 0) {
      if (offset >= o || copyLen > outEnd - o) return false;
      const int64_t dist = offset + 1;
      uint8_t* dst = out + o;
      const uint8_t* src = dst - dist;
      if (dist >= 8 && outEnd - o >= copyLen + 8) {
        // Chunks of 8 never read bytes that the same chunk writes; the up to
        // 7 bytes written past the copy lie inside the output and are
        // overwritten by the codes that follow.
        for (int64_t k = 0; k < copyLen; k += 8) std::memcpy(dst + k, src + k, 8);
      } else if (dist == 1) {
        std::memset(dst, src[0], size_t(copyLen));
      } else {
        for (int64_t k = 0; k < copyLen; ++k) dst[k] = src[k];
      }
      o += copyLen;
    }
  } while (i < inEnd);

  if (o != outEnd) return false;
  data = std::move(result);
  return true;
}

}  // namespace roz
