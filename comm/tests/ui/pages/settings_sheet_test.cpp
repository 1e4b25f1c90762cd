// The settings sheet and its pages against a real profile: the records the edits leave
// after OK, the profile and the shared record untouched after Cancel, the pages the
// switches allow with the trading link's notices, the advanced page's boxes, the main
// login mark across pages, and the login page's layout from UIConfig.ini.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <kr/display.h>

#include <cstring>
#include <string>
#include <vector>

#include "../dialogs/dialogs_support.h"
#include "pages/CommSheets.h"
#include "pages/ProfileKeeper.h"
#include "pages/PropertyPageAddress.h"
#include "login/PropertyPageLogin.h"
#include "res/pages_res.h"
#include "../srvtest/srvtest_support.h"
#include "treepropsheet/TreePropSheet.h"

namespace {

using dlgtest::Press;
using TreePropSheet::CTreePropSheet;

// The field is zeroed before the copy, so nothing old survives behind a shorter text; the byte
// comparisons further down depend on that. A text as long as the field fills it and leaves no
// closing zero.
void SetText(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  std::memcpy(field, text, std::min(std::strlen(text), size));
}

// The record starts zeroed, so members not named here compare as zero. The same helper builds the
// records written to the profile and those expected back from it.
DqtConnectParam Site(const char* section, const char* address, WORD port, const char* user, const char* password) {
  DqtConnectParam p{};
  SetText(p.m_szServerName, sizeof p.m_szServerName, section);
  SetText(p.m_szServerAddr, sizeof p.m_szServerAddr, address);
  SetText(p.m_szUserName, sizeof p.m_szUserName, user);
  SetText(p.m_szPassword, sizeof p.m_szPassword, password);
  p.m_nPort = port;
  p.m_cAccountFlag = 1;
  return p;
}

// A record's bytes, for comparisons that show where they differ.
template <typename T>
std::vector<int> Bytes(const T& record) {
  // The raw bytes are compared, so a difference in any member, named by a test or not, shows up.
  // They are widened to int so that a failure prints numbers rather than characters.
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return std::vector<int>(p, p + sizeof record);
}

// The handle must be the sheet's own window, not a page's: the cast's result is used without a
// check.
CTreePropSheet& SheetOf(HWND h) { return *dynamic_cast<CTreePropSheet*>(CWnd::FromHandlePermanent(h)); }
// The answer changes with the active page, so callers ask again after SetActivePage.
CPropertyPage& Page(HWND h) { return *SheetOf(h).GetActivePage(); }
// The cast is unchecked: call this, and the helpers built on it, only while an address page is
// active, never on the advanced page.
CListCtrl& SiteList(HWND h) { return static_cast<CPropertyPageAddress&>(Page(h)).m_listSites; }

// Rows carry the site's name without its market prefix: the section 行情-Old is the row "Old". The
// match is exact, and -1 means no such row.
int RowNamed(HWND h, const char* name) {
  CListCtrl& list = SiteList(h);
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (list.GetItemText(i, 0) == name) return i;
  return -1;
}

// Sets selection, focus and selection mark together, as a user's click would, but does not itself
// deselect another row. A missing name fails the test and leaves only this helper; the caller runs
// on.
void Choose(HWND h, const char* name) {
  int row = RowNamed(h, name);
  ASSERT_GE(row, 0) << name;
  SiteList(h).SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SiteList(h).SetSelectionMark(row);
}

// The message is sent, not posted, so the button's handler has finished when this returns.
void Click(HWND page, int id) { ::SendMessageA(::GetDlgItem(page, id), BM_CLICK, 0, 0); }

// The redraw with RDW_UPDATENOW paints the window and its children before the picture is taken. A
// failed capture is reported, yet the path is still returned.
std::string Capture(HWND h, const char* name) {
  std::string path = srvtest::CaptureDir() + "/" + name + ".png";
  ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_TRUE(kr::display::CaptureWindow(h, path.c_str())) << path;
  return path;
}

// Besides the profile of the base fixture, this one looks after the trading client's file: its
// text is set aside, each test starts from an empty one, and the former state is put back at the
// end.
class SettingsSheet : public dlgtest::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    clientKept_ = kr::test::FileText(clientPath_);
    // Existence is kept apart from the text, so TearDown can delete a file that was not there
    // before instead of leaving an empty one. Both must be read before PutClient overwrites the
    // file.
    clientExisted_ = ::GetFileAttributesA(clientPath_) != INVALID_FILE_ATTRIBUTES;
    PutClient("");
  }
  void TearDown() override {
    if (clientExisted_)
      kr::test::PutFile(clientPath_, clientKept_);
    else
      ::DeleteFileA(clientPath_);
    ProfileTest::TearDown();
  }
  void PutClient(const std::string& text) { kr::test::PutFile(clientPath_, text); }

  // A shared record and two quote sites, as the library itself writes them.
  void PutSites() {
    // This is the live record in memory; the edits reach the profile only through
    // WriteCommonalityInfo below.
    DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
    SetText(info.m_szCurServer[0], 128, "行情-Old");
    SetText(info.m_szCommonUser, 64, "trader");
    SetText(info.m_szCommonPwd, 64, "pw1");
    // With this flag set, the user "trader" and password "pw1" above are what a newly added site
    // is expected to receive.
    info.m_cCommonAccountFlag = 1;
    info.m_cMainServer[0] = 1;
    ASSERT_TRUE(CommGetApp().WriteCommonalityInfo(info));
    DqtConnectParam old = Site("行情-Old", "10.0.0.1", 7709, "u1", "p1"), spare = Site("行情-Spare", "10.0.0.2", 7709, "u2", "p2");
    ASSERT_TRUE(CommGetApp().WriteDqtConnectParam("行情-Old", old));
    ASSERT_TRUE(CommGetApp().WriteDqtConnectParam("行情-Spare", spare));
    ::WritePrivateProfileStringA("登录设置", "账号", "kept", path_);
  }

  // The stored bytes of a section's value (passwords stay sealed beside it).
  template <typename T>
  T Stored(const char* section) {
    // The value's key has the same name as its section. A failed read is reported and yields a
    // zeroed or partly filled record, so later comparisons fail as well.
    T out{};
    EXPECT_GT(CKqConfigBase::ReadBinary(section, section, &out, sizeof out, path_), 0) << section;
    return out;
  }

  std::string clientKept_;
  bool clientExisted_ = false;
};

