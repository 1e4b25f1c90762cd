// The layout window and its own skin controls: the builder callback, tab references,
// command nodes, hosted views following their page, the order panels, the caption hit
// test, the round region, maximising to the work area, SC_CLOSE reaching the frame; and
// the shipped layout from DuiRes.res with its lock page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "dialogs/DlgLogin.h"
#include "kr/uiscript.h"
#include "layout/DuiControls.h"
#include "layout/DuiLayoutWnd.h"
#include "views/FormViewLock.h"
#include "views/form_ids.h"
#include "win/winuser_region.h"

namespace {

using namespace DuiLib;

// Each control name in this skin says which case it stands for. The odd spellings are deliberate:
// a lower-case tabrefoption tag, multiline as both true and True, a tab reference to no_such_tab,
// and a cmdvalue of 4294967295, which is 0xFFFFFFFF, the value a node has when none is set. The
// text has to start with its '<' straight after the raw string opens, because DuiLib tells XML
// text from a file name by that first character.
const char kSkin[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="400,300" caption="0,0,0,30" roundcorner="6,6">
  <VerticalLayout>
    <HorizontalLayout height="30">
      <Label name="title" text="标题" width="100" />
      <Button name="btn_min" width="30" /><Button name="btn_max" width="30" />
      <Button name="btn_restore" width="30" visible="false" /><Button name="btn_close" width="30" />
      <Option name="caption_opt" width="30" /><Text name="caption_text" width="30" text="x" />
    </HorizontalLayout>
    <HorizontalLayout height="24">
      <TabRefOption name="opt_noitem" reftablayout="tab" width="40" />
      <tabrefoption name="opt_item2" reftablayout="tab" reftabitem="2" width="40" />
      <TabRefOption name="opt_ml_true" multiline="true" width="40" />
      <TabRefOption name="opt_ml_True" multiline="True" width="40" />
    </HorizontalLayout>
    <TreeView height="140">
      <TabRefTreeNode name="node_tab_noitem" reftablayout="tab" height="20" />
      <TabRefTreeNode name="node_tab1" reftablayout="tab" reftabitem="1" height="20" />
      <TabRefTreeNode name="node_missing" reftablayout="no_such_tab" reftabitem="1" height="20" />
      <CommandTreeNode name="cmd_none" height="20" />
      <CommandTreeNode name="cmd_max" cmdvalue="4294967295" height="20" />
      <CommandTreeNode name="cmd_value" cmdvalue="2134" height="20" />
      <CommandTreeNode name="cmd_named" command="cmd_buy" cmdvalue="2134" height="20" />
      <CommandTreeNode name="cmd_unknown" command="cmd_nothing" cmdvalue="2134" height="20" />
    </TreeView>
    <TabLayout name="tab">
      <WndContainer name="page0" class="CFormViewNothing" />
      <Control name="page1" />
      <Control name="page2" />
    </TabLayout>
    <HorizontalLayout height="20">
      <Control name="entrust_buy" /><Control name="entrust_gap" /><Control name="entrust_sell" />
    </HorizontalLayout>
  </VerticalLayout>
</Window>)";

// Runs the real layout window on a skin held in memory: GetSkinFile hands the XML text itself to
// the builder, and Find opens up the inherited paint manager so that tests can reach controls by
// name.
class TestLayout : public CDuiLayoutWnd {
 public:
  explicit TestLayout(const char* skin) : m_skin(skin) {}
  DuiLib::CDuiString GetSkinFile() override { return m_skin; }
  CControlUI* Find(const char* n) { return m_pm.FindControl(n); }

