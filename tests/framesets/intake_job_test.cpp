// The intake of an export as one job: what it reports through the job
// context from the first render to the committed frame folder, and how it
// ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

#include "fakebat/fake_export.h"
#include "framesets/intake/intake.h"
#include "platform/file_ops.h"
#include "support/recording_job_context.h"

namespace roz {

namespace {

// Each test starts from a fake export of one day-only frame written into the temp folder and an
// empty work folder; a fake export of one frame gives 40 renders, 5 zooms by 4 views for frame 0
// and again for the centre set.
class IntakeJobTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folders_.temp = dir_.path() + QStringLiteral("/temp");
    folders_.roz = dir_.path() + QStringLiteral("/ROZ");
    ASSERT_TRUE(QDir().mkpath(folders_.roz));
    FakeExportSpec spec;
    spec.frameCount = 1;
    spec.night = false;
    QString error;
    ASSERT_TRUE(writeFakeExport(spec, folders_.temp, &error)) << error.toStdString();
    // A fixed draw, so any IDs the intake draws come out the same on every run.
    options_.random = [] { return 0.5; };
  }
  // Runs after every test whatever its end, so a set that a stopped or incomplete intake left in
  // staging is removed; a committed set is left alone by a discard.
  void TearDown() override { discardIntakeFolder(taken_.set, folders_); }

  QTemporaryDir dir_;
  WorkFolders folders_;
  IntakeResult taken_;
  IntakeOptions options_;
  test::RecordingJobContext context_;
};

TEST_F(IntakeJobTest, TakesTheExportInAndSaysHowManyPicturesItHas) {
  taken_ = takeInExport(folders_, 124, context_, options_);
  EXPECT_EQ(taken_.end, IntakeEnd::Taken);

  EXPECT_EQ(taken_.set.frameCount, 1);
  // One record per picture: (frame 0 plus the centre set) × 5 zooms × 4 views = 40.
  EXPECT_EQ(taken_.set.picCount, 40);
  // Read back as an untrimmed set: trimming may go up to 248 from now on.
  EXPECT_EQ(taken_.trimSize, 248);
  EXPECT_EQ(QDir(taken_.set.folder).absolutePath(), QDir(folders_.roz + QStringLiteral("/FakeProp")).absolutePath());
  EXPECT_TRUE(QFileInfo(taken_.set.folder + QStringLiteral("/Anim.inf")).isFile());
  // 40 renders, one progress text each, then the check, the read-back and
  // the count.
  ASSERT_EQ(context_.captions.size(), 43);
  // The progress text counts renders from 1, so the first caption says "1".
  EXPECT_EQ(context_.captions.first(), QStringLiteral("1 TGA-files are converted to BMP-files"));
  // mid(39) takes the 40th render's caption and the three that the check, the read-back and the
  // count add.
  EXPECT_EQ(context_.captions.mid(39),
            (QStringList{QStringLiteral("40 TGA-files are converted to BMP-files"), QLatin1String(kTgaCheckingText),
                         QLatin1String(kBmpConfirmingText), QStringLiteral("40 BMP-Files are available")}));
  EXPECT_EQ(context_.state, StatusState::Ready);
  // The pointer goes busy once and back once, in that order.
  EXPECT_EQ(context_.only(QStringLiteral("Pointer")),
            (QStringList{QStringLiteral("Pointer 1"), QStringLiteral("Pointer 0")}));
  EXPECT_TRUE(context_.asked.isEmpty());
  EXPECT_FALSE(context_.stop);
}

// Deleting the CGF___ renders removes the centre set: 1 frame × 5 × 4 = 20 records are left where
// 40 are needed, so the intake stops at the TGA check and asks once.
TEST_F(IntakeJobTest, AnIncompleteSetIsReportedAndAsked) {
  for (const QString& name : QDir(folders_.temp).entryList({QStringLiteral("Render*_CGF___*.TGA")}))
    ASSERT_TRUE(QFile::remove(folders_.temp + QLatin1Char('/') + name));
  taken_ = takeInExport(folders_, 124, context_, options_);
  EXPECT_EQ(taken_.end, IntakeEnd::TgaIncomplete);
  EXPECT_EQ(context_.caption, QLatin1String(kTgaIncompleteText) +
                                  QStringLiteral(" --- 20 picture records in \"%1\", where frames 0 to 0 and the "
                                                 "centre set make 40")
                                      .arg(QDir::toNativeSeparators(folders_.temp)));
  EXPECT_EQ(context_.state, StatusState::Error);
  ASSERT_EQ(context_.asked.size(), 1);
  EXPECT_EQ(context_.asked[0].first, Message::TgaSetError);
}

