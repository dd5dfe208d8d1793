#pragma once
// The folders the program works in, found once at start-up.
#include <QString>

namespace roz {

struct WorkFolders {
  QString app;      // the program's own folder: its data and settings are looked for here first
  QString bat;      // the BAT folder, $GMAXLOC (with a trailing "/") + "gamepacks/BAT"
  QString temp;     // the BAT's temp folder: its exports and our staging folders
  QString scripts;  // the BAT's scripts folder
  QString roz;      // the work folder: one frame folder per frame set
  QString plugins;  // SimCity 4's Plugins folder: where packages go
  bool operator==(const WorkFolders&) const = default;
};

}  // namespace roz
