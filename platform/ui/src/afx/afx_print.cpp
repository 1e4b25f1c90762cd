// Printing views into PDF print jobs, and print preview inside the view's frame.
#include <algorithm>
#include <mutex>
#include <string>

#include "afx/afxwin_ui.h"

namespace {
// Prints a view page by page into a print job, or shows the same pages in a preview that replaces
// the frame's pane. Both paths ask the view to prepare a CPrintInfo, wrap its printer DC, and then
// call OnBeginPrinting, OnPrepareDC and OnPrint, with OnEndPrinting at the end. The preview draws
// each page on the printer DC and scales it to the window. Direct printing and preview use a
// default printer shared by the process under a lock, while the last printed file is kept per
// thread.
struct DefaultPrinter {
  std::string name = "PDF";
  int widthMm = 210, heightMm = 297, dpi = 300;
};
std::mutex& PrinterLock() {
  static std::mutex m;
  return m;
}
// Hold PrinterLock while using the returned reference.
DefaultPrinter& Printer() {
  static DefaultPrinter p;
  return p;
}
thread_local std::string t_lastPrinted;

// The first line serves a single page and the second a pair; OnDisplayPageNumber splits them at
// the newline.
const char kPageDesc[] = "Page %u\nPages %u-%u\n";
const char kNoPrinter[] = "No printer could be opened.";
const char kPrintFailed[] = "Printing failed; nothing was printed.";
const char kPreviewFailed[] = "Print preview could not be shown.";

// A printer DC wrapped for drawing; the wrapper deletes the DC.
CDC* MakePrinterCDC(HDC h) {
  auto* dc = new CDC;
  dc->Attach(h);
  dc->m_bPrinting = TRUE;
  return dc;
}

// The page's device size is converted to logical units, so this has to run after the mapping mode
// is set.
void SetDrawRect(CDC* dc, CPrintInfo* info) {
  info->m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
  dc->DPtoLP(&info->m_rectDraw);
}
}  // namespace

namespace kr::afx {
void SetDefaultPrinter(const char* name, int widthMm, int heightMm, int dpi) {
  std::lock_guard<std::mutex> lock(PrinterLock());
  Printer() = DefaultPrinter{name ? name : "PDF", widthMm, heightMm, dpi};
}
HDC CreateDefaultPrinterDC() {
  DefaultPrinter p;
  {
    // Copies the settings under the lock and creates the DC after releasing it.
    std::lock_guard<std::mutex> lock(PrinterLock());
    p = Printer();
  }
  return kr::CreatePrinterDC(p.name.c_str(), p.widthMm, p.heightMm, p.dpi);
}
CString LastPrintedFile() { return CString(t_lastPrinted.c_str()); }
}  // namespace kr::afx

// ---- print information ----------------------------------------------------------------------

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_NOPAGENUMS)) {
  m_pPD->m_pd.nMinPage = m_pPD->m_pd.nFromPage = 1;
  // 0xFFFF stands for an unknown page count; OnPrepareDC and CanShowTwo test for it.
  m_pPD->m_pd.nMaxPage = m_pPD->m_pd.nToPage = 0xFFFF;
  m_strPageDesc = kPageDesc;
}
CPrintInfo::~CPrintInfo() {
  // The dialog's DC is the job's printer when printing did not take it over.
  if (m_pPD->m_pd.hDC && m_pPD->m_pd.hDC != m_hPrinterDC) ::DeleteDC(m_pPD->m_pd.hDC);
  if (m_hPrinterDC) ::DeleteDC(m_hPrinterDC);
  delete m_pPD;
}

// ---- the view's printing steps ------------------------------------------------------------------

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
  // A view that does not know its page count prints one page.
  if (pInfo && pInfo->GetMaxPage() == 0xFFFF) pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

