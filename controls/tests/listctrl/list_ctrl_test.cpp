// CZetListCtrlBase under real input: what each list type tells its parent and grandparent,
// check toggling, the drag loop, odd rows, owner-drawn rows and the item records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlobalData.h"
#include "SysbenchMessages.h"
#include "ZetListCtrlBase.h"
#include "../host/host_res.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "kr/ui_testinput.h"
#include "listctrl/fit_text.h"
#include "text/gbk_head.h"

namespace ti = kr::ui::testinput;

namespace {

// How a recorder reads the lParam of a list notification during one step of a test.
enum class Value { Number, Text };

// A framework window that keeps, as text, what the list sends it: "<name> <code> <value>"
// for list notifications, "<name> drag ..." for JW_USER_DRAGDATA, and the forwarded
// mouse and key messages.
class Recorder : public CWnd {
 public:
  Recorder(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}
  Value value = Value::Number;
  bool dragPoints = false;  // JW_USER_DRAGDATA carries a screen point, not an item

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    std::string who = m_name + " ";
    if (message == WM_ZETLIST_NOTIFY) {
      std::string v = value == Value::Text && wParam != 24 ? "'" + std::string((LPCSTR) * (CString*)lParam) + "'"
                                                           : std::to_string((long)lParam);
      m_log->push_back(who + std::to_string((unsigned long)wParam) + " " + v);
    } else if (JW_USER_DRAGDATA && message == JW_USER_DRAGDATA && dragPoints) {
      m_log->push_back(who + "drag " + std::to_string((unsigned long)wParam) + " at " +
                       std::to_string(GET_X_LPARAM(lParam)) + "," + std::to_string(GET_Y_LPARAM(lParam)));
    } else if (JW_USER_DRAGDATA && message == JW_USER_DRAGDATA) {
      auto* item = (LVITEM*)lParam;
      const std::string from = wParam == (WPARAM)this ? "self" : std::to_string((unsigned long)wParam);
      m_log->push_back(who + "drag " + from + " item " + std::to_string(item->iItem) + " image " +
                       std::to_string(item->iImage));
    } else if (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONUP) {
      m_log->push_back(who + (message == WM_LBUTTONDBLCLK ? "dblclk" : "rbuttonup"));
    } else if (message == WM_KEYDOWN) {
      m_log->push_back(who + "key " + std::to_string((unsigned long)wParam));
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
};

// A list at the screen's corner inside a parent inside a top-level grandparent.
class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(grand.CreateEx(0, AfxRegisterWndClass(0), "grand", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 240),
                               nullptr, 0));
    ASSERT_TRUE(parent.Create(nullptr, "parent", WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 230), &grand, 1));
  }
  void TearDown() override {
    if (list.m_hWnd) list.DestroyWindow();
    grand.DestroyWindow();
  }
  void Make(char type, int rows, DWORD style = 0) {
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | style, CRect(0, 0, 280, 200),
                            &parent, 100));
    list.SetType(type);
    list.InsertColumn(0, "代码", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "名称", LVCFMT_LEFT, 100);
    for (int i = 0; i < rows; ++i) {
      const std::string code = "60000" + std::to_string(i);
      list.InsertItem(i, code.c_str(), 0);
      list.SetItemText(i, 1, "浦发银行");
      list.SetItemData(i, (DWORD_PTR)(11 + i));
    }
    Pump();
    log.clear();
  }
  static void Pump() { kr::test::PumpPending(); }
  CRect Part(int item, UINT code) {
    CRect r;
    list.GetItemRect(item, r, code);
    return r;
  }
  POINT Label(int item) {
    CRect r = Part(item, LVIR_LABEL);
    return ti::ClientPoint(list.m_hWnd, r.left + 8, r.CenterPoint().y);
  }
  POINT Icon(int item) {
    CRect r = Part(item, LVIR_ICON);
    return ti::ClientPoint(list.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
  }
  void Click(POINT p) {
    ti::Click(p);
    Pump();
  }
  int Image(int item) {
    LVITEM it{};
    it.mask = LVIF_IMAGE;
    it.iItem = item;
    list.GetItem(&it);
    return it.iImage;
  }
  std::vector<int> Images() {
    std::vector<int> v;
    for (int i = 0; i < list.GetItemCount(); ++i) v.push_back(Image(i));
    return v;
  }
  void WithKey(UINT modifier, UINT vk) {
    ti::KeyDown(modifier);
    ti::PressKey(vk);
    ti::KeyUp(modifier);
    Pump();
  }

  std::vector<std::string> log;
  Recorder grand{"G", &log};
  Recorder parent{"P", &log};
  CZetListCtrlBase list;
};

