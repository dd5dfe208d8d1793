#pragma once
// The renders of an intake read, decoded, converted, night-composed and
// written into the staging folder on worker threads, ahead of the calling
// thread, which takes them one by one in their order to count them and
// report them. No one sees the staging folder until it is swapped in whole,
// so the workers write side by side; whatever they wrote ahead of the last
// render taken goes again when the pool ends, so that a stop or a failure
// leaves the folder with the renders taken in and no more.
#include <QString>
#include <QVector>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/model_types.h"
#include "framesets/intake/tga_convert.h"
#include "platform/worker_threads.h"

namespace roz {

// One render of the temp folder as the intake will take it in, worked out
// from the render names alone.
struct PlannedRender {
  QString name;
  // Frame, zoom, view and kind (targetCount 1: day, nightTargetCount 1:
  // night), as convertRenderInMemory takes them.
  PictureRecord key;
  // False for a render the intake never converts: a name outside the
  // pattern (the intake stops there) or one counted before.
  bool convert = false;
  // A night render composed as it comes in: the day render (its place in
  // the list) it is composed over; -1 otherwise.
  int32_t composedOver = -1;
};

class RenderConversionAhead {
 public:
  // Converts the renders of tempFolder into folder's pictures of the
  // model. Starts up to threads workers (fewer when the system refuses one;
  // none at all is fine: take then converts each render itself).
  RenderConversionAhead(const QString& modelName, const QString& tempFolder, const QString& folder,
                        QVector<PlannedRender> plan, int32_t threads, const ThreadStart& startThread = {});
  // Stops the workers and waits for them; the pictures of renders written
  // but not taken are removed.
  ~RenderConversionAhead();
  RenderConversionAhead(const RenderConversionAhead&) = delete;
  RenderConversionAhead& operator=(const RenderConversionAhead&) = delete;

  // Render i (planned to be converted), converted, composed as planned and
  // written (a night render composed on arrival without its alpha
  // picture): from a worker, or made here when no worker has claimed it.
  // Its pixels are let go once written; error says why it failed. Each
  // render once, in rising order. What the conversion threw is thrown here.
  ConvertedRender take(int32_t i);

 private:
  enum class State { Waiting, Claimed, Done };
  struct Slot {
    State state = State::Waiting;
    bool taken = false;
    ConvertedRender converted;
    std::exception_ptr thrown;
    QStringList written;  // the pictures written for it
  };
  // A day picture kept for the night render composed over it.
  struct DayPicture {
    bool ready = false;
    int32_t width = 0;
    int32_t height = 0;
    QByteArray pixels;
  };

  void work();
  // Makes sure render i is converted and written (by this thread when no
  // one else is at it). Called with lock held.
  void obtain(int32_t i, std::unique_lock<std::mutex>& lock, QByteArray& fileBuffer);
  ConvertedRender convert(int32_t i, std::unique_lock<std::mutex>& lock, QByteArray& fileBuffer);
  void write(int32_t i, ConvertedRender& converted, QStringList& written) const;
  void publish(int32_t i, ConvertedRender&& converted, std::exception_ptr thrown, QStringList&& written);

  const QString modelName_;
  const QString tempFolder_;
  const QString folder_;
  const QVector<PlannedRender> plan_;
  const int32_t ahead_;  // how far past the calling thread the workers may go
  std::vector<Slot> slots_;
  std::vector<DayPicture> days_;  // by the day render's place
  std::vector<bool> dayWanted_;   // a night render is composed over it
  std::mutex m_;
  std::condition_variable changed_;
  int32_t next_ = 0;   // the first render a worker may still claim
  int32_t taken_ = 0;  // the calling thread's place
  bool stopping_ = false;
  QByteArray callerBuffer_;  // the calling thread's reused file buffer
  std::vector<std::thread> workers_;
};

}  // namespace roz
