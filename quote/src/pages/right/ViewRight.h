// CViewRight: the right-hand view beside a chart page. Its chart part is the chart library's
// panel manager (quote summary, ticks, price table ...); its tab strip (CTabRight) chooses
// the function by right-tab id, and five ids show a small panel window of its own over the
// manager's place. The view owns its panels, keyed by the decimal text of their id.
#pragma once

#include <afxtempl.h>

#include "pages/cutpage/ViewCutPage.h"

class CTabRight;

class CViewRight : public CViewCutPage {
  DECLARE_DYNCREATE(CViewRight)

 public:
  CViewRight();
  ~CViewRight() override;

  int IsRightView() override { return 1; }
  // The bar's view is no page of the frame: the frame's page view stays as it is.
  void OnInitialUpdate() override;
  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  // Made with a creation context (a pane a frame creates), the view shows its strip without
  // the title and hides the DirectUI tab's side pane.
  int CreatePage(PageViewInfo* info, int build, int activate, void* context, int trend) override;
  // The base's layout; the strip and the DirectUI tab's side pane painted again.
  void SetSize(CRect rect, int nFlag) override;
  // The manager's place: the client area under the strip.
  void GetClientRect(RECT* rc) override;
  CWnd* GetTitleTabWnd() override;
  // The right-tab commands 40000-40040: the tab, its panel and the manager's function.
  void OnRightTab(UINT nID) override;
  LRESULT OnCoolTabClick(WPARAM wParam, LPARAM lParam) override;
  // The tab strip's and the panels' keys; in a pane of a split page Enter, Page Up and Page
  // Down also change the panel's instrument, Esc goes back.
  int PassKeyToPage(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  // The finder's instrument: Enter on it, as the chart pages take it.
  int OnKeyboardResult(int nKind, KqCurKeyInfo* pKey) override;
  // The panels' messages of the chart library (40030-40035) and the cost tab (40008).
  long SendMsg(UINT msg, LPARAM lParam) override;
  void SerializeEx(CArchive& ar) override;
  // A right click on another tab than the current one acts as a click.
  LRESULT OnCoolTabRButtonUp(WPARAM wParam, LPARAM lParam) override;
  // The panel takes a stock that is no stock-market index; 0.
  int ShowStockPage(StockUserInfo* pStock, int nFlags, StockArray* pList) override;
  // The panel's instrument in this view's page description, else the partner's.
  PageViewInfo* GetCurPageInfo() override;

  // ---- panels ----------------------------------------------------------------------------
  // Registers the panel under the id (1); an id already taken destroys the newcomer (0).
  BOOL AddPanel(UINT nId, CWnd* pPanel);
  CWnd* GetPanel(UINT nId) const;
  // With data the panel of that id is shown and enabled, with none hidden and disabled;
  // FALSE when no panel window has that id.
  BOOL ShowPanel(UINT nId, void* pData);
  void DestroyPanels();
  int GetPanelCount() const { return (int)m_mapPanels.GetCount(); }

  // The strip, made once; 1 when it exists.
  int CreateTab();
  CTabRight* GetRightTab() const { return m_pTabRight; }
  int GetRightTabId() const { return m_nRightTab; }
  // The strip along the top, the manager under it.
  void RelayOut();
  // 40008 selected on the strip (40008); -1 for any other id.
  int SelectCostTab(int nId);

 protected:
  afx_msg BOOL OnRightWheel(UINT nFlags, short zDelta, CPoint pt);
  DECLARE_MESSAGE_MAP()

 private:
  static void DestroyPanel(CObject* pPanel);
  StockUserInfo* PageStock();
  // The finder's choice, else the typed text as pinyin initials, then as a name.
  static StockUserInfo* TypedStock();
  // The manager takes a stock that is no market index and the linked windows hear of it; 1.
  int ShowPanelStock(StockUserInfo* pStock);
  // The panel of the strip's current tab when it is a window.
  CWnd* CurrentPanel();
  void LayOutStrip();
  int StripHeight();

  CMapStringToOb m_mapPanels{10};
  int m_nRightTab = 40000;
  CTabRight* m_pTabRight = nullptr;
};
