// CZetNewsPreView: the print preview of the programs' views and news texts. Above the
// pages it puts the host's preview bar (template 26100) with four page margins and a print
// title; what is typed there lands in one process-wide record that the printing code reads
// back. Esc closes it; its Print button prints through the main window's print command.
#pragma once

#include <afxext.h>
#include <afxwin.h>

class CZetNewsPreView : public CPreviewView {
  DECLARE_DYNCREATE(CZetNewsPreView)

 public:
  // The print settings the bar edits: margins in the printed sheet's logical units, and
  // the title that replaces a printout's own when not empty.
  struct PrintSet {
    int nLeft = 0;    // edit 26102
    int nTop = 0;     // edit 26103
    int nRight = 0;   // edit 26104
    int nBottom = 0;  // edit 26105
    CString strTitle; // edit 26101
  };

  // The ids of the host's preview bar.
  enum : UINT {
    IDD_PREVIEW_BAR = 26100,
    IDC_PRINT_TITLE = 26101,
    IDC_MARGIN_LEFT = 26102,
    IDC_MARGIN_TOP = 26103,
    IDC_MARGIN_RIGHT = 26104,
    IDC_MARGIN_BOTTOM = 26105,
  };

  CZetNewsPreView();
  ~CZetNewsPreView() override;

  static PrintSet* GetPrintSet();
  // FALSE greys the bar's edits and keeps the settings as they are.
  void SetParamEnable(int bEnable);
  BOOL GetParamEnable() const { return m_bParamEnable; }

  afx_msg void OnPreviewClose();
  afx_msg void OnPreviewPrint();

  void OnDraw(CDC* pDC) override;
  void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
  void OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnDestroy();
  afx_msg void OnUpdateNumPageChange(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

  // Puts the flag on the bar's edits.
  void ApplyParamEnable();

  BOOL m_bParamEnable = TRUE;

 private:
  static PrintSet m_printSet;
};
