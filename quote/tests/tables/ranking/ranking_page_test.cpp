// The composite ranking page: the one request its first table builds (N from the page's
// height), an answer split per ranking into the nine tables, answers cut short or out of
// line, the refresh timer only with the amount ranking, the value texts of the four
// formats in both data modes, the focus moving from table to table, and a page read back
// from its record beside the first, each with its own tables.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "KqBase.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "market_fixture.h"
#include "net/CommDispatch.h"
#include "kr/uiscript.h"
#include "pages/views/ViewMulti.h"
#include "tables/columns/jwTableColume.h"
#include "tables/ranking/ZetGridTableSpe.h"
#include "win/winuser_menu.h"

namespace {

namespace rk = kr::quote::ranking;

int OldMode() { return 1; }
int NewMode() { return 0; }

uint16_t U16(const char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// The page frame that keeps the commands a menu gave it.
class CommandFrame : public CChildFrame {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam == 0) commands.push_back(LOWORD(wParam));
    return CChildFrame::OnCommand(wParam, lParam);
  }
  std::vector<UINT> commands;
};

class RankingPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static std::vector<std::string> codes, names;
    std::vector<sysbench_test::Instrument> records;
    for (int i = 0; i < 30; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "6001%02d", i);
      codes.emplace_back(text);
      std::snprintf(text, sizeof text, "排名%02d", i);
      names.emplace_back(text);
    }
    for (int i = 0; i < 30; ++i) records.push_back({0x1101, codes[i].c_str(), names[i].c_str()});
    sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}}, records);
    // The chart settings' colours, which the tables paint with.
    if (CPublicData* settings = GetZetPublicData(); settings && !settings->GetColorEntry(rk::kAmountColour))
      settings->Init();
  }
  void SetUp() override {
    CZetGridTableSpe::s_oldDataMode = &OldMode;
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
    app.m_pMainWnd = main;
    frame = new CommandFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), main));
    frame->MDIActivate();
    view = new CViewMulti;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 600), frame, AFX_IDW_PANE_FIRST,
                             nullptr));
    view->OnInitialUpdate();
    frame->AddPageView(view);
    frame->SetActiveView(view, FALSE);
    PageViewInfo info;
    info.m_nPageType = 272;
    info.m_nOptions = 0x14A;
    info.m_nMarket = 0x1101;
    view->BuildMultiChartLayout(RUNTIME_CLASS(CZetGridTableSpe), 27346, (long)(INT_PTR)&info, 0);
    view->MoveWindow(0, 0, 880, 600);
  }
  void TearDown() override {
    CZetGridTableSpe::s_oldDataMode = &IsOldDataMode;
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
  }
  CZetGridTableSpe* Table(int slot) { return view->GetRankSlot(slot).table; }
  // An answer of the page's last request: n entries per ranking of mask; entry e of
  // ranking bit b is stock (b + e) % 30 with value 1000 × (e + 1).
  std::vector<char> Answer(int16_t mask, int16_t n, int16_t minutes, int perKind = -1) {
    std::vector<char> out(24, 0);
    const uint16_t type = 0x0205;
    std::memcpy(out.data(), &type, 2);
    out[2] = (char)GetPacketIndex(0);
    std::memcpy(out.data() + 16, &mask, 2);
    std::memcpy(out.data() + 18, &n, 2);
    std::memcpy(out.data() + 22, &minutes, 2);
    const int entries = perKind < 0 ? n : perKind;
    for (int b = 0; b < 9; ++b) {
      if (!(mask & (1 << b))) continue;
      for (int e = 0; e < entries; ++e) {
        char entry[16] = {};
        const uint16_t market = 0x1101;
        std::memcpy(entry, &market, 2);
        std::snprintf(entry + 2, 7, "6001%02d", (b + e) % 30);
        const int32_t price = 1000 + e, value = 1000 * (e + 1);
        std::memcpy(entry + 8, &price, 4);
        std::memcpy(entry + 12, &value, 4);
        out.insert(out.end(), entry, entry + 16);
      }
    }
    return out;
  }
  void Deliver(const std::vector<char>& bytes, size_t size) {
    CNI_ReceiveData rec{};
    rec.m_nSize = sizeof rec;
    rec.m_lKind = 4;
    rec.m_nTotal = rec.m_nReceived = (DWORD)size;
    rec.m_pData = reinterpret_cast<const BYTE*>(bytes.data());
    view->OnCommNotify(0, (LPARAM)&rec);
  }
  void Deliver(const std::vector<char>& bytes) { Deliver(bytes, bytes.size()); }
  std::vector<int> Rows() {
    std::vector<int> out;
    for (int i = 0; i < 9; ++i) out.push_back(Table(i)->GetDataRowCount());
    return out;
  }
  static std::string FirstCode(CZetGridTableSpe* t) {
    StockUserInfo* s = t->GetStockAt(t->GetFixedRowCount());
    return s ? std::string(s->m_stockCode.m_code, 6) : std::string();
  }

  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  CommandFrame* frame = nullptr;
  CViewMulti* view = nullptr;
};

