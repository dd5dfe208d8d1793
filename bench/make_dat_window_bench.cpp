// Make DAT as the user waits for it. The real main window (on whatever
// platform QT_QPA_PLATFORM names; offscreen when unset) with its jobs and
// command runner, over a work folder whose frame set came from a BAT export
// of 160 frames x 4 targets, day and night: taken in, trimmed at 248, then
// loaded through the window's Load button and the Bitmap Loader. Each turn
// clicks Make DAT; the Exemplar Options window opens through the modal seam,
// zoom level 5 is ticked alone (day and night stand ticked), and its OK
// starts the clock, which stops when the package appears under its final
// name in the Plugins folder (seen by a thread that watches the folder, so
// the moment does not wait for the window's event loop).
//
// In the same run, on the same set and options:
// - the build alone: the package build called directly, as the window's job
//   calls it, into a Plugins folder of its own; its package must hold the
//   window's bytes;
// - the ideal of that very package: libsquish on one core over every plane
//   of the build, plus QFS on one core over every entry the window's package
//   stores compressed (from their uncompressed bytes), each at the priority
//   of the build's workers; the sum of their times divided by the cores is
//   the ideal wall time, the sum of their CPU times the ideal CPU time.
//
// Summary lines: make_dat_window (window / ideal, goal at most 1.6, with the
// longest time the window's event loop did not turn between OK and the
// package), make_dat_build (build alone / ideal, goal at most 1.25) and
// make_dat_build_cpu (the build's CPU time / the ideal CPU time, goal at most
// 1.15).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "../tests/mainwindow/scheduled_commands.h"
#include "../tests/support/recording_job_context.h"
#include "fakebat/fake_export.h"
#include "framesets/intake/intake.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/frame_loader.h"
#include "framesets/sequence/trimming.h"
#include "mainwindow/dialogs/bitmap_loader_dialog.h"
#include "mainwindow/dialogs/exemplar_options_dialog.h"
#include "mainwindow/dialogs/message_box.h"
#include "mainwindow/dialogs/modal_runner.h"
#include "mainwindow/jobs.h"
#include "mainwindow/main_window.h"
#include "make_dat_fixture.h"
#include "package_entries.h"
#include "summary.h"
#include "window_app.h"

namespace roz {

namespace {

constexpr int32_t kFrames = 160;
constexpr int32_t kTargets = 4;
constexpr int32_t kTrimSize = 248;
const QString kModel = QStringLiteral("BenchMill");
// Zoom level 5 alone ticked in the options window: with zoom levels 3 and 4
// as well, the first sub-prop of this set would pass the 255 planes a
// texture file holds.
constexpr std::array<bool, 5> kZooms = {false, false, false, false, true};

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point t0, Clock::time_point t1) {
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Notes, from a thread of its own, the moment a file of the expected name
// comes into a folder (created there or renamed into it), and the process's
// CPU time at that moment.
class ArrivalWatch {
 public:
  explicit ArrivalWatch(const QString& folder) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO) < 0)
      qFatal("cannot watch %s", qPrintable(folder));
    thread_ = std::thread([this] { watch(); });
  }
  ~ArrivalWatch() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  void expect(const QString& name) {
    std::lock_guard<std::mutex> lock(m_);
    name_ = QFile::encodeName(name);
    arrived_ = false;
  }
  bool arrived() const {
    std::lock_guard<std::mutex> lock(m_);
    return arrived_;
  }
  Clock::time_point at() const {
    std::lock_guard<std::mutex> lock(m_);
    return at_;
  }
  double cpuMs() const {
    std::lock_guard<std::mutex> lock(m_);
    return cpuMs_;
  }

 private:
  void watch() {
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + 256)];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      const auto now = Clock::now();
      const double cpu = benchfix::processCpuMillis();
      for (ssize_t i = 0; i < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
        i += ssize_t(sizeof(inotify_event) + e->len);
        std::lock_guard<std::mutex> lock(m_);
        if (arrived_ || e->len == 0 || name_ != QByteArray(e->name)) continue;
        arrived_ = true;
        at_ = now;
        cpuMs_ = cpu;
      }
    }
  }

  int fd_ = -1;
  std::atomic<bool> stop_{false};
  mutable std::mutex m_;
  QByteArray name_;
  bool arrived_ = false;
  Clock::time_point at_;
  double cpuMs_ = 0;
  std::thread thread_;
};

