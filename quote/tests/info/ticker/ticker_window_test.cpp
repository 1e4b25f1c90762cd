// The ticker window on its own: what a press and release open in single- and double-click
// mode, a long drag that scrolls without opening, Escape, the hover pause of a tick, and
// the stocks it reports and asks for.
#include <gtest/gtest.h>

#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "info/ticker/ScollNewsCtrl.h"
#include "info/ticker/ScollSetSheet.h"
#include "CommRealTimeData.h"
#include "KqFilePath.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "net/CommDispatch.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

namespace {

using namespace kr::quote::ticker;

// The main frame's side: the addresses and stocks the ticker opens.
class Opener : public CWnd {
 public:
  // The link or address texts in the order they arrive, so a test compares both what was opened
  // and how often.
  std::vector<std::string> opened;
  // Borrowed from the fixture. While it is null, WM_APP falls through to the base class instead of
  // moving time.
  kr::ManualClock* clock = nullptr;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // Both commands carry a KqCurKeyInfo in lParam. Its text is copied into a string at once, so
    // nothing here depends on how long the sender keeps the object.
    if (m == JW_USER_DRAGDATA && (w == 4105 || w == 4096)) {
      opened.push_back((LPCSTR)reinterpret_cast<KqCurKeyInfo*>(l)->GetText());
      return 1;
    }
    // Fixed answers to two queries the ticker's owner can get: 1000 for 0x10002 and 2 for 0x10003.
    // Other wParam values of this message go to the base class.
    if (m == JW_USER_COMPILEDATA && (w == 0x10002 || w == 0x10003)) return w == 0x10002 ? 1000 : 2;
    // Lets time pass from inside the message queue. Click posts this between a move and a release,
    // so the clock advances while the press is still being handled.
    if (m == WM_APP && clock) {
      clock->Advance((uint64_t)w);
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

// Gives each test a fresh ticker with three items on a 300 pixel wide window, under a clock that
// moves only when told to. The settings and the s_ flags of the control outlive a single test, so
// SetUp or TearDown puts them back.
class TickerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is installed before any window exists, so code that reads the process clock during
    // creation already sees the manual one.
    kr::SetProcessClock(&clock);
    opener.clock = &clock;
    ASSERT_TRUE(opener.CreateEx(0, "STATIC", "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(parent.CreateEx(0, "STATIC", "status", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 40), nullptr, 0));
    // The settings are one shared object that the tests and menu commands change, so each test
    // starts by overwriting them with the defaults.
    Settings() = TickerSettings();
    Settings().mode = kSingleLine;  // nothing of its own: the test hands the items
    ticker = CScollNewsCtrl::CreateTicker(&parent, &opener, "", nullptr);
    ASSERT_NE(ticker, nullptr);
    ticker->MoveWindow(0, 0, 300, 26);
    std::vector<TickerItem> items(3);
    const char* links[] = {"http://a.example/1", "#none", "http://a.example/3"};
    // SetItems takes pointers, and these items are locals that end with SetUp. The tests therefore
    // read positions and fields through ticker->m_items, not through the items they handed over.
    std::vector<TickerItem*> ptrs;
    for (int i = 0; i < 3; ++i) {
      items[(size_t)i].text.Format("新闻条目第%d条", i + 1);
      items[(size_t)i].link = links[i];
      ptrs.push_back(&items[(size_t)i]);
    }
    ticker->SetItems(ptrs, -1);
    // These two checks fix the geometry the tests build on: the strip is wider than the window, so
    // there is something to scroll, yet the three items can be reached by a click at offset 0.
    ASSERT_GT(ticker->m_nExtent, 300) << "the content overflows the window";
    ASSERT_LT(ticker->m_items[2]->rect.right, 300) << "every item is in view at the start";
  }
  void TearDown() override {
    // The tickers go first, while the parent and opener windows they were created with still
    // exist.
    CScollNewsCtrl::DestroyAll();
    parent.DestroyWindow();
    opener.DestroyWindow();
    // The clock is a member of the fixture and dies with it, so the process must stop pointing at
    // it here.
    kr::SetProcessClock(nullptr);
    CScollNewsCtrl::s_bArmed = false;
    CScollNewsCtrl::s_bScrollAllowed = true;
  }
  // The x of the middle of item i, as drawn with the current offset.
  int XOf(int i) const {
    // The rect includes the gap that follows the item, so the gap is taken off before halving.
    // With left 0, right 100 and a gap of 20 the middle is 40; at an offset of 30 it is drawn at x
    // 10.
    const CRect& r = ticker->m_items[(size_t)i]->rect;
    return (r.left + r.right - Settings().gap) / 2 - ticker->m_nOffset;
  }
  // A press at x and a release at x + dx, with ms of clock time between.
  void Click(int x, int dx = 0, int ms = 0, bool escape = false) {
    // The rest of the gesture is posted before the press is sent. SendMessage runs the press
    // handler directly, and a handler that reads messages until the release finds them waiting in
    // order: move, time, then release or Escape. Sending the press first would leave it with
    // nothing to read.
    HWND h = ticker->m_hWnd;
    if (dx) ::PostMessage(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, 10));
    // This goes to the opener's window, so it takes effect only if the loop inside the press also
    // dispatches messages for other windows.
    if (ms) ::PostMessage(opener.m_hWnd, WM_APP, (WPARAM)ms, 0);
    if (escape)
      ::PostMessage(h, WM_KEYDOWN, VK_ESCAPE, 0);
    else
      ::PostMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(x + dx, 10));
    ::SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10));
  }

  // Declared before opener, which keeps a pointer to it, so it is destroyed after opener.
  kr::ManualClock clock{1000, 0};
  Opener opener;
  CWnd parent;
  // Not deleted by the fixture; TearDown leaves its end to DestroyAll.
  CScollNewsCtrl* ticker = nullptr;
};

