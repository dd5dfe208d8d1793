#include "framesets/sequence/sequence_editor.h"

#include <QSize>
#include <array>
#include <new>

#include "framesets/model/anim_model.h"

namespace roz {

namespace {

constexpr int kListCount = kZoomCount * kViewCount;
// Room kept beyond the extra entry, so that a few small edits in a row do not
// each move a list.
constexpr qsizetype kSpareEntries = 10;

// Whether every one of the twenty lists holds the frames 0 to frameCount.
bool listsComplete(const FrameSet& set) {
  if (set.frameCount < 1 || set.zooms.size() < kZoomCount) return false;
  for (int32_t z = 0; z < kZoomCount; ++z)
    for (const View& view : set.zooms.at(z).views)
      if (view.frames.size() <= set.frameCount) return false;
  return true;
}

int64_t newFrameCount(SequenceEdit edit, int64_t n, int64_t frames) {
  switch (edit) {
    case SequenceEdit::Repeat:
    case SequenceEdit::InsertBlanks:
      return frames + n;
    case SequenceEdit::Delete:
      return frames - n;
    case SequenceEdit::Shorten:
      return (frames - 1) / n + 1;  // frames 0, n, 2n, ... below the count
    case SequenceEdit::Stretch:
      return frames * n;
    case SequenceEdit::Reset:
      break;
  }
  return frames;
}

// The entry of the old list that entry k of the edited one takes; -1 for a
// blank frame. The extra entry (old frames, new count) follows from the same
// rules.
qsizetype sourceOf(SequenceEdit edit, qsizetype k, qsizetype n, qsizetype frames, qsizetype cur) {
  switch (edit) {
    case SequenceEdit::Repeat:
      return k <= cur ? k : k <= cur + n ? cur : k - n;
    case SequenceEdit::InsertBlanks:
      return k < cur ? k : k < cur + n ? -1 : k - n;
    case SequenceEdit::Delete:
      return k < cur ? k : k + n;
    case SequenceEdit::Shorten:
      return k * n < frames ? k * n : frames;
    case SequenceEdit::Stretch:
      return k / n;
    case SequenceEdit::Reset:
      break;
  }
  return k;
}

// The size of a frame's pictures: its alpha picture's, else its day picture's.
QSize pictureSize(const FrameEntry& entry) {
  if (!entry.alphaPicture.isNull()) return entry.alphaPicture.size();
  if (!entry.dayPicture.isNull()) return entry.dayPicture.size();
  return QSize();
}

// The size of a list's blank frames: the current frame's, else that of the
// nearest frame with pictures, the earlier of two as near. Invalid when no
// frame has any.
QSize blankSize(const QVector<FrameEntry>& list, int32_t frames, int32_t cur) {
  for (int64_t distance = 0; distance < frames; ++distance) {
    for (const int64_t i : {cur - distance, cur + distance}) {
      if (i < 0 || i >= frames) continue;
      const QSize size = pictureSize(list.at(i));
      if (size.isValid() && !size.isEmpty()) return size;
    }
  }
  return QSize();
}

// The edited lists, entry by entry from the set's (a blank entry with its
// list's blank picture), into lists that have the room for them.
void fillLists(std::array<QVector<FrameEntry>, kListCount>& lists, const FrameSet& set, SequenceEdit edit, int32_t n,
               int64_t count, int32_t cur, const std::array<QImage, kListCount>& blanks) {
  const int32_t frames = set.frameCount;
  for (int i = 0; i < kListCount; ++i) {
    const QVector<FrameEntry>& old = set.zooms.at(i / kViewCount).views.at(i % kViewCount).frames;
    QVector<FrameEntry>& list = lists[i];
    FrameEntry blank;
    if (edit == SequenceEdit::InsertBlanks) {
      blank.pictureIndex = old.at(cur).pictureIndex;
      blank.order = old.at(cur).order;
      // One black picture serves all blank frames of the list and all their
      // kinds: pictures are shared and never painted on in place.
      blank.dayPicture = blanks[i];
      blank.alphaPicture = blanks[i];
      blank.nightPicture = set.nightPresent ? blanks[i] : old.at(cur).nightPicture;
    }
    for (qsizetype k = 0; k <= count; ++k) {
      const qsizetype from = sourceOf(edit, k, n, frames, cur);
      list.append(from < 0 ? blank : old.at(from));
    }
  }
}

}  // namespace

void FrameListMemory::reserve(QVector<FrameEntry>& list, qsizetype size) const {
  // A size no allocation can hold leaves the list as it was; it does not throw.
  list.reserve(size);
  if (list.capacity() < size) throw std::bad_alloc();
}

QImage FrameListMemory::blankPicture(int width, int height) const {
  QImage picture(width, height, QImage::Format_RGB32);
  if (!picture.isNull()) picture.fill(qRgb(0, 0, 0));
  return picture;
}

bool sequenceEditAllowed(SequenceEdit edit, int64_t n, int32_t frameCount, int32_t curFrame) {
  const int64_t frames = frameCount;
  const int64_t cur = curFrame;
  switch (edit) {
    case SequenceEdit::Repeat:
    case SequenceEdit::InsertBlanks:
      return n >= 1 && cur + n < kSequenceFrameLimit && frames + n <= kSequenceFrameLimit;
    case SequenceEdit::Delete:
      return n >= 1 && frames - n >= 2 && cur + n <= frames;
    case SequenceEdit::Shorten:
      return n >= 2 && n <= frames;
    case SequenceEdit::Stretch:
      // n is bounded first, so the product cannot leave 64 bits.
      return n >= 2 && n < kSequenceFrameLimit && frames * n < kSequenceFrameLimit;
    case SequenceEdit::Reset:
      return true;
  }
  return false;
}

EditOutcome editFrames(FrameSet& set, int32_t& curFrame, SequenceEdit edit, int32_t n, const FrameListMemory& memory) {
  if (edit == SequenceEdit::Reset) return EditOutcome::Refused;
  const int32_t frames = set.frameCount;
  const int32_t cur = curFrame;
  if (!listsComplete(set) || cur < 0 || cur >= frames || !sequenceEditAllowed(edit, n, frames, cur))
    return EditOutcome::Refused;
  const int64_t count = newFrameCount(edit, n, frames);

  // Everything the edit needs is made before any list of the set changes.
  std::array<QImage, kListCount> blanks{};
  if (edit == SequenceEdit::InsertBlanks) {
    std::array<QSize, kListCount> sizes{};
    for (int i = 0; i < kListCount; ++i) {
      sizes[i] = blankSize(set.zooms.at(i / kViewCount).views.at(i % kViewCount).frames, frames, cur);
      if (!sizes[i].isValid() || sizes[i].isEmpty()) return EditOutcome::NoBlankSize;
    }
    for (int i = 0; i < kListCount; ++i) {
      blanks[i] = memory.blankPicture(sizes[i].width(), sizes[i].height());
      if (blanks[i].isNull()) return EditOutcome::OutOfMemory;
    }
  }
  std::array<QVector<FrameEntry>, kListCount> lists;
  try {
    // The set's zoom records may still share their storage with the saved
    // ones (after a reset): they get their own now, while failing is allowed.
    set.zooms.detach();
    for (QVector<FrameEntry>& list : lists) memory.reserve(list, count + 1 + kSpareEntries);
    fillLists(lists, set, edit, n, count, cur, blanks);
  } catch (const std::bad_alloc&) {
    return EditOutcome::OutOfMemory;
  }

  // Only swaps from here on: they cannot fail.
  for (int i = 0; i < kListCount; ++i) set.zooms[i / kViewCount].views[size_t(i % kViewCount)].frames.swap(lists[i]);
  set.frameCount = static_cast<int32_t>(count);
  if (curFrame > set.frameCount - 1) curFrame = set.frameCount - 1;
  return EditOutcome::Done;
}

EditOutcome resetSequence(FrameSet& set, int32_t& curFrame, const QVector<ZoomLevel>& zoomsSaved,
                          const QVector<PictureRecord>& picsSaved, int32_t picCountSaved) {
  // Only a load that ended keeps its zooms: every view present with its
  // frames 0 to the frame count of that moment.
  if (zoomsSaved.size() != kZoomCount || zoomsSaved.at(0).frameCount < 1) return EditOutcome::Refused;
  for (const ZoomLevel& zoom : zoomsSaved)
    for (const View& view : zoom.views)
      if (!view.present || view.frames.size() <= zoomsSaved.at(0).frameCount) return EditOutcome::Refused;
  set.zooms = zoomsSaved;
  set.pics = picsSaved;
  set.picCount = picCountSaved;
  restoreZoomHeader(set);
  curFrame = 0;
  return EditOutcome::Done;
}

}  // namespace roz