 private:
  // Borrowed, not copied, so the skin text must outlive the window; kSkin is static and does.
  const char* m_skin;
};

// The main window the command nodes reach: it keeps the commands it got.
class Recorder : public CWnd {
 public:
  // The low word is the command id; the high word carries a notification code and is dropped.
  // Returning TRUE marks the command as handled, so it goes no further.
  BOOL OnCommand(WPARAM w, LPARAM) override {
    ids.push_back(LOWORD(w));
    return TRUE;
  }
  std::vector<UINT> ids;
};

// Each test gets a fresh visible frame that also serves as the application's main window. The
// layout under test is created as its child, so commands and close requests can be checked on
// main.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so the bodies can rely on main having a
    // window.
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(0, 0, 400, 300), nullptr, 0));
    app.m_pMainWnd = &main;
    // The map is shared by the whole process and outlives a test, so it is filled just when still
    // empty; this works whichever test runs first.
    if (GetCommandNameMap().GetCount() == 0) FillCommandNameMap();
  }
  void TearDown() override {
    // This must come before the destroy: in MFC a window that is still the application's main
    // window posts WM_QUIT as it goes, and that message would stay in the queue for the next test.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
  }
  // Creates the layout, sizes it to the 400 by 300 of both the skin and the frame, then pumps so
  // that the pending size and paint work has placed the controls before a test reads positions. A
  // failed ASSERT leaves just this helper, not the calling test.
  void Make(TestLayout& w) {
    ASSERT_TRUE(w.Create(main.m_hWnd, "主布局", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0));
    ::MoveWindow(w.GetHWND(), 0, 0, 400, 300, TRUE);
    kr::test::PumpPending();
  }
  // Declared before main and therefore destroyed after it, so the application object exists for
  // the whole life of the frame.
  CWinApp app{"layout_test"};
  Recorder main;
};

TEST(LayoutControls, TheCallbackKnowsItsFourTagsInAnyCase) {
  CDialogBuilderCallbackEx cb;
  struct Row {
    const char* tag;
    // A null class marks a tag the callback must leave alone: DuiLib's own Button and TreeNode,
    // and the empty tag.
    const char* cls;
  } rows[] = {{"WndContainer", "WndContainerUI"},       {"wndcontainer", "WndContainerUI"},
              {"TabRefOption", "TabRefOptionUI"},       {"TABREFTREENODE", "TabRefTreeNodeUI"},
              {"CommandTreeNode", "CommandTreeNodeUI"}, {"Button", nullptr},
              {"TreeNode", nullptr},                    {"", nullptr}};
  for (const Row& r : rows) {
    // The callback returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<CControlUI> c(cb.CreateControl(r.tag));
    if (!r.cls) {
      EXPECT_EQ(c, nullptr) << r.tag;
      continue;
    }
    ASSERT_NE(c, nullptr) << r.tag;
    EXPECT_STREQ(c->GetClass(), r.cls);
    // The cast goes sideways from the control to the IQmrDuiCtrl interface, and GetControlUI has
    // to lead back to the very same object.
    EXPECT_EQ(dynamic_cast<IQmrDuiCtrl*>(c.get())->GetControlUI(), c.get());
  }
  EXPECT_EQ(cb.CreateControl(nullptr), nullptr);
  std::unique_ptr<CControlUI> node(cb.CreateControl("CommandTreeNode"));
  EXPECT_EQ(node->GetInterface("CommandTreeNode"), node.get());
  EXPECT_EQ(node->GetInterface("commandtreenode"), nullptr) << "interface names are exact";
  EXPECT_NE(node->GetInterface("TreeNode"), nullptr) << "the base's names still answer";
  // A node without a cmdvalue starts at the largest 32-bit value, which stands for no command; the
  // click test shows that writing 4294967295 in the skin has the same effect.
  EXPECT_EQ(static_cast<CCommandTreeNodeUI*>(node.get())->CommandValue(), 0xFFFFFFFFu);
}

TEST(LayoutControls, TheCommandNamesAreTheFramesFifteenCommands) {
  // This test has no fixture, so it has to fill the shared map itself when it runs first.
  if (GetCommandNameMap().GetCount() == 0) FillCommandNameMap();
  EXPECT_EQ(GetCommandNameMap().GetCount(), 15);
  struct {
    const char* name;
    uintptr_t id;
  } rows[] = {{"cmd_login", 2124}, {"cmd_lock", 2130}, {"cmd_report", 2134}, {"cmd_simplfy", 2135},
              {"cmd_externals", 2138}, {"cmd_both", 2143}};
  for (auto& r : rows) {
    // The map stores the id itself in the pointer, not an address, so it is cast back to an
    // integer and must not be dereferenced.
    void* v = nullptr;
    ASSERT_TRUE(GetCommandNameMap().Lookup(r.name, v)) << r.name;
    EXPECT_EQ((uintptr_t)v, r.id) << r.name;
  }
}

