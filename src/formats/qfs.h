#pragma once
// QFS: the compression of package entries. A stored compressed entry is a
// 9-byte header (stored size, 0x10 0xFB, uncompressed size in three bytes,
// most significant first) followed by the code stream.
#include <QByteArray>
#include <cstdint>

namespace roz {

// Encoder state, owned by the encoder and passed to the emitter.
struct QfsState {
  int32_t capacity = 0;  // the output may not grow to this length
  int32_t inLen = 0;
  int32_t outPos = 0;
  int32_t litStart = 0;
};

// The 9-byte header of a stored compressed entry.
struct QfsHeader {
  uint32_t TotalSize = 0;  // code-stream length + 9
  uint16_t Magic = 0xFB10; // bytes 0x10, 0xFB on disk
  uint8_t SizeHigh = 0;
  uint8_t SizeMid = 0;
  uint8_t SizeLow = 0;
  static constexpr int kSize = 9;
};

// The header of a code stream of codeLength bytes for an entry of
// uncompressedSize bytes (below 2^24, as every input the encoder takes).
QfsHeader qfsHeaderFor(int32_t codeLength, int32_t uncompressedSize);
// The 9 bytes of a header.
QByteArray encodeQfsHeader(const QfsHeader& header);

// Replaces data by the code stream of its first inLen bytes and sets outLen to
// its length (outLen is the capacity on entry: the stream must stay shorter).
// False, with data and outLen unchanged, when the stream would not fit or the
// input is shorter than 14 bytes, longer than 16,777,215 or than data.
bool encodeQfs(QByteArray& data, int32_t& outLen, int32_t inLen);

// Writes the pending literals up to dst and one code (a copy of matchLen bytes
// from src standing at dst, or the end code when matchLen is 0). outBuf must
// hold state.capacity bytes and inBuf state.inLen bytes; nothing is written at
// or beyond state.capacity. False when the capacity is exhausted (outBuf then
// holds a partial stream) or when the arguments describe no valid code.
bool emitQfsCode(const uint8_t* inBuf, uint8_t* outBuf, QfsState& state, int32_t src, int32_t dst,
                 int32_t matchLen);

// Decodes one stored compressed entry (header included, inLen bytes) into
// outLen bytes, replacing data. The header is not read. False, with data
// unchanged, on a stream that is truncated, corrupt (a copy from before the
// output's start) or does not give exactly outLen bytes, and on inLen beyond
// data or a negative length.
bool decodeQfs(QByteArray& data, int32_t inLen, int32_t outLen);

}  // namespace roz
