// CCutTechAnalysis: what the page paints over its figures: the time strip's labels and
// the period box, the margin text, the cross-hair, and the bar the title rows describe.
#include <algorithm>

#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "KqBaseDC.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"

namespace {
constexpr COLORREF kPeriodBoxColour = 0x00FFFF;
constexpr COLORREF kPeriodTextColour = 0x1E1E1E;
constexpr int kTickLength = 5;

// The strip under the bottom figure's plot that carries the time axis.
CRect TimeStrip(CDrawTechKLine* bottom) {
  if (bottom == nullptr || bottom->GetLinear() == nullptr) return CRect();
  return bottom->GetLinear()->GetMarginRect(KQ_AXES_MARGIN_BOTTOM);
}
}  // namespace

void CCutTechAnalysis::Draw(CKqBaseDC* dc) {
  if (dc == nullptr) return;
  const bool drawingTool = m_pParentView != nullptr && m_pParentView->IsObjectStyle(0x8000);
  DrawBottom(dc);
  if (!drawingTool) DrawCursorLine(dc);
}

void CCutTechAnalysis::InvalMargin() {
  if (m_pParentView != nullptr) m_pParentView->InvalObject(this);
}

void CCutTechAnalysis::InvalObject(CKqView* view) {
  FollowNewestBar();
  CCutBase::InvalObject(view);
}

// Without a cursor the title rows speak of the newest bar on screen. The visible range is
// kept: a trader who scrolled back keeps the bars he looks at.
void CCutTechAnalysis::FollowNewestBar() {
  if (m_nCursor >= 0) return;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    AnalisysObjData* d = f != nullptr ? f->GetAnalisysData() : nullptr;
    if (d == nullptr || d->m_nDayCount <= 0) continue;
    const int last = std::min(d->m_nDayCount, f->GetLastPoint()) - 1;
    if (last >= f->GetFirstPoint() && last >= 0) f->SetCurrentPoint(last, nullptr, nullptr);
  }
}

void CCutTechAnalysis::DrawCursorLine(CDC* dc) {
  if (dc == nullptr || !m_nActive || m_nCursor < 0 || m_pKLine == nullptr || m_pBottom == nullptr) return;
  const int x = (int)m_pKLine->GetDataPos(m_nCursor);
  if (x < 0) return;
  CPoint pt(x, m_cFinance == 1 || m_cFinance == 2 ? -1 : m_nHorzLine);
  CCutBase::DrawCursorLine(dc, pt, pt.y >= 0);
}

// Dates under the bars: a label where a new month (day bars), year (longer bars) or time of
// day (minute bars) begins, never closer to the previous one than its own width, never
// under the period box or past the right axis.
void CCutTechAnalysis::DrawBottom(CKqBaseDC* dc) {
  if (dc == nullptr || m_pBottom == nullptr || !m_pBottom->IsShow()) return;
  CKqLinear<float>* axis = m_pBottom->GetLinear();
  const CRect strip = TimeStrip(m_pBottom);
  const CRect box = m_cFinance == 1 ? CRect() : GetPeriodRect();
  if (axis != nullptr && strip.Height() > 0 && m_pMainData != nullptr && m_pMainData->m_nDayCount > 0) {
    CFont* font = axis->GetFont(4);
    CFont* oldFont = font != nullptr ? dc->SelectObject(font) : nullptr;
    const COLORREF oldText = dc->SetTextColor(axis->GetTickTXTColor().m_lColor);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CPen pen(PS_SOLID, 1, axis->GetTickTXTColor().m_lColor);
    CPen* oldPen = dc->SelectObject(&pen);

    const CRect chart = m_pBottom->GetChartRect();
    int right = chart.right;
    int left = chart.left;
    if (!box.IsRectEmpty() && box.bottom > strip.top) {
      if (box.left > chart.left + chart.Width() / 2) right = std::min(right, (int)box.left);
      else left = std::max(left, (int)box.right);
    }
    const float cell = std::max(1.0f, m_pBottom->GetCellWidth());
    const int step = std::max(1, (int)(dc->GetTextExtent("12345", 5).cx / cell));
    const int last = std::min(m_pMainData->m_nDayCount, m_pBottom->GetLastPoint());
    int previousRight = -100000;
    for (int bar = std::max(0, m_pBottom->GetFirstPoint()); bar < last;) {
      CString text;
      const int start = GetNextFirstTime(bar, text);
      if (start < 0 || start >= last) break;
      bar = start + step;
      const int x = (int)m_pBottom->GetDataPos(start);
      const int width = dc->GetTextExtent(text, text.GetLength()).cx;
      if (x < left || x - previousRight < 4) continue;
      if (x + 2 + width > right) break;
      dc->MoveTo(x, strip.top);
      dc->LineTo(x, strip.top + kTickLength);
      dc->TextOut(x + 2, strip.top + 1, text, text.GetLength());
      previousRight = x + 2 + width;
    }
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    if (oldFont != nullptr) dc->SelectObject(oldFont);
  }

  if (!box.IsRectEmpty()) {
    dc->FillSolidRect(&box, kPeriodBoxColour);
    dc->Draw3dRect(&box, RGB(255, 255, 255), RGB(128, 128, 128));
    const COLORREF oldText = dc->SetTextColor(kPeriodTextColour);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect text = box;
    dc->DrawText(m_strPeriodName, m_strPeriodName.GetLength(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
  }
}

// The period name in the bottom figure's corner, for hosts that draw no period box.
void CCutTechAnalysis::DrawMarginText(CKqBaseDC* dc) {
  if (dc == nullptr || m_pBottom == nullptr || m_strPeriodName.IsEmpty()) return;
  CRect r = m_pBottom->GetRect();
  r.OffsetRect(0, -2);
  const bool leftAxis = m_pBottom->GetLinear() != nullptr && m_pBottom->GetLinear()->IsAxesStyle(KQ_AXES_VERT);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->DrawText(m_strPeriodName, m_strPeriodName.GetLength(), &r,
               DT_BOTTOM | DT_SINGLELINE | (leftAxis ? DT_LEFT : DT_RIGHT));
  dc->SetBkMode(oldMode);
}
