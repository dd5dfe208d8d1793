/*
 * Checks how prop slots are chosen from the shown views' sizes and given their ids, letters and
 * animation records, how a slot's FSH file is laid out, and how instance offsets keep the top bit.
 * The fixture starts each test from empty slots and a frame set of five zoom levels whose views
 * are all 100 x 100, with zoom levels 3 to 5 shown. Tests then enlarge single views, call
 * chooseSlots through choose(), and, where records matter, call initSlotRecords on chosen slots.
 */
#include "package/prop_slots.h"

#include <gtest/gtest.h>

#include <vector>

#include "package/fsh.h"
#include "support/row_name.h"

namespace roz {

namespace {

// Base instance of slot A; the cases below expect later slots at 0x3000 steps from it.
constexpr uint32_t kBase = 0x5A2B0000;
constexpr uint32_t kGroup = 0x0C5B3A10;

class PropSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_ = FrameSet{};
    slots_ = emptySlots();
    set_.zooms.resize(5);
    showZoom_ = {0, 0, 1, 1, 1};
    instance_ = kBase;
    // Every view starts at 100 x 100, within the 124 limit, so only slot A is chosen unless a case
    // enlarges a shown view.
    for (ZoomLevel& z : set_.zooms)
      for (View& v : z.views) setSize(v, 100, 100);
  }
  // 124 is the prop size limit: per the cases, a shown view wider than it enables B, taller
  // enables C, and both enables all four.
  int32_t choose() { return chooseSlots(slots_, set_, showZoom_, 124, kGroup, instance_); }
  bool initRecords(int32_t slot, QString* error = nullptr) {
    return initSlotRecords(slots_[slot], showZoom_, set_.frameCount, error);
  }
  // The box is inclusive, so a width of 130 is stored as 0 to 129.
  static void setSize(View& v, int32_t w, int32_t h) { v.boundingBox = PixelBox{0, 0, w - 1, h - 1}; }
  std::array<bool, 4> enabledSlots() const {
    return {slots_[0].enabled, slots_[1].enabled, slots_[2].enabled, slots_[3].enabled};
  }

  FrameSet set_;
  PropSlots slots_;
  std::array<bool, 5> showZoom_{};
  uint32_t instance_ = kBase;
};

struct Sized {
  int32_t zoom, view, w, h;
};

struct SlotCase {
  const char* name;
  std::vector<Sized> views;  // views other than 100 x 100
  std::array<bool, 4> want;
  int32_t count;
};

// Zoom levels 1 and 2 are not shown, so views there count for nothing however large, as the last
// case checks.
const SlotCase kSlotCases[] = {
    {"all within 124", {{2, 0, 124, 124}, {4, 3, 120, 8}}, {true, false, false, false}, 1},
    {"one view 130 x 100", {{3, 1, 130, 100}}, {true, true, false, false}, 2},
    {"125 is above the limit", {{2, 2, 125, 124}}, {true, true, false, false}, 2},
    {"one view 100 x 130", {{4, 0, 100, 130}}, {true, false, true, false}, 2},
    {"130 x 100 and 100 x 130", {{2, 0, 130, 100}, {4, 3, 100, 130}}, {true, true, true, false}, 3},
    {"one view 130 x 130", {{3, 2, 130, 130}}, {true, true, true, true}, 4},
    {"large only at hidden zooms", {{0, 0, 300, 300}, {1, 3, 200, 90}}, {true, false, false, false}, 1},
};

class SlotChoiceTest : public PropSlotsTest, public testing::WithParamInterface<SlotCase> {};

TEST_P(SlotChoiceTest, SlotsFollowTheShownViewsWiderOrTallerThanAProp) {
  const SlotCase& c = GetParam();
  // Left over from an earlier build: must not survive.
  slots_[3].enabled = true;
  for (const Sized& s : c.views) setSize(set_.zooms[s.zoom].views[s.view], s.w, s.h);
  EXPECT_EQ(choose(), c.count);
  EXPECT_EQ(enabledSlots(), c.want);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SlotChoiceTest, testing::ValuesIn(kSlotCases), test::RowName());

