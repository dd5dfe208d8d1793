#pragma once
// The synthetic frame set of tests/framesets/frame_set_fixture.h under a fake
// window: a Host, a status label and a message answer that record what the
// window's jobs show.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "core/app_state.h"
#include "core/canvas.h"
#include "core/host.h"
#include "core/messages.h"
#include "framesets/frame_set_fixture.h"
#include "mainwindow/load_jobs.h"

namespace roz {

namespace frame_set_fixture {

// Everything a job shows the window, in order.
class FakeHost : public Host {
 public:
  void ProcessEvents() override {
    ++yields;
    if (onYield) onYield(yields);
  }
  void Beep() override { ++beeps; }
  void SetMousePointer(MousePointer p) override {
    pointer = p;
    log << QStringLiteral("Pointer %1").arg(static_cast<int>(p));
  }
  void SetCaptionText(const QString& text) override {
    caption = text;
    log << QStringLiteral("Caption ") + text;
  }
  void CmdStt(int32_t mode) override {
    log << QStringLiteral("CmdStt %1").arg(mode);
    App.AbortFlag = false;
  }
  void ScheduleCmd(int32_t code) override { log << QStringLiteral("Schedule %1").arg(code); }
  void Set_Zoom() override { log << QStringLiteral("Set_Zoom"); }
  void Pic1Reset(int32_t mode) override { log << QStringLiteral("Pic1Reset %1").arg(mode); }
  void CurSw(const QString& code) override { log << QStringLiteral("CurSw ") + code; }
  void Command3_Click(int32_t index) override { log << QStringLiteral("Command3_Click %1").arg(index); }
  void Option3_Click(int32_t index) override {
    log << QStringLiteral("Option3_Click %1 UiReady %2").arg(index).arg(App.UiReady ? 1 : 0);
  }
  void SelectDayOption() override { log << QStringLiteral("SelectDayOption"); }
  void SetOverlayBorders(bool setCaption) override {
    log << QStringLiteral("SetOverlayBorders %1").arg(setCaption ? 1 : 0);
  }
  void SetZoomButtonColor(int32_t zoom, uint32_t c) override {
    log << QStringLiteral("Zoom %1 %2").arg(zoom).arg(c, 0, 16);
  }
  void SetViewButtonColor(int32_t view, uint32_t c) override {
    log << QStringLiteral("View %1 %2").arg(view).arg(c, 0, 16);
  }

  // The entries of the log that start with prefix.
  QStringList Only(const QString& prefix) const {
    QStringList out;
    for (const QString& l : log)
      if (l.startsWith(prefix)) out << l;
    return out;
  }

  int yields = 0;
  int beeps = 0;
  std::function<void(int)> onYield;
  MousePointer pointer = MousePointer::Default;
  QString caption;
  QStringList log;
};

class FakeLabel : public StatusLabelSink {
 public:
  void SetCaption(const QString& text) override {
    caption = text;
    captions << text;
  }
  QString Caption() const override { return caption; }
  void SetBackColor(uint32_t c) override { colour = c; }
  void Refresh() override { ++refreshes; }
  QString caption;
  QStringList captions;
  uint32_t colour = 0;
  int refreshes = 0;
};

// Status line colours of the four states.
constexpr uint32_t kNotReadyColour = 0x0000FFFFu;
constexpr uint32_t kErrorColour = 0x000000FFu;

class WindowFrameSetTest : public FrameSetTest {
 public:
  void SetUp() override {
    Reset_ProgramState();
    FrameSetTest::SetUp();
    // The window works on the program state's set and folders.
    App.set = set_;
    App.folders = folders_;
    App.PreviewPic = &preview_;
    App.WorkPic0 = &work0_;
    App.WorkPic1 = &work1_;
    App.StatusLabel = &label_;
    App.UiReady = true;
    // Cases of a table call SetUp again: each starts with a fresh window.
    host_ = FakeHost();
    label_ = FakeLabel();
    SetHost(&host_);
    answer_ = 6;
    asked_.clear();
    setMessagePresenter([this](MsgRec& rec) {
      asked_ << rec.title;
      rec.answer = answer_;
    });
  }
  void TearDown() override {
    setMessagePresenter(nullptr);
    SetHost(nullptr);
    FrameSetTest::TearDown();
    Reset_ProgramState();
  }

  // Writes the set into the program state's set, as the base fixture writes
  // its own: frame count, night flag, records and their count, untrimmed.
  void WriteSet(int frameCount, bool night) {
    set_ = App.set;
    trimSize_ = App.MaxTrimSize;
    FrameSetTest::WriteSet(frameCount, night);
    App.set = set_;
  }

  // Writes a set and loads it as a load would; the window's log starts empty.
  void LoadSet(int frameCount, bool night) {
    WriteSet(frameCount, night);
    App.set.pics.clear();
    ASSERT_TRUE(readActiveSet(App.set.folder));
    ASSERT_TRUE(loadActiveSet());
    App.AnimState.AnimLoaded = true;
    host_.log.clear();
    label_.captions.clear();
  }

  Canvas work1_;
  FakeLabel label_;
  FakeHost host_;
  int answer_ = 6;
  QStringList asked_;
};

}  // namespace frame_set_fixture

}  // namespace roz
