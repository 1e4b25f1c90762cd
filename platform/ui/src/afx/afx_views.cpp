// Control views, the rich edit view and its document, scrolling views and form views.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "afx/afxwin_ui.h"
#include "afx/oledata.h"
#include "kr/gbk.h"

// ---- control views -------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CCtrlView, CView)
BEGIN_MESSAGE_MAP(CCtrlView, CView)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CCtrlView::CCtrlView() = default;
CCtrlView::CCtrlView(LPCTSTR lpszClass, DWORD dwStyle) : m_strClass(lpszClass), m_dwDefaultStyle(dwStyle) {}

// With a class name set, the window is created as that control, and the default style is added to
// the caller's. The class pointer refers to the member string, which therefore must not change
// during creation.
BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs) {
  if (m_strClass.IsEmpty()) return CView::PreCreateWindow(cs);
  cs.lpszClass = m_strClass;
  cs.style |= (LONG)m_dwDefaultStyle;
  return TRUE;
}

// The control's own window procedure does the painting.
void CCtrlView::OnPaint() { Default(); }

// ---- the rich edit document ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CRichEditDoc, CDocument)

CRichEditView* CRichEditDoc::GetView() const {
  // GetNextView advances pos itself, so the loop has no step of its own.
  for (POSITION pos = GetFirstViewPosition(); pos;)
    if (auto* v = dynamic_cast<CRichEditView*>(GetNextView(pos))) return v;
  return nullptr;
}

// The text lives in the control, not in the document, so the view does the work. With no rich edit
// view nothing is read or written.
void CRichEditDoc::Serialize(CArchive& ar) {
  if (CRichEditView* v = GetView()) v->Serialize(ar);
}

// The undo buffer is emptied as well; otherwise an undo could bring back text of the document just
// discarded. Before the view has a window there is nothing to clear.
void CRichEditDoc::DeleteContents() {
  CRichEditView* v = GetView();
  if (v && v->m_hWnd) {
    v->SetWindowText("");
    v->GetRichEditCtrl().EmptyUndoBuffer();
  }
}

// ---- the rich edit view -----------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CRichEditView, CCtrlView)
namespace {
// The common Find dialog reports to its owner with this registered message. Its number is assigned
// at run time, so it cannot be a compile-time constant.
const UINT kFindReplaceMessage = ::RegisterWindowMessageA(FINDMSGSTRINGA);
}  // namespace

BEGIN_MESSAGE_MAP(CRichEditView, CCtrlView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_COMMAND(ID_EDIT_FIND, &CRichEditView::OnEditFind)
  ON_COMMAND(ID_EDIT_REPEAT, &CRichEditView::OnEditRepeat)
  ON_COMMAND(ID_EDIT_COPY, &CRichEditView::OnEditCopy)
  ON_COMMAND(ID_EDIT_SELECT_ALL, &CRichEditView::OnEditSelectAll)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CRichEditView::OnUpdateNeedSel)
  ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, &CRichEditView::OnUpdateNeedText)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REPEAT, &CRichEditView::OnUpdateNeedText)
  ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, &CRichEditView::OnUpdateNeedText)
  ON_REGISTERED_MESSAGE(kFindReplaceMessage, &CRichEditView::OnFindReplaceCmd)
  ON_MESSAGE(WM_PASTE, &CRichEditView::OnPaste)
END_MESSAGE_MAP()

HRESULT CRichEditView::QueryAcceptData(COleDataObject*, CLIPFORMAT*, DWORD, BOOL, HGLOBAL) { return S_OK; }

// Every paste reaches the control through WM_PASTE (its Ctrl+V and Shift+Insert send it),
// so the view asks first.
LRESULT CRichEditView::OnPaste(WPARAM, LPARAM) {
  COleDataObject data;
  data.AttachClipboard();
  CLIPFORMAT format = 0;
  // Only S_OK lets the control carry out the paste through Default; with another result the
  // message ends here and the text stays as it is. An override of QueryAcceptData can refuse a
  // paste this way.
  if (QueryAcceptData(&data, &format, RECO_PASTE, TRUE, nullptr) != S_OK) return 0;
  return Default();
}

// ES_NOHIDESEL keeps the selection visible while the Find dialog has the focus, so a match can be
// seen. ES_AUTOHSCROLL is just the starting state; WrapChanged sets it from m_nWordWrap at the
// initial update.
CRichEditView::CRichEditView()
    : CCtrlView(RICHEDIT_CLASS, AFX_WS_DEFAULT_VIEW | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL |
                                    ES_MULTILINE | ES_NOHIDESEL) {}

int CRichEditView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CCtrlView::OnCreate(lpcs) == -1) return -1;
  // The control's own size limit would cut long documents short.
  GetRichEditCtrl().LimitText(LONG_MAX);
  // A rich edit control sends change and selection notices only when they are asked for here.
  GetRichEditCtrl().SetEventMask(ENM_CHANGE | ENM_SELCHANGE);
  return 0;
}

