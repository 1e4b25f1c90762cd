// The tree property sheet: the property sheet lays out and runs its pages; this class
// hides the tabs, puts the tree (and the caption strip) on the left and the top, places
// every page beside them and keeps the tree's selection on the active page.
#include "treepropsheet/TreePropSheet.h"

#include <algorithm>

namespace TreePropSheet {

namespace {
constexpr int kEdge = 7, kGap = 6;
const int kButtonsRightToLeft[] = {IDHELP, ID_APPLY_NOW, IDCANCEL, IDOK};
}  // namespace

IMPLEMENT_DYNAMIC(CTreePropSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CTreePropSheet, CPropertySheet)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CTreePropSheet::CTreePropSheet() = default;
CTreePropSheet::CTreePropSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}
CTreePropSheet::CTreePropSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {}

BOOL CTreePropSheet::SetTreeViewMode(BOOL bTreeViewMode, BOOL bPageCaption, BOOL bTreeImages) {
  // The layout is chosen once, as the sheet is made.
  if (m_hWnd) return FALSE;
  m_bTreeViewMode = bTreeViewMode;
  m_bPageCaption = bPageCaption;
  m_bTreeImages = bTreeImages;
  return TRUE;
}

HTREEITEM CTreePropSheet::GetPageTreeItem(int nPage) const {
  if (!m_tree.m_hWnd) return nullptr;
  // Depth first, in the tree's order, so the first item of a page wins.
  HTREEITEM it = m_tree.GetRootItem();
  while (it) {
    if ((LPARAM)m_tree.GetItemData(it) == (LPARAM)nPage) return it;
    HTREEITEM next = m_tree.GetChildItem(it);
    while (!next && it) {
      next = m_tree.GetNextSiblingItem(it);
      if (!next) it = m_tree.GetParentItem(it);
    }
    it = next;
  }
  return nullptr;
}

void CTreePropSheet::FillTree() {
  const bool images = m_bTreeImages && m_pImages && m_pImages->GetSafeHandle();
  UINT mask = TVIF_TEXT | TVIF_PARAM | (images ? TVIF_IMAGE | TVIF_SELECTEDIMAGE : 0);
  for (int i = 0; i < GetPageCount(); ++i)
    m_tree.InsertItem(mask, GetPage(i)->GetPageTitle(), i, i, 0, 0, (LPARAM)i, TVI_ROOT, TVI_LAST);
}

BOOL CTreePropSheet::OnInitDialog() {
  BOOL result = CPropertySheet::OnInitDialog();
  if (!m_bTreeViewMode || IsWizard()) return result;
  if (HWND tab = GetTabControlHwnd()) {
    ::ShowWindow(tab, SW_HIDE);
    ::EnableWindow(tab, FALSE);
  }
  CPropertyPage* active = GetActivePage();
  CFont* font = active && active->m_hWnd ? active->GetFont() : nullptr;
  m_tree.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | m_dwTreeStyle,
                CRect(0, 0, 10, 10), this, kTreeId);
  // First in the tab order, ahead of the pages and the buttons.
  ::SetWindowPos(m_tree.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (font) m_tree.SetFont(font);
  const bool images = m_bTreeImages && m_pImages && m_pImages->GetSafeHandle();
  if (images) m_tree.SetImageList(m_pImages, TVSIL_NORMAL);
  FillTree();
  if (m_bPageCaption) {
    m_caption.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_SUNKEN, CRect(0, 0, 10, 10), this,
                     kCaptionId);
    LOGFONT lf{};
    if (font && font->GetLogFont(&lf)) {
      lf.lfWeight = FW_BOLD;
      if (m_captionFont.CreateFontIndirect(&lf)) m_caption.SetFont(&m_captionFont);
    }
  }
  LayOutTree();
  OnActivePageChanged(GetActiveIndex());
  m_tree.SetFocus();
  return result;
}

