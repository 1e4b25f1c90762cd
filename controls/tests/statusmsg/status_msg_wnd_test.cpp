// CKqStatusBarMsgWnd on the manual clock: where it slides out for each taskbar edge, the
// click or Enter that hands the data to the owner, the whole slide out and back without an
// owner, and the underline while the pointer rests on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KqStatusBarMsgWnd.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/pump.h"
#include "kr/ui_desktop.h"
#include "kr/ui_testinput.h"

namespace {
namespace input = kr::ui::testinput;
using kr::ui::desktop::TaskbarEdge;

constexpr UINT kStep = 10, kStay = 1000;
constexpr int kW = 200, kH = 100;

// The owner: what CKqStatusBarMsgWnd_Send_Parent brought, the data copied during the call.
class Owner : public CWnd {
 public:
  Owner() { CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr); }
  ~Owner() override { DestroyWindow(); }
  struct Told {
    WPARAM length;
    std::string data;  // "<none>" for a NULL lParam
  };
  std::vector<Told> told;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CKqStatusBarMsgWnd_Send_Parent && message) {
      told.push_back({wParam, lParam ? std::string((const char*)lParam, 4) : "<none>"});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct Fixture {
  kr::ManualClock clock;
  Fixture() {
    kr::SetProcessClock(&clock);
    input::MoveTo(POINT{0, 0});
  }
  ~Fixture() {
    kr::ui::desktop::SetTaskbarEdge(TaskbarEdge::Bottom);
    kr::SetProcessClock(nullptr);
  }
  // Pops a message and returns its window (the first step already taken).
  HWND Pop(CWnd* owner, bool withData = true) {
    auto* w = CKqStatusBarMsgWnd::CreateObject("通知消息", kW, kH, kStay, kStep, CRect(0, 0, 190, 60), owner);
    char data[] = "abcd";
    if (withData) w->SetData(data, 4);
    w->SetData(nullptr, 9);  // keeps what it holds
    w->SetData(data, 0);
    w->PopMsg();
    HWND h = w->m_hWnd;
    Step(1);
    return h;
  }
  void Step(int n, UINT ms = kStep) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(ms);
      kr::test::PumpPending();
    }
  }
  static CRect Rect(HWND h) {
    CRect r;
    ::GetWindowRect(h, &r);
    return r;
  }
};

