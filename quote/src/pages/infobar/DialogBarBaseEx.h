// CDialogBarBaseEx: the page frame's information bar (bar id 4097): its whole client area is
// one split information view whose tabs show information about the active page's
// instrument: "信息地雷", "分类资料" and one tab per kind-3 entry of the profile section
// "InfoTabPage" ("caption;3;address").
#pragma once

#include "bars/base/DlgToolBarBase.h"

class CZetSplitViewInfo;
struct PageViewInfo;

class CDialogBarBaseEx : public CDlgToolBarBase {
  DECLARE_DYNAMIC(CDialogBarBaseEx)

 public:
  static constexpr UINT kBarId = 4097;
  static constexpr UINT kBarStyle = 0x8208;
  static constexpr int kMinesTabId = 29868;
  static constexpr int kInfoPageType = 80;
  static constexpr int kMinesOption = 101, kClassOption = 96, kWebOption = 28490;
  static constexpr const char* kProfileSection = "InfoTabPage";

  CDialogBarBaseEx();
  ~CDialogBarBaseEx() override;

  // Builds the information view and its tabs (after the window is made).
  virtual void OnInitBar();
  // The information view's requests; 0 (count 0) without one.
  virtual char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                               CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                               CArray<short, short>* lengths);
  void SetInfoStock(StockUserInfo* pStock, PageViewInfo* pInfo);
  void DestroySplitInfo();

  void GetDefaultSize(CSize& size) override { size = CSize(200, 200); }
  void DestroyContents() override { DestroySplitInfo(); }
  void RepositionContents() override;
  LRESULT ApplyDisplaySettings(WPARAM wParam, LPARAM lParam) override;
  // Mode 0 the size off the right and bottom, 1 the base's, 2 one pixel off the inner edge.
  HCURSOR GetEdgeRect(CRect& rc, int nWidth, int nMode) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  int OnCreate(LPCREATESTRUCT lpcs) override;

  CZetSplitViewInfo* GetSplitInfo() const { return m_pSplitInfo; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CZetSplitViewInfo* m_pSplitInfo = nullptr;
};
