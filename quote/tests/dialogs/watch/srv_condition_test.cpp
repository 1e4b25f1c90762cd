// The server's condition selection window: its tabs from "condition.ini" (none for "说明"),
// the request of the chosen condition byte for byte, the condition and quote answers as a
// table (counts the bytes cannot hold, other keys, stale indexes), the rise texts, the
// note button and its push refresh, the rows' own push registration. The window is captured.
#include <gtest/gtest.h>

#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <kr/paths.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../dialogs_test_support.h"
#include "dialogs/watch/PmoDlgSrvCondition.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/services/ShellObjects.h"
#include "net/CommDispatch.h"

namespace {

using namespace kr::quote::dialogs_test;

class DataChild : public SendingChild {
 public:
  std::vector<std::vector<char>> sent;
  void SendData(void* data, int length, int, long) override { sent.emplace_back((char*)data, (char*)data + length); }
};

CodeInfo Code(const char* code) {
  CodeInfo c{};
  c.m_marketType = 0x1101;
  std::memcpy(c.m_code, code, 6);
  return c;
}

std::string Answer(uint16_t type, uint32_t key, uint8_t index) {
  std::string a(20, '\0');
  std::memcpy(&a[0], &type, 2);
  a[2] = (char)index;
  std::memcpy(&a[4], &key, 4);
  return a;
}

// A condition answer: n at 48, the codes from 56.
std::string Codes(uint32_t key, uint32_t n, const std::vector<CodeInfo>& codes) {
  std::string a = Answer(0x0408, key, 0);
  a.resize(56, '\0');
  std::memcpy(&a[48], &n, 4);
  for (const CodeInfo& c : codes) a.append(reinterpret_cast<const char*>(&c), 8);
  return a;
}

std::string Quote(uint32_t key, uint8_t index, const std::vector<std::pair<CodeInfo, std::pair<int32_t, int32_t>>>& rows,
                  uint16_t type = 0x0201) {
  std::string a = Answer(type, key, index);
  const int32_t n = (int32_t)rows.size();
  std::memcpy(&a[16], &n, 4);
  for (const auto& [code, prices] : rows) {
    std::string r(144, '\0');
    std::memcpy(&r[0], &code, 8);
    std::memcpy(&r[32], &prices.second, 4);  // open
    std::memcpy(&r[44], &prices.first, 4);   // last
    a += r;
  }
  return a;
}

int Rows(HWND list) { return (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); }
std::string Cell(HWND list, int row, int column) {
  char buf[256] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  ::SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
  return buf;
}

class SrvCondition : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数", 1000}, {0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 3}},
                                       {{0x1101, "600000", "浦发银行", 1000}, {0x1101, "600036", "招商银行", 2000}}),
              nullptr);
    std::string native;
    kr::ResolvePath(CKqFilePath::GetPath(4) + "condition.ini", &native);
    std::ofstream(native, std::ios::binary) << "[涨跌选股]\r\n今日涨幅大于3%=涨得多的\r\n无说明条件=\r\n"
                                               "[说明]\r\n说明=文字\r\n[价格选股]\r\n现价高于开盘价=高开\r\n";
    child = new DataChild;
    ASSERT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
    main->MDIActivate(child);
    kr::test::PumpPending();
  }
  void TearDown() override {
    if (dlg && ::IsWindow(dlg->GetSafeHwnd())) dlg->DestroyWindow();
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  void Open() {
    CWnd*& slot = kr::quote::GetShellObjects().pServerCondition;
    slot = kr::quote::MakeShellWindow(kr::quote::ShellWindow::ServerCondition, child, &slot, nullptr);
    dlg = dynamic_cast<PmoDlgSrvCondition*>(slot);
    ASSERT_NE(dlg, nullptr);
  }
  void Deliver(const std::string& answer) {
    CNI_ReceiveData rec{};
    rec.m_lKind = 4;
    rec.m_nTotal = rec.m_nReceived = (DWORD)answer.size();
    rec.m_pData = reinterpret_cast<const BYTE*>(answer.data());
    dlg->SendMessage(g_nNotifyMessage, 0, (LPARAM)&rec);
  }
  HWND Results() { return ::GetDlgItem(dlg->m_hWnd, PmoDlgSrvCondition::kResults); }
  HWND Conditions() { return ::GetDlgItem(dlg->m_hWnd, PmoDlgSrvCondition::kConditions); }

  DataChild* child = nullptr;
  PmoDlgSrvCondition* dlg = nullptr;
};

