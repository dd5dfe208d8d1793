// The BAT run that fails: a spoilt export, a set that cannot be written or
// moved in, gmax closed without an export, a launcher that cannot start or
// that ends with a failure before gmax opens. Each leaves the earlier set as
// it was and nothing behind.
#include <gtest/gtest.h>

#include "bat_run_fixture.h"
#include "document_edits.h"

namespace roz {

namespace {

using namespace bat_run_fixture;

// Tests BAT runs that fail: a spoilt export in the temp folder, a staged set that cannot be
// written or moved into the work folder, gmax closed with no export, and a launcher that cannot
// start or that ends before gmax opens. Each test first loads an earlier set through
// prepareEarlierSet, then provokes one failure per table row and runs the job with
// runThroughTimer. It checks the final status caption, its error colour and the questions asked,
// and finally that nothing is loaded, the earlier set's files are byte for byte the same and the
// temp folder is empty. The rows of a test share one fixture, so each row relies on the run before
// it having cleaned the temp folder.
TEST_F(BatRunTest, AFailedIntakeKeepsTheEarlierSetByteForByte) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 2;
  prepareEarlierSet(earlierSpec);

  // One row per spoilt export; what names the row in SCOPED_TRACE, and spoil gets the temp folder
  // after a complete fake export has been written into it.
  struct Case {
    const char* what;
    std::function<void(const QString& temp)> spoil;
    const char* status;
    bool setError;       // "TGAsetError" shown
    const char* reason;  // after the status and " --- "; %1 the temp folder; "" none
  };
  // Removes only the files directly in the folder that match the pattern; subfolders are left
  // alone.
  const auto removeAll = [](const QString& temp, const QString& pattern) {
    for (const QString& name : QDir(temp).entryList({pattern}, QDir::Files)) QFile::remove(temp + '/' + name);
  };
  const Case cases[] = {
      {"no export marker", [&](const QString& t) { removeAll(t, QStringLiteral("EXPEND*.gmax")); },
       "BAT-Files are not complete", false, "no export marker \"%1/EXPEND*.gmax\": the BAT has not exported"},
      {"no model package", [&](const QString& t) { removeAll(t, QStringLiteral("*.SC4Model")); },
       "BAT-Files are not complete", false, "no model package \"%1/*.SC4Model\""},
      {"a broken render",
       [](const QString& t) {
         // 300 bytes of one value under a valid render name, so the name passes and the converter
         // rejects the content; only the text up to the ": " after the name is checked.
         ASSERT_TRUE(writeFile(t + QStringLiteral("/Render00_000001_Day___Z3W.TGA"), QByteArray(300, '\x5A')));
       },
       "BAT-Files are not complete", false, "\"%1/Render00_000001_Day___Z3W.TGA\": "},
      {"a render name outside the pattern",
       [](const QString& t) { ASSERT_TRUE(writeFile(t + QStringLiteral("/Render00_000001_Day___Z9W.TGA"), "x")); },
       "BAT-Files are not complete", false,
       "\"%1/Render00_000001_Day___Z9W.TGA\": the name is no render name of the BAT"},
      {"a view missing from one frame",
       [&](const QString& t) { removeAll(t, QStringLiteral("Render*_000001_*_Z3W.TGA")); },
       "TGA-Files are not complete", true,
       "59 picture records in \"%1\", where frames 0 to 1 and the centre set make 60"},
      {"no centre marker set", [&](const QString& t) { removeAll(t, QStringLiteral("Render*_CGF___*.TGA")); },
       "TGA-Files are not complete", true,
       "40 picture records in \"%1\", where frames 0 to 1 and the centre set make 60"},
  };
  // The last two rows show the counts: 20 picture records per frame, so frames 0 and 1 and the
  // centre set make 60; one Z3W render gone leaves 59 and the centre set gone leaves 40.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeExportSpec spec = earlierSpec;
    // Different bytes matter because the snapshot comparison could not notice an overwrite with
    // identical files.
    spec.seed = 5;  // other pictures than the earlier set's
    QString error;
    ASSERT_TRUE(writeFakeExport(spec, folders().temp, &error)) << error.toStdString();
    c.spoil(folders().temp);
    // The options of the set loaded before need confirming again once an
    // intake has started.
    form->document().confirm(ConfirmedOptions{});
    // Developer mode takes the prepared temp folder without launching the BAT.
    form->document().setDevMode(true);
    runThroughTimer();
    // The options were confirmed just before the run, so an intake that fails still has to clear
    // them.
    EXPECT_FALSE(form->document().confirmedOptions().has_value());