TEST_F(RankingPage, TheFirstTableAsksAllNineRankingsForAsManyRowsAsAThirdOfThePageHolds) {
  ASSERT_TRUE(view->IsMultiType(0x100));
  for (int i = 0; i < 9; ++i) ASSERT_NE(Table(i), nullptr) << i;
  CRect client;
  view->GetClientRect(&client);
  ASSERT_EQ(client.Height(), 600);
  short length = 0;
  char* request = Table(0)->GetRequestData(nullptr, 7, &length, 0x1101, nullptr, nullptr, nullptr);
  ASSERT_NE(request, nullptr);
  ASSERT_EQ(length, 36);
  const std::vector<uint16_t> words{U16(request), U16(request + 8), U16(request + 16), U16(request + 18),
                                    U16(request + 20), U16(request + 22), U16(request + 24), U16(request + 26)};
  EXPECT_EQ(words, (std::vector<uint16_t>{0x0205, 0x1101, 2, 0, 0x1101, 8, 511, 0}));
  EXPECT_EQ(request[2], 7);
  uint32_t key;
  std::memcpy(&key, request + 4, 4);
  EXPECT_EQ(key, Table(0)->GetAskKey());
  delete[] request;
  // An option with bit 0x40 asks for 0x1301; a table without its ranking asks nothing.
  request = Table(0)->GetRequestData(nullptr, 7, &length, 0x1141, nullptr, nullptr, nullptr);
  EXPECT_EQ(U16(request + 8), 0x1301);
  EXPECT_EQ(U16(request + 20), 0x1301);
  delete[] request;
  CZetGridTableSpe loose;
  EXPECT_EQ(loose.GetRequestData(nullptr, 7, &length, 0x1101, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(rk::RowLimitFor(600, 21), 8);
  EXPECT_EQ(rk::RowLimitFor(60, 21), 9) << "too low a page asks the default";
  EXPECT_EQ(rk::RowLimitFor(0, 21), 9);
}

TEST_F(RankingPage, AnAnswerIsSplitPerRankingAndItsMinutesNameTheFastRankings) {
  Deliver(Answer(0x1FF, 20, 5));
  EXPECT_EQ(view->GetRankAnswers(), 1);
  // 20 entries each, N = 8 rows each; pane order is not bit order.
  EXPECT_EQ(Rows(), std::vector<int>(9, 8));
  const int bitOfPane[9] = {0, 2, 4, 1, 3, 5, 6, 7, 8};
  for (int pane = 0; pane < 9; ++pane) {
    char code[8];
    std::snprintf(code, sizeof code, "6001%02d", bitOfPane[pane]);
    EXPECT_EQ(FirstCode(Table(pane)), code) << pane;
  }
  EXPECT_STREQ(view->GetRankSlot(1).title, "5分钟涨幅排名");
  EXPECT_STREQ(view->GetRankSlot(4).title, "5分钟跌幅排名");
  EXPECT_STREQ(view->GetRankSlot(0).title, "今日涨幅排名");
  EXPECT_TRUE(view->IsRankTimerRunning());
  EXPECT_EQ(view->GetRankState(), 2);
  // Minutes 0 give back the plain titles.
  Deliver(Answer(0x1FF, 3, 0));
  EXPECT_STREQ(view->GetRankSlot(1).title, "快速涨幅排名");
  EXPECT_STREQ(view->GetRankSlot(4).title, "快速跌幅排名");
  EXPECT_EQ(Rows(), std::vector<int>(9, 3));
}

TEST_F(RankingPage, WithoutTheAmountRankingNoTimerStartsAndTheStateStays) {
  Deliver(Answer(0x0FF, 4, 5));
  EXPECT_EQ(view->GetRankAnswers(), 1);
  EXPECT_EQ(Table(0)->GetDataRowCount(), 4);
  EXPECT_EQ(Table(8)->GetDataRowCount(), 0);
  EXPECT_FALSE(view->IsRankTimerRunning());
  EXPECT_EQ(view->GetRankState(), 1);
}

TEST_F(RankingPage, AnswersCutShortOrOutOfLineAreReadOnlyWithinTheirBytes) {
  struct Case {
    const char* what;
    int16_t mask, n;
    int perKind;   // entries really in the answer per ranking
    int cut;       // bytes dropped from the end
    bool counted;
    std::vector<int> rows;
  };
  const std::vector<Case> cases = {
      // The count says 6, the bytes hold 18 entries: the first three rankings' 6 each.
      {"count above the entries", 0x1FF, 6, 2, 0, true, {6, 6, 0, 6, 0, 0, 0, 0, 0}},
      {"cut inside an entry", 0x003, 4, 4, 8, true, {4, 0, 0, 3, 0, 0, 0, 0, 0}},
      {"a huge count", 0x001, 30000, 3, 0, true, {3, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"mask 0", 0x000, 4, 4, 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"negative mask", (int16_t)0x8001, 4, 4, 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"negative count", 0x001, -3, 0, 0, true, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    std::vector<char> answer = Answer(c.mask, c.n, 5, c.perKind);
    Deliver(answer, answer.size() - (size_t)c.cut);
    EXPECT_EQ(view->GetRankAnswers(), c.counted ? 1 : 0) << c.what;
    EXPECT_EQ(Rows(), c.rows) << c.what;
  }
  TearDown();
  SetUp();
  // An answer to an earlier request, another type, a part of an answer: not this page's.
  std::vector<char> stale = Answer(0x1FF, 2, 5);
  stale[2] = (char)(GetPacketIndex(0) + 1);
  Deliver(stale);
  std::vector<char> other = Answer(0x1FF, 2, 5);
  other[0] = 0x04;
  Deliver(other);
  std::vector<char> head = Answer(0x1FF, 2, 5);
  Deliver(head, 20);
  EXPECT_EQ(view->GetRankAnswers(), 0);
  EXPECT_EQ(Rows(), std::vector<int>(9, 0));
}

TEST_F(RankingPage, DownAtATablesLastRowGoesToTheTableBelowAndUpComesBack) {
  Deliver(Answer(0x1FF, 5, 5));
  CZetGridTableSpe* top = Table(0);
  CZetGridTableSpe* below = Table(3);
  top->SetFocus();
  top->SetFocusCell(top->GetRowCount() - 1, 1);
  top->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(view->GetCurrentGrid(), below);
  EXPECT_FALSE(top->GetFocusCell().IsValid());
  EXPECT_EQ(below->GetFocusCell().row, below->GetFixedRowCount());
  EXPECT_EQ(below->GetFocusCell().col, 1);
  below->SendMessage(WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(view->GetCurrentGrid(), top);
  EXPECT_EQ(top->GetFocusCell().row, top->GetRowCount() - 1);
  // Inside a table the keys move its own focus.
  top->SendMessage(WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(view->GetCurrentGrid(), top);
  EXPECT_EQ(top->GetFocusCell().row, top->GetRowCount() - 2);
  // The bottom row's Down wraps to the top row.
  CZetGridTableSpe* last = Table(6);
  last->SetFocusCell(last->GetRowCount() - 1, 0);
  last->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(view->GetCurrentGrid(), top);
}

TEST_F(RankingPage, APageFileRecordLaysTheTablesOutAgainAndEachPageKeepsItsOwn) {
  const char firstIndex = (char)GetPacketIndex(0);
  CMemFile file;
  {
    CArchive out(&file, CArchive::store);
    view->Serialize(out);
  }
  file.SeekToBegin();
  auto* frame = new CChildFrame;
  ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), main));
  auto* read = new CViewMulti;
  ASSERT_TRUE(read->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 600), frame, AFX_IDW_PANE_FIRST,
                           nullptr));
  read->OnInitialUpdate();
  frame->AddPageView(read);
  {
    CArchive in(&file, CArchive::load);
    read->Serialize(in);
  }
  ASSERT_TRUE(read->IsMultiType(0x100));
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(read->GetRankSlot(i).table, nullptr) << i;
    EXPECT_NE(read->GetRankSlot(i).table, Table(i)) << i;
    EXPECT_EQ(read->GetRankSlot(i).table->GetSlot(), &read->GetRankSlot(i)) << i;
  }
  // An answer of the first page's request fills its tables, not the second's.
  std::vector<char> answer = Answer(0x1FF, 4, 5);
  answer[2] = firstIndex;
  Deliver(answer);
  EXPECT_EQ(Rows(), std::vector<int>(9, 4));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(read->GetRankSlot(i).table->GetDataRowCount(), 0) << i;
  EXPECT_EQ(read->GetRankAnswers(), 0);
}

