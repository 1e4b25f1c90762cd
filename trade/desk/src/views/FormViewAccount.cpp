/*
 * Fills two grids: the account's figures in a fixed table of labels and values, and the trades
 * summed by contract and direction. OnInitialUpdate of the account view creates the rows and
 * writes the labels into columns 0 and 2; later methods address the values in columns 1 and 3 by
 * the same literal row numbers, so a moved label means changes in several methods. ShowAccount
 * writes the whole table from an account message, while UpdateFloatingProfit rewrites just the
 * cells that follow the floating profit, from the shared trade cache. Message amounts are integers
 * in thousandths and are divided by 1000 for display.
 */
#include "views/FormViewAccount.h"

#include "app/AppContext.h"
#include "dealboard/core/desk_host.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/core/trade_data_cache.h"
#include "exchgproto.pb.h"
#include "text/TextFormat.h"
#include "views/ListViewIds.h"
#include "views/ListViewSupport.h"

using dealboard::CTradeDataCache;
using namespace dealboard::views;

namespace {

// Rows 3, 4, 10 and 12 get no text and serve as spacing, so the count is larger than the number of
// labelled rows.
constexpr int kRows = 13;
const char kIndent[] = "       ";

// The label can be renamed in the "keywords" section of the profile; def is handed over as the
// fallback. With prefixed set, the indent goes in front of the configured text too.
CString Keyword(const char* key, const char* def, bool prefixed) {
  CString v = dealboard::ConfigStore().GetValue(dealboard::PROFILE_KEYWORD, "keywords", key, def).c_str();
  return prefixed ? CString(kIndent) + v : v;
}

// The type is unsigned, so the one upper check covers the whole table: 5 reads the last name, 6
// and above give the unknown name. Types 3 and 4 share a name.
CString UserTypeName(uint32_t type) {
  static const char* const kNames[] = {"未知", "个人会员", "虚拟账户", "挂牌商", "挂牌商", "企业会员"};
  return type <= 5 ? CString(kNames[type]) : CString("未知");
}

}  // namespace

IMPLEMENT_DYNCREATE(CFormViewAccount, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewAccount, CBaseFormView)
  ON_BN_CLICKED(IDC_LIST_REFRESH, &CFormViewAccount::OnRefresh)
END_MESSAGE_MAP()

CFormViewAccount::CFormViewAccount() : CBaseFormView(IDD_FORMVIEW_ACCOUNT) {}
CFormViewAccount::~CFormViewAccount() = default;

void CFormViewAccount::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  TemplateLayout layout(this);
  SetUpGrid(this, m_grid, IDC_ACCOUNT_LIST, "group_account");
  SetUpRefreshButton(this, m_btnRefresh);
  // The blank records must exist before the first Set, which addresses them by row number.
  for (int i = 0; i < kRows; ++i) m_grid.AddBlankRecord();
  const AppContext& app = GetAppContext();
  Set(0, 0, "用户帐号");
  Set(0, 2, "用户姓名");
  Set(1, 0, "        用户ＩＤ");
  Set(1, 2, "用户类型");
  Set(2, 0, "        用户状态");
  Set(5, 0, Keyword("account_balance", "当前权益", true));
  Set(6, 0, Keyword("account_margin", "占用本金", true));
  // The label depends on the same flag that ShowAccount and UpdateFloatingProfit test before they
  // write cell (6, 3), so that a value does not appear without its label.
  if (app.m_bMarginIncludeDp) Set(6, 2, Keyword("account_capital", "市值", false));
  Set(7, 0, Keyword("money_in", "入金", true));
  Set(7, 2, Keyword("money_out", "出金", false));
  Set(8, 0, Keyword("account_closeprofit", "平仓盈亏", true));
  Set(8, 2, "浮动盈亏");
  Set(9, 0, Keyword("account_commission", "手续费", true));
  if (app.m_bShowInterest) Set(9, 2, Keyword("account_interest", "隔夜费", false));
  Set(11, 0, Keyword("account_available", "可用本金", false));
  m_grid.Populate();
}

// A row without a record gives an empty string instead of a null dereference.
CString CFormViewAccount::Cell(int row, int col) const {
  CKrReportRecord* r = m_grid.GetRecordAt(row);
  return r ? r->GetTextAt(col) : CString();
}

