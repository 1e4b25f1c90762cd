// CGridTableReport: the quote table of the quote analysis report pages. One row per
// instrument of a market or block, sorted by the server: the sort column always sits
// right after the fixed columns, and the ranking keys ('/' and '*'), the ranking menu and
// the headings choose which column that is. Per-market heading titles come from
// TableColMap.cfg; a moved column rewrites the column set in TableColGroup.cfg.
#pragma once

#include <cstdint>

#include "tables/quote/KqGridTable.h"

// The in-process notice that switches the report window to another page: an answer head
// of type 0x0409 and the page record's address, pointer-wide.
#pragma pack(push, 1)
struct ReportPageSwitchNotice {
  char head[16];
  const PageViewInfo* pPage;
};
#pragma pack(pop)
inline constexpr uint16_t kReportPageSwitch = 0x0409;

class CGridTableReport : public CKqGridTable {
  DECLARE_DYNCREATE(CGridTableReport)

 public:
  // The ranking page's built-in ranking list, in stepping order.
  static constexpr WORD kRankingPage = 272;
  static constexpr WORD kBuiltInRanking[] = {10057, 10070, 10051, 10060, 10067, 10071};

  CGridTableReport();
  ~CGridTableReport() override = default;

  // ==== grid and quote table operations replaced, in slot order =============================
  void OnHeadingClick(CCellID cell, int nOrder = -1) override;
  BOOL OnDrawFixedCellContent(CDC* pDC, int nRow, int nCol, const CRect& rect, GRID_ITEM* pItem,
                              jwTableColume* pColumn) override;
  int GetSettingPropertyId() override;
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  CString GetTableName() override;
  void RefreshPage(int nValue1, int nValue2) override;
  void ResetTableState() override;
  void OnColumnsMoved() override;
  void RequestData(int nValue1, int nValue2, int nValue3, int nValue4) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnRecordsLoaded() override;
  void OnUpdateData(CNI_ReceiveData* pNotify) override;
  void OnColumnsChanged(CString strColumnSet) override;
  void CopyStocks(void* pSource, long lValue) override;
  // 3 when the page is shown already with rows (lists and per-server pages always
  // reload), 1 otherwise.
  BOOL SetPage(const PageViewInfo* pPage, int nFlag) override;
  // A ranking-menu command: sorts by the entry's column, down or up by the command.
  void OnHostCommand(UINT nCommand) override;
  BOOL CancelSort() override;

  // ==== own operations ======================================================================
  virtual void LoadColumnTitles(const PageViewInfo* pPage);
  // The ranking column before (0) or after (1) the current one; -1 when none holds it.
  int GetAdjacentRankColumn(int nNext);
  int GetAdjacentMenuRankColumn(int nNext);
  // The TableColMap.cfg section of a market type: "2000", "2301" or empty.
  static CString ColumnTitleSection(short nMarketType);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // Puts the ranking column c in the sort place and asks the server for the sorted rows.
  void SortByRanking(int nColumnID);
  // A sorted request that falls back to the plain one must not come back here.
  bool m_bSortedRequest = false;
};
