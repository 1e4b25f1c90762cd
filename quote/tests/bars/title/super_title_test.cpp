// The view title bar on a page of a page frame: its title text, height, current bar, keys
// handed to the page view, commands sent up (and state passes not), and the command-state
// update of a popup's items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../../net/page_frame_support.h"
#include "PublicData.h"
#include "bars/title/SuperTitle.h"
#include "bars/title/title_res.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"

using kr::quote::test::Code;
using kr::quote::test::PageFrameWindows;

namespace {

// A page view that writes down the keys and the title bar's commands it gets.
class KeyPage : public kr::quote::test::RecordingPage {
 public:
  // Keys and commands share one list in order of arrival, so a single comparison checks both their
  // content and their order.
  std::vector<std::string> seen;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_KEYDOWN) seen.push_back("key " + std::to_string(w));
    // The command ends here with 1, while a key is noted and still goes on to the base class.
    if (msg == CSuperTitle::kCommandMessage) {
      seen.push_back("command " + std::to_string(w));
      return 1;
    }
    return RecordingPage::WindowProc(msg, w, l);
  }
};

class SuperTitle : public ::testing::Test {
 protected:
  void SetUp() override {
    // Init runs only when font entry 2004 is missing, so a test that finds the fonts loaded uses
    // them as they are.
    if (!GetZetPublicData()->GetFontEntry(2004)) GetZetPublicData()->Init();
    sysbench_test::AddMarket(0x1100, 20240105, {{0x1101, "A"}}, {{0x1101, "600036", "招商银行"}});
    ASSERT_NO_FATAL_FAILURE(windows.Open());
    page = new KeyPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), windows.frame,
                             AFX_IDW_PANE_FIRST, nullptr));
    windows.frame->AddPageView(page);
    // An MFC document deletes itself when its last view is removed. This one is a member of the
    // fixture, so RemoveView in TearDown must not free it.
    doc.m_bAutoDelete = FALSE;
    doc.AddView(page);
    windows.frame->SetActiveView(page);
  }
  void TearDown() override {
    // The view is unlinked while its window still exists, so the document's list holds no pointer
    // to it once the windows close.
    doc.RemoveView(page);
    windows.Close();
    CStockManager::FreeStock();
  }
  PageFrameWindows windows;
  KeyPage* page = nullptr;
  CDocument doc;
};

TEST_F(SuperTitle, TheTitleNamesAKnownInstrumentAndIsTwiceACapitalHigh) {
  CSuperTitle bar(page, IDD_SUPER_TITLE, 1);
  ASSERT_TRUE(::IsWindow(bar.GetSafeHwnd()));
  EXPECT_TRUE(bar.GetStyle() & WS_VISIBLE);
  const CodeInfo known = Code(0x1101, "600036");
  // The code is looked up in the market that SetUp added, giving name[code]-text. With a null code
  // the text stands alone.
  bar.SetTitle("明细", &known);
  EXPECT_EQ(bar.m_strTitle, "招商银行[600036]-明细");
  bar.SetTitle("只有文字", nullptr);
  EXPECT_EQ(bar.m_strTitle, "只有文字");

  CClientDC dc(&bar);
  // The expected height is measured from the font at run time, so no pixel count is fixed here.
  CFont* font = GetZetPublicData()->GetFontEntry(2004)->GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  CSize a = dc.GetTextExtent("A");
  if (old) dc.SelectObject(old);
  CRect rect;
  bar.GetWindowRect(&rect);
  EXPECT_EQ(rect.Height(), a.cy * 2);
  // The height is added to what the caller passes in: with a text height of 16, cy goes from 5 to
  // 37.
  SIZE extra{0, 5};
  RECT client;
  EXPECT_EQ(bar.GetTitleRect(&client, &extra), 0);
  EXPECT_EQ(extra.cy, 5 + a.cy * 2);
  // Template 30844 has no fields: naming one changes nothing.
  bar.SetItemText(IDC_TITLE_FIELD1, "x");
  EXPECT_EQ(bar.ShowItem(IDC_TITLE_FIELD1, SW_SHOW), 0);
}

TEST_F(SuperTitle, ShowTitleTwiceHidesTheBar) {
  // Only a bar the user can see is hidden: the page and its frames are shown.
  for (CWnd* w = page; w; w = w->GetParent()) w->ShowWindow(SW_SHOWNA);
  CSuperTitle bar(page, IDD_SUPER_TITLE, 1);
  bar.ShowTitle(0);
  EXPECT_EQ(g_pCurrentTitle, &bar);
  EXPECT_TRUE((bar.GetStyle() & WS_VISIBLE) != 0);
  // The second call finds this bar already current and visible, and that is what hides it.
  bar.ShowTitle(0);
  EXPECT_FALSE((bar.GetStyle() & WS_VISIBLE) != 0);
  {
    // The inner scope destroys this bar before the last check. The current pointer then becomes
    // null and does not fall back to the first bar.
    CSuperTitle other(page, IDD_SUPER_TITLE, 1);
    other.ShowTitle(0);
    EXPECT_EQ(g_pCurrentTitle, &other);
  }
  EXPECT_EQ(g_pCurrentTitle, nullptr);  // a destroyed bar is not current
}

