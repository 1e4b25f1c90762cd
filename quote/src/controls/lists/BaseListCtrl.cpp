#include "controls/lists/BaseListCtrl.h"

#include "GlobalData.h"
#include "controls/lists/HeaderCtrlEx.h"

BEGIN_MESSAGE_MAP(CBaseListCtrl, CListCtrl)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_NOTIFY(HDN_ITEMCHANGEDA, 0, &CBaseListCtrl::OnHeaderItemChanged)
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
// The report lists' entry of the shared colour table.
constexpr int kReportListColours = 6;
}  // namespace

CBaseListCtrl::~CBaseListCtrl() {
  m_imageList.DeleteImageList();
  delete m_pHeader;
}

int CBaseListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_imageList.GetSafeHandle()) {
    SetImageList(&m_imageList, LVSIL_SMALL);
    SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
  }
  SetBkColor(globalData.m_ctrlColors[kReportListColours].clrBk);
  return 0;
}

void CBaseListCtrl::SubclassHeader(int nOption) {
  if (m_pHeader || !::IsWindow(GetSafeHwnd())) return;
  m_pHeader = new CHeaderCtrlEx(nOption);
  if (HWND header = ::GetDlgItem(m_hWnd, 0)) m_pHeader->SubclassWindow(header);
}

void CBaseListCtrl::OnDestroy() {
  CListCtrl::OnDestroy();
  if (m_pHeader) {
    if (m_pHeader->GetSafeHwnd()) m_pHeader->UnsubclassWindow();
    delete m_pHeader;
    m_pHeader = nullptr;
  }
}

// The header's change stops here (the list's parent never hears of it); the list's own
// column width is kept in step with the header, which here the list holds apart.
void CBaseListCtrl::OnHeaderItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  auto* nh = reinterpret_cast<NMHEADER*>(pNMHDR);
  if (m_bSyncingWidth || !nh->pitem || !(nh->pitem->mask & HDI_WIDTH) || nh->iItem < 0) return;
  m_bSyncingWidth = true;
  if (GetColumnWidth(nh->iItem) != nh->pitem->cxy) SetColumnWidth(nh->iItem, nh->pitem->cxy);
  m_bSyncingWidth = false;
}

void CBaseListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) { CListCtrl::OnLButtonDblClk(nFlags, point); }
void CBaseListCtrl::OnMouseMove(UINT nFlags, CPoint point) { CListCtrl::OnMouseMove(nFlags, point); }
void CBaseListCtrl::OnRButtonDown(UINT nFlags, CPoint point) { CListCtrl::OnRButtonDown(nFlags, point); }
