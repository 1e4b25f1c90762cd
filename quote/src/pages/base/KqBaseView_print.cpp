// CKqBaseView printing: a page always prints on one sheet, a header band with the title above
// the page's objects and a footer band with the page number and the time below; the preview
// runs in a print window of its own beside the page.
#include <afxwin.h>

#include <algorithm>
#include <ctime>

#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "ZetNewsPreView.h"
#include "ZetPrintWnd.h"
#include "controls/draw/FontScope.h"
#include "frame/KqChildFrame.h"
#include "pages/base/KqBaseView.h"
#include "win/muldiv.h"

namespace {

// The average character is measured over both cases of the alphabet.
constexpr char kSampleText[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kSampleLength = 52;
constexpr short kPrintFontId = 2017;
constexpr UINT kHeaderTitleFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;  // 0x825
constexpr UINT kHeaderAppFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;     // 0x826
constexpr UINT kFooterPageFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;   // 0x924
constexpr UINT kFooterTimeFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;  // 0x926
constexpr UINT kPreviewWindow = 426;
constexpr UINT kAppNameString = 57344;
constexpr UINT kCommandFailedString = 61705;
constexpr const char kNoPrinter[] = "指定的打印机不能打开，请检查打印机安装是否正确！";

enum Metric { kCharWidth, kLineHeight, kBodyHeight, kPageWidth, kPageHeight, kPrinterWidth, kPrinterHeight };

CFont* PrintFont() {
  CPublicData* data = GetZetPublicData();
  FontProperty* entry = data ? data->GetFontEntry(kPrintFontId) : nullptr;
  return entry ? entry->m_pFont : nullptr;
}

// The print font's description, or the DC's current font's when the settings have none.
LOGFONT PrintFontDescription(CDC* pDC) {
  LOGFONT lf{};
  if (CFont* font = PrintFont())
    font->GetLogFont(&lf);
  else if (CFont* current = pDC->GetCurrentFont())
    current->GetLogFont(&lf);
  return lf;
}

void Line(CDC* dc, int x1, int y, int x2) {
  dc->MoveTo(x1, y);
  dc->LineTo(x2, y);
}

}  // namespace

BOOL CKqBaseView::OnPreparePrinting(CPrintInfo* pInfo) {
  if (!pInfo) return FALSE;
  // The framework's preparation raises the maximum page to the minimum, takes the default
  // printer for a preview or a direct print and asks the print dialog otherwise (Cancel ends
  // the job there).
  if (!CScrollView::DoPreparePrinting(pInfo)) return FALSE;
  if (!pInfo->m_hPrinterDC) {
    AfxMessageBox(kNoPrinter, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

void CKqBaseView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (!pDC || !pInfo) return;
  const LOGFONT lf = PrintFontDescription(pDC);
  CFont font;
  const bool own = PrintFont() != nullptr && font.CreateFontIndirect(&lf);
  FontScope scope(pDC, own ? &font : nullptr);
  const CSize sample = pDC->GetTextExtent(kSampleText, kSampleLength);
  int* m = m_nPrintMetrics;
  m[kCharWidth] = std::max(1, (int)(sample.cx / kSampleLength));
  m[kLineHeight] = std::max(1, (int)sample.cy);
  const CRect& draw = pInfo->m_rectDraw;
  // The page as laid out on the screen is wider than a sheet's drawing area more often than
  // not: the sheet's logical page grows to hold it whole.
  CRect page;
  GetPageClientRect(page);
  ClientToDoc(&page);
  page.NormalizeRect();
  const int width = std::max(draw.Width(), page.Width());
  m[kPageWidth] = width + 8 * m[kCharWidth];
  m[kPrinterWidth] = pDC->GetDeviceCaps(HORZRES);
  m[kPrinterHeight] = pDC->GetDeviceCaps(VERTRES);
  m[kPageHeight] = m[kPrinterWidth] > 0 ? MulDiv(m[kPageWidth], m[kPrinterHeight], m[kPrinterWidth]) : 0;
  m[kBodyHeight] = m[kPageHeight] - 6 * m[kLineHeight] - draw.bottom + draw.top;
  // A page always prints on one sheet.
  pInfo->SetMaxPage(1);
  pInfo->m_nCurPage = 1;
}

void CKqBaseView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!pDC || !pInfo) return;
  const CRect kept = pInfo->m_rectDraw;
  OnBeginPrinting(pDC, pInfo);
  const LOGFONT lf = PrintFontDescription(pDC);
  CFont font;
  const bool own = PrintFont() != nullptr && font.CreateFontIndirect(&lf);
  FontScope scope(pDC, own ? &font : nullptr);
  const int* m = m_nPrintMetrics;
  const CZetNewsPreView::PrintSet* set = CZetNewsPreView::GetPrintSet();
  const int left = set ? set->nLeft : 0, top = set ? set->nTop : 0;
  const int originX = -left - 4 * m[kCharWidth];
  auto map = [&] {
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(m[kPageWidth], m[kPageHeight]);
    pDC->SetViewportExt(m[kPrinterWidth], m[kPrinterHeight]);
    pDC->SetViewportOrg(0, 0);
  };
  map();
  pDC->SetWindowOrg(originX, 0);

  const int right = m[kPageWidth] - 4 * m[kCharWidth];
  pInfo->m_rectDraw.SetRect(0, top, right, top + 2 * m[kLineHeight]);
  PrintPageHeader(pDC, pInfo);
  const int headerBottom = pInfo->m_rectDraw.bottom;

  // The page's objects below the header, drawn in the print colours; selection trackers
  // never print.
  {
    CRect body;
    GetPageClientRect(body);
    body.right = std::max(body.right, (LONG)(body.left + kept.Width()));
    body.right -= 2 * left;
    body.bottom -= 2 * m[kLineHeight] + 2 * top;
    pDC->SetWindowOrg(originX, -headerBottom);
    CKqBaseDC dc(pDC);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    DrawPageBack(&dc);
    DrawObjects(&dc, body);
    dc.SetBkMode(oldMode);
  }

  map();
  pInfo->m_rectDraw.SetRect(0, 0, right, 2 * m[kLineHeight]);
  pDC->SetWindowOrg(originX, 2 * m[kLineHeight] - m[kPageHeight]);
  PrintPageFooter(pDC, pInfo);
  pDC->SetWindowOrg(0, 0);
}

void CKqBaseView::PrintPageHeader(CDC* pDC, CPrintInfo* pInfo) {
  LOGFONT lf = PrintFontDescription(pDC);
  CFont plain, bold;
  plain.CreateFontIndirect(&lf);
  lf.lfWeight = FW_BOLD;
  bold.CreateFontIndirect(&lf);
  CRect band = pInfo->m_rectDraw;
  {
    FontScope scope(pDC, &plain);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const CZetNewsPreView::PrintSet* set = CZetNewsPreView::GetPrintSet();
    const CString title = set && !set->strTitle.IsEmpty() ? set->strTitle : GetPrintTitle();
    pDC->DrawText(title, &band, kHeaderTitleFormat);
    {
      FontScope boldScope(pDC, &bold);
      pDC->DrawText(GetAppTitle(), &band, kHeaderAppFormat);
    }
    pDC->SetBkMode(oldMode);
  }
  Line(pDC, band.left, band.bottom, band.right);
}

void CKqBaseView::PrintPageFooter(CDC* pDC, CPrintInfo* pInfo) {
  CRect band = pInfo->m_rectDraw;
  Line(pDC, band.left, band.top, band.right);
  LOGFONT lf = PrintFontDescription(pDC);
  lf.lfWeight = FW_BOLD;
  CFont bold;
  bold.CreateFontIndirect(&lf);
  FontScope scope(pDC, &bold);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  band.OffsetRect(0, m_nPrintMetrics[kLineHeight] / 2);
  CString page;
  page.Format("第 %d 页,共 %d 页", (int)pInfo->m_nCurPage, (int)pInfo->GetMaxPage());
  pDC->DrawText(page, &band, kFooterPageFormat);
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
  if (localtime_r(&now, &t)) {
    year = t.tm_year + 1900, month = t.tm_mon + 1, day = t.tm_mday;
    hour = t.tm_hour, minute = t.tm_min, second = t.tm_sec;
  }
  CString when;
  when.Format("%04i/%02i/%02i-%02i:%02i:%02i", year, month, day, hour, minute, second);
  pDC->DrawText(when, &band, kFooterTimeFormat);
  pDC->SetBkMode(oldMode);
}

int CKqBaseView::GetPrintSet() {
  const CZetNewsPreView::PrintSet* set = CZetNewsPreView::GetPrintSet();
  return set ? set->nTop : 0;
}

CString CKqBaseView::GetPrintTitle() {
  CString title;
  for (CWnd* w = GetParent(); w; w = w->GetParent()) {
    w->GetWindowText(title);
    if (!title.IsEmpty()) break;
  }
  return title;
}

LRESULT CKqBaseView::OnPrintNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam || lParam) OnPrint(reinterpret_cast<CDC*>(wParam), reinterpret_cast<CPrintInfo*>(lParam));
  return 0;
}