TEST_F(SuperTitle, KeysGoToThePageAndClicksUpAsCommandsButStatePassesDoNot) {
  CSuperTitle bar(page, IDD_SUPER_TITLE_ANALYSIS, 1);
  CWnd* market = bar.GetDlgItem(IDC_TITLE_MARKET);
  ASSERT_NE(market, nullptr);
  EXPECT_FALSE((market->GetStyle() & WS_VISIBLE) != 0);  // the buttons start hidden
  EXPECT_NE(bar.ShowItem(IDC_TITLE_MARKET, SW_SHOW), -1);
  EXPECT_TRUE((market->GetStyle() & WS_VISIBLE) != 0);
  bar.SetItemWidth(IDC_TITLE_FIELD2, 77);
  CRect field;
  bar.GetDlgItem(IDC_TITLE_FIELD2)->GetWindowRect(&field);
  EXPECT_EQ(field.Width(), 77);
  bar.SetItemText(IDC_TITLE_FIELD1, "第一栏");
  CString text;
  bar.GetDlgItem(IDC_TITLE_FIELD1)->GetWindowText(text);
  EXPECT_EQ(text, "第一栏");

  // Focus starts on a button inside the bar, so finding it on the page afterwards shows that the
  // key moved it.
  market->SetFocus();
  MSG key{market->m_hWnd, WM_KEYDOWN, VK_F5, 0, 0, {}};
  EXPECT_TRUE(bar.PreTranslateMessage(&key));
  EXPECT_EQ(::GetFocus(), page->m_hWnd);
  market->SendMessage(BM_CLICK);
  kr::test::PumpPending();
  // A state pass takes the same OnCmdMsg route with the same id as the click. Were it sent up, the
  // list would hold a third entry.
  CCmdUI state;
  state.m_nID = IDC_TITLE_MARKET;
  bar.OnCmdMsg(IDC_TITLE_MARKET, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
  const std::vector<std::string> want = {"key " + std::to_string(VK_F5), "command " + std::to_string(IDC_TITLE_MARKET)};
  EXPECT_EQ(page->seen, want);

  const CodeInfo known = Code(0x1101, "600036");
  bar.SetTitle("报表分析", &known);
  bar.MoveWindow(0, 0, 500, 30);
  // A window shows only if all its parents do, so the whole chain is shown before the capture.
  for (CWnd* w = &bar; w; w = w->GetParent()) w->ShowWindow(SW_SHOWNA);
  windows.main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
  kr::test::PumpPending();
  std::string dir = kr::test::CaptureDir("../quote");
  EXPECT_TRUE(kr::display::CaptureWindow(windows.main->m_hWnd, (dir + "/super_title_analysis.png").c_str()));
}

// A target that writes down which items it was asked about.
class StateTarget : public CCmdTarget {
 public:
  std::vector<UINT> asked;
  void OnUpdate(CCmdUI* ui) {
    asked.push_back(ui->m_nID);
    // Item 302 alone is disabled, which the MF_GRAYED check below relies on.
    ui->Enable(ui->m_nID != 302);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(StateTarget, CCmdTarget)
  ON_UPDATE_COMMAND_UI_RANGE(300, 399, &StateTarget::OnUpdate)
END_MESSAGE_MAP()

TEST(UpdateMenuItemsUI, OnlyTheLastItemOrEveryItemAndSubmenu) {
  CMenu menu, sub;
  menu.CreatePopupMenu();
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, 310, "sub");
  menu.AppendMenu(MF_STRING, 301, "one");
  menu.AppendMenu(MF_STRING, 302, "two");
  menu.AppendMenu(MF_SEPARATOR, 0, (LPCTSTR) nullptr);
  menu.AppendMenu(MF_POPUP, (UINT_PTR)sub.m_hMenu, "more");
  menu.AppendMenu(MF_STRING, 303, "three");
  StateTarget target;
  UpdateMenuItemsUI(&menu, &target, FALSE);
  EXPECT_EQ(target.asked, std::vector<UINT>({303}));
  target.asked.clear();
  UpdateMenuItemsUI(&menu, &target, TRUE);
  // 310 comes last although its submenu stands before 303: the menu's own items are asked first,
  // then the submenu's.
  EXPECT_EQ(target.asked, std::vector<UINT>({301, 302, 303, 310}));
  EXPECT_TRUE(menu.GetMenuState(302, MF_BYCOMMAND) & MF_GRAYED);
  UpdateMenuItemsUI(nullptr, &target, TRUE);  // nothing to do
  // The submenu's handle belongs to menu once appended and is destroyed with it, so sub must let
  // go of it.
  sub.Detach();
}

}  // namespace