TEST(ConditionRequest, ByteForByte) {
  const std::vector<char> r = BuildConditionRequest("今日涨幅大于3%", 7, 0x12345678);
  ASSERT_EQ(r.size(), 64u);
  EXPECT_EQ(std::string(r.data(), 2), std::string("\x08\x04", 2));
  EXPECT_EQ(r[2], 7);
  uint32_t key;
  std::memcpy(&key, &r[4], 4);
  EXPECT_EQ(key, 0x12345678u);
  EXPECT_EQ(std::string(&r[16], 2), std::string("\x40\x00", 2));
  EXPECT_STREQ(&r[24], "今日涨幅大于3%");
  EXPECT_EQ(std::string(&r[40], 24), std::string(24, '\0'));
  // A name of 32 bytes or more fills its field without a terminating zero.
  const std::vector<char> longName = BuildConditionRequest(CString('x', 40), 1, 1);
  EXPECT_EQ(std::string(&longName[24], 32), std::string(32, 'x'));
  EXPECT_EQ(std::string(&longName[56], 8), std::string(8, '\0'));
}

TEST_F(SrvCondition, RowsRegisterTheirOwnPushesAndNoEmptyRegistrationClearsOthers) {
  CArray<StockUserInfo*, StockUserInfo*> stocks, none;
  for (const char* code : {"600000", "600036"}) {
    const CodeInfo c = Code(code);
    stocks.Add(const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&c, 0)));
  }
  ASSERT_NE(stocks[1], nullptr);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  AddPushRegistrations(stocks, 9, 0xABCD, requests, lengths);
  ASSERT_EQ(requests.GetSize(), 1) << "the quote server's group only";
  const char* r = requests[0];
  ASSERT_EQ(lengths[0], 28 + 8 * 2);
  EXPECT_EQ(*reinterpret_cast<const uint16_t*>(r), 0x0A01);
  EXPECT_EQ((uint8_t)r[2], 9);
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(r + 4), 0xABCDu);
  EXPECT_EQ(*reinterpret_cast<const uint16_t*>(r + 16), 2);
  EXPECT_EQ(std::string(r + 22, 6), "600000");
  EXPECT_EQ(std::string(r + 30, 6), "600036");
  delete[] requests[0];
  requests.RemoveAll();
  lengths.RemoveAll();
  AddPushRegistrations(none, 9, 0xABCD, requests, lengths);
  EXPECT_EQ(requests.GetSize(), 0);
}

TEST_F(SrvCondition, TabsConditionsAndTheRequestOfTheFirst) {
  Open();
  EXPECT_EQ(Caption(dlg->m_hWnd), "系统选股");
  ASSERT_EQ(dlg->m_tabs.GetItemCount(), 2) << "no tab for 说明";
  char text[64] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  dlg->m_tabs.GetItem(1, &item);
  EXPECT_STREQ(text, "价格选股");
  ASSERT_EQ(Rows(Conditions()), 2);
  ASSERT_EQ(child->sent.size(), 1u) << "the first condition asked for at once";
  EXPECT_STREQ(&child->sent[0][24], "今日涨幅大于3%");
  uint32_t key;
  std::memcpy(&key, &child->sent[0][4], 4);
  EXPECT_EQ(key, dlg->Key());
  EXPECT_EQ(Text(dlg->m_hWnd, PmoDlgSrvCondition::kNote), "涨得多的");
  // A condition without a description is shown and never asked for.
  LVITEMA sel{};
  sel.stateMask = sel.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(Conditions(), LVM_SETITEMSTATE, 1, (LPARAM)&sel);
  EXPECT_EQ(child->sent.size(), 1u);
  EXPECT_EQ(Text(dlg->m_hWnd, PmoDlgSrvCondition::kNote), "涨跌选股-无说明条件");
  // Another tab chooses its first condition and asks for it.
  dlg->m_tabs.SetCurSel(1);
  NMHDR change{dlg->m_tabs.m_hWnd, PmoDlgSrvCondition::kTabs, TCN_SELCHANGE};
  dlg->SendMessage(WM_NOTIFY, PmoDlgSrvCondition::kTabs, (LPARAM)&change);
  ASSERT_EQ(child->sent.size(), 2u);
  EXPECT_STREQ(&child->sent[1][24], "现价高于开盘价");
  // 说明 shows the description instead of the results, twice the results again.
  Press(dlg->m_hWnd, PmoDlgSrvCondition::kNoteButton);
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dlg->m_hWnd, PmoDlgSrvCondition::kNote)));
  EXPECT_FALSE(::IsWindowVisible(Results()));
  Press(dlg->m_hWnd, PmoDlgSrvCondition::kNoteButton);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dlg->m_hWnd, PmoDlgSrvCondition::kNote)));
  EXPECT_TRUE(::IsWindowVisible(Results()));
}