// The longest time the window thread's event loop did not turn, sampled by a
// timer of a few milliseconds on that thread.
class TurnGaps {
 public:
  TurnGaps() {
    timer_.setInterval(kTickMs);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  }
  void start() {
    longest = 0;
    last_ = Clock::now();
    timer_.start();
  }
  // The last gap ends at until (the package's arrival).
  void stop(Clock::time_point until) {
    timer_.stop();
    if (until > last_) longest = std::max(longest, millisSince(last_, until) - kTickMs);
  }
  double longest = 0;

 private:
  static constexpr int kTickMs = 5;
  void tick() {
    const auto now = Clock::now();
    longest = std::max(longest, millisSince(last_, now) - kTickMs);
    last_ = now;
  }
  QTimer timer_;
  Clock::time_point last_;
};

// The modal seam: message boxes answered Yes or OK (Cancel or No while
// `decline` is set), the Bitmap Loader loads the model's folder, and the
// Exemplar Options window goes to onOptions.
class BenchModalRunner : public ModalRunner {
 public:
  bool decline = false;
  QStringList asked;
  std::function<void(ExemplarOptionsDialog&)> onOptions;

  int exec(QDialog& dialog) override {
    if (auto* box = qobject_cast<MessageBox*>(&dialog)) {
      asked << box->windowTitle();
      const QStringList captions = decline ? QStringList{QStringLiteral("Cancel"), QStringLiteral("No")}
                                           : QStringList{QStringLiteral("Yes"), QStringLiteral("OK")};
      click(*box, captions);
    } else if (auto* loader = qobject_cast<BitmapLoaderDialog*>(&dialog)) {
      auto* list = loader->findChild<QListWidget*>(QStringLiteral("folderList"));
      list->setCurrentItem(list->findItems(kModel, Qt::MatchExactly).value(0));
      loader->findChild<QPushButton*>(QStringLiteral("loadButton"))->click();
    } else if (auto* options = qobject_cast<ExemplarOptionsDialog*>(&dialog)) {
      if (onOptions) onOptions(*options);
    }
    return dialog.result();
  }

 private:
  static void click(QDialog& box, const QStringList& captions) {
    for (const QString& caption : captions)
      for (QPushButton* b : box.findChildren<QPushButton*>())
        if (!b->isHidden() && b->text() == caption) {
          b->click();
          return;
        }
    box.reject();
  }
};

// The work folder: a BAT export of the set taken in and trimmed, as the BAT
// run and Trim and Save Pictures leave it.
struct WorkFolder {
  QTemporaryDir root;
  WorkFolders folders;
  QString aloneFolder;  // the Plugins folder of the build alone

  WorkFolder() {
    folders.app = root.filePath(QStringLiteral("app"));
    folders.temp = root.filePath(QStringLiteral("temp"));
    folders.roz = root.filePath(QStringLiteral("ROZ"));
    folders.plugins = root.filePath(QStringLiteral("Plugins"));
    aloneFolder = root.filePath(QStringLiteral("PluginsAlone"));
    for (const QString& f : {folders.app, folders.temp, folders.roz, folders.plugins, aloneFolder}) QDir().mkpath(f);
    FakeExportSpec spec;
    spec.modelName = kModel;
    spec.frameCount = kFrames;
    spec.night = true;
    spec.targets = kTargets;
    QString error;
    if (!writeFakeExport(spec, folders.temp, &error)) qFatal("export: %s", qPrintable(error));
    test::RecordingJobContext context;
    context.keepPictures = false;
    context.answer = [](Message, const QString&) { return Answer::Yes; };
    IntakeOptions options;
    options.random = [] { return 0.5; };
    const IntakeResult taken = takeInExport(folders, kTrimSize, context, options);
    if (taken.end != IntakeEnd::Taken) qFatal("intake: %s", qPrintable(taken.failure));
    FrameSet set = load(taken.set.folder);
    if (trimAndSave(set, kTrimSize, folders, context).outcome != TrimOutcome::Done) qFatal("trimming failed");
  }

