// Printing: the heading rows and the columns on screen, with every data row spread over as
// many pages as it takes, a title line on top of each page and a footer with the page number
// and the time of printing. The page is laid out in the grid's own screen units (one unit is
// one pixel of the grid) and stretched onto the printer's page as a whole, so the cells print
// with the same painters and fonts as on screen.
#include <afxwin.h>

#include <algorithm>

#include "PublicData.h"
#include "ZetNewsPreView.h"
#include "controls/draw/FontScope.h"
#include "tables/grid/KqGridCtrl.h"
#include "win/muldiv.h"

SIZE CKqGridCtrl::g_sizePrintChar = {0, 0};
int CKqGridCtrl::g_nPrinterHorzRes = 0;
int CKqGridCtrl::g_nPrinterVertRes = 0;
int CKqGridCtrl::g_nPrintPageWidth = 0;
int CKqGridCtrl::g_nPrintPageHeight = 0;
int CKqGridCtrl::g_nPrintBodyHeight = 0;

namespace {

// The average character of the printer is measured over both cases of the alphabet: the
// first 52 characters of the sample (its stray "A" takes the place of the last "Z").
constexpr char kSampleText[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";
constexpr int kSampleLength = 52;

constexpr UINT kAppTitleString = 57344;
constexpr short kPrintTitleFont = 2016;
constexpr short kPrintFooterFont = 2017;
constexpr UINT kTitleFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kSubTitleFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kPageNumberFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
constexpr UINT kPrintTimeFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;

// The print fonts of the chart settings; a user's settings may leave either without a font.
CFont* PrintFont(short id) {
  CPublicData* data = GetZetPublicData();
  FontProperty* entry = data ? data->GetFontEntry(id) : nullptr;
  return entry ? entry->m_pFont : nullptr;
}

LOGFONT DescriptionOf(CFont* font) {
  LOGFONT lf{};
  if (font) font->GetLogFont(&lf);
  return lf;
}

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

// The lines of one printed cell in the DC's pen. Vertical lines start at the cell's top when
// nothing is printed above them, otherwise one unit higher to meet the line above.
void PrintCellLines(CDC* dc, DWORD flags, int row, int col, const CRect& rc, bool fromTop) {
  if (flags & (GVF_LINES_HORZ | GVF_LINES_BOTH)) {
    const int left = col != 0 ? rc.left - 1 : rc.left;
    Line(dc, left, rc.bottom, rc.right, rc.bottom);
    if (row == 0) Line(dc, left, rc.top, rc.right, rc.top);
  }
  if (flags & (GVF_LINES_VERT | GVF_LINES_BOTH)) {
    const int top = fromTop ? rc.top : rc.top - 1;
    Line(dc, rc.right, top, rc.right, rc.bottom);
    if (col == 0) Line(dc, rc.left, top, rc.left, rc.bottom);
  }
}

// The width the printed columns take: the fixed columns and the visible data columns, the
// last one whole even where the screen cuts it.
int PrintedColumnsWidth(CKqGridCtrl& grid, const CCellRange& range) {
  int width = grid.GetFixedColumnWidth();
  for (int col = range.minCol; col <= range.maxCol && col < grid.GetColumnCount(); ++col)
    width += std::max(grid.GetColumnWidth(col), 0);
  return width;
}

}  // namespace

void CKqGridCtrl::Print() {
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE,
                      this);
  if (dialog.DoModal() != IDOK) return;
  // The dialog hands its printer DC to the caller: this CDC deletes it when the job is done.
  CDC dc;
  dc.Attach(dialog.GetPrinterDC());
  if (dc.m_hDC == nullptr || dc.m_hAttribDC == nullptr) {
    AfxMessageBox("装入打印机失败！");
    return;
  }
  dc.m_bPrinting = TRUE;

  CString docName;
  if (!docName.LoadString(kAppTitleString)) docName.Empty();
  DOCINFO di{};
  di.cbSize = sizeof di;
  di.lpszDocName = docName;
  bool ok = ::StartDoc(dc.m_hDC, &di) > 0;

  CPrintInfo info;
  info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
  // A grid without data rows gets no page count from the first step: it prints one page
  // with its title and headings rather than every page a print job may have.
  info.SetMaxPage(1);
  OnBeginPrinting(&dc, &info);
  for (UINT page = info.GetMinPage(); ok && page <= info.GetMaxPage(); ++page) {
    ::StartPage(dc.m_hDC);
    info.m_nCurPage = page;
    OnPrint(&dc, &info);
    ok = ::EndPage(dc.m_hDC) > 0;
  }
  OnEndPrinting(&dc, &info);
  if (ok)
    ::EndDoc(dc.m_hDC);
  else
    ::AbortDoc(dc.m_hDC);
}

