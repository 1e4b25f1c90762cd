// CDlgToolBarRight: bar 0x1000 at the right of a page frame, hosting the right-hand page
// view and its small panels. It keeps one thickness per page class (the high nibble of the
// page type: the market word of the instrument the page shows, so stocks, futures, Hong
// Kong and currency pages each have theirs) in the application's profile and takes that
// thickness when the class changes; chart style bit 0x80 says the bar is hidden.
#pragma once

#include <afxtempl.h>

#include "bars/base/DlgToolBarBase.h"

class CViewRight;

class CDlgToolBarRight : public CDlgToolBarBase {
  DECLARE_DYNAMIC(CDlgToolBarRight)

 public:
  // Chart style bits: the right bar is hidden; the page asked for it.
  static constexpr int64_t kStyleHidden = 0x80;
  static constexpr int64_t kStyleAsked = 0x20000000;
  static constexpr const char* kSizeSection = "右小图宽度";

  CDlgToolBarRight();
  ~CDlgToolBarRight() override;

  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void ShowBar(int nCmd) override;
  void OnFrameModeChange(int bOpen, int nMode, StockUserInfo* pStock) override;
  void DestroyContents() override;
  HCURSOR GetEdgeRect(CRect& rc, int nWidth, int nMode) override;
  void RepositionContents() override;
  void GetDefaultSize(CSize& size) override;
  void OnPageTypeChanged(int nPageType) override;

  // Null: the six panel tabs; else one tab per id, ending at 0, with no panels.
  void FillTabs(const UINT* pPageIds);
  // Type 0: the market of the instrument the view's panel manager shows. 0 without one or
  // without memory.
  int SetPageSize(int nPageType, CSize size);
  void GetPageSize(CSize& size, int nPageType);
  // The market word of the instrument beside the bar (0: the panel's own instrument): a
  // market of another class than the last resizes the bar to that class's width.
  void SetMarket(WORD wMarket) { OnPageTypeChanged((int)wMarket); }
  void LoadPageSizes();
  void SavePageSizes();
  void FreePageSizes();

  // The class of a page type: 4096 for 0x1xxx, 32768 for 0x8xxx.
  static WORD PageClass(int nPageType) { return (WORD)((int)(short)nPageType & 0xFFFFF000); }
  // The profile the sizes live in.
  static CString ProfileFile();

  CViewRight* m_pView = nullptr;  // owned
  WORD m_wPageClass = 0;
  CMap<WORD, WORD, CSize*, CSize*> m_mapPageSize{10};
  // The classes whose size this bar set since it read the profile: only they are written,
  // so that a frame closed later does not put back what it read over another frame's drag.
  CMap<WORD, WORD, BOOL, BOOL> m_mapPageChanged{10};

 private:
  // The type of the page the view's panel manager shows; 0 without one.
  int CurrentPageType();
};
