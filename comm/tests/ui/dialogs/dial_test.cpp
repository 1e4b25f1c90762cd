// The dial-up dialogs: the parameters edited in the caller's record, the dialling status
// on the platform's stand-in and on a scripted dial-up table, and the hang-up question.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CommWindows.h"
#include "dialogs/DlgDialParam.h"
#include "dialogs/DlgDialStatus.h"
#include "dialogs_support.h"
#include "kr/test/surface.h"
#include "kr/ui_testinput.h"

namespace {

namespace ti = kr::ui::testinput;
using dlgtest::BoxTexts;
using dlgtest::ItemText;
using dlgtest::Press;

// Fields not named here stay zero, and dwSize is set because the RAS calls use it to tell the
// record's version. The strings are copied without a length check, so they must fit the record's
// fixed arrays.
RASDIALPARAMSA Params(const char* entry, const char* user, const char* password, const char* phone) {
  RASDIALPARAMSA p{};
  p.dwSize = sizeof p;
  strcpy(p.szEntryName, entry);
  strcpy(p.szUserName, user);
  strcpy(p.szPassword, password);
  strcpy(p.szPhoneNumber, phone);
  return p;
}

class Dial : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialogs' templates and texts come from the library, so its resources are set up before
    // any dialog opens. Clearing the log keeps message boxes of earlier tests out of BoxTexts.
    dlgtest::UseLibraryResources();
    kr::UiScript::ClearLog();
  }
  // MFC normally frees its temporary window wrappers in idle time, which a test may never reach,
  // so they are dropped here.
  void TearDown() override { CWnd::DeleteTempMap(); }
};

// ---- parameters ---------------------------------------------------------------------

TEST_F(Dial, ParametersEditTheCallersRecord) {
  struct Case {
    const char* what;
    const char* phone;       // in the record
    const char* shownPhone;  // what the dialog shows
    const char* typedUser;   // null: left as shown
    const char* typedPhone;
    const char* user;  // the record after OK
    const char* storedPhone;
  };
  // The first two rows end alike: an untouched placeholder and a typed "<16300" both begin with <,
  // and the record's number stays empty. "16300" without the sign is stored as typed.
  const Case cases[] = {
      {"no number: the placeholder, left as it is", "", "<缺省号码>", nullptr, nullptr, "adsl", ""},
      {"a typed number beginning with < is not stored", "", "<缺省号码>", nullptr, "<16300", "adsl", ""},
      {"a typed number is stored", "", "<缺省号码>", nullptr, "16300", "adsl", "16300"},
      {"the record's number shown and replaced", "96169", "96169", "新用户", "95566", "新用户", "95566"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RASDIALPARAMSA p = Params("宽带连接", "adsl", "pw", c.phone);
    BOOL save = TRUE;
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      EXPECT_STREQ(ItemText(h, 1000), "宽带连接");
      EXPECT_STREQ(ItemText(h, 1002), "adsl");
      EXPECT_STREQ(ItemText(h, 1006), c.shownPhone);
      EXPECT_TRUE(GetWindowLongA(GetDlgItem(h, 1004), GWL_STYLE) & ES_PASSWORD);
      EXPECT_EQ(IsDlgButtonChecked(h, 1009), BST_CHECKED);
      EXPECT_NE(SendMessageA(h, WM_GETICON, ICON_BIG, 0), 0);
      // A null in the row leaves the control alone, so OK then has to cope with the text that the
      // dialog put there itself.
      if (c.typedUser) SetDlgItemTextA(h, 1002, c.typedUser);
      if (c.typedPhone) SetDlgItemTextA(h, 1006, c.typedPhone);
      // The box starts checked because save went in as TRUE. One click clears it, so the FALSE
      // expected after the call can only have come back from the dialog.
      SendDlgItemMessageA(h, 1009, BM_CLICK, 0, 0);
      Press(h, IDOK);
    });
    ASSERT_EQ(CommOpenDialParams(nullptr, &p, &save), 1);
    EXPECT_STREQ(p.szUserName, c.user);
    EXPECT_STREQ(p.szPassword, "pw");
    EXPECT_STREQ(p.szPhoneNumber, c.storedPhone);
    EXPECT_FALSE(save) << "the check box's state comes back";
  }
}

