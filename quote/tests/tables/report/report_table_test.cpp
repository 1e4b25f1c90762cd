// The report pages' quote table: loading a page, the ranking column the server sorts by and
// how the keys, the ranking commands and the headings choose it, the per-market heading
// titles and the column set a moved column saves.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "market_fixture.h"
#include "tables/columns/jwTableColume.h"
#include "tables/report/GridTableReport.h"
#include "tables/report/RankingEntries.h"
#include "../quote/column_set_support.h"

namespace {

using quotetest::Stock;

// The first request of each send: its type and, for a sorted window, column and order.
struct Sent {
  // The first two bytes of the request. It stays 0 when nothing was sent or the first request is
  // shorter than 32 bytes, so a 0 here means a send without a readable sort.
  uint16_t type;
  int32_t column;
  bool descending;
};

// A page frame whose pages list the stocks given, as the host frame's look-up fills them.
class ListHost : public quotetest::NoStocksHost {
 public:
  // Hands out pointers into the stocks vector itself, so the vector must not grow or be assigned
  // anew while a table still holds them. The count goes back through the reference and the return
  // value is always null.
  const StockUserInfo* GetStockUserInfo(PageViewInfo*, int& count, CArray<StockUserInfo*, StockUserInfo*>* list,
                                        int*) override {
    ++lookUps;
    for (Stock& s : stocks) list->Add(&s);
    count = (int)stocks.size();
    return nullptr;
  }
  std::vector<Stock> stocks;
  int lookUps = 0;
};

// Reads the columns back as IDs, so that a test can compare what is shown with what was asked of
// the server.
class ReportTable : public CGridTableReport {
 public:
  std::vector<WORD> ColumnIds() {
    std::vector<WORD> ids;
    for (INT_PTR i = 0; i < m_ayColumn.GetSize(); ++i) ids.push_back(m_ayColumn[i]->m_nColumnID);
    return ids;
  }
  // m_nSortColumn is a position among the columns while m_nSortColumnID is an ID. This turns the
  // position into the ID found there, or 0 if there is no column, so the tests can check that the
  // two agree.
  WORD SortedId() {
    jwTableColume* c = GetColumnObject(m_nSortColumn);
    return c ? c->GetColumnID() : 0;
  }
};

// Puts a host with a fixed stock list and a recording send hook under the table. Each send leaves
// one Sent entry in sent_, which the tests clear just before the action they look at.
class ReportTableTest : public quotetest::ColumnSetTest {
 protected:
  void SetUp() override {
    ColumnSetTest::SetUp();
    // WriteRanking stores its records in profile_, so the table has to read its settings from the
    // same file.
    g_strProfile = profile_;
    // Only the first two can be listed: the third has market 0 and the fourth an empty code.
    host_.stocks = {Stock(0x1101, "600000", "浦发银行"), Stock(0x1101, "600036", "招商银行"),
                    Stock(0, "600999", "no market"), Stock(0x1101, "", "no code")};
    quotetest::CountSends(host_, sends_);
    // Assigned after CountSends, so this handler is the one in place whatever hook CountSends set.
    TableServices().sendCompData = [this](int, CArray<char*, char*>& requests, CArray<short, short>& lengths,
                                          QuoteTableServices::StockList&, int) {
      Sent s{};
      // The column is the four bytes from offset 28, so 28 + 4 = 32 bytes must be there before it
      // is read. The test for an empty list comes first because lengths[0] would not exist.
      if (requests.GetSize() > 0 && lengths[0] >= 32) {
        std::memcpy(&s.type, requests[0], 2);
        std::memcpy(&s.column, requests[0] + 28, 4);
        s.descending = requests[0][26] == 1;
      }
      sent_.push_back(s);
      // The handler takes over the request buffers, so it frees every one of them, not only the
      // first that it decoded.
      for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
      return 1;
    };
  }
  void TearDown() override {
    g_strProfile.Empty();
    ColumnSetTest::TearDown();
  }
  // The table on the tab "行情" with the default columns, loaded with a page.
  void Load(ReportTable& table, int pageType, short market = 0x1101, int source = 0x100) {
    // The tables are locals of the tests, so nothing may delete them when their window goes.
    table.m_bAutoDelete = 0;
    table.SetReportTab("行情");
    page_ = PageViewInfo();
    page_.m_nPageType = pageType;
    page_.m_nOptions = source;
    page_.m_nMarket = market;
    table.SetPageInfo(&page_);
    CreateWithHeading(table, CRect(0, 0, 900, 27 + 20 * 10 + 2));
    // Drops whatever creating the window sent, so that sent_ holds only the sends of the SetPage
    // below.
    sent_.clear();
    EXPECT_EQ(table.SetPage(&page_, 1), 1);
  }
  // SendMessage does not change the key state that GetKeyState reads, so Shift is put into the
  // thread's keyboard state by hand. Only the VK_SHIFT byte differs, with 0x80 for held, and the
  // saved state is put back after the message so that the next key starts clean.
  void Key(ReportTable& table, UINT vk, bool shift = false) {
    BYTE state[256] = {}, held[256];
    ::GetKeyboardState(state);
    std::memcpy(held, state, sizeof held);
    held[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(held);
    table.SendMessage(WM_KEYDOWN, vk, 0);
    ::SetKeyboardState(state);
  }
  // A ranking record as the table settings dialog writes it.
  void WriteRanking(const char* key, int column, int down, int up) {
    // Zeroed first because the whole struct is written as bytes, with the unused ends of the
    // captions. A command of 0 leaves that direction without a command, as record "d" does below.
    RankingMenuEntry e{};
    e.nColumnID = column;
    e.nFirstCommand = down;
    e.nSecondCommand = up;
    std::strcpy(e.szFirstCaption, "down");
    std::strcpy(e.szSecondCaption, "up");
    CKqConfigBase::WriteBinary(kr::quote::kRankingSection, key, &e, sizeof e, profile_);
  }

  ListHost host_;
  int sends_ = 0;
  std::vector<Sent> sent_;
  PageViewInfo page_;
};

TEST_F(ReportTableTest, APageListsItsInstrumentsAndAShownPageWithRowsIsNotLoadedAgain) {
  ReportTable table;
  Load(table, 0x82);
  ASSERT_EQ(table.m_ayStock.GetSize(), 3) << "the heading row's slot and the stocks with market and code";
  EXPECT_EQ(table.m_ayStock[0], nullptr);
  EXPECT_EQ(table.m_ayStock[1]->GetCode(), "600000");
  EXPECT_EQ(table.m_ayStock[2]->GetCode(), "600036");
  ASSERT_GT(table.GetRowCount(), table.GetFixedRowCount());
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_NE(sent_[0].type, 0x0203) << "other pages start unsorted";

  struct Case {
    int source;
    BOOL result;
  } cases[] = {{0x100, 3}, {0x200, 1}, {0x300, 1}};
  // With 0 as the second argument only the 0x100 row answers 3 and skips the look-up. The other
  // two ask the host once more, so lookUps is read just before the call.
  for (const Case& c : cases) {
    page_.m_nOptions = c.source;
    table.SetPageInfo(&page_);
    const int lookUps = host_.lookUps;
    EXPECT_EQ(table.SetPage(&page_, 0), c.result) << std::hex << c.source;
    EXPECT_EQ(host_.lookUps, lookUps + (c.result == 3 ? 0 : 1)) << std::hex << c.source;
  }

  // Stays at the end of the test, since every later look-up of the frame in it would get null.
  TableServices().activeHostFrame = [](CKqGridTable*) -> CKqBaseMainFrame* { return nullptr; };
  PageViewInfo other = page_;
  other.m_nMarket = 0x1201;
  EXPECT_EQ(table.SetPage(&other, 1), 1) << "without a page frame the page is only taken";
  EXPECT_EQ(table.m_pageInfo.m_nMarket, 0x1201);
}

TEST_F(ReportTableTest, TheIndexFuturesPageGainsTheIndexItFollows) {
  // The market must be there before the page loads, because the table takes 000300 from it.
  ASSERT_NE(sysbench_test::AddMarket(0x1100, 20240105, {{0x1101, "A"}}, {{0x1101, "000300", "沪深300"}}), nullptr);
  ReportTable table;
  Load(table, 0x82, 0x4501);
  // Three entries as on any other page, the null slot and two stocks, plus the index at position
  // 3. The check does not end the test, so FreeStock below runs even when the index is missing;
  // the if keeps the read within the array.
  EXPECT_EQ(table.m_ayStock.GetSize(), 4);
  if (table.m_ayStock.GetSize() == 4) { EXPECT_EQ(table.m_ayStock[3]->GetCode(), "000300"); }
  CStockManager::FreeStock();
}

TEST_F(ReportTableTest, TheRankingPageStartsByChangeDownAndTheKeysStepThroughItsRankings) {
  ReportTable table;
  Load(table, CGridTableReport::kRankingPage);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].type, 0x0203);
  EXPECT_EQ(sent_[0].column, 10057);
  EXPECT_TRUE(sent_[0].descending);
  EXPECT_EQ(table.GetSortColumn(), table.GetFixedColumnCount());
  EXPECT_EQ(table.SortedId(), 10057);

