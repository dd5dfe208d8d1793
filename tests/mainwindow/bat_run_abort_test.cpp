// ABORT during the BAT run: before gmax appears and while it is open. The run
// ends as canceled, the earlier set kept.
#include <gtest/gtest.h>

#include "bat_run_fixture.h"

namespace roz {

namespace {

using namespace bat_run_fixture;

TEST_F(BatRunTest, AbortBeforeGmaxAppearsEndsTheRunAsCanceled) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 1;
  prepareEarlierSet(earlierSpec);
  // A launcher that never opens gmax, and leftovers of an earlier run.
  installLauncherScript("#!/bin/sh\nexit 0\n");
  ASSERT_TRUE(QDir().mkpath(folders().temp + QStringLiteral("/ROZ_INTAKE/FakeProp")));
  ASSERT_TRUE(writeFile(folders().temp + QStringLiteral("/ROZ_INTAKE/FakeProp/x.BMP"), "x"));

  // ABORT, answered Yes, once the run waits.
  QTimer::singleShot(800, form.get(), [this] {
    EXPECT_EQ(ui.statusLine->caption(), QStringLiteral("Starting B.A.T."));
    ui.abortButton->click();
  });
  runThroughTimer();

  EXPECT_EQ(asked, QStringList{QStringLiteral("[ROZ]:STOP")});
  const std::vector<QString> expectedTail = {QStringLiteral("ABORTED : Waiting for gmax closed"),
                                             QStringLiteral("ABORTED : BAT Exporting is canceled")};
  ASSERT_GE(status->captions.size(), 2u);
  EXPECT_EQ(std::vector<QString>(status->captions.end() - 2, status->captions.end()), expectedTail);
  EXPECT_EQ(ui.statusLine->backColour(), kColorNotReady);
  EXPECT_FALSE(status->showed(QStringLiteral("Waiting for gmax closed")));
  expectNothingLoadedAndEarlierSetKept();
}

TEST_F(BatRunTest, AbortWhileGmaxIsOpenEndsTheWaitAndTheRunAsCanceled) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 1;
  prepareEarlierSet(earlierSpec);
  FakeExportSpec spec = earlierSpec;
  spec.seed = 9;
  QString error;
  ASSERT_TRUE(installFakeBat(folders().bat, kFakeBatProgram, spec, &error)) << error.toStdString();
  // gmax stays open long after the export is written.
  qputenv(kFakeGmaxMsVariable, "4000");

  bool clicked = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (clicked || ui.statusLine->caption() != QLatin1String("Waiting for gmax closed")) return;
    if (!QFile::exists(folders().temp + QLatin1Char('/') + QLatin1String(kFakeMarkerName))) return;
    clicked = true;
    ui.abortButton->click();
  });
  watch.start(20);
  runThroughTimer();
  watch.stop();

  ASSERT_TRUE(clicked);
  EXPECT_EQ(asked, QStringList{QStringLiteral("[ROZ]:STOP")});
  // The run did not wait for gmax to close.
  EXPECT_TRUE(ourGmaxOpen(rootBytes));
  EXPECT_EQ(ui.statusLine->caption(), QStringLiteral("ABORTED : BAT Exporting is canceled"));
  EXPECT_EQ(ui.statusLine->backColour(), kColorNotReady);
  EXPECT_FALSE(status->showed(QStringLiteral("ABORTED : Waiting for gmax closed")));
  EXPECT_FALSE(status->showed(QStringLiteral("Checking and Sorting BMP")));
  expectNothingLoadedAndEarlierSetKept();
}

}  // namespace

}  // namespace roz
