#include "formats/decimal_text.h"

#include <cmath>

namespace roz {

namespace {

// VB-style reading of a plain decimal integer: leading blanks skipped, an
// optional sign, then digits up to the first character that does not fit.
double parsePlainNumber(const QString& text, bool* negative = nullptr) {
  qsizetype i = 0;
  while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'))) ++i;
  bool minus = false;
  if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
    minus = text.at(i) == QLatin1Char('-');
    ++i;
  }
  double value = 0.0;
  for (; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < u'0' || c > u'9') break;
    value = value * 10.0 + (c - u'0');
  }
  if (negative) *negative = minus;
  return minus ? -value : value;
}

}  // namespace

QString formatDecimal(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char(','), QLatin1Char('.'));
  if (!out.contains(QLatin1Char('.'))) out += QLatin1String(".0");
  return out;
}

double parseDecimal(const QString& text) {
  QString intPart;
  QString fracPart;
  bool inFraction = false;
  for (const QChar c : text) {
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
      inFraction = true;  // the first ends the integer part, later ones are skipped
      continue;
    }
    (inFraction ? fracPart : intPart) += c;
  }
  fracPart = fracPart.left(6).leftJustified(6, QLatin1Char('0'));
  bool negative = false;
  const double whole = std::fabs(parsePlainNumber(intPart, &negative));
  const double fraction = parsePlainNumber(fracPart);
  // The sign belongs to the whole number, so "-2,5" is -2.5, not -2 + 0.5.
  const double magnitude = whole + fraction / 1000000.0;
  const double rounded = std::floor(magnitude * 1000000.0 + 0.5) / 1000000.0;
  return negative ? -rounded : rounded;
}

}  // namespace roz
