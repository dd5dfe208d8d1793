#pragma once
// The exemplar text lines of the prop slots: one property per line, in the
// form the exemplar encoder parses ("0x<id>:{<name>}=<type>:<count>:{<values>}"),
// written for every slot's day and night prop when the Exemplar Options window
// is confirmed.
#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

#include "core/box.h"
#include "core/name_check.h"
#include "core/frame_set.h"
#include "package/exm_options.h"

namespace roz {


// The longest name the exemplar name box accepts (see core/name_check.h).
constexpr int kExmStringMax = kExemplarStringMax;
constexpr int kExmNameMax = kExemplarNameMax;

// Whether a text is accepted as exemplar name: it keeps every rule of
// exemplarNameProblem.
bool isValidExemplarName(const QString& name);

// The zoom mask of line 3: bit z set for every shown zoom level z+1.
uint32_t appearanceZoomMask(const std::array<int32_t, 5>& showZoom);

// Whether the window shows its time settings (and so whether their lines are
// written): only when the Night box and the Night-time only box are both
// unchecked. scene is ExmOptions::scene as the window's boxes stand.
bool showsTimeSettings(const std::array<int32_t, 4>& scene);

// A number in the general number format: up to 15 significant digits, no
// trailing zeros, no exponent, "." as separator ("16", "8.5", "0.125").
QString formatGeneral(double value);

// An unsigned value as the lines write it: "&H" and upper-case hexadecimal
// digits without leading zeros ("&H0", "&HC5B3A10").
QString exemplarHex(uint32_t value);

// The day and night lines of one slot.
//   opt          the options as OK stores them; propertyTexts[0] is the exemplar
//                name written into the lines (the name box's text).
//   dims         the model's width, height and depth (FrameSet::modelSize).
//   nightPresent whether the set has night pictures.
//   groupId      the model's group.
//   letter       the slot's letter "A" to "D".
//   slotInstance the slot's day instance (base instance + k x 0x3000, keeping
//                the top bit); its night instance adds 0x1000.
void makeExemplarLines(const ExmOptions& opt, const ModelSize& dims, bool nightPresent,
                       uint32_t groupId, QChar letter, uint32_t slotInstance, ExmLineList* day,
                       ExmLineList* night);

// The lines of all four slots, letters "A" to "D", slot k's instance
// Add_ID(baseInstance, k x 0x3000): the same instances as the slot's package
// entries, so each key names the slot's own animation record.
std::array<ExmSlotLines, 4> makeSlotLines(const ExmOptions& opt, const ModelSize& dims, bool nightPresent,
                        uint32_t groupId, uint32_t baseInstance);

// The options as OK confirms the window's choices for a set: the fixed DXT
// flags, the set's model name and ID texts they are made for, and every
// slot's lines made from them with the numeric IDs the window took.
ExmOptions confirmOptions(ExmOptions opt, const FrameSet& set, uint32_t groupId, uint32_t instanceId);

}  // namespace roz