TEST_F(TickerWindow, ClicksOpenWhatIsUnderThePointer) {
  // dx is the distance moved and ms the time held. The two drag rows both move 4 pixels left and
  // differ only in time, 150 against 50 ms, so it is the time that separates a scroll from a click
  // here.
  struct Case {
    int single;
    int item, dx, ms;
    bool escape;
    std::vector<std::string> want;
    const char* what;
  } cases[] = {
      {1, 0, 0, 0, false, {"http://a.example/1"}, "a click opens the link"},
      {1, 1, 0, 0, false, {}, "a link beginning with # opens nothing"},
      {1, 2, 0, 0, false, {"http://a.example/3"}, "the third item"},
      {1, 0, 0, 0, true, {}, "Escape cancels"},
      {1, 0, -4, 150, false, {}, "a drag of 150 ms scrolls without opening"},
      {1, 0, -4, 50, false, {"http://a.example/1"}, "a quick drag still opens"},
      {0, 0, 0, 0, false, {}, "double-click mode: the first click arms"},
  };
  for (const Case& c : cases) {
    Settings().singleClick = c.single;
    // The flag is static, so a click that arms it would otherwise turn the next case into a second
    // click.
    CScollNewsCtrl::s_bArmed = false;
    ticker->RecalcLayout();
    opener.opened.clear();
    // XOf allows for the current offset, so a case still hits its item after an earlier drag has
    // moved the strip.
    Click(XOf(c.item), c.dx, c.ms, c.escape);
    EXPECT_EQ(opener.opened, c.want) << c.what;
  }
  // Double-click mode: every second click opens, however far apart.
  Settings().singleClick = 0;
  // The last row of the table left the ticker armed; without this reset the next click would open.
  CScollNewsCtrl::s_bArmed = false;
  opener.opened.clear();
  ticker->RecalcLayout();
  Click(XOf(0));
  // A minute between the two clicks shows that arming does not expire. The first click is on item
  // 0 and the second on item 2, and it is item 2 that opens. The third click arms again and the
  // fourth opens item 0, hence the order 3, 1 in the result.
  clock.Advance(60000);
  Click(XOf(2));
  Click(XOf(0));
  Click(XOf(0));
  EXPECT_EQ(opener.opened, (std::vector<std::string>{"http://a.example/3", "http://a.example/1"}));
}

