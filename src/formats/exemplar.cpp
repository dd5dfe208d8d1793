/*
 * Turns exemplar text lines, or values given directly, into property records and encodes those
 * records as little-endian exemplar bytes. encodeExemplar drives the text path: initExemplar sizes
 * the record, and parseExmLine hands each line to readLine. readLine splits the line into ID,
 * type, count and values, reads each value through readInteger or readFloat, and builds the
 * property with the makers. encodeExemplarRecord then checks each property against its count and
 * writes the header and the properties. exmValue, exmList, exmFloatList and exmText build the same
 * properties from values, and exmRecord wraps them for the encoder. kTypes is the one table that
 * name lookup, type naming and the encoder's type check all read.
 */
#include "formats/exemplar.h"

#include <QtEndian>
#include <cfloat>
#include <cmath>
#include <limits>

#include "formats/decimal_text.h"

namespace roz {

namespace {

// One row of the type table: the line's type name, the ValueType code, and the number of bytes one
// value takes in the encoding.
struct TypeInfo {
  const char* name;
  uint16_t code;
  int width;
};

// Lookups scan this table in order. A String's width of 1 is per text byte, and a code missing
// here makes exmValueWidth 0, which the encoder refuses.
constexpr TypeInfo kTypes[] = {
    {"Uint8", kExmUint8, 1},     {"Uint16", kExmUint16, 2}, {"Uint32", kExmUint32, 4}, {"Sint32", kExmSint32, 4},
    {"Float32", kExmFloat32, 4}, {"Bool", kExmBool, 1},     {"String", kExmString, 1},
};

// Linear search over the table, returning null for any code not listed. exmTypeName turns that
// into an empty name and exmValueWidth into 0.
const TypeInfo* findType(uint16_t code) {
  for (const TypeInfo& t : kTypes) {
    if (t.code == code) return &t;
  }
  return nullptr;
}

// Callers may pass a null error pointer; the message is then dropped and only the false return
// reports the failure.
void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Value of one hexadecimal digit of either case, or -1 so that callers can reject the ID or value
// it came from.
int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// The range a decimal value of an integer type may take: an unsigned byte for
// Uint8 and Bool, the signed range for Sint32, and for Uint16 and Uint32
// everything that fits their bits read signed or unsigned.
struct IntRange {
  int64_t lo;
  int64_t hi;
  int bits;
};

// Uint16 and Uint32 accept both signed and unsigned decimal readings because only the low bits are
// kept: "-1" and "65535" give the same Uint16 pattern 0xFFFF. Any code not listed falls to the
// Sint32 range.
IntRange rangeOf(uint16_t type) {
  switch (type) {
    case kExmUint8:
    case kExmBool:
      return {0, 255, 8};
    case kExmUint16:
      return {-32768, 65535, 16};
    case kExmUint32:
      return {std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max(), 32};
    default:  // kExmSint32
      return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 32};
  }
}

// One integer value: "&H" and hexadecimal digits (the bit pattern), or an
// optional sign and decimal digits. The result is the value's bit pattern in
// the field's width.
bool readInteger(const QString& text, uint16_t type, uint32_t* pattern, QString* why) {
  const IntRange range = rangeOf(type);
  const QString typeName = exmTypeName(type);
  if (text.size() >= 2 && text.at(0) == QLatin1Char('&') &&
      (text.at(1) == QLatin1Char('H') || text.at(1) == QLatin1Char('h'))) {
    // "&H" alone is refused here; without this check the loop below would not run and the value
    // would read as 0.
    if (text.size() == 2) {
      *why = QStringLiteral("the value %1 has no hexadecimal digits").arg(exmQuoted(text));
      return false;
    }
    // Largest pattern the field holds: 0xFF for 8 bits, 0xFFFF for 16 and 0xFFFFFFFF for 32. The
    // 64-bit shift keeps the 32-bit case defined.
    const uint64_t max = (uint64_t{1} << range.bits) - 1;
    uint64_t value = 0;
    for (qsizetype i = 2; i < text.size(); ++i) {
      const int d = hexDigit(text.at(i));
      if (d < 0) {
        *why = QStringLiteral("the value %1 is not a hexadecimal number").arg(exmQuoted(text));
        return false;
      }
      value = value * 16 + static_cast<uint64_t>(d);
      // Checked after each digit, so leading zeros are accepted ("&H00FF" fits Uint8), while a
      // digit that needs more bits than the field has stops the loop before value can grow
      // further.
      if (value > max) {
        *why = QStringLiteral("the value %1 does not fit a %2 value").arg(exmQuoted(text), typeName);
        return false;
      }
    }
    *pattern = static_cast<uint32_t>(value);
    return true;
  }
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
    negative = text.at(i) == QLatin1Char('-');
    ++i;
  }
  // A lone sign or an empty text has no digits and is rejected rather than read as 0.
  if (i == text.size()) {
    *why = QStringLiteral("the value %1 is not a number").arg(exmQuoted(text));
    return false;
  }
  // Far above every range; stops the sum before it can overflow.
  constexpr int64_t kCap = int64_t{1} << 40;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text.at(i))) {
      *why = QStringLiteral("the value %1 is not a number").arg(exmQuoted(text));
      return false;
    }
    // Once magnitude reaches the cap it stops growing, but the remaining characters are still
    // checked as digits. The capped value lies outside every range, so it is reported as not
    // fitting.
    if (magnitude < kCap) magnitude = magnitude * 10 + (text.at(i).unicode() - u'0');
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < range.lo || value > range.hi) {
    *why = QStringLiteral("the value %1 does not fit a %2 value").arg(exmQuoted(text), typeName);
    return false;
  }
  // Negative values are kept as two's complement in the field's width: -1 for Sint32 gives
  // 0xFFFFFFFF, and -128 for Uint16 gives 0xFF80.
  const uint64_t mask = (uint64_t{1} << range.bits) - 1;
  *pattern = static_cast<uint32_t>(static_cast<uint64_t>(value) & mask);
  return true;
}

