// CDlgError (141): the compile-error list under a formula's text, one line per error and a
// line when a test compile passes. The first error selects its range in the text.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>

class nodErrorInfo;

class CDlgError : public CZetBaseDialog {
 public:
  // Becomes the engine's window for error output and is created as a child of parent.
  CDlgError(CWnd* parent, CEdit* formulaText);
  ~CDlgError() override;

  // One line: the error, or (null) the success line.
  void AddLine(const nodErrorInfo* error);
  void Clear();
  CListCtrl m_wndList;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void PostNcDestroy() override {}
  afx_msg LRESULT OnErrorLine(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  CEdit* m_pText;
  CImageList m_images;
};
