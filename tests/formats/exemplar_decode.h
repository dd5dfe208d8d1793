#pragma once
// Test-side reader of encoded exemplars ("EQZB1###"), written apart from the
// encoder so that tests can check what an exemplar holds: Decode_Exemplar
// reads the bytes back into properties (checking every size against the bytes
// it has), and Compare_Lines tells whether those properties are the ones that
// a list of exemplar text lines describes. Header-only, for any test program.
#include <QByteArray>
#include <QByteArrayView>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtEndian>
#include <cmath>
#include <cstdint>
#include <limits>

namespace roz {

namespace exm_test {

struct DecodedProp {
  uint32_t Id = 0;
  uint16_t ValueType = 0;
  uint16_t KeyType = 0;
  uint8_t Reps = 0;
  bool HasCount = false;  // a count field was present (KeyType 0x0080)
  uint32_t Count = 0;     // the count field, 0 when absent
  QVector<uint32_t> Raw;  // integer types: each value's bits, zero-extended
  QVector<float> Floats;  // Float32 values
  QByteArray Str;         // String bytes
};

struct DecodedExemplar {
  QByteArray Signature;
  uint32_t ParentType = 0;
  uint32_t ParentGroup = 0;
  uint32_t ParentInstance = 0;
  uint32_t PropCount = 0;
  QVector<DecodedProp> Props;
};

// Bytes of one value, 0 for a code the game does not know.
inline int decodedValueWidth(uint16_t valueType) {
  switch (valueType) {
    case 0x0100:
    case 0x0B00:
    case 0x0C00:
      return 1;  // Uint8, Bool, String
    case 0x0200:
      return 2;  // Uint16
    case 0x0300:
    case 0x0700:
    case 0x0900:
      return 4;  // Uint32, Sint32, Float32
    default:
      return 0;
  }
}

inline QString decodedTypeName(uint16_t valueType) {
  switch (valueType) {
    case 0x0100:
      return QStringLiteral("Uint8");
    case 0x0200:
      return QStringLiteral("Uint16");
    case 0x0300:
      return QStringLiteral("Uint32");
    case 0x0700:
      return QStringLiteral("Sint32");
    case 0x0900:
      return QStringLiteral("Float32");
    case 0x0B00:
      return QStringLiteral("Bool");
    case 0x0C00:
      return QStringLiteral("String");
    default:
      return QString();
  }
}

// Reads a whole exemplar. Every property must lie inside data and the data
// must end with the last property. False, with a reason, otherwise.
inline bool decodeExemplar(QByteArrayView data, DecodedExemplar* out, QString* error) {
  qsizetype pos = 0;
  auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("at byte %1: %2").arg(pos).arg(why);
    return false;
  };
  auto need = [&](qsizetype n) { return n >= 0 && n <= data.size() - pos; };
  auto u8 = [&]() { return static_cast<uint8_t>(data[pos++]); };
  auto u16 = [&]() {
    const uint16_t v = qFromLittleEndian<uint16_t>(data.data() + pos);
    pos += 2;
    return v;
  };
  auto u32 = [&]() {
    const uint32_t v = qFromLittleEndian<uint32_t>(data.data() + pos);
    pos += 4;
    return v;
  };