  // The set of the frame folder read and its pictures loaded, as a load does.
  static FrameSet load(const QString& folder) {
    std::optional<FrameSetRead> read = readFrameSet(folder, kTrimSize);
    if (!read) qFatal("cannot read %s", qPrintable(folder));
    test::RecordingJobContext context;
    context.keepPictures = false;
    Canvas preview(1, 1), work(1, 1);
    if (loadFramePictures(read->set, read->trimSize, context, {&preview, &work}).outcome != LoadOutcome::Loaded)
      qFatal("cannot load %s", qPrintable(folder));
    return std::move(read->set);
  }
  QString frameFolder() const { return QDir(folders.roz).filePath(kModel); }
};

// Hands the window the work folders, as the start-up's result is handed to
// it: the one place the benchmark reaches into the window's document.
void giveFolders(MainWindow& window, const WorkFolders& folders) { window.document().setFolders(folders); }

bool settle(MainWindow& window) {
  return test::waitUntil([&window] { return test::commandsSettled(window); }, 600000);
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The texture planes of the package's texture files (each file's count).
int64_t planesIn(const QVector<benchfix::PackageEntry>& entries) {
  int64_t planes = 0;
  for (const benchfix::PackageEntry& e : entries)
    if (e.type == kTypeFsh && e.bytes.size() >= 12) planes += qFromLittleEndian<uint32_t>(e.bytes.constData() + 8);
  return planes;
}

