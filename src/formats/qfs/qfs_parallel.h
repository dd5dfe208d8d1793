#pragma once
// QFS encoding of one large input on several threads, byte for byte the
// stream encodeQfs writes.
#include <QByteArray>
#include <cstdint>
#include <vector>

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

struct QfsStretch;

// The same encoding with the threads left to the caller: the input is cut
// into about stretchesWanted stretches (none shorter than four hash
// segments), parse(i) searches stretch i on any thread, each once, and
// finish() joins them and writes the stream into data, as encodeQfs does.
// With fewer than two stretches there is nothing to parse: finish() encodes
// the whole input. The bytes never depend on the number of stretches.
class QfsStretchedEncoding {
 public:
  // data is read while the stretches are parsed and written by finish(); it
  // must outlive the encoding.
  QfsStretchedEncoding(QByteArray& data, int32_t inLen, int stretchesWanted);
  ~QfsStretchedEncoding();
  QfsStretchedEncoding(const QfsStretchedEncoding&) = delete;
  QfsStretchedEncoding& operator=(const QfsStretchedEncoding&) = delete;

  int stretchCount() const;
  // A failure of the parse is kept and thrown again by finish().
  void parse(int stretch);
  // Once every stretch is parsed: encodeQfs's result, outLen and bytes.
  bool finish(int32_t& outLen);

 private:
  QByteArray& data_;
  const int32_t inLen_;
  int32_t stretchLength_ = 0;
  std::vector<QfsStretch> stretches_;
};

}  // namespace roz
