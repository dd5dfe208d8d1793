// QFS decoding of a stored compressed entry: the 9-byte header gives the
// uncompressed size (bytes 6-8, most significant first), the rest is code.
#include "formats/qfs/qfs.h"
#include "fuzz_input.h"

namespace {
// Larger outputs only slow the search; the reader's own limit is 2^24.
constexpr int32_t kMaxOutput = 1 << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9 || size > (1u << 24)) return 0;
  const int32_t outLen = (int32_t(data[6]) << 16) | (int32_t(data[7]) << 8) | int32_t(data[8]);
  if (outLen > kMaxOutput) return 0;
  const QByteArray bytes = roz::fuzz::bytesOf(data, size);
  (void)roz::decodeQfs(bytes, outLen);
  return 0;
}
