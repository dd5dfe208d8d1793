// The stand-in BAT: its renders, model package and launcher, read back with
// the program's own readers.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include "support/env_guard.h"

#include "fakebat/fake_export.h"
#include "fakebat/fake_launcher.h"
#include "fakebat/fake_model_package.h"
#include "fakebat/fake_render.h"
#include "fakebat/tga_writer.h"
#include "core/app_state.h"
#include "core/host_job_context.h"
#include "core/messages.h"
#include "framesets/anim_inf_file.h"
#include "framesets/load_workflows.h"
#include "formats/frame_file_name.h"
#include "formats/frame_picture.h"
#include "framesets/alpha_blend.h"
#include "framesets/picture_record_growth.h"
#include "framesets/intake.h"
#include "formats/model_package.h"
#include "formats/tga.h"
#include "formats/dbpf.h"
#include "platform/bat_launch.h"

namespace roz {

namespace {

// A file that cannot be opened reads as empty, so a missing file compares equal to an empty one.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Parent folders are made first; a failed ASSERT returns from this helper only, not from the
// calling test.
void Put(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Bytes go in B, G, R, A order, as 32-bit TGA pixels are stored.
QByteArray Px(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  const char bytes[4] = {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), static_cast<char>(a)};
  return QByteArray(bytes, 4);
}

// ---------------------------------------------------------------- TGA writer

TEST(FakeTgaWriterTest, WritesHeaderPacketsExtensionAreaAndFooterByteForByte) {
  // Pixels a, b, b should give one raw packet holding a and one run of two b.
  const QByteArray a = Px(1, 2, 3, 255), b = Px(9, 8, 7, 128);
  const QByteArray tga = Tga_EncodeRle(3, 1, a + b + b, true);

  QByteArray expected;
  // Image type 10 is run-length true-colour in the TGA format.
  expected += QByteArray("\0\0\x0A\0\0\0\0\0\0\0\0\0", 12);  // no ID, no colour map, type 10
  // Width 3 and height 1 are little-endian; descriptor 0x08 gives 8 alpha bits and clear origin
  // bits, so the bottom row comes first.
  expected += QByteArray("\x03\0\x01\0\x20\x08", 6);         // 3 x 1, 32 bits, 8 alpha bits, bottom-left
  // A head of 0x00 has the run bit clear and a count of 0 + 1.
  expected += QByteArray("\x00", 1) + a;                     // raw packet of one
  // A head of 0x81 has the run bit set and a count of 1 + 1 = 2, followed by one pixel.
  expected += QByteArray("\x81", 1) + b;                     // run of two
  // The extension area's first two bytes hold its size, 495 = 0x01EF little-endian; its last byte
  // is the attributes type, where 4 means pre-multiplied alpha.
  QByteArray extension(495, '\0');
  extension[0] = static_cast<char>(0xEF);  // its own size, 495
  extension[1] = 0x01;
  extension[494] = 4;  // pre-multiplied
  expected += extension;
  // The extension offset is 28: the 18-byte header plus 5 bytes for each of the two packets.
  expected += QByteArray("\x1C\0\0\0\0\0\0\0", 8);  // extension area at 28; no developer area
  // The 18-byte signature includes its closing NUL.
  expected += QByteArray("TRUEVISION-XFILE.\0", 18);
  EXPECT_EQ(tga.toHex(), expected.toHex());

  // Not pre-multiplied: attributes type 3.
  const QByteArray plain = Tga_EncodeRle(3, 1, a + b + b, false);
  // The footer is the last 26 bytes, so the byte just before it is the attributes type; 3 means
  // alpha that is not pre-multiplied.
  EXPECT_EQ(plain.at(plain.size() - 26 - 1), 3);
}

// Case by case: a 2x2 flat picture gives two runs of 2 (0x81 0x81) because a packet ends at each
// row; 130 equal pixels give a run of 128 (0xFF) and a run of 2; 130 different pixels give raw
// packets of 128 (0x7F) and 2 (0x01); in 0,0,1,0,0 the lone 1 becomes a raw packet of one between
// two runs of 2; two different pixels followed by two equal ones give raw 2 (0x01) then run 2.
TEST(FakeTgaWriterTest, PacksRowsApartAndSplitsLongPacketsAndDecodesBack) {
  struct Case {
    const char* what;
    int32_t width, height;
    std::function<QByteArray(int32_t x, int32_t y)> pixel;
    QByteArray packetHeads;  // every packet head byte, in order
  };
  const auto same = [](int32_t, int32_t) { return Px(5, 6, 7, 8); };
  const auto ramp = [](int32_t x, int32_t y) { return Px(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255); };
  const Case cases[] = {
      {"a run never crosses a row end", 2, 2, same, QByteArray("\x81\x81")},
      {"runs longer than 128 are split", 130, 1, same, QByteArray("\xFF\x81")},
      {"raw stretches longer than 128 are split", 130, 1, ramp, QByteArray("\x7F\x01")},
      {"a lone pixel between runs", 5, 1,
       [](int32_t x, int32_t) { return x == 2 ? Px(1, 1, 1, 1) : Px(0, 0, 0, 0); }, QByteArray("\x81\x00\x81", 3)},
      {"raw stops where a run starts", 4, 1,
       [](int32_t x, int32_t) { return x < 2 ? Px(static_cast<uint8_t>(x), 0, 0, 9) : Px(3, 3, 3, 3); },
       QByteArray("\x01\x81")},
  };
  for (const Case& c : cases) {
    QByteArray pixels;
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) pixels += c.pixel(x, y);
    const QByteArray tga = Tga_EncodeRle(c.width, c.height, pixels, true);
    ASSERT_FALSE(tga.isEmpty()) << c.what;

    // Walk the packets to collect their heads.
    QByteArray heads;
    // Packets start right after the 18-byte header; a run packet holds one 4-byte pixel and a raw
    // packet holds n of them.
    qsizetype i = 18;
    int64_t done = 0;
    // The product is taken in 64 bits so that large sizes cannot overflow int32.
    while (done < int64_t{c.width} * c.height) {
      const uint8_t h = static_cast<uint8_t>(tga.at(i));
      heads += static_cast<char>(h);
      const int n = (h & 0x7F) + 1;
      i += 1 + ((h & 0x80) ? 4 : 4 * n);
      done += n;
    }
    EXPECT_EQ(heads.toHex(), c.packetHeads.toHex()) << c.what;

    TgaPicture pic;
    QString error;
    // Decoding must give back the exact pixels and the pre-multiplied flag.
    ASSERT_TRUE(decodeTga(tga, &pic, &error)) << c.what << ": " << error.toStdString();
    EXPECT_EQ(pic.width, c.width);
    EXPECT_EQ(pic.height, c.height);
    EXPECT_TRUE(pic.preMultiplied);
    EXPECT_EQ(pic.pixels, pixels) << c.what;
  }
}

// Zero width, zero height and width 32768 are refused, as is a 2x2 picture given 15 bytes instead
// of 16.
TEST(FakeTgaWriterTest, RefusesSizesItCannotWrite) {
  EXPECT_TRUE(Tga_EncodeRle(0, 1, {}, true).isEmpty());
  EXPECT_TRUE(Tga_EncodeRle(1, 0, {}, true).isEmpty());
  EXPECT_TRUE(Tga_EncodeRle(32768, 1, QByteArray(32768 * 4, '\0'), true).isEmpty());
  EXPECT_TRUE(Tga_EncodeRle(2, 2, QByteArray(15, '\0'), true).isEmpty());
}

// ------------------------------------------------------------- names, package

TEST(FakeExportNamesTest, RenderNamesCarryTargetFrameNightZoomAndViewWhereTheIntakeReadsThem) {
  struct Case {
    int32_t target, frame;
    bool night;
    int32_t zoom, view;
    const char* name;
  };
  const Case cases[] = {
      {3, 12, false, 2, 0, "Render03_000012_Day___Z3E.TGA"},
      {0, 0, true, 0, 1, "Render00_000000_Night_Z1S.TGA"},
      {15, 999, true, 4, 2, "Render15_000999_Night_Z5W.TGA"},
      {0, -1, false, 3, 3, "Render00_CGF____Day___Z4N.TGA"},
  };
  for (const Case& c : cases) {
    // In the cases, the target has two digits, the frame six digits or CGF____ for -1, Day___ or
    // Night_ at one width, Z then zoom + 1, and view 0, 1, 2, 3 as E, S, W, N.
    const QString name = FakeRender_Name(c.target, c.frame, c.night, c.zoom, c.view);
    EXPECT_EQ(name, QLatin1String(c.name));
    RenderKey key;
    ASSERT_TRUE(Parse_RenderName(name, key)) << c.name;
    // The target is read from the name's digits, not from the parsed key.
    EXPECT_EQ(renderTargetDigits(name), QStringLiteral("%1").arg(c.target, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(key.frame, c.frame);
    EXPECT_EQ(key.Night, c.night);
    EXPECT_EQ(key.zoom, c.zoom);
    EXPECT_EQ(key.view, c.view);
  }
}

TEST(FakeExportNamesTest, TheModelPackageGivesNameGroupAndSizeToTheProgramsReaders) {
  struct Case {
    const char* model;
    uint32_t group;
    ModelSize dims;
  };
  // The cases cover the largest group, a name with a dot and a space, and fractional sizes.
  const Case cases[] = {
      {"Fountain", 0x5AC4F00D, {16, 12.5, 8.25}},
      {"A", 0x00000001, {1.234567, 0.5, 100}},
      {"Clock.Tower v2", 0xFFFFFFFF, {24, 30.75, 24}},
  };
  for (const Case& c : cases) {
    const QString file = FakeModel_FileName(QLatin1String(c.model), c.group);
    EXPECT_TRUE(file.endsWith(QLatin1String(".SC4Model"))) << c.model;
    QString name, group;
    ASSERT_TRUE(modelNameFromFile(file, name)) << file.toStdString();
    EXPECT_EQ(name, QLatin1String(c.model));
    ASSERT_TRUE(modelGroupIdFromFile(file, group)) << file.toStdString();
    // The group comes back as eight upper-case, zero-padded hex digits: 0x00000001 gives
    // "00000001".
    EXPECT_EQ(group, QStringLiteral("%1").arg(c.group, 8, 16, QLatin1Char('0')).toUpper());

    const QByteArray package = FakeModel_Package(QLatin1String(c.model), c.group, c.dims);
    DbpfPackage pkg;
    QString error;
    ASSERT_TRUE(parseDbpf(package, pkg, &error)) << error.toStdString();
    // The package has a DBPF header of major version 1 with index version 7 and one model entry,
    // and it has no directory entry.
    EXPECT_EQ(QByteArray(pkg.header.Magic, 4), QByteArray("DBPF"));
    EXPECT_EQ(pkg.header.MajorVersion, 1u);
    EXPECT_EQ(pkg.header.IndexMajorVersion, 7u);
    ASSERT_EQ(pkg.index.size(), 1);
    EXPECT_EQ(pkg.index[0].Type, kTypeModel);
    EXPECT_EQ(pkg.index[0].Group, c.group);
    EXPECT_EQ(pkg.index[0].Instance, kFakeModelInstance);
    EXPECT_TRUE(pkg.dir.isEmpty());
    // The sizes start at -1 so that a parse that writes nothing fails the compare.
    ModelSize dims{-1, -1, -1};
    ASSERT_TRUE(parseModelSize(package, dims, &error)) << error.toStdString();
    EXPECT_EQ(dims, c.dims) << c.model;
  }
}

TEST(FakeExportNamesTest, TargetGridFollowsTheDefaultLayout) {
  // Rows x columns of the default order strings for 1 to 10 targets.
  const FakeGrid expected[] = {{1, 1}, {2, 1}, {2, 2}, {2, 2}, {3, 2}, {3, 2}, {3, 3}, {3, 3}, {3, 3}, {4, 3}};
  for (int n = 1; n <= 10; ++n) {
    const FakeGrid g = FakeTarget_Grid(n);
    EXPECT_EQ(g.rows, expected[n - 1].rows) << n;
    EXPECT_EQ(g.Cols, expected[n - 1].Cols) << n;
  }
}

// ---------------------------------------------------------------- export set

struct TargetPic {
  // A target may lack a night picture, so each picture has its own flag.
  TgaPicture day, night;
  bool hasDay = false, hasNight = false;
};

// Everything written, decoded and grouped by (frame, zoom, view) and target.
struct ReadSet {
  QStringList files;
  // For example, the key "-1/0/0" holds the frame -1 set at zoom 0, view 0.
  QHash<QString, QHash<QString, TargetPic>> byKey;  // "frame/zoom/view" -> target -> pictures
};

QString KeyText(int32_t frame, int32_t zoom, int32_t view) { return QStringLiteral("%1/%2/%3").arg(frame).arg(zoom).arg(view); }

void ReadExport(const QString& folder, ReadSet* set) {
  // The file list holds every file, including the package and marker; only *.TGA files are decoded
  // below.
  set->files = QDir(folder).entryList(QDir::Files, QDir::Name);
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.TGA")}, QDir::Files, QDir::Name)) {
    RenderKey key;
    ASSERT_TRUE(Parse_RenderName(name, key)) << name.toStdString();
    TgaPicture pic;
    QString error;
    ASSERT_TRUE(decodeTga(ReadAll(folder + "/" + name), &pic, &error)) << name.toStdString() << ": " << error.toStdString();
    EXPECT_TRUE(pic.preMultiplied) << name.toStdString();
    // The target key is the name's two-digit text, such as "03".
    TargetPic& t = set->byKey[KeyText(key.frame, key.zoom, key.view)][renderTargetDigits(name)];
    if (key.Night) {
      // A second day or night picture for the same key and target is reported.
      EXPECT_FALSE(t.hasNight) << name.toStdString();
      t.night = pic;
      t.hasNight = true;
    } else {
      EXPECT_FALSE(t.hasDay) << name.toStdString();
      t.day = pic;
      t.hasDay = true;
    }
  }
}

int64_t ColourSum(const TgaPicture& pic) {
  int64_t sum = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(pic.pixels.constData());
  // Alpha is left out; the i + 3 bound skips any incomplete last pixel.
  for (qsizetype i = 0; i + 3 < pic.pixels.size(); i += 4) sum += p[i] + p[i + 1] + p[i + 2];
  return sum;
}

// The box of pixels with colour, in picture rows as stored (bottom row first).
struct Extent {
  // The starting values leave right below left when no pixel has colour.
  int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
};
Extent ColourExtent(const TgaPicture& pic) {
  Extent e;
  for (int32_t y = 0; y < pic.height; ++y)
    for (int32_t x = 0; x < pic.width; ++x) {
      const unsigned char* p = pic.row(y) + 4 * x;
      // A pixel whose B, G and R are all zero counts as having no colour.
      if (p[0] + p[1] + p[2] == 0) continue;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
    }
  return e;
}

TEST(FakeExportTest, WritesACompleteSetThatTheProgramsReadersTakeIn) {
  struct Case {
    const char* what;
    FakeExportSpec spec;
  };
  // small keeps the default target count with night on; large has four targets and day only; odd
  // copies small with three targets and two frames.
  FakeExportSpec small;
  small.modelName = QStringLiteral("Windmill");
  small.groupId = 0x1234ABCD;
  small.frameCount = 3;
  small.Night = true;
  FakeExportSpec large;
  large.modelName = QStringLiteral("Big.Wheel");
  large.frameCount = 1;
  large.Night = false;
  large.Targets = 4;
  large.Seed = 77;
  FakeExportSpec odd = small;
  odd.Targets = 3;
  odd.frameCount = 2;
  const Case cases[] = {{"one target, night", small}, {"four targets, day only", large}, {"three targets", odd}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FakeExportSpec& spec = c.spec;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString temp = dir.path() + "/temp";
    QStringList written;
    QString error;
    // written lists the files in the order they were written.
    ASSERT_TRUE(Write_FakeExport(spec, temp, &error, &written)) << error.toStdString();

    ReadSet set;
    ReadExport(temp, &set);
    // ASSERTs inside ReadExport return only from that helper, so the test stops here itself.
    if (HasFatalFailure()) return;

    // The marker is written last; one package; the rest are renders.
    EXPECT_EQ(written.last(), QLatin1String(kFakeMarkerName));
    // Exactly one file matches the marker pattern.
    EXPECT_EQ(QDir(temp).entryList({QStringLiteral("EXPEND*.gmax")}, QDir::Files).size(), 1);
    const QStringList packages = QDir(temp).entryList({QStringLiteral("*.SC4Model")}, QDir::Files);
    ASSERT_EQ(packages.size(), 1);
    QString name, group;
    ASSERT_TRUE(modelNameFromFile(packages[0], name));
    EXPECT_EQ(name, spec.modelName);
    ASSERT_TRUE(modelGroupIdFromFile(packages[0], group));
    // The group text is read back as hex to compare with the number.
    EXPECT_EQ(group.toUInt(nullptr, 16), spec.groupId);
    ModelSize dims;
    ASSERT_TRUE(parseModelSize(ReadAll(temp + "/" + packages[0]), dims, &error)) << error.toStdString();
    EXPECT_EQ(dims, FakeExport_ModelSize(spec));
    EXPECT_GT(dims.width, 0);

    // 20 records per frame 0..N and for the centre marker set.
    const int32_t lastFrame = spec.frameCount - 1;
    EXPECT_EQ(set.byKey.size(), 20 * (lastFrame + 2));
    const int32_t perNight = spec.Night ? 2 : 1;
    // Zooms 0 to 3 have one target and zoom 4 has Targets: for small, with 3 frames and night, 4 *
    // 4 * (4 + 1) * 2 = 160 renders, plus package and marker, makes 162.
    const int32_t renders = (lastFrame + 2) * 4 * (4 + spec.Targets) * perNight;
    EXPECT_EQ(set.files.size(), renders + 2);
    EXPECT_EQ(written.size(), set.files.size());

    for (int32_t frame = -1; frame <= lastFrame; ++frame)
      for (int32_t zoom = 0; zoom < 5; ++zoom)
        for (int32_t view = 0; view < 4; ++view) {
          SCOPED_TRACE(KeyText(frame, zoom, view).toStdString());
          const auto record = set.byKey.value(KeyText(frame, zoom, view));
          const int32_t targets = zoom == 4 ? spec.Targets : 1;
          ASSERT_EQ(record.size(), targets);
          int64_t colour = 0;
          for (int32_t t = 0; t < targets; ++t) {
            const TargetPic& p = record.value(QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0')));
            ASSERT_TRUE(p.hasDay);
            EXPECT_EQ(p.hasNight, spec.Night);
            // Multi-target pictures are 256 square; single-target sides double with each zoom: 16,
            // 32, 64, 128, 256.
            const int32_t size = targets > 1 ? 256 : (16 << zoom);
            EXPECT_EQ(p.day.width, size);
            EXPECT_EQ(p.day.height, size);
            if (p.hasNight) {
              EXPECT_EQ(p.night.width, p.day.width);
              EXPECT_EQ(p.night.height, p.day.height);
              // The frame -1 set is left out; only real frames must show night apart from day and
              // darker.
              if (frame >= 0) {
                EXPECT_NE(p.night.pixels, p.day.pixels);
                EXPECT_LT(ColourSum(p.night), ColourSum(p.day));
              }
            }
            colour += ColourSum(p.day);
          }
          EXPECT_GT(colour, 0) << "every picture shows something";
        }

    // The centre marker is a small dot in the middle of a single-target picture.
    for (int32_t zoom = 0; zoom < 4; ++zoom) {
      const TgaPicture& marker = set.byKey.value(KeyText(-1, zoom, 0)).value("00").day;
      const Extent e = ColourExtent(marker);
      const int32_t size = 16 << zoom;
      EXPECT_LE(e.right - e.left, std::max(2, size / 16)) << zoom;
      EXPECT_LE(e.left, size / 2);
      EXPECT_GE(e.right, size / 2 - 1);
      EXPECT_LE(e.top, size / 2);
      EXPECT_GE(e.bottom, size / 2 - 1);
    }

    // Views look different; frames move.
    const auto day = [&](int32_t frame, int32_t zoom, int32_t view) {
      return set.byKey.value(KeyText(frame, zoom, view)).value("00").day.pixels;
    };
    // At zoom 3, each other view must differ from view 0, and frame 1 from frame 0 when there are
    // at least two frames.
    for (int32_t view = 1; view < 4; ++view) EXPECT_NE(day(0, 3, 0), day(0, 3, view)) << view;
    if (lastFrame >= 1) {
      EXPECT_NE(day(0, 3, 0), day(1, 3, 0));
    }
  }
}

TEST(FakeExportTest, ASeedChangesThePicturesAndTheSameSpecWritesTheSameBytes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  FakeExportSpec spec;
  spec.frameCount = 1;
  spec.Night = false;
  // Two writes of one spec must give the same bytes and a seed of 5 must change them, compared on
  // the render of target 0, frame 0, day, zoom 3, view 1.
  ASSERT_TRUE(Write_FakeExport(spec, dir.path() + "/a"));
  ASSERT_TRUE(Write_FakeExport(spec, dir.path() + "/b"));
  spec.Seed = 5;
  ASSERT_TRUE(Write_FakeExport(spec, dir.path() + "/c"));
  const QString name = FakeRender_Name(0, 0, false, 3, 1);
  EXPECT_EQ(ReadAll(dir.path() + "/a/" + name), ReadAll(dir.path() + "/b/" + name));
  EXPECT_NE(ReadAll(dir.path() + "/a/" + name), ReadAll(dir.path() + "/c/" + name));
}

TEST(FakeExportTest, RefusesABadSpecOrAnUnwritableFolderWithoutWritingAMarker) {
  struct Case {
    const char* what;
    std::function<void(FakeExportSpec&)> change;
    const char* reasonHas;
  };
  const Case cases[] = {
      {"empty model name", [](FakeExportSpec& s) { s.modelName.clear(); }, "empty"},
      {"a dash would end the name early", [](FakeExportSpec& s) { s.modelName = "Big-Wheel"; }, "-"},
      {"a path separator", [](FakeExportSpec& s) { s.modelName = "a/b"; }, "/"},
      {"a backslash", [](FakeExportSpec& s) { s.modelName = "a\\b"; }, "\\"},
      {"no frames", [](FakeExportSpec& s) { s.frameCount = 0; }, "frame count"},
      {"too many frames", [](FakeExportSpec& s) { s.frameCount = kFakeMaxFrames + 1; }, "frame count"},
      {"no targets", [](FakeExportSpec& s) { s.Targets = 0; }, "target count"},
      {"too many targets", [](FakeExportSpec& s) { s.Targets = kFakeMaxTargets + 1; }, "target count"},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeExportSpec spec;
    c.change(spec);
    QString error;
    // Each bad spec fails both the check and the write, with a reason holding the given text, and
    // the folder is never made.
    EXPECT_FALSE(FakeExport_Check(spec, &error)) << c.what;
    error.clear();
    EXPECT_FALSE(Write_FakeExport(spec, dir.path() + "/temp", &error)) << c.what;
    EXPECT_TRUE(error.contains(QLatin1String(c.reasonHas))) << c.what << ": " << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.path() + "/temp")) << c.what;
  }

  // A folder whose parent is a regular file cannot be made.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Put(dir.path() + "/file", "x");
  QString error;
  // The folder cannot be made under a regular file, so the write fails with a reason.
  EXPECT_FALSE(Write_FakeExport(FakeExportSpec{}, dir.path() + "/file/temp", &error));
  EXPECT_FALSE(error.isEmpty());

  // A folder where the package should go stops the set before its marker.
  const QString temp = dir.path() + "/temp";
  FakeExportSpec spec;
  // A folder holding the first render's name makes that write fail, so no marker follows.
  ASSERT_TRUE(QDir().mkpath(temp + "/" + FakeRender_Name(0, 0, false, 0, 0)));
  error.clear();
  EXPECT_FALSE(Write_FakeExport(spec, temp, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(temp + "/" + kFakeMarkerName));
}

TEST(FakeExportTest, TheIntakeTakesTheSetInWhole) {
  struct Case {
    const char* what;
    int32_t frames;
    bool night;
    int32_t targets;
  };
  const Case cases[] = {{"night, one target", 3, true, 1}, {"day only, four targets", 2, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The presenter records each message title and answers 1 so the intake never waits; the test
    // expects no messages at all.
    Reset_ProgramState();
    QStringList shown;
    SetMsgPresenter([&shown](MsgRec& m) {
      shown << m.title;
      m.answer = 1;
    });
    // The intake reads the set from the temp folder held in App.
    App.folders.temp = dir.path() + "/temp";
    App.folders.roz = dir.path() + "/ROZ";
    ASSERT_TRUE(QDir().mkpath(App.folders.roz));
    FakeExportSpec spec;
    spec.modelName = QStringLiteral("Fake.Mill");
    spec.groupId = 0x00C0FFEE;
    spec.frameCount = c.frames;
    spec.Night = c.night;
    spec.Targets = c.targets;
    QString error;
    ASSERT_TRUE(Write_FakeExport(spec, App.folders.temp, &error)) << error.toStdString();

    HostJobContext context;
    RenderTally tally;
    ASSERT_EQ(Import_TGA(context, tally), kIntakeOk);
    ASSERT_EQ(Check_TGAset(context, tally), kIntakeOk);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(", ").toStdString();
    EXPECT_EQ(App.set.modelName, spec.modelName);
    EXPECT_EQ(App.set.groupIdText, "00C0FFEE");
    // After intake the frame count is one lower than the spec's: 3 frames give 2.
    EXPECT_EQ(App.set.frameCount, c.frames - 1);
    EXPECT_EQ(App.set.nightPresent, c.night);
    EXPECT_EQ(App.set.modelSize, FakeExport_ModelSize(spec));
    // 20 records per frame plus the frame -1 set: 3 frames give 80.
    ASSERT_EQ(tally.count, 20 * (c.frames + 1));
    for (int32_t i = 0; i < tally.count; ++i) {
      const PictureRecord& rec = App.set.pics[i];
      const int32_t targets = rec.zoom == 4 ? c.targets : 1;
      EXPECT_EQ(rec.targetCount, targets) << i;
      // Every frame's picture shows something in its first target.
      if (rec.frame >= 0) {
        // A right edge of 0 or more means the first target's box was found.
        EXPECT_GE(rec.targetBoxes[0].right, 0) << i;
      }
    }

    // What the BAT run does next: the set is written and read back whole.
    App.set.frameCount += 1;
    App.set.picCount = tally.count;
    ASSERT_TRUE(writeAnimInf(App.set, App.MaxTrimSize, App.set.folder));
    EXPECT_TRUE(readActiveAnimInf(App.set.folder));
    ASSERT_TRUE(Commit_IntakeFolder(&error)) << error.toStdString();
    // The committed folder is named from the model name up to its dot: Fake.Mill goes to Fake.
    EXPECT_TRUE(QFileInfo(App.folders.roz + "/Fake/Anim.inf").isFile());
    // The presenter captures shown, which ends with this loop pass, so it is cleared before the
    // state is reset.
    SetMsgPresenter({});
    Reset_ProgramState();
  }
}

// ------------------------------------------------------------------ launcher

TEST(FakeLauncherTest, SpecOptionsRoundTripAndBadValuesAreRefused) {
  FakeExportSpec spec;
  spec.modelName = "Clock Tower";
  spec.groupId = 0xDEADBEEF;
  spec.frameCount = 12;
  spec.Night = false;
  spec.Targets = 6;
  // The seed lies above the largest signed 32-bit value, testing the unsigned top of the range.
  spec.Seed = 4000000000u;
  FakeExportSpec back;
  QStringList rest;
  QString error;
  // Unknown words around the options must come back in rest in their order.
  ASSERT_TRUE(FakeSpec_Parse(QStringList{"--export"} + FakeSpec_Arguments(spec) + QStringList{"/x"}, &back, &rest, &error))
      << error.toStdString();
  EXPECT_EQ(back.modelName, spec.modelName);
  EXPECT_EQ(back.groupId, spec.groupId);
  EXPECT_EQ(back.frameCount, spec.frameCount);
  EXPECT_EQ(back.Night, spec.Night);
  EXPECT_EQ(back.Targets, spec.Targets);
  EXPECT_EQ(back.Seed, spec.Seed);
  EXPECT_EQ(rest, (QStringList{"--export", "/x"}));

  FakeExportSpec plain;
  // Group digits are hex with no prefix: "abc" is 2748.
  ASSERT_TRUE(FakeSpec_Parse({"--group", "abc"}, &plain, &rest, &error));
  EXPECT_EQ(plain.groupId, 0xABCu);

  // Refused: a missing value, a word, "0x" with no digits, nine hex digits past 32 bits, a
  // negative seed and a fractional target count.
  const QStringList bad[] = {{"--frames"}, {"--frames", "many"}, {"--group", "0x"}, {"--group", "123456789"},
                             {"--seed", "-1"}, {"--targets", "1.5"}};
  for (const QStringList& args : bad) {
    FakeExportSpec untouched;
    error.clear();
    EXPECT_FALSE(FakeSpec_Parse(args, &untouched, &rest, &error)) << args.join(' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(untouched.frameCount, FakeExportSpec{}.frameCount);
  }
}

TEST(FakeLauncherTest, InstallWritesTheLauncherAndPlaceholdersButKeepsScriptsThatAreThere) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString bat = dir.path() + "/gmax dir/gamepacks/BAT";
  // The program's copy is installed for TB2Main.ms, and the BAT's own
  // TB2MainUI.ms waits in its backup: neither may be touched.
  Put(bat + "/scripts/TB2Main.ms", "--SC4ROZ TB2Main.ms\n");
  Put(bat + "/scripts/BAK_TB2Main.ms", "-- the BAT's own\n");
  Put(bat + "/scripts/BAK_TB2MainUI.ms", "-- the BAT's own UI\n");

  FakeExportSpec spec;
  spec.modelName = "It's";
  QString error;
  // Paths with spaces test the quoting of the launcher script.
  ASSERT_TRUE(Install_FakeBat(bat, "/opt/fake bat/sc4roz-fakebat", spec, &error)) << error.toStdString();

  EXPECT_TRUE(QFileInfo(bat + "/temp").isDir());
  EXPECT_EQ(ReadAll(bat + "/scripts/TB2Main.ms"), QByteArray("--SC4ROZ TB2Main.ms\n"));
  EXPECT_FALSE(QFile::exists(bat + "/scripts/TB2MainUI.ms"));
  const QByteArray mill = ReadAll(bat + "/scripts/BuildingMill.ms");
  ASSERT_FALSE(mill.isEmpty());
  EXPECT_FALSE(mill.startsWith("--SC4ROZ"));

  const QString launcher = bat + "/SC4BatLauncher.exe";
  const QByteArray script = ReadAll(launcher);
  EXPECT_TRUE(script.startsWith("#!/bin/sh\n"));
  EXPECT_TRUE(QFileInfo(launcher).isExecutable());
  EXPECT_TRUE(script.contains("exec '/opt/fake bat/sc4roz-fakebat' --launcher '" + QFile::encodeName(bat) + "'"))
      << script.toStdString();
  // A single quote is written as 'It'\''s' so the shell reads it back as It's.
  EXPECT_TRUE(script.contains("'--name' 'It'\\''s'")) << script.toStdString();

  // A bad spec installs nothing.
  spec.frameCount = 0;
  // The spec is checked before any folder is made, so none appears.
  EXPECT_FALSE(Install_FakeBat(dir.path() + "/other", "/x", spec, &error));
  EXPECT_FALSE(QFile::exists(dir.path() + "/other"));
}

// The condition is polled every 10 ms until the deadline, then tried once more so a change at the
// last moment still counts.
bool WaitFor(const std::function<bool()>& condition, int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    if (condition()) return true;
    QThread::msleep(10);
  }
  return condition();
}

const QString kFakeBatProgram = QStringLiteral(ROZ_BINARY_DIR "/sc4roz-fakebat");

TEST(FakeLauncherTest, TheInstalledLauncherShowsGmaxWhileItExportsAndThenEnds) {
  ASSERT_TRUE(QFileInfo(kFakeBatProgram).isExecutable()) << kFakeBatProgram.toStdString();
  // The guard is made before qputenv changes the variable.
  EnvGuard gmaxTime(kFakeGmaxMsVariable);
  qputenv(kFakeGmaxMsVariable, "700");

  struct Case {
    const char* what;
    bool linkToProgram;  // else the installed script
  };
  const Case cases[] = {{"installed script", false}, {"link to the program", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bat = dir.path() + "/fake gmax/gamepacks/BAT";
    // The link runs the program without options: the default spec.
    FakeExportSpec spec;
    if (!c.linkToProgram) {
      spec.modelName = QStringLiteral("Mill 'n' Wheel");
      spec.frameCount = 2;
      spec.groupId = 0x0BADCAFE;
    }
    QString error;
    if (c.linkToProgram) {
      // Without install, the link case makes the temp folder itself.
      ASSERT_TRUE(QDir().mkpath(bat + "/temp"));
      ASSERT_TRUE(QFile::link(kFakeBatProgram, bat + "/SC4BatLauncher.exe"));
    } else {
      ASSERT_TRUE(Install_FakeBat(bat, kFakeBatProgram, spec, &error)) << error.toStdString();
    }

    ASSERT_TRUE(Start_BatLauncher(bat + "/SC4BatLauncher.exe", &error)) << error.toStdString();
    EXPECT_TRUE(WaitFor([] { return Gmax_WindowPresent(); }, 20000)) << "gmax never appeared";
    EXPECT_TRUE(WaitFor([] { return !Gmax_WindowPresent(); }, 30000)) << "gmax never closed";

    // By the time gmax has gone the export is whole.
    const QString temp = bat + "/temp";
    EXPECT_TRUE(QFile::exists(temp + "/" + kFakeMarkerName));
    EXPECT_TRUE(QFile::exists(temp + "/" + FakeModel_FileName(spec.modelName, spec.groupId)));
    // With one target and night renders: 2 frames plus the frame -1 set give 3 * 4 * 5 * 2 = 120.
    EXPECT_EQ(QDir(temp).entryList({QStringLiteral("*.TGA")}, QDir::Files).size(), (spec.frameCount + 1) * 4 * 5 * 2);
  }
}

}  // namespace

}  // namespace roz
