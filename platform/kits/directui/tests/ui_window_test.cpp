// A window built from a skin: layout by fixed sizes and shares, clicks reaching the
// notifier, check boxes and option groups, an edit window that holds the text while
// focused, markup colours, and the modal loop ended by Close under a test script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directui/UIlib.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"

namespace {

using namespace DuiLib;
namespace ti = kr::ui::testinput;

// In a client area of 300 by 200 the heights add up from the top: the title row ends at 30,
// "edit_user" runs from 40 to 64 after its top padding of 10, and "edit_pass" starts at 70 after a
// padding of 6. The empty Control has no height and takes what is left above the "ok" button.
const char kSkin[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="300,200" caption="0,0,0,30">
  <Font name="宋体" size="12" bold="false" default="true" />
  <Default name="Button" value="bkcolor=&quot;#FF3070C0&quot; textcolor=&quot;#FFFFFFFF&quot;" />
  <VerticalLayout bkcolor="#FFF0F0F0">
    <HorizontalLayout height="30" bkcolor="#FF204080">
      <Label name="title" text="{c #FFFF00}系统{/c}登录" textcolor="#FFFFFFFF" />
      <Button name="closebtn" width="30" text="X" />
    </HorizontalLayout>
    <Edit name="edit_user" height="24" padding="10,10,10,0" bkcolor="#FFFFFFFF" />
    <Edit name="edit_pass" height="24" password="true" padding="10,6,10,0" bkcolor="#FFFFFFFF" />
    <Option name="check_save" height="20" text="记住" align="left" textpadding="18,0,0,0" padding="10,6,10,0" />
    <HorizontalLayout height="24" padding="0,6,0,0">
      <Option name="a" group="g" text="A" selected="true" />
      <Option name="b" group="g" text="B" />
    </HorizontalLayout>
    <Control />
    <Button name="ok" height="30" text="确定" />
  </VerticalLayout>
</Window>)";

// Builds the skin during WM_CREATE, records each notification as "type:sender", and closes itself
// with result 7 when "ok" is clicked, which gives the modal test a value to recognise.
class TestWindow : public CWindowWnd, public INotifyUI {
 public:
  LPCTSTR GetWindowClassName() const override { return "DuiKitTest"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_CREATE) {
      pm.Init(m_hWnd);
      CDialogBuilder builder;
      CControlUI* root = builder.Create(kSkin, nullptr, nullptr, &pm);
      // Kept in a member because the build runs inside window creation. The fixture reads it once
      // Create has returned.
      error = builder.GetLastErrorMessage();
      pm.AttachDialog(root);
      pm.AddNotifier(this);
      return 0;
    }
    LRESULT r = 0;
    if (pm.MessageHandler(uMsg, wParam, lParam, r)) return r;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
  void Notify(TNotifyUI& msg) override {
    // A notification may come without a sender, as "windowinit" does. It is then recorded with an
    // empty name, as "windowinit:".
    notes.push_back(std::string(msg.sType) + ":" + std::string(msg.pSender ? (LPCSTR)msg.pSender->GetName() : ""));
    if (msg.sType == "click" && msg.pSender->GetName() == "ok") Close(7);
  }
  CPaintManagerUI pm;
  CDuiString error;
  std::vector<std::string> notes;
};

// The middle of the control as a point for the input helpers: "closebtn" spans 270 to 300 and 0 to
// 30, so it is clicked at 285, 15 in the client area.
POINT Center(HWND w, CControlUI* c) {
  RECT r = c->GetPos();
  return ti::ClientPoint(w, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Gives each test a fresh window. A bare popup has no frame, so the 300 by 200 asked for is also
// the client size the layout checks count on.
class DuiWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wnd.Create(nullptr, "kit", WS_POPUP, 0, 40, 40, 300, 200));
    ASSERT_TRUE(wnd.error.IsEmpty()) << (LPCSTR)wnd.error;
    wnd.ShowWindow();
    kr::test::PumpPending();
  }
  void TearDown() override {
    if (::IsWindow(wnd.GetHWND())) ::DestroyWindow(wnd.GetHWND());
    // Works off what the destruction left in the queue, so that it does not run into the next
    // test.
    kr::test::PumpPending();
  }
  CControlUI* Find(const char* n) { return wnd.pm.FindControl(n); }
  TestWindow wnd;
};