// On the quote page: add 主站, rename Spare to Backup, delete Old, make Backup the
// default; on the advanced page: use a proxy and add one through the proxy list.
void EditEverything(kr::UiScript& script, bool confirm, std::vector<std::string>* captured) {
  // Handlers are used in the order they are queued, one for each window that opens. This first one
  // belongs to the sheet and is still running while its presses open the nested dialogs, which the
  // handlers queued below answer. Changing the order of the presses means changing the order of
  // the queue.
  script.Dialog([confirm, captured](HWND h) {
    if (captured) captured->push_back(Capture(h, "settings_quotes_before"));
    HWND page = Page(h).m_hWnd;
    Press(page, IDC_ADDRESS_ADD);
    Choose(h, "Spare");
    Press(page, IDC_ADDRESS_CHANGE);
    Choose(h, "Old");
    Press(page, IDC_ADDRESS_DELETE);
    Choose(h, "Backup");
    Press(page, IDC_ADDRESS_DEFAULT);
    if (captured) captured->push_back(Capture(h, "settings_quotes"));
    CTreePropSheet& sheet = SheetOf(h);
    // The advanced page stands last whichever market pages are present, so it is reached by count
    // and not by a fixed index.
    ASSERT_TRUE(sheet.SetActivePage(sheet.GetPageCount() - 1));
    HWND advanced = Page(h).m_hWnd;
    Click(advanced, IDC_SETTING_USE_PROXY);
    Press(advanced, IDC_SETTING_PROXY);
    if (captured) captured->push_back(Capture(h, "settings_advanced"));
    // The same edits end either way, so the OK and the Cancel test differ in this press alone.
    Press(h, confirm ? IDOK : IDCANCEL);
  });
  // Answers the add button. No account is typed, which lets the OK test see the shared one filled
  // in.
  script.Dialog([](HWND h) {
    ::SetDlgItemTextA(h, 1036, "主站");
    ::SetDlgItemTextA(h, 1068, "10.1.1.1");
    ::SetDlgItemTextA(h, 1069, "7711");
    Press(h, IDOK);
  });
  // Answers the change button for Spare. Port and user are left alone, so 7709 and u2 must come
  // through the rename.
  script.Dialog([](HWND h) {
    ::SetDlgItemTextA(h, 1036, "Backup");
    ::SetDlgItemTextA(h, 1068, "10.0.0.3");
    Press(h, IDOK);
  });
  // Confirms the deletion of Old.
  script.MsgBox(IDYES);
  script.Dialog([](HWND h) {  // the proxy list: one entry added, then closed
    Press(h, 1071);
    Press(h, IDOK);
  });
  // Opened from inside the proxy list's handler above, so it must be queued right after it.
  script.Dialog([](HWND h) {
    ::SetDlgItemTextA(h, 1070, "公司");
    ::SetDlgItemTextA(h, 1068, "192.168.0.9");
    ::SetDlgItemTextA(h, 1069, "1080");
    ::SetDlgItemTextA(h, 1036, "pu");
    ::SetDlgItemTextA(h, 1016, "ppw");
    Click(h, 11002);
    Press(h, IDOK);
  });
}

