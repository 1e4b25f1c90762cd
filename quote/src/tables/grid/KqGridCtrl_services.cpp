// The grid's shared services: the option word, the grid-line setting, the big-font option,
// the own-stock map, the signed-text painter, drawing through a hosting page view,
// notifications and the walk to the hosting frame, view and table window.
#include "tables/grid/KqGridCtrl.h"
#include "kr/ui_internal.h"

#include "ColumnCatalogue.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "ZetScrollBar.h"
#include "frame/KqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"
#include "settings/TemplateFile.h"
#include "tables/columns/jwTableColume.h"

namespace {

// One string names both the profile section and the entry inside it, so renaming it loses the
// stored choice.
constexpr char kBigFontSection[] = "报价表大字体";
constexpr short kColorRise = 9;
constexpr short kColorFall = 10;
constexpr short kColorFlat = 11;
// The host's drawing rectangle keeps this much below the grid for the page's own parts.
constexpr int kHostBottomReserve = 100;

// Falls back to crDefault when the public data or the colour entry is absent, so painting never
// depends on a loaded colour table.
COLORREF EntryColor(short nID, COLORREF crDefault) {
  CPublicData* pData = GetZetPublicData();
  ColorProperty* pEntry = pData ? pData->GetColorEntry(nID) : nullptr;
  return pEntry ? pEntry->GetColor() : crDefault;
}

}  // namespace

// ---- options and grid lines ----------------------------------------------------------------

void CKqGridCtrl::SetGridFlags(DWORD dwFlags, BOOL bRedraw) {
  // Bits are only added here; passing 0 merely redraws. Line bits are replaced through
  // SetColumnBlocks or ReloadGridLines, which clear GVF_LINES_MASK first.
  m_dwGridFlags |= dwFlags;
  if (bRedraw) Refresh();
}

void CKqGridCtrl::SetColumnBlocks(int nBlocks) {
  m_dwGridFlags &= ~(DWORD)GVF_LINES_MASK;
  m_nColumnBlocks = nBlocks;
  m_dwGridFlags |= GVF_LINES_NONE | GVF_LINES_PLAIN;
}

// Zero stands for no property: GetGridLineSetting then answers GVF_LINES_NONE and
// SaveGridLineSetting writes nothing.
int CKqGridCtrl::GetSettingPropertyId() { return 0; }

// More than one column block overrides the stored setting with no lines. Otherwise only the first
// character of the value counts: "2" gives vertical lines, while an empty or unknown value gives
// none.
DWORD CKqGridCtrl::GetGridLineSetting() {
  if (m_nColumnBlocks > 1) return GVF_LINES_NONE;
  CPublicData* pData = GetZetPublicData();
  const int nID = GetSettingPropertyId();
  ZetSettingProperty* pSetting = pData && nID ? pData->GetSettingProperty((short)nID) : nullptr;
  if (pSetting == nullptr || pSetting->m_strValue.IsEmpty()) return GVF_LINES_NONE;
  switch (pSetting->m_strValue[0]) {
    case '1': return GVF_LINES_HORZ;
    case '2': return GVF_LINES_VERT;
    case '3': return GVF_LINES_BOTH;
    default: return GVF_LINES_NONE;
  }
}

// Writes the template entry only; the grid's flags stay as they are. A property named "Line" with
// id 12, type 2 and value "3" is stored under "Line-12" as "8;12;2;3".
void CKqGridCtrl::SaveGridLineSetting(const CString& strValue) {
  CPublicData* pData = GetZetPublicData();
  const int nID = GetSettingPropertyId();
  ZetSettingProperty* pSetting = pData && nID ? pData->GetSettingProperty((short)nID) : nullptr;
  if (pSetting == nullptr) return;
  CString strKey, strEntry;
  strKey.Format("%s-%i", (LPCTSTR)pSetting->m_strName, (int)pSetting->m_nID);
  // A type 1 property is a switch: its last field is the current style state as 1 or 0, and
  // strValue is not used.
  if (pSetting->m_cType == 1)
    strEntry.Format("%i;%i;%i;%i", 8, (int)pSetting->m_nID, (int)pSetting->m_cType,
                    pData->IsStyle((int64_t)(uint32_t)pSetting->m_lKey) ? 1 : 0);
  else
    strEntry.Format("%i;%i;%i;%s", 8, (int)pSetting->m_nID, (int)pSetting->m_cType, (LPCTSTR)strValue);
  WriteTemplateValue(strKey, strEntry, 1);
}

void CKqGridCtrl::ReloadGridLines(BOOL bReload, int) {
  if (!bReload) return;
  // Only the line bits are swapped, every other option survives. Nothing is redrawn, so the caller
  // refreshes when the change must show.
  m_dwGridFlags = (m_dwGridFlags & ~(DWORD)GVF_LINES_MASK) | GetGridLineSetting();
}

// ---- big font and own stocks ---------------------------------------------------------------

