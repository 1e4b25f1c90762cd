// CDlgInfoSearch: "资讯检索", the search of the kept index files by title keywords or by a
// date range. A worker walks the information folder while the window stays live; the
// hits go to a favourites-format file named after the query, shown in the information
// data browser and listed under "我的检索". One search runs in the program at a time.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>
#include <afxwin.h>

#include <atomic>

// 0 idle, 1 starting, 2 running, 3 stop asked, 4 close asked while running.
extern std::atomic<long> g_infoSearchState;

class CDlgInfoSearch : public CZetBaseDialog {
  DECLARE_DYNAMIC(CDlgInfoSearch)

 public:
  // Modeless: the window is made at once over the parent and deletes itself when it ends.
  CDlgInfoSearch(CWnd* pParent, BOOL bModeless);
  ~CDlgInfoSearch() override;

  void SelectSearchMode(int nMode);
  void FillSavedQueries(const CString& folder);
  int GetMode() const { return m_nMode; }
  const CString& GetResultFile() const { return m_strResult; }
  // The query's name: the keywords joined by "+", else "时间查找：从<from>到<to>".
  CString QueryName() const;
  // The worker's body: the information folder searched through both tree files.
  void RunSearch();

  // How the worker is started; a test may make it fail (false: not started).
  static bool (*s_startWorker)(CDlgInfoSearch* dlg);

  CDateTimeCtrl m_from, m_to;
  CComboBox m_keys, m_authors;
  CStatic m_status;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  afx_msg void OnModeClicked(UINT nID);
  afx_msg LRESULT OnSearchFinished(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nMode = 0;
  CStringArray m_keywords;
  BOOL m_bModeless = FALSE;
  long m_lFromDate = 0, m_lToDate = 0;
  CString m_strResult;
};

// The search over both tree files of the setting folder: every key of every section
// (the last section first) whose value names an index file.
void SearchInfoFiles(const CString& treeFile, const CString& resultFile, const CString& treeName,
                     const CStringArray& keywords, long fromDate, long toDate, HWND status);
// The result file in the floating browser under the title; nothing for no records.
void ShowSearchResults(const CString& title, const CString& file);
// A new search window over the parent, shown at once.
CWnd* ShowInfoSearch(CWnd* pParent);
