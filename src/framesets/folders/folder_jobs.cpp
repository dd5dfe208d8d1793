#include "framesets/folders/folder_jobs.h"

#include <chrono>

#include "core/window_relay.h"

namespace roz {

namespace {

// How often the status line is told: often enough to see the count move and
// to answer ABORT at once, seldom enough that a folder of small files is not
// held up by the window.
constexpr std::chrono::milliseconds kProgressInterval{50};

// A folder operation's progress, taken on its thread and shown on the
// window's: the first report, the last and one every interval between go to
// the window, which shows the text, lets its events run and says whether
// ABORT was confirmed meanwhile.
class WindowProgress {
 public:
  WindowProgress(JobContext& context, WindowRelay& relay, const char* text, const QString& name)
      : context_(context), relay_(relay), text_(QLatin1String(text)), name_(name) {}

  bool report(int64_t done, int64_t total) {
    const auto now = Clock::now();
    if (reported_ && done < total && now - last_ < kProgressInterval) return goOn_;
    reported_ = true;
    last_ = now;
    relay_.onWindowThread([&] {
      setProgressText(context_, text_.arg(name_, QString::number(done), QString::number(total)));
      context_.yield();
      goOn_ = !context_.stopRequested();
    });
    return goOn_;
  }

 private:
  using Clock = std::chrono::steady_clock;
  JobContext& context_;
  WindowRelay& relay_;
  const QString text_;
  const QString name_;
  bool reported_ = false;
  Clock::time_point last_;
  bool goOn_ = true;  // written on the window's thread while this one waits
};

}  // namespace

FolderResult copyFrameFolderJob(const WorkFolders& folders, const QString& name, const QStringList& listed,
                                JobContext& context) {
  FolderResult result;
  runOffWindowThread(context, [&](WindowRelay& relay) {
    WindowProgress progress(context, relay, kCopyingFilesText, name);
    result = copyFrameFolder(folders, name, listed,
                             [&](int64_t done, int64_t total) { return progress.report(done, total); });
  });
  return result;
}

FolderResult deleteFrameFolderJob(const QString& workFolder, const QString& name, JobContext& context) {
  FolderResult result;
  runOffWindowThread(context, [&](WindowRelay& relay) {
    WindowProgress progress(context, relay, kDeletingFilesText, name);
    result =
        deleteFrameFolder(workFolder, name, [&](int64_t done, int64_t total) { return progress.report(done, total); });
  });
  return result;
}

}  // namespace roz
