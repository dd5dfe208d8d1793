#pragma once
// The frame folders of the work folder as the Bitmap Loader lists and handles
// them: listing, copying under a "_Copy(n)" name, renaming and deleting.
// Every operation acts only on a direct child of the work folder, never
// replaces anything, and reports why it failed; a copy is built whole under
// a staging name and only then given its final name, so no half copy ever
// carries it, and a folder is deleted only after it has left its name, so
// no half set is ever listed.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "core/work_folders.h"

namespace roz {

// Whether name can name a direct child of a folder: not empty, not "." or
// "..", no separator and no control character.
bool isPlainChildName(const QString& name);

// The frame folders of the work folder: every sub-folder, a link to a folder
// included, but the program's own working folders (a program suffix such as
// ".ROZ_OLD" together with the program's marker inside: a folder the user
// named alike is listed); sorted without regard to letter case (names equal
// but for it in code order). Empty when the work folder cannot be read.
QStringList listFrameFolders(const QString& workFolder);

// The name a copy of the frame folder name gets: the base (name up to its
// first "_Copy(", or the whole name), then "_Copy(n)" with the smallest n
// from 1 whose name no entry of listed equals (letter case counts) and that
// no file, folder or link of the work folder already carries.
QString copyNameFor(const QString& name, const QStringList& listed, const QString& workFolder);

// The outcome of a folder operation: the error is empty on success.
struct FolderResult {
  QString name;          // a copy: the name the copy took
  QString error;         // why it failed, for the user
  bool stopped = false;  // stopped on request, as the operation says what that leaves
  bool gone = false;     // a delete: the folder has left its name (also when its removal then failed)
  bool ok() const { return error.isEmpty() && !stopped; }
};

// How a copy or delete tells its progress, on the thread it runs on: done of
// total files (links count as files, folders do not). Returning false asks
// it to stop, which it does where stopping leaves nothing half done.
using FolderProgress = std::function<bool(int64_t done, int64_t total)>;

// Copies the frame folder name of the work folder (folders.roz) under
// copyNameFor's name. The copy is built in a staging folder in the temporary
// folder (folders.temp; where there is none, or where a rename cannot carry
// it over, under a free "<copy>.ROZ_COPY" name of the work folder that
// carries the program's marker until the copy is whole) and renamed into
// place when whole; a copy that fails or is stopped leaves no folder behind.
// Links inside the folder are copied as links, never followed; a marker of
// the program's in the source is not copied. progress is asked before the
// first file and after each.
FolderResult copyFrameFolder(const WorkFolders& folders, const QString& name, const QStringList& listed,
                             const FolderProgress& progress = {});

// Renames the frame folder oldName of the work folder to newName, taken as
// typed (blanks before and after kept). Refused, changing nothing, for a name
// the name checker refuses (its reason: a name ending in a program suffix
// too), an oldName that is no frame folder, and a newName that any file,
// folder or link already carries.
FolderResult renameFrameFolder(const QString& workFolder, const QString& oldName, const QString& newName);

// Deletes the frame folder name of the work folder with everything in it.
// The folder first gets the program's marker and a free "<name>.ROZ_DEL"
// name, then it is removed: a delete ended at any point (a kill, a failure)
// leaves the whole set under its name, or nothing listed (a marked
// ".ROZ_DEL" folder, which the start-up recovery removes). A link is removed
// as a link, what it points to is left alone, and links inside the folder
// are removed, never followed. progress is asked before the folder leaves
// its name (a stop there keeps the set) and after each file removed (the
// removal then runs to its end whatever it answers).
FolderResult deleteFrameFolder(const QString& workFolder, const QString& name, const FolderProgress& progress = {});

}  // namespace roz
