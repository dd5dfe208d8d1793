// Encoded exemplars: the exact bytes of each value type and layout, the round
// trip through an independent reader, and the lines that must not encode.
#include "formats/exemplar.h"

#include <gtest/gtest.h>

#include "formats/exemplar_decode.h"
#include "formats/exemplar_fixture.h"

namespace roz {

namespace {

using exm_test::kDayLines;
using exm_test::kKeyLine;

// Turns hex digits into the bytes they spell, so expected output can be written two digits per
// byte; the split literals in the tables join into one run before this sees them.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// The bytes of the properties alone (the 24-byte header cut off).
QByteArray PropBytes(const QStringList& lines) {
  // A refused encode is reported through EXPECT_TRUE with the encoder's reason, and the function
  // still returns, so the byte comparison that follows fails as well instead of the test stopping.
  QByteArray out;
  QString error;
  EXPECT_TRUE(encodeExemplar(lines, &out, &error)) << error.toStdString();
  // Cutting at kExmHeaderBytes drops the signature, the three zero words and the property count,
  // which leaves only the property records the tables pin.
  return out.mid(kExmHeaderBytes);
}

// Nine lines give a property count of nine, stored low byte first in the last header word after
// the eight-character signature and twelve zero bytes.
TEST(ExemplarEncode, HeaderSignatureZeroParentsAndPropertyCount) {
  QByteArray out;
  ASSERT_TRUE(encodeExemplar(kDayLines, &out));
  EXPECT_EQ(out.left(kExmHeaderBytes), QByteArray("EQZB1###") + Hex("00000000"
                                                                    "00000000"
                                                                    "00000000"
                                                                    "09000000"));

  // An empty line list still yields the whole header, with a count of zero and nothing after it.
  // out is reused here, so this also shows that the encoder replaces earlier content rather than
  // appending to it.
  ASSERT_TRUE(encodeExemplar({}, &out));
  EXPECT_EQ(out, QByteArray("EQZB1###") + QByteArray(16, '\0'));
}

// Every byte example the format is pinned by.
TEST(ExemplarEncode, FormatExamples) {
  // Each case pins one property record: the ID in four bytes with the low byte first, two
  // ValueType bytes, two KeyType bytes and one Reps byte. Lists and texts then carry a four-byte
  // count before their values, while a single value follows Reps directly.
  struct Case {
    const char* line;
    QByteArray bytes;
  } const cases[] = {
      // Single Uint32: no count, KeyType 0.
      {"0x00000010:{Exemplar Type}=Uint32:0:{&H0000001E}", Hex("10000000"
                                                               "0003"
                                                               "0000"
                                                               "00"
                                                               "1e000000")},
      // A text carries KeyType 0x80 and its length.
      {"0x00000020:{Exemplar Name}=String:0:{ANP_m_Day_A}", Hex("20000000"
                                                                "000c"
                                                                "8000"
                                                                "00"
                                                                "0b000000") +
                                                                QByteArray("ANP_m_Day_A")},
      // A Float32 list.
      {"0x27812810:{Occupant Size}=Float32:3:{16.0,8.5,12.25}", Hex("10288127"
                                                                    "0009"
                                                                    "8000"
                                                                    "00"
                                                                    "03000000"
                                                                    "00008041"
                                                                    "00000841"
                                                                    "00004441")},
      // Top bits of the ID and of the values survive.
      {"0xEA123CEF:{kSC4BuildingModelClassProperty}=Uint32:4:{&H0,&HAA123BF9,&H1,&HAA123BF9}", Hex("ef3c12ea"
                                                                                                   "0003"
                                                                                                   "8000"
                                                                                                   "00"
                                                                                                   "04000000"
                                                                                                   "00000000"
                                                                                                   "f93b12aa"
                                                                                                   "01000000"
                                                                                                   "f93b12aa")},
      // A single Bool: one byte after Reps.
      {"0xE83A081D:{kSC4BuildingModelRotationProperty}=Bool:0:{1}", Hex("1d083ae8"
                                                                        "000b"
                                                                        "0000"
                                                                        "00"
                                                                        "01")},
  };
  // Each line is encoded on its own, so the record is compared with its header stripped, and the
  // line is streamed on failure to show which case broke.
  for (const Case& c : cases) EXPECT_EQ(PropBytes({c.line}), c.bytes) << c.line;
}

// The resource key is a sixteen-value Uint32 list. The record head is 13 bytes (4 ID, 2 type, 2
// key type, 1 reps, 4 count), and 16 values of 4 bytes each make up the other 64.
TEST(ExemplarEncode, ResourceKeyOfSixteenValues) {
  const QByteArray b = PropBytes({kKeyLine});
  ASSERT_EQ(b.size(), 13 + 64);
  EXPECT_EQ(b.left(13), Hex("24288127"
                            "0003"
                            "8000"
                            "00"
                            "10000000"));
  // Offset 13 + 4*6 skips the head and the first six values and lands on the seventh and eighth,
  // &HC5B3A10 and &H5A2B6000, each written low byte first.
  EXPECT_EQ(b.mid(13 + 4 * 6, 8), Hex("103a5b0c"
                                      "00602b5a"));  // group, instance
  // The sixteenth value is &H0, so the record ends in four zero bytes.
  EXPECT_EQ(b.right(4), Hex("00000000"));
}

// One line of each value type and layout with its exact bytes.
TEST(ExemplarEncode, ValueTypeTable) {
  // The expected bytes stay as hex text and are compared with toHex of the output, so a mismatch
  // prints readable digits on both sides.
  struct Case {
    const char* line;
    const char* hex;
  } const cases[] = {
      {"0x6A9EDD07:{Animated Prop Play Mode}=Uint8:0:{3}",
       "07dd9e6a"
       "0001"
       "0000"
       "00"
       "03"},
      {"0xCA7515CC:{Simulator Date Start}=Uint8:2:{1,12}",
       "cc1575ca"
       "0001"
       "8000"
       "00"
       "02000000"
       "010c"},
      {"0x4A751AD5:{Prop Random Chance}=Uint8:0:{&HFF}",
       "d51a754a"
       "0001"
       "0000"
       "00"
       "ff"},
      {"0x12345678:{u16}=Uint16:0:{&HFFFF}",
       "78563412"
       "0002"
       "0000"
       "00"
       "ffff"},
      {"0x12345678:{u16}=Uint16:0:{-2}",
       "78563412"
       "0002"
       "0000"
       "00"
       "feff"},
      {"0x12345678:{u16}=Uint16:2:{1,&H1234}",
       "78563412"
       "0002"
       "8000"
       "00"
       "02000000"
       "0100"
       "3412"},
      {"0x4A764564:{Simulator Date Duration}=Uint32:0:{365}",
       "6445764a"
       "0003"
       "0000"
       "00"
       "6d010000"},
      {"0x0A751675:{Simulator Date Interval}=Uint32:0:{4294967295}",
       "7516750a"
       "0003"
       "0000"
       "00"
       "ffffffff"},
      {"0x0A751675:{Simulator Date Interval}=Uint32:0:{-1}",
       "7516750a"
       "0003"
       "0000"
       "00"
       "ffffffff"},
      {"0x0abfc024:{AppearanceZoomsFlag}=Uint32:0:{&H1C}",
       "24c0bf0a"
       "0003"
       "0000"
       "00"
       "1c000000"},
      {"0x49a1e05a:{Requester Satisfaction}=Uint32:0:{&H49a1e995}",
       "5ae0a149"
       "0003"
       "0000"
       "00"
       "95e9a149"},
      {"0x49a1e05a:{one in a list}=Uint32:1:{&H5}",
       "5ae0a149"
       "0003"
       "8000"
       "00"
       "01000000"
       "05000000"},
      {"0x11111111:{s}=Sint32:0:{-2}",
       "11111111"
       "0007"
       "0000"
       "00"
       "feffffff"},
      {"0x11111111:{s}=Sint32:2:{&H80000000,2147483647}",
       "11111111"
       "0007"
       "8000"
       "00"
       "02000000"
       "00000080"
       "ffffff7f"},
      {"0x4A149631:{Prop Time of Day}=Float32:2:{6.0,18.5}",
       "3196144a"
       "0009"
       "8000"
       "00"
       "02000000"
       "0000c040"
       "00009441"},
      {"0x22222222:{f}=Float32:0:{0.5}",
       "22222222"
       "0009"
       "0000"
       "00"
       "0000003f"},
      {"0x22222222:{f}=Float32:0:{1,5}",
       "22222222"
       "0009"
       "0000"
       "00"
       "0000c03f"},
      {"0x22222222:{f}=Float32:0:{-2}",
       "22222222"
       "0009"
       "0000"
       "00"
       "000000c0"},
      {"0x49C9C93C:{Nighttime State Change}=Uint8:0:{1}",
       "3cc9c949"
       "0001"
       "0000"
       "00"
       "01"},
      {"0x33333333:{b}=Bool:2:{0,1}",
       "33333333"
       "000b"
       "8000"
       "00"
       "02000000"
       "0001"},
      {"0x00000020:{Exemplar Name}=String:0:{}",
       "20000000"
       "000c"
       "8000"
       "00"
       "00000000"},
      {"0x00000020:{Exemplar Name}=String:0:{a,b}",
       "20000000"
       "000c"
       "8000"
       "00"
       "03000000"
       "612c62"},
      {"0x00000020:{Exemplar Name}=String:3:{x}y}",
       "20000000"
       "000c"
       "8000"
       "00"
       "03000000"
       "787d79"},
      // Non-ASCII text: written as UTF-8, counted in bytes.
      // One byte per character: the u with diaeresis is its single byte 0xFC.
      {"0x00000020:{Exemplar Name}=String:0:{Z\xc3\xbcrich}",
       "20000000"
       "000c"
       "8000"
       "00"
       "06000000"
       "5afc72696368"},
  };
  // The table shows rules the parser keeps. A negative value is stored as its two's-complement
  // bits, even in unsigned types, and a comma in a single Float32 reads as the decimal point. A
  // String's count is 0 or its length in bytes, and commas and inner braces up to the final
  // closing brace stay part of the text.
  for (const Case& c : cases) {
    // Lines are read as UTF-8, so the escaped source bytes of the non-ASCII case become single
    // characters, which the encoder then writes one byte per character.
    const QString line = QString::fromUtf8(c.line);
    EXPECT_EQ(PropBytes({line}).toHex(), QByteArray(c.hex)) << c.line;
  }
}

// Two properties are written back to back with no padding or separator between them, after a
// header whose count is 2.
TEST(ExemplarEncode, PropertiesFollowEachOtherInLineOrder) {
  const QStringList lines = {"0x00000010:{Exemplar Type}=Uint32:0:{&H0000001E}",
                             "0xE83A081D:{kSC4BuildingModelRotationProperty}=Bool:0:{1}"};
  QByteArray out;
  ASSERT_TRUE(encodeExemplar(lines, &out));
  EXPECT_EQ(out, QByteArray("EQZB1###") + Hex("000000000000000000000000"
                                              "02000000"
                                              "10000000"
                                              "0003"
                                              "0000"
                                              "00"
                                              "1e000000"
                                              "1d083ae8"
                                              "000b"
                                              "0000"
                                              "00"
                                              "01"));
}

// Lines through the encoder and the independent reader give back the lines.
TEST(ExemplarEncode, RoundTripThroughTheReader) {
  // The night variant renames the exemplar and inserts two lines, at index 8 and then at 9, which
  // pushes kKeyLine to the end as the eleventh line.
  QStringList nightLines = kDayLines;
  nightLines[1] = "0x00000020:{Exemplar Name}=String:0:{ANP_m_Night_A}";
  nightLines.insert(8, "0xE9F0FA86:{Self-illuminated}=Bool:0:{1}");
  nightLines.insert(9, "0x49C9C93C:{Nighttime State Change}=Uint8:0:{1}");
  // The third list mixes every value type, including negative Uint16 and Sint32 values, many-digit
  // decimals and an empty text.
  const QList<QStringList> lists = {
      kDayLines,
      nightLines,
      {"0x4A149631:{Prop Time of Day}=Float32:2:{6.333333,18.5}",
       "0x27812810:{Occupant Size}=Float32:3:{16.3333333333333,8.5,0.1}",
       "0xCA7515CC:{Simulator Date Start}=Uint8:2:{1,12}", "0x4A764564:{Simulator Date Duration}=Uint32:0:{365}",
       "0x12345678:{u16}=Uint16:3:{-2,&H8000,65535}", "0x11111111:{s}=Sint32:0:{-2147483648}",
       "0x00000020:{Exemplar Name}=String:0:{}", "0x6A959E71:{Requires Power to Appear}=Bool:0:{1}"},
  };
  for (const QStringList& lines : lists) {
    QByteArray out;
    QString error;
    ASSERT_TRUE(encodeExemplar(lines, &out, &error)) << error.toStdString();
    exm_test::DecodedExemplar exm;
    ASSERT_TRUE(exm_test::decodeExemplar(out, &exm, &error)) << error.toStdString();
    // An empty QString from compareLines means the decoded exemplar matches the lines; anything
    // else is printed as the failure, with the list's first line to tell which list it was.
    EXPECT_EQ(exm_test::compareLines(lines, exm), QString()) << lines.first().toStdString();
  }
}

// The reader the round trip relies on refuses what it must: every cut of a
// valid exemplar, trailing bytes, a count beyond the data, an unknown type.
TEST(ExemplarEncode, ReaderRefusesDamagedExemplars) {
  QByteArray good;
  ASSERT_TRUE(encodeExemplar(kDayLines, &good));
  exm_test::DecodedExemplar exm;
  QString error;
  // Every prefix of the exemplar, from zero bytes up to one byte short, must be refused, so the
  // reader cannot accept a cut exemplar as complete.
  for (qsizetype n = 0; n < good.size(); ++n)
    EXPECT_FALSE(exm_test::decodeExemplar(QByteArrayView(good).first(n), &exm, &error)) << n;
  // A single trailing zero byte must also be refused, because the reader has to consume exactly
  // the whole buffer.
  EXPECT_FALSE(exm_test::decodeExemplar(good + '\0', &exm, &error));

  QByteArray hugeCount = good;
  // Bytes 20 to 23 hold the property count, nine in good. Setting its lowest and highest bytes
  // gives 0x7F0000FF, far more properties than the bytes can hold.
  hugeCount[20] = '\xff';
  hugeCount[23] = '\x7f';
  EXPECT_FALSE(exm_test::decodeExemplar(hugeCount, &exm, &error));
  QByteArray hugeList = good;  // the count of the Occupant Size list (fourth property)
  // The list count sits 9 bytes after the start of the Occupant Size ID (4 ID, 2 type, 2 key type,
  // 1 reps), and the search bytes are that ID written low byte first.
  const qsizetype at = good.indexOf(Hex("10288127")) + 9;
  // Setting the count's top byte turns 3 into 0x40000003, a list far longer than the data behind
  // it.
  hugeList[at + 3] = '\x40';
  EXPECT_FALSE(exm_test::decodeExemplar(hugeList, &exm, &error));
  QByteArray badType = good;
  // Offset 5 past the header is the second ValueType byte of the first property, and changing it
  // from 0x03 to 0x04 gives a type the reader does not know.
  badType[kExmHeaderBytes + 5] = '\x04';
  EXPECT_FALSE(exm_test::decodeExemplar(badType, &exm, &error));
  // The unchanged buffer must still decode, so each refusal above comes from its damage and not
  // from a reader that rejects everything.
  EXPECT_TRUE(exm_test::decodeExemplar(good, &exm, &error)) << error.toStdString();
}

// Lines that cannot be encoded: the encoder says which line and why and leaves
// its output alone.
TEST(ExemplarEncode, LongTextRefused) {
  QByteArray out;
  QString error;
  // 255 characters is the longest text that encodes; one more is refused with a reason that names
  // the text as longer than allowed.
  const QString fits = "0x00000020:{Exemplar Name}=String:0:{" + QString(255, 'a') + "}";
  EXPECT_TRUE(encodeExemplar({fits}, &out, &error)) << error.toStdString();
  const QString tooLong = "0x00000020:{Exemplar Name}=String:0:{" + QString(256, 'a') + "}";
  EXPECT_FALSE(encodeExemplar({tooLong}, &out, &error));
  EXPECT_TRUE(error.contains("longer")) << error.toStdString();
}

// The table also shows the ranges. Uint8 and Bool refuse -1 and 256, Uint16 takes -2 but refuses
// -32769 and 65536, Uint32 refuses -2147483649 and 4294967296, and Sint32 refuses 2147483648 in
// decimal while taking &H80000000. A count must be a plain decimal below 256.
TEST(ExemplarEncode, RefusedLines) {
  struct Case {
    const char* line;
    const char* why;  // a word the reason must contain
  } const cases[] = {
      // Unknown value types (names are exact).
      {"0x00000010:{t}=Uint64:0:{1}", "type"},
      {"0x00000010:{t}=uint32:0:{1}", "type"},
      {"0x00000010:{t}=Float:0:{1}", "type"},
      {"0x00000010:{t}=:0:{1}", "type"},
      // Malformed numbers.
      {"0x00000010:{t}=Uint32:0:{&HXYZ}", "hexadecimal"},
      {"0x00000010:{t}=Uint32:0:{&H}", "hexadecimal"},
      {"0x00000010:{t}=Uint32:0:{12a}", "number"},
      {"0x00000010:{t}=Uint32:0:{}", "number"},
      {"0x00000010:{t}=Uint32:0:{ 1}", "number"},
      {"0x00000010:{t}=Uint32:0:{-}", "number"},
      {"0x00000010:{t}=Uint32:0:{1,2}", "number"},
      {"0x00000010:{t}=Uint32:3:{1,,2}", "number"},
      {"0x00000010:{t}=Float32:0:{1e5}", "decimal"},
      {"0x00000010:{t}=Float32:0:{1.2.3}", "decimal"},
      {"0x00000010:{t}=Float32:0:{.}", "decimal"},
      {"0x00000010:{t}=Float32:0:{}", "decimal"},
      {"0x00000010:{t}=Bool:0:{True}", "number"},
      // Values that do not fit their type.
      {"0x00000010:{t}=Uint8:0:{256}", "fit"},
      {"0x00000010:{t}=Uint8:0:{-1}", "fit"},
      {"0x00000010:{t}=Uint8:0:{&H100}", "fit"},
      {"0x00000010:{t}=Bool:0:{256}", "fit"},
      {"0x00000010:{t}=Uint16:0:{65536}", "fit"},
      {"0x00000010:{t}=Uint16:0:{-32769}", "fit"},
      {"0x00000010:{t}=Uint16:0:{&H10000}", "fit"},
      {"0x00000010:{t}=Uint32:0:{4294967296}", "fit"},
      {"0x00000010:{t}=Uint32:0:{-2147483649}", "fit"},
      {"0x00000010:{t}=Uint32:0:{&H100000000}", "fit"},
      {"0x00000010:{t}=Uint32:0:{99999999999999999999999999}", "fit"},
      {"0x00000010:{t}=Sint32:0:{2147483648}", "fit"},
      {"0x00000010:{t}=Float32:0:{1000000000000000000000000000000000000000}", "fit"},
      // Counts.
      {"0x00000010:{t}=Uint32:3:{1,2}", "match"},
      {"0x00000010:{t}=Uint32:2:{1,2,3}", "match"},
      {"0x00000010:{t}=String:5:{abc}", "match"},
      // Texts must be single bytes (at most 255 of them: see LongTextRefused).
      {"0x00000010:{t}=String:0:{\xe6\x9d\xb1\xe4\xba\xac}", "one byte"},
      {"0x00000010:{t}=Uint8:256:{1}", "above"},
      {"0x00000010:{t}=Uint8:99999999999:{1}", "above"},
      {"0x00000010:{t}=Uint8:x:{1}", "count"},
      {"0x00000010:{t}=Uint8::{1}", "count"},
      {"0x00000010:{t}=Uint8:-1:{1}", "count"},
      // Broken structure.
      {"", "0x"},
      {"00000010:{t}=Uint32:0:{1}", "0x"},
      {"0x0000010:{t}=Uint32:0:{1}", "0x"},
      {"0x0000001G:{t}=Uint32:0:{1}", "hexadecimal"},
      {"0x00000010:{t}Uint32:0:{1}", "}="},
      {"0x00000010:{t=Uint32:0:{1}", "}="},
      {"0x00000010:{t}=Uint32:0:{1", "enclosed"},
      {"0x00000010:{t}=Uint32:0:1}", "enclosed"},
      {"0x00000010:{t}=Uint32:0:", "enclosed"},
      {"0x00000010:{t}=Uint32", "type:count"},
      {"0x00000010:{t}=Uint32:0", "type:count"},
  };
  for (const Case& c : cases) {
    const QStringList lines = {"0x00000010:{Exemplar Type}=Uint32:0:{&H0000001E}", c.line};
    // out is seeded with known bytes, so a refused encode must leave it exactly as it was even
    // though the first line parsed.
    QByteArray out("untouched");
    QString error;
    EXPECT_FALSE(encodeExemplar(lines, &out, &error)) << c.line;
    EXPECT_EQ(out, QByteArray("untouched")) << c.line;
    EXPECT_TRUE(error.startsWith("Line 2: ")) << error.toStdString();
    // Only a key word of each reason is checked, so the wording around that word may change.
    EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.line << " -> " << error.toStdString();
  }
}

// parseExmLine writes props[index] only when the whole line parses, and initExemplar sets the
// signature and sizes both the header count and props.
TEST(ExemplarEncode, ParseLineLeavesThePropertyAloneOnFailure) {
  ExmRec exm;
  ASSERT_TRUE(initExemplar(exm, 2));
  EXPECT_EQ(exm.header.Signature, QByteArray("EQZB1###"));
  EXPECT_EQ(exm.header.PropCount, 2);
  ASSERT_EQ(exm.props.size(), 2);
  // A two-value line sets the list KeyType and a Count of 2, and its values land in the Uint8
  // vector that matches its ValueType.
  ASSERT_TRUE(parseExmLine(exm, "0xCA7515CC:{Simulator Date Start}=Uint8:2:{1,12}", 1));
  EXPECT_EQ(exm.props[1].ValueType, kExmUint8);
  EXPECT_EQ(exm.props[1].KeyType, kExmKeyList);
  EXPECT_EQ(exm.props[1].Count, 2);
  EXPECT_EQ(exm.props[1].Uint8, (QVector<uint8_t>{1, 12}));

  QString error;
  // 300 does not fit a Uint8, so the call fails and the earlier 1 and 12 stay in place instead of
  // being partly overwritten.
  EXPECT_FALSE(parseExmLine(exm, "0xCA7515CC:{Simulator Date Start}=Uint8:2:{1,300}", 1, &error));
  EXPECT_EQ(exm.props[1].Uint8, (QVector<uint8_t>{1, 12}));
  // Indices 2 and -1 lie outside the two props set up by initExemplar, so both calls are refused.
  EXPECT_FALSE(parseExmLine(exm, "0xCA7515CC:{x}=Uint8:0:{1}", 2, &error));
  EXPECT_FALSE(parseExmLine(exm, "0xCA7515CC:{x}=Uint8:0:{1}", -1, &error));

  // A refused init clears props: after these two failures the two properties set up above are
  // gone.
  EXPECT_FALSE(initExemplar(exm, -1, &error));
  EXPECT_FALSE(initExemplar(exm, kExmMaxProps + 1, &error));
  EXPECT_TRUE(exm.props.isEmpty());
  QByteArray out;
  // kExmMaxProps lines is the most encodeExemplar accepts, and one line more is refused, matching
  // the limit initExemplar keeps.
  EXPECT_FALSE(encodeExemplar(QStringList(kExmMaxProps + 1, QString::fromLatin1(kKeyLine)), &out));
  EXPECT_TRUE(encodeExemplar(QStringList(kExmMaxProps, QString::fromLatin1(kKeyLine)), &out));
}

// Records not built from lines are checked before a byte is written.
TEST(ExemplarEncode, RefusedRecords) {
  // valid builds a fresh one-property Float32 record on each call, so every case below spoils its
  // own copy.
  auto valid = [] {
    ExmRec exm;
    EXPECT_TRUE(initExemplar(exm, 1));
    EXPECT_TRUE(parseExmLine(exm, "0x27812810:{Occupant Size}=Float32:3:{16.0,8.5,12.25}", 0));
    return exm;
  };
  QByteArray out;
  // The unspoiled record must encode, so each refusal below comes from its single change alone.
  ASSERT_TRUE(encodeExemplarRecord(valid(), &out));

  // The spoils show rules a record must keep. Values sit in the vector of its ValueType, that
  // vector holds Count values, a multi-value property carries the list KeyType, the header count
  // equals the number of props, and the signature is the eight-character one.
  struct Case {
    const char* what;
    void (*spoil)(ExmRec&);
  } const cases[] = {
      {"unknown type", [](ExmRec& e) { e.props[0].ValueType = 0x0400; }},
      {"type without values", [](ExmRec& e) { e.props[0].ValueType = kExmUint32; }},
      {"short list", [](ExmRec& e) { e.props[0].Float32.removeLast(); }},
      {"negative count", [](ExmRec& e) { e.props[0].Count = -1; }},
      {"key type", [](ExmRec& e) { e.props[0].KeyType = 0; }},
      {"property count", [](ExmRec& e) { e.header.PropCount = 2; }},
      {"signature", [](ExmRec& e) { e.header.Signature = "EQZB1##"; }},
      {"text count",
       [](ExmRec& e) {
         // Switching to a two-character text while Count stays 3 leaves a text whose count does
         // not match its length.
         e.props[0].ValueType = kExmString;
         e.props[0].Str = "ab";
       }},
  };
  // Every spoiled record must be refused with a non-empty reason, and the seeded bytes must come
  // back unchanged.
  for (const Case& c : cases) {
    ExmRec exm = valid();
    c.spoil(exm);
    QByteArray bytes("untouched");
    QString error;
    EXPECT_FALSE(encodeExemplarRecord(exm, &bytes, &error)) << c.what;
    EXPECT_EQ(bytes, QByteArray("untouched")) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
  }
}

// Encodes a record that exmRecord builds from the given props and returns the whole output, header
// included, reporting a refusal with the encoder's reason.
QByteArray RecordBytes(const QVector<ExmProp>& props) {
  QByteArray out;
  QString error;
  EXPECT_TRUE(encodeExemplarRecord(exmRecord(props), &out, &error)) << error.toStdString();
  return out;
}

// A property made from values is the one its line reads into: both give the
// same bytes.
TEST(ExemplarProperties, MadeFromValuesAsTheirLines) {
  // The names in braces never reach the bytes, so each made property needs only the ID, type and
  // values to match the bytes of its line.
  struct Case {
    ExmProp made;
    const char* line;
  } const cases[] = {
      {exmValue(0x00000010, kExmUint32, 0x1E), "0x00000010:{Exemplar Type}=Uint32:0:{&H0000001E}"},
      {exmText(0x00000020, "ANP_m_Day_A"), "0x00000020:{Exemplar Name}=String:0:{ANP_m_Day_A}"},
      {exmText(0x00000020, ""), "0x00000020:{Exemplar Name}=String:0:{}"},
      {exmText(0x00000020, QStringLiteral("Z\u00FCrich")), "0x00000020:{Exemplar Name}=String:0:{Z\xc3\xbcrich}"},
      {exmFloatList(0x27812810, {16.0f, 8.5f, 12.25f}), "0x27812810:{Occupant Size}=Float32:3:{16.0,8.5,12.25}"},
      {exmList(0xEA123CEF, kExmUint32, {0, 0xAA123BF9, 1, 0xAA123BF9}),
       "0xEA123CEF:{kSC4BuildingModelClassProperty}=Uint32:4:{&H0,&HAA123BF9,&H1,&HAA123BF9}"},
      {exmValue(0xE83A081D, kExmBool, 1), "0xE83A081D:{kSC4BuildingModelRotationProperty}=Bool:0:{1}"},
      {exmValue(0x49C9C93C, kExmUint8, 1), "0x49C9C93C:{Nighttime State Change}=Uint8:0:{1}"},
      {exmList(0xCA7515CC, kExmUint8, {1, 12}), "0xCA7515CC:{Simulator Date Start}=Uint8:2:{1,12}"},
      {exmValue(0x12345678, kExmUint16, 0xFFFE), "0x12345678:{u16}=Uint16:0:{-2}"},
      {exmValue(0x11111111, kExmSint32, 0xFFFFFFFE), "0x11111111:{s}=Sint32:0:{-2}"},
      {exmList(0x49a1e05a, kExmUint32, {5}), "0x49a1e05a:{one in a list}=Uint32:1:{&H5}"},
  };
  // exmValue takes raw bits, so 0xFFFE for a Uint16 and 0xFFFFFFFE for a Sint32 give the same
  // bytes as -2 in their lines.
  for (const Case& c : cases) {
    const QString line = QString::fromUtf8(c.line);
    // Only the property bytes are compared, since RecordBytes and PropBytes each encode a single
    // property with its own header.
    EXPECT_EQ(RecordBytes({c.made}).mid(kExmHeaderBytes), PropBytes({line})) << c.line;
  }
  // The properties follow each other, the header counting them.
  QByteArray fromLines;
  // Two made properties must give the same full output as the first two day lines, header count
  // included.
  ASSERT_TRUE(encodeExemplar(kDayLines.mid(0, 2), &fromLines));
  EXPECT_EQ(RecordBytes({cases[0].made, cases[1].made}), fromLines);
  // An empty property list gives the header alone, just as an empty line list does.
  EXPECT_EQ(RecordBytes({}), QByteArray("EQZB1###") + QByteArray(16, '\0'));
}

// A value that cannot be written leaves a property the encoder refuses.
TEST(ExemplarProperties, UnwritableValuesAreRefused) {
  // Each builder still returns a property for these values; it is encodeExemplarRecord that
  // refuses them and leaves the output as it was.
  const ExmProp refused[] = {
      exmText(0x20, QStringLiteral("\u65E5\u672C")),                   // no single-byte form
      exmText(0x20, QString(kExmMaxLineCount + 1, QLatin1Char('n'))),  // beyond the one-byte count
      exmValue(0x20, kExmFloat32, 1),                                  // no integer type
      exmList(0x20, kExmString, {1, 2}),
  };
  for (const ExmProp& p : refused) {
    QByteArray out("untouched");
    QString error;
    EXPECT_FALSE(encodeExemplarRecord(exmRecord({p}), &out, &error));
    EXPECT_EQ(out, QByteArray("untouched"));
    EXPECT_FALSE(error.isEmpty());
  }
  QByteArray out;
  // A text of exactly kExmMaxLineCount characters is the longest that encodes.
  EXPECT_TRUE(encodeExemplarRecord(exmRecord({exmText(0x20, QString(kExmMaxLineCount, QLatin1Char('n')))}), &out));
}

// The values of the text form, read alone.
TEST(ExemplarProperties, ValuesOfTheTextForm) {
  // exmIntegerValue returns the value's bits as an unsigned number, so -1 as a Uint32 comes back
  // as 0xFFFFFFFF and -2 as a Uint16 as 0xFFFE.
  EXPECT_EQ(exmIntegerValue("&HFF", kExmUint8), 0xFFu);
  EXPECT_EQ(exmIntegerValue("-1", kExmUint32), 0xFFFFFFFFu);
  EXPECT_EQ(exmIntegerValue("-2", kExmUint16), 0xFFFEu);
  EXPECT_EQ(exmIntegerValue("365", kExmUint32), 365u);
  QString why;
  // On failure it returns std::nullopt and, when a reason string is given, fills it.
  EXPECT_EQ(exmIntegerValue("300", kExmUint8, &why), std::nullopt);
  EXPECT_TRUE(why.contains("does not fit a Uint8 value")) << why.toStdString();
  EXPECT_EQ(exmIntegerValue("x", kExmUint32), std::nullopt);
  // A comma reads as the decimal point here too, as it does in a single Float32 line.
  EXPECT_EQ(exmFloatValue("1,5"), 1.5f);
  EXPECT_EQ(exmFloatValue("6.0"), 6.0f);
  EXPECT_EQ(exmFloatValue("1.2.3", &why), std::nullopt);
  EXPECT_TRUE(why.contains("is not a decimal number")) << why.toStdString();
  // A 1 followed by forty zeros is beyond the Float32 range and yields no value.
  EXPECT_EQ(exmFloatValue(QStringLiteral("1") + QString(40, QLatin1Char('0'))), std::nullopt);  // beyond Float32
}

}  // namespace

}  // namespace roz
