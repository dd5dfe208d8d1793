// Where the settings file is read at start and written at exit: beside the
// program when a file is there, else in the user's config folder; a program
// folder that cannot be written sends the positions to the config folder, and
// a save that fails everywhere is told to the status line.
#include <QFileInfo>
#include <cerrno>

#include "platform/file_ops.h"
#include "startup/settings.h"
#include "startup/startup.h"
#include "startup_test_support.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace startup_test;

constexpr int kNoFault = -1;

class SettingsLocationTest : public BatWorld {
 public:
  StartupResult start() {
    StartupHooks hooks;
    hooks.ask = msgs_.ask();
    hooks.readGmaxLoc = [this] { return root("gmax") + "/"; };
    hooks.documentsFolder = [this] { return root("docs"); };
    hooks.acquireInstance = [] { return InstanceLockResult::Acquired; };
    return startProgram(root("app"), hooks);
  }

  static WindowPositions mainAt(int32_t top) {
    WindowPositions p;
    p.main.y = top;
    return p;
  }
  static QByteArray bytesFor(int32_t top) { return formatSettings({top, 0, 0, 0, 0, 0, 0, 0}); }

  QString beside() const { return root("app/SC4roz.cdt"); }

  MsgRecorder msgs_;
};

enum class Where { Beside, User, Nowhere };
struct Placement {
  const char* name;
  bool besideFile;
  bool userFile;
  int besideWriteFault;  // an error number, or kNoFault
  int userWriteFault;
  bool userFolderFault;  // the config folder cannot be made
  Where read;
  Where written;
};
const Placement kPlacements[] = {
    {"a file beside the program", true, false, kNoFault, kNoFault, false, Where::Beside, Where::Beside},
    {"beside wins over the config folder", true, true, kNoFault, kNoFault, false, Where::Beside, Where::Beside},
    {"only in the config folder", false, true, kNoFault, kNoFault, false, Where::User, Where::User},
    {"first start: made in the config folder", false, false, kNoFault, kNoFault, false, Where::Nowhere, Where::User},
    // A file beside the program is read first at every start: the save
    // stays there or fails, saying so, and is not carried where it would
    // never be read.
    {"program folder not writable", true, false, EACCES, kNoFault, false, Where::Beside, Where::Nowhere},
    {"neither writable", true, true, EACCES, EROFS, false, Where::Beside, Where::Nowhere},
    {"config folder not writable", false, true, kNoFault, EROFS, false, Where::User, Where::Nowhere},
    {"config folder cannot be made", false, false, kNoFault, kNoFault, true, Where::Nowhere, Where::Nowhere},
};

class SettingsPlacementTest : public SettingsLocationTest, public testing::WithParamInterface<Placement> {};

TEST_P(SettingsPlacementTest, ReadBesideTheProgramWhenThereElseFromTheConfigFolderAndWrittenBackThere) {
  const Placement& c = GetParam();
  const QString user = userSettingsPath();
  ASSERT_TRUE(user.startsWith(root("home/.config/"))) << user.toStdString();
  if (c.besideFile) writeFile(beside(), bytesFor(111));
  if (c.userFile) writeFile(user, bytesFor(222));
  const auto batBefore = snapshot(root("gmax/gamepacks/BAT/scripts"));

  const StartupResult started = start();
  ASSERT_TRUE(started.started);
  const int32_t expectedTop = c.read == Where::Beside ? 111 : c.read == Where::User ? 222 : 0;
  EXPECT_EQ(started.positions.main.y, expectedTop);

  QStringList statusTexts;
  ExitCleanup cleanup(started, msgs_.ask(), [&statusTexts](const QString& text) { statusTexts << text; });
  if (c.besideWriteFault != kNoFault) injectFileFault(FileOp::Write, beside(), c.besideWriteFault);
  if (c.userWriteFault != kNoFault) injectFileFault(FileOp::Write, user, c.userWriteFault);
  if (c.userFolderFault) injectFileFault(FileOp::MakeFolder, QFileInfo(user).absolutePath(), EACCES);
  cleanup.endWork(mainAt(999));

  // The scripts go back whatever became of the settings, and nothing is asked.
  EXPECT_EQ(snapshot(root("gmax/gamepacks/BAT/scripts")), batBefore);
  EXPECT_EQ(msgs_.keys(), QStringList{"CheckUp"});

  const QByteArray besideBefore = c.besideFile ? bytesFor(111) : QByteArray("<missing>");
  const QByteArray userBefore = c.userFile ? bytesFor(222) : QByteArray("<missing>");
  EXPECT_EQ(readFile(beside()), c.written == Where::Beside ? bytesFor(999) : besideBefore);
  EXPECT_EQ(readFile(user), c.written == Where::User ? bytesFor(999) : userBefore);
  if (c.written != Where::Nowhere) {
    EXPECT_TRUE(statusTexts.isEmpty()) << statusTexts.join('\n').toStdString();
  } else {
    // One line: each file (or folder) tried, with the system's words for its cause.
    QStringList failures;
    if (c.besideWriteFault != kNoFault) failures << "Can't write " + beside() + ": Permission denied";
    // Read from beside the program, nothing else is tried.
    if (c.read != Where::Beside) {
      if (c.userFolderFault)
        failures << "Can't make the folder " + QFileInfo(user).absolutePath() + ": Permission denied";
      else
        failures << "Can't write " + user + ": Read-only file system";
    }
    EXPECT_EQ(statusTexts, QStringList{"The window positions were not saved --- " + failures.join("; ")});
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsPlacementTest, testing::ValuesIn(kPlacements), test::RowName());

}  // namespace

}  // namespace roz