TEST_F(TickerWindow, ADragMovesTheStripAndSetsTheDirection) {
  // Direction 2 is already the forward one, so the first drag must leave it alone and the second,
  // to the right, must turn it into 3.
  Settings().direction = 2;
  ticker->RecalcLayout();
  // Pressed at 100 and released at 60, the strip moves 40 pixels. The later drag from 100 to 130
  // takes 30 of them back, which leaves 10.
  Click(100, -40, 200);
  EXPECT_EQ(ticker->m_nOffset, 40) << "the strip follows the pointer";
  EXPECT_EQ(Settings().direction, 2) << "moving left scrolls forward";
  Click(100, 30, 200);
  EXPECT_EQ(ticker->m_nOffset, 10);
  EXPECT_EQ(Settings().direction, 3);
}

TEST_F(TickerWindow, HoveringAnItemPausesTheTicks) {
  ticker->RecalcLayout();
  ticker->m_nOffset = 100;
  // Worked out after the offset is set, since XOf subtracts it, and then turned into screen
  // coordinates, which SetCursorPos expects.
  CPoint over(XOf(1), 10);
  ticker->ClientToScreen(&over);
  ::SetCursorPos(over.x, over.y);
  const int start = ticker->m_nOffset;
  // A tick acts on the flag the previous tick left and looks at the pointer afterwards. So the
  // first tick still moves, and the second stands still.
  ticker->Tick();  // moves once, then finds the pointer over an item
  ticker->Tick();
  EXPECT_EQ(ticker->m_nOffset, start + Settings().step);
  EXPECT_FALSE(CScollNewsCtrl::s_bScrollAllowed);
  ::SetCursorPos(2000, 2000);
  // By the same order this tick only lifts the pause, and the one after it moves. Four ticks have
  // then added two steps.
  ticker->Tick();
  EXPECT_TRUE(CScollNewsCtrl::s_bScrollAllowed);
  ticker->Tick();
  EXPECT_EQ(ticker->m_nOffset, start + 2 * Settings().step);

  // Manual scrolling: 5 forward, 4 backward by its own step, -1 back to the automatic one.
  ticker->StartManualScroll(10, 5);
  // The manual step replaces the automatic one: the offset grows by 10, not by 10 plus the step.
  ticker->Tick();
  EXPECT_EQ(ticker->m_nOffset, start + 2 * Settings().step + 10);
  ticker->StartManualScroll(10, 4);
  // Two ticks back at 10 each turn the +10 into -10.
  ticker->Tick();
  ticker->Tick();
  EXPECT_EQ(ticker->m_nOffset, start + 2 * Settings().step - 10);
  // With -1 the 10 is not used; the next tick adds the step from the settings again.
  ticker->StartManualScroll(10, -1);
  ticker->Tick();
  EXPECT_EQ(ticker->m_nOffset, start + 3 * Settings().step - 10);
}

