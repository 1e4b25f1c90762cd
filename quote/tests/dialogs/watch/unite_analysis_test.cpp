// The linked A/B/H analysis window: the groups of the file (an unknown A share, blanks round
// a type, the section that ends them), the default columns' cells, the quote requests of the
// share classes and the cells their answer fills (with the company's finance record), stale
// and other answers, the day-bar requests and the 5 to 60 day rises their answers give (the
// rise rule's edges as a table), the header's right-click menu of column commands, columns replaced, appended and deleted, sorting
// twice and a double click after it, the column file written on closing, a missing group
// file. The window is captured.
#include <gtest/gtest.h>

#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>
#include <kr/paths.h>
#include <kr/uiscript.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <FinanceData.h>

#include "../../../../common/tests/market_fixture.h"
#include "datavault/KqDisk.h"
#include "net/CommDispatch.h"
#include "../dialogs_test_support.h"
#include "dialogs/watch/DlgUniteAnalysis.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/services/ShellObjects.h"

namespace {

using namespace kr::quote::dialogs_test;

std::string Native(const char* name) {
  std::string native;
  kr::ResolvePath(CKqFilePath::GetPath(4) + name, &native);
  return native;
}

// The main window the double click talks to: what it was sent.
class Receiver : public CWnd {
 public:
  std::vector<std::pair<WPARAM, std::string>> got;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == JW_USER_DRAGDATA && w == 4096) got.emplace_back(w, reinterpret_cast<const KqCurKeyInfo*>(l)->m_szCode);
    if (msg == JW_USER_COMPILEDATA && w == 20)
      got.emplace_back(w, (LPCSTR)reinterpret_cast<const StockUserInfo*>(l)->GetCode());
    return CWnd::WindowProc(msg, w, l);
  }
};

class UniteAnalysis : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105,
                                       {{0x1100, "指数", 1000}, {0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 3},
                                        {0x1102, "B股", 1000, {{570, 690}, {780, 900}}, 3}},
                                       {{0x1101, "600000", "浦发银行", 1000},
                                        {0x1101, "600036", "招商银行", 2000},
                                        {0x1102, "900901", "云赛B股", 300}}),
              nullptr);
    ASSERT_NE(sysbench_test::AddMarket(0x2100, 20260105, {{0x2101, "港股", 1000, {{570, 690}, {780, 960}}, 3}},
                                       {{0x2101, "03968", "招商银行H", 20000}}),
              nullptr);
    // 0: all three shares, blanks round the B type; 1: an unknown A share, a known B share;
    // 2: nothing known, which ends the groups before 3.
    std::ofstream(Native("UniteAnalyseStock.ini"), std::ios::binary)
        << "[0]\r\nA-Type=4353\r\nA-Code=600036\r\nB-Type=  4354 \r\nB-Code=900901\r\nH-Type=8449\r\nH-Code=03968\r\n"
           "[1]\r\nA-Type=4353\r\nA-Code=699999\r\nB-Type=4354\r\nB-Code=900901\r\n"
           "[2]\r\nA-Type=4353\r\nA-Code=699998\r\n[3]\r\nA-Type=4353\r\nA-Code=600000\r\n";
  }
  void TearDown() override {
    if (dlg) {
      dlg->DestroyWindow();
      delete dlg;
    }
    std::remove(Native("UniteAnalyseStock.ini").c_str());
    std::remove(Native("UniteAnalyseColName.def").c_str());
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  void Open() {
    dlg = new CDlgUniteAnalysis(main);
    ASSERT_TRUE(::IsWindow(dlg->GetSafeHwnd()));
    dlg->ShowWindow(SW_SHOW);
  }
  std::vector<std::string> Column(int c) {
    std::vector<std::string> out;
    for (int r = 0; r < dlg->m_list.GetItemCount(); ++r) out.push_back((LPCSTR)dlg->m_list.GetItemText(r, c));
    return out;
  }
  std::string Header(int c) {
    char text[64] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(dlg->m_list.GetHeaderCtrl()->m_hWnd, HDM_GETITEMA, c, (LPARAM)&item);
    return text;
  }
  void Command(int current, UINT id) {
    dlg->SendMessage(JW_USER_COMPILEDATA, 10, current);
    dlg->SendMessage(WM_COMMAND, id, 0);
  }

  CDlgUniteAnalysis* dlg = nullptr;
};

