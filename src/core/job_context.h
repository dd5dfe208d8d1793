#pragma once
// What a long job may ask of the window it runs under, and nothing more: let
// the window breathe, see whether the user asked it to stop, report progress
// in the status line and on the zoom and view buttons, ask a question, change
// the mouse pointer and show the picture it works on. The job returns its
// result; the window then sets its command state and redraws once, itself.
//
// The main window implements it; tests use one recording fake
// (tests/support/recording_job_context.h).
#include <QImage>
#include <QString>
#include <cstdint>

#include "core/messages.h"
#include "core/status.h"

namespace roz {

enum class MousePointer { Default, Hourglass, ArrowHourglass };

// How the zoom and view buttons mark the zoom level and view a job is at.
enum class WorkMark { None, Loading, Trimming };

class JobContext {
 public:
  virtual ~JobContext() = default;

  // Lets pending window events run once (paint, ABORT, the close box).
  virtual void yield() = 0;
  // True once the user confirmed ABORT, or the job stopped itself.
  virtual bool stopRequested() const = 0;
  // A job that cannot go on (too many planes, a failed intake) stops itself.
  virtual void requestStop() = 0;

  // The status line: an empty text shows the state's own caption.
  virtual void setStatus(StatusState state, const QString& text) = 0;
  // Empties the status line; its look stays.
  virtual void clearStatusText() = 0;
  virtual QString statusText() const = 0;

  // Marks the button of the zoom level (0-4) or view (0-3) the job is at.
  virtual void markZoom(int32_t zoom, WorkMark mark) = 0;
  virtual void markView(int32_t view, WorkMark mark) = 0;

  // A question or notice from the message table, answered by the user.
  virtual Answer ask(Message message, const QString& param) = 0;

  virtual void setPointer(MousePointer pointer) = 0;

  // Shows at once what the job has reported so far (above all the status
  // line), before a long step that does not yield. A context that shows
  // everything as it comes has nothing to do.
  virtual void paintNow() {}

  // The picture the job is working on, shown in the preview (the texture
  // planes while Make DAT packs them).
  virtual void showPicture(const QImage& picture) = 0;
};

// A context that passes everything on to another one: the base of a
// context that changes one or two of its answers for a part of a job (the
// trimming's empty picture, a folder job's own stop request).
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

// A progress text in the "Going ON" look; an empty text clears the line.
void setProgressText(JobContext& context, const QString& text);

// "<name> --- Zoom Level: z   View Point: v   Frame Count: nnn / total",
// then one yield.
void showFrameProgress(JobContext& context, const QString& name, int32_t zoom, int32_t view, int32_t frame,
                       int32_t total);

}  // namespace roz
