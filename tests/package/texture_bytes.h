#pragma once
// Texture-like bytes for the QFS and package tests: runs and repeats with
// noise, as a texture file's DXT3 blocks give them.
#include <QByteArray>
#include <cstdint>

namespace roz::test {

inline QByteArray textureBytes(qsizetype n, uint32_t seed) {
  QByteArray b(n, '\0');
  uint32_t s = seed * 2654435761u + 11;
  for (qsizetype i = 0; i < n; ++i) {
    s = s * 1664525u + 1013904223u;
    b[i] = static_cast<char>((i / 64) % 5 == 0 ? (s >> 24) : (i / 256 + seed) & 0x3F);
  }
  return b;
}

}  // namespace roz::test
