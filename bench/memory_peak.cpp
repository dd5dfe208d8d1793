// The memory a user's session needs for a large set, day and night: loaded,
// trimmed, loaded again and built into a package as the window does it (the
// window keeps a copy of the loaded zoom levels for Reset). Two sets:
//
//   trimmed  a frame folder as trimming to 248 pixels leaves it, views of
//            248, 124 and 62 pixels at zoom levels 5, 4 and 3 (four
//            sub-props at zoom 5), as the Make DAT benchmark builds; Make
//            DAT of zoom levels 3 and 5 fits 160 frames in its planes and
//            stops at the plane limit with 320;
//   export   a stand-in BAT export of 4 targets (512 x 512 renders at zoom
//            5) taken in by the intake, loaded untrimmed.
//
//   roz_memory_peak [trimmed|export] [distinct] [here] [frames ...]   (default: trimmed 160 320)
//
// The trimmed set's frames come back every 16 frames and its alpha pictures
// are all alike, as in a looping animation; "distinct" gives it frames whose
// colours never repeat and an alpha picture of 40 shapes, for the memory of
// a set without repeats.
//
// "here" runs in this process, not in a child: for heaptrack and the like.
// Each frame count runs in a process of its own; the peak resident memory
// (VmHWM) is reset once the folder is written, so that it covers load,
// trimming and Make DAT alone. Prints, per step, the peak in MiB and per
// frame, and the peak over the resident memory before the load per frame;
// then one summary line (bench/summary.h) per frame count with the whole
// peak per frame against its goal, 2.5 MiB.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/framesets/trimmed_set_writer.h"
#include "../tests/package/confirmed_options.h"
#include "fakebat/fake_export.h"
#include "framesets/intake/intake.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/anim_model.h"
#include "framesets/model/frame_loader.h"
#include "framesets/sequence/trimming.h"
#include "package/package_build.h"
#include "preview/canvas.h"
#include "summary.h"

namespace roz {

namespace {

constexpr int32_t kTrimSize = 248;
// The most the whole program may hold per frame at its peak.
constexpr double kGoalMiBPerFrame = 2.5;

// A job context that keeps nothing but the last picture shown, as the
// window's preview does, and answers every question with Yes.
class QuietContext : public JobContext {
 public:
  void yield() override {}
  bool stopRequested() const override { return stop_; }
  void requestStop() override { stop_ = true; }
  void setStatus(StatusState, const QString& text) override { status_ = text; }
  void clearStatusText() override { status_.clear(); }
  QString statusText() const override { return status_; }
  void markZoom(int32_t, WorkMark) override {}
  void markView(int32_t, WorkMark) override {}
  Answer ask(Message, const QString&) override { return Answer::Yes; }
  void setPointer(MousePointer) override {}
  void showPicture(const QImage& picture) override { shown_ = picture; }

