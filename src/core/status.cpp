#include "core/status.h"

#include <iterator>

#include "core/app_state.h"
#include "core/host.h"

namespace roz {

namespace {

struct StateLook {
  const char* Caption;
  uint32_t Color;  // toolkit colour value: blue in bits 16-23, red in 0-7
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
  return {QLatin1String(kStates[index].Caption), kStates[index].Color};
}

QString statusCaptionAfter(StatusState state, const QString& text, const QString& shown) {
  if (text.isEmpty()) return statusLook(state).caption;
  return text == QLatin1String("=") ? shown : text;
}

void showStatus(StatusState state, const QString& text) {
  StatusLabelSink* label = App.StatusLabel;
  // Before the main window lends its label there is nowhere to show a status.
  if (!label) return;
  const int32_t index = static_cast<int32_t>(state);
  if (index >= 0 && index < static_cast<int32_t>(std::size(kStates))) label->SetBackColor(statusLook(state).colour);
  if (text != QLatin1String("=")) label->SetCaption(statusCaptionAfter(state, text, QString()));
  if (state == StatusState::Error) TheHost().Beep();
}

void showStatusText(const QString& text) {
  if (text.isEmpty()) {
    if (App.StatusLabel) App.StatusLabel->SetCaption(QString());
    return;
  }
  showStatus(StatusState::GoingOn, text);
}

QString captionFor(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("SC4ROZ - Velmora");
  return QStringLiteral("SC4ROZ --- Active Folder : ") + name;
}

void showCaption(const QString& name) { TheHost().SetCaptionText(captionFor(name)); }

}  // namespace roz
