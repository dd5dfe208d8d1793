#pragma once
// The program's help file: the one the user put beside the program, or the
// manual installed with it, shown in the desktop's viewer.
#include <QString>
#include <functional>

namespace roz {

class FileViewer;

inline constexpr char kHelpFileName[] = "Readme.chm";
inline constexpr char kManualFileName[] = "manual.html";

// Readme.chm in the program's folder when that file is there, else the
// manual: beside the program, else in the installed data folder.
QString helpFilePath(const QString& appFolder);

// Hands the help file to viewer, not waiting for it. "" once the viewer is
// started; otherwise why the file cannot be shown, with its path, for the
// message "Error": neither file is there, or no viewer could be started.
// When the viewer, once started, cannot show the file after all, failedLater
// is told the same kind of text.
QString showHelpFile(const QString& appFolder, FileViewer& viewer,
                     std::function<void(const QString& failure)> failedLater = {});

}  // namespace roz