// Copies the page limits into the print range, so an override of OnPreparePrinting should set them
// before it calls this. On success m_hPrinterDC is set and belongs to the print info.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  if (!pInfo) return FALSE;
  PRINTDLG& pd = pInfo->m_pPD->m_pd;
  if (pInfo->GetMinPage() > pInfo->GetMaxPage()) pInfo->SetMaxPage(pInfo->GetMinPage());
  pd.nFromPage = pd.nMinPage;
  pd.nToPage = pd.nMaxPage;
  if (pInfo->m_bPreview || pInfo->m_bDirect) {
    // Nobody is asked: the default printer.
    if (!pInfo->m_hPrinterDC) pInfo->m_hPrinterDC = kr::afx::CreateDefaultPrinterDC();
  } else if (!pInfo->m_hPrinterDC) {
    // The print dialog chooses the printer; Cancel ends the job before it starts.
    pd.hwndOwner = m_hWnd ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr;
    if (pInfo->m_pPD->DoModal() != IDOK) return FALSE;
    // The DC moves from the dialog to the print info, leaving a single owner to delete it.
    pInfo->m_hPrinterDC = pd.hDC;
    pd.hDC = nullptr;
    // Unless the user picked a page range, the whole document is printed.
    if (!(pd.Flags & PD_PAGENUMS)) {
      pd.nFromPage = pd.nMinPage;
      pd.nToPage = pd.nMaxPage;
    }
  }
  if (!pInfo->m_hPrinterDC) {
    // A preview fails quietly here, because OnFilePrintPreview shows its own message.
    if (!pInfo->m_bPreview) AfxMessageBox(kNoPrinter, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (pInfo->m_nNumPreviewPages == 0) pInfo->m_nNumPreviewPages = 1;
  return TRUE;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  const MSG* msg = CWnd::GetCurrentMessage();
  // Direct printing is recognised from the command message being handled, so a call from elsewhere
  // brings up the print dialog.
  if (msg && msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT) info.m_bDirect = TRUE;
  // Cleared first, so that a cancelled or failed job leaves no earlier file name behind.
  t_lastPrinted.clear();
  if (!OnPreparePrinting(&info) || !info.m_hPrinterDC) return;
  CDC dc;
  dc.Attach(info.m_hPrinterDC);
  dc.m_bPrinting = TRUE;
  info.m_hPrinterDC = nullptr;  // the CDC deletes it

  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  if (title.IsEmpty()) title = "document";
  DOCINFOA di{};
  di.cbSize = sizeof di;
  di.lpszDocName = title;
  // The whole page until the page loop sets it for each page.
  SetDrawRect(&dc, &info);
  OnBeginPrinting(&dc, &info);
  if (::StartDocA(dc.m_hDC, &di) <= 0) {
    // OnBeginPrinting has already run, so its counterpart must run even though no document was
    // started.
    OnEndPrinting(&dc, &info);
    AfxMessageBox(kPrintFailed, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The page count OnBeginPrinting set limits the pages asked for.
  UINT last = std::min(info.GetToPage(), info.GetMaxPage());
  // If pages 2 to 9 were asked for and OnBeginPrinting set the maximum to 5, pages 2 to 5 are
  // printed.
  UINT first = std::max(info.GetFromPage(), info.GetMinPage());
  bool ok = true;
  for (info.m_nCurPage = first; info.m_nCurPage <= last && info.m_bContinuePrinting; ++info.m_nCurPage) {
    OnPrepareDC(&dc, &info);
    // Tested before StartPage, so that stopping leaves no blank page. With an unknown page count,
    // the default OnPrepareDC accepts page 1 and ends the loop here on page 2.
    if (!info.m_bContinuePrinting) break;
    if (::StartPage(dc.m_hDC) <= 0) {
      ok = false;
      break;
    }
    // Each page starts from the same mapping: OnPrepareDC set it up just now.
    OnPrepareDC(&dc, &info);
    SetDrawRect(&dc, &info);
    OnPrint(&dc, &info);
    if (::EndPage(dc.m_hDC) <= 0) {
      ok = false;
      break;
    }
  }
  OnEndPrinting(&dc, &info);
  // After a failed page EndDoc is skipped and the job is aborted.
  if (ok && ::EndDoc(dc.m_hDC) > 0) {
    t_lastPrinted = kr::LastPrintFile(dc.m_hDC);
  } else {
    ::AbortDoc(dc.m_hDC);
    AfxMessageBox(kPrintFailed, MB_OK | MB_ICONEXCLAMATION);
  }
}

void CView::OnFilePrintPreview() {
  // While the preview is up the state belongs to it; OnEndPrintPreview deletes it on closing.
  auto* state = new CPrintPreviewState;
  if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), state)) {
    AfxMessageBox(kPreviewFailed, MB_OK | MB_ICONEXCLAMATION);
    delete state;
  }
}

