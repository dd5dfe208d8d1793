#pragma once
// The animation records of a prop (formats/atc_avp.h) as the package builder
// fills them and lists them as package entries.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

#include "formats/atc_avp.h"

namespace roz {

constexpr uint32_t kNightInstanceOffset = 0x1000;

// The records of one prop (a slot's day or night scene).
struct AnimRec {
  AtcRec Atc;
  std::array<AvpRec, 5> Avp;  // per zoom index 0-4
};

// The instance of a slot's scene (0 day, 1 night): the slot instance, plus
// 0x1000 for the night, keeping the instance's top bit.
uint32_t Scene_Instance(uint32_t slotInstance, int scene);

// Fills the fixed parts of a slot's day (anim[0]) and night (anim[1]) records:
// the ATC values, and for every zoom index the AVP head with each view's Tag
// and Width cleared (the other view bytes are left for the plane stage).
// showZoom is ExmOptions::ShowZoom. False, with a reason and nothing changed, when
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
