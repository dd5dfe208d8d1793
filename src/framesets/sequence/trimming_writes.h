#pragma once
// The pictures of a trimming cut out, encoded and written into its staging
// folder on worker threads, ahead of the calling thread, which shows the
// progress frame by frame and takes each frame's pictures in that order.
// Nobody sees the staging folder until it is swapped in whole, so the
// workers write side by side; after a failure the folder is dropped.
#include <QImage>
#include <QString>
#include <QVector>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "core/box.h"
#include "platform/worker_threads.h"

namespace roz {

// One picture of the trimmed set: the part box of picture (black where it
// lies outside the picture) as a 24-bit BMP file named fileName.
struct TrimWrite {
  PixelBox box;
  QImage picture;  // shared with the loaded set, not copied
  QString fileName;
};

// Cuts write's picture out and writes it into folder: true when written,
// else false with why. Throws std::bad_alloc when there is no memory for
// the cut picture.
bool writeTrimmedPicture(const QString& folder, const TrimWrite& write, QString* why);

class TrimWritesAhead {
 public:
  // The writes, in the order the calling thread takes them. No worker runs
  // before start.
  TrimWritesAhead(QString folder, QVector<TrimWrite> writes);
  // Stops the workers (a write under way is finished) and waits for them.
  ~TrimWritesAhead();
  TrimWritesAhead(const TrimWritesAhead&) = delete;
  TrimWritesAhead& operator=(const TrimWritesAhead&) = delete;

  // Starts up to threads workers (fewer when the system refuses one; none
  // is fine: take then writes each picture itself). Only the first call
  // starts any.
  void start(int32_t threads, const ThreadStart& startThread = {});

  // Write i done: by a worker, or here when none has claimed it. True when
  // written, else false with why; what the write threw is thrown here.
  bool take(int32_t i, QString* why);

 private:
  enum class State { Waiting, Claimed, Done };
  struct Slot {
    State state = State::Waiting;
    bool written = false;
    QString why;
    std::exception_ptr thrown;
  };

  void work();
  // Writes i, claimed by this thread; the lock is let go meanwhile.
  void run(int32_t i, std::unique_lock<std::mutex>& lock);

  const QString folder_;
  const QVector<TrimWrite> writes_;
  std::vector<Slot> slots_;
  std::mutex m_;
  std::condition_variable changed_;
  int32_t next_ = 0;  // the first write a worker may still claim
  bool started_ = false;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace roz
