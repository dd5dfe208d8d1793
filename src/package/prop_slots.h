#pragma once
// Sub-prop slots. One game prop shows at most PropMaxSize pixels of a frame in
// each direction, so a larger model is split into up to four props: slot A
// carries the upper left part of every frame, B the part right of it, C the
// part below it and D the lower right part. Each enabled slot becomes its own
// day prop and, with a night scene, its own night prop.
//
// Package entry identities, with I the slot's InstanceId; every entry takes
// the group GroupId:
//   exemplar 0x6534284A, FSH file 0x7AB50E44, ATC 0x29A5D1EC: day I, night
//   Add_ID(I, 0x1000); AVP 0x09ADCD75 of the n-th shown zoom level: day I | n,
//   night Add_ID(I, 0x1000) | n.
// Slot k's day instance is Add_ID(InstanceId, k x 0x3000), whether or not the
// slots before it are built.
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <cstdint>

#include "package/anim_records.h"
#include "package/fsh.h"

namespace roz {

constexpr int32_t kSlotCount = 4;              // A to D
constexpr uint32_t kSlotInstanceStep = 0x3000;  // between the slots' day instances
constexpr uint32_t kExmType = 0x6534284A;

// Picture kinds of the texture planes: day colour, day alpha, night colour.
constexpr int32_t kKindDay = 0;
constexpr int32_t kKindAlpha = 1;
constexpr int32_t kKindNight = 2;
constexpr int32_t kKindCount = 3;

struct PropSlot {
  bool Enabled = false;
  QString Letter;                 // "A", "B", "C" or "D"
  std::array<AnimRec, 2> Anim{};  // 0 day, 1 night
  FshFile Fsh;                    // the texture file being built
  int32_t PlaneCount = 0;         // texture planes of the slot (the fifth record: enabled slots)
  uint32_t groupId = 0;
  uint32_t instanceId = 0;        // the slot's day instance
  // The slot's texture planes per picture kind (kKindDay, kKindAlpha,
  // kKindNight), 256 x 256 each, in plane order. They stay in memory from the
  // plane stage to the texture stage instead of going through files.
  std::array<QVector<QImage>, kKindCount> Planes;
};

// Slots A to D at indexes 0 to 3; the fifth record is never built, its
// PlaneCount holds the number of enabled slots.
extern std::array<PropSlot, kSlotCount + 1> PropSlots;

// Planes saved so far for the slot and kind being packed; also the number of
// the plane being filled.
extern int32_t PlaneCount;

// Back to the start state: no slot enabled, letters A to D, IDs and planes
// cleared (start of the program, tests).
void Reset_PropSlots();

// The letter of slot k (0-3); "" for any other index.
QString Slot_Letter(int32_t slot);

// Chooses the slots for a build from the bounding boxes of every view of the
// shown zoom levels (ExmOpt.ShowZoom, App.set.zooms): A always; a view wider than
// App.PropMaxSize enables B, a taller one C, one both wider and taller B, C
// and D. Gives each enabled slot GroupId and its instance and counts them in
// PropSlots[4].PlaneCount; a disabled slot keeps the IDs it had.
void Set_PropSlots();

// The number of enabled slots (PropSlots[4].PlaneCount).
int32_t Enabled_SlotCount();

// Fills the fixed parts of slot's day and night animation records from its
// instance, GroupId, ExmOpt.ShowZoom and App.set.frameCount. False, with a reason
// and nothing changed, for a slot outside 0-3 or values the records refuse.
bool Init_AnimRecs(int32_t Slot, QString* error = nullptr);

// Lays out the slot's texture file for Count planes (see layOutFsh in formats/fsh.h).
// False, with a reason, for a slot outside 0-3 or a count outside 0-256.
bool Init_FSH(int32_t Slot, int32_t Count, QString* error = nullptr);

}  // namespace roz
