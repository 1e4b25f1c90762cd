// The broker queues and the related securities: items from 0x0A05 entries (counts, sides,
// level headers, pages of 7 rows x 4 columns), the names modes and the hand-offs, the tip,
// data handed between tables, and related lists that hold only within their record; and
// the bottom area's broker tabs, menu commands and requests.
#include <gtest/gtest.h>

#include <algorithm>

#include "CutRBottom.h"
#include "DrawRHKTable.h"
#include "PublicData.h"
#include "hk_fixture.h"

namespace {

using hktest::HKMarket;

struct Queued {
  const char* number;
  int16_t side, level;
};

// A 0x0A05 answer of one item; claimed < 0 gives the entries' own count.
std::vector<char> BrokerAnswer(const CodeInfo& code, const std::vector<Queued>& entries, int claimed = -1) {
  std::vector<char> body(4 + 20 + 8 * entries.size(), 0);
  const int32_t items = 1, n = claimed < 0 ? (int32_t)entries.size() : claimed;
  std::memcpy(body.data(), &items, 4);
  std::memcpy(body.data() + 4, &code, 8);
  std::memcpy(body.data() + 4 + 16, &n, 4);
  for (size_t i = 0; i < entries.size(); ++i) {
    char* e = body.data() + 24 + 8 * i;
    std::memset(e, entries[i].number[0] != 0 ? ' ' : 0, 4);
    std::memcpy(e, entries[i].number, std::min<size_t>(std::strlen(entries[i].number), 4));
    std::memcpy(e + 4, &entries[i].side, 2);
    std::memcpy(e + 6, &entries[i].level, 2);
  }
  return paneltest::Answer(0x0A05, 0, 0, CodeInfo{}, body);
}

std::vector<Queued> Many(int n, int16_t side) {
  static const char* const seats[] = {"1100", "1101", "2200", "3300"};
  std::vector<Queued> out;
  for (int i = 0; i < n; ++i) out.push_back({seats[i % 4], side, 0});
  return out;
}

class HKBrokers : public HKMarket {
 protected:
  // Window style 132 off: pages of 7 rows.
  void SetUp() override {
    HKMarket::SetUp();
    style_ = GetZetPublicData()->GetWindowStyle()->m_nStyle;
    GetZetPublicData()->GetWindowStyle()->m_nStyle = 0;
  }
  void TearDown() override {
    GetZetPublicData()->GetWindowStyle()->m_nStyle = style_;
    HKMarket::TearDown();
  }
  int style_ = 0;
  void Make(CDrawRHKTableBorker& t, short mode) {
    t.Create(nullptr, mode);
    stock = Listed(0x2101, "00700");
    t.SetStockInfo(&stock, 1, nullptr);
  }
  // Writer item n: (n / rows, n % rows) of the pages.
  static CString Item(const CDrawRHKTableBase& t, int n, int rows) {
    const int cols = t.GetColCount(), x = n / rows, y = n % rows;
    const INT_PTR index = (INT_PTR)y * cols + x % cols + (INT_PTR)(x / cols) * t.GetPageSize();
    return index < t.GetItems().GetSize() ? t.GetItems()[index] : CString("?");
  }
  static int Filled(const CDrawRHKTableBase& t) {
    int n = 0;
    for (INT_PTR i = 0; i < t.GetItems().GetSize(); ++i) n += !t.GetItems()[i].IsEmpty();
    return n;
  }
  StockUserInfo stock;
};

TEST_F(HKBrokers, ItemsFollowTheCountSideAndLevels) {
  CDrawRHKTableBorker buy(CRect(0, 0, 240, 200), 1);
  Make(buy, 0);
  EXPECT_EQ(g_nHKBrokerPageRows, 7);
  EXPECT_EQ(buy.GetPageSize(), 28);
  GetZetPublicData()->GetWindowStyle()->m_nStyle = 128;
  {
    CDrawRHKTableBorker tall(CRect(0, 0, 240, 200), 0);
    tall.Create(nullptr, 1);
    EXPECT_EQ(g_nHKBrokerPageRows, 10) << "window style 132";
    EXPECT_EQ(tall.GetPageSize(), 20) << "names in two columns";
  }
  GetZetPublicData()->GetWindowStyle()->m_nStyle = 0;
  CDrawRHKTableBorker again(CRect(0, 0, 240, 200), 1);
  ASSERT_EQ(g_nHKBrokerPageRows, 7);
  const struct {
    int entries, claimed, shown;
  } counts[] = {{0, 0, 0}, {80, -1, 80}, {3, 5, -1}, {81, -1, 0}};
  for (const auto& c : counts) {
    Deliver(buy, BrokerAnswer(stock.m_stockCode, Many(c.entries, 1), c.claimed));
    if (c.shown < 0) {
      EXPECT_EQ(Filled(buy), 80) << "an item claiming more than arrived is not taken";
      continue;
    }
    EXPECT_EQ(Filled(buy), c.shown) << c.entries;
    EXPECT_EQ(buy.GetBrokerData() != nullptr, c.shown > 0) << c.entries;
  }

  // The sell side of the same queue is skipped; levels -2 and 2 both head with "2s".
  Deliver(buy, BrokerAnswer(stock.m_stockCode, {{"1100", 1, 0}, {"9999", 0, 0}, {"2200", 1, -2}, {"3300", 1, 2},
                                                {"", 1, 3}}));
  EXPECT_EQ(Item(buy, 0, 7), "~ 1100") << "a first level of 0 has no header";
  EXPECT_EQ(Item(buy, 1, 7), "`  -2s");
  EXPECT_EQ(Item(buy, 2, 7), "` 2200");
  EXPECT_EQ(Item(buy, 3, 7), "^  -2s") << "level 2 after -2 is another level";
  EXPECT_EQ(Item(buy, 4, 7), "^ 3300");
  EXPECT_EQ(Item(buy, 5, 7), "~  -3s") << "a header without brokers";
  EXPECT_EQ(Filled(buy), 6);
  CDrawRHKTableBorker sell(CRect(0, 0, 240, 200), 0);
  Make(sell, 0);
  Deliver(sell, BrokerAnswer(stock.m_stockCode, {{"1100", 1, 0}, {"9999", 0, 1}}));
  EXPECT_EQ(Item(sell, 0, 7), "`  +1s");
  EXPECT_EQ(Item(sell, 1, 7), "` 9999") << "a number no broker has stays a number";
}

TEST_F(HKBrokers, PagesFillColumnByColumnAndArrowsGreyAtTheEnds) {
  CDrawRHKTableBorker buy(CRect(0, 0, 240, 200), 1);
  Make(buy, 0);
  Deliver(buy, BrokerAnswer(stock.m_stockCode, Many(29, 1)));
  EXPECT_EQ(buy.GetPageCount(), 2);
  // Item n lies at (n / 7, n % 7): item 7 opens the second column, item 28 the second page.
  CString cell;
  buy.GetCellText((long)(4 + 1), cell);
  EXPECT_EQ(cell, "~ 3300") << "row 1, column 1 holds item 7";
  buy.ShowNextPage();
  EXPECT_EQ(buy.GetCurPage(), 1);
  buy.GetCellText((long)4, cell);
  EXPECT_EQ(cell, "~ 1100") << "item 28 begins page 2";
  buy.GetCellText((long)5, cell);
  EXPECT_EQ(cell, " ") << "nothing after item 28: a blank";
  buy.ShowNextPage();
  EXPECT_EQ(buy.GetCurPage(), 1) << "no page after the last";
  // A rebuild with fewer pages than the one shown goes back to the first.
  Deliver(buy, BrokerAnswer(stock.m_stockCode, Many(3, 1)));
  EXPECT_EQ(buy.GetPageCount(), 1);
  EXPECT_EQ(buy.GetCurPage(), 0);
}

TEST_F(HKBrokers, NamesTipsHandOffsAndDataHandedOver) {
  CDrawRHKTableBorker codes(CRect(0, 0, 240, 200), 1), names(CRect(0, 0, 240, 200), 1);
  Make(codes, 0);
  Make(names, 1);
  Deliver(codes, BrokerAnswer(stock.m_stockCode, {{"1101", 1, 0}, {"3301", 1, 0}}));
  names.ResetData(&codes);
  EXPECT_EQ(Item(names, 0, 7), "~ 模拟证券");
  EXPECT_EQ(Item(names, 1, 7), "~ 环球模拟");
  names.ChangeLanager(2);
  names.ResetData(&names);
  EXPECT_EQ(names.GetItems()[0], "~ Sim Securities");

  EXPECT_EQ(CDrawRHKTableBorker::TipText("~ 3301"), "经纪名：环球模拟\r\nName:Global Sim\r\n代码：3300 3301 ");
  EXPECT_EQ(CDrawRHKTableBorker::TipText("~ 7777"), "经纪名：无\r\nName:无\r\n代码：");
  EXPECT_TRUE(CDrawRHKTableBorker::IsNotBroker("`  -2s"));
  EXPECT_TRUE(CDrawRHKTableBorker::IsNotBroker(CPublicData::ZetGetszEmptyText()));
  EXPECT_FALSE(CDrawRHKTableBorker::IsNotBroker("~ 1101"));

  // A double click on a name hands the broker's own first number, four bytes.
  static std::vector<std::pair<UINT, std::string>> handed;
  handed.clear();
  auto previous = CDrawRHKTableBorker::s_pfnHandOff;
  CDrawRHKTableBorker::s_pfnHandOff = [](UINT w, LPARAM l) {
    handed.push_back({w, std::string(reinterpret_cast<const char*>(l), w == 4109 ? 4 : 0)});
  };
  names.MoveTo(CRect(0, 0, 240, 200), nullptr);
  CRect cell;
  ASSERT_TRUE(names.GetCellRect(CPoint(0, 1), cell));
  EXPECT_EQ(names.MouseDBDown(0, CPoint(cell.left + 3, cell.CenterPoint().y), nullptr), 1);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].first, 4109u);
  EXPECT_EQ(handed[0].second, "1100") << "the broker's first number, not the name's bytes";

  // Data of another instrument is not taken: the table then holds none and shows what it had.
  CDrawRHKTableBorker other(CRect(0, 0, 240, 200), 1);
  other.Create(nullptr, 1);
  StockUserInfo hsbc = Listed(0x2101, "00005");
  other.SetStockInfo(&hsbc, 1, nullptr);
  Deliver(other, BrokerAnswer(hsbc.m_stockCode, {{"2200", 1, 0}}));
  names.ResetData(&other);
  EXPECT_EQ(names.GetBrokerData(), nullptr);
  EXPECT_EQ(names.GetItems()[0], "~ Sim Securities");
  CDrawRHKTableBorker::s_pfnHandOff = previous;
}