TEST_F(TickerWindow, AnEmptyTickerPaintsAndOpensNothing) {
  ticker->SetItems({}, -1);
  EXPECT_EQ(ticker->m_nExtent, 0);
  // RDW_UPDATENOW paints before the call returns, so the piece count read next belongs to this
  // empty strip.
  ticker->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(ticker->m_nPaintedPieces, 0);
  opener.opened.clear();
  // A plain x, because XOf needs an item to aim at.
  Click(20);
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(TickerWindow, ReportsAndAsksForItsBlocksStocks) {
  // The block holds pointers to these two locals, so they must be taken out again before the test
  // returns; TearDown destroys the ticker only after they are gone.
  StockUserInfo a, b;
  a.m_stockCode.m_marketType = 0x1101;
  std::memcpy(a.m_stockCode.m_code, "600000", 6);
  b.m_stockCode.m_marketType = 0x1201;
  std::memcpy(b.m_stockCode.m_code, "000001", 6);
  ticker->m_block.m_ayStock.Add(&a);
  ticker->m_block.m_ayStock.Add(&b);
  CArray<CodeInfo*, CodeInfo*> codes;
  // The array is filled with pointers and the count is returned. The check on codes[1] compares
  // addresses: it must be b's own code, not a copy.
  EXPECT_EQ(ticker->SendMessage(JW_USER_COMPILEDATA, 7, (LPARAM)&codes), 2);
  ASSERT_EQ(codes.GetSize(), 2);
  EXPECT_EQ(codes[1], &b.m_stockCode);
  // The two bytes work both ways: the first carries in the index 5, which comes back in ask[2],
  // and afterwards the pair holds the 16-bit length of the request.
  BYTE io[2] = {5, 0};
  auto* ask = reinterpret_cast<char*>(ticker->SendMessage(JW_USER_COMPILEDATA, 3, (LPARAM)io));
  ASSERT_NE(ask, nullptr);
  uint16_t length, type, count;
  std::memcpy(&length, io, 2);
  std::memcpy(&type, ask, 2);
  std::memcpy(&count, ask + 16, 2);
  // 44 bytes in all. b's 8-byte code is expected at byte 28 and so ends at 36, which means the
  // request runs 8 bytes past it.
  EXPECT_EQ(length, 28 + 16);
  EXPECT_EQ(type, 0x0A03);
  EXPECT_EQ(ask[2], 5);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::memcmp(ask + 28, &b.m_stockCode, 8), 0);
  // The request is handed over to the caller, who frees it as an array of char.
  delete[] ask;
  ticker->m_block.m_ayStock.RemoveAll();
}

