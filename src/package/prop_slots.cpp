#include "package/prop_slots.h"

#include "core/app_state.h"
#include "core/utils.h"
#include "package/exm_options.h"

namespace roz {

std::array<PropSlot, kSlotCount + 1> PropSlots;
int32_t PlaneCount = 0;

namespace {

constexpr int32_t kSlotA = 0, kSlotB = 1, kSlotC = 2, kSlotD = 3;

bool Check_Slot(int32_t slot, QString* error) {
  if (slot >= 0 && slot < kSlotCount) return true;
  if (error) *error = QStringLiteral("There is no prop slot %1.").arg(slot);
  return false;
}

// The letters never change; they are in place before any build or window
// needs them.
struct LettersAtStart {
  LettersAtStart() { Reset_PropSlots(); }
} lettersAtStart;

}  // namespace

QString Slot_Letter(int32_t slot) {
  if (slot < 0 || slot >= kSlotCount) return QString();
  return QString(QLatin1Char(static_cast<char>('A' + slot)));
}

void Reset_PropSlots() {
  for (int32_t k = 0; k <= kSlotCount; ++k) {
    PropSlots[k] = PropSlot{};
    PropSlots[k].Letter = Slot_Letter(k);
  }
  PlaneCount = 0;
}

void Set_PropSlots() {
  PropSlots[kSlotA].Enabled = true;
  for (int32_t k = kSlotB; k <= kSlotD; ++k) PropSlots[k].Enabled = false;

  const int32_t max = App.PropMaxSize;
  for (int32_t z = 0; z < 5 && z < App.set.zooms.size(); ++z) {
    if (ExmOpt.ShowZoom[z] != 1) continue;
    for (const View& view : App.set.zooms[z].views) {
      const bool wide = view.boundingBox.width > max;
      const bool tall = view.boundingBox.height > max;
      if (wide) PropSlots[kSlotB].Enabled = true;
      if (tall) PropSlots[kSlotC].Enabled = true;
      if (wide && tall) PropSlots[kSlotD].Enabled = true;
    }
  }

  PropSlots[kSlotCount].PlaneCount = 0;
  for (int32_t k = 0; k < kSlotCount; ++k) {
    PropSlot& slot = PropSlots[k];
    slot.Letter = Slot_Letter(k);
    if (!slot.Enabled) continue;
    slot.groupId = App.groupId;
    slot.instanceId = static_cast<uint32_t>(
        Add_ID(static_cast<int32_t>(App.instanceId), static_cast<int32_t>(k * kSlotInstanceStep)));
    ++PropSlots[kSlotCount].PlaneCount;
  }
}

int32_t Enabled_SlotCount() { return PropSlots[kSlotCount].PlaneCount; }

bool Init_AnimRecs(int32_t Slot, QString* error) {
  if (!Check_Slot(Slot, error)) return false;
  return Init_AnimRecs(&PropSlots[Slot].Anim, PropSlots[Slot].instanceId, App.groupId, ExmOpt.ShowZoom,
                       App.set.frameCount, error);
}

bool Init_FSH(int32_t Slot, int32_t Count, QString* error) {
  if (!Check_Slot(Slot, error)) return false;
  return layOutFsh(&PropSlots[Slot].Fsh, Count, error);
}

}  // namespace roz
