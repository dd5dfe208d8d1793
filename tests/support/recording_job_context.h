#pragma once
// The one fake of the job context: it records everything a job shows and
// asks, answers questions as the test says, and can ask the job to stop at a
// chosen yield.
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <utility>

#include "core/job_context.h"

namespace roz::test {

class RecordingJobContext : public JobContext {
 public:
  // ---- What the job did, in order -------------------------------------
  // One line per event: "Status <state> <text>", "Clear", "Zoom <z> <mark>",
  // "View <v> <mark>", "Ask <key> <param>", "Pointer <n>",
  // "Picture <w>x<h>", "Stop"; with logYields also "Yield <n>".
  QStringList log;
  // Every caption the status line showed, in order (an empty text shows the
  // state's own caption).
  QStringList captions;
  QString caption;
  StatusState state = StatusState::NotReady;
  int yields = 0;
  int beeps = 0;  // error statuses, which beep in the window
  QVector<std::pair<Message, QString>> asked;
  QVector<QImage> pictures;
  MousePointer pointer = MousePointer::Default;
  bool logYields = false;
  // False: pictures shown are logged and passed to onPicture but not kept
  // (long runs, benchmarks).
  bool keepPictures = true;

  // ---- How the test steers it ---------------------------------------
  bool stop = false;
  // Called after every yield with the yield count (set stop there to press
  // ABORT at a chosen point).
  std::function<void(int)> onYield;
  // The answer to each question; OK when unset.
  std::function<Answer(Message, const QString&)> answer;
  // Called with every picture shown, after it is recorded.
  std::function<void(const QImage&)> onPicture;

  // The log lines that start with prefix.
  QStringList only(const QString& prefix) const {
    QStringList out;
    for (const QString& line : log)
      if (line.startsWith(prefix)) out << line;
    return out;
  }

  static QString stateCaption(StatusState s) {
    switch (s) {
      case StatusState::NotReady:
        return QStringLiteral("Not Ready");
      case StatusState::Ready:
        return QStringLiteral("Ready");
      case StatusState::Error:
        return QStringLiteral("Error");
      case StatusState::GoingOn:
        return QStringLiteral("Going ON");
    }
    return QString();
  }

  void yield() override {
    ++yields;
    if (logYields) log << QStringLiteral("Yield %1").arg(yields);
    if (onYield) onYield(yields);
  }
  bool stopRequested() const override { return stop; }
  void requestStop() override {
    stop = true;
    log << QStringLiteral("Stop");
  }
  void setStatus(StatusState s, const QString& text) override {
    state = s;
    caption = text.isEmpty() ? stateCaption(s) : text;
    captions << caption;
    if (s == StatusState::Error) ++beeps;
    log << QStringLiteral("Status %1 %2").arg(static_cast<int>(s)).arg(caption);
  }
  void clearStatusText() override {
    caption.clear();
    captions << caption;
    log << QStringLiteral("Clear");
  }
  QString statusText() const override { return caption; }
  void markZoom(int32_t zoom, WorkMark mark) override {
    log << QStringLiteral("Zoom %1 %2").arg(zoom).arg(static_cast<int>(mark));
  }
  void markView(int32_t view, WorkMark mark) override {
    log << QStringLiteral("View %1 %2").arg(view).arg(static_cast<int>(mark));
  }
  Answer ask(Message message, const QString& param) override {
    asked.push_back({message, param});
    log << QStringLiteral("Ask %1 %2").arg(messageKey(message), param);
    return answer ? answer(message, param) : Answer::Ok;
  }
  void setPointer(MousePointer p) override {
    pointer = p;
    log << QStringLiteral("Pointer %1").arg(static_cast<int>(p));
  }
  void showPicture(const QImage& picture) override {
    if (keepPictures) pictures.push_back(picture);
    log << QStringLiteral("Picture %1x%2").arg(picture.width()).arg(picture.height());
    if (onPicture) onPicture(picture);
  }
};

}  // namespace roz::test