namespace {
// The frame's pane hidden while its preview shows.
constexpr UINT kHiddenPaneId = AFX_IDW_PANE_LAST;

// Undoes the frame changes of DoPrintPreview. The layout is recalculated last, once the bar's
// window is gone and the pane has its id back.
void RestoreFrame(CFrameWnd* frame, CPrintPreviewState* state, CDialogBar* bar) {
  if (bar && bar->m_hWnd) bar->DestroyWindow();
  if (!frame || !frame->m_hWnd) return;
  if (HWND pane = ::GetDlgItem(frame->m_hWnd, (int)kHiddenPaneId)) {
    ::SetWindowLongPtrA(pane, GWLP_ID, (LONG_PTR)(state ? state->nIDMainPane : AFX_IDW_PANE_FIRST));
    ::ShowWindow(pane, SW_SHOWNA);
  }
  if (state && state->pViewActiveOld && state->pViewActiveOld->m_hWnd) frame->SetActiveView(state->pViewActiveOld);
  frame->RecalcLayout();
}
}  // namespace

// Swaps the frame's main pane for a new preview view. The old pane is only hidden under another
// id, so RestoreFrame can find it again. The printed view is attached after the preview's window
// exists.
BOOL CView::DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                           CPrintPreviewState* pState) {
  CFrameWnd* frame = GetParentFrame();
  if (!frame || !pPrintView || !pPreviewViewClass || !pState) return FALSE;
  auto* preview = dynamic_cast<CPreviewView*>(pPreviewViewClass->CreateObject());
  if (!preview) return FALSE;
  preview->m_pPreviewState = pState;
  // Remembered before anything changes, so that closing can make this view active again.
  pState->pViewActiveOld = frame->GetActiveView();

  // The frame's pane steps aside; the preview takes its place and id.
  HWND pane = ::GetDlgItem(frame->m_hWnd, (int)pState->nIDMainPane);
  if (pane) {
    ::ShowWindow(pane, SW_HIDE);
    ::SetWindowLongPtrA(pane, GWLP_ID, (LONG_PTR)kHiddenPaneId);
  }
  CDialogBar* bar = nullptr;
  LPCTSTR barName = MAKEINTRESOURCE(nIDResource);
  // The toolbar is optional: without its dialog resource the preview opens with no bar.
  if (nIDResource && ::FindResourceA(AfxFindResourceHandle(barName, RT_DIALOG), barName, RT_DIALOG)) {
    bar = new CDialogBar;
    if (!bar->Create(frame, barName, CBRS_TOP, AFX_IDW_PREVIEW_BAR)) {
      delete bar;
      bar = nullptr;
    }
  }
  preview->m_pToolBar = bar;
  CCreateContext ctx;
  ctx.m_pLastView = this;
  ctx.m_pCurrentFrame = frame;
  if (!preview->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), frame, pState->nIDMainPane, &ctx)) {
    // A view whose window never came up freed itself.
    RestoreFrame(frame, pState, bar);
    return FALSE;
  }
  if (!preview->SetPrintView(pPrintView)) {
    preview->m_pPreviewState = nullptr;  // the caller frees it
    preview->m_pToolBar = nullptr;
    preview->DestroyWindow();
    RestoreFrame(frame, pState, bar);
    return FALSE;
  }
  frame->SetActiveView(preview);
  frame->RecalcLayout();
  // Sets the state of the toolbar's buttons at once instead of at the next idle time.
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  preview->Invalidate();
  return TRUE;
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView) {
  OnEndPrinting(pDC, pInfo);
  if (!pView) return;
  CFrameWnd* frame = pView->GetParentFrame();
  // The state outlives the preview window long enough to put the frame back.
  CPrintPreviewState* state = pView->m_pPreviewState;
  // Taken from the view before its window is destroyed, since its destructor would delete the
  // state that is still needed below.
  pView->m_pPreviewState = nullptr;
  CDialogBar* bar = pView->m_pToolBar;
  pView->m_pToolBar = nullptr;
  // The preview goes first so that the restored pane gets its id back alone.
  if (frame && frame->GetActiveView() == pView) frame->SetActiveView(nullptr, FALSE);
  pView->DestroyWindow();
  RestoreFrame(frame, state, bar);
  // Called once the frame is back in order and before the state is deleted.
  if (state && state->lpfnCloseProc) state->lpfnCloseProc(frame);
  delete state;
}