// Each table's value column keeps or drops the sign by its ranking, in a word of its own:
// the catalogue's word, which every other table of the column reads, stays as it was.
// The volume ratio and the amount take the amount's colour, which only the amount paints.
TEST_F(RankingPage, TheValueColumnTakesItsRankingsFlagsAndColourInAWordOfItsOwn) {
  jwTableColume catalogue(rk::kValueColumn);
  const UINT before = catalogue.GetColFlags();
  const COLORREF* amount = &GetZetPublicData()->GetColorEntry(rk::kAmountColour)->m_lColor;
  for (int i = 0; i < 9; ++i) {
    jwTableColume* value = Table(i)->GetColumnObject(2);
    ASSERT_NE(value, nullptr) << i;
    EXPECT_EQ(value->m_nColumnID, rk::kValueColumn) << i;
    EXPECT_EQ(value->GetColFlags(), i >= 7 ? 0x20175u : 0x20875u) << i;
    if (i >= 7) EXPECT_EQ(value->m_pTextColor, amount) << i;
    else EXPECT_NE(value->m_pTextColor, amount) << i;
  }
  EXPECT_EQ(catalogue.GetColFlags(), before);
  EXPECT_EQ(Table(0)->GetColumnObject(3), nullptr);
  CZetGridTableSpe loose;
  EXPECT_EQ(loose.GetColumnObject(2), nullptr);

  // The page as the user sees it: signs and colours by ranking.
  Deliver(Answer(0x1FF, 3, 5));
  ::RedrawWindow(main->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(main->m_hWnd, (dir + "/ranking_tables.png").c_str()));
}

