// The intake of the BAT's exports: export sets synthesised in a temp folder
// are taken into a staging folder, checked and sorted, and moved into the
// work folder only when the whole run has succeeded.
#include "framesets/intake.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/app_state.h"
#include "core/host_job_context.h"
#include "core/host.h"
#include "core/messages.h"
#include "framesets/anim_inf_file.h"
#include "framesets/load_workflows.h"
#include "formats/frame_file_name.h"
#include "formats/frame_picture.h"
#include "framesets/alpha_blend.h"
#include "framesets/picture_record_growth.h"
#include "formats/tga.h"
#include "framesets/tga_convert.h"
#include "intake_fixture.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

using namespace intakefix;

const QString kViews = QStringLiteral("ESWN");

// What an export set holds: frames first..last (and the extra set), five
// zoom levels, four views, some targets, day and perhaps night renders.
struct ExportSpec {
  int firstFrame = 0;
  int lastFrame = 0;
  int targets = 1;
  bool night = false;
  bool extraSet = true;
};

class StatusRecorder : public StatusLabelSink {
 public:
  void SetCaption(const QString& text) override { caption = text; }
  QString Caption() const override { return caption; }
  void SetBackColor(uint32_t) override {}
  void Refresh() override {}
  QString caption;
};

// Sets the stop flag at the given yield, as the ABORT button would.
class AbortingHost : public Host {
 public:
  explicit AbortingHost(int atYield) : atYield_(atYield) {}
  void ProcessEvents() override {
    if (++yields == atYield_) App.AbortFlag = true;
  }
  int yields = 0;

 private:
  int atYield_;
};

class IntakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Reset_ProgramState();
    NewFolders();
    App.StatusLabel = &status_;
    shown_.clear();
    SetMsgPresenter([this](MsgRec& m) {
      shown_.append(m.title + QLatin1Char('|') + m.text);
      m.answer = 1;
    });
    options_ = IntakeOptions();
    options_.random = [] { return 0.5; };
  }
  void TearDown() override {
    Discard_IntakeFolder();
    SetMsgPresenter({});
    SetHost(nullptr);
    Clear_FileFaults();
    Reset_ProgramState();
  }

  // Fresh temp and work folders, so that loops over cases start clean.
  void NewFolders() {
    Discard_IntakeFolder();
    const QString run = QStringLiteral("run%1/").arg(++runs_);
    ASSERT_TRUE(QDir(dir_.path()).mkpath(run + "temp"));
    ASSERT_TRUE(QDir(dir_.path()).mkpath(run + "ROZ"));
    App.folders.temp = dir_.filePath(run + "temp");
    App.folders.roz = dir_.filePath(run + "ROZ");
    App.AbortFlag = false;
    shown_.clear();
  }

  QString Temp(const QString& name) const { return QDir(App.folders.temp).filePath(name); }
  QString Roz(const QString& name) const { return QDir(App.folders.roz).filePath(name); }
  QString StagingRoot() const { return Temp("ROZ_INTAKE"); }

  void WriteTemp(const QString& name, const QByteArray& bytes) {
    ASSERT_TRUE(WriteFile(Temp(name), bytes)) << name.toStdString();
  }

  // Marker and model package of the model "Fountain" (or another name).
  void WriteMarkerAndPackage(const QString& model = QStringLiteral("Fountain"),
                             const QByteArray& package = ModelPackage()) {
    WriteTemp("EXPEND01.gmax", "x");
    WriteTemp(PackageName(model), package);
  }

  void WriteRenders(const ExportSpec& s) {
    QVector<int> frames;
    if (s.extraSet) frames.append(-1);
    for (int f = s.firstFrame; f <= s.lastFrame; ++f) frames.append(f);
    for (int frame : frames)
      for (int zoom = 1; zoom <= 5; ++zoom)
        for (QChar view : kViews)
          for (int t = 1; t <= s.targets; ++t) {
            WriteTemp(RenderName(t, FrameText(frame), false, zoom, view), DayRender());
            if (s.night) WriteTemp(RenderName(t, FrameText(frame), true, zoom, view), NightRender());
          }
  }

  void WriteExport(const ExportSpec& s, const QString& model = QStringLiteral("Fountain")) {
    WriteMarkerAndPackage(model);
    WriteRenders(s);
  }

  // What the BAT run does between a successful check and the commit.
  void FinishRun() {
    App.set.frameCount += 1;
    App.set.picCount = tally_.count;
    ASSERT_TRUE(writeAnimInf(App.set, App.MaxTrimSize, App.set.folder));
    ASSERT_TRUE(readActiveAnimInf(App.set.folder));
  }

  // An older frame set in the work folder, with an Anim.inf head naming the
  // model and IDs, a picture, and a sub-folder of the user's.
  void WriteOldSet(const QString& folder, const QString& model = QStringLiteral("Fountain")) {
    ASSERT_TRUE(QDir(App.folders.roz).mkpath(folder + "/keep"));
    QByteArray inf = model.toLatin1() + "\r\n 0 \r\n 0 \r\n0\r\n0\r\nABCDEF01\r\n12340000\r\n";
    ASSERT_TRUE(WriteFile(Roz(folder + "/Anim.inf"), inf));
    ASSERT_TRUE(WriteFile(Roz(folder + "/" + model + "_000000_Z1S_DT01.BMP"), "old picture"));
    ASSERT_TRUE(WriteFile(Roz(folder + "/keep/notes.txt"), "the user's own"));
  }

  QString Message(const char* key) const {
    const MsgRec m = Build_Msg(QString::fromLatin1(key), QString());
    return m.title + QLatin1Char('|') + m.text;
  }

  QStringList WorkFolderEntries() const {
    return QDir(App.folders.roz).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  QTemporaryDir dir_;
  int runs_ = 0;
  StatusRecorder status_;
  QStringList shown_;
  IntakeOptions options_;
  HostJobContext context_;  // the fake window of the fixture
  RenderTally tally_;
};

}  // namespace

