// The quote table: construction, the requester key, the message map, the timers and the
// neutral slots that derived tables fill.
#include "net/CommDispatch.h"
#include "tables/quote/KqGridTable.h"

#include <memory>

#include "KqView.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "frame/MainFrame.h"
#include "kr/handle_table.h"
#include "tables/columns/jwTableColume.h"

IMPLEMENT_DYNCREATE(CKqGridTable, CKqGridCtrl)

namespace {

constexpr UINT kUserRequest = WM_USER + 100;
constexpr UINT kGridLineFirst = 27447;
constexpr UINT kGridLineLast = 27489;
constexpr UINT_PTR kAutoPageTimer = 30023;

// The key rides in the request as the requester's, beside the chart elements' keys, which
// count up from 0x1000: from the same start a chart's refresh within the send delay would
// count as the table's own and take the place of its pending request.
kr::HandleTable<CKqGridTable>& TableKeys() {
  static kr::HandleTable<CKqGridTable> table(0x40000000);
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

// The handlers are virtual operations, so a derived table changes one by overriding it.
// The notify message's number is read from its global when a message is dispatched.
BEGIN_MESSAGE_MAP(CKqGridTable, CKqGridCtrl)
  KR_MSG_ENTRY(WM_CREATE, c.result = self->OnCreate((LPCREATESTRUCT)c.lParam))
  ON_WM_DESTROY()
  ON_WM_VSCROLL()
  ON_WM_TIMER()
  ON_WM_SYSKEYDOWN()
  ON_WM_SYSKEYUP()
  ON_WM_SIZE()
  ON_WM_CONTEXTMENU()
  ON_WM_SYSCHAR()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  KR_MSG_ENTRY(WM_WINDOWPOSCHANGING, c.result = self->Default())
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
  SetAutoPage(-1);
}

void CKqGridTable::OnTimer(UINT_PTR nIDEvent) {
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
  if (nIDEvent == kAutoPageTimer && m_nAutoPageTimer != 0) {
    OnAutoPageTick();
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

// ---- the grid's handlers the table keeps, and slots derived tables fill -------------------

void CKqGridTable::OnSize(UINT nType, int cx, int cy) { CKqGridCtrl::OnSize(nType, cx, cy); }
void CKqGridTable::OnLButtonUp(UINT nFlags, CPoint point) { CKqGridCtrl::OnLButtonUp(nFlags, point); }
void CKqGridTable::OnLButtonDown(UINT nFlags, CPoint point) {
  CKqGridCtrl::OnLButtonDown(nFlags, point);
  if (m_hWnd && m_pLinkView) SendStockToLinkView(TRUE);
}
void CKqGridTable::OnRButtonDown(UINT nFlags, CPoint point) { CKqGridCtrl::OnRButtonDown(nFlags, point); }
void CKqGridTable::OnMouseMove(UINT nFlags, CPoint point) { CKqGridCtrl::OnMouseMove(nFlags, point); }
void CKqGridTable::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CKqGridTable::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CKqGridTable::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CKqGridCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
}
void CKqGridTable::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CKqGridCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}
void CKqGridTable::RefreshPage(int, int) {}
int CKqGridTable::LaysOutRecords() { return 0; }
void CKqGridTable::OnRecordsLoaded() {}
int CKqGridTable::AfterRecordsLoaded() {
  if (const int laidOut = LaysOutRecords()) return laidOut;
  OnRecordsLoaded();
  return 0;
}
void CKqGridTable::OnHostNotice(long, long, long) {}
void CKqGridTable::CopyStocks(void*, long) {}
void CKqGridTable::SetDefaultColumnWidths() {}
void CKqGridTable::OnHostCommand(UINT) {}

BOOL CKqGridTable::SetPage(const PageViewInfo*, int) {
  ResetRows(0);
  return TRUE;
}

void CKqGridTable::MoveToViewRect(CKqView* pView, int nLeft, int nTop, int nRight, int nBottom) {
  if (pView == nullptr || m_hWnd == nullptr) return;
  CRect rc;
  pView->GetClientRect(&rc);
  rc.left += nLeft + 1;
  rc.top += nTop + 1;
  rc.right -= nRight;
  rc.bottom -= nBottom;
  MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), FALSE);
}

void CKqGridTable::FormatUnsignedText(DWORD dwValue, long lCompare, long lUnit, int nDecimals, char* pszOut,
                                      int nOptions) {
  CPublicData::LongToString((double)dwValue, (double)lCompare, (double)lUnit, (short)nDecimals, pszOut,
                            (short)nOptions);
}

void CKqGridTable::FormatDoubleText(double dValue, long lCompare, long lUnit, int nDecimals, char* pszOut,
                                    int nOptions) {
  CPublicData::LongToString(dValue, (double)lCompare, (double)lUnit, (short)nDecimals, pszOut, (short)nOptions);
}

void CKqGridTable::FormatLongText(long lValue, long lCompare, long lUnit, int nDecimals, char* pszOut, int nOptions) {
  CPublicData::LongToString((int)lValue, (int)lCompare, (int)lUnit, (short)nDecimals, pszOut, (short)nOptions);
}

CWnd* CKqGridTable::GetMainFrameWindow(CWnd* pWnd) {
  for (CWnd* p = pWnd; p != nullptr; p = p->GetParent())
    if (dynamic_cast<CMainFrame*>(p)) return p;
  return nullptr;
}

// ---- the table's state ---------------------------------------------------------------------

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
