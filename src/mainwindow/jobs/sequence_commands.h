#pragma once
// The sequence-edit buttons of the main window ("Repeat  F.", "Delete  F.",
// "Seq.Time", "Reset", "Ins. Blank  F.") and Edit > Copy ID / Paste ID.
// A button reads its number from its field, refuses silently a number
// beyond its edit's limits, asks for confirmation and edits the set in
// memory inside the click; every click but one during playback ends with a
// redraw of the preview.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "core/messages.h"
#include "framesets/sequence/sequence_editor.h"

namespace roz {

class Document;
class JobContext;
class SequenceFields;
class WindowView;

// The buttons, in the order of the window's sequenceButtons.
enum class SequenceButton { Repeat, Delete, SequenceTime, Reset, InsertBlanks };

// The status texts (error look) of an edit that could not be made.
inline constexpr char kSequenceNoMemoryText[] = "Sequence edit FAILED --- not enough memory; nothing was changed";
inline constexpr char kSequenceNoBlankSizeText[] =
    "Sequence edit FAILED --- a view has no picture to give the blank frames their size; nothing was changed";

// Where Copy ID puts the group and instance IDs on the clipboard for Paste
// ID: the two texts, one a line. A plain text copy goes with them.
inline constexpr char kIdsMimeType[] = "application/x-sc4roz-ids";

// What a click asks before it edits.
struct SequenceQuestion {
  SequenceEdit edit = SequenceEdit::Reset;
  int32_t n = 0;
  Message message = Message::ResetSequence;
  QString param;
};

// The question of a click from the texts of the three number fields
// (frames, divisor, factor) and whether the shortening ("x1/") is chosen:
// Repeat, Delete and Ins. Blank read the frames, Seq.Time the divisor or
// the factor, Reset nothing. Nothing when the number is not a 32-bit number
// (readTypedNumber) or breaks the edit's limits (sequenceEditAllowed).
[[nodiscard]] std::optional<SequenceQuestion> sequenceQuestion(SequenceButton button,
                                                               const std::array<QString, 3>& numbers, bool shorten,
                                                               int32_t frameCount, int32_t curFrame);

// A click of a sequence button. While playing, nothing at all. Otherwise an
// open edit of a field is settled first; then the question, asked through
// context, and on OK the edit of the document's set. A reset shows the
// restored name and IDs and "1" in the number fields and marks the sequence
// unchanged, any other edit marks it changed. Every such click ends with the
// zoom and view applied and the frame redrawn, then the status text of an
// edit that could not be made. What the click did is returned; the edit
// takes its memory from memory.
EditOutcome clickSequenceButton(SequenceButton button, WindowView& view, JobContext& context, SequenceFields& fields,
                                bool playing, bool shorten, const FrameListMemory& memory = FrameListMemory());

// Edit > Copy ID: the set's group and instance IDs onto the clipboard, when
// both are there.
void copyIds(const Document& document);
// Edit > Paste ID: the IDs a Copy ID put on the clipboard become the set's
// (when they are valid IDs); in any case the ID fields show the set's IDs.
void pasteIds(Document& document, SequenceFields& fields);

}  // namespace roz
