// Writing a frame folder's Anim.inf and reading back what was written: the
// lines, decimals, flags and the round trip.
#include "anim_inf_fixture.h"

#include <gtest/gtest.h>

namespace roz {

namespace {

using namespace animinffix;

TEST_F(AnimInfTest, WritesTheSmallSetLineByLine) {
  SmallSet(false);
  ASSERT_TRUE(save());
  const QByteArray written = ReadInf();
  EXPECT_EQ(written, Lines(SmallSetLines(false)));
  EXPECT_EQ(written.count("\r\n"), 26 + 2 * 12);  // 6 + 6 per target, no night lines
  EXPECT_FALSE(written.endsWith("\r\n\r\n"));
  // Writing changes nothing in memory; the extra entry reads back as frame
  // FrameCount (RoundTrip).
  EXPECT_EQ(set_.pics[1].frame, -1);
}

TEST_F(AnimInfTest, NightSetHasOneMoreLinePerTarget) {
  SmallSet(true);
  ASSERT_TRUE(save());
  EXPECT_EQ(ReadInf(), Lines(SmallSetLines(true)));
}

TEST_F(AnimInfTest, RoundTrip) {
  for (bool night : {false, true}) {
    SCOPED_TRACE(night);
    SmallSet(night);
    set_.pics[0].targetCount = 2;  // a second target, and names with commas and blanks
    set_.pics[0].targetBoxes.append(Edges(0, 1, 255, 254));
    set_.pics[0].dayNames.append(QStringLiteral("a, b c.BMP"));
    set_.pics[0].alphaNames.append(QStringLiteral(" lead blank,.BMP"));
    set_.pics[0].nightNames.append(night ? QStringLiteral("n,1 .BMP") : QString());
    Touch(QStringLiteral("a, b c.BMP"));
    Touch(QStringLiteral(" lead blank,.BMP"));
    if (night) Touch(QStringLiteral("n,1 .BMP"));
    set_.modelName = QStringLiteral("My, model name");
    set_.trimmed = true;
    trimSize_ = 248;
    ASSERT_TRUE(save());
    const QVector<PictureRecord> saved = set_.pics;

    reset();
    set_.folder = dir_.path();
    ASSERT_EQ(load(), true);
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
      EXPECT_EQ(p.frame, s.frame < 0 ? 1 : s.frame);
      EXPECT_EQ(p.zoom, s.zoom);
      EXPECT_EQ(p.view, s.view);
      EXPECT_EQ(p.pictureBox.height, s.pictureBox.height);
      EXPECT_EQ(p.pictureBox.width, s.pictureBox.width);
      EXPECT_EQ(p.pictureBox.left, 0);  // only the size is stored
      ASSERT_EQ(p.targetCount, s.targetCount);
      // Arrays of TargetCount + 1 entries, the last one empty (night too).
      ASSERT_EQ(p.targetBoxes.size(), s.targetCount + 1);
      ASSERT_EQ(p.nightNames.size(), s.targetCount + 1);
      EXPECT_TRUE(p.nightAlphaNames.isEmpty());
      for (int t = 0; t < s.targetCount; ++t) {
        const Box& b = s.targetBoxes[t];
        EXPECT_EQ(p.targetBoxes[t], Completed(b.left, b.top, b.right, b.bottom));
        EXPECT_EQ(p.dayNames[t], s.dayNames[t]);
        EXPECT_EQ(p.alphaNames[t], s.alphaNames[t]);
        EXPECT_EQ(p.nightNames[t], night ? s.nightNames[t] : QString());
      }
      EXPECT_EQ(p.dayNames.last(), QString());
    }
    // The extra entry, frame -1 in memory before saving, reads back as FrameCount.
    EXPECT_EQ(set_.pics[1].frame, 1);
    // The empty content box (-1 edges) comes back with a zero size.
    EXPECT_EQ(set_.pics[1].targetBoxes[0], Completed(-1, -1, -1, -1));
    // Written again, the file is the same.
    const QByteArray first = ReadInf();
    ASSERT_TRUE(save());
    EXPECT_EQ(ReadInf(), first);
  }
}

TEST_F(AnimInfTest, DecimalsAreWrittenWithAPointAndReadWithEither) {
  SmallSet(false);
  set_.modelSize = ModelSize{1.5, 0.000125, 1234567.875};
  ASSERT_TRUE(save());
  const QList<QByteArray> lines = ReadInf().split('\n');
  EXPECT_EQ(lines[7], QByteArray("1.5\r"));
  EXPECT_EQ(lines[8], QByteArray("0.000125\r"));
  EXPECT_EQ(lines[9], QByteArray("1234567.875\r"));
  reset();
  set_.folder = dir_.path();
  ASSERT_EQ(load(), true);
  EXPECT_EQ(set_.modelSize, (ModelSize{1.5, 0.000125, 1234567.875}));

  // Blanks around the value are skipped and a value without a decimal part
  // reads; like every single-value line, the value ends at a comma (the
  // writer never writes one).
  QStringList l = SmallSetLines(false);
  l[7] = QStringLiteral("  12.5 ");
  l[8] = QStringLiteral("7");
  l[9] = QStringLiteral("3,25");
  WriteInf(Lines(l));
  ASSERT_EQ(load(), true);
  EXPECT_EQ(set_.modelSize, (ModelSize{12.5, 7, 3}));
}

TEST_F(AnimInfTest, FlagLines) {
  SmallSet(false);
  struct Case {
    const char* text;
    bool want;
  };
  const Case cases[] = {{"-1", true},   {"True", true},  {" True ", true}, {"True,x", true},
                        {"0", false},   {"true", false}, {"TRUE", false},  {"yes", false},
                        {"", false},    {"1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QStringList l = SmallSetLines(false);
    l[4] = QString::fromLatin1(c.text);  // trimmed flag (the night flag would add lines)
    WriteInf(Lines(l));
    set_.trimmed = !c.want;
    ASSERT_EQ(load(), true);
    EXPECT_EQ(set_.trimmed, c.want);
  }
  SmallSet(true);
  QStringList l = SmallSetLines(true);
  l[3] = QStringLiteral("True");
  WriteInf(Lines(l));
  set_.nightPresent = false;
  ASSERT_EQ(load(), true);
  EXPECT_TRUE(set_.nightPresent);
}

TEST_F(AnimInfTest, FrameSizeRule) {
  SmallSet(false);
  struct Case {
    const char* trimmed;
    const char* line11;
    int before;
    int want;
  };
  const Case cases[] = {
      {"-1", " 124 ", 248, 124}, {"-1", " 248 ", 124, 248},
      {"-1", " 200 ", 124, 124}, {"-1", " 200 ", 248, 248},  // kept as it was
      {"0", " 124 ", 124, 248},  {"0", " 200 ", 124, 248},   // untrimmed: always 248
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.trimmed << c.line11 << c.before);
    QStringList l = SmallSetLines(false);
    l[4] = QString::fromLatin1(c.trimmed);
    l[10] = QString::fromLatin1(c.line11);
    WriteInf(Lines(l));
    trimSize_ = c.before;
    ASSERT_EQ(load(), true);
    EXPECT_EQ(trimSize_, c.want);
  }
}

TEST_F(AnimInfTest, VersionAndReservedLinesAreNotChecked) {
  SmallSet(false);
  QStringList l = SmallSetLines(false);
  l[11] = QStringLiteral("9.9");
  for (int i = 12; i < 26; ++i) l[i] = QStringLiteral("anything, at all");
  l << QStringLiteral("lines after the last record are never read") << QStringLiteral("x");
  WriteInf(Lines(l));
  EXPECT_EQ(load(), true);
  // Lines ended by LF alone read the same.
  WriteInf(Lines(SmallSetLines(false)).replace("\r\n", "\n"));
  EXPECT_EQ(load(), true);
}

TEST_F(AnimInfTest, NoRecordsAtAll) {
  set_.modelName = QStringLiteral("Empty");
  trimSize_ = 124;
  ASSERT_TRUE(save());
  EXPECT_EQ(ReadInf().count("\r\n"), 26);
  set_.pics = {PictureRecord{}, PictureRecord{}, PictureRecord{}};
  ASSERT_EQ(load(), true);
  EXPECT_EQ(set_.picCount, 0);
  ASSERT_EQ(set_.pics.size(), 1);
  EXPECT_EQ(set_.pics[0], PictureRecord{});
}

TEST_F(AnimInfTest, WritingIntoAnImpossiblePlaceFailsAndKeepsTheOldFile) {
  SmallSet(false);
  ASSERT_TRUE(save());
  const QByteArray old = ReadInf();
  // A frame folder whose parent is a regular file.
  Touch(QStringLiteral("plain"));
  set_.folder = Path(QStringLiteral("plain/sub"));
  EXPECT_FALSE(save());
  set_.folder = dir_.path();
  EXPECT_EQ(ReadInf(), old);
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).filter(QStringLiteral("Anim")).size(), 1);
}

TEST_F(AnimInfTest, PicCountPastTheArrayWritesWhatExists) {
  SmallSet(false);
  set_.picCount = 10;
  set_.pics.resize(2);
  ASSERT_TRUE(save());
  ASSERT_EQ(load(), true);
  EXPECT_EQ(set_.picCount, 2);
}

TEST(PlainFileName, Table) {
  struct Case {
    const char* name;
    bool plain;
  };
  const Case cases[] = {{"a.BMP", true}, {"a, b c.BMP", true}, {"...", true}, {".hidden", true},
                        {"", false},     {".", false},         {"..", false}, {"a/b", false},
                        {"a\\b", false}, {"/", false},         {"C:\\x", false}};
  for (const Case& c : cases) EXPECT_EQ(isPlainFileName(QString::fromLatin1(c.name)), c.plain) << c.name;
  EXPECT_FALSE(isPlainFileName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
}

}  // namespace

}  // namespace roz
