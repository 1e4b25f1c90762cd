// The floating data box over a cut page in a visible main window: rows by kind, captions,
// the date split (checked in pixels), showing and hiding, collapsing at the corner, the
// drag kept inside the work area, keys passed on, and a capture of each kind.
#include <gtest/gtest.h>

#include <MarketRecords.h>
#include <ZetButton.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PublicData.h"
#include "frame/services/FrameServices.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "kr/ui_testinput.h"
#include "pages/ViewCutPage.h"
#include "pages/base/KqBaseView.h"
#include "pages/databox/BoxRows.h"
#include "pages/databox/CutPageBox.h"

namespace {

using namespace kr::quote::databox;

// Checks the data box from its row tables up to its painted pixels. The first test calls the row
// functions alone; the others build a main window with a cut page and hand texts, stock and kind
// to the box through SetData. The kind decides height, captions and date split, while the pinned
// and collapsed bits share the same flags word and must survive a change of kind. What is drawn is
// read back from the window surface after a forced repaint.
TEST(DataBoxRows, EachKindHasItsLinesHeightAndCaptions) {
  struct Case {
    const char* what;
    DWORD kind;
    // Lines drawn and rows of height are separate answers: without a kind bit ten lines are drawn
    // but the kind claims no rows.
    int lines, rows;
    const char* caption1;
    const char* caption3;
    const char* caption9;
  } cases[] = {
      {"K-line", kKindKLine, 18, 18, "开盘", "最低", "利息"},
      {"K-line with the layout bits above the kind", 0x204, 18, 18, "开盘", "最低", "利息"},
      {"index", kKindIndex, 8, 8, "指数", "手数", "利息"},
      {"fund", kKindFund, 20, 20, "开盘", "最低", "净值"},
      {"bond", kKindBond, 20, 20, "开盘", "最低", "利息"},
      {"trend with ticks", kKindTicks, 8, 8, "最新", "跳动量", "利息"},
      {"trend", kKindTrend, 10, 10, "最新", "均价", "利息"},
      {"no kind bit", 0x08, 10, 0, "最新", "均价", "利息"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LinesDrawn(c.kind), c.lines);
    EXPECT_EQ(RowsForKind(c.kind), c.rows);
    EXPECT_EQ(CaptionOf(0, c.kind), "时间");
    EXPECT_EQ(CaptionOf(1, c.kind), c.caption1);
    EXPECT_EQ(CaptionOf(3, c.kind), c.caption3);
    EXPECT_EQ(CaptionOf(9, c.kind), c.caption9);
  }
  int year = 0, day = 0;
  // The last four digits come back as one number, month times 100 plus day: 0412 gives 412, not a
  // day of 12.
  EXPECT_TRUE(SplitDate("20060412", kKindKLine, year, day));
  EXPECT_EQ(year, 2006);
  EXPECT_EQ(day, 412);
  EXPECT_FALSE(SplitDate("04121030", kKindKLine, year, day)) << "a month-day-time key is no date";
  EXPECT_FALSE(SplitDate("20060412", kKindTrend, year, day)) << "only the K-line kinds split";
  EXPECT_FALSE(SplitDate("2006-04-12", kKindKLine, year, day));
  // The text must be exactly eight digits; here there are nine, and above the dashes break the
  // rule.
  EXPECT_FALSE(SplitDate("200604123", kKindKLine, year, day));
}

// A window that records the keys it is handed.
class KeySink : public CWnd {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // Only plain key-downs are noted, so a system key shows up here only if the box has turned it
    // into one.
    if (msg == WM_KEYDOWN) keys.push_back({wParam, lParam});
    return CWnd::WindowProc(msg, wParam, lParam);
  }
  std::vector<std::pair<WPARAM, LPARAM>> keys;
};