struct InstanceCase {
  const char* name;
  int32_t w, h;
  uint32_t base;
  std::array<uint32_t, 4> instances;  // 0: keeps the stale value below
};

class SlotInstanceTest : public PropSlotsTest, public testing::WithParamInterface<InstanceCase> {};

// Slot k gets base + k * 0x3000 even when earlier slots stay off, so C is base + 0x6000 without B;
// slots left off keep their stale group and instance, while every slot keeps its letter.
TEST_P(SlotInstanceTest, SlotInstancesStepBy0x3000WhetherOrNotTheSlotsBeforeAreBuilt) {
  constexpr uint32_t kStale = 0x11110000;
  const InstanceCase& c = GetParam();
  instance_ = c.base;
  for (PropSlot& s : slots_) {
    s.groupId = kStale;
    s.instanceId = kStale;
  }
  setSize(set_.zooms[2].views[1], c.w, c.h);
  choose();
  for (int k = 0; k < 4; ++k) {
    const bool built = c.instances[k] != 0;
    EXPECT_EQ(slots_[k].enabled, built) << "slot " << k;
    EXPECT_EQ(slots_[k].instanceId, built ? c.instances[k] : kStale) << "slot " << k;
    EXPECT_EQ(slots_[k].groupId, built ? kGroup : kStale) << "slot " << k;
    EXPECT_EQ(slots_[k].letter, QString(QChar('A' + k)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Slots, SlotInstanceTest,
    testing::Values(InstanceCase{"A and B", 130, 100, kBase, {kBase, kBase + 0x3000, 0, 0}},
                    InstanceCase{"A and C", 100, 130, kBase, {kBase, 0, kBase + 0x6000, 0}},
                    InstanceCase{"all four", 130, 130, kBase, {kBase, kBase + 0x3000, kBase + 0x6000, kBase + 0x9000}},
                    InstanceCase{
                        "top bit kept", 130, 130, 0x80010000u, {0x80010000u, 0x80013000u, 0x80016000u, 0x80019000u}}),
    test::RowName());

struct NightBaseCase {
  const char* name;
  uint32_t base, expectA;
};

class NightInstanceTest : public PropSlotsTest, public testing::WithParamInterface<NightBaseCase> {};

// Slot B's night scene sits 0x1000 above its day instance; its night AVPs number zoom levels 3 to
// 5 consecutively from that night instance, leaving 0 for the hidden levels 1 and 2.
TEST_P(NightInstanceTest, NightInstancesAdd0x1000AndKeepTheTopBit) {
  const NightBaseCase& c = GetParam();
  const uint32_t base = c.base, expectA = c.expectA;
  instance_ = base;
  setSize(set_.zooms[4].views[0], 130, 100);
  choose();
  // B's records are set up before A's, so B's checked ids come from B's own instance alone.
  ASSERT_TRUE(initRecords(1));
  ASSERT_TRUE(initRecords(0));
  EXPECT_EQ(slots_[0].instanceId, expectA);
  // Slot B: day base + 0x3000, night base + 0x4000, AVPs of zooms 3-5 in order.
  const AtcRec& day = slots_[1].anim[0].atc;
  const AtcRec& night = slots_[1].anim[1].atc;
  EXPECT_EQ(day.FshInstance, base + 0x3000);
  EXPECT_EQ(night.FshInstance, base + 0x4000);
  EXPECT_EQ(night.AvpInstance, (std::array<uint32_t, 5>{0, 0, base + 0x4000, base + 0x4001, base + 0x4002}));
  EXPECT_EQ(day.FshGroup, kGroup);
  EXPECT_EQ(sceneInstance(slots_[1].instanceId, 1), base + 0x4000);
}

INSTANTIATE_TEST_SUITE_P(Bases, NightInstanceTest,
                         testing::Values(NightBaseCase{"top bit clear", kBase, kBase},
                                         NightBaseCase{"top bit set", 0x80010000u, 0x80010000u}),
                         test::RowName());

TEST_F(PropSlotsTest, AnimRecsTakeTheFrameCount) {
  set_.frameCount = 20;
  choose();
  ASSERT_TRUE(initRecords(0));
  EXPECT_EQ(slots_[0].anim[0].atc.frameCount, 20u);
  // With kBase the AVP instances run kBase, kBase + 1, kBase + 2 for zoom levels 3, 4 and 5.
  EXPECT_EQ(slots_[0].anim[0].atc.AvpInstance, (std::array<uint32_t, 5>{0, 0, kBase, kBase + 1, kBase + 2}));
}

TEST_F(PropSlotsTest, FshFileOfASlotIsLaidOutForItsPlaneCount) {
  FshFile f;
  ASSERT_TRUE(layOutFsh(&f, 3));
  // Entries start at offset 48 and step by 65568, so the third sits at 48 + 2 * 65568 = 131184 and
  // the file ends at 48 + 3 * 65568 = 196752.
  EXPECT_EQ(f.header.FileSize, 196752u);
  EXPECT_EQ(f.header.Count, 3u);
  ASSERT_EQ(f.dir.size(), 3);
  EXPECT_EQ(f.dir[0].Offset, 48u);
  EXPECT_EQ(f.dir[2].Offset, 131184u);
  EXPECT_EQ(f.pad, QByteArray("By Tamsk"));
  QString error;
  // 257 planes are refused, and the refusal must come with an error text.
  EXPECT_FALSE(layOutFsh(&f, 257, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(PropSlotsTest, MissingZoomRecordsChooseNothingBeyondA) {
  // With only three zoom entries loaded, the shown levels 4 and 5 have no views to measure, so
  // nothing beyond A is chosen.
  set_.zooms.resize(3);  // zoom levels 4 and 5 are shown but not loaded
  setSize(set_.zooms[2].views[0], 100, 100);
  EXPECT_EQ(choose(), 1);
  EXPECT_EQ(enabledSlots(), (std::array<bool, 4>{true, false, false, false}));
}

TEST(PropSlots, LettersAreInPlaceFromTheStart) {
  const PropSlots letters = emptySlots();
  EXPECT_EQ(letters[0].letter, "A");
  EXPECT_EQ(letters[3].letter, "D");
  EXPECT_EQ(slotLetter(1), "B");
  // Indexes outside 0 to 3 give an empty letter rather than a fifth one.
  EXPECT_EQ(slotLetter(4), "");
  EXPECT_EQ(slotLetter(-1), "");
}

TEST(IdTest, AddIdKeepsTheTopBit) {
  struct Case {
    uint32_t Id;
    int32_t N;
    uint32_t Result;
  };
  const Case cases[] = {
      {0x80010000u, 0x1000, 0x80011000u},
      {0x12340000u, 0x3000, 0x12343000u},
      {0xFFFF0000u, 0x9000 + 0x1000, 0xFFFFA000u},
      {0x7FFFFFFFu, 1, 0x00000000u},  // never reaches the top bit
      {0xFFFFFFFFu, 1, 0x80000000u},  // never loses it
  };
  for (const Case& c : cases) {
    // The ids pass through int32_t because offsetInstanceId works on signed values; the second
    // check holds the top bit equal to the input's.
    const uint32_t r = static_cast<uint32_t>(offsetInstanceId(static_cast<int32_t>(c.Id), c.N));
    EXPECT_EQ(r, c.Result) << std::hex << c.Id;
    EXPECT_EQ(r & 0x80000000u, c.Id & 0x80000000u);
  }
}

}  // namespace

}  // namespace roz
