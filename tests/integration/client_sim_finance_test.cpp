// The ex-rights dialog and the index bar settings in the real client on the local quote
// simulator. 财务/除权数据 lists the events the simulator sent for the K-line page's stock;
// a dividend entered after the last of them moves the page's forward-adjusted bars before
// its day by the dividend, and unticking it in the 高级复权 window brings them back. 指数条设置
// opened from the status line puts a stock into the line's first group, which then shows
// it with the simulator's price; opened from the router it binds neither the interval nor
// the show flag. Captures of both dialogs and the page are looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AnalisysObjData.h"
#include "CutTechAnalysis.h"
#include "app/bindings/ApiCompile.h"
#include "client_sim_fixture.h"
#include "dialogs/finance/DlgExRight.h"
#include "dialogs/finance/DlgFinanceData.h"
#include "dialogs/indexbar/DlgIndexUserDef.h"
#include "dui/windows/PzDuiToolBar.h"
#include "frame/status/KqStatusWnd.h"
#include "frame/status/StatusModel.h"
#include "kr/uiscript.h"

namespace {

using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

std::string Cell(HWND list, int row, int column) {
  char buf[128] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  ::SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
  return buf;
}
int Rows(HWND list) { return (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); }
std::string Day(int d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d / 10000, d / 100 % 100, d % 100);
  return buf;
}
std::string Text(HWND dlg, int id) {
  char buf[256] = {};
  ::GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}
void Press(HWND dlg, int id) { ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id)); }
void CaptureDialog(HWND dlg, const char* name) {
  ::RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  clientsim::CaptureAsIs(dlg, name, "../quote");
}

const qsim::Instrument& Mirrored(const qsim::Market& m, const StockUserInfo* s) {
  return m.Instruments()[(size_t)m.Find((uint16_t)s->m_stockCode.m_marketType, std::string(s->m_stockCode.m_code, 6))];
}

// Three years of history: the stock's ex-rights of the years before the test day.
qsim::Settings ThreeYears() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.years = 3;
  return s;
}

class FinanceOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  FinanceOnSimulator() : ClientFixture("FinanceOnSimulator", clientsim::kShownPage, ThreeYears()) {}
  void TearDown() override {
    CloseFinanceDataDialog();
    ClientFixture::TearDown();
  }
  // The page's bars after the frame is told to compute them again.
  std::vector<StockDay> Bars() {
    AnalisysObjData* data = kline->GetMainData();
    return std::vector<StockDay>(data->GetDay(), data->GetDay() + data->GetDayCount());
  }

  qsim::Market mirror{ThreeYears(), qsim::testing::kTestDay};
  CViewCutPage* page = nullptr;
  CCutTechAnalysis* kline = nullptr;
  StockUserInfo* stock = nullptr;
};