void CFormViewAccount::Set(int row, int col, const CString& text) { m_grid.SetItemTextAt(row, col, text); }
void CFormViewAccount::SetMoney(int row, int col, double value) { Set(row, col, FormatNumber(value, 2)); }

void CFormViewAccount::ShowUserName() {
  Set(0, 3, CTradeDataCache::Instance().GetUserRealName().c_str());
  // The repaint is skipped while the grid has no window, as the name may arrive before the view is
  // set up.
  if (m_grid.GetSafeHwnd()) m_grid.Invalidate();
}

// Clears values only; the labels in columns 0 and 2 stay, because nothing writes them again after
// OnInitialUpdate. A new value cell must be added here as well, or it keeps the previous figures
// after a reset.
void CFormViewAccount::ResetView() {
  for (int row : {0, 1, 2, 6, 7, 8}) {
    Set(row, 1, "");
    Set(row, 3, "");
  }
  if (GetAppContext().m_bShowInterest) Set(9, 3, "");
  for (int row : {5, 9, 11}) Set(row, 1, "");
  m_grid.Invalidate();
}

// Returning to this view from a trade view takes the same path as the refresh button, so the login
// check in OnRefresh covers both.
void CFormViewAccount::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CBaseFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (ActivatedFromTradeView(bActivate, pDeactiveView)) OnRefresh();
}

void CFormViewAccount::OnRefresh() {
  // Only a request with an empty body goes out here. The table keeps its old figures until
  // ShowAccount is called with an account.
  if (AppContext::LoginState() == dealboard::kLoggedIn) dealboard::TcpClient::Instance().SendEmpty(44);
}

void CFormViewAccount::ShowAccount(const exchg::Account& a) {
  const AppContext& app = GetAppContext();
  CString s;
  Set(0, 1, a.account_no().c_str());
  // The name comes from the cache, not from the account message, so it may still be empty here;
  // ShowUserName fills the cell once the name is known.
  Set(0, 3, CTradeDataCache::Instance().GetUserRealName().c_str());
  s.Format("%d", static_cast<int>(a.account_id()));
  Set(1, 1, s);
  Set(1, 3, UserTypeName(a.user_type()));
  s.Format("%d", a.state());
  Set(2, 1, s);
  // With a balance of 1000000 and a floating profit of 50000 the cell shows 1050.00 when the flag
  // is set and 1000.00 when it is not.
  SetMoney(5, 1, (app.m_bBalanceIncludeDp ? a.balance() + a.floating_profit() : a.balance()) / 1000.0);
  SetMoney(6, 1, a.margin() / 1000.0);
  if (app.m_bMarginIncludeDp) SetMoney(6, 3, (a.margin() + a.floating_profit()) / 1000.0);
  SetMoney(7, 1, a.money_in() / 1000.0);
  SetMoney(7, 3, a.money_out() / 1000.0);
  SetMoney(8, 1, a.close_profit() / 1000.0);
  SetMoney(8, 3, a.floating_profit() / 1000.0);
  SetMoney(9, 1, a.fee() / 1000.0);
  if (app.m_bShowInterest) SetMoney(9, 3, a.overnight_fee() / 1000.0);
  SetMoney(11, 1, a.available() / 1000.0);
  m_grid.Invalidate();
}

void CFormViewAccount::UpdateFloatingProfit() {
  const AppContext& app = GetAppContext();
  const CTradeDataCache& cache = CTradeDataCache::Instance();
  // The cached total is already in display units, unlike the message fields, so it is added after
  // the division: 1000000 / 1000.0 + 50 gives 1050. Dividing it again would make these cells
  // disagree with ShowAccount.
  const double t = cache.totalFloatingProfit;
  SetMoney(8, 3, t);
  if (app.m_bBalanceIncludeDp) SetMoney(5, 1, cache.account.balance() / 1000.0 + t);
  if (app.m_bMarginIncludeDp) SetMoney(6, 3, cache.account.margin() / 1000.0 + t);
  m_grid.Invalidate();
}

// ---- trade statistics ---------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFormViewTradeStats, CBaseFormView)

CFormViewTradeStats::CFormViewTradeStats() : CBaseFormView(IDD_FORMVIEW_TRADESTATS) {}
CFormViewTradeStats::~CFormViewTradeStats() = default;

