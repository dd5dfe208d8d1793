// Reading an Anim.inf that is missing, cut short, damaged or names pictures
// the folder does not hold: nothing is changed, and the reason is given.
#include "anim_inf_fixture.h"

#include <gtest/gtest.h>

#include "core/name_check.h"
#include "support/named_pipe.h"

namespace roz {

namespace {

using namespace animinffix;

// Takes each of the night set's pictures in turn. Load must fail when the picture is deleted, when
// only a lower-case copy exists, and when a folder stands in its place, so names must match letter
// for letter whatever the file system.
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
    // Pictures are only looked for as files, not read. An empty file restores a readable set
    // before the next name is tried.
    Touch(name);
    EXPECT_EQ(load(), true);
  }
}

TEST_F(AnimInfTest, NoFileChangesNothing) {
  set_.modelName = QStringLiteral("Kept");
  set_.frameCount = 7;
  // load assigns set_ only after a successful read, so the model name and frame count are
  // unchanged after a failure.
  EXPECT_EQ(load(), false);
  EXPECT_EQ(set_.modelName, QStringLiteral("Kept"));
  EXPECT_EQ(set_.frameCount, 7);
  set_.folder.clear();  // never the root folder's Anim.inf
  // Called twice to show that a failed load leaves nothing behind that changes the next result.
  EXPECT_EQ(load(), false);
  EXPECT_EQ(load(), false);
  // An empty folder is refused for writing as well as reading.
  EXPECT_FALSE(save());
  // Anim.inf as a folder.
  set_.folder = dir_.path();
  // A folder named Anim.inf is neither read nor overwritten.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Anim.inf")));
  EXPECT_EQ(load(), false);
  EXPECT_FALSE(save());
}

TEST_F(AnimInfTest, TruncatedFileChangesNothing) {
  SmallSet(false);
  QStringList l = SmallSetLines(false);
  // The head takes 26 lines and each day record 12, so the full file is 50 lines. Keeping 41 lines
  // ends 3 lines into record 1.
  l = l.mid(0, 26 + 12 + 3);  // ends in the middle of the second record
  WriteInf(Lines(l));
  // reset clears the whole set, so groupIdText and frameCount start empty. Afterwards they show
  // that none of the head that was read successfully was copied over.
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
  // A folder that does not exist gives NoFile rather than a head or record error.
  EXPECT_EQ(readAnimInf(Path(QStringLiteral("missing"))).error, AnimInfError::NoFile);
  // The codec alone: the same bytes with the pictures said to be there.
  const QStringList names = {QStringLiteral("Fountain_000000_Z1S_DT00.BMP"),
                             QStringLiteral("Fountain_000000_Z1S_DA00.BMP"),
                             QStringLiteral("Fountain_CGF____Z1S_DT00.BMP"),
                             QStringLiteral("Fountain_CGF____Z1S_DA00.BMP")};
  // parseAnimInf works on bytes and a set of the names the folder holds, without touching the
  // disk. So it sets no folder.
  const AnimInfParse parsed = parseAnimInf(Lines(l), QSet<QString>(names.cbegin(), names.cend()));
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.value.trimSize, 124);
  EXPECT_EQ(parsed.value.set.folder, QString());
  // Formatting what was parsed gives back the same bytes, so the codec round-trips the small set,
  // trim size 124 included.
  EXPECT_EQ(formatAnimInf(parsed.value.set, parsed.value.trimSize), Lines(l));
}

