// A frame folder's Anim.inf on disk: written whole or not at all, read back
// with the pictures the folder holds, and a file that is missing, cannot be
// read or breaks a rule named with the reason. What the codec makes of the
// bytes is tested over bytes (tests/formats/anim_inf_test.cpp).
#include <gtest/gtest.h>

#include "anim_inf_fixture.h"
#include "core/name_check.h"
#include "support/named_pipe.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace animinffix;

// The one round trip through the disk: the file holds the codec's bytes, and
// reading it back gives the set that was written, in its folder.
TEST_F(AnimInfTest, RoundTripThroughTheFolder) {
  SmallSet(true);
  set_.trimmed = true;
  trimSize_ = 248;
  const FrameSet written = set_;
  ASSERT_TRUE(save());
  const QByteArray bytes = ReadInf();
  EXPECT_EQ(bytes, formatAnimInf(written, 248));

  reset();
  set_.folder = dir_.path();
  ASSERT_EQ(load(), true);
  EXPECT_EQ(set_.folder, dir_.path());
  EXPECT_EQ(set_.modelName, written.modelName);
  EXPECT_EQ(set_.picCount, 2);
  EXPECT_EQ(set_.nightPresent, true);
  EXPECT_EQ(trimSize_, 248);
  ASSERT_EQ(set_.pics.size(), 3);
  EXPECT_EQ(set_.pics[0].dayNames, written.pics[0].dayNames + QStringList{QString()});
  // Written again, the file is the same.
  ASSERT_TRUE(save());
  EXPECT_EQ(ReadInf(), bytes);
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

TEST_F(AnimInfTest, APictureGoneOrTheFolderGoneFailsTheRead) {
  SmallSet(false);
  WriteInf(Lines(SmallSetLines(false)));
  EXPECT_EQ(readAnimInf(dir_.path()).error, AnimInfError::None);
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("Fountain_000000_Z1S_DA00.BMP"))));
  EXPECT_EQ(readAnimInf(dir_.path()).error, AnimInfError::MissingPicture);
  EXPECT_EQ(readAnimInf(Path(QStringLiteral("missing"))).error, AnimInfError::NoFile);
}

// The small set's lines with line (from 1) replaced by text, or only its
// first lines.
QByteArray WithLine(int line, const QString& text) {
  QStringList lines = SmallSetLines(false);
  lines[line - 1] = text;
  return Lines(lines);
}
QByteArray FirstLines(int count) { return Lines(SmallSetLines(false).mid(0, count)); }
// The small set's lines with two of them replaced.
QByteArray WithLines(int line, const QString& text, int otherLine, const QString& otherText) {
  QStringList lines = SmallSetLines(false);
  lines[line - 1] = text;
  lines[otherLine - 1] = otherText;
  return Lines(lines);
}

struct NamedFailure {
  const char* name;
  QByteArray bytes;
  AnimInfError error;
  int32_t line;
  const char* text;  // after the quoted file name
};

const NamedFailure kNamedFailures[] = {
    {"head cut short", FirstLines(20), AnimInfError::Head, 21,
     ", line 21: its head is cut short or malformed (the file ends before this line)"},
    {"no frame count", FirstLines(1), AnimInfError::Head, 2,
     ", line 2: its head is cut short or malformed (the file ends before this line)"},
    {"frame count not a number", WithLine(2, QStringLiteral("1O")), AnimInfError::Head, 2,
     ", line 2: its head is cut short or malformed (\"1O\" is not a whole number)"},
    {"frame count too large", WithLine(2, QStringLiteral(" 1000000 ")), AnimInfError::Head, 2,
     ", line 2: its head is cut short or malformed (the frame count 1000000 is not between 0 and 999990)"},
    {"a width no decimal", WithLine(8, QStringLiteral("wide")), AnimInfError::Head, 8,
     ", line 8: its head is cut short or malformed (\"wide\" is not a decimal number)"},
    {"a line of control characters and more than 40 bytes",
     WithLine(11, QStringLiteral("\x01") + QString(45, QLatin1Char('9'))), AnimInfError::Head, 11,
     ", line 11: its head is cut short or malformed (\"?999999999999999999999999999999999999999...\" is not "
     "a whole number)"},
    {"more records than lines", FirstLines(30), AnimInfError::Records, 3,
     ", line 3: a picture record is cut short or malformed (2 picture records need more lines than the file "
     "holds)"},
    {"no targets", WithLine(32, QStringLiteral(" 0 ")), AnimInfError::Records, 32,
     ", line 32: a picture record is cut short or malformed (the target count 0 is not between 1 and 100)"},
    {"an edge not a number", WithLine(46, QStringLiteral("-")), AnimInfError::Records, 46,
     ", line 46: a picture record is cut short or malformed (\"-\" is not a whole number)"},
    {"a name outside the folder", WithLine(37, QStringLiteral("../x.BMP")), AnimInfError::Records, 37,
     ", line 37: a picture record is cut short or malformed (\"../x.BMP\" is not a file name)"},
    {"a picture not in the folder", WithLine(50, QStringLiteral("Gone.BMP")), AnimInfError::MissingPicture, 50,
     ", line 50: a picture it names is missing (\"Gone.BMP\" is not in the folder)"},
    {"a day picture not in the folder", WithLine(37, QStringLiteral("Gone.BMP")), AnimInfError::MissingPicture, 37,
     ", line 37: a picture it names is missing (\"Gone.BMP\" is not in the folder)"},
    // The pictures are checked as the records are read: one missing before a
    // damaged line is reported, ...
    {"a picture missing before a damaged record", WithLines(37, QStringLiteral("Gone.BMP"), 46, QStringLiteral("-")),
     AnimInfError::MissingPicture, 37, ", line 37: a picture it names is missing (\"Gone.BMP\" is not in the folder)"},
    // ... but a day picture only once its alpha name is read.
    {"a missing day picture whose alpha line is damaged",
     WithLines(37, QStringLiteral("Gone.BMP"), 38, QStringLiteral("../x.BMP")), AnimInfError::Records, 38,
     ", line 38: a picture record is cut short or malformed (\"../x.BMP\" is not a file name)"},
};

