/*
 * Lets a navigator object fill a property sheet's page tree: SetNavigator ties the two together
 * before the window exists, and FillTree falls back on the base sheet's own filling when there is
 * no navigator or its CreateTree returns FALSE.
 */
#include "toolkit/XTPPropertySheet.h"

CXTPPropertyPageTreeNavigator::CXTPPropertyPageTreeNavigator(DWORD dwStyle) : m_dwStyle(dwStyle) {}

BOOL CXTPPropertyPageTreeNavigator::CreateTree() { return FALSE; }

CTreeCtrl& CXTPPropertyPageTreeNavigator::GetTree() const { return *m_pSheet->GetPageTreeControl(); }

HTREEITEM CXTPPropertyPageTreeNavigator::InsertItem(LPCTSTR text, CPropertyPage* page, HTREEITEM parent) {
  int index = page ? m_pSheet->GetPageIndex(page) : -1;
  // A null page, or one with a negative index, stores kNoPage in the node.
  LPARAM data = index >= 0 ? (LPARAM)index : TreePropSheet::CTreePropSheet::kNoPage;
  return GetTree().InsertItem(TVIF_TEXT | TVIF_PARAM, text, 0, 0, 0, 0, data, parent, TVI_LAST);
}

void CXTPPropertySheet::SetNavigator(CXTPPropertyPageTreeNavigator* pNavigator) {
  if (m_hWnd) return;
  m_pNavigator = pNavigator;
  if (pNavigator) {
    pNavigator->m_pSheet = this;
    SetTreeStyle(pNavigator->GetTreeStyle());
  }
  SetTreeViewMode(pNavigator != nullptr);
}

void CXTPPropertySheet::FillTree() {
  if (!m_pNavigator || !m_pNavigator->CreateTree()) CTreePropSheet::FillTree();
}