TEST_F(LayoutTest, TabReferencesCommandNodesAndHostedViews) {
  TestLayout w(kSkin);
  Make(w);
  auto* tab = static_cast<CTabLayoutUI*>(w.Find("tab"));
  ASSERT_NE(tab, nullptr);
  // An unknown view class leaves the container empty.
  EXPECT_EQ(static_cast<CWndContainerUI*>(w.Find("page0"))->GetHostedWnd(), nullptr);
  // Starts as a 5 by 5 child of the frame, so both the new parent and the new size checked below
  // can come just from SetHostedWnd.
  CWnd hosted;
  ASSERT_TRUE(hosted.Create("Static", "v", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &main, 1));
  static_cast<CWndContainerUI*>(w.Find("page0"))->SetHostedWnd(&hosted);
  EXPECT_EQ(::GetParent(hosted.m_hWnd), w.GetHWND()) << "moved into the layout";
  CRect r;
  // The window rectangle is in screen coordinates while a control's position is in the layout's
  // client coordinates. It is mapped as two points, its top left and bottom right corners, before
  // the two are compared.
  hosted.GetWindowRect(&r);
  ::MapWindowPoints(nullptr, w.GetHWND(), (LPPOINT)&r, 2);
  EXPECT_TRUE(EqualRect(&r, &w.Find("page0")->GetPos())) << "over its control";

  // Raises the notification a real click would raise, without mouse input. SendNotify is
  // synchronous by default, so the effect can be checked on the next line.
  auto itemclick = [&](const char* name) { w.PaintManager().SendNotify(w.Find(name), "itemclick"); };
  itemclick("node_tab1");
  EXPECT_EQ(tab->GetCurSel(), 1);
  EXPECT_FALSE(hosted.IsWindowVisible()) << "its page hidden, the view hides";
  itemclick("node_tab_noitem");
  EXPECT_EQ(tab->GetCurSel(), 0) << "a tree node without an item selects item 0";
  EXPECT_TRUE(hosted.IsWindowVisible());
  // The reference names a tab that does not exist. Its item number 1 must not reach the existing
  // tab, which stays on 0.
  itemclick("node_missing");
  EXPECT_EQ(tab->GetCurSel(), 0);

  w.Find("opt_item2")->Activate();
  EXPECT_EQ(tab->GetCurSel(), 2);
  // The tab is on 2 beforehand so that a fallback to item 0, which is what a tree node does, would
  // show up here.
  w.Find("opt_noitem")->Activate();
  EXPECT_EQ(tab->GetCurSel(), 2) << "an option without an item selects nothing";
  // The attribute's value is compared exactly: true clears the single-line style, while True
  // leaves it set.
  EXPECT_EQ(static_cast<CLabelUI*>(w.Find("opt_ml_true"))->GetTextStyle() & DT_SINGLELINE, 0u);
  EXPECT_NE(static_cast<CLabelUI*>(w.Find("opt_ml_True"))->GetTextStyle() & DT_SINGLELINE, 0u);

  // Five clicks give two commands. cmd_none and cmd_max hold the no-command value, cmd_value sends
  // its 2134, and cmd_named sends 2141, the id of cmd_buy, in place of its own 2134. cmd_unknown
  // sends nothing: a name that is not in the map does not fall back to cmdvalue.
  for (const char* n : {"cmd_none", "cmd_max", "cmd_value", "cmd_named", "cmd_unknown"}) itemclick(n);
  EXPECT_EQ(main.ids, (std::vector<UINT>{2134, 2141})) << "the value, then the name over the value";
  main.ids.clear();
  w.PaintManager().SendNotify(w.Find("cmd_value"), "itemactivate");
  EXPECT_TRUE(main.ids.empty()) << "only a click sends";
  hosted.DestroyWindow();
}

TEST_F(LayoutTest, OrderPanelsFollowCommandsAndSelections) {
  TestLayout w(kSkin);
  Make(w);
  ASSERT_EQ(dealboard::BroadcastReceivers().count(&w), 1u) << "registered at windowinit";
  struct Row {
    UINT cmd;
    // The rows build on each other. 2143 shows both panels, 2141 the buy side, 2142 the sell side,
    // and 2100 is no panel command, so it must keep what 2141 left. The gap shows just when both
    // panels do.
    bool buy, sell, gap;
  } rows[] = {{2143, true, true, true}, {2141, true, false, false}, {2100, true, false, false},
              {2142, false, true, false}, {2143, true, true, true}};
  for (const Row& r : rows) {
    w.ShowEntrustPanel(r.cmd);
    EXPECT_EQ(w.Find("entrust_buy")->IsVisible(), r.buy) << r.cmd;
    EXPECT_EQ(w.Find("entrust_sell")->IsVisible(), r.sell) << r.cmd;
    EXPECT_EQ(w.Find("entrust_gap")->IsVisible(), r.gap) << r.cmd;
  }
  dealboard::ContractSelection s;
  s.code = "ag";
  // The last row left both panels and the gap visible. A direction without the side flag must not
  // change that, so the gap is still there; with the flag added, direction 1 leaves the sell panel
  // alone.
  s.flags = 1;
  s.direction = 1;
  w.OnContractSelected(s);
  EXPECT_TRUE(w.Find("entrust_gap")->IsVisible()) << "no side flag: ignored";
  s.flags = 1 | dealboard::kSelectShowSide;
  w.OnContractSelected(s);
  EXPECT_FALSE(w.Find("entrust_buy")->IsVisible());
  EXPECT_FALSE(w.Find("entrust_gap")->IsVisible());
  EXPECT_TRUE(w.Find("entrust_sell")->IsVisible());
  ::DestroyWindow(w.GetHWND());
  // The object w is still alive here, so it is the window's destruction that takes the pointer out
  // of the registry, not the destructor.
  EXPECT_EQ(dealboard::BroadcastReceivers().count(&w), 0u) << "a window gone leaves the registry";
}

