#pragma once
// The few whole-file operations the program performs on files that are not its
// own (the BAT's scripts, its work folder). None of them ever replaces an
// existing file unless the caller asks for it, and each reports why it failed.
#include <QByteArray>
#include <QString>

class QFile;

namespace roz {

enum class ReplaceMode { NoReplace, Replace };

// A file or folder of that name exists.
bool fileExists(const QString& path);
// A folder of that name exists.
bool folderExists(const QString& path);

// Renames `from` to `to`. With NoReplace an existing `to` makes it fail and
// nothing changes; with Replace an existing `to` is swapped out atomically.
bool renameFile(const QString& from, const QString& to, ReplaceMode mode, QString* error);

// Copies `from` to `to`: the bytes go to a temporary name beside `to` first and
// are renamed into place when complete, so `to` is either untouched or whole.
// A write that fails says why in the system's words ("No space left on
// device"); a FileOp::Write fault on `to` fails it so.
bool copyFile(const QString& from, const QString& to, ReplaceMode mode, QString* error);

// Makes `to` a link with the same target as the link `from` (the target is
// not followed or checked); an existing `to` makes it fail.
bool copyLink(const QString& from, const QString& to, QString* error);

// The first line of a file without its line end. At most maxBytes bytes are
// read, so a longer first line comes back cut.
bool readFirstLine(const QString& path, QByteArray* line, QString* error, int maxBytes = 4096);

// Opens path for reading only when it is a regular file: a named pipe, a
// device, a socket or a folder of that name is refused at once (the open
// never waits for a writer), so that a picture or Anim.inf of the work
// folder cannot hold the program. file is then open on it, unbuffered. why
// (when given) holds the cause alone, in the system's words where there is
// a system error; the caller names the file.
bool openRegularFile(QFile& file, const QString& path, QString* why);
// The whole of a regular file (openRegularFile's refusals, and a failed
// read with the system's words).
bool readRegularFile(const QString& path, QByteArray* bytes, QString* why);

bool deleteFile(const QString& path, QString* error);

// Removes an empty folder, or a link (only the link).
bool removeFolder(const QString& path, QString* error);

// Creates a folder (its parent must exist); an existing folder is success.
bool makeFolder(const QString& path, QString* error);
// Creates a folder and every missing folder above it, each through
// makeFolder; an existing folder is success. why (when given) holds the cause
// alone, in the system's words; the caller names the folder.
bool makeFolderPath(const QString& path, QString* why);

// The system's own text for an error number ("No space left on device").
QString systemErrorText(int errorNumber);
// Why a write or a read failed: the system's text for the error number it
// left (Qt's file classes report a short write as "Unknown error"), else the
// file's own error text.
QString writeFailureText(int errorNumber, const QString& fileErrorText);

// fsync(2) of an open file or folder: 0, or the error number. The one place
// the program waits for the disk, so that tests can switch the wait off.
int flushToDisk(int fd);
// For the tests: flushToDisk returns at once without waiting for the disk
// (the fault seam of FileOp::Sync still applies). What a test checks is what
// the folders hold; a suite that flushes thousands of files would otherwise
// wait minutes on the disk of a busy machine.
void setDiskFlushForTests(bool on);

// Fault injection for tests: the next operation of this kind that involves
// the path (as source or target) fails as if the system had refused it. Tests
// run as root, where file modes don't make an operation fail. With an error
// number (ENOSPC, EROFS, EACCES, ENOENT, ...) the failure reads as the system
// would word it; without one it reads "the operation was refused".
enum class FileOp { Read, Copy, Rename, Delete, MakeFolder, Write, Sync };
void injectFileFault(FileOp op, const QString& path, int errorNumber = 0);
// For the other file operations of this layer (writeFileAtomically,
// syncFilesAndFolder): true, and the fault used up, when a fault waits for
// this operation on the path; why (when given) then holds the failure's text.
bool takeFileFault(FileOp op, const QString& path, QString* why = nullptr);
// A kill of the program in the middle of its work, for the tests of the
// start-up recovery: the next operation of this kind on the path throws
// FileOpKilled before it does anything, so that what the work leaves on disk
// is what a program killed at that moment would leave (no roll-back runs).
struct FileOpKilled {};
void injectFileKill(FileOp op, const QString& path);
// Also switches the link fallback below off again.
void clearFileFaults();
// Makes no-replace renames take the path used where the file system has no
// renameat2 (a hard link, then unlink), so tests can cover it.
void forceLinkRenameFallback(bool on);

}  // namespace roz
