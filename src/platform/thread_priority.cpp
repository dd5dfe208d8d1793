#include "platform/thread_priority.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace roz {

namespace {

// Nice value of a worker: on a core shared with the window thread it gets
// about a tenth of the time, on an idle core all of it.
constexpr int kWorkerNice = 10;

}  // namespace

void lowerThisThreadPriority() {
#ifdef __linux__
  // Linux keeps a nice value per thread; setpriority on the thread's id
  // changes only this thread.
  const int current = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
  if (current < kWorkerNice) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWorkerNice);
#endif
}

}  // namespace roz