// ---- the preview view ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPreviewView, CScrollView)
BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
  ON_WM_MOUSEACTIVATE()
  ON_WM_ERASEBKGND()
  ON_COMMAND(AFX_ID_PREVIEW_CLOSE, &CPreviewView::OnPreviewClose)
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, &CPreviewView::OnPreviewPrint)
  ON_COMMAND(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnNextPage)
  ON_COMMAND(AFX_ID_PREVIEW_PREV, &CPreviewView::OnPrevPage)
  ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnNumPageChange)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnZoomIn)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnZoomOut)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnUpdateNextPage)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, &CPreviewView::OnUpdatePrevPage)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnUpdateNumPageChange)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnUpdateZoomIn)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnUpdateZoomOut)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() { m_bCenter = FALSE; }

CPreviewView::~CPreviewView() {
  // Covers a preview destroyed without its close command, for example along with its frame. After
  // OnPreviewClose, m_bClosing shows that OnEndPrinting has had its call. The DC and the info are
  // deleted afterwards because the call uses them.
  if (m_pPrintView && m_pPreviewDC && !m_bClosing) m_pPrintView->OnEndPrinting(m_pPreviewDC, m_pPreviewInfo);
  delete m_pPreviewDC;
  delete m_pPreviewInfo;
  delete m_pPreviewState;
}

// Works once per preview. On failure m_pPrintView stays null, so the destructor does not call
// OnEndPrinting for a job that never began.
BOOL CPreviewView::SetPrintView(CView* pPrintView) {
  if (!pPrintView || m_pPrintView) return FALSE;
  auto* info = new CPrintInfo;
  info->m_bPreview = TRUE;
  if (!pPrintView->OnPreparePrinting(info) || !info->m_hPrinterDC) {
    delete info;
    return FALSE;
  }
  m_pPrintView = pPrintView;
  m_pPreviewInfo = info;
  m_pPreviewDC = MakePrinterCDC(info->m_hPrinterDC);
  // The CDC deletes the printer DC now, so the info must let go of it.
  info->m_hPrinterDC = nullptr;
  SetDrawRect(m_pPreviewDC, info);
  m_pPrintView->OnBeginPrinting(m_pPreviewDC, info);
  m_nPages = std::clamp<UINT>(info->m_nNumPreviewPages, 1, 2);
  // Decided before SetCurrentPage, which limits the page by the number shown.
  if (!CanShowTwo()) m_nPages = 1;
  SetCurrentPage(std::max(info->GetMinPage(), info->GetFromPage()), TRUE);
  return TRUE;
}

UINT CPreviewView::LastPage() const {
  if (!m_pPreviewInfo) return 1;
  UINT last = std::min(m_pPreviewInfo->GetMaxPage(), m_pPreviewInfo->GetToPage());
  // Never less than the first page, even when the asked range ends before it.
  return std::max(last, m_pPreviewInfo->GetMinPage());
}

BOOL CPreviewView::CanShowTwo() const {
  // A pair needs a known page count and at least two pages.
  return m_pPreviewInfo && m_pPreviewInfo->GetMaxPage() != 0xFFFF && LastPage() > m_pPreviewInfo->GetMinPage();
}

