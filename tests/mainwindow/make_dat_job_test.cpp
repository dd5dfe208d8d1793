#include "mainwindow/jobs/make_dat_job.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "answering_modal_runner.h"
#include "core/messages.h"
#include "fakebat/fake_export.h"
#include "framesets/intake/intake.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/frame_loader.h"
#include "framesets/sequence/trimming.h"
#include "mainwindow/dialogs/exemplar_options_dialog.h"
#include "mainwindow/dialogs/modal_runner.h"
#include "mainwindow/jobs.h"
#include "mainwindow/jobs/load_jobs.h"
#include "mainwindow/jobs/trim_jobs.h"
#include "mainwindow/main_window.h"
#include "package/confirmed_options.h"
#include "package/exm_options.h"
#include "package/package_build.h"
#include "package/package_check.h"
#include "package/prop_slots.h"
#include "package/slot_exemplars.h"
#include "support/qt_print.h"
#include "support/recording_job_context.h"
#include "window_call_log.h"
#include "window_controls.h"

namespace roz {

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
    qApp->setQuitOnLastWindowClosed(false);
    folders_.temp = dir_.path() + "/temp";
    folders_.roz = dir_.path() + "/ROZ";
    folders_.plugins = dir_.path() + "/Plugins";
    ASSERT_TRUE(QDir().mkpath(folders_.temp));
    ASSERT_TRUE(QDir().mkpath(folders_.roz));
    ASSERT_TRUE(QDir().mkpath(folders_.plugins));
  }
  void TearDown() override { form_.reset(); }

  // The options the window's document holds confirmed (the window made
  // first, the options confirmed).
  const ExmOptions& confirmedOptions() { return form_->document().confirmedOptions()->options; }

  MainWindow& Make() {
    form_ = std::make_unique<MainWindow>();
    form_->document().setFolders(folders_);
    // The sizes a take-in before the window was made left.
    form_->document().setMaxTrimSize(intakeView_.document().maxTrimSize());
    form_->document().setPropMaxSize(intakeView_.document().propMaxSize());
    form_->document().replaceSet(intakeView_.document().set());
    form_->document().setAnimLoaded(intakeView_.document().animLoaded());
    form_->onEndWork = [] {};
    form_->onQuit = [] {};
    // The window's questions take the same answers, in the same list, as
    // those asked elsewhere; its other dialogs open as they would.
    auto runner = std::make_unique<test::AnsweringModalRunner>();
    runner->nextAnswer = [this] { return static_cast<Answer>(answers_.isEmpty() ? 1 : answers_.takeFirst()); };
    runner->onAsked = [this](const QString& title) { asked_ << title; };
    runner->onDialog = [](QDialog& dialog) { ModalRunner().exec(dialog); };
    form_->setModalRunner(std::move(runner));
    form_->cancelPendingCommand();
    ui = test::findControls(*form_);
    return *form_;
  }

  // What the BAT run does with a fresh export, then Trim and Save Pictures
  // and the reload it schedules.
  void takeIn(const FakeExportSpec& spec) {
    QString error;
    ASSERT_TRUE(writeFakeExport(spec, folders_.temp, &error)) << error.toStdString();
    test::RecordingJobContext context;
    context.answer = [this](Message, const QString&) {
      return static_cast<Answer>(answers_.isEmpty() ? 1 : answers_.takeFirst());
    };
    test::FakeWindow& view = intakeView_;
    // As if options had been confirmed for a set shown before.
    view.document().confirm(ConfirmedOptions{});
    view.document().setFolders(folders_);
    IntakeResult taken = takeInExport(folders_, shown().maxTrimSize(), context);
    ASSERT_EQ(taken.end, IntakeEnd::Taken);
    shown().replaceSet(std::move(taken.set));
    shown().setMaxTrimSize(taken.trimSize);
    ASSERT_TRUE(loadActiveSet(view, context, &error)) << error.toStdString();
    shown().setAnimLoaded(true);
    QDir(folders_.temp).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folders_.temp));

    answers_ = {6};  // "TRIMandSAVE": Yes
    ASSERT_EQ(runTrimming(view, context), TrimJobEnd::Done);
    ASSERT_TRUE(shown().set().trimmed);
    loadFrameSet(view, context);
    ASSERT_TRUE(shown().animLoaded());
    asked_.clear();
  }

  // A small loaded model for the window tests (no pictures needed).
  void makeSmallModel() {
    shown().editSet().modelName = QStringLiteral("Fountain");
    shown().editSet().groupIdText = QStringLiteral("6A3F1B2C");
    shown().editSet().instanceIdText = QStringLiteral("5D2E0000");
    shown().editSet().modelSize = {16.0, 8.5, 12.25};
    shown().editSet().frameCount = 10;
    shown().setAnimLoaded(true);
    shown().editSet().zooms.resize(5);
    for (ZoomLevel& z : shown().editSet().zooms) {
      for (View& v : z.views) v.boundingBox = PixelBox{0, 0, 99, 99};
    }
  }

  // A loaded, trimmed set of small pictures: every view w x h at zoom 5,
  // halved per zoom level below, frames 0 to frames.
  void makePictureModel(int32_t w, int32_t h, int32_t frames) {
    shown().editSet().modelName = QStringLiteral("Mill");
    shown().editSet().groupIdText = QStringLiteral("0C5B3A10");
    shown().editSet().instanceIdText = QStringLiteral("5A2B0000");
    shown().editSet().frameCount = frames;
    shown().editSet().modelSize = ModelSize{16.0, 8.5, 12.25};
    shown().setMaxTrimSize(124);
    shown().editSet().zooms.resize(5);
    for (int32_t z = 0; z < 5; ++z) {
      const int32_t zw = std::max(8, w >> (4 - z)), zh = std::max(8, h >> (4 - z));
      for (int32_t v = 0; v < 4; ++v) {
        View& view = shown().editSet().zooms[z].views[v];
        view.present = true;
        view.boundingBox = PixelBox{0, 0, zw - 1, zh - 1};
        view.centre = QPoint(zw / 2, zh / 2);
        QImage day(zw, zh, QImage::Format_RGB32);
        day.fill(qRgb(200, 10 * v, 40 * z));
        QImage alpha(zw, zh, QImage::Format_RGB32);
        alpha.fill(qRgb(255, 255, 255));
        FrameEntry r;
        r.dayPicture = day;
        r.alphaPicture = alpha;
        r.nightPicture = day;
        view.frames = QVector<FrameEntry>(frames + 1, r);
      }
    }
  }
  // The options as the window's OK leaves them, for the model as it stands.
  void Confirm() {
    const ModelIds ids{shown().set().groupIdText.toUInt(nullptr, 16), shown().set().instanceIdText.toUInt(nullptr, 16)};
    const ExmOptions chosen =
        test::chosenOptions(shown().set(), {0, 0, 1, 1, 1}, true, true, QStringLiteral("ANP_Mill_5A2B"));
    form_->document().confirm(ConfirmedOptions{confirmOptions(chosen, shown().set(), ids.group, ids.instance), ids});
  }
  // The package in the Plugins folder checked against the props given; the
  // slots and their plane counts are those a plane stage of the same set
  // and options chooses.
  QString checkPackage(const QVector<pkgcheck::PropWant>& props, int32_t* slotCount = nullptr) {
    PackageSettings settings;
    settings.maxTrimSize = shown().maxTrimSize();
    settings.propMaxSize = shown().propMaxSize();
    test::RecordingJobContext context;
    PackageBuild build(shown().set(), confirmedOptions(), settings, context);
    if (build.packAllPlanes() != StageResult::Done) return QStringLiteral("the plane stage failed");
    if (slotCount) *slotCount = build.slotCount();
    pkgcheck::ReadPackage read;
    const ExmOptions& options = confirmedOptions();
    const QString why = pkgcheck::readPackage(pkgcheck::readFile(folders_.plugins + "/" + options.datName), &read);
    if (!why.isEmpty()) return why;
    const QString wrong = pkgcheck::checkProps(read, props, build.propSlots(), options.slotExemplars,
                                               form_->document().confirmedOptions()->ids.group, options.showZoom,
                                               shown().set().frameCount);
    if (!wrong.isEmpty()) return wrong;
    return read.compressed == 2 * props.size() ? QString()
                                               : QStringLiteral("%1 entries compressed").arg(read.compressed);
  }

  // The document of the set shown: the window's once it is made, before
  // that the one the take-in works on.
  Document& shown() { return form_ ? form_->document() : intakeView_.document(); }

  QTemporaryDir dir_;
  // No window yet: what a set's intake, load and trimming ask of one is only
  // recorded (the tests below watch the window of Make DAT).
  test::FakeWindow intakeView_;
  std::unique_ptr<MainWindow> form_;
  // The folders the window is given (set before it is made).
  WorkFolders folders_;
  MainWindowControls ui;
  QStringList asked_;
  QList<int> answers_;
};