TEST_F(Dial, ParametersKeepTheFieldsTerminatedAndCancelChangesNothing) {
  RASDIALPARAMSA p = Params("宽带连接", "adsl", "pw", "");
  // 300 characters are more than either field holds: each has room for 256 and the terminator, so
  // a length of exactly 256 shows that the text was cut and still ended properly.
  std::string longUser(300, 'u');
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    SetDlgItemTextA(h, 1002, longUser.c_str());
    SetDlgItemTextA(h, 1004, std::string(300, 'p').c_str());
    Press(h, IDOK);
  });
  BOOL save = FALSE;
  ASSERT_EQ(CommOpenDialParams(nullptr, &p, &save), 1);
  EXPECT_EQ(strlen(p.szUserName), 256u);
  EXPECT_EQ(strlen(p.szPassword), 256u);

  // The whole record is compared byte for byte after the cancel, so a change to any field would
  // show, not only one to the user name typed below.
  RASDIALPARAMSA before = p;
  kr::UiScript cancel;
  cancel.Dialog([&](HWND h) {
    SetDlgItemTextA(h, 1002, "other");
    ti::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(CommOpenDialParams(nullptr, &p, &save), 0);
  EXPECT_EQ(memcmp(&p, &before, sizeof p), 0);
}

// ---- dialling on the platform's stand-in ------------------------------------------------

TEST_F(Dial, OnTheStandInTheStatusShowsWhatItReportsAndCloses) {
  // The library is loaded only if the dial place is still empty, and unloaded at the end only in
  // that case, so the test leaves the table loaded or unloaded as it found it.
  bool wasLoaded = g_RasAPI.m_pfn[3] != nullptr;
  if (!wasLoaded) { ASSERT_TRUE(CommGetApp().LoadRasDll()); }
  struct Case {
    const char* entry;
    const char* title;
    const char* text;
  };
  // An entry needs a phone book entry; no entry needs a device. There is neither.
  const Case cases[] = {
      {"宽带连接", "正在与 宽带连接 连接...", "找不到电话簿项。"},
      {"", "正在与  连接...", "没有调制解调器或其他拨号设备。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kr::UiScript::ClearLog();
    RASDIALPARAMSA p = Params(c.entry, "adsl", "pw", "");
    std::string title, state;
    kr::UiScript script;
    // The failure box comes up while the status window still exists, and this is the moment to
    // read its title and state: after the call returns there is no current dial window. Both are
    // copied out and compared later, and the OK is posted so that the box closes after this
    // handler is done.
    script.MsgBoxUntilEnded([&](HWND box) {
      HWND dial = CDlgDialStatus::CurrentDialWindow();
      ASSERT_NE(dial, nullptr);
      char buf[128] = "";
      GetWindowTextA(dial, buf, sizeof buf);
      title = buf;
      state = ItemText(dial, 1053);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(CommOpenDialStatus(nullptr, &p), nullptr);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(state, "正在断开...") << "no dialling step came before the failure";
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.text});
    EXPECT_EQ(dlgtest::LastBoxCaption(), "拨号网络");
    EXPECT_EQ(CDlgDialStatus::CurrentDialWindow(), nullptr);
  }
  if (!wasLoaded) CommGetApp().UnloadRasDll();
}

// ---- dialling on a scripted table ---------------------------------------------------------

// The dial, hang-up and error-text places of the table, answering as the test says.
struct ScriptedRas {
  // The table is saved before it is zeroed, and places other than 3, 4 and 5 stay null for the
  // life of this object. The records are static because the table holds plain function pointers
  // with no object behind them; they outlive an instance, so what an earlier test left is cleared
  // here.
  ScriptedRas() {
    saved = g_RasAPI;
    memset(&g_RasAPI, 0, sizeof g_RasAPI);
    g_RasAPI.m_pfn[3] = (FARPROC)&Dial;
    g_RasAPI.m_pfn[4] = (FARPROC)&HangUp;
    g_RasAPI.m_pfn[5] = (FARPROC)&ErrorText;
    hungUp.clear();
    notifier = nullptr;
    // Starts at a value other than the 0 that the test expects, so that 0 proves the dial function
    // was called.
    notifierType = ~0u;
  }
  // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
  ~ScriptedRas() { g_RasAPI = saved; }

  static DWORD Dial(LPRASDIALEXTENSIONS, LPCSTR, LPRASDIALPARAMSA p, DWORD type, LPVOID n, LPHRASCONN ph) {
    // The record is kept by value, so a test can look at what was dialled whatever happens to the
    // caller's copy afterwards.
    dialled = *p;
    notifierType = type;
    // The notifier arrives as an untyped pointer; the three-argument form used here is the one
    // that belongs to notifier type 0, which the status test checks.
    notifier = (void (*)(UINT, RASCONNSTATE, DWORD))n;
    *ph = (HRASCONN)(UINT_PTR)0x77;
    return 0;
  }
  static DWORD HangUp(HRASCONN h) {
    // Each call adds an entry, so a line hung up twice would show as well as one never hung up.
    hungUp.push_back(h);
    return 0;
  }
  static DWORD ErrorText(UINT code, LPSTR text, DWORD size) {
    // The code is put into the text, so the box shows which error was asked about: 691 gives "错误
    // 691".
    snprintf(text, size, "错误 %u", code);
    return 0;
  }
  // Gives a dial event as the dial-up service would, and lets the window take it.
  static void Event(RASCONNSTATE state, DWORD error = 0) {
    // Needs a dial to have been started through the table, since that is what sets the notifier.
    notifier(WM_RASDIALEVENT, state, error);
    dlgtest::PumpDialog();
  }

  CRasDllAPI saved;
  static inline RASDIALPARAMSA dialled{};
  static inline DWORD notifierType = 0;
  static inline void (*notifier)(UINT, RASCONNSTATE, DWORD) = nullptr;
  static inline std::vector<HRASCONN> hungUp;
};

// The same value that ScriptedRas::Dial hands out.
const HRASCONN kLine = (HRASCONN)(UINT_PTR)0x77;

TEST_F(Dial, StatusFollowsTheDialEventsAndCancelHangsUp) {
  AFX_MANAGE_STATE(CommModuleState());
  ScriptedRas ras;
  RASDIALPARAMSA p = Params("宽带连接", "adsl", "pw", "");
  HRASCONN conn = nullptr;
  // Built directly rather than through CommOpenDialStatus, so that the test can watch the caller's
  // handle while the dialog is open and see the result of DoModal.
  CDlgDialStatus d(&conn, &p);
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_EQ(ras.notifierType, 0u) << "a plain notifier function";
    EXPECT_STREQ(ras.dialled.szPassword, "pw");
    EXPECT_EQ(conn, kLine) << "the handle of the dial call goes to the caller's place";
    EXPECT_EQ(CDlgDialStatus::CurrentDialWindow(), h);
    struct Step {
      RASCONNSTATE state;
      const char* text;
    };
    // The events run in sequence on one window. The last row goes back from the logon text to the
    // password text, which prepares the check after the loop.
    const Step steps[] = {
        {RASCS_OpenPort, "正在初始化..."},     {RASCS_PortOpened, "正在拨号..."},
        {RASCS_DeviceConnected, "正在拨号..."}, {RASCS_Authenticate, "检验用户名及口令..."},
        {RASCS_LogonNetwork, "正在进行网络登录..."}, {RASCS_StartAuthentication, "检验用户名及口令..."},
    };
    for (const Step& s : steps) {
      ScriptedRas::Event(s.state);
      EXPECT_STREQ(ItemText(h, 1053), s.text) << s.state;
    }
    // Only the dial event message counts.
    ras.notifier(WM_USER, RASCS_LogonNetwork, 0);
    // The ignored message carried the logon state, whose text differs from the one now shown, so
    // had it been accepted the text would have changed.
    dlgtest::PumpDialog();
    EXPECT_STREQ(ItemText(h, 1053), "检验用户名及口令...");
    EXPECT_TRUE(ras.hungUp.empty());
    Press(h, IDCANCEL);
  });
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  // Cancelling hangs up the line once and also clears the caller's place, so no handle of a closed
  // line is left there.
  EXPECT_EQ(conn, nullptr);
  EXPECT_EQ(ras.hungUp, std::vector<HRASCONN>{kLine});
  // An event after the window went is dropped.
  EXPECT_EQ(CDlgDialStatus::CurrentDialWindow(), nullptr);
  // The notifier is called directly, without pumping, so that the count of 0 below shows that
  // nothing was queued for a window that is gone.
  ras.notifier(WM_RASDIALEVENT, RASCS_Connected, 0);
  EXPECT_EQ(kr::test::PumpPending(), 0);
}

