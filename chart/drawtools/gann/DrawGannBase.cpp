// What both Gann diagrams share: the title bar, the zoom and the pan, the drag, the lazy
// layout and the colours of the settings.
#include "DrawGannBase.h"

#include <afxwin.h>

#include <algorithm>
#include <cstring>

#include "KqBaseDC.h"
#include "KqView.h"
#include "PublicData.h"

namespace {

// Holds the frame that the Gann diagrams build on. Draw stores the rectangle, refreshes the
// colours and calls the virtual CalcData, which lays out only when m_nCalc is 0. Changes of size
// or zoom clear that flag; panning does not, because m_nLeft and m_nTop are added when painting
// and when testing points. Mouse handlers turn a drag into pan, and a double click into the
// parameters or a selection. Colours and fonts come from the shared settings, with fallbacks.
constexpr short kBackColour = 4;
constexpr short kTextColour = 5;
constexpr short kLineColour = 18;
constexpr short kTitleFont = 2013;
constexpr short kChartFont = 2014;

COLORREF Entry(short id, COLORREF fallback) {
  CPublicData* settings = GetZetPublicData();
  const ColorProperty* c = settings != nullptr ? settings->GetColorEntry(id) : nullptr;
  return c != nullptr ? c->m_lColor : fallback;
}

CFont* FontEntry(short id) {
  CPublicData* settings = GetZetPublicData();
  FontProperty* f = settings != nullptr ? settings->GetFontEntry(id) : nullptr;
  return f != nullptr ? f->GetFont() : CPublicData::GetDefaultFont();
}

}  // namespace

CDrawGannBase::CDrawGannBase() {
  const CTime now = CTime::GetCurrentTime();
  // Date and time are packed as decimal digits: 21 March 2024 becomes 20240321 and 9:05:07 becomes
  // 90507.
  m_lDateTime = now.GetYear() * 10000 + now.GetMonth() * 100 + now.GetDay();
  m_lTime = now.GetHour() * 10000 + now.GetMinute() * 100 + now.GetSecond();
  TakeColours();
}

void CDrawGannBase::TakeColours() {
  m_clText = Entry(kTextColour, RGB(229, 229, 229));
  m_clBack = Entry(kBackColour, RGB(0, 0, 0));
  m_clLine = Entry(kLineColour, RGB(128, 0, 0));
}

CDrawGannBase::~CDrawGannBase() { delete m_pFont; }

// Takes ownership of the font and deletes the previous one, so a pointer got earlier from
// ChartFont may be dead afterwards. The equality test keeps a font from being deleted and then
// stored.
void CDrawGannBase::SetFont(CFont* font) {
  if (font == m_pFont) return;
  delete m_pFont;
  m_pFont = font;
}

// Without small, returns the font of the settings, which this object does not own. With small,
// returns a 12 by 4 copy kept in m_pFont and rebuilt only when height, width, weight or face
// differ, so repeated paints do not create a font each time. If the copy cannot be made, the
// settings' font is returned.
CFont* CDrawGannBase::ChartFont(int small, int normalWeight) {
  CFont* chart = FontEntry(kChartFont);
  if (!small) return chart;
  LOGFONT lf{};
  if (chart == nullptr || !chart->GetLogFont(&lf)) return chart;
  lf.lfHeight = 12;
  lf.lfWidth = 4;
  if (normalWeight) lf.lfWeight = FW_NORMAL;
  LOGFONT have{};
  if (m_pFont != nullptr && m_pFont->GetLogFont(&have) && have.lfHeight == lf.lfHeight && have.lfWidth == lf.lfWidth &&
      have.lfWeight == lf.lfWeight && std::strcmp(have.lfFaceName, lf.lfFaceName) == 0)
    return m_pFont;
  auto* font = new CFont;
  if (!font->CreateFontIndirect(&lf)) {
    delete font;
    return chart;
  }
  SetFont(font);
  return m_pFont;
}

int CDrawGannBase::SetCurSel(int, CPoint) { return 0; }

CString CDrawGannBase::GetTitle() { return "江恩分析工具"; }

POINT CDrawGannBase::GetCenterPoint() {
  const CPoint c = GetZoomRect().CenterPoint();
  return POINT{c.x + m_nLeft, c.y + m_nTop};
}

// A result of 0 tells the derived class to do its layout now; 1 means there is nothing to do. An
// empty client area leaves m_nCalc at 0, so the layout is tried again once there is room.
int CDrawGannBase::CalcData() {
  if (m_nCalc || m_rcClient.IsRectEmpty()) return 1;
  m_nCalc = 1;
  return 0;
}