TEST_F(DuiWindow, LaysOutFixedSizesAndSharesTheRest) {
  ASSERT_NE(Find("closebtn"), nullptr);
  // The button's fixed width of 30 comes off the row's 300, and the unsized label takes the other
  // 270.
  EXPECT_EQ(Find("closebtn")->GetPos().left, 270);
  EXPECT_EQ(Find("closebtn")->GetPos().bottom, 30);
  const RECT user = Find("edit_user")->GetPos();
  EXPECT_EQ(user.left, 10);
  // The padding of 10 on both sides leaves 10 to 290.
  EXPECT_EQ(user.right, 290);
  EXPECT_EQ(user.top, 40);
  EXPECT_EQ(Find("edit_pass")->GetPos().top, 70);
  // Neither option has a width, so each gets half of 300.
  EXPECT_EQ(Find("a")->GetPos().right, 150) << "two unsized items share a row";
  EXPECT_EQ(Find("ok")->GetPos().bottom, 200) << "the spacer takes what is left";
  EXPECT_STREQ(Find("ok")->GetClass(), "ButtonUI");
  EXPECT_EQ(static_cast<CButtonUI*>(Find("ok"))->GetBkColor(), 0xFF3070C0u) << "the skin's default for buttons";
  EXPECT_NE(std::find(wnd.notes.begin(), wnd.notes.end(), "windowinit:"), wnd.notes.end());
  EXPECT_EQ(wnd.pm.GetCaptionRect().bottom, 30);
}

// "check_save" has no group and flips with each click, while "a" and "b" share a group where
// choosing one clears the other. The skin starts with "a" selected, so the click on "b" has
// something to clear.
TEST_F(DuiWindow, ClicksTogglesAndGroups) {
  auto* save = static_cast<COptionUI*>(Find("check_save"));
  ti::Click(Center(wnd.GetHWND(), save));
  kr::test::PumpPending();
  EXPECT_TRUE(save->IsSelected());
  ti::Click(Center(wnd.GetHWND(), save));
  kr::test::PumpPending();
  EXPECT_FALSE(save->IsSelected());
  auto* a = static_cast<COptionUI*>(Find("a"));
  auto* b = static_cast<COptionUI*>(Find("b"));
  ti::Click(Center(wnd.GetHWND(), b));
  kr::test::PumpPending();
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected()) << "one of a group";
  ASSERT_EQ(wnd.pm.GetOptionGroup("g")->size(), 2u);
  // A press that leaves the button before the release is no click.
  wnd.notes.clear();
  // The button goes down over one control and comes up over another, and the pointer moves in
  // between as a real one would.
  ti::ButtonDown(Center(wnd.GetHWND(), Find("closebtn")));
  ti::MoveTo(Center(wnd.GetHWND(), Find("edit_user")));
  ti::ButtonUp(Center(wnd.GetHWND(), Find("edit_user")));
  kr::test::PumpPending();
  EXPECT_EQ(std::count(wnd.notes.begin(), wnd.notes.end(), "click:closebtn"), 0);
}

// The native edit window exists only while the control has the focus. What is typed into it must
// reach the control's own text and stay there once that window is gone.
TEST_F(DuiWindow, AnEditWindowHoldsTheTextWhileFocused) {
  auto* pass = static_cast<CEditUI*>(Find("edit_pass"));
  ti::Click(Center(wnd.GetHWND(), pass));
  kr::test::PumpPending();
  ASSERT_NE(pass->GetEditWindow(), nullptr);
  EXPECT_TRUE(::GetWindowLongA(pass->GetEditWindow(), GWL_STYLE) & ES_PASSWORD);
  ti::Type("abc");
  kr::test::PumpPending();
  EXPECT_STREQ(pass->GetText(), "abc");
  // Clicking the other edit moves the focus away, which is what removes the native window of
  // "edit_pass".
  ti::Click(Center(wnd.GetHWND(), Find("edit_user")));
  kr::test::PumpPending();
  EXPECT_EQ(pass->GetEditWindow(), nullptr) << "the focus left";
  EXPECT_STREQ(pass->GetText(), "abc");
  static_cast<CEditUI*>(Find("edit_user"))->SetText("demo");
  EXPECT_STREQ(Find("edit_user")->GetText(), "demo");
}

