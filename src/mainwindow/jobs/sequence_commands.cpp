/*
 * Turns a sequence-button click into a confirmed edit of the set in memory, and moves group and
 * instance IDs through the clipboard. sequenceQuestion parses the field's number, builds the
 * confirmation text and checks the edit's limits. clickSequenceButton asks it, runs resetSequence
 * or editFrames, updates the changed flag and the current frame, and redraws. copyIds and pasteIds
 * share a private MIME type.
 */
#include "mainwindow/jobs/sequence_commands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "core/job_context.h"
#include "core/name_check.h"
#include "core/typed_number.h"
#include "mainwindow/document/document.h"
#include "mainwindow/document/window_view.h"
#include "mainwindow/widgets/sequence_fields.h"

namespace roz {

namespace {

// "<where> frame #<current frame, 1-based>, <verb> <n> <what>".
QString frameQuestion(const char* where, int32_t curFrame, const char* verb, int32_t n, const char* what) {
  // For "After", curFrame 4, "Repeat", n 3 and "Frames" this gives "After frame #5, Repeat 3
  // Frames"; widening to int64 keeps the +1 from overflowing at the largest index.
  return QStringLiteral("%1 frame #%2, %3 %4 %5")
      .arg(QLatin1String(where), QString::number(int64_t(curFrame) + 1), QLatin1String(verb), QString::number(n),
           QLatin1String(what));
}

}  // namespace

std::optional<SequenceQuestion> sequenceQuestion(SequenceButton button, const std::array<QString, 3>& numbers,
                                                 bool shorten, int32_t frameCount, int32_t curFrame) {
  SequenceQuestion q;
  if (button == SequenceButton::Reset) return q;  // asked always, with no number

  // Only Seq.Time reads numbers[1] (the divisor, when shorten) or numbers[2] (the factor); every
  // other button reads numbers[0].
  const QString& text = button != SequenceButton::SequenceTime ? numbers[0] : shorten ? numbers[1] : numbers[2];
  const std::optional<int32_t> n = readTypedNumber(text);
  if (!n) return std::nullopt;
  q.n = *n;
  switch (button) {
    case SequenceButton::Repeat:
      q = {SequenceEdit::Repeat, *n, Message::RepeatFrames, frameQuestion("After", curFrame, "Repeat", *n, "Frames")};
      break;
    case SequenceButton::Delete:
      q = {SequenceEdit::Delete, *n, Message::DeleteFrames, frameQuestion("From", curFrame, "Delete", *n, "Frames")};
      break;
    case SequenceButton::SequenceTime:
      // Seq.Time keeps q.n from above and fills the other members one by one; its param reads, for
      // example, "x 1 / 2" when shortening by 2 or "x 2" when stretching by 2.
      q.edit = shorten ? SequenceEdit::Shorten : SequenceEdit::Stretch;
      q.message = shorten ? Message::ShortenSequence : Message::StretchSequence;
      q.param = (shorten ? QStringLiteral("x 1 / ") : QStringLiteral("x ")) + QString::number(*n);
      break;
    case SequenceButton::InsertBlanks:
      q = {SequenceEdit::InsertBlanks, *n, Message::InsertBlankFrames,
           frameQuestion("Before", curFrame, "Insert", *n, "Blank Frames")};
      break;
    case SequenceButton::Reset:
      break;
  }
  if (!sequenceEditAllowed(q.edit, q.n, frameCount, curFrame)) return std::nullopt;
  return q;
}

EditOutcome clickSequenceButton(SequenceButton button, WindowView& view, JobContext& context, SequenceFields& fields,
                                bool playing, bool shorten, const FrameListMemory& memory) {
  if (playing) return EditOutcome::Refused;
  // Settling the field first makes the number read below match what the user typed.
  fields.finishEdit();
  Document& document = view.document();
  const std::array<QString, 3> numbers = {fields.text(SequenceField::Frames), fields.text(SequenceField::Divisor),
                                          fields.text(SequenceField::Factor)};
  const std::optional<SequenceQuestion> q =
      sequenceQuestion(button, numbers, shorten, document.set().frameCount, document.curFrame());

  EditOutcome outcome = EditOutcome::Refused;
  // A question that could not be built, or a Cancel, leaves outcome Refused and the set untouched,
  // yet the preview is still redrawn.
  if (q && context.ask(q->message, q->param) == Answer::Ok) {
    FrameSet& set = document.editSet();
    int32_t frame = document.curFrame();
    if (q->edit == SequenceEdit::Reset) {
      // The name and IDs are saved so that a reset restoring different ones unconfirms the
      // options.
      const QString name = set.modelName, group = set.groupIdText, instance = set.instanceIdText;
      // Only a load that ended left a set to go back to.
      if (const std::optional<FrameSet>& last = document.lastLoaded())
        outcome = resetSequence(set, frame, last->zooms, last->pics, last->picCount);
      if (outcome == EditOutcome::Done) {
        if (set.modelName != name || set.groupIdText != group || set.instanceIdText != instance) document.unconfirm();
        fields.showNameAndIds();
        fields.resetNumbers();
        document.setSequenceChanged(false);
      }
    } else {
      outcome = editFrames(set, frame, q->edit, q->n, memory);
      if (outcome == EditOutcome::Done) document.setSequenceChanged(true);
    }
    // The edits get the frame by name and may move it; it is written back in every confirmed case.
    document.setCurFrame(frame);
  }

  // The frame counter, the status line and the preview show the state now.
  view.showPreview(PreviewShow::Edited);
  if (outcome == EditOutcome::OutOfMemory) context.setStatus(StatusState::Error, QLatin1String(kSequenceNoMemoryText));
  if (outcome == EditOutcome::NoBlankSize)
    context.setStatus(StatusState::Error, QLatin1String(kSequenceNoBlankSizeText));
  return outcome;
}

void copyIds(const Document& document) {
  const FrameSet& set = document.set();
  // Nothing is copied unless both IDs are present, so Paste never meets half a pair.
  if (set.groupIdText.isEmpty() || set.instanceIdText.isEmpty()) return;
  auto* data = new QMimeData;
  // The private format carries the two IDs one per line in Latin-1; the plain text gives them 0x
  // prefixes for pasting elsewhere.
  data->setData(QLatin1String(kIdsMimeType), (set.groupIdText + QLatin1Char('\n') + set.instanceIdText).toLatin1());
  data->setText(QStringLiteral("0x") + set.groupIdText + QStringLiteral(" 0x") + set.instanceIdText);
  QGuiApplication::clipboard()->setMimeData(data);
}

void pasteIds(Document& document, SequenceFields& fields) {
  fields.finishEdit();
  // What lies on the clipboard may come from anywhere: only two IDs in the
  // form the set keeps them are taken.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data && data->hasFormat(QLatin1String(kIdsMimeType))) {
    const QList<QByteArray> lines = data->data(QLatin1String(kIdsMimeType)).split('\n');
    // Exactly two lines are required; any other count, or a text isIdText rejects, leaves the IDs
    // unchanged.
    if (lines.size() == 2) {
      const QString group = QString::fromLatin1(lines[0]);
      const QString instance = QString::fromLatin1(lines[1]);
      // The model name is passed back unchanged, so only the IDs are renamed.
      if (isIdText(group) && isIdText(instance)) document.renameModel(document.set().modelName, group, instance);
    }
  }
  fields.showIds();
}

}  // namespace roz
