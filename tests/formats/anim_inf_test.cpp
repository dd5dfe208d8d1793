// Anim.inf over bytes: the lines, decimals, flags and limits the codec
// writes and reads, the round trip, the pictures the records name with their
// lines, and files cut short or damaged. The file on disk, and the check that
// the named pictures are in the folder, are tested with the frame folder
// (tests/framesets/anim_inf_file_test.cpp).
#include "formats/anim_inf.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "core/name_check.h"
#include "formats/anim_inf_lines.h"
#include "support/row_name.h"

namespace roz {

// gtest finds this printer by argument lookup in namespace roz, so a failed comparison of
// NamedPicture lists shows each name and its line.
void PrintTo(const NamedPicture& picture, std::ostream* os) {
  *os << '"' << picture.name.toStdString() << "\" line " << picture.line;
}

namespace {

using namespace animinffix;

// Holds a set and its trimming size the way a window does, so each test writes from and reads into
// the same two members.
class AnimInfBytesTest : public testing::Test {
 protected:
  void SmallSet(bool night) {
    set_ = SmallSetValue(night);
    // SmallSetLines writes 124 as the trimming size, so the fixture must match it for the bytes to
    // compare equal.
    trimSize_ = 124;
  }
  QByteArray format() const { return formatAnimInf(set_, trimSize_); }
  static AnimInfParse parse(const QByteArray& bytes) { return parseAnimInf(bytes); }
  // The set and trimming size a window holds, read as it reads a file:
  // nothing changes when the bytes cannot be read.
  bool load(const QByteArray& bytes) {
    AnimInfParse read = parse(bytes);
    if (!read.ok()) return false;
    // trimSizeAfterReading takes the whole read value, so it has to run before the set is moved
    // out of it.
    trimSize_ = trimSizeAfterReading(read.value, trimSize_);
    set_ = std::move(read.value.set);
    return true;
  }

