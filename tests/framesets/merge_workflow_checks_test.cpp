// What guards a merge or connect: sets that do not fit together, too many
// frames, ABORT while the sets load, a set that cannot be read or loaded,
// a stop during the work, and a failure at every write. Whatever happens,
// both folders stay byte for byte as they were.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <string>
#include <tuple>

#include "combine_fixture.h"
#include "formats/bmp.h"
#include "framesets/combine/merge_workflow.h"
#include "platform/allocation_fault.h"
#include "support/named_pipe.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace combine_fixture;
using frame_set_fixture::Snapshot;

class CombineChecksTest : public CombineTest {
 public:
  // Writes both sets anew, the temp folder empty.
  void WriteSets(const SetSpec& mainSpec, const SetSpec& otherSpec) {
    QDir(MainPath()).removeRecursively();
    QDir(OtherPath()).removeRecursively();
    QDir(folders_.temp).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folders_.temp));
    main_ = WriteTrimmedSet(MainPath(), mainSpec);
    other_ = WriteTrimmedSet(OtherPath(), otherSpec);
    before_ = Snapshot(root_.path());
  }
  static SetSpec OtherSpec(SetSpec spec) {
    spec.model = QStringLiteral("Other");
    spec.seed = 3;
    return spec;
  }
  // The frame count an Anim.inf states, its records as they are.
  void RestateFrameCount(const QString& folder, FrameSet set, int frameCount) {
    set.frameCount = frameCount;
    ASSERT_TRUE(writeAnimInf(set, 124, folder));
  }
  void ExpectUnchanged() { EXPECT_EQ(Snapshot(root_.path()), before_); }

  FrameSet main_, other_;
  QMap<QString, QByteArray> before_;
};

struct FitCase {
  const char* name;
  CombineKind kind;
  std::function<void(SetSpec& main, SetSpec& other)> specs;
  std::function<void(CombineChecksTest&)> edit;
  CombineLoadOutcome want;
};

void Untrim(const QString& folder, FrameSet set) {
  set.trimmed = false;
  ASSERT_TRUE(writeAnimInf(set, 124, folder));
}

const FitCase kFitCases[] = {
    {"main untrimmed", CombineKind::Merge, nullptr, [](CombineChecksTest& t) { Untrim(t.MainPath(), t.main_); },
     CombineLoadOutcome::Mismatch},
    {"other untrimmed", CombineKind::Merge, nullptr, [](CombineChecksTest& t) { Untrim(t.OtherPath(), t.other_); },
     CombineLoadOutcome::Mismatch},
    {"connect, other untrimmed", CombineKind::Connect, nullptr,
     [](CombineChecksTest& t) { Untrim(t.OtherPath(), t.other_); }, CombineLoadOutcome::Mismatch},
    {"one frame more", CombineKind::Merge, [](SetSpec&, SetSpec& o) { o.frames = 3; }, nullptr,
     CombineLoadOutcome::Mismatch},
    {"one frame less, shadow", CombineKind::MergeShadow, [](SetSpec&, SetSpec& o) { o.frames = 1; }, nullptr,
     CombineLoadOutcome::Mismatch},
    {"night differs", CombineKind::Merge, [](SetSpec&, SetSpec& o) { o.night = true; }, nullptr,
     CombineLoadOutcome::Mismatch},
    {"connect, night differs", CombineKind::Connect, [](SetSpec& m, SetSpec&) { m.night = true; }, nullptr,
     CombineLoadOutcome::Mismatch},
    {"one record less", CombineKind::Merge, nullptr,
     [](CombineChecksTest& t) {
       FrameSet s = t.other_;
       s.picCount -= 1;
       ASSERT_TRUE(writeAnimInf(s, 124, t.OtherPath()));
     },
     CombineLoadOutcome::Mismatch},
    {"two targets", CombineKind::Merge, nullptr,
     [](CombineChecksTest& t) {
       FrameSet s = t.other_;
       PictureRecord& p = s.pics[5];
       p.targetCount = 2;
       p.targetBoxes << p.targetBoxes[0];
       p.dayNames << p.dayNames[0];
       p.alphaNames << p.alphaNames[0];
       ASSERT_TRUE(writeAnimInf(s, 124, t.OtherPath()));
     },
     CombineLoadOutcome::Mismatch},
    {"no other Anim.inf", CombineKind::Connect, nullptr,
     [](CombineChecksTest& t) { QFile::remove(QDir(t.OtherPath()).filePath("Anim.inf")); },
     CombineLoadOutcome::Mismatch},
    {"connect, frame counts differ", CombineKind::Connect, [](SetSpec&, SetSpec& o) { o.frames = 1; }, nullptr,
     CombineLoadOutcome::Loaded},
    {"views in another order", CombineKind::Merge,
     [](SetSpec&, SetSpec& o) {
       o.viewOrder = {2, 3, 0, 1};
     },
     nullptr, CombineLoadOutcome::Loaded},
};

