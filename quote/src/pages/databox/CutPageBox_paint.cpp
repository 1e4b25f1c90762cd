// Painting the data box: the page's background, the frame, and the rows of captions and
// values through one off-screen bitmap.
#include <KqBaseDC.h>
#include <KqView.h>
#include <MemDC.h>

#include "PublicData.h"
#include "pages/ViewCutPage.h"
#include "pages/databox/BoxRows.h"
#include "pages/databox/CutPageBox.h"

using namespace kr::quote::databox;

namespace {
// Chart setting colour ids.
constexpr short kBackground = 4;
constexpr short kCaption = 5;
constexpr short kLevel = 11;
constexpr short kVolume = 12;
constexpr short kAmount = 14;
constexpr short kTime = 15;
constexpr short kFrame = 21;
constexpr COLORREF kMonthDayColour = RGB(255, 255, 0);

// The fallback serves both when there are no chart settings and when the id has no entry.
COLORREF Colour(short id, COLORREF fallback) {
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data ? data->GetColorEntry(id) : nullptr;
  return c ? c->GetColor() : fallback;
}

COLORREF InvertedFrame() {
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data ? data->GetColorEntry(kFrame) : nullptr;
  return c ? c->GetInvertColor() : RGB(255, 255, 127);
}
}  // namespace

void CCutPageBox::PaintBox(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  CMemDC mem(pDC);
  // The cast reads the object itself, so it must go through LiveOwnerView and not the raw pointer.
  // Without a live cut page the setting's background colour fills the box.
  auto* page = dynamic_cast<CViewCutPage*>(LiveOwnerView());
  if (page)
    page->DrawBack(&mem, rc);
  else
    mem.FillSolidRect(&rc, Colour(kBackground, RGB(0, 0, 0)));
  const COLORREF edge = InvertedFrame();
  mem.Draw3dRect(&rc, edge, edge);
  mem.SetBkMode(TRANSPARENT);
  // A collapsed box gets just its background and edge. For an open one of 100 by 290 the rows get
  // left 2, top 3, right 95 and bottom 286.
  if (!(m_dwKind & kCollapsed)) {
    CRect rows = rc;
    rows.DeflateRect(3, 3);
    rows.OffsetRect(-1, 0);
    rows.right -= 1;
    rows.bottom -= 1;
    DrawBox(&mem, rows, 1, LinesDrawn(m_dwKind), 0);
  }
  // The chart settings hold no image list of the box's corner glyphs: the corner is bare.
}

void CCutPageBox::DrawBox(CDC* pDC, CRect rect, int, int nLines, int) {
  if (!pDC || nLines <= 0) return;
  CKqBaseDC dc(pDC);
  CFont* old = nullptr;
  if (CFont* font = BoxFont()) old = dc.SelectObject(font);
  dc.SetBkMode(TRANSPARENT);
  const float rowHeight = (float)rect.Height() / (float)nLines;
  for (int i = 0; i < nLines; ++i) {
    const int y = rect.top + (int)(i * rowHeight);
    const int pair = i / 2;
    if (i % 2 == 0) {
      dc.SetTextColor(Colour(kCaption, RGB(229, 229, 229)));
      dc.TextOut(rect.left + 1, y, CaptionOf(pair, m_dwKind));
      continue;
    }
    // A caller that gives fewer texts than lines leaves the rest empty.
    const CString text = pair < m_ayTexts.GetSize() ? m_ayTexts[pair] : CString();
    if (text.IsEmpty()) continue;
    const int right = rect.right + 2;
    int year = 0, monthDay = 0;
    // A date is drawn in two parts: 20240315 becomes 2024 and 0315, with the year set off to the
    // left by the width of the month-day so that the two join up.
    if (SplitDate(text, m_dwKind, year, monthDay)) {
      CString yearText, dayText;
      yearText.Format("%04d", year);
      dayText.Format("%04d", monthDay);
      const int dayWidth = dc.GetTextExtent(dayText).cx;
      CPublicData::DrawTextA(&dc, dayText, right, y, kMonthDayColour, 0, 1, 1, 1);
      CPublicData::DrawTextA(&dc, yearText, right - dayWidth, y, Colour(kTime, RGB(255, 255, 255)), 0, 1, 1, 1);
      continue;
    }
    // Prices look up no setting colour: -1 goes to DrawTextA as it is.
    COLORREF colour = (COLORREF)-1;
    switch (RoleOf(pair, m_dwKind)) {
      case ValueRole::Time: colour = Colour(kTime, RGB(255, 255, 255)); break;
      case ValueRole::Price: colour = (COLORREF)-1; break;
      case ValueRole::Volume: colour = Colour(kVolume, RGB(196, 196, 0)); break;
      case ValueRole::Amount: colour = Colour(kAmount, RGB(196, 196, 0)); break;
      case ValueRole::Plain: colour = Colour(kLevel, RGB(255, 255, 255)); break;
    }
    CPublicData::DrawTextA(&dc, text, right, y, colour, 0, 1, 1, 1);
  }
  // The former font goes back before the device context ends, so the shared settings font does not
  // stay selected in it.
  if (old) dc.SelectObject(old);
}