// Tree and caption strip at the left and the top, the page beside them, the buttons under
// both, right-aligned, and the sheet around it all.
void CTreePropSheet::LayOutTree() {
  CSize page(340, 240);
  if (CPropertyPage* active = GetActivePage(); active && active->m_hWnd) {
    CRect r;
    active->GetWindowRect(&r);
    page = r.Size();
  }
  int captionH = 0;
  if (m_caption.m_hWnd) {
    TEXTMETRIC tm{};
    CClientDC dc(&m_caption);
    CFont* old = dc.SelectObject(m_captionFont.GetSafeHandle() ? &m_captionFont : m_caption.GetFont());
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
    captionH = std::max<int>(20, tm.tmHeight + 8);
  }
  int pageLeft = kEdge + m_nTreeWidth + kGap;
  int pageTop = kEdge + (captionH ? captionH + 4 : 0);
  m_rectTreePage = CRect(pageLeft, pageTop, pageLeft + page.cx, pageTop + page.cy);
  m_tree.MoveWindow(kEdge, kEdge, m_nTreeWidth, m_rectTreePage.bottom - kEdge);
  if (m_caption.m_hWnd) m_caption.MoveWindow(pageLeft, kEdge, page.cx, captionH);
  for (int i = 0; i < GetPageCount(); ++i) PlacePage(GetPage(i));

  CRect button(0, 0, 75, 23);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->GetWindowRect(&button);
  int y = m_rectTreePage.bottom + kEdge, x = m_rectTreePage.right;
  for (int id : kButtonsRightToLeft) {
    CWnd* b = GetDlgItem(id);
    if (!b || !b->IsWindowVisible()) continue;
    x -= button.Width();
    b->MoveWindow(x, y, button.Width(), button.Height());
    x -= kGap;
  }
  CRect want(0, 0, m_rectTreePage.right + kEdge, y + button.Height() + kEdge);
  ::AdjustWindowRectEx(&want, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, want.Width(), want.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!(GetStyle() & WS_CHILD)) CenterWindow(m_pParentWnd);
}

void CTreePropSheet::PlacePage(CPropertyPage* pPage) {
  if (!pPage || !pPage->m_hWnd || m_rectTreePage.IsRectEmpty()) return;
  // Behind the tree in the tab order.
  ::SetWindowPos(pPage->m_hWnd, m_tree.m_hWnd ? m_tree.m_hWnd : HWND_TOP, m_rectTreePage.left, m_rectTreePage.top, 0,
                 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void CTreePropSheet::OnActivePageChanged(int nPage) {
  CPropertySheet::OnActivePageChanged(nPage);
  if (!m_tree.m_hWnd) return;
  CPropertyPage* page = GetPage(nPage);
  PlacePage(page);
  if (m_caption.m_hWnd && page) m_caption.SetWindowText(" " + page->GetPageTitle());
  HTREEITEM item = GetPageTreeItem(nPage);
  if (item && m_tree.GetSelectedItem() != item) {
    m_syncing = true;
    m_tree.SelectItem(item);
    m_syncing = false;
  }
}

BOOL CTreePropSheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = (NMHDR*)lParam;
  if (hdr && m_tree.m_hWnd && hdr->hwndFrom == m_tree.m_hWnd && hdr->code == TVN_SELCHANGED) {
    if (pResult) *pResult = 0;
    if (m_syncing) return TRUE;
    auto* tv = (NMTREEVIEW*)lParam;
    const LPARAM data = tv->itemNew.hItem ? (LPARAM)m_tree.GetItemData(tv->itemNew.hItem) : kNoPage;
    if (data < 0 || data >= GetPageCount()) return TRUE;  // a heading: the page stays
    int page = (int)data;
    // A page that refuses to be left keeps the tree on it.
    if (page != GetActiveIndex() && !SetActivePage(page)) OnActivePageChanged(GetActiveIndex());
    return TRUE;
  }
  return CPropertySheet::OnNotify(wParam, lParam, pResult);
}

void CTreePropSheet::OnDestroy() {
  // The tree and the strip go with the window; their objects live on for the next DoModal.
  m_rectTreePage.SetRectEmpty();
  m_captionFont.DeleteObject();
  CPropertySheet::OnDestroy();
}

}  // namespace TreePropSheet
