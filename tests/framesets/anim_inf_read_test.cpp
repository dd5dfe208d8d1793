// Reading an Anim.inf that is missing, cut short, damaged or names pictures
// the folder does not hold: nothing is changed, and the reason is given.
#include "anim_inf_fixture.h"

#include <gtest/gtest.h>

namespace roz {

namespace {

using namespace animinffix;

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

}  // namespace

}  // namespace roz