TEST_F(UniteAnalysis, GroupsDefaultColumnsAndTheirCells) {
  Open();
  ASSERT_EQ(dlg->Groups().size(), 2u) << "section 2 knows no share and ends them";
  EXPECT_NE(dlg->Groups()[0].share[1], nullptr) << "the B type with blanks round it";
  EXPECT_EQ(dlg->Groups()[1].share[0], nullptr);
  ASSERT_EQ(dlg->m_list.GetHeaderCtrl()->GetItemCount(), 12);
  EXPECT_EQ(Header(0), "A股名称");
  EXPECT_EQ(Header(11), "总股本");
  EXPECT_EQ(Column(0), (std::vector<std::string>{"招商银行", ""}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"云赛B股", "云赛B股"}));
  EXPECT_EQ(Column(6), (std::vector<std::string>{"招商银行H", ""}));
  Capture(dlg->m_hWnd, "unite_analysis.png");
}

// The finance record of 600036: capital 10000, B 1000, H 2000, circulating A 6000 (10^4
// shares), earnings 0.5 and net assets 4.0 a share, return on equity 12.5%.
HisFinanceData* TestFinance(const CodeInfo* code) {
  static CKqFinanceData record;
  if (!code || std::strncmp(code->m_code, "600036", 6) != 0) return nullptr;
  record.m_lPresent = 1;
  record.m_fData[2] = 10000, record.m_fData[6] = 1000, record.m_fData[7] = 2000, record.m_fData[8] = 6000;
  record.m_fData[34] = 0.5f, record.m_fData[35] = 4.0f, record.m_fData[38] = 12.5f;
  return reinterpret_cast<HisFinanceData*>(&record);
}

// A 0x0201 answer: per record its code, open, last, day volume and shares per hand.
struct QuoteRecord {
  short type;
  const char* code;
  int32_t open, last;
  uint32_t volume;
  int32_t hand;
};
std::vector<unsigned char> QuoteAnswer(uint8_t index, uint32_t key, const std::vector<QuoteRecord>& records) {
  std::vector<unsigned char> a(20, 0);
  const uint16_t type = 0x0201;
  std::memcpy(a.data(), &type, 2);
  a[2] = index;
  std::memcpy(a.data() + 4, &key, 4);
  const int32_t n = (int32_t)records.size();
  std::memcpy(a.data() + 16, &n, 4);
  for (const QuoteRecord& r : records) {
    const size_t at = a.size(), size = (r.type & 0xF000) == 0x2000 ? 140 : 144;
    a.resize(at + size, 0);
    std::memcpy(a.data() + at, &r.type, 2);
    std::memcpy(a.data() + at + 2, r.code, std::strlen(r.code));
    std::memcpy(a.data() + at + 32, &r.open, 4);
    std::memcpy(a.data() + at + 44, &r.last, 4);
    std::memcpy(a.data() + at + 48, &r.volume, 4);
    std::memcpy(a.data() + at + 136, &r.hand, 4);
  }
  return a;
}
void Deliver(CDlgUniteAnalysis* dlg, const std::vector<unsigned char>& answer) {
  CNI_ReceiveData rec{};
  rec.m_lKind = 4;
  rec.m_nTotal = rec.m_nReceived = (DWORD)answer.size();
  rec.m_pData = answer.data();
  dlg->OnAnswer(&rec);
}

