#pragma once
// The last stage of Make DAT: the package list that the texture and DAT
// stages fill with their temporary files, and the writer that regroups it,
// QFS-compresses what it may and writes the DBPF package into the Plugins
// folder.
#include <QString>
#include <QStringList>
#include <QVector>

#include "formats/dbpf.h"

namespace roz {

// The package being collected (one for the whole program).
extern DbpfPackage Package;
// The identity that the next Add_PackEntry gives its entry; the registering
// stages set it just before they register.
extern Tgi NextTgi;

// Empties the package list (no entries, no directory). Called at the start of
// every build and when the Exemplar Options window opens, so that entries of
// a cancelled build are never written by the next one.
void Clear_PackList();

// Sets the header's fixed fields ("DBPF", version 1, index version 7). Leaves
// the entries alone: the texture stage has registered its FSH entries before
// the DAT stage calls this.
void Init_DBPF();

// Registers one entry under NextTgi with the temporary file name Name + Ext
// and returns the path at which the caller writes that file (in the temp
// folder).
QString Add_PackEntry(const QString& Name, const QString& Ext);
// The path that Add_PackEntry(Name, Ext) gives, without registering.
QString PackEntry_Path(const QString& Name, const QString& Ext);

// Reorders the list (Index and FileName together) so that the entries stand
// grouped by the last three characters of their file names: "EXM", "ATC",
// "AVP", then "FSH". Each pass moves the boundary past every position it has
// settled, whether it swapped an entry there or found one already in place.
void Regroup_PackList(QVector<IndexEntry>& index, QStringList& FileName);

enum class DbpfWriteStatus {
  Written,   // the package is in the Plugins folder
  Canceled,  // AbortFlag was set during the compression pass; nothing written
  Failed,    // nothing written; Error says why
};

struct DbpfWriteResult {
  DbpfWriteStatus Status = DbpfWriteStatus::Failed;
  QString Error;  // empty unless Failed
  bool Ok() const { return Status == DbpfWriteStatus::Written; }
};

// Regroups, compresses and writes the collected entries as the package
// DatName (a plain file name) in App.folders.plugins, then empties the list
// whatever the outcome. The header's fixed fields are set here too, so a
// package never goes out without its magic. Yields once per entry (after the
// status text "Making DAT --- DBPF Compression : i/n") and stops there when
// App.AbortFlag is set, and yields once more before writing. The entries are
// read and compressed on a pool of threads from the start of the pass; the
// window thread takes entry i's result in its turn (letting window events run
// while it waits) and rewrites its temporary file then. A stop skips the
// entries not yet started and waits for those in progress. The package is
// assembled under DatName + ".part" beside it and renamed over any older
// package only when complete; it gets its "DBPF" magic last, so the game
// never loads a half-written file. A failure or a stop leaves an older
// package as it was.
DbpfWriteResult Write_DBPF(const QString& DatName);

// The number of threads that compress the entries (0, the default: one per
// core). The package's bytes do not depend on it.
void Set_DbpfCompressionThreads(unsigned threads);

// The temporary name under which Write_DBPF assembles DatName.
QString DbpfPartName(const QString& DatName);

}  // namespace roz
