#pragma once
// The exemplar options: what the Exemplar Options window leaves for the
// package builder, the output package name and the DXT3 compression flags.
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/frame_set.h"
#include "formats/exemplar.h"

namespace roz {

// The exemplars of one slot's day and night props (slots 0-3 = A-D), as the
// last OK made them.
struct SlotExemplars {
  QString letter;  // "A" to "D"
  ExmRec day;
  ExmRec night;
};

// The scene boxes of the window, as ExmOptions::scene holds them.
enum SceneBox : size_t { kDayBox, kNightBox, kSelfIlluminatedBox, kNightTimeOnlyBox };
// The property boxes of the window, as ExmOptions::propertyChecks holds them.
enum PropertyBox : size_t {
  kRotationBox,
  kTimeOfDayBox,
  kDateStartBox,
  kDateDurationBox,
  kDateIntervalBox,
  kRandomChanceBox,
  kPlayModeBox,
  kOrientToSlopeBox,
  kPowerToAppearBox,
  kPowerToAnimateBox,
};

struct ExmOptions {
  QString datName;                        // output package name, see makeDatName
  QString sizeText;                       // the window's size label
  std::array<bool, 5> showZoom{};         // whether zoom level index+1 is shown
  std::array<bool, 4> scene{};            // by SceneBox
  std::array<bool, 10> propertyChecks{};  // by PropertyBox
  std::array<QString, 9> propertyTexts;   // the exemplar name, then value boxes 1-8
  uint32_t dxtFlags = 0;                  // stored flag bits, see below
  // The model the options were confirmed for (its name and ID texts at OK):
  // the exemplars and datName were made with them, so a build must not use
  // them for another name or other IDs.
  QString modelName;
  QString groupIdText;
  QString instanceIdText;
  // Every slot's day and night exemplars, made at OK from the options and
  // the model as it stood then; Make DAT encodes those of the enabled slots.
  std::array<SlotExemplars, 4> slotExemplars;
};

// Whether the options were made for the set's model: its name and ID texts
// equal those stored at OK. When not, the exemplars and the package name belong
// to another name or other IDs, and the options window takes the new ones.
[[nodiscard]] bool optionsMadeFor(const ExmOptions& options, const FrameSet& set);

// Whether options may be built for the model as it stands: confirmed, and
// made for the set's model name and ID texts and for the numeric IDs the
// window took from them. When not, Make DAT opens the options window again,
// so a package is always built with the name and IDs its exemplars were made
// with.
[[nodiscard]] bool optionsReadyForBuild(const ExmOptions& options, bool confirmed, const FrameSet& set,
                                        uint32_t groupId, uint32_t instanceId);

// The value of the leading hexadecimal digits (at most 8) of an ID text: how
// the numeric IDs are taken from their texts when the options window opens.
[[nodiscard]] uint32_t idFromText(const QString& text);

// The stored DXT flag bits. They keep the numbering of the libsquish
// interface the options were first saved with; the installed libsquish numbers
// its flags differently, so they are translated by translateDxtFlags before
// every call and never handed to libsquish as they stand.
constexpr uint32_t kDxtClusterFit = 0x08;
constexpr uint32_t kDxtRangeFit = 0x10;
constexpr uint32_t kDxtMetricPerceptual = 0x20;
constexpr uint32_t kDxtWeightColourByAlpha = 0x80;
constexpr uint32_t kDxtIterativeClusterFit = 0x100;
// What every OK of the Exemplar Options window stores: range fit, perceptual
// metric, colour weighted by alpha.
constexpr uint32_t kExmDxtFlags = kDxtRangeFit | kDxtMetricPerceptual | kDxtWeightColourByAlpha;

// The arguments for libsquish's compression calls that the stored bits mean.
struct SquishParams {
  int flags = 0;                               // installed libsquish flags, always DXT3
  std::array<float, 3> metric{1.f, 1.f, 1.f};  // colour weights (uniform unless perceptual)
};
[[nodiscard]] SquishParams translateDxtFlags(uint32_t dxtFlags);

// The output package name: model name, "-0x", group ID text, "-0x", instance
// ID text, ".Dat". False, with a reason, when a part is empty or holds a
// character that would take the file out of the Plugins folder or that a file
// name cannot hold.
[[nodiscard]] bool makeDatName(const QString& modelName, const QString& groupIdText, const QString& instanceIdText,
                               QString* out, QString* error = nullptr);

}  // namespace roz