TEST_F(SrvCondition, AnswersAsATable) {
  Open();
  const CodeInfo a = Code("600000"), b = Code("600036"), unknown = Code("699999");
  const uint32_t key = dlg->Key();
  // Condition answers: n = 20 is two codes, n = 4 none, an n past the bytes only what they
  // hold, another key nothing, an unknown code skipped.
  const struct {
    const char* name;
    std::string answer;
    int rows;
  } cases[] = {
      {"n = 20", Codes(key, 20, {a, b}), 2},
      {"n = 4", Codes(key, 4, {a}), 0},
      {"n past the bytes", Codes(key, 1000004, {a}), 1},
      {"unknown code", Codes(key, 20, {unknown, b}), 1},
      {"another key", Codes(key + 1, 12, {a}), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Deliver(c.answer);
    EXPECT_EQ(Rows(Results()), c.rows);
  }
  Deliver(Codes(key, 20, {a, b}));
  ASSERT_EQ(Rows(Results()), 2);
  EXPECT_EQ(Cell(Results(), 0, 0), "600000");
  EXPECT_EQ(Cell(Results(), 1, 1), "招商银行");
  const uint8_t index = dlg->m_cQuoteIndex;
  // Quotes: 1050 against 1000 is "+5.00%"; a last price of 0 shows no rise; a stale index
  // and another key change nothing.
  Deliver(Quote(key, (uint8_t)(index - 1), {{a, {9990, 9990}}}));
  EXPECT_EQ(Cell(Results(), 0, 2), "");
  Deliver(Quote(key + 1, index, {{a, {9990, 9990}}}));
  EXPECT_EQ(Cell(Results(), 0, 2), "");
  Deliver(Quote(key, index, {{a, {1050, 1010}}, {b, {0, 0}}}));
  EXPECT_EQ(Cell(Results(), 0, 2), "+1.050") << "signed against the reference";
  EXPECT_EQ(Cell(Results(), 0, 3), "+1.010");
  EXPECT_EQ(Cell(Results(), 0, 4), "+5.00%");
  CString empty[3];
  PmoDlgSrvCondition::PriceTexts(*CStockManager::GetStockUserInfo(&b, 0), 0, 0, empty);
  EXPECT_EQ(Cell(Results(), 1, 4), std::string((LPCSTR)empty[2]));
  // A push of another window's request refreshes the rows too (the 0x0201 walk).
  Deliver(Quote(999, 0, {{b, {2100, 2000}}}, 0x0A01));
  EXPECT_EQ(Cell(Results(), 1, 2), "+2.100");
  EXPECT_EQ(Cell(Results(), 1, 4), "+5.00%");
  Capture(dlg->m_hWnd, "server_condition.png");
  // A fall shows one minus.
  Deliver(Quote(key, index, {{a, {950, 1000}}}));
  EXPECT_EQ(Cell(Results(), 0, 4), "-5.00%");
  // The reference price itself: a blank in place of the sign.
  Deliver(Quote(key, index, {{a, {1000, 1000}}}));
  EXPECT_EQ(Cell(Results(), 0, 2), " 1.000");
}

}  // namespace