void CRichEditView::OnInitialUpdate() {
  CCtrlView::OnInitialUpdate();
  WrapChanged();
}

// Must be called again after m_nWordWrap changes, and needs an existing window. The current style
// is read and only the one bit altered, so the other style bits survive.
void CRichEditView::WrapChanged() {
  // Our control wraps to its window or not at all; a target device wraps like the window.
  DWORD style = GetStyle();
  if (m_nWordWrap == WrapNone)
    style |= ES_AUTOHSCROLL;
  else
    style &= ~(DWORD)ES_AUTOHSCROLL;
  ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, (LONG_PTR)style);
  Invalidate();
}

namespace {
// The control calls this repeatedly with blocks of its text; the cookie is the archive that Stream
// passed in. An archive exception must not travel through the control's code, so it ends here and
// becomes a nonzero result. That stops the streaming and shows up in dwError, from which Stream
// throws again.
DWORD CALLBACK ArchiveOut(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
  auto* ar = reinterpret_cast<CArchive*>(cookie);
  try {
    ar->Write(buf, (UINT)cb);
  } catch (CException* e) {
    e->Delete();
    *pcb = 0;
    return 1;
  }
  *pcb = cb;
  return 0;
}

// The counterpart for loading. A read may return less than asked for, and a count of zero tells
// the control that the data has ended.
DWORD CALLBACK ArchiveIn(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
  auto* ar = reinterpret_cast<CArchive*>(cookie);
  try {
    *pcb = (LONG)ar->Read(buf, (UINT)cb);
  } catch (CException* e) {
    e->Delete();
    *pcb = 0;
    return 1;
  }
  return 0;
}
}  // namespace

void CRichEditView::Serialize(CArchive& ar) { Stream(ar, FALSE); }

// Serves both directions, chosen by the archive. Without a document the format is plain text.
// Streaming runs to its end inside StreamOut or StreamIn, so the addresses of the archive and of
// the local es stay valid for the callbacks.
void CRichEditView::Stream(CArchive& ar, BOOL bSelection) {
  CRichEditDoc* doc = GetDocument();
  int format = doc && doc->m_bRTF ? SF_RTF : SF_TEXT;
  if (bSelection) format |= SFF_SELECTION;
  EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&ar), 0, ar.IsStoring() ? ArchiveOut : ArchiveIn};
  if (ar.IsStoring()) {
    GetRichEditCtrl().StreamOut(format, es);
  } else {
    GetRichEditCtrl().StreamIn(format, es);
    // Loading must not be undoable, or an undo would take the document's text away again.
    GetRichEditCtrl().EmptyUndoBuffer();
  }
  // A stream that failed part-way must not pass for a saved or loaded document.
  if (es.dwError != 0) AfxThrowArchiveException(CArchiveException::genericException);
}

long CRichEditView::GetTextLength() const { return GetRichEditCtrl().GetTextLength(); }

// The result refers to a member that the next call overwrites, so copy it to keep it. After the
// query dwMask marks the attributes that are the same across the whole selection.
CHARFORMAT2& CRichEditView::GetCharFormatSelection() {
  m_charFormat = CHARFORMAT2{};
  GetRichEditCtrl().GetSelectionCharFormat(m_charFormat);
  return m_charFormat;
}

void CRichEditView::SetCharFormat(CHARFORMAT2 cf) {
  GetRichEditCtrl().SetSelectionCharFormat(cf);
}

PARAFORMAT& CRichEditView::GetParaFormatSelection() {
  m_paraFormat = PARAFORMAT{};
  m_paraFormat.cbSize = sizeof m_paraFormat;
  SendMessage(EM_GETPARAFORMAT, 0, (LPARAM)&m_paraFormat);
  return m_paraFormat;
}

BOOL CRichEditView::SetParaFormat(PARAFORMAT& pf) { return GetRichEditCtrl().SetParaFormat(pf); }

void CRichEditView::OnCharEffect(DWORD dwMask, DWORD dwEffect) {
  // For bold on a half-bold selection, dwMask comes back without the bold bit, so allOn is false
  // and the whole selection turns bold. A second call finds it bold throughout and clears it.
  CHARFORMAT2 cf = GetCharFormatSelection();
  // An effect fully on across the selection goes off; otherwise it goes on everywhere.
  bool allOn = (cf.dwMask & dwMask) == dwMask && (cf.dwEffects & dwEffect) == dwEffect;
  // The mask is narrowed to the one effect, so font, size and other effects of the selection stay
  // untouched.
  cf.dwMask = dwMask;
  cf.dwEffects = allOn ? 0 : dwEffect;
  if (dwEffect == CFE_AUTOCOLOR && !allOn) cf.dwEffects = CFE_AUTOCOLOR;
  SetCharFormat(cf);
}

