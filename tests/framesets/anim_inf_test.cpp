#include "framesets/anim_inf_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include "model_test_print.h"

namespace roz {

namespace {

QByteArray Lines(const QStringList& lines) {
  QByteArray out;
  for (const QString& l : lines) out += l.toLocal8Bit() + "\r\n";
  return out;
}

Box Edges(int left, int top, int right, int bottom) {
  Box b;
  b.left = left;
  b.top = top;
  b.right = right;
  b.bottom = bottom;
  return b;
}

// The box as the reader completes it.
Box Completed(int left, int top, int right, int bottom) {
  Box b = Edges(left, top, right, bottom);
  b.y = top;
  b.x = left;
  b.height = bottom - top + 1;
  b.width = right - left + 1;
  return b;
}

class AnimInfTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    set_.folder = dir_.path();
  }

  // The set and trimming size a window holds, saved and loaded as it does.
  void reset() {
    set_ = FrameSet();
    trimSize_ = 124;
  }
  bool save() const { return writeAnimInf(set_, trimSize_, set_.folder); }
  bool load() {
    AnimInfParse read = readAnimInf(set_.folder);
    if (!read.ok()) return false;
    trimSize_ = trimSizeAfterReading(read.value, trimSize_);
    set_ = std::move(read.value.set);
    return true;
  }

  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  void Touch(const QString& name) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  void WriteInf(const QByteArray& bytes) {
    QFile f(Path(QStringLiteral("Anim.inf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray ReadInf() const {
    QFile f(Path(QStringLiteral("Anim.inf")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // A small set as the intake leaves it: one frame and the extra entry (frame
  // -1) of zoom index 0, view index 0, one target each.
  void SmallSet(bool night) {
    set_.modelName = QStringLiteral("Fountain");
    set_.frameCount = 1;
    set_.picCount = 2;
    set_.nightPresent = night;
    set_.trimmed = false;
    set_.groupIdText = QStringLiteral("AB12CD34");
    set_.instanceIdText = QStringLiteral("56780000");
    set_.modelSize = ModelSize{12, 3.25, 7.5};
    trimSize_ = 124;
    set_.pics.resize(3);  // spare entries past PicCount are not written
    const char* frames[] = {"000000", "CGF___"};
    for (int i = 0; i < 2; ++i) {
      PictureRecord& p = set_.pics[i];
      p.frame = i == 0 ? 0 : -1;
      p.pictureBox.height = 256;
      p.pictureBox.width = 256;
      p.targetCount = 1;
      p.targetBoxes = {i == 0 ? Edges(10, 20, 200, 250) : Edges(-1, -1, -1, -1)};
      const QString stem = QStringLiteral("Fountain_%1_Z1S_").arg(QLatin1String(frames[i]));
      p.dayNames = {stem + QStringLiteral("DT00.BMP")};
      p.alphaNames = {stem + QStringLiteral("DA00.BMP")};
      p.nightNames = {night ? stem + QStringLiteral("NT00.BMP") : QString()};
      p.nightAlphaNames = {stem + QStringLiteral("NA00.NAL")};
      Touch(p.dayNames[0]);
      Touch(p.alphaNames[0]);
      if (night) Touch(p.nightNames[0]);
    }
  }

  static QStringList HeadLines(const QString& night, const QString& trimmed, const QString& picCount,
                               const QString& trimSize) {
    QStringList l = {QStringLiteral("Fountain"), QStringLiteral(" 1 "), picCount,
                     night, trimmed, QStringLiteral("AB12CD34"), QStringLiteral("56780000"),
                     QStringLiteral("12.0"), QStringLiteral("3.25"), QStringLiteral("7.5"),
                     trimSize, QStringLiteral("1.2")};
    for (int i = 0; i <= 13; ++i) l << QStringLiteral("Reserved%1").arg(i);
    return l;
  }

  // The exact lines of SmallSet.
  static QStringList SmallSetLines(bool night) {
    QStringList l = HeadLines(night ? QStringLiteral("-1") : QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral(" 2 "), QStringLiteral(" 124 "));
    l << QStringLiteral(" 0 ") << QStringLiteral(" 0 ") << QStringLiteral(" 0 ")
      << QStringLiteral(" 256 ") << QStringLiteral(" 256 ") << QStringLiteral(" 1 ")
      << QStringLiteral(" 10 ") << QStringLiteral(" 200 ") << QStringLiteral(" 20 ")
      << QStringLiteral(" 250 ") << QStringLiteral("Fountain_000000_Z1S_DT00.BMP")
      << QStringLiteral("Fountain_000000_Z1S_DA00.BMP");
    if (night) l << QStringLiteral("Fountain_000000_Z1S_NT00.BMP");
    l << QStringLiteral(" 1 ") << QStringLiteral(" 0 ") << QStringLiteral(" 0 ")
      << QStringLiteral(" 256 ") << QStringLiteral(" 256 ") << QStringLiteral(" 1 ")
      << QStringLiteral("-1 ") << QStringLiteral("-1 ") << QStringLiteral("-1 ")
      << QStringLiteral("-1 ") << QStringLiteral("Fountain_CGF____Z1S_DT00.BMP")
      << QStringLiteral("Fountain_CGF____Z1S_DA00.BMP");
    if (night) l << QStringLiteral("Fountain_CGF____Z1S_NT00.BMP");
    return l;
  }

  QTemporaryDir dir_;
  FrameSet set_;
  int32_t trimSize_ = 124;
};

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

TEST_F(AnimInfTest, MissingPicturesMakeTheSetUnreadable) {
  SmallSet(true);
  ASSERT_TRUE(save());
  ASSERT_EQ(load(), true);
  const QString names[] = {QStringLiteral("Fountain_CGF____Z1S_DT00.BMP"),
                           QStringLiteral("Fountain_CGF____Z1S_DA00.BMP"),
                           QStringLiteral("Fountain_CGF____Z1S_NT00.BMP")};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    // Deleted, then present only in another letter case.
    ASSERT_TRUE(QFile::remove(Path(name)));
    EXPECT_EQ(load(), false);
    Touch(name.toLower());
    EXPECT_EQ(load(), false);
    ASSERT_TRUE(QFile::remove(Path(name.toLower())));
    // A folder of that name is no picture either.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(name));
    EXPECT_EQ(load(), false);
    ASSERT_TRUE(QDir(dir_.path()).rmdir(name));
    Touch(name);
    EXPECT_EQ(load(), true);
  }
}

TEST_F(AnimInfTest, NoFileChangesNothing) {
  set_.modelName = QStringLiteral("Kept");
  set_.frameCount = 7;
  EXPECT_EQ(load(), false);
  EXPECT_EQ(set_.modelName, QStringLiteral("Kept"));
  EXPECT_EQ(set_.frameCount, 7);
  set_.folder.clear();  // never the root folder's Anim.inf
  EXPECT_EQ(load(), false);
  EXPECT_EQ(load(), false);
  EXPECT_FALSE(save());
  // Anim.inf as a folder.
  set_.folder = dir_.path();
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Anim.inf")));
  EXPECT_EQ(load(), false);
  EXPECT_FALSE(save());
}

TEST_F(AnimInfTest, TruncatedFileChangesNothing) {
  SmallSet(false);
  QStringList l = SmallSetLines(false);
  l = l.mid(0, 26 + 12 + 3);  // ends in the middle of the second record
  WriteInf(Lines(l));
  reset();
  set_.folder = dir_.path();
  set_.modelName = QStringLiteral("Kept");
  EXPECT_EQ(load(), false);
  EXPECT_EQ(set_.modelName, QStringLiteral("Kept"));
  EXPECT_EQ(set_.groupIdText, QString());
  EXPECT_EQ(set_.frameCount, 0);
  EXPECT_EQ(readAnimInf(dir_.path()).error, AnimInfError::Records);
}

TEST_F(AnimInfTest, ReasonsOfAFailedRead) {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteInf(c.bytes);
    EXPECT_EQ(readAnimInf(dir_.path()).error, c.want);
  }
  WriteInf(Lines(l));
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("Fountain_000000_Z1S_DA00.BMP"))));
  EXPECT_EQ(readAnimInf(dir_.path()).error, AnimInfError::MissingPicture);
  EXPECT_EQ(readAnimInf(Path(QStringLiteral("missing"))).error, AnimInfError::NoFile);
  // The codec alone: the same bytes with the pictures said to be there.
  const QStringList names = {QStringLiteral("Fountain_000000_Z1S_DT00.BMP"),
                             QStringLiteral("Fountain_000000_Z1S_DA00.BMP"),
                             QStringLiteral("Fountain_CGF____Z1S_DT00.BMP"),
                             QStringLiteral("Fountain_CGF____Z1S_DA00.BMP")};
  const AnimInfParse parsed = parseAnimInf(Lines(l), QSet<QString>(names.cbegin(), names.cend()));
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.value.trimSize, 124);
  EXPECT_EQ(parsed.value.set.folder, QString());
  EXPECT_EQ(formatAnimInf(parsed.value.set, parsed.value.trimSize), Lines(l));
}