    // The status text first, byte for byte, then why (a render's own reason
    // after its name is the converter's).
    const QString reason = QString::fromUtf8(c.reason).arg(QDir::toNativeSeparators(folders().temp));
    const QString expected =
        reason.isEmpty() ? QLatin1String(c.status) : QLatin1String(c.status) + QStringLiteral(" --- ") + reason;
    // A reason ending in ": " is the broken render's, whose own cause comes from the converter, so
    // only the prefix is compared.
    if (reason.endsWith(QStringLiteral(": ")))
      EXPECT_TRUE(ui.statusLine->caption().startsWith(expected)) << ui.statusLine->caption().toStdString();
    else
      EXPECT_EQ(ui.statusLine->caption(), expected);
    EXPECT_EQ(ui.statusLine->backColour(), kColorError);
    // Only the two "TGA-Files are not complete" rows ask the files-not-enough question.
    EXPECT_EQ(asked.contains(QStringLiteral("[ROZ]:Files Not Enough")), c.setError) << asked.join(", ").toStdString();
    expectNothingLoadedAndEarlierSetKept();
  }
}

TEST_F(BatRunTest, ASetThatCannotBeWrittenOrMovedInEndsWithBmpFilesNotComplete) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 1;
  prepareEarlierSet(earlierSpec);
  // The second row renames the whole work folder here and never renames it back, so the earlier
  // set is then found below this path.
  const QString movedRoz = folders().roz + QStringLiteral(" moved");

  struct Case {
    const char* what;
    std::function<void()> fault;  // done once the set is checked
    QString kept;                 // where the earlier set is afterwards
    QString reason;               // after the status text: " --- " and why
  };
  const Case cases[] = {
      {"Anim.inf cannot be written",
       [&] {
         // The staging folder the intake builds the set in.
         const QString staging = folders().temp + QStringLiteral("/ROZ_INTAKE/") + QFileInfo(frameFolder()).fileName();
         // A folder named Anim.inf in the staging folder makes writing the file fail with
         // "Filename refers to a directory".
         ASSERT_TRUE(QDir().mkpath(staging + QStringLiteral("/Anim.inf")));
       },
       frameFolder(),
       QStringLiteral(" --- Can't write %1: Filename refers to a directory")
           .arg(QDir::toNativeSeparators(folders().temp + QStringLiteral("/ROZ_INTAKE/") +
                                         QFileInfo(frameFolder()).fileName() + QStringLiteral("/Anim.inf")))},
      {"the work folder went away", [&] { ASSERT_TRUE(QDir().rename(folders().roz, movedRoz)); },
       movedRoz + QLatin1Char('/') + kModel,
       QStringLiteral(" --- Can't create the folder \"%1.ROZ_NEW\": No such file or directory")
           .arg(QDir::toNativeSeparators(frameFolder()))},
  };
  // Row order matters: the first row needs the work folder in place, and the second removes it for
  // good.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeExportSpec spec = earlierSpec;
    spec.seed = 3;
    QString error;
    ASSERT_TRUE(writeFakeExport(spec, folders().temp, &error)) << error.toStdString();
    // onCaption runs inside the recording context as the run shows "Checking and Sorting BMP", so
    // the fault lands after the export is checked and before the set is written.
    status->onCaption = [&](const QString& text) {
      if (text == QLatin1String("Checking and Sorting BMP")) c.fault();
    };
    form->document().setDevMode(true);
    runThroughTimer();
    // Reset so that no later run fires the fault, and so that the lambda does not outlive the row
    // it captures.
    status->onCaption = nullptr;

    EXPECT_TRUE(status->showed(QStringLiteral("Confirming BMP-Files")));
    // Each row's reason already begins with " --- ", so it is appended directly.
    EXPECT_EQ(ui.statusLine->caption(), QStringLiteral("BMP-Files are not complete") + c.reason)
        << ui.statusLine->caption().toStdString();
    EXPECT_EQ(ui.statusLine->backColour(), kColorError);
    EXPECT_FALSE(form->document().animLoaded());
    EXPECT_EQ(view->states.back(), CommandState::NothingLoaded);
    // The earlier set is compared where it lies afterwards: the frame folder, or below the moved
    // work folder.
    EXPECT_TRUE(snapshot(c.kept) == earlier) << "the earlier set was changed";
    expectEarlierSetDropped();
    expectCleanedUp();
  }
  // Checked after both rows: the failed move must not have recreated the renamed work folder.
  EXPECT_FALSE(QFileInfo::exists(folders().roz)) << "the run made a work folder of its own";
}

