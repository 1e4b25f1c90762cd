// The quote table's keys: a hosting tab strip sees each key first, numeric-pad minus pages
// by itself until pressed again or the table is hidden, F10, F12 and typed characters go
// to the active page frame.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PublicData.h"
#include "SysbenchMessages.h"
#include "ZetTabCtrl.h"
#include "frame/KqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "quote_table_support.h"

using quotetest::QuoteTableTest;
using quotetest::Stock;

namespace {

// What the active page frame was sent.
std::vector<std::pair<UINT, WPARAM>>& FrameMessages() {
  // Static, so it keeps its contents from one test to the next; SetUp has to clear it.
  static std::vector<std::pair<UINT, WPARAM>> messages;
  return messages;
}
LRESULT CALLBACK RecordingFrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Characters count only with the lParam 0xFFFF0000 that forwarded ones carry; others go to the
  // default procedure. The cast to DWORD compares the low 32 bits, whatever the width of LPARAM.
  if (m == WM_COMMAND || (m == WM_CHAR && (DWORD)l == 0xFFFF0000)) {
    FrameMessages().emplace_back(m, w);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// A tab strip that takes F12 itself and turns 'A' into numeric-pad minus.
class KeyTabStrip : public CZetTabCtrl {
 public:
  std::vector<UINT> offered;
  std::vector<WPARAM> senders;

 protected:
  // wParam is the sending table and lParam points to its MSG record. Returning 1 takes the key;
  // returning 0 lets the table go on with the record, including any change made to it here.
  LRESULT OnParentKey(WPARAM wParam, LPARAM lParam) {
    auto* record = reinterpret_cast<MSG*>(lParam);
    // Noted before the record is changed, so the list holds 'A' and not VK_SUBTRACT.
    offered.push_back((UINT)record->wParam);
    senders.push_back(wParam);
    EXPECT_EQ(record->message, (UINT)WM_KEYDOWN);
    if (record->wParam == VK_F12) return 1;
    if (record->wParam == 'A') record->wParam = VK_SUBTRACT;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KeyTabStrip, CZetTabCtrl)
  ON_REGISTERED_MESSAGE(g_zet_parent_msg, &KeyTabStrip::OnParentKey)
END_MESSAGE_MAP()

// A page view: the keys it was sent and its F6 handler's calls.
class KeyPage : public CViewCutPage {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // The key is noted and still passed on, so the base class handles it as usual.
    if (msg == WM_KEYDOWN) keys.push_back((UINT)wParam);
    return CViewCutPage::WindowProc(msg, wParam, lParam);
  }
  int OnF6Down(CViewCutPage*) override {
    ++f6;
    return 1;
  }
  std::vector<UINT> keys;
  int f6 = 0;
};

class KeysTest : public QuoteTableTest {
 protected:
  void SetUp() override {
    QuoteTableTest::SetUp();
    frame_ = quotetest::MakeActiveFrame("QuoteTableKeysFrame", RecordingFrameProc);
    // Cleared after the frame is made, which drops both the messages of earlier tests and any sent
    // during creation.
    FrameMessages().clear();
    for (int i = 0; i < 12; ++i) {
      // Six digits and the terminator take seven bytes, so the buffer holds the codes 600000 to
      // 600011.
      char code[8];
      std::snprintf(code, sizeof code, "6000%02d", i);
      stocks_.emplace_back((short)0x1101, code, "股票");
    }
  }
  void TearDown() override {
    DestroyWindow(frame_);
    QuoteTableTest::TearDown();
  }
  // Twelve stocks in pages of five rows.
  void BuildPaged(CKqGridTable& table) {
    // Twelve stocks at five rows a page make three pages of 5, 5 and 2. The stocks must be in the
    // table before RebuildPages, which is given their number.
    Build(table, {10073, 10058, 10047, 10049}, 5);
    Fill(table, stocks_);
    table.m_nPagingMode = 1;
    table.RebuildPages((int)table.m_ayStock.GetSize(), -1, 0);
    ASSERT_EQ(table.GetPageCount(), 3);
  }

  HWND frame_ = nullptr;
  std::vector<Stock> stocks_;
};

}  // namespace

TEST_F(KeysTest, NumericPadMinusPagesOnItsOwnUntilPressedAgain) {
  // The paging interval in seconds, kept as text. The property may be absent, so each use is
  // guarded, and the old value is put back at the end because the settings are shared.
  ZetSettingProperty* pSetting = GetZetPublicData()->GetSettingProperty((short)26165);
  const CString saved = pSetting ? pSetting->m_strValue : CString();
  if (pSetting) pSetting->m_strValue = "0";  // below a millisecond: one second, and the setting corrected
  CKqGridTable table;
  BuildPaged(table);
  table.SendMessage(WM_KEYDOWN, VK_SUBTRACT, 0);
  EXPECT_EQ(table.m_nAutoPage, SB_PAGEDOWN);
  if (pSetting) { EXPECT_EQ(pSetting->m_strValue, "1"); }
  std::vector<int> pages;
  // Starting on page 0, each second turns one page: 1, 2, then round to 0 and on to 1.
  for (int i = 0; i < 4; ++i) {
    Advance(1000);
    pages.push_back(table.GetCurPage());
  }
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 0, 1}));  // from the last page round to the first
  table.SendMessage(WM_KEYDOWN, VK_SUBTRACT, 0);
  EXPECT_EQ(table.m_nAutoPage, -1);
  // Three more intervals pass to show that the second press really stopped the timer.
  Advance(3000);
  EXPECT_EQ(table.GetCurPage(), 1);

  if (pSetting) {
    // Fractions count: after 2000 ms the page is still 1, and it turns to 2 only when 2500 ms are
    // reached.
    pSetting->m_strValue = "2.5";
    table.SetAutoPage(SB_PAGEDOWN);
    Advance(2000);
    EXPECT_EQ(table.GetCurPage(), 1);
    Advance(500);
    EXPECT_EQ(table.GetCurPage(), 2);
    pSetting->m_strValue = saved;
  }
  table.DestroyWindow();
  // Paging was started again above when the setting exists, so destroying the window has to end
  // it.
  EXPECT_EQ(table.m_nAutoPage, -1);
}

