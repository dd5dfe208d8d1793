#pragma once
// QFS encoding of one large input on several threads, byte for byte the
// stream encodeQfs writes.
#include <QByteArray>
#include <cstdint>

namespace roz {

// encodeQfs (same arguments, same result, same bytes) with the copies
// searched on up to `threads` threads, the calling thread among them. The
// input is cut into stretches, each parsed on its own from its first
// position as if no match were pending there; each stretch's parse runs a
// little way into the next one. Where the parse of one stretch and that of
// the next both stand at the same position with no match pending, all that
// follows is the same, so the next stretch's copies are taken from there on;
// where they never meet, the parse goes on by itself until they do. Inputs
// too short to share out are encoded on the calling thread alone.
bool encodeQfsParallel(QByteArray& data, int32_t& outLen, int32_t inLen, unsigned threads);

}  // namespace roz
