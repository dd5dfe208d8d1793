#pragma once
// Builds small BAT-style renders inside the tests: an 18-byte header, the
// run-length packets, a 495-byte extension area and the TGA 2.0 footer.
#include <QByteArray>
#include <QtEndian>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace roz {

namespace tgafix {

using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha

struct Packet {
  bool Run;
  int Count;                  // 1-128 pixels
  std::vector<Pixel> Values;  // one value for a run, Count values for a raw packet
};

// The bytes of a list of small numbers, as a test writes a file out.
inline QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

inline QByteArray header(int16_t width, int16_t height, uint8_t imageType = 10, uint8_t depth = 32) {
  QByteArray h(18, '\0');
  h[2] = static_cast<char>(imageType);
  qToLittleEndian<int16_t>(width, h.data() + 12);
  qToLittleEndian<int16_t>(height, h.data() + 14);
  h[16] = static_cast<char>(depth);
  h[17] = 0x08;  // 8 alpha bits, bottom-left origin
  return h;
}

inline QByteArray Packets(const std::vector<Packet>& packets) {
  QByteArray out;
  for (const Packet& p : packets) {
    out += static_cast<char>(p.Run ? 0x80 | (p.Count - 1) : p.Count - 1);
    for (const Pixel& v : p.Values)
      for (uint8_t b : v) out += static_cast<char>(b);
  }
  return out;
}

// Extension area (with the given attributes type) and footer, for a file
// whose extension area starts at extensionAt.
inline QByteArray Tail(uint32_t extensionAt, uint8_t attributesType) {
  QByteArray ext(495, '\0');
  qToLittleEndian<uint16_t>(495, ext.data());
  ext[494] = static_cast<char>(attributesType);
  QByteArray footer(8, '\0');
  qToLittleEndian<uint32_t>(extensionAt, footer.data());
  footer += QByteArray("TRUEVISION-XFILE.", 17);
  footer += '\0';
  return ext + footer;
}

inline QByteArray Render(int16_t width, int16_t height, const std::vector<Packet>& packets, uint8_t attributesType) {
  QByteArray body = header(width, height) + Packets(packets);
  return body + Tail(static_cast<uint32_t>(body.size()), attributesType);
}

// The 2x2 render of the examples, rows in file order (bottom row first):
// a raw pixel, a run of two that crosses from the first row into the
// second, and a raw pixel with colour but alpha 0.
inline const Pixel kP0{200, 100, 50, 255};
inline const Pixel kRun{10, 20, 30, 128};
inline const Pixel kP3{5, 0, 0, 0};
inline QByteArray TwoByTwo(uint8_t attributesType) {
  return Render(2, 2, {{false, 1, {kP0}}, {true, 2, {kRun}}, {false, 1, {kP3}}}, attributesType);
}

}  // namespace tgafix

}  // namespace roz