TEST_F(HKBrokers, RelatedSecuritiesHoldWithinTheirRecord) {
  CDrawRHKTableLine line(CRect(0, 0, 240, 200));
  line.Create(nullptr, 3);
  StockUserInfo s = Listed(0x2101, "00700");
  line.SetStockInfo(&s, 1, nullptr);
  EXPECT_EQ(line.GetFinance(), "每股盈利 12.51");
  EXPECT_EQ(line.GetTitle(), "相关证券");
  EXPECT_EQ(line.GetItems()[0], "` 认购证") << "no related stocks: the calls begin at item 0";
  EXPECT_EQ(line.GetItems()[4], "` 17001") << "item 1 at (0, 1)";

  // Counts that claim more codes than the record holds show those that fit; a record of
  // the head alone has no lists.
  std::string cut = hktest::StaticRecord("截短", 100, 0, 0, {{"00005", "00700"}, {"17001"}, {}});
  cut.resize(152 + 8 * 2);
  WriteStatic({{"00700", cut}, {"00005", hktest::StaticRecord("只有头", 400, 0, 0, {}).substr(0, 128)}});
  line.HandleMainStock(CStockManager::GetHKStaticData(&s.m_stockCode), g_pHKStaticManager->GetLength(&s.m_stockCode));
  EXPECT_EQ(line.GetItems()[0], "~ 股票");
  EXPECT_EQ(line.GetItems()[4], "~ 00005");
  EXPECT_EQ(line.GetItems()[8], "~ 00700");
  EXPECT_EQ(line.GetItems()[1], "") << "the call list lay past the record";
  StockUserInfo h = Listed(0x2101, "00005");
  line.SetStockInfo(&h, 1, nullptr);
  EXPECT_EQ(line.GetFinance(), "只有头");
  for (INT_PTR i = 0; i < line.GetItems().GetSize(); ++i) EXPECT_EQ(line.GetItems()[i], "") << i;

  // A click on a code asks the main window for that instrument.
  static std::vector<std::pair<UINT, CodeInfo>> handed;
  handed.clear();
  auto previous = CDrawRHKTableBorker::s_pfnHandOff;
  CDrawRHKTableBorker::s_pfnHandOff = [](UINT w, LPARAM l) {
    const auto* key = reinterpret_cast<const KqCurKeyInfo*>(l);
    CodeInfo c{};
    std::memcpy(&c, &key->m_nMarket, 8);
    handed.push_back({w, c});
  };
  line.SetStockInfo(&s, 1, nullptr);
  line.MoveTo(CRect(0, 0, 240, 200), nullptr);
  CRect box;
  ASSERT_TRUE(line.GetCellRect(CPoint(0, 2), box));
  line.MouseDown(0, CPoint(box.left + 3, box.CenterPoint().y), nullptr);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].first, 4096u);
  EXPECT_EQ(std::string(handed[0].second.m_code, 5), "00005");
  CDrawRHKTableBorker::s_pfnHandOff = previous;
}