// Checks the colours on the painted pixels, since the markup leaves no control state to compare.
// The redraw is forced first, so that the surface holds the finished window.
TEST_F(DuiWindow, MarkupColoursARunAndTheCaptureShowsIt) {
  ::RedrawWindow(wnd.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  kr::display::Surface s = kr::display::Current().GetSurface(wnd.GetHWND());
  ASSERT_NE(s.bits, nullptr);
  std::string dir = kr::test::CaptureDir("directui");
  // The picture is written only when a capture folder is given. The check itself does not depend
  // on it.
  if (!dir.empty()) kr::display::WriteSurfacePng(s, (dir + "/kit_window.png").c_str());
  int yellow = 0, white = 0;
  const RECT t = Find("title")->GetPos();
  for (int y = t.top; y < t.bottom; ++y)
    for (int x = t.left; x < t.right; ++x) {
      // Rows lie stride bytes apart and a pixel takes four bytes, with blue at 0, green at 1 and
      // red at 2.
      const uint8_t* p = s.bits + (size_t)y * s.stride + (size_t)x * 4;
      // Yellow has strong red and green with little blue, and white is strong in all three. The
      // loose limits allow for smoothed glyph edges, and blends between text and background may
      // count as neither.
      if (p[2] > 200 && p[1] > 200 && p[0] < 80) ++yellow;
      if (p[2] > 200 && p[1] > 200 && p[0] > 200) ++white;
    }
  EXPECT_GT(yellow, 10) << "the marked run";
  EXPECT_GT(white, 10) << "the rest in the label's colour";
}

// The first round clicks "ok" from the script, and the second lets the script return without doing
// anything. Both must end the loop, remove the window and enable the owner again.
TEST(DuiModal, CloseEndsTheLoopWithItsResultAndScriptsAnswerIt) {
  for (int round = 0; round < 2; ++round) {
    HWND owner = ::CreateWindowExA(0, "Static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                   nullptr, nullptr);
    TestWindow wnd;
    ASSERT_TRUE(wnd.Create(owner, "modal", WS_POPUP, 0, 0, 0, 300, 200));
    wnd.CenterWindow();
    RECT rc;
    ::GetWindowRect(wnd.GetHWND(), &rc);
    // Centred over an owner of 400 by 300 at the origin: (400 - 300) / 2 = 50 and (300 - 200) / 2
    // = 50.
    EXPECT_EQ(rc.left, 50);
    EXPECT_EQ(rc.top, 50);
    kr::UiScript script;
    if (round == 0) {
      // The handler runs while ShowModal is waiting, so the window and owner it refers to are
      // still alive.
      script.Dialog([&](HWND h) {
        EXPECT_FALSE(::IsWindowEnabled(owner)) << "the owner waits";
        ti::Click(Center(h, wnd.pm.FindControl("ok")));
      });
      EXPECT_EQ(wnd.ShowModal(), 7u);
    } else {
      script.Dialog([](HWND) {});
      EXPECT_EQ(wnd.ShowModal(), (UINT)IDCANCEL) << "left open: cancelled";
    }
    EXPECT_FALSE(::IsWindow(wnd.GetHWND()));
    EXPECT_TRUE(::IsWindowEnabled(owner));
    ::DestroyWindow(owner);
  }
}

// Three ways to fail: tags that are never closed, a tag that names no control, and a file that
// does not exist. Each gives a null root, and the message for the unknown tag must name it.
TEST(DuiBuilder, BadSkinsAreRefusedWithAReason) {
  CPaintManagerUI pm;
  CDialogBuilder b;
  EXPECT_EQ(b.Create("<Window><VerticalLayout>"), nullptr);
  EXPECT_FALSE(b.GetLastErrorMessage().IsEmpty());
  EXPECT_EQ(b.Create("<Window><Nothing/></Window>", nullptr, nullptr, &pm), nullptr);
  EXPECT_NE(CString(b.GetLastErrorMessage()).Find("Nothing"), -1);
  EXPECT_EQ(b.Create("missing.xml"), nullptr);
}

}  // namespace
