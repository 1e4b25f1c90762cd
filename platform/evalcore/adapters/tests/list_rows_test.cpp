// The back-test records filled into a real list-view control.
#include <evalcore/ui/list_rows.h>

#include <gtest/gtest.h>
#include <windows.h>
#include <win/commctrl_api.h>

#include <string>
#include <vector>

namespace {

// Reads one cell as the control holds it. The row travels in wParam and the sub-item in the
// structure; buf starts zeroed, so a cell with no text comes back empty, and text beyond 127 bytes
// is cut.
std::string Cell(HWND lv, int row, int sub) {
  char buf[128] = {0};
  LVITEMA it{};
  it.iSubItem = sub;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessageA(lv, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&it));
  return buf;
}

std::vector<std::string> Row(HWND lv, int row, int columns) {
  std::vector<std::string> r;
  for (int i = 0; i < columns; ++i) r.push_back(Cell(lv, row, i));
  return r;
}

std::string ColumnTitle(HWND lv, int i) {
  char buf[64] = {0};
  LVCOLUMNA c{};
  c.mask = LVCF_TEXT;
  c.pszText = buf;
  c.cchTextMax = sizeof buf;
  if (!SendMessageA(lv, LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&c))) return "<none>";
  return buf;
}

int ColumnCount(HWND lv) {
  int n = 0;
  while (ColumnTitle(lv, n) != "<none>") ++n;
  return n;
}

LPARAM ItemData(HWND lv, int row) {
  LVITEMA it{};
  // Without LVIF_PARAM the control leaves lParam unfilled and the zero from the initialiser would
  // be returned.
  it.mask = LVIF_PARAM;
  it.iItem = row;
  SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  return it.lParam;
}

int Rows(HWND lv) { return static_cast<int>(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0)); }

}  // namespace

TEST(BackTestLists, ResultsDealsAndOptimizationRows) {
  using namespace kr::evalui;
  // These figures give the cells expected below: 400 on 10000 is 4.00%, 2 wins in 3 deals 66.67%,
  // and 3 of 4 signals 75.00%.
  TCaclResult r;
  r.m_dProfit = 400;
  r.m_dMoney = 10000;
  r.m_nDeals = 3;
  r.m_nWins = 2;
  r.m_nDays = 365;
  r.m_nSignals = 4;
  r.m_nSignalWins = 3;
  // No list, nothing done, and the calls say so.
  EXPECT_FALSE(InitResultList(nullptr));
  EXPECT_EQ(AddResultRow(nullptr, r, "全部"), -1);

  HWND lv = CreateWindowExA(0, "SysListView32", "", WS_VISIBLE | LVS_REPORT, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_TRUE(lv);
  // A list that held other columns and rows.
  LVCOLUMNA old{};
  old.mask = LVCF_TEXT;
  old.pszText = const_cast<LPSTR>("old");
  SendMessageA(lv, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&old));
  SendMessageA(lv, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&old));
  LVITEMA stale{};
  stale.mask = LVIF_TEXT;
  stale.pszText = const_cast<LPSTR>("x");
  SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&stale));

  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  ASSERT_TRUE(InitResultList(lv, images));
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(lv, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), images);
  EXPECT_TRUE(SendMessageA(lv, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
  ASSERT_EQ(ColumnCount(lv), 6);  // the old columns and rows are gone
  EXPECT_EQ(ColumnTitle(lv, 0), "股票");
  EXPECT_EQ(ColumnTitle(lv, 5), "成功率");
  EXPECT_EQ(Rows(lv), 0);
  EXPECT_EQ(AddResultRow(lv, r, "全部", 9), 0);
  // The last argument comes back as the row's item data: 10 here, read again from row 1 below.
  EXPECT_EQ(AddResultRow(lv, r, "600000", 10), 1);
  EXPECT_EQ(Row(lv, 0, 6), (std::vector<std::string>{"全部", "4.00%", "4.00%", "66.67%", "3", "75.00%"}));
  EXPECT_EQ(ItemData(lv, 1), 10);

  TDealFlow flow;
  auto* a = flow.Add(new TDealFlowStock("600000", "浦发", 10000));
  a->AddDeal({100, 20170301, 10, 100, 0, 3});
  a->AddDeal({5, 20170310, 12.5, 100, 200, 3});
  auto* b = flow.Add(new TDealFlowStock("000001", "", 10000));
  // The empty stock name makes the first cell fall back to the code "000001", and -30.126 checks
  // rounding to "-30.13".
  b->AddDeal({8, 20170330, 13, 200, -30.126, 1});
  ASSERT_TRUE(InitDealList(lv));
  EXPECT_EQ(ColumnCount(lv), 7);
  EXPECT_EQ(FillDealList(lv, flow, 0), 2);
  // The first deal's profit of 0 is shown as an empty cell, not "0.00".
  EXPECT_EQ(Row(lv, 0, 7), (std::vector<std::string>{"浦发", "买入", "20170301", "10.00", "100", "", "3"}));
  EXPECT_EQ(Cell(lv, 1, 1), "到达目标利润");
  EXPECT_EQ(FillDealList(lv, flow, -1), 3);  // every stock; the list is refilled, not appended to
  ASSERT_EQ(Rows(lv), 3);
  EXPECT_EQ(Row(lv, 2, 7), (std::vector<std::string>{"000001", "数据结束平仓", "20170330", "13.00", "200", "-30.13", "1"}));
  // Row 2 carries 1, the place of its stock in the flow, not the row number or the deal's place
  // within the stock.
  EXPECT_EQ(ItemData(lv, 2), 1);
  // The flow holds two stocks, so index 5 matches none and no row is added.
  EXPECT_EQ(FillDealList(lv, flow, 5), 0);

  TExchCaclResult run;
  ASSERT_TRUE(run.m_param.New(2));
  run.m_param.m_pValues[0] = 5;
  run.m_param.m_pValues[1] = 10;
  run.m_result = r;
  // Setting up the result columns again also clears the deal rows, so the next row added gets
  // index 0.
  ASSERT_TRUE(InitResultList(lv, images));
  EXPECT_EQ(AddOptimizationRow(lv, run), 0);
  EXPECT_EQ(Cell(lv, 0, 0), std::string(run.m_param.ToStr()));
  EXPECT_EQ(Cell(lv, 0, 4), "3");
  // The row stores the address of run, not a copy, so run has to outlive any use of that item
  // data.
  EXPECT_EQ(ItemData(lv, 0), reinterpret_cast<LPARAM>(&run));
  DestroyWindow(lv);
  ImageList_Destroy(images);
}
