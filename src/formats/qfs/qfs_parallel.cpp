#include "formats/qfs/qfs_parallel.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "formats/qfs/qfs.h"
#include "formats/qfs/qfs_parser.h"
#include "platform/worker_threads.h"

namespace roz {

// One stretch's parse: the copies it chose and the positions where it stood
// with no match pending (a bit per position from start on).
struct QfsStretch {
  int32_t start = 0;
  int32_t end = 0;
  std::vector<qfs::Copy> copies;
  std::vector<uint64_t> clean;
  qfs::ParseState last;  // where its parse stopped
  std::exception_ptr failure;

  bool cleanAt(int32_t p) const {
    const int64_t i = int64_t(p) - start;
    if (i < 0 || size_t(i >> 6) >= clean.size()) return false;
    return (clean[size_t(i >> 6)] >> (i & 63)) & 1;
  }
  // The copies chosen before the parse stood at clean position p: those
  // that start before it (a copy chosen at a position ends the position
  // before it, and no copy is pending at a clean one).
  size_t copiesBefore(int32_t p) const {
    return size_t(
        std::lower_bound(copies.begin(), copies.end(), p, [](const qfs::Copy& c, int32_t q) { return c.target < q; }) -
        copies.begin());
  }
};

namespace {

using qfs::Copy;
using qfs::HashChains;
using qfs::ParseState;
using Stretch = QfsStretch;

// Stretches are whole hash segments, so that no parse builds a segment that
// another one builds too more often than needed.
constexpr int32_t kMinStretch = 4 * HashChains::kSegment;
// How far a parse runs into the next stretch. Parses meet within a few dozen
// bytes on the package's entries.
constexpr int32_t kMeetWindow = 16 * 1024;

void parseStretch(const uint8_t* in, int32_t inLen, HashChains& chains, Stretch& s) {
  chains.restart();
  ParseState state;
  state.pos = s.start;
  const int32_t stopAt = int32_t(std::min<int64_t>(int64_t(s.end) + kMeetWindow, inLen));
  s.clean.assign(size_t(stopAt - s.start + 63) / 64, 0);
  s.copies.reserve(size_t(stopAt - s.start) / 16);
  qfs::parse(
      in, inLen, chains, state, stopAt,
      [&](const Copy& c) {
        s.copies.push_back(c);
        return true;
      },
      [&](int32_t p) {
        const int32_t i = p - s.start;
        s.clean[size_t(i >> 6)] |= uint64_t(1) << (i & 63);
        return true;
      });
  s.last = state;
}

// The first position from `from` on where both parses stood with no match
// pending, or -1. Both stretches start on a multiple of 64.
int32_t firstMeeting(const Stretch& a, const Stretch& b, int32_t from) {
  const int32_t end = int32_t(std::min(a.start + int64_t(a.clean.size()) * 64, b.start + int64_t(b.clean.size()) * 64));
  for (int32_t word = from & ~63; word < end; word += 64) {
    uint64_t both = a.clean[size_t((word - a.start) >> 6)] & b.clean[size_t((word - b.start) >> 6)];
    if (word < from) both &= ~uint64_t(0) << (from - word);
    if (both) return word + __builtin_ctzll(both);
  }
  return -1;
}

// The copies of the whole input, from the parses of its stretches.
std::vector<Copy> joinStretches(const uint8_t* in, int32_t inLen, int32_t stretchLength,
                                const std::vector<Stretch>& stretches) {
  std::vector<Copy> all;
  size_t total = 0;
  for (const Stretch& s : stretches) total += s.copies.size();
  all.reserve(total);
  const size_t n = stretches.size();
  size_t k = 0;
  size_t from = 0;  // the first copy of stretch k that the whole parse shares
  for (;;) {
    const Stretch& s = stretches[k];
    if (k + 1 == n) {
      all.insert(all.end(), s.copies.begin() + long(from), s.copies.end());
      return all;
    }
    const Stretch& next = stretches[k + 1];
    const int32_t meet = firstMeeting(s, next, next.start);
    if (meet >= 0) {
      const size_t until = s.copiesBefore(meet);
      all.insert(all.end(), s.copies.begin() + long(from), s.copies.begin() + long(until));
      from = next.copiesBefore(meet);
      ++k;
      continue;
    }
    // They never met: the parse goes on from where that of s stopped until
    // it meets that of a later stretch (or to the end of the input).
    all.insert(all.end(), s.copies.begin() + long(from), s.copies.end());
    HashChains chains(in, inLen);
    ParseState state = s.last;
    size_t joined = n;
    qfs::parse(
        in, inLen, chains, state, inLen,
        [&](const Copy& c) {
          all.push_back(c);
          return true;
        },
        [&](int32_t p) {
          const size_t j = size_t(p / stretchLength);
          if (j <= k || j >= n || !stretches[j].cleanAt(p)) return true;
          joined = j;
          from = stretches[j].copiesBefore(p);
          return false;
        });
    if (joined == n) return all;
    k = joined;
  }
}

}  // namespace

QfsStretchedEncoding::QfsStretchedEncoding(QByteArray& data, int32_t inLen, int stretchesWanted)
    : data_(data), inLen_(inLen) {
  if (inLen < qfs::kMinInput || inLen > qfs::kMaxInput || inLen > data.size()) return;
  const int32_t wanted = std::max(1, stretchesWanted);
  const int32_t perStretch = inLen / wanted;
  stretchLength_ =
      std::max(kMinStretch, (perStretch + HashChains::kSegment - 1) / HashChains::kSegment * HashChains::kSegment);
  const int32_t count = (inLen + stretchLength_ - 1) / stretchLength_;
  if (wanted <= 1 || count < 2) return;
  stretches_.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    stretches_[size_t(i)].start = i * stretchLength_;
    stretches_[size_t(i)].end = int32_t(std::min<int64_t>(int64_t(i + 1) * stretchLength_, inLen));
  }
}

