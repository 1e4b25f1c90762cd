// TreePropSheet::CTreePropSheet: a property sheet that lists its pages in a tree on its
// left instead of tabs, optionally with a caption strip over the page and an image per
// page. Everything else (OK, Cancel, Apply, page activation and validation, the keyboard)
// is the property sheet's.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxdlgs.h>

namespace TreePropSheet {

class CTreePropSheet : public CPropertySheet {
  DECLARE_DYNAMIC(CTreePropSheet)

 public:
  // Control ids of the tree and the caption strip.
  enum { kTreeId = 0x3030, kCaptionId = 0x3031 };

  CTreePropSheet();
  explicit CTreePropSheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CTreePropSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  // Before the sheet is made. Off, the sheet has its tabs. bPageCaption puts the active
  // page's title in a strip above it; bTreeImages shows the images of SetTreeImages.
  BOOL SetTreeViewMode(BOOL bTreeViewMode = TRUE, BOOL bPageCaption = FALSE, BOOL bTreeImages = FALSE);
  BOOL IsTreeViewMode() const { return m_bTreeViewMode; }
  // The tree's width in pixels (default 150).
  void SetTreeWidth(int nWidth) { m_nTreeWidth = nWidth > 0 ? nWidth : m_nTreeWidth; }
  int GetTreeWidth() const { return m_nTreeWidth; }
  // Image n of the list stands beside page n; the list stays the caller's.
  void SetTreeImages(CImageList* pImages) { m_pImages = pImages; }
  // Extra tree styles (buttons, lines, ...), before the sheet is made.
  void SetTreeStyle(DWORD dwStyle) { m_dwTreeStyle = dwStyle; }

  // The item data of a tree item that stands for no page (a heading): choosing it keeps
  // the active page.
  static constexpr LPARAM kNoPage = -1;

  // The tree (null before the sheet is made or without tree mode).
  CTreeCtrl* GetPageTreeControl() { return m_tree.m_hWnd ? &m_tree : nullptr; }
  // The tree item of a page, null when none.
  HTREEITEM GetPageTreeItem(int nPage) const;

  BOOL OnInitDialog() override;

 protected:
  // Fills the tree: one root item per page by default. Items carry their page's index as
  // their data, or kNoPage.
  virtual void FillTree();
  void OnActivePageChanged(int nPage) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void LayOutTree();
  void PlacePage(CPropertyPage* pPage);

  BOOL m_bTreeViewMode = FALSE;
  BOOL m_bPageCaption = FALSE;
  BOOL m_bTreeImages = FALSE;
  int m_nTreeWidth = 150;
  DWORD m_dwTreeStyle = 0;
  CImageList* m_pImages = nullptr;
  CTreeCtrl m_tree;
  CStatic m_caption;
  CFont m_captionFont;
  CRect m_rectTreePage;
  bool m_syncing = false;
};

}  // namespace TreePropSheet
