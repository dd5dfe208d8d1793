#pragma once
// Sub-prop slots. One game prop shows at most propMaxSize pixels of a frame in
// each direction, so a larger model is split into up to four props: slot A
// carries the upper left part of every frame, B the part right of it, C the
// part below it and D the lower right part. Each enabled slot becomes its own
// day prop and, with a night scene, its own night prop.
//
// Package entry identities, with I the slot's instanceId; every entry takes
// the model's group:
//   exemplar 0x6534284A, FSH file 0x7AB50E44, ATC 0x29A5D1EC: day I, night
//   Add_ID(I, 0x1000); AVP 0x09ADCD75 of the n-th shown zoom level: day I | n,
//   night Add_ID(I, 0x1000) | n.
// Slot k's day instance is Add_ID(instance, k x 0x3000), whether or not the
// slots before it are built.
#include <QImage>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

#include "core/frame_set.h"
#include "package/anim_records.h"

namespace roz {

// Adds n to an instance ID below its top bit and keeps the top bit as it was.
[[nodiscard]] int32_t offsetInstanceId(int32_t id, int32_t n);

constexpr int32_t kSlotCount = 4;               // A to D
constexpr uint32_t kSlotInstanceStep = 0x3000;  // between the slots' day instances
constexpr uint32_t kExmType = 0x6534284A;

// Picture kinds of the texture planes: day colour, day alpha, night colour.
constexpr int32_t kKindDay = 0;
constexpr int32_t kKindAlpha = 1;
constexpr int32_t kKindNight = 2;
constexpr int32_t kKindCount = 3;

struct PropSlot {
  bool enabled = false;
  QString letter;                 // "A", "B", "C" or "D"
  std::array<AnimRec, 2> anim{};  // 0 day, 1 night
  int32_t planeCount = 0;         // texture planes of the slot
  uint32_t groupId = 0;
  uint32_t instanceId = 0;  // the slot's day instance
  // The slot's texture planes per picture kind (kKindDay, kKindAlpha,
  // kKindNight), 256 x 256 each, in plane order, as the one-thread packer
  // keeps them for the texture stage. A build's plane stage keeps none: it
  // hands its planes straight to the compression.
  std::array<QVector<QImage>, kKindCount> planes;
};

// Slots A to D at indexes 0 to 3.
using PropSlots = std::array<PropSlot, kSlotCount>;

// Four slots, none enabled, with their letters.
PropSlots emptySlots();

// The letter of slot k (0-3); "" for any other index.
QString slotLetter(int32_t slot);

// Chooses the slots for a build from the bounding boxes of every view of the
// shown zoom levels: A always; a view wider than propMaxSize enables B, a
// taller one C, one both wider and taller B, C and D. Gives each enabled slot
// the group and its instance (from the model's base instance); a disabled
// slot keeps the IDs it had. Returns the number of enabled slots.
int32_t chooseSlots(PropSlots& propSlots, const FrameSet& set, const std::array<bool, 5>& showZoom, int32_t propMaxSize,
                    uint32_t groupId, uint32_t baseInstance);

// Fills the fixed parts of the slot's day and night animation records from
// its instance and group, the shown zoom levels and the frame count. False,
// with a reason and nothing changed, for values the records refuse.
bool initSlotRecords(PropSlot& slot, const std::array<bool, 5>& showZoom, int32_t frameCount, QString* error = nullptr);

}  // namespace roz