void CKqGridCtrl::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (pDC == nullptr || pInfo == nullptr || m_nRows == m_nFixedRows) return;
  CDC* screen = GetDC();
  if (screen == nullptr) return;
  {
    // Measured in the printer's own units: no mapping is set yet.
    FontScope font(pDC, PrintFont(kPrintTitleFont));
    const CSize sample = pDC->GetTextExtent(kSampleText, kSampleLength);
    g_sizePrintChar = {sample.cx / kSampleLength, sample.cy};
    g_nPrinterVertRes = pDC->GetDeviceCaps(VERTRES);
    g_nPrinterHorzRes = pDC->GetDeviceCaps(HORZRES);

    CRect visible;
    const CCellRange range = GetVisibleNonFixedCellRange(&visible);
    const int printedWidth = std::max<int>(visible.Width(), PrintedColumnsWidth(*this, range));
    g_nPrintPageWidth = printedWidth + 8 * g_sizePrintChar.cx;
    g_nPrintPageHeight = MulDiv(g_nPrintPageWidth, g_nPrinterVertRes, g_nPrinterHorzRes);
    g_nPrintBodyHeight = g_nPrintPageHeight - 6 * g_sizePrintChar.cy - GetFixedRowHeight();

    // A row that does not fit under the rows before it opens the next page.
    int pages = 1;
    int sum = 0;
    for (int row = m_nFixedRows; row < m_nRows; ++row) {
      const int height = GetRowHeight(row);
      sum += height;
      if (sum > g_nPrintBodyHeight) {
        ++pages;
        sum = height;
      }
    }
    pInfo->SetMaxPage(pages);
    pInfo->m_nCurPage = 1;
  }
  ReleaseDC(screen);
}

void CKqGridCtrl::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (pDC == nullptr || pInfo == nullptr) return;
  CRect visible;
  const CCellRange range = GetVisibleNonFixedCellRange(&visible);
  if (visible.Width() > pInfo->m_rectDraw.Width()) visible.right = visible.left + pInfo->m_rectDraw.Width();

  FontScope font(pDC, PrintFont(kPrintTitleFont));
  pDC->SetMapMode(MM_ANISOTROPIC);
  pDC->SetWindowExt(g_nPrintPageWidth, g_nPrintPageHeight);
  pDC->SetViewportExt(g_nPrinterHorzRes, g_nPrinterVertRes);

  const CZetNewsPreView::PrintSet* set = CZetNewsPreView::GetPrintSet();
  const int charWidth = g_sizePrintChar.cx;
  const int charHeight = g_sizePrintChar.cy;
  const int x0 = set->nLeft + 4 * charWidth;
  pDC->SetWindowOrg(-x0, 0);

  // The title and the footer span the printed columns, leaving the same margin on the right
  // as on the left.
  pInfo->m_rectDraw.SetRect(0, set->nTop, g_nPrintPageWidth - 8 * charWidth, set->nTop + 2 * charHeight);
  PrintHeader(pDC, pInfo);

  pDC->OffsetWindowOrg(0, -3 * charHeight);
  pInfo->m_rectDraw.bottom = GetFixedRowHeight();
  PrintColumnHeadings(pDC, pInfo);
  pDC->OffsetWindowOrg(0, -GetFixedRowHeight());

  // The first row of this page: the rows of the pages before it are counted as the page
  // count counted them.
  const int currentPage = static_cast<int>(pInfo->m_nCurPage);
  int row = m_nFixedRows;
  int page = 1;
  int sum = 0;
  while (row < m_nRows && page < currentPage) {
    sum += GetRowHeight(row);
    if (sum > g_nPrintBodyHeight) {
      ++page;
      if (page == currentPage) break;
      sum = GetRowHeight(row);
    }
    ++row;
  }
  if (row >= m_nRows) return;

  int bottom = -1;
  for (bool firstOnPage = true; row < m_nRows; ++row, firstOnPage = false) {
    const int top = bottom + 1;
    bottom = top + GetRowHeight(row) - 1;
    if (bottom > g_nPrintBodyHeight) break;
    int right = -1;
    for (int col = 0; col < m_nFixedCols; ++col) {
      const int left = right + 1;
      if (left + x0 > visible.right) break;
      right = left + GetColumnWidth(col) - 1;
      const CRect cell(left, top, right, bottom);
      DrawFixedCell(pDC, row, col, cell, FALSE, 0, nullptr, nullptr, nullptr, nullptr);
      PrintCellLines(pDC, m_dwGridFlags, row, col, cell, firstOnPage);
    }
    for (int col = range.minCol; col <= range.maxCol && col < m_nCols; ++col) {
      const int left = right + 1;
      right = left + GetColumnWidth(col) - 1;
      const CRect cell(left, top, right, bottom);
      DrawCell(pDC, row, col, cell, FALSE, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
      PrintCellLines(pDC, m_dwGridFlags, row, col, cell, firstOnPage);
    }
  }

  pInfo->m_rectDraw.bottom = 2 * charHeight;
  pDC->SetWindowOrg(-x0, 2 * charHeight - g_nPrintPageHeight);
  PrintFooter(pDC, pInfo);
  pDC->SetWindowOrg(0, 0);
}

