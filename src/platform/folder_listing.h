#pragma once
// A folder's entries straight from its listing: the folder of a frame set
// holds thousands of pictures, and the system's listing tells most entries'
// kind itself, where a look at each would cost more than the listing.
#include <QString>
#include <QStringList>

namespace roz {

// Every entry of folder but "." and "..", hidden ones too, in no particular
// order; none when it cannot be read.
QStringList folderEntryNames(const QString& folder);

// The entries of folder that are no folders, as QDir lists its files with
// the hidden and system ones (a link counts as what it points to, one that
// points nowhere as a file), in no particular order.
QStringList folderFileNames(const QString& folder);

// The files of folder as QDir lists them with no more than its Files
// filter: regular files and links to one, none hidden (a name starting with
// "."), in no particular order.
QStringList folderPlainFileNames(const QString& folder);

}  // namespace roz
