// The build's one pool of workers: the order it takes its tasks in, work that
// still finishes when the system refuses threads, a drop that stops the
// waiting work, and a package whose bytes do not depend on any of it.
#include "package/build_workers.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "formats/qfs/qfs.h"
#include "formats/qfs/qfs_internal.h"
#include "package/dbpf_writer.h"
#include "refused_threads.h"
#include "support/recording_job_context.h"
#include "texture_bytes.h"

namespace roz {

namespace {

// Holds the pool's one thread until released, so that what is posted
// meanwhile waits and is then taken in the pool's order.
struct Gate {
  // The test sets this promise to release the held task.
  std::promise<void> open;
  // The held task blocks on this shared future until open is set.
  std::shared_future<void> opened = open.get_future().share();
  // The held task sets this once it is running, so the test knows the thread is busy.
  std::promise<void> entered;
};

// Reference result made by one encodeQfs call on the calling thread. length goes in as the input
// size and comes back as the code length; if encoding fails, r stays default-built.
EntryCode oneThread(const QByteArray& bytes) {
  EntryCode r;
  QByteArray code = bytes;
  int32_t length = static_cast<int32_t>(bytes.size());
  if (encodeQfs(code, length, length)) {
    r.compressed = true;
    r.codeLength = length;
    r.code = code;
  }
  return r;
}

}  // namespace

// With the only thread held, six posts wait together. Picture work is taken first, then entries
// from largest to smallest, with the two 100-sized entries in posting order, then planes in
// posting order.
TEST(BuildWorkers, TakesPicturesThenEntriesLargestFirstThenPlanes) {
  BuildWorkers workers(1);
  ASSERT_EQ(workers.threads(), 1u);
  Gate gate;
  workers.post(WorkClass::TexturePlane, 0, [&] {
    gate.entered.set_value();
    gate.opened.wait();
  });
  // Posting only after the held task runs makes all later work queue instead of starting.
  gate.entered.get_future().wait();
  std::mutex m;
  std::vector<std::string> order;
  const auto note = [&](std::string what) {
    // what is captured by value because the returned task outlives this call.
    return [&, what] {
      std::lock_guard<std::mutex> lock(m);
      order.push_back(what);
    };
  };
  workers.post(WorkClass::TexturePlane, 0, note("plane 1"));
  workers.post(WorkClass::PackageEntry, 100, note("entry of 100"));
  workers.post(WorkClass::TexturePlane, 0, note("plane 2"));
  workers.post(WorkClass::PackageEntry, 9000, note("entry of 9000"));
  workers.post(WorkClass::PlanePicture, 0, note("picture"));
  workers.post(WorkClass::PackageEntry, 100, note("second entry of 100"));
  // The running held task is not counted among the six waiting tasks.
  EXPECT_EQ(workers.waiting(), 6u);
  gate.open.set_value();
  test::RecordingJobContext context;
  workers.waitYielding(context, [&] {
    std::lock_guard<std::mutex> lock(m);
    return order.size() == 6;
  });
  EXPECT_EQ(order, (std::vector<std::string>{"picture", "entry of 9000", "entry of 100", "second entry of 100",
                                             "plane 1", "plane 2"}));
}

TEST(BuildWorkers, WorkStillFinishesWhenTheSystemRefusesThreads) {
  const QByteArray big = test::textureBytes(3 * 1024 * 1024 + 7, 3);
  const EntryCode want = oneThread(big);
  ASSERT_TRUE(want.compressed);
  // Zero, one or two threads granted, against eight asked for.
  for (const int allowed : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << allowed << " threads given");
    test::RefusedThreads refused(allowed);
    BuildWorkers workers(8);
    // The pool reports the threads it got, even zero, and the work below must still finish.
    EXPECT_EQ(workers.threads(), unsigned(allowed));
    std::atomic<int> ran{0};
    for (int i = 0; i < 20; ++i) workers.post(WorkClass::TexturePlane, 0, [&] { ++ran; });
    const std::shared_future<EntryCode> code = compressOn(workers, big);
    test::RecordingJobContext context;
    workers.waitYielding(
        context, [&] { return ran == 20 && code.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    const EntryCode got = code.get();
    EXPECT_TRUE(got.compressed);
    EXPECT_EQ(got.codeLength, want.codeLength);
    // Only the first codeLength bytes of each code count in the comparison.
    EXPECT_EQ(got.code.left(got.codeLength), want.code.left(want.codeLength));
  }
}

TEST(BuildWorkers, ADropStopsTheWaitingWorkAndItsCompressionsFail) {
  BuildWorkers workers(1);
  Gate gate;
  // Only the address of owner is used, as the key that drop matches.
  const int owner = 0;
  workers.post(WorkClass::TexturePlane, 0, [&] {
    gate.entered.set_value();
    gate.opened.wait();
  });
  gate.entered.get_future().wait();
  std::atomic<int> ran{0}, dropped{0}, others{0};
  for (int i = 0; i < 5; ++i) {
    workers.post(
        WorkClass::TexturePlane, 0, [&] { ++ran; }, &owner, [&] { ++dropped; });
  }
  workers.post(WorkClass::TexturePlane, 0, [&] { ++others; });
  const std::shared_future<EntryCode> code = compressOn(workers, test::textureBytes(1024 * 1024, 1), &owner);
  // Dropping while the gate still holds the thread catches all five owned tasks still waiting.
  workers.drop(&owner);
  gate.open.set_value();
  EXPECT_EQ(ran, 0);
  // Each dropped task runs its drop callback instead of its work.
  EXPECT_EQ(dropped, 5);
  ASSERT_EQ(code.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  // A compression posted under the dropped owner ends in a runtime_error instead of a code.
  EXPECT_THROW(code.get(), std::runtime_error);
  // Another owner's work goes on.
  test::RecordingJobContext context;
  // The task posted without an owner survives the drop and runs once the gate opens.
  workers.waitYielding(context, [&] { return others == 1; });
}

TEST(BuildWorkers, AnEntryInStretchesGivesTheOneThreadBytesWhateverTheWorkWaiting) {
  const QByteArray big = test::textureBytes(5 * 1024 * 1024 + 3, 9);
  const EntryCode want = oneThread(big);
  // The same input is compressed with no planes waiting and with 64 planes waiting, and the code
  // must match the reference both times.
  for (const int waitingPlanes : {0, 64}) {
    SCOPED_TRACE(testing::Message() << waitingPlanes << " planes waiting");
    BuildWorkers workers(4);
    Gate gate;
    // Every thread held, so that the planes and the entry wait together.
    std::atomic<int> held{0};
    // Four held picture tasks fill all four threads, so the planes and the entry queue together.
    for (int t = 0; t < 4; ++t) {
      workers.post(WorkClass::PlanePicture, 0, [&] {
        ++held;
        gate.opened.wait();
      });
    }
    while (held < 4) std::this_thread::yield();
    for (int i = 0; i < waitingPlanes; ++i) workers.post(WorkClass::TexturePlane, 0, [] {});
    const std::shared_future<EntryCode> code = compressOn(workers, big);
    gate.open.set_value();
    // get blocks until the compression posted above has finished.
    const EntryCode got = code.get();
    EXPECT_EQ(got.codeLength, want.codeLength);
    EXPECT_EQ(got.code.left(got.codeLength), want.code.left(want.codeLength));
  }
}

}  // namespace roz
