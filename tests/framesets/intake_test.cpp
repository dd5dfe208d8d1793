// The intake of the BAT's exports: export sets synthesised in a temp folder
// are taken into a staging folder, checked and sorted; exports it cannot use
// fail without touching the work folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "formats/frame_file_name.h"
#include "formats/frame_picture.h"
#include "formats/tga.h"
#include "framesets/intake/tga_convert.h"
#include "intake_run_fixture.h"

namespace roz {

namespace {

using namespace intakefix;

// ---- Complete sets ----------------------------------------------------------

TEST_F(IntakeTest, CompleteSetsPassWithTwentyRecordsPerFrameAndTheExtraSet) {
  const struct {
    int lastFrame, targets;
    bool night;
  } cases[] = {{0, 1, false}, {2, 1, false}, {1, 2, true}, {0, 3, true}};
  for (const auto& c : cases) {
    NewFolders();
    WriteExport({0, c.lastFrame, c.targets, c.night, true});
    ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
    // Each frame, the extra set included, gives five zooms by four views, so twenty records a
    // frame: last frame 2 means frames 0 to 2 plus the extra set, 20 * 4 = 80 records. Targets and
    // night renders add no records.
    const int records = 20 * (c.lastFrame + 2);
    EXPECT_EQ(tally_.count, records);
    EXPECT_EQ(set_.picCount, records);
    // The set's frame count is expected to equal the last frame number, not the number of numbered
    // frames: frames 0 to 2 give 2.
    EXPECT_EQ(set_.frameCount, c.lastFrame);
    // Day and night renders of one frame, zoom and view share one record.
    EXPECT_EQ(set_.nightPresent, c.night);
    for (int k = 0; k < records; ++k) {
      EXPECT_EQ(set_.pics[k].targetCount, c.targets);
      EXPECT_EQ(set_.pics[k].nightTargetCount, c.night ? c.targets : 0);
    }
    // The caption counts records, not renders: for last frame 1 with two targets and night it
    // reads 60, although 240 TGA files were written.
    EXPECT_EQ(context_.caption, QString::number(records) + " TGA-files are converted to BMP-files");
    EXPECT_EQ(checkRenderSet(context_, set_, tally_), IntakeStep::Done);
    EXPECT_TRUE(context_.asked.isEmpty());

    // Pictures per record and target: DT and DA, with night also NT; a
    // night render composed as it comes in needs no night alpha picture.
    const int perTarget = c.night ? 3 : 2;
    // The case with last frame 0, three targets and night gives 40 records * 3 targets * 3
    // pictures = 360 files.
    EXPECT_EQ(QDir(set_.folder).entryList(QDir::Files).size(), records * c.targets * perTarget);
  }
}

TEST_F(IntakeTest, SortPutsTheExtraSetFirstThenFramesByZoomAndView) {
  WriteExport({0, 1, 1, false, true});
  ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  // The listing is in name order: frame numbers before "CGF___", and the
  // views as E, N, S, W.
  EXPECT_EQ(tally_.records[0].frame, 0);
  // The tally follows the name-sorted listing, where the view letters sort E, N, S, W. With view
  // indices E 0, S 1, W 2, N 3, the first three records carry views 0, 3 and 1.
  EXPECT_EQ(tally_.records[0].view, 0);
  EXPECT_EQ(tally_.records[1].view, 3);
  EXPECT_EQ(tally_.records[2].view, 1);
  // "CGF___" sorts after every digit string, so the extra set's records come in last: record 59 of
  // 3 * 20.
  EXPECT_EQ(tally_.records[59].frame, -1);
  ASSERT_EQ(checkRenderSet(context_, set_, tally_), IntakeStep::Done);
  for (int k = 0; k < 60; ++k) {
    SCOPED_TRACE(k);
    // After the check the set is sorted. k 0 to 19 are the extra set (frame -1), 20 to 39 frame 0,
    // and 40 to 59 frame 1. Within a frame, zoom steps every four records and view cycles fastest.
    EXPECT_EQ(set_.pics[k].frame, k / 20 - 1);
    EXPECT_EQ(set_.pics[k].zoom, k % 20 / 4);
    EXPECT_EQ(set_.pics[k].view, k % 4);
  }
  // The records carry their own picture names along.
  EXPECT_EQ(set_.pics[0].dayNames[0], "Fountain_CGF____Z1S_DT01.BMP");
  EXPECT_EQ(set_.pics[21].dayNames[0], "Fountain_000000_Z1E_DT01.BMP");
  // The tally keeps the order the renders came in.
  EXPECT_EQ(tally_.records[0].frame, 0);
}

TEST_F(IntakeTest, EveryTargetOfARecordGetsItsNightComposite) {
  WriteExport({0, 0, 3, true, true});
  ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  TgaPicture night;
  ASSERT_TRUE(decodeTga(NightRender(), &night));
  // This is the night render's colour picture without composing. Each target's NT picture must
  // differ from it, which shows that every target, not only the first, was composed.
  const QByteArray raw = makeRenderPictures(night, true).colour;
  for (const char* target : {"01", "02", "03"}) {
    QFile f(QDir(set_.folder).filePath(frameFileName("Fountain", 0, 2, 1, FrameKind::NT, target)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << target;
    FramePicture pic;
    ASSERT_TRUE(decodeFramePicture(f.readAll(), &pic));
    EXPECT_NE(pic.pixels, raw) << "target " << target << " was not composed";
  }
}

TEST_F(IntakeTest, TakesNameSizeAndIdsFromThePackage) {
  WriteExport({0, 0, 1, false, true});
  ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  EXPECT_EQ(set_.modelName, "Fountain");
  EXPECT_EQ(set_.groupIdText, "5AD0E817");
  EXPECT_EQ(set_.instanceIdText, "88000000");
  // These sizes and IDs are what the fixture's ModelPackage holds. The instance ID comes from
  // options_.random, fixed at 0.5 in SetUp.
  EXPECT_DOUBLE_EQ(set_.modelSize.width, 12.5);
  EXPECT_DOUBLE_EQ(set_.modelSize.height, 30.0);
  EXPECT_DOUBLE_EQ(set_.modelSize.depth, 8.25);
  // The set is built in the staging folder; the work folder stays as it was.
  EXPECT_EQ(QDir::cleanPath(set_.folder), QDir::cleanPath(StagingRoot() + "/Fountain"));
  EXPECT_EQ(QDir::cleanPath(intakeFinalFolder(set_, folders_)), QDir::cleanPath(Roz("Fountain")));
  EXPECT_TRUE(WorkFolderEntries().isEmpty());
}

// The value is 0x3000 + r * (0xE000 - 0x3000), rounded half to even, then written as four hex
// digits followed by "0000". For example, r = 0.9999 gives 12288 + 45051.49 = 57339, which is
// DFFB.
TEST_F(IntakeTest, InstanceIdIsDrawnBetween3000And_E000HalvesToEven) {
  const struct {
    double r;
    const char* id;
  } cases[] = {
      {0.0, "30000000"},        {0.5, "88000000"},
      {1.0, "E0000000"},        {1.0 / 8192, "30060000"},  // 12293.5 goes up to the even 12294
      {3.0 / 8192, "30100000"},                            // 12304.5 goes down to the even 12304
      {0.9999, "DFFB0000"},
  };
  for (const auto& c : cases) {
    NewFolders();
    // No renders are needed: a package alone lets the render intake finish and draw the ID.
    WriteMarkerAndPackage();
    options_.random = [&] { return c.r; };
    ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
    EXPECT_EQ(set_.instanceIdText, c.id) << c.r;
  }
}

// ---- Incomplete sets --------------------------------------------------------

TEST_F(IntakeTest, IncompleteSetsFailTheCheck) {
  const struct {
    const char* what;
    ExportSpec spec;
    QStringList removed;  // renders taken out again
    QStringList added;    // renders put in besides
  } cases[] = {
      {"frames start at 1", {1, 2, 1, false, true}, {}, {}},
      {"no extra set", {0, 1, 1, false, false}, {}, {}},
      {"one view missing", {0, 1, 1, false, true}, {RenderName(1, "000001", false, 4, 'W')}, {}},
      {"one night render missing", {0, 0, 2, true, true}, {RenderName(2, "000000", true, 2, 'S')}, {}},
      {"a record with only a night render",
       {0, 0, 1, false, true},
       {RenderName(1, "000000", false, 3, 'N')},
       {RenderName(1, "000000", true, 3, 'N')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolders();
    WriteExport(c.spec);
    for (const QString& name : c.removed) ASSERT_TRUE(QFile::remove(Temp(name)));
    for (const QString& name : c.added) WriteTemp(name, NightRender());
    // The render intake itself succeeds on each of these; only the check refuses the set, with one
    // TGAsetError question.
    ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
    EXPECT_EQ(checkRenderSet(context_, set_, tally_), IntakeStep::Failed);
    EXPECT_EQ(Asked(), QStringList{"TGAsetError"});
  }
}

TEST_F(IntakeTest, PackageWithoutRendersImportsButFailsTheCheck) {
  WriteMarkerAndPackage();
  ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  // An empty render set still passes the intake; the check turns it away.
  EXPECT_EQ(tally_.count, 0);
  EXPECT_EQ(set_.frameCount, 0);
  EXPECT_EQ(checkRenderSet(context_, set_, tally_), IntakeStep::Failed);
  EXPECT_EQ(Asked(), QStringList{"TGAsetError"});
}

TEST_F(IntakeTest, NoMarkerOrNoPackageFailsSilentlyAfterTheReset) {
  for (const bool marker : {false, true}) {
    NewFolders();
    WriteRenders({0, 0, 1, false, true});
    if (marker)
      WriteTemp("EXPEND01.gmax", "x");
    else
      WriteTemp(PackageName("Fountain"), ModelPackage());
    // Stale values from an earlier set, set here so the asserts below can show the intake reset
    // them before failing.
    set_.modelName = "Old";
    set_.folder = Roz("Old");
    set_.nightPresent = true;
    set_.frameCount = 9;
    EXPECT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Failed);
    EXPECT_TRUE(context_.asked.isEmpty());
    EXPECT_EQ(set_.modelName, "");
    EXPECT_EQ(set_.folder, "");
    EXPECT_FALSE(set_.nightPresent);
    EXPECT_EQ(set_.frameCount, 0);
    // The reset leaves 13 entries in each record list, whatever the set held before.
    EXPECT_EQ(set_.pics.size(), 13);
    EXPECT_EQ(tally_.records.size(), 13);
    EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
  }
}

TEST_F(IntakeTest, AbortIsHonouredBeforeEachRender) {
  // Already set when the intake starts: no render is taken in.
  WriteExport({0, 0, 1, false, true});
  // The stop is checked before the first render, so nothing is counted.
  context_.stop = true;
  EXPECT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Failed);
  EXPECT_EQ(tally_.count, 0);

  // Set at the third yield: three renders are in, the fourth is not.
  NewFolders();
  WriteExport({0, 0, 1, false, true});
  context_.onYield = [this](int n) {
    if (n == 3) context_.stop = true;
  };
  EXPECT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Failed);
  EXPECT_EQ(tally_.count, 3);
  // One yield per render, and each day render writes DT and DA, so three renders leave six files.
  EXPECT_EQ(context_.yields, 3);
  EXPECT_EQ(QDir(set_.folder).entryList(QDir::Files).size(), 6);
  EXPECT_TRUE(context_.asked.isEmpty());
}

TEST_F(IntakeTest, RecordLimitStopsAtTheRecordPastIt) {
  // The limit counts records, not renders. A second target of an existing record does not raise
  // the count.
  options_.recordLimit = 3;
  const QStringList renders = {RenderName(1, "000000", false, 1, 'E'), RenderName(1, "000000", false, 1, 'N'),
                               RenderName(1, "000000", false, 1, 'S'), RenderName(1, "000000", false, 1, 'W')};
  // As many records as the limit pass; a second target of a record is no
  // new record.
  WriteMarkerAndPackage();
  for (int i = 0; i < 3; ++i) WriteTemp(renders[i], DayRender());
  // This second target of frame 0, zoom 1, E joins record 1, so the first run ends with three
  // records and no stop.
  WriteTemp(RenderName(2, "000000", false, 1, 'E'), DayRender());
  EXPECT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  EXPECT_EQ(tally_.count, 3);
  EXPECT_FALSE(context_.stop);

  // The render that would open record 4 ends the intake, unconverted.
  NewFolders();
  WriteMarkerAndPackage();
  for (const QString& name : renders) WriteTemp(name, DayRender());
  // In listing order E, N, S, W, the W render opens the fourth record. The tally counts it and
  // sets stop, but no picture is written for it.
  EXPECT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Failed);
  EXPECT_EQ(Asked(), QStringList{"TGAOverFlow"});
  // The message text names 999990 whatever recordLimit is set to.
  EXPECT_TRUE(buildMessage("TGAOverFlow", QString()).text.endsWith("TGA files are over 999990"));
  EXPECT_TRUE(context_.stop);
  EXPECT_EQ(tally_.count, 4);
  // Picture view index 2 is the W render's, which was refused; view 1 belongs to a record taken in
  // before it.
  EXPECT_FALSE(QFileInfo::exists(QDir(set_.folder).filePath(frameFileName("Fountain", 0, 0, 2, FrameKind::DT, "01"))));
  EXPECT_TRUE(QFileInfo::exists(QDir(set_.folder).filePath(frameFileName("Fountain", 0, 0, 1, FrameKind::DT, "01"))));
}

TEST_F(IntakeTest, RecordListsGrowInStepsOfTen) {
  WriteMarkerAndPackage();
  WriteRenders({0, 0, 1, false, false});  // frame 0 only: 20 records
  ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  EXPECT_EQ(tally_.count, 20);
  EXPECT_EQ(tally_.records.size(), 33);
  EXPECT_EQ(set_.pics.size(), 33);
}

// ---- Bad exports ------------------------------------------------------------

TEST_F(IntakeTest, BadExportsFailWithoutTouchingTheWorkFolder) {
  const QString good = RenderName(1, "000000", false, 1, 'E');
  QByteArray wrongType = DayRender();
  // Byte 2 of a TGA header is the image type. Setting it to 2 makes the render a type the intake
  // refuses.
  wrongType[2] = 2;  // uncompressed true colour
  const struct {
    const char* what;
    QString renderName;  // a render put in besides a good one
    QByteArray render;
    QString packageName;  // empty: the usual one
    QByteArray package;   // empty: the usual one
    // Cases with a model name that cannot make a folder fail before the staging folder is created.
    // The others fail after creating it, leaving cleanup to discardIntakeFolder.
    bool touchesTemp;     // whether the intake got as far as the staging folder
  } cases[] = {
      {"truncated render", good, DayRender().left(40), {}, {}, true},
      {"wrongly typed render", good, wrongType, {}, {}, true},
      {"day and night of different sizes",
       RenderName(1, "000000", true, 1, 'E'),
       tgafix::Render(3, 1, {{true, 3, {{1, 2, 3, 255}}}}, 0),
       {},
       {},
       true},
      {"zoom digit 0", RenderName(1, "000000", false, 0, 'E'), DayRender(), {}, {}, true},
      {"zoom digit 6", RenderName(1, "000000", false, 6, 'E'), DayRender(), {}, {}, true},
      {"view letter X", RenderName(1, "000000", false, 1, 'X'), DayRender(), {}, {}, true},
      {"name under 15 characters", "R01_000000.TGA", DayRender(), {}, {}, true},
      {"frame neither digits nor CGF___", RenderName(1, "0000x0", false, 1, 'E'), DayRender(), {}, {}, true},
      {"package without model entry", good, DayRender(), {}, Package(kTypeFsh, ModelText()), true},
      {"model entry with a broken stream",
       good,
       DayRender(),
       {},
       Package(kTypeModel, QByteArray(9, '\0') + QByteArray("\xFF\xFF\xFF", 3), 500),
       true},
      {"package index outside the file", good, DayRender(), {}, ModelPackage().left(100), true},
      {"model name \".\"", good, DayRender(), PackageName("."), {}, false},
      {"model name \"..\"", good, DayRender(), PackageName(".."), {}, false},
      {"model name \".x\" gives an empty folder name", good, DayRender(), PackageName(".x"), {}, false},
      {"model name that cannot be cut", good, DayRender(), "ABCDEFG-XYZ5ad0e817X0x12345.SC4Model", {}, false},
      {"package name too short for the group ID", good, DayRender(), "AB-CDEF-G.SC4Model", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolders();
    // An older set with the same folder name, so the snapshot can show that a failed intake leaves
    // it, and the user's sub-folder, as they were.
    WriteOldSet("Fountain");
    const QMap<QString, QByteArray> before = Snapshot(folders_.roz);
    WriteTemp("EXPEND01.gmax", "x");
    WriteTemp(c.packageName.isEmpty() ? PackageName("Fountain") : c.packageName,
              c.package.isEmpty() ? ModelPackage() : c.package);
    WriteTemp(good, DayRender());
    // When the bad render has the good render's name, it overwrites the good one instead of
    // sitting beside it.
    if (c.renderName != good)
      WriteTemp(c.renderName, c.render);
    else
      WriteTemp(good, c.render);

    EXPECT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Failed);
    // Bad exports fail without asking anything, unlike incomplete sets, which ask TGAsetError.
    EXPECT_TRUE(context_.asked.isEmpty());
    EXPECT_EQ(QFileInfo::exists(StagingRoot()), c.touchesTemp);
    // discardIntakeFolder must remove the whole staging root and clear the set's folder in every
    // case, whether or not the intake got as far as creating it.
    discardIntakeFolder(set_, folders_);
    EXPECT_EQ(Snapshot(folders_.roz), before);
    EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
    EXPECT_EQ(set_.folder, "");
  }
}

}  // namespace

}  // namespace roz
