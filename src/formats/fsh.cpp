/*
 * Builds FSH texture files in two steps. layOutFsh fills a record with the header, directory, pad
 * and entry heads for a plane count, and the caller then puts each plane's 65,536 DXT3 bytes into
 * its entry's Data. encodeFsh checks the record against the same layout rules and writes it into a
 * buffer of exactly header.FileSize bytes. entryOffset is the one formula both steps share, so
 * offsets and sizes agree by construction.
 */
#include "formats/fsh.h"

#include <QtEndian>
#include <cstring>

namespace roz {

namespace {

constexpr char kPadText[] = "By Tamsk";

// An odd count rounds up by one: 3 gives 4 directory slots (32 bytes), and the 8-byte pad fills
// the last one.
int32_t paddedDirCount(int32_t count) { return count + (count & 1); }

// For count 3: entry 0 lies at 16 + 8 x 4 = 48 and entry 1 at 48 + 65,568 = 65,616. With i equal
// to count it gives the end of the last entry, which is how fshFileSize gets the file size; 256
// planes give 16,787,472.
uint32_t entryOffset(int32_t count, int32_t i) {
  return static_cast<uint32_t>(kFshHeaderBytes + kFshDirEntryBytes * paddedDirCount(count) +
                               static_cast<int64_t>(i) * kFshEntryBytes);
}

class ByteWriter {
 public:
  // There are no bounds checks. The buffer must already be large enough, which encodeFsh ensures
  // by writing exactly the FileSize bytes its checks allow.
  explicit ByteWriter(QByteArray* out) : p_(reinterpret_cast<uchar*>(out->data())) {}
  void u8(uint8_t v) { *p_++ = v; }
  void u16(uint16_t v) {
    qToLittleEndian(v, p_);
    p_ += 2;
  }
  void u24(uint32_t v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
    u8((v >> 16) & 0xFF);
  }
  void u32(uint32_t v) {
    qToLittleEndian(v, p_);
    p_ += 4;
  }
  void raw(const void* src, size_t n) {
    std::memcpy(p_, src, n);
    p_ += n;
  }
  void zeros(size_t n) {
    std::memset(p_, 0, n);
    p_ += n;
  }

 private:
  uchar* p_;
};

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

uint32_t fshFileSize(int32_t count) {
  if (count < 0 || count > kFshMaxPlanes) return 0;
  return entryOffset(count, count);
}

bool layOutFsh(FshFile* fsh, int32_t count, QString* error) {
  if (count < 0 || count > kFshMaxPlanes) {
    return fail(error, QStringLiteral("A texture file holds 0 to 256 planes, not %1.").arg(count));
  }
  *fsh = FshFile{};
  fsh->header.FileSize = fshFileSize(count);
  fsh->header.Count = static_cast<uint32_t>(count);
  fsh->dir.resize(count);
  for (int32_t i = 0; i < count; ++i) {
    fsh->dir[i].Name = i == 0 ? std::array<char, 4>{'T', 'B', '2', ' '} : std::array<char, 4>{'T', 'B', '3', ' '};
    fsh->dir[i].Offset = entryOffset(count, i);
  }
  if (count & 1) fsh->pad = QByteArray(kPadText, 8);
  fsh->entries.resize(count);
  return true;
}

bool encodeFsh(const FshFile& fsh, QByteArray* out, QString* error) {
  const int64_t n = fsh.entries.size();
  // The count field, the directory and the entries must all have the same length before any offset
  // is trusted.
  if (n > kFshMaxPlanes || fsh.header.Count != n || fsh.dir.size() != n) {
    return fail(error, QStringLiteral("The texture file's count, directory and entries disagree."));
  }
  const int32_t count = static_cast<int32_t>(n);
  if (fsh.pad.size() != ((count & 1) ? 8 : 0)) {
    return fail(error, QStringLiteral("The texture file's directory pad does not fit its count."));
  }
  if (fsh.header.FileSize != fshFileSize(count)) {
    return fail(error, QStringLiteral("The texture file's size field does not fit its entries."));
  }
  for (int32_t i = 0; i < count; ++i) {
    const FshEntry& e = fsh.entries[i];
    if (fsh.dir[i].Offset != entryOffset(count, i)) {
      return fail(error, QStringLiteral("Directory entry %1 does not point to its entry.").arg(i));
    }
    if (e.Data.size() != kFshEntryDataBytes) {
      return fail(error, QStringLiteral("Texture entry %1 holds %2 bytes, not 65536.").arg(i).arg(e.Data.size()));
    }
    if (e.BlockSize > 0xFFFFFF) {
      return fail(error, QStringLiteral("Texture entry %1's block size does not fit 3 bytes.").arg(i));
    }
  }

  // The checks above make the writes fill exactly this size: 16 header bytes, 8 per directory
  // entry, the pad, and per entry 16 head bytes (1 + 3 + 2 + 2 + 8), 65,536 data bytes and 16
  // trailer bytes.
  QByteArray bytes(static_cast<qsizetype>(fsh.header.FileSize), Qt::Uninitialized);
  ByteWriter w(&bytes);
  w.raw(fsh.header.Magic.data(), 4);
  w.u32(fsh.header.FileSize);
  w.u32(fsh.header.Count);
  w.raw(fsh.header.DirId.data(), 4);
  for (const FshDirEntry& d : fsh.dir) {
    w.raw(d.Name.data(), 4);
    w.u32(d.Offset);
  }
  w.raw(fsh.pad.constData(), static_cast<size_t>(fsh.pad.size()));
  for (const FshEntry& e : fsh.entries) {
    w.u8(e.Code);
    w.u24(e.BlockSize);
    w.u16(e.width);
    w.u16(e.height);
    for (uint16_t m : e.Misc) w.u16(m);
    w.raw(e.Data.constData(), static_cast<size_t>(e.Data.size()));  // checked above: one plane
    w.zeros(kFshEntryTrailerBytes);
  }
  *out = std::move(bytes);
  return true;
}

}  // namespace roz
