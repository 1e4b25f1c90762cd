// AnimateWindow reaches its end state at once, and WinHelp only logs.
#include <gtest/gtest.h>

#include <string>

#include "kr/clock.h"
#include "kr/uiscript.h"
#include "win/winuser.h"

namespace {

TEST(AnimateWindow, ShowsOrHidesAtOnceAndRefusesTheStateItIsIn) {
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  // A manual clock moves only when told to, so an unchanged tick at the end shows that the 100 ms
  // effect did not advance it.
  const uint64_t start = clock.TickMs();
  struct Case {
    const char* what;
    bool visibleBefore;
    DWORD flags;
    BOOL want;
    bool visibleAfter, active;
  };
  // AW_HIDE alone sets the direction; without it the call shows the window. Asking for the state
  // it is already in returns FALSE and changes neither visibility nor activation.
  const Case cases[] = {
      {"show, activate, centre", false, AW_ACTIVATE | AW_CENTER, TRUE, true, true},
      {"show without activating", false, AW_BLEND, TRUE, true, false},
      {"show a visible window", true, AW_ACTIVATE | AW_CENTER, FALSE, true, false},
      {"hide", true, AW_HIDE | AW_BLEND, TRUE, false, false},
      {"hide a hidden window", false, AW_HIDE, FALSE, false, false},
  };
  // Takes the activation before each call, so the window under test can be active afterwards only
  // if AnimateWindow made it so.
  HWND other = CreateWindowExA(0, "Static", "other", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND h = CreateWindowExA(0, "Static", "tip", WS_POPUP, 10, 10, 80, 40, nullptr, nullptr, nullptr, nullptr);
    // SW_SHOWNA shows without activating, so being visible beforehand does not count as being
    // active.
    if (c.visibleBefore) ShowWindow(h, SW_SHOWNA);
    ShowWindow(other, SW_SHOW);
    SetActiveWindow(other);
    EXPECT_EQ(AnimateWindow(h, 100, c.flags), c.want);
    EXPECT_EQ(IsWindowVisible(h) != FALSE, c.visibleAfter);
    EXPECT_EQ(GetActiveWindow() == h, c.active);
    DestroyWindow(h);
  }
  DestroyWindow(other);
  EXPECT_FALSE(AnimateWindow(nullptr, 100, AW_ACTIVATE));
  EXPECT_EQ(clock.TickMs(), start) << "nothing waited for the effect";
  // The clock is a local, so the process must stop using it before it goes out of scope.
  kr::SetProcessClock(nullptr);
}

TEST(HelpRequests, FailAndAreLogged) {
  kr::UiScript::ClearLog();
  // Cleared so that the error code read below must come from this WinHelp call.
  SetLastError(0);
  EXPECT_FALSE(WinHelp(nullptr, "quote.hlp", HELP_PARTIALKEY, (ULONG_PTR)""));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
  EXPECT_FALSE(WinHelp(nullptr, "quote.hlp", HELP_CONTEXT, 1020));
  // The last argument is logged by command: as quoted text for HELP_PARTIALKEY, 0x105, whose data
  // points to a string, and as a decimal number for HELP_CONTEXT, 0x1.
  std::vector<std::string> log = kr::UiScript::LogLines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "WinHelp \"quote.hlp\" command 0x105 \"\": no help viewer");
  EXPECT_EQ(log[1], "WinHelp \"quote.hlp\" command 0x1 1020: no help viewer");
}

}  // namespace