// Without the package the intake fails before any render is converted, hence no captions, and it
// asks the job to stop.
TEST_F(IntakeJobTest, AFailedIntakeAsksForTheStop) {
  for (const QString& name : QDir(folders_.temp).entryList({QStringLiteral("*.SC4Model")}))
    ASSERT_TRUE(QFile::remove(folders_.temp + QLatin1Char('/') + name));
  taken_ = takeInExport(folders_, 124, context_, options_);
  EXPECT_EQ(taken_.end, IntakeEnd::Failed);
  EXPECT_TRUE(context_.stop);
  EXPECT_TRUE(context_.captions.isEmpty());
}

// onYield receives the number of renders handled so far; a stop raised at the third leaves three
// captions and ends as Failed, unlike a stop after the last render.
TEST_F(IntakeJobTest, AStopAtARenderEndsTheIntake) {
  context_.onYield = [this](int n) {
    if (n == 3) context_.stop = true;
  };
  taken_ = takeInExport(folders_, 124, context_, options_);
  EXPECT_EQ(taken_.end, IntakeEnd::Failed);
  EXPECT_EQ(context_.captions.size(), 3);
}

// A stop raised only after all 40 renders ends as Stopped with no question asked, and the set
// stays staged.
TEST_F(IntakeJobTest, AStopAfterTheLastRenderEndsBeforeTheCheck) {
  context_.onYield = [this](int n) {
    if (n == 40) context_.stop = true;
  };
  taken_ = takeInExport(folders_, 124, context_, options_);
  EXPECT_EQ(taken_.end, IntakeEnd::Stopped);
  EXPECT_EQ(context_.captions.size(), 40);
  EXPECT_TRUE(context_.only(QStringLiteral("Ask")).isEmpty());
  // The set stays in its staging folder for the caller to discard.
  EXPECT_EQ(intakeFinalFolder(taken_.set, folders_), folders_.roz + QStringLiteral("/FakeProp"));
}

// A directory put in the place of the staged Anim.inf once all renders are in makes writing it
// fail, so the set is reported as BMP-incomplete and nothing reaches the work folder.
TEST_F(IntakeJobTest, ASetWhoseAnimInfCannotBeWrittenIsNotComplete) {
  const QString staging = folders_.temp + QStringLiteral("/ROZ_INTAKE/FakeProp");
  context_.onYield = [&](int n) {
    if (n == 40) {
      ASSERT_TRUE(QDir().mkpath(staging + QStringLiteral("/Anim.inf")));
    }
  };
  taken_ = takeInExport(folders_, 124, context_, options_);
  EXPECT_EQ(taken_.end, IntakeEnd::BmpIncomplete);
  const QString why = QStringLiteral("Can't write %1: Filename refers to a directory")
                          .arg(QDir::toNativeSeparators(staging + QStringLiteral("/Anim.inf")));
  EXPECT_EQ(taken_.failure, why);
  EXPECT_EQ(context_.caption, QLatin1String(kBmpIncompleteText) + QStringLiteral(" --- ") + why);
  EXPECT_EQ(context_.state, StatusState::Error);
  EXPECT_EQ(context_.pointer, MousePointer::Default);
  // Nothing was read back: the trimming size is the one given.
  EXPECT_EQ(taken_.trimSize, 124);
  EXPECT_EQ(QDir(taken_.set.folder).absolutePath(), QDir(staging).absolutePath());
  EXPECT_TRUE(QDir(folders_.roz).isEmpty());
}

