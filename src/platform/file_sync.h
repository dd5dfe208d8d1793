#pragma once
// Pushing files a job wrote to the disk: only those files and their folder,
// never the whole disk with other programs' data.
#include <QFile>
#include <QString>
#include <QStringList>

namespace roz {

// Starts writing the open file's bytes to the disk without waiting for them,
// where the system can, so that a later syncFilesAndFolder finds them mostly
// written.
void startWriteBack(QFile& file);

// Pushes the bytes of every file, then the folder's entries, to the disk
// (the files side by side on several threads). False, with a reason naming
// the file, when one of them cannot be synced. Tests make it fail through the
// file_ops fault seam: FileOp::Sync on a file or on the folder.
bool syncFilesAndFolder(const QStringList& files, const QString& folder, QString* error = nullptr);

}  // namespace roz
