#pragma once
// Lets a device keep its stream running while nothing plays: the device's callback asks the gate
// before each pull and plays silence while it is closed. Used where stopping and starting the
// stream costs more than a buffer (a JACK client is deactivated and its ports are connected again,
// several server cycles heard as a later start). Closing waits for a pull in flight, so that once
// close() has returned nothing pulls until open(): the caller may then prime the output's queue
// as it does while a stream is stopped. Allocates: no; the callback's side never waits.
#include <atomic>
#include <chrono>
#include <thread>

namespace vortel {

class PullGate {
 public:
  /// Thread: the device's callback. True: pull now, then call leave().
  bool enter() noexcept {
    // Sequentially consistent, with close(): either this load sees the gate closed, or close()
    // sees the pull in flight and waits for leave().
    busy_.store(true, std::memory_order_seq_cst);
    if (open_.load(std::memory_order_seq_cst)) return true;
    busy_.store(false, std::memory_order_release);
    return false;
  }
  /// Thread: the device's callback, after a pull that enter() allowed.
  void leave() noexcept { busy_.store(false, std::memory_order_release); }

  /// Pulls start with the next callback. Thread: not the device's.
  void open() noexcept { open_.store(true, std::memory_order_seq_cst); }
  /// Returns once no pull is in flight; none starts until open(). Thread: not the device's.
  void close() noexcept {
    open_.store(false, std::memory_order_seq_cst);
    while (busy_.load(std::memory_order_seq_cst)) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  bool isOpen() const noexcept { return open_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> open_{false};
  std::atomic<bool> busy_{false};
};

}  // namespace vortel