 private:
  bool stop_ = false;
  QString status_;
  QImage shown_;
};

// A field of /proc/self/status in KiB.
long statusKiB(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray key = QByteArray(field) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
  return -1;
}

void resetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double mib(long kib) { return kib / 1024.0; }

// A render-like pixel: a disc with texture on black, its alpha grey, soft at
// the edge.
bool distinctFrames = false;

QRgb discPixel(int f, int v, FrameKind k, int x, int y, const combine_fixture::Geometry& g) {
  const double r = std::min(g.width, g.height) * 0.48 - (distinctFrames ? (f % 40) * 0.1 : 0.0);
  const double d = std::hypot(x - g.width / 2.0, (y - g.height / 2.0) * (1.0 + 0.1 * v));
  if (d > r) return qRgb(0, 0, 0);
  const int edge = d > r - 4 ? static_cast<int>((r - d) * 60) : 255;
  if (k == FrameKind::DA) return qRgb(edge, edge, edge);
  const int shade = 255 - static_cast<int>(d * 160 / r) - (distinctFrames ? f / 16 : 0);
  const int n = (x * 7 + y * 13 + f * 5) & 15;
  const int dim = k == FrameKind::NT ? 3 : 1;
  return qRgb((shade + n) / dim, (shade * 3 / 4 + x % 16) / dim, (shade / 2 + y % 32 + n) / dim);
}

// The trimmed set's frame folder in folders.roz; its folder, or "".
QString writeTrimmedSet(const WorkFolders& folders, int32_t frames) {
  static constexpr int kSides[5] = {4, 4, 62, 124, 248};
  combine_fixture::SetSpec spec;
  spec.model = QStringLiteral("PeakProp");
  spec.frames = frames;
  spec.night = true;
  spec.trimSize = kTrimSize;
  spec.geometry = [](int z, int) {
    const int side = kSides[z];
    return combine_fixture::Geometry{side, side, side / 2, side / 2};
  };
  spec.pixel = [&spec](int f, int z, int v, FrameKind k, int x, int y) {
    return discPixel(f, v, k, x, y, spec.geometry(z, v));
  };
  const QString folder = QDir(folders.roz).filePath(spec.model);
  bool written = false;
  combine_fixture::WriteTrimmedSetFiles(folder, spec, &written);
  return written ? folder : QString();
}

// The stand-in BAT's export taken in; its frame folder, or "".
QString takeInFakeExport(const WorkFolders& folders, int32_t frames, JobContext& context) {
  FakeExportSpec spec;
  spec.modelName = QStringLiteral("PeakProp");
  spec.frameCount = frames;
  spec.night = true;
  spec.targets = 4;
  QString error;
  if (!writeFakeExport(spec, folders.temp, &error)) {
    std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
    return QString();
  }
  IntakeOptions options;
  options.random = [] { return 0.5; };
  const IntakeResult intake = takeInExport(folders, kTrimSize, context, options);
  if (intake.end != IntakeEnd::Taken) {
    std::fprintf(stderr, "intake failed: %s\n", qPrintable(intake.failure));
    return QString();
  }
  return intake.set.folder;
}

int runOne(bool trimmedSet, int32_t frames) {
  QTemporaryDir root;
  WorkFolders folders;
  folders.temp = root.filePath(QStringLiteral("temp"));
  folders.roz = root.filePath(QStringLiteral("ROZ"));
  folders.plugins = root.filePath(QStringLiteral("Plugins"));
  for (const QString& f : {folders.temp, folders.roz, folders.plugins}) QDir().mkpath(f);

  QuietContext context;
  const QString folder = trimmedSet ? writeTrimmedSet(folders, frames) : takeInFakeExport(folders, frames, context);
  if (folder.isEmpty()) return 1;

  resetPeak();
  const long before = statusKiB("VmRSS");
  std::vector<std::pair<const char*, long>> peaks;
  const auto step = [&](const char* name) { peaks.emplace_back(name, statusKiB("VmHWM")); };

  // The window's document: the set, the copy for Reset and its canvases.
  Canvas preview, work;
  FrameSet set;
  QVector<ZoomLevel> zoomsSaved;
  const auto load = [&]() {
    recreateZooms(zoomsSaved);
    std::optional<FrameSetRead> read = readFrameSet(folder, kTrimSize);
    if (!read) return false;
    set = std::move(read->set);
    if (loadFramePictures(set, kTrimSize, context, {&preview, &work}).outcome != LoadOutcome::Loaded) return false;
    copyZooms(set.zooms, zoomsSaved);
    return true;
  };
  if (!load()) {
    std::fprintf(stderr, "load failed\n");
    return 1;
  }
  step("load");

  const TrimResult trim = trimAndSave(set, kTrimSize, folders, context);
  if (trim.outcome != TrimOutcome::Done) {
    std::fprintf(stderr, "trimming failed: %s\n", qPrintable(trim.failText));
    return 1;
  }
  step("trim");
  if (!load()) {
    std::fprintf(stderr, "load after trimming failed\n");
    return 1;
  }
  step("reload");

  PackageSettings settings;
  settings.tempFolder = folders.temp;
  settings.pluginsFolder = folders.plugins;
  settings.maxTrimSize = kTrimSize;
  const ExmOptions exm = test::confirmedOptions(set, {0, 0, 1, 0, 1}, true, true, QStringLiteral("ANP_Peak"));
  const BuildResult built = buildPackage(set, exm, settings, context);
  const char* outcome = built.status == BuildStatus::Built      ? "built"
                        : built.status == BuildStatus::Canceled ? "stopped"
                                                                : "failed";
  step("make dat");

  std::printf("%s set, %d frames, day and night (trim size %d): before load %.0f MiB; Make DAT %s (%s)\n",
              trimmedSet ? "trimmed" : "export", frames, kTrimSize, mib(before), outcome,
              qPrintable(context.statusText()));
  for (const auto& [name, kib] : peaks)
    std::printf("  peak after %-9s %7.0f MiB  %5.2f MiB per frame (%5.2f over the start)\n", name, mib(kib),
                mib(kib) / frames, mib(kib - before) / frames);
  std::fflush(stdout);
  const long peak = peaks.back().second;
  const std::string name = std::string("memory_peak_") + (trimmedSet ? "trimmed_" : "export_") +
                           (distinctFrames ? "distinct_" : "") + std::to_string(frames) + "_frames";
  benchfix::SummaryLine(name.c_str())
      .goal("mib_per_frame", mib(peak) / frames, kGoalMiBPerFrame)
      .add("peak_mib", mib(peak))
      .add("over_start_mib_per_frame", mib(peak - before) / frames, 3)
      .add("make_dat", QString::fromLatin1(outcome))
      .print();
  return 0;
}

}  // namespace

}  // namespace roz

int main(int argc, char** argv) {
  std::vector<int> counts;
  bool trimmedSet = true, here = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "export") == 0)
      trimmedSet = false;
    else if (std::strcmp(argv[i], "here") == 0)
      here = true;
    else if (std::strcmp(argv[i], "distinct") == 0)
      roz::distinctFrames = true;
    else if (std::strcmp(argv[i], "trimmed") != 0)
      counts.push_back(std::atoi(argv[i]));
  }
  if (counts.empty()) counts = {160, 320};
  int failed = 0;
  for (const int frames : counts) {
    if (here) {
      failed += roz::runOne(trimmedSet, frames) != 0;
      continue;
    }
    const pid_t child = fork();
    if (child == 0) _exit(roz::runOne(trimmedSet, frames));
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  return failed;
}
