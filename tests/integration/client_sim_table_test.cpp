// The live road of the quote table: the real client frame logged in to the local quote
// simulator of 5,000 stocks through the real communication library and manager, a quote
// table over all of them in the frame. The table lists every stock (its first screen at
// once, the rest a second later), but only the rows on screen are asked for and filled;
// the simulator's pushes change cells, which show the change mark for 2 seconds. The
// pictures before, during and after a push are kept for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <afxsock.h>
#include <afxwin.h>

#include "CommDataManager.h"
#include "KqBourseInfo.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/MainFrameParts.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "net/CodeTable.h"
#include "net/CommDispatch.h"
#include "tables/grid/GridPaintParts.h"
#include "tables/quote/KqGridTable.h"
#include "client_sim_fixture.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

constexpr int kStocks = 5000;

// The page frame of the table. The stocks that ride along with a request for pushes are
// the ones its page view hands over; a table's page view does not exist yet, so the frame
// hands the table's visible window itself, as that view would.
class TableFrame : public CKqChildFrame {
 public:
  int GetEveryStockData(StockList& stocks, int option, RequestList* requests, LengthList* lengths) override {
    CKqChildFrame::GetEveryStockData(stocks, option, requests, lengths);
    if (table && ::IsWindow(table->GetSafeHwnd())) table->GetStocks(&stocks, 2);
    return (int)stocks.GetSize();
  }
  CKqGridTable* table = nullptr;
};

// The table tests' window of the notification list: it counts the pushes that pass and
// keeps which requests were answered, by the asker's key and the request's index.
class Watcher : public clientsim::NotifyWindow {
 public:
  int pushes = 0;
  bool Answered(uint32_t key, int index) const {
    return std::find(answered.begin(), answered.end(), std::make_pair(key, index)) != answered.end();
  }

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent != kCommData || !rec.m_pData || rec.m_nReceived < (int)sizeof(DataHead)) return;
    const auto* head = reinterpret_cast<const DataHead*>(rec.m_pData);
    if (rec.m_pData[0] == 0x01 && rec.m_pData[1] == 0x0A)
      ++pushes;
    else
      answered.emplace_back(head->m_key, (int)head->m_index);
  }

 private:
  std::vector<std::pair<uint32_t, int>> answered;
};

qsim::Settings FiveThousandStocks() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.stocks = kStocks;
  // Pushes every second; the market moves only with the ticks the test posts.
  s.pushIntervalMs = 1000;
  return s;
}

