/*
 * Keeps a grid of watched contracts, keyed by contract code, and fills in live prices as quotes
 * come. Codes enter from the user's stored list or from a contract selection broadcast elsewhere
 * in the client, and leave through the context menu. A listed row goes with a quote subscription,
 * and adding or removing one stores the list again. The view registers itself as a broadcast
 * receiver in OnInitialUpdate and has to leave the receivers before it dies, since they hold its
 * bare pointer.
 */
#include "views/FormViewReport.h"

#include <string>
#include <vector>

#include "app/AppContext.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_requests.h"
#include "exchgproto.pb.h"
#include "grid/ColumnDefs.h"
#include "views/ListViewIds.h"
#include "views/ListViewSupport.h"

using dealboard::CTradeDataCache;
using namespace dealboard::views;

namespace {
// Command numbers must not be 0, which the menu returns when it is dismissed without a choice.
constexpr UINT kHideCommand = 256;
constexpr UINT kExportCommand = 257;

std::string StoredList() { return dealboard::UserStore().GetValue(dealboard::PROFILE_CFG, "Config", "report", ""); }
void StoreList(const std::string& text) {
  dealboard::UserStore().SetValue(dealboard::PROFILE_CFG, "Config", "report", text);
}
}  // namespace

IMPLEMENT_DYNCREATE(CFormViewReport, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewReport, CBaseFormView)
  ON_NOTIFY(NM_DBLCLK, IDC_REPORT_LIST, &CFormViewReport::OnDblClick)
  ON_NOTIFY(NM_RCLICK, IDC_REPORT_LIST, &CFormViewReport::OnRClick)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CFormViewReport::CFormViewReport() : CBaseFormView(IDD_FORMVIEW_REPORT) {}
CFormViewReport::~CFormViewReport() { dealboard::BroadcastReceivers().erase(this); }

void CFormViewReport::OnDestroy() {
  // Done before the window goes, so that no selection reaches a grid without a window; the
  // destructor repeats it for a view whose OnDestroy never ran.
  dealboard::BroadcastReceivers().erase(this);
  CBaseFormView::OnDestroy();
}

void CFormViewReport::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  dealboard::BroadcastReceivers().insert(this);
  TemplateLayout layout(this);
  SetUpGrid(this, m_grid, IDC_REPORT_LIST, "group_report");
  m_grid.SetParentMenu(TRUE);
}

namespace {
// A row with the cells a contract gives when it is added.
void AddRow(CKrReportCtrl& grid, const exchg::Contract& c) {
  // The key is what UpdateQuote, RemoveCode and SaveWatchList go by. The live price columns are
  // left unset until the first quote.
  CKrReportRecord* r = grid.AddRecord(c.code().c_str());
  r->SetText("column_code", c.code().c_str());
  r->SetText("column_name", c.name().c_str());
  r->SetDouble("column_lastjsj", c.last_settle_price() / 1000.0);
  r->SetDouble("column_upperlimitpx", c.upper_limit_price() / 1000.0);
  r->SetDouble("column_lowerlimitpx", c.lower_limit_price() / 1000.0);
}
}  // namespace

// Needs the contracts in the cache first: with none there, each code would be dropped and an empty
// list stored over the user's own.
void CFormViewReport::LoadWatchList() {
  m_grid.ResetContent();
  CTradeDataCache& cache = CTradeDataCache::Instance();
  std::string kept;
  for (const std::string& code : dealboard::grid::SplitFields(StoredList())) {
    exchg::Contract c;
    // Skips unknown codes and repeats: a stored "A,B,A" with B unknown leaves one row, and "A" is
    // stored.
    if (!cache.GetContract(code, c) || m_grid.FindRecord(code.c_str())) continue;
    AddRow(m_grid, c);
    if (!kept.empty()) kept += ",";
    kept += code;
    dealboard::QuoteSubscriptions::Instance().Subscribe(code);
  }
  m_grid.Populate();
  dealboard::TradeRequests::Instance().RequestQuotes("");
  StoreList(kept);
}

void CFormViewReport::SaveWatchList() {
  std::string text;
  for (int i = 0; i < m_grid.GetRecords()->GetCount(); ++i) {
    if (i) text += ",";
    text += static_cast<LPCSTR>(m_grid.GetRecordKey(i));
  }
  StoreList(text);
}

