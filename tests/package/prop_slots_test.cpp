#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/app_state.h"
#include "package/exm_options.h"
#include "package/prop_slots.h"

namespace roz {

namespace {

constexpr uint32_t kBase = 0x5A2B0000;
constexpr uint32_t kGroup = 0x0C5B3A10;

class PropSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_ProgramState();
    Reset_ExmOpt();
    Reset_PropSlots();
    App.set.zooms.resize(5);
    ExmOpt.ShowZoom = {0, 0, 1, 1, 1};
    App.groupId = kGroup;
    App.instanceId = kBase;
    for (ZoomLevel& z : App.set.zooms)
      for (View& v : z.views) Set_Size(v, 100, 100);
  }
  void TearDown() override {
    Reset_PropSlots();
    Reset_ExmOpt();
    Reset_ProgramState();
  }
  static void Set_Size(View& v, int32_t w, int32_t h) {
    v.boundingBox.width = w;
    v.boundingBox.height = h;
    v.boundingBox.right = w - 1;
    v.boundingBox.bottom = h - 1;
  }
  static std::array<bool, 4> Enabled() {
    return {PropSlots[0].Enabled, PropSlots[1].Enabled, PropSlots[2].Enabled, PropSlots[3].Enabled};
  }
};

TEST_F(PropSlotsTest, SlotsFollowTheShownViewsWiderOrTallerThanAProp) {
  struct Sized {
    int32_t zoom, view, w, h;
  };
  struct Case {
    const char* what;
    std::vector<Sized> views;  // views other than 100 x 100
    std::array<bool, 4> want;
    int32_t count;
  } cases[] = {
      {"all within 124", {{2, 0, 124, 124}, {4, 3, 120, 8}}, {true, false, false, false}, 1},
      {"one view 130 x 100", {{3, 1, 130, 100}}, {true, true, false, false}, 2},
      {"125 is above the limit", {{2, 2, 125, 124}}, {true, true, false, false}, 2},
      {"one view 100 x 130", {{4, 0, 100, 130}}, {true, false, true, false}, 2},
      {"130 x 100 and 100 x 130", {{2, 0, 130, 100}, {4, 3, 100, 130}}, {true, true, true, false}, 3},
      {"one view 130 x 130", {{3, 2, 130, 130}}, {true, true, true, true}, 4},
      {"large only at hidden zooms", {{0, 0, 300, 300}, {1, 3, 200, 90}}, {true, false, false, false}, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    // Left over from an earlier build: must not survive.
    PropSlots[3].Enabled = true;
    PropSlots[4].PlaneCount = 7;
    for (const Sized& s : c.views) Set_Size(App.set.zooms[s.zoom].views[s.view], s.w, s.h);
    Set_PropSlots();
    EXPECT_EQ(Enabled(), c.want) << c.what;
    EXPECT_EQ(Enabled_SlotCount(), c.count) << c.what;
    EXPECT_EQ(PropSlots[4].PlaneCount, c.count) << c.what;
  }
}

TEST_F(PropSlotsTest, SlotInstancesStepBy0x3000WhetherOrNotTheSlotsBeforeAreBuilt) {
  struct Case {
    const char* what;
    int32_t w, h;
    uint32_t base;
    std::array<uint32_t, 4> instances;  // 0: keeps the stale value below
  } cases[] = {
      {"A and B", 130, 100, kBase, {kBase, kBase + 0x3000, 0, 0}},
      {"A and C", 100, 130, kBase, {kBase, 0, kBase + 0x6000, 0}},
      {"all four", 130, 130, kBase, {kBase, kBase + 0x3000, kBase + 0x6000, kBase + 0x9000}},
      {"top bit kept", 130, 130, 0x80010000u,
       {0x80010000u, 0x80013000u, 0x80016000u, 0x80019000u}},
  };
  constexpr uint32_t kStale = 0x11110000;
  for (const Case& c : cases) {
    SetUp();
    App.instanceId = c.base;
    for (PropSlot& s : PropSlots) {
      s.groupId = kStale;
      s.instanceId = kStale;
    }
    Set_Size(App.set.zooms[2].views[1], c.w, c.h);
    Set_PropSlots();
    for (int k = 0; k < 4; ++k) {
      const bool built = c.instances[k] != 0;
      EXPECT_EQ(PropSlots[k].Enabled, built) << c.what << " slot " << k;
      EXPECT_EQ(PropSlots[k].instanceId, built ? c.instances[k] : kStale) << c.what << " slot " << k;
      EXPECT_EQ(PropSlots[k].groupId, built ? kGroup : kStale) << c.what << " slot " << k;
      EXPECT_EQ(PropSlots[k].Letter, QString(QChar('A' + k)));
    }
  }
}

TEST_F(PropSlotsTest, NightInstancesAdd0x1000AndKeepTheTopBit) {
  const std::pair<uint32_t, uint32_t> bases[] = {{kBase, kBase}, {0x80010000u, 0x80010000u}};
  for (const auto& [base, expectA] : bases) {
    SetUp();
    App.instanceId = base;
    Set_Size(App.set.zooms[4].views[0], 130, 100);
    Set_PropSlots();
    ASSERT_TRUE(Init_AnimRecs(1));
    ASSERT_TRUE(Init_AnimRecs(0));
    EXPECT_EQ(PropSlots[0].instanceId, expectA);
    // Slot B: day base + 0x3000, night base + 0x4000, AVPs of zooms 3-5 in order.
    const AtcRec& day = PropSlots[1].Anim[0].Atc;
    const AtcRec& night = PropSlots[1].Anim[1].Atc;
    EXPECT_EQ(day.FshInstance, base + 0x3000);
    EXPECT_EQ(night.FshInstance, base + 0x4000);
    EXPECT_EQ(night.AvpInstance, (std::array<uint32_t, 5>{0, 0, base + 0x4000, base + 0x4001,
                                                           base + 0x4002}));
    EXPECT_EQ(day.FshGroup, kGroup);
    EXPECT_EQ(Scene_Instance(PropSlots[1].instanceId, 1), base + 0x4000);
  }
}

TEST_F(PropSlotsTest, AnimRecsTakeTheFrameCountAndRefuseSlotsOutsideAToD) {
  App.set.frameCount = 20;
  Set_PropSlots();
  ASSERT_TRUE(Init_AnimRecs(0));
  EXPECT_EQ(PropSlots[0].Anim[0].Atc.frameCount, 20u);
  EXPECT_EQ(PropSlots[0].Anim[0].Atc.AvpInstance,
            (std::array<uint32_t, 5>{0, 0, kBase, kBase + 1, kBase + 2}));
  for (int32_t bad : {-1, 4, 5}) {
    QString error;
    EXPECT_FALSE(Init_AnimRecs(bad, &error)) << bad;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Init_FSH(bad, 1, &error)) << bad;
  }
}

