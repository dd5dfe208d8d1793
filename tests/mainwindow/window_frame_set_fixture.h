#pragma once
// The synthetic frame set of tests/framesets/frame_set_fixture.h under a fake
// window: a fake window (its calls and its job context), a status label and a
// message answer that record what the window's jobs show.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

#include "preview/canvas.h"
#include "core/messages.h"
#include "core/status.h"
#include "framesets/frame_set_fixture.h"
#include "mainwindow/load_jobs.h"
#include "mainwindow/window_view.h"
#include "mainwindow/window_job_context.h"
#include "window_call_log.h"

namespace roz {

namespace frame_set_fixture {

// A button mark as the log writes it.
inline QString markName(WorkMark mark) {
  switch (mark) {
    case WorkMark::Loading:
      return QStringLiteral("Loading");
    case WorkMark::Trimming:
      return QStringLiteral("Trimming");
    case WorkMark::None:
      break;
  }
  return QStringLiteral("None");
}

// The status line as the fake window keeps it; with log set, every caption
// ("Status <text>") and look ("Colour <#rrggbb>") also goes into that list, so
// that texts and window calls come in one order.
struct FakeLabel {
  void setCaption(const QString& text) {
    caption = text;
    captions << text;
    if (log) *log << QStringLiteral("Status ") + text;
  }
  void setBackColor(const QColor& c) {
    colour = c;
    if (log) *log << QStringLiteral("Colour ") + c.name();
  }
  QString caption;
  QStringList captions;
  QColor colour;
  int refreshes = 0;
  QStringList* log = nullptr;
};

// The window of a job: its window calls and its job context, everything
// recorded in order: "CommandState <state>", "Pointer <pointer>",
// "Caption <caption>", "Schedule <code>", "ZoomAndView", "Step <step>",
// "Reset <Empty|Splash>", "Overlay <mode>", "Borders <0|1>", "SelectDay",
// "DayNight Handlers <0|1>", "Zoom <z> <mark>", "View <v> <mark>". The
// status line goes to its label, the questions' titles to asked and their
// parameters to askedParams.
class FakeWindow : public WindowView, public JobContext {
 public:
  FakeWindow(FakeLabel& label, Canvas& preview, Canvas& work, QStringList& asked, int& answer)
      : label_(label), preview_(preview), work_(work), asked_(asked), answer_(answer) {}

  // ---- The window side ----
  Document& document() override { return document_; }
  void setCommandState(CommandState state) override {
    log << QStringLiteral("CommandState ") + test::commandStateName(state);
    stop = false;
  }
  void setPointer(MousePointer p) override {
    pointer = p;
    log << QStringLiteral("Pointer ") + test::pointerName(p);
  }
  void setCaption(const QString& folderName) override {
    caption = captionFor(folderName);
    log << QStringLiteral("Caption ") + caption;
  }
  void schedule(Command command) override { log << QStringLiteral("Schedule %1").arg(int32_t(command)); }
  void repaintStatusLine() override { ++label_.refreshes; }
  void clearStopRequest() override { stop = false; }
  void setHandlersLive(bool live) override { handlersLive = live; }
  LoadCanvases loadCanvases() override { return {&preview_, &work_}; }
  void showZoomAndView() override { log << QStringLiteral("ZoomAndView"); }
  void step(FrameStep s) override { log << QStringLiteral("Step ") + test::frameStepName(s); }
  void resetPicture(PreviewReset r) override {
    log << (r == PreviewReset::Splash ? QStringLiteral("Reset Splash") : QStringLiteral("Reset Empty"));
  }
  void setOverlay(OverlayMode m) override { log << QStringLiteral("Overlay ") + test::overlayModeName(m); }
  void setOverlayBorders(bool setCaption) override {
    log << QStringLiteral("Borders %1").arg(setCaption ? 1 : 0);
  }
  void selectDayOption() override { log << QStringLiteral("SelectDay"); }
  void applyDayNight() override { log << QStringLiteral("DayNight Handlers %1").arg(handlersLive ? 1 : 0); }

  // ---- The job context ----
  void yield() override {
    ++yields;
    if (onYield) onYield(yields);
  }
  bool stopRequested() const override { return stop; }
  void requestStop() override { stop = true; }
  void setStatus(StatusState state, const QString& text) override {
    label_.setBackColor(statusLook(state).colour);
    label_.setCaption(statusCaptionAfter(state, text));
    if (state == StatusState::Error) ++beeps;
  }
  void clearStatusText() override { label_.setCaption(QString()); }
  QString statusText() const override { return label_.caption; }
  void markZoom(int32_t zoom, WorkMark mark) override {
    log << QStringLiteral("Zoom %1 %2").arg(zoom).arg(markName(mark));
  }
  void markView(int32_t view, WorkMark mark) override {
    log << QStringLiteral("View %1 %2").arg(view).arg(markName(mark));
  }
  Answer ask(Message message, const QString& param) override {
    asked_ << buildMessage(messageKey(message), param).title;
    askedParams << param;
    return static_cast<Answer>(answer_);
  }
  void showPicture(const QImage& picture) override {
    preview_.setPicture(picture);
    preview_.Refresh();
  }

  // The entries of the log that start with prefix.
  QStringList only(const QString& prefix) const {
    QStringList out;
    for (const QString& l : log)
      if (l.startsWith(prefix)) out << l;
    return out;
  }

  int yields = 0;
  int beeps = 0;
  bool stop = false;          // the stop request (ABORT confirmed)
  bool handlersLive = true;   // the window is set up
  std::function<void(int)> onYield;
  QStringList askedParams;  // the parameter of each question, in order
  MousePointer pointer = MousePointer::Default;
  QString caption;
  QStringList log;

 private:
  Document document_;
  FakeLabel& label_;
  Canvas& preview_;
  Canvas& work_;
  QStringList& asked_;
  int& answer_;
};

// Status line colours of two of the four states.
constexpr QColor kNotReadyColour(255, 255, 0);
constexpr QColor kErrorColour(255, 0, 0);

class WindowFrameSetTest : public FrameSetTest {
 public:
  void SetUp() override {
    FrameSetTest::SetUp();
    // Cases of a table call SetUp again: each starts with a fresh window.
    label_ = FakeLabel();
    window_ = std::make_unique<FakeWindow>(label_, preview_, work0_, asked_, answer_);
    // The window works on its document's set and folders.
    window_->document().replaceSet(set_);
    window_->document().setFolders(folders_);
    answer_ = 6;
    asked_.clear();
  }
  void TearDown() override {
    FrameSetTest::TearDown();
  }

  // Writes the set into the program state's set, as the base fixture writes
  // its own: frame count, night flag, records and their count, untrimmed.
  void WriteSet(int frameCount, bool night) {
    set_ = window().document().set();
    trimSize_ = window().document().maxTrimSize();
    FrameSetTest::WriteSet(frameCount, night);
    window().document().replaceSet(set_);
  }

  // Writes a set and loads it as a load would; the window's log starts empty.
  void LoadSet(int frameCount, bool night) {
    WriteSet(frameCount, night);
    window().document().editSet().pics.clear();
    ASSERT_TRUE(readActiveSet(window().document(), window().document().set().folder));
    ASSERT_TRUE(loadActiveSet(window(), window()));
    window().document().setAnimLoaded(true);
    window().log.clear();
    label_.captions.clear();
  }

  FakeWindow& window() const { return *window_; }

  FakeLabel label_;
  std::unique_ptr<FakeWindow> window_;
  int answer_ = 6;
  QStringList asked_;
};

}  // namespace frame_set_fixture

}  // namespace roz
