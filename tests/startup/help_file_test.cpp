// The help file the how-to panel opens: Readme.chm beside the program when it
// is there, else the installed manual; the message's parameter when neither
// is there or no viewer starts.
#include "startup/help_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/recording_file_viewer.h"
#include "support/row_name.h"

namespace roz {

namespace {

// Makes an empty file; only its existence matters to the lookup.
void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Setting chmFolder makes a folder named Readme.chm instead of a file, and expected is the file
// name the lookup must return.
struct HelpFileCase {
  const char* name;
  bool chmFile;
  bool chmFolder;
  bool manual;
  const char* expected;
};

// When neither file is there, manual.html is still expected, so the fallback path is named even
// though it is missing; a folder named Readme.chm does not count as the help file.
const HelpFileCase kHelpFileCases[] = {
    {"both files", true, false, true, "Readme.chm"},
    {"only Readme.chm", true, false, false, "Readme.chm"},
    {"only the manual", false, false, true, "manual.html"},
    {"neither", false, false, false, "manual.html"},
    {"a folder named Readme.chm", false, true, true, "manual.html"},
};

class HelpFileWhichTest : public testing::Test, public testing::WithParamInterface<HelpFileCase> {};

TEST_P(HelpFileWhichTest, ReadmeChmWhenItIsAFileBesideTheProgramElseTheManual) {
  const HelpFileCase& c = GetParam();
  QTemporaryDir app;
  ASSERT_TRUE(app.isValid());
  if (c.chmFile) touch(app.filePath("Readme.chm"));
  if (c.chmFolder) {
    ASSERT_TRUE(QDir(app.path()).mkdir("Readme.chm"));
  }
  if (c.manual) touch(app.filePath("manual.html"));
  EXPECT_EQ(helpFilePath(app.path()), app.filePath(QLatin1String(c.expected))) << c.name;

  test::RecordingFileViewer viewer;
  // An empty result means the viewer was asked to open the file; otherwise the result is the text
  // to show.
  const QString failure = showHelpFile(app.path(), viewer);
  // Either file being there is enough; in the folder case the manual is present, so the manual is
  // opened.
  if (c.chmFile || c.manual) {
    EXPECT_EQ(failure, QString()) << c.name;
    EXPECT_EQ(viewer.opened, QStringList{app.filePath(QLatin1String(c.expected))}) << c.name;
  } else {
    // Nothing to show: the viewer is not started on nothing.
    EXPECT_EQ(
        failure,
        QStringLiteral("Can't show the help file\n\"%1\":\nthe file is not there").arg(app.filePath("manual.html")));
    // The viewer must not be called for a file that is missing.
    EXPECT_TRUE(viewer.opened.isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, HelpFileWhichTest, testing::ValuesIn(kHelpFileCases), test::RowName());

TEST(HelpFileTest, AViewerThatCannotStartGivesThePathAndItsReason) {
  QTemporaryDir app;
  ASSERT_TRUE(app.isValid());
  touch(app.filePath("Readme.chm"));
  test::RecordingFileViewer viewer;
  // A failure text set on the recording viewer makes it report that it could not start.
  viewer.failure = QStringLiteral("xdg-open could not be started: No such file or directory");
  EXPECT_EQ(
      showHelpFile(app.path(), viewer),
      QStringLiteral("Can't show the help file\n\"%1\":\nxdg-open could not be started: No such file or directory")
          .arg(app.filePath("Readme.chm")));
  // The viewer was still asked for Readme.chm, so the reason shown comes from the viewer and not
  // from a missing file.
  EXPECT_EQ(viewer.opened, QStringList{app.filePath("Readme.chm")});
}

TEST(HelpFileTest, AViewerThatFailsOnceStartedIsReportedLaterWithThePath) {
  QTemporaryDir app;
  ASSERT_TRUE(app.isValid());
  touch(app.filePath("manual.html"));
  test::RecordingFileViewer viewer;
  QStringList late;
  // The third argument receives failures that come after the viewer has started, so the immediate
  // result is still empty.
  EXPECT_EQ(showHelpFile(app.path(), viewer, [&late](const QString& failure) { late << failure; }), QString());
  // showHelpFile must have handed the viewer a callback for late failures; calling it plays a
  // viewer that fails after starting.
  ASSERT_TRUE(viewer.failLater);
  EXPECT_TRUE(late.isEmpty());
  viewer.failLater(QStringLiteral("xdg-open found no program that can show it (status 3)"));
  // A late failure gets the same wording and path as an immediate one.
  EXPECT_EQ(late,
            QStringList{QStringLiteral(
                            "Can't show the help file\n\"%1\":\nxdg-open found no program that can show it (status 3)")
                            .arg(app.filePath("manual.html"))});
}

}  // namespace

}  // namespace roz
