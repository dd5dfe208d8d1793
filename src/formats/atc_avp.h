#pragma once
// The animation records of a prop as the game reads them: the ATC entry
// naming its texture file, its AVP entries and its frame count, and one AVP
// entry per shown zoom level saying where each view's first frame lies in the
// texture planes. Fields are named as the format names them.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

#include "formats/dbpf.h"

namespace roz {

// The entry types the records name, as the package lists them.
constexpr uint32_t kAtcType = kTypeAtc;
constexpr uint32_t kAvpType = kTypeAvp;
constexpr uint32_t kFshType = kTypeFsh;
constexpr int kAtcBytes = 48;
constexpr int kAvpViewBytes = 8;
constexpr int kAvpHeadBytes = 36;
constexpr int kAvpBytes = kAvpHeadBytes + 4 * kAvpViewBytes;  // 68
constexpr uint8_t kAvpViewTag = 8;

// Where one view's first frame lies: plane number, its piece's position and
// size in that plane, and the view's centre relative to the piece.
struct AvpView {
  uint8_t Plane = 0;
  uint8_t Tag = 0;
  uint8_t x = 0;
  uint8_t y = 0;
  uint8_t width = 0;  // 0: the zoom level was not packed
  uint8_t height = 0;
  int8_t OffsetX = 0;
  int8_t OffsetY = 0;

  bool operator==(const AvpView&) const = default;
};

// One AVP entry (68 bytes).
struct AvpRec {
  uint32_t Type = kAvpType;
  uint32_t Head4 = 4;
  uint32_t Head8 = 1;
  uint32_t Head12 = 1;
  std::array<uint8_t, 16> Reserved{};
  uint32_t ViewCount = 4;
  std::array<AvpView, 4> views{};
};

// The ATC entry (48 bytes, unsigned 32-bit little-endian values).
struct AtcRec {
  uint32_t AtcType = kAtcType;
  uint32_t FshType = kFshType;
  uint32_t FshGroup = 0;
  uint32_t FshInstance = 0;
  uint32_t AvpType = kAvpType;
  uint32_t AvpGroup = 0;
  std::array<uint32_t, 5> AvpInstance{};  // per zoom index; 0 when not shown
  uint32_t frameCount = 0;
};

// The view entry the plane stage writes for a zoom level and view. Every value
// must fit its byte (plane 0-255, X and Y 0-255, width and height 1-255,
// offsets -128 to 127); a value that does not is refused, never wrapped.
bool makeAvpView(int32_t plane, int32_t x, int32_t y, int32_t width, int32_t height, int32_t offsetX, int32_t offsetY,
                 AvpView* out, QString* error = nullptr);

// The 8 bytes of a view entry.
QByteArray encodeAvpView(const AvpView& view);
// The 68 bytes of an AVP entry: its head, then its four views.
QByteArray encodeAvp(const AvpRec& avp);
// The 48 bytes of an ATC entry.
QByteArray encodeAtc(const AtcRec& atc);

}  // namespace roz
