// The framework's modal loop: its state bits, its idle messages and flags, WM_QUIT inside
// it, and the test script driving a dialog that runs it instead of the dialog manager's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "data/app_res.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"

namespace {

namespace ti = kr::ui::testinput;

std::vector<std::string> g_log;

// The parent a loop tells that it goes idle.
class Parent : public CWnd {
 public:
  Parent() { CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr); }
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_ENTERIDLE) {
      g_log.push_back("enteridle");
      // Something for the loop to take, so that it ends even without kick-idle.
      ::PostMessageA((HWND)l, WM_APP, 0, 0);
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

// A window running the loop; WM_APP ends it with 7, and its state bits are noted then.
class Looper : public CWnd {
 public:
  explicit Looper(HWND parent) {
    CreateEx(0, nullptr, "looper", WS_CHILD, 0, 0, 20, 20, parent, nullptr);
  }
  DWORD flagsInLoop = 0, flagsAfterEnd = 0;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    switch (m) {
      case WM_KICKIDLE:
        g_log.push_back("kick " + std::to_string(l));
        if (l == 1) PostMessage(WM_APP);
        return l == 0;  // one more idle pass, then done
      case WM_SHOWWINDOW:
        if (w) g_log.push_back("show");
        break;
      case WM_APP:
        g_log.push_back("app");
        flagsInLoop = m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL);
        EndModalLoop(7);
        flagsAfterEnd = m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL);
        return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

void Drain() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

TEST(ModalLoop, FlagsChooseTheIdleMessagesAndWhenTheWindowShows) {
  struct Case {
    DWORD flags;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {0, {"enteridle", "kick 0", "app"}},
      {MLF_NOIDLEMSG, {"kick 0", "kick 1", "app"}},
      {MLF_NOKICKIDLE, {"enteridle", "app"}},
      {MLF_SHOWONIDLE | MLF_NOIDLEMSG, {"show", "kick 0", "kick 1", "app"}},
  };
  Parent parent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Looper w(parent.m_hWnd);
    Drain();
    g_log.clear();
    EXPECT_EQ(w.RunModalLoop(c.flags), 7);
    EXPECT_EQ(g_log, c.want);
    EXPECT_EQ(w.flagsInLoop, (DWORD)(WF_MODALLOOP | WF_CONTINUEMODAL));
    EXPECT_EQ(w.flagsAfterEnd, (DWORD)WF_MODALLOOP) << "EndModalLoop clears only the going-on bit";
    EXPECT_EQ(w.m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL), 0u);
    EXPECT_EQ((w.GetStyle() & WS_VISIBLE) != 0, (c.flags & MLF_SHOWONIDLE) != 0);
    w.DestroyWindow();
  }
  parent.DestroyWindow();
}

TEST(ModalLoop, QuitInsideTheLoopReturnsMinusOneAndIsPostedAgain) {
  Parent parent;
  Looper w(parent.m_hWnd);
  Drain();
  ::PostQuitMessage(5);
  EXPECT_EQ(w.RunModalLoop(MLF_NOIDLEMSG | MLF_NOKICKIDLE), -1);
  EXPECT_EQ(w.m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL), 0u);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 5u);
  w.DestroyWindow();
  parent.DestroyWindow();
}

// A dialog that runs the framework's loop itself, as a class with a modal loop of its own
// does; Escape is eaten on the way, so the keys are seen to pass its PreTranslateMessage.
class OwnLoopDialog : public CDialog {
 public:
  OwnLoopDialog() : CDialog(IDD_LOGIN) {}
  int Run(DWORD flags) {
    if (!Create(IDD_LOGIN)) return -2;
    int r = RunModalLoop(flags);
    visibleAtEnd = IsWindowVisible();
    DestroyWindow();
    return r;
  }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
  }
  BOOL visibleAtEnd = FALSE;
};

TEST(ModalLoop, TheScriptDrivesADialogOnTheFrameworksLoop) {
  struct Case {
    const char* what;
    std::vector<UINT> keys;  // typed by the script; none: no script answer
    bool answer;
    int want;
    const char* logged;
  };
  const Case cases[] = {
      {"Enter presses OK through the dialog's own key handling", {VK_RETURN}, true, IDOK, "answered by the script -> 1"},
      {"an eaten Escape leaves it open: cancelled", {VK_ESCAPE}, true, IDCANCEL, "still open after its script"},
      {"headless without an answer: cancelled", {}, false, IDCANCEL, "no script answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kr::UiScript::ClearLog();
    kr::UiScript script;
    bool shownWhenAsked = false;
    if (c.answer)
      script.Dialog([&](HWND dlg) {
        shownWhenAsked = IsWindowVisible(dlg);
        for (UINT k : c.keys) ti::PressKey(k);
      });
    OwnLoopDialog d;
    EXPECT_EQ(d.Run(MLF_SHOWONIDLE), c.want);
    EXPECT_EQ(shownWhenAsked, c.answer);
    EXPECT_FALSE(d.visibleAtEnd) << "EndDialog hides it";
    EXPECT_EQ(script.Pending(), 0u);
    std::vector<std::string> log = kr::UiScript::LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("Modal loop \"用户登录\": "), std::string::npos) << log.back();
    EXPECT_NE(log.back().find(c.logged), std::string::npos) << log.back();
  }
}

// DoModal runs the dialog manager's loop, which the framework's calls end as well.
TEST(ModalLoop, EndModalLoopEndsADoModalDialog) {
  kr::UiScript script;
  DWORD flags = 0;
  CDialog d(IDD_LOGIN);
  script.Dialog([&](HWND) {
    flags = d.m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL);
    EXPECT_TRUE(d.ContinueModal());
    d.EndModalLoop(42);
  });
  EXPECT_EQ(d.DoModal(), 42);
  EXPECT_EQ(flags, (DWORD)(WF_MODALLOOP | WF_CONTINUEMODAL));
  EXPECT_EQ(d.m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL), 0u);
}

// The template's initial data fills its combo and list boxes before OnInitDialog's caller
// sees them, in their order; an entry longer than what is left ends the data.
TEST(AfxModal, TheTemplatesInitialDataFillsItsBoxes) {
  CDialog d(IDD_INIT_DATA);
  ASSERT_TRUE(d.Create(IDD_INIT_DATA));
  auto texts = [&](int id, UINT count, UINT get) {
    std::vector<std::string> out;
    const int n = (int)d.SendDlgItemMessage(id, count, 0, 0);
    for (int i = 0; i < n; ++i) {
      char b[64] = {};
      d.SendDlgItemMessage(id, get, i, (LPARAM)b);
      out.push_back(b);
    }
    return out;
  };
  EXPECT_EQ(texts(IDC_INIT_COMBO, CB_GETCOUNT, CB_GETLBTEXT), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(texts(IDC_INIT_LIST, LB_GETCOUNT, LB_GETTEXT), std::vector<std::string>{"three"});
  d.DestroyWindow();
}

}  // namespace
