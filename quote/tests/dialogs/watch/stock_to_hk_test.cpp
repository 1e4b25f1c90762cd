// The A-share and H-share comparison window: the pairs of "HACompare.txt" the code table
// knows, its two quote records byte for byte after the timer, the quote and push answers as
// a table (other keys, stale indexes, an A price still missing) and their differences. The
// window is captured.
#include <gtest/gtest.h>

#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <kr/paths.h>
#include <kr/test/pump.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../dialogs_test_support.h"
#include "dialogs/watch/Stock2HKDlg.h"
#include "frame/host/ShellWindowHooks.h"
#include "net/CommDispatch.h"

namespace {

using namespace kr::quote::dialogs_test;

class DataChild : public SendingChild {
 public:
  std::vector<std::vector<char>> sent;
  void SendData(void* data, int length, int, long) override { sent.emplace_back((char*)data, (char*)data + length); }
};

CodeInfo Code(short type, const char* code) {
  CodeInfo c{};
  c.m_marketType = type;
  std::memcpy(c.m_code, code, std::strlen(code));
  return c;
}
const CodeInfo kA1 = Code(0x1101, "600000"), kA2 = Code(0x1101, "600036");
const CodeInfo kH1 = Code(0x2101, "00939"), kH2 = Code(0x2101, "03968");

// A quote answer (0x0201) or push (0x0A02): n at 16, records from 20.
std::string Answer(uint16_t type, uint32_t key, uint8_t index, const std::vector<std::pair<CodeInfo, int32_t>>& rows) {
  std::string a(20, '\0');
  std::memcpy(&a[0], &type, 2);
  a[2] = (char)index;
  std::memcpy(&a[4], &key, 4);
  const int16_t n = (int16_t)rows.size();
  std::memcpy(&a[16], &n, 2);
  for (const auto& [code, price] : rows) {
    // Quote records: 32 bytes of head, then 112 (A share) or 108 (Hong Kong); pushes 32.
    std::string r(type == 0x0A02 ? 32 : (code.m_marketType & 0xF000) == 0x2000 ? 140 : 144, '\0');
    std::memcpy(&r[0], &code, 8);
    std::memcpy(&r[type == 0x0A02 ? 8 : 44], &price, 4);
    a += r;
  }
  return a;
}

std::string Cell(HWND list, int row, int column) {
  char buf[256] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  ::SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
  return buf;
}

TEST(PairQuoteRecord, ByteForByte) {
  const std::vector<char> r = BuildPairQuoteRecord({&kH1, &kH2}, 9, 0x01020304);
  ASSERT_EQ(r.size(), 28u + 8 * 2);
  EXPECT_EQ(std::string(r.data(), 4), std::string("\x01\x02\x09\x00", 4));
  EXPECT_EQ(std::string(&r[4], 4), std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(std::string(&r[8], 8), std::string(8, '\0'));
  EXPECT_EQ(std::string(&r[16], 4), std::string("\x02\x00\x00\x00", 4));
  EXPECT_EQ(std::memcmp(&r[20], &kH1, 8), 0);
  EXPECT_EQ(std::memcmp(&r[28], &kH2, 8), 0);
  EXPECT_EQ(std::string(&r[36], 8), std::string(8, '\0'));
}

class StockToHK : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数", 1000}, {0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 3}},
                                       {{0x1101, "600000", "浦发银行", 1000}, {0x1101, "600036", "招商银行", 2000}}),
              nullptr);
    ASSERT_NE(sysbench_test::AddMarket(0x2100, 20260105, {{0x2101, "港股", 1000, {{570, 690}, {780, 960}}, 3}},
                                       {{0x2101, "00939", "建设银行", 5000}, {0x2101, "03968", "招商银行", 20000}}),
              nullptr);
    std::string native;
    kr::ResolvePath(CKqFilePath::GetPath(4) + "HACompare.txt", &native);
    // Taken: the first and the last line. Skipped: one field, an unknown A, an unknown H.
    std::ofstream(native, std::ios::binary) << "600000,00939,建行\r\n600036\r\n699999,00939\r\n600036,09999\r\n"
                                               "600036,03968\r\n";
    child = new DataChild;
    ASSERT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
    main->MDIActivate(child);
    kr::test::PumpPending();
    slot = kr::quote::MakeShellWindow(kr::quote::ShellWindow::StockToHK, child, &slot, nullptr);
    dlg = dynamic_cast<CStock2HKDlg*>(slot);
    ASSERT_NE(dlg, nullptr);
  }
  void TearDown() override {
    if (slot) slot->DestroyWindow();
    EXPECT_EQ(slot, nullptr) << "the window clears its slot";
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  void Deliver(const std::string& answer) {
    CNI_ReceiveData rec{};
    rec.m_lKind = 4;
    rec.m_nTotal = rec.m_nReceived = (DWORD)answer.size();
    rec.m_pData = reinterpret_cast<const BYTE*>(answer.data());
    dlg->SendMessage(g_nNotifyMessage, 0, (LPARAM)&rec);
  }
  HWND List() { return dlg->m_list.m_hWnd; }

  DataChild* child = nullptr;
  CWnd* slot = nullptr;
  CStock2HKDlg* dlg = nullptr;
};

