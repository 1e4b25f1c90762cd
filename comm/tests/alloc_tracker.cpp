// Replaces the global allocation functions of the test process (the library's
// allocations come here too) to see the largest single allocation.
#include <atomic>
#include <cstdlib>
#include <new>

#include "comm_test_support.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_track{false};
std::atomic<size_t> g_largest{0};
void Note(size_t n) {
  if (!g_track.load(std::memory_order_relaxed)) return;
  size_t seen = g_largest.load();
  // A failed exchange reloads seen, so the loop ends once n is stored or another thread's size is
  // at least n: with n 64, a rival's 100 stops it.
  while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
  }
}
}  // namespace

namespace commtest {
void TrackAllocations(bool on) {
  // Cleared before recording starts; switching off keeps the figure for LargestAllocation.
  if (on) g_largest = 0;
  g_track = on;
}
size_t LargestAllocation() { return g_largest.load(); }
}  // namespace commtest

void* operator new(size_t n) {
  Note(n);
  // malloc(0) may return null, which would be thrown here as bad_alloc, so a zero request takes
  // one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return ::operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  Note(n);
  return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return ::operator new(n, std::nothrow); }
// Every form of new above gets its memory from malloc, so free must release it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
