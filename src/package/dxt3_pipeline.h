#pragma once
// DXT3 compression of texture planes on worker threads, fed while the planes
// are still being packed: a slot's day planes can be compressed while its
// night planes and the other slots are packed, so that the texture stage
// mostly finds its planes done. A texture file whose planes are all done is
// finished (put together and compressed for the package) on the pipeline's
// threads while the other planes go on. The window thread queues the planes and waits
// for each in turn (letting window events run); the bytes of every plane are
// those compressDxt3Batch gives, whatever the order or number of threads.
#include <QByteArray>
#include <QString>
#include <QVector>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/job_context.h"
#include "package/fsh.h"

namespace roz {

class Dxt3Pipeline {
 public:
  // Starts the worker threads (one per core); dxtFlags are the stored
  // exemplar-option bits (ExmOptions::dxtFlags).
  explicit Dxt3Pipeline(uint32_t dxtFlags);
  // Stops: no new plane is started, the planes in progress are finished.
  ~Dxt3Pipeline();
  Dxt3Pipeline(const Dxt3Pipeline&) = delete;
  Dxt3Pipeline& operator=(const Dxt3Pipeline&) = delete;

  uint32_t flags() const { return flags_; }

  // Queues the next plane of texture file `file` (any number that names one
  // file of the build); planes are compressed in the order they are queued.
  void add(int file, const FshPlane& plane);
  // The number of planes queued for the file so far.
  int queued(int file) const;
  // Whether plane index of the file was queued with these very pictures.
  bool holds(int file, int index, const FshPlane& plane) const;

  // Drops the planes not started yet: they are never compressed, and a file
  // waiting for one of them is never finished. Planes in progress and files
  // ready to finish go on.
  void dropQueuedPlanes();

  // Once the first `count` planes of the file are all compressed, runs
  // finish with their bytes, in plane order, on one of the pipeline's
  // threads as soon as no plane waits (the file with the most planes first
  // when several are ready). Never runs when one of them fails or the
  // pipeline stops first. One finish per file.
  void whenFileDone(int file, int count, std::function<void(const QVector<QByteArray>&)> finish);

  // Waits, yielding through the job context, until plane index of the file
  // is compressed or a stop is requested. True with the plane's 65,536 bytes
  // moved into *out when it is done; false with *out unchanged when a stop
  // came first (error empty) or the plane could not be compressed (error says
  // why). The plane must have been queued.
  bool take(JobContext& context, int file, int index, QByteArray* out, QString* error);

 private:
  enum class ItemState { Queued, Done, Failed };
  struct Item {
    FshPlane plane;
    int64_t colourKey = 0;
    int64_t alphaKey = 0;
    ItemState state = ItemState::Queued;
    QByteArray bytes;
    QString error;
  };
  void work();
  // Under the lock: queues the file's finish when its planes are all done.
  void readyFinish(int file);
  struct Finish {
    int count = 0;
    std::function<void(const QVector<QByteArray>&)> run;
  };
  struct ReadyFinish {
    QVector<QByteArray> planes;
    std::function<void(const QVector<QByteArray>&)> run;
  };

  const uint32_t flags_;
  mutable std::mutex m_;
  std::condition_variable ready_;  // a plane was done
  std::condition_variable queued_;  // a plane was queued, or stop
  std::map<int, std::deque<Item>> files_;
  std::deque<std::pair<int, int>> todo_;  // (file, index) in queue order
  std::map<int, Finish> finishes_;        // waiting for their planes
  std::vector<ReadyFinish> readyFinishes_;
  bool stop_ = false;
  std::vector<std::thread> pool_;
};

}  // namespace roz
