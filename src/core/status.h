#pragma once
// The looks of the main window's status line and its caption.
#include <QColor>
#include <QString>
#include <cstdint>

namespace roz {

// The four looks of the status line.
enum class StatusState : int32_t {
  NotReady = 0,  // yellow
  Ready = 1,     // light green
  Error = 2,     // red, with a beep
  GoingOn = 3,   // pale green: a job's progress
};

// How the status line looks in a state: its own caption (shown for an empty
// text) and its background colour.
struct StatusLook {
  QString caption;
  QColor colour;
};
StatusLook statusLook(StatusState state);

// The caption the status line shows after showing text in a state: an empty
// text shows the state's own caption.
QString statusCaptionAfter(StatusState state, const QString& text);

// The main window's caption: "SC4ROZ - Velmora" for "", else the active folder's name.
QString captionFor(const QString& name);

}  // namespace roz
