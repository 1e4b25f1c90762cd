/*
 * Asks for the money flows between two dates and lists the answer in a grid. The query button
 * reads both pickers and sends one request through TradeRequests; nothing is shown until
 * ShowMoneyFlow is called with a response, which replaces all rows. OnInitialUpdate has to run
 * first, since it binds the grid, the button and the pickers to their dialog controls.
 */
#include "views/FormViewFund.h"

#include <ctime>

#include "dealboard/core/trade_requests.h"
#include "exchgproto.pb.h"
#include "frame/MainFrame.h"
#include "text/ResultCodes.h"
#include "text/TextFormat.h"
#include "views/ListViewIds.h"
#include "views/ListViewSupport.h"
#include "views/TradeOptions.h"

using namespace dealboard::views;

namespace {
constexpr int kHiddenFlow = 21008;

}  // namespace

IMPLEMENT_DYNCREATE(CFormViewFund, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewFund, CBaseFormView)
  ON_BN_CLICKED(IDC_LIST_REFRESH, &CFormViewFund::OnQuery)
END_MESSAGE_MAP()

CFormViewFund::CFormViewFund() : CBaseFormView(IDD_FORMVIEW_FUND) {}
CFormViewFund::~CFormViewFund() = default;

void CFormViewFund::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  TemplateLayout layout(this);
  SetUpGrid(this, m_grid, IDC_FUND_LIST, "group_funddetails");
  if (m_btnQuery.SubclassDlgItem(IDC_LIST_REFRESH, this)) {
    m_btnQuery.SetTheme(GetTradeOptions().m_nControlTheme);
    SetResize(IDC_LIST_REFRESH, XTP_ANCHOR_BOTTOMRIGHT, XTP_ANCHOR_BOTTOMRIGHT);
  }
  const CTime now(static_cast<__time64_t>(NowSeconds()));
  const CTime first(2012, 3, 1, 0, 0, 0);
  // 604800 is seven days of 86400 seconds, so the form opens on the past week.
  const CTime weekAgo(now.GetTime() - 604800);
  struct {
    CDateTimeCtrl& p;
    UINT id;
    const CTime& at;
  } pickers[] = {{m_from, IDC_FUND_FROM, weekAgo}, {m_to, IDC_FUND_TO, now}};
  for (auto& k : pickers) {
    if (!k.p.SubclassDlgItem(k.id, this)) continue;
    k.p.SetFormat("yyyy-MM-dd");
    // The range goes in before the date, because the control refuses a date outside its range.
    k.p.SetRange(&first, &now);
    k.p.SetTime(&k.at);
    SetResize(k.id, XTP_ANCHOR_BOTTOMRIGHT, XTP_ANCHOR_BOTTOMRIGHT);
  }
}

void CFormViewFund::ResetView() { m_grid.RemoveAllRows(); }

uint32_t CFormViewFund::PickerDate(const CDateTimeCtrl& picker) {
  SYSTEMTIME st{};
  if (!picker.GetSafeHwnd() || picker.GetTime(&st) != GDT_VALID) return 0;
  // Decimal packing keeps the dates in calendar order: 5 March 2020 gives 20200000 + 300 + 5 =
  // 20200305.
  return static_cast<uint32_t>(st.wYear * 10000 + st.wMonth * 100 + st.wDay);
}

void CFormViewFund::OnQuery() { dealboard::TradeRequests::Instance().RequestMoneyFlow(FromDate(), ToDate()); }

void CFormViewFund::ShowMoneyFlow(const exchg::RspQryHisMoneyByDate2& flows) {
  // Rows are cleared even when the response holds no flows, so an empty answer leaves an empty
  // grid.
  m_grid.ResetContent();
  for (const exchg::HisMoneyFlow2& f : flows.flows()) {
    // These flows are the system's own bookings and never shown.
    if (f.category() == kHiddenFlow || f.ref_category() == kHiddenFlow) continue;
    CString key;
    key.Format("%u", static_cast<unsigned>(f.flow_id()));
    CKrReportRecord* r = m_grid.AddRecord(key);
    r->SetInt("column_fundid", f.flow_id());
    r->SetText("column_fund_date", WireMoment(f.time()));
    r->SetText("column_category", MoneyFlowTypeName(f.category()));
    r->SetText("column_refcategory", MoneyFlowTypeName(f.ref_category()));
    // Amounts arrive in thousandths: 1500 is shown as 1.5.
    r->SetDouble("column_fund_amount", f.amount() / 1000.0);
    r->SetDouble("column_ref_amount", f.ref_amount() / 1000.0);
    r->SetText("column_fund_comment", f.comment().c_str());
  }
  m_grid.Populate();
}