TEST_F(Dial, TheOutcomeIsInTheHandle) {
  struct Case {
    const char* what;
    RASCONNSTATE state;
    DWORD error;
    bool connected;
    const char* box;
  };
  // Only the connected row returns a handle, and only there is nothing hung up. In the error row
  // the state is an ordinary dialling step, so it is the nonzero error that ends the dialog.
  const Case cases[] = {
      {"connected: ended as cancelled, the line kept", RASCS_Connected, 0, true, nullptr},
      {"disconnected: hung up", RASCS_Disconnected, 0, false, nullptr},
      {"an error while dialling: hung up, its text shown", RASCS_PortOpened, 691, false, "错误 691"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kr::UiScript::ClearLog();
    ScriptedRas ras;
    RASDIALPARAMSA p = Params("宽带连接", "adsl", "pw", "");
    BOOL ended = FALSE;
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      ScriptedRas::Event(c.state, c.error);
      // Read right after the event, inside the script, so an end that came later would not count.
      // The window may be gone already, and IsWindow is asked first because there would then be no
      // CWnd to ask about its modal loop.
      ended = !IsWindow(h) || !CWnd::FromHandlePermanent(h)->ContinueModal();
    });
    HRASCONN conn = CommOpenDialStatus(nullptr, &p);
    EXPECT_TRUE(ended) << "the event itself ends the dialog";
    EXPECT_EQ(conn, c.connected ? kLine : nullptr);
    EXPECT_EQ(ras.hungUp.empty(), c.connected);
    if (c.box) {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
      EXPECT_EQ(dlgtest::LastBoxCaption(), "拨号网络");
    } else {
      EXPECT_TRUE(BoxTexts().empty());
    }
  }
}

