// The QFS tests' helpers: small byte arrays, the in-place encoder with its
// capacity (as the parallel encoder and so the package writer use it), the
// decoder, and a reader of a stream's code layout written apart from the
// decoder.
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "formats/qfs/qfs.h"
#include "formats/qfs/qfs_internal.h"

namespace roz {

namespace qfstest {

inline QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(char(uint8_t(v)));
  return b;
}

inline std::string Hex(const QByteArray& b) { return b.toHex(' ').toUpper().toStdString(); }

inline QByteArray Random(int n, uint32_t seed) {
  std::mt19937 gen(seed);
  QByteArray b(n, Qt::Uninitialized);
  for (int i = 0; i < n; ++i) b[i] = char(gen() & 0xFF);
  return b;
}

// Encodes input with the given capacity; the stream, or an empty array with
// *ok false when the encoder refused.
inline QByteArray Encode(const QByteArray& input, int32_t capacity, bool* ok = nullptr) {
  QByteArray data = input;
  int32_t outLen = capacity;
  const bool r = encodeQfs(data, outLen, int32_t(input.size()));
  if (ok) *ok = r;
  if (!r) return {};
  EXPECT_EQ(outLen, data.size());
  return data;
}

// The entry as the package writer stores it: header, then the stream.
inline QByteArray Stored(const QByteArray& stream, int32_t uncompressed) {
  return encodeQfsHeader(qfsHeaderFor(int32_t(stream.size()), uncompressed)) + stream;
}

// One code of a stream, read by the layout table independently of the
// decoder: where its output starts, its literals, its copy.
struct Code {
  int64_t OutPos;
  int Lits;
  int CopyLen;
  int Dist;
  int Size;  // code bytes
};

inline std::vector<Code> ParseCodes(const QByteArray& stream) {
  std::vector<Code> codes;
  int64_t out = 0;
  int i = 0;
  const auto at = [&](int k) { return int(uint8_t(stream[k])); };
  while (i < stream.size()) {
    const int b0 = at(i);
    Code c{out, 0, 0, 0, 1};
    if (b0 >= 0xFC) {
      c.Lits = b0 & 3;
    } else if (b0 >= 0xE0) {
      c.Lits = ((b0 & 0x1F) + 1) * 4;
    } else if (b0 >= 0xC0) {
      c.Size = 4;
      c.Lits = b0 & 3;
      c.CopyLen = ((b0 >> 2) & 3) * 256 + at(i + 3) + 5;
      c.Dist = ((b0 >> 4) & 1) * 65536 + at(i + 1) * 256 + at(i + 2) + 1;
    } else if (b0 >= 0x80) {
      c.Size = 3;
      c.Lits = at(i + 1) >> 6;
      c.CopyLen = (b0 & 0x3F) + 4;
      c.Dist = (at(i + 1) & 0x3F) * 256 + at(i + 2) + 1;
    } else {
      c.Size = 2;
      c.Lits = b0 & 3;
      c.CopyLen = ((b0 >> 2) & 7) + 3;
      c.Dist = ((b0 >> 5) & 3) * 256 + at(i + 1) + 1;
    }
    codes.push_back(c);
    i += c.Size + c.Lits;
    out += c.Lits + c.CopyLen;
  }
  return codes;
}

inline int CopyCount(const std::vector<Code>& codes) {
  int n = 0;
  for (const Code& c : codes) n += c.CopyLen != 0;
  return n;
}

// The copy whose output starts at pos (after its literals), or null.
inline const Code* CopyAt(const std::vector<Code>& codes, int64_t pos) {
  for (const Code& c : codes)
    if (c.CopyLen != 0 && c.OutPos + c.Lits == pos) return &c;
  return nullptr;
}

inline QByteArray DecodeOrEmpty(const QByteArray& stored, int32_t outLen, bool* ok) {
  const std::optional<QByteArray> decoded = decodeQfs(stored, outLen);
  *ok = decoded.has_value();
  return decoded.value_or(QByteArray());
}

}  // namespace qfstest

}  // namespace roz