// One Float32 value: an optional sign, digits with at most one "." or ","
// separator (at least one digit in all), read as Val_Decimal reads it.
bool readFloat(const QString& text, float* out, QString* why) {
  // This scan only checks the text's shape; parseDecimal does the actual reading and stops at the
  // first character it cannot use, without reporting an error.
  qsizetype i = 0;
  if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) ++i;
  int digits = 0;
  int separators = 0;
  for (; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (isDigit(c)) {
      ++digits;
    } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
      ++separators;
    } else {
      separators = 2;  // anything else makes it malformed
      break;
    }
  }
  // For example, "+" and "." have no digit, "1.2.3" has two separators and "1e5" hits a letter, so
  // all three are refused.
  if (digits == 0 || separators > 1) {
    *why = QStringLiteral("the value %1 is not a decimal number").arg(exmQuoted(text));
    return false;
  }
  // Digits after the sixth decimal are cut off before rounding, so "0.1234567" reads as 0.123456.
  const double value = parseDecimal(text);
  // A long integer part can exceed the float range, so the double is checked before the narrowing
  // cast rather than after it.
  if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) {
    *why = QStringLiteral("the value %1 does not fit a Float32 value").arg(exmQuoted(text));
    return false;
  }
  *out = static_cast<float>(value);
  return true;
}

// A property of the type without values: a list carries its count.
ExmProp emptyProperty(uint32_t id, uint16_t type, bool list, qsizetype count) {
  // Fields not set here keep their defaults, including Reps 0 and every value list empty.
  ExmProp p;
  p.Id = id;
  p.ValueType = type;
  p.KeyType = list ? kExmKeyList : 0;
  p.Count = list ? static_cast<int32_t>(count) : 0;
  return p;
}

