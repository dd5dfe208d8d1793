#pragma once
// The start-up recovery of the frame folders. A frame folder is rewritten by
// building the new set in a staging folder inside the temp folder and
// swapping it in (folder_swap.h): the old folder steps aside as
// "<name>.ROZ_OLD", the new one takes its name. A program killed between
// those steps leaves no "ROZ/<name>"; one killed before or after them leaves
// the staging folder or the old folder behind. This puts the set back and
// removes the leftovers, touching only the program's own names.
#include <QString>
#include <QStringList>

#include "core/work_folders.h"

namespace roz {

// Whether a folder holds a whole frame set: its Anim.inf reads, and every
// picture it names is there with a readable BMP header.
bool isWholeFrameFolder(const QString& folder);

// For every frame folder name that has leftovers: where "ROZ/<name>" is
// missing, the staged set in the temp folder is moved in when it is whole
// (it is the newer one by construction), else the old folder is renamed back
// (a whole one first, else the newest). Then the staging folders of that
// name are removed, and the old folder too once its sub-folders (none of
// the set's) have moved over into the frame folder; an old folder whose
// sub-folder cannot move stays, and so does a whole old folder beside a
// frame folder that is not whole (a copy into place cut off). Returns one
// line for each repair.
QStringList recoverFrameFolders(const WorkFolders& folders);

}  // namespace roz
