#include "framesets/intake/render_conversion_ahead.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace roz {

namespace {

// How far the workers may go past the calling thread, per worker: far
// enough that a calling thread held up for a few milliseconds (a busy
// machine) never leaves them idle. What they hold for renders not yet taken
// is a day picture awaiting the night render composed over it, which comes
// right after it in name order.
constexpr int32_t kAheadPerThread = 8;

// The lock let go for a stretch of work, and taken again however the work
// ends.
class Unlocked {
 public:
  explicit Unlocked(std::unique_lock<std::mutex>& lock) : lock_(lock) { lock_.unlock(); }
  ~Unlocked() { lock_.lock(); }
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;

 private:
  std::unique_lock<std::mutex>& lock_;
};

}  // namespace

RenderConversionAhead::RenderConversionAhead(const QString& modelName, const QString& tempFolder, const QString& folder,
                                             QVector<PlannedRender> plan, int32_t threads,
                                             const ThreadStart& startThread)
    : modelName_(modelName),
      tempFolder_(tempFolder),
      folder_(folder),
      plan_(std::move(plan)),
      ahead_(kAheadPerThread * std::max(threads, 1) + kAheadPerThread),
      slots_(plan_.size()),
      days_(plan_.size()),
      dayWanted_(plan_.size(), false) {
  for (const PlannedRender& p : plan_)
    if (p.convert && p.composedOver >= 0 && p.composedOver < plan_.size()) dayWanted_[p.composedOver] = true;
  if (threads <= 0 || plan_.isEmpty()) return;
  workers_.reserve(threads);
  // A thread the system refuses leaves its share to the others, and to the
  // calling thread, which converts whatever it finds unclaimed.
  for (int32_t t = 0; t < threads; ++t) {
    if (!tryStartThread(
            workers_, [this] { work(); }, startThread))
      break;
  }
}

RenderConversionAhead::~RenderConversionAhead() {
  {
    const std::lock_guard<std::mutex> lock(m_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : workers_) t.join();
  for (const Slot& slot : slots_)
    if (!slot.taken)
      for (const QString& path : slot.written) QFile::remove(path);
}

ConvertedRender RenderConversionAhead::take(int32_t i) {
  std::unique_lock<std::mutex> lock(m_);
  if (i < 0 || i >= int32_t(slots_.size()) || !plan_[i].convert) {
    ConvertedRender none;
    none.error = QStringLiteral("no render %1 planned for conversion").arg(i);
    return none;
  }
  if (i > taken_) {
    taken_ = i;
    changed_.notify_all();
  }
  obtain(i, lock, callerBuffer_);
  Slot& slot = slots_[i];
  ConvertedRender converted = std::move(slot.converted);
  slot.converted = ConvertedRender();
  const std::exception_ptr thrown = std::exchange(slot.thrown, nullptr);
  slot.taken = true;
  if (const int32_t day = plan_[i].composedOver; day >= 0) days_[day] = DayPicture();
  taken_ = i + 1;
  lock.unlock();
  changed_.notify_all();
  if (thrown) std::rethrow_exception(thrown);
  return converted;
}

void RenderConversionAhead::work() {
  QByteArray fileBuffer;  // this thread's, reused from render to render
  const int32_t count = int32_t(plan_.size());
  std::unique_lock<std::mutex> lock(m_);
  const auto nextClaimable = [&] {
    while (next_ < count && (!plan_[next_].convert || slots_[next_].state != State::Waiting)) ++next_;
    return next_ < count && next_ < taken_ + ahead_;
  };
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || nextClaimable() || next_ >= count; });
    if (stopping_ || next_ >= count) return;
    obtain(next_++, lock, fileBuffer);
  }
}

void RenderConversionAhead::obtain(int32_t i, std::unique_lock<std::mutex>& lock, QByteArray& fileBuffer) {
  Slot& slot = slots_[i];
  // One render is written by one thread only: a render claimed by another
  // is waited for (a render takes a few milliseconds).
  if (slot.state == State::Claimed) changed_.wait(lock, [&] { return slot.state == State::Done; });
  if (slot.state == State::Done) return;
  slot.state = State::Claimed;
  ConvertedRender converted;
  std::exception_ptr thrown;
  QStringList written;
  try {
    converted = convert(i, lock, fileBuffer);
    const Unlocked unlocked(lock);
    write(i, converted, written);
  } catch (...) {
    thrown = std::current_exception();
  }
  publish(i, std::move(converted), thrown, std::move(written));
}

void RenderConversionAhead::write(int32_t i, ConvertedRender& converted, QStringList& written) const {
  if (!converted.error.isEmpty()) return;
  const QDir folder(folder_);
  const bool nightAlpha = converted.day || plan_[i].composedOver < 0;
  written << folder.filePath(converted.colourName);
  if (nightAlpha) written << folder.filePath(converted.maskName);
  converted.error = writeConvertedRender(folder_, converted, nightAlpha);
  // Only the sizes are wanted from here on; a day picture a night render
  // is composed over is kept apart until then.
  converted.header = QByteArray();
  converted.pictures.colour = QByteArray();
  converted.pictures.mask = QByteArray();
}

ConvertedRender RenderConversionAhead::convert(int32_t i, std::unique_lock<std::mutex>& lock, QByteArray& fileBuffer) {
  const PlannedRender& planned = plan_[i];
  ConvertedRender converted;
  {
    const Unlocked unlocked(lock);
    converted = convertRenderInMemory(modelName_, tempFolder_, planned.name, planned.key, &fileBuffer);
  }
  if (converted.error.isEmpty() && converted.day && dayWanted_[i]) {
    // Kept for the night render composed over it, before the write lets
    // the pixels go; the pixels are shared, not copied.
    days_[i] = DayPicture{true, converted.pictures.width, converted.pictures.height, converted.pictures.colour};
    changed_.notify_all();
  }
  const int32_t day = planned.composedOver;
  if (!converted.error.isEmpty() || day < 0 || day >= int32_t(days_.size())) return converted;
  // The day render comes earlier in the list, so it is claimed already or
  // free to be converted here; it never waits on a night render.
  obtain(day, lock, fileBuffer);
  const DayPicture dayPicture = days_[day];  // the pixels shared, not copied
  if (!dayPicture.ready) {
    // The day render cannot be taken in; the intake stops there, before
    // this render's turn.
    converted.composed = true;
    converted.composeError = QStringLiteral("the day picture of %1 could not be made").arg(converted.colourName);
    return converted;
  }
  const Unlocked unlocked(lock);
  composeOverDay(converted, dayPicture.width, dayPicture.height, dayPicture.pixels);
  return converted;
}

void RenderConversionAhead::publish(int32_t i, ConvertedRender&& converted, std::exception_ptr thrown,
                                    QStringList&& written) {
  Slot& slot = slots_[i];
  slot.written = std::move(written);
  slot.converted = std::move(converted);
  slot.thrown = thrown;
  slot.state = State::Done;
  changed_.notify_all();
}

}  // namespace roz
