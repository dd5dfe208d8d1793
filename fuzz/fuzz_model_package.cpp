// The model package the BAT exports: its model entries, QFS-compressed or
// not, searched for the model's width, height and depth.
#include "formats/model_package.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  roz::ModelSize dims;
  QString error;
  roz::parseModelSize(roz::fuzz::bytesOf(data, size), dims, &error);
  return 0;
}
