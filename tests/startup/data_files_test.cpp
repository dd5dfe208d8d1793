// The program's data files (BAT scripts, manual): beside the program first,
// so an unpacked build works as it always did, else in the data folder of
// the prefix the program is installed under.
#include "startup/data_files.h"

#include <tuple>

#include "startup/bat_scripts.h"
#include "startup/help_file.h"
#include "startup/startup.h"
#include "startup_test_support.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace startup_test;

class DataFilesTest : public BatWorld {
 public:
  // An installed program: <prefix>/bin holds the program, its data lies in
  // the installed data folder.
  QString installedApp() const { return root("prefix/bin"); }
  QString dataFolder() const { return installedDataFolder(installedApp()); }
};

// The bin folder is made before the data folder is derived, so the program folder exists as it
// would in a real install; the checks look only at where the derived path lies.
TEST_F(DataFilesTest, InstalledDataFolderLiesUnderTheProgramsPrefix) {
  ASSERT_TRUE(QDir().mkpath(installedApp()));
  EXPECT_TRUE(dataFolder().startsWith(root("prefix") + "/")) << dataFolder().toStdString();
  EXPECT_TRUE(dataFolder().endsWith("/sc4roz")) << dataFolder().toStdString();
  // With no program path there is no data folder either: the result is an empty string.
  EXPECT_EQ(installedDataFolder(QString()), QString());
}

// The two flags beside and installed say which copies the test writes. When expectInstalled is
// true, the lookup must give the installed copy; otherwise it must give the path beside the
// program.
struct DataFileCase {
  const char* name;
  bool beside;
  bool installed;
  bool expectInstalled;
};

// Each parameter pairs a relative path, either a file at the top or one inside a subfolder, with a
// case, so testing::Combine yields 2 × 4 = 8 tests.
class DataFileWhereTest : public DataFilesTest,
                          public testing::WithParamInterface<std::tuple<const char*, DataFileCase>> {};

TEST_P(DataFileWhereTest, BesideTheProgramWinsElseTheInstalledDataFolder) {
  const auto& [relative, c] = GetParam();
  ASSERT_TRUE(QDir().mkpath(installedApp()));
  const QString beside = installedApp() + "/" + relative;
  const QString installed = dataFolder() + "/" + relative;
  if (c.beside) writeFile(beside, "beside");
  if (c.installed) writeFile(installed, "installed");
  // In the neither case no file exists, yet the lookup still returns the path beside the program,
  // so a caller always gets a path it can name in a message.
  EXPECT_EQ(findDataFile(installedApp(), relative), c.expectInstalled ? installed : beside);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DataFileWhereTest,
    testing::Combine(testing::Values("manual.html", "scripts/TB2Main.ms"),
                     testing::Values(DataFileCase{"beside only", true, false, false},
                                     DataFileCase{"installed only", false, true, true},
                                     DataFileCase{"both: beside wins", true, true, false},
                                     DataFileCase{"neither: the path beside is named", false, false, false})),
    [](const testing::TestParamInfo<std::tuple<const char*, DataFileCase>>& info) {
      // Each test name joins the row name of the file with the row name of the case, separated by
      // an underscore.
      return test::rowName(std::get<0>(info.param)) + "_" + test::rowName(std::get<1>(info.param).name);
    });

// The data folder gets the program folder's layout and the manual, while the bin folder stays
// empty, so the scripts and the manual can only be found in the data folder.
TEST_F(DataFilesTest, AnInstalledProgramInstallsItsScriptsAndFindsItsManual) {
  makeProgramFolder(dataFolder());
  writeFile(dataFolder() + "/manual.html", "<html></html>");
  ASSERT_TRUE(QDir().mkpath(installedApp()));

  MsgRecorder msgs;
  StartupHooks hooks;
  hooks.ask = msgs.ask();
  // The hooks answer the GMAXLOC read, the documents folder and the instance lock with folders
  // under the test root, so the start never touches the real environment.
  hooks.readGmaxLoc = [this] { return root("gmax") + "/"; };
  hooks.documentsFolder = [this] { return root("docs"); };
  hooks.acquireInstance = [] { return InstanceLockResult::Acquired; };
  const StartupResult start = startProgram(installedApp(), hooks);
  // If the start fails, the parameter of the last message shown is printed to tell why.
  ASSERT_TRUE(start.started) << (msgs.shown.isEmpty() ? "" : msgs.shown.back().param.toStdString());
  EXPECT_EQ(msgs.keys(), QStringList{"CheckUp"});
  expectInstalled();
  // No scripts lie beside the program, so the script path resolves to the copy in the data folder.
  EXPECT_EQ(batScriptProgramPath(start.folders, "TB2Main.ms"), dataFolder() + "/scripts/TB2Main.ms");
  EXPECT_EQ(helpFilePath(installedApp()), dataFolder() + "/manual.html");
}

}  // namespace

}  // namespace roz
