#include "package/fsh.h"

#include <QtEndian>
#include <cstring>

#include "package/dxt3.h"

namespace roz {

namespace {

constexpr char kPadText[] = "By Tamsk";

int32_t Padded_DirCount(int32_t count) { return count + (count & 1); }

uint32_t Entry_Offset(int32_t count, int32_t i) {
  return static_cast<uint32_t>(kFshHeaderBytes + kFshDirEntryBytes * Padded_DirCount(count) +
                               static_cast<int64_t>(i) * kFshEntryBytes);
}

class ByteWriter {
 public:
  explicit ByteWriter(QByteArray* out) : p_(reinterpret_cast<uchar*>(out->data())) {}
  void U8(uint8_t v) { *p_++ = v; }
  void U16(uint16_t v) { qToLittleEndian(v, p_); p_ += 2; }
  void U24(uint32_t v) { U8(v & 0xFF); U8((v >> 8) & 0xFF); U8((v >> 16) & 0xFF); }
  void U32(uint32_t v) { qToLittleEndian(v, p_); p_ += 4; }
  void Raw(const void* src, size_t n) { std::memcpy(p_, src, n); p_ += n; }
  void Zeros(size_t n) { std::memset(p_, 0, n); p_ += n; }

 private:
  uchar* p_;
};

bool Fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

uint32_t Fsh_FileSize(int32_t count) {
  if (count < 0 || count > kFshMaxPlanes) return 0;
  return Entry_Offset(count, count);
}

bool Init_FSH(FshFile* fsh, int32_t count, QString* error) {
  if (count < 0 || count > kFshMaxPlanes) {
    return Fail(error, QStringLiteral("A texture file holds 0 to 256 planes, not %1.").arg(count));
  }
  *fsh = FshFile{};
  fsh->Header.FileSize = Fsh_FileSize(count);
  fsh->Header.Count = static_cast<uint32_t>(count);
  fsh->Dir.resize(count);
  for (int32_t i = 0; i < count; ++i) {
    fsh->Dir[i].Name = i == 0 ? std::array<char, 4>{'T', 'B', '2', ' '}
                              : std::array<char, 4>{'T', 'B', '3', ' '};
    fsh->Dir[i].Offset = Entry_Offset(count, i);
  }
  if (count & 1) fsh->Pad = QByteArray(kPadText, 8);
  fsh->Entries.resize(count);
  return true;
}

bool Fsh_Encode(const FshFile& fsh, QByteArray* out, QString* error) {
  const int64_t n = fsh.Entries.size();
  if (n > kFshMaxPlanes || fsh.Header.Count != n || fsh.Dir.size() != n) {
    return Fail(error, QStringLiteral("The texture file's count, directory and entries disagree."));
  }
  const int32_t count = static_cast<int32_t>(n);
  if (fsh.Pad.size() != ((count & 1) ? 8 : 0)) {
    return Fail(error, QStringLiteral("The texture file's directory pad does not fit its count."));
  }
  if (fsh.Header.FileSize != Fsh_FileSize(count)) {
    return Fail(error, QStringLiteral("The texture file's size field does not fit its entries."));
  }
  for (int32_t i = 0; i < count; ++i) {
    const FshEntry& e = fsh.Entries[i];
    if (fsh.Dir[i].Offset != Entry_Offset(count, i)) {
      return Fail(error, QStringLiteral("Directory entry %1 does not point to its entry.").arg(i));
    }
    if (e.Data.size() != kDxt3PlaneBytes) {
      return Fail(error, QStringLiteral("Texture entry %1 holds %2 bytes, not 65536.")
                             .arg(i)
                             .arg(e.Data.size()));
    }
    if (e.BlockSize > 0xFFFFFF) {
      return Fail(error, QStringLiteral("Texture entry %1's block size does not fit 3 bytes.").arg(i));
    }
  }

  QByteArray bytes(static_cast<qsizetype>(fsh.Header.FileSize), Qt::Uninitialized);
  ByteWriter w(&bytes);
  w.Raw(fsh.Header.Magic.data(), 4);
  w.U32(fsh.Header.FileSize);
  w.U32(fsh.Header.Count);
  w.Raw(fsh.Header.DirId.data(), 4);
  for (const FshDirEntry& d : fsh.Dir) {
    w.Raw(d.Name.data(), 4);
    w.U32(d.Offset);
  }
  w.Raw(fsh.Pad.constData(), static_cast<size_t>(fsh.Pad.size()));
  for (const FshEntry& e : fsh.Entries) {
    w.U8(e.Code);
    w.U24(e.BlockSize);
    w.U16(e.width);
    w.U16(e.height);
    for (uint16_t m : e.Misc) w.U16(m);
    w.Raw(e.Data.constData(), static_cast<size_t>(e.Data.size()));  // checked above: one plane
    w.Zeros(kFshEntryTrailerBytes);
  }
  *out = std::move(bytes);
  return true;
}

bool Make_FshBytes(const QVector<FshPlane>& planes, uint32_t dxtFlags, QByteArray* out,
                   QString* error) {
  if (planes.size() > kFshMaxPlanes) {
    return Fail(error, QStringLiteral("A texture file holds at most 256 planes, not %1.")
                           .arg(planes.size()));
  }
  FshFile fsh;
  if (!Init_FSH(&fsh, static_cast<int32_t>(planes.size()), error)) return false;
  QVector<Dxt3Job> jobs;
  jobs.reserve(planes.size());
  for (qsizetype i = 0; i < planes.size(); ++i) {
    jobs.push_back({&planes[i].Colour, &planes[i].Alpha, &fsh.Entries[i].Data});
  }
  if (!DXT3_CompressAll(jobs, dxtFlags, error)) return false;
  return Fsh_Encode(fsh, out, error);
}

}  // namespace roz
