/*
 * Builds a job's per-frame progress line and hands it to a JobContext, yielding once so the line
 * can show.
 */
#include "core/job_context.h"

namespace roz {

void setProgressText(JobContext& context, const QString& text) {
  if (text.isEmpty()) {
    context.clearStatusText();
    return;
  }
  context.setStatus(StatusState::GoingOn, text);
}

void showFrameProgress(JobContext& context, const QString& name, int32_t zoom, int32_t view, int32_t frame,
                       int32_t total) {
  static const QString kViewLetters = QStringLiteral("SENW");
  // A view outside 0-3 leaves the letter empty instead of failing: 0 is S, 1 E, 2 N, 3 W.
  const QString viewLetter = (view >= 0 && view < kViewLetters.size()) ? kViewLetters.mid(view, 1) : QString();
  // Shown one-based, widened so adding 1 cannot overflow; frame 6 pads to "007", and a negative
  // number keeps its sign before padded digits.
  const int64_t shownFrame = static_cast<int64_t>(frame) + 1;
  QString frameText = QString::number(shownFrame < 0 ? -shownFrame : shownFrame).rightJustified(3, QLatin1Char('0'));
  if (shownFrame < 0) frameText.prepend(QLatin1Char('-'));
  const QString text = name + QStringLiteral(" --- Zoom Level: ") + QString::number(static_cast<int64_t>(zoom) + 1) +
                       QStringLiteral("   View Point: ") + viewLetter + QStringLiteral("   Frame Count: ") + frameText +
                       QStringLiteral(" / ") + QString::number(total);
  setProgressText(context, text);
  context.yield();
}

}  // namespace roz
