/*
 * Shows the cached contracts as one grid row each and passes a double-clicked row on as the
 * selected contract. ShowContracts rebuilds the grid from the trade cache whenever it is called,
 * so later changes in the cache appear only after another call.
 */
#include "views/FormViewContract.h"

#include "dealboard/core/trade_data_cache.h"
#include "exchgproto.pb.h"
#include "views/ListViewIds.h"
#include "views/ListViewSupport.h"

using dealboard::CTradeDataCache;
using namespace dealboard::views;

IMPLEMENT_DYNCREATE(CFormViewContract, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewContract, CBaseFormView)
  ON_NOTIFY(NM_DBLCLK, IDC_CONTRACT_LIST, &CFormViewContract::OnDblClick)
END_MESSAGE_MAP()

CFormViewContract::CFormViewContract() : CBaseFormView(IDD_FORMVIEW_CONTRACT) {}
CFormViewContract::~CFormViewContract() = default;

void CFormViewContract::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  TemplateLayout layout(this);
  SetUpGrid(this, m_grid, IDC_CONTRACT_LIST, "group_contract");
}

void CFormViewContract::ResetView() { m_grid.RemoveAllRows(); }

void CFormViewContract::ShowContracts() {
  m_grid.ResetContent();
  CTradeDataCache& cache = CTradeDataCache::Instance();
  for (const auto& [code, c] : cache.ContractsByCode()) {
    exchg::ContractExt e;
    // A contract without extended data is still listed, with a tick of 0.
    const int tick = cache.GetContractExt(code, e) ? e.price_tick() : 0;
    CKrReportRecord* r = m_grid.AddRecord(code.c_str());
    r->SetText("column_name", c.name().c_str());
    r->SetText("column_code", c.code().c_str());
    // Prices and the tick are held in thousandths, so 5230000 shows as 5230.
    r->SetDouble("column_lastjsj", c.last_settle_price() / 1000.0);
    r->SetDouble("column_upperlimitpx", c.upper_limit_price() / 1000.0, kRed);
    r->SetDouble("column_lowerlimitpx", c.lower_limit_price() / 1000.0, kGreen);
    r->SetDouble("column_pricetick", tick / 1000.0);
    r->SetInt("column_volmultiple", c.volume_multiple());
    // The margin rates have another scale than the prices: they are divided by 100, so a stored
    // 1250 shows as 12.5.
    r->SetDouble("column_longmargin", c.fee_rates().long_margin() / 100.0);
    r->SetDouble("column_shortmargin", c.fee_rates().short_margin() / 100.0);
  }
  m_grid.Populate();
}

void CFormViewContract::OnDblClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  SelectNotifiedContract(pNMHDR, this);
}