void CDrawGannBase::DrawTitle(CDC* dc) {
  const CRect title(m_rcTitle);
  if (title.IsRectEmpty()) return;
  dc->FillSolidRect(title, m_clBack);
  CFont* old = dc->SelectObject(FontEntry(kTitleFont));
  CPublicData* settings = GetZetPublicData();
  const ColorProperty* back = settings != nullptr ? settings->GetColorEntry(kBackColour) : nullptr;
  const COLORREF oldText = dc->SetTextColor(back != nullptr ? back->GetInvertColor() : RGB(255, 255, 255));
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CRect text = title;
  text.left += 1;
  const CString caption = GetTitle();
  dc->DrawText(caption, caption.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  if (old != nullptr) dc->SelectObject(old);
  CPen pen(PS_DOT, 1, m_clLine);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->MoveTo(title.left, title.bottom - 1);
  dc->LineTo(title.right, title.bottom - 1);
  dc->SelectObject(oldPen);
}

void CDrawGannBase::SetRect(const CRect& rect) {
  m_rect = rect;
  // If the rectangle is lower than kTitleHeight, the title takes all of it and the client area is
  // left empty.
  m_rcTitle = CRect(rect.left, rect.top, rect.right, std::min<LONG>(rect.bottom, rect.top + kTitleHeight));
  m_rcClient = CRect(rect.left, m_rcTitle.bottom, rect.right, rect.bottom);
  if (m_rcClient.bottom < m_rcClient.top) m_rcClient.bottom = m_rcClient.top;
}

void CDrawGannBase::MoveTo(const CRect& rect, int resetPan, int resetZoom) {
  // Compare before SetRect overwrites m_rect, or a change of size would go unnoticed and the old
  // layout would stay.
  if (CRect(rect) != m_rect) m_nCalc = 0;
  SetRect(rect);
  if (resetPan) m_nLeft = m_nTop = 0;
  if (resetZoom && m_nZoom != kFullZoom) m_nZoom = kFullZoom, m_nCalc = 0;
}

// The cast to long selects the other overload; with an int this function would call itself without
// end.
int CDrawGannBase::SetZoom(int in) { return SetZoom((long)(m_nZoom + (in ? 1 : -1))); }

int CDrawGannBase::SetZoom(long zoom) {
  const int next = (int)std::clamp<long>(zoom, kMinZoom, kMaxZoom);
  // Zooming in at kMaxZoom or out at kMinZoom changes nothing, returns 0 and keeps the layout.
  if (next == m_nZoom) return 0;
  m_nZoom = next;
  m_nCalc = 0;
  return 1;
}

void CDrawGannBase::SetTextBKColor(COLORREF a, COLORREF b, COLORREF c, COLORREF d) {
  m_clCell[0] = a, m_clCell[1] = b, m_clCell[2] = c, m_clCell[3] = d;
}

void CDrawGannBase::DrawBackground(CDC* dc) { dc->FillSolidRect(m_rect, m_clBack); }

// Grows from the top left corner of the client area and leaves out the pan. Multiplying before
// dividing keeps fractional zooms: dividing first would cut m_nZoom / kFullZoom down to a whole
// number.
CRect CDrawGannBase::GetZoomRect() const {
  const CRect& c = m_rcClient;
  return CRect(c.left, c.top, c.left + c.Width() * m_nZoom / kFullZoom, c.top + c.Height() * m_nZoom / kFullZoom);
}

void CDrawGannBase::Redraw() {
  if (m_pParentView != nullptr) m_pParentView->InvalObject(this);
}

int CDrawGannBase::MouseDown(UINT, CPoint pt, jwRefMouseMsg*) {
  if (m_rcClient.PtInRect(pt) || m_pParentView != nullptr) {
    m_nDrag = 1;
    m_nLastX = pt.x, m_nLastY = pt.y;
  }
  return 1;
}

int CDrawGannBase::MouseDBDown(UINT, CPoint pt, jwRefMouseMsg*) {
  // A double click on the title opens the parameters; elsewhere the virtual SetCurSel decides what
  // it means.
  if (CRect(m_rcTitle).PtInRect(pt)) return SetParame();
  return SetCurSel(1, pt);
}

int CDrawGannBase::MouseUp(UINT, CPoint, jwRefMouseMsg*) {
  m_nDrag = 0;
  return 1;
}

int CDrawGannBase::MouseMove(UINT, CPoint pt, jwRefMouseMsg*) {
  if (!m_nDrag || m_pParentView == nullptr || m_pParentView->GethWnd() == nullptr) return 0;
  // Adds the step since the last event, not since the press: from (100,100) to (110,95) the pan
  // changes by +10 and -5. The last point must then move along, or the same distance would be
  // added again.
  m_nLeft += pt.x - m_nLastX;
  m_nTop += pt.y - m_nLastY;
  m_nLastX = pt.x, m_nLastY = pt.y;
  Redraw();
  return 1;
}

// Derived classes call this first, since their painting relies on the rectangles, colours and
// layout it prepares. The comparison has to come before SetRect.
void CDrawGannBase::Draw(CKqBaseDC* dc, CRect& rect) {
  if (CRect(rect) != m_rect) m_nCalc = 0;
  SetRect(rect);
  // A scheme chosen since the last paint shows at once.
  TakeColours();
  CalcData();
  (void)dc;
}
