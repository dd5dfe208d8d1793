/*
 * Holds the single shared ProgramState; Reset_ProgramState restores its start values.
 */
#include "core/app_state.h"

namespace roz {

ProgramState App;
void Reset_ProgramState() { App = ProgramState(); }

}  // namespace roz