// The bottom area on a Hong Kong stock: its broker tabs, the menu commands that switch
// them between numbers and names with the data they hold, and the requests of the tabs.
class HKBottomArea : public HKBrokers {
 protected:
  void SetUp() override {
    HKBrokers::SetUp();
    view_.SetMainWnd(&frame_);
    stock = Listed(0x2101, "00700");
    area_ = new CCutRBottom(CRect(0, 0, 0, 0), &stock, &view_);
    area_->SetPageType(3);
    area_->MoveTo(CRect(0, 0, 280, 680), &view_);
  }
  void TearDown() override {
    delete area_;
    view_.RemoveAllObj();
    view_.SetMainWnd(nullptr);
    HKBrokers::TearDown();
  }
  // The types of the composite request of the selected tab.
  std::vector<uint16_t> Requests() {
    CArray<char*, char*> requests;
    CArray<short, short> lengths;
    StockUserInfo* out = nullptr;
    short length = 0;
    char* own = area_->GetRequestData(out, 5, length, 40000, nullptr, &requests, &lengths);
    std::vector<uint16_t> types;
    for (INT_PTR i = 0; i < requests.GetSize(); ++i) {
      types.push_back(reinterpret_cast<AskData*>(requests[i])->m_type);
      delete[] requests[i];
    }
    if (own != nullptr) types.push_back(reinterpret_cast<AskData*>(own)->m_type);
    delete[] own;
    return types;
  }
  CDrawRHKTableBorker* Shown() {
    for (INT_PTR i = 0; i < area_->GetTables().GetSize(); ++i)
      if (auto* t = dynamic_cast<CDrawRHKTableBorker*>(area_->GetTables()[i]))
        if (t->IsShow()) return t;
    return nullptr;
  }
  paneltest::MessageFrame frame_;
  paneltest::FrameView view_;
  CCutRBottom* area_ = nullptr;
};

