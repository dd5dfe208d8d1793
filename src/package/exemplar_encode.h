#pragma once
// The exemplar entries of a prop in the package: their names, their
// identities and their bytes. The exemplar bytes themselves are the exemplar
// codec's (formats/exemplar.h).
#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>

#include "formats/dbpf.h"
#include "formats/exemplar.h"
#include "package/dbpf_writer.h"

namespace roz {

// The temporary file name of a prop's exemplar without extension: "Day" or
// "Night" and the slot letter ("DayA", "NightC"); the extension is ".EXM".
[[nodiscard]] QString exemplarFileName(QChar letter, bool day);

// The identity of a prop's exemplar entry: the exemplar type, the slot's
// group, the slot instance for the day and the slot instance plus 0x1000 (top
// bit kept) for the night.
[[nodiscard]] Tgi exemplarTgi(uint32_t groupId, uint32_t slotInstance, bool day);

// Encodes the exemplar into the package entry of a prop's exemplar: identity
// tgi, name name + ".EXM". False, with a reason and out unchanged, when the
// name is not a plain file name or the exemplar cannot be encoded; either way
// the build must stop without writing the package.
[[nodiscard]] bool exemplarEntry(const ExmRec& exemplar, const Tgi& tgi, const QString& name, PackageEntry* out,
                                 QString* error = nullptr);

}  // namespace roz