DWORD CKqGridCtrl::IsBigFontOption(int nNewValue) {
  // Serves as getter and setter on one shared value. While it is -1 the profile is read; after
  // that a nonzero nNewValue replaces and stores it, and 0 only asks.
  CWinApp* pApp = AfxGetApp();
  if (s_nBigFontOption == -1) {
    s_nBigFontOption = pApp ? (int)pApp->GetProfileInt(kBigFontSection, kBigFontSection, 0) : 0;
    // A stored -1 would look like "not read yet" and cause a profile read on each call.
    if (s_nBigFontOption == -1) s_nBigFontOption = 0;
  } else if (nNewValue != 0) {
    s_nBigFontOption = nNewValue;
    if (pApp) pApp->WriteProfileInt(kBigFontSection, kBigFontSection, nNewValue);
  }
  return (DWORD)s_nBigFontOption & GVF_BIGFONT;
}

void CKqGridCtrl::LoadSelfStockMap() {
  // Emptied before any early return, so a failed read leaves no own stocks rather than the
  // previous ones.
  g_mapSelfStock.RemoveAll();
  CPublicData* pData = GetZetPublicData();
  if (pData == nullptr) return;
  CString strBlock = pData->GetDefSelfBlock();
  if (strBlock.IsEmpty()) strBlock = "自选板块";
  CStockInfoArray stocks;
  if (pData->ReadBlock(&stocks, strBlock, 0, nullptr, nullptr, nullptr) <= 0) return;
  for (INT_PTR i = 0; i < stocks.GetSize(); ++i)
    if (stocks[i]) g_mapSelfStock.SetAt(stocks[i]->GetCode(), nullptr);
}

BOOL CKqGridCtrl::IsSelfStock(LPCTSTR lpszCode) {
  // The map is used as a set with null values, so Lookup's result is the answer and p carries
  // nothing.
  void* p = nullptr;
  return lpszCode && g_mapSelfStock.Lookup(lpszCode, p);
}

// ---- the signed-text painter ---------------------------------------------------------------

int CKqGridCtrl::DrawSignedText(CDC* pDC, const CString& strText, WORD nColumnID, const RECT& rect, UINT nFormat) {
  // Returns 0 when nothing is drawn, else the right edge of rect. The sign picks the colour and is
  // then cut off: "+1.25" appears as "1.25" in the rise colour, "1.25" stays whole in the flat
  // colour.
  if (pDC == nullptr || !jwTableColumnBase::Find(nColumnID)) return 0;
  jwTableColume column(nColumnID);
  CString strShow = strText.IsEmpty() ? CPublicData::ZetGetszEmptyText() : strText;
  const char cFirst = strShow.IsEmpty() ? ' ' : strShow[0];
  COLORREF cr = cFirst == '+' ? EntryColor(kColorRise, RGB(255, 60, 60))
                : cFirst == '-' ? EntryColor(kColorFall, RGB(0, 230, 0))
                                : EntryColor(kColorFlat, RGB(255, 255, 255));
  CZetTableColProperty* pProperty = column.GetColProperty();
  // A colour set for the column wins over the sign's; 0xFFFFFFFF marks none set.
  if (pProperty && pProperty->m_dwColor != 0xFFFFFFFFu) cr = column.GetTitleTextColor();
  if (cFirst == '-' || cFirst == '+' || cFirst == ' ') strShow = strShow.Mid(1);
  const COLORREF crOld = pDC->SetTextColor(cr);
  CRect rc(rect);
  pDC->DrawText(strShow, &rc, nFormat | DT_VCENTER | DT_SINGLELINE);
  pDC->SetTextColor(crOld);
  return rect.right;
}

// ---- drawing through the host --------------------------------------------------------------

void CKqGridCtrl::Refresh(int) {
  // In host mode the page view's surface is what shows the grid, so the view is invalidated
  // instead; without such a view nothing happens.
  if (m_bDrawInHost) {
    if (CViewCutPage* pView = FindParentPageView()) pView->CWnd::InvalidateRect(nullptr, FALSE);
    return;
  }
  if (m_hWnd) CWnd::InvalidateRect(nullptr, TRUE);
}

void CKqGridCtrl::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  if (m_bDrawInHost) {
    // lpRect is passed on unconverted, so in host mode it must be in the view's client
    // co-ordinates; bErase is ignored.
    if (CViewCutPage* pView = FindParentPageView()) pView->CWnd::InvalidateRect(lpRect, FALSE);
    return;
  }
  if (m_hWnd) CWnd::InvalidateRect(lpRect, bErase);
}

// Pair with this class's ReleaseDC, which repeats the same choice of window. Changing
// m_bDrawInHost or the parent in between would release the DC against another window.
CDC* CKqGridCtrl::GetDC() {
  if (m_bDrawInHost)
    if (CViewCutPage* pView = FindParentPageView()) return pView->CWnd::GetDC();
  return CWnd::GetDC();
}