void BM_MakeDatThroughTheWindow(benchmark::State& state) {
  benchfix::WindowApp app;

  WorkFolder work;
  // The set and options the build alone and the ideal work on.
  const FrameSet set = WorkFolder::load(work.frameFolder());
  const ExmOptions options = test::confirmedOptions(
      set, kZooms, true, true, QStringLiteral("ANP_") + set.modelName + '_' + set.instanceIdText.left(4));
  PackageSettings aloneSettings;
  aloneSettings.tempFolder = work.folders.temp;
  aloneSettings.pluginsFolder = work.aloneFolder;
  aloneSettings.maxTrimSize = kTrimSize;
  aloneSettings.propMaxSize = 124;
  std::unique_ptr<benchfix::SquishAlone> squishAlone;
  {
    test::RecordingJobContext context;
    context.keepPictures = false;
    // The planes taken as the texture stage compresses them.
    const benchfix::PlaneCollector painted;
    PackageBuild stages(set, options, aloneSettings, context);
    QString error;
    if (stages.packAllPlanes(&error) != StageResult::Done)
      qFatal("the plane stage failed (%d questions asked) %s", int(context.asked.size()), qPrintable(error));
    if (stages.makeTextures(&error) != StageResult::Done) qFatal("the texture stage failed %s", qPrintable(error));
    squishAlone = std::make_unique<benchfix::SquishAlone>(painted.allFshPlanes(true, true));
  }
  const QString package = QDir(work.folders.plugins).filePath(options.datName);
  const QString alonePackage = QDir(work.aloneFolder).filePath(options.datName);

  MainWindow window;
  window.onEndWork = [] {};
  window.onQuit = [] {};
  registerJobs(window);
  giveFolders(window, work.folders);
  auto runner = std::make_unique<BenchModalRunner>();
  BenchModalRunner& modal = *runner;
  window.setModalRunner(std::move(runner));
  window.show();
  if (!test::waitUntil([&] { return window.ready(); }, 60000)) qFatal("the window did not start");
  window.findChild<QPushButton*>(QStringLiteral("loadButton"))->click();
  if (!settle(window)) qFatal("the load did not end");

  ArrivalWatch arrival(work.folders.plugins);
  TurnGaps gaps;
  Clock::time_point ok;
  double okCpu = 0;
  int optionsOpened = 0;
  modal.onOptions = [&](ExemplarOptionsDialog& dialog) {
    ++optionsOpened;
    dialog.show();
    for (int z = 0; z < 5; ++z)
      dialog.findChild<QCheckBox*>(QStringLiteral("zoomCheck%1").arg(z))->setChecked(kZooms[size_t(z)]);
    QCoreApplication::processEvents();
    gaps.start();
    ok = Clock::now();
    okCpu = benchfix::processCpuMillis();
    dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  };
  QPushButton* makeDat = window.findChild<QPushButton*>(QStringLiteral("makeDatButton"));

  benchfix::Spent inWindow, alone, squish, qfs;
  double longestGap = 0;
  QVector<benchfix::PackageEntry> entries;
  for (auto _ : state) {
    QFile::remove(package);
    QFile::remove(alonePackage);
    arrival.expect(options.datName);
    // Options confirmed by the last turn are unconfirmed by declining the
    // Make DAT question, so that the options window opens again.
    const int opened = optionsOpened;
    modal.decline = true;
    makeDat->click();
    modal.decline = false;
    if (optionsOpened == opened) makeDat->click();
    if (optionsOpened == opened) qFatal("the options window did not open");
    if (!settle(window)) qFatal("Make DAT did not end");
    if (!arrival.arrived()) qFatal("no package came: %s", qPrintable(modal.asked.join(", ")));
    gaps.stop(arrival.at());
    longestGap = std::max(longestGap, gaps.longest);
    const double ms = millisSince(ok, arrival.at());
    inWindow.add(ms, arrival.cpuMs() - okCpu);
    state.SetIterationTime(ms / 1000.0);

    test::RecordingJobContext context;
    context.keepPictures = false;
    alone.run([&] {
      if (buildPackage(set, options, aloneSettings, context).status != BuildStatus::Built) qFatal("Make DAT failed");
    });
    if (entries.isEmpty()) {
      const QByteArray bytes = readAll(package);
      if (bytes.isEmpty() || bytes != readAll(alonePackage))
        qFatal("the build alone does not give the window's package");
      entries = benchfix::readPackageEntries(package);
      if (planesIn(entries) != int64_t(squishAlone->texels.size()))
        qFatal("the package holds %lld planes, the build's stages %zu", static_cast<long long>(planesIn(entries)),
               squishAlone->texels.size());
    }
    benchfix::onWorkerThread([&] { squish.run([&] { squishAlone->oneCore(); }); });
    benchfix::onWorkerThread([&] { qfs.run([&] { benchfix::encodeCompressedEntries(entries); }); });
  }
  const double cores = std::max(1u, std::thread::hardware_concurrency());
  const double ideal = (squish.wallMs + qfs.wallMs) / cores;
  const double idealCpu = squish.cpuMs + qfs.cpuMs;
  const int turns = std::max(1, inWindow.turns());
  double entryMiB = 0;
  for (const benchfix::PackageEntry& e : entries) entryMiB += e.bytes.size() / 1048576.0;
  state.counters["window_ms"] = inWindow.meanMs();
  state.counters["alone_ms"] = alone.meanMs();
  state.counters["ideal_ms"] = ideal / turns;
  state.counters["ratio"] = inWindow.wallMs / ideal;
  benchfix::SummaryLine("make_dat_window")
      .goal("ratio", inWindow.wallMs / ideal, 1.6)
      .add("window_ms", inWindow.meanMs())
      .add("ideal_ms", ideal / turns)
      .add("squish_1core_ms", squish.meanMs())
      .add("qfs_1core_ms", qfs.meanMs())
      .add("planes", double(squishAlone->texels.size()))
      .add("entry_mib", entryMiB, 1)
      .add("longest_gap_ms", longestGap, 1)
      .cpu(inWindow, idealCpu)
      .print();
  benchfix::SummaryLine("make_dat_build")
      .goal("ratio", alone.wallMs / ideal, 1.25)
      .add("build_ms", alone.meanMs())
      .add("ideal_ms", ideal / turns)
      .cpu(alone, idealCpu)
      .print();
  benchfix::SummaryLine("make_dat_build_cpu").goal("ratio", alone.cpuMs / idealCpu, 1.15).cpu(alone, idealCpu).print();
  window.close();
}
// One call: the application object lives for that call only.
BENCHMARK(BM_MakeDatThroughTheWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

}  // namespace roz