TEST_F(LayoutTest, CaptionHitsRoundRegionMaximisedSizeAndClose) {
  TestLayout w(kSkin);
  Make(w);
  struct Row {
    const char* control;
    LRESULT hit;
  } rows[] = {{"title", HTCAPTION},        {"btn_close", HTCLIENT},  {"caption_opt", HTCLIENT},
              {"caption_text", HTCLIENT},  {"opt_noitem", HTCLIENT}, {"entrust_buy", HTCLIENT}};
  for (const Row& r : rows) {
    RECT rc = w.Find(r.control)->GetPos();
    // The centre of the control is tested, converted to screen coordinates because WM_NCHITTEST
    // carries those in its lParam.
    POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ClientToScreen(w.GetHWND(), &p);
    EXPECT_EQ(w.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), r.hit) << r.control;
  }
  // GetWindowRgn copies into a region that must already exist, so an empty one is made first and
  // deleted after use. ERROR would mean that the window has no region at all.
  HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(::GetWindowRgn(w.GetHWND(), rgn), ERROR) << "round corners make a region";
  // The very corner pixel is cut away by the 6 pixel rounding, while the middle of the 400 by 300
  // window is inside.
  EXPECT_FALSE(::PtInRegion(rgn, 0, 0));
  EXPECT_TRUE(::PtInRegion(rgn, 200, 150));
  ::DeleteObject(rgn);

  MINMAXINFO mmi{};
  w.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
  RECT work;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(mmi.ptMaxSize.x, work.right - work.left);
  EXPECT_EQ(mmi.ptMaxSize.y, work.bottom - work.top);
  EXPECT_EQ(mmi.ptMaxPosition.x, 0);

  // The close command asks the frame to close (its exit question), it never quits.
  w.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  MSG m;
  // The message is taken off the queue, so the frame does not get to act on it. The quit check
  // below just looks and removes nothing.
  EXPECT_TRUE(::PeekMessage(&m, main.m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_FALSE(::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_TRUE(::IsWindow(w.GetHWND()));
}

// Reads in binary so that the bytes stay as they are. A file that cannot be opened gives an empty
// string, which then fails the searches made in it.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(LayoutTest, TheShippedLayoutPlacesEveryViewAndLocksUntilThePassword) {
  const std::string skin = ReadFile(std::string(KR_DEALBOARD_SKINS) + "/Module_Layout.xml");
  for (const char* cls : {"CFormViewEntrustOpen", "CFormViewEntrustClose", "CFormViewBuy", "CFormViewSell",
                          "CFormViewQueue", "CFormViewReport", "CFormViewContract", "CFormViewPosition",
                          "CFormViewTrade", "CFormViewTradeStats", "CFormViewUndone", "CFormViewAllOrder",
                          "CFormViewPreOrder", "CFormViewAccount", "CFormViewFund", "CFormViewVFund", "CFormViewLock"})
    EXPECT_NE(skin.find(std::string("class=\"") + cls + "\""), std::string::npos) << cls;
  int commands = 0;
  // Stepping one past each hit keeps find from returning the same place for ever.
  for (size_t at = 0; (at = skin.find("<CommandTreeNode", at)) != std::string::npos; ++at) ++commands;
  EXPECT_EQ(commands, 15);

  CPaintManagerUI::SetResourcePath("");
  // The zip is a static setting of the paint manager, so it must be set before the window loads
  // its skin and is taken back at the end of the test.
  CPaintManagerUI::SetResourceZip(KR_DEALBOARD_DUIRES);
  ASSERT_TRUE(dealboard::ConfigStore().Open((LPCSTR)(GetAppDir(0) + "tConfig.db")));
  GetAppContext().m_strUserName = "u1";
  // The hash is made from the user name and the password together, so both must be those of the
  // same user. The lock page is unlocked further down with this password.
  GetAppContext().m_strPasswordHash = LoginPasswordHash("u1", "secret");
  // GetSkinFile is not overridden here, so the window loads its own skin from the resource zip.
  struct Shipped : CDuiLayoutWnd {
    CControlUI* Find(const char* n) { return m_pm.FindControl(n); }
  } w;
  ASSERT_TRUE(w.Create(main.m_hWnd, "主布局", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0));
  main.MoveWindow(0, 0, 1000, 640);
  ::MoveWindow(w.GetHWND(), 0, 0, 1000, 640, TRUE);
  kr::test::PumpPending();
  auto* lockTab = static_cast<CTabLayoutUI*>(w.Find("tab_lock"));
  ASSERT_NE(lockTab, nullptr);
  EXPECT_EQ(lockTab->GetCurSel(), 0);
  // The lock view exists from the start and is merely hidden while tab_lock is on 0; locking turns
  // to page 1 and creates nothing.
  CWnd* lockView = static_cast<CWndContainerUI*>(w.Find("view_lock"))->GetHostedWnd();
  ASSERT_NE(lockView, nullptr);
  EXPECT_TRUE(lockView->IsKindOf(RUNTIME_CLASS(CFormViewLock)));
  EXPECT_FALSE(lockView->IsWindowVisible());
  CWnd* buyView = static_cast<CWndContainerUI*>(w.Find("entrust_buy"))->GetHostedWnd();
  ASSERT_NE(buyView, nullptr);
  EXPECT_TRUE(buyView->IsWindowVisible());
  EXPECT_NE(buyView->GetDlgCtrlID(), lockView->GetDlgCtrlID()) << "each hosted view its own id";
  for (const char* list : {"list_position", "list_posdetail", "list_preorder", "list_report"})
    EXPECT_NE(static_cast<CWndContainerUI*>(w.Find(list))->GetHostedWnd(), nullptr) << list;
  dealboard::test::Capture(main.m_hWnd, "layout_screen");

  // The second round proves that unlocking leaves the page ready to lock again and that the
  // password is still checked.
  for (int round = 0; round < 2; ++round) {
    w.ShowLockPage(true);
    kr::test::PumpPending();
    EXPECT_EQ(lockTab->GetCurSel(), 1) << round;
    EXPECT_TRUE(lockView->IsWindowVisible()) << round;
    if (round == 0) dealboard::test::Capture(main.m_hWnd, "layout_locked");
    CWnd* edit = lockView->GetDlgItem(IDC_LOCK_PASSWORD);
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText("wrong");
    std::vector<std::string> alerts;
    {
      kr::UiScript script;
      // The alert is modal, so its handler is set up before the click: SendMessage does not return
      // until the dialog is closed. The handler notes the text of control 1051 and then presses
      // OK.
      script.Dialog([&](HWND d) {
        char text[128] = {};
        ::GetDlgItemTextA(d, 1051, text, sizeof text);
        alerts.push_back(text);
        ::SendMessage(d, WM_COMMAND, IDOK, 0);
      });
      // This is the message a button sends its parent when clicked: the id and BN_CLICKED in
      // wParam, the button's handle in lParam.
      lockView->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOCK_UNLOCK, BN_CLICKED),
                            (LPARAM)lockView->GetDlgItem(IDC_LOCK_UNLOCK)->m_hWnd);
    }
    EXPECT_EQ(alerts, std::vector<std::string>{"您输入的密码不正确"});
    EXPECT_EQ(lockTab->GetCurSel(), 1) << "a wrong password keeps the lock";
    edit->SetWindowText("secret");
    lockView->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOCK_UNLOCK, BN_CLICKED),
                          (LPARAM)lockView->GetDlgItem(IDC_LOCK_UNLOCK)->m_hWnd);
    kr::test::PumpPending();
    EXPECT_EQ(lockTab->GetCurSel(), 0) << "unlocked, and the next lock locks again";
    EXPECT_FALSE(lockView->IsWindowVisible());
  }
  CPaintManagerUI::SetResourceZip(nullptr);
}

}  // namespace