class AnimInfFailureTest : public AnimInfTest, public testing::WithParamInterface<NamedFailure> {};

// A file that cannot be used is named with the line found wrong (from 1) and
// what is wrong with it, so that the user can put it right.
TEST_P(AnimInfFailureTest, AFailedReadNamesTheLineAndWhatIsWrong) {
  const NamedFailure& c = GetParam();
  SmallSet(false);
  const QString file = QLatin1Char('"') + QDir::toNativeSeparators(Path(QStringLiteral("Anim.inf"))) + QLatin1Char('"');
  WriteInf(c.bytes);
  const AnimInfParse read = readAnimInf(dir_.path());
  EXPECT_EQ(read.error, c.error);
  EXPECT_EQ(read.line, c.line);
  EXPECT_EQ(animInfReadFailureText(dir_.path(), read), file + QString::fromUtf8(c.text));
  QString failure;
  EXPECT_FALSE(readFrameSet(dir_.path(), 124, &failure));
  EXPECT_EQ(failure, animInfReadFailureText(dir_.path(), read));
}

INSTANTIATE_TEST_SUITE_P(Files, AnimInfFailureTest, testing::ValuesIn(kNamedFailures), test::RowName());

TEST_F(AnimInfTest, AFileThatIsNoneOrCannotBeReadSaysWhy) {
  SmallSet(false);
  WriteInf(Lines(SmallSetLines(false)));
  const QString file = QLatin1Char('"') + QDir::toNativeSeparators(Path(QStringLiteral("Anim.inf"))) + QLatin1Char('"');
  // No Anim.inf at all is no failure of a file: nothing to name. One that
  // cannot be read as a file says why.
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("Anim.inf"))));
  QString failure = QStringLiteral("before");
  EXPECT_FALSE(readFrameSet(dir_.path(), 124, &failure));
  EXPECT_EQ(failure, QString());
  ASSERT_TRUE(test::makeNamedPipe(Path(QStringLiteral("Anim.inf"))));
  EXPECT_FALSE(readFrameSet(dir_.path(), 124, &failure));
  EXPECT_EQ(failure, file + QStringLiteral(" cannot be read (it is a named pipe, not a regular file)"));
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("Anim.inf"))));
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Anim.inf"))));
  EXPECT_FALSE(readFrameSet(dir_.path(), 124, &failure));
  EXPECT_EQ(failure, file + QStringLiteral(" cannot be read (it is a folder, not a file)"));
  // An export that would reuse its IDs says why it could not read them.
  const QString reused = reusedHeadProblem(dir_.path());
  EXPECT_TRUE(reused.contains(QStringLiteral("(the file cannot be read: it is a folder, not a file)")))
      << reused.toStdString();
}

struct HeadRule {
  const char* name;
  QByteArray bytes;
  const char* problem;  // "" for a sound head
};