TEST_F(KeysTest, AutomaticPagingStopsAtTheFirstTickOnAHiddenTable) {
  CKqGridTable table;
  BuildPaged(table);
  table.SetAutoPage(SB_LINEDOWN);
  Advance(1000);
  // Taken after one tick on the visible table, so later values can be compared with a position
  // that paging has already moved.
  const int page = table.GetCurPage();
  const CCellID focus = table.GetFocusCell();
  table.ShowWindow(SW_HIDE);
  // Hiding alone isn't what is checked: the next tick finds the table hidden, ends the paging and
  // moves neither page nor focus.
  Advance(1000);
  EXPECT_EQ(table.m_nAutoPage, -1);
  Advance(2000);
  EXPECT_EQ(table.GetCurPage(), page);
  EXPECT_EQ(table.GetFocusCell(), focus);
  table.DestroyWindow();
}

TEST_F(KeysTest, FunctionKeysAndCharactersGoToTheActiveFrame) {
  CKqGridTable table;
  Build(table, {10058, 10047, 10049});
  table.SendMessage(WM_KEYDOWN, VK_F12, 0);
  table.SendMessage(WM_SYSKEYDOWN, VK_F10, 0);
  table.SendMessage(WM_SYSKEYDOWN, VK_F9, 0);
  table.SendMessage(WM_CHAR, '6', 0);
  table.SendMessage(WM_SYSCHAR, 'a', 0);
  // F9 sent as a system key leaves no entry, and the system character 'a' arrives as a plain
  // WM_CHAR. The order is checked too.
  EXPECT_EQ(FrameMessages(), (std::vector<std::pair<UINT, WPARAM>>{
                                 {WM_COMMAND, 28905}, {WM_COMMAND, 30007}, {WM_CHAR, '6'}, {WM_CHAR, 'a'}}));
  table.DestroyWindow();
}

TEST_F(KeysTest, AHostingTabStripSeesEachKeyFirstAndMayTakeOrChangeIt) {
  KeyTabStrip strip;
  ASSERT_TRUE(strip.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 590, 300), CWnd::FromHandle(parent_), 77));
  CKqGridTable table;
  // The strip is passed as the table's host. Assertions inside Build only leave Build, so the
  // wrapper is needed to stop this test as well.
  ASSERT_NO_FATAL_FAILURE(Build(table, {10073, 10058, 10047, 10049}, 5, 590, &strip));
  Fill(table, stocks_);

  table.SendMessage(WM_KEYDOWN, VK_F12, 0);  // taken by the strip
  EXPECT_TRUE(FrameMessages().empty());
  table.SendMessage(WM_KEYDOWN, 'A', 0);  // handled as numeric-pad minus
  EXPECT_EQ(table.m_nAutoPage, SB_PAGEDOWN);
  EXPECT_EQ(strip.offered, (std::vector<UINT>{VK_F12, 'A'}));
  EXPECT_EQ(strip.senders[0], reinterpret_cast<WPARAM>(&table));
  // The table goes first because it lives inside the strip's window.
  table.DestroyWindow();
  strip.DestroyWindow();
}