void CRichEditView::OnParaAlign(WORD wAlign) {
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  // Only the alignment is marked as valid, so indents and tabs of the paragraphs are kept.
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = wAlign;
  SetParaFormat(pf);
}

void CRichEditView::OnColorPick(COLORREF cr) {
  CHARFORMAT2 cf{};
  // The effects stay zero under this mask, which turns the automatic colour off so that
  // crTextColor takes effect.
  cf.dwMask = CFM_COLOR;
  cf.crTextColor = cr;
  SetCharFormat(cf);
}

// Searches from the selection towards the end or the start of the text and selects the match. A
// miss, or a null or empty search text, returns FALSE and leaves the selection alone.
BOOL CRichEditView::FindText(LPCTSTR lpszFind, BOOL bCase, BOOL bWord, BOOL bNext) {
  if (!lpszFind || !*lpszFind) return FALSE;
  CRichEditCtrl& ctl = GetRichEditCtrl();
  CHARRANGE sel{0, 0};
  ctl.GetSel(sel);
  FINDTEXTEX ft{};
  DWORD flags = (bCase ? FR_MATCHCASE : 0) | (bWord ? FR_WHOLEWORD : 0) | (bNext ? FR_DOWN : 0);
  // With 5 to 9 selected, a search down starts at 9 and a search up at 5, so the current match is
  // not found again. An end of -1 means the end of the text.
  ft.chrg.cpMin = bNext ? sel.cpMax : sel.cpMin;
  ft.chrg.cpMax = bNext ? -1 : 0;
  ft.lpstrText = lpszFind;
  if (ctl.FindText(flags, &ft) < 0) return FALSE;
  ctl.SetSel(ft.chrgText);
  return TRUE;
}

void CRichEditView::OnDestroy() {
  // The dialog outlives no view: it would report to a window that is gone.
  if (m_pFindDialog) {
    CFindReplaceDialog* d = m_pFindDialog;
    // The member is cleared before the window goes, so anything that runs during DestroyWindow no
    // longer finds the dialog.
    m_pFindDialog = nullptr;
    d->DestroyWindow();
  }
  CCtrlView::OnDestroy();
}

// At most one Find dialog is open per view; a second request brings the existing one to the front.
// The new dialog starts with the options of the last search.
void CRichEditView::OnEditFind() {
  if (m_pFindDialog) {
    m_pFindDialog->SetActiveWindow();
    m_pFindDialog->ShowWindow(SW_SHOW);
    return;
  }
  // The selection of one line is what the user most likely looks for again.
  CString what = GetRichEditCtrl().GetSelText();
  // A selection that is empty or spans a line break is no use as a search text, so the last one is
  // offered instead.
  if (what.IsEmpty() || what.FindOneOf("\r\n") >= 0) what = m_strFindLast;
  auto* dlg = new CFindReplaceDialog;
  DWORD flags = (m_bNextLast ? FR_DOWN : 0) | (m_bCaseLast ? FR_MATCHCASE : 0) | (m_bWordLast ? FR_WHOLEWORD : 0);
  if (!dlg->Create(TRUE, what, nullptr, flags, this)) {
    delete dlg;
    return;
  }
  // Stored only after Create has succeeded, so the member does not point to a dialog without a
  // window.
  m_pFindDialog = dlg;
}

void CRichEditView::OnEditRepeat() {
  // Before the first search there is nothing to repeat, so the dialog opens instead.
  if (m_strFindLast.IsEmpty()) {
    OnEditFind();
    return;
  }
  OnFindNext(m_strFindLast, m_bNextLast, m_bCaseLast, m_bWordLast);
}

void CRichEditView::OnEditCopy() { GetRichEditCtrl().Copy(); }

void CRichEditView::OnEditSelectAll() { GetRichEditCtrl().SetSel(0, -1); }

void CRichEditView::OnUpdateNeedSel(CCmdUI* pCmdUI) {
  long a = 0, b = 0;
  GetRichEditCtrl().GetSel(a, b);
  // Equal ends are just a caret, with nothing to copy.
  pCmdUI->Enable(a != b);
}

void CRichEditView::OnUpdateNeedText(CCmdUI* pCmdUI) { pCmdUI->Enable(GetTextLength() != 0); }

// Receives the dialog's notices. When it is closing, the pointer is dropped so that the next Find
// creates a new dialog, and the focus returns to the text. Otherwise a Find Next request is passed
// to OnFindNext with the dialog's current options.
LRESULT CRichEditView::OnFindReplaceCmd(WPARAM, LPARAM lParam) {
  CFindReplaceDialog* dlg = CFindReplaceDialog::GetNotifier(lParam);
  if (!dlg) return 0;
  if (dlg->IsTerminating()) {
    if (dlg == m_pFindDialog) m_pFindDialog = nullptr;
    SetFocus();
    return 0;
  }
  if (dlg->FindNext()) OnFindNext(dlg->GetFindString(), dlg->SearchDown(), dlg->MatchCase(), dlg->MatchWholeWord());
  return 0;
}