TEST(KqStatusBarMsgWnd, SlidesOutAtTheTaskbarsEdgeAndBackThenTellsTheOwner) {
  // With s pixels out: where the window is, per taskbar edge (work area less 40 pixels).
  struct Case {
    TaskbarEdge edge;
    int left, right;
    bool growsUp;  // bottom edge fixed, 5 above the work area's bottom; else top fixed
    int fixed;     // that fixed edge
  } cases[] = {
      {TaskbarEdge::Bottom, 1720, 1910, true, 1035},
      {TaskbarEdge::Right, 1680, 1870, true, 1075},  // placed as for the bottom
      {TaskbarEdge::Top, 1720, 1910, false, 40},
      {TaskbarEdge::Left, 50, 250, true, 1075},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((int)c.edge);
    Fixture f;
    kr::ui::desktop::SetTaskbarEdge(c.edge);
    Owner owner;
    HWND h = f.Pop(&owner);
    ASSERT_TRUE(::IsWindow(h));
    EXPECT_TRUE(::IsWindowVisible(h));
    auto expect = [&](int s) {
      CRect r = Fixture::Rect(h);
      EXPECT_EQ(r, c.growsUp ? CRect(c.left, c.fixed - s, c.right, c.fixed) : CRect(c.left, c.fixed, c.right, c.fixed + s))
          << "s = " << s << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    };
    expect(1);
    f.Step(kH - 1);
    expect(kH);
    EXPECT_TRUE(::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
    f.Step(1);
    expect(kH);  // fully out: the stay begins
    f.Step(1, kStay - 1);
    f.Step(1, 1);  // the stay is over: the slide back begins a step later
    f.Step(1);
    expect(kH);
    f.Step(1);
    expect(kH - 1);
    f.Step(kH - 2);
    expect(1);
    EXPECT_TRUE(owner.told.empty());
    f.Step(1);
    EXPECT_FALSE(::IsWindow(h)) << "gone, and the object with it";
    ASSERT_EQ(owner.told.size(), 1u);
    EXPECT_EQ(owner.told[0].length, 0u) << "timed out: no length";
    EXPECT_EQ(owner.told[0].data, "abcd");
  }
}

TEST(KqStatusBarMsgWnd, AClickOrEnterDuringTheSlideTellsTheOwnerOnceWithTheData) {
  for (bool key : {false, true}) {
    SCOPED_TRACE(key ? "Enter" : "click");
    Fixture f;
    Owner owner;
    HWND h = f.Pop(&owner);
    f.Step(30);
    if (key) {
      ::SetFocus(h);
      input::PressKey(VK_RETURN);
    } else {
      input::Click(input::ClientPoint(h, 20, 10));
    }
    kr::test::PumpPending();
    EXPECT_FALSE(::IsWindow(h));
    ASSERT_EQ(owner.told.size(), 1u);
    EXPECT_EQ(owner.told[0].length, 4u);
    EXPECT_EQ(owner.told[0].data, "abcd");
    f.Step(300);
    EXPECT_EQ(owner.told.size(), 1u);
  }
  Fixture f;
  Owner owner;
  HWND h = f.Pop(&owner, false);
  f.Step(30);
  input::Click(input::ClientPoint(h, 20, 10));
  kr::test::PumpPending();
  ASSERT_EQ(owner.told.size(), 1u);
  EXPECT_EQ(owner.told[0].length, 0u);
  EXPECT_EQ(owner.told[0].data, "<none>");
}

TEST(KqStatusBarMsgWnd, WithoutAnOwnerAClickDoesNothingAndItStillEndsItself) {
  Fixture f;
  HWND h = f.Pop(nullptr);
  f.Step(20);
  input::Click(input::ClientPoint(h, 20, 10));
  kr::test::PumpPending();
  ASSERT_TRUE(::IsWindow(h));
  f.Step(kH);
  f.Step(1, kStay);
  f.Step(kH + 2);
  EXPECT_FALSE(::IsWindow(h));
}

// Rows of the client area holding a dark run at least as long as the text's width would
// never give without a line under it.
int UnderlineRows(HWND h) {
  ::UpdateWindow(h);
  kr::display::Surface s = kr::display::Current().GetSurface(h);
  if (!s.bits) return -1;
  POINT origin{0, 0};
  ::ClientToScreen(h, &origin);
  CRect wr = Fixture::Rect(h);
  int ox = origin.x - wr.left, oy = origin.y - wr.top;
  int rows = 0;
  for (int y = oy; y < std::min(s.height, oy + 60); ++y) {
    int run = 0, best = 0;
    for (int x = ox; x < std::min(s.width, ox + 190); ++x) {
      const uint8_t* p = s.bits + (size_t)y * s.stride + (size_t)x * 4;
      run = (p[0] + p[1] + p[2] < 200) ? run + 1 : 0;
      best = std::max(best, run);
    }
    if (best >= 30) ++rows;
  }
  return rows;
}

TEST(KqStatusBarMsgWnd, TheTextIsUnderlinedWhileThePointerRestsOnIt) {
  Fixture f;
  Owner owner;
  HWND h = f.Pop(&owner);
  f.Step(kH);
  EXPECT_EQ(UnderlineRows(h), 0);
  input::MoveTo(input::ClientPoint(h, 5, 40));
  kr::test::PumpPending();
  f.Step(1, 1);
  EXPECT_GT(UnderlineRows(h), 0);
  input::MoveTo(POINT{0, 0});
  kr::test::PumpPending();
  EXPECT_EQ(UnderlineRows(h), 0) << "the plain text again once the pointer left";
}

}  // namespace