ExmProp integerProperty(uint32_t id, uint16_t type, bool list, const QVector<uint32_t>& patterns) {
  // Count comes from the number of patterns only for a list; for a single value (list false) Count
  // stays 0, whatever the vector holds.
  ExmProp p = emptyProperty(id, type, list, patterns.size());
  for (const uint32_t v : patterns) {
    switch (type) {
      case kExmUint8:
        p.Uint8.append(static_cast<uint8_t>(v));
        break;
      case kExmBool:
        p.Bool.append(static_cast<uint8_t>(v));
        break;
      case kExmUint16:
        // Uint16 values are kept as signed 16-bit with the same bits: pattern 0xFFFF is stored as
        // -1 and written back as 0xFFFF.
        p.Uint16.append(static_cast<int16_t>(static_cast<uint16_t>(v)));
        break;
      case kExmUint32:
        p.Uint32.append(v);
        break;
      case kExmSint32:
        p.Sint32.append(static_cast<int32_t>(v));
        break;
      default:
        break;  // no integer type: no values, which the encoder refuses
    }
  }
  return p;
}

ExmProp floatProperty(uint32_t id, bool list, const QVector<float>& values) {
  ExmProp p = emptyProperty(id, kExmFloat32, list, values.size());
  p.Float32 = values;
  return p;
}

// The property of one line, or false with the reason.
bool readLine(const QString& line, ExmProp* prop, QString* why) {
  // "0x", 8 hexadecimal digits, ":{".
  if (line.size() < 12 || !line.startsWith(QLatin1String("0x")) || line.mid(10, 2) != QLatin1String(":{")) {
    *why = QStringLiteral("it does not start with \"0x\", an ID of 8 hexadecimal digits and \":{\"");
    return false;
  }
  // The ID is the 8 characters after "0x", accumulated four bits per digit. Eight digits always
  // fit 32 bits, so no overflow check is needed.
  uint32_t id = 0;
  for (qsizetype i = 2; i < 10; ++i) {
    const int d = hexDigit(line.at(i));
    if (d < 0) {
      *why = QStringLiteral("its ID %1 is not hexadecimal").arg(exmQuoted(line.mid(2, 8)));
      return false;
    }
    id = id * 16 + static_cast<uint32_t>(d);
  }
  // The name runs to the first "}=", the type from there to the next ":", the
  // count to the next ":", the values from the "{" after it to the closing
  // "}" that ends the line.
  const qsizetype eq = line.indexOf(QLatin1Char('='), 12);
  // The first "=" after position 12 must close the name. eq - 1 is at least 11 here, so the index
  // is in bounds, and a name holding "=" without a "}" before it is refused.
  if (eq < 0 || line.at(eq - 1) != QLatin1Char('}')) {
    *why = QStringLiteral("its name is not followed by \"}=\"");
    return false;
  }
  const qsizetype typeEnd = line.indexOf(QLatin1Char(':'), eq + 1);
  // Each search starts after the previous delimiter, so neither the type nor the count can contain
  // ":".
  const qsizetype countEnd = typeEnd < 0 ? -1 : line.indexOf(QLatin1Char(':'), typeEnd + 1);
  if (countEnd < 0) {
    *why = QStringLiteral("it has no \"type:count:\" after the name");
    return false;
  }
  // The values start right after the "{" that follows the count's ":" and end before the last
  // character, which must be "}". Characters in between may include further braces.
  if (countEnd + 1 >= line.size() || line.at(countEnd + 1) != QLatin1Char('{') || !line.endsWith(QLatin1Char('}'))) {
    *why = QStringLiteral("its values are not enclosed in \"{\" and a closing \"}\" at the end of the line");
    return false;
  }
  const QString typeName = line.mid(eq + 1, typeEnd - eq - 1);
  const QString countText = line.mid(typeEnd + 1, countEnd - typeEnd - 1);
  // The length is line.size() - 1 - (countEnd + 2), so "{}" gives an empty values text.
  const QString values = line.mid(countEnd + 2, line.size() - 1 - (countEnd + 2));

  const uint16_t type = exmValueType(typeName);
  if (type == 0) {
    *why = QStringLiteral("its value type %1 is none of String, Sint32, Float32, Uint32, Bool, Uint8, Uint16")
               .arg(exmQuoted(typeName));
    return false;
  }
  // The loop stops as soon as count exceeds 255, so the int32 cannot overflow however long the
  // digit run is; the check below then reports it.
  int32_t count = 0;
  bool countOk = !countText.isEmpty();
  for (const QChar c : countText) {
    if (!isDigit(c)) {
      countOk = false;
      break;
    }
    count = count * 10 + (c.unicode() - u'0');
    if (count > kExmMaxLineCount) break;
  }
  if (!countOk) {
    *why = QStringLiteral("its count %1 is not a number").arg(exmQuoted(countText));
    return false;
  }
  if (count > kExmMaxLineCount) {
    *why = QStringLiteral("its count %1 is above %2").arg(exmQuoted(countText)).arg(kExmMaxLineCount);
    return false;
  }

  if (type == kExmString) {
    // A text is one value whatever its characters; its count is its length.
    // One byte per character, as the game reads it: a character that has no
    // single-byte form cannot be written, and the count is held in one byte.
    for (const QChar c : values) {
      if (c.unicode() > 0xFF) {
        *why = QStringLiteral("its text holds a character that cannot be written as one byte");
        return false;
      }
    }
    if (values.size() > kExmMaxLineCount) {
      *why = QStringLiteral("its text is longer than %1 characters").arg(kExmMaxLineCount);
      return false;
    }
    // A count of 0 is always accepted for a text; any other count must equal the length exactly.
    // "String:3:{abc}" passes and "String:2:{abc}" fails.
    if (count != 0 && count != values.size()) {
      *why = QStringLiteral("its count %1 does not match its text of %2 bytes").arg(count).arg(values.size());
      return false;
    }
    *prop = exmText(id, values);
    return true;
  }

  // Counts 0 and 1 both take the whole values text as one value, so a comma there makes that value
  // malformed instead of splitting it. Only counts of 2 and above split on ",".
  const QStringList parts = count < 2 ? QStringList{values} : values.split(QLatin1Char(','));
  if (count >= 2 && parts.size() != count) {
    *why = QStringLiteral("its count %1 does not match its %2 values").arg(count).arg(parts.size());
    return false;
  }
  // Count 0 gives a single value without count and KeyType 0, while count 1 gives a one-element
  // list with KeyType 0x0080; the two encode differently.
  const bool list = count > 0;
  if (type == kExmFloat32) {
    QVector<float> floats;
    for (const QString& text : parts) {
      // The reason is written straight into why, and prop stays untouched when any value fails.
      const std::optional<float> f = exmFloatValue(text, why);
      if (!f) return false;
      floats.append(*f);
    }
    *prop = floatProperty(id, list, floats);
    return true;
  }
  QVector<uint32_t> patterns;
  for (const QString& text : parts) {
    const std::optional<uint32_t> v = exmIntegerValue(text, type, why);
    if (!v) return false;
    patterns.append(*v);
  }
  *prop = integerProperty(id, type, list, patterns);
  return true;
}