void CKqBaseView::OnFilePrint() { CScrollView::OnFilePrint(); }

void CKqBaseView::DrawPrinted(CDC* pDC) {
  // The page is painted as on the screen at a fraction of the printer's resolution, turned
  // to its negative so that a dark page prints light, and stretched by 2 onto the sheet.
  const int screen = ::GetSystemMetrics(SM_CXSCREEN);
  const double scale = screen == 800 ? 2.4 : screen == 640 ? 1.8 : 3.0;
  const int pw = pDC->GetDeviceCaps(HORZRES), ph = pDC->GetDeviceCaps(VERTRES);
  const CSize size(pw / 2, ph / 2);
  if (size.cx <= 0 || size.cy <= 0) return;
  CClientDC screenDC(this);
  CDC mem;
  CBitmap bitmap;
  if (!mem.CreateCompatibleDC(&screenDC) || !bitmap.CreateCompatibleBitmap(&screenDC, size.cx, size.cy)) return;
  CBitmap* old = mem.SelectObject(&bitmap);
  mem.SetMapMode(MM_ANISOTROPIC);
  mem.SetWindowExt(100, 100);
  m_nPrintScaleX = (int)(pDC->GetDeviceCaps(LOGPIXELSX) / scale);
  m_nPrintScaleY = (int)(pDC->GetDeviceCaps(LOGPIXELSY) / scale);
  mem.SetViewportExt(std::max(1, m_nPrintScaleX), std::max(1, m_nPrintScaleY));
  CRect area(0, 0, size.cx, size.cy);
  mem.DPtoLP(&area);
  area.NormalizeRect();
  mem.IntersectClipRect(&area);
  {
    CKqBaseDC dc(&mem);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    DrawBack(&dc, area);
    DrawSelRect(&dc);
    DrawPageBack(&dc);
    CRect page;
    GetPageClientRect(page);
    DrawObjects(&dc, page);
    DrawPageFore(&dc, page);
    DrawPageOverlay(&dc, page);
    dc.SetBkMode(oldMode);
  }
  mem.SetMapMode(MM_TEXT);
  mem.SetWindowOrg(0, 0);
  mem.SetViewportOrg(0, 0);
  mem.SelectClipRgn(nullptr);
  mem.PatBlt(0, 0, size.cx, size.cy, DSTINVERT);

  CDC printerMem;
  CBitmap printerBitmap;
  if (printerMem.CreateCompatibleDC(pDC) && printerBitmap.CreateCompatibleBitmap(pDC, size.cx, size.cy)) {
    CBitmap* oldPrinter = printerMem.SelectObject(&printerBitmap);
    printerMem.BitBlt(0, 0, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    const CZetNewsPreView::PrintSet* set = CZetNewsPreView::GetPrintSet();
    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(-(set ? set->nLeft : 0), -GetPrintSet());
    pDC->StretchBlt(0, 0, size.cx * 2, size.cy * 2, &printerMem, 0, 0, size.cx, size.cy, SRCCOPY);
    pDC->RestoreDC(saved);
    printerMem.SelectObject(oldPrinter);
  }
  mem.SelectObject(old);
}

void CKqBaseView::OnFilePrintPreview() {
  auto* state = new CPrintPreviewState;
  CKqChildFrame* owner = GetActiveChildFrame();
  bool ran = false;
  if (m_pPreviewWnd && ::IsWindow(m_pPreviewWnd->GetSafeHwnd())) {
    // A preview still open is shown again rather than made twice.
    m_pPreviewWnd->ShowWindow(SW_SHOWNORMAL);
    delete state;
    return;
  }
  m_pPreviewWnd = nullptr;
  auto* window = new CZetPrintWnd(owner, &m_pPreviewWnd, this);
  m_pPreviewWnd = window;
  if (!window->LoadFrame(kPreviewWindow, WS_OVERLAPPEDWINDOW | WS_VISIBLE | FWS_ADDTOTITLE, owner, nullptr)) {
    // A window that never came up is still ours; one that came up and went deleted itself.
    if (m_pPreviewWnd == window) delete window;
    m_pPreviewWnd = nullptr;
  } else {
    CString name;
    if (!name.LoadString(kAppNameString)) name = AfxGetAppName();
    window->SetWindowText(name);
    auto* preview = static_cast<CZetNewsPreView*>(RUNTIME_CLASS(CZetNewsPreView)->CreateObject());
    preview->m_pPreviewState = state;
    CCreateContext ctx;
    ctx.m_pCurrentFrame = window;
    ctx.m_pLastView = this;
    if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), window,
                         AFX_IDW_PANE_FIRST, &ctx)) {
      // A view whose window never came up freed itself and its state.
      state = nullptr;
    } else {
      // The information page prints its text: the page margins and title do not apply.
      for (CRuntimeClass* c = GetRuntimeClass(); c; c = c->m_pBaseClass)
        if (CString(c->m_lpszClassName) == "CViewInfo") preview->SetParamEnable(FALSE);
      ran = true;
      if (!preview->SetPrintView(this)) {
        preview->OnPreviewClose();
      } else {
        window->SetActiveView(preview);
        window->RecalcLayout();
        if (CWnd* bar = window->GetDlgItem(AFX_IDW_PREVIEW_BAR)) bar->SendMessage(WM_IDLEUPDATECMDUI, 1, 0);
        window->ShowWindow(SW_SHOW);
        window->UpdateWindow();
      }
      state = nullptr;  // the preview owns it now
    }
    if (!ran && ::IsWindow(window->GetSafeHwnd())) window->DestroyWindow();
  }
  if (!ran) {
    CString text;
    if (!text.LoadString(kCommandFailedString)) text = "命令执行失败。";
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    delete state;
  }
}
