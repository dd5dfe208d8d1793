// The BAT run that takes an export in: the stand-in BAT's export taken in,
// loaded and shown; a second export of the same model; developer mode; and
// what the window shows through a run, start to end.
#include <gtest/gtest.h>

#include "bat_run_fixture.h"

namespace roz {

namespace {

using namespace bat_run_fixture;

TEST_F(BatRunTest, TheStandInBatsExportIsTakenInLoadedAndShown) {
  ASSERT_TRUE(QFileInfo(kFakeBatProgram).isExecutable()) << kFakeBatProgram.toStdString();
  FakeExportSpec spec;
  spec.frameCount = 3;
  spec.targets = 2;
  QString error;
  ASSERT_TRUE(installFakeBat(folders().bat, kFakeBatProgram, spec, &error)) << error.toStdString();
  // Whatever an earlier run left in the temp folder goes first.
  ASSERT_TRUE(writeFile(folders().temp + QStringLiteral("/Render00_000099_Day___Z1E.TGA"), "stale"));

  // While gmax is open the window keeps answering, shows the wait and takes
  // no command but ABORT.
  int ticksWhileGmaxOpen = 0;
  bool commandsOffWhileWaiting = true;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (ui.statusLine->caption() != QLatin1String("Waiting for gmax closed")) return;
    ++ticksWhileGmaxOpen;
    commandsOffWhileWaiting = commandsOffWhileWaiting && !ui.runBatButton->isEnabled() && !ui.loadButton->isEnabled() &&
                              !ui.runBatAction->isEnabled() && ui.abortButton->isEnabled() &&
                              !ui.abortButton->isHidden();
  });
  watch.start(20);
  runThroughTimer();
  watch.stop();
  EXPECT_GT(ticksWhileGmaxOpen, 2);
  EXPECT_TRUE(commandsOffWhileWaiting);

  // The set is loaded: every zoom level and view.
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(form->document().animLoaded());
  ASSERT_EQ(form->document().set().zooms.size(), 5);
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v) EXPECT_TRUE(form->document().set().zooms[z].views[v].present) << z << "/" << v;
  EXPECT_EQ(form->document().set().frameCount, 3);
  EXPECT_EQ(form->document().set().picCount, 20 * (3 + 1));
  EXPECT_EQ(form->document().set().modelName, kModel);
  EXPECT_EQ(form->document().set().groupIdText, QStringLiteral("5AC4F00D"));

  // In the work folder with its Anim.inf; nothing left in the temp folder.
  EXPECT_EQ(QDir(form->document().set().folder).absolutePath(), QDir(frameFolder()).absolutePath());
  EXPECT_TRUE(QFileInfo(frameFolder() + QStringLiteral("/Anim.inf")).isFile());
  EXPECT_FALSE(QDir(frameFolder()).entryList({QStringLiteral("*_DT*.BMP")}, QDir::Files).isEmpty());
  expectCleanedUp();

  // The status line walked through the run and ends with the count.
  for (const char* text :
       {"Starting B.A.T.", "Waiting for gmax closed", "Checking and Sorting BMP", "Confirming BMP-Files"})
    EXPECT_TRUE(status->showed(QLatin1String(text))) << text;
  EXPECT_EQ(ui.statusLine->caption(), QStringLiteral("80 BMP-Files are available"));
  EXPECT_EQ(ui.statusLine->backColour(), kColorReady);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("SC4ROZ --- Active Folder : FakeProp"));

  // The preview is blanked for the run and shows the set taken in at its end
  // (the steps of each: PreviewPanelTest.EachMomentOfAJobShowsItsSteps).
  EXPECT_EQ(view->only(QStringLiteral("Preview ")),
            (QStringList{QStringLiteral("Preview Blank"), QStringLiteral("Preview TakenIn")}));
  ASSERT_FALSE(view->states.empty());
  EXPECT_EQ(view->states.front(), CommandState::Busy);
  EXPECT_EQ(view->states.back(), CommandState::Idle);
  EXPECT_TRUE(ui.trimButton->isEnabled());
  EXPECT_TRUE(ui.abortButton->isHidden());
  EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
}

TEST_F(BatRunTest, ASecondExportOfTheSameModelReplacesTheSetAndKeepsItsIds) {
  FakeExportSpec first;
  first.frameCount = 2;
  prepareEarlierSet(first);
  const QString instance = form->document().set().instanceIdText;

  FakeExportSpec second = first;
  second.frameCount = 1;  // frame 0 only
  second.seed = 7;
  runExportInDevMode(second);

  EXPECT_TRUE(form->document().animLoaded());
  EXPECT_EQ(form->document().set().frameCount, 1);
  EXPECT_EQ(ui.statusLine->caption(), QStringLiteral("40 BMP-Files are available"));
  EXPECT_EQ(form->document().set().instanceIdText, instance);
  EXPECT_TRUE(snapshot(frameFolder()) != earlier);
  // Frame 1 of the first export is gone with its set.
  EXPECT_TRUE(earlier.keys().filter(QStringLiteral("_000001_")).size() > 0);
  EXPECT_TRUE(QDir(frameFolder()).entryList({QStringLiteral("*_000001_*")}, QDir::Files).isEmpty());
  expectCleanedUp();
}

