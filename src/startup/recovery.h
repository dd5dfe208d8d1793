#pragma once
// The start-up recovery of what a program killed in the middle of its work
// leaves behind. It touches only the program's own names: the BAT's scripts
// are put back from their "BAK_" copies only where the script itself is
// missing, the hidden copies the program was writing (".<script>.*", first
// line beginning with the program's marker) and the program's own unfinished
// packages in the Plugins folder (".<package>.sc4roz-part") are removed. The frame folders are recovered
// by recoverFrameFolders (framesets/frame_folder_recovery.h), which start-up
// reaches through its hooks. Every repair comes back as one line for the
// status line.
#include <QString>
#include <QStringList>

#include "core/work_folders.h"

namespace roz {

// A kill between the two steps of the script install (the BAT's script moved
// to its "BAK_" name, the program's copy not yet in place) would make every
// later start end with "Missing BAT Script": the BAT's own script is put back,
// and the install of this start puts the program's copy in place again.
QStringList recoverBatScripts(const WorkFolders& folders);

// The program's package parts (packagePartName) a package write left when it
// was cut off: the older package beside them is whole, the part never is.
// Only regular files of such a name go; a link of such a name stays, and so
// does every other file (a "<name>.Dat.part" is another program's).
QStringList removeStalePackageParts(const QString& pluginsFolder);

}  // namespace roz