  // The rankings form a ring. 0xBF and the keypad's divide key go forward, 10057 to 10070 to
  // 10051, and wrap from 10071 to 10057. The keypad's multiply key and Shift+8 go back, so 10057
  // wraps to 10071.
  struct Step {
    UINT vk;
    bool shift;
    int from, to;
  } steps[] = {
      {0xBF, false, 10057, 10070}, {0x6F, false, 10070, 10051}, {0x6F, false, 10071, 10057},
      {0x6A, false, 10057, 10071}, {'8', true, 10057, 10071},    {0x6A, false, 10070, 10057},
  };
  for (const Step& s : steps) {
    // Setting the ID alone is enough, as the step is worked out from it; each row is thus
    // independent of the one before.
    table.m_nSortColumnID = s.from;
    sent_.clear();
    Key(table, s.vk, s.shift);
    EXPECT_EQ(table.m_nSortColumnID, s.to) << s.from << " key " << s.vk;
    EXPECT_EQ(table.SortedId(), s.to) << "the ranking column sits right after the fixed ones";
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].column, s.to);
  }
  sent_.clear();
  // The last row left 10057, so an unchanged ID shows that the key did nothing.
  Key(table, '8');
  EXPECT_EQ(table.m_nSortColumnID, 10057) << "8 without Shift is no ranking key";
}