TEST_F(SettingsSheet, OkKeepsTheEditedRecordsByteForByte) {
  // Switches MFC to the library's module state until the function returns. MFC keeps its window
  // maps and resource handle per module state, so the handle lookups in the handlers need it.
  AFX_MANAGE_STATE(CommModuleState());
  PutSites();
  std::vector<std::string> captured;
  kr::UiScript script;
  // The answers are queued before the sheet runs, because the call below returns only after the
  // sheet has closed.
  EditEverything(script, true, &captured);
  DqtConnectParam record{};
  EXPECT_EQ(CommRunSettingsSheet(nullptr, &record, CommSheetSwitches()), 1);
  // Six answers were queued: five dialogs and one message box. Anything left over means that an
  // expected window never opened.
  EXPECT_EQ(script.Pending(), 0u);

  // The records as stored: the password fields empty, the passwords sealed beside them.
  DqtConnectParam added = Site("行情-主站", "10.1.1.1", 7711, "trader", "");
  // The new name and address come from the dialog, the port and user from the former Spare.
  DqtConnectParam renamed = Site("行情-Backup", "10.0.0.3", 7709, "u2", "");
  EXPECT_EQ(Bytes(Stored<DqtConnectParam>("行情-主站")), Bytes(added));
  EXPECT_EQ(Bytes(Stored<DqtConnectParam>("行情-Backup")), Bytes(renamed));
  ProxyInfoEx proxy{};
  SetText(proxy.m_szUser, 64, "pu");
  SetText(proxy.m_szAddr, 128, "192.168.0.9");
  proxy.m_nPort = 1080;
  proxy.m_nType = 2;
  // The typed name 公司 became part of the section's name behind a numbered prefix.
  EXPECT_EQ(Bytes(Stored<ProxyInfoEx>("代理1-公司")), Bytes(proxy));
  DqtCommonalityInfo shared = Stored<DqtCommonalityInfo>("站点公共信息");
  EXPECT_STREQ(shared.m_szCurServer[0], "行情-Backup");
  EXPECT_EQ(shared.m_cUseProxy, 1);
  // The shared record holds a full copy of the proxy entry, not a reference to its section.
  EXPECT_EQ(Bytes(shared.m_proxy), Bytes(proxy));
  for (const char* gone : {"行情-Old", "行情-Spare"})
    EXPECT_EQ(ProfileText().find(std::string("[") + gone + "]"), std::string::npos) << gone;
  // Sealed, not in clear and not in the older reversible form, yet they open again.
  for (const char* secret : {"pw1", "p2", "ppw"}) EXPECT_EQ(ProfileText().find(secret), std::string::npos);
  // Stored reads the raw value, where the password field is empty; this call goes through the
  // library, which fills the password in.
  DqtConnectParam opened{};
  ASSERT_TRUE(CommGetApp().GetDqtConnectParam("行情-Backup", opened, 1));
  EXPECT_STREQ(opened.m_szPassword, "p2");
  ASSERT_TRUE(CommGetApp().GetDqtConnectParam("行情-主站", opened, 1));
  EXPECT_STREQ(opened.m_szPassword, "pw1") << "a new site takes the shared saved password";
  EXPECT_NE(ProfileText().find("账号=kept"), std::string::npos);
  // No address page may stay registered once the sheet has gone.
  EXPECT_TRUE(CommAddressPages().empty());
  EXPECT_EQ(captured.size(), 3u);
}

