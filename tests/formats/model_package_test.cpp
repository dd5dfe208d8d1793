// The BAT's exported model package: names from its file name, the model's
// size from its content, and clean failures on broken packages.
#include "formats/model_package.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include "formats/dbpf.h"
#include "formats/qfs/qfs.h"

namespace roz {

namespace {

struct FixtureEntry {
  Tgi Id;
  QByteArray Stored;
  int64_t Uncompressed = -1;  // listed in the directory when not negative
};

// A package laid out as the writer lays it out: header, data, directory,
// index with the directory's own entry last.
QByteArray BuildPackage(const QVector<FixtureEntry>& entries) {
  QByteArray data;
  QVector<IndexEntry> index;
  QVector<DirEntry> dir;
  for (const FixtureEntry& e : entries) {
    index.append({e.Id.Type, e.Id.Group, e.Id.Instance, static_cast<uint32_t>(96 + data.size()),
                  static_cast<uint32_t>(e.Stored.size())});
    if (e.Uncompressed >= 0) dir.append({e.Id.Type, e.Id.Group, e.Id.Instance, static_cast<uint32_t>(e.Uncompressed)});
    data += e.Stored;
  }
  uint32_t pos = 96 + data.size();
  if (!dir.isEmpty()) {
    index.append({kTypeDir, kGroupDir, kInstanceDir, pos, static_cast<uint32_t>(dir.size() * 16)});
    pos += dir.size() * 16;
  }
  DbpfHeader h;
  memcpy(h.Magic, "DBPF", 4);
  h.MajorVersion = 1;
  h.IndexMajorVersion = 7;
  h.IndexCount = index.size();
  h.IndexOffset = pos;
  h.IndexSize = index.size() * 20;
  return serializeDbpfHeader(h) + data + serializeDbpfDir(dir) + serializeDbpfIndex(index);
}

// A stored compressed entry made by hand: the 9-byte header, the text as
// literal runs, then `repeat` more copies of its last byte as one two-byte
// copy code (distance 1) that carries the last 0-3 literals, then the end code.
QByteArray HandCompressed(const QByteArray& text, int repeat) {
  QByteArray code;
  qsizetype at = 0;
  while (text.size() - at >= 4) {
    const qsizetype n = qMin<qsizetype>((text.size() - at) / 4, 28);
    code += char(0xE0 + n - 1);
    code += text.mid(at, 4 * n);
    at += 4 * n;
  }
  const int rest = static_cast<int>(text.size() - at);
  code += char(((repeat - 3) << 2) | rest);  // length 3-10, offset 0
  code += char(0);
  code += text.mid(at);
  code += char(0xFC);
  const uint32_t total = code.size() + 9;
  const uint32_t plain = text.size() + repeat;
  QByteArray head(4, 0);
  qToLittleEndian<uint32_t>(total, head.data());
  head += QByteArray::fromHex("10fb");
  head += char(plain >> 16);
  head += char(plain >> 8);
  head += char(plain);
  return head + code;
}

const Tgi kModel{kTypeModel, 0x1234, 0x5678};
const Tgi kOther{kTypeFsh, 0x1234, 0x5678};

QByteArray ModelText(const char* w, const char* h, const char* d) {
  return QByteArray("<model Width=\"") + w + "\" Height=\"" + h + "\" Depth=\"" + d + "\" />";
}

}  // namespace

TEST(ModelPackageNames, ModelNameFromTheFileName) {
  const struct {
    const char* file;
    bool ok;
    const char* name;
  } cases[] = {
      {"abcde-gMyModel-0x1234.SC4Model", true, "MyModel"},  // "-" at the 6th character
      {"abcdefgTower-x.SC4Model", true, "Tower"},           // first "-" from the 6th is the end
      {"abcdefg-Lamp-x.SC4Model", true, "-Lamp"},           // "-" at the 8th: the cut starts on it
      {"abcd-fghij.SC4Model", true, "NoName"},              // "-" only before the 6th character
      {"plainname.SC4Model", true, "NoName"},
      {"", true, "NoName"},
      {"abcde-ghij.SC4Model", false, ""},  // "-" at the 6th, none from the 9th
      {"abcdefg-.SC4Model", false, ""},    // "-" at the 8th, none from the 9th
      {"abcde-gA.1-rest.SC4Model", true, "A.1"},
      {"abcde-gA\\B-rest.SC4Model", false, ""},  // a path separator in the name
      {"abcde-gA/B-rest.SC4Model", false, ""},
  };
  for (const auto& c : cases) {
    QString name = QStringLiteral("before");
    EXPECT_EQ(modelNameFromFile(QString::fromLatin1(c.file), name), c.ok) << c.file;
    EXPECT_EQ(name, c.ok ? QString::fromLatin1(c.name) : QStringLiteral("before")) << c.file;
  }
}

TEST(ModelPackageNames, GroupIdFromTheFileName) {
  const struct {
    const char* file;
    bool ok;
    const char* group;
  } cases[] = {
      // 8 characters of group, 8 more, ".SC4Model": the group starts 24 from the end.
      {"Model-0xabcdef12-0x12340.SC4Model", true, "ABCDEF12"},
      {"abcdef12_1234567.SC4Model", true, "ABCDEF12"},  // 25 characters: the shortest
      {"bcdef12_1234567.SC4Model", false, ""},          // 24 characters
      {"", false, ""},
      {"ab/def12_1234567.SC4Model", false, ""},
  };
  for (const auto& c : cases) {
    QString group = QStringLiteral("before");
    EXPECT_EQ(modelGroupIdFromFile(QString::fromLatin1(c.file), group), c.ok) << c.file;
    EXPECT_EQ(group, c.ok ? QString::fromLatin1(c.group) : QStringLiteral("before")) << c.file;
  }
}

TEST(ModelPackageNames, FolderNameIsTheModelNameBeforeItsFirstDot) {
  const struct {
    const char* model;
    bool ok;
    const char* folder;
  } cases[] = {
      {"Tower", true, "Tower"},   {"A.1", true, "A"},     {"A.2", true, "A"}, {"A.b.c", true, "A"},
      {"NoName", true, "NoName"}, {".hidden", false, ""}, {"", false, ""},    {"a\\b.c", false, ""},
  };
  for (const auto& c : cases) {
    QString folder = QStringLiteral("before");
    EXPECT_EQ(modelFolderName(QString::fromLatin1(c.model), folder), c.ok) << c.model;
    EXPECT_EQ(folder, c.ok ? QString::fromLatin1(c.folder) : QStringLiteral("before")) << c.model;
  }
}

TEST(ModelPackageSize, RoundsToSixDecimals) {
  const struct { double in, out; } cases[] = {{12.3456789, 12.345679}, {2.0000004, 2.0}, {0.0000005, 0.000001}, {7, 7}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(roundSixDecimals(c.in), c.out) << c.in;
}

TEST(ModelPackageSize, ReadsStoredAndCompressedModelEntries) {
  const QByteArray text = ModelText("12.3456789", "2.0000004", "3.5");
  struct Case {
    const char* what;
    QVector<FixtureEntry> entries;
  };
  const QByteArray compressed = HandCompressed(text, 9);
  // The same text padded and compressed by the package encoder.
  const QByteArray padded = text + QByteArray(200, ' ');
  const QByteArray encoded = encodeQfs(padded);
  ASSERT_LT(encoded.size() - QfsHeader::kSize, padded.size());
  const Case cases[] = {
      {"stored", {{kOther, QByteArray(30, 'f')}, {kModel, text}}},
      {"compressed", {{kModel, compressed, text.size() + 9}, {kOther, QByteArray(5, 'f')}}},
      {"encoded", {{kOther, QByteArray(5, 'f')}, {kModel, encoded, padded.size()}}},
      // Not listed in the directory: searched as it stands, without decoding.
      {"unlisted", {{kOther, QByteArray(20, 'q'), 20}, {kModel, text}}},
  };
  for (const Case& c : cases) {
    ModelSize dims{9, 9, 9};
    QString error;
    ASSERT_TRUE(parseModelSize(BuildPackage(c.entries), dims, &error)) << c.what << error.toStdString();
    EXPECT_EQ(dims, (ModelSize{12.345679, 2, 3.5})) << c.what;
  }
}

TEST(ModelPackageSize, TheLastModelEntryWinsAndMissingKeysGiveZero) {
  const QVector<FixtureEntry> entries = {
      {kModel, ModelText("1", "2", "3")},
      {Tgi{kTypeModel, 1, 2}, QByteArray("<model Width=\"4.25\" Depth=\"6\" />")},
  };
  ModelSize dims{9, 9, 9};
  ASSERT_TRUE(parseModelSize(BuildPackage(entries), dims));
  EXPECT_EQ(dims, (ModelSize{4.25, 0, 6}));
}

TEST(ModelPackageSize, APackageWithoutModelEntryLeavesTheSize) {
  ModelSize dims{1, 2, 3};
  EXPECT_TRUE(parseModelSize(BuildPackage({{kOther, QByteArray("Width=\"5\"")}}), dims));
  EXPECT_EQ(dims, (ModelSize{1, 2, 3}));
}

TEST(ModelPackageSize, BrokenPackagesFailAndLeaveTheSize) {
  const QByteArray text = ModelText("1", "2", "3");
  const QByteArray good = BuildPackage({{kModel, text}});
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  QVector<Case> cases = {
      {"empty", QByteArray()},
      {"header only", good.left(96)},
      {"index cut short", good.left(good.size() - 1)},
      // Listed as compressed to more bytes than the stream gives.
      {"wrong decoded size", BuildPackage({{kModel, HandCompressed(text, 5), text.size() + 6}})},
      // The stream is cut inside its literals.
      {"truncated stream", BuildPackage({{kModel, HandCompressed(text, 5).left(20), text.size() + 5}})},
      {"decoded size beyond three bytes", BuildPackage({{kModel, HandCompressed(text, 5), 0x1000000}})},
  };
  {
    QByteArray b = good;
    // The model entry's offset (index at 96 + text, offset field at +12).
    qToLittleEndian<uint32_t>(0xFFFFFFF0, b.data() + 96 + text.size() + 12);
    cases.append({"model entry outside the data", b});
  }
  {
    QByteArray b = good;
    qToLittleEndian<uint32_t>(text.size() + 1000, b.data() + 96 + text.size() + 16);
    cases.append({"model entry longer than the data", b});
  }
  for (const Case& c : cases) {
    ModelSize dims{1, 2, 3};
    QString error;
    EXPECT_FALSE(parseModelSize(c.bytes, dims, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
    EXPECT_EQ(dims, (ModelSize{1, 2, 3})) << c.what;
  }
}

namespace {

TEST(NumAfterKeyTest, ReadsTheNumberAfterTheFirstOccurrence) {
  struct Case {
    QByteArray Buffer;
    int32_t Count;  // -2: the whole buffer
    QString key;
    double Value;
  };
  const QByteArray model = QByteArrayLiteral("<Model Width=\"12.5\" Height=\"3\" Depth=\"0.25\" Width=\"99\"/>");
  const Case cases[] = {
      {model, -2, "Width=\"", 12.5},  // ends at the closing quote; first occurrence wins
      {model, -2, "Height=\"", 3.0},
      {model, -2, "Depth=\"", 0.25},
      {model, -2, "Length=\"", 0.0},                               // key absent
      {model, -2, "width=\"", 0.0},                                // letter case counts
      {QByteArrayLiteral("abc Width=\""), -2, "Width=\"", 0.0},    // key at the buffer's end
      {QByteArrayLiteral("Width=\"12.5\""), 9, "Width=\"", 12.0},  // collection stops at count
      {QByteArrayLiteral("Width=\"12.5\""), 6, "Width=\"", 0.0},   // key cut by count
      {QByteArrayLiteral("Width=\"12.5\""), 0, "Width=\"", 0.0},
      {QByteArrayLiteral("Width=\"12.5\""), -5, "Width=\"", 0.0},
      {QByteArrayLiteral("Width=\"12.5\""), 1000, "Width=\"", 12.5},  // count past the end
      {QByteArrayLiteral("aaab7"), -2, "aab", 7.0},                   // overlapping prefix
      {QByteArrayLiteral("xx=1.2.3"), -2, "=", 1.2},                  // the leading number only
      {QByteArrayLiteral("x=.5;"), -2, "=", 0.5},
      {QByteArrayLiteral("x=.;"), -2, "=", 0.0},
      {QByteArrayLiteral("x=-4"), -2, "=", 0.0},  // only digits and "." are collected
      {QByteArray("k\0=42", 5), -2, "=", 42.0},   // binary bytes before the key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Buffer.toStdString() + " / " + c.key.toStdString());
    const int32_t count = c.Count == -2 ? static_cast<int32_t>(c.Buffer.size()) : c.Count;
    EXPECT_DOUBLE_EQ(numberAfterKey(c.Buffer, count, c.key), c.Value);
  }
}

}  // namespace

}  // namespace roz
