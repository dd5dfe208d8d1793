#include "framesets/sequence/trimming_writes.h"

#include <QDir>
#include <utility>

#include "core/picture_memory.h"
#include "formats/anim_inf.h"
#include "formats/bmp.h"
#include "framesets/folders/staging_files.h"
#include "preview/canvas.h"

namespace roz {

bool writeTrimmedPicture(const QString& folder, const TrimWrite& write, QString* why) {
  const PixelBox& b = write.box;
  if (!isPlainFileName(write.fileName)) {
    if (why) *why = QStringLiteral("\"%1\" is not a file name").arg(write.fileName);
    return false;
  }
  // A fresh black canvas of the box's size; without the memory for it the
  // trimming is refused (std::bad_alloc).
  Canvas cut;
  cut.setPicture(allocatePicture(b.width(), b.height(), QImage::Format_RGB32));
  cut.Clear();
  if (cut.width() != b.width() || cut.height() != b.height()) {
    if (why)
      *why = QStringLiteral("cannot make a picture of %1 x %2 pixels for %3")
                 .arg(b.width())
                 .arg(b.height())
                 .arg(write.fileName);
    return false;
  }
  // What lies outside the picture stays black. The picture is painted as it
  // is held (compactly): only the part cut out is converted.
  if (!write.picture.isNull()) cut.Paint(write.picture, 0, 0, b.left, b.top, b.width(), b.height(), RasterOp::SrcCopy);

  // The staging folder is the trimming's own and goes into place only when
  // every file in it is complete.
  return writeStagedFile(QDir(folder).filePath(write.fileName), encodeBmp24(cut.Image()), why);
}

TrimWritesAhead::TrimWritesAhead(QString folder, QVector<TrimWrite> writes)
    : folder_(std::move(folder)), writes_(std::move(writes)), slots_(writes_.size()) {}

TrimWritesAhead::~TrimWritesAhead() {
  {
    const std::lock_guard<std::mutex> lock(m_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void TrimWritesAhead::start(int32_t threads, const ThreadStart& startThread) {
  {
    const std::lock_guard<std::mutex> lock(m_);
    if (started_) return;
    started_ = true;
  }
  if (writes_.isEmpty()) return;
  workers_.reserve(std::max(threads, 0));
  // A thread the system refuses leaves its share to the others, and to the
  // calling thread, which writes whatever it finds unclaimed.
  for (int32_t t = 0; t < threads; ++t)
    if (!tryStartThread(
            workers_, [this] { work(); }, startThread))
      break;
}

bool TrimWritesAhead::take(int32_t i, QString* why) {
  std::unique_lock<std::mutex> lock(m_);
  if (i < 0 || i >= int32_t(slots_.size())) {
    if (why) *why = QStringLiteral("no picture %1 to write").arg(i);
    return false;
  }
  Slot& slot = slots_[i];
  if (slot.state == State::Waiting) {
    slot.state = State::Claimed;
    run(i, lock);
  } else {
    changed_.wait(lock, [&] { return slot.state == State::Done; });
  }
  if (slot.thrown) std::rethrow_exception(std::exchange(slot.thrown, nullptr));
  if (!slot.written && why) *why = slot.why;
  return slot.written;
}

void TrimWritesAhead::work() {
  const int32_t count = int32_t(slots_.size());
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    while (next_ < count && slots_[next_].state != State::Waiting) ++next_;
    if (stopping_ || next_ >= count) return;
    const int32_t i = next_++;
    slots_[i].state = State::Claimed;
    run(i, lock);
  }
}

void TrimWritesAhead::run(int32_t i, std::unique_lock<std::mutex>& lock) {
  bool written = false;
  QString why;
  std::exception_ptr thrown;
  lock.unlock();
  try {
    written = writeTrimmedPicture(folder_, writes_[i], &why);
  } catch (...) {
    thrown = std::current_exception();
  }
  lock.lock();
  Slot& slot = slots_[i];
  slot.written = written;
  slot.why = std::move(why);
  slot.thrown = thrown;
  slot.state = State::Done;
  // After a failure the calling thread stops at it: nothing after it is
  // wanted.
  if (!written) stopping_ = true;
  changed_.notify_all();
}

}  // namespace roz
