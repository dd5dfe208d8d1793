#pragma once
// DXT3 compression of texture planes on the build's workers, fed while the
// planes are still being made: a slot's day planes can be compressed while
// its night planes and the other slots are made, so that the texture stage
// mostly finds its planes done. A texture file whose planes are all done is
// finished (put together and compressed for the package) on the workers
// while the other planes go on. Planes are queued from any thread; the
// window thread waits for each in turn (letting window events run); the
// bytes of every plane are those compressDxt3Batch gives, whatever the order
// or number of threads.
#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "core/job_context.h"
#include "package/build_workers.h"
#include "package/fsh.h"

namespace roz {

class Dxt3Pipeline {
 public:
  // Compresses on workers (a pool of its own, one thread per core, when
  // none is given); dxtFlags are the stored exemplar-option bits
  // (ExmOptions::dxtFlags).
  explicit Dxt3Pipeline(uint32_t dxtFlags, BuildWorkers* workers = nullptr);
  // Stops: no new plane or finish is started, those in progress are
  // finished.
  ~Dxt3Pipeline();
  Dxt3Pipeline(const Dxt3Pipeline&) = delete;
  Dxt3Pipeline& operator=(const Dxt3Pipeline&) = delete;

  uint32_t flags() const { return flags_; }

  // Queues the next plane of texture file `file` (any number that names one
  // file of the build); planes are compressed in the order they are queued.
  void add(int file, const FshPlane& plane);
  // The same for a plane painted by paint only when its compression starts,
  // on the worker that compresses it: a build hands every plane on at once
  // and still holds no more of them than it compresses at a time. A plane
  // so queued holds no pictures of the caller's (holds is false for it).
  void add(int file, std::function<FshPlane()> paint);
  // The number of planes queued for the file so far.
  int queued(int file) const;
  // Whether plane index of the file was queued with these very pictures.
  bool holds(int file, int index, const FshPlane& plane) const;

  // Drops the planes not started yet: they are never compressed, and a file
  // waiting for one of them is never finished. Planes in progress and files
  // ready to finish go on.
  void dropQueuedPlanes();
  // Drops every plane and finish not started yet and waits, yielding, for
  // those in progress.
  void stop(JobContext& context);

  // Once the first `count` planes of the file are all compressed, runs
  // finish with their bytes, in plane order, on a worker, in the turn of a
  // package entry of `count` planes (before any plane waiting, the file with
  // the most planes first when several are ready). Never runs when one of
  // them fails or the pipeline stops first. One finish per file.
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
    std::function<FshPlane()> paint;  // the plane's pictures, when they are made at its compression
    bool lazy = false;                // queued with paint
    int64_t colourKey = 0;
    int64_t alphaKey = 0;
    ItemState state = ItemState::Queued;
    QByteArray bytes;
    QString error;
    bool taken = false;  // its bytes were taken: they go once the file's finish has them too
  };
  void queue(int file, Item item);
  void compress(int file, int index);
  // Under the lock: takes the file's finish when its planes are all done.
  void readyFinish(int file, std::vector<std::pair<int, std::function<void()>>>& ready);
  void post(std::vector<std::pair<int, std::function<void()>>>& ready);
  struct Finish {
    int count = 0;
    std::function<void(const QVector<QByteArray>&)> run;
  };

  const uint32_t flags_;
  std::unique_ptr<BuildWorkers> ownWorkers_;
  BuildWorkers& workers_;
  mutable std::mutex m_;
  std::map<int, std::deque<Item>> files_;
  std::map<int, Finish> finishes_;  // waiting for their planes
  std::set<int> finished_;          // files whose finish has their bytes
  // Tags of the pipeline's tasks on the workers.
  const char planeTasks_ = 0;
  const char finishTasks_ = 0;
};

}  // namespace roz