class CombineFitTest : public CombineChecksTest, public testing::WithParamInterface<FitCase> {};

TEST_P(CombineFitTest, SetsThatDoNotFitAreNotLoaded) {
  const FitCase& c = GetParam();
  SetSpec mainSpec;
  SetSpec otherSpec = OtherSpec(mainSpec);
  if (c.specs) c.specs(mainSpec, otherSpec);
  WriteSets(mainSpec, otherSpec);
  if (c.edit) c.edit(*this);
  before_ = Snapshot(root_.path());

  const CombineSets sets = loadSetsToCombine(c.kind, MainPath(), OtherPath(), 124, context);
  EXPECT_EQ(sets.outcome, c.want);
  // A set that does not fit is not loaded at all.
  if (c.want == CombineLoadOutcome::Mismatch) {
    EXPECT_TRUE(context.captions.isEmpty());
  }
  // An unreadable second set fails the check with a reason naming the
  // file; a set that does not fit needs none.
  if (!QFile::exists(QDir(OtherPath()).filePath("Anim.inf"))) {
    EXPECT_EQ(sets.failText, "Connecting BMP-Files FAILED --- cannot read the Anim.inf of \"" +
                                 QDir::toNativeSeparators(OtherPath()) + "\"");
  } else {
    EXPECT_TRUE(sets.failText.isEmpty());
  }
  ExpectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Sets, CombineFitTest, testing::ValuesIn(kFitCases), test::RowName());

// Up to 999990 frames together a connect goes on (here ABORT stops it while
// the other set loads); one more is an overflow, found before anything loads.
struct FrameTotal {
  const char* name;
  int mainFrames;
  CombineLoadOutcome want;
};

class CombineFrameTotalTest : public CombineChecksTest, public testing::WithParamInterface<FrameTotal> {};

TEST_P(CombineFrameTotalTest, ConnectCountsTheFramesTogether) {
  const int mainFrames = GetParam().mainFrames;
  const CombineLoadOutcome want = GetParam().want;
  SetSpec spec;
  spec.frames = 1;
  SetSpec otherSpec = OtherSpec(spec);
  otherSpec.frames = 2;
  WriteSets(spec, otherSpec);
  RestateFrameCount(MainPath(), main_, mainFrames);
  before_ = Snapshot(root_.path());
  context.stop = true;
  EXPECT_EQ(loadSetsToCombine(CombineKind::Connect, MainPath(), OtherPath(), 124, context).outcome, want);
  ExpectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Frames, CombineFrameTotalTest,
                         testing::Values(FrameTotal{"999990 together", 999988, CombineLoadOutcome::Stopped},
                                         FrameTotal{"one more", 999989, CombineLoadOutcome::Overflow}),
                         test::RowName());

// ABORT while either set loads stops the workflow; no file is touched.
class CombineAbortTest : public CombineChecksTest, public testing::WithParamInterface<int> {};

TEST_P(CombineAbortTest, AbortWhileLoadingStops) {
  const int stopAt = GetParam();
  SetSpec spec;
  WriteSets(spec, OtherSpec(spec));
  context.onYield = [&](int n) { context.stop = n >= stopAt; };
  const CombineSets sets = loadSetsToCombine(CombineKind::Merge, MainPath(), OtherPath(), 124, context);
  EXPECT_EQ(sets.outcome, CombineLoadOutcome::Stopped);
  EXPECT_TRUE(sets.failText.isEmpty());
  ExpectUnchanged();
}

