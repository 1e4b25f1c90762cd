// Message boxes as the "#32770" dialogs they are: what the box holds while it runs, and
// the answers that input queued for it gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kr/clock.h"
#include "kr/test/captures.h"
#include "kr/display.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "win/thread.h"
#include "win/winuser.h"

namespace {

namespace ti = kr::ui::testinput;

// In the range left to applications, so no system message can be taken for it.
constexpr UINT kLook = WM_APP + 7;

// What the owner saw of the box while it was up, when a posted kLook reached it inside
// the box's loop; then it queues the input the case asks for.
struct Seen {
  bool found = false;
  std::string cls, text, caption;
  std::vector<int> ids;          // the buttons, left to right
  std::vector<std::string> labels;
  int defaultId = 0;             // the one with BS_DEFPUSHBUTTON
  int focusId = 0;
  // Starts as true, so a test that expects a disabled owner fails if the look never happened.
  bool ownerEnabled = true;
  RECT box{}, owner{};
  HICON icon = nullptr;  // what the icon's static shows
  bool listedByThread = false;  // EnumThreadWindows of this thread lists it
};
Seen g_seen;
// Runs once the box has been noted, and may be empty. SetUp empties it, so a test sets it before
// calling Ask.
std::function<void(HWND box)> g_input;

// Keeps only the buttons, leaving out the statics for text and icon. TRUE keeps the enumeration
// going.
BOOL CALLBACK Collect(HWND c, LPARAM l) {
  auto* out = reinterpret_cast<std::vector<HWND>*>(l);
  char cls[32] = "";
  GetClassNameA(c, cls, sizeof cls);
  if (strcmp(cls, "Button") == 0) out->push_back(c);
  return TRUE;
}

// Runs from inside the box's own message loop, which is the only time the test can see the box,
// since MessageBoxA blocks its caller until the box is gone.
LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != kLook) return DefWindowProcA(h, m, w, l);
  HWND box = GetWindow(h, GW_ENABLEDPOPUP);
  if (!box) box = FindWindowA("#32770", nullptr);
  Seen& s = g_seen;
  s.found = box != nullptr;
  if (!box) return 0;
  char buf[256] = "";
  GetClassNameA(box, buf, sizeof buf);
  s.cls = buf;
  GetWindowTextA(box, buf, sizeof buf);
  s.caption = buf;
  // 0xFFFF is the id of the static that holds the message text.
  GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
  s.text = buf;
  std::vector<HWND> buttons;
  EnumChildWindows(box, Collect, (LPARAM)&buttons);
  // The enumeration follows the window order, not the screen, so the buttons are sorted by their
  // left edge before their ids are noted.
  std::sort(buttons.begin(), buttons.end(), [](HWND a, HWND b) {
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.left < rb.left;
  });
  for (HWND b : buttons) {
    s.ids.push_back(GetDlgCtrlID(b));
    GetWindowTextA(b, buf, sizeof buf);
    s.labels.push_back(buf);
    // Button types are numbers, not separate bits, so the type is masked out and compared as a
    // whole.
    if ((GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) s.defaultId = GetDlgCtrlID(b);
  }
  // A focus outside the box counts as none, which keeps 0 apart from a button's id.
  s.focusId = IsChild(box, GetFocus()) ? GetDlgCtrlID(GetFocus()) : 0;
  s.ownerEnabled = IsWindowEnabled(h);
  GetWindowRect(box, &s.box);
  GetWindowRect(h, &s.owner);
  s.icon = (HICON)SendDlgItemMessageA(box, 20, STM_GETICON, 0, 0);
  // The callback cannot capture, so the window sought and the result travel through lParam.
  std::pair<HWND, bool> look{box, false};
  EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM l) {
    auto* p = reinterpret_cast<std::pair<HWND, bool>*>(l);
    char c[32] = "";
    GetClassNameA(w, c, sizeof c);
    if (w == p->first && strcmp(c, "#32770") == 0) p->second = true;
    return TRUE;
  }, (LPARAM)&look);
  s.listedByThread = look.second;
  // Last, so that the input cannot alter what was noted above.
  if (g_input) g_input(box);
  return 0;
}

class MsgBox : public ::testing::Test {
 protected:
  // Runs for each test, while the class stays registered from the first one; a repeated
  // registration changes nothing and its result is not looked at.
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "MsgBoxOwner";
    RegisterClassA(&wc);
    owner_ = CreateWindowExA(0, "MsgBoxOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 600, 400, nullptr,
                             nullptr, nullptr, nullptr);
    SetFocus(owner_);
    kr::test::PumpPending();
    // Reset after the pump, so nothing handled while the owner was being set up is left in it.
    g_seen = Seen{};
    g_input = nullptr;
  }
  void TearDown() override {
    DestroyWindow(owner_);
    kr::test::PumpPending();
  }
  // The look is posted first because MessageBoxA does not return while the box is up; the box's
  // loop then delivers it to the owner. If no box runs a loop, the message stays in the queue
  // until the next pump.
  int Ask(const char* text, UINT type) {
    PostMessageA(owner_, kLook, 0, 0);
    return MessageBoxA(owner_, text, "行情", type);
  }
  HWND owner_ = nullptr;
};

