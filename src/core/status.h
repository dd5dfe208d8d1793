#pragma once
// The status line of the main window and the progress texts of long jobs.
#include <QString>
#include <cstdint>

namespace roz {

enum StatusState : int32_t {
  Status_NotReady = 0,
  Status_Ready = 1,
  Status_Error = 2,
  Status_GoingOn = 3,
};

void Set_Status(int32_t state, const QString& text);
void Set_StatusText(const QString& text);
void Show_FrameInfo(const QString& name, int32_t zoom, int32_t view, int32_t frame, int32_t total);
// The main window's caption: "SC4ROZ - Velmora" for "", else the active folder's name.
void Set_Caption(const QString& name);
QString Caption_For(const QString& name);

}  // namespace roz
