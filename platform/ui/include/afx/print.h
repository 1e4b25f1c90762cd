// Framework printing: the print information of one job, the print commands of views and
// print preview (CPreviewView draws the view's printed pages inside its frame).
#pragma once

#include "afx/commdlg.h"
#include "afx/views.h"
#include "win/wingdi_print.h"

#ifndef ID_FILE_PRINT
#define ID_FILE_PAGE_SETUP 0xE105
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109
#endif
#ifndef AFX_ID_PREVIEW_CLOSE
#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NUMPAGE 0xE301
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304
#define AFX_ID_PREVIEW_ZOOMIN 0xE305
#define AFX_ID_PREVIEW_ZOOMOUT 0xE306
#endif
#ifndef AFX_IDW_PREVIEW_BAR
#define AFX_IDW_PREVIEW_BAR 0xE802
#endif
#ifndef AFX_IDD_PREVIEW_TOOLBAR
#define AFX_IDD_PREVIEW_TOOLBAR 30721
#endif

struct CPrintInfo {
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  // Page range of the job: the document's pages (min..max) and the pages asked for
  // (from..to), kept in the print dialog's record. 0xFFFF as the maximum means the view
  // does not know its page count.
  void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = (WORD)nMinPage; }
  void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = (WORD)nMaxPage; }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
  UINT GetToPage() const { return m_pPD->m_pd.nToPage; }
  UINT GetOffsetPage() const { return m_nOffsetPage; }

  // The print dialog of the job (owned).
  CPrintDialog* m_pPD;
  BOOL m_bDocObject = FALSE;
  DWORD m_dwFlags = 0;
  UINT m_nOffsetPage = 0;
  BOOL m_bDirect = FALSE;
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 0;  // 0: as the application says
  CString m_strPageDesc;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;
  UINT m_nJobNumber = 0;

  // The printer DC chosen by DoPreparePrinting; the print info deletes it unless printing
  // takes it over (set to nullptr then).
  HDC m_hPrinterDC = nullptr;
};

// What a frame needs to come back from preview.
struct CPrintPreviewState {
  UINT nIDMainPane = AFX_IDW_PANE_FIRST;
  CView* pViewActiveOld = nullptr;
  HACCEL hAccelTable = nullptr;
  BOOL(CALLBACK* lpfnCloseProc)(CFrameWnd* pFrameWnd) = nullptr;
};

class CDialogBar;

// Shows the pages of a view as they would print, one or two at a time, in the frame that
// showed the view; the preview bar's commands step, print and close.
class CPreviewView : public CScrollView {
  DECLARE_DYNCREATE(CPreviewView)

 public:
  CPreviewView();
  ~CPreviewView() override;

  // Prepares printing of pPrintView (printer DC, page count); FALSE when it can't print.
  virtual BOOL SetPrintView(CView* pPrintView);
  virtual void OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed);
  void OnDraw(CDC* pDC) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  UINT GetCurrentPage() const { return m_nCurrentPage; }
  // Pages shown at once (1 or 2).
  UINT GetPagesShown() const { return m_nPages; }
  CView* GetPrintView() const { return m_pPrintView; }
  CPrintInfo* GetPreviewInfo() const { return m_pPreviewInfo; }
  // The page rectangles (client coordinates) the last paint used, one per shown page.
  const std::vector<CRect>& GetPageRects() const { return m_pageRects; }
  void SetCurrentPage(UINT nPage, BOOL bNewPage = TRUE);

  afx_msg void OnPreviewClose();
  afx_msg void OnPreviewPrint();
  afx_msg void OnNextPage();
  afx_msg void OnPrevPage();
  afx_msg void OnNumPageChange();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();

  CPrintPreviewState* m_pPreviewState = nullptr;
  CDialogBar* m_pToolBar = nullptr;

 protected:
  afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdateNumPageChange(CCmdUI* pCmdUI);
  afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
  afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

  BOOL CanShowTwo() const;
  UINT LastPage() const;

  CView* m_pPrintView = nullptr;
  CDC* m_pPreviewDC = nullptr;
  CPrintInfo* m_pPreviewInfo = nullptr;
  UINT m_nPages = 1;
  UINT m_nCurrentPage = 1;
  int m_nZoom = 0;  // 0: whole page; each step in doubles the size
  std::vector<CRect> m_pageRects;
  BOOL m_bClosing = FALSE;
  friend class CView;
};

namespace kr::afx {
// The printer that direct printing and preview take (no dialog asks): a PDF printer, A4
// at 300 dots per inch unless set.
void SetDefaultPrinter(const char* name, int widthMm, int heightMm, int dpi);
HDC CreateDefaultPrinterDC();
// The PDF the last print job of this thread wrote, or "" when none did.
CString LastPrintedFile();
}  // namespace kr::afx
