#pragma once
// The last stage of Make DAT: the package's entries, held in memory from the
// stage that makes each one, regrouped, QFS-compressed where they may be and
// written as the DBPF package into the Plugins folder.
#include <QByteArray>
#include <QString>
#include <QVector>
#include <future>
#include <memory>

#include "core/job_context.h"
#include "formats/dbpf.h"

namespace roz {

class BuildWorkers;

// What QFS makes of an entry: the code stream of codeLength bytes in code,
// or nothing when the entry does not get shorter.
struct EntryCode {
  bool compressed = false;
  int32_t codeLength = 0;
  QByteArray code;
};

// One entry of the package: its identity, its name (name and extension, as
// the stages name it: "DayA.EXM", "MillDayA.FSH"; the extension groups it)
// and its bytes as made, not yet compressed. earlyCode is valid once its
// compression was started ahead of the package (startCompression).
struct PackageEntry {
  Tgi tgi;
  QString name;
  QByteArray bytes;
  std::shared_future<EntryCode> earlyCode;
};

// What QFS makes of an entry's bytes (a large entry searched on every core;
// the bytes are those of the one-thread encoder).
EntryCode compressEntry(const QByteArray& bytes);

// Starts the QFS compression of a large entry on a thread of its own as soon
// as it is made, so that it runs while the build goes on; the package writer
// takes its result in the entry's turn. The bytes are those the writer's own
// compression gives.
void startCompression(PackageEntry& entry);

// Starts the QFS compression of bytes on the build's workers, in their turn
// for package entries (the largest first): the bytes compressEntry gives.
// When it starts, the entry is cut into wide stretches while much other work
// waits, into narrow ones (spread over every thread) when little does, as at
// the end of a build. owner tags its tasks for BuildWorkers::drop; a dropped
// compression fails.
std::shared_future<EntryCode> compressOn(BuildWorkers& workers, const QByteArray& bytes, const void* owner = nullptr);
// The same, the result given to a promise of the caller's.
void compressInto(BuildWorkers& workers, const QByteArray& bytes, std::shared_ptr<std::promise<EntryCode>> result,
                  const void* owner = nullptr);

// Waits, yielding, until every compression started ahead has ended (a build
// that stops must not leave them running on its entries).
void waitForCompressions(const QVector<PackageEntry>& entries, JobContext& context);

// Reorders the entries so that they stand grouped by the last three
// characters of their names: "EXM", "ATC", "AVP", then "FSH". Each pass moves
// the boundary past every position it has settled, whether it swapped an
// entry there or found one already in place.
void regroupEntries(QVector<PackageEntry>& entries);

enum class DbpfWriteStatus {
  Written,   // the package is in the Plugins folder
  Canceled,  // a stop came during the compression pass; nothing written
  Failed,    // nothing written; error says why
};

struct DbpfWriteResult {
  DbpfWriteStatus status = DbpfWriteStatus::Failed;
  QString error;  // empty unless Failed
  bool ok() const { return status == DbpfWriteStatus::Written; }
};

// Regroups, compresses and writes the entries as the package datName (a
// plain file name) in pluginsFolder. Shows "Making DAT --- DBPF Compression :
// i/n" and yields once per entry, stopping there when a stop was requested,
// and yields once more after "Making DAT --- Writing DBPF". The large
// entries not compressed ahead are compressed on a pool of threads (threads
// 0: one per core) from the start of the pass; the caller takes entry i's
// result in its turn (yielding while it waits for it, or for the code of an
// entry compressed ahead; compressing a small one itself). A stop skips the entries not yet started and waits for those
// in progress. The package is assembled under packagePartName(datName) beside it (written and synced on a thread of its
// own while the caller yields) and renamed over any older package only when complete; it gets its "DBPF" magic last, so
// the game never loads a half-written file. A failure or a stop leaves an older package as it was. The package's bytes
// do not depend on the number of threads. The large entries are compressed on workers when given (a build's pool), else
// on a pool of `threads` made for the package.
DbpfWriteResult writePackage(QVector<PackageEntry> entries, const QString& pluginsFolder, const QString& datName,
                             JobContext& context, unsigned threads = 0, BuildWorkers* workers = nullptr);

// The ending of the name a package is assembled under beside it.
inline constexpr char kPackagePartSuffix[] = ".sc4roz-part";

// The name a package is assembled under until it is whole: hidden, and with
// an ending no other program writes ("Mill.Dat" -> ".Mill.Dat.sc4roz-part"),
// so that the start can tell the program's unfinished packages from another
// program's unfinished downloads, which are none of its business.
[[nodiscard]] QString packagePartName(const QString& packageName);

// Whether fileName is one packagePartName gives.
[[nodiscard]] bool isPackagePartName(const QString& fileName);

}  // namespace roz