void CKqGridCtrl::OnEndPrinting(CDC*, CPrintInfo*) {}

void CKqGridCtrl::PrintColumnHeadings(CDC* pDC, CPrintInfo* pInfo) {
  if (pDC == nullptr || pInfo == nullptr) return;
  const CCellRange range = GetVisibleNonFixedCellRange(nullptr);
  FontScope font(pDC, PrintFont(kPrintTitleFont));
  int bottom = -1;
  for (int row = 0; row < m_nFixedRows; ++row) {
    const int top = bottom + 1;
    bottom = top + GetRowHeight(row) - 1;
    int right = -1;
    auto printCell = [&](int col) {
      const int left = right + 1;
      right = left + GetColumnWidth(col) - 1;
      const CRect cell(left, top, right, bottom);
      DrawFixedCell(pDC, row, col, cell, FALSE, 0, nullptr, nullptr, nullptr, nullptr);
      PrintCellLines(pDC, m_dwGridFlags, row, col, cell, row == 0);
    };
    for (int col = 0; col < m_nFixedCols; ++col) printCell(col);
    for (int col = range.minCol; col <= range.maxCol && col < m_nCols; ++col) printCell(col);
  }
}

void CKqGridCtrl::PrintHeader(CDC* pDC, CPrintInfo* pInfo) {
  if (pDC == nullptr || pInfo == nullptr) return;
  CRect rect = pInfo->m_rectDraw;
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  // The cells before leave their colours on the DC; the title is black on any page.
  const COLORREF oldColour = pDC->SetTextColor(RGB(0, 0, 0));
  LOGFONT lf = DescriptionOf(PrintFont(kPrintTitleFont));
  {
    CFont titleFont;
    titleFont.CreateFontIndirect(&lf);
    FontScope scope(pDC, &titleFont);
    const CString& typed = CZetNewsPreView::GetPrintSet()->strTitle;
    const CString title = typed.IsEmpty() ? GetTableName() : typed;
    pDC->DrawText(title, &rect, kTitleFormat);
  }
  {
    lf.lfWeight = FW_BOLD;
    CFont subFont;
    subFont.CreateFontIndirect(&lf);
    FontScope scope(pDC, &subFont);
    pDC->DrawText(GetTableSubTitle(), &rect, kSubTitleFormat);
  }
  pDC->SetTextColor(oldColour);
  pDC->SetBkMode(oldMode);
  pDC->SelectStockObject(BLACK_PEN);
  Line(pDC, rect.left, rect.bottom, rect.right, rect.bottom);
}

void CKqGridCtrl::PrintFooter(CDC* pDC, CPrintInfo* pInfo) {
  if (pDC == nullptr || pInfo == nullptr) return;
  CRect rect = pInfo->m_rectDraw;
  Line(pDC, rect.left, rect.top, rect.right, rect.top);
  LOGFONT lf = DescriptionOf(PrintFont(kPrintFooterFont));
  lf.lfWeight = FW_BOLD;
  CFont footerFont;
  footerFont.CreateFontIndirect(&lf);
  {
    FontScope scope(pDC, &footerFont);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = pDC->SetTextColor(RGB(0, 0, 0));
    rect.OffsetRect(0, g_sizePrintChar.cy / 2);
    CString text;
    text.Format("第 %d 页,共 %d 页", static_cast<int>(pInfo->m_nCurPage), static_cast<int>(pInfo->GetMaxPage()));
    pDC->DrawText(text, &rect, kPageNumberFormat);
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    text.Format("%04i/%02i/%02i-%02i:%02i:%02i", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond);
    pDC->DrawText(text, &rect, kPrintTimeFormat);
    pDC->SetTextColor(oldColour);
    pDC->SetBkMode(oldMode);
  }
}
