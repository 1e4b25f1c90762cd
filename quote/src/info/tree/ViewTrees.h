// CViewTrees: one information tree as a module of the company-information (F10) frame:
// 30749 "秘笈" (secrettree.ini), 30750 "资讯" (InfoTree.ini), 30751 "个股" (baseinfotree.ini)
// and 30752 "财务", the formula library's finance formula tree. A page request asks the
// tree for its selected item's request and sends it; activation clears the index list and
// the browser modules; the favourites branches follow the module operations.
#pragma once

#include "pages/cutpage/ViewCutPage.h"

class CNewsTreeCtrl;

class CViewTrees : public CViewCutPage {
  DECLARE_DYNCREATE(CViewTrees)

 public:
  enum : int { kSecretModule = 30749, kInfoModule = 30750, kStockModule = 30751, kFinanceModule = 30752 };
  static constexpr int kIndexModule = 30769, kBrowserModule = 30779;

  CViewTrees() = default;
  ~CViewTrees() override;

  // Sets up the module's tree (-1: the view's own module id); 1 when one was set up.
  int LoadTree(int nModule);
  // What the information frame calls when it makes this module the active one: the index
  // list and the browser cleared (a tree), or the finance modules opened (the formula
  // tree); 1 when something was done.
  int OnModuleActivate();
  // Operations 1 (an entry into the recent favourites) and 2 (an item added or removed).
  LRESULT OnInfoModuleOperation(WPARAM wParam, LPARAM lParam);

  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnSize(UINT nType, int cx, int cy) override;
  LRESULT OnDragData(WPARAM wParam, LPARAM lParam) override;
  LRESULT RefreshPage(WPARAM wParam, LPARAM lParam) override;
  int CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) override;
  void SetSize(CRect rect, int nFlag) override;
  void RequestData() override;
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                       CArray<char*, char*>* requests, CArray<short, short>* lengths) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;
  void OnDraw(CDC*) override {}

  CNewsTreeCtrl* GetTree() const { return m_pTree; }
  CWnd* GetFormulaTree() const { return m_pFormulaTree; }
  int GetModuleId() { return GetPageInfo() ? GetPageInfo()->m_nPageType : -1; }
  // The remembered finance formula ("UserData" "LastFinFormula").
  static CString& LastFinanceFormula();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Layout();
  void ApplyFormulaTreeColors();
  CNewsTreeCtrl* m_pTree = nullptr;  // owned
  CWnd* m_pFormulaTree = nullptr;
};