// ---- Render names -----------------------------------------------------------

TEST(IntakeRenderName, ReadsFrameZoomViewAndKind) {
  const struct {
    QString name;
    int frame, zoom, view;
    bool night;
  } cases[] = {
      {RenderName(1, "000012", false, 3, 'E'), 12, 2, 0, false},
      {RenderName(3, "000000", true, 1, 'S'), 0, 0, 1, true},
      {RenderName(2, "CGF___", false, 5, 'W'), -1, 4, 2, false},
      {RenderName(2, "999999", true, 4, 'N'), 999999, 3, 3, true},
      // Anything but "Night" in its place makes a day render.
      {QStringLiteral("RENDER01_000007_night_Z2E.TGA"), 7, 1, 0, false},
      // The shortest name the fields fit: frame, zoom and view overlap nothing.
      {QStringLiteral("ABCDEFGHI0000011N.TGA"), 1, 0, 3, false},
  };
  for (const auto& c : cases) {
    RenderKey key;
    ASSERT_TRUE(Parse_RenderName(c.name, key)) << c.name.toStdString();
    EXPECT_EQ(key.frame, c.frame) << c.name.toStdString();
    EXPECT_EQ(key.zoom, c.zoom) << c.name.toStdString();
    EXPECT_EQ(key.view, c.view) << c.name.toStdString();
    EXPECT_EQ(key.Night, c.night) << c.name.toStdString();
  }
}

TEST(IntakeRenderName, RefusesNamesOutsideThePattern) {
  const QString cases[] = {
      RenderName(1, "000012", false, 0, 'E'),    // zoom digit 0
      RenderName(1, "000012", false, 6, 'E'),    // zoom digit 6
      RenderName(1, "000012", false, 3, 'X'),    // no such view
      RenderName(1, "000012", false, 3, 'e'),    // view letters are upper case
      RenderName(1, "00012a", false, 3, 'E'),    // frame not six digits
      RenderName(1, " 00012", false, 3, 'E'),    // a blank is no digit
      RenderName(1, "CGF__1", false, 3, 'E'),    // neither digits nor the extra set
      RenderName(1, "-00012", false, 3, 'E'),    // no sign
      QStringLiteral("R01_0000_1E.TGA").left(14),  // shorter than 15 characters
      QString(),
  };
  for (const QString& name : cases) {
    RenderKey key;
    key.frame = 77;
    EXPECT_FALSE(Parse_RenderName(name, key)) << name.toStdString();
    EXPECT_EQ(key.frame, 77) << name.toStdString();
  }
}

// ---- Complete sets ----------------------------------------------------------