// ABORT at the 3rd, the 40th or the 70th yield of the load.
INSTANTIATE_TEST_SUITE_P(Yields, CombineAbortTest, testing::Values(3, 40, 70),
                         [](const testing::TestParamInfo<int>& info) {
                           return "AtYield" + std::to_string(info.param);
                         });

// A main set that cannot be read, or a picture of either set that cannot be
// loaded, is no mismatch: the reason is given.
TEST_F(CombineChecksTest, UnreadableSetsFailWithTheirReason) {
  SetSpec spec;
  WriteSets(spec, OtherSpec(spec));
  const QString picture = frameFileName(QStringLiteral("Other"), 1, 2, 3, FrameKind::DA, QStringLiteral("00"));
  ASSERT_TRUE(WriteBytes(QDir(OtherPath()).filePath(picture), "not a picture"));
  before_ = Snapshot(root_.path());
  CombineSets sets = loadSetsToCombine(CombineKind::Merge, MainPath(), OtherPath(), 124, context);
  EXPECT_EQ(sets.outcome, CombineLoadOutcome::Failed);
  EXPECT_EQ(sets.failText,
            "BMP-files are not complete --- Cannot read " + picture + " (BMP file shorter than its header)");

  // A frame of the main set without a record of its own (its record moved
  // to another view by hand).
  FrameSet edited = main_;
  edited.pics[findPictureRecord(edited, 1, 3, 2)].view = 1;
  ASSERT_TRUE(writeAnimInf(edited, 124, MainPath()));
  ASSERT_TRUE(WriteTrimmedSetFiles(OtherPath(), OtherSpec(SetSpec{}), nullptr).picCount > 0);
  before_ = Snapshot(root_.path());
  sets = loadSetsToCombine(CombineKind::Merge, MainPath(), OtherPath(), 124, context);
  EXPECT_EQ(sets.outcome, CombineLoadOutcome::Failed);
  EXPECT_EQ(sets.failText, "BMP-files are not complete --- Tower has no record for frame 1 of zoom 4 view West");
  sets = loadSetsToCombine(CombineKind::Connect, MainPath(), OtherPath(), 124, context);
  EXPECT_EQ(sets.outcome, CombineLoadOutcome::Failed);

  QFile::remove(QDir(MainPath()).filePath("Anim.inf"));
  before_ = Snapshot(root_.path());
  sets = loadSetsToCombine(CombineKind::Connect, MainPath(), OtherPath(), 124, context);
  EXPECT_EQ(sets.outcome, CombineLoadOutcome::Failed);
  EXPECT_EQ(sets.failText, "Connecting BMP-Files FAILED --- cannot read the Anim.inf of \"" + MainPath() + "\"");
  ExpectUnchanged();
}

// A shadow is made from the other set's day picture and alpha as loaded;
// where the two differ in size the shadow merge fails saying so, and
// nothing changes.
TEST_F(CombineChecksTest, AShadowOfPicturesOfTwoSizesFailsWithTheReason) {
  SetSpec spec;
  WriteSets(spec, OtherSpec(spec));
  const QString day = frameFileName(QStringLiteral("Other"), 1, 2, 3, FrameKind::DT, QStringLiteral("00"));
  const QString alpha = frameFileName(QStringLiteral("Other"), 1, 2, 3, FrameKind::DA, QStringLiteral("00"));
  const QImage picture = ReadPicture(OtherPath(), alpha);
  ASSERT_FALSE(picture.isNull());
  ASSERT_TRUE(WriteBytes(QDir(OtherPath()).filePath(alpha),
                         encodeBmp24(picture.copy(0, 0, picture.width() - 1, picture.height()))));
  before_ = Snapshot(root_.path());

  const CombineBuild build = Run(CombineKind::MergeShadow, OtherPath());

  ASSERT_EQ(loadOutcome, CombineLoadOutcome::Loaded);
  EXPECT_EQ(build.outcome, CombineBuildOutcome::Failed);
  EXPECT_EQ(build.failText, "Merging BMP-Files FAILED --- " + day + " and " + alpha +
                                " differ in size --- the frame folder is unchanged");
  ExpectUnchanged();
}

