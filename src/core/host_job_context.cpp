/*
 * Carries out each JobContext request against the program state and the installed Host: the stop
 * flag is App.AbortFlag, the status line App.StatusLabel, the preview App.PreviewPic, while button
 * marks and the pointer go to TheHost().
 */
#include "core/host_job_context.h"

#include "core/app_state.h"
#include "core/canvas.h"
#include "core/host.h"

namespace roz {

// None, and any value outside the enum, falls back to the button face colour, which takes a mark
// off.
uint32_t workMarkColour(WorkMark mark) {
  switch (mark) {
    case WorkMark::Loading:
      return kColorLoading;
    case WorkMark::Trimming:
      return kColorTrimming;
    case WorkMark::None:
      break;
  }
  return kColorButtonFace;
}

void HostJobContext::yield() { TheHost().ProcessEvents(); }

bool HostJobContext::stopRequested() const { return App.AbortFlag; }

void HostJobContext::requestStop() { App.AbortFlag = true; }

void HostJobContext::setStatus(StatusState state, const QString& text) { showStatus(state, text); }

void HostJobContext::clearStatusText() { showStatusText(QString()); }

QString HostJobContext::statusText() const {
  // With no status label installed the text reads as empty.
  return App.StatusLabel ? App.StatusLabel->Caption() : QString();
}

void HostJobContext::markZoom(int32_t zoom, WorkMark mark) {
  TheHost().SetZoomButtonColor(zoom, workMarkColour(mark));
}

void HostJobContext::markView(int32_t view, WorkMark mark) {
  TheHost().SetViewButtonColor(view, workMarkColour(mark));
}

Answer HostJobContext::ask(Message message, const QString& param) {
  return showMessage(message, param);
}

void HostJobContext::setPointer(MousePointer pointer) { TheHost().SetMousePointer(pointer); }

void HostJobContext::showPicture(const QImage& picture) {
  // Without a preview canvas the picture is dropped; Refresh repaints it at once.
  if (!App.PreviewPic) return;
  App.PreviewPic->setPicture(picture);
  App.PreviewPic->Refresh();
}

}  // namespace roz
