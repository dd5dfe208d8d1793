#pragma once
// Encoded exemplars ("EQZB1###"): a prop's properties as the game reads them.
// An exemplar is a record of typed properties (ID, value type, values), made
// from values by the makers below and written as the bytes of an exemplar
// entry. Exemplars also have a readable text form, one property per line:
//
//   0x<8 hex digits>:{<name>}=<type>:<count>:{<values>}
//
// e.g. "0x27812810:{Occupant Size}=Float32:3:{16.0,8.5,12.25}"; encodeExemplar
// reads such lines (text from outside the program) into the same records.
//
// Byte layout (little-endian):
//   header      "EQZB1###", parent type, group and instance (0, 4 bytes each),
//               property count (4 bytes)
//   property    ID (4), ValueType (2), KeyType (2), Reps (1, always 0),
//               count (4; only with KeyType 0x0080), the values
// KeyType is 0x0080 for a list (line count above 0) and for every text, else
// 0. A single value (line count 0) is written as one value without count. A
// text is written as its UTF-8 bytes without terminator, its count being the
// number of those bytes (also 0 for an empty text).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <optional>

namespace roz {

inline constexpr char kExmSignature[] = "EQZB1###";
inline constexpr int kExmHeaderBytes = 24;
// KeyType of a property that carries a count.
inline constexpr uint16_t kExmKeyList = 0x0080;
// No exemplar of the program has more properties (the longest has 19).
inline constexpr int32_t kExmMaxProps = 32;
// The count of a line is an 8-bit value.
inline constexpr int32_t kExmMaxLineCount = 255;

// Value type codes, the type names of the lines beside them.
inline constexpr uint16_t kExmUint8 = 0x0100;    // "Uint8", 1 byte per value
inline constexpr uint16_t kExmUint16 = 0x0200;   // "Uint16", 2 bytes
inline constexpr uint16_t kExmUint32 = 0x0300;   // "Uint32", 4 bytes
inline constexpr uint16_t kExmSint32 = 0x0700;   // "Sint32", 4 bytes
inline constexpr uint16_t kExmFloat32 = 0x0900;  // "Float32", 4 bytes (IEEE single)
inline constexpr uint16_t kExmBool = 0x0B00;     // "Bool", 1 byte
inline constexpr uint16_t kExmString = 0x0C00;   // "String", 1 byte per text byte

// A text quoted for a message; lines can be long (a name, 16 key values),
// so only their first 80 characters are quoted, followed by "...".
[[nodiscard]] QString exmQuoted(const QString& text);

// The code of a type name (exact, case-sensitive), 0 when it is none of the seven.
[[nodiscard]] uint16_t exmValueType(const QString& typeName);
// The type name of a code, empty for an unknown code.
[[nodiscard]] QString exmTypeName(uint16_t valueType);
// Bytes of one value of the type (1 for a text byte), 0 for an unknown code.
[[nodiscard]] int exmValueWidth(uint16_t valueType);

struct ExmHeader {
  QByteArray Signature = kExmSignature;  // 8 bytes
  uint32_t ParentType = 0;
  uint32_t ParentGroup = 0;
  uint32_t ParentInstance = 0;
  int32_t PropCount = 0;
};

// One property. Only the value list of its own ValueType is filled: Count
// values for a list, one for a single value (Count 0); a text's bytes are in
// Str and Count is their number.
struct ExmProp {
  uint32_t Id = 0;
  uint16_t ValueType = 0;
  uint16_t KeyType = 0;
  uint8_t Reps = 0;
  int32_t Count = 0;
  QVector<int32_t> Sint32;
  QVector<float> Float32;
  QVector<uint32_t> Uint32;
  QVector<uint8_t> Bool;
  QVector<uint8_t> Uint8;
  QVector<int16_t> Uint16;  // the 16 bits as written, read as signed
  QByteArray Str;
};

// A prop's day or night exemplar.
struct ExmRec {
  ExmHeader header;
  QVector<ExmProp> props;
};

// Starts an exemplar of count properties (indexes 0 to count - 1): signature
// "EQZB1###", parents 0, PropCount = count. False, with exm left empty, when
// count lies outside 0 to kExmMaxProps.
[[nodiscard]] bool initExemplar(ExmRec& exm, int32_t count, QString* error = nullptr);

// Reads one line into property propIdx of exm. False, with a reason and the
// property left as it was, when propIdx is not a property of exm or the line
// is malformed: not of the form above, an ID of other than 8 hexadecimal
// digits, a type name none of the seven, a count that is not a number of 0 to
// 255 or that does not match the number of values, or a value that is not a
// number of its type or does not fit it.
//
// Integer values are decimal (an optional sign, digits) or hexadecimal ("&H"
// and hexadecimal digits of either case, read as the bit pattern, so eight
// digits may set the top bit). A decimal value must fit the field's bits:
// Uint8 and Bool 0 to 255, Uint16 -32768 to 65535, Uint32 -2^31 to 2^32 - 1,
// Sint32 -2^31 to 2^31 - 1; a hexadecimal one must not need more bits than the
// field has. Float32 values are decimal numbers with "." or "," as separator,
// read to six decimals by Val_Decimal and stored as single precision. A
// String's count is 0 (or its length in bytes); the whole values text is the
// text.
[[nodiscard]] bool parseExmLine(ExmRec& exm, const QString& line, int32_t propIdx, QString* error = nullptr);

// The bytes of an exemplar: header, then the properties in order. False, with
// a reason, when a property's ValueType is none of the seven, its Count is
// negative, or its value list holds fewer values than it needs; the header's
// PropCount must equal the number of properties and the signature be 8 bytes.
[[nodiscard]] bool encodeExemplarRecord(const ExmRec& exm, QByteArray* out, QString* error = nullptr);

// Lines in, exemplar bytes out: initExemplar with the number of lines,
// parseExmLine for each, encodeExemplarRecord. On failure out is left as it was and
// error names the line (counting from 1) and what is wrong with it.
[[nodiscard]] bool encodeExemplar(const QStringList& lines, QByteArray* out, QString* error = nullptr);

// ---- Properties made from values ----------------------------------------
// Each gives the property a line of the text form would read into, so both
// ways to an exemplar give the same bytes. A value that cannot be written
// (a text with a character of more than one byte or of more than 255 bytes)
// leaves its property without values, which encodeExemplarRecord refuses.

// One value of an integer type (Uint8, Uint16, Uint32, Sint32, Bool) given as
// its bit pattern, written without count ("Uint32:0:{&H1E}").
[[nodiscard]] ExmProp exmValue(uint32_t id, uint16_t valueType, uint32_t pattern);
// A list of such values, written with their count ("Uint32:4:{...}").
[[nodiscard]] ExmProp exmList(uint32_t id, uint16_t valueType, const QVector<uint32_t>& patterns);
// A list of Float32 values ("Float32:3:{16.0,8.5,12.25}").
[[nodiscard]] ExmProp exmFloatList(uint32_t id, const QVector<float>& values);
// A text, one byte per character ("String:0:{ANP_m_Day_A}").
[[nodiscard]] ExmProp exmText(uint32_t id, const QString& text);
// An exemplar of these properties in this order, its header counting them.
[[nodiscard]] ExmRec exmRecord(const QVector<ExmProp>& props);

// A value of the text form read as parseExmLine reads it: the bit pattern of
// an integer of the type, or a Float32. None, with the reason, when the text
// is not such a value.
[[nodiscard]] std::optional<uint32_t> exmIntegerValue(const QString& text, uint16_t valueType, QString* why = nullptr);
[[nodiscard]] std::optional<float> exmFloatValue(const QString& text, QString* why = nullptr);

}  // namespace roz
