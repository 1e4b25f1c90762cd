// CInfoAdvanceFrame: the company-information (F10) window of one instrument. Four module
// views in three pane-hiding splitters: trees top left, trends bottom left, the index list
// top right and the browser bottom right. The frame owns the instrument of all four, routes
// the module commands, carries out the module operations and asks the data of every shown
// module in one composite request.
#pragma once

#include "frame/ChildFrame.h"

class ST_SplitterWnd;
class CInfoAdvanceViewBase;
class CViewCutPage;
class CExpertOnlineBar;

class CInfoAdvanceFrame : public CChildFrame {
  DECLARE_DYNCREATE(CInfoAdvanceFrame)

 public:
  CInfoAdvanceFrame();
  ~CInfoAdvanceFrame() override;

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  int OpenDefaultStock(int* pPageId, PageViewInfo* pInfo = nullptr, CRuntimeClass* pCellClass = nullptr,
                       KqCurKeyInfo* pKey = nullptr) override;
  void RequestData() override;
  long RefreshViews() override;
  StockUserInfo* GetCurStock() override { return GetCurrentStock(); }
  // A data change reaches the graph modules' refresh and the finance tables as code 4099.
  LRESULT OnUpdateData(WPARAM wParam, LPARAM lParam) override;
  // 4107 activates 财务, 4096 opens 走势 first, a formula (4098, 4100) goes to every shown
  // module but the index trends, each as the active cut page in turn.
  LRESULT OnDragData(WPARAM wParam, LPARAM lParam) override;

  // The kept instrument, looked up again each time, else "LastCode", else "000001".
  StockUserInfo* GetCurrentStock();
  // Refuses none and an index; 0 too while no module page is open.
  int SetStock(StockUserInfo* pStock);
  // The active module page of each view in the order 1, 2, 4, 8.
  int GetModuleViews(CArray<CViewCutPage*, CViewCutPage*>& pages);
  // The position of a module view, -1 for none.
  int FindViewPosition(const CWnd* pView);
  CInfoAdvanceViewBase* GetView(int nPosition);
  CViewCutPage* GetModuleWindow(int nCommandId, int bCreate, int bActivate);
  // Operations 4 (instrument changed), 5 (maximise or restore) and open or find a module.
  LRESULT OnModuleOperation(WPARAM wParam, LPARAM lParam);
  // Operation 5 for the view (null: the left column).
  LRESULT MaximiseView(CInfoAdvanceViewBase* pView);
  // An index answer to one of the tree modules' trees goes to the index list.
  int OnTreeIndexAnswer(LPARAM lRecord);
  // The four-pane layout for a client of cx x cy.
  void LayoutPanes(int cx, int cy);

  // The ask-an-expert bar docked at the bottom (shown by "ShowExpertOnlineBar").
  CExpertOnlineBar* GetExpertBar() const { return m_pExpertBar; }

  ST_SplitterWnd* GetSplitter(int n) const { return n == 0 ? m_pSplitA : n == 1 ? m_pSplitB : m_pSplitC; }
  static constexpr UINT kToggleLeftColumn = 30792;

  // The module commands 30749-30949: 30792 here, the others offered to the shown modules.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Each page that is shown takes the instrument and adds its request; then one send.
  void RequestPages(const CArray<CViewCutPage*, CViewCutPage*>& pages, CViewCutPage* pSkipStock);

  ST_SplitterWnd* m_pSplitA = nullptr;  // owned
  ST_SplitterWnd* m_pSplitB = nullptr;  // owned
  ST_SplitterWnd* m_pSplitC = nullptr;  // owned
  // The instrument's key, not its record: a reloaded code table leaves nothing dangling.
  CodeInfo m_currentCode{};
  bool m_bHasStock = false;
  // The packet index of the frame's last composite request.
  uint8_t m_cPacketIndex = 0;
  CInfoAdvanceViewBase* m_views[4] = {nullptr, nullptr, nullptr, nullptr};
  CExpertOnlineBar* m_pExpertBar = nullptr;  // owned
  int ExpertBarHeight() const;
};