TEST_F(ReportTableTest, RankingCommandsSortAndOtherPagesStepThroughTheConfiguredRankings) {
  WriteRanking("a", 10051, 27236, 27237);
  // A value written as text, as older settings hold it, and one that names nothing.
  ::WritePrivateProfileStringA(kr::quote::kRankingSection, "b", "10067;27238;27239", profile_);
  ::WritePrivateProfileStringA(kr::quote::kRankingSection, "c", "nothing", profile_);
  // Has only an upward command, yet its column still takes part in the stepping by keys.
  WriteRanking("d", 10060, 0, 27240);
  ReportTable table;
  Load(table, 0x82);
  Key(table, 0x6F);
  EXPECT_EQ(table.m_nSortColumnID, -1) << "an unsorted page passes the keys on";

  struct Command {
    UINT id;
    int column;
    BOOL ascending;
  } commands[] = {{27236, 10051, FALSE}, {27237, 10051, TRUE}, {27240, 10060, TRUE}};
  // The first command of a record sorts down and the second up: 27236 gives 10051 descending,
  // 27237 the same column ascending.
  for (const Command& c : commands) {
    sent_.clear();
    table.OnHostCommand(c.id);
    EXPECT_EQ(table.m_nSortColumnID, c.column) << c.id;
    EXPECT_EQ(table.GetSortAscending(), c.ascending) << c.id;
    EXPECT_EQ(table.SortedId(), c.column);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].column, c.column);
    EXPECT_EQ(sent_[0].descending, !c.ascending);
  }
  sent_.clear();
  // 27238 stands only in the text value of "b", so the sort stays at 10060 from the last command
  // and nothing is sent, though the keys below do reach that value's column 10067.
  table.OnHostCommand(27238);
  EXPECT_EQ(table.m_nSortColumnID, 10060) << "a text value is no command record";
  EXPECT_TRUE(sent_.empty());

  // 10060 → (wrap) 10051 → 10067 (the text value) → 10060.
  for (int to : {10051, 10067, 10060}) {
    Key(table, 0xBF);
    EXPECT_EQ(table.m_nSortColumnID, to);
  }
  Key(table, 0x6A);
  EXPECT_EQ(table.m_nSortColumnID, 10067);
}

