/*
 * Maps each status state to its caption and background colour through a table indexed by the
 * enum's value. Also builds the window caption from the active folder's name.
 */
#include "core/status.h"

#include <iterator>

namespace roz {

namespace {

struct StateLook {
  const char* caption;
  QColor colour;
};

constexpr StateLook kStates[] = {
    {"Not Ready", QColor(255, 255, 0)},   // yellow
    {"Ready", QColor(128, 255, 128)},     // light green
    {"Error", QColor(255, 0, 0)},         // red
    {"Going ON", QColor(192, 255, 192)},  // pale green
};

}  // namespace

StatusLook statusLook(StatusState state) {
  const int32_t index = static_cast<int32_t>(state);
  // A value outside the table, such as one cast from 7, gives an empty caption and an invalid
  // colour.
  if (index < 0 || index >= static_cast<int32_t>(std::size(kStates))) return {};
  return {QLatin1String(kStates[index].caption), kStates[index].colour};
}

QString statusCaptionAfter(StatusState state, const QString& text) {
  return text.isEmpty() ? statusLook(state).caption : text;
}

QString captionFor(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("SC4ROZ - Velmora");
  return QStringLiteral("SC4ROZ --- Active Folder : ") + name;
}

}  // namespace roz