TEST_F(BatRunTest, ClosingGmaxWithoutAnExportEndsWithBatFilesNotComplete) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 1;
  prepareEarlierSet(earlierSpec);
  QString error;
  ASSERT_TRUE(installFakeBat(folders().bat, kFakeBatProgram, earlierSpec, &error)) << error.toStdString();
  // The stand-in exports into its own BAT folder; this run looks elsewhere.
  test::setWorkFolder(form->document(), &WorkFolders::temp, root.filePath(QStringLiteral("other temp")));
  ASSERT_TRUE(QDir().mkpath(folders().temp));
  // gmax opens and closes, but the run finds no export marker in the new temp folder.
  runThroughTimer();

  EXPECT_TRUE(status->showed(QStringLiteral("Waiting for gmax closed")));
  EXPECT_EQ(
      ui.statusLine->caption(),
      QStringLiteral("BAT-Files are not complete --- no export marker \"%1/EXPEND*.gmax\": the BAT has not exported")
          .arg(QDir::toNativeSeparators(folders().temp)));
  EXPECT_EQ(ui.statusLine->backColour(), kColorError);
  expectNothingLoadedAndEarlierSetKept();
}

TEST_F(BatRunTest, ALauncherThatCannotStartEndsWithAClearStatus) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 1;
  prepareEarlierSet(earlierSpec);
  const QString launcher = folders().bat + QLatin1Char('/') + QLatin1String(kBatLauncherName);

  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;  // part of the status text
  };
  // A folder in the launcher's place is reported the same as a missing launcher.
  const Case cases[] = {
      {"missing", [] {}, "does not exist"},
      {"random bytes", [&] { ASSERT_TRUE(writeFile(launcher, QByteArray::fromHex("8d1f33c07e9a0b42aa55"))); },
       "neither a Windows program"},
      {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(launcher)); }, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both calls clear whatever the previous row left, a file or a folder.
    QFile::remove(launcher);
    QDir(launcher).removeRecursively();
    c.make();
    // A stray file in temp shows that even a launch that never starts empties the temp folder.
    ASSERT_TRUE(writeFile(folders().temp + QStringLiteral("/left over.txt"), "x"));
    // beeps counts Error statuses, so the run must add at least one.
    const int beeps = status->beeps;
    runThroughTimer();

    const QString caption = ui.statusLine->caption();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("B.A.T. cannot be started --- "))) << caption.toStdString();
    EXPECT_TRUE(caption.contains(QLatin1String(c.reason))) << caption.toStdString();
    EXPECT_EQ(ui.statusLine->backColour(), kColorError);
    EXPECT_GT(status->beeps, beeps);
    // A failed start must not be reported as a canceled export.
    EXPECT_FALSE(status->showed(QStringLiteral("ABORTED : BAT Exporting is canceled")));
    expectNothingLoadedAndEarlierSetKept();
  }
}

TEST_F(BatRunTest, ALauncherThatFailsBeforeGmaxOpensEndsTheWaitWithItsCause) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 1;
  prepareEarlierSet(earlierSpec);
  // The status names the launcher by its native path in double quotes.
  const QString launcher =
      QLatin1Char('"') + QDir::toNativeSeparators(folders().bat + QLatin1Char('/') + QLatin1String(kBatLauncherName)) +
      QLatin1Char('"');

  struct Case {
    const char* what;
    QByteArray script;
    QString status;  // %1 the launcher's quoted path
  };
  // The first row writes two lines to stderr, and only the last one is shown after the colon; a
  // launcher with no output ends the status at its cause.
  const Case cases[] = {
      {"Wine without its 32-bit part",
       "echo 'it looks like wine32 is missing, you should install it.' >&2\n"
       "echo 'wine: could not load kernel32.dll, status c0000135' >&2\nexit 1\n",
       "B.A.T. cannot be started --- The BAT launcher %1 ended with exit status 1 before gmax opened: "
       "wine: could not load kernel32.dll, status c0000135"},
      {"killed", "echo 'going down' >&2\nkill -KILL $$\n",
       "B.A.T. cannot be started --- The BAT launcher %1 was killed by signal 9 (Killed) before gmax opened: going "
       "down"},
      {"silent", "exit 2\n",
       "B.A.T. cannot be started --- The BAT launcher %1 ended with exit status 2 before gmax opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // installLauncherScript makes the script executable by its owner.
    installLauncherScript("#!/bin/sh\n" + c.script);
    ASSERT_TRUE(writeFile(folders().temp + QStringLiteral("/left over.txt"), "x"));
    const int beeps = status->beeps;
    runThroughTimer();

    EXPECT_TRUE(status->showed(QStringLiteral("Starting B.A.T.")));
    EXPECT_EQ(ui.statusLine->caption(), c.status.arg(launcher)) << ui.statusLine->caption().toStdString();
    EXPECT_EQ(ui.statusLine->backColour(), kColorError);
    EXPECT_GT(status->beeps, beeps);
    EXPECT_FALSE(status->showed(QStringLiteral("ABORTED : BAT Exporting is canceled")));
    // A launcher failure asks no question at all.
    EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
    expectNothingLoadedAndEarlierSetKept();
  }
}

}  // namespace

}  // namespace roz