void CRichEditView::OnFindNext(LPCTSTR lpszFind, BOOL bNext, BOOL bCase, BOOL bWord) {
  // Text and options are remembered before the search, so OnEditRepeat can use them even if
  // nothing is found now.
  m_strFindLast = lpszFind ? lpszFind : "";
  m_bNextLast = bNext;
  m_bCaseLast = bCase;
  m_bWordLast = bWord;
  if (m_strFindLast.IsEmpty()) return;
  if (FindText(m_strFindLast, bCase, bWord, bNext)) return;
  // Once round from the other end; the old selection stays when that finds nothing.
  CRichEditCtrl& ctl = GetRichEditCtrl();
  long a = 0, b = 0;
  ctl.GetSel(a, b);
  const long len = GetTextLength();
  // An empty selection at the far end makes FindText cover the whole text: with the caret at 60 of
  // 100, a search down has tried 60 to the end and now starts at 0, a search up starts at 100.
  ctl.SetSel(bNext ? 0 : len, bNext ? 0 : len);
  if (FindText(m_strFindLast, bCase, bWord, bNext)) return;
  ctl.SetSel(a, b);
  OnTextNotFound(m_strFindLast);
}

void CRichEditView::OnTextNotFound(LPCTSTR) { ::MessageBeep(MB_ICONHAND); }

// Printing lays the text out in lines of the printer DC's font inside the margins;
// character formats are not printed.
namespace {
// The product is formed in 64 bits so that it cannot overflow before the division; the result is
// cut towards zero.
int KrScale(int v, int num, int den) { return (int)((long long)v * num / den); }

// There are 1440 twips to the inch, so a margin of 1800 at 600 dots per inch takes 750 pixels.
// Each axis uses its own resolution. Margins wider than the page still leave one pixel, which
// keeps the wrapping width and page height positive.
CRect MarginRect(CDC* pDC, const CRect& draw, const CRect& marginTwips) {
  int dx = pDC->GetDeviceCaps(LOGPIXELSX), dy = pDC->GetDeviceCaps(LOGPIXELSY);
  CRect r = draw;
  r.left += KrScale(marginTwips.left, dx, 1440);
  r.top += KrScale(marginTwips.top, dy, 1440);
  r.right -= KrScale(marginTwips.right, dx, 1440);
  r.bottom -= KrScale(marginTwips.bottom, dy, 1440);
  if (r.right <= r.left) r.right = r.left + 1;
  if (r.bottom <= r.top) r.bottom = r.top + 1;
  return r;
}

// Paragraphs wrapped at the last character that fits the width (a double-byte character
// is never split); a character wider than the page gets a line of its own.
std::vector<CString> WrapText(HDC dc, const CString& text, int width) {
  std::vector<CString> lines;
  const char* p = text;
  int n = text.GetLength(), start = 0;
  // Cuts one paragraph, the bytes from 'from' up to but not including 'to', into lines and appends
  // them.
  auto wrap = [&](int from, int to) {
    while (from < to) {
      int fit = 0;
      SIZE sz{0, 0};
      std::vector<int> dx((size_t)(to - from));
      ::GetTextExtentExPointA(dc, p + from, to - from, width, &fit, dx.data(), &sz);
      // Step back to a character boundary.
      int len = 0;
      // The measured fit counts bytes and may end inside a double-byte character. For one
      // single-byte and two double-byte characters with a fit of 4, the steps reach 1 and 3; the
      // next would reach 5, so the line takes 3 bytes.
      for (int i = from; i < to;) {
        int step = (kr::IsGbkLead((unsigned char)p[i]) && i + 1 < to) ? 2 : 1;
        if (i - from + step > fit) break;
        i += step;
        len = i - from;
      }
      // When not even one character fits, one is taken anyway; a length of zero would loop for
      // ever.
      if (len == 0) len = (kr::IsGbkLead((unsigned char)p[from]) && from + 1 < to) ? 2 : 1;
      lines.emplace_back(p + from, len);
      from += len;
    }
  };
  // The loop runs one past the last byte so that a final paragraph without a line break is output
  // too.
  for (int i = 0; i <= n; ++i) {
    if (i < n && p[i] != '\r' && p[i] != '\n') {
      // The second byte goes with its lead byte and is not examined by itself.
      if (kr::IsGbkLead((unsigned char)p[i]) && i + 1 < n) ++i;
      continue;
    }
    if (i == start)
      lines.emplace_back();
    else
      wrap(start, i);
    // A CR and LF pair counts as one break. In "a\r\n\r\nb" the break at 1 yields "a", the one at
    // 3 equals start and yields an empty line, and the end yields "b".
    if (i + 1 < n && p[i] == '\r' && p[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // The text's final paragraph mark starts no line of its own.
  if (!lines.empty() && lines.back().IsEmpty() && n > 0 && (p[n - 1] == '\r' || p[n - 1] == '\n')) lines.pop_back();
  return lines;
}
}  // namespace

// Lays out the whole text once, before the first page, because the page count must be known.
// OnPrint then only looks up lines, so it relies on the same font and margins as here.
void CRichEditView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  m_pageStarts.clear();
  m_printLines.clear();
  if (!pDC || !pInfo) return;
  TEXTMETRICA tm{};
  ::GetTextMetricsA(pDC->m_hDC, &tm);
  // At least 1, because the page height is divided by it.
  m_printLineHeight = std::max(1, (int)(tm.tmHeight + tm.tmExternalLeading));
  CRect page = pInfo->m_rectDraw;
  // Without a given drawing area the whole printable page is used.
  if (page.IsRectEmpty()) page.SetRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
  CRect body = MarginRect(pDC, page, m_rectMargin);
  CString text;
  GetWindowText(text);
  m_printLines = WrapText(pDC->m_hDC, text, body.Width());
  // With 60 lines to a page and 130 lines, the page starts are 0, 60 and 120, which makes three
  // pages. An empty text counts as one line and so prints one blank page.
  int perPage = std::max(1, body.Height() / m_printLineHeight);
  int lines = std::max(1, (int)m_printLines.size());
  for (int l = 0; l < lines; l += perPage) m_pageStarts.push_back(l);
  pInfo->SetMaxPage((UINT)m_pageStarts.size());
}

// Pages count from 1, while m_pageStarts counts from 0. A page number outside the layout prints
// nothing, which also holds before OnBeginPrinting and after OnEndPrinting.
void CRichEditView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!pDC || !pInfo || pInfo->m_nCurPage < 1 || pInfo->m_nCurPage > m_pageStarts.size()) return;
  CRect body = MarginRect(pDC, pInfo->m_rectDraw, m_rectMargin);
  size_t first = (size_t)m_pageStarts[pInfo->m_nCurPage - 1];
  // A page ends where the next one starts, and the last page at the end of the lines.
  size_t last = pInfo->m_nCurPage < m_pageStarts.size() ? (size_t)m_pageStarts[pInfo->m_nCurPage] : m_printLines.size();
  int y = body.top;
  for (size_t l = first; l < last && l < m_printLines.size(); ++l, y += m_printLineHeight)
    pDC->TextOut(body.left, y, m_printLines[l]);
}

