#pragma once
// The exemplars of the prop slots, made when the Exemplar Options window is
// confirmed: every slot's day and night prop as a record of typed properties,
// which Make DAT encodes into the package.
#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

#include "core/box.h"
#include "core/frame_set.h"
#include "core/name_check.h"
#include "formats/exemplar.h"
#include "package/exm_options.h"

namespace roz {

// The longest name the exemplar name box accepts (see core/name_check.h).
constexpr int kExmStringMax = kExemplarStringMax;
constexpr int kExmNameMax = kExemplarNameMax;

// Whether a text is accepted as exemplar name: it keeps every rule of
// exemplarNameProblem.
[[nodiscard]] bool isValidExemplarName(const QString& name);

// The zoom mask of the AppearanceZoomsFlag property: bit z set for every
// shown zoom level z+1.
[[nodiscard]] uint32_t appearanceZoomMask(const std::array<bool, 5>& showZoom);

// Whether the window shows its time settings (and so whether their
// properties are written): only when the Night box and the Night-time only
// box are both unchecked. scene is ExmOptions::scene as the window's boxes
// stand.
[[nodiscard]] bool showsTimeSettings(const std::array<bool, 4>& scene);

// A number in the general number format: up to 15 significant digits, no
// trailing zeros, no exponent, "." as separator ("16", "8.5", "0.125").
[[nodiscard]] QString formatGeneral(double value);

// The day and night exemplars of one slot.
//   opt          the options as OK stores them; propertyTexts[0] is the exemplar
//                name written into them (the name box's text).
//   dims         the model's width, height and depth (FrameSet::modelSize).
//   nightPresent whether the set has night pictures.
//   groupId      the model's group.
//   letter       the slot's letter "A" to "D".
//   slotInstance the slot's day instance (base instance + k x 0x3000, keeping
//                the top bit); its night instance adds 0x1000.
// A value box text that is no value of its property (the window accepts
// none) leaves that property unwritable, so the build stops rather than write
// another value.
[[nodiscard]] SlotExemplars makeSlotExemplars(const ExmOptions& opt, const ModelSize& dims, bool nightPresent,
                                              uint32_t groupId, QChar letter, uint32_t slotInstance);

// The exemplars of all four slots, letters "A" to "D", slot k's instance
// Add_ID(baseInstance, k x 0x3000): the same instances as the slot's package
// entries, so each key names the slot's own animation record.
[[nodiscard]] std::array<SlotExemplars, 4> makeAllSlotExemplars(const ExmOptions& opt, const ModelSize& dims,
                                                                bool nightPresent, uint32_t groupId,
                                                                uint32_t baseInstance);

// The options as OK confirms the window's choices for a set: the fixed DXT
// flags, the set's model name and ID texts they are made for, and every
// slot's exemplars made from them with the numeric IDs the window took.
[[nodiscard]] ExmOptions confirmOptions(ExmOptions opt, const FrameSet& set, uint32_t groupId, uint32_t instanceId);

}  // namespace roz
