// Measures how often the machine itself stops running programs: a thread sleeps 1 ms at a time
// (at real-time priority when it may, so that other programs' load does not delay it) until SIGINT
// or SIGTERM, then prints how many wakeups came 10 ms or more late and the latest one:
// "stalls N, longest MS ms, real-time yes|no". A virtual machine whose host holds it back shows
// here; a sound server's buffer shorter than such a stall cannot be fed in time by anyone.
// Usage: stall_meter
#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {
volatile std::sig_atomic_t stop = 0;
void onSignal(int) { stop = 1; }
}  // namespace

int main() {
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO);
  const bool realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
  using Clock = std::chrono::steady_clock;
  long stalls = 0;
  double longest = 0;
  while (!stop) {
    const auto before = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double late = std::chrono::duration<double, std::milli>(Clock::now() - before).count() - 1.0;
    if (late >= 10.0) ++stalls;
    if (late > longest) longest = late;
  }
  std::printf("stalls %ld, longest %.0f ms, real-time %s\n", stalls, longest, realtime ? "yes" : "no");
  return 0;
}