void CPreviewView::SetCurrentPage(UINT nPage, BOOL bNewPage) {
  if (!m_pPreviewInfo) return;
  UINT first = m_pPreviewInfo->GetMinPage();
  UINT last = LastPage();
  // With two pages shown, the pair starts no later than the next-to-last page.
  if (m_nPages == 2 && last > first) last -= 1;
  // With pages 1 to 5 and two shown, asking for page 5 gives 4, so that 4 and 5 appear.
  m_nCurrentPage = std::clamp(nPage, first, last);
  if (bNewPage && m_hWnd) Invalidate();
  OnDisplayPageNumber(m_nCurrentPage, m_nPages);
}

void CPreviewView::OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) {
  if (!m_pPreviewInfo) return;
  // The description holds one line for a page and one for a pair.
  CString desc = m_pPreviewInfo->m_strPageDesc;
  int nl = desc.Find('\n');
  // With the default description, page 3 gives "Page 3" alone and "Pages 3-4" as a pair. A
  // description without a newline is used whole for both.
  CString fmt = nPagesDisplayed == 1 || nl < 0 ? desc.Left(nl < 0 ? desc.GetLength() : nl) : desc.Mid(nl + 1);
  int nl2 = fmt.Find('\n');
  if (nl2 >= 0) fmt = fmt.Left(nl2);
  CString text;
  if (nPagesDisplayed == 1)
    text.Format(fmt, nPage);
  else
    text.Format(fmt, nPage, nPage + 1);
  if (CFrameWnd* f = GetParentFrame()) f->SetMessageText(text);
}

void CPreviewView::OnDraw(CDC* pDC) {
  m_pageRects.clear();
  if (!pDC || !m_pPrintView || !m_pPreviewDC || !m_pPreviewInfo) return;
  CRect client;
  GetClientRect(&client);
  CDC& prn = *m_pPreviewDC;
  int pw = prn.GetDeviceCaps(HORZRES), ph = prn.GetDeviceCaps(VERTRES);
  if (pw <= 0 || ph <= 0) return;
  // Pages fit the window side by side with a margin, bigger by each zoom step.
  const int gap = 8;
  int shown = (int)m_nPages;
  // One page in a 1000 x 700 window has 984 x 684 to fill. For a 2100 x 2970 raster the full width
  // would need a height of 1391, so the height limits it and the page becomes 483 x 684.
  int availW = std::max(1, (client.Width() - gap * (shown + 1)) / shown), availH = std::max(1, client.Height() - 2 * gap);
  int w = availW, h = (int)((long long)availW * ph / pw);
  if (h > availH) {
    h = availH;
    w = (int)((long long)availH * pw / ph);
  }
  // Each zoom step doubles both sides: a width of 483 becomes 966, then 1932.
  w <<= m_nZoom;
  h <<= m_nZoom;
  CPoint scroll = GetDeviceScrollPosition();
  for (int i = 0; i < shown; ++i) {
    UINT page = m_nCurrentPage + (UINT)i;
    if (page > LastPage()) break;
    // The scroll offset is subtracted here, because the page is later copied with the window DC's
    // origins reset to zero.
    CRect rc(gap + i * (w + gap) - scroll.x, gap - scroll.y, 0, 0);
    rc.right = rc.left + w;
    rc.bottom = rc.top + h;
    m_pageRects.push_back(rc);

    // Render the page on the printer's raster as it would print, then scale it down.
    int saved = prn.SaveDC();
    ::SetMapMode(prn.m_hDC, MM_TEXT);
    ::SetWindowOrgEx(prn.m_hDC, 0, 0, nullptr);
    ::SetViewportOrgEx(prn.m_hDC, 0, 0, nullptr);
    ::PatBlt(prn.m_hDC, 0, 0, pw, ph, WHITENESS);
    m_pPreviewInfo->m_nCurPage = page;
    // An earlier OnPrepareDC may have cleared this, so it is set again for each page.
    m_pPreviewInfo->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(&prn, m_pPreviewInfo);
    SetDrawRect(&prn, m_pPreviewInfo);
    m_pPrintView->OnPrint(&prn, m_pPreviewInfo);
    // Drops the mapping the view chose, so the next page starts from the same DC state.
    prn.RestoreDC(saved);

    int outSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    ::SetStretchBltMode(pDC->m_hDC, HALFTONE);
    ::StretchBlt(pDC->m_hDC, rc.left, rc.top, rc.Width(), rc.Height(), prn.m_hDC, 0, 0, pw, ph, SRCCOPY);
    ::FrameRect(pDC->m_hDC, &rc, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    pDC->RestoreDC(outSaved);
  }
}

// Paints the whole background and returns TRUE, so no further erasing follows; OnDraw puts the
// pages on top.
BOOL CPreviewView::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_APPWORKSPACE));
  return TRUE;
}

