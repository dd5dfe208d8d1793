#pragma once
// Copy F. and Delete F. as jobs of the window they are asked from: the file
// work (thousands of pictures) runs off the window thread, which goes on
// answering; the status line tells how far it is, and ABORT is honoured
// between files where stopping leaves nothing half done (a stopped copy
// leaves no folder; a delete stops only before the folder leaves its name).
#include <QString>
#include <QStringList>

#include "core/job_context.h"
#include "core/work_folders.h"
#include "framesets/folders/frame_folders.h"

namespace roz {

// The progress texts: folder name, files done, files in all.
inline constexpr char kCopyingFilesText[] = "Copying \"%1\": %2 of %3 files";
inline constexpr char kDeletingFilesText[] = "Deleting \"%1\": %2 of %3 files";

// copyFrameFolder, its progress shown and its stop asked for through context.
FolderResult copyFrameFolderJob(const WorkFolders& folders, const QString& name, const QStringList& listed,
                                JobContext& context);

// deleteFrameFolder, its progress shown and its stop asked for through context.
FolderResult deleteFrameFolderJob(const QString& workFolder, const QString& name, JobContext& context);

}  // namespace roz
