#pragma once
// Everything the subsystems share for the whole run, with its start value.
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

#include "core/box.h"
#include "core/frame_set.h"
#include "core/work_folders.h"
#include "core/model_types.h"

namespace roz {

class Canvas;

struct ProgramState {




  bool UiReady = false;
  bool AbortFlag = false;

  // The canvases that the main window lends.
  Canvas* PreviewPic = nullptr;
  Canvas* WorkPic0 = nullptr;
  Canvas* WorkPic1 = nullptr;
  Canvas* WorkPic2 = nullptr;

};

extern ProgramState App;

// Back to the start values (tests use it between cases).
void Reset_ProgramState();

}  // namespace roz