// A file that cannot be used is named with the line found wrong (from 1) and
// what is wrong with it, so that the user can put it right.
TEST_F(AnimInfTest, AFailedReadNamesTheLineAndWhatIsWrong) {
  SmallSet(false);
  const QStringList l = SmallSetLines(false);
  // Line number (from 1) replaced by text.
  const auto withLine = [&](int line, const QString& text) {
    QStringList lines = l;
    lines[line - 1] = text;
    return Lines(lines);
  };
  const struct {
    const char* what;
    QByteArray bytes;
    AnimInfError error;
    int32_t line;
    const char* text;  // after the quoted file name
  } cases[] = {
      {"head cut short", Lines(l.mid(0, 20)), AnimInfError::Head, 21,
       ", line 21: its head is cut short or malformed (the file ends before this line)"},
      {"no frame count", Lines(l.mid(0, 1)), AnimInfError::Head, 2,
       ", line 2: its head is cut short or malformed (the file ends before this line)"},
      {"frame count not a number", withLine(2, QStringLiteral("1O")), AnimInfError::Head, 2,
       ", line 2: its head is cut short or malformed (\"1O\" is not a whole number)"},
      {"frame count too large", withLine(2, QStringLiteral(" 1000000 ")), AnimInfError::Head, 2,
       ", line 2: its head is cut short or malformed (the frame count 1000000 is not between 0 and 999990)"},
      {"a width no decimal", withLine(8, QStringLiteral("wide")), AnimInfError::Head, 8,
       ", line 8: its head is cut short or malformed (\"wide\" is not a decimal number)"},
      {"a line of control characters and more than 40 bytes",
       withLine(11, QStringLiteral("\x01") + QString(45, QLatin1Char('9'))), AnimInfError::Head, 11,
       ", line 11: its head is cut short or malformed (\"?999999999999999999999999999999999999999...\" is not "
       "a whole number)"},
      {"more records than lines", Lines(l.mid(0, 30)), AnimInfError::Records, 3,
       ", line 3: a picture record is cut short or malformed (2 picture records need more lines than the file "
       "holds)"},
      {"no targets", withLine(32, QStringLiteral(" 0 ")), AnimInfError::Records, 32,
       ", line 32: a picture record is cut short or malformed (the target count 0 is not between 1 and 100)"},
      {"an edge not a number", withLine(46, QStringLiteral("-")), AnimInfError::Records, 46,
       ", line 46: a picture record is cut short or malformed (\"-\" is not a whole number)"},
      {"a name outside the folder", withLine(37, QStringLiteral("../x.BMP")), AnimInfError::Records, 37,
       ", line 37: a picture record is cut short or malformed (\"../x.BMP\" is not a file name)"},
      {"a picture not in the folder", withLine(50, QStringLiteral("Gone.BMP")), AnimInfError::MissingPicture, 50,
       ", line 50: a picture it names is missing (\"Gone.BMP\" is not in the folder)"},
  };
  // The file is named in quotes, with the platform's separators.
  const QString file = QLatin1Char('"') + QDir::toNativeSeparators(Path(QStringLiteral("Anim.inf"))) + QLatin1Char('"');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteInf(c.bytes);
    const AnimInfParse read = readAnimInf(dir_.path());
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.line, c.line);
    EXPECT_EQ(animInfReadFailureText(dir_.path(), read), file + QString::fromUtf8(c.text));
    QString failure;
    // readFrameSet with trim size 124 reports the same text that animInfReadFailureText builds
    // from the parse.
    EXPECT_FALSE(readFrameSet(dir_.path(), 124, &failure));
    EXPECT_EQ(failure, animInfReadFailureText(dir_.path(), read));
  }

  // No Anim.inf at all is no failure of a file: nothing to name. One that
  // cannot be read as a file says why.
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("Anim.inf"))));
  // Starts as "before" so that the test can see readFrameSet clear the text when there is no file
  // to name.
  QString failure = QStringLiteral("before");
  EXPECT_FALSE(readFrameSet(dir_.path(), 124, &failure));
  EXPECT_EQ(failure, QString());
  // A named pipe in the file's place fails with its own reason.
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

TEST_F(AnimInfTest, EveryShorterFileIsUnreadable) {
  SmallSet(true);
  const QStringList l = SmallSetLines(true);
  // Every prefix from 0 lines up to one line short of the night set must fail.
  for (qsizetype n = 0; n < l.size(); ++n) {
    WriteInf(Lines(l.mid(0, n)));
    EXPECT_EQ(load(), false) << n << " lines";
  }
  // The last line without its line end still counts.
  QByteArray noEnd = Lines(l);
  // Drops the two-byte end of the last line. The file must still read, so a line end is not
  // required after the last line.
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
  // 999991 is one past the largest frame count, and a target count must lie from 1 to 100. "Past
  // the lines" cases claim more records or targets than the file holds. Names must be plain file
  // names inside the folder.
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
    // A second load after a failure must fail the same way.
    EXPECT_EQ(load(), false);
  }
  // The limits themselves are readable.
  QStringList l = SmallSetLines(false);
  // 999990 is the largest frame count accepted, so it must load.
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
    // In the night set, a record's night name follows its 12 day lines, so index 38 belongs to
    // record 0.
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
  // Each of the 100 targets gets its own day and alpha file in the folder, so the read that
  // follows finds every picture it names.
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
  // A fixed seed makes the 400 damaged files the same on every run.
  QRandomGenerator rng(1234);
  const char alphabet[] = "0123456789 -,.\r\n/Tx";
  for (int i = 0; i < 400; ++i) {
    QByteArray bytes = good;
    // Makes 1 to 4 edits: a byte replaced from digits, separators and line ends, 1 to 8 bytes
    // removed, or the rest cut off.
    const int edits = 1 + rng.bounded(4);
    for (int e = 0; e < edits; ++e) {
      const int at = rng.bounded(int(bytes.size()));
      switch (rng.bounded(3)) {
        case 0: bytes[at] = alphabet[rng.bounded(int(sizeof(alphabet) - 1))]; break;
        case 1: bytes.remove(at, 1 + rng.bounded(8)); break;
        default: bytes.truncate(at); break;
      }
      // Stops at an empty array, because bounded() needs a bound above 0.
      if (bytes.isEmpty()) break;
    }
    WriteInf(bytes);
    const bool result = load();
    ASSERT_TRUE(result == true || result == false);
    // Whether the set was kept or read, its frame count stays between 0 and kMaxAnimFrameCount.
    ASSERT_GE(set_.frameCount, 0);
    ASSERT_LE(set_.frameCount, kMaxAnimFrameCount);
  }
}