// Image 0 marks the default site. The scan goes on after a hit so that a second mark is reported;
// -1 means there is none.
int DefaultRow(HWND h) {
  CListCtrl& list = SiteList(h);
  int found = -1;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = i;
    list.GetItem(&item);
    if (item.iImage == 0) {
      EXPECT_EQ(found, -1) << "one default mark";
      found = i;
    }
  }
  return found;
}

// Markets count from 1, slots from 0. The length is bounded by 128 because a full field has no
// closing zero.
std::string SharedDefault(int market) {
  const DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  return std::string(info.m_szCurServer[market - 1], strnlen(info.m_szCurServer[market - 1], 128));
}

// The list goes from A, B, C to A2, B2, C, then A2, C, and ends as A2 alone. The default moves
// from B to B2, to C and to A2.
TEST_F(SettingsSheet, DefaultSiteFollowsRenamesAndDeletions) {
  AFX_MANAGE_STATE(CommModuleState());
  for (const char* name : {"行情-A", "行情-B", "行情-C"}) {
    DqtConnectParam site = Site(name, "10.0.0.1", 7709, "u", "");
    ASSERT_TRUE(CommGetApp().WriteDqtConnectParam(name, site));
  }
  // The stored default says b while the site is called B; it must still be found, at row 1.
  SetText(CommGetApp().GetSharedInfo().m_szCurServer[0], 128, "行情-b");  // any letter case
  ASSERT_TRUE(CommGetApp().WriteCommonalityInfo(CommGetApp().GetSharedInfo()));
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    HWND page = Page(h).m_hWnd;
    EXPECT_EQ(DefaultRow(h), 1);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, IDC_ADDRESS_DEFAULT))) << "the default is selected";
    Press(page, IDC_ADDRESS_CHANGE);  // B renamed B2: still the default
    EXPECT_EQ(RowNamed(h, "B2"), 1);
    EXPECT_EQ(DefaultRow(h), 1);
    // The shared record in memory follows at once, while the sheet is still open and nothing has
    // been confirmed. That is why Cancel has something to undo there.
    EXPECT_EQ(SharedDefault(1), "行情-B2");
    Choose(h, "A");
    Press(page, IDC_ADDRESS_CHANGE);  // A renamed A2: the default stays on B2
    EXPECT_EQ(DefaultRow(h), 1);
    EXPECT_EQ(SharedDefault(1), "行情-B2");
    Choose(h, "B2");
    // Row 1 is removed and C moves up into it, so the mark is found at the same index under
    // another name.
    Press(page, IDC_ADDRESS_DELETE);  // the row taking its place becomes the default
    EXPECT_EQ(SiteList(h).GetItemText(DefaultRow(h), 0), "C");
    EXPECT_EQ(SharedDefault(1), "行情-C");
    Choose(h, "C");
    Press(page, IDC_ADDRESS_DELETE);  // the last row: the default moves up
    EXPECT_EQ(SiteList(h).GetItemText(DefaultRow(h), 0), "A2");
    EXPECT_EQ(SharedDefault(1), "行情-A2");
    Press(h, IDOK);
  });
  // The two rename dialogs come in the order of the presses above: first B, then A.
  script.Dialog([](HWND h) {
    ::SetDlgItemTextA(h, 1036, "B2");
    Press(h, IDOK);
  });
  script.Dialog([](HWND h) {
    ::SetDlgItemTextA(h, 1036, "A2");
    Press(h, IDOK);
  });
  // One confirmation for each of the two deletions.
  script.MsgBox(IDYES).MsgBox(IDYES);
  EXPECT_EQ(CommRunSettingsSheet(nullptr, nullptr, CommSheetSwitches()), 1);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_STREQ(Stored<DqtCommonalityInfo>("站点公共信息").m_szCurServer[0], "行情-A2");
}

