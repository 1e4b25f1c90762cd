/*
 * Wraps a device context so that pictures painted for the screen also print well on paper: colour,
 * pen, brush and fill calls pass a substitution step before they reach CDC. Nothing is substituted
 * unless m_bPrinting is set; then m_nColorPrint chooses between replacing colours throughout (0)
 * and replacing only black fills and white text or pens. The replacement pen and brush are static
 * and shared, so Init must run before they can take effect. The text output methods go straight to
 * GDI on m_hDC and rely on the colours already set there.
 */
#include "KqBaseDC.h"

COLORREF CKqBaseDC::m_clPrintBKColor = RGB(255, 255, 255);
COLORREF CKqBaseDC::m_clPrintTextColor = RGB(0, 0, 0);
CBrush* CKqBaseDC::m_pPrintBrush = nullptr;
CPen* CKqBaseDC::m_pPrintPen = nullptr;

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// CLR_INVALID marks a pen that is missing or cannot be read; its high byte is set, so it equals no
// RGB colour.
COLORREF PenColor(CPen* pPen) {
  LOGPEN lp{};
  if (pPen && pPen->GetSafeHandle() && pPen->GetLogPen(&lp)) return lp.lopnColor;
  return CLR_INVALID;
}

// Hatched and pattern brushes yield CLR_INVALID, so a colour print does not take them for a black
// fill.
COLORREF BrushColor(CBrush* pBrush) {
  LOGBRUSH lb{};
  if (pBrush && pBrush->GetSafeHandle() && pBrush->GetLogBrush(&lb) && lb.lbStyle == BS_SOLID) return lb.lbColor;
  return CLR_INVALID;
}
}  // namespace

int CKqBaseDC::Init() {
  // Deleting first lets a repeated call pick up changed print colours; on the first call both
  // pointers are null and delete does nothing.
  delete m_pPrintBrush;
  delete m_pPrintPen;
  m_pPrintBrush = new CBrush(m_clPrintBKColor);
  m_pPrintPen = new CPen(PS_SOLID, 1, m_clPrintTextColor);
  return 1;
}

CKqBaseDC::CKqBaseDC() = default;

CKqBaseDC::CKqBaseDC(CDC* dc) : m_bOwnsHandles(false) {
  if (!dc) return;
  m_hDC = dc->m_hDC;
  m_hAttribDC = dc->m_hAttribDC;
  m_bPrinting = dc->m_bPrinting;
}

CKqBaseDC::~CKqBaseDC() {
  // The borrowed handles belong to the wrapped context, which goes on painting.
  if (!m_bOwnsHandles) m_hDC = m_hAttribDC = nullptr;
}

BOOL CKqBaseDC::IsMonochromePrint() const { return m_bPrinting && m_nColorPrint == 0; }

bool CKqBaseDC::UsePrintBrush(COLORREF color) const {
  if (!m_pPrintBrush) return false;
  // In a colour print a solid brush of RGB(0, 0, 0) becomes the print brush, white by default,
  // while a red one stays red.
  return IsMonochromePrint() || (m_bPrinting && color == kBlack);
}

CGdiObject* CKqBaseDC::SelectStockObject(int nIndex) { return CDC::SelectStockObject(nIndex); }

CFont* CKqBaseDC::SelectObject(CFont* pFont) { return CDC::SelectObject(pFont); }

COLORREF CKqBaseDC::SetBkColor(COLORREF color) {
  return CDC::SetBkColor(IsMonochromePrint() ? m_clPrintBKColor : color);
}

COLORREF CKqBaseDC::SetTextColor(COLORREF color) {
  // White text would vanish on white paper, so even a colour print turns it into the print text
  // colour.
  if (m_bPrinting && (IsMonochromePrint() || color == kWhite)) color = m_clPrintTextColor;
  return CDC::SetTextColor(color);
}

CPen* CKqBaseDC::SelectObject(CPen* pPen) {
  if (m_bPrinting && m_pPrintPen && (IsMonochromePrint() || PenColor(pPen) == kWhite)) pPen = m_pPrintPen;
  return CDC::SelectObject(pPen);
}

CBrush* CKqBaseDC::SelectObject(CBrush* pBrush) {
  if (UsePrintBrush(BrushColor(pBrush))) pBrush = m_pPrintBrush;
  return CDC::SelectObject(pBrush);
}

void CKqBaseDC::FillRect(LPCRECT rect, CBrush* pBrush) {
  if (UsePrintBrush(BrushColor(pBrush))) pBrush = m_pPrintBrush;
  // A null brush may have been replaced just above; if not, nothing is painted.
  if (pBrush) CDC::FillRect(rect, pBrush);
}

void CKqBaseDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  // The same choice as UsePrintBrush, but made on plain colours, so it does not depend on Init.
  bool keep = !m_bPrinting || (m_nColorPrint != 0 && color != kBlack);
  CDC::FillSolidRect(rect, keep ? color : m_clPrintBKColor);
}

void CKqBaseDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

BOOL CKqBaseDC::FloodFill(int x, int y, COLORREF color) {
  return CDC::FloodFill(x, y, IsMonochromePrint() ? m_clPrintBKColor : color);
}

BOOL CKqBaseDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
  if (IsMonochromePrint() && m_pPrintBrush) pBrush = m_pPrintBrush;
  if (!pRgn || !pBrush) return FALSE;
  return CDC::FillRgn(pRgn, pBrush);
}

BOOL CKqBaseDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }

BOOL CKqBaseDC::RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }

BOOL CKqBaseDC::TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }

BOOL CKqBaseDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT dx) {
  return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, dx);
}

CSize CKqBaseDC::TabbedTextOut(int x, int y, LPCSTR text, int count, int tabs, LPINT stops, int origin) {
  LONG r = ::TabbedTextOutA(m_hDC, x, y, text, count, tabs, stops, origin);
  // The width comes in the low word and the height in the high word: 0x00100040 becomes 64 by 16.
  return CSize((short)LOWORD(r), (short)HIWORD(r));
}

int CKqBaseDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
  return ::DrawTextA(m_hDC, text, count, rect, format);
}

int CKqBaseDC::DrawTextEx(LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
  return ::DrawTextExA(m_hDC, text, count, rect, format, params);
}

BOOL CKqBaseDC::GrayString(CBrush* pBrush, BOOL(CALLBACK* output)(HDC, LPARAM, int), LPARAM data, int count, int x,
                           int y, int width, int height) {
  return ::GrayStringA(m_hDC, pBrush ? (HBRUSH)pBrush->GetSafeHandle() : nullptr, output, data, count, x, y, width,
                       height);
}

int CKqBaseDC::Escape(int escape, int count, LPCSTR input, LPVOID output) {
  return ::Escape(m_hDC, escape, count, input, output);
}