void CRichEditView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
  (void)pDC;
  (void)pInfo;
  m_pageStarts.clear();
  m_printLines.clear();
}

// ---- scrolling views ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CScrollView, CView)
BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

CScrollView::CScrollView() = default;

namespace {
// Logical to device sizes of a mapping mode on the screen, both positive.
CSize ToDevice(int mode, CSize logical) {
  HDC dc = ::GetDC(nullptr);
  ::SetMapMode(dc, mode);
  POINT p[2] = {{0, 0}, {logical.cx, logical.cy}};
  ::LPtoDP(dc, p, 2);
  ::ReleaseDC(nullptr, dc);
  return CSize(std::abs(p[1].x - p[0].x), std::abs(p[1].y - p[0].y));
}
}  // namespace

// Takes logical sizes and keeps them in device pixels, the unit of m_ptDev and the scroll bars. It
// may be called before the window exists; the bars are then set by OnSize.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  m_nMapMode = nMapMode;
  m_totalLog = CSize(std::max(0L, (long)sizeTotal.cx), std::max(0L, (long)sizeTotal.cy));
  if (nMapMode == MM_SCALETOFIT) {
    // Everything fits: nothing to scroll.
    m_totalDev = m_pageDev = m_lineDev = CSize(0, 0);
    m_ptDev = CPoint(0, 0);
    if (m_hWnd) {
      ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
      Invalidate();
    }
    return;
  }
  int mode = nMapMode == MM_TEXT ? MM_TEXT : nMapMode;
  m_totalDev = ToDevice(mode, m_totalLog);
  m_pageDev = ToDevice(mode, sizePage);
  m_lineDev = ToDevice(mode, sizeLine);
  // A page size of zero becomes a tenth of the total and a line size of zero a tenth of the page:
  // a total of 2000 pixels gives 200 and 20.
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
  if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
  if (m_hWnd) {
    UpdateBars();
    Invalidate();
  }
}

void CScrollView::SetScaleToFitSize(SIZE sizeTotal) { SetScrollSizes(MM_SCALETOFIT, sizeTotal); }

CSize CScrollView::ClientSize() const {
  CRect rc;
  GetClientRect(&rc);
  return rc.Size();
}

