// The stand-in BAT's export: render and package names, the whole export set
// and its intake.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include "core/messages.h"
#include "fakebat/fake_export.h"
#include "fakebat/fake_model_package.h"
#include "fakebat/fake_render.h"
#include "fakebat/tga_writer.h"
#include "fakebat_fixture.h"
#include "formats/dbpf.h"
#include "formats/frame_file_name.h"
#include "formats/frame_picture.h"
#include "formats/model_package.h"
#include "formats/tga.h"
#include "framesets/intake/intake.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/picture_record_growth.h"
#include "support/recording_job_context.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace fakebatfix;

// ------------------------------------------------------------- names, package

TEST(FakeExportNamesTest, RenderNamesCarryTargetFrameNightZoomAndViewWhereTheIntakeReadsThem) {
  struct Case {
    int32_t target, frame;
    bool night;
    int32_t zoom, view;
    const char* name;
  };
  // Zoom is written one higher (zoom 2 gives Z3), views 0 to 3 become E, S, W, N, and Day is
  // padded with underscores to the width of Night. Frame -1 is written as CGF plus underscores
  // instead of six digits.
  const Case cases[] = {
      {3, 12, false, 2, 0, "Render03_000012_Day___Z3E.TGA"},
      {0, 0, true, 0, 1, "Render00_000000_Night_Z1S.TGA"},
      {15, 999, true, 4, 2, "Render15_000999_Night_Z5W.TGA"},
      {0, -1, false, 3, 3, "Render00_CGF____Day___Z4N.TGA"},
  };
  // Every name must parse back to the same key. renderTargetDigits gives the target as two
  // zero-padded digits, for example 3 gives "03".
  for (const Case& c : cases) {
    const QString name = fakeRenderName(c.target, c.frame, c.night, c.zoom, c.view);
    EXPECT_EQ(name, QLatin1String(c.name));
    RenderKey key;
    ASSERT_TRUE(parseRenderName(name, key)) << c.name;
    EXPECT_EQ(renderTargetDigits(name), QStringLiteral("%1").arg(c.target, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(key.frame, c.frame);
    EXPECT_EQ(key.night, c.night);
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
  // The groups include 1 and 0xFFFFFFFF to test padding and the top of the range. The model names
  // include dots and a space, which must survive the file name.
  const Case cases[] = {
      {"Fountain", 0x5AC4F00D, {16, 12.5, 8.25}},
      {"A", 0x00000001, {1.234567, 0.5, 100}},
      {"Clock.Tower v2", 0xFFFFFFFF, {24, 30.75, 24}},
  };
  for (const Case& c : cases) {
    const QString file = fakeModelFileName(QLatin1String(c.model), c.group);
    EXPECT_TRUE(file.endsWith(QLatin1String(".SC4Model"))) << c.model;
    QString name, group;
    ASSERT_TRUE(modelNameFromFile(file, name)) << file.toStdString();
    EXPECT_EQ(name, QLatin1String(c.model));
    ASSERT_TRUE(modelGroupIdFromFile(file, group)) << file.toStdString();
    // The group text is eight upper-case hex digits, so 0x00000001 reads back as "00000001".
    EXPECT_EQ(group, QStringLiteral("%1").arg(c.group, 8, 16, QLatin1Char('0')).toUpper());

    const QByteArray package = fakeModelPackage(QLatin1String(c.model), c.group, c.dims);
    DbpfPackage pkg;
    QString error;
    ASSERT_TRUE(parseDbpf(package, pkg, &error)) << error.toStdString();
    EXPECT_EQ(QByteArray(pkg.header.Magic, 4), QByteArray("DBPF"));
    EXPECT_EQ(pkg.header.MajorVersion, 1u);
    EXPECT_EQ(pkg.header.IndexMajorVersion, 7u);
    ASSERT_EQ(pkg.index.size(), 1);
    EXPECT_EQ(pkg.index[0].Type, kTypeModel);
    EXPECT_EQ(pkg.index[0].Group, c.group);
    EXPECT_EQ(pkg.index[0].Instance, kFakeModelInstance);
    EXPECT_TRUE(pkg.dir.isEmpty());
    // The sizes start at -1, so a parse that leaves them unset cannot pass the equality below.
    ModelSize dims{-1, -1, -1};
    ASSERT_TRUE(parseModelSize(package, dims, &error)) << error.toStdString();
    EXPECT_EQ(dims, c.dims) << c.model;
  }
}

TEST(FakeExportNamesTest, TargetGridFollowsTheDefaultLayout) {
  // Rows x columns of the default order strings for 1 to 10 targets.
  const FakeGrid expected[] = {{1, 1}, {2, 1}, {2, 2}, {2, 2}, {3, 2}, {3, 2}, {3, 3}, {3, 3}, {3, 3}, {4, 3}};
  // rows times cols is never less than n, for example 5 targets give 3 x 2 = 6 cells and 10 give 4
  // x 3 = 12.
  for (int n = 1; n <= 10; ++n) {
    const FakeGrid g = fakeTargetGrid(n);
    EXPECT_EQ(g.rows, expected[n - 1].rows) << n;
    EXPECT_EQ(g.cols, expected[n - 1].cols) << n;
  }
}

// ---------------------------------------------------------------- export set

struct TargetPic {
  TgaPicture day, night;
  // The flags record which picture was found, so a second render for the same key and target is
  // caught in ReadExport.
  bool hasDay = false, hasNight = false;
};

// Everything written, decoded and grouped by (frame, zoom, view) and target.
struct ReadSet {
  // Every file in the folder, sorted by name, including the package and the marker.
  QStringList files;
  QHash<QString, QHash<QString, TargetPic>> byKey;  // "frame/zoom/view" -> target -> pictures
};

// For example frame -1, zoom 3, view 0 gives "-1/3/0".
QString KeyText(int32_t frame, int32_t zoom, int32_t view) {
  return QStringLiteral("%1/%2/%3").arg(frame).arg(zoom).arg(view);
}

// Its ASSERTs end only this helper, which is why the caller checks HasFatalFailure before using
// the result.
void ReadExport(const QString& folder, ReadSet* set) {
  set->files = QDir(folder).entryList(QDir::Files, QDir::Name);
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.TGA")}, QDir::Files, QDir::Name)) {
    RenderKey key;
    ASSERT_TRUE(parseRenderName(name, key)) << name.toStdString();
    TgaPicture pic;
    QString error;
    ASSERT_TRUE(decodeTga(ReadAll(folder + "/" + name), &pic, &error))
        << name.toStdString() << ": " << error.toStdString();
    EXPECT_TRUE(pic.preMultiplied) << name.toStdString();
    TargetPic& t = set->byKey[KeyText(key.frame, key.zoom, key.view)][renderTargetDigits(name)];
    if (key.night) {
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

// Adds the first three bytes of each four-byte pixel and leaves out the fourth. The loop stops
// before a trailing group of fewer than four bytes.
int64_t ColourSum(const TgaPicture& pic) {
  int64_t sum = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(pic.pixels.constData());
  for (qsizetype i = 0; i + 3 < pic.pixels.size(); i += 4) sum += p[i] + p[i + 1] + p[i + 2];
  return sum;
}

// The box of pixels with colour, in picture rows as stored (bottom row first).
struct Extent {
  // The edges start inverted, so a picture with no coloured pixel keeps left at INT32_MAX and
  // right at -1.
  int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
};
Extent ColourExtent(const TgaPicture& pic) {
  Extent e;
  for (int32_t y = 0; y < pic.height; ++y)
    for (int32_t x = 0; x < pic.width; ++x) {
      const unsigned char* p = pic.row(y) + 4 * x;
      // A pixel counts as coloured when any of its first three bytes is non-zero.
      if (p[0] + p[1] + p[2] == 0) continue;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
    }
  return e;
}

struct ExportCase {
  const char* name;
  FakeExportSpec spec;
};

std::vector<ExportCase> ExportCases() {
  FakeExportSpec small;
  small.modelName = QStringLiteral("Windmill");
  small.groupId = 0x1234ABCD;
  small.frameCount = 3;
  small.night = true;
  FakeExportSpec large;
  large.modelName = QStringLiteral("Big.Wheel");
  large.frameCount = 1;
  large.night = false;
  large.targets = 4;
  large.seed = 77;
  // "odd" copies small's name, group and night setting, then changes it to three targets and two
  // frames.
  FakeExportSpec odd = small;
  odd.targets = 3;
  odd.frameCount = 2;
  return {{"one target, night", small}, {"four targets, day only", large}, {"three targets", odd}};
}

class FakeExportSetTest : public testing::TestWithParam<ExportCase> {};

TEST_P(FakeExportSetTest, WritesACompleteSetThatTheProgramsReadersTakeIn) {
  const ExportCase& c = GetParam();
  const FakeExportSpec& spec = c.spec;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString temp = dir.path() + "/temp";
  QStringList written;
  QString error;
  ASSERT_TRUE(writeFakeExport(spec, temp, &error, &written)) << error.toStdString();

  ReadSet set;
  ReadExport(temp, &set);
  // Any fatal failure inside ReadExport would leave set partly filled, so the test stops here.
  if (HasFatalFailure()) return;

  // The marker is written last; one package; the rest are renders.
  EXPECT_EQ(written.last(), QLatin1String(kFakeMarkerName));
  EXPECT_EQ(QDir(temp).entryList({QStringLiteral("EXPEND*.gmax")}, QDir::Files).size(), 1);
  const QStringList packages = QDir(temp).entryList({QStringLiteral("*.SC4Model")}, QDir::Files);
  ASSERT_EQ(packages.size(), 1);
  QString name, group;
  ASSERT_TRUE(modelNameFromFile(packages[0], name));
  EXPECT_EQ(name, spec.modelName);
  ASSERT_TRUE(modelGroupIdFromFile(packages[0], group));
  EXPECT_EQ(group.toUInt(nullptr, 16), spec.groupId);
  ModelSize dims;
  ASSERT_TRUE(parseModelSize(ReadAll(temp + "/" + packages[0]), dims, &error)) << error.toStdString();
  EXPECT_EQ(dims, fakeExportModelSize(spec));
  EXPECT_GT(dims.width, 0);

  // 20 records per frame 0..N and for the centre marker set.
  const int32_t lastFrame = spec.frameCount - 1;
  // Frames run from -1 (the centre marker) to lastFrame. For example frameCount 3 gives frames -1
  // to 2, that is 4 frames times 5 zooms times 4 views, 80 keys.
  EXPECT_EQ(set.byKey.size(), 20 * (lastFrame + 2));
  const int32_t perNight = spec.night ? 2 : 1;
  // For each frame and view, zooms 0 to 3 give one picture each and zoom 4 gives one per target.
  // For example the "large" row gives (0 + 2) * 4 * (4 + 4) * 1 = 64 renders.
  const int32_t renders = (lastFrame + 2) * 4 * (4 + spec.targets) * perNight;
  // The two extra files are the package and the marker.
  EXPECT_EQ(set.files.size(), renders + 2);
  EXPECT_EQ(written.size(), set.files.size());

  for (int32_t frame = -1; frame <= lastFrame; ++frame)
    for (int32_t zoom = 0; zoom < 5; ++zoom)
      for (int32_t view = 0; view < 4; ++view) {
        SCOPED_TRACE(KeyText(frame, zoom, view).toStdString());
        const auto record = set.byKey.value(KeyText(frame, zoom, view));
        const int32_t targets = zoom == 4 ? spec.targets : 1;
        ASSERT_EQ(record.size(), targets);
        int64_t colour = 0;
        for (int32_t t = 0; t < targets; ++t) {
          const TargetPic& p = record.value(QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0')));
          ASSERT_TRUE(p.hasDay);
          EXPECT_EQ(p.hasNight, spec.night);
          // Split pictures are 256 square. Single-target sizes double with each zoom: 16, 32, 64,
          // 128, 256.
          const int32_t size = targets > 1 ? 256 : (16 << zoom);
          EXPECT_EQ(p.day.width, size);
          EXPECT_EQ(p.day.height, size);
          if (p.hasNight) {
            EXPECT_EQ(p.night.width, p.day.width);
            EXPECT_EQ(p.night.height, p.day.height);
            // Only real frames must differ from their day picture and be darker. The centre-marker
            // frame is not checked this way.
            if (frame >= 0) {
              EXPECT_NE(p.night.pixels, p.day.pixels);
              EXPECT_LT(ColourSum(p.night), ColourSum(p.day));
            }
          }
          colour += ColourSum(p.day);
        }
        // The sum covers all targets of the key, so a single empty target on its own is allowed.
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
    // A missing key or target yields an empty picture, whose pixels would compare equal to any
    // other missing one.
    return set.byKey.value(KeyText(frame, zoom, view)).value("00").day.pixels;
  };
  for (int32_t view = 1; view < 4; ++view) EXPECT_NE(day(0, 3, 0), day(0, 3, view)) << view;
  if (lastFrame >= 1) {
    EXPECT_NE(day(0, 3, 0), day(1, 3, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Specs, FakeExportSetTest, testing::ValuesIn(ExportCases()), test::RowName());

// The same spec must give the same bytes, and only the seed changes between b and c. One day
// render (zoom 3, view 1) is compared.
TEST(FakeExportTest, ASeedChangesThePicturesAndTheSameSpecWritesTheSameBytes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  FakeExportSpec spec;
  spec.frameCount = 1;
  spec.night = false;
  ASSERT_TRUE(writeFakeExport(spec, dir.path() + "/a"));
  ASSERT_TRUE(writeFakeExport(spec, dir.path() + "/b"));
  spec.seed = 5;
  ASSERT_TRUE(writeFakeExport(spec, dir.path() + "/c"));
  const QString name = fakeRenderName(0, 0, false, 3, 1);
  EXPECT_EQ(ReadAll(dir.path() + "/a/" + name), ReadAll(dir.path() + "/b/" + name));
  EXPECT_NE(ReadAll(dir.path() + "/a/" + name), ReadAll(dir.path() + "/c/" + name));
}

// change is applied to a default spec, and reasonHas must appear in the error text.
struct BadSpec {
  const char* name;
  std::function<void(FakeExportSpec&)> change;
  const char* reasonHas;
};

const BadSpec kBadSpecs[] = {
    {"empty model name", [](FakeExportSpec& s) { s.modelName.clear(); }, "empty"},
    {"a dash would end the name early", [](FakeExportSpec& s) { s.modelName = "Big-Wheel"; }, "-"},
    {"a path separator", [](FakeExportSpec& s) { s.modelName = "a/b"; }, "/"},
    {"a backslash", [](FakeExportSpec& s) { s.modelName = "a\\b"; }, "\\"},
    {"no frames", [](FakeExportSpec& s) { s.frameCount = 0; }, "frame count"},
    {"too many frames", [](FakeExportSpec& s) { s.frameCount = kFakeMaxFrames + 1; }, "frame count"},
    {"no targets", [](FakeExportSpec& s) { s.targets = 0; }, "target count"},
    {"too many targets", [](FakeExportSpec& s) { s.targets = kFakeMaxTargets + 1; }, "target count"},
};

class FakeExportBadSpecTest : public testing::TestWithParam<BadSpec> {};

// Both the check and the writer must refuse, and the temp folder must not even be created.
TEST_P(FakeExportBadSpecTest, IsRefusedWithoutWritingAMarker) {
  const BadSpec& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  FakeExportSpec spec;
  c.change(spec);
  QString error;
  EXPECT_FALSE(checkFakeExportSpec(spec, &error)) << c.name;
  // The error is cleared so the text checked below must come from writeFakeExport itself.
  error.clear();
  EXPECT_FALSE(writeFakeExport(spec, dir.path() + "/temp", &error)) << c.name;
  EXPECT_TRUE(error.contains(QLatin1String(c.reasonHas))) << c.name << ": " << error.toStdString();
  EXPECT_FALSE(QFile::exists(dir.path() + "/temp")) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Specs, FakeExportBadSpecTest, testing::ValuesIn(kBadSpecs), test::RowName());

TEST(FakeExportTest, AnUnwritableFolderIsRefusedWithoutWritingAMarker) {
  // A folder whose parent is a regular file cannot be made.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Put leaves a regular file where a folder would have to be made.
  Put(dir.path() + "/file", "x");
  QString error;
  EXPECT_FALSE(writeFakeExport(FakeExportSpec{}, dir.path() + "/file/temp", &error));
  EXPECT_FALSE(error.isEmpty());

  // A folder where the package should go stops the set before its marker.
  const QString temp = dir.path() + "/temp";
  FakeExportSpec spec;
  // A folder takes the file name of the day render for target 0, frame 0, zoom 0 and view 0. That
  // write fails, and because the marker is written last it never appears.
  ASSERT_TRUE(QDir().mkpath(temp + "/" + fakeRenderName(0, 0, false, 0, 0)));
  error.clear();
  EXPECT_FALSE(writeFakeExport(spec, temp, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(temp + "/" + kFakeMarkerName));
}

struct IntakeCase {
  const char* name;
  int32_t frames;
  bool night;
  int32_t targets;
};

class FakeExportIntakeTest : public testing::TestWithParam<IntakeCase> {};

TEST_P(FakeExportIntakeTest, TheIntakeTakesTheSetInWhole) {
  const IntakeCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  WorkFolders folders;
  folders.temp = dir.path() + "/temp";
  folders.roz = dir.path() + "/ROZ";
  ASSERT_TRUE(QDir().mkpath(folders.roz));
  FakeExportSpec spec;
  spec.modelName = QStringLiteral("Fake.Mill");
  spec.groupId = 0x00C0FFEE;
  spec.frameCount = c.frames;
  spec.night = c.night;
  spec.targets = c.targets;
  QString error;
  ASSERT_TRUE(writeFakeExport(spec, folders.temp, &error)) << error.toStdString();

  test::RecordingJobContext context;
  FrameSet set;
  RenderTally tally;
  // The intake runs in two steps, reading the renders and then checking the set; both must finish
  // without asking the user anything.
  ASSERT_EQ(takeInRenders(folders, context, set, tally), IntakeStep::Done);
  ASSERT_EQ(checkRenderSet(context, set, tally), IntakeStep::Done);
  EXPECT_TRUE(context.asked.isEmpty());
  EXPECT_EQ(set.modelName, spec.modelName);
  EXPECT_EQ(set.groupIdText, "00C0FFEE");
  // frameCount holds the last frame number, not a count. For example 3 frames give 2, while the
  // tally holds 20 * (3 + 1) = 80 records including the centre marker.
  EXPECT_EQ(set.frameCount, c.frames - 1);
  EXPECT_EQ(set.nightPresent, c.night);
  EXPECT_EQ(set.modelSize, fakeExportModelSize(spec));
  ASSERT_EQ(tally.count, 20 * (c.frames + 1));
  for (int32_t i = 0; i < tally.count; ++i) {
    const PictureRecord& rec = set.pics[i];
    const int32_t targets = rec.zoom == 4 ? c.targets : 1;
    EXPECT_EQ(rec.targetCount, targets) << i;
    // Every frame's picture shows something in its first target.
    if (rec.frame >= 0) {
      EXPECT_GE(rec.targetBoxes[0].right, 0) << i;
    }
  }

  // What the intake does next: the set is written and read back whole.
  set.frameCount += 1;
  set.picCount = tally.count;
  ASSERT_TRUE(writeAnimInf(set, 124, set.folder));
  std::optional<FrameSetRead> read = readFrameSet(set.folder, 124);
  ASSERT_TRUE(read);
  set = std::move(read->set);
  // The committed folder is expected under ROZ as "Fake", the model name up to its dot.
  ASSERT_TRUE(commitIntakeFolder(set, folders, &error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo(folders.roz + "/Fake/Anim.inf").isFile());
}

INSTANTIATE_TEST_SUITE_P(Sets, FakeExportIntakeTest,
                         testing::Values(IntakeCase{"night, one target", 3, true, 1},
                                         IntakeCase{"day only, four targets", 2, false, 4}),
                         test::RowName());

}  // namespace

}  // namespace roz
