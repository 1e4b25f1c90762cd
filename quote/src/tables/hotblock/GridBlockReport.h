// CGridBlockReport: the hot-block report ("热门板块分析", commands 29889 and 29865): one row
// per block of the chosen category with its rise, weighted rise, volume, amount, deal ratio,
// turnover, price/earnings ratio, leading riser and faller and member count. A run refreshes
// the block store on a worker, asks the quotes of every member in one request (unless the
// cache of the last hour serves), and lets the engine's block run compute the rows.
#pragma once

#include <memory>

#include "tables/analysis/GridReportAnalysisBase.h"
#include "tables/hotblock/BlockReportFile.h"

class CGridBlockReport : public CGridReportAnalysisBase {
  DECLARE_DYNCREATE(CGridBlockReport)

 public:
  static constexpr int kAnalyse = 29889, kRecalculate = 29865;
  static constexpr UINT kAnswerWaitMs = 30000;

  CGridBlockReport();
  ~CGridBlockReport() override;

  // The request of the list's stocks (the members of every block when empty); null with
  // length 0 while no request is being built or when there is no stock.
  virtual char* GetRequestData(CArray<StockUserInfo*, StockUserInfo*>* pList, char cIndex, short* pLength);
  // The distinct members of every block of the store, in StockArea::ayStock.
  CArray<StockUserInfo*, StockUserInfo*>* GetExclusiveStock();
  // The answer's records into the store's now-data; 1.
  int CopyNowData(const char* pData, DWORD nReceived);
  int SaveAs(const char* pszPath);
  int OpenFrom(const char* pszPath);
  void InitTable();
  // The rows of the current category.
  void ShowCategory();
  void SendQuoteRequest();
  void OnSelectSubType();

  void BuildColumnDefs() override;
  void BuildColumnKinds() override;
  DWORD GetColFlagsByTitle(const CString& strTitle) override;
  int GetColorIdByTitle(const CString& strTitle) override;
  CString GetStockAreaText() override;
  LRESULT OnCompileData(WPARAM wParam, LPARAM lParam) override;
  void ClearRows(BOOL bClearStocks, int nWhich) override;
  void SortByColumn(int nColumnID) override;
  int OnReportCommand(int nCommand) override;
  void OnColumnsChanged(CString strColumnSet) override;
  void OnUpdateData(CNI_ReceiveData* pNotify) override;
  afx_msg void OnTimer(UINT_PTR nIDEvent) override;
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

  // Whether the client can ask the server (a frame with a connected session); a test sets
  // its own answer.
  static bool (*s_isOnline)();

  int m_nPendingCommand = kAnalyse;
  CString m_strCategory = "全部系统板块";
  BOOL m_bAwaitingAnswer = FALSE;
  BOOL m_bBuildingRequest = FALSE;
  BOOL m_bReportLoaded = FALSE;
  // The refresh's progress dialog was shown: its closing cancels the refresh.
  BOOL m_bRefreshShown = FALSE;
  BlockReportFile m_reportFile;
  CArray<StockUserInfo*, StockUserInfo*> m_ayRequestStocks;
  CArray<StockUserInfo*, StockUserInfo*> m_ayExclusive;
  // The path of the cache and of the quote log ("" for the settings folder's).
  CString m_strFolder;

 private:
  void Warn(const char* text);
  BlockReportFile::RowFor RowFor();
  CString CachePath() const;
};