TEST_F(UniteAnalysis, RequestsPerShareClassAndTheAnswerFillsTheCells) {
  CKqDisk::SetFinanceSource(&TestFinance);
  Open();
  // One request a class, an entry a group: group 1 has no H share, no group a missing class.
  std::vector<char> h = BuildUniteQuoteRequest(dlg->Groups(), 2, 7, 0x1234);
  ASSERT_EQ(h.size(), 28u + 8 * 2);
  EXPECT_EQ(*reinterpret_cast<uint16_t*>(h.data()), 0x0201);
  EXPECT_EQ((uint8_t)h[2], 7);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(h.data() + 4), 0x1234u);
  EXPECT_EQ(*reinterpret_cast<uint16_t*>(h.data() + 16), 2);
  EXPECT_EQ(std::string(h.data() + 22, 5), "03968");
  EXPECT_EQ(std::string(h.data() + 28, 8), std::string(8, '\0')) << "the group without an H share";
  std::vector<UniteGroup> none(1);
  EXPECT_TRUE(BuildUniteQuoteRequest(none, 0, 7, 1).empty());

  // Columns beside the defaults: A volume, circulating, rise, P/E, turnover, market value,
  // H volume and the company's per-share figures.
  const UINT added[] = {11226, 11227, 11229, 11234, 11235, 11236, 11254, 11268, 11269, 11270};
  for (UINT id : added) Command(-1, id);
  dlg->RequestQuotes();
  // Stale or another window's answers change nothing; the last request's fills the cells.
  const std::vector<QuoteRecord> records = {{0x1101, "600036", 2100, 2200, 1200000, 100},
                                            {0x2101, "03968", 21000, 22000, 100000, 500}};
  Deliver(dlg, QuoteAnswer(dlg->PacketIndex() + 1, dlg->Key(), records));
  Deliver(dlg, QuoteAnswer(dlg->PacketIndex(), dlg->Key() + 1, records));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"", ""}));
  Deliver(dlg, QuoteAnswer(dlg->PacketIndex(), dlg->Key(), records));

  const struct {
    int column;
    const char* row0;
    const char* row1;  // no A share, no finance record
  } cells[] = {
      {1, "2.200", ""},          {2, "60.00%", ""},   {5, "10.00%", ""},      {7, "22.000", ""},
      {8, "20.00%", ""},         {9, "", ""},         {10, "0.10", ""},       {11, "10000.000000", ""},
      {12, "12000", "0"},        {13, "6000.00", "0"}, {14, "10.00%", "0"},   {15, "4.40", "0"},
      {16, "2.00%", "0"},        {17, "13200.00", "0"}, {18, "200", "0"},     {19, "0.50", "0"},
      {20, "4.00", "0"},         {21, "12.50", "0"},
  };
  for (const auto& c : cells)
    EXPECT_EQ(Column(c.column), (std::vector<std::string>{c.row0, c.row1})) << "column " << c.column << " "
                                                                            << dlg->Columns()[(size_t)c.column].id;
  Capture(dlg->m_hWnd, "unite_analysis_quotes.png");
  CKqDisk::SetFinanceSource([](const CodeInfo* code) { return CStockManager::GetFinaceData(code, -1); });
}

// The rise rule at its edges: closes ascending, today 20260105.
TEST(UniteDayRise, CountsTheClosesBeforeTodayAndRefusesAZeroClose) {
  const std::vector<UniteClose> two = {{20260101, 1000}, {20260102, 1250}};
  const std::vector<UniteClose> withToday = {{20260101, 1000}, {20260102, 1250}, {20260105, 1300}};
  std::vector<UniteClose> sixty;
  for (int k = 0; k < 60; ++k) sixty.push_back({20251001 + k, 500 + k});
  const struct {
    const char* what;
    std::vector<UniteClose> closes;
    int32_t today, last;
    int days;
    bool ok;
    double rise;
  } cases[] = {
      {"two closes before today: 2 days", two, 20260105, 1100, 2, true, 10.0},
      {"one day", two, 20260105, 1100, 1, true, -12.0},
      {"too few days", two, 20260105, 1100, 3, false, 0},
      {"today's bar is not a day before", withToday, 20260105, 1100, 3, false, 0},
      {"today's bar beside the closes", withToday, 20260105, 1100, 2, true, 10.0},
      {"no trade: today's close", withToday, 20260105, 0, 2, true, 30.0},
      {"no trade, no today's bar: the newest close", two, 20260105, 0, 1, true, 0.0},
      {"the old close 0", {{20260101, 0}, {20260102, 1250}}, 20260105, 1100, 2, false, 0},
      {"no price at all", {}, 20260105, 0, 5, false, 0},
      {"today unknown: the newest close is today's", withToday, 0, 1100, 2, true, 10.0},
      {"60 days of 60 closes", sixty, 20260105, 1118, 60, true, 123.6},
      {"60 days of 59 closes and today's", sixty, 20251060, 1118, 60, false, 0},
  };
  for (const auto& c : cases) {
    double rise = -1;
    ASSERT_EQ(UniteDayRise(c.closes, c.today, c.last, c.days, rise), c.ok) << c.what;
    if (c.ok) {
      EXPECT_NEAR(rise, c.rise, 1e-9) << c.what;
    }
  }
}

