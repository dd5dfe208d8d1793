#pragma once
// The frame folders of the work folder as the Bitmap Loader lists and handles
// them: listing, copying under a "_Copy(n)" name, renaming and deleting.
// Every operation acts only on a direct child of the work folder, never
// replaces anything, and reports why it failed; a copy is built whole under
// a staging name and only then given its final name, so no half copy ever
// carries it.
#include <QString>
#include <QStringList>

#include "core/work_folders.h"

namespace roz {

// Whether name is one the program gives a folder of the work folder only for
// a moment (an old frame folder stepping aside, a copy being built); such
// folders are not frame folders.
bool isStagingFolderName(const QString& name);

// Whether name can name a direct child of a folder: not empty, not "." or
// "..", no separator and no control character.
bool isPlainChildName(const QString& name);

// The frame folders of the work folder: every sub-folder, a link to a folder
// included, but the staging folders; sorted without regard to letter case
// (names equal but for it in code order). Empty when the work folder cannot
// be read.
QStringList listFrameFolders(const QString& workFolder);

// The name a copy of the frame folder name gets: the base (name up to its
// first "_Copy(", or the whole name), then "_Copy(n)" with the smallest n
// from 1 whose name no entry of listed equals (letter case counts) and that
// no file, folder or link of the work folder already carries.
QString copyNameFor(const QString& name, const QStringList& listed, const QString& workFolder);

// The outcome of a folder operation: the error is empty on success.
struct FolderResult {
  QString name;   // a copy: the name the copy took
  QString error;  // why it failed, for the user
  bool ok() const { return error.isEmpty(); }
};

// Copies the frame folder name of the work folder (folders.roz) under
// copyNameFor's name. The copy is built in a staging folder in the temporary
// folder (folders.temp; in the work folder under a staging name where there
// is none, or where a rename cannot carry it over) and renamed into place
// when whole; a copy that fails leaves no folder behind. Links inside the
// folder are copied as links, never followed.
FolderResult copyFrameFolder(const WorkFolders& folders, const QString& name, const QStringList& listed);

// Renames the frame folder oldName of the work folder to newName, taken as
// typed (blanks before and after kept). Refused, changing nothing, for a name
// the name checker refuses (its reason), an oldName that is no frame folder,
// and a newName that any file, folder or link already carries.
FolderResult renameFrameFolder(const QString& workFolder, const QString& oldName, const QString& newName);

// Deletes the frame folder name of the work folder with everything in it; a
// link is removed as a link, what it points to is left alone, and links
// inside the folder are removed, never followed. A delete that fails part-way
// reports why; what could not be removed stays in the folder.
FolderResult deleteFrameFolder(const QString& workFolder, const QString& name);

}  // namespace roz
