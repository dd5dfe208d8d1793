#pragma once
// The synthetic frame set of tests/framesets/frame_set_fixture.h under a fake
// window: the fake window with a job context, a status label and a message
// answer that record what the window's jobs show.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

#include "core/messages.h"
#include "core/status.h"
#include "fake_window.h"
#include "framesets/frame_set_fixture.h"
#include "mainwindow/jobs/load_jobs.h"
#include "mainwindow/window_job_context.h"
#include "preview/canvas.h"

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

// The window of a job: the one fake window (fake_window.h) with a job
// context of its own, everything recorded in one log in order: the fake
// window's lines, "Pointer <pointer>", "Zoom <z> <mark>",
// "View <v> <mark>". The status line goes to its label, the questions'
// titles to asked and their parameters to askedParams. A command state
// lowers the stop request, as the window's does.
class JobWindow : public test::FakeWindow, public JobContext {
 public:
  JobWindow(FakeLabel& label, Canvas& preview, Canvas& work, QStringList& asked, int& answer)
      : FakeWindow(nullptr, nullptr, LoadCanvases{&preview, &work}),
        label_(label),
        preview_(preview),
        asked_(asked),
        answer_(answer) {}

  // ---- The window side ----
  void setCommandState(CommandState state) override {
    FakeWindow::setCommandState(state);
    stop = false;
  }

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
  void setPointer(MousePointer p) override {
    pointer = p;
    log << QStringLiteral("Pointer ") + test::pointerName(p);
  }
  void showPicture(const QImage& picture) override {
    preview_.setPicture(picture);
    preview_.Refresh();
  }
  void paintNow() override { ++label_.refreshes; }

  int yields = 0;
  int beeps = 0;
  bool stop = false;  // the stop request (ABORT confirmed)
  std::function<void(int)> onYield;
  QStringList askedParams;  // the parameter of each question, in order
  MousePointer pointer = MousePointer::Default;

 private:
  FakeLabel& label_;
  Canvas& preview_;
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
    window_ = std::make_unique<JobWindow>(label_, preview_, work0_, asked_, answer_);
    // The window works on its document's set and folders.
    window_->document().replaceSet(set_);
    window_->document().setFolders(folders_);
    answer_ = 6;
    asked_.clear();
  }
  void TearDown() override { FrameSetTest::TearDown(); }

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

  JobWindow& window() const { return *window_; }

  FakeLabel label_;
  std::unique_ptr<JobWindow> window_;
  int answer_ = 6;
  QStringList asked_;
};

}  // namespace frame_set_fixture

}  // namespace roz
