// The intake of an export as one job: what it reports through the job
// context from the first render to the committed frame folder, and how it
// ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "core/app_state.h"
#include "fakebat/fake_export.h"
#include "framesets/intake.h"
#include "support/recording_job_context.h"

namespace roz {

namespace {

class IntakeJobTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Reset_ProgramState();
    App.folders.temp = dir_.path() + QStringLiteral("/temp");
    App.folders.roz = dir_.path() + QStringLiteral("/ROZ");
    ASSERT_TRUE(QDir().mkpath(App.folders.roz));
    FakeExportSpec spec;
    spec.frameCount = 1;
    spec.Night = false;
    QString error;
    ASSERT_TRUE(Write_FakeExport(spec, App.folders.temp, &error)) << error.toStdString();
    options_.random = [] { return 0.5; };
  }
  void TearDown() override {
    Discard_IntakeFolder();
    Reset_ProgramState();
  }

  QTemporaryDir dir_;
  IntakeOptions options_;
  test::RecordingJobContext context_;
};

TEST_F(IntakeJobTest, TakesTheExportInAndSaysHowManyPicturesItHas) {
  EXPECT_EQ(takeInExport(context_, options_), IntakeEnd::Taken);

  EXPECT_EQ(App.set.frameCount, 1);
  EXPECT_EQ(App.set.picCount, 40);
  EXPECT_EQ(QDir(App.set.folder).absolutePath(), QDir(App.folders.roz + QStringLiteral("/FakeProp")).absolutePath());
  EXPECT_TRUE(QFileInfo(App.set.folder + QStringLiteral("/Anim.inf")).isFile());
  // 40 renders, one progress text each, then the check, the read-back and
  // the count.
  ASSERT_EQ(context_.captions.size(), 43);
  EXPECT_EQ(context_.captions.first(), QStringLiteral("1 TGA-files are converted to BMP-files"));
  EXPECT_EQ(context_.captions.mid(39),
            (QStringList{QStringLiteral("40 TGA-files are converted to BMP-files"),
                         QLatin1String(kTgaCheckingText), QLatin1String(kBmpConfirmingText),
                         QStringLiteral("40 BMP-Files are available")}));
  EXPECT_EQ(context_.state, StatusState::Ready);
  EXPECT_EQ(context_.only(QStringLiteral("Pointer")),
            (QStringList{QStringLiteral("Pointer 1"), QStringLiteral("Pointer 0")}));
  EXPECT_TRUE(context_.asked.isEmpty());
  EXPECT_FALSE(context_.stop);
}

TEST_F(IntakeJobTest, AnIncompleteSetIsReportedAndAsked) {
  for (const QString& name : QDir(App.folders.temp).entryList({QStringLiteral("Render*_CGF___*.TGA")}))
    ASSERT_TRUE(QFile::remove(App.folders.temp + QLatin1Char('/') + name));
  EXPECT_EQ(takeInExport(context_, options_), IntakeEnd::TgaIncomplete);
  EXPECT_EQ(context_.caption, QLatin1String(kTgaIncompleteText));
  EXPECT_EQ(context_.state, StatusState::Error);
  ASSERT_EQ(context_.asked.size(), 1);
  EXPECT_EQ(context_.asked[0].first, Message::TgaSetError);
}

TEST_F(IntakeJobTest, AFailedIntakeAsksForTheStop) {
  for (const QString& name : QDir(App.folders.temp).entryList({QStringLiteral("*.SC4Model")}))
    ASSERT_TRUE(QFile::remove(App.folders.temp + QLatin1Char('/') + name));
  EXPECT_EQ(takeInExport(context_, options_), IntakeEnd::Failed);
  EXPECT_TRUE(context_.stop);
  EXPECT_TRUE(context_.captions.isEmpty());
}

TEST_F(IntakeJobTest, AStopAtARenderEndsTheIntake) {
  context_.onYield = [this](int n) {
    if (n == 3) context_.stop = true;
  };
  EXPECT_EQ(takeInExport(context_, options_), IntakeEnd::Failed);
  EXPECT_EQ(context_.captions.size(), 3);
}

}  // namespace

}  // namespace roz