// A 0x0414 answer: its head with the share at 8, the count at 16 (which may claim more than
// the bytes hold), bars from 24 with their dates and closes.
std::vector<unsigned char> BarAnswer(uint8_t index, uint32_t key, short type, const char* code, int32_t count,
                                     const std::vector<UniteClose>& closes) {
  std::vector<unsigned char> a(24 + 40 * closes.size(), 0);
  const uint16_t answer = 0x0414;
  std::memcpy(a.data(), &answer, 2);
  a[2] = index;
  std::memcpy(a.data() + 4, &key, 4);
  std::memcpy(a.data() + 8, &type, 2);
  std::memcpy(a.data() + 10, code, std::strlen(code));
  std::memcpy(a.data() + 16, &count, 4);
  for (size_t k = 0; k < closes.size(); ++k) {
    std::memcpy(a.data() + 24 + 40 * k, &closes[k].date, 4);
    std::memcpy(a.data() + 24 + 40 * k + 16, &closes[k].close, 4);
  }
  return a;
}

TEST_F(UniteAnalysis, DayBarRequestsAndTheRisesTheirAnswersGive) {
  Open();
  // A request a share: 900901 of both groups once.
  const std::vector<std::vector<char>> asked = BuildUniteDayRequests(dlg->Groups(), 9, 0x4321);
  ASSERT_EQ(asked.size(), 3u);
  const std::vector<char>& a = asked[0];
  ASSERT_EQ(a.size(), 44u);
  EXPECT_EQ(*reinterpret_cast<const uint16_t*>(a.data()), 0x0414);
  EXPECT_EQ((uint8_t)a[2], 9);
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(a.data() + 4), 0x4321u);
  EXPECT_EQ(std::string(a.data() + 10, 6), "600036");
  EXPECT_EQ(std::string(a.data() + 34, 6), "600036");
  EXPECT_EQ(*reinterpret_cast<const int32_t*>(a.data() + 24), 0) << "from the newest bar";
  EXPECT_EQ(*reinterpret_cast<const uint16_t*>(a.data() + 28), 61);
  EXPECT_EQ(*reinterpret_cast<const int16_t*>(a.data() + 30), 16) << "day bars";
  EXPECT_EQ(std::string(asked[1].data() + 10, 6), "900901");
  EXPECT_EQ(std::string(asked[2].data() + 10, 5), "03968");

  // A 5, 10 and 60 day rises, H 5 day rise.
  for (UINT id : {11230u, 11231u, 11233u, 11258u}) Command(-1, id);
  dlg->RequestQuotes();
  std::vector<UniteClose> closes;
  for (int k = 0; k < 10; ++k) closes.push_back({20251220 + k, 2000 + 100 * k});  // 2900 the newest
  Deliver(dlg, QuoteAnswer(dlg->PacketIndex(), dlg->Key(), {{0x1101, "600036", 2100, 3190, 1200, 100}}));
  Deliver(dlg, BarAnswer(dlg->PacketIndex() + 1, dlg->Key(), 0x1101, "600036", 10, closes));
  EXPECT_EQ(Column(12), (std::vector<std::string>{"", "0"})) << "a stale answer: no bars";
  Deliver(dlg, BarAnswer(dlg->PacketIndex(), dlg->Key(), 0x1101, "600036", 1000, closes));
  // 5 days back the close was 2500, 10 days back 2000; 60 days are not known; no H bars.
  EXPECT_EQ(Column(12), (std::vector<std::string>{"27.60%", "0"}));
  EXPECT_EQ(Column(13), (std::vector<std::string>{"59.50%", "0"}));
  EXPECT_EQ(Column(14), (std::vector<std::string>{"", "0"}));
  EXPECT_EQ(Column(15), (std::vector<std::string>{"", "0"}));
  // The local day file answering after the server with older bars changes nothing.
  Deliver(dlg, BarAnswer(dlg->PacketIndex(), dlg->Key(), 0x1101, "600036", 3, {closes.begin(), closes.begin() + 3}));
  EXPECT_EQ(Column(12)[0], "27.60%");
}

