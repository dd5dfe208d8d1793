// A frame folder's Anim.inf, whole and its head alone: the codec over bytes,
// with no folder to look the named pictures up in.
#include "formats/anim_inf.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = roz::fuzz::bytesOf(data, size);
  const roz::AnimInfParse read = roz::parseAnimInf(bytes);
  if (read.ok()) (void)roz::trimSizeAfterReading(read.value, 248);
  (void)roz::parseAnimInfHead(bytes);
  return 0;
}