TEST_F(HKBottomArea, BrokerTabsSwitchBetweenNumbersAndNamesWithTheirData) {
  EXPECT_NE(dynamic_cast<CDrawRHKForm*>(area_->GetCurForm()), nullptr);
  const std::vector<uint16_t> ticks = Requests();
  EXPECT_NE(std::find(ticks.begin(), ticks.end(), 0x0A06), ticks.end()) << "a Hong Kong stock's tick pushes";
  area_->ChangeTabType(40014);
  CDrawRHKTableBorker* codes = Shown();
  ASSERT_NE(codes, nullptr);
  EXPECT_EQ(codes->GetShowMode(), 0);
  EXPECT_EQ(codes->GetBuySell(), 1);
  EXPECT_EQ(Requests().back(), 0x0A05);
  Deliver(*codes, BrokerAnswer(stock.m_stockCode, {{"1100", 1, 0}, {"2200", 1, 1}}));
  EXPECT_EQ(Item(*codes, 0, 7), "~ 1100");

  EXPECT_EQ(area_->MenuMsg(29981, 0), 0);
  EXPECT_EQ(area_->GetTabType(), 40016);
  CDrawRHKTableBorker* names = Shown();
  ASSERT_NE(names, nullptr);
  EXPECT_NE(names, codes);
  EXPECT_EQ(names->GetShowMode(), 1);
  EXPECT_EQ(Item(*names, 0, 7), "~ 模拟证券") << "the names table took the numbers' data";
  EXPECT_EQ(area_->MenuMsg(29982, 0), 0);
  EXPECT_EQ(Item(*names, 0, 7), "~ Sim Securities") << "on a names tab the table rebuilds itself";
  area_->MenuMsg(29983, 0);
  EXPECT_EQ(area_->GetTabType(), 40014);
  EXPECT_EQ(Shown(), codes);

  // Another stock re-binds every Hong Kong table made: the queue of the first is gone.
  const StockUserInfo hsbc = Listed(0x2101, "00005");
  area_->SetStockInfo(&hsbc);
  EXPECT_EQ(Filled(*codes), 0);
  EXPECT_EQ(names->GetStock()->m_stockCode.GetCode(), "00005");
  area_->ChangeTabType(40019);
  area_->MenuMsg(29981, 0);
  EXPECT_EQ(Filled(*names), 0) << "the last stock's queue, kept until an answer, is not shown for this one";
  area_->ChangeTabType(40019);
  EXPECT_EQ(Requests().back(), 0x0609);
  area_->ChangeTabType(40018);
  auto* line = dynamic_cast<CDrawRHKTableLine*>(area_->GetTables()[area_->GetTables().GetSize() - 1]);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->IsShow());
}