TEST_F(SettingsSheet, TradingPageKeepsItsDefaultAsARowAndGuardsTheClientsSites) {
  AFX_MANAGE_STATE(CommModuleState());
  // Without this switch the sheet has no trading page to open.
  PutClient("[通讯设置-市场分类开关]\r\n交易=1\r\n");
  for (const char* name : {"交易-Client", "交易-Mine"}) {
    DqtConnectParam site = Site(name, "10.0.0.7", 8000, "u", "");
    // Byte 488 tells a site the user added from one of the trading client's. It stays 0 for
    // Client, whose change and delete buttons are therefore expected to be disabled.
    if (std::strcmp(name, "交易-Mine") == 0) reinterpret_cast<BYTE*>(&site)[488] = 1;  // added by the user
    ASSERT_TRUE(CommGetApp().WriteDqtConnectParam(name, site));
  }
  // The trading market's default is a row number in byte 1205 and not a name in m_szCurServer: 1
  // is Mine here, and 0 is Client after the change below.
  reinterpret_cast<BYTE*>(&CommGetApp().GetSharedInfo())[1205] = 1;
  ASSERT_TRUE(CommGetApp().WriteCommonalityInfo(CommGetApp().GetSharedInfo()));
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    CTreePropSheet& sheet = SheetOf(h);
    ASSERT_EQ(sheet.GetActivePage()->GetPageTitle(), "交易地址");
    HWND page = Page(h).m_hWnd;
    EXPECT_EQ(DefaultRow(h), 1) << "the stored row";
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page, IDC_ADDRESS_CHANGE))) << "a site of the user's";
    Choose(h, "Mine");
    // Row 1 is deselected by hand, since Choose does not do so, and Client is then the single
    // selected row.
    SiteList(h).SetItemState(1, 0, LVIS_SELECTED);
    Choose(h, "Client");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, IDC_ADDRESS_CHANGE))) << "the trading client's own site";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, IDC_ADDRESS_DELETE)));
    Press(page, IDC_ADDRESS_DEFAULT);
    EXPECT_EQ(DefaultRow(h), 0);
    Press(h, IDOK);
  });
  CommSheetSwitches switches;
  // The number stands for a page, not for its position: 6 is the trading page, which comes seventh
  // in the tree when all pages are present.
  switches.nInitialPage = 6;
  EXPECT_EQ(CommRunSettingsSheet(nullptr, nullptr, switches), 1);
  DqtCommonalityInfo stored = Stored<DqtCommonalityInfo>("站点公共信息");
  EXPECT_EQ(reinterpret_cast<const BYTE*>(&stored)[1205], 0);
}

TEST_F(SettingsSheet, CancelLeavesTheProfileAndTheSharedRecordAsTheyWere) {
  AFX_MANAGE_STATE(CommModuleState());
  PutSites();
  // Memory is reloaded from the profile first, so that both snapshots below describe the same
  // state.
  CommGetApp().ReloadSharedInfo();
  const std::string before = ProfileText();
  // This must be a copy: a reference would follow the edits and the last comparison could not
  // fail.
  const DqtCommonalityInfo shared = CommGetApp().GetSharedInfo();
  kr::UiScript script;
  EditEverything(script, false, nullptr);
  EXPECT_EQ(CommRunSettingsSheet(nullptr, nullptr, CommSheetSwitches()), 0);
  EXPECT_EQ(script.Pending(), 0u) << "every edit was made";
  EXPECT_EQ(ProfileText(), before);
  EXPECT_EQ(Bytes(CommGetApp().GetSharedInfo()), Bytes(shared));
}

