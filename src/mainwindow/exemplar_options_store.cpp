/*
 * Defines the single program-wide ExmOptions object the header declares, default-constructed.
 */
#include "mainwindow/exemplar_options_store.h"

namespace roz {

ExmOptions exemplarOptions;

}  // namespace roz
