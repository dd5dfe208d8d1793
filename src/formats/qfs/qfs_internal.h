#pragma once
// The QFS encoders' own parts, private to them (qfs.cpp, qfs_parser.*,
// qfs_parallel.cpp) and to the tests that pin their streams: the encoder that
// works in place against a capacity, and the code writer the one-thread and
// the parallel encoder share. Everything else takes the codec of qfs.h.
#include <QByteArray>
#include <cstdint>

#include "formats/qfs/qfs.h"

namespace roz {

// Encoder state, owned by the encoder and passed to the emitter.
struct QfsState {
  int32_t capacity = 0;  // the output may not grow to this length
  int32_t inLen = 0;
  int32_t outPos = 0;
  int32_t litStart = 0;
};

// Replaces data by the code stream of its first inLen bytes and sets outLen to
// its length (outLen is the capacity on entry: the stream must stay shorter).
// False, with data and outLen unchanged, when the stream would not fit or the
// input is shorter than 14 bytes, longer than 16,777,215 or than data.
[[nodiscard]] bool encodeQfs(QByteArray& data, int32_t& outLen, int32_t inLen);

// Writes the pending literals up to dst and one code (a copy of matchLen bytes
// from src standing at dst, or the end code when matchLen is 0). outBuf must
// hold state.capacity bytes and inBuf state.inLen bytes; nothing is written at
// or beyond state.capacity. False when the capacity is exhausted (outBuf then
// holds a partial stream) or when the arguments describe no valid code.
[[nodiscard]] bool emitQfsCode(const uint8_t* inBuf, uint8_t* outBuf, QfsState& state, int32_t src, int32_t dst,
                               int32_t matchLen);

}  // namespace roz
