#pragma once
// The job context of the window that is installed as the Host: status line,
// stop flag, questions and the preview canvas as the program state lends
// them. It lets a job that takes a JobContext run under today's window.
#include "core/job_context.h"

namespace roz {

class HostJobContext : public JobContext {
 public:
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
};

// Button colours (toolkit colour values) of the three marks.
uint32_t workMarkColour(WorkMark mark);

}  // namespace roz