class TableOnSimulator : public clientsim::ClientFixture<Watcher, TableFrame> {
 protected:
  // The main frame shown and the page frame maximised in it: the pictures are of the table.
  TableOnSimulator() : ClientFixture("TableOnSimulator", clientsim::kShownPage, FiveThousandStocks()) {}
  void TearDown() override {
    if (table) {
      UnregisterNotifyWindow(table);
      frame->table = nullptr;
      delete table;
    }
    ResetTableServices();
    ClientFixture::TearDown();
  }
  void Capture(const char* name) { clientsim::CaptureRedrawn(main, name, "../quote"); }
  // The window as it stands, without a repaint: the marks of a push are in it.
  void CaptureAsIs(const char* name) { clientsim::CaptureAsIs(main->m_hWnd, name, "../quote"); }
  // Every A-share stock of both exchanges, in code-table order.
  static std::vector<StockUserInfo*> AllStocks() {
    std::vector<StockUserInfo*> out;
    for (short id : {(short)0x1100, (short)0x1200}) {
      CKqBourseInfo* m = CKqBourseInfo::GetMarketByID(id);
      for (int i = 0; m && i < m->GetStockCount(); ++i) {
        StockUserInfo* s = const_cast<StockUserInfo*>(m->GetAt(i));
        if (s && (s->m_stockCode.m_marketType & 0x000F) == 1) out.push_back(s);
      }
    }
    return out;
  }
  std::string Text(int row, int col) { return (LPCTSTR)table->GetItemText(row, col); }
  // The last body row on screen.
  int LastShownRow() { return table->GetVisibleNonFixedCellRange().maxRow; }
  // Every body cell's text on screen, row by row.
  std::vector<std::string> Cells() {
    std::vector<std::string> out;
    for (int r = table->m_nFixedRows; r <= LastShownRow(); ++r)
      for (int c = 0; c < table->GetColumnCount(); ++c) out.push_back(Text(r, c));
    return out;
  }
  // A cell's pixels.
  std::vector<COLORREF> Pixels(int row, int col) {
    std::vector<COLORREF> out;
    CRect rc;
    if (!table->GetCellRect(row, col, &rc)) return out;
    CClientDC dc(table);
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) out.push_back(dc.GetPixel(x, y));
    return out;
  }
  static bool Has(const std::vector<COLORREF>& pixels, COLORREF colour) {
    return std::find(pixels.begin(), pixels.end(), colour) != pixels.end();
  }
  // Every signed figure on screen (现价, 涨幅%, 涨跌) is painted in the colour its marker asks
  // for and in no other tone: rises red, falls green, unchanged flat. 涨幅% keeps its sign on
  // screen, so its marker is also what a trader reads.
  void ExpectSignColours(const char* when) {
    const kq::grid::GridPalette palette = kq::grid::ReadGridPalette();
    const int percent = table->FindColumnIndex(10057);
    int checked = 0;
    for (int r = table->m_nFixedRows; r <= LastShownRow(); ++r) {
      for (WORD id : {(WORD)10049, (WORD)10057, (WORD)10050}) {
        const int c = table->FindColumnIndex(id);
        const std::string t = Text(r, c);
        if (t.size() < 2 || t == (LPCTSTR)CPublicData::ZetGetszEmptyText()) continue;
        const COLORREF want = t[0] == '+' ? palette.rise : t[0] == '-' ? palette.fall : palette.flat;
        const std::vector<COLORREF> px = Pixels(r, c);
        EXPECT_TRUE(Has(px, want)) << when << ": row " << r << " " << Text(0, c) << " \"" << t << "\"";
        for (COLORREF other : {palette.rise, palette.fall, palette.flat}) {
          if (other != want) {
            EXPECT_FALSE(Has(px, other)) << when << ": row " << r << " " << Text(0, c) << " \"" << t << "\"";
          }
        }
        ++checked;
      }
      const std::string p = Text(r, percent);
      if (!p.empty() && (p[0] == '+' || p[0] == '-')) {
        EXPECT_EQ(p[0], Text(r, table->FindColumnIndex(10049))[0]) << when << ": row " << r << " 涨幅% " << p;
      }
    }
    EXPECT_GT(checked, 0) << when;
  }

  // Logs in, waits for both code tables, and opens the table over all the stocks in the
  // frame's client area.
  void OpenTable() {
    LogIn();
    ASSERT_TRUE(PumpUntil([&] { return (int)AllStocks().size() == kStocks; }, 60000))
        << "stocks known: " << AllStocks().size();
    stocks = AllStocks();
    CRect client;
    frame->GetClientRect(&client);
    table = new CKqGridTable;
    table->m_bAutoDelete = 0;
    for (WORD id : {10073, 10058, 10047, 10049, 10057, 10048, 10050, 10051, 10053, 10054}) table->AddColumn(id);
    ASSERT_NE(table->Create(client, frame, AFX_IDW_PANE_FIRST), 0);
    DealInitDataParam setup;
    setup.dwFlags = TABLE_SETUP_COLUMNS;
    setup.nRows = 1;
    setup.nFixedRows = 1;
    table->SetupTable(&setup);
    CArray<StockUserInfo*, StockUserInfo*> list;
    for (StockUserInfo* s : stocks) list.Add(s);
    table->SetStocks(&list, (int)list.GetSize());
    DealInitDataParam rows;
    rows.dwFlags = TABLE_SETUP_STOCK_ROWS;
    table->SetupTable(&rows);
    frame->table = table;
    RegisterNotifyWindow(table);
    table->ShowWindow(SW_SHOW);
    kr::test::PumpPending();
    ASSERT_LT(table->GetRowCount(), 60) << "the first screen at once, not the 5,000";
    // The rest of the rows follow a second later. The checks start from the table as it
    // then stands, whenever a busy machine gets to the timer, so no row appears under them.
    ASSERT_TRUE(PumpUntil([&] { return table->m_nDelayTimer == 0; }));
    ASSERT_GE(table->GetRowCount(), kStocks) << "every stock has its row";
    const int shown = LastShownRow() - table->m_nFixedRows + 1;
    ASSERT_GT(shown, 10) << "rows on screen";
    ASSERT_LT(shown, 60) << "rows on screen";
  }
  // Asks for the rows on screen and waits for the answer to that request itself: the table
  // asks on its own too (when it is shown, when its rows change), and those answers, or a
  // push, may fill the rows first with what the market showed then.
  void RequestAndWait() {
    table->RequestData(0, 0, 0, 0);
    const uint32_t key = table->GetAskKey();
    const int index = table->GetLastRequestIndex();
    ASSERT_TRUE(PumpUntil([&] { return watcher.Answered(key, index); })) << sim.Dump();
    kr::test::PumpPending();
    ASSERT_TRUE(AllRowsFilled()) << sim.Dump();
  }
  // Every row on screen shows a price.
  bool AllRowsFilled() {
    const int price = table->FindColumnIndex(10049);
    for (int r = table->m_nFixedRows; r <= LastShownRow(); ++r)
      if (Text(r, price).empty()) return false;
    return true;
  }

  CKqGridTable* table = nullptr;
  std::vector<StockUserInfo*> stocks;
  bool frontmost = false;
};

