/*
 * Tests the message table and how buildMessage turns a key and a parameter into a box record. A
 * key picks one of the 34 table rows. The title becomes "[ROZ]:" plus the row's title, and
 * replaceMessageCodes fills the row's text. Style comes from the row, and the answer always starts
 * at 99. An unknown key, compared with case, yields an empty record. The last test checks that the
 * Message enum, messageKey and messageForKey point at the same table rows by position.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

#include <QSet>

namespace roz {

namespace {

// The line break the "~CR" code gives, two characters.
const QString kCrLf = QStringLiteral("\r\n");

class MessagesTest : public ::testing::Test {};

struct BuildCase {
  const char* key;
  QString param;
  QString title;
  QString text;
  int32_t style;
};

// Each case gives a key and a parameter and expects the full title, text and style.
TEST_F(MessagesTest, BuildsTitleTextAndStyleForKeyAndParameter) {
  const BuildCase cases[] = {
      {"Frm_INS", "P", "[ROZ]:Frame", "Repeat [ P ].", 33},
      {"Error", "File not found", "[ROZ]:Error", "Error : File not found", 16},
      // "~CR~CR" gives an empty line between the parts.
      {"DelFolder", "Tower", "[ROZ]:Delete Folder", "Delete folder." + kCrLf + kCrLf + "[ Tower ]", 33},
      // The parameter is inserted as it is, never scanned for codes.
      {"MergeS", "a~NMb~CR", "[ROZ]:Merge Files", "Merge animation." + kCrLf + kCrLf + "[ a~NMb~CR ] as shadow.", 33},
      // Letter case counts: an unknown key gives the empty box.
      {"frm_ins", "P", "[ROZ]:", "", 0},
      {"ERROR", "x", "[ROZ]:", "", 0},
      {"", "", "[ROZ]:", "", 0},
      {"CheckUp", "", "[ROZ]:Starting SC4ROZ",
       "Check below --- Not Run, Not Open" + kCrLf + "      BAT(gmax)" + kCrLf + "      LotEditor" + kCrLf +
           "      PluginManager" + kCrLf + "      SimCity 4" + kCrLf + "      ROZ's related files",
       48},
      // "CheckUp" and "ECC" take the parameter right after their text, unscanned.
      {"CheckUp", "~CR!", "[ROZ]:Starting SC4ROZ",
       "Check below --- Not Run, Not Open" + kCrLf + "      BAT(gmax)" + kCrLf + "      LotEditor" + kCrLf +
           "      PluginManager" + kCrLf + "      SimCity 4" + kCrLf + "      ROZ's related files~CR!",
       48},
      {"ECC", "42", "[ROZ]:About ROZ", "Check Point:42", 64},
      {"TGAOverFlow", "ignored", "[ROZ]:Count Over Flow", "TGA files are over 999990", 16},
      {"BMPOverFlow", "", "[ROZ]:Count Over Flow", "BMP files are over 999990", 16},
      {"Make DAT", "Fountain-0x1234-0x5678.Dat", "[ROZ]:Make DAT",
       "ROZ starts to make your Animated Props" + kCrLf + kCrLf + "[ Fountain-0x1234-0x5678.Dat ]", 33},
      {"Build_END", "F.Dat", "[ROZ]:DAT are Built",
       "The animated prop" + kCrLf + "[ F.Dat ]" + kCrLf + "is successfully built." + kCrLf +
           "Set it on your Lotand Plop the Lot on SC4-Map.",
       65600},
      {"TooMuchPlanes", "300", "[ROZ]:Plane Count Overflow",
       "Planes count [ 300 ] are over 255." + kCrLf + "Use smaller size of the animation" + kCrLf +
           "or Cut the animation sequence.",
       16},
      {"StopWork", "", "[ROZ]:STOP", "ABORT this work ?", 36},
      // The "Missing Folder" rows name the folder looked for on a line of
      // their own below the text, which stays as stored; no folder, no line.
      {"MissingBAT", "/g/gamepacks/BAT/temp", "[ROZ]:Missing Folder",
       "Can't find BAT folder." + kCrLf + "/g/gamepacks/BAT/temp", 16},
      {"MissingROZ", "/g/gamepacks/BAT/ROZ", "[ROZ]:Missing Folder",
       "Can't find ROZ folders." + kCrLf + "/g/gamepacks/BAT/ROZ", 16},
      {"MissingSC4", "/home/u/Documents/SimCity 4/Plugins~CR", "[ROZ]:Missing Folder",
       "Can't find SimCity4 Plugins folder." + kCrLf + "/home/u/Documents/SimCity 4/Plugins~CR", 16},
      {"MissingBAT", "", "[ROZ]:Missing Folder", "Can't find BAT folder.", 16},
      {"MissingSC4", "", "[ROZ]:Missing Folder", "Can't find SimCity4 Plugins folder.", 16},
      // Other rows without a place for the parameter still leave it out.
      {"MissingGMX", "/g/", "[ROZ]:Missing BAT Path", "Can't find BAT Path(GMAXLOC).", 16},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.key);
    const MsgRec rec = buildMessage(QString::fromLatin1(c.key), c.param);
    EXPECT_EQ(rec.title, c.title);
    EXPECT_EQ(rec.text, c.text);
    EXPECT_EQ(rec.style, c.style);
    // 99 is what every built record starts with, before any box sets an answer.
    EXPECT_EQ(rec.answer, 99);
  }
}

TEST_F(MessagesTest, CodeScanReplacesKnownCodesAndDropsOthers) {
  struct CodeCase {
    QString text;
    QString param;
    QString expected;
  };
  const CodeCase cases[] = {
      {"a~XYb", "P", "ab"},  // unknown code dropped with its two characters
      {"~nm~cr", "P", ""},   // codes are upper case only
      {"~NM~NM", "P", "PP"},
      {"x~CR~CRy", "", "x" + kCrLf + kCrLf + "y"},
      {"[~NM]", "~NM~CR", "[~NM~CR]"},  // the parameter is not scanned
      {"end~N", "P", "end"},            // a cut code at the end goes too
      {"end~", "P", "end"},
      {"~~NM", "P", "M"},  // "~~N" is an unknown code
      {"", "P", ""},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(replaceMessageCodes(c.text, c.param), c.expected);
  }
  // The parameter of the table's texts is not scanned either.
  const MsgRec rec = buildMessage(QStringLiteral("MissingBATscr"), QStringLiteral("~XY"));
  EXPECT_EQ(rec.text, "Can't find original BAT-scripts." + kCrLf + kCrLf + "[ ~XY ]");
}

// The order matters, since the enum in the last test is matched against the rows by position.
TEST_F(MessagesTest, TableHoldsAll34KeysWithTheirStylesInOrder) {
  struct KeyStyle {
    const char* key;
    int32_t style;
  };
  const KeyStyle expected[] = {
      {"Error", 16},        {"StopWork", 36},      {"CheckUp", 48},       {"MissingGMX", 16},    {"MissingBAT", 16},
      {"MissingROZ", 16},   {"MissingSC4", 16},    {"MissingBATscr", 16}, {"MissingBAKscr", 16}, {"TGAOverFlow", 16},
      {"TGAsetError", 16},  {"BMPsetError", 16},   {"BMPOverFlow", 16},   {"MergeErr", 64},      {"ConnectErr", 64},
      {"ConfRunBAT", 68},   {"ConfLoadBMP", 68},   {"Frm_INS", 33},       {"Frm_BINS", 33},      {"Frm_DEL", 33},
      {"Frm_CMP", 33},      {"Frm_STR", 33},       {"Frm_RST", 33},       {"DelFolder", 33},     {"MergeF", 33},
      {"MergeS", 33},       {"ConnectF", 33},      {"TRIMandSAVE", 36},   {"TooMuchPlanes", 16}, {"Make DAT", 33},
      {"Build_END", 65600}, {"Build_ENDs", 65600}, {"ANYCHG", 33},        {"ECC", 64},
  };
  const QVector<MessageRow>& table = messageTable();
  ASSERT_EQ(table.size(), 34);
  for (int i = 0; i < 34; ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_STREQ(table[i].key, expected[i].key);
    EXPECT_EQ(table[i].style, expected[i].style);
    // buildMessage takes its style from the same row, even with an empty parameter.
    EXPECT_EQ(buildMessage(QString::fromLatin1(expected[i].key), QString()).style, expected[i].style);
  }
}

// These rows are checked as stored, their "~CR" and "~NM" codes not yet replaced, against the
// plain text each should hold.
TEST_F(MessagesTest, StoredTextsAreTheSystemsOwn) {
  struct RowText {
    const char* key;
    const char* title;
    const char* text;
  };
  const RowText rows[] = {
      {"MissingGMX", "Missing BAT Path", "Can't find BAT Path(GMAXLOC)."},
      {"MissingBAT", "Missing Folder", "Can't find BAT folder."},
      {"MissingROZ", "Missing Folder", "Can't find ROZ folders."},
      {"MissingSC4", "Missing Folder", "Can't find SimCity4 Plugins folder."},
      {"MissingBAKscr", "Missing BAT Script", "Can't find BAT-scripts' Backup.~CR~CR[ ~NM ]"},
      {"TGAsetError", "Files Not Enough", "TGA files are not enough."},
      {"BMPsetError", "Files Not Enough", "BMP files are not enough."},
      {"MergeErr", "Mergency Canceled",
       "Targets are not matching for~CRmain BMP-files or not trimmed.~CRThis Mergency is canceled."},
      {"ConnectErr", "Connection Canceled",
       "Targets are not matching for~CRmain BMP-files or not trimmed.~CRThis connection is canceled."},
      {"ConfRunBAT", "RUN BAT", "Are you sure to run BAT and make NEW Animation ? "},
      {"ConfLoadBMP", "Load File", "You have made some changes of this sequence.~CRDo you cancel them? "},
      {"Frm_BINS", "Frame", "Insert [ ~NM ]."},
      {"Frm_DEL", "Frame", "Delete [ ~NM ]."},
      {"Frm_CMP", "Sequence", "Shorten the sequence [ ~NM ] times."},
      {"Frm_STR", "Sequence", "Stretch the sequence [ ~NM ] times."},
      {"Frm_RST", "Sequence", "Reset this sequence before changes added."},
      {"MergeF", "Merge Files", "Merge animation.~CR~CR[ ~NM ]"},
      {"ConnectF", "Connect Files", "Connect animation.~CR~CR[ ~NM ]"},
      {"TRIMandSAVE", "Trim and Save", "ROZ clips all images at the size of Trimming Box."},
      {"Build_ENDs", "DAT are Built",
       "The animated props~CR[ ~NM ]~CRare successfully built.~CRSet them on your Lot and Plop the Lot on "
       "SC4-Map."},
      {"ANYCHG", "Exit A.Checker", "All changes that you made for this sequence~CRwill be canceled."},
  };
  for (const RowText& r : rows) {
    SCOPED_TRACE(r.key);
    const MessageRow* found = nullptr;
    // Linear search by exact key; a row that is missing fails the ASSERT below rather than
    // crashing on null.
    for (const MessageRow& row : messageTable()) {
      if (qstrcmp(row.key, r.key) == 0) {
        found = &row;
        break;
      }
    }
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->title, r.title);
    EXPECT_EQ(found->text, QString::fromLatin1(r.text));
  }
}

TEST_F(MessagesTest, KeysAreUnique) {
  QSet<QString> keys;
  for (const MessageRow& row : messageTable()) keys.insert(QString::fromLatin1(row.key));
  // 34 distinct keys for 34 rows, so no two rows share a key and every lookup by key finds just
  // one row.
  EXPECT_EQ(keys.size(), 34);
}

TEST_F(MessagesTest, BuildMessageGivesTheBoxItsRecordWithTheAnswerPresetTo99) {
  const MsgRec seen = buildMessage(QStringLiteral("ConfRunBAT"), QString());
  EXPECT_EQ(seen.title, QStringLiteral("[ROZ]:RUN BAT"));
  EXPECT_EQ(seen.text, QStringLiteral("Are you sure to run BAT and make NEW Animation ? "));
  EXPECT_EQ(seen.style, 68);
  EXPECT_EQ(seen.answer, 99);
  // Every message starts at 99, what a box closed without a button leaves.
  const MsgRec repeat = buildMessage(QStringLiteral("Frm_INS"), QStringLiteral("7"));
  EXPECT_EQ(repeat.text, QStringLiteral("Repeat [ 7 ]."));
  EXPECT_EQ(repeat.answer, 99);
}

}  // namespace

}  // namespace roz

namespace roz {
namespace {

// Every named message is the table's row of the same place, so the enum and
// the key texts can never drift apart.
TEST(MessageKeys, EveryMessageNamesItsRowOfTheTable) {
  // Sized by kMessageCount, so the list fails to compile if it has more names than the enum has
  // values.
  const char* const keys[kMessageCount] = {
      "Error",         "StopWork",      "CheckUp",     "MissingGMX",  "MissingBAT",  "MissingROZ",  "MissingSC4",
      "MissingBATscr", "MissingBAKscr", "TGAOverFlow", "TGAsetError", "BMPsetError", "BMPOverFlow", "MergeErr",
      "ConnectErr",    "ConfRunBAT",    "ConfLoadBMP", "Frm_INS",     "Frm_BINS",    "Frm_DEL",     "Frm_CMP",
      "Frm_STR",       "Frm_RST",       "DelFolder",   "MergeF",      "MergeS",      "ConnectF",    "TRIMandSAVE",
      "TooMuchPlanes", "Make DAT",      "Build_END",   "Build_ENDs",  "ANYCHG",      "ECC"};
  // The table and the enum must have the same count for the round trip below to cover every row.
  ASSERT_EQ(messageTable().size(), kMessageCount);
  for (int32_t i = 0; i < kMessageCount; ++i) {
    const Message m = static_cast<Message>(i);
    EXPECT_EQ(messageKey(m), QLatin1String(keys[i])) << i;
    // Set before each lookup so the comparison below reads a defined value.
    Message back = Message::Error;
    ASSERT_TRUE(messageForKey(QLatin1String(keys[i]), &back)) << keys[i];
    EXPECT_EQ(back, m);
  }
  Message none = Message::Error;
  // A key not in the table returns false.
  EXPECT_FALSE(messageForKey(QStringLiteral("NoSuchKey"), &none));
}

}  // namespace
}  // namespace roz
