// DBPF packages: the header, the index and the directory of compressed entries.
#include "formats/dbpf.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = roz::fuzz::bytesOf(data, size);
  roz::DbpfHeader header;
  roz::parseDbpfHeader(bytes, header);
  roz::DbpfPackage package;
  QString error;
  roz::parseDbpf(bytes, package, &error);
  return 0;
}