// Writes the value's sizeof(T) bytes least significant first, whatever the host byte order.
template <typename T>
void putLE(QByteArray* out, T v) {
  uchar b[sizeof(T)];
  qToLittleEndian(v, b);
  out->append(reinterpret_cast<const char*>(b), sizeof(T));
}

// Number of values in the list that matches ValueType. Any other code, String included, counts the
// bytes of Str.
qsizetype listSize(const ExmProp& p) {
  switch (p.ValueType) {
    case kExmUint8:
      return p.Uint8.size();
    case kExmUint16:
      return p.Uint16.size();
    case kExmUint32:
      return p.Uint32.size();
    case kExmSint32:
      return p.Sint32.size();
    case kExmFloat32:
      return p.Float32.size();
    case kExmBool:
      return p.Bool.size();
    default:
      return p.Str.size();
  }
}

// Writes the first n values of the matching list; the caller has already checked that the list
// holds at least n.
void putValues(QByteArray* out, const ExmProp& p, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i) {
    switch (p.ValueType) {
      case kExmUint8:
        out->append(static_cast<char>(p.Uint8[i]));
        break;
      case kExmBool:
        out->append(static_cast<char>(p.Bool[i]));
        break;
      case kExmUint16:
        putLE(out, static_cast<uint16_t>(p.Uint16[i]));
        break;
      case kExmUint32:
        putLE(out, p.Uint32[i]);
        break;
      case kExmSint32:
        putLE(out, p.Sint32[i]);
        break;
      // Only Float32 reaches this branch: the caller writes String itself and refuses unknown
      // types before this runs.
      default:
        putLE(out, p.Float32[i]);
        break;  // kExmFloat32
    }
  }
}

}  // namespace

