// The keyboard finder in the real client on the local quote simulator: handed the market
// ranges of the client's stock table, it answers the keys "6", "0", "0" with the 600xxx
// stocks and their names, and Enter hands 600000's code to the window that asked.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <afxwin.h>

#include <evalcore/records.h>

#include <string>
#include <vector>

#include "KqBourseInfo.h"
#include "SysbenchMessages.h"
#include "app/ModuleState.h"
#include "app/bindings/ApiCompile.h"
#include "client_sim_fixture.h"
#include "finder/WndKeyboard.h"
#include "kr/test/pump.h"
#include "net/InitialLoad.h"

namespace {

using kr::test::PumpUntil;

class Quiet : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

// The window the key was typed in: it keeps what the finder hands it.
class Typist : public CWnd {
 public:
  std::vector<std::pair<WPARAM, KqCurKeyInfo>> picks;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == JW_USER_DRAGDATA) {
      picks.emplace_back(w, *reinterpret_cast<KqCurKeyInfo*>(l));
      return 1;
    }
    return CWnd::WindowProc(msg, w, l);
  }
};

class FinderOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  FinderOnSimulator() : ClientFixture("FinderOnSimulator", clientsim::kShownPage, ManyStocks()) {}
  static qsim::Settings ManyStocks() {
    qsim::Settings s = qsim::testing::TestSettings();
    s.stocks = 5000;
    return s;
  }
  void SetUp() override {
    ClientFixture::SetUp();
    kr::test::PumpPending();
    if (!GetFormulaManDlg()) kr::quote::net::RunStartupContinuation(frame);
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule) << "the formula library was not loaded";
  }
};

}  // namespace

TEST_F(FinderOnSimulator, TypedCodesListTheStocksAndEnterHandsOverTheCode) {
  LogIn();
  // Every Shanghai and Shenzhen market the code tables bring, in market order.
  std::vector<short> markets;
  for (int exchange : {0x1100, 0x1200})
    for (int kind = 0; kind < 16; ++kind) markets.push_back(static_cast<short>(exchange + kind));
  auto total = [&] {
    int n = 0;
    for (short m : markets) n += StockCount(m);
    return n;
  };
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }));
  kr::test::PumpPending();

  // The client's stock table as its load hands it over: one array, a range per market.
  std::vector<StockUserInfo*> table;
  std::vector<KqStockPosition> positions;
  for (short m : markets) {
    CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(m);
    if (!market || market->GetStockCount() <= 0) continue;
    KqStockPosition p;
    p.m_nFirst = static_cast<int>(table.size());
    p.m_nCount = market->GetStockCount();
    p.m_nMarket = m;
    for (int i = 0; i < p.m_nCount; ++i) table.push_back(const_cast<StockUserInfo*>(market->GetAt(i)));
    positions.push_back(p);
  }
  ASSERT_GE(table.size(), 1000u) << total();
  CArray<KqStockPosition*, KqStockPosition*> array;
  for (KqStockPosition& p : positions) {
    p.m_ppStocks = table.data();
    p.m_nTableSize = static_cast<int>(table.size());
    array.Add(&p);
  }
  KqKeyboardOrder order;
  order.m_payPosition = &array;
  KqOpenExpressUseData ranges(0x500);
  ranges.m_pData = &order;
  g_pApiCompile->OpenExpress(0x500, &ranges);
  CWndKeyboard* finder = formulary::g_pWndKeyboard;
  ASSERT_NE(finder, nullptr);

  Typist typist;
  ASSERT_TRUE(typist.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 500), main, 0));
  KqShowKeyboardInfo place;
  place.SetRect(100, 100, 700, 500);
  place.AddStyle(KqShowKeyboardInfo::kAlignRight | KqShowKeyboardInfo::kAlignBottom);
  place.m_pWnd = &typist;
  for (const char* key : {"6", "0", "0"}) {
    CString text(key);
    KqOpenExpressUseData request(0x600);
    request.m_pText = &text;
    request.m_pData = &place;
    EXPECT_EQ(reinterpret_cast<HWND>(g_pApiCompile->OpenExpress(SW_SHOW, &request)), finder->GetSafeHwnd());
  }
  CKeyboardDataList& list = finder->m_wndList;
  ASSERT_TRUE(PumpUntil([&] { return list.DoneGeneration() == list.Generation() && list.GetCount() > 0; }));
  CString line;
  finder->m_wndInput.GetWindowText(line);
  EXPECT_EQ(line, CString("600"));
  EXPECT_TRUE(finder->IsWindowVisible());
  CRect rc;
  finder->GetWindowRect(&rc);
  EXPECT_EQ(rc.BottomRight(), CPoint(700, 500));

  const StockUserInfo* first = CStockManager::GetStockUserInfo("600000", 0x1101, 1, 1);
  ASSERT_NE(first, nullptr);
  CString top;
  list.GetText(0, top);
  EXPECT_EQ(top.Left(7), CString("600000 "));
  EXPECT_NE(top.Find(first->GetName()), -1) << (LPCTSTR)top;
  int prefixed = 0;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString t;
    list.GetText(i, t);
    if (t.Left(3) == "600") ++prefixed;
  }
  EXPECT_GE(prefixed, 10);
  clientsim::CaptureRedrawn(finder, "finder_on_simulator.png");

  finder->m_wndInput.SendMessage(WM_KEYDOWN, VK_RETURN);
  ASSERT_EQ(typist.picks.size(), 1u);
  EXPECT_EQ(typist.picks[0].first, 4096u);
  EXPECT_EQ(typist.picks[0].second.m_nType, 4096);
  EXPECT_EQ(typist.picks[0].second.m_nMarket, 0x1101);
  EXPECT_EQ(std::string(typist.picks[0].second.m_szCode, 6), "600000");
  EXPECT_FALSE(finder->IsWindowVisible());
  typist.DestroyWindow();
  formulary::DestroyKeyboard();
}
