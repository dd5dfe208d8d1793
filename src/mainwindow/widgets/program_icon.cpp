/*
 * Builds the program's icon from its compiled-in resource path.
 */
#include "mainwindow/widgets/program_icon.h"

namespace roz {

QIcon programIcon() { return QIcon(QString::fromLatin1(kProgramIconResource)); }

}  // namespace roz
