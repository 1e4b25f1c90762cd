// CDlgFavorite: the one favourites bar at the left of the main window. An outlook bar holds
// three folders: the program's analysis commands as a tree, the formula library's browser
// and a tree of market classes and blocks. A leaf's double click sends its command to the
// active page frame (the tree does that); the bar draws a caption strip with a close box.
#pragma once

#include <afxcmn.h>

#include "bars/base/DlgToolBarBase.h"

class CNewsTreeCtrl;
class CTykCoolOutBarCtrl;
class CTreeCtrl;

class CDlgFavorite : public CDlgToolBarBase {
  DECLARE_DYNAMIC(CDlgFavorite)

 public:
  static constexpr UINT kTemplateId = 30848;
  static constexpr UINT kCloseBitmap = 30999;
  static constexpr UINT kBarStyle = 0x1408;
  static constexpr UINT kBarId = 0x1010;
  static constexpr UINT kOutBarId = 32800;
  static constexpr UINT kFunctionTreeId = 32801;
  static constexpr UINT kStockTreeId = 32802;
  static constexpr UINT kFunctionMenu = 26026;
  static constexpr int kCaptionHeight = 19;
  // Folder kinds.
  enum : int { kFolderFunctions = 1, kFolderFormulas = 2, kFolderStocks = 3 };
  // Item data of the stocks tree.
  static constexpr DWORD kUserBlocks = 0xF1;
  static constexpr DWORD kUserCategories = 0xF2;
  static constexpr DWORD kFirstUserBlock = 26252;
  static constexpr DWORD kFirstCategoryBlock = 26280;
  static constexpr DWORD kTradeCommand = 28905;
  static constexpr const char* kDisplayName = "功能收藏";

  explicit CDlgFavorite(CWnd* pFrame = nullptr);
  ~CDlgFavorite() override;

  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnPaint() override;
  void OnSize(UINT nType, int cx, int cy) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnDestroy() override;
  LRESULT ApplyDisplaySettings(WPARAM wParam, LPARAM lParam) override;
  void RepositionContents() override;
  void GetDefaultSize(CSize& size) override { size = CSize(180, 200); }
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // ---- own virtual
  virtual BOOL RefreshDisplay();

  // The outlook bar's index of the new folder; -1 without the outlook bar.
  int AddFolder(CWnd* pChild, int nKind);
  void AddFunctionTree(CTreeCtrl* pTree);
  void LoadStockTree();
  // The window of the first folder of that kind (the outlook bar for a folder without
  // one); null for none.
  CWnd* FindFolderChild(DWORD dwKind);
  // Refills one node of the stocks tree: the user's blocks, or (0xF2) the categories of
  // UsrDefblock.def with their blocks.
  static void LoadBlockChildren(CTreeCtrl* pTree, WORD wType, HTREEITEM hParent);
  // The menu's items below hParent, submenus as nodes; separators are left out.
  static void AddMenuToTree(CMenu* pMenu, CTreeCtrl* pTree, HTREEITEM hParent);

  // The close box of a bar that wide.
  static CRect CloseBox(int nWidth) { return CRect(nWidth - 21, 0, nWidth - 7, 21); }

  CNewsTreeCtrl* m_pFunctionTree = nullptr;  // owned
  CNewsTreeCtrl* m_pStockTree = nullptr;     // owned
  CTykCoolOutBarCtrl* m_pOutBar = nullptr;   // owned
  CToolTipCtrl* m_pToolTip = nullptr;        // owned

 protected:
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg LRESULT OnOutBarNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ApplyScheme(CWnd* pWnd);
  bool m_bInCloseBox = false;
};

// The shell's favourites bar: made on first use as a child of the main window, its folders
// filled the first time it is shown; then shown (SW_SHOW) or hidden, and the main window
// laid out again. The first argument is not used.
void ShowFavoritesBar(void* pUnused, int nCmdShow);