  DecodedExemplar exm;
  if (!need(24)) return fail(QStringLiteral("shorter than the 24-byte header"));
  exm.Signature = data.first(8).toByteArray();
  pos = 8;
  if (exm.Signature != "EQZB1###") return fail(QStringLiteral("not an encoded exemplar"));
  exm.ParentType = u32();
  exm.ParentGroup = u32();
  exm.ParentInstance = u32();
  exm.PropCount = u32();
  // The smallest property takes 9 bytes; a larger count cannot be in the data.
  if (exm.PropCount > static_cast<uint64_t>(data.size() - pos) / 9)
    return fail(QStringLiteral("property count %1 beyond the data").arg(exm.PropCount));
  for (uint32_t i = 0; i < exm.PropCount; ++i) {
    DecodedProp p;
    if (!need(9)) return fail(QStringLiteral("property %1 cut short").arg(i + 1));
    p.Id = u32();
    p.ValueType = u16();
    p.KeyType = u16();
    p.Reps = u8();
    const int width = decodedValueWidth(p.ValueType);
    if (width == 0) return fail(QStringLiteral("unknown value type 0x%1").arg(p.ValueType, 4, 16, QLatin1Char('0')));
    if (p.KeyType != 0 && p.KeyType != 0x0080)
      return fail(QStringLiteral("unknown key type 0x%1").arg(p.KeyType, 4, 16, QLatin1Char('0')));
    p.HasCount = p.KeyType == 0x0080;
    uint64_t n = 1;
    if (p.HasCount) {
      if (!need(4)) return fail(QStringLiteral("count of property %1 cut short").arg(i + 1));
      p.Count = u32();
      n = p.Count;
    } else if (p.ValueType == 0x0C00) {
      return fail(QStringLiteral("text without a count"));
    }
    if (n > static_cast<uint64_t>(data.size() - pos) / static_cast<uint64_t>(width))
      return fail(QStringLiteral("%1 values of property %2 beyond the data").arg(n).arg(i + 1));
    if (p.ValueType == 0x0C00) {
      p.Str = data.sliced(pos, static_cast<qsizetype>(n)).toByteArray();
      pos += static_cast<qsizetype>(n);
    } else {
      for (uint64_t k = 0; k < n; ++k) {
        if (p.ValueType == 0x0900) {
          p.Floats.append(qFromLittleEndian<float>(data.data() + pos));
          pos += 4;
        } else if (width == 1) {
          p.Raw.append(u8());
        } else if (width == 2) {
          p.Raw.append(u16());
        } else {
          p.Raw.append(u32());
        }
      }
    }
    exm.Props.append(p);
  }
  if (pos != data.size()) return fail(QStringLiteral("%1 bytes after the last property").arg(data.size() - pos));
  *out = exm;
  return true;
}

// One exemplar text line read on its own terms.
struct LineProp {
  uint32_t Id = 0;
  QString Type;
  int Count = 0;
  QStringList Values;  // a String's single value is the whole text
};

inline bool readExemplarLine(const QString& line, LineProp* out) {
  static const QRegularExpression rx(
      QStringLiteral("^0x([0-9A-Fa-f]{8}):\\{[^=]*\\}=([A-Za-z0-9]+):([0-9]+):\\{(.*)\\}$"),
      QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = rx.match(line);
  if (!m.hasMatch()) return false;
  out->Id = m.captured(1).toUInt(nullptr, 16);
  out->Type = m.captured(2);
  out->Count = m.captured(3).toInt();
  const QString values = m.captured(4);
  out->Values =
      (out->Type == QLatin1String("String") || out->Count < 2) ? QStringList{values} : values.split(QLatin1Char(','));
  return true;
}

// The bits a line's integer value stands for ("&H" hexadecimal or decimal).
inline bool lineInteger(const QString& text, int width, uint32_t* bits) {
  bool ok = false;
  int64_t v = 0;
  if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
    v = static_cast<int64_t>(text.mid(2).toULongLong(&ok, 16));
  } else {
    v = text.toLongLong(&ok, 10);
  }
  if (!ok) return false;
  const uint64_t mask = width >= 4 ? 0xFFFFFFFFull : ((1ull << (8 * width)) - 1);
  *bits = static_cast<uint32_t>(static_cast<uint64_t>(v) & mask);
  return true;
}

// Empty when the decoded property is the one the line describes, else what
// differs. Floats may differ by what reading six decimals and single
// precision cost.
inline QString compareLine(const QString& line, const DecodedProp& p) {
  LineProp l;
  if (!readExemplarLine(line, &l)) return QStringLiteral("unreadable line");
  if (p.Id != l.Id) return QStringLiteral("ID 0x%1").arg(p.Id, 8, 16, QLatin1Char('0'));
  if (decodedTypeName(p.ValueType) != l.Type) return QStringLiteral("type %1").arg(decodedTypeName(p.ValueType));
  if (p.Reps != 0) return QStringLiteral("Reps %1").arg(p.Reps);
  if (l.Type == QLatin1String("String")) {
    if (!p.HasCount || p.Count != static_cast<uint32_t>(p.Str.size())) return QStringLiteral("text count");
    if (p.Str != l.Values.first().toLatin1()) return QStringLiteral("text \"%1\"").arg(QString::fromLatin1(p.Str));
    return QString();
  }
  if (p.HasCount != (l.Count > 0)) return QStringLiteral("key type 0x%1").arg(p.KeyType, 4, 16, QLatin1Char('0'));
  if (p.HasCount && p.Count != static_cast<uint32_t>(l.Count)) return QStringLiteral("count %1").arg(p.Count);
  const qsizetype n = p.ValueType == 0x0900 ? p.Floats.size() : p.Raw.size();
  if (n != l.Values.size()) return QStringLiteral("%1 values").arg(n);
  for (qsizetype i = 0; i < n; ++i) {
    const QString& text = l.Values[i];
    if (p.ValueType == 0x0900) {
      QString dotted = text;
      dotted.replace(QLatin1Char(','), QLatin1Char('.'));
      bool ok = false;
      const double want = dotted.toDouble(&ok);
      const double tolerance = 1e-6 + 4.0 * std::numeric_limits<float>::epsilon() * std::fabs(want);
      if (!ok || std::fabs(static_cast<double>(p.Floats[i]) - want) > tolerance)
        return QStringLiteral("value %1 is %2").arg(i + 1).arg(p.Floats[i]);
    } else {
      uint32_t bits = 0;
      if (!lineInteger(text, decodedValueWidth(p.ValueType), &bits) || bits != p.Raw[i])
        return QStringLiteral("value %1 is 0x%2").arg(i + 1).arg(p.Raw[i], 0, 16);
    }
  }
  return QString();
}

// Empty when the exemplar holds exactly the properties of the lines, in
// their order, under a plain header; else the first difference.
inline QString compareLines(const QStringList& lines, const DecodedExemplar& exm) {
  if (exm.ParentType != 0 || exm.ParentGroup != 0 || exm.ParentInstance != 0) return QStringLiteral("parent not 0");
  if (exm.PropCount != static_cast<uint32_t>(lines.size()) || exm.Props.size() != lines.size())
    return QStringLiteral("%1 properties for %2 lines").arg(exm.PropCount).arg(lines.size());
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString diff = compareLine(lines[i], exm.Props[i]);
    if (!diff.isEmpty()) return QStringLiteral("line %1 (%2): %3").arg(i + 1).arg(lines[i], diff);
  }
  return QString();
}

}  // namespace exm_test

}  // namespace roz
