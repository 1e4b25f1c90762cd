// Property sheets of the toolkit: pages, and a sheet that picks them from a navigator. The
// tree navigator lays its pages out in a tree whose items may also be headings without a
// page; the sheet itself is the tree property sheet of the kits.
#pragma once

#include <treepropsheet/TreePropSheet.h>

class CXTPPropertyPage : public CPropertyPage {
 public:
  explicit CXTPPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0) : CPropertyPage(nIDTemplate, nIDCaption) {}
};

class CXTPPropertySheet;

// Builds the tree of a sheet; CreateTree's default is one root item per page.
class CXTPPropertyPageTreeNavigator {
 public:
  explicit CXTPPropertyPageTreeNavigator(DWORD dwStyle = TVS_SHOWSELALWAYS | TVS_HASBUTTONS | TVS_HASLINES |
                                                         TVS_LINESATROOT);
  virtual ~CXTPPropertyPageTreeNavigator() = default;
  DWORD GetTreeStyle() const { return m_dwStyle; }

  // Called once the tree exists; return FALSE to get the default tree.
  virtual BOOL CreateTree();

 protected:
  CTreeCtrl& GetTree() const;
  // An item for the page (null: a heading that leaves the page as it is).
  HTREEITEM InsertItem(LPCTSTR text, CPropertyPage* page, HTREEITEM parent = TVI_ROOT);
  CXTPPropertySheet* m_pSheet = nullptr;

 private:
  friend class CXTPPropertySheet;
  DWORD m_dwStyle;
};

class CXTPPropertySheet : public TreePropSheet::CTreePropSheet {
 public:
  CXTPPropertySheet() = default;
  explicit CXTPPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0)
      : CTreePropSheet(pszCaption, pParentWnd, iSelectPage) {}

  // Before the sheet is made; the navigator stays the caller's. Without one the sheet
  // keeps its tabs.
  void SetNavigator(CXTPPropertyPageTreeNavigator* pNavigator);
  CXTPPropertyPageTreeNavigator* GetNavigator() const { return m_pNavigator; }

 protected:
  void FillTree() override;

 private:
  friend class CXTPPropertyPageTreeNavigator;
  CXTPPropertyPageTreeNavigator* m_pNavigator = nullptr;
};