const HeadRule kHeadRules[] = {
    {"sound", Lines(SmallSetLines(false)), ""},
    {"a name with a comma, as an export's file name may give", WithLine(1, QStringLiteral("Mill, North")), ""},
    {"IDs not given yet", WithLine(7, QString()), ""},
    {"a name of blanks", WithLine(1, QStringLiteral("   ")), "model name: The name is empty."},
    {"a name with a colon", WithLine(1, QStringLiteral("a:b")),
     "model name: The name may not hold any of \\ / : * ? < > | \""},
    {"a name too long", WithLine(1, QString(kModelNameMaxBytes + 1, QLatin1Char('n'))),
     "model name: The name is too long."},
    {"a group ID in lower case", WithLine(6, QStringLiteral("ab12cd34")),
     "group ID \"ab12cd34\": not 8 upper-case hexadecimal digits other than 0"},
    {"a group ID of 0", WithLine(6, QStringLiteral("00000000")),
     "group ID \"00000000\": not 8 upper-case hexadecimal digits other than 0"},
    {"a group ID too long", WithLine(6, QStringLiteral("AB12CD345")),
     "group ID \"AB12CD345\": not 8 upper-case hexadecimal digits other than 0"},
    {"an instance ID not ending in 0000", WithLine(7, QStringLiteral("56781234")),
     "instance ID \"56781234\": not 8 upper-case hexadecimal digits ending in 0000, other than 0"},
};

class AnimInfHeadRuleTest : public AnimInfTest, public testing::WithParamInterface<HeadRule> {};

TEST_P(AnimInfHeadRuleTest, AHeadWhoseNameOrIdsBreakTheirRulesFailsTheReadNamingTheFile) {
  const HeadRule& c = GetParam();
  SmallSet(false);
  WriteInf(c.bytes);
  const AnimInfParse read = readAnimInf(dir_.path());
  const QString problem = QString::fromUtf8(c.problem);
  EXPECT_EQ(read.error, problem.isEmpty() ? AnimInfError::None : AnimInfError::HeadRules);
  EXPECT_EQ(read.problem, problem);
  if (problem.isEmpty()) return;
  EXPECT_EQ(animInfReadFailureText(dir_.path(), read),
            QStringLiteral("\"%1\": the model name or IDs of its head cannot be used (%2)")
                .arg(QDir::toNativeSeparators(Path(QStringLiteral("Anim.inf"))), problem));
  EXPECT_FALSE(readFrameSet(dir_.path(), 124));
  EXPECT_FALSE(reusedHeadProblem(dir_.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Heads, AnimInfHeadRuleTest, testing::ValuesIn(kHeadRules), test::RowName());

TEST_F(AnimInfTest, AReusedHeadMustGiveBothIds) {
  SmallSet(false);
  const QStringList l = SmallSetLines(false);
  EXPECT_EQ(reusedHeadProblem(dir_.path()), QString());  // no Anim.inf: nothing to reuse
  WriteInf(Lines(l));
  EXPECT_EQ(reusedHeadProblem(dir_.path()), QString());
  const QString file = QDir::toNativeSeparators(Path(QStringLiteral("Anim.inf")));
  const QString tail = QStringLiteral(". The export was stopped before new IDs were drawn; nothing was written.");
  const struct {
    QByteArray bytes;
    QString problem;
  } cases[] = {
      {Lines(l.mid(0, 6)), QStringLiteral("its head is cut short or malformed")},
      {Lines(QStringList(l.mid(0, 6)) << QString()), QStringLiteral("it names no group ID or no instance ID")},
      {Lines(QStringList(l.mid(0, 5)) << QStringLiteral("0xAB12CD34") << l[6]),
       QStringLiteral("group ID \"0xAB12CD34\": not 8 upper-case hexadecimal digits other than 0")},
  };
  for (const auto& c : cases) {
    WriteInf(c.bytes);
    EXPECT_EQ(reusedHeadProblem(dir_.path()),
              QStringLiteral("The IDs of the frame set in \"%1\" could not be read (%2)").arg(file, c.problem) + tail);
  }
}

TEST_F(AnimInfTest, ReadHeadTakesNameAndIdsOfTheFolder) {
  SmallSet(false);
  ASSERT_TRUE(save());
  const std::optional<AnimInfHead> head = readAnimInfHead(dir_.path());
  ASSERT_TRUE(head);
  EXPECT_TRUE(head->idsRead);
  EXPECT_EQ(head->modelName, QStringLiteral("Fountain"));
  EXPECT_EQ(head->groupId, QStringLiteral("AB12CD34"));
  EXPECT_EQ(head->instanceId, QStringLiteral("56780000"));
  EXPECT_FALSE(readAnimInfHead(dir_.path() + QStringLiteral("/missing")));
  EXPECT_FALSE(readAnimInfHead(QString()));
}

}  // namespace

}  // namespace roz
