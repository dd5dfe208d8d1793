#include "package/dxt3_pipeline.h"

#include <squish.h>

#include <QVector>
#include <algorithm>
#include <cstring>

#include "core/yielding_work.h"
#include "package/dxt3.h"
#include "package/exm_options.h"

namespace roz {

namespace {

// The texels of a plane pair, read straight from the formats the planes are
// kept in (colour 24-bit, alpha one byte per texel), as dxt3Texels gives
// them: red, green, blue of the colour pixel and the blue byte of the alpha
// pixel. Other formats go through 32-bit pixels, as dxt3Texels does.
void planeTexels(const QImage& colourIn, const QImage& alphaIn, uint8_t* rgba) {
  auto rgb32 = [](const QImage& i) {
    return i.format() == QImage::Format_RGB32 || i.format() == QImage::Format_ARGB32
               ? i
               : i.convertToFormat(QImage::Format_RGB32);
  };
  const bool colour24 = colourIn.format() == QImage::Format_RGB888;
  const bool alpha8 = alphaIn.format() == QImage::Format_Grayscale8;
  const QImage colour = colour24 ? colourIn : rgb32(colourIn);
  const QImage alpha = alpha8 ? alphaIn : rgb32(alphaIn);
  for (int y = 0; y < kPlaneSide; ++y) {
    const uchar* c = colour.constScanLine(y);
    const uchar* a = alpha.constScanLine(y);
    uint8_t* t = rgba + static_cast<size_t>(y) * kPlaneSide * 4;
    for (int x = 0; x < kPlaneSide; ++x, t += 4) {
      if (colour24) {
        t[0] = c[x * 3];
        t[1] = c[x * 3 + 1];
        t[2] = c[x * 3 + 2];
      } else {
        const QRgb p = reinterpret_cast<const QRgb*>(c)[x];
        t[0] = static_cast<uint8_t>(qRed(p));
        t[1] = static_cast<uint8_t>(qGreen(p));
        t[2] = static_cast<uint8_t>(qBlue(p));
      }
      t[3] = alpha8 ? a[x] : static_cast<uint8_t>(qBlue(reinterpret_cast<const QRgb*>(a)[x]));
    }
  }
}

// The 65,536 DXT3 bytes of a plane's texels, block by block as
// compressDxt3 lays them out.
void compressTexels(const uint8_t* rgba, SquishParams p, uint8_t* out) {
  constexpr int kBlocks = kPlaneSide / 4;
  uint8_t block[16 * 4];
  for (int by = 0; by < kBlocks; ++by) {
    for (int bx = 0; bx < kBlocks; ++bx) {
      for (int row = 0; row < 4; ++row) {
        std::memcpy(block + row * 16, rgba + ((by * 4 + row) * kPlaneSide + bx * 4) * 4, 16);
      }
      squish::Compress(block, out + (by * kBlocks + bx) * 16, p.flags, p.metric.data());
    }
  }
}

}  // namespace

Dxt3Pipeline::Dxt3Pipeline(uint32_t dxtFlags, BuildWorkers* workers)
    : flags_(dxtFlags),
      ownWorkers_(workers ? nullptr : std::make_unique<BuildWorkers>()),
      workers_(workers ? *workers : *ownWorkers_) {}

Dxt3Pipeline::~Dxt3Pipeline() {
  workers_.drop(&planeTasks_);
  workers_.drop(&finishTasks_);
  std::lock_guard<std::mutex> lock(m_);
  finishes_.clear();
}

void Dxt3Pipeline::add(int file, const FshPlane& plane) {
  Item item;
  item.plane = plane;  // shares the pictures; the packing never changes a kept plane
  item.colourKey = plane.colour.cacheKey();
  item.alphaKey = plane.alpha.cacheKey();
  queue(file, std::move(item));
}

void Dxt3Pipeline::add(int file, std::function<FshPlane()> paint) {
  Item item;
  item.paint = std::move(paint);
  item.lazy = true;
  queue(file, std::move(item));
}

void Dxt3Pipeline::queue(int file, Item item) {
  int index = 0;
  {
    std::lock_guard<std::mutex> lock(m_);
    std::deque<Item>& items = files_[file];
    index = static_cast<int>(items.size());
    items.push_back(std::move(item));
  }
  workers_.post(
      WorkClass::TexturePlane, 0, [this, file, index] { compress(file, index); }, &planeTasks_);
}

int Dxt3Pipeline::queued(int file) const {
  std::lock_guard<std::mutex> lock(m_);
  const auto it = files_.find(file);
  return it == files_.end() ? 0 : static_cast<int>(it->second.size());
}

bool Dxt3Pipeline::holds(int file, int index, const FshPlane& plane) const {
  std::lock_guard<std::mutex> lock(m_);
  const auto it = files_.find(file);
  if (it == files_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return false;
  const Item& item = it->second[static_cast<size_t>(index)];
  return !item.lazy && item.colourKey == plane.colour.cacheKey() && item.alphaKey == plane.alpha.cacheKey();
}

bool Dxt3Pipeline::take(JobContext& context, int file, int index, QByteArray* out, QString* error) {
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
  workers_.waitYielding(context, [&] {
    std::lock_guard<std::mutex> lock(m_);
    return item->state != ItemState::Queued || context.stopRequested();
  });
  std::lock_guard<std::mutex> lock(m_);
  if (item->state == ItemState::Done) {
    *out = item->bytes;
    item->taken = true;
    // Once the file's finish has its share of the bytes, nothing here
    // needs them any more.
    if (finished_.count(file) != 0) item->bytes = QByteArray();
    return true;
  }
  if (item->state == ItemState::Failed && error) *error = item->error;
  return false;
}

void Dxt3Pipeline::dropQueuedPlanes() { workers_.drop(&planeTasks_); }

void Dxt3Pipeline::stop(JobContext& context) {
  workers_.drop(&planeTasks_, &context);
  workers_.drop(&finishTasks_, &context);
}

void Dxt3Pipeline::whenFileDone(int file, int count, std::function<void(const QVector<QByteArray>&)> finish) {
  std::vector<std::pair<int, std::function<void()>>> ready;
  {
    std::lock_guard<std::mutex> lock(m_);
    finishes_[file] = Finish{count, std::move(finish)};
    readyFinish(file, ready);
  }
  post(ready);
}

void Dxt3Pipeline::readyFinish(int file, std::vector<std::pair<int, std::function<void()>>>& ready) {
  const auto f = finishes_.find(file);
  if (f == finishes_.end()) return;
  std::deque<Item>& items = files_[file];
  const int count = f->second.count;
  if (static_cast<int>(items.size()) < count) return;
  QVector<QByteArray> planes;
  planes.reserve(count);
  for (int i = 0; i < count; ++i) {
    const Item& item = items[static_cast<size_t>(i)];
    // A failed plane never lets its file finish.
    if (item.state == ItemState::Failed) {
      finishes_.erase(f);
      return;
    }
    if (item.state != ItemState::Done) return;
    planes.push_back(item.bytes);
  }
  // The finish has its own share of the bytes: those taken already go here,
  // the others when they are taken.
  finished_.insert(file);
  for (int i = 0; i < count; ++i) {
    Item& item = items[static_cast<size_t>(i)];
    if (item.taken) item.bytes = QByteArray();
  }
  ready.emplace_back(count, [planes = std::move(planes), run = std::move(f->second.run)] { run(planes); });
  finishes_.erase(f);
}

// Finishes go to the workers as package entries of their planes' bytes.
void Dxt3Pipeline::post(std::vector<std::pair<int, std::function<void()>>>& ready) {
  for (auto& [count, finish] : ready)
    workers_.post(WorkClass::PackageEntry, int64_t(count) * kDxt3PlaneBytes, std::move(finish), &finishTasks_);
}

void Dxt3Pipeline::compress(int file, int index) {
  Item* item = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_);
    item = &files_[file][static_cast<size_t>(index)];
  }
  // The item's pictures and bytes are this thread's alone until its state
  // is set.
  QByteArray bytes;
  QString why;
  bool ok = true;
  if (item->paint) {
    try {
      item->plane = item->paint();
    } catch (...) {
      why = QStringLiteral("Plane %1: not enough memory to paint it.").arg(index);
      ok = false;
    }
    item->paint = nullptr;  // lets go of what the painting read
  }
  for (const QImage* image : {&item->plane.colour, &item->plane.alpha}) {
    if (!ok) break;
    if (image->width() != kPlaneSide || image->height() != kPlaneSide) {
      why = QStringLiteral("Plane %1: the %2 plane is %3 x %4 pixels, not 256 x 256.")
                .arg(index)
                .arg(image == &item->plane.colour ? QStringLiteral("colour") : QStringLiteral("alpha"))
                .arg(image->width())
                .arg(image->height());
      ok = false;
      break;
    }
  }
  if (ok) {
    // Straight from the kept formats: no conversion of whole planes.
    thread_local std::vector<uint8_t> texels;
    texels.resize(static_cast<size_t>(kPlaneSide) * kPlaneSide * 4);
    planeTexels(item->plane.colour, item->plane.alpha, texels.data());
    bytes = QByteArray(kDxt3PlaneBytes, Qt::Uninitialized);
    compressTexels(texels.data(), translateDxtFlags(flags_), reinterpret_cast<uint8_t*>(bytes.data()));
  }
  // Compressed, the plane's pictures are no longer needed.
  item->plane = FshPlane{};
  std::vector<std::pair<int, std::function<void()>>> ready;
  {
    std::lock_guard<std::mutex> lock(m_);
    item->bytes = std::move(bytes);
    item->error = why;
    item->state = ok ? ItemState::Done : ItemState::Failed;
    readyFinish(file, ready);
  }
  post(ready);
}

}  // namespace roz