TEST_F(Dial, TheAnimationRunsThereAndBackOnGrey) {
  AFX_MANAGE_STATE(CommModuleState());
  ScriptedRas ras;
  RASDIALPARAMSA p = Params("宽带连接", "", "", "");
  HRASCONN conn = nullptr;
  CDlgDialStatus d(&conn, &p);
  std::vector<int> frames;
  // Neither start value is the grey expected of the corner, so that check cannot pass unless the
  // script ran.
  COLORREF corner = CLR_INVALID, inside = CLR_INVALID;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    // The first tick was posted when it opened.
    frames.push_back(d.GetFrame());
    // Seven ticks on top of the first reading give eight frames: up from 0 to 3, down to 0 and up
    // again to 1. The end frames are shown once per turn, not twice.
    for (int i = 0; i < 7; ++i) {
      SendMessageA(h, WM_TIMER, 1, 0);
      frames.push_back(d.GetFrame());
    }
    kr::test::PumpPending();
    RECT place, window;
    GetWindowRect(GetDlgItem(h, 1055), &place);
    GetWindowRect(h, &window);
    // Both rectangles are in screen coordinates, so the difference is the picture's place within
    // the whole window, title bar and border included, rather than within the client area.
    int x = place.left - window.left, y = place.top - window.top;
    corner = kr::test::SurfacePixel(h, x, y);
    inside = kr::test::SurfacePixel(h, x + 6, y + 8);  // the computer's screen
  });
  d.DoModal();
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1}));
  EXPECT_EQ(corner, RGB(192, 192, 192));
  // Grey at the corner together with another colour inside shows that a picture was drawn on the
  // grey and that the area was not merely filled.
  EXPECT_NE(inside, RGB(192, 192, 192));
}

// ---- the hang-up question ------------------------------------------------------------------

TEST_F(Dial, CloseAsksAndNoIsTheDefault) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers. The key rows ignore
    // the window because the key goes in as input and lands where the focus is.
    void (*act)(HWND);
    int result;
  };
  const Case cases[] = {
      {"是", [](HWND h) { Press(h, IDOK); }, 1},
      {"否", [](HWND h) { Press(h, IDCANCEL); }, 0},
      {"Enter takes 否", [](HWND) { ti::PressKey(VK_RETURN); }, 0},
      {"Escape", [](HWND) { ti::PressKey(VK_ESCAPE); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      char title[64] = "";
      GetWindowTextA(h, title, sizeof title);
      EXPECT_STREQ(title, "拨号网络");
      // Checked before the action, because the Enter row relies on it: with the focus on 否, Enter
      // gives 0 and the line is kept unless the user chooses 是.
      EXPECT_EQ(dlgtest::FocusId(h), IDCANCEL) << "the focus starts on 否";
      c.act(h);
    });
    EXPECT_EQ(CommOpenDialClose(nullptr), c.result);
  }
}

}  // namespace