void CFormViewReport::OnContractSelected(const dealboard::ContractSelection& s) {
  // A double click in this list broadcasts with this view as sender, and its contract is already
  // listed.
  if (s.sender == this) return;
  exchg::Contract c;
  if (!CTradeDataCache::Instance().GetContract(s.code, c)) return;
  if (m_grid.FindRecord(s.code.c_str())) return;
  AddRow(m_grid, c);
  m_grid.Populate();
  dealboard::QuoteSubscriptions::Instance().Subscribe(s.code);
  SaveWatchList();
}

void CFormViewReport::RemoveCode(const CString& code) {
  CXTPReportRecords* rows = m_grid.GetRecords();
  int at = 0;
  while (at < rows->GetCount() && m_grid.GetRecordKey(at) != code) ++at;
  // The search ran off the end: the code is not listed, so neither the subscription nor the stored
  // list is touched.
  if (at == rows->GetCount()) return;
  rows->RemoveAt(at);
  m_grid.Populate();
  dealboard::QuoteSubscriptions::Instance().Unsubscribe(static_cast<LPCSTR>(code));
  SaveWatchList();
}

void CFormViewReport::UpdateQuote(const exchg::SymbolHq& q) {
  // Most quotes are of codes not watched: the row is looked for before the contract.
  CKrReportRecord* r = m_grid.FindRecord(q.code().c_str());
  if (!r) return;
  const auto& contracts = CTradeDataCache::Instance().ContractsByCode();
  const auto it = contracts.find(q.code());
  if (it == contracts.end()) return;
  const exchg::Contract& c = it->second;
  const int64_t R = c.last_settle_price();
  // Without a last price the previous settlement stands in, which gives a change of 0 and the
  // neutral colour. With R 50000 and P 51000 the row is red and shows a rise of 2 percent and 1.0.
  const int64_t P = q.last_price() != 0 ? q.last_price() : R;
  const COLORREF k = P < R ? kGreen : (P > R ? kRed : 0);
  r->SetDouble("column_newpx", P / 1000.0, k);
  // Guards the division: without a settlement price there is no base for a ratio.
  if (R != 0) {
    r->SetDouble("column_riseratio", (P - R) * 100.0 / R, k);
    r->SetDouble("column_risevalue", (P - R) / 1000.0, k);
  } else {
    r->SetText("column_riseratio", "0.0", k);
    r->SetText("column_risevalue", "0.0", k);
  }
  r->SetInt("column_vol", q.volume(), k);
  const bool swap = GetAppContext().m_nSwapPrice != 0;
  // An empty side of the book shows the last price, or the settlement price when there is none
  // either. The swap setting exchanges the bid and ask columns.
  auto side = [&](int64_t v) { return v != 0 ? v : (q.last_price() != 0 ? q.last_price() : R); };
  r->SetDouble("column_buypx", side(swap ? q.ask1_price() : q.bid1_price()) / 1000.0, k);
  r->SetDouble("column_sellpx", side(swap ? q.bid1_price() : q.ask1_price()) / 1000.0, k);
}

void CFormViewReport::OnDblClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  SelectNotifiedContract(pNMHDR, this);
}

void CFormViewReport::OnRClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  CKrReportRecord* r = NotifiedRecord(pNMHDR);
  const bool exportable = dealboard::ConfigStore().GetEnvFlag(dealboard::PROFILE_CFG, "Export", false);
  if ((!r || r->m_strKey.IsEmpty()) && !exportable) return;
  // Has to be a copy: RemoveCode deletes the record that owns the key and still uses the code
  // afterwards to unsubscribe.
  const CString code = r ? r->m_strKey : CString();
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  if (!code.IsEmpty()) menu.AppendMenu(MF_STRING, kHideCommand, "取消显示");
  if (exportable) menu.AppendMenu(MF_STRING, kExportCommand, "导出数据...");
  CPoint pt;
  ::GetCursorPos(&pt);
  // TPM_RETURNCMD hands the choice back here instead of sending WM_COMMAND, so these commands need
  // no entry in the message map.
  const UINT cmd = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, pt.x, pt.y, this);
  if (cmd == kHideCommand) RemoveCode(code);
  if (cmd == kExportCommand) m_grid.ExportWithDialog();
}
