// Removing the files of a folder by pattern: which names match, what is
// shown first, and what is left when a file cannot go.
#include "framesets/folders/delete_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "support/recording_job_context.h"
#include "support/row_name.h"

namespace roz {

namespace {

// Writes a one-byte file, creating or truncating it. The ASSERT returns only from this helper, so
// a failed open marks the test failed while the caller goes on.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write("x");
}

// Hidden and System are included so a name with a leading dot, such as ".h.NAL", is still seen.
// Only files are listed, so the sub folder itself never appears. A set makes the comparison
// independent of listing order.
QSet<QString> FilesIn(const QString& folder) {
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  return QSet<QString>(names.begin(), names.end());
}

// Each test starts with a frames folder holding the nine names of kAll plus a sub folder with two
// files whose names also fit "*.NAL" and "*.BMP". Together these show that deleteFiles works on
// the top level only.
class DelFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    folder = tmp.path() + QStringLiteral("/frames");
    // mkpath makes both frames and frames/sub in one call.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    for (const QString& name : kAll) Touch(folder + "/" + name);
    Touch(folder + QStringLiteral("/sub/inner.NAL"));
    Touch(folder + QStringLiteral("/sub/inner.BMP"));
  }
  // Both inner files fit patterns that empty the top level, so finding both still here shows that
  // deleteFiles does not go into subfolders.
  void SubFolderUntouched() {
    EXPECT_EQ(FilesIn(folder + QStringLiteral("/sub")),
              (QSet<QString>{QStringLiteral("inner.NAL"), QStringLiteral("inner.BMP")}));
  }

  // Upper- and lower-case extensions, a name without a dot, a longer extension, a double
  // extension, brackets and a leading dot, each probing one wildcard rule.
  const QStringList kAll = {"A.BMP", "b.bmp", "c.NAL", "D.nal", "noext", "x.NALX", "y.nal.bak", "a[1].NAL", ".h.NAL"};
  QTemporaryDir tmp;
  QString folder;
  test::RecordingJobContext context;
};

struct Wildcard {
  const char* name;
  QString pattern;
  QStringList left;
};

class DelFilesPatternTest : public DelFilesTest, public testing::WithParamInterface<Wildcard> {};

TEST_P(DelFilesPatternTest, PatternMatchesLikeWindowsWildcards) {
  const Wildcard& c = GetParam();
  for (const QString& name : kAll) Touch(folder + "/" + name);
  // The return value counts the files that could not be removed, so 0 means every match went.
  EXPECT_EQ(deleteFiles(folder, c.pattern, context), 0);
  EXPECT_EQ(FilesIn(folder), QSet<QString>(c.left.begin(), c.left.end()));
  SubFolderUntouched();
  EXPECT_TRUE(QDir(folder + QStringLiteral("/sub")).exists());
}

// Matching ignores case ("*.NAL" takes D.nal, "?.bmp" takes A.BMP). "*.NAL" leaves x.NALX and
// y.nal.bak. An empty pattern, "*" and "*.*" all take "noext" as well.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DelFilesPatternTest,
    testing::Values(
        Wildcard{"Empty", "", {}}, Wildcard{"Star", "*", {}}, Wildcard{"StarDotStar", "*.*", {}},
        Wildcard{"AnyNal", "*.NAL", {"A.BMP", "b.bmp", "noext", "x.NALX", "y.nal.bak"}},
        Wildcard{"OneCharacterBmp", "?.bmp", {"c.NAL", "D.nal", "noext", "x.NALX", "y.nal.bak", "a[1].NAL", ".h.NAL"}},
        Wildcard{"BracketsAreLiteral",
                 "a[1].*",
                 {"A.BMP", "b.bmp", "c.NAL", "D.nal", "noext", "x.NALX", "y.nal.bak", ".h.NAL"}},
        Wildcard{"NoExtension",
                 "noext.*",
                 {"A.BMP", "b.bmp", "c.NAL", "D.nal", "x.NALX", "y.nal.bak", "a[1].NAL", ".h.NAL"}},
        Wildcard{"NoMatch",
                 "EXPEND*.gmax",
                 {"A.BMP", "b.bmp", "c.NAL", "D.nal", "noext", "x.NALX", "y.nal.bak", "a[1].NAL", ".h.NAL"}}),
    test::RowName());

// Every call on an existing folder yields once, even with nothing to delete. Text is logged as a
// status line only when it is given.
TEST_F(DelFilesTest, ShowsTextAndYieldsOnce) {
  EXPECT_EQ(deleteFiles(folder, QString(), context, QStringLiteral("Saving BMP-Files --- Erasing old files")), 0);
  EXPECT_EQ(context.log, (QStringList{QStringLiteral("Status 3 Saving BMP-Files --- Erasing old files")}));
  EXPECT_EQ(context.yields, 1);
  EXPECT_TRUE(FilesIn(folder).isEmpty());

  EXPECT_EQ(deleteFiles(folder, QString(), context), 0);  // empty folder, no text
  EXPECT_EQ(context.caption, QStringLiteral("Saving BMP-Files --- Erasing old files"));
  EXPECT_EQ(context.log.size(), 1);
  EXPECT_EQ(context.yields, 2);
}

TEST_F(DelFilesTest, EmptyFolderTextDoesNothingAtAll) {
  // "" must not be read as the current folder.
  const QString before = QDir::currentPath();
  // The process folder is pointed at the filled folder, so an empty path taken as "." would delete
  // its files. It is restored before any EXPECT runs.
  ASSERT_TRUE(QDir::setCurrent(folder));
  const int32_t left = deleteFiles(QString(), QString(), context, QStringLiteral("text"));
  QDir::setCurrent(before);
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(context.log.isEmpty());
  EXPECT_EQ(context.yields, 0);
  EXPECT_EQ(FilesIn(folder).size(), kAll.size());
}

// Neither a missing path nor a path naming a file counts as a failure, and A.BMP stays in place.
TEST_F(DelFilesTest, MissingFolderOrFileAsFolderDeletesNothing) {
  EXPECT_EQ(deleteFiles(tmp.path() + QStringLiteral("/missing"), QString(), context), 0);
  EXPECT_EQ(deleteFiles(folder + QStringLiteral("/A.BMP"), QString(), context), 0);
  EXPECT_EQ(FilesIn(folder).size(), kAll.size());
}

// The injected remover refuses every name ending in NAL, in any case. The return of 4 counts
// exactly those refusals, and attempts equal to kAll's size shows that each top-level file is
// tried once and no file in sub is tried.
TEST_F(DelFilesTest, UndeletableFilesAreSkippedAndCounted) {
  int attempts = 0;
  auto remover = [&](const QString& path) {
    ++attempts;
    if (path.endsWith(QStringLiteral("NAL"), Qt::CaseInsensitive)) return false;  // locked
    return QFile::remove(path);
  };
  EXPECT_EQ(deleteFiles(folder, QString(), context, QString(), remover), 4);
  EXPECT_EQ(attempts, kAll.size());
  EXPECT_EQ(FilesIn(folder), (QSet<QString>{"c.NAL", "D.nal", "a[1].NAL", ".h.NAL"}));
  SubFolderUntouched();
}

// Only the read permission is left on A.BMP, and the pattern is given in lower case; the file is
// still removed.
TEST_F(DelFilesTest, ReadOnlyFilesGoToo) {
  const QString path = folder + QStringLiteral("/A.BMP");
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
  EXPECT_EQ(deleteFiles(folder, QStringLiteral("a.bmp"), context), 0);
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace

}  // namespace roz