CDC* CKqGridCtrl::GetKeptDC() {
  HWND target = m_hWnd;
  if (m_bDrawInHost)
    if (CViewCutPage* pView = FindParentPageView()) target = pView->GetSafeHwnd();
  // FromHandle may return a temporary MFC object, so fetch it anew for each use and don't store
  // the pointer.
  return CDC::FromHandle(kr::ui::KeptDC(target));
}

int CKqGridCtrl::ReleaseDC(CDC* pDC) {
  if (m_bDrawInHost)
    if (CViewCutPage* pView = const_cast<CKqGridCtrl*>(this)->FindParentPageView()) return pView->CWnd::ReleaseDC(pDC);
  return CWnd::ReleaseDC(pDC);
}

void CKqGridCtrl::GetClientRect(LPRECT lpRect) const {
  if (lpRect == nullptr) return;
  if (m_bDrawInHost) {
    if (CViewCutPage* pView = const_cast<CKqGridCtrl*>(this)->FindParentPageView()) {
      pView->CWnd::GetClientRect(lpRect);
      // A view 800 high leaves the grid a bottom of 700.
      lpRect->bottom -= kHostBottomReserve;
      return;
    }
  }
  if (m_hWnd == nullptr) {
    ::SetRectEmpty(lpRect);
    return;
  }
  CWnd::GetClientRect(lpRect);
  // Callers get the area of a single block: 900 wide with 3 blocks gives 300. The host rectangle
  // above is not divided.
  if (m_nColumnBlocks >= 2) lpRect->right /= m_nColumnBlocks;
}

// ---- notifications and hosts ---------------------------------------------------------------

namespace {
struct GridNotifyRecord {
  // Must stay first, since WM_NOTIFY receivers read lParam as an NMHDR pointer.
  NMHDR hdr;
  int row;
  int col;
};
}  // namespace

LRESULT CKqGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage) {
  if (!(m_dwGridFlags & GVF_NOTIFY) || m_hWnd == nullptr) return 0;
  GridNotifyRecord rec{};
  rec.hdr.hwndFrom = m_hWnd;
  rec.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
  rec.hdr.code = (UINT)nMessage;
  rec.row = nRow;
  rec.col = nCol;
  CWnd* pTarget = GetOwner();
  if (pTarget == nullptr) pTarget = GetParent();
  if (pTarget == nullptr || pTarget->m_hWnd == nullptr) return 0;
  // The record lives on the stack, which works because SendMessage returns only after handling;
  // posting would leave a dangling pointer.
  return pTarget->SendMessage(WM_NOTIFY, rec.hdr.idFrom, (LPARAM)&rec);
}

CKqChildFrame* CKqGridCtrl::GetParentChildFrame() {
  for (CWnd* p = m_hWnd ? CWnd::GetParent() : nullptr; p; p = p->GetParent())
    if (p->IsKindOf(RUNTIME_CLASS(CKqChildFrame))) return static_cast<CKqChildFrame*>(p);
  return nullptr;
}

// Searches upwards from the parent at each call and doesn't consult m_pPageView, so reparenting
// takes effect at once.
CViewCutPage* CKqGridCtrl::FindParentPageView() {
  for (CWnd* p = m_hWnd ? CWnd::GetParent() : nullptr; p; p = p->GetParent())
    if (p->IsKindOf(RUNTIME_CLASS(CViewCutPage))) return static_cast<CViewCutPage*>(p);
  return nullptr;
}

// TRUE means a frame was found; with a null pView no view is activated.
BOOL CKqGridCtrl::ActivateParentView(CViewCutPage* pView) {
  CKqChildFrame* pFrame = GetParentChildFrame();
  if (pFrame == nullptr) return FALSE;
  if (pView) pFrame->SetActiveView(reinterpret_cast<CView*>(pView));
  return TRUE;
}

BOOL CKqGridCtrl::HasPageView() const { return m_pPageView && ::IsWindow(m_pPageView->GetSafeHwnd()); }

// Only the direct parent is checked, unlike the walks above. The 1 asks for the vertical bar, 0
// for the horizontal; null when the parent is no table window.
CZetScrollBar* CKqGridCtrl::GetVertScrollBar() const {
  CWnd* pParent = m_hWnd ? CWnd::GetParent() : nullptr;
  if (pParent && pParent->IsKindOf(RUNTIME_CLASS(CTableBaseWnd)))
    return static_cast<CTableBaseWnd*>(pParent)->AttachScrollBar(1, const_cast<CKqGridCtrl*>(this));
  return nullptr;
}

CZetScrollBar* CKqGridCtrl::GetHorzScrollBar() const {
  CWnd* pParent = m_hWnd ? CWnd::GetParent() : nullptr;
  if (pParent && pParent->IsKindOf(RUNTIME_CLASS(CTableBaseWnd)))
    return static_cast<CTableBaseWnd*>(pParent)->AttachScrollBar(0, const_cast<CKqGridCtrl*>(this));
  return nullptr;
}
