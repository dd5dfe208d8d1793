#include "formats/qfs/qfs_parser.h"

namespace roz {

namespace qfs {

HashChains::HashChains(const uint8_t* in, int32_t inLen)
    : in_(in),
      last_(inLen - 3),
      sorted_(new int32_t[span(inLen)]),
      rank_(new int32_t[span(inLen)]),
      hash_(new uint16_t[span(inLen)]),
      bucketEnd_(new int32_t[65536]) {}

void HashChains::build(int32_t segStart) {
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

}  // namespace qfs

}  // namespace roz
