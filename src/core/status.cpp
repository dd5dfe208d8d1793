#include "core/status.h"

#include <iterator>

namespace roz {

namespace {

struct StateLook {
  const char* caption;
  uint32_t colour;  // toolkit colour value: blue in bits 16-23, red in 0-7
};

constexpr StateLook kStates[] = {
    {"Not Ready", 0x0000FFFFu},  // yellow
    {"Ready", 0x0080FF80u},      // light green
    {"Error", 0x000000FFu},      // red
    {"Going ON", 0x00C0FFC0u},   // pale green
};

}  // namespace

StatusLook statusLook(StatusState state) {
  const int32_t index = static_cast<int32_t>(state);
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
