#pragma once
// The exemplar entries of a prop in the package list: their temporary file
// names, their identities and writing them. The exemplar bytes themselves
// are the exemplar codec's (formats/exemplar.h).
#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "formats/dbpf.h"

namespace roz {

// The temporary file name of a prop's exemplar without extension: "Day" or
// "Night" and the slot letter ("DayA", "NightC"); the extension is ".EXM".
QString Exm_FileName(QChar letter, bool day);

// The identity of a prop's exemplar entry: the exemplar type, the slot's
// group, the slot instance for the day and the slot instance plus 0x1000 (top
// bit kept) for the night.
Tgi Exm_Tgi(uint32_t groupId, uint32_t slotInstance, bool day);

// Encodes the lines (encodeExemplar) and, when that succeeds, registers the entry under tgi
// with the temporary file name name + ".EXM" (Add_PackEntry, through NextTgi)
// and writes the bytes there. False, with a reason, when the lines cannot be
// encoded (nothing is registered then) or the file cannot be written; either
// way the build must stop without writing the package.
bool Write_Exemplar(const QStringList& lines, const Tgi& tgi, const QString& name,
                    QString* error = nullptr);

}  // namespace roz
