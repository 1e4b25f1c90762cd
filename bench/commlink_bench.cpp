// Framing and parsing through two sessions joined in memory: one frames and queues each
// packet, the other parses the queued bytes and delivers the payload to a window.
// memcpy of the same bytes stands beside each for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Session.h"

namespace {

// The system gives one id for this string throughout the session, so the two sessions and
// CountProc agree on it without passing it around; the static registers it once.
UINT NotifyMessage() {
  static UINT msg = RegisterWindowMessageA("ZET Comm Data");
  return msg;
}

size_t g_delivered = 0;

LRESULT CALLBACK CountProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Only a receive record whose sub-kind is COMM_PART_DONE adds its total, so other notifications
  // about the same payload leave the sum alone.
  if (msg == NotifyMessage() && lp) {
    auto* r = (const CommNotifyRecord*)lp;
    if (r->m_dwEvent == COMM_EVENT_RECEIVE && ((const CommNotifyData*)r)->m_dwSubKind == COMM_PART_DONE)
      g_delivered += ((const CommNotifyData*)r)->m_dwTotal;
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// A message-only window, created on the first call and reused by later runs; it is never shown and
// needs no parent.
HWND CountWindow() {
  static HWND hwnd = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountProc;
    wc.lpszClassName = "CommBenchSink";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "CommBenchSink", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }();
  return hwnd;
}

std::string Packet(size_t size) {
  std::string s(size, '\0');
  uint32_t x = 12345;
  // The fixed seed yields the same bytes in every run. The index comes from the high bits, because
  // the low bits of such a generator repeat quickly, and % 19 covers the 19 characters without
  // reaching the terminator.
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = (char)("quote 2003 bid ask "[(x >> 16) % 19]);
  }
  return s;
}

void FrameAndParse(benchmark::State& state, size_t size, long senderOptions) {
  const std::string payload = Packet(size);
  // Each handle is declared before the session that takes its address, so it is destroyed after
  // it. The sender has no window, so only the receiver's notifications are counted.
  CSession sendHandle(nullptr, NotifyMessage());
  CExSession sender(nullptr, NotifyMessage(), &sendHandle);
  sender.AttachDetachedForTest(senderOptions, COMM_STATE_READY);
  CSession recvHandle(CountWindow(), NotifyMessage());
  CExSession receiver(CountWindow(), NotifyMessage(), &recvHandle);
  receiver.AttachDetachedForTest(COMM_OPT_INFLATE, COMM_STATE_READY);
  std::vector<BYTE> wire;
  // The counter is shared by all runs, so it starts from zero here.
  g_delivered = 0;
  for (auto _ : state) {
    sender.SendFrame(payload.data(), (int)payload.size(), 0);
    sender.TakeQueuedForTest(wire);
    receiver.ParseFrames(wire.data(), (int)wire.size());
  }
  // 1,000,000 iterations of 32 bytes must give exactly 32,000,000. No message loop runs here, so
  // the window has to be notified before ParseFrames returns.
  if (g_delivered != payload.size() * state.iterations()) state.SkipWithError("payloads lost");
  state.SetBytesProcessed((int64_t)(payload.size() * state.iterations()));
}

void Memcpy(benchmark::State& state, size_t size) {
  // Copies 8 bytes more than it reports: for 32 it moves 40 bytes but counts 32, so the rate stays
  // per payload byte.
  const std::string payload = Packet(size + 8);
  std::vector<char> dst(size + 8);
  for (auto _ : state) {
    memcpy(dst.data(), payload.data(), payload.size());
    // Without these two barriers the compiler could drop the copy, as nothing reads dst.
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)(size * state.iterations()));
}

}  // namespace

BENCHMARK_CAPTURE(FrameAndParse, small_32B, 32, 0L)->Iterations(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memcpy, small_32B, 32)->Iterations(1000000)->Unit(benchmark::kMillisecond);
// Above 148 bytes the payload travels compressed, so zlib dominates; the second form
// shows framing and parsing alone.
BENCHMARK_CAPTURE(FrameAndParse, block_64KB_compressed, 64 * 1024, 0L)->Iterations(1000)->Unit(benchmark::kMillisecond);
// The option reaches the sender alone; the receiver is set up with COMM_OPT_INFLATE in both forms.
BENCHMARK_CAPTURE(FrameAndParse, block_64KB_plain, 64 * 1024, (long)COMM_OPT_NOCOMPRESS)
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memcpy, block_64KB, 64 * 1024)->Iterations(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