// Holds one main window with a cut page filling part of it, and at most one box. The frame and the
// page delete themselves when their windows are destroyed, so they are raw pointers without a
// delete; the box is owned by the unique_ptr and has to go first.
class DataBox : public ::testing::Test {
 protected:
  void SetUp() override {
    // The public data outlives a single test, so it is set up only when its font entry is not
    // there yet.
    if (!GetZetPublicData()->GetFontEntry(2015)) GetZetPublicData()->Init();
    main = new CFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = main;
    page = new CViewCutPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 500), main, AFX_IDW_PANE_FIRST,
                             nullptr));
    page->OnInitialUpdate();
    kr::test::PumpPending();
  }
  void TearDown() override {
    // The box goes while its page and main window still exist, because it was created on both of
    // them.
    box.reset();
    CKqBaseView::SetActiveRootSource(nullptr);
    app.m_pMainWnd = nullptr;  // so that no quit message is posted when it goes
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    kr::test::PumpPending();
  }
  // Mode 0 makes a popup beside the page and mode 1 a child inside it. The returned pointer is
  // only borrowed: the fixture keeps the box, and a second call replaces it.
  CCutPageBox* MakeBox(BYTE childMode) {
    box = std::make_unique<CCutPageBox>(page, childMode);
    EXPECT_TRUE(box->Create(page, main, CCutPageBox::kClassName));
    return box.get();
  }
  // One static array is refilled on each call, so a result is good only until the next call. The
  // box is expected to keep its own copy of what it is given.
  static CStringArray* Texts(std::vector<const char*> values) {
    static CStringArray texts;
    texts.RemoveAll();
    for (const char* v : values) texts.Add(v);
    return &texts;
  }
  // Ten texts in row order, the time first; only this first one goes through the date split.
  static CStringArray& KLineTexts(const char* time = "20060412") {
    return *Texts({time, "10.50", "11.20", "10.10", "10.90", "12345", "1.2亿", "+3.20%", "1.5%", "0.12"});
  }
  CRect WindowRect() {
    CRect rc;
    box->GetWindowRect(&rc);
    return rc;
  }
  void Paint() {
    // RDW_UPDATENOW paints before the call returns, so the surface can be read straight after.
    box->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    kr::test::PumpPending();
  }
  // Pixels of the popup box whose colour passes the test, by row band of the client.
  template <class Pred>
  std::vector<CPoint> PixelsWhere(Pred pred, int top, int bottom) {
    std::vector<CPoint> out;
    CRect rc = WindowRect();
    // The band is cut to the window, so a caller may ask for more rows than the box has.
    for (int y = std::max(0, top); y < std::min<int>(rc.Height(), bottom); ++y)
      for (int x = 0; x < rc.Width(); ++x) {
        COLORREF c = kr::test::SurfacePixel(box->m_hWnd, x, y);
        // Unreadable pixels are skipped. The scan goes row by row, so the first point of the
        // result is in the topmost matching row, which the date test relies on.
        if (c != CLR_INVALID && pred(GetRValue(c), GetGValue(c), GetBValue(c))) out.emplace_back(x, y);
      }
    return out;
  }

  CWinApp app;
  CFrameWnd* main = nullptr;
  CViewCutPage* page = nullptr;
  std::unique_ptr<CCutPageBox> box;
};

TEST_F(DataBox, StartsPinnedAtThePageLeftAndTakesItsKindsHeight) {
  MakeBox(0);
  // Its pictures are the program's: the class cursor and the pin button's two padlocks.
  EXPECT_NE(::GetClassLongPtrA(box->m_hWnd, GCLP_HCURSOR), 0);
  for (UINT id : {CCutPageBox::kPinnedImage, CCutPageBox::kUnpinnedImage}) {
    HBITMAP bmp = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    EXPECT_NE(bmp, nullptr) << id;
    if (bmp) ::DeleteObject(bmp);
  }
  EXPECT_EQ(box->GetKindFlags(), kPinned);
  ASSERT_NE(box->GetPinButton(), nullptr);
  EXPECT_EQ(box->GetPinButton()->GetDlgCtrlID(), (int)CCutPageBox::kPinButtonId);
  EXPECT_FALSE(box->GetPinButton()->IsWindowVisible());
  CRect pageRect;
  page->GetWindowRect(&pageRect);
  // A popup is placed in screen coordinates: flush with the page's left edge and 30 pixels below
  // its top.
  EXPECT_EQ(WindowRect().left, pageRect.left);
  EXPECT_EQ(WindowRect().top, pageRect.top + 30);
  const int rowHeight = box->GetRowHeight();
  ASSERT_GT(rowHeight, 0);
  EXPECT_EQ(WindowRect().Width(), box->GetTextWidth() + 2);

  struct Case {
    int kind;
    int rows;
  } cases[] = {{4, 18}, {2, 10}, {0x10, 20}, {0x20, 20}, {1, 8}, {0x40, 8}};
  // The height is the kind's rows plus 2 pixels, so kind 4 gives 18 row heights plus 2. Running
  // the kinds on one box also shows that it grows and shrinks again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    box->SetData(KLineTexts(), nullptr, c.kind, page, nullptr);
    EXPECT_EQ(WindowRect().Height(), rowHeight * c.rows + 2);
    // The low byte of the flags is the kind alone and is replaced by each SetData, while the bits
    // above it are the box's own state.
    EXPECT_EQ(box->GetKindFlags() & 0xFF, (DWORD)c.kind);
    EXPECT_EQ(box->GetKindFlags() & kPinned, kPinned) << "the state bits stay";
  }
  box->SetData(KLineTexts(), nullptr, 0x204, page, nullptr);
  // Of 0x204 only the 4 may enter the flags; the 0x200 is dropped and must not mix with the state
  // bits.
  EXPECT_EQ(box->GetKindFlags(), kPinned | kKindKLine) << "a layout bit above the kind is not the collapsed state";

  box->OnPinButton();
  EXPECT_EQ(box->GetKindFlags() & kPinned, 0u);
  box->OnPinButton();
  EXPECT_EQ(box->GetKindFlags() & kPinned, kPinned);
}

