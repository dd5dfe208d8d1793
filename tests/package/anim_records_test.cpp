/*
 * Checks how initAnimRecords fills a slot's pair of day and night records, which inputs it
 * refuses, and how the file-name helpers and animEntries name, number and order a prop's entries.
 * Scene 0 takes the slot instance and scene 1 the slot instance plus 0x1000, as the loop below
 * traces. Each shown zoom level's AVP takes the next instance in turn from the scene instance, and
 * a level not shown keeps 0 in the ATC. animEntries then gives one AVP per packed level in zoom
 * order, followed by the ATC.
 */
#include "package/anim_records.h"

#include <gtest/gtest.h>

namespace roz {

namespace {

// Slot instance and group used by most cases; scene 1 of this slot is kBase + 0x1000.
constexpr uint32_t kBase = 0x5D2E0000;
constexpr uint32_t kGroup = 0x6A3F1B2C;
// Shown flags for zoom indices 0 to 4, with only indices 2, 3 and 4 set.
const std::array<bool, 5> kZooms345{0, 0, 1, 1, 1};

// Turns the hex text into the bytes that an encoding is expected to give.
QByteArray bytesOfHex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// The records as the slot's ATC bytes need them (tests/formats/atc_avp_test).
TEST(AnimRecords, InitFillsTheAtcOfADayAndNightPropShownAtZoom345) {
  std::array<AnimRec, 2> anim;
  ASSERT_TRUE(initAnimRecords(&anim, kBase, kGroup, kZooms345, 20));
  for (int s = 0; s < 2; ++s) {
    // Scene 0 uses the slot instance and scene 1 uses it plus 0x1000. For kBase that gives
    // 0x5D2E0000 and 0x5D2E1000.
    const uint32_t instance = s == 0 ? kBase : kBase + 0x1000;
    const AtcRec& atc = anim[s].atc;
    EXPECT_EQ(atc.AtcType, kAtcType) << s;
    EXPECT_EQ(atc.FshType, kFshType) << s;
    EXPECT_EQ(atc.FshGroup, kGroup) << s;
    EXPECT_EQ(atc.FshInstance, instance) << s;
    EXPECT_EQ(atc.AvpType, kAvpType) << s;
    EXPECT_EQ(atc.AvpGroup, kGroup) << s;
    // The three shown levels take the scene instance, then +1 and +2, while indices 0 and 1 stay
    // 0.
    EXPECT_EQ(atc.AvpInstance, (std::array<uint32_t, 5>{0, 0, instance, instance + 1, instance + 2})) << s;
    EXPECT_EQ(atc.frameCount, 20u) << s;
  }
}

TEST(AnimRecords, InitClearsTagAndWidthOnlyAndKeepsTheTopBit) {
  std::array<AnimRec, 2> anim;
  // Non-zero values placed before init show which fields init resets and which it leaves alone.
  anim[1].avp[4].views[3] = {9, 8, 7, 6, 5, 4, 3, 2};
  anim[0].avp[0].Reserved[5] = 1;
  anim[0].avp[0].Head8 = 7;
  ASSERT_TRUE(initAnimRecords(&anim, 0x80000000u, kGroup, {0, 0, 0, 0, 1}, 7));
  // Only the second and fifth values of the view are zeroed; the other six survive init.
  EXPECT_EQ(anim[1].avp[4].views[3], (AvpView{9, 0, 7, 6, 0, 4, 3, 2}));
  // Compares the first 36 encoded bytes of slot 0's zoom-0 AVP with a fixed prefix, after Head8
  // and a Reserved byte were set before init.
  EXPECT_EQ(encodeAvp(anim[0].avp[0]).left(36), bytesOfHex("75cdad09"
                                                           "04000000"
                                                           "01000000"
                                                           "01000000"
                                                           "00000000000000000000000000000000"
                                                           "04000000"));
  EXPECT_EQ(anim[0].atc.FshInstance, 0x80000000u);
  // With the top bit set in the base, scene 1 still lands at base + 0x1000.
  EXPECT_EQ(anim[1].atc.FshInstance, 0x80001000u);
  // Only zoom level 5 shown: its AVP takes the scene instance itself.
  EXPECT_EQ(anim[1].atc.AvpInstance, (std::array<uint32_t, 5>{0, 0, 0, 0, 0x80001000u}));
  EXPECT_EQ(anim[1].atc.frameCount, 7u);
}

TEST(AnimRecords, InitRefusesWhatTheRecordsCannotHold) {
  std::array<AnimRec, 2> anim;
  // A marker value that shows whether a refused call left the records untouched.
  anim[0].atc.frameCount = 99;
  QString error;
  // A negative frame count is refused.
  EXPECT_FALSE(initAnimRecords(&anim, kBase, kGroup, kZooms345, -1, &error));
  // 0x7FFFF000 would put scene 1 at 0x80000000, and 0xFFFFF800 would put it past 0xFFFFFFFF; both
  // bases are refused.
  EXPECT_FALSE(initAnimRecords(&anim, 0x7FFFF000u, kGroup, kZooms345, 1, &error));
  EXPECT_FALSE(initAnimRecords(&anim, 0xFFFFF800u, kGroup, kZooms345, 1, &error));
  EXPECT_EQ(anim[0].atc.frameCount, 99u);
  // 0xFFFFE000 is accepted: scene 1 is 0xFFFFF000, and +2 for the last shown level still fits.
  EXPECT_TRUE(initAnimRecords(&anim, 0xFFFFE000u, kGroup, kZooms345, 1, &error));
  EXPECT_EQ(anim[1].atc.FshInstance, 0xFFFFF000u);
}

TEST(AnimRecords, FileNames) {
  struct Case {
    QString got, want;
  } cases[] = {
      {atcFileName(QLatin1Char('A'), true), QStringLiteral("DayAA.ATC")},
      {atcFileName(QLatin1Char('A'), false), QStringLiteral("NightA1A.ATC")},
      {atcFileName(QLatin1Char('B'), true), QStringLiteral("DayBB.ATC")},
      {avpFileName(QLatin1Char('A'), 2, true), QStringLiteral("DayA2A.AVP")},
      {avpFileName(QLatin1Char('A'), 2, false), QStringLiteral("NightA2A.AVP")},
      {avpFileName(QLatin1Char('B'), 2, true), QStringLiteral("DayB2B.AVP")},
  };
  // The night ATC name has a '1' between the letters where the day name has none, and an AVP name
  // carries the zoom index between the letters.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// The entries of a prop: one AVP per packed zoom level in zoom order with
// instances S or 0, S or 1, ..., then the ATC with instance S.
TEST(AnimRecords, EntriesOfDayAndNightProps) {
  struct Case {
    uint32_t slotInstance;
    QChar letter;
    int scene;
    std::vector<QString> names;
    std::vector<uint32_t> instances;
  } cases[] = {
      {kBase, QLatin1Char('A'), 0, {"DayA2A", "DayA3A", "DayA4A", "DayAA"}, {kBase, kBase + 1, kBase + 2, kBase}},
      {kBase,
       QLatin1Char('A'),
       1,
       {"NightA2A", "NightA3A", "NightA4A", "NightA1A"},
       {kBase + 0x1000, kBase + 0x1001, kBase + 0x1002, kBase + 0x1000}},
      {kBase + 0x3000,
       QLatin1Char('B'),
       0,
       {"DayB2B", "DayB3B", "DayB4B", "DayBB"},
       {kBase + 0x3000, kBase + 0x3001, kBase + 0x3002, kBase + 0x3000}},
  };
  for (const auto& c : cases) {
    std::array<AnimRec, 2> anim;
    ASSERT_TRUE(initAnimRecords(&anim, c.slotInstance, kGroup, kZooms345, 20));
    AnimRec& rec = anim[c.scene];
    // Views are made for each shown level so that each of these AVPs has content to be packed.
    for (int z = 2; z < 5; ++z)
      for (AvpView& v : rec.avp[z].views) ASSERT_TRUE(makeAvpView(z, 0, 0, 10, 10, 5, 5, &v));
    // Scene 1 gives kBase + 0x1000, the base of the night case's expected instances.
    const uint32_t propInstance = sceneInstance(c.slotInstance, c.scene);
    const QVector<AnimEntry> entries = animEntries(rec, c.letter, c.scene == 0, propInstance, kGroup);
    ASSERT_EQ(entries.size(), 4);
    for (int i = 0; i < 4; ++i) {
      const bool atc = i == 3;
      EXPECT_EQ(entries[i].type, atc ? kAtcType : kAvpType);
      EXPECT_EQ(entries[i].group, kGroup);
      EXPECT_EQ(entries[i].instance, c.instances[i]);
      EXPECT_EQ(entries[i].name, c.names[i]);
      EXPECT_EQ(entries[i].ext, atc ? QStringLiteral(".ATC") : QStringLiteral(".AVP"));
      // Entry i belongs to zoom index i + 2, which is the first shown level plus i.
      EXPECT_EQ(entries[i].bytes, atc ? encodeAtc(rec.atc) : encodeAvp(rec.avp[i + 2]));
    }
    // The ATC lists the AVP entries under the instances they were given.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rec.atc.AvpInstance[i + 2], entries[i].instance);
  }
}

TEST(AnimRecords, OnlyPackedZoomLevelsGiveEntries) {
  std::array<AnimRec, 2> anim;
  // Only zoom index 4 is shown, so its AVP takes the scene instance itself.
  ASSERT_TRUE(initAnimRecords(&anim, kBase, kGroup, {0, 0, 0, 0, 1}, 3));
  // Only one view of that single level is made, which is enough to give it an entry.
  ASSERT_TRUE(makeAvpView(0, 0, 0, 8, 8, 0, 0, &anim[0].avp[4].views[0]));
  const QVector<AnimEntry> entries = animEntries(anim[0], QLatin1Char('C'), true, kBase, kGroup);
  ASSERT_EQ(entries.size(), 2);
  // The name carries zoom index 4 even though that level is the only AVP entry.
  EXPECT_EQ(entries[0].name + entries[0].ext, QStringLiteral("DayC4C.AVP"));
  EXPECT_EQ(entries[0].instance, kBase);
  EXPECT_EQ(entries[1].name + entries[1].ext, QStringLiteral("DayCC.ATC"));
  // The ATC entry encodes to 48 bytes.
  EXPECT_EQ(entries[1].bytes.size(), 48);
}

}  // namespace

}  // namespace roz