// "加入到板块" takes the rows' stocks in row order; a table without rows gives none.
TEST_F(RankingPage, TheRowsStocksAreTheDataRowsInOrder) {
  CZetGridTableSpe::StockList none;
  EXPECT_EQ(Table(8)->GetAllStocks(&none), 0);
  EXPECT_EQ(Table(8)->GetAllStocks(nullptr), 0);
  Deliver(Answer(0x1FF, 5, 5));
  CZetGridTableSpe::StockList stocks;
  ASSERT_EQ(Table(0)->GetAllStocks(&stocks), 5);
  for (int e = 0; e < 5; ++e) {
    char code[8];
    std::snprintf(code, sizeof code, "6001%02d", e);
    EXPECT_EQ(std::string(stocks[e]->m_stockCode.m_code, 6), code) << e;
  }
  // A list that had entries keeps them and gets the rows after them.
  EXPECT_EQ(Table(3)->GetAllStocks(&stocks), 10);
}

// The last row counts as shown while at most 4 of its pixels are cut off.
TEST_F(RankingPage, ALastRowCutByFourPixelsCountsAsShown) {
  Deliver(Answer(0x1FF, 8, 5));
  CZetGridTableSpe* t = Table(0);
  const int heading = t->GetFixedRowHeight(), row = t->GetRowHeight(t->GetFixedRowCount());
  ASSERT_GT(row, 4);
  struct Case {
    int rowsHeld, cut, lastShown;
  };
  const Case cases[] = {{3, 0, 3}, {3, 4, 3}, {3, 5, 2}, {8, 0, 8}, {8, 3, 8}, {1, 6, 1}};
  for (const Case& c : cases) {
    t->MoveWindow(0, 0, 240, heading + c.rowsHeld * row - c.cut);
    const CCellRange r = t->GetVisibleNonFixedCellRange();
    EXPECT_EQ(r.minRow, t->GetFixedRowCount()) << c.rowsHeld << " " << c.cut;
    EXPECT_EQ(r.maxRow, c.lastShown) << c.rowsHeld << " " << c.cut;
    EXPECT_EQ(r.maxCol, 2) << "the fitted columns all fit";
  }
  // Taller than its rows: the last row of the table.
  t->MoveWindow(0, 0, 240, heading + 20 * row);
  EXPECT_EQ(t->GetVisibleNonFixedCellRange().maxRow, t->GetRowCount() - 1);
}