TEST_F(AnimInfTest, EveryShorterFileIsUnreadable) {
  SmallSet(true);
  const QStringList l = SmallSetLines(true);
  for (qsizetype n = 0; n < l.size(); ++n) {
    WriteInf(Lines(l.mid(0, n)));
    EXPECT_EQ(load(), false) << n << " lines";
  }
  // The last line without its line end still counts.
  QByteArray noEnd = Lines(l);
  noEnd.chop(2);
  WriteInf(noEnd);
  EXPECT_EQ(load(), true);
}

TEST_F(AnimInfTest, MalformedFilesAreUnreadable) {
  SmallSet(false);
  struct Case {
    const char* name;
    int line;  // 0-based line of SmallSetLines(false) to replace
    const char* text;
  };
  const Case cases[] = {
      {"frame count not a number", 1, "one"},
      {"frame count empty", 1, ""},
      {"frame count 999,991", 1, " 999991 "},
      {"frame count negative", 1, "-1 "},
      {"frame count with a fraction", 1, " 1.5 "},
      {"frame count past 32 bits", 1, " 4294967297 "},
      {"picture count not a number", 2, "2x"},
      {"picture count negative", 2, "-2 "},
      {"picture count past the remaining lines", 2, " 3 "},
      {"picture count huge", 2, " 2147483647 "},
      {"width not a number", 7, "wide"},
      {"height two separators", 8, "1.2.3"},
      {"depth empty", 9, ""},
      {"trim size not a number", 10, "big"},
      {"record frame not a number", 26, "zero"},
      {"record zoom empty", 27, ""},
      {"record view not a number", 28, "--1"},
      {"picture height not a number", 29, "1e3"},
      {"picture width not a number", 30, "0x100"},
      {"target count 0", 31, " 0 "},
      {"target count 101", 31, " 101 "},
      {"target count negative", 31, "-5 "},
      {"target count past the lines", 31, " 2 "},
      {"box edge not a number", 32, "ten"},
      {"box edge past 32 bits", 35, " 99999999999 "},
      {"model name empty", 0, ""},
      {"model name with a separator", 0, "a/b"},
      {"model name with a backslash", 0, "a\\b"},
      {"model name ..", 0, ".."},
      {"day name with a separator", 36, "../Fountain_000000_Z1S_DT00.BMP"},
      {"day name with a backslash", 36, "..\\Fountain_000000_Z1S_DT00.BMP"},
      {"day name absolute", 36, "/etc/passwd"},
      {"day name ..", 36, ".."},
      {"day name .", 36, "."},
      {"day name empty", 36, ""},
      {"alpha name with a separator", 37, "sub/Fountain_000000_Z1S_DA00.BMP"},
      {"alpha name ..", 37, ".."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList l = SmallSetLines(false);
    l[c.line] = QString::fromLatin1(c.text);
    WriteInf(Lines(l));
    EXPECT_EQ(load(), false);
    EXPECT_EQ(load(), false);
  }
  // The limits themselves are readable.
  QStringList l = SmallSetLines(false);
  l[1] = QStringLiteral(" 999990 ");
  WriteInf(Lines(l));
  EXPECT_EQ(load(), true);
  EXPECT_EQ(set_.frameCount, 999990);
}

TEST_F(AnimInfTest, NightNamesAreCheckedToo) {
  SmallSet(true);
  const char* bad[] = {"", "..", "x/y.BMP", "x\\y.BMP"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    QStringList l = SmallSetLines(true);
    l[26 + 12] = QString::fromLatin1(text);  // night name of record 0
    WriteInf(Lines(l));
    EXPECT_EQ(load(), false);
  }
}

TEST_F(AnimInfTest, HundredTargetsIsTheLimit) {
  set_.modelName = QStringLiteral("Big");
  set_.frameCount = 0;
  set_.picCount = 1;
  set_.pics.resize(1);
  PictureRecord& p = set_.pics[0];
  p.targetCount = 100;
  for (int t = 0; t < 100; ++t) {
    p.targetBoxes.append(Edges(0, 0, 255, 255));
    p.dayNames.append(QStringLiteral("D%1.BMP").arg(t));
    p.alphaNames.append(QStringLiteral("A%1.BMP").arg(t));
    Touch(p.dayNames.last());
    Touch(p.alphaNames.last());
  }
  ASSERT_TRUE(save());
  ASSERT_EQ(load(), true);
  EXPECT_EQ(set_.pics[0].targetCount, 100);
}

TEST_F(AnimInfTest, RandomDamageNeverCrashes) {
  SmallSet(true);
  ASSERT_TRUE(save());
  const QByteArray good = ReadInf();
  QRandomGenerator rng(1234);
  const char alphabet[] = "0123456789 -,.\r\n/Tx";
  for (int i = 0; i < 400; ++i) {
    QByteArray bytes = good;
    const int edits = 1 + rng.bounded(4);
    for (int e = 0; e < edits; ++e) {
      const int at = rng.bounded(int(bytes.size()));
      switch (rng.bounded(3)) {
        case 0: bytes[at] = alphabet[rng.bounded(int(sizeof(alphabet) - 1))]; break;
        case 1: bytes.remove(at, 1 + rng.bounded(8)); break;
        default: bytes.truncate(at); break;
      }
      if (bytes.isEmpty()) break;
    }
    WriteInf(bytes);
    const bool result = load();
    ASSERT_TRUE(result == true || result == false);
    ASSERT_GE(set_.frameCount, 0);
    ASSERT_LE(set_.frameCount, kMaxAnimFrameCount);
  }
}

TEST_F(AnimInfTest, ReadHeadTakesNameAndIds) {
  SmallSet(false);
  ASSERT_TRUE(save());
  std::optional<AnimInfHead> head = readAnimInfHead(dir_.path());
  ASSERT_TRUE(head);
  EXPECT_TRUE(head->idsRead);
  EXPECT_EQ(head->modelName, QStringLiteral("Fountain"));
  EXPECT_EQ(head->groupId, QStringLiteral("AB12CD34"));
  EXPECT_EQ(head->instanceId, QStringLiteral("56780000"));

  // Seven lines are enough; of six only the name is taken.
  const QStringList l = SmallSetLines(false);
  WriteInf(Lines(l.mid(0, 7)));
  head = readAnimInfHead(dir_.path());
  ASSERT_TRUE(head);
  EXPECT_TRUE(head->idsRead);
  WriteInf(Lines(QStringList{QStringLiteral("Other")} + l.mid(1, 5)));
  head = readAnimInfHead(dir_.path());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->modelName, QStringLiteral("Other"));
  EXPECT_FALSE(head->idsRead);
  EXPECT_EQ(head->groupId, QString());

  // A name that is no plain file name is not taken.
  WriteInf(Lines(QStringList{QStringLiteral("../x")} + l.mid(1, 6)));
  EXPECT_FALSE(readAnimInfHead(dir_.path()));

  EXPECT_FALSE(readAnimInfHead(dir_.path() + QStringLiteral("/missing")));
  EXPECT_FALSE(readAnimInfHead(QString()));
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
