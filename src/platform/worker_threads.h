#pragma once
// Worker threads, the one way the program starts them: a start the system
// refuses (no thread to be had, or no memory for one) is not a failure of
// the work, which then runs on the threads that did start or on the calling
// thread, and still finishes.
#include <functional>
#include <thread>
#include <vector>

namespace roz {

// Starts a thread running body. Tests give their own to refuse threads: a
// start that throws std::system_error or std::bad_alloc is a refusal, as
// std::thread's own is.
using ThreadStart = std::function<std::thread(std::function<void()>)>;

// The number of cores, at least 1.
[[nodiscard]] int coreCount();

// Starts a thread running body with start (empty: std::thread) and adds it to
// threads. False when the system refused it; body then has not run.
[[nodiscard]] bool tryStartThread(std::vector<std::thread>& threads, std::function<void()> body,
                                  const ThreadStart& start = {});

// Runs work(0) to work(count - 1), each once, handed out one by one to up to
// threads threads, the calling thread among them (threads < 1: one per core).
// Items must not depend on each other. A refused thread leaves its share to
// the others. What an item throws stops the handing out and is thrown again
// on the calling thread once every thread has ended: an exception never
// leaves a thread of its own.
void parallelFor(int count, int threads, const std::function<void(int)>& work, const ThreadStart& start = {});

}  // namespace roz