TEST_F(TableOnSimulator, TheRowsOnScreenAreAskedAndFilledAndAPushMarksTheCellsItChanges) {
  ASSERT_NO_FATAL_FAILURE(OpenTable());
  const int seq = table->FindColumnIndex(10073), code = table->FindColumnIndex(10058),
            name = table->FindColumnIndex(10047);
  EXPECT_EQ(seq, 0);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(name, 2);
  EXPECT_EQ(Text(0, 0), "序");
  EXPECT_EQ(Text(0, 1), "代码");
  EXPECT_EQ(Text(0, 2), "名称");

  // Ten minutes into the session, so every stock on screen has traded.
  sim.server().PostTicks(600);
  ASSERT_NO_FATAL_FAILURE(RequestAndWait());
  const int last = LastShownRow();
  EXPECT_EQ(Text(last + 1, table->FindColumnIndex(10049)), "") << "only the rows on screen are asked for";
  for (int r = 1; r <= last; ++r) {
    const StockUserInfo* s = stocks[(size_t)r - 1];
    EXPECT_EQ(Text(r, seq), std::to_string(r));
    EXPECT_EQ(Text(r, code), (LPCTSTR)CPublicData::GetDispCode(&s->m_stockCode)) << r;
    EXPECT_EQ(Text(r, name), std::string(s->m_stockName, strnlen(s->m_stockName, sizeof s->m_stockName))) << r;
    for (int c = 3; c < table->GetColumnCount(); ++c) {
      EXPECT_FALSE(Text(r, c).empty()) << "row " << r << " column " << Text(0, c);
      const std::string t = Text(r, c);
      EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
          << "a figure, not the empty mark: row " << r << " " << Text(0, c) << " \"" << t << "\"";
    }
  }
  Capture("quote_table_live_before.png");
  ExpectSignColours("before");

  // The simulator's market moves; its next push of the rows on screen changes some cells,
  // which are painted at once in the highlight pair. While they are looked at the table's
  // frame counts as behind another, so a slow machine cannot see the marks go first.
  const auto ownFrameActive = TableServices().isOwnFrameActive;
  TableServices().isOwnFrameActive = [&](CKqGridTable* t) { return frontmost && ownFrameActive(t); };
  const kq::grid::GridPalette palette = kq::grid::ReadGridPalette();
  const std::vector<std::string> before = Cells();
  std::vector<std::string> after = before;
  for (int i = 0; i < 30 && after == before; ++i) {
    const int seen = watcher.pushes;
    sim.server().PostTicks(60);
    PumpUntil([&] { return watcher.pushes > seen; }, 3000);
    kr::test::PumpPending();
    after = Cells();
  }
  ASSERT_NE(after, before) << "no push changed the rows on screen; pushes " << watcher.pushes;
  ASSERT_EQ(after.size(), before.size()) << "the same rows on screen";
  ASSERT_NE(table->m_nRefreshTimer, 0u);
  std::vector<std::pair<int, int>> changed;
  const int cols = table->GetColumnCount();
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) changed.emplace_back(table->m_nFixedRows + (int)i / cols, (int)i % cols);
  ASSERT_FALSE(changed.empty());
  for (const auto& [r, c] : changed) EXPECT_GE(c, 3) << "a push changes figures only; row " << r;
  // Marked: in the highlight's text colour, none in the rise or fall colour.
  for (const auto& [r, c] : changed) {
    const std::vector<COLORREF> marked = Pixels(r, c);
    EXPECT_TRUE(Has(marked, palette.highlightText)) << "row " << r << " " << Text(0, c);
    EXPECT_FALSE(Has(marked, palette.rise) || Has(marked, palette.fall)) << "row " << r << " " << Text(0, c);
  }
  CaptureAsIs("quote_table_live_push.png");

  // The marks go with the 2-second refresh once the table's frame is in front: each cell
  // then looks as a fresh paint draws it, and the changes show in rise and fall colours.
  frontmost = true;
  ASSERT_TRUE(PumpUntil([&] { return table->m_nRefreshTimer == 0; }));
  kr::test::PumpPending();
  std::vector<std::vector<COLORREF>> cleared;
  for (const auto& [r, c] : changed) cleared.push_back(Pixels(r, c));
  CaptureAsIs("quote_table_live_after.png");
  table->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  int coloured = 0;
  for (size_t i = 0; i < changed.size(); ++i) {
    const auto [r, c] = changed[i];
    EXPECT_TRUE(cleared[i] == Pixels(r, c)) << "row " << r << " " << Text(0, c) << " still marked";
    coloured += Has(cleared[i], palette.rise) || Has(cleared[i], palette.fall);
  }
  EXPECT_GT(coloured, 0) << "rises and falls in their colours";
  ExpectSignColours("after the marks");
}

