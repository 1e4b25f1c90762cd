// CZetDayTip: the tip of the day. One tip a line of "tips.txt" (the setting folder): text,
// then optionally a tab and a heading, then optionally a tab and a footer. Where the reading
// stopped is kept in the profile, and starts again at the top when the file changes.
#pragma once

#include <ZetBaseDialog.h>
#include <afxwin.h>

#include <memory>

class CStdioFile;

class CZetDayTip : public CZetBaseDialog {
  DECLARE_DYNAMIC(CZetDayTip)

 public:
  explicit CZetDayTip(CWnd* pParent = nullptr);
  ~CZetDayTip() override;

  // Splits a tip line into its text, heading (kept when the line gives none) and footer.
  static void SplitTipLine(const CString& line, CString& text, CString& heading, CString& footer);
  // Reads the next tip (from the top after the last line) and stores where the next starts.
  void GetNextTipString();

  BOOL m_bStartup = TRUE;
  CString m_strTip;
  CString m_strFooter;
  CString m_strHeading = "您是否知道...";
  std::unique_ptr<CStdioFile> m_pFile;
  CString m_strLine;
  int m_nMore = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnNextTip();
  afx_msg void OnMore();
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  CFont* m_pHeadingFont = nullptr;
  CBrush m_white;
};

// The tip dialog, run modally.
void ShowTipOfTheDay(CWnd* pParent = nullptr);
