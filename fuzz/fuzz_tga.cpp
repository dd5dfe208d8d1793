// The BAT's renders: run-length-encoded 32-bit TGA files.
#include "formats/tga.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  roz::TgaPicture picture;
  QString error;
  roz::decodeTga(roz::fuzz::bytesOf(data, size), &picture, &error);
  return 0;
}