TEST_F(IntakeTest, CompleteSetsPassWithTwentyRecordsPerFrameAndTheExtraSet) {
  const struct {
    int lastFrame, targets;
    bool night;
  } cases[] = {{0, 1, false}, {2, 1, false}, {1, 2, true}, {0, 3, true}};
  for (const auto& c : cases) {
    NewFolders();
    WriteExport({0, c.lastFrame, c.targets, c.night, true});
    ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
    const int records = 20 * (c.lastFrame + 2);
    EXPECT_EQ(tally_.count, records);
    EXPECT_EQ(App.set.picCount, records);
    EXPECT_EQ(App.set.frameCount, c.lastFrame);
    // Day and night renders of one frame, zoom and view share one record.
    EXPECT_EQ(App.set.nightPresent, c.night);
    for (int k = 0; k < records; ++k) {
      EXPECT_EQ(App.set.pics[k].targetCount, c.targets);
      EXPECT_EQ(App.set.pics[k].nightTargetCount, c.night ? c.targets : 0);
    }
    EXPECT_EQ(status_.caption, QString::number(records) + " TGA-files are converted to BMP-files");
    EXPECT_EQ(Check_TGAset(context_, tally_), kIntakeOk);
    EXPECT_TRUE(shown_.isEmpty());

    // Pictures per record and target: DT and DA, with night also NT and NAL.
    const int perTarget = c.night ? 4 : 2;
    EXPECT_EQ(QDir(App.set.folder).entryList(QDir::Files).size(), records * c.targets * perTarget);
  }
}

TEST_F(IntakeTest, SortPutsTheExtraSetFirstThenFramesByZoomAndView) {
  WriteExport({0, 1, 1, false, true});
  ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  // The listing is in name order: frame numbers before "CGF___", and the
  // views as E, N, S, W.
  EXPECT_EQ(tally_.records[0].frame, 0);
  EXPECT_EQ(tally_.records[0].view, 0);
  EXPECT_EQ(tally_.records[1].view, 3);
  EXPECT_EQ(tally_.records[2].view, 1);
  EXPECT_EQ(tally_.records[59].frame, -1);
  ASSERT_EQ(Check_TGAset(context_, tally_), kIntakeOk);
  for (int k = 0; k < 60; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(App.set.pics[k].frame, k / 20 - 1);
    EXPECT_EQ(App.set.pics[k].zoom, k % 20 / 4);
    EXPECT_EQ(App.set.pics[k].view, k % 4);
  }
  // The records carry their own picture names along.
  EXPECT_EQ(App.set.pics[0].dayNames[0], "Fountain_CGF____Z1S_DT01.BMP");
  EXPECT_EQ(App.set.pics[21].dayNames[0], "Fountain_000000_Z1E_DT01.BMP");
  // The tally keeps the order the renders came in.
  EXPECT_EQ(tally_.records[0].frame, 0);
}

