#pragma once
// QFS: the compression of package entries. A stored compressed entry is a
// 9-byte header (stored size, 0x10 0xFB, uncompressed size in three bytes,
// most significant first) followed by the code stream. The encoders' own
// parts are in qfs_internal.h.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace roz {

// The 9-byte header of a stored compressed entry.
struct QfsHeader {
  uint32_t TotalSize = 0;   // code-stream length + 9
  uint16_t Magic = 0xFB10;  // bytes 0x10, 0xFB on disk
  uint8_t SizeHigh = 0;
  uint8_t SizeMid = 0;
  uint8_t SizeLow = 0;
  static constexpr int kSize = 9;
};

// The header of a code stream of codeLength bytes for an entry of
// uncompressedSize bytes (below 2^24, as every input the encoder takes).
[[nodiscard]] QfsHeader qfsHeaderFor(int32_t codeLength, int32_t uncompressedSize);
// The 9 bytes of a header.
[[nodiscard]] QByteArray encodeQfsHeader(const QfsHeader& header);

// The stored compressed entry of bytes: the header, then the code stream,
// however long it comes out (a caller that stores only the entries that get
// shorter compares the sizes). Empty for an input shorter than 14 bytes or
// longer than 16,777,215.
[[nodiscard]] QByteArray encodeQfs(const QByteArray& bytes);

// The size bytes that a stored compressed entry (header included) decodes
// to; the header is not read. Nothing on a stream that is truncated, corrupt
// (a copy from before the output's start) or does not give exactly size
// bytes, and on a negative size.
[[nodiscard]] std::optional<QByteArray> decodeQfs(QByteArrayView stored, int32_t size);

}  // namespace roz
