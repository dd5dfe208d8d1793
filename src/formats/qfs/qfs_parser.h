#pragma once
// The QFS encoder's match finder and its lazy matching, apart from the code
// writer: which copies the encoder chooses, as a list of (source, target,
// length), for a whole input or for a stretch of it. The choice at a
// position depends only on the input bytes, the position and the match left
// pending from the position before it, so a stretch parsed from a position
// where no match is pending gives the same copies as the whole input gives
// from there on. The sequential encoder and the one that parses stretches on
// several threads both choose their copies here; the code writer is
// emitQfsCode. Private to the QFS encoders, as qfs_internal.h.
#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "formats/qfs/qfs_internal.h"

namespace roz {

namespace qfs {

constexpr int32_t kMinInput = 14;
constexpr int32_t kMaxInput = 0xFFFFFF;

constexpr int32_t kMaxFirstDistance = 65536;  // the head candidate may lie this far back
constexpr int32_t kMaxCopy = 1028;            // longest copy one code can carry
constexpr int32_t kNiceLength = 258;          // a match this long ends the search
constexpr int32_t kLongChainBudget = 4096;
constexpr int32_t kShortChainBudget = 1024;  // once the previous match is good
constexpr int32_t kGoodLength = 32;
constexpr int32_t kNoMatch = 2;  // the length that stands for no match

// One copy chosen: length bytes from source, written at target (literals
// before it are everything since the previous copy's end).
struct Copy {
  int32_t source = 0;
  int32_t target = 0;
  int32_t length = 0;
};

// Where the lazy matching stands before it looks at position pos: the match
// found at the position before (matchLength kNoMatch when none is pending).
struct ParseState {
  int32_t pos = 0;
  int32_t matchLength = kNoMatch;
  int32_t matchStart = 0;
  bool clean() const { return matchLength == kNoMatch; }
};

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

// The chains of earlier positions with the same hash, kept as runs of a sorted
// array instead of linked through a table indexed by position: walking a
// chain then reads consecutive memory, and the bytes of its candidates can be
// fetched side by side instead of one link after the other. The candidates
// and their order are exactly those of the head/prev tables (every position
// up to inLen - 3 is entered, in order), so the matches found are the same.
//
// The arrays cover the positions of one 65,536-byte segment and the segment
// before it, which holds every candidate a position of the segment may use;
// so the candidates of a position do not depend on where a parse started.
class HashChains {
 public:
  HashChains(const uint8_t* in, int32_t inLen);

  // The candidates of position p (p <= inLen - 3), nearest first, are
  // sorted()[k] for k from rank(p) - 1 down to bucketStart(p). Positions
  // must be sought in rising order.
  void seek(int32_t p) {
    if (p >= segEnd_) build(p & ~(kSegment - 1));
  }
  // Lets the next seek go to any position (a parse that starts elsewhere
  // reuses the arrays).
  void restart() { segEnd_ = 0; }
  const int32_t* sorted() const { return sorted_.get(); }
  int32_t rank(int32_t p) const { return rank_[p - lo_]; }
  int32_t bucketStart(int32_t p) const {
    const uint16_t h = hash_[p - lo_];
    return h == 0 ? 0 : bucketEnd_[h - 1];
  }

  static constexpr int32_t kSegment = 65536;

 private:
  static size_t span(int32_t inLen) { return size_t(std::min(inLen, 2 * kSegment)); }
  void build(int32_t segStart);

  const uint8_t* in_;
  int32_t last_;
  int32_t lo_ = 0;
  int32_t segEnd_ = 0;
  std::unique_ptr<int32_t[]> sorted_;
  std::unique_ptr<int32_t[]> rank_;
  std::unique_ptr<uint16_t[]> hash_;
  std::unique_ptr<int32_t[]> bucketEnd_;
};

// The lazy matching over in[0, inLen): from state, position by position,
// until the input ends or a position at or past stopAt is reached. Each copy
// chosen goes to onCopy(const Copy&), which returns false to end the parse
// (the parse then returns false). Before each position looked at without a
// pending match, onCleanPosition(pos) is asked whether to go on; false ends
// the parse there (returning true). state is left where the parse ended.
template <typename OnCopy, typename OnCleanPosition>
bool parse(const uint8_t* in, int32_t inLen, HashChains& chains, ParseState& state, int32_t stopAt, OnCopy&& onCopy,
           OnCleanPosition&& onCleanPosition) {
  const int32_t* const sorted = chains.sorted();
  int32_t p = state.pos;
  int32_t lookahead = inLen - p;
  int32_t matchLen = state.matchLength;
  int32_t matchStart = state.matchStart;
  const auto save = [&] {
    state.pos = p;
    state.matchLength = matchLen;
    state.matchStart = matchStart;
  };
  while (lookahead >= 1) {
    if (p >= stopAt) break;
    if (matchLen == kNoMatch && !onCleanPosition(p)) break;
    const int32_t prevLen = matchLen;
    const int32_t prevMatch = matchStart;
    matchLen = kNoMatch;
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
      if (!((d <= 1024 || matchLen > 3) && (d <= 16384 || matchLen > 4))) matchLen = kNoMatch;
    }

    if (prevLen >= 3 && matchLen <= prevLen) {
      if (!onCopy(Copy{prevMatch, p - 1, prevLen})) {
        save();
        return false;
      }
      // The positions inside the copy stay in the chains but are not searched.
      lookahead -= prevLen - 1;
      p += prevLen - 1;
      matchLen = kNoMatch;
    } else {
      ++p;
      --lookahead;
    }
  }
  save();
  return true;
}

// Writes a copy's code (with the literals before it); false once the
// capacity is exhausted.
using WriteCopy = std::function<bool(const Copy&)>;
// Hands every copy of the input, in order, to write; false as soon as write
// is.
using ChooseCopies = std::function<bool(const uint8_t* in, const WriteCopy& write)>;

// encodeQfs with the copies chosen by chooseCopies: the same checks of the
// arguments and the capacity, the literals between the copies, the end code.
[[nodiscard]] bool writeCodeStream(QByteArray& data, int32_t& outLen, int32_t inLen, const ChooseCopies& chooseCopies);

}  // namespace qfs

}  // namespace roz
