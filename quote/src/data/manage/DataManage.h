// The data management sheet "数据管理" (30019) and its two pages: the build page writes
// the bars of ticked classes and added instruments into one data file, the install page
// puts a data file, a folder of bar files or a finance file back. Both hand their job to
// the workspace frame (m_ZET_DOWNLOADDATA_MSG 5 and 4) and close the sheet; the frame's
// worker runs it through the data-file manager.
#pragma once

#include <afxcmn.h>

#include <vector>

#include "KqPropertySheetBase.h"
#include "MarketRecords.h"
#include "ZetListCtrlBase.h"
#include "ZetPropertyPage.h"

class CDataBuildData : public CZetPropertyPage {
 public:
  CDataBuildData();

  // Runs the file dialog for the output file; the edit gets the name (empty on cancel).
  void BrowseOutputFile();
  // Checks the choices, fills StockArea::ayStock and hands the build over.
  void Build();
  int GetRowCount() const { return m_nRows; }

  int m_nDataType = 0;  // 0 day bars, 1 five-minute bars
  int m_nMode = 0;      // 0 a date range, 1 the last N days

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnRangeMode();
  afx_msg void OnCountMode();
  afx_msg void OnAddStock();
  afx_msg void OnReset();
  afx_msg void OnBuild() { Build(); }
  afx_msg void OnBrowse() { BrowseOutputFile(); }
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void AddRow(const CString& text, long data);
  void ShowModeControls(bool range);
  CZetListCtrlBase m_list;
  CDateTimeCtrl m_from, m_to;
  int m_nRows = 0;
  // The codes of the rows the keyboard wizard added, by row after the class rows.
  int m_nClassRows = 0;
  std::vector<CString> m_addedCodes;
};

class CDataSetupData : public CZetPropertyPage {
 public:
  CDataSetupData();

  // The chooser of the selected format: the folder chooser, or the file dialog.
  void Browse();
  // Hands the install of the path over; an empty path only browses.
  void Install();

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnFormatChange();
  afx_msg void OnBrowse() { Browse(); }
  afx_msg void OnInstall() { Install(); }
  DECLARE_MESSAGE_MAP()
};

class CDownloadData : public CKqPropertySheetBase {
 public:
  CDownloadData(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage);
  ~CDownloadData() override;

  void AddDataPages();
  CPropertyPage* GetSlot(int i) const { return i >= 0 && i < 4 ? m_pPages[i] : nullptr; }

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CPropertyPage* m_pPages[4] = {};
};