TEST_F(MakeDatJobTest, AFakeExportBecomesAPackageOfFourSubProps) {
  shown().setMaxTrimSize(248);
  FakeExportSpec spec;
  spec.modelName = QStringLiteral("FakeMill");
  spec.groupId = 0x00C0FFEE;
  spec.frameCount = 3;
  spec.night = true;
  spec.targets = 4;
  takeIn(spec);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(shown().set().nightPresent);
  EXPECT_FALSE(intakeView_.document().confirmedOptions().has_value());  // every load unconfirms them
  for (const View& v : shown().set().zooms[4].views) {
    EXPECT_GT(v.boundingBox.width(), shown().propMaxSize());
    EXPECT_GT(v.boundingBox.height(), shown().propMaxSize());
  }

  // The build opens the options window itself; its OK (defaults: zoom levels
  // 3 to 5, Day and Night) starts the build.
  OptionsAnswer options;
  MainWindow& window = Make();
  EXPECT_EQ(makeDat(window, window.jobContext(),
                    [this, &options] {
                      options.Arm();
                      ExemplarOptionsDialog dialog(form_->document());
                      ModalRunner().exec(dialog);
                      // The window commits what its options window confirmed.
                      commitOptionsAnswer(form_->document(), dialog);
                    }),
            BuildStatus::Built);
  EXPECT_EQ(options.opened, 1);
  EXPECT_EQ(asked_, QStringList{buildMessage(QStringLiteral("Build_ENDs"), confirmedOptions().datName).title});
  EXPECT_EQ(confirmedOptions().showZoom, (std::array<bool, 5>{0, 0, 1, 1, 1}));
  EXPECT_EQ(QDir(folders_.temp).entryList(QDir::Files), QStringList());

  const QStringList built = QDir(folders_.plugins).entryList(QDir::Files);
  ASSERT_EQ(built, QStringList{confirmedOptions().datName});
  EXPECT_EQ(confirmedOptions().datName,
            QStringLiteral("FakeMill-0x00C0FFEE-0x") + shown().set().instanceIdText + QStringLiteral(".Dat"));
  QVector<pkgcheck::PropWant> props;
  for (bool day : {true, false})
    for (int32_t k = 0; k < 4; ++k) props.push_back({k, day});
  // Every exemplar and texture file compressed; day and night props of
  // four slots.
  int32_t slotCount = 0;
  EXPECT_EQ(checkPackage(props, &slotCount), QString());
  EXPECT_EQ(slotCount, 4);
}