TEST_F(DataBox, AnEmptyArrayHidesTheBoxAndTheNextTextsShowIt) {
  MakeBox(0);
  StockUserBlock stock;
  std::memcpy(stock.m_stockCode.m_code, "600000", 6);
  std::strcpy(stock.m_stockName, "浦发银行");
  box->SetData(KLineTexts(), &stock, 4, page, nullptr);
  EXPECT_TRUE(box->IsWindowVisible());
  EXPECT_EQ(box->GetTexts().GetSize(), 10);
  EXPECT_EQ(box->GetStock()->GetCode(), "600000");
  EXPECT_EQ(box->GetStock()->GetName(), "浦发银行") << "copied as a record, its own operations intact";

  // An empty array is the signal to hide, which is why it must not overwrite the texts held so
  // far.
  CStringArray none;
  box->SetData(none, nullptr, 4, page, nullptr);
  EXPECT_FALSE(box->IsWindowVisible());
  EXPECT_EQ(box->GetShowState(), CCutPageBox::kStateHidden);
  EXPECT_EQ(box->GetTexts().GetSize(), 10) << "the texts of before stay";
  box->SetData(KLineTexts(), nullptr, 4, page, nullptr);
  EXPECT_TRUE(box->IsWindowVisible());
  EXPECT_EQ(box->GetShowState(), CCutPageBox::kStateShown);

  // With the main window minimised nothing changes.
  main->ShowWindow(SW_MINIMIZE);
  box->SetData(*Texts({"1"}), nullptr, 1, page, nullptr);
  // The call passed one text and kind 1; ten texts and kind 4 show that it was ignored as a whole.
  EXPECT_EQ(box->GetTexts().GetSize(), 10);
  EXPECT_EQ(box->GetKindFlags() & 0xFF, 4u);
}

TEST_F(DataBox, AKLineDateIsDrawnAsYearAndAYellowMonthDay) {
  MakeBox(0);
  const int band = box->GetRowHeight() * 3;  // the caption, the time and a little more
  // Loose thresholds, because smoothed text edges are darker than the pure colour; the blue part
  // tells yellow from white.
  auto yellow = [](int r, int g, int b) { return r > 180 && g > 180 && b < 90; };
  auto white = [](int r, int g, int b) { return r > 180 && g > 180 && b > 180; };

  box->SetData(KLineTexts("20060412"), nullptr, 4, page, nullptr);
  Paint();
  std::vector<CPoint> day = PixelsWhere(yellow, 0, band);
  ASSERT_FALSE(day.empty()) << "the month-day in yellow";
  // The leftmost yellow pixel marks where the month-day begins, and the year has to lie left of
  // it.
  int dayLeft = day[0].x;
  for (const CPoint& p : day) dayLeft = std::min<int>(dayLeft, p.x);
  // The year stands left of it in the time colour, on the same line.
  const int dayTop = day[0].y;
  bool yearSeen = false;
  // Half a row from the top of the yellow text stays on the same line, so white text of the rows
  // below cannot pass for the year.
  for (const CPoint& p : PixelsWhere(white, dayTop, dayTop + box->GetRowHeight() / 2))
    if (p.x < dayLeft - 1) yearSeen = true;
  EXPECT_TRUE(yearSeen);

  std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(box->m_hWnd, (dir + "/databox_kline.png").c_str()));

  // A month-day-time key is drawn as it is: nothing yellow.
  box->SetData(KLineTexts("04121030"), nullptr, 4, page, nullptr);
  Paint();
  EXPECT_TRUE(PixelsWhere(yellow, 0, band).empty());
  // The same date in a trend box is not split either.
  box->SetData(KLineTexts("20060412"), nullptr, 2, page, nullptr);
  Paint();
  EXPECT_TRUE(PixelsWhere(yellow, 0, band).empty());
}