TEST_F(IntakeTest, EveryTargetOfARecordGetsItsNightComposite) {
  WriteExport({0, 0, 3, true, true});
  ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  TgaPicture night;
  ASSERT_TRUE(decodeTga(NightRender(), &night));
  const QByteArray raw = Make_RenderPictures(night, true).Colour;
  for (const char* target : {"01", "02", "03"}) {
    QFile f(QDir(App.set.folder).filePath(frameFileName("Fountain", 0, 2, 1, FrameKind::NT, target)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << target;
    FramePicture pic;
    ASSERT_TRUE(decodeFramePicture(f.readAll(), &pic));
    EXPECT_NE(pic.pixels, raw) << "target " << target << " was not composed";
  }
}

TEST_F(IntakeTest, TakesNameSizeAndIdsFromThePackage) {
  WriteExport({0, 0, 1, false, true});
  ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  EXPECT_EQ(App.set.modelName, "Fountain");
  EXPECT_EQ(App.set.groupIdText, "5AD0E817");
  EXPECT_EQ(App.set.instanceIdText, "88000000");
  EXPECT_DOUBLE_EQ(App.set.modelSize.width, 12.5);
  EXPECT_DOUBLE_EQ(App.set.modelSize.height, 30.0);
  EXPECT_DOUBLE_EQ(App.set.modelSize.depth, 8.25);
  // The set is built in the staging folder; the work folder stays as it was.
  EXPECT_EQ(QDir::cleanPath(App.set.folder), QDir::cleanPath(StagingRoot() + "/Fountain"));
  EXPECT_EQ(QDir::cleanPath(Intake_FinalFolder()), QDir::cleanPath(Roz("Fountain")));
  EXPECT_TRUE(WorkFolderEntries().isEmpty());
}

TEST_F(IntakeTest, InstanceIdIsDrawnBetween3000And_E000HalvesToEven) {
  const struct {
    double r;
    const char* id;
  } cases[] = {
      {0.0, "30000000"},
      {0.5, "88000000"},
      {1.0, "E0000000"},
      {1.0 / 8192, "30060000"},  // 12293.5 goes up to the even 12294
      {3.0 / 8192, "30100000"},  // 12304.5 goes down to the even 12304
      {0.9999, "DFFB0000"},
  };
  for (const auto& c : cases) {
    NewFolders();
    WriteMarkerAndPackage();
    options_.random = [&] { return c.r; };
    ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
    EXPECT_EQ(App.set.instanceIdText, c.id) << c.r;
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
      {"a record with only a night render", {0, 0, 1, false, true},
       {RenderName(1, "000000", false, 3, 'N')}, {RenderName(1, "000000", true, 3, 'N')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolders();
    WriteExport(c.spec);
    for (const QString& name : c.removed) ASSERT_TRUE(QFile::remove(Temp(name)));
    for (const QString& name : c.added) WriteTemp(name, NightRender());
    ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
    EXPECT_EQ(Check_TGAset(context_, tally_), kIntakeFail);
    EXPECT_EQ(shown_, QStringList{Message("TGAsetError")});
  }
}

TEST_F(IntakeTest, PackageWithoutRendersImportsButFailsTheCheck) {
  WriteMarkerAndPackage();
  ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  EXPECT_EQ(tally_.count, 0);
  EXPECT_EQ(App.set.frameCount, 0);
  EXPECT_EQ(Check_TGAset(context_, tally_), kIntakeFail);
  EXPECT_EQ(shown_, QStringList{Message("TGAsetError")});
}

TEST_F(IntakeTest, NoMarkerOrNoPackageFailsSilentlyAfterTheReset) {
  for (const bool marker : {false, true}) {
    NewFolders();
    WriteRenders({0, 0, 1, false, true});
    if (marker) WriteTemp("EXPEND01.gmax", "x");
    else WriteTemp(PackageName("Fountain"), ModelPackage());
    App.set.modelName = "Old";
    App.set.folder = Roz("Old");
    App.set.nightPresent = true;
    App.AnimState.AnimLoaded = true;
    App.set.frameCount = 9;
    EXPECT_EQ(Import_TGA(context_, tally_, options_), kIntakeFail);
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_EQ(App.set.modelName, "");
    EXPECT_EQ(App.set.folder, "");
    EXPECT_FALSE(App.set.nightPresent);
    EXPECT_FALSE(App.AnimState.AnimLoaded);
    EXPECT_EQ(App.set.frameCount, 0);
    EXPECT_EQ(App.set.pics.size(), 13);
    EXPECT_EQ(tally_.records.size(), 13);
    EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
  }
}

TEST_F(IntakeTest, AbortIsHonouredBeforeEachRender) {
  // Already set when the intake starts: no render is taken in.
  WriteExport({0, 0, 1, false, true});
  App.AbortFlag = true;
  EXPECT_EQ(Import_TGA(context_, tally_, options_), kIntakeFail);
  EXPECT_EQ(tally_.count, 0);

  // Set at the third yield: three renders are in, the fourth is not.
  NewFolders();
  WriteExport({0, 0, 1, false, true});
  AbortingHost host(3);
  SetHost(&host);
  EXPECT_EQ(Import_TGA(context_, tally_, options_), kIntakeFail);
  EXPECT_EQ(tally_.count, 3);
  EXPECT_EQ(host.yields, 3);
  EXPECT_EQ(QDir(App.set.folder).entryList(QDir::Files).size(), 6);
  EXPECT_TRUE(shown_.isEmpty());
}

TEST_F(IntakeTest, RecordLimitStopsAtTheRecordPastIt) {
  options_.recordLimit = 3;
  const QStringList renders = {RenderName(1, "000000", false, 1, 'E'), RenderName(1, "000000", false, 1, 'N'),
                               RenderName(1, "000000", false, 1, 'S'), RenderName(1, "000000", false, 1, 'W')};
  // As many records as the limit pass; a second target of a record is no
  // new record.
  WriteMarkerAndPackage();
  for (int i = 0; i < 3; ++i) WriteTemp(renders[i], DayRender());
  WriteTemp(RenderName(2, "000000", false, 1, 'E'), DayRender());
  EXPECT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  EXPECT_EQ(tally_.count, 3);
  EXPECT_FALSE(App.AbortFlag);

  // The render that would open record 4 ends the intake, unconverted.
  NewFolders();
  WriteMarkerAndPackage();
  for (const QString& name : renders) WriteTemp(name, DayRender());
  EXPECT_EQ(Import_TGA(context_, tally_, options_), kIntakeFail);
  EXPECT_EQ(shown_, QStringList{Message("TGAOverFlow")});
  EXPECT_TRUE(shown_.first().endsWith("TGA files are over 999990"));
  EXPECT_TRUE(App.AbortFlag);
  EXPECT_EQ(tally_.count, 4);
  EXPECT_FALSE(QFileInfo::exists(
      QDir(App.set.folder).filePath(frameFileName("Fountain", 0, 0, 2, FrameKind::DT, "01"))));
  EXPECT_TRUE(QFileInfo::exists(
      QDir(App.set.folder).filePath(frameFileName("Fountain", 0, 0, 1, FrameKind::DT, "01"))));
}

TEST_F(IntakeTest, RecordListsGrowInStepsOfTen) {
  WriteMarkerAndPackage();
  WriteRenders({0, 0, 1, false, false});  // frame 0 only: 20 records
  ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  EXPECT_EQ(tally_.count, 20);
  EXPECT_EQ(tally_.records.size(), 33);
  EXPECT_EQ(App.set.pics.size(), 33);
}

// ---- The old set, the commit and the discard --------------------------------

TEST_F(IntakeTest, CommitReplacesTheOldSetAndKeepsItsIdsAndSubFolders) {
  WriteOldSet("Fountain");
  WriteExport({0, 1, 1, true, true});
  ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  // An export again into the same folder keeps the IDs stored there.
  EXPECT_EQ(App.set.groupIdText, "ABCDEF01");
  EXPECT_EQ(App.set.instanceIdText, "12340000");
  ASSERT_EQ(Check_TGAset(context_, tally_), kIntakeOk);
  FinishRun();
  const QMap<QString, QByteArray> built = Snapshot(App.set.folder);

  QString error;
  ASSERT_TRUE(Commit_IntakeFolder(&error)) << error.toStdString();
  EXPECT_EQ(QDir::cleanPath(App.set.folder), QDir::cleanPath(Roz("Fountain")));
  EXPECT_EQ(WorkFolderEntries(), QStringList{"Fountain"});
  EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
  QMap<QString, QByteArray> now = Snapshot(App.set.folder);
  EXPECT_EQ(now.take("keep/notes.txt"), "the user's own");
  EXPECT_EQ(now, built);  // the old picture is gone, the new set whole
  EXPECT_TRUE(readActiveAnimInf(App.set.folder));
  EXPECT_EQ(App.set.groupIdText, "ABCDEF01");
  EXPECT_EQ(App.set.instanceIdText, "12340000");
  EXPECT_EQ(Intake_FinalFolder(), "");
}

TEST_F(IntakeTest, CommitIntoAnEmptyWorkFolder) {
  WriteExport({0, 0, 1, false, true});
  ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  ASSERT_EQ(Check_TGAset(context_, tally_), kIntakeOk);
  FinishRun();
  ASSERT_TRUE(Commit_IntakeFolder());
  EXPECT_EQ(WorkFolderEntries(), QStringList{"Fountain"});
  EXPECT_TRUE(readActiveAnimInf(App.set.folder));
  EXPECT_EQ(App.set.instanceIdText, "88000000");
  // Nothing is pending any more; a discard now touches nothing of the set.
  EXPECT_FALSE(Commit_IntakeFolder());
  const QMap<QString, QByteArray> committed = Snapshot(App.folders.roz);
  Discard_IntakeFolder();
  EXPECT_EQ(Snapshot(App.folders.roz), committed);
  EXPECT_EQ(QDir::cleanPath(App.set.folder), QDir::cleanPath(Roz("Fountain")));
}

TEST_F(IntakeTest, CommitOverALinkedFolderReplacesOnlyTheLink) {
  // The work folder's entry is a link to a folder elsewhere: the new set
  // takes the link's place, the linked folder keeps everything.
  const QString elsewhere = dir_.filePath("elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere + "/sub"));
  ASSERT_TRUE(WriteFile(elsewhere + "/Anim.inf",
                        "Fountain\r\n 0 \r\n 0 \r\n0\r\n0\r\nABCDEF01\r\n12340000\r\n"));
  ASSERT_TRUE(WriteFile(elsewhere + "/sub/x.txt", "x"));
  const QMap<QString, QByteArray> before = Snapshot(elsewhere);
  ASSERT_TRUE(QFile::link(elsewhere, Roz("Fountain")));
  WriteExport({0, 0, 1, false, true});
  ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  EXPECT_EQ(App.set.groupIdText, "ABCDEF01");
  ASSERT_EQ(Check_TGAset(context_, tally_), kIntakeOk);
  FinishRun();
  ASSERT_TRUE(Commit_IntakeFolder());
  EXPECT_FALSE(QFileInfo(Roz("Fountain")).isSymLink());
  EXPECT_TRUE(QFileInfo(Roz("Fountain/Anim.inf")).isFile());
  EXPECT_EQ(WorkFolderEntries(), QStringList{"Fountain"});
  EXPECT_EQ(Snapshot(elsewhere), before);
}

TEST_F(IntakeTest, FailedCommitPutsTheOldSetBack) {
  WriteOldSet("Fountain");
  const QMap<QString, QByteArray> before = Snapshot(Roz("Fountain"));
  WriteExport({0, 0, 1, false, true});
  ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  ASSERT_EQ(Check_TGAset(context_, tally_), kIntakeOk);
  FinishRun();
  // Neither a rename nor a copy can put the new set in place.
  Inject_FileFault(FileOp::Rename, App.set.folder);
  Inject_FileFault(FileOp::Copy, QDir(App.set.folder).filePath("Anim.inf"));
  QString error;
  EXPECT_FALSE(Commit_IntakeFolder(&error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(WorkFolderEntries(), QStringList{"Fountain"});
  EXPECT_EQ(Snapshot(Roz("Fountain")), before);
  Discard_IntakeFolder();
  EXPECT_EQ(Snapshot(Roz("Fountain")), before);
  EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
}

TEST_F(IntakeTest, CommitCopiesTheSetWhereNoRenameCanMoveIt) {
  // A work folder on another volume than the temp folder: the staging folder
  // cannot be renamed into it, so its files are copied into place.
  WriteOldSet("Fountain");
  WriteExport({0, 0, 1, false, true});
  ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  ASSERT_EQ(Check_TGAset(context_, tally_), kIntakeOk);
  FinishRun();
  const QMap<QString, QByteArray> built = Snapshot(App.set.folder);
  Inject_FileFault(FileOp::Rename, App.set.folder);
  QString error;
  ASSERT_TRUE(Commit_IntakeFolder(&error)) << error.toStdString();
  Clear_FileFaults();
  EXPECT_EQ(QDir::cleanPath(App.set.folder), QDir::cleanPath(Roz("Fountain")));
  EXPECT_EQ(WorkFolderEntries(), QStringList{"Fountain"});
  QMap<QString, QByteArray> now = Snapshot(App.set.folder);
  now.remove("keep/notes.txt");
  EXPECT_EQ(now, built);
  EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
  EXPECT_TRUE(readActiveAnimInf(App.set.folder));
}

TEST_F(IntakeTest, FailedIntakeLeavesTheOldSetByteForByte) {
  WriteOldSet("Fountain");
  const QMap<QString, QByteArray> before = Snapshot(Roz("Fountain"));
  WriteExport({0, 0, 1, false, true});
  WriteTemp(RenderName(1, "000000", false, 3, 'S'), DayRender().left(30));
  EXPECT_EQ(Import_TGA(context_, tally_, options_), kIntakeFail);
  EXPECT_GT(tally_.count, 0);  // it got under way before the broken render
  Discard_IntakeFolder();
  EXPECT_EQ(App.set.folder, "");
  EXPECT_EQ(WorkFolderEntries(), QStringList{"Fountain"});
  EXPECT_EQ(Snapshot(Roz("Fountain")), before);
  EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
}

TEST_F(IntakeTest, ModelsSharingAFolderTakeTheNameAndIdsStoredThere) {
  // A.1 exported first, committed; then A.2 goes into the same folder A.
  WriteExport({0, 0, 1, false, true}, "A.1");
  ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  ASSERT_EQ(Check_TGAset(context_, tally_), kIntakeOk);
  FinishRun();
  ASSERT_TRUE(Commit_IntakeFolder());
  for (const QString& f : QDir(App.folders.temp).entryList(QDir::Files)) QFile::remove(Temp(f));

  options_.random = [] { return 0.0; };
  WriteExport({0, 0, 1, false, true}, "A.2");
  ASSERT_EQ(Import_TGA(context_, tally_, options_), kIntakeOk);
  EXPECT_EQ(App.set.modelName, "A.1");
  EXPECT_EQ(App.set.instanceIdText, "88000000");
  EXPECT_EQ(App.set.pics[0].dayNames[0].left(4), "A.1_");
  ASSERT_EQ(Check_TGAset(context_, tally_), kIntakeOk);
  FinishRun();
  ASSERT_TRUE(Commit_IntakeFolder());
  EXPECT_EQ(WorkFolderEntries(), QStringList{"A"});
}

// ---- Bad exports ------------------------------------------------------------

TEST_F(IntakeTest, BadExportsFailWithoutTouchingTheWorkFolder) {
  const QString good = RenderName(1, "000000", false, 1, 'E');
  QByteArray wrongType = DayRender();
  wrongType[2] = 2;  // uncompressed true colour
  const struct {
    const char* what;
    QString renderName;   // a render put in besides a good one
    QByteArray render;
    QString packageName;  // empty: the usual one
    QByteArray package;   // empty: the usual one
    bool touchesTemp;     // whether the intake got as far as the staging folder
  } cases[] = {
      {"truncated render", good, DayRender().left(40), {}, {}, true},
      {"wrongly typed render", good, wrongType, {}, {}, true},
      {"day and night of different sizes", RenderName(1, "000000", true, 1, 'E'),
       tgafix::Render(3, 1, {{true, 3, {{1, 2, 3, 255}}}}, 0), {}, {}, true},
      {"zoom digit 0", RenderName(1, "000000", false, 0, 'E'), DayRender(), {}, {}, true},
      {"zoom digit 6", RenderName(1, "000000", false, 6, 'E'), DayRender(), {}, {}, true},
      {"view letter X", RenderName(1, "000000", false, 1, 'X'), DayRender(), {}, {}, true},
      {"name under 15 characters", "R01_000000.TGA", DayRender(), {}, {}, true},
      {"frame neither digits nor CGF___", RenderName(1, "0000x0", false, 1, 'E'), DayRender(), {}, {},
       true},
      {"package without model entry", good, DayRender(), {}, Package(kTypeFsh, ModelText()), true},
      {"model entry with a broken stream", good, DayRender(), {},
       Package(kTypeModel, QByteArray(9, '\0') + QByteArray("\xFF\xFF\xFF", 3), 500), true},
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
    WriteOldSet("Fountain");
    const QMap<QString, QByteArray> before = Snapshot(App.folders.roz);
    WriteTemp("EXPEND01.gmax", "x");
    WriteTemp(c.packageName.isEmpty() ? PackageName("Fountain") : c.packageName,
              c.package.isEmpty() ? ModelPackage() : c.package);
    WriteTemp(good, DayRender());
    if (c.renderName != good) WriteTemp(c.renderName, c.render);
    else WriteTemp(good, c.render);

    EXPECT_EQ(Import_TGA(context_, tally_, options_), kIntakeFail);
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_EQ(QFileInfo::exists(StagingRoot()), c.touchesTemp);
    Discard_IntakeFolder();
    EXPECT_EQ(Snapshot(App.folders.roz), before);
    EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
    EXPECT_EQ(App.set.folder, "");
  }
}

// ---- Set_PropFolder ---------------------------------------------------------

TEST_F(IntakeTest, PropFolderForANewModelIsAnEmptyStagingFolder) {
  const struct {
    QString model;
    const char* modelName;
    const char* folder;
  } cases[] = {
      {"Fountain", "Fountain", "Fountain"},
      {"Big.Wheel.2", "Big.Wheel.2", "Big"},
  };
  for (const auto& c : cases) {
    NewFolders();
    // Whatever an earlier run left in the staging area goes.
    ASSERT_TRUE(QDir(App.folders.temp).mkpath("ROZ_INTAKE/Stale/sub"));
    WriteTemp("ROZ_INTAKE/Stale/sub/x.BMP", "x");
    ASSERT_TRUE(Set_PropFolder(PackageName(c.model)));
    EXPECT_EQ(App.set.modelName, c.modelName);
    EXPECT_EQ(QDir::cleanPath(App.set.folder), QDir::cleanPath(StagingRoot() + "/" + c.folder));
    EXPECT_TRUE(QFileInfo(App.set.folder).isDir());
    EXPECT_TRUE(QDir(App.set.folder).isEmpty());
    EXPECT_EQ(QDir(StagingRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{c.folder});
    EXPECT_EQ(QDir::cleanPath(Intake_FinalFolder()), QDir::cleanPath(Roz(c.folder)));
    EXPECT_TRUE(WorkFolderEntries().isEmpty());
  }
}

TEST_F(IntakeTest, PropFolderWithoutADashGivesNoName) {
  ASSERT_TRUE(Set_PropFolder("ABCD_Fountain_5ad0e817_0x12345.SC4Model"));
  EXPECT_EQ(App.set.modelName, "NoName");
  EXPECT_EQ(QFileInfo(App.set.folder).fileName(), "NoName");
}

TEST_F(IntakeTest, PropFolderReadsTheOldHeadAndLeavesTheOldSetAlone) {
  const struct {
    const char* what;
    QByteArray inf;  // empty: no Anim.inf at all
    const char* modelName;
    const char* group;
    const char* instance;
  } cases[] = {
      {"whole head", "Fountain.old\r\n 0 \r\n 0 \r\n0\r\n0\r\nABCDEF01\r\n12340000\r\n", "Fountain.old",
       "ABCDEF01", "12340000"},
      // The stored name is taken as soon as it is read, the IDs only with the
      // whole head.
      {"head cut short", "Fountain.old\r\n 0 \r\n 0 \r\n", "Fountain.old", "5AD0E817", "88000000"},
      {"no Anim.inf", "", "Fountain", "5AD0E817", "88000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolders();
    ASSERT_TRUE(QDir(App.folders.roz).mkpath("Fountain/keep"));
    if (!c.inf.isEmpty()) {
      ASSERT_TRUE(WriteFile(Roz("Fountain/Anim.inf"), c.inf));
    }
    ASSERT_TRUE(WriteFile(Roz("Fountain/Fountain_000000_Z1S_DT01.BMP"), "old"));
    const QMap<QString, QByteArray> before = Snapshot(App.folders.roz);
    App.set.groupIdText = "5AD0E817";
    App.set.instanceIdText = "88000000";
    ASSERT_TRUE(Set_PropFolder(PackageName("Fountain")));
    EXPECT_EQ(App.set.modelName, c.modelName);
    EXPECT_EQ(App.set.groupIdText, c.group);
    EXPECT_EQ(App.set.instanceIdText, c.instance);
    EXPECT_EQ(Snapshot(App.folders.roz), before);
    EXPECT_TRUE(QDir(App.set.folder).isEmpty());
  }
}

TEST_F(IntakeTest, PropFolderRefusesWhatItCannotUse) {
  // The work folder's entry of that name is a file: it stays untouched.
  ASSERT_TRUE(WriteFile(Roz("Fountain"), "a file"));
  App.set.folder = "";
  EXPECT_FALSE(Set_PropFolder(PackageName("Fountain")));
  EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
  QFile f(Roz("Fountain"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "a file");

  // Names that cannot make a folder, and a name with a path separator.
  for (const QString& file : {PackageName("."), PackageName(".."), PackageName("a\\b"),
                              QStringLiteral("ABCDEFG-XYZ5ad0e817X0x12345.SC4Model")}) {
    EXPECT_FALSE(Set_PropFolder(file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(StagingRoot())) << file.toStdString();
    EXPECT_EQ(App.set.folder, "");
  }

  // No work folder set at all.
  App.folders.roz.clear();
  EXPECT_FALSE(Set_PropFolder(PackageName("Fountain")));
}

}  // namespace roz