// One click on row 1 selects it; a second click there makes it a double click. What each
// type sends, in order, to the parent (P) and grandparent (G).
TEST_F(ListTest, EachTypeReportsSelectionAndDoubleClickItsOwnWay) {
  struct Row {
    char type;
    Value selValue, dblValue;
    std::vector<std::string> select, doubleClick;
  };
  const std::string mark = "P 24 0";
  const unsigned long with4 = MAKELONG(4, 12), with8 = MAKELONG(8, 12);
  const Row rows[] = {
      {1, Value::Text, Value::Number, {mark, "P 1 '600001'"}, {"P 515 10"}},
      {2, Value::Text, Value::Number, {mark}, {"P 2 12"}},
      {4, Value::Text, Value::Text, {mark, "P " + std::to_string(with4) + " '600001'"}, {"P 515 '600001'"}},
      {8, Value::Text, Value::Number, {mark, "P " + std::to_string(with8) + " '600001'"}, {"P 515 10"}},
      {16, Value::Text, Value::Text, {mark, "P 16 '600001'"}, {"P 515 '600001'"}},
      {17, Value::Number, Value::Number, {mark, "G 17 12"}, {"G 515 12"}},
      {18, Value::Text, Value::Number,
       {mark, "P drag self item 1 image 1", "P 18 '600001'"},
       {"P drag 515 item 1 image 1"}},
      {20, Value::Text, Value::Number, {mark, "P 20 '600001'"}, {}},
      {21, Value::Number, Value::Number, {mark, "P 21 12"}, {"P 515 12", "P dblclk"}},
      {22, Value::Text, Value::Number, {mark}, {"P 22 12"}},
      {23, Value::Text, Value::Number, {mark, "P 23 '600001'"}, {"P 23 0"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE((int)row.type);
    Make(row.type, 3);
    parent.value = grand.value = row.selValue;
    Click(Label(1));
    EXPECT_EQ(log, row.select);
    log.clear();
    parent.value = grand.value = row.dblValue;
    Click(Label(1));
    EXPECT_EQ(log, row.doubleClick);
    list.DestroyWindow();
    // The next type starts from a released pointer away from the list.
    ti::MoveTo(POINT{319, 239});
    Pump();
  }
}

TEST_F(ListTest, ExtendedStyleAndImagesFollowTheType) {
  struct Row {
    char type;
    DWORD exStyle;
    int images;  // in the host's strip
  } const rows[] = {{1, LVS_EX_HEADERDRAGDROP, 4}, {18, LVS_EX_HEADERDRAGDROP, 2}, {21, LVS_EX_FULLROWSELECT, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE((int)row.type);
    Make(row.type, 1);
    EXPECT_EQ(list.GetExtendedStyle(), row.exStyle);
    CImageList* small = list.GetImageList(LVSIL_SMALL);
    ASSERT_TRUE(small && small->GetSafeHandle());
    EXPECT_EQ(small->GetImageCount(), row.images);
    EXPECT_EQ(list.GetBkColor(), globalData.m_ctrlColors[6].clrBk);
    list.DestroyWindow();
  }
}

TEST_F(ListTest, CheckListsToggleByClickSpaceAndKeys) {
  Make(18, 4);
  Click(Label(0));
  Click(Label(2));
  EXPECT_EQ(Images(), (std::vector<int>{1, 0, 1, 0}));
  CArray<StockArea*, StockArea*> checked;
  ASSERT_EQ(list.GetCheckData(checked), 2);
  EXPECT_STREQ(checked[0]->m_strText, "600000");
  EXPECT_EQ(checked[0]->m_lData, 11);
  EXPECT_STREQ(checked[1]->m_strText, "600002");
  EXPECT_EQ(checked[1]->m_lData, 13);
  for (INT_PTR i = 0; i < checked.GetSize(); ++i) delete checked[i];

  Click(Label(0));  // the second click takes the tick away
  EXPECT_EQ(Images(), (std::vector<int>{0, 0, 1, 0}));
  ti::PressKey(VK_SPACE);  // the selection mark is row 0
  Pump();
  EXPECT_EQ(Images(), (std::vector<int>{1, 0, 1, 0}));

  log.clear();
  WithKey(VK_CONTROL, 'A');
  EXPECT_EQ(Images(), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(log, (std::vector<std::string>{"P drag self item 1 image 1", "P drag self item 3 image 1"}));
  WithKey(VK_SHIFT, 'A');
  EXPECT_EQ(Images(), (std::vector<int>{0, 0, 0, 0}));
  ti::PressKey('A');  // without a modifier: no change
  Pump();
  EXPECT_EQ(Images(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(ListTest, TypeNineteenTogglesOnlyOnTheIcon) {
  Make(19, 2);
  Click(Label(1));
  EXPECT_EQ(Images(), (std::vector<int>{0, 0}));
  Click(Icon(1));
  EXPECT_EQ(Images(), (std::vector<int>{0, 1}));
  Click(Label(0));  // so that the next click on the icon is not a double click
  Click(Icon(1));
  EXPECT_EQ(Images(), (std::vector<int>{0, 0}));
}

TEST_F(ListTest, DoubleClickOnAnEmptyListSendsNothing) {
  Make(4, 0);
  ti::DoubleClick(ti::ClientPoint(list.m_hWnd, 40, 60));
  Pump();
  // The press before the double click is all the parent hears.
  EXPECT_EQ(log, (std::vector<std::string>{"P 24 0"}));
}

TEST_F(ListTest, KeysAndRightClicksOfTypeTwentyGoToTheGrandparent) {
  Make(20, 2);
  Click(Label(0));
  log.clear();
  ti::PressKey(VK_DOWN);
  Pump();
  ti::Click(Label(1), ti::Button::Right);
  Pump();
  // The list itself does nothing with them: the selection stays on row 0.
  EXPECT_EQ(log, (std::vector<std::string>{"G key " + std::to_string(VK_DOWN), "G rbuttonup"}));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
}

// Type 21 in a view of the main frame: keys other than space, paging and arrows go to the
// view as well, characters to the frame; type 20 gives characters to the main window only.
class KeyFrame : public CFrameWnd {
 public:
  std::vector<std::string>* log = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CHAR && log) log->push_back("F char " + std::to_string((unsigned long)wParam));
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

class KeyView : public CView {
 public:
  std::vector<std::string>* log = nullptr;
  void OnDraw(CDC*) override {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN && log) log->push_back("V key " + std::to_string((unsigned long)wParam));
    return CView::WindowProc(message, wParam, lParam);
  }
};

TEST(ListKeys, QuoteListsPassKeysToTheirViewAndCharactersToTheFrame) {
  CWinApp app("ListKeys");
  std::vector<std::string> log;
  auto* frame = new KeyFrame;  // frames and views delete themselves with their windows
  frame->log = &log;
  ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                              nullptr, 0));
  app.m_pMainWnd = frame;
  auto* view = new KeyView;
  view->log = &log;
  ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, 2, nullptr));
  CZetListCtrlBase list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 280, 180), view, 100));
  list.SetType(21);
  list.InsertColumn(0, "代码", LVCFMT_LEFT, 100);
  list.InsertItem(0, "600000");
  list.SetFocus();
  kr::test::PumpPending();
  for (UINT vk : {(UINT)VK_F5, (UINT)VK_DOWN, (UINT)VK_NEXT, (UINT)VK_DELETE}) ti::PressKey(vk);
  ti::Type("x");
  kr::test::PumpPending();
  // Typing x is a key 'X' (to the view) and then the character (to the frame).
  EXPECT_EQ(log, (std::vector<std::string>{"V key " + std::to_string(VK_F5), "V key " + std::to_string(VK_DELETE),
                                           "V key " + std::to_string('X'), "F char " + std::to_string('x')}));

  log.clear();
  list.DestroyWindow();
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 280, 180), view, 100));
  list.SetType(20);
  list.SetFocus();
  ti::Type("y");
  kr::test::PumpPending();
  EXPECT_EQ(log, (std::vector<std::string>{"F char " + std::to_string('y')}));
  list.DestroyWindow();
  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
}

