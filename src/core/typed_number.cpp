#include "core/typed_number.h"

#include <cmath>
#include <limits>

namespace roz {

std::optional<int32_t> readTypedNumber(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto isDigit = [&](qsizetype k) { return k < n && text.at(k) >= u'0' && text.at(k) <= u'9'; };
  while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t')) ++i;
  QString part;
  if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) part += text.at(i++);
  bool anyDigit = false;
  while (isDigit(i)) {
    part += text.at(i++);
    anyDigit = true;
  }
  if (i < n && text.at(i) == u'.') {
    part += text.at(i++);
    while (isDigit(i)) {
      part += text.at(i++);
      anyDigit = true;
    }
  }
  // An exponent counts only after a digit and only with digits of its own, so "12e" and "12e+"
  // stop before the e and read 12.
  if (anyDigit && i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
    qsizetype k = i + 1;
    if (k < n && (text.at(k) == u'-' || text.at(k) == u'+')) ++k;
    if (isDigit(k)) {
      part += QLatin1Char('e');
      part += text.mid(i + 1, k - i - 1);
      while (isDigit(k)) part += text.at(k++);
    }
  }
  double value = 0.0;
  if (anyDigit) {
    bool ok = false;
    value = part.toDouble(&ok);
    // An infinite result is kept so that the finiteness check refuses it; any other failed
    // conversion reads as 0.
    if (!ok && !std::isinf(value)) value = 0.0;
  }
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);  // halves to even
  if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(rounded);
}

}  // namespace roz