// A heading the server sorts: the table asks for its page of the market sorted by 涨幅%,
// the simulator answers the window, and the rows show that market's stocks in that order.
TEST_F(TableOnSimulator, AMarketSortedOnTheServerShowsItsTopRowsInOrder) {
  ASSERT_NO_FATAL_FAILURE(OpenTable());
  sim.server().PostTicks(600);
  PageViewInfo page{};
  page.m_nOptions = CKqGridTable::kSourceMarket;
  page.m_nMarket = 0x1101;
  table->SetPageInfo(&page);
  table->m_nPagingMode = 1;
  table->RebuildPages((int)table->m_ayStock.GetSize(), -1, 0);
  const int change = table->FindColumnIndex(10057), seq = table->FindColumnIndex(10073);
  table->m_nSortColumn = change;
  table->m_bSortAscending = 0;
  ASSERT_NO_FATAL_FAILURE(RequestAndWait());
  double previous = 1e9;
  for (int r = table->m_nFixedRows; r < table->GetRowCount(); ++r) {
    const StockUserInfo* s = table->GetRowStock(r);
    ASSERT_NE(s, nullptr) << r;
    EXPECT_EQ(s->m_stockCode.m_marketType, 0x1101) << "the market asked for; row " << r;
    EXPECT_EQ(Text(r, seq), std::to_string(r));
    const double value = std::strtod(Text(r, change).c_str(), nullptr);
    EXPECT_LE(value, previous) << "row " << r << " " << Text(r, change);
    previous = value;
  }
  EXPECT_GT(std::strtod(Text(1, change).c_str(), nullptr), 0.0) << "the top riser first";
  Capture("quote_table_live_sorted.png");
  ExpectSignColours("sorted");

  // The answer renewed the push subscription for the sorted rows; a push that changes them
  // sorts the page again.
  const int writes = table->GetCellWriteCount();
  for (int i = 0; i < 30 && table->GetCellWriteCount() == writes; ++i) {
    const int seen = watcher.pushes;
    sim.server().PostTicks(60);
    PumpUntil([&] { return watcher.pushes > seen; }, 3000);
    kr::test::PumpPending();
  }
  ASSERT_GT(table->GetCellWriteCount(), writes) << "no push changed the sorted rows";
  previous = 1e9;
  for (int r = table->m_nFixedRows; r < table->GetRowCount(); ++r) {
    const double value = std::strtod(Text(r, change).c_str(), nullptr);
    EXPECT_LE(value, previous) << "after the push, row " << r << " " << Text(r, change);
    previous = value;
  }
}

}  // namespace
