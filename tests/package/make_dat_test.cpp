/*
 * Drives PackageBuild from start to end over a made-up FrameSet. It checks the returned status,
 * the captions and log lines kept by RecordingJobContext, the messages the build asked, the files
 * left in the temp and Plugins folders, and the package as read back through pkgcheck. Each
 * MakeDatTest runs in this order: makeModel fills set_, confirm turns it into options_, and
 * build() creates the one PackageBuild that run() and later inspections share. The context's
 * onYield hook can request a stop once the caption starts with abortAfter_, which lets the
 * parameterised suites stop the build at chosen stages. Other cases inject faults or ID changes
 * between confirm and the first build() call, or call single stages and writePackage directly.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/messages.h"
#include "formats/qfs/qfs.h"
#include "package/confirmed_options.h"
#include "package/dbpf_writer.h"
#include "package/exm_options.h"
#include "package/package_build.h"
#include "package/package_check.h"
#include "package/plane_packing.h"
#include "package/prop_slots.h"
#include "package/solid_picture.h"
#include "support/qt_print.h"
#include "support/recording_job_context.h"
#include "support/row_name.h"

namespace roz {

namespace {

// These match the group and instance ID texts that confirm() fills in, so slot instances and the
// package check can be compared against plain numbers.
constexpr uint32_t kGroup = 0x0C5B3A10;
constexpr uint32_t kBase = 0x5A2B0000;

class MakeDatTest : public ::testing::Test {
 public:
  // Each test gets its own temp and Plugins folders under a fresh temporary directory, so files
  // left by one test never reach another.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    context_ = std::make_unique<test::RecordingJobContext>();
    // Runs each time the build yields. The int argument is ignored; a stop is requested by caption
    // prefix, so a test names a stage by its status text rather than by a counter.
    context_->onYield = [this](int) {
      // An empty abortAfter_ never requests a stop. Once the caption matches, stop stays set for
      // the rest of the build.
      if (!abortAfter_.isEmpty() && context_->caption.startsWith(abortAfter_)) context_->stop = true;
      // Only the responsiveness test turns this on, so its timer ticks can fire between the
      // build's steps.
      if (pumpEvents_) QCoreApplication::processEvents();
    };
    settings_.tempFolder = dir_.path() + "/temp";
    settings_.pluginsFolder = dir_.path() + "/Plugins";
    ASSERT_TRUE(QDir().mkpath(settings_.tempFolder));
    ASSERT_TRUE(QDir().mkpath(settings_.pluginsFolder));
  }

  // A loaded set: every view of zoom index z is sizes[z] square-ish pictures
  // (w x h at zoom 5, halved per zoom level below), frames 0 to frames.
  void makeModel(int32_t w, int32_t h, int32_t frames, bool night) {
    set_.frameCount = frames;
    set_.nightPresent = night;
    // The plane-limit and large-build tests count on 124-pixel pieces packing four to a plane.
    settings_.maxTrimSize = 124;
    set_.modelSize = ModelSize{16.0, 8.5, 12.25};
    set_.zooms.resize(5);
    for (int32_t z = 0; z < 5; ++z) {
      // Zoom index 4 (level 5) gets the full size, and each lower index is halved, with a floor of
      // 8. For 130 x 100 the widths are 130, 65, 32, 16, 8 and the heights are 100, 50, 25, 12, 8;
      // 100 >> 4 is 6, which is raised to 8.
      const int32_t zw = std::max(8, w >> (4 - z)), zh = std::max(8, h >> (4 - z));
      for (int32_t v = 0; v < 4; ++v) {
        View& view = set_.zooms[z].views[v];
        view.present = true;
        // The box covers the whole picture, so every picture has its view box's size until a
        // failure case breaks that.
        view.boundingBox = PixelBox{0, 0, zw - 1, zh - 1};
        view.centre = QPoint(zw / 2, zh / 2);
        view.frames.clear();
        // Frames share their pictures (as copied frames do), so long
        // sequences stay small.
        FrameEntry r;
        r.dayPicture = test::solidPicture(zw, zh, qRgb(200, 10 * v, 40 * z));
        r.alphaPicture = test::solidPicture(zw, zh, qRgb(255, 255, 255));
        r.nightPicture = test::solidPicture(zw, zh, qRgb(20, 10 * v, 40 * z));
        // The loop is inclusive, so a view holds frames + 1 entries: frames = 3 gives four.
        for (int32_t f = 0; f <= frames; ++f) view.frames.push_back(r);
      }
    }
  }

  // The options as the window's OK leaves them, for the model as it stands.
  void confirm(bool day = true, bool night = true, std::array<bool, 5> zooms = {0, 0, 1, 1, 1}) {
    // Defaults are filled only when empty, so a name or ID changed after confirm() no longer
    // matches the options made here.
    if (set_.modelName.isEmpty()) set_.modelName = QStringLiteral("Mill");
    if (set_.groupIdText.isEmpty()) set_.groupIdText = QStringLiteral("0C5B3A10");
    if (set_.instanceIdText.isEmpty()) set_.instanceIdText = QStringLiteral("5A2B0000");
    // The last argument is the default exemplar name, built from the model name and the first four
    // digits of the instance ID.
    options_ = test::confirmedOptions(set_, zooms, day, night, QStringLiteral("ANP_Mill_5A2B"));
  }

  PackageBuild& build() {
    // Created on the first call only, so run() and every later inspection use the same object.
    // Changes to set_ or options_ must be made before this first call.
    if (!build_) build_ = std::make_unique<PackageBuild>(set_, options_, settings_, *context_);
    return *build_;
  }
  // Only the status is kept; tests reach other results through build() afterwards.
  BuildStatus run() { return build().run().status; }

  // The package is written directly into the Plugins folder under the options' DAT name.
  QString packagePath() const { return settings_.pluginsFolder + "/" + options_.datName; }
  // File names joined by "|", so that a failure prints them readably.
  QString tempFiles() const { return QDir(settings_.tempFolder).entryList(QDir::Files).join('|'); }
  // Folders are listed as well, so a folder left at the package's name shows up as a failure.
  QString pluginFiles() const {
    return QDir(settings_.pluginsFolder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).join('|');
  }
  QString msg(const QString& key, const QString& param) const {
    const MsgRec m = buildMessage(key, param);
    return m.title + QLatin1Char('|') + m.text;
  }
  // Every message the build asked, as title and text.
  QStringList shown() const {
    QStringList shown;
    // Each asked message is mapped back to its key and rebuilt through buildMessage, so it
    // compares equal to msg() built from the same key and parameter.
    for (const auto& [message, param] : context_->asked) shown << msg(messageKey(message), param);
    return shown;
  }
  // The package read back and checked against the props given.
  void expectPackage(const QVector<pkgcheck::PropWant>& props) {
    // The read fails with an empty array when the file is missing, which the next assertion
    // reports with its path.
    const QByteArray file = pkgcheck::readFile(packagePath());
    ASSERT_FALSE(file.isEmpty()) << "no package " << packagePath().toStdString();
    pkgcheck::ReadPackage read;
    ASSERT_EQ(pkgcheck::readPackage(file, &read), QString());
    // The check gets the build's own slots (for instances and plane counts) and the options'
    // exemplars, shown zoom levels and frame count.
    EXPECT_EQ(pkgcheck::checkProps(read, props, build().propSlots(), options_.slotExemplars, kGroup, options_.showZoom,
                                   set_.frameCount),
              QString());
    // The texture files and exemplars were worth compressing.
    EXPECT_GE(read.compressed, props.size());
  }

  QTemporaryDir dir_;
  FrameSet set_;
  ExmOptions options_;
  PackageSettings settings_;
  std::unique_ptr<test::RecordingJobContext> context_;
  std::unique_ptr<PackageBuild> build_;
  QString abortAfter_;
  bool pumpEvents_ = false;
};

TEST_F(MakeDatTest, OneSlotDayOnlyBuildsDayPropsAndReportsBuildEnd) {
  makeModel(60, 50, 3, false);
  confirm(true, true);  // Night is ignored without night pictures

  EXPECT_EQ(run(), BuildStatus::Built);
  EXPECT_TRUE(build().makeDay());
  EXPECT_FALSE(build().makeNight());
  // 60 x 50 at zoom 5 fits a single slot.
  EXPECT_EQ(build().slotCount(), 1);
  EXPECT_EQ(context_->caption, "Making DAT  ===  COMPLETE  ===");
  EXPECT_EQ(shown(), QStringList{msg("Build_END", options_.datName)});
  EXPECT_EQ(tempFiles(), QString());
  EXPECT_EQ(pluginFiles(), options_.datName);
  expectPackage({{0, true}});
  // Exemplar, ATC, three AVP entries and the texture file; then the directory.
  pkgcheck::ReadPackage read;
  ASSERT_EQ(pkgcheck::readPackage(pkgcheck::readFile(packagePath()), &read), QString());
  QVector<uint32_t> types;
  for (const IndexEntry& e : read.package.index) types << e.Type;
  // The three AVP entries match the three zoom levels that confirm() shows by default.
  EXPECT_EQ(types, (QVector<uint32_t>{kTypeExemplar, kTypeAtc, kTypeAvp, kTypeAvp, kTypeAvp, kTypeFsh, kTypeDir}));

  // The normal pointer is back before the message (the window's own calls
  // around the build are pinned by the Make DAT job's tests).
  EXPECT_EQ(context_->only("Pointer"), QStringList{"Pointer 0"});
  // Everything after the pointer reset must be exactly the final status and then the Build_END
  // message.
  const qsizetype pointer = context_->log.indexOf("Pointer 0");
  EXPECT_EQ(context_->log.mid(pointer + 1),
            (QStringList{"Status 1 Making DAT  ===  COMPLETE  ===", "Ask Build_END " + options_.datName}));
}

TEST_F(MakeDatTest, TwoSlotsDayAndNightReportBuildEndsWithTheirStatusTexts) {
  // A 130 x 100 model needs two slots; with night pictures present, each slot gets a day prop and
  // a night prop.
  makeModel(130, 100, 2, true);
  confirm(true, true);

  EXPECT_EQ(run(), BuildStatus::Built);
  EXPECT_TRUE(build().makeDay());
  EXPECT_TRUE(build().makeNight());
  ASSERT_EQ(build().slotCount(), 2);
  EXPECT_TRUE(build().propSlots()[1].enabled);
  // Slot instances step by 0x3000 from the base: the second slot is kBase + 0x3000, and the
  // four-slot test expects the fourth at kBase + 0x9000.
  EXPECT_EQ(build().propSlots()[1].instanceId, kBase + 0x3000);
  EXPECT_EQ(shown(), QStringList{msg("Build_ENDs", options_.datName)});
  // Two slots times day and night gives four props, each checked against its own exemplar and
  // planes.
  expectPackage({{0, true}, {1, true}, {0, false}, {1, false}});

  const QStringList& c = context_->captions;
  EXPECT_TRUE(c.contains("Making BMP-Planes --- Day Alpha Picture  Zoom : 4   Dim.2/2"));
  // The stages in order, each plane of a texture file announced in turn.
  const int planes = build().propSlots()[0].planeCount;
  ASSERT_GE(planes, 1);
  const QStringList ordered{"Setting BMP-Files in Order --- Erasing temporary files",
                            "Making BMP-Planes --- Day Picture  Zoom : 3   Dim.1/2",
                            "Making BMP-Planes --- Night Picture  Zoom : 5   Dim.2/2",
                            "Making FSH --- DXT3 Compression : Day   P# = 1/" + QString::number(planes) + " - Dim.1/2",
                            "Making FSH --- DXT3 Compression : Day   P# = " + QString::number(planes) + "/" +
                                QString::number(planes) + " - Dim.1/2",
                            "Making FSH --- Saving FSH",
                            "Making FSH --- DXT3 Compression : Night   P# = 1/" +
                                QString::number(build().propSlots()[1].planeCount) + " - Dim.2/2",
                            "Making ANP",
                            "Making DAT --- DBPF Compression : 1/" + QString::number(4 * (3 + 3)),
                            "Making DAT --- Writing DBPF",
                            "Making DAT --- Erasing temporary files",
                            "Making DAT  ===  COMPLETE  ==="};
  // Each search starts just past the previous match, so the captions must appear in this order. A
  // missing caption gives -1 and leaves the position unchanged, so the following captions are
  // still searched from the same place.
  qsizetype at = 0;
  for (const QString& text : ordered) {
    const qsizetype found = c.indexOf(text, at);
    EXPECT_GE(found, at) << "missing or out of order: " << text.toStdString();
    if (found >= 0) at = found + 1;
  }
}

TEST_F(MakeDatTest, FourSlotsWhenAViewIsWiderAndTaller) {
  makeModel(200, 180, 1, false);
  confirm();
  EXPECT_EQ(run(), BuildStatus::Built);
  // 200 x 180 is both wider and taller than one slot holds, so the build splits it into four.
  EXPECT_EQ(build().slotCount(), 4);
  EXPECT_EQ(build().propSlots()[3].instanceId, kBase + 0x9000);
  expectPackage({{0, true}, {1, true}, {2, true}, {3, true}});
}

// A stop asked for once the status text starts with abortAfter.
struct StopCase {
  const char* name;
  const char* abortAfter;
};

class EarlyStopTest : public MakeDatTest, public testing::WithParamInterface<StopCase> {};

TEST_P(EarlyStopTest, AStopLeavesNoPackageAndAnEmptyTempFolder) {
  const StopCase& c = GetParam();
  makeModel(130, 100, 2, true);
  confirm();
  // An older package of the same name stays as it was.
  QFile old(packagePath());
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("older package");
  old.close();
  // A file the BAT left in the temp folder goes with the build.
  QFile left(settings_.tempFolder + "/left.TGA");
  ASSERT_TRUE(left.open(QIODevice::WriteOnly));
  left.close();
  abortAfter_ = QString::fromLatin1(c.abortAfter);

  // Every stage named in the instantiation comes before the package is written, so the result must
  // be Canceled, with nothing asked.
  EXPECT_EQ(run(), BuildStatus::Canceled);
  EXPECT_EQ(context_->caption, "Making DAT --- CANCELED");
  EXPECT_TRUE(shown().isEmpty()) << shown().join(",").toStdString();
  EXPECT_EQ(tempFiles(), QString());
  EXPECT_EQ(pluginFiles(), options_.datName);
  EXPECT_EQ(pkgcheck::readFile(packagePath()), QByteArray("older package"));
  EXPECT_EQ(context_->log.last(), "Status 0 Making DAT --- CANCELED");
  // A stopped build also drops the entries it had gathered.
  EXPECT_TRUE(build().entries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Stages, EarlyStopTest,
    testing::Values(StopCase{"making the day alpha planes of zoom 4",
                             "Making BMP-Planes --- Day Alpha Picture  Zoom : 4"},
                    StopCase{"compressing the first day plane", "Making FSH --- DXT3 Compression : Day   P# = 1/"},
                    StopCase{"compressing the second night plane", "Making FSH --- DXT3 Compression : Night   P# = 2/"},
                    StopCase{"saving a texture file", "Making FSH --- Saving FSH"},
                    StopCase{"compressing the third entry", "Making DAT --- DBPF Compression : 3/"}),
    test::RowName());

// The window answers its events after the package is complete, while the
// temp folder is emptied: a stop asked for then cannot undo the package,
// so the build must not claim that none was written.
class LateStopTest : public MakeDatTest, public testing::WithParamInterface<StopCase> {};

TEST_P(LateStopTest, AStopAfterThePackageIsWrittenStillReportsTheBuild) {
  const StopCase& c = GetParam();
  makeModel(130, 100, 2, true);
  confirm();
  abortAfter_ = QString::fromLatin1(c.abortAfter);

  // These stages come after the package is in place, so the stop is ignored for the result and the
  // build still reports Built.
  EXPECT_EQ(run(), BuildStatus::Built);
  EXPECT_EQ(context_->caption, "Making DAT  ===  COMPLETE  ===");
  EXPECT_EQ(shown(), QStringList{msg("Build_ENDs", options_.datName)});
  EXPECT_EQ(pluginFiles(), options_.datName);
  EXPECT_EQ(pkgcheck::readFile(packagePath()).left(4), QByteArray("DBPF"));
  EXPECT_EQ(tempFiles(), QString());
  EXPECT_TRUE(context_->log.last().startsWith("Ask Build_ENDs"));
}

INSTANTIATE_TEST_SUITE_P(Stages, LateStopTest,
                         testing::Values(StopCase{"writing the package", "Making DAT --- Writing DBPF"},
                                         StopCase{"erasing the temporary files",
                                                  "Making DAT --- Erasing temporary files"}),
                         test::RowName());

TEST_F(MakeDatTest, APlaneLimitStopsTheBuildWithItsMessage) {
  // 124 x 124 pieces: four to a plane; 300 frames in four views at zoom 5
  // need 300 planes.
  makeModel(124, 124, 300, false);
  confirm(true, false, {0, 0, 0, 0, 1});
  EXPECT_EQ(run(), BuildStatus::Canceled);
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0], msg("TooMuchPlanes", "256"));
  EXPECT_EQ(context_->caption, "Making DAT --- CANCELED");
  // Nothing is left in Plugins, not even a partly assembled package.
  EXPECT_EQ(pluginFiles(), QString());
}

// (A temp folder that is a regular file no longer fails a build: no entry
// goes through the temp folder.)
struct FailureCase {
  const char* name;
  std::function<void(MakeDatTest&)> inject;
  const char* reason;  // part of the message's description
};

// Each inject runs after confirm() and before the build exists, changing the folders, the options
// or the set.
const FailureCase kFailures[] = {
    {"Plugins folder is a regular file",
     [](MakeDatTest& t) {
       // The folder is replaced by a regular file at the same path, so the package has nowhere to
       // go.
       QDir(t.settings_.pluginsFolder).removeRecursively();
       QFile f(t.settings_.pluginsFolder);
       f.open(QIODevice::WriteOnly);
     },
     "Plugins folder"},
    {"a folder stands where the package is assembled",
     [](MakeDatTest& t) {
       // The child folder makes the folder at the assembly name non-empty, so it cannot simply be
       // removed.
       QDir().mkpath(t.settings_.pluginsFolder + "/" + packagePartName(t.options_.datName) + "/x");
     },
     "cannot be removed"},
    {"a folder stands at the package's name",
     [](MakeDatTest& t) { QDir().mkpath(t.settings_.pluginsFolder + "/" + t.options_.datName + "/x"); },
     "cannot replace the older one"},
    {"an exemplar that does not encode",
     [](MakeDatTest& t) { t.options_.slotExemplars[0].night.props[1].ValueType = 0x0400; }, "night exemplar of slot A"},
    {"a centre too far off its piece for the records",
     [](MakeDatTest& t) { t.set_.zooms[3].views[2].centre.setX(400); }, "Zoom 4, view 2"},
    {"a view without frames", [](MakeDatTest& t) { t.set_.zooms[4].views[1].frames.clear(); },
     "Zoom level 5, view South has no frames"},
    {"a view not loaded", [](MakeDatTest& t) { t.set_.zooms[2].views[3].present = false; },
     "Zoom level 3, view North has no frames"},
    {"no frames at all", [](MakeDatTest& t) { t.set_.frameCount = 0; }, "no frames"},
    // A set flagged trimmed whose pictures do not have their view box's
    // size is never packed.
    {"a day picture smaller than its view box",
     [](MakeDatTest& t) { t.set_.zooms[2].views[0].frames[1].dayPicture = test::solidPicture(4, 4, qRgb(1, 2, 3)); },
     "The pictures of zoom level 3, view East do not have the size of the view's box: trim the BMP-files again "
     "before Make DAT."},
    {"a night picture wider than its view box",
     [](MakeDatTest& t) {
       const PixelBox& b = t.set_.zooms[4].views[3].boundingBox;
       // At zoom index 4 the box is 130 x 100; the night picture is made 134 x 100.
       t.set_.zooms[4].views[3].frames[0].nightPicture = test::solidPicture(b.width() + 4, b.height(), qRgb(1, 2, 3));
     },
     "zoom level 5, view North do not have the size"},
};

class FailureTest : public MakeDatTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, AFailureEndsTheBuildWithAnErrorAndNoPackage) {
  const FailureCase& c = GetParam();
  makeModel(130, 100, 2, true);
  confirm();
  // Faults are injected before the first build() call, so the build is created from the changed
  // state.
  c.inject(*this);

  EXPECT_EQ(run(), BuildStatus::Failed);
  EXPECT_TRUE(context_->caption.startsWith("Making DAT --- FAILED")) << context_->caption.toStdString();
  EXPECT_EQ(context_->state, StatusState::Error);
  ASSERT_EQ(shown().size(), 1) << shown().join("\n").toStdString();
  EXPECT_TRUE(shown()[0].startsWith(msg("Error", QString()))) << shown()[0].toStdString();
  EXPECT_TRUE(shown()[0].contains(QLatin1String(c.reason))) << shown()[0].toStdString();
  // The partly assembled file must not be left behind either.
  const QString part = settings_.pluginsFolder + "/" + packagePartName(options_.datName);
  EXPECT_FALSE(QFileInfo(packagePath()).isFile());
  EXPECT_FALSE(QFileInfo(part).isFile());
  // The Plugins-file case can leave no temp folder to list, so the folder is checked only when it
  // exists.
  if (QFileInfo(settings_.tempFolder).isDir()) {
    EXPECT_EQ(tempFiles(), QString());
  }
  EXPECT_TRUE(context_->log.last().startsWith("Ask Error"));
  EXPECT_TRUE(build().entries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faults, FailureTest, testing::ValuesIn(kFailures), test::RowName());

struct IdChangeCase {
  const char* name;
  std::function<void(FrameSet&)> change;
};

const IdChangeCase kIdChanges[] = {
    {"instance ID text changed", [](FrameSet& s) { s.instanceIdText = QStringLiteral("66660000"); }},
    {"group ID text changed", [](FrameSet& s) { s.groupIdText = QStringLiteral("0C5B3A11"); }},
    {"model name changed", [](FrameSet& s) { s.modelName = QStringLiteral("Mill2"); }},
};

class IdChangeTest : public MakeDatTest, public testing::WithParamInterface<IdChangeCase> {};

TEST_P(IdChangeTest, OptionsMadeForAnotherNameOrIdStartNothing) {
  const IdChangeCase& c = GetParam();
  makeModel(60, 50, 1, false);
  confirm();
  // The change comes after confirm(), so the options were made for another name or ID.
  c.change(set_);
  EXPECT_EQ(run(), BuildStatus::NotStarted);
  // An empty log shows that nothing was started: no captions, no pointer changes and no messages.
  EXPECT_TRUE(context_->log.isEmpty()) << context_->log.join("\n").toStdString();
  EXPECT_EQ(pluginFiles(), QString());
}

INSTANTIATE_TEST_SUITE_P(Changes, IdChangeTest, testing::ValuesIn(kIdChanges), test::RowName());

TEST_F(MakeDatTest, TheAnimationRecordsNameOnlyTheViewRecordsThePackageHolds) {
  // Only zoom level 5 shown: one AVP entry, instance S, in AvpInstance(4).
  makeModel(60, 50, 2, false);
  confirm(true, false, {0, 0, 0, 0, 1});
  ASSERT_EQ(run(), BuildStatus::Built);
  expectPackage({{0, true}});

  // A slot whose records lack a shown zoom level is refused, not written with
  // an ATC naming an AVP that is not there.
  PackageBuild build(set_, options_, settings_, *context_);
  build.chooseSlotsAndScenes();
  // Records are set up for the shown zoom levels, but no planes have been placed, so adding the
  // prop entries must fail.
  ASSERT_TRUE(initSlotRecords(build.propSlots()[0], options_.showZoom, set_.frameCount));
  QString error;
  EXPECT_FALSE(build.addPropEntries(0, true, &error));
  EXPECT_TRUE(error.contains("Zoom level 5 of slot A holds no frames")) << error.toStdString();
  // A refused slot leaves no ATC among the entries.
  for (const PackageEntry& e : build.entries()) EXPECT_FALSE(e.name.endsWith(".ATC")) << e.name.toStdString();
}

TEST_F(MakeDatTest, ATextureFileFailsOnPlanesItCannotCompress) {
  makeModel(60, 50, 1, false);
  confirm();
  build().chooseSlotsAndScenes();
  PropSlot& a = build().propSlots()[0];
  // Plane 0 is a valid 256 x 256 day plane; plane 1 is 128 x 256, and the error names it by its
  // zero-based index.
  a.planeCount = 2;
  a.planes[kKindDay] = {test::solidPicture(256, 256, 0), test::solidPicture(128, 256, 0)};
  a.planes[kKindAlpha] = {test::solidPicture(256, 256, 0), test::solidPicture(256, 256, 0)};
  QString error;
  EXPECT_EQ(build().makeTextureFiles("MillDay", true, "Day", 0, &error), StageResult::Failed);
  EXPECT_TRUE(error.contains("Plane 1")) << error.toStdString();
  EXPECT_TRUE(build().entries().isEmpty());

  // No planes at all: no empty texture file.
  a.planeCount = 0;
  a.planes = {};
  EXPECT_EQ(build().makeTextureFiles("MillDay", true, "Day", 0, &error), StageResult::Failed);
  EXPECT_TRUE(error.contains("no texture planes")) << error.toStdString();
  EXPECT_TRUE(build().entries().isEmpty());
  EXPECT_EQ(tempFiles(), QString());
}

TEST_F(MakeDatTest, TheWindowKeepsAnsweringDuringALargeBuild) {
  // One slot of 256 planes (124 x 124 pieces, four to a plane): a texture
  // file of 16 MB to compress twice over (DXT3, then QFS).
  makeModel(124, 124, 256, false);
  confirm(true, false, {0, 0, 0, 0, 1});
  // Events are pumped only from onYield, so the timer fires only when the build yields, and the
  // gap between ticks measures the longest stretch without a yield.
  pumpEvents_ = true;
  QElapsedTimer clock;
  qint64 last = -1, longest = 0;
  int ticks = 0;
  QTimer timer;
  // The timer fires every 20 ms; more than two ticks with no gap over 400 ms shows the build
  // yields steadily.
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (last >= 0) longest = std::max(longest, now - last);
    last = now;
    ++ticks;
  });
  clock.start();
  timer.start();
  EXPECT_EQ(run(), BuildStatus::Built);
  timer.stop();
  EXPECT_EQ(build().propSlots()[0].planeCount, 256);
  EXPECT_GT(ticks, 2);
  EXPECT_LT(longest, 400) << "longest gap between timer ticks, ms";
  // The measured gap is recorded in the test results as well as checked.
  RecordProperty("LongestGapMs", static_cast<int>(longest));
  expectPackage({{0, true}});
}

TEST_F(MakeDatTest, ALargeEntryIsCompressedOffTheWindowThreadToTheSameBytes) {
  // 6 MB of texture-like bytes: long runs with some variation.
  QByteArray big(6 * 1024 * 1024, '\0');
  // Every seventh 4096-byte block holds varying bytes; the rest repeat i % 5, so the data
  // compresses well.
  for (qsizetype i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i / 4096) % 7 == 0 ? (i * 31) & 0xFF : i % 5);

  const QByteArray want = encodeQfs(big);
  // The reference encoding must be smaller than the input, so the stored entry is expected to be
  // compressed rather than kept raw.
  ASSERT_LT(want.size() - QfsHeader::kSize, big.size());

  ASSERT_TRUE(writePackage({PackageEntry{Tgi{kTypeFsh, kGroup, kBase}, QStringLiteral("MillDayA.FSH"), big, {}}},
                           settings_.pluginsFolder, QStringLiteral("Big.Dat"), *context_)
                  .ok());
  const QByteArray file = pkgcheck::readFile(settings_.pluginsFolder + "/Big.Dat");
  pkgcheck::ReadPackage read;
  ASSERT_EQ(pkgcheck::readPackage(file, &read), QString());
  // One entry and the directory.
  ASSERT_EQ(read.package.index.size(), 2);
  QByteArray stored;
  // The stored bytes must equal the reference encoding byte for byte, wherever the compression
  // ran.
  ASSERT_TRUE(dbpfEntryBytes(file, read.package.index[0], stored));
  EXPECT_EQ(stored, want);
  // Decoding the stored entry must give back the original 6 MB.
  EXPECT_EQ(read.entries.value(pkgcheck::tgiText(kTypeFsh, kGroup, kBase)), big);
}

}  // namespace

}  // namespace roz
