#pragma once
// Folders the program makes for itself inside the user's folders (a copy
// being built, an old frame folder stepping aside, a folder on its way out)
// carry a small marker file, so that the program recognises them by what it
// wrote into them and never by their name alone: a folder someone else named
// alike is not the program's to rename or remove. And every removal of the
// program's removes a link as a link, never what it points to.
#include <QString>

namespace roz {

// The marker's file name inside an owned folder (hidden) and its first line.
inline constexpr char kOwnedMarkerName[] = ".sc4roz-owned";
inline constexpr char kOwnedMarkerLine[] = "SC4ROZ working folder: the program removes it when done";

// Writes the marker into folder (a real folder, not a link). False, with why
// ("Can't write ...: <system's words>"), when it cannot be written.
bool markFolderAsOwned(const QString& folder, QString* why);

// Whether folder is a real folder (not a link) holding the marker as a
// regular file whose first line is the marker's.
bool isOwnedFolder(const QString& folder);

// Removes the marker from folder (a folder that stepped back into its own
// name); true when it is gone or was never there.
bool removeOwnedMarker(const QString& folder, QString* why);

// Removes path and everything below it, depth first. A link, at the top or
// anywhere below, is removed as a link; what it points to is never touched.
// Nothing there is success. On failure, why names the entry and the cause;
// what could not be removed stays. Goes through the file fault seam
// (FileOp::Delete per entry, FileOp::Read to list a folder), kills included.
bool removeTree(const QString& path, QString* why);

// Removes a folder of the program's as removeTree does, but its marker last,
// so that a removal cut off leaves a folder still marked as the program's.
bool removeOwnedTree(const QString& folder, QString* why);

}  // namespace roz
