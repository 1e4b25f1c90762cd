// The base of the one-stock detail tables (ticks, daily bars, the order book by date, the
// price distribution, an index's minutes): a quote table whose rows are records of one
// instrument, kept by the subclass and shown a page at a time in side-by-side column
// blocks. The base turns a page into rows, binds the instrument once, sorts by a heading
// click and handles Escape.
#pragma once

#include "tables/quote/KqGridTable.h"

class CKqChildFrame;

class CGridTableDetailBase : public CKqGridTable {
  DECLARE_DYNCREATE(CGridTableDetailBase)

 public:
  CGridTableDetailBase();
  ~CGridTableDetailBase() override;

  // ==== operations replaced, in slot order ===================================================
  void ShowPage(PAGEINFO* pPage) override;
  void OnHeadingClick(CCellID cell, int nOrder = -1) override;
  int GetSettingPropertyId() override;
  StockUserInfo* GetCurrentStock() override;
  BOOL CancelSort() override;
  BOOL CanSwitchTableKind() override;
  BOOL CanActivateRow(UINT nFlags, int x, int y) override;
  BOOL StartsAtLastRecord(int nNotice) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void SetPageInfo(const PageViewInfo* pPage) override;
  // One record into a grid row: 1 when filled, 0 when the record is missing or cannot be shown.
  virtual int FillRow(int nRow, int nRecord, CKqChildFrame* pFrame, long lUnit, int nDecimals, long lPrevClose);
  // Orders the subclass's records by the column and shows the current page again.
  virtual void SortRecords(WORD nColumnID);

  // The number of column blocks a detail table shows: its own count, but one outside a
  // child frame, and one in a split page (26043) of another sub-kind than 1..20 unless the
  // window option allows several.
  static int ChooseColumnBlocks(int nBlocks, bool bHasFrame, int nFrameKind, int nSubKind, bool bOptionOn);

  void* m_pHostWnd = nullptr;
  StockUserInfo* m_pStock = nullptr;

 protected:
  // Pushes always; other answers only when they are this table's own latest request.
  BOOL IsCurrentAnswer(const DataHead* pHead);
  // A record appended at the end of the records (now nRecords of them): the last page takes
  // it; its row is added and filled when that page is the one on screen.
  void ShowAppendedRecord(int nRecords);
  // The price unit, decimals and previous close of the instrument.
  void PriceFacts(long& lUnit, int& nDecimals, long& lPrevClose) const;

  DECLARE_MESSAGE_MAP()
};
