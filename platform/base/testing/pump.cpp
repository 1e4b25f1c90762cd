#include "kr/test/pump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kr/ui_internal.h"
#include "win/winuser.h"

namespace {

// A test that destroys its thread's main window leaves that window's WM_QUIT in the queue,
// and the quit would end the next test's pumps and modal loops at once. Every program
// that pumps links this file, so its tests start with no quit left by another.
class DropLeftQuit : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override { Drop(); }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override { Drop(); }

 private:
  static void Drop() {
    MSG quit;
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
};

const bool g_dropLeftQuit = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new DropLeftQuit);
  return true;
}();

}  // namespace

namespace kr::test {

int PumpPending() { return kr::ui::PumpPending(); }

bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& step, int guardMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    step();
  }
  return true;
}

bool PumpUntil(const std::function<bool()>& done, int guardMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
      if (done()) return true;
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

bool PumpUntilQuit(int guardMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
  MSG m;
  while (std::chrono::steady_clock::now() < end) {
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) return true;
      DispatchMessageA(&m);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  return false;
}

}  // namespace kr::test