// Each case is an older Anim.inf whose head yields no usable IDs; the intake must fail before
// drawing new IDs, ask once, and leave that file byte for byte.
TEST_F(IntakeJobTest, AnOlderSetWhoseHeadGivesNoSoundIdsStopsTheExportBeforeNewIdsAreDrawn) {
  const QString folder = folders_.roz + QStringLiteral("/FakeProp");
  const QString inf = folder + QStringLiteral("/Anim.inf");
  const QByteArray heads[] = {
      "FakeProp\r\n 0 \r\n 0 \r\n0\r\n0\r\nZZ12CD34\r\n56780000\r\n",   // a group ID of no digits
      "FakeProp\r\n 0 \r\n 0 \r\n0\r\n0\r\nAB12CD34\r\n",               // cut short before the instance
      "Fake:Prop\r\n 0 \r\n 0 \r\n0\r\n0\r\nAB12CD34\r\n56780000\r\n",  // a name no one could type
  };
  for (const QByteArray& head : heads) {
    SCOPED_TRACE(head.toStdString());
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(inf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(head), head.size());
    file.close();
    // Reset for each case, so the asks of an earlier case are not counted.
    context_ = test::RecordingJobContext();
    int draws = 0;
    // Counting the calls proves the random source is never used for these heads.
    options_.random = [&draws] {
      ++draws;
      return 0.5;
    };
    taken_ = takeInExport(folders_, 124, context_, options_);
    EXPECT_EQ(taken_.end, IntakeEnd::Failed);
    EXPECT_EQ(draws, 0);
    const QStringList asked = context_.only(QStringLiteral("Ask"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Ask Error The IDs of the frame set in \"%1\" could not be read (")
                                        .arg(QDir::toNativeSeparators(inf))))
        << asked[0].toStdString();
    EXPECT_EQ(taken_.failure,
              QStringLiteral("\"%1\": the IDs of its head cannot be read").arg(QDir::toNativeSeparators(inf)));
    // Nothing written: the older folder holds its Anim.inf alone, no staging folder was made.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Anim.inf"});
    EXPECT_FALSE(QFileInfo::exists(folders_.temp + QStringLiteral("/ROZ_INTAKE")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), head);
    file.close();
  }
}

// Each injected errno makes the staged Anim.inf fail to write; the caption must carry the system's
// text for that number after the native-separator path.
TEST_F(IntakeJobTest, AFailedWriteOfAnimInfIsToldAsTheSystemWordsIt) {
  const QString inf = folders_.temp + QStringLiteral("/ROZ_INTAKE/FakeProp/Anim.inf");
  const struct {
    int errorNumber;
    const char* text;
  } cases[] = {{ENOSPC, "No space left on device"},
               {EROFS, "Read-only file system"},
               {EACCES, "Permission denied"},
               {ENOENT, "No such file or directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Reset for each case so the caption checked is this case's own.
    context_ = test::RecordingJobContext();
    injectFileFault(FileOp::Write, inf, c.errorNumber);
    taken_ = takeInExport(folders_, 124, context_, options_);
    // Faults cleared right after the run so the discard below and the next case run without them.
    clearFileFaults();
    EXPECT_EQ(taken_.end, IntakeEnd::BmpIncomplete);
    EXPECT_EQ(context_.caption, QStringLiteral("BMP-Files are not complete --- Can't write %1: %2")
                                    .arg(QDir::toNativeSeparators(inf), QLatin1String(c.text)));
    EXPECT_EQ(context_.state, StatusState::Error);
    // Discarded inside the loop, since TearDown runs only once and each case stages the set anew.
    discardIntakeFolder(taken_.set, folders_);
  }
}

TEST_F(IntakeJobTest, APackageNameWithoutASoundGroupIdEndsTheIntakeNamingThePackage) {
  const QStringList packages = QDir(folders_.temp).entryList({QStringLiteral("*.SC4Model")});
  ASSERT_EQ(packages.size(), 1);
  QString spoiled = packages[0];
  // Position counted from the end of the package name, where the intake looks for the group ID.
  const qsizetype at = spoiled.size() - 24;
  // Z is no hex digit, so the name no longer holds a group ID.
  spoiled.replace(at, 2, QStringLiteral("ZZ"));  // the group ID's first two digits
  ASSERT_TRUE(
      QFile::rename(folders_.temp + QLatin1Char('/') + packages[0], folders_.temp + QLatin1Char('/') + spoiled));
  taken_ = takeInExport(folders_, 124, context_, options_);
  EXPECT_EQ(taken_.end, IntakeEnd::Failed);
  EXPECT_EQ(taken_.failure, QStringLiteral("\"%1\": its name holds no group ID")
                                .arg(QDir::toNativeSeparators(folders_.temp + QLatin1Char('/') + spoiled)));
  // The intake ends before anything is written to the work folder.
  EXPECT_TRUE(QDir(folders_.roz).isEmpty());
}

}  // namespace

}  // namespace roz
