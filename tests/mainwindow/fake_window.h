#pragma once
// The one fake of the main window as the window side of its jobs sees it
// (WindowView). Every call is recorded in order, one line each:
// "CommandState <state>", "Caption <caption>", "Schedule <code>",
// "Preview <what>". Given a real window, every call then goes on to it;
// without one the fake keeps a document of its own and lends the canvases
// it is given, and nothing is drawn.
#include <QString>
#include <QStringList>
#include <vector>

#include "core/job_context.h"
#include "core/status.h"
#include "mainwindow/document/window_view.h"

namespace roz::test {

inline QString commandStateName(CommandState s) {
  switch (s) {
    case CommandState::Busy:
      return QStringLiteral("Busy");
    case CommandState::Idle:
      return QStringLiteral("Idle");
    case CommandState::BusyNoAbort:
      return QStringLiteral("BusyNoAbort");
    case CommandState::NothingLoaded:
      return QStringLiteral("NothingLoaded");
  }
  return QString();
}

inline QString pointerName(MousePointer p) {
  switch (p) {
    case MousePointer::Default:
      return QStringLiteral("Default");
    case MousePointer::Hourglass:
      return QStringLiteral("Hourglass");
    case MousePointer::ArrowHourglass:
      return QStringLiteral("ArrowHourglass");
  }
  return QString();
}

inline QString previewShowName(PreviewShow w) {
  switch (w) {
    case PreviewShow::LoadStarting:
      return QStringLiteral("LoadStarting");
    case PreviewShow::Blank:
      return QStringLiteral("Blank");
    case PreviewShow::ClearedForPacking:
      return QStringLiteral("ClearedForPacking");
    case PreviewShow::Packed:
      return QStringLiteral("Packed");
    case PreviewShow::Loaded:
      return QStringLiteral("Loaded");
    case PreviewShow::TakenIn:
      return QStringLiteral("TakenIn");
    case PreviewShow::Reloaded:
      return QStringLiteral("Reloaded");
    case PreviewShow::NothingLoaded:
      return QStringLiteral("NothingLoaded");
    case PreviewShow::Splash:
      return QStringLiteral("Splash");
    case PreviewShow::ShownAgain:
      return QStringLiteral("ShownAgain");
    case PreviewShow::Redrawn:
      return QStringLiteral("Redrawn");
    case PreviewShow::Edited:
      return QStringLiteral("Edited");
  }
  return QString();
}

class FakeWindow : public WindowView {
 public:
  // Records into into (a list of its own when none is given), so that the
  // lines interleave with whatever else the test records there.
  explicit FakeWindow(QStringList* into = nullptr, WindowView* window = nullptr, LoadCanvases canvases = {})
      : log(into ? *into : own_), window_(window), canvases_(canvases) {}
  FakeWindow(const FakeWindow&) = delete;
  FakeWindow& operator=(const FakeWindow&) = delete;

  Document& document() override { return window_ ? window_->document() : document_; }
  void setCommandState(CommandState state) override {
    log << QStringLiteral("CommandState ") + commandStateName(state);
    states.push_back(state);
    if (window_) window_->setCommandState(state);
  }
  void setCaption(const QString& folderName) override {
    caption = captionFor(folderName);
    log << QStringLiteral("Caption ") + caption;
    if (window_) window_->setCaption(folderName);
  }
  void schedule(Command command) override {
    log << QStringLiteral("Schedule %1").arg(int32_t(command));
    if (window_) window_->schedule(command);
  }
  void showPreview(PreviewShow what) override {
    log << QStringLiteral("Preview ") + previewShowName(what);
    if (window_) window_->showPreview(what);
  }
  LoadCanvases loadCanvases() override { return window_ ? window_->loadCanvases() : canvases_; }

  // The lines of the log that start with prefix.
  QStringList only(const QString& prefix) const {
    QStringList out;
    for (const QString& l : log)
      if (l.startsWith(prefix)) out << l;
    return out;
  }

 private:
  QStringList own_;  // before log, which may refer to it

 public:
  QStringList& log;
  std::vector<CommandState> states;  // every command state set, in order
  QString caption;                   // the last caption set

 private:
  WindowView* window_;
  LoadCanvases canvases_;
  Document document_;
};

}  // namespace roz::test
