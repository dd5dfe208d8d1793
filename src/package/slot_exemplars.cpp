#include "package/slot_exemplars.h"

#include <cmath>

#include "formats/decimal_text.h"
#include "package/anim_records.h"
#include "package/prop_slots.h"

namespace roz {

bool isValidExemplarName(const QString& name) { return exemplarNameProblem(name) == NameProblem::None; }

uint32_t appearanceZoomMask(const std::array<bool, 5>& showZoom) {
  uint32_t mask = 0;
  for (int z = 0; z < 5; ++z) {
    if (showZoom[z]) mask |= 1u << z;
  }
  return mask;
}

bool showsTimeSettings(const std::array<bool, 4>& scene) { return !scene[kNightBox] && !scene[kNightTimeOnlyBox]; }

QString formatGeneral(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  QString text = QString::number(value, 'g', 15);
  if (!text.contains(QLatin1Char('e'))) return text;
  // Beyond the range 'g' writes plainly: digits in full, then the zeros of
  // the fraction trimmed, so the text reads back as the same number.
  text = QString::number(value, 'f', std::fabs(value) >= 1.0 ? 0 : 20);
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

namespace {

// The properties of a prop exemplar, by ID.
enum PropertyId : uint32_t {
  kExemplarType = 0x00000010,
  kExemplarName = 0x00000020,
  kAppearanceZooms = 0x0abfc024,
  kOccupantSize = 0x27812810,
  kBuildingModelClass = 0xEA123CEF,
  kPropOccupantClass = 0xA977A86B,
  kRequesterSatisfaction = 0x49a1e05a,
  kRotation = 0xE83A081D,
  kTimeOfDay = 0x4A149631,
  kDateStart = 0xCA7515CC,
  kDateDuration = 0x4A764564,
  kDateInterval = 0x0A751675,
  kRandomChance = 0x4A751AD5,
  kPlayMode = 0x6A9EDD07,
  kOrientToSlope = 0x69F14D33,
  kPowerToAppear = 0x6A959E71,
  kPowerToAnimate = 0xEA5393ED,
  kSelfIlluminated = 0xE9F0FA86,
  kNightStateChange = 0x49C9C93C,
  kResourceKey = 0x27812824,
};

constexpr uint32_t kPropExemplarType = 0x1E;
constexpr uint32_t kPropBuildingClass = 0xAA123BF9;
constexpr uint32_t kPropOccupantClassValue = 0x2977AA47;
constexpr uint32_t kWealthSatisfaction = 0x49a1e995;
constexpr uint32_t kModelTypeInKey = 0x27812820;

// A property that the encoder refuses (no known value type): what a value
// that cannot be written becomes.
ExmProp unwritable(uint32_t id) {
  ExmProp p;
  p.Id = id;
  return p;
}

// Decimal texts as Float32 values, read as the text form reads them.
ExmProp floatsOf(uint32_t id, const QStringList& texts) {
  QVector<float> values;
  for (const QString& text : texts) {
    const std::optional<float> v = exmFloatValue(text);
    if (!v) return unwritable(id);
    values.append(*v);
  }
  return exmFloatList(id, values);
}

// Value box texts as integers of the type: one value, or a list of two or more.
ExmProp integersOf(uint32_t id, uint16_t type, const QStringList& texts) {
  QVector<uint32_t> patterns;
  for (const QString& text : texts) {
    const std::optional<uint32_t> v = exmIntegerValue(text, type);
    if (!v) return unwritable(id);
    patterns.append(*v);
  }
  return patterns.size() == 1 ? exmValue(id, type, patterns[0]) : exmList(id, type, patterns);
}

// A model size number: written in general format with a decimal part and
// read back, so its value is the one the text form gives.
QString occupantSizeText(double value) { return formatDecimal(formatGeneral(value)); }

ExmProp nameProperty(const QString& name, const char* scene, QChar letter) {
  return exmText(kExemplarName, name + QLatin1String(scene) + letter);
}

ExmProp flag(uint32_t id) { return exmValue(id, kExmBool, 1); }

}  // namespace

SlotExemplars makeSlotExemplars(const ExmOptions& opt, const ModelSize& dims, bool nightPresent, uint32_t groupId,
                                QChar letter, uint32_t slotInstance) {
  const QString& exmName = opt.propertyTexts[0];
  const auto& check = opt.propertyChecks;
  const auto& text = opt.propertyTexts;

  QVector<ExmProp> day;
  day << exmValue(kExemplarType, kExmUint32, kPropExemplarType) << nameProperty(exmName, "_Day_", letter)
      << exmValue(kAppearanceZooms, kExmUint32, appearanceZoomMask(opt.showZoom))
      << floatsOf(kOccupantSize,
                  {occupantSizeText(dims.width), occupantSizeText(dims.height), occupantSizeText(dims.depth)})
      << exmList(kBuildingModelClass, kExmUint32, {0, kPropBuildingClass, 1, kPropBuildingClass})
      << exmValue(kPropOccupantClass, kExmUint32, kPropOccupantClassValue)
      << exmValue(kRequesterSatisfaction, kExmUint32, kWealthSatisfaction);

  if (check[kRotationBox]) day << flag(kRotation);
  if (showsTimeSettings(opt.scene)) {
    if (check[kTimeOfDayBox]) day << floatsOf(kTimeOfDay, {formatDecimal(text[1]), formatDecimal(text[2])});
    if (check[kDateStartBox]) day << integersOf(kDateStart, kExmUint8, {text[3], text[4]});
    // Duration and Interval take the value box beside each: 6, then 5.
    if (check[kDateDurationBox]) day << integersOf(kDateDuration, kExmUint32, {text[6]});
    if (check[kDateIntervalBox]) day << integersOf(kDateInterval, kExmUint32, {text[5]});
    if (check[kRandomChanceBox]) day << integersOf(kRandomChance, kExmUint8, {text[7]});
    if (check[kPlayModeBox]) day << integersOf(kPlayMode, kExmUint8, {text[8]});
  }
  if (check[kOrientToSlopeBox]) day << flag(kOrientToSlope);
  if (check[kPowerToAppearBox]) day << flag(kPowerToAppear);
  if (check[kPowerToAnimateBox]) day << flag(kPowerToAnimate);

  // The night prop shares every property so far but for its name; its own
  // properties follow.
  QVector<ExmProp> night = day;
  night[1] = nameProperty(exmName, "_Night_", letter);

  // Each half of a key names the animation record of one state: the first
  // half the daytime state, the second the nighttime state.
  const uint32_t nightInstance = sceneInstance(slotInstance, 1);
  QVector<uint32_t> dayKey(16, 0);
  dayKey[4] = dayKey[12] = kModelTypeInKey;
  dayKey[5] = dayKey[13] = kAtcType;
  dayKey[6] = dayKey[14] = groupId;
  dayKey[7] = slotInstance;
  dayKey[8] = 1;
  QVector<uint32_t> nightKey = dayKey;
  nightKey[15] = nightInstance;

  const ExmProp selfIlluminated = flag(kSelfIlluminated);
  const ExmProp nightStateChange = exmValue(kNightStateChange, kExmUint8, 1);
  const bool nightProp = nightPresent && opt.scene[kNightBox];
  if (!nightProp) {
    if (opt.scene[kSelfIlluminatedBox]) day << selfIlluminated;
    if (opt.scene[kNightTimeOnlyBox]) {
      // Night-time only: the model shows only in the nighttime state.
      day << nightStateChange;
      dayKey[15] = dayKey[7];
      dayKey[7] = 0;
    }
  } else {
    day << nightStateChange;
    night << selfIlluminated << nightStateChange;
    nightKey[7] = 0;
  }
  day << exmList(kResourceKey, kExmUint32, dayKey);
  night << exmList(kResourceKey, kExmUint32, nightKey);
  return SlotExemplars{QString(letter), exmRecord(day), exmRecord(night)};
}

std::array<SlotExemplars, 4> makeAllSlotExemplars(const ExmOptions& opt, const ModelSize& dims, bool nightPresent,
                                                  uint32_t groupId, uint32_t baseInstance) {
  std::array<SlotExemplars, 4> all;
  for (int k = 0; k < 4; ++k) {
    const uint32_t instance = static_cast<uint32_t>(offsetInstanceId(static_cast<int32_t>(baseInstance), k * 0x3000));
    all[k] = makeSlotExemplars(opt, dims, nightPresent, groupId, QChar(u'A' + k), instance);
  }
  return all;
}

ExmOptions confirmOptions(ExmOptions opt, const FrameSet& set, uint32_t groupId, uint32_t instanceId) {
  opt.dxtFlags = kExmDxtFlags;
  opt.modelName = set.modelName;
  opt.groupIdText = set.groupIdText;
  opt.instanceIdText = set.instanceIdText;
  opt.slotExemplars = makeAllSlotExemplars(opt, set.modelSize, set.nightPresent, groupId, instanceId);
  return opt;
}

}  // namespace roz