// A stop during the work: the temp folder is emptied, the main folder stays.
class CombineKindTest : public CombineChecksTest, public testing::WithParamInterface<CombineKind> {};

std::string KindRowName(const testing::TestParamInfo<CombineKind>& info) { return KindName(info.param); }

TEST_P(CombineKindTest, AStopDuringTheWorkChangesNothing) {
  const CombineKind kind = GetParam();
  SetSpec spec;
  WriteSets(spec, OtherSpec(spec));
  const CombineSets sets = loadSetsToCombine(kind, MainPath(), OtherPath(), 124, context);
  ASSERT_EQ(sets.outcome, CombineLoadOutcome::Loaded);
  const int loaded = context.yields;
  context.onYield = [&](int n) { context.stop = n >= loaded + 30; };
  const CombineBuild build = buildCombinedSet(kind, sets, folders_, {}, context);
  EXPECT_EQ(build.outcome, CombineBuildOutcome::Stopped);
  EXPECT_EQ(context.caption, combineTextStart(kind) + " ABORTED --- Erasing temporary files");
  ExpectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Kinds, CombineKindTest,
                         testing::Values(CombineKind::Merge, CombineKind::MergeShadow, CombineKind::Connect),
                         KindRowName);

// A connect copies the pictures of views of equal geometry unread: one that
// is a named pipe is refused at once, named, in either set, and never
// waited on.
class CombinePipeTest : public CombineChecksTest, public testing::WithParamInterface<bool> {};

TEST_P(CombinePipeTest, AConnectRefusesAPictureThatIsANamedPipe) {
  const bool inMain = GetParam();
  SetSpec spec;
  spec.frames = 1;
  WriteSets(spec, OtherSpec(spec));
  const QString model = inMain ? QStringLiteral("Tower") : QStringLiteral("Other");
  const QString name = frameFileName(model, 0, 2, 1, FrameKind::DA, QStringLiteral("00"));
  ASSERT_TRUE(test::makeNamedPipe(QDir(inMain ? MainPath() : OtherPath()).filePath(name)));
  before_ = Snapshot(root_.path());
  const CombineBuild build = Run(CombineKind::Connect, OtherPath());
  ASSERT_EQ(loadOutcome, CombineLoadOutcome::Loaded);
  EXPECT_EQ(build.outcome, CombineBuildOutcome::Failed);
  EXPECT_EQ(build.failText, "Connecting BMP-Files FAILED --- cannot read " + name +
                                " (it is a named pipe, not a regular file) --- the frame folder is unchanged");
  ExpectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Sets, CombinePipeTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "InMain" : "InOther"; });

// A merge, a shadow merge or a connect whose pictures find no memory, on
// the calling thread or on one of the threads a merge makes its frames on,
// is refused with "not enough memory" and both folders stay as they were.
struct Canvas {
  const char* name;
  CombineKind kind;
  bool otherGeometry;  // a connect makes pictures only on one canvas
};

class CombineMemoryTest : public CombineChecksTest, public testing::WithParamInterface<std::tuple<Canvas, int>> {};

TEST_P(CombineMemoryTest, AWorkWithoutMemoryIsRefusedAndChangesNothing) {
  const auto& [c, after] = GetParam();
  SetSpec spec;
  spec.frames = 3;
  SetSpec otherSpec = OtherSpec(spec);
  if (c.otherGeometry) otherSpec.geometry = [](int, int) { return Geometry{12, 8, 8, 4}; };
  WriteSets(spec, otherSpec);
  const CombineSets sets = loadSetsToCombine(c.kind, MainPath(), OtherPath(), 124, context);
  ASSERT_EQ(sets.outcome, CombineLoadOutcome::Loaded);
  injectAllocationFailure(after);
  const CombineBuild build = buildCombinedSet(c.kind, sets, folders_, {}, context);
  clearAllocationFaults();
  EXPECT_EQ(build.outcome, CombineBuildOutcome::Failed);
  EXPECT_EQ(build.failText,
            combineTextStart(c.kind) + " FAILED --- not enough memory --- the frame folder is unchanged");
  ExpectUnchanged();
}

