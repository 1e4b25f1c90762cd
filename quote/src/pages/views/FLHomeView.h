// CFLHomeView: the home page: a 2 by 2 split of block page panes: the sector ranking table
// above the member table of the chosen sector on the left, two index trends on the right.
// One second after it is built it asks the frame for data; one second after the first
// answer from the network the lower table starts following the upper one.
#pragma once

#include "pages/cutpage/ViewCutPage.h"

class CViewBlockPage;

class CFLHomeView : public CViewCutPage {
  DECLARE_DYNCREATE(CFLHomeView)

 public:
  enum HomeState : uint8_t { kBuilt = 0, kDataAsked = 2, kNetworkSeen = 3 };
  // The two panes' page types and the ranking's market word.
  static constexpr int kTablePage = 272;
  static constexpr int kRankingOptions = 0x140;
  static constexpr int kMemberOptions = 0x200;
  static constexpr short kSectorMarket = 0x120E;
  static constexpr int kFirstTrend = 18;
  static constexpr int kSecondTrend = 27;
  static constexpr UINT kTimerPeriod = 1000;

  void OnInitialUpdate() override;
  void OnTimer(UINT_PTR nIDEvent) override;
  LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam) override;
  // The page's data is its panes': each asks for its own.
  void RequestData() override;
  // The home page's panes keep their own instruments.
  long SwitchLinkedViews(int, StockUserInfo*, int) override { return 0; }

  uint8_t GetHomeState() const { return m_homeState; }
  UINT_PTR DataTimerId() const { return reinterpret_cast<UINT_PTR>(this); }
  UINT_PTR LinkTimerId() const { return reinterpret_cast<UINT_PTR>(this) + 1; }
  // The pane at (row, column), null when it is not a block page.
  CViewBlockPage* GetHomePane(int nRow, int nCol) const;

 protected:
  // The class of the four panes.
  virtual CRuntimeClass* GetPaneClass() const;
  // Builds a table pane's page; the block-name text takes the code of its grid's row.
  void BuildTablePane(CViewBlockPage* pane, int nOptions);
  void BuildTrendPane(CViewBlockPage* pane, int nPageType);
  // The lower table follows the upper table's row.
  void LinkTables(int bOnlyWhenChanged);

  uint8_t m_homeState = kBuilt;
};
