// CZetToolBarBase: buttons from the command list, the command on button down, tips cut
// from the commands' strings, and customisation kept in the registry store.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../host/host_res.h"
#include "ZetToolBarBase.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"

namespace ti = kr::ui::testinput;

namespace {

// Notes each WM_COMMAND that reaches the window and then hands the message on, so the default
// handling still runs. The fixture makes one as the main window and one as the bar's parent; their
// lists are separate, so an entry in main's list proves that the command went there and not just
// to the parent.
class CommandLog : public CWnd {
 public:
  // Holds the whole wParam. Comparing an entry with a bare command id therefore also checks that
  // the high word, where a control puts its notification code, is zero.
  std::vector<WPARAM> commands;
  // Whether the pointer's button was still down when each command came.
  std::vector<bool> whileDown;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) {
      commands.push_back(wParam);
      // The high bit of the key state means "down" and makes the SHORT negative. One entry is
      // added per command, so the same index in both vectors belongs to the same message.
      whileDown.push_back(::GetKeyState(VK_LBUTTON) < 0);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// As the client's bar does it: the four host commands, and the tip requests routed to the
// base's handlers by its notification map.
class HostBar : public CZetToolBarBase {
 public:
  HostBar() {
    // The order of the ids is the order of the buttons. The tests rely on it: index 2 is the chart
    // and index 3 is the last button.
    for (DWORD id : {ID_HOST_TB_BUY, ID_HOST_TB_BOARD, ID_HOST_TB_CHART, ID_HOST_TB_HELP}) GetArray().Add(id);
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

// A tip request carries the button's command id as its control id, so the ranges span all 16-bit
// ids instead of naming the four commands.
BEGIN_MESSAGE_MAP(HostBar, CZetToolBarBase)
  ON_NOTIFY_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &HostBar::OnNeedTextA)
  ON_NOTIFY_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &HostBar::OnNeedTextW)
END_MESSAGE_MAP()

class ToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.m_pMainWnd = &main;
    // The main window covers y 0 to 120 and the frame 200 to 260. They do not overlap, so a click
    // meant for the bar cannot land on the main window.
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 120),
                              nullptr, 0));
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, CRect(0, 200, 400, 260),
                               nullptr, 0));
    // The frame must exist first, as it is the parent. Four buttons of 23 pixels need about 92 of
    // the 400, which leaves free bar to the right for the clicks that should miss.
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 30), &frame, 300, IDB_HOST_TOOLBAR, CSize(16, 15),
                           CSize(23, 22)));
    kr::test::PumpPending();
  }
  void TearDown() override {
    // The child goes before its parent, and the application's pointer is cleared once the main
    // window is gone, so it does not outlive that window.
    bar.DestroyWindow();
    frame.DestroyWindow();
    main.DestroyWindow();
    app.m_pMainWnd = nullptr;
  }
  // Asks the bar for the button's rectangle instead of computing it from the sizes given to
  // Create, so the point stays inside the button if the control lays it out differently.
  POINT ButtonPoint(int index) {
    CRect r;
    bar.GetItemRect(index, r);
    return ti::ClientPoint(bar.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
  }
  // Reads the ids back from the control and not from GetArray(), so the result follows buttons
  // removed or restored while the customise dialog is open.
  std::vector<int> Commands() {
    std::vector<int> v;
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
      TBBUTTON b{};
      bar.GetButton(i, &b);
      v.push_back(b.idCommand);
    }
    return v;
  }
  // Plays the tooltip control's part. SendMessage returns after the handler has run, so the
  // structure can live on the stack. The answer is taken from szText, whose 80 bytes hold 79 and
  // the terminator.
  std::string TipA(UINT id) {
    NMTTDISPINFOA tip{};
    tip.hdr.idFrom = id;
    tip.hdr.code = TTN_NEEDTEXTA;
    bar.SendMessage(WM_NOTIFY, id, (LPARAM)&tip);
    return tip.szText;
  }

  // Declared first, so the application object is constructed before the windows and destroyed
  // after them.
  CWinApp app{"ToolBarTest"};
  CommandLog main;  // the application's main window
  CommandLog frame;  // the bar's parent
  HostBar bar;
};

TEST_F(ToolBarTest, OneButtonPerCommandInOrder) {
  EXPECT_EQ(Commands(), (std::vector<int>{ID_HOST_TB_BUY, ID_HOST_TB_BOARD, ID_HOST_TB_CHART, ID_HOST_TB_HELP}));
  for (int i = 0; i < bar.GetButtonCount(); ++i) {
    TBBUTTON b{};
    bar.GetButton(i, &b);
    // Button i shows image i of the bitmap, so the pictures must lie in the same order as the
    // commands.
    EXPECT_EQ(b.iBitmap, i);
    EXPECT_EQ(b.fsState, TBSTATE_ENABLED);
    EXPECT_EQ(b.fsStyle, TBSTYLE_BUTTON);
  }
  CRect last;
  bar.GetItemRect(3, last);
  // IsCommand takes a client point and gives the id of the button there, or 0xFFFFFFFF where there
  // is none, as here 10 pixels past the last button.
  EXPECT_EQ(bar.IsCommand(CPoint(last.right + 10, last.CenterPoint().y)), 0xFFFFFFFFu);
  EXPECT_EQ(bar.IsCommand(last.CenterPoint()), (UINT)ID_HOST_TB_HELP);
}

