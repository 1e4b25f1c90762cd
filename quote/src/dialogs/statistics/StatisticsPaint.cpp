// The interval statistics' paint: the kept texts, the legend and the pie. Nothing here
// computes a value.
#include <cmath>

#include "dialogs/statistics/AreaStatisticsDlg.h"
#include "frame/KqChildFrame.h"

namespace {

// Slightly above pi, so a full turn computed with it ends a little past the start; DrawTickPie
// closes the last segment at the origin itself.
constexpr double kPi = 22.0 / 7.0;
// Colours and names share the index order of TickValues::percents; reorder all three together.
const COLORREF kColours[5] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 255, 255)};
const char* const kNames[5] = {"主买大单", "主买小单", "主卖大单", "主卖小单", "不明成交"};

}  // namespace

void CAreaStatisticsDlg::DrawTexts(CDC& dc, const kr::quote::stats::StaticTexts& texts) {
  for (const auto& [id, text] : texts) {
    CWnd* box = GetDlgItem(id);
    // The start and end texts are set as the controls' own window text; the others are drawn on
    // the dialog inside their control's rectangle. An id the template lacks is skipped.
    if (!box || (id == kStartText || id == kEndText)) {
      if (box) box->SetWindowText(text);
      continue;
    }
    CRect r;
    box->GetWindowRect(&r);
    ScreenToClient(&r);
    r.right -= 3;
    dc.DrawText(text, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
}

void CAreaStatisticsDlg::DrawLegend(CDC& dc) {
  CWnd* box = GetDlgItem(kLegend);
  if (!box) return;
  CRect r;
  box->GetWindowRect(&r);
  ScreenToClient(&r);
  kr::quote::stats::DrawTickLegend(dc, r, m_tick.percents);
}

void kr::quote::stats::DrawTickLegend(CDC& dc, const CRect& r, const int (&percents)[5]) {
  // A sample text fixes the width of the percentage column, so the numbers align on the right
  // whatever their digits.
  const CSize percent = dc.GetTextExtent("188%");
  int nameWidth = 0;
  for (const char* n : kNames) nameWidth = std::max(nameWidth, (int)dc.GetTextExtent(n).cx);
  int y = r.top;
  for (int i = 0; i < 5; ++i) {
    dc.TextOut(r.left, y, kNames[i]);
    CString p;
    p.Format("%d%%", percents[i]);
    CRect value(r.left + nameWidth + 2, y, r.left + nameWidth + 2 + percent.cx, y + percent.cy);
    dc.DrawText(p, &value, DT_RIGHT | DT_SINGLELINE);
    // A 9 pixel square centred in the row: with a text height of 15 it starts 3 pixels down.
    CRect square(value.right + 5, y + (percent.cy - 9) / 2, value.right + 14, y + (percent.cy - 9) / 2 + 9);
    dc.FillSolidRect(&square, kColours[i]);
    CBrush white(RGB(255, 255, 255));
    dc.FrameRect(&square, &white);
    y += percent.cy + 1;
  }
}

void CAreaStatisticsDlg::DrawPie(CDC& dc) {
  CWnd* box = GetDlgItem(kPie);
  if (!box) return;
  CRect r;
  box->GetWindowRect(&r);
  ScreenToClient(&r);
  kr::quote::stats::DrawTickPie(dc, r, m_tick.percents);
}

void kr::quote::stats::DrawTickPie(CDC& dc, CRect r, const int (&percents)[5]) {
  if (r.Width() > r.Height()) r.left = r.right - r.Height();
  else r.bottom = r.top + r.Width();
  const CPoint c = r.CenterPoint();
  const double radius = r.Width() / 2.0;
  CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* oldPen = dc.SelectObject(&pen);
  const CPoint origin(r.right, c.y);
  // Screen y grows downwards, so the sine is subtracted to make angles run counter-clockwise.
  auto at = [&](double angle, double rr) {
    return CPoint((int)std::lround(c.x + rr * std::cos(angle)), (int)std::lround(c.y - rr * std::sin(angle)));
  };
  // Found beforehand because trailing shares may be 0, and the segment that closes the circle must
  // be the last one drawn.
  int last = -1;
  for (int i = 0; i < 5; ++i)
    if (percents[i] > 0) last = i;
  int cumulative = 0;
  CPoint from = origin;
  for (int i = 0; i < 5; ++i) {
    const int p = percents[i];
    if (p <= 0) continue;
    const double start = cumulative * 2 * kPi / 100;
    cumulative += p;
    const double end = cumulative * 2 * kPi / 100;
    const CPoint to = i == last ? origin : at(end, radius);
    CBrush brush(kColours[i]);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Pie(&r, from, to);
    // The brush is deselected before it is destroyed at the end of the pass; this and the move of
    // from must come before the continue below.
    dc.SelectObject(oldBrush);
    from = to;
    CString label;
    label.Format("%d%%", p);
    const CSize size = dc.GetTextExtent(label);
    // The label needs a chord of twice its width. From 50% on the chord shrinks again, to nearly 0
    // at 100%, so those segments skip the test.
    const double chord = 2 * radius * std::sin((end - start) / 2);
    if (p < 50 && chord < 2.0 * size.cx) continue;
    const CPoint m = at((start + end) / 2, radius / 2);
    const int dx = m.x - c.x, dy = m.y - c.y;
    CPoint text;
    // Near the vertical the label is centred across the anchor and lies towards the middle;
    // otherwise it is centred in height and extends outwards.
    if (std::abs(dy) > std::abs(dx))
      text = CPoint(m.x - size.cx / 2, dy > 0 ? m.y - size.cy : m.y);
    else
      text = CPoint(dx < 0 ? m.x - size.cx : m.x, m.y - size.cy / 2);
    dc.TextOut(text.x, text.y, label);
  }
  dc.SelectObject(oldPen);
}

void CAreaStatisticsDlg::OnPaint() {
  // Created before the early return, since it is what validates the update region; without it
  // WM_PAINT would keep coming.
  CPaintDC dc(this);
  if (!m_pStock || !GetActiveChildFrame()) return;
  CFont* font = GetFont();
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  if (m_nTemplate == kBarTemplate) {
    if (m_bar.shown) DrawTexts(dc, m_bar.texts);
  } else if (m_tick.shown) {
    DrawTexts(dc, m_tick.texts);
    DrawLegend(dc);
    DrawPie(dc);
  }
  // The dialog's font goes out of the DC before dc is destroyed.
  if (oldFont) dc.SelectObject(oldFont);
}