// Decides which bars are shown, then brings the position and the bar ranges in line with the
// client area that is left. A mapping mode of 0 means that no sizes have been set yet.
void CScrollView::UpdateBars() {
  if (!m_hWnd || m_bInsideUpdate || m_nMapMode == MM_SCALETOFIT || m_nMapMode == 0) return;
  // Showing or hiding a bar changes the client area and so leads back here through OnSize. The
  // flag stops that inner call.
  m_bInsideUpdate = TRUE;
  // Decide on the bars from the area the window would have without them.
  CSize client = ClientSize();
  DWORD style = GetStyle();
  if (style & WS_VSCROLL) client.cx += ::GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) client.cy += ::GetSystemMetrics(SM_CYHSCROLL);
  bool needH = m_totalDev.cx > client.cx, needV = m_totalDev.cy > client.cy;
  if (needH) client.cy -= ::GetSystemMetrics(SM_CYHSCROLL);
  if (needV) client.cx -= ::GetSystemMetrics(SM_CXVSCROLL);
  // The vertical bar itself can make the width too small: a total of 790 fits in 800, but not in
  // the 783 left beside a bar of 17.
  if (!needH && m_totalDev.cx > client.cx) {
    needH = true;
    client.cy -= ::GetSystemMetrics(SM_CYHSCROLL);
  }
  ::ShowScrollBar(m_hWnd, SB_HORZ, needH);
  ::ShowScrollBar(m_hWnd, SB_VERT, needV);
  // Measured again, because the bars just shown or hidden have changed the area.
  client = ClientSize();
  CPoint max(std::max(0L, (long)(m_totalDev.cx - client.cx)), std::max(0L, (long)(m_totalDev.cy - client.cy)));
  // After the window grows or the total shrinks, the old position may lie beyond the new end.
  m_ptDev.x = std::clamp<LONG>(m_ptDev.x, 0, max.x);
  m_ptDev.y = std::clamp<LONG>(m_ptDev.y, 0, max.y);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  // The range is inclusive, and a bar stops at nMax - nPage + 1. For a total of 1000 and a client
  // width of 300 that is 999 - 300 + 1 = 700, the same limit as max.x.
  si.nMax = std::max(0L, (long)m_totalDev.cx - 1);
  si.nPage = (UINT)std::max(0L, (long)client.cx);
  si.nPos = m_ptDev.x;
  if (needH) ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
  si.nMax = std::max(0L, (long)m_totalDev.cy - 1);
  si.nPage = (UINT)std::max(0L, (long)client.cy);
  si.nPos = m_ptDev.y;
  if (needV) ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  m_bInsideUpdate = FALSE;
}

// Returns logical units, the inverse of ScrollToPosition. In modes with y pointing up, a view
// scrolled down has a negative y here.
CPoint CScrollView::GetScrollPosition() const {
  if (m_nMapMode == MM_SCALETOFIT || m_nMapMode == 0) return CPoint(0, 0);
  if (m_nMapMode == MM_TEXT) return m_ptDev;
  HDC dc = ::GetDC(nullptr);
  ::SetMapMode(dc, m_nMapMode);
  POINT p = m_ptDev;
  ::DPtoLP(dc, &p, 1);
  ::ReleaseDC(nullptr, dc);
  return p;
}

void CScrollView::ScrollToPosition(POINT pt) {
  if (m_nMapMode == MM_SCALETOFIT || m_nMapMode == 0) return;
  if (m_nMapMode != MM_TEXT) {
    HDC dc = ::GetDC(nullptr);
    ::SetMapMode(dc, m_nMapMode);
    ::LPtoDP(dc, &pt, 1);
    ::ReleaseDC(nullptr, dc);
  }
  ScrollToDevicePosition(pt);
}

// The position is limited to what can be reached, and a call that changes nothing does not
// repaint. Without a window only m_ptDev is set.
void CScrollView::ScrollToDevicePosition(POINT ptDev) {
  CSize client = m_hWnd ? ClientSize() : CSize(0, 0);
  CPoint max(std::max(0L, (long)(m_totalDev.cx - client.cx)), std::max(0L, (long)(m_totalDev.cy - client.cy)));
  CPoint to(std::clamp<LONG>(ptDev.x, 0, max.x), std::clamp<LONG>(ptDev.y, 0, max.y));
  if (to == m_ptDev) return;
  CPoint old = m_ptDev;
  // Set before ScrollWindow, so that painting the uncovered strip already uses the new origin in
  // OnPrepareDC.
  m_ptDev = to;
  if (!m_hWnd) return;
  if (GetStyle() & WS_HSCROLL) ::SetScrollPos(m_hWnd, SB_HORZ, to.x, TRUE);
  if (GetStyle() & WS_VSCROLL) ::SetScrollPos(m_hWnd, SB_VERT, to.y, TRUE);
  // The content moves against the scroll: going from 0 to 40 shifts the pixels by -40.
  ScrollWindow(old.x - to.x, old.y - to.y);
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
  nMapMode = m_nMapMode;
  sizeTotal = m_totalDev;
  sizePage = m_pageDev;
  sizeLine = m_lineDev;
}

