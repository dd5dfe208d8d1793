#pragma once
// Reads a built prop package back with the program's own readers (DBPF
// parser, QFS decoder) and the tests' exemplar reader, and checks it against
// what the build was given: the slots' exemplars, their plane counts and
// the shown zoom levels. Header-only, for any test program.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <array>
#include <cstdint>

#include "formats/dbpf.h"
#include "formats/exemplar.h"
#include "formats/exemplar_decode.h"
#include "formats/qfs/qfs.h"
#include "package/anim_records.h"
#include "package/exemplar_encode.h"
#include "package/fsh.h"
#include "package/prop_slots.h"
#include "package/slot_exemplars.h"

namespace roz {

namespace pkgcheck {

inline uint32_t u32(const QByteArray& b, qsizetype at) {
  return qFromLittleEndian<uint32_t>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

inline QString hexText(uint32_t v) { return QStringLiteral("0x%1").arg(v, 8, 16, QLatin1Char('0')); }
inline QString tgiText(uint32_t t, uint32_t g, uint32_t i) {
  return hexText(t) + QLatin1Char('/') + hexText(g) + QLatin1Char('/') + hexText(i);
}

// The package's entries by identity, each decoded to its uncompressed bytes.
struct ReadPackage {
  DbpfPackage package;
  QHash<QString, QByteArray> entries;  // key tgiText
  int compressed = 0;
};

// Empty when every index entry lies inside the file and every compressed
// entry decodes to its directory size; else the first problem.
inline QString readPackage(const QByteArray& file, ReadPackage* out) {
  QString error;
  if (!parseDbpf(file, out->package, &error)) return QStringLiteral("parse: ") + error;
  const DbpfHeader& h = out->package.header;
  if (QByteArray(h.Magic, 4) != "DBPF" || h.MajorVersion != 1 || h.IndexMajorVersion != 7)
    return QStringLiteral("header is not DBPF 1.0 / index 7");
  if (h.IndexCount != static_cast<uint32_t>(out->package.index.size())) return QStringLiteral("index count");
  if (static_cast<qint64>(h.IndexOffset) + h.IndexSize != file.size())
    return QStringLiteral("the index does not end the file");
  for (const IndexEntry& e : out->package.index) {
    const QString key = tgiText(e.Type, e.Group, e.Instance);
    if (e.Offset < 96 || static_cast<qint64>(e.Offset) + e.Size > h.IndexOffset)
      return QStringLiteral("entry %1 lies outside the data").arg(key);
    if (e.Type == kTypeDir) continue;
    QByteArray stored;
    if (!dbpfEntryBytes(file, e, stored)) return QStringLiteral("entry %1 unreadable").arg(key);
    const DirEntry* d = findDirEntry(out->package.dir, e);
    if (d) {
      if (stored.size() < 9 || u32(stored, 0) != e.Size || uchar(stored[4]) != 0x10 || uchar(stored[5]) != 0xFB)
        return QStringLiteral("entry %1: bad QFS header").arg(key);
      const uint32_t size = (uint32_t(uchar(stored[6])) << 16) | (uint32_t(uchar(stored[7])) << 8) | uchar(stored[8]);
      if (size != d->UncompressedSize) return QStringLiteral("entry %1: QFS size differs from directory").arg(key);
      std::optional<QByteArray> decoded = decodeQfs(stored, static_cast<int32_t>(d->UncompressedSize));
      if (!decoded) return QStringLiteral("entry %1 does not decode").arg(key);
      stored = std::move(*decoded);
      if (stored.size() != static_cast<qsizetype>(d->UncompressedSize))
        return QStringLiteral("entry %1 decodes to the wrong size").arg(key);
      ++out->compressed;
    }
    if (out->entries.contains(key)) return QStringLiteral("entry %1 twice").arg(key);
    out->entries.insert(key, stored);
  }
  if (out->compressed != out->package.dirCount) return QStringLiteral("directory lists entries the index lacks");
  return QString();
}

// What one prop of the package should hold.
struct PropWant {
  int32_t slot = 0;
  bool day = true;
};

inline const ExmRec& exemplarOf(const std::array<SlotExemplars, 4>& slotExemplars, int32_t slot, bool day) {
  const SlotExemplars& s = slotExemplars[size_t(slot)];
  return day ? s.day : s.night;
}

// Empty when the package holds exactly the props given, each with its
// exemplar (decodable, and the bytes of the slot's exemplar), its FSH file (DXT3 planes of the
// slot's plane count), its ATC and one AVP per shown zoom level, every AVP
// that the ATC names present; else the first problem. The slots are those of
// the build, the exemplars those of its options.
inline QString checkProps(const ReadPackage& read, const QVector<PropWant>& props, const PropSlots& builtSlots,
                          const std::array<SlotExemplars, 4>& slotExemplars, uint32_t group,
                          const std::array<bool, 5>& showZoom, int32_t frameCount) {
  int shown = 0;
  for (int32_t z : showZoom) shown += z == 1;
  const int want = static_cast<int>(props.size()) * (3 + shown);
  if (read.entries.size() != want) return QStringLiteral("%1 entries, want %2").arg(read.entries.size()).arg(want);
  for (const PropWant& p : props) {
    const PropSlot& slot = builtSlots[size_t(p.slot)];
    const uint32_t s = sceneInstance(slot.instanceId, p.day ? 0 : 1);
    const QString what = QStringLiteral("slot %1 %2: ").arg(slot.letter, p.day ? "day" : "night");
    // Exemplar.
    const QByteArray exm = read.entries.value(tgiText(kTypeExemplar, group, s));
    exm_test::DecodedExemplar decoded;
    QString why;
    if (!exm_test::decodeExemplar(exm, &decoded, &why)) return what + QStringLiteral("exemplar: ") + why;
    const ExmRec& want = exemplarOf(slotExemplars, p.slot, p.day);
    if (want.props.isEmpty()) return what + QStringLiteral("no exemplar properties");
    QByteArray wantBytes;
    if (!encodeExemplarRecord(want, &wantBytes, &why)) return what + QStringLiteral("exemplar: ") + why;
    if (exm != wantBytes) return what + QStringLiteral("exemplar differs");
    // Texture file.
    const QByteArray fsh = read.entries.value(tgiText(kTypeFsh, group, s));
    const int32_t n = slot.planeCount;
    if (n < 1 || fsh.size() != static_cast<qsizetype>(fshFileSize(n)))
      return what + QStringLiteral("FSH of %1 bytes for %2 planes").arg(fsh.size()).arg(n);
    if (!fsh.startsWith("SHPI") || u32(fsh, 4) != uint32_t(fsh.size()) || u32(fsh, 8) != uint32_t(n) ||
        fsh.mid(12, 4) != "G264")
      return what + QStringLiteral("FSH header");
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t at = u32(fsh, 16 + 8 * i + 4);
      if (at + kFshEntryBytes > uint32_t(fsh.size())) return what + QStringLiteral("FSH entry outside");
      if (uchar(fsh[at]) != kFshCodeDxt3 || qFromLittleEndian<uint16_t>(fsh.constData() + at + 4) != 256 ||
          qFromLittleEndian<uint16_t>(fsh.constData() + at + 6) != 256)
        return what + QStringLiteral("FSH entry %1 is not a 256 x 256 DXT3 entry").arg(i);
    }
    // ATC and AVP.
    const QByteArray atc = read.entries.value(tgiText(kAtcType, group, s));
    if (atc.size() != kAtcBytes) return what + QStringLiteral("ATC of %1 bytes").arg(atc.size());
    if (u32(atc, 0) != kAtcType || u32(atc, 4) != kFshType || u32(atc, 8) != group || u32(atc, 12) != s ||
        u32(atc, 16) != kAvpType || u32(atc, 20) != group || u32(atc, 44) != uint32_t(frameCount))
      return what + QStringLiteral("ATC fields");
    uint32_t nth = 0;
    for (int z = 0; z < 5; ++z) {
      const uint32_t inst = u32(atc, 24 + 4 * z);
      if (showZoom[size_t(z)] != 1) {
        if (inst != 0) return what + QStringLiteral("ATC names an AVP for unshown zoom %1").arg(z + 1);
        continue;
      }
      if (inst != (s | nth++)) return what + QStringLiteral("ATC AVP instance of zoom %1").arg(z + 1);
      const QByteArray avp = read.entries.value(tgiText(kAvpType, group, inst));
      if (avp.size() != kAvpBytes)
        return what + QStringLiteral("AVP %1 named by the ATC is missing").arg(hexText(inst));
      const QByteArray head = QByteArray::fromHex("75CDAD09040000000100000001000000") + QByteArray(16, '\0') +
                              QByteArray::fromHex("04000000");
      if (avp.left(36) != head) return what + QStringLiteral("AVP head");
      for (int v = 0; v < 4; ++v) {
        const int at = 36 + 8 * v;
        if (uchar(avp[at]) >= n || uchar(avp[at + 1]) != kAvpViewTag || uchar(avp[at + 4]) == 0 ||
            uchar(avp[at + 5]) == 0)
          return what + QStringLiteral("AVP of zoom %1 view %2").arg(z + 1).arg(v);
      }
    }
  }
  return QString();
}

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace pkgcheck

}  // namespace roz
