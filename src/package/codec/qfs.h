#pragma once
// QFS: the compression of package entries. A stored compressed entry is a
// 9-byte header (stored size, 0x10 0xFB, uncompressed size in three bytes,
// most significant first) followed by the code stream.
#include <QByteArray>
#include <cstdint>

namespace roz {

// Encoder state, owned by the encoder and passed to the emitter.
struct QfsState {
  int32_t Capacity = 0;  // the output may not grow to this length
  int32_t InLen = 0;
  int32_t OutPos = 0;
  int32_t LitStart = 0;
};

// The 9-byte header of a stored compressed entry.
struct QfsHeader {
  uint32_t TotalSize = 0;  // code-stream length + 9
  uint16_t Magic = 0xFB10; // bytes 0x10, 0xFB on disk
  uint8_t SizeHigh = 0;
  uint8_t SizeMid = 0;
  uint8_t SizeLow = 0;
  static constexpr int kSize = 9;
  QByteArray Bytes() const;
  // The header of a code stream of codeLength bytes for an entry of
  // uncompressedSize bytes (below 2^24, as every input the encoder takes).
  static QfsHeader For(int32_t codeLength, int32_t uncompressedSize);
};

// Replaces Data by the code stream of its first InLen bytes and sets OutLen to
// its length (OutLen is the capacity on entry: the stream must stay shorter).
// False, with Data and OutLen unchanged, when the stream would not fit or the
// input is shorter than 14 bytes, longer than 16,777,215 or than Data.
bool QFS_Encode(QByteArray& Data, int32_t& OutLen, int32_t InLen);

// Writes the pending literals up to Dst and one code (a copy of MatchLen bytes
// from Src standing at Dst, or the end code when MatchLen is 0). OutBuf must
// hold State.Capacity bytes and InBuf State.InLen bytes; nothing is written at
// or beyond State.Capacity. False when the capacity is exhausted (OutBuf then
// holds a partial stream) or when the arguments describe no valid code.
bool QFS_Emit(const uint8_t* InBuf, uint8_t* OutBuf, QfsState& State, int32_t Src, int32_t Dst,
              int32_t MatchLen);

// Decodes one stored compressed entry (header included, InLen bytes) into
// OutLen bytes, replacing Data. The header is not read. False, with Data
// unchanged, on a stream that is truncated, corrupt (a copy from before the
// output's start) or does not give exactly OutLen bytes, and on InLen beyond
// Data or a negative length.
bool QFS_Decode(QByteArray& Data, int32_t InLen, int32_t OutLen);

}  // namespace roz