TEST_F(KeysTest, AStockIsDraggedOnlyFromInsideAFixedDataCellAndOnlyWhenMoved) {
  CKqGridTable table;
  Build(table, {10058, 10047, 10049});
  Fill(table, stocks_);
  CRect name, price, heading;
  ASSERT_TRUE(table.GetCellRect(2, 1, &name));
  ASSERT_TRUE(table.GetCellRect(2, 2, &price));
  ASSERT_TRUE(table.GetCellRect(0, 1, &heading));
  const CPoint centre = name.CenterPoint();
  // Three places that must not start a drag: the heading, a cell of the price column, which isn't
  // fixed, and a point one pixel inside the name cell's left side.
  EXPECT_FALSE(table.DragStock(0, heading.CenterPoint().x, heading.CenterPoint().y));
  EXPECT_FALSE(table.DragStock(0, price.CenterPoint().x, price.CenterPoint().y));
  EXPECT_FALSE(table.DragStock(0, name.left + 1, centre.y));  // on the cell's edge

  // A press released where it was is no drag; a move sideways is, with the capture let go.
  table.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
  // DragStock takes the mouse messages from the queue, so they are posted before the call. Here it
  // finds only a release at the starting point.
  EXPECT_FALSE(table.DragStock(0, centre.x, centre.y));
  table.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(centre.x + 40, centre.y));
  table.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(centre.x + 600, centre.y + 5));
  table.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x + 600, centre.y + 5));
  // The queue now holds two moves and a release 600 pixels to the right, which counts as a drag.
  EXPECT_TRUE(table.DragStock(0, centre.x, centre.y));
  // A capture left behind would keep sending mouse input to the table after the drag.
  EXPECT_EQ(::GetCapture(), nullptr);
  // The table's own drag cursors are there, and a move showed one.
  EXPECT_NE(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(28542)), nullptr);
  EXPECT_NE(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(28543)), nullptr);
  EXPECT_NE(::GetCursor(), nullptr);
  EXPECT_NE(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
  table.DestroyWindow();
}

TEST_F(KeysTest, F3AndF4GoToTheTrendPageAndF6ToTheReportPage) {
  // A frame window deletes itself when its window is destroyed, so it is made with new and never
  // deleted here.
  auto* frame = new CChildFrame;
  ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
  auto* view = new KeyPage;  // deletes itself with its window
  ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST));
  frame->SetActiveView(view, FALSE);
  std::vector<int> opened;
  // The hook stands in for opening a page and captures locals by reference. It is replaced further
  // down by one without captures, so nothing refers to them after the test.
  TableServices().openPageFrame = [&](int id) -> CFrameWnd* {
    opened.push_back(id);
    return frame;
  };
  CKqGridTable table;
  Build(table, {10058, 10047, 10049});
  for (UINT vk : {VK_F3, VK_F4, VK_F6}) table.SendMessage(WM_KEYDOWN, vk, 0);
  // F3 and F4 both ask for -1, and only F6 names a page, 26201.
  EXPECT_EQ(opened, (std::vector<int>{-1, -1, 26201}));
  // F3 and F4 are passed on to the view as key messages. F6 is absent from this list because it
  // reaches the view through OnF6Down instead.
  EXPECT_EQ(view->keys, (std::vector<UINT>{VK_F3, VK_F4}));
  EXPECT_EQ(view->f6, 1);
  // No page opens: nothing more happens.
  TableServices().openPageFrame = [](int) -> CFrameWnd* { return nullptr; };
  table.SendMessage(WM_KEYDOWN, VK_F6, 0);
  // Still 1: with no frame returned, the handler must not be called a second time.
  EXPECT_EQ(view->f6, 1);
  table.DestroyWindow();
  frame->DestroyWindow();
}