TEST_F(FinanceOnSimulator, TheDialogListsTheStocksEventsAndAnEntryMovesTheAdjustedBars) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
  stock = const_cast<StockUserInfo*>(clientsim::ShanghaiStock());
  ASSERT_NE(stock, nullptr);
  const std::vector<qsim::ExRight> events = mirror.ExRightsToDate((size_t)mirror.Find(
      (uint16_t)stock->m_stockCode.m_marketType, std::string(stock->m_stockCode.m_code, 6)));
  ASSERT_FALSE(events.empty()) << "the simulator gives the stock ex-rights";
  // The ex-rights step of the start-up transfer fills the stock manager's table.
  ASSERT_TRUE(PumpUntil([&] {
    CChuQuanArray* held = CStockManager::GetChuQuanAyData(&stock->m_stockCode);
    return held && held->GetSize() == (INT_PTR)events.size();
  })) << sim.Dump();

  clientsim::LoadChartSettings();
  ASSERT_EQ(GetJwDataSource(), GetZetPublicData()->GetDataSource()) << "the start-up bound the formula engine";
  const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
  DuiLib::CPaintManagerUI::SetResourcePath((bin + "/Images/").c_str());
  DuiLib::CPaintManagerUI::SetResourceZip("NewRes.res");
  page = NewPageView();
  ASSERT_NE(page, nullptr);
  page->ShowKLinePage(stock);
  kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
  ASSERT_NE(kline, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData() && kline->GetMainData()->GetDayCount() > 10; }));
  // Forward adjustment on (29918 switches it off when it is on already), the page computed
  // with it.
  CPublicData* pub = GetZetPublicData();
  if (!pub->IsStyle(0x40000) || pub->IsStyle(0x80000)) frame->SendMessage(WM_COMMAND, 29918);
  ASSERT_TRUE(pub->IsStyle(0x40000) && !pub->IsStyle(0x80000));
  frame->SendMessage(JW_USER_UPDATEDATA, JW_USER_UPDATEDATA, 0);
  const std::vector<StockDay> before = Bars();
  // A day after the last event with bars on both sides of it.
  const int lastEvent = events.back().date;
  int newDay = 0;
  for (size_t i = before.size() - 3; i > 0 && !newDay; --i)
    if (before[i].m_lDate > lastEvent && before[i - 1].m_lDate > lastEvent) newDay = before[i].m_lDate;
  ASSERT_NE(newDay, 0) << "bars after the last event " << lastEvent;

  // 财务/除权数据 from the router: the stock's events, then a dividend of 5 per ten shares.
  std::vector<std::string> days;
  std::string name;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      HWND list = ::GetDlgItem(dlg, CDlgFinanceData::kRecords);
      for (int i = 0; i < Rows(list); ++i) days.push_back(Cell(list, i, 0));
      name = Text(dlg, CDlgFinanceData::kName);
      Press(dlg, CDlgFinanceData::kAdd);
      CaptureDialog(dlg, "finance_data_live.png");
      Press(dlg, IDOK);
    });
    script.Dialog([&](HWND entry) {
      SYSTEMTIME st{};
      st.wYear = (WORD)(newDay / 10000);
      st.wMonth = (WORD)(newDay / 100 % 100);
      st.wDay = (WORD)(newDay % 100);
      ::SendMessageA(::GetDlgItem(entry, CDlgExRight::kDate), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
      ::SetDlgItemTextA(entry, CDlgExRight::kDividend, "5");
      Press(entry, IDOK);
    });
    frame->SendMessage(WM_COMMAND, 30012);
  }
  std::vector<std::string> want;
  for (const qsim::ExRight& e : events) want.push_back(Day(e.date));
  EXPECT_EQ(days, want);
  EXPECT_NE(name.find(std::string(stock->m_stockName, strnlen(stock->m_stockName, 16))), std::string::npos);

  // The page was told: bars before the new day are 0.50 lower, the others stay.
  const long unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  auto expectMoved = [&](const std::vector<StockDay>& now, int by, const char* when) {
    ASSERT_EQ(now.size(), before.size()) << when;
    int moved = 0;
    for (size_t i = 0; i < now.size(); ++i) {
      const int want = before[i].m_lDate < newDay ? before[i].m_lClosePrice - by : before[i].m_lClosePrice;
      EXPECT_NEAR(now[i].m_lClosePrice, want, 2) << when << " bar " << before[i].m_lDate;
      moved += now[i].m_lClosePrice != before[i].m_lClosePrice;
    }
    if (by) { EXPECT_GT(moved, 0) << when; }
  };
  expectMoved(Bars(), (int)(unit / 2), "after the entry");
  clientsim::CaptureRedrawn(main, "finance_kline_adjusted.png");

  // 高级复权 of the router: the same records; unticking the new one gives the bars back.
  frame->SendMessage(WM_COMMAND, 29920);
  CDlgFinanceData* modeless = GetFinanceDataDialog();
  ASSERT_NE(modeless, nullptr);
  HWND list = ::GetDlgItem(modeless->GetSafeHwnd(), CDlgFinanceData::kRecords);
  ASSERT_EQ(Rows(list), (int)events.size() + 1);
  EXPECT_EQ(Cell(list, Rows(list) - 1, 0), Day(newDay));
  EXPECT_EQ(Cell(list, Rows(list) - 1, 4), "5");
  LVITEMA sel{};
  sel.stateMask = sel.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list, LVM_SETITEMSTATE, Rows(list) - 1, (LPARAM)&sel);
  ::SendMessageA(list, LVM_SETSELECTIONMARK, 0, Rows(list) - 1);
  // Space is the list's, not the keyboard finder's, though the finder takes other keys.
  ASSERT_NE(g_pApiCompile, nullptr);
  MSG space{list, WM_KEYDOWN, VK_SPACE, 0, 0, {}};
  if (!modeless->PreTranslateMessage(&space)) ::DispatchMessageA(&space);
  expectMoved(Bars(), 0, "unticked");
  CaptureDialog(modeless->GetSafeHwnd(), "finance_advanced_live.png");
}

class IndexBarOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  IndexBarOnSimulator()
      : ClientFixture("IndexBarOnSimulator", {.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              .mainRect = CRect(0, 0, 1100, 500),
                                              .frameRect = CRect(0, 0, 300, 200),
                                              .maximiseFrame = false}) {}
  void TearDown() override {
    ::WritePrivateProfileStringA("Env", nullptr, nullptr, CKqFilePath::GetPath(4) + "UIConfig.ini");
    ClientFixture::TearDown();
  }
  static std::string ItemText(int i) {
    CDrawIndexArray* items = GetIndexItems();
    return items && items->GetSize() > i ? std::string((LPCSTR)items->GetAt(i)->m_strText) : std::string();
  }
  qsim::Market mirror{qsim::testing::TestSettings(), qsim::testing::kTestDay};
};

