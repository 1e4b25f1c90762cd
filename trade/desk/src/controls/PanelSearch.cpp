/*
 * Offers the cached contracts that match a typed text and reports the one picked. ShowSearchPanel
 * has FillSearchList fill the list and record the edit as target, then places the panel below that
 * edit. OnOK looks the picked code up again and sends the contract to the target. The list and
 * m_codes must stay in step, since an index from one is used in the other.
 */
#include "controls/PanelSearch.h"

#include <algorithm>
#include <cstring>

#include "app/resource.h"
#include "controls/InputControls.h"
#include "dealboard/core/trade_data_cache.h"
#include "exchgproto.pb.h"
#include "views/TradeOptions.h"

namespace {
CPanelSearch* g_panel = nullptr;

// Letters a-z raised; other bytes (GBK among them) left as they are.
void UpperAscii(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
}
}  // namespace

BEGIN_MESSAGE_MAP(CPanelSearch, CBasePanel)
  ON_WM_SIZE()
  ON_LBN_DBLCLK(IDC_SEARCH_LIST, &CPanelSearch::OnListDblClk)
END_MESSAGE_MAP()

CPanelSearch::CPanelSearch() : CBasePanel(IDD_PANEL_SEARCH) {}

BOOL CPanelSearch::OnInitDialog() {
  CBasePanel::OnInitDialog();
  m_list.SubclassDlgItem(IDC_SEARCH_LIST, this);
  m_list.SetTheme(GetTradeOptions().m_nControlTheme);
  CRect rc;
  GetClientRect(&rc);
  m_list.MoveWindow(&rc);
  return FALSE;  // made hidden; the edit that opens it keeps the focus
}

void CPanelSearch::OnOK() {
  const int count = m_list.GetSafeHwnd() ? m_list.GetCount() : 0;
  if (count > 0) {
    int index = m_list.GetCurSel();
    if (index < 0 || index >= count) index = 0;
    if ((size_t)index < m_codes.size()) {
      // Choosing sets the edit's text, which may refill this list: keep our own copies.
      exchg::Contract contract;
      const std::string code = m_codes[index];
      // Sent, not posted: `contract` is a local, so the receiver must finish with the pointer
      // before this returns. A code gone from the cache or a destroyed target sends nothing.
      if (dealboard::CTradeDataCache::Instance().GetContract(code, contract) && ::IsWindow(m_hTarget))
        ::SendMessage(m_hTarget, WM_CONTRACT_CHOSEN, (WPARAM)&contract, 0);
    }
  }
  ShowWindow(SW_HIDE);
}

void CPanelSearch::OnListDblClk() { OnOK(); }

void CPanelSearch::OnSize(UINT nType, int cx, int cy) {
  CBasePanel::OnSize(nType, cx, cy);
  Invalidate(TRUE);
  // A size message can come before OnInitDialog has attached the list.
  if (m_list.GetSafeHwnd()) m_list.MoveWindow(0, 0, cx, cy);
}

CPanelSearch* GetSearchPanel(bool create) {
  // The panel goes with the main window that owns it; a later main window gets a new one.
  if (g_panel && !::IsWindow(g_panel->GetSafeHwnd())) {
    delete g_panel;
    g_panel = nullptr;
  }
  if (!g_panel && create) {
    auto* panel = new CPanelSearch;
    if (!panel->Create(IDD_PANEL_SEARCH, AfxGetMainWnd())) {
      delete panel;
      return nullptr;
    }
    // Stored only after Create has succeeded, so a failure is tried again at the next request.
    g_panel = panel;
  }
  return g_panel;
}

int FillSearchList(LPCSTR text, CWnd* edit) {
  CPanelSearch* panel = GetSearchPanel(true);
  if (!panel) return 0;
  panel->m_hTarget = edit ? edit->GetSafeHwnd() : nullptr;
  CXTPListBox& list = panel->m_list;
  list.SetRedraw(FALSE);
  list.ResetContent();
  panel->m_codes.clear();
  std::string wanted = text ? text : "";
  UpperAscii(wanted);
  std::string code;
  CString item;
  for (const auto& [key, contract] : dealboard::CTradeDataCache::Instance().ContractsByCode()) {
    if (contract.state() >= 4) continue;
    if (!wanted.empty()) {
      code = key;
      UpperAscii(code);
      // A match anywhere counts: "u24" finds "cu2401", both raised to capitals first.
      if (code.find(wanted) == std::string::npos) continue;
    }
    item.Format("%s(%s)", contract.code().c_str(), contract.name().c_str());
    list.AddString(item);
    // Appended together with its list entry, skipped contracts adding to neither, so both share
    // one index.
    panel->m_codes.push_back(key);
  }
  list.SetRedraw(TRUE);
  list.Invalidate();
  return (int)panel->m_codes.size();
}

void ShowSearchPanel(LPCSTR text, CWnd* edit) {
  if (!edit || !edit->GetSafeHwnd()) return;
  CPanelSearch* panel = GetSearchPanel(true);
  if (!panel) return;
  if (FillSearchList(text, edit) > 0) {
    CRect rc;
    // Screen coordinates, as the topmost panel needs: an edit 90 wide gets a panel 150 wide, one
    // of 200 gets 200.
    edit->GetWindowRect(&rc);
    ::SetWindowPos(panel->m_hWnd, HWND_TOPMOST, rc.left, rc.bottom, std::max<int>(rc.Width(), 150), 100,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
  }
  edit->SendMessage(WM_NCACTIVATE, 0, 0);
  edit->SetFocus();
}