// Merge works on plain texts, so no profile or fixture is needed. Site, shared and proxy sections
// come from the kept text, the others from the present one.
TEST(ProfileKeeper, PutsBackTheSettingsSectionsAndKeepsWhatOthersWrote) {
  const std::string kept =
      "; head\r\n[行情-A]\r\n行情-A=AAAA\r\n[登录设置]\r\n账号=old\r\n[站点公共信息]\r\n站点公共信息=BB\r\n[代理1-x]\r\n代理1-x=CC\r\n";
  struct Case {
    const char* what;
    std::string now, merged;
  } cases[] = {
      {"only the sheet's sections changed: the kept bytes",
       "; head\r\n[行情-B]\r\n行情-B=DD\r\n[登录设置]\r\n账号=old\r\n[站点公共信息]\r\n站点公共信息=EE\r\n", kept},
      {"another writer's section keeps its new value and place",
       "; head\r\n[登录设置]\r\n账号=new\r\n[站点公共信息]\r\n站点公共信息=EE\r\n[其他]\r\nk=v\r\n",
       "; head\r\n[行情-A]\r\n行情-A=AAAA\r\n[登录设置]\r\n账号=new\r\n[站点公共信息]\r\n站点公共信息=BB\r\n[代理1-x]\r\n代理1-x=CC\r\n["
       "其他]\r\nk=v\r\n"},
      {"a section another writer removed stays removed", "[行情-A]\r\n行情-A=AAAA\r\n",
       "[行情-A]\r\n行情-A=AAAA\r\n[站点公共信息]\r\n站点公共信息=BB\r\n[代理1-x]\r\n代理1-x=CC\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In the second case 行情-A, BB and the proxy return, while 账号=new stays and 其他 follows at the
    // end. In the third the login section and the head comment are gone from the present text, so
    // neither comes back.
    EXPECT_EQ(CProfileKeeper::Merge(kept, c.now), c.merged);
  }
}

// A window of the trading link: the notices it got, as (code, handle address, server type).
struct LinkWindow {
  // The window procedure is static and has no object to write to, so the notices live in a
  // function's static. It is shared by all instances, and the constructor empties it.
  static std::vector<std::vector<DWORD>>& Got() {
    static std::vector<std::vector<DWORD>> got;
    return got;
  }
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Registering the same text gives the same message number everywhere in the session, so sender
    // and receiver agree without a shared constant.
    static const UINT kNotice = ::RegisterWindowMessageA("ZET PMO HqjyData");
    if (m == kNotice) {
      // The parameter points to four DWORDs. They are copied out here, so nothing depends on the
      // pointer after the call.
      const DWORD* n = (const DWORD*)l;
      Got().push_back({n[0], n[1], n[2], n[3]});
      return 0;
    }
    return ::DefWindowProcA(h, m, w, l);
  }
  // Static's own procedure is not needed: the window only listens.
  LinkWindow() {
    hwnd = ::CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)Proc);
    Got().clear();
  }
  ~LinkWindow() { ::DestroyWindow(hwnd); }
  HWND hwnd;
};

TEST_F(SettingsSheet, SwitchesChooseThePagesAndTheTradingLinkHearsOfTheSheet) {
  AFX_MANAGE_STATE(CommModuleState());
  LinkWindow link;
  DqtConnectParam record{};
  // This value and the login code below are arbitrary but recognisable: they must return as the
  // second and fourth numbers of each notice.
  record.m_dwHandleSlot = 0x1234;
  record.m_nLoginCode = 258;
  const std::vector<std::string> all = {"行情地址", "资讯地址", "期货地址", "外汇地址", "港股地址", "外盘地址", "高级设置"};
  struct Case {
    const char* what;
    const char* client;
    // The page number passed to the sheet. In the second case 4 is the forex page, which is
    // switched off, so the first page stays selected.
    int initial;
    std::vector<std::string> titles;
    std::string selected;
    std::vector<std::vector<DWORD>> notices;
  } cases[] = {
      {"no switch section: the defaults, no trading page", "", 2, all, "资讯地址", {}},
      {"forex off, trading absent: no forex page, page 4 keeps the first, no notice",
       "[通讯设置-市场分类开关]\r\n外汇=0\r\n", 4,
       {"行情地址", "资讯地址", "期货地址", "港股地址", "外盘地址", "高级设置"}, "行情地址", {}},
      {"trading on: its page, and the link told at opening and at closing", "[通讯设置-市场分类开关]\r\n交易=1\r\n", 6,
       {"行情地址", "资讯地址", "期货地址", "外汇地址", "港股地址", "外盘地址", "交易地址", "高级设置"}, "交易地址",
       {{16, 0x1234, 0x4000, 258}, {16, 0x1234, 0x8000, 258}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutClient(c.client);
    // A sheet without the trading page forgets the link: each case names it again.
    DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
    DWORD handle = (DWORD)(UINT_PTR)link.hwnd;
    // Offset 1206 is not a multiple of four, so the handle is copied bytewise instead of being
    // written through a DWORD pointer.
    std::memcpy(reinterpret_cast<BYTE*>(&info) + 1206, &handle, sizeof handle);
    ASSERT_TRUE(CommGetApp().WriteCommonalityInfo(info));
    LinkWindow::Got().clear();
    std::vector<std::string> titles;
    std::string selected;
    // Counted inside the handler to separate the two notices: with trading on there is one while
    // the sheet is open and a second after it closes.
    size_t noticesWhileOpen = 0;
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      CTreePropSheet& sheet = SheetOf(h);
      CTreeCtrl* tree = sheet.GetPageTreeControl();
      // The pages are the root items of the tree, so walking the siblings gives their titles in
      // display order.
      for (HTREEITEM it = tree->GetRootItem(); it; it = tree->GetNextSiblingItem(it))
        titles.push_back((LPCSTR)tree->GetItemText(it));
      selected = (LPCSTR)tree->GetItemText(tree->GetSelectedItem());
      EXPECT_EQ((LPCSTR)sheet.GetActivePage()->GetPageTitle(), selected);
      noticesWhileOpen = LinkWindow::Got().size();
      Press(h, IDOK);
    });
    CommSheetSwitches switches;
    switches.nInitialPage = c.initial;
    EXPECT_EQ(CommRunSettingsSheet(nullptr, &record, switches), 1);
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(LinkWindow::Got(), c.notices);
    EXPECT_EQ(noticesWhileOpen, c.notices.empty() ? 0u : 1u);
    DqtCommonalityInfo stored = Stored<DqtCommonalityInfo>("站点公共信息");
    DWORD kept = 0;
    std::memcpy(&kept, reinterpret_cast<const BYTE*>(&stored) + 1206, sizeof kept);
    EXPECT_EQ(kept, c.notices.empty() ? 0u : handle) << "forgotten without the trading page";
  }
}