TEST_F(ToolBarTest, TheCommandGoesToTheMainWindowAsTheButtonGoesDown) {
  const POINT chart = ButtonPoint(2);
  // Press and release are sent apart, with the queue drained between them. A command sent on the
  // release would still be missing at the next check.
  ti::ButtonDown(chart);
  kr::test::PumpPending();
  EXPECT_EQ(main.commands, (std::vector<WPARAM>{ID_HOST_TB_CHART}));
  EXPECT_EQ(main.whileDown, (std::vector<bool>{true}));
  ti::ButtonUp(chart);
  kr::test::PumpPending();
  EXPECT_EQ(main.commands.size(), 1u);  // the release is the bar's own business with its parent

  // Emptied so that the last check counts nothing but the click on the free part of the bar.
  main.commands.clear();
  CRect last;
  bar.GetItemRect(3, last);
  ti::Click(ti::ClientPoint(bar.m_hWnd, last.right + 20, last.CenterPoint().y));
  kr::test::PumpPending();
  EXPECT_TRUE(main.commands.empty());
}

TEST_F(ToolBarTest, TipsStopAtTheLineBreakAndAtSeventyNineBytes) {
  EXPECT_EQ(TipA(ID_HOST_TB_BUY), "买入委托");
  // The 79th byte is the lead byte of a double-byte character: the tip ends before it.
  EXPECT_EQ(TipA(ID_HOST_TB_BOARD), "Quotes of every market sorted by the change of their last price, on the board ");
  EXPECT_EQ(TipA(ID_HOST_TB_HELP), "帮助");

  NMTTDISPINFOW wide{};
  wide.hdr.idFrom = ID_HOST_TB_BUY;
  wide.hdr.code = TTN_NEEDTEXTW;
  bar.SendMessage(WM_NOTIFY, ID_HOST_TB_BUY, (LPARAM)&wide);
  // Room for four characters and the terminator. The expected text goes through CP_ACP, so it is
  // built from the same bytes that the ANSI tip is compared with.
  WCHAR expected[16] = {0};
  ::MultiByteToWideChar(CP_ACP, 0, "买入委托", -1, expected, 16);
  EXPECT_EQ(std::u16string(wide.szText), std::u16string(expected));
}

TEST_F(ToolBarTest, ResetInTheCustomiseDialogRestoresTheBarAsItWasWhenItOpened) {
  std::vector<std::string> offered;
  kr::UiScript script;
  // The script has to be in place before Customize(), which does not return until the dialog
  // closes. The lambda works the dialog meanwhile and ends it with Cancel; the list it fills is
  // read afterwards.
  script.Dialog([&](HWND dlg) {
    const int kAvail = 201, kCurrent = 202, kRemove = 204, kReset = 205;
    ::SendMessageA(::GetDlgItem(dlg, kCurrent), LB_SETCURSEL, 1, 0);
    ::SendMessageA(::GetDlgItem(dlg, kRemove), BM_CLICK, 0, 0);
    // Checked with the dialog still open: removing entry 1, the board, changes the bar at once and
    // not on closing.
    EXPECT_EQ(Commands(), (std::vector<int>{ID_HOST_TB_BUY, ID_HOST_TB_CHART, ID_HOST_TB_HELP}));
    HWND avail = ::GetDlgItem(dlg, kAvail);
    for (int i = 0; i < (int)::SendMessageA(avail, LB_GETCOUNT, 0, 0); ++i) {
      // LB_GETTEXT is given no buffer length, so the array must exceed the longest string. The
      // board's is 78 bytes plus three Chinese characters, under 90 in all.
      char text[128] = {0};
      ::SendMessageA(avail, LB_GETTEXT, i, (LPARAM)text);
      offered.push_back(text);
    }
    ::SendMessageA(::GetDlgItem(dlg, kReset), BM_CLICK, 0, 0);
    ::SendMessageA(::GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  bar.Customize();
  EXPECT_EQ(Commands(), (std::vector<int>{ID_HOST_TB_BUY, ID_HOST_TB_BOARD, ID_HOST_TB_CHART, ID_HOST_TB_HELP}));
  // The removed button is offered again under its command's string.
  EXPECT_NE(std::find(offered.begin(), offered.end(),
                      std::string("Quotes of every market sorted by the change of their last price, on the board 行情表")),
            offered.end());

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\VC40\\Samples\\CtrlDemo", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // A null data pointer asks for the type and size alone. The test checks that a binary value was
  // stored, not what it contains.
  EXPECT_EQ(RegQueryValueEx(key, "Standard Tool Bar", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  RegCloseKey(key);
}

}  // namespace