void CFormViewTradeStats::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  TemplateLayout layout(this);
  SetUpGrid(this, m_grid, IDC_TRADESTATS_LIST, "group_tradestats");
}

// Works in two passes: the first sums the trades into m_stats, the second turns each sum into a
// grid row. Both the grid and the map are emptied first, so showing the same trades again does not
// count them twice.
void CFormViewTradeStats::ShowStats(const exchg::TradeRecordColl& trades) {
  m_grid.ResetContent();
  m_stats.clear();
  CTradeDataCache& cache = CTradeDataCache::Instance();
  for (const exchg::TradeRecord& t : trades.records()) {
    exchg::Contract c;
    // A trade whose contract is not cached is left out of the sums, since its quantity cannot be
    // turned into hands without the contract.
    if (!cache.GetContract(t.contract_code(), c)) continue;
    // The first trade of a key creates a zeroed entry. The suffix keeps long and short trades of
    // one contract apart, and the map's order puts "-L" before "-S".
    Stat& s = m_stats[t.contract_code() + (t.direction() != 0 ? "-S" : "-L")];
    s.code = t.contract_code().substr(0, 7);
    s.direction = t.direction();
    const int32_t h = static_cast<int32_t>(Hands(t.quantity(), c));
    // A non-zero offset marks a closing trade. Profit is summed on closes only, the fee on both
    // kinds.
    if (t.offset() != 0) {
      s.closeHands += h;
      s.closeAmount += t.amount();
      s.closeProfit += t.trade_profit();
      s.fee += t.fee();
      ++s.closeTimes;
    } else {
      s.openHands += h;
      s.openAmount += t.amount();
      s.fee += t.fee();
      ++s.openTimes;
    }
  }
  for (const auto& [key, s] : m_stats) {
    CKrReportRecord* r = m_grid.AddRecord(key.c_str());
    exchg::Contract c;
    if (!cache.GetContract(s.code, c)) continue;
    r->SetText("column_name", c.name().c_str());
    r->SetText("column_code", c.code().c_str());
    r->SetText("column_dkfx", s.direction == 0 ? "多" : "空");
    r->SetInt("column_open_vol", s.openHands, kRed);
    r->SetInt("column_open_times", s.openTimes, kRed);
    r->SetDouble("column_open_amt", s.openAmount / 1000.0, kRed);
    r->SetInt("column_close_vol", s.closeHands, kBlue);
    r->SetInt("column_close_times", s.closeTimes, kBlue);
    r->SetDouble("column_close_amt", s.closeAmount / 1000.0, kBlue);
    const double profit = s.closeProfit / 1000.0;
    r->SetDouble("column_total_profit", profit, ProfitColour(profit));
    r->SetDouble("column_sxf", s.fee / 1000.0);
    // The average is per closed hand: a profit of 300 over 3 hands gives 100. With nothing closed
    // it shows 0, which avoids a division by zero.
    if (s.closeHands)
      r->SetDouble("column_avg_profit", profit / s.closeHands, ProfitColour(profit));
    else
      r->SetDouble("column_avg_profit", 0);
    // This is the amount per opened hand: 6000000 over 2 hands shows 3000. A dash stands in when
    // there were no opens to divide by.
    if (s.openHands)
      r->SetDouble("column_open_price", s.openAmount / 1000.0 / s.openHands, kRed);
    else
      r->SetText("column_open_price", " - ");
    if (s.closeHands)
      r->SetDouble("column_close_price", s.closeAmount / 1000.0 / s.closeHands, kRed);
    else
      r->SetText("column_close_price", " - ");
    // The net can be negative: 5 hands opened and 7 closed show -2 in blue. Zero and above are
    // red.
    r->SetInt("column_pure_open", s.openHands - s.closeHands, s.openHands < s.closeHands ? kBlue : kRed);
  }
  // The sort column is set before Populate so that the rows come out sorted by code; a missing or
  // unsortable column leaves them in map order.
  if (CKrReportColumn* col = m_grid.FindColumn("column_code"); col && col->IsSortable())
    m_grid.GetColumns()->SetSortColumn(col, TRUE);
  m_grid.Populate();
}