TEST_F(MakeDatJobTest, MakeDatAsksBeforeABuildAndOpensTheWindowWhenTheOptionsAreNotReady) {
  makeSmallModel();
  MainWindow& f = Make();
  registerMakeDatJob(f);
  ASSERT_TRUE(static_cast<bool>(f.job(Command::MakeDat)));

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
  // Taken now: the cancel below unconfirms the options it names.
  const QString question = buildMessage(QStringLiteral("Make DAT"), confirmedOptions().datName).title;
  ui.makeDatButton->click();
  EXPECT_EQ(asked_, QStringList{question});
  EXPECT_EQ(f.pendingCommand(), Command::MakeDat);
  f.cancelPendingCommand();

  // Cancel: nothing scheduled, and the next Make DAT opens the window again.
  asked_.clear();
  answers_ = {2};
  ui.makeDatAction->trigger();
  EXPECT_EQ(asked_, QStringList{question});
  EXPECT_EQ(f.pendingCommand(), Command::None);
  EXPECT_FALSE(form_->document().confirmedOptions().has_value());
  options.Arm();
  ui.makeDatAction->trigger();
  EXPECT_EQ(options.opened, 2);
  EXPECT_EQ(f.pendingCommand(), Command::MakeDat);
  f.cancelPendingCommand();

  // Cancel in the window: nothing scheduled.
  form_->document().unconfirm();
  options.ok = false;
  options.Arm();
  ui.makeDatButton->click();
  EXPECT_EQ(options.opened, 3);
  EXPECT_EQ(f.pendingCommand(), Command::None);
}