TEST_F(MsgBox, IsADialogWithItsTextButtonsAndIconCentredOnItsDisabledOwner) {
  // MB_DEFBUTTON2 picks the second of Yes, No and Cancel, hence IDNO.
  EXPECT_EQ(Ask("确定删除自选股?", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO) << "nothing typed: the default";
  ASSERT_TRUE(g_seen.found);
  EXPECT_EQ(g_seen.cls, "#32770");
  EXPECT_TRUE(g_seen.listedByThread);
  EXPECT_EQ(g_seen.caption, "行情");
  EXPECT_EQ(g_seen.text, "确定删除自选股?");
  EXPECT_EQ(g_seen.ids, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
  EXPECT_EQ(g_seen.labels, (std::vector<std::string>{"是(&Y)", "否(&N)", "取消"}));
  EXPECT_EQ(g_seen.defaultId, IDNO);
  EXPECT_EQ(g_seen.focusId, IDNO) << "the focus starts on the default";
  EXPECT_EQ(g_seen.icon, LoadIconA(nullptr, IDI_QUESTION));
  EXPECT_FALSE(g_seen.ownerEnabled);
  // The owner spans 100 to 700 across, so its middle is 400. One pixel of difference is allowed,
  // as halving odd sizes rounds.
  EXPECT_NEAR((g_seen.box.left + g_seen.box.right) / 2, (g_seen.owner.left + g_seen.owner.right) / 2, 1);
  EXPECT_NEAR((g_seen.box.top + g_seen.box.bottom) / 2, (g_seen.owner.top + g_seen.owner.bottom) / 2, 1);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(FindWindowA("#32770", nullptr), nullptr) << "gone when answered";
}

TEST_F(MsgBox, SizeFollowsTheText) {
  Ask("短", MB_OK);
  // Copied out before g_seen is reset for the second box.
  RECT small = g_seen.box;
  g_seen = Seen{};
  // Sixty letters make the box wider and the two added lines make it taller, so both directions
  // are tested.
  std::string longText(60, 'x');
  longText += "\n第二行\n第三行";
  Ask(longText.c_str(), MB_OK | MB_ICONEXCLAMATION);
  EXPECT_GT(g_seen.box.right - g_seen.box.left, small.right - small.left);
  EXPECT_GT(g_seen.box.bottom - g_seen.box.top, small.bottom - small.top);
  EXPECT_EQ(g_seen.ids, std::vector<int>{IDOK});
}

TEST_F(MsgBox, QueuedInputAnswers) {
  // Where a key is expected to do nothing, the want is the default button: Esc finds no Cancel in
  // a yes/no box, so the answer is the IDNO that MB_DEFBUTTON2 chose.
  struct Case {
    const char* what;
    UINT type;
    std::function<void(HWND box)> input;
    int want;
  } cases[] = {
      {"Enter takes the default", MB_OKCANCEL | MB_DEFBUTTON2, [](HWND) { ti::PressKey(VK_RETURN); }, IDCANCEL},
      {"Esc cancels", MB_YESNOCANCEL, [](HWND) { ti::PressKey(VK_ESCAPE); }, IDCANCEL},
      {"Esc on a lone OK is OK", MB_OK, [](HWND) { ti::PressKey(VK_ESCAPE); }, IDOK},
      {"Esc cannot cancel yes/no", MB_YESNO | MB_DEFBUTTON2, [](HWND) { ti::PressKey(VK_ESCAPE); }, IDNO},
      {"Tab then Enter", MB_ABORTRETRYIGNORE, [](HWND) { ti::PressKey(VK_TAB); ti::PressKey(VK_RETURN); }, IDRETRY},
      {"a button's letter", MB_YESNOCANCEL, [](HWND) { ti::Type("n"); }, IDNO},
      {"a posted IDCANCEL", MB_OKCANCEL, [](HWND box) { PostMessageA(box, WM_COMMAND, IDCANCEL, 0); }, IDCANCEL},
      {"a click on a button", MB_YESNO,
       [](HWND box) { ti::Click(ti::ClientPoint(GetDlgItem(box, IDNO), 5, 5)); }, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen = Seen{};
    g_input = c.input;
    EXPECT_EQ(Ask("继续?", c.type), c.want);
    EXPECT_TRUE(g_seen.found);
    kr::test::PumpPending();  // what is left of the keys
  }
  // Keys typed before the box came go to it as it takes them from the queue.
  g_input = nullptr;
  // Queued before the box exists and without a look, so the box has to find the key in the queue
  // by itself.
  ti::PressKey(VK_ESCAPE);
  EXPECT_EQ(MessageBoxA(owner_, "早到的键", "行情", MB_OKCANCEL), IDCANCEL);
}

TEST_F(MsgBox, CapturedForLooking) {
  std::string dir = kr::test::CaptureDir("ctla");
  ASSERT_FALSE(dir.empty());
  struct Shot {
    const char* file;
    const char* text;
    UINT type;
  } shots[] = {{"/msgbox_question.png", "确定要删除选中的 3 只自选股吗?", MB_YESNOCANCEL | MB_ICONQUESTION},
               {"/msgbox_error.png", "连接行情服务器失败。\n请检查网络设置后重试。", MB_RETRYCANCEL | MB_ICONHAND},
               {"/msgbox_warning.png", "价格超出涨停板", MB_OK | MB_ICONEXCLAMATION},
               {"/msgbox_info.png", "下载完成", MB_OK | MB_ICONINFORMATION}};
  for (const Shot& s : shots) {
    bool written = false;
    // Captures this round's variables by reference, which holds because it runs inside the Ask
    // below.
    g_input = [&](HWND box) {
      // Paints at once; WM_PAINT would otherwise wait until the queue is idle, and the picture
      // could be taken too early.
      UpdateWindow(box);
      written = kr::display::CaptureWindow(box, (dir + s.file).c_str());
    };
    Ask(s.text, s.type);
    EXPECT_TRUE(written) << s.file;
  }
}

TEST_F(MsgBox, AScriptAnswerIsTakenWithoutABox) {
  kr::UiScript script;
  script.MsgBox(IDRETRY);
  EXPECT_EQ(Ask("网络断开", MB_RETRYCANCEL), IDRETRY);
  EXPECT_FALSE(g_seen.found);
  // No box loop ran, so the look posted by Ask is still waiting and is delivered here.
  kr::test::PumpPending();
}

// The answer that keeps the box up: a thread timer of the caller ticks inside the box's
// loop on the manual clock, rewrites the text, and ends the box with a posted command; a
// posted command that names no button of the box leaves it up.
struct Ticker {
  // Static, as a timer callback is given no pointer to data of its own.
  static HWND owner;
  static std::vector<std::string> texts;  // the box's text at each tick
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = GetWindow(owner, GW_ENABLEDPOPUP);
    if (!box) return;
    char buf[64] = "";
    GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
    // Noted before the text is rewritten, so each entry shows what the previous tick left.
    texts.push_back(buf);
    // The count includes this tick: the first reads 3 and writes 2, the second reads 2 and writes
    // 1, the third reads 1 and writes 0.
    SetDlgItemTextA(box, 0xFFFF, ("还剩 " + std::to_string(3 - (int)texts.size()) + " 秒").c_str());
    // The box has only OK and Cancel, so IDYES names none of its buttons and a third tick must
    // still find it up.
    if (texts.size() == 2) PostMessageA(box, WM_COMMAND, IDYES, 0);
    if (texts.size() == 3) PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
  }
};
HWND Ticker::owner = nullptr;
std::vector<std::string> Ticker::texts;

TEST_F(MsgBox, AnAnswerCanLeaveTheBoxUpUntilAMessageEndsIt) {
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  Ticker::owner = owner_;
  Ticker::texts.clear();
  // Without a window the timer belongs to the thread and gets a new id, which is the one KillTimer
  // needs. Its callback runs when a message loop dispatches the timer message, here the box's.
  UINT_PTR timer = SetTimer(nullptr, 0, 1000, Ticker::Tick);
  ASSERT_NE(timer, 0u);
  int idle = 0;
  HWND seenOwner = nullptr;
  kr::UiScript script;
  script.MsgBoxUntilEnded([&](HWND box) {
    seenOwner = GetWindow(box, GW_OWNER);
    ++idle;
    // Each step is one timer period, so it makes one tick due. After nine steps the clock stands
    // still.
    if (idle < 10) clock.Advance(1000);  // a bound, should the box not end
  });
  EXPECT_EQ(Ask("还剩 3 秒", MB_OKCANCEL), IDCANCEL);
  KillTimer(nullptr, timer);
  EXPECT_EQ(Ticker::texts, (std::vector<std::string>{"还剩 3 秒", "还剩 2 秒", "还剩 1 秒"}));
  EXPECT_EQ(seenOwner, owner_);
  EXPECT_TRUE(g_seen.found) << "the box was a window while it was up";
  EXPECT_EQ(g_seen.cls, "#32770");
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(FindWindowA("#32770", nullptr), nullptr);
  // The clock is a local variable, so the process must stop using it before the test returns.
  kr::SetProcessClock(nullptr);
}

}  // namespace
