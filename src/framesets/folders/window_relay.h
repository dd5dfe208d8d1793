#pragma once
// Slow file work (syncing, swapping and removing folders of thousands of
// pictures) off the window thread, with the job's own window steps (a
// progress text and a yield) still taken on the window thread, in order.
#include <functional>

#include "core/job_context.h"

namespace roz {

class WindowRelay {
 public:
  // From the work's thread: runs step on the window thread and returns once
  // it has run.
  virtual void onWindowThread(const std::function<void()>& step) = 0;

 protected:
  ~WindowRelay() = default;
};

// Runs work on a thread of its own; the calling (window) thread meanwhile
// yields through the context at least every 50 ms and runs the steps work
// hands to the relay, each in its turn. Returns when work has returned; an
// exception of work is thrown again here.
void runOffWindowThread(JobContext& context, const std::function<void(WindowRelay&)>& work);

}  // namespace roz