TEST_F(MakeDatJobTest, AChangedIdOpensTheWindowInsteadOfTheQuestion) {
  makeSmallModel();
  MainWindow& f = Make();
  OptionsAnswer options;
  options.Arm();
  ui.optionsButton->click();  // Options: confirmed, nothing scheduled
  ASSERT_EQ(options.opened, 1);
  ASSERT_TRUE(form_->document().confirmedOptions().has_value());
  EXPECT_EQ(f.pendingCommand(), Command::None);
  const QString oldName = confirmedOptions().datName;

  shown().editSet().instanceIdText = QStringLiteral("77770000");
  options.Arm();
  ui.makeDatButton->click();
  EXPECT_EQ(options.opened, 2);
  EXPECT_TRUE(asked_.isEmpty());
  EXPECT_EQ(f.pendingCommand(), Command::MakeDat);
  EXPECT_EQ(confirmedOptions().datName, QStringLiteral("Fountain-0x6A3F1B2C-0x77770000.Dat"));
  EXPECT_NE(confirmedOptions().datName, oldName);
  EXPECT_EQ(form_->document().confirmedOptions()->ids.instance, 0x77770000u);
  EXPECT_TRUE(optionsReadyForBuild(form_->document()));

  // The Export menu's Options entry opens the window too.
  f.cancelPendingCommand();
  options.Arm();
  ui.optionsAction->trigger();
  EXPECT_EQ(options.opened, 3);
  EXPECT_EQ(f.pendingCommand(), Command::None);
}

TEST_F(MakeDatJobTest, TheWindowIsHandedBackAsTheBuildFoundIt) {
  // Built, and failed ("no frames at all"): the window comes back the same.
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    MainWindow& window = Make();
    QStringList calls;
    test::WindowCallLog log(window, &calls);
    makePictureModel(60, 50, 3);
    Confirm();
    if (fails) shown().editSet().frameCount = 0;
    EXPECT_EQ(makeDat(window, window.jobContext(), nullptr), fails ? BuildStatus::Failed : BuildStatus::Built);
    const QStringList wantCalls{"CommandState Busy", "Pointer ArrowHourglass", "Overlay Hide",
                                "Reset Empty",       "Pointer Default",        "Borders 0",
                                "ZoomAndView",       "Overlay FollowSwitch",   "Step First",
                                "CommandState Idle"};
    EXPECT_EQ(calls, wantCalls);
    EXPECT_EQ(asked_, QStringList{buildMessage(fails ? QStringLiteral("Error") : QStringLiteral("Build_END"),
                                               fails ? QStringLiteral("The animation has no frames.")
                                                     : confirmedOptions().datName)
                                      .title});
    asked_.clear();
  }
}

TEST_F(MakeDatJobTest, OptionsMadeForAnotherNameOrIdOpenTheWindowAgain) {
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"instance ID text changed", [this] { shown().editSet().instanceIdText = QStringLiteral("66660000"); }},
      {"group ID text changed", [this] { shown().editSet().groupIdText = QStringLiteral("0C5B3A11"); }},
      {"model name changed", [this] { shown().editSet().modelName = QStringLiteral("Mill2"); }},
      // Options whose numeric IDs are not those of their texts.
      {"numeric ID no longer that of the texts",
       [this] {
         ConfirmedOptions other = *form_->document().confirmedOptions();
         other.ids.instance = 0x66660000;
         form_->document().confirm(other);
       }},
      {"options not confirmed", [this] { form_->document().unconfirm(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Each case starts with an empty Plugins folder and nothing asked.
    QDir(folders_.plugins).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folders_.plugins));
    asked_.clear();
    MainWindow& window = Make();
    QStringList calls;
    test::WindowCallLog log(window, &calls);
    makePictureModel(60, 50, 1);
    Confirm();
    c.change();
    EXPECT_FALSE(optionsReadyForBuild(form_->document()));

    // The window is closed without OK: nothing is built, nothing is asked.
    int opened = 0;
    EXPECT_EQ(makeDat(window, window.jobContext(), [&] { ++opened; }), BuildStatus::NotStarted);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(asked_.isEmpty());
    EXPECT_TRUE(QDir(folders_.plugins).entryList(QDir::Files).isEmpty());

    // OK in the window takes the new name and IDs; the package follows them.
    EXPECT_EQ(makeDat(window, window.jobContext(),
                      [&] {
                        ++opened;
                        Confirm();
                      }),
              BuildStatus::Built);
    EXPECT_EQ(opened, 2);
    QString want;
    ASSERT_TRUE(makeDatName(shown().set().modelName, shown().set().groupIdText, shown().set().instanceIdText, &want));
    EXPECT_EQ(confirmedOptions().datName, want);
    EXPECT_EQ(QDir(folders_.plugins).entryList(QDir::Files), QStringList{want});
    EXPECT_EQ(checkPackage({{0, true}}), QString());
  }
}

}  // namespace

}  // namespace roz
