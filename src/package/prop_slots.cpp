/*
 * Chooses and identifies the sub-prop slots of a build. chooseSlots enables A always, and B, C and
 * D from the bounding boxes of the shown zoom levels' views. It then gives each enabled slot its
 * letter, its group and an instance offset from the base by the slot's index, using
 * offsetInstanceId's wrap below the top bit.
 */
#include "package/prop_slots.h"

namespace roz {

namespace {
constexpr int32_t kSlotA = 0, kSlotB = 1, kSlotC = 2, kSlotD = 3;
}  // namespace

QString slotLetter(int32_t slot) {
  if (slot < 0 || slot >= kSlotCount) return QString();
  return QString(QLatin1Char(static_cast<char>('A' + slot)));
}

PropSlots emptySlots() {
  PropSlots empty;
  for (int32_t k = 0; k < kSlotCount; ++k) empty[k].letter = slotLetter(k);
  return empty;
}

int32_t chooseSlots(PropSlots& propSlots, const FrameSet& set, const std::array<bool, 5>& showZoom, int32_t propMaxSize,
                    uint32_t groupId, uint32_t baseInstance) {
  propSlots[kSlotA].enabled = true;
  for (int32_t k = kSlotB; k <= kSlotD; ++k) propSlots[k].enabled = false;

  // Also bounded by the set's zoom count, so a set with fewer than five levels is never read past
  // its end.
  for (int32_t z = 0; z < 5 && z < set.zooms.size(); ++z) {
    if (!showZoom[z]) continue;
    for (const View& view : set.zooms[z].views) {
      const bool wide = view.boundingBox.width() > propMaxSize;
      const bool tall = view.boundingBox.height() > propMaxSize;
      if (wide) propSlots[kSlotB].enabled = true;
      if (tall) propSlots[kSlotC].enabled = true;
      if (wide && tall) propSlots[kSlotD].enabled = true;
    }
  }

  int32_t count = 0;
  for (int32_t k = 0; k < kSlotCount; ++k) {
    PropSlot& slot = propSlots[k];
    slot.letter = slotLetter(k);
    if (!slot.enabled) continue;
    slot.groupId = groupId;
    // The offset depends only on k, not on how many slots are enabled: with base 0x10, slot C is
    // always 0x6010.
    slot.instanceId = static_cast<uint32_t>(
        offsetInstanceId(static_cast<int32_t>(baseInstance), static_cast<int32_t>(k * kSlotInstanceStep)));
    ++count;
  }
  return count;
}

bool initSlotRecords(PropSlot& slot, const std::array<bool, 5>& showZoom, int32_t frameCount, QString* error) {
  return initAnimRecords(&slot.anim, slot.instanceId, slot.groupId, showZoom, frameCount, error);
}

int32_t offsetInstanceId(int32_t id, int32_t n) {
  const uint32_t u = static_cast<uint32_t>(id);
  const uint32_t low = ((u & 0x7FFFFFFFu) + static_cast<uint32_t>(n)) & 0x7FFFFFFFu;
  return static_cast<int32_t>(low | (u & 0x80000000u));
}

}  // namespace roz
