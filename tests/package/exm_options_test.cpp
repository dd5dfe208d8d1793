/*
 * Tests the options record that an exemplar build is made from: the stored DXT flag constant and
 * the empty defaults, when confirmed options still belong to a frame set, how stored DXT bits
 * become libsquish flags and a colour metric, and how the .Dat file name is built. The readiness
 * check compares the option texts with the set's texts and also needs confirmation and numeric IDs
 * that agree with those texts. The name check refuses anything that could reach outside the
 * plugins folder and leaves the output untouched when it does.
 */
#include "package/exm_options.h"

#include <gtest/gtest.h>
#include <squish.h>

namespace roz {

namespace {

// A default-built record holds 0 in dxtFlags, so kExmDxtFlags (0xB0) is not the record's default
// and has to be put there.
TEST(ExmOptions, StoredDxtFlagsAreB0AndStartEmpty) {
  EXPECT_EQ(kExmDxtFlags, 0xB0u);
  const ExmOptions empty;
  EXPECT_TRUE(empty.datName.isEmpty());
  EXPECT_TRUE(empty.sizeText.isEmpty());
  EXPECT_EQ(empty.showZoom, (std::array<bool, 5>{}));
  EXPECT_EQ(empty.scene, (std::array<bool, 4>{}));
  EXPECT_EQ(empty.propertyChecks, (std::array<bool, 10>{}));
  EXPECT_TRUE(empty.propertyTexts[8].isEmpty());
  EXPECT_EQ(empty.dxtFlags, 0u);
}

// Options are built only as confirmed for the set's name and ID texts and
// the numeric IDs the window took from them.
TEST(ExmOptions, ReadyForABuildOnlyAsConfirmedForTheModel) {
  FrameSet set;
  set.modelName = QStringLiteral("Mill");
  set.groupIdText = QStringLiteral("0C5B3A10");
  set.instanceIdText = QStringLiteral("5A2B0000");
  ExmOptions options;
  options.modelName = set.modelName;
  options.groupIdText = set.groupIdText;
  options.instanceIdText = set.instanceIdText;
  // Baseline: texts copied from the set and numeric IDs equal to the hex texts pass both checks,
  // so each case below fails through one change only.
  EXPECT_TRUE(optionsReadyForBuild(options, true, set, 0x0C5B3A10, 0x5A2B0000));
  EXPECT_TRUE(optionsMadeFor(options, set));
  // The last two cases keep the texts, so optionsMadeFor stays true while optionsReadyForBuild
  // still fails; readiness also needs confirmation and the numeric IDs.
  struct Case {
    const char* what;
    bool madeFor;  // the texts still those of the options
    bool confirmed;
    QString modelName, groupIdText, instanceIdText;
    uint32_t groupId, instanceId;
  } cases[] = {
      {"instance ID text changed", false, true, "Mill", "0C5B3A10", "66660000", 0x0C5B3A10, 0x5A2B0000},
      {"group ID text changed", false, true, "Mill", "0C5B3A11", "5A2B0000", 0x0C5B3A10, 0x5A2B0000},
      {"model name changed", false, true, "Mill2", "0C5B3A10", "5A2B0000", 0x0C5B3A10, 0x5A2B0000},
      {"numeric ID no longer that of the texts", true, true, "Mill", "0C5B3A10", "5A2B0000", 0x0C5B3A10, 0x66660000},
      {"options not confirmed", true, false, "Mill", "0C5B3A10", "5A2B0000", 0x0C5B3A10, 0x5A2B0000},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the baseline set, so no change carries over into the
    // next case.
    FrameSet now = set;
    now.modelName = c.modelName;
    now.groupIdText = c.groupIdText;
    now.instanceIdText = c.instanceIdText;
    EXPECT_FALSE(optionsReadyForBuild(options, c.confirmed, now, c.groupId, c.instanceId)) << c.what;
    EXPECT_EQ(optionsMadeFor(options, now), c.madeFor) << c.what;
  }
}

// The stored bits keep an older library's numbering; each meaning must reach
// the installed libsquish under its own name, and DXT3 is always asked for.
TEST(ExmOptions, StoredDxtFlagsTranslateToTheInstalledLibrary) {
  const std::array<float, 3> uniform{1.f, 1.f, 1.f};
  const std::array<float, 3> perceptual{0.2126f, 0.7152f, 0.0722f};
  // Read from the table: 0x80 adds kWeightColourByAlpha, 0x20 picks the perceptual metric, 0x10
  // alone changes nothing, 0x08 picks cluster fit and 0x108 iterative cluster fit, otherwise range
  // fit. So 0x1A8 = 0x100|0x80|0x20|0x08 gives iterative cluster fit, weighting and the perceptual
  // metric.
  struct Case {
    uint32_t stored;
    int flags;
    std::array<float, 3> metric;
  } cases[] = {
      {0xB0, squish::kDxt3 | squish::kColourRangeFit | squish::kWeightColourByAlpha, perceptual},
      {0x00, squish::kDxt3 | squish::kColourRangeFit, uniform},
      {0x10, squish::kDxt3 | squish::kColourRangeFit, uniform},
      {0x20, squish::kDxt3 | squish::kColourRangeFit, perceptual},
      {0x80, squish::kDxt3 | squish::kColourRangeFit | squish::kWeightColourByAlpha, uniform},
      {0x08, squish::kDxt3 | squish::kColourClusterFit, uniform},
      {0x108, squish::kDxt3 | squish::kColourIterativeClusterFit, uniform},
      {0x1A8, squish::kDxt3 | squish::kColourIterativeClusterFit | squish::kWeightColourByAlpha, perceptual},
  };
  for (const auto& c : cases) {
    SquishParams p = translateDxtFlags(c.stored);
    EXPECT_EQ(p.flags, c.flags) << std::hex << c.stored;
    EXPECT_EQ(p.metric, c.metric) << std::hex << c.stored;
    // Whatever the stored bits, none of the other format flags may appear beside kDxt3.
    EXPECT_EQ(p.flags & (squish::kDxt1 | squish::kDxt5 | squish::kBc4 | squish::kBc5), 0);
  }
}

TEST(ExmOptions, DatNameOfTheFountain) {
  QString name;
  // The name joins model, group and instance as given, with 0x before each ID and .Dat at the end.
  ASSERT_TRUE(makeDatName(QStringLiteral("Fountain"), QStringLiteral("6A3F1B2C"), QStringLiteral("5D2E0000"), &name));
  EXPECT_EQ(name, QStringLiteral("Fountain-0x6A3F1B2C-0x5D2E0000.Dat"));
}

TEST(ExmOptions, DatNameRefusesNamesThatLeaveThePluginsFolder) {
  struct Case {
    const char* model;
    const char* group;
    const char* instance;
  } cases[] = {
      {"", "6A3F1B2C", "5D2E0000"},
      {"..\\Fountain", "6A3F1B2C", "5D2E0000"},
      {"sub/Fountain", "6A3F1B2C", "5D2E0000"},
      {"C:Fountain", "6A3F1B2C", "5D2E0000"},
      {"Foun\ttain", "6A3F1B2C", "5D2E0000"},
      {"Fountain", "", "5D2E0000"},
      {"Fountain", "6A3F1B2C", "5D2E/000"},
      {"Fountain?", "6A3F1B2C", "5D2E0000"},
  };
  // The cases cover an empty name or ID, both path separators, a drive colon, a control character,
  // a slash inside an ID and a wildcard.
  for (const auto& c : cases) {
    // A marker value shows that a refused name leaves the output as it was, and every refusal must
    // also fill in an error text.
    QString name = QStringLiteral("unchanged");
    QString error;
    EXPECT_FALSE(makeDatName(QString::fromLatin1(c.model), QString::fromLatin1(c.group),
                             QString::fromLatin1(c.instance), &name, &error))
        << c.model;
    EXPECT_EQ(name, QStringLiteral("unchanged"));
    EXPECT_FALSE(error.isEmpty());
  }
}

}  // namespace

}  // namespace roz