TEST_F(TickerWindow, AQuotePushRedrawsItsStockItemInPlace) {
  StockUserInfo a, b;
  for (StockUserInfo* s : {&a, &b}) {
    s->m_stockCode.m_marketType = 0x1101;
    // Prices are whole thousandths: against 10000 the pushed 10500 reads as 10.50 and a change of
    // +0.50.
    s->m_prevClose = 10000;
  }
  std::memcpy(a.m_stockCode.m_code, "600000", 6);
  std::memcpy(b.m_stockCode.m_code, "600001", 6);
  std::strcpy(a.m_stockName, "浦发模拟");
  std::strcpy(b.m_stockName, "模拟二号");
  // Three fields give three equal cells per item, which the cell arithmetic below divides by. The
  // list is shared, so the test puts it back at its end.
  ShownFields() = {10047, 10049, 10050};
  std::vector<TickerItem> items(2);
  items[0].data = &a, items[0].text = "浦发模拟", items[0].image = 0;
  items[1].data = &b, items[1].text = "模拟二号", items[1].image = 0;
  ticker->SetItems({&items[0], &items[1]}, -1);
  const CRect before = ticker->m_items[1]->rect;
  // Reads the strip row by row, so pixel (x, y) sits at y times the extent plus x. Two snapshots
  // compare only while the extent stays the same.
  const auto strip = [&] {
    std::vector<COLORREF> px;
    for (int y = 0; y < ticker->m_rcClient.Height(); ++y)
      for (int x = 0; x < ticker->m_nExtent; ++x) px.push_back(ticker->m_stripDC.GetPixel(x, y));
    return px;
  };
  // Marks where nothing should be drawn again: the first stock, the second's icon and name,
  // the blank after the last item. A strip or an item drawn whole would wipe them.
  const COLORREF mark = RGB(1, 2, 3);
  const int y = ticker->m_rcClient.Height() / 2;
  const int marks[] = {ticker->m_items[0]->rect.CenterPoint().x, before.left + 2, before.left + kImageWidth + 2,
                       ticker->m_nExtent - 2};
  for (int x : marks) ticker->m_stripDC.SetPixel(x, y, mark);
  // Taken after the marks are set, so that they do not count as changes.
  const std::vector<COLORREF> drawn = strip();
  // One record of the second stock, price 10.50, and a count that claims more than is there.
  const int body = CommRealTimeData::BodySizeOf(0x1101);
  // Room for exactly one record: a 20-byte head, 32 fixed bytes that begin with the stock code,
  // and the body. The handler has to stop at the end of the data rather than trust the count of 5.
  // The price at 44 lies 12 bytes into the body.
  std::vector<BYTE> push(20 + 32 + (size_t)body);
  const uint16_t type = 0x0A03;
  const int32_t count = 5, price = 10500;
  std::memcpy(push.data(), &type, 2);
  std::memcpy(push.data() + 16, &count, 4);
  std::memcpy(push.data() + 20, &b.m_stockCode, 8);
  std::memcpy(push.data() + 20 + 44, &price, 4);
  CNI_ReceiveData rec{};
  rec.m_lKind = kCommComplete;
  rec.m_pData = push.data();
  // Equal totals mark the data as fully received.
  rec.m_nTotal = rec.m_nReceived = (DWORD)push.size();
  ticker->SendMessage(g_nNotifyMessage, 0, (LPARAM)&rec);
  EXPECT_STREQ((LPCSTR)ticker->m_items[1]->fields[10049], "+10.50");
  EXPECT_STREQ((LPCSTR)ticker->m_items[1]->fields[10050], "+0.50");
  EXPECT_EQ(ticker->m_items[0]->fields.count(10049), 0u) << "the other stock waits for its quote";
  EXPECT_EQ(ticker->m_items[1]->rect, before) << "redrawn where it is";
  // What changed in the strip lies in the item's price and change cells, right of its icon
  // and name; the first stock is untouched.
  const std::vector<COLORREF> after = strip();
  // Without gap and icon the width splits into three cells. For a width of 200, a gap of 20 and an
  // icon of 18, a cell is 54 wide and the allowed range starts 72 pixels into the item.
  const int cell = (before.Width() - Settings().gap - kImageWidth) / 3;
  const int from = before.left + kImageWidth + cell, to = before.right - Settings().gap;
  int changed = 0, outside = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] == drawn[i]) continue;
    ++changed;
    // Undoes the row-by-row order: with an extent of 500, index 1203 is row 2, x 203.
    const int x = (int)(i % (size_t)ticker->m_nExtent);
    outside += x < from || x >= to;
  }
  EXPECT_GT(changed, 0) << "the new price is drawn";
  EXPECT_EQ(outside, 0);
  for (int x : marks) EXPECT_EQ(ticker->m_stripDC.GetPixel(x, y), mark) << x;
  ShownFields() = ParseFieldText("", 0);
}

TEST_F(TickerWindow, FloatsAndScrollsUpwardsInManyLines) {
  // Command 5 toggles floating: here it lifts the ticker off the status line, and the same command
  // docks it again at the end.
  ticker->OnMenuCommand(5);
  ASSERT_TRUE(::IsWindow(ticker->m_hWnd));
  EXPECT_TRUE(Settings().mode & kFloating);
  EXPECT_TRUE(ticker->GetExStyle() & WS_EX_TOPMOST);
  EXPECT_FALSE(ticker->GetStyle() & WS_CHILD);
  EXPECT_NE(ticker->GetParent(), &parent) << "owned by the hidden window, off the status line";
  // Picking many lines has to clear the single-line bit, while floating stays on for the size
  // checks below.
  ticker->OnMenuCommand(4);
  EXPECT_TRUE(Settings().mode & kMultiLine);
  EXPECT_FALSE(Settings().mode & kSingleLine);
  CRect rc;
  ticker->GetWindowRect(&rc);
  EXPECT_EQ(rc.Width(), 400);
  EXPECT_EQ(ticker->m_rcClient.top, 20) << "the caption strip above the lines";
  ASSERT_GT(ticker->m_nExtent, 0);
  const int start = ticker->m_nOffset;
  ticker->Tick();
  EXPECT_EQ(ticker->m_nOffset, start + Settings().step) << "the offset runs along y";
  // Painted at once, so the capture shows the state after the tick.
  ticker->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const std::string dir = kr::test::CaptureDir("Quoteboard");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(ticker->m_hWnd, (dir + "/ticker_floating_multiline.png").c_str()));
  ticker->OnMenuCommand(5);
  EXPECT_EQ(ticker->GetParent(), &parent) << "docked again in its first parent";
  EXPECT_FALSE(Settings().mode & kFloating);
}