// The allocation that fails: the first, or one after 1, 3, 8 or 40 that succeed.
INSTANTIATE_TEST_SUITE_P(Allocations, CombineMemoryTest,
                         testing::Combine(testing::Values(Canvas{"merge", CombineKind::Merge, false},
                                                          Canvas{"shadow", CombineKind::MergeShadow, false},
                                                          Canvas{"connect on one canvas", CombineKind::Connect, true}),
                                          testing::Values(0, 1, 3, 8, 40)),
                         [](const testing::TestParamInfo<std::tuple<Canvas, int>>& info) {
                           return test::rowName(std::get<0>(info.param).name) + "After" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Every file the work writes, made to fail in turn, and the two steps of the
// swap: the workflow fails saying why, and both folders are as they were.
class CombineWriteFaultTest : public CombineChecksTest, public testing::WithParamInterface<Canvas> {};

TEST_P(CombineWriteFaultTest, AFailureAtAnyWriteChangesNothing) {
  const Canvas& c = GetParam();
  SetSpec spec;
  spec.frames = 1;
  SetSpec otherSpec = OtherSpec(spec);
  if (c.otherGeometry) otherSpec.geometry = [](int, int) { return Geometry{12, 8, 8, 4}; };
  // A run that succeeds gives the names the work writes.
  WriteSets(spec, otherSpec);
  ASSERT_EQ(Run(c.kind, OtherPath()).outcome, CombineBuildOutcome::Done);
  const QStringList written = QDir(MainPath()).entryList(QDir::Files, QDir::Name);
  const QString staging = QDir(folders_.temp).filePath(QStringLiteral("ROZ_MERGE/Tower"));

  struct Fault {
    FileOp op;
    QString path;
    QString why;
    int errorNumber = 0;
  };
  QVector<QVector<Fault>> faults;
  // The staging folder itself, refused as a read-only temp folder would.
  faults.push_back(
      {{FileOp::MakeFolder, staging,
        "cannot make the folder \"" + QDir::toNativeSeparators(staging) + "\" (Read-only file system)", EROFS}});
  for (const QString& name : written)
    faults.push_back(
        {{FileOp::Write, QDir(staging).filePath(name), "cannot write " + name + " (the operation was refused)"}});
  faults.push_back({{FileOp::Rename, MainPath(), QString()}});
  faults.push_back({{FileOp::Rename, staging, QString()},
                    {FileOp::Copy, QDir(staging).filePath(QStringLiteral("Anim.inf")), QString()}});
  for (const QVector<Fault>& fault : faults) {
    SCOPED_TRACE(fault.first().path.toStdString());
    context = test::RecordingJobContext();
    WriteSets(spec, otherSpec);
    for (const Fault& f : fault) injectFileFault(f.op, f.path, f.errorNumber);
    const CombineBuild build = Run(c.kind, OtherPath());
    EXPECT_EQ(build.outcome, CombineBuildOutcome::Failed);
    EXPECT_TRUE(build.failText.startsWith(combineTextStart(c.kind) + " FAILED --- " + fault.first().why))
        << build.failText.toStdString();
    EXPECT_TRUE(build.failText.endsWith(" --- the frame folder is unchanged")) << build.failText.toStdString();
    ExpectUnchanged();
    clearFileFaults();
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CombineWriteFaultTest,
                         testing::Values(Canvas{"merge", CombineKind::Merge, false},
                                         Canvas{"shadow", CombineKind::MergeShadow, false},
                                         Canvas{"connect", CombineKind::Connect, false},
                                         Canvas{"connect on one canvas", CombineKind::Connect, true}),
                         test::RowName());

}  // namespace

}  // namespace roz
