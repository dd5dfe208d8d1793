#pragma once
// The main window as the context of its jobs: the status line with its four
// looks, the stop flag ABORT raises, the marks on the zoom and view buttons,
// questions in the window's message box, the application's mouse pointer and
// the preview canvas for the picture a job works on. What a job shows is
// painted at most about 30 times a second (PaintPacer), the last of it
// before each question and at the job's end.
#include <QColor>
#include <cstdint>

#include "core/job_context.h"
#include "mainwindow/widgets/paint_pacer.h"

namespace roz {

// Button colours of the three marks. The face colour is no colour of the
// button's own: it gives the button its normal look back.
constexpr QColor kColorLoading(255, 255, 128);
constexpr QColor kColorTrimming(0, 255, 0);
constexpr QColor kColorButtonFace;
QColor workMarkColour(WorkMark mark);

class MainWindow;

class WindowJobContext : public JobContext {
 public:
  explicit WindowJobContext(MainWindow& window) : window_(window) {}
  WindowJobContext(const WindowJobContext&) = delete;
  WindowJobContext& operator=(const WindowJobContext&) = delete;

  void yield() override;
  bool stopRequested() const override;
  void requestStop() override;
  void setStatus(StatusState state, const QString& text) override;
  void clearStatusText() override;
  QString statusText() const override;
  void markZoom(int32_t zoom, WorkMark mark) override;
  void markView(int32_t view, WorkMark mark) override;
  Answer ask(Message message, const QString& param) override;
  void setPointer(MousePointer pointer) override;
  void showPicture(const QImage& picture) override;
  // What paintPending paints, and the status line painted again with it.
  void paintNow() override;

  // Paints now what the job showed and is not painted yet: before a
  // question, at the end of a job and before a long step that does not yield.
  void paintPending() { pacer_.paintNow(); }

  // How often an error status has beeped.
  int beeps() const { return beeps_; }

 private:
  MainWindow& window_;
  PaintPacer pacer_;
  int beeps_ = 0;
};

}  // namespace roz
