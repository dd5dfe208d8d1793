#pragma once
// A job context that passes everything on to another one: the base of a
// context that changes one or two of its answers for a part of a job (the
// trimming's empty picture, a folder job's own stop request).
#include "core/job_context.h"

namespace roz {

class JobContextRelay : public JobContext {
 public:
  explicit JobContextRelay(JobContext& next) : next_(next) {}

  void yield() override { next_.yield(); }
  bool stopRequested() const override { return next_.stopRequested(); }
  void requestStop() override { next_.requestStop(); }
  void setStatus(StatusState state, const QString& text) override { next_.setStatus(state, text); }
  void clearStatusText() override { next_.clearStatusText(); }
  QString statusText() const override { return next_.statusText(); }
  void markZoom(int32_t zoom, WorkMark mark) override { next_.markZoom(zoom, mark); }
  void markView(int32_t view, WorkMark mark) override { next_.markView(view, mark); }
  Answer ask(Message message, const QString& param) override { return next_.ask(message, param); }
  void setPointer(MousePointer pointer) override { next_.setPointer(pointer); }
  void showPicture(const QImage& picture) override { next_.showPicture(picture); }
  void paintNow() override { next_.paintNow(); }

 protected:
  JobContext& next() { return next_; }

 private:
  JobContext& next_;
};

}  // namespace roz
