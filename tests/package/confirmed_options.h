#pragma once
// The exemplar options as the Exemplar Options window's OK leaves them for a
// set: the chosen zoom levels and scenes, the default property choices, the
// fixed DXT flags, the model they were made for and every slot's exemplars. Make
// DAT tests and benchmarks build from these.
#include <QString>
#include <array>
#include <cstdint>

#include "core/frame_set.h"
#include "package/exm_options.h"
#include "package/slot_exemplars.h"

namespace roz::test {

// The choices of the window before OK; exemplarName is the name box's text.
inline ExmOptions chosenOptions(const FrameSet& set, const std::array<bool, 5>& zooms, bool day, bool night,
                                const QString& exemplarName) {
  ExmOptions o;
  static_cast<void>(makeDatName(set.modelName, set.groupIdText, set.instanceIdText, &o.datName));
  o.showZoom = zooms;
  o.scene = {day, night, false, false};
  o.propertyChecks = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  o.propertyTexts = {exemplarName,          QStringLiteral("0"),   QStringLiteral("24"),
                     QStringLiteral("1"),   QStringLiteral("1"),   QStringLiteral("0"),
                     QStringLiteral("365"), QStringLiteral("100"), QStringLiteral("1")};
  return o;
}

// ... and what OK stores, with the numeric IDs of the set's ID texts.
inline ExmOptions confirmedOptions(const FrameSet& set, const std::array<bool, 5>& zooms, bool day, bool night,
                                   const QString& exemplarName) {
  return confirmOptions(chosenOptions(set, zooms, day, night, exemplarName), set, idFromText(set.groupIdText),
                        idFromText(set.instanceIdText));
}

}  // namespace roz::test
