// Exemplar text lines, one property a line, encoded into an exemplar; and a
// slot's line list as the options keep it (the count first).
#include "formats/exemplar.h"
#include "fuzz_input.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QStringList lines = QString::fromUtf8(roz::fuzz::bytesOf(data, size)).split(QLatin1Char('\n'));
  QByteArray out;
  QString error;
  roz::encodeExemplar(lines, &out, &error);
  QStringList listed;
  if (roz::exmListLines(lines, &listed, &error)) roz::encodeExemplar(listed, &out, &error);
  return 0;
}