// A right click shows the ranking menu, its title row's too, with the menu's images; the
// choice goes to the page's frame.
TEST_F(RankingPage, ARightClickShowsTheRankingMenuWhoseChoiceGoesToThePageFrame) {
  ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
  Deliver(Answer(0x1FF, 4, 5));
  CZetGridTableSpe* t = Table(4);
  std::vector<UINT> shown;
  kr::menu::SetPopupShownHook([&](const kr::menu::PopupImage& img) {
    if (!shown.empty()) return;
    for (const auto& item : img.items)
      if (item.id) shown.push_back(item.id);
  });
  kr::UiScript script;
  script.PopupMenu(30006).PopupMenu(29991);
  CRect cell;
  ASSERT_TRUE(t->GetCellRect(t->GetFixedRowCount() + 1, 0, &cell));
  t->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(cell.left + 4, cell.top + 4));
  t->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(cell.left + 4, cell.top + 4));
  kr::test::PumpPending();
  ASSERT_TRUE(t->GetCellRect(0, 1, &cell));
  t->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(cell.left + 4, cell.top + 4));
  kr::test::PumpPending();
  kr::menu::SetPopupShownHook(nullptr);
  g_ResManager.ReleaseResHandle();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(frame->commands, (std::vector<UINT>{30006, 29991}));
  EXPECT_EQ(shown, (std::vector<UINT>{30002, 30006, 30005, 30007, 30038, 29991}));
}

TEST(RankingValues, FourFormatsInBothDataModes) {
  struct Case {
    int index, value;
    short decimals;
    bool old;
    const char* text;
  };
  const Case cases[] = {
      {0, 5230, 2, true, "+5.23%"},   {3, -1250, 2, true, "-1.25%"},  {0, 1, 2, false, "+10.00%"},
      {1, 123, 2, true, "+1.23%"},    {4, 1, 2, false, "+100.00%"},    {2, 4567, 3, true, "+45.67%"},
      {6, 2, 2, false, "+200.00%"},   {7, 150, 2, true, "+1.50"},      {8, 150, 2, false, "+1.50"},
      {9, 150, 2, true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string((LPCSTR)rk::ValueText(c.index, c.value, c.decimals, c.old)), c.text)
        << c.index << " " << c.value << " " << c.old;
}

}  // namespace