// Texts of up to 80 characters are quoted whole; longer ones keep their first 80 and end in "..."
// before the closing quote.
QString exmQuoted(const QString& text) {
  constexpr qsizetype kMax = 80;
  if (text.size() <= kMax) return QLatin1Char('"') + text + QLatin1Char('"');
  return QLatin1Char('"') + text.left(kMax) + QLatin1String("...\"");
}

uint16_t exmValueType(const QString& typeName) {
  for (const TypeInfo& t : kTypes) {
    if (typeName == QLatin1String(t.name)) return t.code;
  }
  return 0;
}

QString exmTypeName(uint16_t valueType) {
  const TypeInfo* t = findType(valueType);
  return t ? QString::fromLatin1(t->name) : QString();
}

int exmValueWidth(uint16_t valueType) {
  const TypeInfo* t = findType(valueType);
  return t ? t->width : 0;
}

bool initExemplar(ExmRec& exm, int32_t count, QString* error) {
  // The record is reset first, so on failure the caller gets an empty record, not the one passed
  // in.
  exm = ExmRec();
  if (count < 0 || count > kExmMaxProps) {
    setError(error, QStringLiteral("An exemplar cannot hold %1 properties (0 to %2).").arg(count).arg(kExmMaxProps));
    return false;
  }
  exm.header.PropCount = count;
  // The new properties are default ones with ValueType 0, which encodeExemplarRecord refuses until
  // parseExmLine fills each of them.
  exm.props.resize(count);
  return true;
}

bool parseExmLine(ExmRec& exm, const QString& line, int32_t propIdx, QString* error) {
  if (propIdx < 0 || propIdx >= exm.props.size()) {
    setError(error, QStringLiteral("The exemplar has no property %1.").arg(propIdx));
    return false;
  }
  QString why;
  // readLine writes the property only on success, so a failed line leaves that property as it was.
  if (!readLine(line, &exm.props[propIdx], &why)) {
    setError(error, QStringLiteral("The exemplar line %1 cannot be encoded: %2.").arg(exmQuoted(line), why));
    return false;
  }
  return true;
}

bool encodeExemplarRecord(const ExmRec& exm, QByteArray* out, QString* error) {
  if (exm.header.Signature.size() != 8) {
    setError(error, QStringLiteral("The exemplar signature is not 8 bytes long."));
    return false;
  }
  if (exm.header.PropCount != exm.props.size()) {
    setError(error, QStringLiteral("The exemplar header counts %1 properties but there are %2.")
                        .arg(exm.header.PropCount)
                        .arg(exm.props.size()));
    return false;
  }
  // The header is 8 signature bytes plus four 4-byte fields, 24 bytes in all.
  QByteArray bytes = exm.header.Signature;
  putLE(&bytes, exm.header.ParentType);
  putLE(&bytes, exm.header.ParentGroup);
  putLE(&bytes, exm.header.ParentInstance);
  putLE(&bytes, exm.header.PropCount);
  // Each property is checked before it is written. bytes is a local copied to out only after all
  // properties pass, so any failure leaves out unchanged.
  for (qsizetype i = 0; i < exm.props.size(); ++i) {
    const ExmProp& p = exm.props[i];
    const QString which =
        QStringLiteral("Exemplar property %1 (ID 0x%2)").arg(i + 1).arg(p.Id, 8, 16, QLatin1Char('0'));
    if (exmValueWidth(p.ValueType) == 0) {
      setError(
          error,
          QStringLiteral("%1 has the unknown value type 0x%2.").arg(which).arg(p.ValueType, 4, 16, QLatin1Char('0')));
      return false;
    }
    if (p.Count < 0) {
      setError(error, QStringLiteral("%1 has the negative count %2.").arg(which).arg(p.Count));
      return false;
    }
    // A text always carries its count, so that a reader can find its end.
    const bool hasCount = p.Count >= 1 || p.ValueType == kExmString;
    // KeyType must be exactly 0x0080 when a count is written and 0 otherwise; a reader relies on
    // it to know whether a count follows.
    if (p.KeyType != (hasCount ? kExmKeyList : 0)) {
      setError(error, QStringLiteral("%1 has the key type 0x%2, which does not match its count %3.")
                          .arg(which)
                          .arg(p.KeyType, 4, 16, QLatin1Char('0'))
                          .arg(p.Count));
      return false;
    }
    // A non-text property with count 0 still needs one value, while a text needs exactly Count
    // bytes. For example, Float32 with count 3 needs 3 floats and takes 9 + 4 + 12 = 25 bytes.
    const qsizetype needed = p.ValueType == kExmString ? p.Count : qMax<qsizetype>(p.Count, 1);
    if (listSize(p) < needed || (p.ValueType == kExmString && p.Str.size() != p.Count)) {
      setError(error,
               QStringLiteral("%1 holds %2 values where its count needs %3.").arg(which).arg(listSize(p)).arg(needed));
      return false;
    }
    // The property head is the ID (4 bytes), ValueType (2), KeyType (2) and Reps (1).
    putLE(&bytes, p.Id);
    putLE(&bytes, p.ValueType);
    putLE(&bytes, p.KeyType);
    bytes.append(static_cast<char>(p.Reps));
    if (hasCount) putLE(&bytes, p.Count);
    if (p.ValueType == kExmString) {
      bytes.append(p.Str);
    } else {
      putValues(&bytes, p, needed);
    }
  }
  *out = bytes;
  return true;
}