QfsStretchedEncoding::~QfsStretchedEncoding() = default;

int QfsStretchedEncoding::stretchCount() const { return static_cast<int>(stretches_.size()); }

void QfsStretchedEncoding::parse(int stretch) {
  Stretch& s = stretches_[size_t(stretch)];
  try {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(data_.constData());
    HashChains chains(in, inLen_);
    parseStretch(in, inLen_, chains, s);
  } catch (...) {
    s.failure = std::current_exception();
  }
}

bool QfsStretchedEncoding::finish(int32_t& outLen) {
  if (inLen_ < qfs::kMinInput || inLen_ > qfs::kMaxInput || inLen_ > data_.size() || outLen < 2) return false;
  if (stretches_.empty()) return encodeQfs(data_, outLen, inLen_);
  for (const Stretch& s : stretches_) {
    if (s.failure) std::rethrow_exception(s.failure);
  }
  const uint8_t* in = reinterpret_cast<const uint8_t*>(data_.constData());
  const std::vector<Copy> copies = joinStretches(in, inLen_, stretchLength_, stretches_);
  stretches_.clear();
  return qfs::writeCodeStream(data_, outLen, inLen_, [&copies](const uint8_t*, const qfs::WriteCopy& write) {
    for (const Copy& c : copies) {
      if (!write(c)) return false;
    }
    return true;
  });
}

bool encodeQfsParallel(QByteArray& data, int32_t& outLen, int32_t inLen, unsigned threads) {
  if (inLen < qfs::kMinInput || inLen > qfs::kMaxInput || inLen > data.size() || outLen < 2) return false;
  QfsStretchedEncoding encoding(data, inLen, threads <= 1 ? 1 : int(threads) * 2);
  const int count = encoding.stretchCount();
  if (count > 0) {
    const int helpers = std::max(1, std::min(int(threads), count));
    parallelFor(count, helpers, [&encoding](int i) { encoding.parse(i); });
  }
  return encoding.finish(outLen);
}

}  // namespace roz
