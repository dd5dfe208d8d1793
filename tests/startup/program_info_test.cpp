// The program's title and version as the about box shows them.
#include "startup/program_info.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace roz {

namespace {

// Each number is printed as it is, with no padding, so zeros and numbers of any width keep the
// same ". " separator.
TEST(ProgramInfoTest, VersionLineSeparatesTheNumbersWithAFullStopAndABlank) {
  EXPECT_EQ(versionLine({1, 1, 90}), QStringLiteral("Version 1. 1. 90"));
  EXPECT_EQ(versionLine({0, 0, 0}), QStringLiteral("Version 0. 0. 0"));
  EXPECT_EQ(versionLine({12, 3, 4567}), QStringLiteral("Version 12. 3. 4567"));
}

TEST(ProgramInfoTest, TheVersionIsTheOneTheBuildFilesSet) {
  // The build defines the version as three numbers joined by full stops; anything other than
  // exactly three parts stops the test before the fields are compared.
  const QStringList parts = QStringLiteral(ROZ_PROJECT_VERSION).split(QLatin1Char('.'));
  ASSERT_EQ(parts.size(), 3);
  const ProgramVersion version = programVersion();
  EXPECT_EQ(version.majorNumber, parts[0].toInt());
  EXPECT_EQ(version.minorNumber, parts[1].toInt());
  EXPECT_EQ(version.revision, parts[2].toInt());
  EXPECT_STREQ(kProgramTitle, "SC4ROZ");
}

}  // namespace

}  // namespace roz