bool encodeExemplar(const QStringList& lines, QByteArray* out, QString* error) {
  ExmRec exm;
  // Checked before the narrowing cast to int32, so a very large line list cannot wrap around to a
  // small count.
  if (lines.size() > kExmMaxProps) {
    setError(error,
             QStringLiteral("An exemplar cannot hold %1 properties (0 to %2).").arg(lines.size()).arg(kExmMaxProps));
    return false;
  }
  if (!initExemplar(exm, static_cast<int32_t>(lines.size()), error)) return false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString why;
    if (!parseExmLine(exm, lines[i], static_cast<int32_t>(i), &why)) {
      setError(error, QStringLiteral("Line %1: %2").arg(i + 1).arg(why));
      return false;
    }
  }
  return encodeExemplarRecord(exm, out, error);
}

ExmProp exmValue(uint32_t id, uint16_t valueType, uint32_t pattern) {
  return integerProperty(id, valueType, false, {pattern});
}

ExmProp exmList(uint32_t id, uint16_t valueType, const QVector<uint32_t>& patterns) {
  return integerProperty(id, valueType, true, patterns);
}

ExmProp exmFloatList(uint32_t id, const QVector<float>& values) { return floatProperty(id, true, values); }

ExmProp exmText(uint32_t id, const QString& text) {
  ExmProp p = emptyProperty(id, kExmString, true, text.size());
  // A text longer than 255 characters, or holding any character above U+00FF, cannot be written
  // one byte per character.
  bool writable = text.size() <= kExmMaxLineCount;
  for (const QChar c : text) writable = writable && c.unicode() <= 0xFF;
  // Unwritable: the count stays the text's length over no bytes.
  if (writable) p.Str = text.toLatin1();
  return p;
}

// The header keeps its default signature and zero parents; only PropCount is set, matching props
// so that the encoder's count check passes.
ExmRec exmRecord(const QVector<ExmProp>& props) {
  ExmRec exm;
  exm.header.PropCount = static_cast<int32_t>(props.size());
  exm.props = props;
  return exm;
}

std::optional<uint32_t> exmIntegerValue(const QString& text, uint16_t valueType, QString* why) {
  QString reason;
  uint32_t pattern = 0;
  // The reason goes to a local, so why is written only on failure and may be null.
  if (readInteger(text, valueType, &pattern, &reason)) return pattern;
  if (why) *why = reason;
  return std::nullopt;
}

std::optional<float> exmFloatValue(const QString& text, QString* why) {
  QString reason;
  float value = 0;
  if (readFloat(text, &value, &reason)) return value;
  if (why) *why = reason;
  return std::nullopt;
}

}  // namespace roz