// ptCenter is measured in pixels from the client area's current corner. Scrolled to 100, with the
// point at 250 and a client width of 300, the new position is 100 + 250 - 150 = 200, limited
// afterwards to the scroll range.
void CScrollView::CenterOnPoint(CPoint ptCenter) {
  CSize client = ClientSize();
  POINT p{m_ptDev.x + ptCenter.x - client.cx / 2, m_ptDev.y + ptCenter.y - client.cy / 2};
  ScrollToDevicePosition(p);
}

void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush) {
  if (!pDC || !pBrush) return;
  CRect rc;
  GetClientRect(&rc);
  CSize client = rc.Size();
  // Device areas right of and below the total size.
  CRect right(m_totalDev.cx - m_ptDev.x, 0, client.cx, client.cy);
  CRect below(0, m_totalDev.cy - m_ptDev.y, client.cx, client.cy);
  int saved = pDC->SaveDC();
  // The rectangles are in client pixels, so the caller's mapping must not apply to them.
  pDC->SetMapMode(MM_TEXT);
  pDC->SetViewportOrg(0, 0);
  pDC->SetWindowOrg(0, 0);
  if (!right.IsRectEmpty()) pDC->FillRect(&right, pBrush);
  if (!below.IsRectEmpty()) pDC->FillRect(&below, pBrush);
  pDC->RestoreDC(saved);
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly) {
  CWnd* parent = GetParentFrame();
  if (!parent || m_nMapMode == MM_SCALETOFIT) return;
  CRect view, frame;
  GetWindowRect(&view);
  parent->GetWindowRect(&frame);
  CSize client = ClientSize();
  // The frame changes by as much as the client area is off: a total of 400 in a client width of
  // 600 makes it 200 narrower. With bShrinkOnly a positive difference becomes 0.
  int dx = m_totalDev.cx - client.cx, dy = m_totalDev.cy - client.cy;
  if (bShrinkOnly) {
    dx = std::min(dx, 0);
    dy = std::min(dy, 0);
  }
  parent->SetWindowPos(nullptr, 0, 0, frame.Width() + dx, frame.Height() + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sets up the coordinates before drawing, so that drawing code can use logical units and ignore
// scrolling. In MM_SCALETOFIT the total is stretched over the client area, or over the page when
// printing.
void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (!pDC) return;
  if (m_nMapMode == MM_SCALETOFIT) {
    pDC->SetMapMode(MM_ANISOTROPIC);
    // Extents count only after the mode is set to MM_ANISOTROPIC, and zero is not a valid extent,
    // hence the minimum of 1.
    pDC->SetWindowExt(std::max(1L, (long)m_totalLog.cx), std::max(1L, (long)m_totalLog.cy));
    CSize client = pDC->IsPrinting() ? CSize(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES)) : ClientSize();
    pDC->SetViewportExt(std::max(1L, (long)client.cx), std::max(1L, (long)client.cy));
  } else if (m_nMapMode != 0) {
    pDC->SetMapMode(m_nMapMode);
  }
  if (!pDC->IsPrinting() && m_nMapMode != MM_SCALETOFIT && m_nMapMode != 0) {
    // Shifting the origin by the negative scroll position is what scrolls the drawing. Printing
    // skips it, so the output does not depend on where the view is scrolled.
    CPoint org(-m_ptDev.x, -m_ptDev.y);
    if (m_bCenter) {
      CSize client = ClientSize();
      // Content smaller than the window gets half the spare room on each side: 500 in 800 starts
      // at 150.
      if (client.cx > m_totalDev.cx) org.x = (client.cx - m_totalDev.cx) / 2;
      if (client.cy > m_totalDev.cy) org.y = (client.cy - m_totalDev.cy) / 2;
    }
    pDC->SetViewportOrg(org.x, org.y);
  }
  CView::OnPrepareDC(pDC, pInfo);
}

// In MM_SCALETOFIT the scale depends on the window size, so everything must be redrawn; other
// modes only need their bars adjusted.
void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  if (m_nMapMode == MM_SCALETOFIT)
    Invalidate();
  else
    UpdateBars();
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // Low byte: the horizontal code, high byte: the vertical one; 0xFF means none.
  CSize by(0, 0);
  auto amount = [&](UINT code, LONG cur, LONG page, LONG line) -> LONG {
    switch (code) {
      // Turns a scroll code into a distance from the current position. The horizontal codes have
      // the same values as these vertical ones, so one switch serves both axes.
      case SB_TOP: return -cur;
      // Far beyond any usual end, yet half the range, so that adding the current position does not
      // overflow. OnScrollBy cuts it to the real end.
      case SB_BOTTOM: return INT_MAX / 2;
      case SB_LINEUP: return -line;
      case SB_LINEDOWN: return line;
      case SB_PAGEUP: return -page;
      case SB_PAGEDOWN: return page;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: return (LONG)nPos - cur;
      default: return 0;
    }
  };
  UINT h = nScrollCode & 0xFF, v = (nScrollCode >> 8) & 0xFF;
  if (h != 0xFF) by.cx = amount(h, m_ptDev.x, m_pageDev.cx, m_lineDev.cx);
  if (v != 0xFF) by.cy = amount(v, m_ptDev.y, m_pageDev.cy, m_lineDev.cy);
  return OnScrollBy(by, bDoScroll);
}