TEST_F(IndexBarOnSimulator, TheStatusLinesOwnOpenerChangesItsGroupsAndTheRouterBindsNothing) {
  CKqStatusWnd* status = CKqStatusWnd::Instance();
  ASSERT_NE(status, nullptr);
  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return StockCount(0x1100) > 0 && StockCount(0x1200) > 0; })) << sim.Dump();
  // Ten minutes of trading: the stock has a price to show.
  sim.server().PostTicks(600);
  mirror.Tick(600);
  status->RequestIndexData();
  ASSERT_TRUE(PumpUntil([] { return ItemText(0) == " 模拟综合指数"; })) << ItemText(0);
  const StockUserInfo* stock = clientsim::ShanghaiStock();
  ASSERT_NE(stock, nullptr);
  const std::string name(stock->m_stockName, strnlen(stock->m_stockName, 16));

  // The line's right click with [Env] EditIdx: the first group gets the stock alone, the
  // rotation stops and the bar shows.
  ::WritePrivateProfileStringA("Env", "EditIdx", "1", CKqFilePath::GetPath(4) + "UIConfig.ini");
  UserIndexSet* set = GetUserIndexSet();
  ASSERT_NE(set, nullptr);
  const int delayBefore = set->m_nDelay;
  std::vector<std::string> firstGroup;
  std::string seconds;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      HWND one = ::GetDlgItem(dlg, CDlgIndexUserDef::kGroup1);
      for (int i = 0; i < (int)::SendMessageA(one, LB_GETCOUNT, 0, 0); ++i) {
        char text[64] = {};
        ::SendMessageA(one, LB_GETTEXT, i, (LPARAM)text);
        firstGroup.push_back(text);
      }
      seconds = Text(dlg, CDlgIndexUserDef::kSeconds);
      ::SetFocus(one);
      kr::test::PumpPending();
      while (::SendMessageA(one, LB_GETCOUNT, 0, 0) > 0) {
        ::SendMessageA(one, LB_SETCURSEL, 0, 0);
        Press(dlg, CDlgIndexUserDef::kDelete);
      }
      KqCurKeyInfo key;
      key.Copy(&stock->m_stockCode);
      EXPECT_NE(::SendMessageA(dlg, JW_USER_DRAGDATA, 0, (LPARAM)&key), 0);
      ::SetDlgItemTextA(dlg, CDlgIndexUserDef::kSeconds, "0");
      ::SendDlgItemMessageA(dlg, CDlgIndexUserDef::kShow, BM_SETCHECK, BST_CHECKED, 0);
      CaptureDialog(dlg, "index_bar_settings_live.png");
      Press(dlg, IDOK);
    });
    const CPoint inIndex(status->m_rcIndex.left + 20, status->m_rcIndex.top + 8);
    status->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(inIndex.x, inIndex.y));
  }
  ASSERT_FALSE(firstGroup.empty());
  EXPECT_EQ(firstGroup[0], "模拟综合指数") << "the group as the line holds it";
  EXPECT_EQ(seconds, std::to_string(delayBefore / 1000)) << "the bound interval";
  EXPECT_EQ(std::string(set->Entry(0, 0).m_stock.m_stockCode.m_code, 6), std::string(stock->m_stockCode.m_code, 6));
  EXPECT_TRUE(set->Entry(0, 1).IsEmpty());
  EXPECT_EQ(set->m_nDelay, 0);
  EXPECT_EQ(set->m_bThree, 1);
  EXPECT_EQ(status->m_nRotationTimer, 0u);
  // The line asks again and shows the stock with the simulator's price.
  const qsim::Instrument& in = Mirrored(mirror, stock);
  ASSERT_GT(in.quote.last, 0);
  char price[32];
  std::snprintf(price, sizeof price, "%.2lf", in.quote.last / 1000.0);
  ASSERT_TRUE(PumpUntil([&] { return ItemText(0) == " " + name && ItemText(1).find(price) != std::string::npos; }))
      << ItemText(0) << " | " << ItemText(1) << " want " << price;
  status->UpdateWindow();
  kr::test::PumpPending();
  clientsim::CaptureAsIs(main->m_hWnd, "status_index_bar_changed.png");

  // From the router (29985): no interval bound, the box starts unticked, OK clears the flag.
  std::string routerSeconds = "?";
  int routerTicked = -1;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      routerSeconds = Text(dlg, CDlgIndexUserDef::kSeconds);
      routerTicked = (int)::IsDlgButtonChecked(dlg, CDlgIndexUserDef::kShow);
      Press(dlg, IDOK);
    });
    frame->SendMessage(WM_COMMAND, 29985);
  }
  EXPECT_EQ(routerSeconds, "");
  EXPECT_EQ(routerTicked, 0);
  EXPECT_EQ(set->m_bThree, 0);
  EXPECT_EQ(std::string(set->Entry(0, 0).m_stock.m_stockCode.m_code, 6), std::string(stock->m_stockCode.m_code, 6))
      << "the groups stay";
}

}  // namespace
