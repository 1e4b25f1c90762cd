// CTabRight: the right-hand view's strip of one-character tabs, one per function of the pane
// (ticks, price table, index, cost distribution, placings, finance, values ...), each tab's
// data word its right-tab id 40000-40040. The strip only lists the tabs and makes the panel
// windows of the ids that have one; choosing a tab is the view's business.
#pragma once

#include "pages/tabs/ZetCoolTab.h"

class CViewRight;
class CDefRightBase;

class CTabRight : public CZetCoolTab {
  DECLARE_DYNCREATE(CTabRight)

 public:
  CTabRight();

  // Index of the first tab whose data word is the id; -1 when none.
  int FindTabById(int nId) override;
  // The tabs of the listed ids, or without a list the default set with its panels.
  void SetRightTabs(CWnd* pOwner, CDWordArray* pIds) override;
  // The tab set of a page type and market; nothing when neither the page type nor the
  // market group changed. 1 when it selected the first tab itself.
  int SetTabsForPage(int bChartOnly, int nPageType, int nMarketType) override;
  // The strip's bar rectangle; a client rectangle given loses the strip's height at the bottom.
  virtual int GetStripRect(CRect& rcStrip, CRect* pClient);

  // The tab of an id (-1: 40000) with its panel made and registered for ids 40030-40034; the
  // panel made, else null. Null owner: nothing.
  CWnd* AddRightTab(CViewRight* pOwner, int nId, int nIndex = -1);
  // Hides the panels of the tabs, then removes every tab; without an owner nothing.
  void ClearRightTabs();
  // The index of the tab of that id: the one there, else one added at nIndex (-1: the end).
  int AddTabOnce(const CString& strCaption, int nId, int nIndex);

  CViewRight* GetOwnerView() const { return m_pOwnerView; }
  void SetOwnerView(CViewRight* pView) { m_pOwnerView = pView; }
  int GetPageType() const { return m_nPageType; }

  // The panel object of an id that owns one (40030-40034), not yet a window; null otherwise.
  static CWnd* NewPanelFor(int nId);

 private:
  // A panel for the id made under the owner and registered with it.
  CWnd* MakePanel(int nId);

  CViewRight* m_pOwnerView = nullptr;
  int m_nPageType = -1;
  short m_nMarketType = 0;
};
