/*
 * Writes the text lines of every prop slot's day and night exemplars, one property per line, and
 * formats the numbers in them. makeSlotLines calls makeExemplarLines once per slot with that
 * slot's letter and instance. makeExemplarLines fills the day list, copies it into the night list,
 * then adds each list's own scene lines and resource key. Element 0 of each list is written last,
 * with its line count as text.
 */
#include "package/exm_lines.h"

#include <cmath>

#include "core/utils.h"
#include "package/anim_records.h"

namespace roz {

bool isValidExemplarName(const QString& name) { return exemplarNameProblem(name) == NameProblem::None; }

// Example: with zoom levels 1, 2 and 5 shown, bits 0, 1 and 4 are set, so the mask is 0x13.
uint32_t appearanceZoomMask(const std::array<int32_t, 5>& showZoom) {
  uint32_t mask = 0;
  for (int z = 0; z < 5; ++z) {
    if (showZoom[z] != 0) mask |= 1u << z;
  }
  return mask;
}

bool showsTimeSettings(const std::array<int32_t, 4>& scene) {
  return scene[1] == 0 && scene[3] == 0;
}

QString formatGeneral(double value) {
  // Infinity and NaN have no plain form, so they become "0".
  if (!std::isfinite(value)) return QStringLiteral("0");
  QString text = QString::number(value, 'g', 15);
  if (!text.contains(QLatin1Char('e'))) return text;
  // Beyond the range 'g' writes plainly: digits in full, then the zeros of
  // the fraction trimmed, so the text reads back as the same number.
  text = QString::number(value, 'f', std::fabs(value) >= 1.0 ? 0 : 20);
  // Examples: 1e20 becomes "100000000000000000000"; 1e-7 is written with 20 decimals as
  // "0.00000010000000000000" and trimmed to "0.0000001"; a negative value such as -1e-25 trims to
  // "-0", which becomes "0".
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

QString exemplarHex(uint32_t value) {
  // Example: 0x1E gives "&H1E".
  return QStringLiteral("&H") + QString::number(value, 16).toUpper();
}

namespace {

// Appends a line to a list whose element 0 is not yet written.
struct LineWriter {
  ExmLineList* list;
  int count = 0;
  // Element 0 stays free for the count. Once the last slot is filled, further lines are dropped
  // without any sign and count stops growing.
  void add(const QString& line) {
    // The longest list has 19 lines; the array holds 32.
    if (count + 1 < kExmLineSlots) (*list)[++count] = line;
  }
};

QString keyLine(const std::array<uint32_t, 16>& key) {
  QString values;
  for (int i = 0; i < 16; ++i) {
    if (i > 0) values += QLatin1Char(',');
    values += exemplarHex(key[i]);
  }
  return QStringLiteral("0x27812824:{Resource Key Type 4}=Uint32:16:{") + values +
         QLatin1Char('}');
}

// Example: name "Lamp", scene "_Day_" and letter A give "Lamp_Day_A".
QString nameLine(const QString& name, const char* scene, QChar letter) {
  return QStringLiteral("0x00000020:{Exemplar Name}=String:0:{") + name +
         QLatin1String(scene) + letter + QLatin1Char('}');
}

const QString kSelfIlluminated = QStringLiteral("0xE9F0FA86:{Self-illuminated}=Bool:0:{1}");
const QString kNightStateChange = QStringLiteral("0x49C9C93C:{Nighttime State Change}=Uint8:0:{1}");

}  // namespace

void makeExemplarLines(const ExmOptions& opt, const ModelSize& dims, bool nightPresent,
                       uint32_t groupId, QChar letter, uint32_t slotInstance, ExmLineList* day,
                       ExmLineList* night) {
  *day = ExmLineList{};
  *night = ExmLineList{};
  const QString& exmName = opt.propertyTexts[0];
  const auto& check = opt.propertyChecks;
  const auto& text = opt.propertyTexts;

  LineWriter d{day};
  // The first lines come in a fixed order, so element 1 is the type line and element 2 the name
  // line; the night list later replaces its copy of element 2.
  d.add(QStringLiteral("0x00000010:{Exemplar Type}=Uint32:0:{&H0000001E}"));
  d.add(nameLine(exmName, "_Day_", letter));
  d.add(QStringLiteral("0x0abfc024:{AppearanceZoomsFlag}=Uint32:0:{") +
        exemplarHex(appearanceZoomMask(opt.showZoom)) + QLatin1Char('}'));
  d.add(QStringLiteral("0x27812810:{Occupant Size}=Float32:3:{") +
        formatDecimal(formatGeneral(dims.width)) + QLatin1Char(',') +
        formatDecimal(formatGeneral(dims.height)) + QLatin1Char(',') +
        formatDecimal(formatGeneral(dims.depth)) + QLatin1Char('}'));
  d.add(QStringLiteral(
      "0xEA123CEF:{kSC4BuildingModelClassProperty}=Uint32:4:{&H0,&HAA123BF9,&H1,&HAA123BF9}"));
  d.add(QStringLiteral("0xA977A86B:{Prop occupant class ID}=Uint32:0:{&H2977AA47}"));
  d.add(QStringLiteral("0x49a1e05a:{Requester Satisfaction}=Uint32:0:{&H49a1e995}"));

  if (check[0]) d.add(QStringLiteral("0xE83A081D:{kSC4BuildingModelRotationProperty}=Bool:0:{1}"));
  // The time-settings lines are written only when neither the Night box nor the Night-time only
  // box is checked, whatever their own boxes say.
  if (showsTimeSettings(opt.scene)) {
    if (check[1]) {
      d.add(QStringLiteral("0x4A149631:{Prop Time of Day}=Float32:2:{") + formatDecimal(text[1]) +
            QLatin1Char(',') + formatDecimal(text[2]) + QLatin1Char('}'));
    }
    if (check[2]) {
      d.add(QStringLiteral("0xCA7515CC:{Simulator Date Start}=Uint8:2:{") + text[3] +
            QLatin1Char(',') + text[4] + QLatin1Char('}'));
    }
    // Duration and Interval take the value box beside each: 6, then 5.
    if (check[3]) {
      d.add(QStringLiteral("0x4A764564:{Simulator Date Duration}=Uint32:0:{") + text[6] +
            QLatin1Char('}'));
    }
    if (check[4]) {
      d.add(QStringLiteral("0x0A751675:{Simulator Date Interval}=Uint32:0:{") + text[5] +
            QLatin1Char('}'));
    }
    if (check[5]) {
      d.add(QStringLiteral("0x4A751AD5:{Prop Random Chance}=Uint8:0:{") + text[7] +
            QLatin1Char('}'));
    }
    if (check[6]) {
      d.add(QStringLiteral("0x6A9EDD07:{Animated Prop Play Mode}=Uint8:0:{") + text[8] +
            QLatin1Char('}'));
    }
  }
  if (check[7]) d.add(QStringLiteral("0x69F14D33:{Orient To Slope}=Bool:0:{1}"));
  if (check[8]) d.add(QStringLiteral("0x6A959E71:{Requires Power to Appear}=Bool:0:{1}"));
  if (check[9]) d.add(QStringLiteral("0xEA5393ED:{Requires power to animate}=Bool:0:{1}"));

  // The night prop shares every line so far; its own lines follow.
  LineWriter n{night};
  // Copying before any scene line is added makes the shared part the same in both lists.
  for (int i = 1; i <= d.count; ++i) n.add((*day)[i]);

  // Each half of a key names the animation record of one state: the first
  // half the daytime state, the second the nighttime state.
  const uint32_t nightInstance = sceneInstance(slotInstance, 1);
  std::array<uint32_t, 16> dayKey{};
  dayKey[4] = dayKey[12] = 0x27812820u;
  dayKey[5] = dayKey[13] = kAtcType;
  dayKey[6] = dayKey[14] = groupId;
  dayKey[7] = slotInstance;
  dayKey[8] = 1;
  std::array<uint32_t, 16> nightKey = dayKey;
  nightKey[15] = nightInstance;

  // The lists split only when the Night box is checked and night pictures exist. Otherwise the
  // Self-illuminated and Night-time only boxes apply to the day prop alone, and the night list
  // gets no scene line.
  const bool nightProp = nightPresent && opt.scene[1] != 0;
  if (!nightProp) {
    if (opt.scene[2]) d.add(kSelfIlluminated);
    if (opt.scene[3]) {
      // Night-time only: the model shows only in the nighttime state.
      d.add(kNightStateChange);
      // Moving the day instance into the nighttime half leaves the daytime state with no record.
      dayKey[15] = dayKey[7];
      dayKey[7] = 0;
    }
  } else {
    d.add(kNightStateChange);
    n.add(kSelfIlluminated);
    n.add(kNightStateChange);
    // The night prop names only its nighttime record and the day prop only its daytime one,
    // because dayKey[15] stays 0.
    nightKey[7] = 0;
  }
  // The key lines go last in both lists.
  d.add(keyLine(dayKey));
  n.add(keyLine(nightKey));
  (*night)[2] = nameLine(exmName, "_Night_", letter);

  (*day)[0] = QString::number(d.count);
  (*night)[0] = QString::number(n.count);
}

std::array<ExmSlotLines, 4> makeSlotLines(const ExmOptions& opt, const ModelSize& dims, bool nightPresent,
                                          uint32_t groupId, uint32_t baseInstance) {
  std::array<ExmSlotLines, 4> lines;
  // Slot k gets letter A+k and an instance offset by k x 0x3000 through offsetInstanceId; for slot
  // D the offset is 0x9000.
  for (int k = 0; k < 4; ++k) {
    ExmSlotLines& slot = lines[k];
    const QChar letter(u'A' + k);
    slot.letter = QString(letter);
    const uint32_t instance =
        static_cast<uint32_t>(offsetInstanceId(static_cast<int32_t>(baseInstance), k * 0x3000));
    makeExemplarLines(opt, dims, nightPresent, groupId, letter, instance, &slot.dayLines,
                      &slot.nightLines);
  }
  return lines;
}

ExmOptions confirmOptions(ExmOptions opt, const FrameSet& set, uint32_t groupId, uint32_t instanceId) {
  // Every confirm replaces the window's DXT choice with the fixed kExmDxtFlags.
  opt.dxtFlags = kExmDxtFlags;
  opt.modelName = set.modelName;
  opt.groupIdText = set.groupIdText;
  opt.instanceIdText = set.instanceIdText;
  // The numeric IDs are used as given; optionsReadyForBuild later checks them against the stored
  // texts.
  opt.slotLines = makeSlotLines(opt, set.modelSize, set.nightPresent, groupId, instanceId);
  return opt;
}

}  // namespace roz
