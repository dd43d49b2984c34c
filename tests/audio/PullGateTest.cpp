#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "audio/PullGate.h"

namespace vortel {

// A device thread pulls through the gate as a stream's callback does, while the other thread
// closes the gate, primes what the pulls read (plain data, like the output's queue) and opens it
// again: no pull may happen while the gate is closed, and the first pull after open() sees the
// priming. Under ThreadSanitizer (CI) a pull that overlaps the priming is also reported.
TEST(PullGate, NoPullWhileClosedAndTheFirstPullSeesThePriming) {
  PullGate gate;
  long queue = 0;
  bool primed = false;
  std::vector<long> firstPulls;
  firstPulls.reserve(200);
  std::atomic<long> callbacks{0}, pulls{0};
  std::atomic<bool> quit{false};
  std::thread device([&] {
    while (!quit.load()) {
      if (gate.enter()) {
        if (primed) {
          firstPulls.push_back(queue);
          primed = false;
        }
        ++queue;
        // A pull takes a while, as a block render does: a close() that did not wait for it would
        // return in the middle.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        pulls.fetch_add(1);
        gate.leave();
      }
      callbacks.fetch_add(1);
      std::this_thread::yield();
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto waitFor = [&](const std::atomic<long>& counter, long atLeast) {
    while (counter.load() < atLeast && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return counter.load() >= atLeast;
  };

  std::vector<long> expected;
  for (long round = 0; round < 200; ++round) {
    gate.close();
    const long pulled = pulls.load();
    ASSERT_TRUE(waitFor(callbacks, callbacks.load() + 2));
    EXPECT_EQ(pulls.load(), pulled) << "a pull while the gate was closed, round " << round;
    EXPECT_FALSE(primed);
    queue = round * 1000;
    primed = true;
    expected.push_back(queue);
    gate.open();
    ASSERT_TRUE(waitFor(pulls, pulled + 1));
  }
  gate.close();
  EXPECT_EQ(firstPulls, expected);
  quit = true;
  device.join();
}

}  // namespace vortel
