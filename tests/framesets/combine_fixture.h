#pragma once
// The merge and connect tests' root: a main set's folder, an other set's
// folder and a temp folder, the trimmed sets written by
// trimmed_set_writer.h, and both phases of a workflow run on them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "core/frame_set.h"
#include "core/work_folders.h"
#include "formats/bmp.h"
#include "formats/frame_file_name.h"
#include "frame_set_fixture.h"
#include "framesets/combine/merge_workflow.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/anim_model.h"
#include "platform/file_ops.h"
#include "support/recording_job_context.h"
#include "trimmed_set_writer.h"

namespace roz {

namespace combine_fixture {

// Writes a trimmed set into folder and returns its description as Anim.inf
// holds it.
inline FrameSet WriteTrimmedSet(const QString& folder, const SetSpec& spec) {
  bool written = false;
  FrameSet set = WriteTrimmedSetFiles(folder, spec, &written);
  EXPECT_TRUE(written);
  return set;
}

// The picture of a frame folder's file.
inline QImage ReadPicture(const QString& folder, const QString& name) {
  QFile f(QDir(folder).filePath(name));
  if (!f.open(QIODevice::ReadOnly)) return QImage();
  QImage img;
  if (!decodeBmp(f.readAll(), &img)) return QImage();
  return img.convertToFormat(QImage::Format_RGB32);
}

// A workflow's name as a parameterised row names it.
inline std::string KindName(CombineKind kind) {
  switch (kind) {
    case CombineKind::Merge:
      return "Merge";
    case CombineKind::MergeShadow:
      return "MergeShadow";
    case CombineKind::Connect:
      return "Connect";
  }
  return "Unknown";
}

// A root with a main set's folder, an other set's folder and a temp folder.
class CombineTest : public testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    folders_ = WorkFolders();
    folders_.temp = Path(QStringLiteral("temp"));
    folders_.app = root_.path();
    ASSERT_TRUE(QDir().mkpath(folders_.temp));
    context = test::RecordingJobContext();
  }
  void TearDown() override { clearFileFaults(); }

  QString Path(const QString& rel) const { return QDir(root_.path()).filePath(rel); }
  QString MainPath() const { return Path(QStringLiteral("ROZ/Tower")); }
  QString OtherPath() const { return Path(QStringLiteral("ROZ/Other")); }

  // Both phases of a workflow on the main set and the set of other.
  CombineBuild Run(CombineKind kind, const QString& other, const ShadowSettings& shadow = {}) {
    const CombineSets sets = loadSetsToCombine(kind, MainPath(), other, 124, context);
    loadOutcome = sets.outcome;
    if (sets.outcome != CombineLoadOutcome::Loaded) return {};
    return buildCombinedSet(kind, sets, folders_, shadow, context);
  }
  // The set the main folder now holds.
  FrameSet Result() {
    const AnimInfParse read = readAnimInf(MainPath());
    EXPECT_TRUE(read.ok());
    resultTrimSize = read.value.trimSize;
    return read.value.set;
  }
  static const PictureRecord& Record(const FrameSet& set, int f, int z, int v) {
    const int i = findPictureRecord(set, f, z, v);
    EXPECT_GE(i, 0);
    return set.pics.at(std::max(i, 0));
  }

  QTemporaryDir root_;
  WorkFolders folders_;
  test::RecordingJobContext context;
  CombineLoadOutcome loadOutcome = CombineLoadOutcome::Failed;
  int resultTrimSize = 0;
};

}  // namespace combine_fixture

}  // namespace roz