TEST_F(StockToHK, PairsRequestAndDifferences) {
  ASSERT_EQ(dlg->Pairs().size(), 2u);
  ASSERT_EQ(dlg->m_list.GetItemCount(), 2);
  EXPECT_EQ(Cell(List(), 0, 0), "600000");
  EXPECT_EQ(Cell(List(), 0, 1), "00939");
  EXPECT_EQ(Cell(List(), 0, 2), "浦发银行");
  EXPECT_EQ(Cell(List(), 1, 1), "03968");

  // Another timer is not the request's; the window's own sends both records once.
  dlg->SendMessage(WM_TIMER, dlg->Key() + 1, 0);
  dlg->SendMessage(WM_TIMER, dlg->Key(), 0);
  kr::test::PumpFor(400);
  std::vector<std::vector<char>> quotes;
  for (const auto& s : child->units)
    for (size_t at = 0; at + 44 <= s.size(); ++at)
      if (s[at] == 0x01 && s[at + 1] == 0x02) {
        uint32_t key;
        std::memcpy(&key, &s[at + 4], 4);
        if (key == dlg->Key()) quotes.emplace_back(s.begin() + at, s.begin() + at + 44);
      }
  // The H shares' record and the A shares' (28 + 8n bytes each), each in the unit of its
  // market's server.
  ASSERT_EQ(quotes.size(), 2u);
  EXPECT_EQ(std::count(quotes.begin(), quotes.end(), BuildPairQuoteRecord({&kH1, &kH2}, dlg->Index(), dlg->Key())), 1);
  EXPECT_EQ(std::count(quotes.begin(), quotes.end(), BuildPairQuoteRecord({&kA1, &kA2}, dlg->Index(), dlg->Key())), 1);

  const uint32_t key = dlg->Key();
  const uint8_t index = dlg->Index();
  const struct {
    const char* name;
    std::string answer;
    const char* cells[2][4];  // columns 3 to 6 of both rows
  } cases[] = {
      {"another key", Answer(0x0201, key + 1, index, {{kH1, 5500}}), {{"", "", "", ""}, {"", "", "", ""}}},
      {"a stale index", Answer(0x0201, key, (uint8_t)(index - 1), {{kH1, 5500}}), {{"", "", "", ""}, {"", "", "", ""}}},
      {"both prices of one, the H of the other",
       Answer(0x0201, key, index, {{kH1, 5500}, {kA1, 5000}, {kH2, 21000}}),
       {{"5.500", "5.000", "0.50", "10.00"}, {"21.000", "", "", ""}}},
      {"a push of the first H, a code of no pair",
       Answer(0x0A02, 0, 0, {{kH1, 6000}, {Code(0x1101, "600001"), 1}}),
       {{"6.000", "5.000", "1.00", "20.00"}, {"21.000", "", "", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Deliver(c.answer);
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 4; ++col) {
        std::string cell = Cell(List(), row, 3 + col);
        // Prices in the kind's three decimals, with their sign against the previous close.
        if (!cell.empty() && (cell[0] == '+' || cell[0] == '-') && col < 2) cell.erase(0, 1);
        EXPECT_EQ(cell, c.cells[row][col]) << "row " << row << " column " << 3 + col;
      }
  }
  Capture(dlg->m_hWnd, "stock_to_hk.png");
}

}  // namespace