TEST_F(UniteAnalysis, ColumnsReplacedAppendedDeletedAndWrittenOnClosing) {
  Open();
  Command(0, 11223);  // A股代码 in place of the first column
  EXPECT_EQ(Header(0), "A股代码");
  EXPECT_EQ(Column(0), (std::vector<std::string>{"600036", "0"})) << "an absent share's cell as it was";
  Command(-1, 11237);  // B股代码 appended
  ASSERT_EQ(dlg->Columns().size(), 13u);
  EXPECT_EQ(Column(12), (std::vector<std::string>{"900901", "900901"}));
  Command(-1, 11271);  // no current column: nothing deleted
  EXPECT_EQ(dlg->Columns().size(), 13u);
  Command(1, 11271);  // the second column deleted
  ASSERT_EQ(dlg->Columns().size(), 12u);
  EXPECT_EQ(dlg->Columns()[1].id, 11228);
  EXPECT_EQ(Column(1).size(), 2u);
  EXPECT_EQ(dlg->Lines()[0].texts.size(), 12u);

  dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(dlg->IsWindowVisible()) << "closing hides";
  std::ifstream in(Native("UniteAnalyseColName.def"), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::vector<UniteColumn> written;
  ASSERT_TRUE(UniteColumnsFromBytes(bytes.str(), written));
  ASSERT_EQ(written.size(), 12u);
  EXPECT_EQ(written[0].id, 11223);
  EXPECT_EQ(written[11].id, 11237);
}

TEST_F(UniteAnalysis, TheHeadersRightClickMenuReplacesAppendsAndDeletesColumns) {
  Open();
  HWND header = dlg->m_list.GetHeaderCtrl()->m_hWnd;
  auto rightClick = [&](int item) {
    RECT rc{};
    const int n = (int)::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0);
    if (item < n) {
      ::SendMessageA(header, HDM_GETITEMRECT, item, (LPARAM)&rc);
    } else {
      // Right of the last column.
      ::SendMessageA(header, HDM_GETITEMRECT, n - 1, (LPARAM)&rc);
      rc.left = rc.right + 5, rc.right += 10;
    }
    ::SendMessageA(header, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(rc.left + 3, (rc.top + rc.bottom) / 2));
    ::SendMessageA(header, WM_RBUTTONUP, 0, MAKELPARAM(rc.left + 3, (rc.top + rc.bottom) / 2));
    kr::test::PumpPending();
  };
  kr::UiScript script;
  script.PopupMenuPath({"A股", "A股代码"}).PopupMenuPath({"H股", "H股代码"}).PopupMenuPath({"删除..."});
  rightClick(1);
  EXPECT_EQ(Header(1), "A股代码") << "the clicked column replaced";
  EXPECT_EQ(Column(1), (std::vector<std::string>{"600036", "0"}));
  rightClick(12);
  ASSERT_EQ(dlg->Columns().size(), 13u) << "right of the last column: appended";
  EXPECT_EQ(Column(12), (std::vector<std::string>{"03968", "0"}));
  rightClick(0);
  EXPECT_EQ(Header(0), "A股代码") << "the first column deleted";
  EXPECT_EQ(dlg->Columns().size(), 12u);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(UniteAnalysis, SortingTwiceThenADoubleClickOpensThatRowsGroup) {
  Open();
  Command(0, 11237);  // B codes: the same in both rows
  Command(1, 11223);  // A codes: "600036" and "0"
  Receiver receiver;
  ASSERT_TRUE(receiver.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  app.m_pMainWnd = &receiver;
  dlg->SortBy(1);
  EXPECT_TRUE(dlg->Ascending());
  EXPECT_EQ(Column(1), (std::vector<std::string>{"0", "600036"}));
  dlg->SortBy(1);
  EXPECT_FALSE(dlg->Ascending()) << "the same header twice: descending";
  EXPECT_EQ(Column(1), (std::vector<std::string>{"600036", "0"}));
  // The first row is group 0 again: its A share shown, then its H and B shares linked.
  dlg->OpenRow(0);
  EXPECT_EQ(receiver.got, (std::vector<std::pair<WPARAM, std::string>>{{4096, "600036"}, {20, "03968"}, {20, "900901"}}));
  receiver.got.clear();
  // The second, without an A share: its B share shown, no H share to link.
  dlg->OpenRow(1);
  EXPECT_EQ(receiver.got, (std::vector<std::pair<WPARAM, std::string>>{{4096, "900901"}}));
  app.m_pMainWnd = main;
  receiver.DestroyWindow();
}

TEST_F(UniteAnalysis, AMissingGroupFileSaysSoAndLeavesTheTableEmpty) {
  std::remove(Native("UniteAnalyseStock.ini").c_str());
  kr::UiScript script;
  script.MsgBox(IDOK);
  Open();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(dlg->Groups().empty());
  EXPECT_EQ(dlg->m_list.GetItemCount(), 0);
  EXPECT_EQ(dlg->m_list.GetHeaderCtrl()->GetItemCount(), 12);
}

}  // namespace