TEST_F(ReportTableTest, HeadingClicksSortOnTheServer) {
  ReportTable table;
  Load(table, 0x82);
  const int column = table.GetFixedColumnCount() + 2;
  const WORD id = table.GetColumnObject(column)->GetColumnID();
  sent_.clear();
  // The page loaded unsorted, so this click picks a new column; the second click on the same
  // heading only turns the order round.
  table.OnHeadingClick(CCellID(0, column), -1);
  EXPECT_TRUE(table.GetSortAscending()) << "a new column sorts up first";
  table.OnHeadingClick(CCellID(0, column), -1);
  EXPECT_FALSE(table.GetSortAscending());
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1].column, id);
  EXPECT_TRUE(sent_[1].descending);
}

TEST_F(ReportTableTest, HeadingTitlesComeFromTheMarketGroupOfHongKongOnly) {
  // In section 2000 the key 010049 is the same number as 10049, and the title read first must
  // stay. Section 1000 belongs to a market that takes no titles, so its entry must not show up.
  const CString map = CKqFilePath::GetPath(4, 0) + "TableColMap.cfg";
  ::WritePrivateProfileStringA("2000", "10049", "按盘价", map);
  ::WritePrivateProfileStringA("2000", "010049", "second", map);
  ::WritePrivateProfileStringA("2301", "10049", "指数", map);
  ::WritePrivateProfileStringA("1000", "10049", "never", map);
  struct Case {
    short market;
    const char* title;
  } cases[] = {{0x2101, "按盘价"}, {0x2301, "指数"}, {0x1101, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(CGridTableReport::ColumnTitleSection(c.market), c.title ? (c.market == 0x2301 ? "2301" : "2000") : "");
    ReportTable table;
    PageViewInfo page;
    page.m_nMarket = c.market;
    table.LoadColumnTitles(&page);
    CString title;
    EXPECT_EQ(table.m_mapColumnTitle.Lookup(10049, title) != 0, c.title != nullptr) << std::hex << c.market;
    if (c.title) { EXPECT_EQ(title, c.title); }
  }
  // The file lies outside the test's own profile, so it is removed to keep later tables from
  // loading these titles.
  quotetest::RemoveFile(map);
}

TEST_F(ReportTableTest, AMovedColumnSavesTheShownColumnsByPosition) {
  WriteSet("我的", {10058, 10047, 10049, 10057, 10051});
  app_.WriteProfileString(quotetest::kTabSection, "行情", "我的");
  ReportTable table;
  Load(table, 0x82);
  ASSERT_EQ(table.ColumnIds(), (std::vector<WORD>{10058, 10047, 10049, 10057, 10051}));
  // The expected order is not spelled out: the saved set is compared with the table's own columns
  // after the move, position by position.
  ASSERT_TRUE(table.MoveColumn(4, 2, 0));
  table.OnColumnsMoved();
  const CString file = TemplateFile::GetTemplateFilePath(4);
  CStringArray keys;
  GetZetPublicData()->ReadConfigSectionEntry("我的", keys, file);
  ASSERT_EQ(keys.GetSize(), table.GetColumnCount());
  for (int i = 0; i < table.GetColumnCount(); ++i) {
    // The keys are the positions "0" to "4" in file order, and the number at the start of each
    // value is the column's ID.
    EXPECT_EQ(keys[i], std::to_string(i).c_str());
    CString value;
    GetZetPublicData()->ReadConfigString("我的", keys[i], value, file);
    EXPECT_EQ(std::atoi(value), table.GetColumnObject(i)->GetColumnID()) << i;
  }

  // The default set is not stored: a move writes nothing.
  app_.WriteProfileString(quotetest::kTabSection, "行情", "缺省");
  ReportTable plain;
  Load(plain, 0x82);
  EXPECT_EQ(plain.ColumnIds().size(), 19u) << "the default set";
  plain.OnColumnsMoved();
  CStringArray names;
  // The one name is the set written at the start; a saved default set would make it two.
  EXPECT_EQ(TemplateFile::GetTemplateNames(names, 4), 1);
}

}  // namespace