TEST_F(BatRunTest, ASecondExportKeepsTheUsersOwnFilesOfTheFolder) {
  FakeExportSpec first;
  first.frameCount = 1;
  prepareEarlierSet(first);
  // The user's files, one of them ending like a night alpha picture, and a
  // night alpha picture of the model an intake cut off left behind.
  const QMap<QString, QByteArray> users = {{QStringLiteral("readme.txt"), "read me\r\n"},
                                           {QStringLiteral("mine.NAL"), "the user's, not a picture"}};
  for (auto it = users.cbegin(); it != users.cend(); ++it)
    ASSERT_TRUE(writeFile(frameFolder() + QLatin1Char('/') + it.key(), it.value()));
  const QString leftOver = QStringLiteral("FakeProp_000000_Z1S_NA01.NAL");
  ASSERT_TRUE(writeFile(frameFolder() + QLatin1Char('/') + leftOver, "a night alpha"));

  FakeExportSpec second = first;
  second.seed = 7;
  runExportInDevMode(second);

  EXPECT_TRUE(form->document().animLoaded());
  EXPECT_EQ(ui.statusLine->caption(), QStringLiteral("40 BMP-Files are available"));
  const QMap<QString, QByteArray> now = snapshot(frameFolder());
  for (auto it = users.cbegin(); it != users.cend(); ++it)
    EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
  EXPECT_FALSE(now.contains(leftOver));
  EXPECT_EQ(QDir(frameFolder()).entryList({QStringLiteral("*.NAL")}, QDir::Files), QStringList{"mine.NAL"});
}

TEST_F(BatRunTest, DeveloperModeTakesThePreparedTempFolderWithoutLaunching) {
  FakeExportSpec spec;
  spec.frameCount = 2;
  spec.night = false;
  QString error;
  ASSERT_TRUE(writeFakeExport(spec, folders().temp, &error)) << error.toStdString();
  // No launcher in the BAT folder: a launch would fail.
  ASSERT_FALSE(QFile::exists(folders().bat + QStringLiteral("/SC4BatLauncher.exe")));
  form->document().setDevMode(true);
  runThroughTimer();

  EXPECT_FALSE(status->showed(QStringLiteral("Starting B.A.T.")));
  EXPECT_FALSE(status->showed(QStringLiteral("Waiting for gmax closed")));
  EXPECT_TRUE(form->document().animLoaded());
  EXPECT_FALSE(form->document().set().nightPresent);
  EXPECT_EQ(ui.statusLine->caption(), QStringLiteral("60 BMP-Files are available"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("SC4ROZ --- Active Folder : FakeProp"));
  expectCleanedUp();
}

// What the window shows through a run, start to end (progress texts folded
// into one line per loop).
TEST_F(BatRunTest, TheWindowShowsThisSequence) {
  struct Case {
    const char* what;
    const char* spoil;  // renders removed from the export
    QStringList shown;
  };
  const Case cases[] = {
      {"taken in",
       "",
       {
           QStringLiteral("Pointer ArrowHourglass"),
           QStringLiteral("Preview Blank"),
           QStringLiteral("CommandState Busy"),
           QStringLiteral(
               "Loop of 40 texts: 1 TGA-files are converted to BMP-files ... 40 TGA-files are converted to BMP-files"),
           QStringLiteral("Status Checking and Sorting BMP"),
           QStringLiteral("Pointer Hourglass"),
           QStringLiteral("Status Confirming BMP-Files"),
           QStringLiteral("Pointer Default"),
           QStringLiteral("Status 40 BMP-Files are available"),
           QStringLiteral("CommandState Busy"),
           QStringLiteral("Loop of 40 texts: Loading BMP-Files --- Zoom Level: 5   View Point: S   Frame Count: 001 / "
                          "1 ... Loading BMP-Files --- Zoom Level: 1   View Point: W   Frame Count: 002 / 1"),
           QStringLiteral("Preview TakenIn"),
           QStringLiteral("CommandState Idle"),
           QStringLiteral("Caption SC4ROZ --- Active Folder : FakeProp"),
           QStringLiteral("Status 40 BMP-Files are available"),
           QStringLiteral("Pointer Default"),
       }},
      {"a view missing",
       "Render*_000000_*_Z3W.TGA",
       {
           QStringLiteral("Pointer ArrowHourglass"),
           QStringLiteral("Preview Blank"),
           QStringLiteral("CommandState Busy"),
           QStringLiteral(
               "Loop of 39 texts: 1 TGA-files are converted to BMP-files ... 39 TGA-files are converted to BMP-files"),
           QStringLiteral("Status Checking and Sorting BMP"),
           QStringLiteral(
               "Status TGA-Files are not complete --- 39 picture records in \"<root>/gmax/gamepacks/BAT/temp\", "
               "where frames 0 to 0 and the centre set make 40"),
           QStringLiteral("Preview Splash"),
           QStringLiteral("CommandState NothingLoaded"),
           QStringLiteral("Pointer Default"),
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeExportSpec spec;
    spec.frameCount = 1;
    spec.night = false;
    QString error;
    ASSERT_TRUE(writeFakeExport(spec, folders().temp, &error)) << error.toStdString();
    for (const QString& name : QDir(folders().temp).entryList({QLatin1String(c.spoil)}, QDir::Files))
      if (*c.spoil) QFile::remove(folders().temp + QLatin1Char('/') + name);
    form->document().setDevMode(true);
    runThroughTimer();
    QStringList seen = test::foldJobLoops(sequence);
    seen.replaceInStrings(root.path(), QStringLiteral("<root>"));
    if (qEnvironmentVariableIsSet("ROZ_DUMP_SEQUENCES")) {
      std::printf("== %s\n", c.what);
      for (const QString& l : seen) std::printf("      QStringLiteral(\"%s\"),\n", qPrintable(l));
    }
    EXPECT_EQ(seen, c.shown);
  }
}

}  // namespace

}  // namespace roz
