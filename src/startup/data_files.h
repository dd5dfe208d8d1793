#pragma once
// The program's own data files (its BAT scripts, its manual). An unpacked
// build keeps them beside the program; an installed program finds them in the
// data folder of its install prefix (<prefix>/share/sc4roz), which it derives
// from its own folder, so a program installed under any prefix finds its own.
#include <QString>

namespace roz {

// The installed data folder that belongs to a program in appFolder; "" when
// appFolder is not known.
QString installedDataFolder(const QString& appFolder);

// relativePath (such as "scripts/TB2Main.ms") beside the program when it is
// there, else in the installed data folder when it is there. When neither
// holds it, the path beside the program, which a message then names.
QString findDataFile(const QString& appFolder, const QString& relativePath);

}  // namespace roz
