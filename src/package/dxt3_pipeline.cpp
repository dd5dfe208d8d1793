#include "package/dxt3_pipeline.h"

#include <QVector>
#include <algorithm>

#include "core/app_state.h"
#include "package/dxt3.h"
#include "package/yielding_work.h"

Dxt3Pipeline::Dxt3Pipeline(uint32_t dxtFlags) : flags_(dxtFlags) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned t = 0; t < cores; ++t) pool_.emplace_back([this] { Work(); });
}

Dxt3Pipeline::~Dxt3Pipeline() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
    todo_.clear();
  }
  queued_.notify_all();
  for (std::thread& t : pool_) t.join();
}

void Dxt3Pipeline::Add(int file, const FshPlane& plane) {
  Item item;
  item.Plane = plane;  // shares the pictures; the packing never changes a kept plane
  item.ColourKey = plane.Colour.cacheKey();
  item.AlphaKey = plane.Alpha.cacheKey();
  {
    std::lock_guard<std::mutex> lock(m_);
    std::deque<Item>& items = files_[file];
    todo_.emplace_back(file, static_cast<int>(items.size()));
    items.push_back(std::move(item));
  }
  queued_.notify_one();
}

int Dxt3Pipeline::Queued(int file) const {
  std::lock_guard<std::mutex> lock(m_);
  const auto it = files_.find(file);
  return it == files_.end() ? 0 : static_cast<int>(it->second.size());
}

bool Dxt3Pipeline::Holds(int file, int index, const FshPlane& plane) const {
  std::lock_guard<std::mutex> lock(m_);
  const auto it = files_.find(file);
  if (it == files_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return false;
  const Item& item = it->second[static_cast<size_t>(index)];
  return item.ColourKey == plane.Colour.cacheKey() && item.AlphaKey == plane.Alpha.cacheKey();
}

bool Dxt3Pipeline::Take(int file, int index, QByteArray* out, QString* error) {
  if (error) error->clear();
  Item* item = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_);
    auto it = files_.find(file);
    if (it == files_.end() || index < 0 || index >= static_cast<int>(it->second.size())) {
      if (error) *error = QStringLiteral("Plane %1 was never queued for compression.").arg(index);
      return false;
    }
    item = &it->second[static_cast<size_t>(index)];  // deque elements stay where they are
  }
  Wait_Yielding(
      [&] {
        std::lock_guard<std::mutex> lock(m_);
        return item->State != 0 || App.AbortFlag;
      },
      [&](std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(m_);
        ready_.wait_for(lock, timeout, [&] { return item->State != 0; });
      });
  std::lock_guard<std::mutex> lock(m_);
  if (item->State == 1) {
    *out = std::move(item->Bytes);
    item->Bytes = QByteArray();
    item->Plane = FshPlane{};  // its pictures are no longer needed here
    return true;
  }
  if (item->State == 2 && error) *error = item->Error;
  return false;
}

void Dxt3Pipeline::Work() {
  for (;;) {
    Item* item = nullptr;
    int index = 0;
    {
      std::unique_lock<std::mutex> lock(m_);
      queued_.wait(lock, [&] { return stop_ || !todo_.empty(); });
      if (stop_) return;
      const auto [file, at] = todo_.front();
      todo_.pop_front();
      item = &files_[file][static_cast<size_t>(at)];
      index = at;
    }
    // The item's pictures and bytes are this thread's alone until its state
    // is set.
    QByteArray bytes;
    QString why;
    bool ok = true;
    for (const QImage* image : {&item->Plane.Colour, &item->Plane.Alpha}) {
      if (image->width() != kPlaneSide || image->height() != kPlaneSide) {
        why = QStringLiteral("Plane %1: the %2 plane is %3 x %4 pixels, not 256 x 256.")
                  .arg(index)
                  .arg(image == &item->Plane.Colour ? QStringLiteral("colour") : QStringLiteral("alpha"))
                  .arg(image->width())
                  .arg(image->height());
        ok = false;
        break;
      }
    }
    const QVector<Dxt3Job> job{{&item->Plane.Colour, &item->Plane.Alpha, &bytes}};
    if (ok && !DXT3_CompressAll(job, flags_, &why)) {
      why = QStringLiteral("Plane %1: %2").arg(index).arg(why);
      ok = false;
    }
    {
      std::lock_guard<std::mutex> lock(m_);
      item->Bytes = std::move(bytes);
      item->Error = why;
      item->State = ok ? 1 : 2;
    }
    ready_.notify_all();
  }
}