TEST_F(AnimInfTest, AHeadWhoseNameOrIdsBreakTheirRulesFailsTheReadNamingTheFile) {
  SmallSet(false);
  const QStringList l = SmallSetLines(false);
  // Takes a 0-based index: 0 is the model name, 5 the group ID and 6 the instance ID.
  const auto withLine = [&](int index, const QString& text) {
    QStringList lines = l;
    lines[index] = text;
    return Lines(lines);
  };
  const struct {
    const char* what;
    QByteArray bytes;
    const char* problem;  // "" for a sound head
  } cases[] = {
      {"sound", Lines(l), ""},
      {"a name with a comma, as an export's file name may give", withLine(0, QStringLiteral("Mill, North")), ""},
      {"IDs not given yet", withLine(6, QString()), ""},
      {"a name of blanks", withLine(0, QStringLiteral("   ")), "model name: The name is empty."},
      {"a name with a colon", withLine(0, QStringLiteral("a:b")),
       "model name: The name may not hold any of \\ / : * ? < > | \""},
      {"a name too long", withLine(0, QString(kModelNameMaxBytes + 1, QLatin1Char('n'))),
       "model name: The name is too long."},
      {"a group ID in lower case", withLine(5, QStringLiteral("ab12cd34")),
       "group ID \"ab12cd34\": not 8 upper-case hexadecimal digits other than 0"},
      {"a group ID of 0", withLine(5, QStringLiteral("00000000")),
       "group ID \"00000000\": not 8 upper-case hexadecimal digits other than 0"},
      {"a group ID too long", withLine(5, QStringLiteral("AB12CD345")),
       "group ID \"AB12CD345\": not 8 upper-case hexadecimal digits other than 0"},
      {"an instance ID not ending in 0000", withLine(6, QStringLiteral("56781234")),
       "instance ID \"56781234\": not 8 upper-case hexadecimal digits ending in 0000, other than 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteInf(c.bytes);
    const AnimInfParse read = readAnimInf(dir_.path());
    const QString problem = QString::fromUtf8(c.problem);
    EXPECT_EQ(read.error, problem.isEmpty() ? AnimInfError::None : AnimInfError::HeadRules);
    EXPECT_EQ(read.problem, problem);
    // A sound head reads with no error and no problem text. Only a broken one is checked further.
    if (problem.isEmpty()) continue;
    EXPECT_EQ(animInfReadFailureText(dir_.path(), read),
              QStringLiteral("\"%1\": the model name or IDs of its head cannot be used (%2)")
                  .arg(QDir::toNativeSeparators(Path(QStringLiteral("Anim.inf"))), problem));
    // A head that breaks its rules fails both the whole read and an export that would reuse its
    // IDs.
    EXPECT_FALSE(readFrameSet(dir_.path(), 124));
    EXPECT_FALSE(reusedHeadProblem(dir_.path()).isEmpty());
  }
}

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
    // Each problem is placed in the same sentence, followed by the fixed tail saying the export
    // was stopped.
    EXPECT_EQ(reusedHeadProblem(dir_.path()),
              QStringLiteral("The IDs of the frame set in \"%1\" could not be read (%2)").arg(file, c.problem) + tail);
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
  // The head needs only the first 7 lines, so the records are not read.
  WriteInf(Lines(l.mid(0, 7)));
  head = readAnimInfHead(dir_.path());
  ASSERT_TRUE(head);
  EXPECT_TRUE(head->idsRead);
  WriteInf(Lines(QStringList{QStringLiteral("Other")} + l.mid(1, 5)));
  head = readAnimInfHead(dir_.path());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->modelName, QStringLiteral("Other"));
  // Six lines give the name only: idsRead is false and the group ID is left empty.
  EXPECT_FALSE(head->idsRead);
  EXPECT_EQ(head->groupId, QString());

  // A name that is no plain file name is not taken.
  WriteInf(Lines(QStringList{QStringLiteral("../x")} + l.mid(1, 6)));
  // A name that is not a plain file name yields no head at all.
  EXPECT_FALSE(readAnimInfHead(dir_.path()));

  EXPECT_FALSE(readAnimInfHead(dir_.path() + QStringLiteral("/missing")));
  // A missing folder and an empty path also yield no head.
  EXPECT_FALSE(readAnimInfHead(QString()));
}

}  // namespace

}  // namespace roz