// Pixels of a list at the screen's corner.
COLORREF Pixel(HWND hwnd, int x, int y) {
  HWND top = ::GetAncestor(hwnd, GA_ROOT);
  ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  POINT p{x, y};
  ::ClientToScreen(hwnd, &p);
  RECT wr;
  ::GetWindowRect(top, &wr);
  return kr::test::SurfacePixel(top, p.x - wr.left, p.y - wr.top);
}

TEST_F(ListTest, TypeTwentyOneShadesOddRows) {
  Make(21, 6);
  const COLORREF plain = globalData.m_ctrlColors[6].clrBk;
  ASSERT_NE(plain, (COLORREF)0xF7EFF7);
  for (int i = 0; i < 6; ++i) {
    CRect cell = Part(i, LVIR_BOUNDS);
    // In the second column, right of its text.
    EXPECT_EQ(Pixel(list.m_hWnd, 190, cell.CenterPoint().y), i % 2 ? (COLORREF)0xF7EFF7 : plain) << i;
  }
}

TEST_F(ListTest, TypeEightDragsOutAndDrops) {
  Make(8, 3);
  parent.dragPoints = true;
  CRect window;
  list.GetWindowRect(window);
  const POINT down = Label(0), inside = Label(2), outside{window.right + 5, window.top + 20};
  const std::string at = " at " + std::to_string(outside.x) + "," + std::to_string(outside.y);
  // Queued before the loop runs: the loop follows the pointer's path from the messages.
  ti::ButtonDown(down);
  ti::MoveTo(inside);
  ti::MoveTo(outside);
  ti::ButtonUp(outside);
  Pump();
  std::vector<std::string> drags;
  for (const std::string& l : log)
    if (l.find(" drag ") != std::string::npos) drags.push_back(l);
  EXPECT_EQ(drags, (std::vector<std::string>{"P drag 0" + at, "P drag 1" + at}));
  EXPECT_NE(::GetCapture(), list.m_hWnd);

  // Let go over the list: no drop.
  log.clear();
  ti::ButtonDown(Label(0));
  ti::MoveTo(inside);
  ti::ButtonUp(inside);
  Pump();
  for (const std::string& l : log) EXPECT_EQ(l.find(" drag "), std::string::npos) << l;
}