// TRUE means that the position changes. With bDoScroll FALSE it only tells whether the scroll
// would be possible.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  CPoint before = m_ptDev;
  CSize client = ClientSize();
  long maxX = std::max(0L, (long)(m_totalDev.cx - client.cx)), maxY = std::max(0L, (long)(m_totalDev.cy - client.cy));
  long x = std::clamp<long>((long)before.x + sizeScroll.cx, 0, maxX);
  long y = std::clamp<long>((long)before.y + sizeScroll.cy, 0, maxY);
  if (x == before.x && y == before.y) return FALSE;
  if (bDoScroll) ScrollToDevicePosition(CPoint((int)x, (int)y));
  return TRUE;
}

// The unused axis is filled with 0xFF, which OnScroll skips.
void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll(MAKEWORD(nSBCode, 0xFF), nPos); }
void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll(MAKEWORD(0xFF, nSBCode), nPos); }

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint) {
  // When everything fits, FALSE reports the wheel as not handled.
  if (m_totalDev.cy <= ClientSize().cy && m_totalDev.cx <= ClientSize().cx) return FALSE;
  // Three lines a notch; a view without a vertical range wheels sideways.
  long lines = -(long)zDelta * 3 / WHEEL_DELTA;
  bool vertical = m_totalDev.cy > ClientSize().cy;
  CSize by = vertical ? CSize(0, (int)(lines * m_lineDev.cy)) : CSize((int)(lines * m_lineDev.cx), 0);
  return OnScrollBy(by);
}

// ---- form views -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFormView, CScrollView)
BEGIN_MESSAGE_MAP(CFormView, CScrollView)
END_MESSAGE_MAP()

CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate) {}
CFormView::CFormView(LPCTSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {}

// Builds the view from a dialog template instead of a window class, so the class and window names
// are ignored. It fails if the window already exists or if the parent or template is missing.
BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext) {
  if (m_hWnd || !pParentWnd || !m_lpszTemplateName) return FALSE;
  HINSTANCE inst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  // The context reaches CView::OnCreate as the creation parameter, so the view joins its
  // document before the controls are made.
  kr::afx::SetPendingWindow(this);
  HWND h = ::CreateDialogParamA(inst, m_lpszTemplateName, pParentWnd->m_hWnd, nullptr, (LPARAM)pContext);
  kr::afx::SetPendingWindow(nullptr);
  // The new window must have been attached to this object during creation; if it was not, it is
  // destroyed and the call fails.
  if (!h || m_hWnd != h) {
    if (h) ::DestroyWindow(h);
    return FALSE;
  }
  // A template made as a pop-up becomes the child pane it is used as.
  DWORD style = GetStyle();
  if (!(style & WS_CHILD)) {
    style = (style & ~(DWORD)(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)) | WS_CHILD;
    ::SetWindowLongPtrA(h, GWL_STYLE, (LONG_PTR)style);
    ::SetParent(h, pParentWnd->m_hWnd);
  }
  SetDlgCtrlID((int)nID);
  CRect tmpl;
  // The template's size becomes the scroll range, so it must be read before SetWindowPos below
  // fits the window to the pane.
  GetWindowRect(&tmpl);
  SetScrollSizes(MM_TEXT, tmpl.Size());
  // Only these style bits are taken from the caller; the others stay as the template gave them.
  ModifyStyle(0, dwStyle & (WS_BORDER | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN), 0);
  SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (dwStyle & WS_VISIBLE) ShowWindow(SW_SHOWNA);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  // The controls show the members before the first paint.
  UpdateData(FALSE);
  CScrollView::OnInitialUpdate();
}

// The base class looks at the message first. Only keys meant for a child of this form go on to
// IsDialogMessage, which also dispatches what it handles, so TRUE keeps the caller from
// dispatching it again.
BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
  if (CScrollView::PreTranslateMessage(pMsg)) return TRUE;
  // Tab, arrows and Enter move between the controls as in a dialog.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd && ::IsChild(m_hWnd, pMsg->hwnd))
    return ::IsDialogMessageA(m_hWnd, pMsg);
  return FALSE;
}