TEST_F(TickerWindow, TheSettingsSheetKeepsWhatCancelLeavesButLaysOutOnlyAfterOk) {
  CWinApp app("ticker_sheet_test");
  const CString profile = CKqFilePath::GetPath(4) + "ticker_sheet_test.ini";
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(profile, &native));
  // A file left by an interrupted run could otherwise satisfy the profile checks.
  std::filesystem::remove(native);
  // Only a pointer into profile's buffer. app was declared first and so outlives profile, which is
  // why the pointer is cleared at the end.
  app.m_pszProfileName = profile;
  Settings().period = 0;
  ticker->RecalcLayout();
  // One row of the strip in the old text colour, the reference for both passes.
  std::vector<COLORREF> drawn;
  for (int x = 0; x < ticker->m_nExtent; ++x) drawn.push_back(ticker->m_stripDC.GetPixel(x, 12));
  const COLORREF red = RGB(255, 0, 0);

  // Cancel has to come first: it must leave the strip as it was, while OK redraws it. The passes
  // pick different colours, blue 1 and blue 0, so OK cannot pass on what Cancel stored.
  for (int ok : {0, 1}) {
    // Both answers are queued before the menu command, which returns only after the dialogs are
    // closed. PickColour opens the colour dialog from within the first handler, so the second
    // answer is used while the first still runs.
    kr::UiScript script;
    script.Dialog([&](HWND sheetWnd) {
      auto* sheet = dynamic_cast<CScollSetSheet*>(CWnd::FromHandlePermanent(sheetWnd));
      ASSERT_NE(sheet, nullptr);
      // Checked in the first pass only; by the second the stored period is 51.
      if (!ok) { EXPECT_EQ(sheet->m_page.m_speed.GetPos(), 50) << "a stored 0 opens as 51"; }
      sheet->m_page.PickColour(CSetProperty::kTextSwatch);
      ::PostMessageA(sheetWnd, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
    });
    script.Dialog([&](HWND colour) {
      ::SetDlgItemTextA(colour, COLOR_RED, "255");
      ::SetDlgItemTextA(colour, COLOR_GREEN, "0");
      ::SetDlgItemTextA(colour, COLOR_BLUE, ok ? "0" : "1");
      ::SendMessageA(::GetDlgItem(colour, IDOK), BM_CLICK, 0, 0);
    });
    ticker->OnMenuCommand(20);
    // Nothing pending means that both dialogs really appeared.
    EXPECT_EQ(script.Pending(), 0u);
    // Either way the choice is in the settings and in the profile.
    BYTE* bytes = nullptr;
    UINT length = 0;
    ASSERT_TRUE(app.GetProfileBinary("ZetDynNews", "ZetDynNews", &bytes, &length));
    TickerSettings stored;
    EXPECT_TRUE(Decode(bytes, length, stored));
    // GetProfileBinary allocates the buffer and leaves freeing it to the caller.
    delete[] bytes;
    EXPECT_EQ(stored.period, 51);
    EXPECT_EQ((COLORREF)stored.textColour, ok ? red : RGB(255, 0, 1));
    EXPECT_EQ((COLORREF)Settings().textColour, ok ? red : RGB(255, 0, 1));
    // The strip takes the new text colour only when OK lays the ticker out again.
    int same = 0;
    for (int x = 0; x < ticker->m_nExtent; ++x) same += ticker->m_stripDC.GetPixel(x, 12) == drawn[(size_t)x];
    if (ok)
      EXPECT_LT(same, ticker->m_nExtent);
    else
      EXPECT_EQ(same, ticker->m_nExtent);
  }
  app.m_pszProfileName = nullptr;
  std::filesystem::remove(native);
}

}  // namespace