  FrameSet set_;
  int32_t trimSize_ = 124;
};

TEST_F(AnimInfBytesTest, WritesTheSmallSetLineByLine) {
  SmallSet(false);
  const QByteArray written = format();
  EXPECT_EQ(written, Lines(SmallSetLines(false)));
  EXPECT_EQ(written.count("\r\n"), 26 + 2 * 12);  // 6 + 6 per target, no night lines
  // No empty line follows the last record.
  EXPECT_FALSE(written.endsWith("\r\n\r\n"));
  // Writing changes nothing in memory; the extra entry reads back as frame
  // FrameCount (RoundTrip).
  EXPECT_EQ(set_.pics[1].frame, -1);
}

TEST_F(AnimInfBytesTest, NightSetHasOneMoreLinePerTarget) {
  SmallSet(true);
  // The night name adds one line after each target's alpha name, so both records grow by one line.
  EXPECT_EQ(format(), Lines(SmallSetLines(true)));
}

// Runs the round trip once by day and once by night; the instantiation names the rows Day and
// Night.
class AnimInfRoundTripTest : public AnimInfBytesTest, public testing::WithParamInterface<bool> {};

TEST_P(AnimInfRoundTripTest, ReadsBackWhatWasWritten) {
  const bool night = GetParam();
  SmallSet(night);
  // Commas and blanks inside names and the model name must come back whole; unlike number lines,
  // name lines are not cut at a comma.
  set_.pics[0].targetCount = 2;  // a second target, and names with commas and blanks
  set_.pics[0].targetBoxes.append(Edges(0, 1, 255, 254));
  set_.pics[0].dayNames.append(QStringLiteral("a, b c.BMP"));
  set_.pics[0].alphaNames.append(QStringLiteral(" lead blank,.BMP"));
  // By day, an empty entry keeps the night list one per target, like the other lists.
  set_.pics[0].nightNames.append(night ? QStringLiteral("n,1 .BMP") : QString());
  set_.modelName = QStringLiteral("My, model name");
  set_.trimmed = true;
  trimSize_ = 248;
  const QByteArray written = format();
  // saved keeps the records as they were written, since set_ is emptied before the read.
  const QVector<PictureRecord> saved = set_.pics;

  set_ = FrameSet();
  // Starting at 124 shows that the 248 comes from the file, because a trimmed set takes the
  // written size.
  trimSize_ = 124;
  ASSERT_EQ(load(written), true);
  EXPECT_EQ(set_.modelName, QStringLiteral("My, model name"));
  EXPECT_EQ(set_.frameCount, 1);
  EXPECT_EQ(set_.picCount, 2);
  EXPECT_EQ(set_.nightPresent, night);
  EXPECT_TRUE(set_.trimmed);
  EXPECT_EQ(set_.groupIdText, QStringLiteral("AB12CD34"));
  EXPECT_EQ(set_.instanceIdText, QStringLiteral("56780000"));
  EXPECT_EQ(set_.modelSize, (ModelSize{12, 3.25, 7.5}));
  EXPECT_EQ(trimSize_, 248);
  ASSERT_EQ(set_.pics.size(), 3);  // PicCount + 1, the last one empty
  EXPECT_EQ(set_.pics[2], PictureRecord{});
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const PictureRecord& p = set_.pics[i];
    const PictureRecord& s = saved[i];
    // s.frame < 0 picks out the extra entry, which reads back as FrameCount; every other frame
    // comes back unchanged.
    EXPECT_EQ(p.frame, s.frame < 0 ? 1 : s.frame);
    EXPECT_EQ(p.zoom, s.zoom);
    EXPECT_EQ(p.view, s.view);
    EXPECT_EQ(p.pictureSize.height, s.pictureSize.height);
    EXPECT_EQ(p.pictureSize.width, s.pictureSize.width);
    ASSERT_EQ(p.targetCount, s.targetCount);
    // Arrays of TargetCount + 1 entries, the last one empty (night too).
    ASSERT_EQ(p.targetBoxes.size(), s.targetCount + 1);
    ASSERT_EQ(p.nightNames.size(), s.targetCount + 1);
    // Night alpha names are never written, so none come back even though the set held one per
    // record.
    EXPECT_TRUE(p.nightAlphaNames.isEmpty());
    for (int t = 0; t < s.targetCount; ++t) {
      const PixelBox& b = s.targetBoxes[t];
      // Each box is compared with the box the reader completes from the same four edges, not with
      // the one held in memory.
      EXPECT_EQ(p.targetBoxes[t], Completed(b.left, b.top, b.right, b.bottom));
      EXPECT_EQ(p.dayNames[t], s.dayNames[t]);
      EXPECT_EQ(p.alphaNames[t], s.alphaNames[t]);
      // By day, the night names read back empty whatever memory held.
      EXPECT_EQ(p.nightNames[t], night ? s.nightNames[t] : QString());
    }
    // The extra, empty entry closes the day names too.
    EXPECT_EQ(p.dayNames.last(), QString());
  }
  // The extra entry, frame -1 in memory before saving, reads back as FrameCount.
  EXPECT_EQ(set_.pics[1].frame, 1);
  // The empty content box (-1 edges) comes back with a zero size.
  EXPECT_EQ(set_.pics[1].targetBoxes[0], Completed(-1, -1, -1, -1));
  // Written again, the bytes are the same.
  EXPECT_EQ(format(), written);
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, AnimInfRoundTripTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Night" : "Day"; });

TEST_F(AnimInfBytesTest, DecimalsAreWrittenWithAPointAndReadWithEither) {
  SmallSet(false);
  set_.modelSize = ModelSize{1.5, 0.000125, 1234567.875};
  const QByteArray written = format();
  // Splitting at LF leaves each CR on its line; entries 7 to 9 hold the model's three sizes.
  const QList<QByteArray> lines = written.split('\n');
  EXPECT_EQ(lines[7], QByteArray("1.5\r"));
  EXPECT_EQ(lines[8], QByteArray("0.000125\r"));
  EXPECT_EQ(lines[9], QByteArray("1234567.875\r"));
  set_ = FrameSet();
  ASSERT_EQ(load(written), true);
  EXPECT_EQ(set_.modelSize, (ModelSize{1.5, 0.000125, 1234567.875}));

  // Blanks around the value are skipped and a value without a decimal part
  // reads; like every single-value line, the value ends at a comma (the
  // writer never writes one).
  QStringList l = SmallSetLines(false);
  // "  12.5 " reads as 12.5, "7" reads as 7, and "3,25" stops at the comma and reads as 3.
  l[7] = QStringLiteral("  12.5 ");
  l[8] = QStringLiteral("7");
  l[9] = QStringLiteral("3,25");
  ASSERT_EQ(load(Lines(l)), true);
  EXPECT_EQ(set_.modelSize, (ModelSize{12.5, 7, 3}));
}

struct FlagLine {
  const char* name;
  const char* text;
  bool want;
};

class AnimInfFlagLineTest : public AnimInfBytesTest, public testing::WithParamInterface<FlagLine> {};

TEST_P(AnimInfFlagLineTest, TrimmedFlagReadsOnlyMinusOneAndTrue) {
  SmallSet(false);
  QStringList l = SmallSetLines(false);
  // Entry 4 is the trimmed flag; changing it leaves the line count alone.
  l[4] = QString::fromLatin1(GetParam().text);  // trimmed flag (the night flag would add lines)
  // Starting from the opposite value shows that the flag really came from the file.
  set_.trimmed = !GetParam().want;
  ASSERT_EQ(load(Lines(l)), true);
  EXPECT_EQ(set_.trimmed, GetParam().want);
}

// Only "-1" and "True" in exactly that case read as set, whatever blanks surround them and
// whatever follows a comma; "1" and every other spelling read as clear.
INSTANTIATE_TEST_SUITE_P(Texts, AnimInfFlagLineTest,
                         testing::Values(FlagLine{"MinusOne", "-1", true}, FlagLine{"True", "True", true},
                                         FlagLine{"TrueInBlanks", " True ", true},
                                         FlagLine{"TrueBeforeAComma", "True,x", true}, FlagLine{"Zero", "0", false},
                                         FlagLine{"LowerCaseTrue", "true", false},
                                         FlagLine{"UpperCaseTrue", "TRUE", false}, FlagLine{"Yes", "yes", false},
                                         FlagLine{"Empty", "", false}, FlagLine{"One", "1", false}),
                         test::RowName());

TEST_F(AnimInfBytesTest, NightFlagReadsTrue) {
  SmallSet(true);
  QStringList l = SmallSetLines(true);
  // Entry 3 is the night flag; "True" in place of "-1" keeps the night lines in place.
  l[3] = QStringLiteral("True");
  set_.nightPresent = false;
  ASSERT_EQ(load(Lines(l)), true);
  EXPECT_TRUE(set_.nightPresent);
}

// One row: the trimmed flag text, the text of the trimming size line, the size held before the
// read, and the size expected after it.
struct FrameSize {
  const char* name;
  const char* trimmed;
  const char* line11;
  int before;
  int want;
};

class AnimInfFrameSizeTest : public AnimInfBytesTest, public testing::WithParamInterface<FrameSize> {};

TEST_P(AnimInfFrameSizeTest, TrimmingSizeAfterReading) {
  const FrameSize& c = GetParam();
  SmallSet(false);
  QStringList l = SmallSetLines(false);
  l[4] = QString::fromLatin1(c.trimmed);
  // Entry 10 holds the trimming size.
  l[10] = QString::fromLatin1(c.line11);
  trimSize_ = c.before;
  ASSERT_EQ(load(Lines(l)), true);
  EXPECT_EQ(trimSize_, c.want);
}

// A trimmed set takes 124 or 248 from the file and keeps the size it held for any other value; an
// untrimmed set always gets 248, so a 124 read untrimmed still yields 248.
INSTANTIATE_TEST_SUITE_P(Sizes, AnimInfFrameSizeTest,
                         testing::Values(FrameSize{"Trimmed124", "-1", " 124 ", 248, 124},
                                         FrameSize{"Trimmed248", "-1", " 248 ", 124, 248},
                                         // Kept as it was.
                                         FrameSize{"TrimmedOddSizeKeeps124", "-1", " 200 ", 124, 124},
                                         FrameSize{"TrimmedOddSizeKeeps248", "-1", " 200 ", 248, 248},
                                         // Untrimmed: always 248.
                                         FrameSize{"Untrimmed124", "0", " 124 ", 124, 248},
                                         FrameSize{"UntrimmedOddSize", "0", " 200 ", 124, 248}),
                         test::RowName());

TEST_F(AnimInfBytesTest, VersionAndReservedLinesAreNotChecked) {
  SmallSet(false);
  QStringList l = SmallSetLines(false);
  // Entry 11 is the version and entries 12 to 25 are the reserved lines; their text may be
  // anything.
  l[11] = QStringLiteral("9.9");
  for (int i = 12; i < 26; ++i) l[i] = QStringLiteral("anything, at all");
  l << QStringLiteral("lines after the last record are never read") << QStringLiteral("x");
  EXPECT_EQ(load(Lines(l)), true);
  // Lines ended by LF alone read the same.
  EXPECT_EQ(load(Lines(SmallSetLines(false)).replace("\r\n", "\n")), true);
}

TEST_F(AnimInfBytesTest, NoRecordsAtAll) {
  set_.modelName = QStringLiteral("Empty");
  trimSize_ = 124;
  const QByteArray written = format();
  // An empty set writes only the 26 head lines.
  EXPECT_EQ(written.count("\r\n"), 26);
  // Spare entries placed here beforehand must not survive the read.
  set_.pics = {PictureRecord{}, PictureRecord{}, PictureRecord{}};
  ASSERT_EQ(load(written), true);
  EXPECT_EQ(set_.picCount, 0);
  // With PicCount 0 the reader still leaves one empty record, PicCount + 1 as with any count.
  ASSERT_EQ(set_.pics.size(), 1);
  EXPECT_EQ(set_.pics[0], PictureRecord{});
}

TEST_F(AnimInfBytesTest, PicCountPastTheArrayWritesWhatExists) {
  SmallSet(false);
  set_.picCount = 10;
  set_.pics.resize(2);
  // The writer wrote only the two records that exist, with a count of 2, because a count past the
  // remaining lines would not read back.
  ASSERT_EQ(load(format()), true);
  EXPECT_EQ(set_.picCount, 2);
}

struct PlainName {
  const char* name;
  const char* text;
  bool plain;
};

class PlainFileNameTest : public testing::TestWithParam<PlainName> {};

TEST_P(PlainFileNameTest, NamesAFileInsideTheFolder) {
  EXPECT_EQ(isPlainFileName(QString::fromLatin1(GetParam().text)), GetParam().plain);
}

// "..." and ".hidden" are plain names; an empty name, ".", "..", any slash or backslash, and a
// drive path are not.
INSTANTIATE_TEST_SUITE_P(Names, PlainFileNameTest,
                         testing::Values(PlainName{"Picture", "a.BMP", true},
                                         PlainName{"CommaAndBlank", "a, b c.BMP", true},
                                         PlainName{"ThreeDots", "...", true}, PlainName{"LeadingDot", ".hidden", true},
                                         PlainName{"Empty", "", false}, PlainName{"Dot", ".", false},
                                         PlainName{"DotDot", "..", false}, PlainName{"Slash", "a/b", false},
                                         PlainName{"Backslash", "a\\b", false}, PlainName{"Root", "/", false},
                                         PlainName{"DrivePath", "C:\\x", false}),
                         test::RowName());

TEST(PlainFileName, ANulMakesNoPlainName) {
  // A NUL inside the name refuses it, even between plain characters.
  EXPECT_FALSE(isPlainFileName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
}

// ---- The pictures the records name ---------------------------------------

// Each named picture comes with the line (from 1) that names it, in the order
// the folder's reader checks them: a target's day and alpha names, then its
// night name.
TEST_F(AnimInfBytesTest, NamesEachPictureWithItsLine) {
  SmallSet(true);
  const AnimInfParse read = parse(format());
  ASSERT_TRUE(read.ok());
  const QVector<NamedPicture> want = {
      {QStringLiteral("Fountain_000000_Z1S_DT00.BMP"), 37}, {QStringLiteral("Fountain_000000_Z1S_DA00.BMP"), 38},
      {QStringLiteral("Fountain_000000_Z1S_NT00.BMP"), 39}, {QStringLiteral("Fountain_CGF____Z1S_DT00.BMP"), 50},
      {QStringLiteral("Fountain_CGF____Z1S_DA00.BMP"), 51}, {QStringLiteral("Fountain_CGF____Z1S_NT00.BMP"), 52},
  };
  EXPECT_EQ(read.pictures, want);
}

// A failed read keeps the pictures named before the line found wrong, so that
// the folder's reader can still report one of them missing first; a day name
// whose alpha line is wrong is not among them (the pair is checked together).
TEST_F(AnimInfBytesTest, AFailedReadKeepsThePicturesNamedBeforeIt) {
  SmallSet(true);
  QStringList l = SmallSetLines(true);
  l[46 - 1] = QStringLiteral("-");  // a box edge of the second record
  AnimInfParse read = parse(Lines(l));
  EXPECT_EQ(read.error, AnimInfError::Records);
  // The error keeps the line, counted from 1, where the read stopped.
  EXPECT_EQ(read.line, 46);
  EXPECT_EQ(read.pictures, (QVector<NamedPicture>{{QStringLiteral("Fountain_000000_Z1S_DT00.BMP"), 37},
                                                  {QStringLiteral("Fountain_000000_Z1S_DA00.BMP"), 38},
                                                  {QStringLiteral("Fountain_000000_Z1S_NT00.BMP"), 39}}));
  l = SmallSetLines(true);
  l[38 - 1] = QStringLiteral("../x.BMP");  // the first alpha name
  read = parse(Lines(l));
  EXPECT_EQ(read.line, 38);
  // The bad alpha name drops its day name too, so nothing is kept.
  EXPECT_TRUE(read.pictures.isEmpty());
  l = SmallSetLines(true);
  l[39 - 1] = QString();  // the first night name
  read = parse(Lines(l));
  EXPECT_EQ(read.line, 39);
  // An empty night name stops the read only after the day and alpha names of the same target are
  // kept.
  EXPECT_EQ(read.pictures, (QVector<NamedPicture>{{QStringLiteral("Fountain_000000_Z1S_DT00.BMP"), 37},
                                                  {QStringLiteral("Fountain_000000_Z1S_DA00.BMP"), 38}}));
}

// ---- Bytes that cannot be read ------------------------------------------

TEST_F(AnimInfBytesTest, TruncatedBytesChangeNothing) {
  SmallSet(false);
  // 41 lines: the 26 head lines, record 0's twelve lines and three lines of record 1.
  const QByteArray bytes = Lines(SmallSetLines(false).mid(0, 26 + 12 + 3));  // ends in the middle of the second record
  set_ = FrameSet();
  set_.modelName = QStringLiteral("Kept");
  EXPECT_EQ(load(bytes), false);
  EXPECT_EQ(set_.modelName, QStringLiteral("Kept"));
  // A failed read sets no field: the ids and the frame count keep the values the set held.
  EXPECT_EQ(set_.groupIdText, QString());
  EXPECT_EQ(set_.frameCount, 0);
  EXPECT_EQ(parse(bytes).error, AnimInfError::Records);
}

TEST_F(AnimInfBytesTest, ReasonsOfAFailedRead) {
  SmallSet(false);
  const QStringList l = SmallSetLines(false);
  struct Case {
    const char* name;
    QByteArray bytes;
    AnimInfError want;
  };
  const Case cases[] = {
      {"whole", Lines(l), AnimInfError::None},
      {"head cut short", Lines(l.mid(0, 20)), AnimInfError::Head},
      {"bad frame count", Lines(QStringList(l).replaceInStrings(QStringLiteral(" 1 "), QStringLiteral("x"))),
       AnimInfError::Head},
      {"records cut short", Lines(l.mid(0, 30)), AnimInfError::Records},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.bytes).error, c.want) << c.name;
  // The set reads with no folder and writes the same bytes.
  const AnimInfParse parsed = parse(Lines(l));
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.value.trimSize, 124);
  // Bytes carry no folder, so the parsed set has an empty one.
  EXPECT_EQ(parsed.value.set.folder, QString());
  // The parsed value writes back the same bytes it came from.
  EXPECT_EQ(formatAnimInf(parsed.value.set, parsed.value.trimSize), Lines(l));
}

TEST_F(AnimInfBytesTest, EveryShorterFileIsUnreadable) {
  SmallSet(true);
  const QStringList l = SmallSetLines(true);
  // Every prefix, from no bytes at all up to one line short, must be refused.
  for (qsizetype n = 0; n < l.size(); ++n) EXPECT_EQ(load(Lines(l.mid(0, n))), false) << n << " lines";
  // The last line without its line end still counts.
  QByteArray noEnd = Lines(l);
  // chop(2) drops the final CRLF.
  noEnd.chop(2);
  EXPECT_EQ(load(noEnd), true);
}

struct Malformed {
  const char* name;
  int line;  // 0-based line of SmallSetLines to replace
  const char* text;
};

class AnimInfMalformedTest : public AnimInfBytesTest, public testing::WithParamInterface<Malformed> {};

TEST_P(AnimInfMalformedTest, IsUnreadable) {
  SmallSet(false);
  QStringList l = SmallSetLines(false);
  l[GetParam().line] = QString::fromLatin1(GetParam().text);
  EXPECT_EQ(load(Lines(l)), false);
  // Reading the same bytes a second time is refused as well.
  EXPECT_EQ(load(Lines(l)), false);
}

// Entries follow SmallSetLines by day: 1 frame count, 2 picture count, 7 to 10 sizes and trimming
// size, 26 to 31 record 0's frame, zoom, view, height, width and target count, 32 to 35 its edges,
// 36 and 37 its names; whole-number lines refuse "1.5", "1e3" and "0x100".
INSTANTIATE_TEST_SUITE_P(
    Rows, AnimInfMalformedTest,
    testing::Values(Malformed{"frame count not a number", 1, "one"}, Malformed{"frame count empty", 1, ""},
                    Malformed{"frame count 999,991", 1, " 999991 "}, Malformed{"frame count negative", 1, "-1 "},
                    Malformed{"frame count with a fraction", 1, " 1.5 "},
                    Malformed{"frame count past 32 bits", 1, " 4294967297 "},
                    Malformed{"picture count not a number", 2, "2x"}, Malformed{"picture count negative", 2, "-2 "},
                    Malformed{"picture count past the remaining lines", 2, " 3 "},
                    Malformed{"picture count huge", 2, " 2147483647 "}, Malformed{"width not a number", 7, "wide"},
                    Malformed{"height two separators", 8, "1.2.3"}, Malformed{"depth empty", 9, ""},
                    Malformed{"trim size not a number", 10, "big"}, Malformed{"record frame not a number", 26, "zero"},
                    Malformed{"record zoom empty", 27, ""}, Malformed{"record view not a number", 28, "--1"},
                    Malformed{"picture height not a number", 29, "1e3"},
                    Malformed{"picture width not a number", 30, "0x100"}, Malformed{"target count 0", 31, " 0 "},
                    Malformed{"target count 101", 31, " 101 "}, Malformed{"target count negative", 31, "-5 "},
                    Malformed{"target count past the lines", 31, " 2 "}, Malformed{"box edge not a number", 32, "ten"},
                    Malformed{"box edge past 32 bits", 35, " 99999999999 "}, Malformed{"model name empty", 0, ""},
                    Malformed{"model name with a separator", 0, "a/b"},
                    Malformed{"model name with a backslash", 0, "a\\b"}, Malformed{"model name ..", 0, ".."},
                    Malformed{"day name with a separator", 36, "../Fountain_000000_Z1S_DT00.BMP"},
                    Malformed{"day name with a backslash", 36, "..\\Fountain_000000_Z1S_DT00.BMP"},
                    Malformed{"day name absolute", 36, "/etc/passwd"}, Malformed{"day name ..", 36, ".."},
                    Malformed{"day name .", 36, "."}, Malformed{"day name empty", 36, ""},
                    Malformed{"alpha name with a separator", 37, "sub/Fountain_000000_Z1S_DA00.BMP"},
                    Malformed{"alpha name ..", 37, ".."}),
    [](const testing::TestParamInfo<Malformed>& info) {
      // "..", "." and "past 32 bits" rows differ only in their punctuation.
      std::string name = info.param.name;
      // Each suffix is replaced only at the end: "model name .." becomes "model name dot dot" and
      // "day name ." becomes "day name dot".
      for (const auto& [from, to] : {std::pair<std::string, std::string>{" ..", " dot dot"}, {" .", " dot"}})
        if (name.size() >= from.size() && name.compare(name.size() - from.size(), from.size(), from) == 0)
          name.replace(name.size() - from.size(), from.size(), to);
      return test::rowName(name);
    });

TEST_F(AnimInfBytesTest, TheLimitsThemselvesAreReadable) {
  SmallSet(false);
  QStringList l = SmallSetLines(false);
  // A frame count of 999990 reads, while the malformed rows show that 999991 is refused.
  l[1] = QStringLiteral(" 999990 ");
  EXPECT_EQ(load(Lines(l)), true);
  EXPECT_EQ(set_.frameCount, 999990);
}

struct NightName {
  const char* name;
  const char* text;
};

class AnimInfNightNameTest : public AnimInfBytesTest, public testing::WithParamInterface<NightName> {};

TEST_P(AnimInfNightNameTest, IsCheckedToo) {
  SmallSet(true);
  QStringList l = SmallSetLines(true);
  // The 26 head lines, record 0's six lines, its four edges and its day and alpha names put its
  // night name at entry 38.
  l[26 + 12] = QString::fromLatin1(GetParam().text);  // night name of record 0
  EXPECT_EQ(load(Lines(l)), false);
}

// The night name is checked like the day name: an empty name, "..", a slash or a backslash refuses
// the file.
INSTANTIATE_TEST_SUITE_P(Names, AnimInfNightNameTest,
                         testing::Values(NightName{"Empty", ""}, NightName{"DotDot", ".."},
                                         NightName{"WithASeparator", "x/y.BMP"},
                                         NightName{"WithABackslash", "x\\y.BMP"}),
                         test::RowName());

TEST_F(AnimInfBytesTest, HundredTargetsIsTheLimit) {
  set_.modelName = QStringLiteral("Big");
  // Frame count 0 with one record; the hundred targets carry distinct day and alpha names and no
  // night names.
  set_.frameCount = 0;
  set_.picCount = 1;
  set_.pics.resize(1);
  PictureRecord& p = set_.pics[0];
  p.targetCount = 100;
  for (int t = 0; t < 100; ++t) {
    p.targetBoxes.append(Edges(0, 0, 255, 255));
    p.dayNames.append(QStringLiteral("D%1.BMP").arg(t));
    p.alphaNames.append(QStringLiteral("A%1.BMP").arg(t));
  }
  // 100 targets write and read back, while the malformed rows show that 101 is refused.
  ASSERT_EQ(load(format()), true);
  EXPECT_EQ(set_.pics[0].targetCount, 100);
}

TEST_F(AnimInfBytesTest, RandomDamageNeverCrashes) {
  SmallSet(true);
  const QByteArray good = format();
  // A fixed seed repeats the same 400 damaged files on every run.
  QRandomGenerator rng(1234);
  // Replacement bytes come from the characters the lines are made of: digits, blank, signs,
  // separators, line ends, a slash and flag letters.
  const char alphabet[] = "0123456789 -,.\r\n/Tx";
  for (int i = 0; i < 400; ++i) {
    QByteArray bytes = good;
    const int edits = 1 + rng.bounded(4);
    for (int e = 0; e < edits; ++e) {
      const int at = rng.bounded(int(bytes.size()));
      switch (rng.bounded(3)) {
        case 0:
          // sizeof minus 1 leaves out the literal's terminating NUL.
          bytes[at] = alphabet[rng.bounded(int(sizeof(alphabet) - 1))];
          break;
        case 1:
          bytes.remove(at, 1 + rng.bounded(8));
          break;
        default:
          bytes.truncate(at);
          break;
      }
      // Stopping once the bytes are empty keeps the next edit from asking for a position in no
      // bytes.
      if (bytes.isEmpty()) break;
    }
    const bool result = load(bytes);
    ASSERT_TRUE(result == true || result == false);
    // Each read either fails, keeping the frame count from an earlier good read or from the start,
    // or takes one within the limit, so the count stays in range.
    ASSERT_GE(set_.frameCount, 0);
    ASSERT_LE(set_.frameCount, kMaxAnimFrameCount);
  }
}

// ---- The head alone -----------------------------------------------------

TEST_F(AnimInfBytesTest, TheHeadGivesNameAndIds) {
  SmallSet(false);
  // The head alone yields the model name and the two ids without reading any record.
  std::optional<AnimInfHead> head = parseAnimInfHead(format());
  ASSERT_TRUE(head);
  EXPECT_TRUE(head->idsRead);
  EXPECT_EQ(head->modelName, QStringLiteral("Fountain"));
  EXPECT_EQ(head->groupId, QStringLiteral("AB12CD34"));
  EXPECT_EQ(head->instanceId, QStringLiteral("56780000"));

  // Seven lines are enough; of six only the name is taken.
  const QStringList l = SmallSetLines(false);
  // Seven lines reach the instance id on the seventh line.
  head = parseAnimInfHead(Lines(l.mid(0, 7)));
  ASSERT_TRUE(head);
  EXPECT_TRUE(head->idsRead);
  // Six lines end before the instance id, so only the name is taken and the ids stay empty.
  head = parseAnimInfHead(Lines(QStringList{QStringLiteral("Other")} + l.mid(1, 5)));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->modelName, QStringLiteral("Other"));
  EXPECT_FALSE(head->idsRead);
  EXPECT_EQ(head->groupId, QString());

  // A name that is no plain file name is not taken.
  EXPECT_FALSE(parseAnimInfHead(Lines(QStringList{QStringLiteral("../x")} + l.mid(1, 6))));
}

}  // namespace

}  // namespace roz
