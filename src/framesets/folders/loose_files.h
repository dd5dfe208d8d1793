#pragma once
// The user's own files in a frame folder: a readme, notes, anything the set
// does not name. A rewrite of the folder (trimming, a merge or connect, an
// export over an existing set) builds the new set in a staging folder and
// swaps it in for the old folder; the old folder's sub-folders move over in
// the swap, and these files are carried into the staging folder before it,
// so that nothing of the user's goes with the old set.
#include <QString>

namespace roz {

// Carries every file of oldFolder that its set does not name into staging,
// unchanged: the same name and bytes, as a second name of the same file
// where both lie on one file system, else as a whole copy; a link is made
// again as a link to the same target (never followed). Called with the new
// set whole in staging, before the swap.
//
// Not carried over:
// - Anim.inf (in any letter case) and the program's marker ".sc4roz-owned";
// - the pictures the set names as the folder holds it, by the names its
//   Anim.inf gives (day colour, day alpha and night colour; file names
//   compare without letter case);
// - night alpha pictures of the model by name (frame file names of kind NA
//   of modelName or of the Anim.inf's model): only the intake makes them,
//   for its night composite, and Anim.inf never lists them, so one in a
//   frame folder is left over from an intake that was cut off;
// - a name the staging folder already holds (in any letter case): the new
//   set wins;
// - sub-folders and links to folders, which the swap moves over itself, and
//   whatever is neither a regular file nor a link (a FIFO, a device).
// When the folder's Anim.inf cannot be read (an export over a folder
// without one, or one broken since the set was loaded), which pictures are
// the set's cannot be told from it: every frame file name of modelName
// (parseFrameFileName, any kind) counts as the set's, everything else is
// carried over.
// When oldFolder is a link to a folder, or no folder, nothing is carried
// over: the swap replaces only the link and whatever it points to keeps
// its files.
// False, with why naming the file and the cause, when a file could not be
// carried over; the old folder is never changed, what was carried into
// staging goes with staging.
bool carryOverLooseFiles(const QString& oldFolder, const QString& staging, const QString& modelName, QString* why);

}  // namespace roz