TEST_F(ListTest, ListsThatNeverDragKeepTheButtonToThemselves) {
  Make(4, 3);
  parent.dragPoints = true;
  CRect window;
  list.GetWindowRect(window);
  const POINT outside{window.right + 5, window.top + 20};
  ti::ButtonDown(Label(0));
  ti::MoveTo(outside);
  ti::ButtonUp(outside);
  Pump();
  for (const std::string& l : log) EXPECT_EQ(l.find(" drag "), std::string::npos) << l;
}

// A plain list in place of the window asked for, once.
TEST_F(ListTest, UserCreateMakesAListOnce) {
  CZetListCtrlBase::m_cUserCreate = 1;
  ASSERT_TRUE(list.Create("Static", "ignored", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &parent, 7));
  char cls[32] = {0};
  ::GetClassNameA(list.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "SysListView32");
  EXPECT_EQ(list.GetStyle() & ~(DWORD)WS_CHILD, 0x0081804Du);
  EXPECT_EQ(CZetListCtrlBase::m_cUserCreate, 0);
  list.DestroyWindow();
  ASSERT_TRUE(list.Create("Static", "asked", WS_CHILD, CRect(0, 0, 100, 80), &parent, 7));
  ::GetClassNameA(list.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "Static");
}

class RecordProbe : public CZetListCtrlBase {
 public:
  INT_PTR Records() const { return m_ayItemData.GetSize(); }
};

TEST_F(ListTest, ItemRecordsLiveWithTheWindow) {
  RecordProbe probe;
  ASSERT_TRUE(probe.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 100, 80), &parent, 8));
  probe.InsertColumn(0, "x", LVCFMT_LEFT, 60);
  int payload[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    probe.InsertItem(i, "row");
    ASSERT_TRUE(probe.SetItemDataEx(i, 100 + i, &payload[i]));
  }
  auto* record = (CZetListCtrlBase::ItemData*)probe.GetItemData(2);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_dwValue, 102u);
  EXPECT_EQ(record->m_pData, &payload[2]);
  EXPECT_EQ(probe.Records(), 3);
  probe.DestroyWindow();
  EXPECT_EQ(probe.Records(), 0);
}

// Owner-drawn rows: the selected row's frame, and texts cut to their column.
TEST_F(ListTest, OwnerDrawnRowsFrameTheSelection) {
  Make(1, 2, LVS_OWNERDRAWFIXED);
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  CRect row1 = Part(1, LVIR_BOUNDS), row0 = Part(0, LVIR_BOUNDS);
  const COLORREF frame = 0xDADADA;
  // The frame starts after the 16-pixel image, on the row's top edge.
  EXPECT_EQ(Pixel(list.m_hWnd, row1.left + 16, row1.top + row1.Height() / 2), frame);
  EXPECT_EQ(Pixel(list.m_hWnd, row1.left + 30, row1.top), frame);
  EXPECT_NE(Pixel(list.m_hWnd, row0.left + 30, row0.top), frame);
}

TEST(ListCellText, CutsOnCharacterBoundariesWithDots) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  CDC* pDC = CDC::FromHandle(dc);
  const CString text = "ab浦发银行cd中";
  const int full = pDC->GetTextExtent(text).cx;
  EXPECT_EQ(kr::widgetry::listctrl::FitText(pDC, text, full), text);
  for (int avail = 0; avail < full; ++avail) {
    const CString cut = kr::widgetry::listctrl::FitText(pDC, text, avail);
    ASSERT_GE(cut.GetLength(), 3) << avail;
    ASSERT_EQ(cut.Right(3), "...") << avail;
    const CString head = cut.Left(cut.GetLength() - 3);
    EXPECT_EQ(text.Left(head.GetLength()), head) << avail;
    // The head ends on a character boundary of the text: no lead byte is left alone.
    EXPECT_EQ(kr::widgetry::text::HeadOnBoundary(text, text.GetLength(), head.GetLength()), head.GetLength())
        << avail;
  }
  ::DeleteDC(dc);
}

}  // namespace