TEST_F(SettingsSheet, AdvancedPageShowsTheStoredFlagsAndKeepsTheLineType) {
  AFX_MANAGE_STATE(CommModuleState());
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  info.m_cUseIESetting = 1;
  info.m_cUseDial = 1;
  info.m_cUseProxy = 1;
  info.m_cAutoReconnect = 1;
  info.m_cFastest = 1;
  // The line type sits in byte 1199. It is set to a nonzero value so that a page resetting it on
  // OK would be noticed.
  reinterpret_cast<BYTE*>(&info)[1199] = 1;
  ASSERT_TRUE(CommGetApp().WriteCommonalityInfo(info));
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    HWND page = Page(h).m_hWnd;
    EXPECT_EQ(Page(h).GetPageTitle(), "高级设置");
    // The browser's settings rule, so dial-up and proxy cannot be chosen; the boxes still
    // show what is stored.
    for (int id : {IDC_SETTING_USE_DIAL, IDC_SETTING_USE_PROXY}) {
      EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, id))) << id;
      EXPECT_EQ(::IsDlgButtonChecked(page, id), BST_CHECKED) << id;
    }
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page, IDC_SETTING_PROXY)));
    EXPECT_EQ(::SendDlgItemMessageA(page, IDC_SETTING_DIAL_LIST, CB_GETCOUNT, 0, 0), 0) << "no dial-up library here";
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page, IDC_SETTING_UNIFIED)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page, IDC_SETTING_FASTEST)));
    // The box was checked from the stored flag, so this click clears it, and the fastest-site box
    // is disabled along with it.
    Click(page, IDC_SETTING_RECONNECT);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, IDC_SETTING_FASTEST)));
    Press(h, IDOK);
  });
  CommSheetSwitches switches;
  // 7 stands for the advanced page, even though there is no trading page here and the tree holds
  // seven pages.
  switches.nInitialPage = 7;
  EXPECT_EQ(CommRunSettingsSheet(nullptr, nullptr, switches), 1);
  DqtCommonalityInfo stored = Stored<DqtCommonalityInfo>("站点公共信息");
  EXPECT_EQ(stored.m_cAutoReconnect, 0);
  EXPECT_EQ(stored.m_cFastest, 1) << "disabled, not cleared";
  EXPECT_EQ(reinterpret_cast<BYTE*>(&stored)[1199], 1) << "the line type survives";
  EXPECT_EQ(stored.m_cUseIESetting, 1);
}

