#pragma once
// FSH texture files: one DXT3 entry of 256 x 256 texels per texture plane.
// The layout and the bytes of a file; compressing the planes is the package
// builder's (package/fsh.h).
#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

namespace roz {

constexpr int kFshHeaderBytes = 16;
constexpr int kFshDirEntryBytes = 8;
constexpr int kFshEntryHeadBytes = 16;
constexpr int kFshEntryDataBytes = 65536;  // 4,096 DXT3 blocks of 16 bytes
constexpr int kFshEntryTrailerBytes = 16;
constexpr int kFshEntryBytes = 65568;  // head, 65,536 DXT3 bytes, trailer
constexpr int kFshMaxPlanes = 256;     // planes 000 to 255
constexpr uint8_t kFshCodeDxt3 = 0x61;

// The records of the file, their fields named as the format names them.
struct FshHeader {
  std::array<char, 4> Magic{'S', 'H', 'P', 'I'};
  uint32_t FileSize = 0;
  uint32_t Count = 0;
  std::array<char, 4> DirId{'G', '2', '6', '4'};
};

struct FshDirEntry {
  std::array<char, 4> Name{};
  uint32_t Offset = 0;
};

struct FshEntry {
  uint8_t Code = kFshCodeDxt3;
  uint32_t BlockSize = 0;  // stored in 3 bytes
  uint16_t width = 256;
  uint16_t height = 256;
  std::array<uint16_t, 4> Misc{};
  QByteArray Data;  // the DXT3 bytes of the plane
};

struct FshFile {
  FshHeader header;
  QVector<FshDirEntry> dir;
  QByteArray pad;  // "By Tamsk" when the plane count is odd, else empty
  QVector<FshEntry> entries;
};

// Size of a file of count planes: the directory is padded to an even number
// of entries. 0 for a count outside 0 to 256.
uint32_t fshFileSize(int32_t count);

// Lays out a file of count planes: header, directory ("TB2 " first, then
// "TB3 ", each with its entry's offset), pad and entry heads; the entries'
// Data stay empty. False, with a reason, when count is outside 0 to 256.
bool layOutFsh(FshFile* fsh, int32_t count, QString* error = nullptr);

// The file's bytes: header, directory, pad, then per entry its head, its
// 65,536 data bytes and 16 zero bytes. False, with a reason, when the record
// is not a consistent file (counts, sizes and offsets that disagree, an
// entry's data not 65,536 bytes, a block size beyond 3 bytes).
bool encodeFsh(const FshFile& fsh, QByteArray* out, QString* error = nullptr);

}  // namespace roz
