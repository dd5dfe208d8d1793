#pragma once
// The start-up recovery of the frame folders. A frame folder is rewritten by
// building the new set in a staging folder inside the temp folder and
// swapping it in (folder_swap.h): the new set comes beside the old one as
// "<name>.ROZ_NEW", the old one steps aside as "<name>.ROZ_OLD", the new one
// takes the name. A copy is built as "<copy>.ROZ_COPY" before it takes its
// name, and a folder being deleted goes as "<name>.ROZ_DEL". A program killed
// in the middle leaves such folders behind, or a staging folder in the temp
// folder. This puts the sets back and removes the leftovers, and touches
// only what is provably the program's: a folder of the work folder with one
// of those suffixes counts only when it carries the program's marker
// (platform/owned_folder.h); without it, it is the user's and is left alone.
// It never removes a whole frame set of the work folder.
#include <QString>
#include <QStringList>

#include "core/work_folders.h"

namespace roz {

// Whether a folder holds a whole frame set: its Anim.inf reads, and every
// picture it names is there with a readable BMP header.
bool isWholeFrameFolder(const QString& folder);

// For every frame folder name with leftovers of the program's:
// - a marked ".ROZ_DEL" folder (a delete cut off) is removed;
// - where "ROZ/<name>" is there but not whole while a whole set of that name
//   is left over, it moves to a free "<name>_Copy(n)" name (said);
// - where "ROZ/<name>" is missing, the whole set left over that is newest by
//   construction takes the name: a marked ".ROZ_NEW", else a staged set in
//   the temp folder, else a marked ".ROZ_COPY", else a marked ".ROZ_OLD"
//   (the newest whole one); with no whole one, the newest ".ROZ_OLD" is put
//   back as it is;
// - the rest goes: staging folders of the temp folder are removed; marked
//   folders of the work folder that are not whole are removed (an old
//   folder once its sub-folders, none of the set's, have moved over into the
//   frame folder; one whose sub-folder cannot move stays); a whole one gets
//   a free "<name>_Copy(n)" name and loses its marker.
// A marker left in a folder without such a suffix is removed. Every removal
// takes a link as a link, never what it points to. Returns one line for
// each repair.
QStringList recoverFrameFolders(const WorkFolders& folders);

}  // namespace roz
