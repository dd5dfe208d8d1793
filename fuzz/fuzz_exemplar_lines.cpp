// Exemplar text lines, one property a line, encoded into an exemplar.
#include <QStringList>

#include "formats/exemplar.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QStringList lines = QString::fromUtf8(roz::fuzz::bytesOf(data, size)).split(QLatin1Char('\n'));
  QByteArray out;
  QString error;
  static_cast<void>(roz::encodeExemplar(lines, &out, &error));
  return 0;
}