int CPreviewView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

BOOL CPreviewView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The preview answers its own commands; the printed view's others stay out of reach
  // while it is hidden.
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Going past the end is harmless, as SetCurrentPage limits the page.
void CPreviewView::OnNextPage() { SetCurrentPage(m_nCurrentPage + 1); }
void CPreviewView::OnPrevPage() {
  if (m_nCurrentPage > 1) SetCurrentPage(m_nCurrentPage - 1);
}

void CPreviewView::OnNumPageChange() {
  if (!CanShowTwo()) return;
  m_nPages = m_nPages == 1 ? 2 : 1;
  // Switching to two pages on the last page has to move back by one, which this call does.
  SetCurrentPage(m_nCurrentPage);
}

void CPreviewView::OnZoomIn() {
  if (m_nZoom < 2) ++m_nZoom;
  // A zoomed preview shows a single page.
  if (m_nZoom > 0) m_nPages = 1;
  CRect rc;
  GetClientRect(&rc);
  // The scroll area grows with the zoom: a 1000 pixel wide window scrolls over 2000 at step 1 and
  // 4000 at step 2. At step 0 the size is zero, so nothing scrolls.
  SetScrollSizes(MM_TEXT, CSize(m_nZoom ? rc.Width() << m_nZoom : 0, m_nZoom ? rc.Height() << m_nZoom : 0));
  SetCurrentPage(m_nCurrentPage);
}

// Returning to step 0 does not bring the pair back; that takes OnNumPageChange.
void CPreviewView::OnZoomOut() {
  if (m_nZoom > 0) --m_nZoom;
  CRect rc;
  GetClientRect(&rc);
  SetScrollSizes(MM_TEXT, CSize(m_nZoom ? rc.Width() << m_nZoom : 0, m_nZoom ? rc.Height() << m_nZoom : 0));
  SetCurrentPage(m_nCurrentPage);
}

// Compares the last page shown: with pages 3 and 4 of 5 visible, 3 + 2 - 1 = 4 is below 5, so the
// button is enabled.
void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nCurrentPage + m_nPages - 1 < LastPage()); }
void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_pPreviewInfo && m_nCurrentPage > m_pPreviewInfo->GetMinPage());
}
void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI) {
  // The label names the mode that a click switches to.
  pCmdUI->SetText(m_nPages == 1 ? "Two Page" : "One Page");
  pCmdUI->Enable(m_nZoom == 0 && CanShowTwo());
}
void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoom < 2); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoom > 0); }

void CPreviewView::OnPreviewClose() {
  if (m_bClosing) return;
  // Blocks a second close while this one runs, and tells the destructor that OnEndPrinting is
  // taken care of.
  m_bClosing = TRUE;
  CView* printView = m_pPrintView;
  if (!printView) {
    DestroyWindow();
    return;
  }
  // This destroys the preview's window, so no member may be used after it.
  printView->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
}

void CPreviewView::OnPreviewPrint() {
  CWnd* main = AfxGetMainWnd();
  // The handle is fetched before closing, and the code after the close uses this local instead of
  // the preview's members.
  HWND mainWnd = main ? main->m_hWnd : nullptr;
  OnPreviewClose();
  // The restored view prints through the usual command path.
  if (mainWnd && ::IsWindow(mainWnd)) ::SendMessageA(mainWnd, WM_COMMAND, ID_FILE_PRINT, 0);
}
