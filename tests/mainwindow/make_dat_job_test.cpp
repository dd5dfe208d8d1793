#include "mainwindow/make_dat_job.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/app_state.h"
#include "core/host_job_context.h"
#include "core/host.h"
#include "core/messages.h"
#include "fakebat/fake_export.h"
#include "framesets/anim_inf_file.h"
#include "framesets/frame_loader.h"
#include "framesets/intake.h"
#include "framesets/load_workflows.h"
#include "framesets/trimming.h"
#include "mainwindow/load_jobs.h"
#include "mainwindow/trim_jobs.h"
#include "mainwindow/main_window.h"
#include "mainwindow/exemplar_options_dialog.h"
#include "package/dbpf_writer.h"
#include "window_controls.h"
#include "package/exm_lines.h"
#include "package/exm_options.h"
#include "package/make_dat.h"
#include "package/package_check.h"
#include "package/prop_slots.h"

namespace roz {

static inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Clicks OK (or Cancel) of the Exemplar Options window as soon as it shows;
// counts the openings.
struct OptionsAnswer {
  int opened = 0;
  bool ok = true;
  void Arm() {
    QTimer::singleShot(0, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* f = qobject_cast<ExemplarOptionsDialog*>(w); f && f->isVisible()) {
          ++opened;
          f->findChild<QPushButton*>(ok ? QStringLiteral("okButton") : QStringLiteral("cancelButton"))->click();
          return;
        }
      }
    });
  }
};

class MakeDatJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Reset_ProgramState();
    Reset_ExmOpt();
    Reset_SlotExmLines();
    Reset_PropSlots();
    Clear_PackList();
    Build_BlendTables();
    qApp->setQuitOnLastWindowClosed(false);
    SetMsgPresenter([this](MsgRec& m) {
      asked_ << m.title;
      m.answer = answers_.isEmpty() ? 1 : answers_.takeFirst();
    });
    App.folders.temp = dir_.path() + "/temp";
    App.folders.roz = dir_.path() + "/ROZ";
    App.folders.plugins = dir_.path() + "/Plugins";
    ASSERT_TRUE(QDir().mkpath(App.folders.temp));
    ASSERT_TRUE(QDir().mkpath(App.folders.roz));
    ASSERT_TRUE(QDir().mkpath(App.folders.plugins));
  }
  void TearDown() override {
    form_.reset();
    ShowOptionsWindow = nullptr;
    SetMsgPresenter(nullptr);
    Reset_PropSlots();
    Reset_SlotExmLines();
    Reset_ExmOpt();
    Reset_ProgramState();
  }

  MainWindow& Make() {
    form_ = std::make_unique<MainWindow>();
    form_->onEndWork = [] {};
    form_->onQuit = [] {};
    form_->cancelPendingCommand();
    ui = test::findControls(*form_);
    return *form_;
  }

  // What the BAT run does with a fresh export, then Trim and Save Pictures
  // and the reload it schedules.
  void Take_In(const FakeExportSpec& spec) {
    QString error;
    ASSERT_TRUE(Write_FakeExport(spec, App.folders.temp, &error)) << error.toStdString();
    HostJobContext context;
    RenderTally tally;
    ASSERT_EQ(Import_TGA(context, tally), kIntakeOk);
    ASSERT_EQ(Check_TGAset(context, tally), kIntakeOk);
    App.set.frameCount += 1;
    App.set.picCount = tally.count;
    ASSERT_TRUE(writeAnimInf(App.set, App.MaxTrimSize, App.set.folder));
    ASSERT_TRUE(readActiveAnimInf(App.set.folder));
    ASSERT_TRUE(Commit_IntakeFolder(&error)) << error.toStdString();
    ASSERT_TRUE(LoadBMP_SetAll(&error)) << error.toStdString();
    App.AnimState.AnimLoaded = true;
    QDir(App.folders.temp).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(App.folders.temp));

    answers_ = {6};  // "TRIMandSAVE": Yes
    ASSERT_EQ(runTrimming(), TrimJobEnd::Done);
    ASSERT_TRUE(App.set.trimmed);
    LoadBMP_BMP();
    ASSERT_TRUE(App.AnimState.AnimLoaded);
    asked_.clear();
  }

  // A small loaded model for the window tests (no pictures needed).
  void Small_Model() {
    App.set.modelName = QStringLiteral("Fountain");
    App.set.groupIdText = QStringLiteral("6A3F1B2C");
    App.set.instanceIdText = QStringLiteral("5D2E0000");
    App.set.modelSize = {16.0, 8.5, 12.25};
    App.set.frameCount = 10;
    App.AnimState.AnimLoaded = true;
    App.set.zooms.resize(5);
    for (ZoomLevel& z : App.set.zooms) {
      for (View& v : z.views) {
        v.boundingBox.width = 100;
        v.boundingBox.height = 100;
      }
    }
  }

  QTemporaryDir dir_;
  std::unique_ptr<MainWindow> form_;
  MainWindowControls ui;
  QStringList asked_;
  QList<int> answers_;
};

