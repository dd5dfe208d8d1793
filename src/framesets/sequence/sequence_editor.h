#pragma once
// The frame-sequence editor: one edit of the frame sequence (repeat, delete,
// shorten, stretch, insert blank frames, reset to the last load), made alike
// on all twenty frame lists of a loaded set (five zooms by four views) in
// memory. Every list keeps its extra entry (the centre) last. No file is
// touched: the edited sequence reaches the frame folder when it is trimmed.
//
// An edit is made whole or not at all: the new lists (and the blank
// pictures) are all made before the first list of the set changes, so a
// refusal or a lack of memory leaves the set exactly as it was.
#include <QImage>
#include <QVector>
#include <cstdint>

#include "core/frame_set.h"

namespace roz {

enum class SequenceEdit {
  Repeat,        // the current frame n more times after itself
  Delete,        // n frames from the current one
  Shorten,       // keep every n-th frame, from frame 0
  Stretch,       // every frame n times
  Reset,         // the sequence, name and IDs of the last load
  InsertBlanks,  // n empty (black) frames before the current one
};

// The frame numbers a sequence edit may reach: the current frame plus the
// frames repeated or inserted, and a stretched sequence, stay below it; a
// repeat or insert leaves at most this many frames.
constexpr int64_t kSequenceFrameLimit = 999990;

// Whether the edit with number n may be made on a sequence of frameCount
// frames whose current frame (0-based) is curFrame:
//   Repeat, InsertBlanks  n >= 1, curFrame + n < limit, frameCount + n <= limit
//   Delete                n >= 1, frameCount - n >= 2, curFrame + n <= frameCount
//   Shorten               2 <= n <= frameCount
//   Stretch               n >= 2, frameCount x n < limit
//   Reset                 always
// All sums and products are formed in 64 bits.
bool sequenceEditAllowed(SequenceEdit edit, int64_t n, int32_t frameCount, int32_t curFrame);

enum class EditOutcome {
  Done,
  Refused,      // a limit broken, the set's lists incomplete, or no load to reset to
  NoBlankSize,  // a list has no picture that could give its blank frames a size
  OutOfMemory,  // no room for the new lists or the blank pictures
};

// Where an edit gets its memory: room for the new lists and the blank
// pictures. The editor asks for all of it before it changes anything; a test
// hands it one that runs out.
class FrameListMemory {
 public:
  virtual ~FrameListMemory() = default;
  // Room for size entries in list; throws std::bad_alloc when there is none.
  virtual void reserve(QVector<FrameEntry>& list, qsizetype size) const;
  // A black picture of width x height pixels; a null picture when there is
  // no room for it.
  virtual QImage blankPicture(int width, int height) const;
};

// Makes one edit (any but Reset, which is resetSequence) with number n on
// the set's twenty lists, and updates its frame count and curFrame (the
// frame shown): Delete and Shorten keep curFrame below the new frame count,
// the others leave it where it was (after an insert it shows the first blank
// frame). Entries are copied as records: a copied entry shares its pictures.
//
// InsertBlanks gives the n blank entries of a list the picture record index
// and order of the current frame and one black picture of their own list's
// size as day, alpha and (with night pictures) night picture: the size of
// the current frame's alpha picture, else of its day picture, else of the
// nearest frame of the list that has one (the earlier of two as near).
//
// Anything but Done leaves the set and curFrame as they were.
EditOutcome editFrames(FrameSet& set, int32_t& curFrame, SequenceEdit edit, int32_t n,
                       const FrameListMemory& memory = FrameListMemory());

// Reset: the zooms and picture records of the last complete load
// (zoomsSaved, whose record 0 keeps the model name, frame count and ID
// texts of that moment, and picsSaved), shared, not copied, and curFrame 0.
// Refused, changing nothing, when the saved zooms are not those of a
// complete load (a load that was stopped or failed keeps none).
EditOutcome resetSequence(FrameSet& set, int32_t& curFrame, const QVector<ZoomLevel>& zoomsSaved,
                          const QVector<PictureRecord>& picsSaved, int32_t picCountSaved);

}  // namespace roz
