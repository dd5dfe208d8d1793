#pragma once
// The fixture of the intake tests: fresh temp and work folders, export sets
// written into the temp folder, and the set, tally and job context an intake
// run works with.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/frame_set.h"
#include "core/messages.h"
#include "core/work_folders.h"
#include "framesets/intake/intake.h"
#include "framesets/model/anim_inf_file.h"
#include "intake_fixture.h"
#include "platform/file_ops.h"
#include "support/recording_job_context.h"

namespace roz {

namespace intakefix {

inline const QString kViews = QStringLiteral("ESWN");

// What an export set holds: frames first..last (and the extra set), five
// zoom levels, four views, some targets, day and perhaps night renders.
struct ExportSpec {
  int firstFrame = 0;
  int lastFrame = 0;
  int targets = 1;
  bool night = false;
  bool extraSet = true;
};

class IntakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    NewFolders();
    options_ = IntakeOptions();
    options_.random = [] { return 0.5; };
  }
  void TearDown() override {
    discardIntakeFolder(set_, folders_);
    clearFileFaults();
  }

  // Fresh temp and work folders and a fresh window, so that loops over cases
  // start clean.
  void NewFolders() {
    discardIntakeFolder(set_, folders_);
    const QString run = QStringLiteral("run%1/").arg(++runs_);
    ASSERT_TRUE(QDir(dir_.path()).mkpath(run + "temp"));
    ASSERT_TRUE(QDir(dir_.path()).mkpath(run + "ROZ"));
    folders_.temp = dir_.filePath(run + "temp");
    folders_.roz = dir_.filePath(run + "ROZ");
    context_ = test::RecordingJobContext();
  }

  QString Temp(const QString& name) const { return QDir(folders_.temp).filePath(name); }
  QString Roz(const QString& name) const { return QDir(folders_.roz).filePath(name); }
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

  // Reads the set's Anim.inf back into the set, as a load would.
  bool ReadBack() {
    std::optional<FrameSetRead> read = readFrameSet(set_.folder, trimSize_);
    if (!read) return false;
    set_ = std::move(read->set);
    trimSize_ = read->trimSize;
    return true;
  }

  // What the intake does between a successful check and the commit.
  void FinishRun() {
    set_.frameCount += 1;
    set_.picCount = tally_.count;
    ASSERT_TRUE(writeAnimInf(set_, trimSize_, set_.folder));
    ASSERT_TRUE(ReadBack());
  }

  // An older frame set in the work folder, with an Anim.inf head naming the
  // model and IDs, a picture, and a sub-folder of the user's.
  void WriteOldSet(const QString& folder, const QString& model = QStringLiteral("Fountain")) {
    ASSERT_TRUE(QDir(folders_.roz).mkpath(folder + "/keep"));
    QByteArray inf = model.toLatin1() + "\r\n 0 \r\n 0 \r\n0\r\n0\r\nABCDEF01\r\n12340000\r\n";
    ASSERT_TRUE(WriteFile(Roz(folder + "/Anim.inf"), inf));
    ASSERT_TRUE(WriteFile(Roz(folder + "/" + model + "_000000_Z1S_DT01.BMP"), "old picture"));
    ASSERT_TRUE(WriteFile(Roz(folder + "/keep/notes.txt"), "the user's own"));
  }

  // The key texts of the messages asked, in order.
  QStringList Asked() const {
    QStringList keys;
    for (const auto& asked : context_.asked) keys << messageKey(asked.first);
    return keys;
  }

  QStringList WorkFolderEntries() const {
    return QDir(folders_.roz).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  QTemporaryDir dir_;
  int runs_ = 0;
  WorkFolders folders_;
  FrameSet set_;
  int32_t trimSize_ = 124;
  IntakeOptions options_;
  test::RecordingJobContext context_;
  RenderTally tally_;
};

}  // namespace intakefix

}  // namespace roz