TEST_F(PropSlotsTest, FshFileOfASlotIsLaidOutForItsPlaneCount) {
  ASSERT_TRUE(Init_FSH(2, 3));
  const FshFile& f = PropSlots[2].Fsh;
  EXPECT_EQ(f.header.FileSize, 196752u);
  EXPECT_EQ(f.header.Count, 3u);
  ASSERT_EQ(f.dir.size(), 3);
  EXPECT_EQ(f.dir[0].Offset, 48u);
  EXPECT_EQ(f.dir[2].Offset, 131184u);
  EXPECT_EQ(f.pad, QByteArray("By Tamsk"));
  QString error;
  EXPECT_FALSE(Init_FSH(0, 257, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(PropSlotsTest, MissingZoomRecordsChooseNothingBeyondA) {
  App.set.zooms.resize(3);  // zoom levels 4 and 5 are shown but not loaded
  Set_Size(App.set.zooms[2].views[0], 100, 100);
  Set_PropSlots();
  EXPECT_EQ(Enabled(), (std::array<bool, 4>{true, false, false, false}));
  EXPECT_EQ(Enabled_SlotCount(), 1);
}

TEST(PropSlots, LettersAreInPlaceFromTheStart) {
  EXPECT_EQ(PropSlots[0].Letter, "A");
  EXPECT_EQ(PropSlots[3].Letter, "D");
  EXPECT_EQ(Slot_Letter(1), "B");
  EXPECT_EQ(Slot_Letter(4), "");
  EXPECT_EQ(Slot_Letter(-1), "");
}

}  // namespace

}  // namespace roz
