#pragma once
// The animation records of a prop: the ATC entry naming its texture file, its
// AVP entries and its frame count, and one AVP entry per shown zoom level
// saying where each view's first frame lies in the texture planes.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

namespace roz {

constexpr uint32_t kAtcType = 0x29A5D1EC;
constexpr uint32_t kAvpType = 0x09ADCD75;
constexpr uint32_t kFshType = 0x7AB50E44;
constexpr uint32_t kNightInstanceOffset = 0x1000;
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
  uint8_t width = 0;   // 0: the zoom level was not packed
  uint8_t height = 0;
  int8_t OffsetX = 0;
  int8_t OffsetY = 0;

  bool operator==(const AvpView&) const = default;
  QByteArray Bytes() const;  // 8 bytes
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

  QByteArray Bytes() const;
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

  QByteArray Bytes() const;
};

// The records of one prop (a slot's day or night scene).
struct AnimRec {
  AtcRec Atc;
  std::array<AvpRec, 5> Avp;  // per zoom index 0-4
};

// The view entry the plane stage writes for a zoom level and view. Every value
// must fit its byte (plane 0-255, X and Y 0-255, width and height 1-255,
// offsets -128 to 127); a value that does not is refused, never wrapped.
bool Make_AvpView(int32_t plane, int32_t x, int32_t y, int32_t width, int32_t height,
                  int32_t offsetX, int32_t offsetY, AvpView* out, QString* error = nullptr);

// The instance of a slot's scene (0 day, 1 night): the slot instance, plus
// 0x1000 for the night, keeping the instance's top bit.
uint32_t Scene_Instance(uint32_t slotInstance, int scene);

// Fills the fixed parts of a slot's day (anim[0]) and night (anim[1]) records:
// the ATC values, and for every zoom index the AVP head with each view's Tag
// and Width cleared (the other view bytes are left for the plane stage).
// showZoom is ExmOpt.ShowZoom. False, with a reason and nothing changed, when
// frameCount is negative or the night instance would not fit 31 bits.
bool Init_AnimRecs(std::array<AnimRec, 2>* anim, uint32_t slotInstance, uint32_t groupId,
                   const std::array<int32_t, 5>& showZoom, int32_t frameCount,
                   QString* error = nullptr);

// Temporary file names (without folder), e.g. DayAA.ATC, NightA1A.ATC,
// DayA2A.AVP, NightA2A.AVP; zoom is 0-4.
QString Atc_FileName(QChar letter, bool day);
QString Avp_FileName(QChar letter, int zoom, bool day);

// One package entry of a prop's animation records, ready to be registered and
// written: its identity, its file name split as the package list takes it
// (name and extension) and its bytes.
struct AnimEntry {
  uint32_t Type = 0;
  uint32_t Group = 0;
  uint32_t Instance = 0;
  QString Name;
  QString Ext;
  QByteArray Bytes;
};

// The entries of one prop in the order they are registered: one AVP entry per
// zoom index whose view 0 has a width (instances S or 0, S or 1, ... in zoom
// order), then the ATC entry (instance S). S is the scene instance.
QVector<AnimEntry> Anim_Entries(const AnimRec& rec, QChar letter, bool day, uint32_t sceneInstance,
                                uint32_t groupId);

}  // namespace roz
