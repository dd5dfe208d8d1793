// The exemplars of the prop slots as OK makes them, each checked against the
// exemplar text lines it stands for (compared as encoded bytes).
#include "package/slot_exemplars.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <cstring>
#include <limits>

namespace roz {

namespace {

const ModelSize kDims{16.0, 8.5, 12.25};
constexpr uint32_t kGroup = 0x0C5B3A10;
constexpr uint32_t kBase = 0x5A2B0000;

// The window's defaults: zoom levels 3-5, Day, the rotation box, the value
// boxes' first texts and the default name.
ExmOptions defaultOptions() {
  ExmOptions o;
  o.showZoom = {0, 0, 1, 1, 1};
  o.scene = {1, 0, 0, 0};
  o.propertyChecks = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  o.propertyTexts = {QStringLiteral("ANP_m_5A2B"), QStringLiteral("0"),   QStringLiteral("24"),
                     QStringLiteral("1"),          QStringLiteral("1"),   QStringLiteral("0"),
                     QStringLiteral("365"),        QStringLiteral("100"), QStringLiteral("1")};
  return o;
}

// Lines 1 to 7, the same for every prop but for the name and the zoom mask.
QStringList head(const QString& name, const QString& zoomMask = QStringLiteral("&H1C")) {
  return {QStringLiteral("0x00000010:{Exemplar Type}=Uint32:0:{&H0000001E}"),
          QStringLiteral("0x00000020:{Exemplar Name}=String:0:{") + name + QLatin1Char('}'),
          QStringLiteral("0x0abfc024:{AppearanceZoomsFlag}=Uint32:0:{") + zoomMask + QLatin1Char('}'),
          QStringLiteral("0x27812810:{Occupant Size}=Float32:3:{16.0,8.5,12.25}"),
          QStringLiteral("0xEA123CEF:{kSC4BuildingModelClassProperty}=Uint32:4:{&H0,&HAA123BF9,&H1,&HAA123BF9}"),
          QStringLiteral("0xA977A86B:{Prop occupant class ID}=Uint32:0:{&H2977AA47}"),
          QStringLiteral("0x49a1e05a:{Requester Satisfaction}=Uint32:0:{&H49a1e995}")};
}

const QString kRotation = QStringLiteral("0xE83A081D:{kSC4BuildingModelRotationProperty}=Bool:0:{1}");
const QString kSelf = QStringLiteral("0xE9F0FA86:{Self-illuminated}=Bool:0:{1}");
const QString kNsc = QStringLiteral("0x49C9C93C:{Nighttime State Change}=Uint8:0:{1}");

QString key(uint32_t e7, uint32_t e15) {
  return QStringLiteral(
             "0x27812824:{Resource Key Type 4}=Uint32:16:{&H0,&H0,&H0,&H0,&H27812820,"
             "&H29A5D1EC,&HC5B3A10,&H%1,&H1,&H0,&H0,&H0,&H27812820,&H29A5D1EC,"
             "&HC5B3A10,&H%2}")
      .arg(QString::number(e7, 16).toUpper(), QString::number(e15, 16).toUpper());
}

// The bytes of an exemplar, of the exemplar the lines describe, of one
// property and of the property one line describes: the made exemplars are
// checked against the lines of the exemplar text form.
QByteArray recordBytes(const ExmRec& exm) {
  QByteArray out;
  QString error;
  EXPECT_TRUE(encodeExemplarRecord(exm, &out, &error)) << error.toStdString();
  return out;
}
QByteArray linesBytes(const QStringList& lines) {
  QByteArray out;
  QString error;
  EXPECT_TRUE(encodeExemplar(lines, &out, &error)) << error.toStdString();
  return out;
}
QByteArray propBytes(const ExmProp& p) { return recordBytes(exmRecord({p})); }
QByteArray lineBytes(const QString& line) { return linesBytes({line}); }

struct Made {
  ExmRec day, night;
};

Made make(const ExmOptions& o, bool nightPresent, QChar letter = u'A', uint32_t inst = kBase) {
  const SlotExemplars s = makeSlotExemplars(o, kDims, nightPresent, kGroup, letter, inst);
  EXPECT_EQ(s.letter, QString(letter));
  return {s.day, s.night};
}

// Default options without night pictures: the night list is the day list but
// for its name and key.
TEST(SlotExemplars, DefaultOptionsWithoutNightPictures) {
  const Made m = make(defaultOptions(), false);
  EXPECT_EQ(m.day.props.size(), 9);
  EXPECT_EQ(m.night.props.size(), 9);
  EXPECT_EQ(recordBytes(m.day),
            linesBytes(head(QStringLiteral("ANP_m_5A2B_Day_A")) << kRotation << key(0x5A2B0000, 0)));
  EXPECT_EQ(recordBytes(m.night),
            linesBytes(head(QStringLiteral("ANP_m_5A2B_Night_A")) << kRotation << key(0x5A2B0000, 0x5A2B1000)));
}

TEST(SlotExemplars, NightPropMakesItsOwnLightedSide) {
  ExmOptions o = defaultOptions();
  o.scene = {1, 1, 1, 1};  // the day options are not consulted with a night prop
  const Made m = make(o, true);
  EXPECT_EQ(m.day.props.size(), 10);
  EXPECT_EQ(m.night.props.size(), 11);
  EXPECT_EQ(recordBytes(m.day),
            linesBytes(head(QStringLiteral("ANP_m_5A2B_Day_A")) << kRotation << kNsc << key(0x5A2B0000, 0)));
  EXPECT_EQ(recordBytes(m.night),
            linesBytes(head(QStringLiteral("ANP_m_5A2B_Night_A")) << kRotation << kSelf << kNsc << key(0, 0x5A2B1000)));
}

TEST(SlotExemplars, EveryOptionalPropertyInItsPlace) {
  ExmOptions o = defaultOptions();
  o.propertyChecks.fill(true);
  o.scene = {1, 0, 1, 0};
  o.propertyTexts = {QStringLiteral("N"),  QStringLiteral("6"),  QStringLiteral("22"),
                     QStringLiteral("12"), QStringLiteral("24"), QStringLiteral("7"),
                     QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("2")};
  const QStringList optional = {
      kRotation,
      QStringLiteral("0x4A149631:{Prop Time of Day}=Float32:2:{6.0,22.0}"),
      QStringLiteral("0xCA7515CC:{Simulator Date Start}=Uint8:2:{12,24}"),
      // Duration takes box 6 and Interval box 5: each the box beside it.
      QStringLiteral("0x4A764564:{Simulator Date Duration}=Uint32:0:{30}"),
      QStringLiteral("0x0A751675:{Simulator Date Interval}=Uint32:0:{7}"),
      QStringLiteral("0x4A751AD5:{Prop Random Chance}=Uint8:0:{50}"),
      QStringLiteral("0x6A9EDD07:{Animated Prop Play Mode}=Uint8:0:{2}"),
      QStringLiteral("0x69F14D33:{Orient To Slope}=Bool:0:{1}"),
      QStringLiteral("0x6A959E71:{Requires Power to Appear}=Bool:0:{1}"),
      QStringLiteral("0xEA5393ED:{Requires power to animate}=Bool:0:{1}"),
  };
  const Made m = make(o, false);
  EXPECT_EQ(m.day.props.size(), 19);
  EXPECT_EQ(recordBytes(m.day), linesBytes(head(QStringLiteral("N_Day_A")) + optional << kSelf << key(0x5A2B0000, 0)));
  EXPECT_EQ(recordBytes(m.night),
            linesBytes(head(QStringLiteral("N_Night_A")) + optional << key(0x5A2B0000, 0x5A2B1000)));

  // Night-time only hides the time settings: their six lines drop out.
  o.scene = {1, 0, 1, 1};
  const Made t = make(o, false);
  EXPECT_EQ(t.day.props.size(), 14);
  QStringList withoutTime = optional;
  withoutTime.remove(1, 6);
  EXPECT_EQ(recordBytes(t.day),
            linesBytes(head(QStringLiteral("N_Day_A")) + withoutTime << kSelf << kNsc << key(0, 0x5A2B0000)));
}

// Counts and key elements over the slots, scenes and options.
TEST(SlotExemplars, CountsAndKeysPerCase) {
  struct Case {
    const char* name;
    std::array<bool, 4> scene;
    std::array<bool, 10> check;
    std::array<bool, 5> zoom;
    bool nightPresent;
    int slot;
    int dayCount, nightCount;
    uint32_t day7, day15, night7, night15;
    QString zoomMask;
  };
  const std::array<bool, 10> rot{1};
  const std::array<bool, 10> allTime{0, 1, 1, 1, 1, 1, 1, 0, 0, 0};
  const std::array<bool, 5> z345{0, 0, 1, 1, 1};
  const Case cases[] = {
      {"defaults", {1, 0, 0, 0}, rot, z345, false, 0, 9, 9, kBase, 0, kBase, kBase + 0x1000, "&H1C"},
      {"zoom 4 only", {1, 0, 0, 0}, rot, {0, 0, 0, 1, 0}, false, 0, 9, 9, kBase, 0, kBase, kBase + 0x1000, "&H8"},
      {"night-time only", {1, 0, 0, 1}, rot, z345, false, 0, 10, 9, 0, kBase, kBase, kBase + 0x1000, "&H1C"},
      {"self illuminated", {1, 0, 1, 0}, rot, z345, false, 0, 10, 9, kBase, 0, kBase, kBase + 0x1000, "&H1C"},
      {"slot C", {1, 0, 0, 0}, rot, z345, false, 2, 9, 9, 0x5A2B6000, 0, 0x5A2B6000, 0x5A2B7000, "&H1C"},
      {"slot C night prop", {1, 1, 0, 0}, rot, z345, true, 2, 10, 11, 0x5A2B6000, 0, 0, 0x5A2B7000, "&H1C"},
      // Night checked without night pictures makes no night prop.
      {"night box without pictures",
       {1, 1, 0, 0},
       {},
       z345,
       false,
       0,
       7 + 1,
       7 + 1,
       kBase,
       0,
       kBase,
       kBase + 0x1000,
       "&H1C"},
      // The time settings are hidden with a night prop: checked boxes write nothing.
      {"time hidden by night prop", {1, 1, 0, 0}, allTime, z345, true, 0, 9, 10, kBase, 0, 0, kBase + 0x1000, "&H1C"},
      {"time shown", {1, 0, 0, 0}, allTime, z345, true, 0, 14, 14, kBase, 0, kBase, kBase + 0x1000, "&H1C"},
      {"no property box",
       {0, 0, 0, 0},
       {},
       {1, 1, 1, 1, 1},
       false,
       3,
       8,
       8,
       kBase + 0x9000,
       0,
       kBase + 0x9000,
       kBase + 0xA000,
       "&H1F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExmOptions o = defaultOptions();
    o.scene = c.scene;
    o.propertyChecks = c.check;
    o.showZoom = c.zoom;
    const QChar letter(u'A' + c.slot);
    const Made m = make(o, c.nightPresent, letter, kBase + c.slot * 0x3000);
    ASSERT_EQ(m.day.props.size(), c.dayCount);
    ASSERT_EQ(m.night.props.size(), c.nightCount);
    EXPECT_EQ(propBytes(m.day.props.last()), lineBytes(key(c.day7, c.day15)));
    EXPECT_EQ(propBytes(m.night.props.last()), lineBytes(key(c.night7, c.night15)));
    EXPECT_EQ(propBytes(m.day.props[1]),
              lineBytes(QStringLiteral("0x00000020:{Exemplar Name}=String:0:{ANP_m_5A2B_Day_%1}").arg(letter)));
    EXPECT_EQ(propBytes(m.night.props[1]),
              lineBytes(QStringLiteral("0x00000020:{Exemplar Name}=String:0:{ANP_m_5A2B_Night_%1}").arg(letter)));
    EXPECT_EQ(propBytes(m.day.props[2]),
              lineBytes(QStringLiteral("0x0abfc024:{AppearanceZoomsFlag}=Uint32:0:{%1}").arg(c.zoomMask)));
  }
}

// The name in the name box is the one the exemplars carry.
TEST(SlotExemplars, TypedNameIsWritten) {
  ExmOptions o = defaultOptions();
  o.propertyTexts[0] = QStringLiteral("My Fountain 2");
  const Made m = make(o, false, u'B', kBase + 0x3000);
  EXPECT_EQ(propBytes(m.day.props[1]),
            lineBytes(QStringLiteral("0x00000020:{Exemplar Name}=String:0:{My Fountain 2_Day_B}")));
  EXPECT_EQ(propBytes(m.night.props[1]),
            lineBytes(QStringLiteral("0x00000020:{Exemplar Name}=String:0:{My Fountain 2_Night_B}")));
}

TEST(SlotExemplars, AllSlotsGetTheirLettersAndTheInstancesOfTheirEntries) {
  ExmOptions o = defaultOptions();
  // A base instance with the top bit set keeps it in every slot.
  const std::array<SlotExemplars, 4> all = makeAllSlotExemplars(o, kDims, false, kGroup, 0x80000000u);
  const uint32_t instances[4] = {0x80000000u, 0x80003000u, 0x80006000u, 0x80009000u};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const SlotExemplars& s = all[k];
    EXPECT_EQ(s.letter, QString(QChar(u'A' + k)));
    ASSERT_EQ(s.day.props.size(), 9);
    EXPECT_EQ(propBytes(s.day.props[8]), lineBytes(key(instances[k], 0)));
    EXPECT_EQ(propBytes(s.night.props[8]), lineBytes(key(instances[k], instances[k] + 0x1000)));
    EXPECT_TRUE(QString::fromLatin1(s.day.props[1].Str).endsWith(QStringLiteral("_Day_") + s.letter));
  }
}

TEST(SlotExemplars, OccupantSizeInGeneralFormatWithDecimalPart) {
  struct Case {
    double value;
    const char* general;
  } cases[] = {
      {16.0, "16"},
      {8.5, "8.5"},
      {12.25, "12.25"},
      {0.1, "0.1"},
      {1234.5678, "1234.5678"},
      {1e20, "100000000000000000000"},
      {1e-7, "0.0000001"},
      {-2.5, "-2.5"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
      {std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatGeneral(c.value), QLatin1String(c.general)) << c.value;

  ExmOptions o = defaultOptions();
  const SlotExemplars s = makeSlotExemplars(o, ModelSize{3.0, 0.125, 1e20}, false, kGroup, u'A', kBase);
  EXPECT_EQ(propBytes(s.day.props[3]),
            lineBytes(QStringLiteral("0x27812810:{Occupant Size}=Float32:3:{3.0,0.125,100000000000000000000.0}")));
}

TEST(SlotExemplars, ZoomMaskOfTheShownLevels) {
  EXPECT_EQ(appearanceZoomMask({1, 1, 1, 1, 1}), 0x1Fu);
  EXPECT_EQ(appearanceZoomMask({0, 0, 0, 1, 0}), 0x8u);
}

TEST(SlotExemplars, TimeSettingsShownOnlyWithoutNightAndNightOnly) {
  EXPECT_TRUE(showsTimeSettings({1, 0, 0, 0}));
  EXPECT_TRUE(showsTimeSettings({1, 0, 1, 0}));
  EXPECT_FALSE(showsTimeSettings({1, 1, 0, 0}));
  EXPECT_FALSE(showsTimeSettings({1, 0, 0, 1}));
}

// A value box text that is no value of its property, or a name that cannot
// be written, leaves an exemplar the encoder refuses: the build stops rather
// than write another value.
TEST(SlotExemplars, UnwritableTextsStopTheEncoding) {
  struct Case {
    const char* what;
    int check;  // the property box checked, -1 for none
    int box;    // the text changed
    QString text;
  } const cases[] = {
      {"random chance beyond a byte", 5, 7, QStringLiteral("300")},
      {"duration not a number", 3, 6, QStringLiteral("x")},
      {"time of day not a number", 1, 1, QStringLiteral("a")},
      {"name without single-byte form", -1, 0, QStringLiteral("\u65E5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExmOptions o = defaultOptions();
    if (c.check >= 0) o.propertyChecks[c.check] = true;
    o.propertyTexts[c.box] = c.text;
    const Made m = make(o, false);
    for (const ExmRec* exm : {&m.day, &m.night}) {
      QByteArray out;
      QString error;
      EXPECT_FALSE(encodeExemplarRecord(*exm, &out, &error));
      EXPECT_FALSE(error.isEmpty());
    }
  }
}

// A name is written as single bytes with a count that must hold its length.
TEST(SlotExemplars, NameValidation) {
  struct Case {
    QString name;
    bool valid;
  } cases[] = {
      {QStringLiteral("ANP_Fountain_5D2E"), true},
      {QStringLiteral("abc 123_XYZ"), true},
      {QStringLiteral("Caf\u00E9 \u00FF"), true},  // Latin-1 letters
      {QString(), false},
      {QStringLiteral("   "), false},
      {QStringLiteral("a,b"), false},
      {QStringLiteral("a*b"), false},
      {QStringLiteral("a?b"), false},
      {QStringLiteral("a\\b"), false},
      {QStringLiteral("a\"b"), false},
      {QStringLiteral("\u65E5\u672C"), false},  // not one byte per character
      {QStringLiteral("a\u20ACb"), false},      // the euro sign is not Latin-1
      {QStringLiteral("a\tb"), false},
      {QStringLiteral("a\u007Fb"), false},
      {QStringLiteral("a\u0085b"), false},
      {QString(kExmNameMax, QLatin1Char('n')), true},
      {QString(kExmNameMax + 1, QLatin1Char('n')), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidExemplarName(c.name), c.valid) << c.name.toStdString();
  // The longest name still fits the count with its night suffix.
  EXPECT_EQ(kExmNameMax + int(strlen("_Night_A")), 255);
}

}  // namespace

}  // namespace roz
