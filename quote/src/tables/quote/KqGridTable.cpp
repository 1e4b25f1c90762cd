// The quote table: construction, the requester key, the message map and the timers.
#include "net/CommDispatch.h"
#include "tables/quote/KqGridTable.h"

#include <memory>

#include "SysbenchMessages.h"
#include "kr/handle_table.h"
#include "tables/columns/jwTableColume.h"

IMPLEMENT_DYNCREATE(CKqGridTable, CKqGridCtrl)

namespace {

constexpr UINT kUserRequest = WM_USER + 100;
constexpr UINT kGridLineFirst = 27447;
constexpr UINT kGridLineLast = 27489;

kr::HandleTable<CKqGridTable>& TableKeys() {
  static kr::HandleTable<CKqGridTable> table(0x1000);
  return table;
}

}  // namespace

CKqGridTable::CKqGridTable() : m_mapColumnIndex(10) {
  m_pPageView = nullptr;
  m_nAskKey = TableKeys().Add(std::shared_ptr<CKqGridTable>(std::shared_ptr<CKqGridTable>(), this));
}

CKqGridTable::~CKqGridTable() {
  m_bAutoDelete = 0;
  TableKeys().Remove(m_nAskKey);
  // The window goes first, while the table's own handlers still run.
  if (m_hWnd) DestroyWindow();
  m_ayStock.RemoveAll();
  RemoveColumns(-1, -1);
  m_mapColumnIndex.RemoveAll();
}

CKqGridTable* CKqGridTable::FromAskKey(uint32_t key) { return TableKeys().Get(key).get(); }

BEGIN_MESSAGE_MAP(CKqGridTable, CKqGridCtrl)
  KR_MSG_ENTRY(WM_CREATE, c.result = self->OnCreate((LPCREATESTRUCT)c.lParam))
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_MESSAGE(kUserRequest, &CKqGridTable::OnUserRequest)
  ON_COMMAND_RANGE(kGridLineFirst, kGridLineLast, &CKqGridTable::OnGridLineMenu)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CKqGridTable::OnCommNotify)
END_MESSAGE_MAP()

int CKqGridTable::OnCreate(LPCREATESTRUCT lpCreateStruct) { return OnGridCreate(lpCreateStruct) == -1 ? -1 : 0; }

void CKqGridTable::OnDestroy() {
  CKqGridCtrl::OnDestroy();
  if (m_nRefreshTimer) KillTimer(m_nRefreshTimer);
  if (m_nDelayTimer) KillTimer(m_nDelayTimer);
  m_nRefreshTimer = 0;
  m_nDelayTimer = 0;
  m_nAutoPage = -1;
}

void CKqGridTable::OnTimer(UINT_PTR nIDEvent) { OnTableTimer(nIDEvent); }

void CKqGridTable::OnTableTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != 0 && nIDEvent == m_nRefreshTimer) {
    // The change marks stay while another page is in front; they go when this one is.
    if (TableServices().isOwnFrameActive && TableServices().isOwnFrameActive(this)) {
      KillTimer(m_nRefreshTimer);
      m_nRefreshTimer = 0;
      Invalidate(FALSE);
    }
    return;
  }
  if (nIDEvent == kDelayTimer && m_nDelayTimer != 0) {
    KillTimer(m_nDelayTimer);
    m_nDelayTimer = 0;
    FillRows(m_nDelayParam, FALSE);
    m_nDelayParam = 0;
    return;
  }
  CKqGridCtrl::OnTimer(nIDEvent);
}

void CKqGridTable::StartRefreshTimer() {
  if (m_nRefreshTimer != 0 || m_hWnd == nullptr) return;
  m_nRefreshTimer = SetTimer(reinterpret_cast<UINT_PTR>(this), kRefreshMs, nullptr);
}

LRESULT CKqGridTable::OnUserRequest(WPARAM wParam, LPARAM) {
  if (wParam == 1)
    RefreshPage(1, 0);
  else
    RequestData(0, 30, 0, 0);
  return 0;
}

void CKqGridTable::ResetTableState() {
  m_nWindowCount = 0;
  m_nWindowFirst = 0;
  m_nWindowEnd = 0;
  m_nSortColumn = -1;
  m_nSortColumnID = -1;
  m_LocalSort.Free();
}

void CKqGridTable::ResetRows(int nFlags) {
  DeleteNonFixedRows();
  if (nFlags == 1) RecalcRowArea();
  Invalidate(TRUE);
}

void CKqGridTable::SetPageInfo(const PageViewInfo* pPage) {
  if (pPage) m_pageInfo = *pPage;
}

BOOL CKqGridTable::IsSamePage(const PageViewInfo* pPage) {
  return pPage != nullptr && pPage->m_nPageType == m_pageInfo.m_nPageType &&
         pPage->m_nOptions == m_pageInfo.m_nOptions && pPage->m_nMarket == m_pageInfo.m_nMarket;
}
