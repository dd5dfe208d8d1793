// A frame folder's Anim.inf, whole and its head alone. Every line of the
// input counts as a picture present in the folder, so that the records are
// read through to their end.
#include "formats/anim_inf.h"
#include "fuzz_input.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = roz::fuzz::bytesOf(data, size);
  QSet<QString> present;
  for (const QByteArray& line : bytes.split('\n')) present.insert(QString::fromLatin1(line.chopped(line.endsWith('\r') ? 1 : 0)));
  const roz::AnimInfParse read = roz::parseAnimInf(bytes, present);
  if (read.ok()) roz::trimSizeAfterReading(read.value, 248);
  roz::parseAnimInfHead(bytes);
  return 0;
}
