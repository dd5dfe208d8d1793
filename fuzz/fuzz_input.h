#pragma once
// What every fuzz target shares: the input as Qt's byte array and text.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace roz::fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input read as the files' 8-bit text.
inline QString textOf(const uint8_t* data, size_t size) { return QString::fromLatin1(bytesOf(data, size)); }

}  // namespace roz::fuzz