TEST_F(MakeDatJobTest, AFakeExportBecomesAPackageOfFourSubProps) {
  App.MaxTrimSize = 248;
  FakeExportSpec spec;
  spec.modelName = QStringLiteral("FakeMill");
  spec.groupId = 0x00C0FFEE;
  spec.frameCount = 3;
  spec.Night = true;
  spec.Targets = 4;
  Take_In(spec);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(App.set.nightPresent);
  EXPECT_FALSE(App.AnimState.OptionsConfirmed);  // every load unconfirms them
  for (const View& v : App.set.zooms[4].views) {
    EXPECT_GT(v.boundingBox.width, App.PropMaxSize);
    EXPECT_GT(v.boundingBox.height, App.PropMaxSize);
  }

  // The build opens the options window itself; its OK (defaults: zoom levels
  // 3 to 5, Day and Night) starts the build.
  OptionsAnswer options;
  ShowOptionsWindow = [&options] {
    options.Arm();
    ExemplarOptionsDialog dialog;
    dialog.exec();
  };
  EXPECT_EQ(MakeAprop(), MakeDatResult::Built);
  EXPECT_EQ(options.opened, 1);
  ASSERT_EQ(Enabled_SlotCount(), 4);
  EXPECT_TRUE(MakeDay);
  EXPECT_TRUE(MakeNight);
  EXPECT_EQ(asked_, QStringList{Build_Msg(QStringLiteral("Build_ENDs"), ExmOpt.DatName).title});
  EXPECT_EQ(ExmOpt.ShowZoom, (std::array<int32_t, 5>{0, 0, 1, 1, 1}));
  EXPECT_EQ(QDir(App.folders.temp).entryList(QDir::Files), QStringList());

  const QStringList built = QDir(App.folders.plugins).entryList(QDir::Files);
  ASSERT_EQ(built, QStringList{ExmOpt.DatName});
  EXPECT_EQ(ExmOpt.DatName, QStringLiteral("FakeMill-0x00C0FFEE-0x") + App.set.instanceIdText + QStringLiteral(".Dat"));
  pkgcheck::ReadPackage read;
  ASSERT_EQ(pkgcheck::Read_Package(pkgcheck::ReadFile(App.folders.plugins + "/" + built[0]), &read), QString());
  QVector<pkgcheck::PropWant> props;
  for (bool day : {true, false})
    for (int32_t k = 0; k < 4; ++k) props.push_back({k, day});
  EXPECT_EQ(pkgcheck::Check_Props(read, props, App.groupId, ExmOpt.ShowZoom, App.set.frameCount), QString());
  EXPECT_EQ(read.Compressed, 16);  // every exemplar and texture file
}

TEST_F(MakeDatJobTest, MakeDatAsksBeforeABuildAndOpensTheWindowWhenTheOptionsAreNotReady) {
  Small_Model();
  MainWindow& f = Make();
  Register_MakeDatJob(f);
  ASSERT_TRUE(static_cast<bool>(f.job(Command::MakeDat)));
  ASSERT_TRUE(static_cast<bool>(ShowOptionsWindow));

  // Not confirmed: the window opens; its OK schedules the build, unasked.
  OptionsAnswer options;
  options.Arm();
  ui.makeDatButton->click();
  EXPECT_EQ(options.opened, 1);
  EXPECT_TRUE(asked_.isEmpty());
  EXPECT_EQ(f.pendingCommand(), Command::MakeDat);
  f.cancelPendingCommand();

  // Confirmed: the question names the package; OK schedules.
  answers_ = {1};
  ui.makeDatButton->click();
  EXPECT_EQ(asked_, QStringList{Build_Msg(QStringLiteral("Make DAT"), ExmOpt.DatName).title});
  EXPECT_EQ(f.pendingCommand(), Command::MakeDat);
  f.cancelPendingCommand();

  // Cancel: nothing scheduled, and the next Make DAT opens the window again.
  asked_.clear();
  answers_ = {2};
  ui.makeDatAction->trigger();
  EXPECT_EQ(asked_, QStringList{Build_Msg(QStringLiteral("Make DAT"), ExmOpt.DatName).title});
  EXPECT_EQ(f.pendingCommand(), Command::None);
  EXPECT_FALSE(App.AnimState.OptionsConfirmed);
  options.Arm();
  ui.makeDatAction->trigger();
  EXPECT_EQ(options.opened, 2);
  EXPECT_EQ(f.pendingCommand(), Command::MakeDat);
  f.cancelPendingCommand();

  // Cancel in the window: nothing scheduled.
  App.AnimState.OptionsConfirmed = false;
  options.ok = false;
  options.Arm();
  ui.makeDatButton->click();
  EXPECT_EQ(options.opened, 3);
  EXPECT_EQ(f.pendingCommand(), Command::None);
}

TEST_F(MakeDatJobTest, AChangedIdOpensTheWindowInsteadOfTheQuestion) {
  Small_Model();
  MainWindow& f = Make();
  OptionsAnswer options;
  options.Arm();
  ui.optionsButton->click();  // Options: confirmed, nothing scheduled
  ASSERT_EQ(options.opened, 1);
  ASSERT_TRUE(App.AnimState.OptionsConfirmed);
  EXPECT_EQ(f.pendingCommand(), Command::None);
  const QString oldName = ExmOpt.DatName;

  App.set.instanceIdText = QStringLiteral("77770000");
  options.Arm();
  ui.makeDatButton->click();
  EXPECT_EQ(options.opened, 2);
  EXPECT_TRUE(asked_.isEmpty());
  EXPECT_EQ(f.pendingCommand(), Command::MakeDat);
  EXPECT_EQ(ExmOpt.DatName, QStringLiteral("Fountain-0x6A3F1B2C-0x77770000.Dat"));
  EXPECT_NE(ExmOpt.DatName, oldName);
  EXPECT_EQ(App.instanceId, 0x77770000u);
  EXPECT_TRUE(Options_ReadyForBuild());

  // The Export menu's Options entry opens the window too.
  f.cancelPendingCommand();
  options.Arm();
  ui.optionsAction->trigger();
  EXPECT_EQ(options.opened, 3);
  EXPECT_EQ(f.pendingCommand(), Command::None);
}

}  // namespace

}  // namespace roz
