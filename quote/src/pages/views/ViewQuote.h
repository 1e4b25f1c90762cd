// CViewQuote: the page view of one instrument's charts (trend, K-line, star field, Gann).
// Above the chart it keeps one tab strip per chart kind, made on first need and kept while
// the view lives: the K-line pages list the default indicators, the trend pages the
// commands of their menu, so switching back and forth shows each kind's strip again.
#pragma once

#include <afxtempl.h>

#include "pages/cutpage/ViewCutPage.h"

class CZetCoolTab;
struct KqCurKeyInfo;

// The instrument a keyboard finder's record names, null for none.
StockUserInfo* FinderStock(const KqCurKeyInfo* pKey);

class CViewQuote : public CViewCutPage {
  DECLARE_DYNCREATE(CViewQuote)

 public:
  // The menus whose items the trend pages and the star-field and Gann pages show.
  static constexpr UINT kTrendTabMenu = 31907;
  static constexpr UINT kStarGannTabMenu = 31912;
  // The mode of the strips the view makes, and the fixed items of a star-field page.
  static constexpr DWORD kStripMode = 0x88000;
  static constexpr DWORD kStarFieldItems = 1048673;

  CViewQuote();
  ~CViewQuote() override;

  int OnCreate(LPCREATESTRUCT lpcs) override;
  // The strip of the current page type; every other strip is hidden.
  CWnd* GetTitleTabWnd() override;
  // The strip shown takes its place at the top of the page.
  CWnd* GetTabWnd() override;
  void SetTitleTabSize() override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  int OnKeyboardResult(int nKind, KqCurKeyInfo* pKey) override;
  LRESULT SendToContent(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The chart library's own collection of the requests.
  void AddRequestData(StockUserInfo*& stock, int n, short& length, int pageType, CArray<char*, char*>& requests,
                      CArray<short, short>& lengths) override;
  int ResetTabItem() override;
  int ResetDuiTabItem() override;
  // The frame's information bar (4097), while it shows, takes the view's instrument.
  void SynchronizationStock(StockUserInfo* pStock) override;

  // The strip made for a page type, null before.
  CZetCoolTab* GetStripOf(int nPageType);
  int GetStripCount() const { return (int)m_mapTabWnd.GetCount(); }
  int GetTabMarket() const { return m_nTabMarket; }

 protected:
  void OnDestroy() override;
  void DeleteStrips();

  CMap<WORD, WORD, CZetCoolTab*, CZetCoolTab*> m_mapTabWnd;  // the strips, owned
  int m_nTabMarket = 0;
  CZetCoolTab* m_pTabFilled = nullptr;
};
