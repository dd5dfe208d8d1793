#pragma once
// Encoded exemplars ("EQZB1###"): a prop's properties as the game reads them.
// The Exemplar Options window leaves each prop's properties as text lines, one
// property per line:
//
//   0x<8 hex digits>:{<name>}=<type>:<count>:{<values>}
//
// e.g. "0x27812810:{Occupant Size}=Float32:3:{16.0,8.5,12.25}". The routines
// here read such lines into property records and write those as the bytes of
// an exemplar entry; exemplarEntry then makes them the ".EXM" entry of the
// package.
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
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

#include "package/codec/dbpf.h"
#include "package/dbpf_writer.h"

namespace roz {

inline constexpr char kExmSignature[] = "EQZB1###";
inline constexpr int kExmHeaderBytes = 24;
// KeyType of a property that carries a count.
inline constexpr uint16_t kExmKeyList = 0x0080;
// A line list holds its line count in element 0 and the lines in elements 1
// to 32, so no exemplar of the program has more properties.
inline constexpr int32_t kExmMaxProps = 32;
// The count of a line is an 8-bit value.
inline constexpr int32_t kExmMaxLineCount = 255;

// Value type codes, the type names of the lines beside them.
enum ExmValueType : uint16_t {
  kExmUint8 = 0x0100,    // "Uint8", 1 byte per value
  kExmUint16 = 0x0200,   // "Uint16", 2 bytes
  kExmUint32 = 0x0300,   // "Uint32", 4 bytes
  kExmSint32 = 0x0700,   // "Sint32", 4 bytes
  kExmFloat32 = 0x0900,  // "Float32", 4 bytes (IEEE single)
  kExmBool = 0x0B00,     // "Bool", 1 byte
  kExmString = 0x0C00,   // "String", 1 byte per text byte
};

// The code of a type name (exact, case-sensitive), 0 when it is none of the seven.
uint16_t Exm_ValueType(const QString& typeName);
// The type name of a code, empty for an unknown code.
QString Exm_TypeName(uint16_t valueType);
// Bytes of one value of the type (1 for a text byte), 0 for an unknown code.
int Exm_ValueWidth(uint16_t valueType);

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
  ExmHeader Header;
  QVector<ExmProp> Props;
};

// Starts an exemplar of Count properties (indexes 0 to Count - 1): signature
// "EQZB1###", parents 0, PropCount = Count. False, with Exm left empty, when
// Count lies outside 0 to kExmMaxProps.
bool Init_Exemplar(ExmRec& Exm, int32_t Count, QString* error = nullptr);

// Reads one line into property PropIdx of Exm. False, with a reason and the
// property left as it was, when PropIdx is not a property of Exm or the line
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
bool Parse_ExmLine(ExmRec& Exm, const QString& Line, int32_t PropIdx, QString* error = nullptr);

// The bytes of an exemplar: header, then the properties in order. False, with
// a reason, when a property's ValueType is none of the seven, its Count is
// negative, or its value list holds fewer values than it needs; the header's
// PropCount must equal the number of properties and the signature be 8 bytes.
bool Exemplar_Bytes(const ExmRec& Exm, QByteArray* out, QString* error = nullptr);

// Lines in, exemplar bytes out: Init_Exemplar with the number of lines,
// Parse_ExmLine for each, Exemplar_Bytes. On failure out is left as it was and
// error names the line (counting from 1) and what is wrong with it.
bool Encode_Exemplar(const QStringList& lines, QByteArray* out, QString* error = nullptr);

// The property lines of a line list as the Exemplar Options window leaves it
// (element 0 the number N of lines as decimal text, the lines in elements 1
// to N). False, with a reason, when element 0 is not such a number or the
// list holds fewer than N lines after it.
bool Exm_ListLines(const QStringList& list, QStringList* lines, QString* error = nullptr);

// The temporary file name of a prop's exemplar without extension: "Day" or
// "Night" and the slot letter ("DayA", "NightC"); the extension is ".EXM".
QString Exm_FileName(QChar letter, bool day);

// The identity of a prop's exemplar entry: the exemplar type, the slot's
// group, the slot instance for the day and the slot instance plus 0x1000 (top
// bit kept) for the night.
Tgi Exm_Tgi(uint32_t groupId, uint32_t slotInstance, bool day);

// Encodes the lines into the package entry of a prop's exemplar: identity
// tgi, name name + ".EXM". False, with a reason and out unchanged, when the
// name is not a plain file name or the lines cannot be encoded; either way
// the build must stop without writing the package.
bool exemplarEntry(const QStringList& lines, const Tgi& tgi, const QString& name, PackageEntry* out,
                   QString* error = nullptr);

}  // namespace roz
