#pragma once
// The files of a staging folder: a frame set is built whole in a folder of
// its own under the temp folder before it is swapped in, so each of its
// files is written straight (no temporary name of its own) and checked; the
// folder as a whole goes into place only when every file is complete.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <array>

#include "core/work_folders.h"

namespace roz {

class JobContext;

// The program's staging areas in the temp folder: the intake's, the
// trimming's, a merge's or connect's, and a folder copy's. What lies in them
// is the program's by where it lies, so the start-up recovery looks in each.
enum class StagingArea { Intake, Trim, Merge, Copy };
inline constexpr std::array kStagingAreas = {StagingArea::Intake, StagingArea::Trim, StagingArea::Merge,
                                             StagingArea::Copy};

// The area's folder in the temp folder ("<temp>/ROZ_INTAKE", "ROZ_TRIM",
// "ROZ_MERGE", "ROZ_COPY"); "" when there is no temp folder.
QString stagingAreaPath(StagingArea area, const WorkFolders& folders);

// Writes bytes to path, replacing a file of that name. False, with why, when
// any byte could not be written (the file_ops fault seam's Write fault
// included).
bool writeStagedFile(const QString& path, const QByteArray& bytes, QString* why);

// Copies the file from into to, replacing a file of that name. False, with
// why, when it could not be read or written whole (the fault seam's Copy
// fault on either path included), or when a picture size is expected and
// the file is no BMP picture of that size.
bool copyStagedFile(const QString& from, const QString& to, QString* why, const QSize& expected = QSize());

// Gives the file from a second name to in the staging folder when both lie
// on one file system (a hard link: the bytes are neither copied nor written
// again, and letting the old folder go later frees nothing), else copies it
// as copyStagedFile does, with the same check of the picture size. Only for
// files of the folder being replaced, whose pictures are never changed in
// place.
bool linkStagedFile(const QString& from, const QString& to, QString* why, const QSize& expected = QSize());

// Removes a file, a link or a whole folder (removeTree: a link, at the top
// or anywhere below, goes as a link and what it points to is never
// touched); true when nothing is left.
bool removePath(const QString& path);

// Every file of the temp folder goes (a read-only one too); its sub-folders
// stay. Shows text as progress first. Nothing for a temp folder of "".
void eraseTempFiles(const QString& tempFolder, const QString& text, JobContext& context);

}  // namespace roz