// The text quote and the book show what the form's request brings: opening their tab asks,
// and they take that answer by the form's key and index though a chart asked later.
TEST_F(HKBottomArea, TheTextQuoteAndTheBookTakeTheFormsAnswerAfterALaterRequest) {
  const KqHKStockRealTime r = Record();
  const std::vector<char> body = paneltest::QuoteBody({paneltest::Entry(stock.m_stockCode, Other(60, 1000), r)});
  const struct {
    int tab;
    int cell;
    const char* shown;
  } tabs[] = {{40013, 2, "+381.200"}, {40012, 4, "+381.400"}};
  for (const auto& c : tabs) {
    SCOPED_TRACE(c.tab);
    const uint8_t asked = (uint8_t)GetPacketIndex(0) + 1;
    area_->ChangeTabType(c.tab);
    CDrawRTable* table = nullptr;
    for (INT_PTR i = 0; i < area_->GetTables().GetSize(); ++i) {
      auto* t = dynamic_cast<CDrawRTable*>(area_->GetTables()[i]);
      const bool kind = c.tab == 40012 ? dynamic_cast<CDrawRHKTableQuote*>(t) != nullptr
                                       : dynamic_cast<CDrawRHKTableOrder*>(t) != nullptr;
      if (kind && t->IsShow()) table = t;
    }
    ASSERT_NE(table, nullptr);
    ASSERT_NE(static_cast<CKqBase*>(table), area_->GetCurForm());
    GetPacketIndex(1);  // the chart's request, sent after the area's
    const uint32_t form = area_->GetCurForm()->GetAskKey();
    Deliver(*table, paneltest::Answer(0x0201, asked, form + 1, stock.m_stockCode, body));
    EXPECT_EQ(Cell(*table, c.cell), "") << "another requester's answer under that index";
    Deliver(*table, paneltest::Answer(0x0201, asked, form, stock.m_stockCode, body));
    EXPECT_EQ(Cell(*table, c.cell), CString(c.shown));
  }
}

}  // namespace