TEST_F(SettingsSheet, MainLoginMarkMovesBetweenPages) {
  AFX_MANAGE_STATE(CommModuleState());
  // Slot market - 1 holds the market's own number, or 0 when the market has no mark.
  CommGetApp().GetSharedInfo().m_cMainServer[0] = 1;
  ASSERT_TRUE(CommGetApp().WriteCommonalityInfo(CommGetApp().GetSharedInfo()));
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    HWND quotes = Page(h).m_hWnd;
    EXPECT_EQ(::IsDlgButtonChecked(quotes, IDC_ADDRESS_MAIN_LOGIN), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(quotes, IDC_ADDRESS_MAIN_LOGIN))) << "the holder cannot let go";
    CTreePropSheet& sheet = SheetOf(h);
    // A position counted from 0: quotes, information, futures. It is not the market number, which
    // is also 2 for futures.
    ASSERT_TRUE(sheet.SetActivePage(2));  // futures
    HWND futures = Page(h).m_hWnd;
    EXPECT_EQ(::IsDlgButtonChecked(futures, IDC_ADDRESS_MAIN_LOGIN), BST_UNCHECKED);
    Click(futures, IDC_ADDRESS_MAIN_LOGIN);
    // The quote page's window still exists behind the active one, so its box can be read through
    // the handle taken earlier.
    EXPECT_EQ(::IsDlgButtonChecked(quotes, IDC_ADDRESS_MAIN_LOGIN), BST_UNCHECKED);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(quotes, IDC_ADDRESS_MAIN_LOGIN)));
    // A page shown for the first time afterwards keeps the unsaved mark where it is.
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(::IsDlgButtonChecked(Page(h).m_hWnd, IDC_ADDRESS_MAIN_LOGIN), BST_UNCHECKED);
    Press(h, IDOK);
  });
  EXPECT_EQ(CommRunSettingsSheet(nullptr, nullptr, CommSheetSwitches()), 1);
  DqtCommonalityInfo stored = Stored<DqtCommonalityInfo>("站点公共信息");
  // The mark left slot 0 and stands in slot 1 as 2, the futures market's number.
  EXPECT_EQ(std::vector<int>(stored.m_cMainServer, stored.m_cMainServer + 6), (std::vector<int>{0, 2, 0, 0, 0, 0}));
}

TEST_F(SettingsSheet, ShowRegisterPicksTheLoginLayout) {
  AFX_MANAGE_STATE(CommModuleState());
  std::string uiConfig = std::string(CKqFilePath::GetPath(4)) + "UIConfig.ini";
  // The fixture does not look after this file, so the test keeps and restores it itself. The
  // checks below are EXPECT and not ASSERT, which would return before the restore.
  std::string kept = kr::test::FileText(uiConfig.c_str());
  bool existed = ::GetFileAttributesA(uiConfig.c_str()) != INVALID_FILE_ATTRIBUTES;
  // A missing key acts like 1 and gives the full layout; 2 and 3 choose the compact and the narrow
  // one. The other values tried, 0 and 5, give the plain layout.
  struct Case {
    const char* file;
    UINT id;
  } cases[] = {
      {"", kLoginTemplateFull},
      {"[Login]\r\nShowRegister=1\r\n", kLoginTemplateFull},
      {"[Login]\r\nShowRegister=2\r\n", kLoginTemplateCompact},
      {"[Login]\r\nShowRegister=3\r\n", kLoginTemplateNarrow},
      {"[Login]\r\nShowRegister=0\r\n", kLoginTemplatePlain},
      {"[Login]\r\nShowRegister=5\r\n", kLoginTemplatePlain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    kr::test::PutFile(uiConfig.c_str(), c.file);
    // Neither start value is a valid result, so both checks after the call fail if the page never
    // opened.
    UINT shown = 0;
    int flagWhileShown = -1;
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      shown = dynamic_cast<CPropertyPageLogin*>(CWnd::FromHandlePermanent(h))->GetTemplateId();
      // Read while the page is up, because the flag is expected to be 1 during the sheet's run.
      flagWhileShown = CommIsLoginSheet();
      // Ended without the page's cancel, which would end the program.
      static_cast<CDialog*>(CWnd::FromHandlePermanent(h))->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(CommRunLoginSheet(nullptr, nullptr), 0);
    EXPECT_EQ(shown, c.id);
    EXPECT_EQ(flagWhileShown, 1);
  }
  if (existed)
    kr::test::PutFile(uiConfig.c_str(), kept);
  else
    ::DeleteFileA(uiConfig.c_str());
}

}  // namespace