TEST_F(DataBox, FewerTextsThanLinesDrawTheRestEmptyAndEachKindIsCaptured) {
  MakeBox(0);
  std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  struct Case {
    int kind;
    const char* name;
    std::vector<const char*> texts;
  } cases[] = {
      {4, "kline_short", {"20060412", "10.50"}},
      {1, "index", {"0935", "3056.21", "+12.30", "152340", "998877", "1234亿"}},
      {0x10, "fund", {"20060412", "1.050", "1.120", "1.010", "1.090", "12345", "1.2亿", "+3.20%", "1.5%", "1.0870"}},
      {0x20, "bond", {"20060412", "99.50", "99.80", "99.40", "99.70", "5400", "5380万", "-0.10%", "0.2%", "1.52"}},
      {0x40, "ticks", {"0935", "10.52", "+0.12", "3", "120"}},
      {2, "trend", {"0935", "10.52", "+0.12", "10.47", "120", "34567", "3620万", "+1.15%", "0.8%"}},
  };
  auto lit = [](int r, int g, int b) { return r + g + b > 300; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> texts = c.texts;
    // One box takes the kinds in turn, so each picture also shows that nothing of the former kind
    // stays behind.
    box->SetData(*Texts(texts), nullptr, c.kind, page, nullptr);
    Paint();
    EXPECT_TRUE(kr::display::CaptureWindow(box->m_hWnd, (dir + "/databox_" + c.name + ".png").c_str()));
    if (c.kind == 4) {
      // Only the first two values are drawn: the value column is dark below them.
      const int rh = box->GetRowHeight();
      CRect rc = WindowRect();
      int lastValueRow = -1;
      // The value column, inside the frame drawn round the client area.
      for (const CPoint& p : PixelsWhere(lit, 3, rc.Height() - 3))
        if (p.x > rc.Width() * 2 / 3 && p.x < rc.Width() - 3) lastValueRow = std::max<int>(lastValueRow, p.y);
      // Five row heights leave some room round the two values, but a text further down the 18 rows
      // would go past them.
      EXPECT_LT(lastValueRow, rh * 5) << "nothing drawn past the second value";
    }
  }
}

TEST_F(DataBox, TheCornerCollapsesAndRestoresAtTheNewPlace) {
  MakeBox(0);
  box->SetData(KLineTexts(), nullptr, 4, page, nullptr);
  const CRect full = WindowRect();
  CRect client;
  box->GetClientRect(&client);
  // Five pixels in from the right and five down lies in the corner that collapses the box; a press
  // on the body starts a drag instead.
  box->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 5, 5));
  EXPECT_EQ(box->GetKindFlags() & kCollapsed, kCollapsed);
  EXPECT_EQ(WindowRect().Size(), CSize(30, 20));
  EXPECT_EQ(WindowRect().TopLeft(), full.TopLeft());
  Paint();
  std::string dir = kr::test::CaptureDir("../quote");
  EXPECT_TRUE(kr::display::CaptureWindow(box->m_hWnd, (dir + "/databox_collapsed.png").c_str()));

  // Moved while collapsed, so that restoring has to join the new position with the old size.
  box->SetWindowPos(nullptr, full.left + 40, full.top + 25, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The client area is read again because the collapsed box is only 30 pixels wide and its corner
  // has moved.
  box->GetClientRect(&client);
  // The right button works on the corner as well, and a press there on a collapsed box restores
  // it.
  box->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.right - 3, 3));
  EXPECT_EQ(box->GetKindFlags() & kCollapsed, 0u);
  EXPECT_EQ(WindowRect(), CRect(CPoint(full.left + 40, full.top + 25), full.Size()));
}

