#pragma once
// Slow work (syncing, swapping and removing folders of thousands of
// pictures, writing a package) off the window thread, with the job's own
// window steps (a progress text and a yield) still taken on the window
// thread, in order.
#include <functional>

#include "core/job_context.h"
#include "platform/worker_threads.h"

namespace roz {

class WindowRelay {
 public:
  // From the work's thread: runs step on the window thread and returns once
  // it has run.
  virtual void onWindowThread(const std::function<void()>& step) = 0;

 protected:
  ~WindowRelay() = default;
};

// The one way the program runs work off the window thread while a job waits
// for it: work runs on a thread of its own; the calling (window) thread
// meanwhile yields through the context at least every kYieldInterval and
// runs the steps work hands to the relay, each in its turn. Returns when work
// has returned; an exception of work is thrown again here. When the system
// refuses the thread (start, empty: std::thread), work runs on the calling
// thread and its steps at once.
void runOffWindowThread(JobContext& context, const std::function<void(WindowRelay&)>& work,
                        const ThreadStart& start = {});

}  // namespace roz
