#pragma once
// Replaces the global operator new of a test program with one that counts calls while
// `gCounting` is set, to prove that a real-time path allocates nothing. Include it in exactly
// one file of a test program (the replacements are ordinary, non-inline definitions).
#include <atomic>
#include <cstdlib>
#include <new>

namespace vortel::test {
inline std::atomic<long> gAllocations{0};
inline std::atomic<bool> gCounting{false};
}  // namespace vortel::test

// The replacements pair malloc with free on purpose; the compiler cannot see that they belong
// together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (vortel::test::gCounting.load(std::memory_order_relaxed)) vortel::test::gAllocations.fetch_add(1);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
