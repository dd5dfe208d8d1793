/*
 * Makes a prop's exemplar package entry: a name from the scene and slot letter, an identity from
 * the slot's group and instance, and bytes from the exemplar encoder once the name has been
 * checked.
 */
#include "package/exemplar_encode.h"

#include "formats/exemplar.h"
#include "package/anim_records.h"
#include "package/dbpf_writer.h"

namespace roz {

QString exemplarFileName(QChar letter, bool day) {
  return (day ? QStringLiteral("Day") : QStringLiteral("Night")) + letter;
}

Tgi exemplarTgi(uint32_t groupId, uint32_t slotInstance, bool day) {
  return Tgi{kTypeExemplar, groupId, sceneInstance(slotInstance, day ? 0 : 1)};
}

bool exemplarEntry(const ExmRec& exemplar, const Tgi& tgi, const QString& name, PackageEntry* out, QString* error) {
  // Refusing path separators keeps the entry's name a single file name.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
    if (error) *error = QStringLiteral("The exemplar file name %1 is not a plain file name.").arg(exmQuoted(name));
    return false;
  }
  QByteArray bytes;
  if (!encodeExemplarRecord(exemplar, &bytes, error)) return false;
  *out = PackageEntry{tgi, name + QStringLiteral(".EXM"), bytes, {}};
  return true;
}

}  // namespace roz