TEST_F(DataBox, ADraggedPopupStopsAtTheWorkAreaEdge) {
  MakeBox(0);
  box->SetData(KLineTexts(), nullptr, 4, page, nullptr);
  CRect work;
  GetFreeWorkArea(work);
  // With an empty work area the comparisons of edges below would mean nothing.
  ASSERT_FALSE(work.IsRectEmpty());
  box->SetWindowPos(nullptr, 300, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const CRect before = WindowRect();

  // A press on the body starts the caption drag; the pointer goes to the screen's left
  // edge, further than the box may follow.
  namespace ti = kr::ui::testinput;
  box->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 40));
  POINT start = ti::ClientPoint(box->m_hWnd, 10, 40);
  ti::ButtonDown(start);
  // The pointer moves in two steps, and together they go 10 pixels down, which is the vertical
  // shift expected of the box.
  ti::MoveTo({start.x - 100, start.y + 5});
  ti::MoveTo({2, start.y + 10});
  ti::ButtonUp({2, start.y + 10});
  kr::test::PumpPending();
  CRect after = WindowRect();
  // Checks the test's own setup. With the box at 300 and the press at 310, a pointer at 2 asks for
  // a left edge of -8, which lies outside a work area that begins at 0.
  ASSERT_LT(before.left + 2 - start.x, work.left) << "the pointer asks for more than the work area";
  EXPECT_EQ(after.left, work.left) << "stopped at the edge";
  EXPECT_EQ(after.top, before.top + 10);
  EXPECT_EQ(after.Size(), before.Size());

  // The rule itself, on each side.
  RECT want = {work.right - 10, work.bottom - 5, work.right - 10 + before.Width(), work.bottom - 5 + before.Height()};
  // WM_MOVING carries the proposed rectangle by address and the box corrects it in place. The
  // proposal leaves 10 by 5 pixels inside the work area, and it must come back whole with its size
  // unchanged.
  box->SendMessage(WM_MOVING, 0, (LPARAM)&want);
  EXPECT_EQ(CRect(want), CRect(CPoint(work.right - before.Width(), work.bottom - before.Height()), before.Size()));
}

TEST_F(DataBox, KeysGoOnToThePageWindow) {
  MakeBox(0);
  KeySink sink;
  LPCTSTR cls = AfxRegisterWndClass(0);
  ASSERT_TRUE(sink.CreateEx(0, cls, "sink", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0));
  // The box passes keys to the active root source, so the sink takes the page's place here.
  CKqBaseView::SetActiveRootSource(&sink);
  box->SendMessage(WM_KEYDOWN, VK_F5, 0);
  box->SendMessage(WM_SYSKEYDOWN, VK_F10, 0);
  ASSERT_EQ(sink.keys.size(), 2u);
  // The zero lParam that was sent does not arrive; the box hands the key on with this fixed value.
  EXPECT_EQ(sink.keys[0], (std::pair<WPARAM, LPARAM>{VK_F5, (LPARAM)0xFFFF0000u}));
  EXPECT_EQ(sink.keys[1].first, (WPARAM)VK_F10) << "a system key as a plain key-down";
  EXPECT_EQ(::GetFocus(), sink.m_hWnd);
  // Cleared before the sink is destroyed, so the shared setting does not point to a window that is
  // gone.
  CKqBaseView::SetActiveRootSource(nullptr);
  sink.DestroyWindow();
}

TEST_F(DataBox, AChildBoxLivesInThePageAndSurvivesItsPageGoing) {
  MakeBox(1);
  EXPECT_TRUE(box->IsChildMode());
  EXPECT_EQ(box->GetParent(), page);
  CRect rc;
  box->GetWindowRect(&rc);
  // The position of a child box is checked in the page's client coordinates: the same 30 pixels
  // down as the popup, with no offset from the screen.
  page->ScreenToClient(&rc);
  EXPECT_EQ(rc.TopLeft(), CPoint(0, 30));
  box->SetData(KLineTexts(), nullptr, 4, page, nullptr);
  Paint();
  std::string dir = kr::test::CaptureDir("../quote");
  EXPECT_TRUE(kr::display::CaptureWindow(main->m_hWnd, (dir + "/databox_child_on_page.png").c_str()));
  // Without a live page the box paints in the chart background: no stale view is read.
  auto* popup = new CCutPageBox(nullptr, 0);
  ASSERT_TRUE(popup->Create(nullptr, main, CCutPageBox::kClassName));
  CKqBaseView* gone = new CKqBaseView;
  ASSERT_TRUE(gone->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 50), main, 7, nullptr));
  // The box now remembers this view as its page, and the next line destroys it. The view deletes
  // itself with its window, so the repaint after that must not reach it through the old pointer.
  popup->SetData(KLineTexts(), nullptr, 4, gone, nullptr);
  gone->DestroyWindow();
  popup->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(kr::test::SurfacePixel(popup->m_hWnd, 4, 2), RGB(0, 0, 0)) << "the chart background";
  // This box is not held by the fixture, and a box does not delete itself with its window.
  delete popup;
}

}  // namespace
