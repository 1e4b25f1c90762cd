// CCutTechAnalysis: keys, mouse, menus, the cross-hair, zoom, the single-indicator view
// and the export of the visible bars (the data box in _box.cpp, drops in _drops.cpp).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "ChartMessages.h"
#include "CutTechAnalysis.h"
#include "DragObjManager.h"
#include "DrawLine.h"
#include "DrawTip.h"
#include "DrawTechKLine.h"
#include "KqBaseMainFrame.h"
#include "KqTools.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "TechAnalysisObj.h"
#include "evalcore/expression.h"

namespace {
// While this bit is set the keyboard owns the cross-hair: SetCursorPos stores the horizontal
// line's height, and MouseMove leaves that line alone and hides the value tip. The arrow keys in
// OnChar set it, and OnOpen toggles it.
constexpr int64_t kOptKeyboardCross = 0x200;
// Picks the axis margin that MouseMove tries first for the value tip. Menu commands 28737 and
// 28738 clear and set it.
constexpr int64_t kOptRightAxis = 0x100000;
constexpr UINT kCmdBack = 30002;  // "返回" of the chart menus
}  // namespace

namespace klinepage {

// The cycle runs 6, 7, 8, 9, 1, 2, 3, 4, 5 and back to 6. The default branch closes the ring for 5
// and also catches values outside it, so period 10 goes to 6 as well.
int NextPeriod(int period) {
  switch (period) {
    case 6: return 7;
    case 7: return 8;
    case 8: return 9;
    case 9: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    default: return 6;
  }
}

// Returns the level to apply, or -2 for no change. Level -1 goes to 7 whatever the step. Level 0
// with step -1 gives 0 again, except when finance is 1, where it gives -2; a step past the highest
// level also gives -2.
int ZoomStep(int level, int step, int finance) {
  if (level == -1) return 7;
  const int next = level + step;
  if (next >= 0 && next < klinelayout::kZoomLevels) return next;
  if (next == -1 && finance != 1) return 0;
  return -2;
}

}  // namespace klinepage

// A negative step first undoes the newest band zoom, and only with an empty zoom list does it
// change the level. The result is the largest magnitude the figures report from SetHoriCellWidth,
// or 0 if no level was applied; OnKey takes a positive result as a reason to request older bars.
int CCutTechAnalysis::ZoomInOut(int step, CKqView* view, int forced) {
  if (step < 0 && m_ayZoom.GetSize() > 0) {
    // The list owns its records. This one is taken off the list first but freed only after the
    // last figure has been given it, because the figures receive the pointer itself.
    ZoomInAndOutData* last = m_ayZoom[m_ayZoom.GetSize() - 1];
    m_ayZoom.RemoveAt(m_ayZoom.GetSize() - 1);
    for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) m_ayFigure[i]->ZoomByPoint(last);
    delete last;
    return 0;
  }
  const int next = klinepage::ZoomStep(m_nZoom, step, m_cFinance);
  if (next == -2) return 0;
  // Out of level 0 is level 0 again, applied: the figures then say how many bars they lack,
  // and Down asks for them.
  const bool belowFirst = m_nZoom == 0 && step == -1;
  // Setting the level already in force is skipped unless the caller forces it, so a forced call
  // with step 0 reapplies the current level.
  if (!forced && !belowFirst && next == m_nZoom) return 0;
  // The K-line figure can refuse the level. It is asked before m_nZoom changes, so a refusal
  // leaves the page and its figures at the old level.
  if (m_pKLine != nullptr && !m_pKLine->IsZoom(next)) return 0;
  m_nZoom = next;
  m_fScale[0] = m_fScale[1] = 1.0f;
  int most = 0;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    most = std::max(most, std::abs(m_ayFigure[i]->SetHoriCellWidth(next, view, nullptr, -1)));
  return most;
}

// Frees the undo records without telling the figures, so what they show stays as it is and a later
// zoom-out goes straight to the level change.
void CCutTechAnalysis::DeleteZoomList() {
  for (INT_PTR i = 0; i < m_ayZoom.GetSize(); ++i) delete m_ayZoom[i];
  m_ayZoom.RemoveAll();
}

// Besides virtual keys this takes the internal codes 1024 to 1026, whose arguments travel in a and
// b. A result of 1 means the key was consumed, and codes without a case go to the base class.
int CCutTechAnalysis::OnKey(UINT key, UINT a, UINT b) {
  CKqView* view = m_pParentView;
  // Sizes the request by GetLastTransDay and returns 0 without asking when that gives nothing
  // positive. The count is written to m_reqDay and m_nRequested is cleared before the request goes
  // out.
  auto moreHistory = [this]() {
    const int n = GetLastTransDay();
    if (n <= 0) return 0;
    m_reqDay.m_nDayCount = (uint16_t)n;
    m_nRequested = 0;
    RequestDayLineData(m_pStock, -1, 1, -1, 1, GetPacketIndex(1));
    return 1;
  };
  if (key == VK_RETURN) {
    KqCurKeyInfo* input = CKqBaseMainFrame::GetInput();
    // Typing 08 and Enter acts as F8. The input is emptied so the text is not used again, and only
    // the key is replaced: a and b still hold what came with Enter and are read by the F8 case
    // below.
    if (input != nullptr && input->GetText() == "08") {
      input->Empty();
      key = VK_F8;
    }
  }
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
      StockUserInfo* next = view != nullptr ? view->GetPrevNextStock(m_pStock, key == VK_NEXT ? 1 : 0) : nullptr;
      if (next == nullptr) return 0;
      SetStockInfo(next);
      if (m_cFinance == 1) CalcFinance();
      // In a multi-view the page changes its stock but does not send the request itself. The same
      // condition guards the request after a period change under F8.
      if (view != nullptr && !view->IsMultiView()) RequestData();
      return 1;
    }
    case VK_LEFT:
      moreHistory();
      return 1;
    case VK_UP:
      m_nHistoryGate = 1;
      // Raising -1 to 0 first keeps ZoomStep out of its special case: Up from -1 then asks for
      // level 1 instead of 7. Down makes no such correction, so from -1 it asks for level 7.
      if (m_nZoom < 0) m_nZoom = 0;
      ZoomInOut(1, view, 0);
      return 1;
    case VK_DOWN: {
      const int wanted = ZoomInOut(-1, view, 0);
      if (wanted > 0) moreHistory();
      return 1;
    }
    case VK_F1:
    case VK_F2: {
      if (view == nullptr || m_pMainData == nullptr) return 0;
      DetailBarsRecord rec{};
      rec.m_nPageType = 101;
      // The record refers to the page's own bar array and to the address of its count, not to
      // copies, so both belong to m_pMainData and last no longer than it does.
      rec.m_pBars = m_pMainData->m_pDay;
      rec.m_pCount = &m_pMainData->m_nDayCount;
      rec.m_pStock = m_pStock;
      view->SendMsg(GetOpenDetailReportMessage(), (LPARAM)&rec);
      return 1;
    }
    case VK_F8: {
      m_nReload = 1;
      // A caller that wants a particular period passes it in both a and b: 7 and 7 select period
      // 7. Unequal or zero values step to the next period in the cycle.
      const int period = a == b && a != 0 ? (int)a : klinepage::NextPeriod(m_nPeriod);
      SetAnaPeriod(period, nullptr, view, 1);
      if (view != nullptr && !view->IsMultiView()) RequestData();
      return 1;
    }
    case 1024: {
      // The two 32-bit arguments are the halves of one pointer, the low half in a and the high
      // half in b. Codes 3 and 4 are applied to the figures without being remembered, while code 5
      // only drops the undo list.
      auto* record = reinterpret_cast<ZoomInAndOutData*>((uintptr_t)a | ((uintptr_t)b << 32));
      if (record == nullptr) return 0;
      if (record->m_cCode == 3 || record->m_cCode == 4) {
        for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) m_ayFigure[i]->ZoomByPoint(record);
        InvalMargin();
      } else if (record->m_cCode == 5) {
        DeleteZoomList();
      }
      return 1;
    }
    case 1025: {
      auto* record = reinterpret_cast<ZoomInAndOutData*>((uintptr_t)a | ((uintptr_t)b << 32));
      if (record == nullptr) return 0;
      if (record->m_cCode == 1 || record->m_cCode == 2) {
        for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) m_ayFigure[i]->ZoomByPoint(record);
        // The record belongs to the sender, so the undo list keeps a heap copy that ZoomInOut or
        // DeleteZoomList frees later. Codes 1 and 2 are the ones that can be undone.
        m_ayZoom.Add(new ZoomInAndOutData(*record));
        InvalMargin();
      }
      return 1;
    }
    case 1026:
      // The pane count must arrive equal in a and b, as the period does for F8; otherwise the
      // message is refused with 0.
      if (a == b && a != 0) return UnionChart((int)a);
      return 0;
    default:
      return CCutBase::OnKey(key, a, b);
  }
}

// The key passes through three stages: the swallowed character of a stepping key, then the current
// figure, then the page's own keys. Keys that move the cross-hair only compute a bar in the
// switch; the move itself happens once, at the end.
int CCutTechAnalysis::OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) {
  // The remembered character is cleared on entry whatever the key is, so it can suppress only the
  // very next call. A later, separately typed character of the same kind is then handled normally.
  const char stepChar = m_cStepChar;
  m_cStepChar = 0;
  if (stepChar != 0 && key == (UINT)(unsigned char)stepChar) return 1;
  if (m_pCurrent != nullptr && m_pCurrent->OnChar(key, repeat, flags, view)) return 1;
  if (m_ayData.GetSize() == 0) AfxThrowInvalidArgException();
  const int bars = m_pMainData != nullptr ? m_pMainData->m_nDayCount : 0;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  // Kept from before the move, so that the end of the method can tell whether moving the cursor
  // scrolled the chart.
  const int firstVisible = m_pKLine != nullptr ? m_pKLine->GetFirstPoint() : 0;
  int bar = m_nCursor;
  bool moved = false;
  switch (key) {
    case VK_RIGHT:
    case VK_LEFT: {
      if (bars <= 0 || m_pKLine == nullptr) return 0;
      if (!m_nActive || m_nCursor < 0) {
        GetZetPublicData()->AddStyle(kOptKeyboardCross);
        // The start lies one step outside the visible range, so the step below lands on its edge.
        // With first point 100 and last point 180, Right starts at 99 and lands on 100, while Left
        // starts at 180 and lands on 179.
        bar = key == VK_RIGHT ? firstVisible - 1 : std::min(bars, m_pKLine->GetLastPoint());
        CCutBase::Active(1);
        m_nActive = 1;
      }
      if (key == VK_LEFT && bar <= 0 && firstVisible == 0) return 1;
      // With Ctrl held the cursor jumps a quarter of the visible cells, so 80 cells give 20 bars.
      // The minimum of 1 keeps the key working when fewer than four cells are shown.
      const int step = ctrl ? std::max(1, m_pKLine->GetHoriCellNum() / 4) : 1;
      bar = std::clamp(bar + (key == VK_RIGHT ? step : -step), 0, bars - 1);
      moved = true;
      break;
    }
    case VK_HOME:
      // Without an active cross-hair Home and End change the indicator instead of the bar. With
      // one, they go to the edge of the visible range, or with Ctrl to the first or last loaded
      // bar.
      if (!m_nActive) return StepIndicator(0, view);
      bar = ctrl ? 0 : firstVisible;
      moved = true;
      break;
    case VK_END:
      if (!m_nActive) return StepIndicator(1, view);
      // GetLastPoint is one past the last visible bar, hence the subtraction. With no bars loaded
      // Ctrl+End yields -1, which the range check after the switch turns away.
      bar = ctrl ? bars - 1 : std::max(0, (m_pKLine != nullptr ? m_pKLine->GetLastPoint() : bars) - 1);
      moved = true;
      break;
    case VK_DELETE:
      m_pAddStockBuf = nullptr;
      if (IsHaveAddStock() && !m_cIndexOverlay) DeleteAllAddPKLine();
      // Deleting shrinks m_ayFigure while it is being walked. Going from the end keeps the lower
      // indexes valid, and the check inside the loop covers a deletion that took out more than one
      // figure.
      for (INT_PTR i = m_ayFigure.GetSize() - 1; i >= 0; --i) {
        if (i >= m_ayFigure.GetSize()) continue;
        CTechAnalysisObj* t = m_ayFigure[i]->GetTechAnaObj();
        if (t != nullptr && (t->GetNameProperty()->m_wStyle & 0x0E)) DeleteDrag((long)m_ayFigure[i]->GetID(), 0);
      }
      return 1;
    case VK_ESCAPE:
      // Escape undoes one thing per press: the view's 0x8000 mode, then the newest band zoom, then
      // the cross-hair. With none of them left it returns 0, so the caller can see that the key
      // did nothing here.
      if (view != nullptr && view->IsObjectStyle(0x8000)) {
        view->RemoveObjectStyle(0x8000, 0);
        return 1;
      }
      if (m_ayZoom.GetSize() > 0) {
        ZoomInOut(-1, view, 0);
        return 1;
      }
      if (m_nActive) {
        Active(0);
        return 1;
      }
      return 0;
    case VK_SPACE:
      return 1;
    // The keys, not their characters: '.' shares its code with Delete. The character that
    // follows a stepping key is swallowed above.
    case VK_MULTIPLY:
    case VK_DECIMAL:
    case VK_OEM_PERIOD:
      m_cStepChar = key == VK_MULTIPLY ? '*' : '.';
      StepIndicator(1, view);
      return 1;
    case VK_DIVIDE:
    case VK_OEM_2:
      m_cStepChar = '/';
      StepIndicator(0, view);
      return 1;
    default:
      return CCutBase::OnChar(key, repeat, flags, view);
  }
  // The bar is checked against the loaded count before it indexes m_pDay. The close price gives
  // the cross-hair its height, and y stays -1 when there is no K-line figure to convert it.
  if (moved && bar >= 0 && bar < bars) {
    const StockDay& day = m_pMainData->m_pDay[bar];
    int y = -1;
    if (m_pKLine != nullptr) {
      CDoublePoint value{(double)bar, (double)day.m_lClosePrice};
      y = m_pKLine->ValueToDoc(value, nullptr).y;
    }
    SetCursorPos(bar, y, view);
    if (m_pKLine != nullptr && m_pKLine->GetFirstPoint() != firstVisible) InvalMargin();
  }
  return 1;
}

// On an unchanged bar only the line's height and the data box are refreshed; a new bar is passed
// to the figures as their current point. The height is stored only in keyboard mode, so in other
// modes y has no effect.
void CCutTechAnalysis::SetCursorPos(int bar, int y, CKqView* view) {
  if (bar == m_nCursor) {
    if (GetZetPublicData()->IsStyle(kOptKeyboardCross)) m_nHorzLine = y;
    UpdateStockBox();
    return;
  }
  // A nonzero state is kept as it is, including the -1 that OnOpen leaves when it switches the
  // cross-hair off.
  m_nActive = m_nActive ? m_nActive : 1;
  m_nCursor = bar;
  if (GetZetPublicData()->IsStyle(kOptKeyboardCross)) m_nHorzLine = y;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) m_ayFigure[i]->SetCurrentPoint(bar, view, nullptr);
  UpdateStockBox();
}

namespace {
// The strip under the bottom figure's plot that carries the time axis.
CRect TimeStripOf(CDrawTechKLine* f) {
  // Without a figure or its axes the result is an empty rectangle, which contains no point, so
  // callers can hit-test it without checking for null.
  return f != nullptr && f->GetLinear() != nullptr ? f->GetLinear()->GetMarginRect(KQ_AXES_MARGIN_BOTTOM) : CRect();
}
// Price-pane kinds (candles, price lines) stay where they are when pressed.
bool Draggable(CDrawTechKLine* f) {
  CTechAnalysisObj* t = f != nullptr ? f->GetTechAnaObj() : nullptr;
  return t != nullptr && (t->GetNameProperty()->m_wStyle & 0x0E) == 0;
}
}  // namespace

// The qualifier's code works in both directions: it tells the figure where the press fell and
// comes back saying what the figure did. m_pCurrent is set to the pressed figure, and later keys
// and handle calls go to it.
int CCutTechAnalysis::MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  // A shown figure whose selected drawing lies under the point takes the press before the
  // figure the point is in (an overlay holds the K-line figure's rectangle); the others let
  // their selection go unless the press falls on it. What a press selected last time (a
  // figure, its indicator line, an axis line) is let go first; this press selects anew.
  RemoveSelectedStyle();
  CDrawTechKLine* hit = nullptr;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize() && hit == nullptr; ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    if (f != nullptr && f->IsShow() && f->m_pSelectedObj != nullptr &&
        f->m_pSelectedObj->HitTest(pt, m_pParentView, 0, flags) != 0)
      hit = f;
  }
  if (hit == nullptr) hit = FigureFromPoint(pt);
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    if (f != nullptr && f != hit) f->CancelSelected(flags, pt, msg);
  }
  if (hit == nullptr) return CCutBase::MouseDown(flags, pt, msg);
  m_pCurrent = hit;
  jwRefMouseMsg own;
  if (msg == nullptr) msg = &own;
  // Code 17 marks a press on the time strip and 1 a press elsewhere. It is overwritten here
  // whatever the caller had stored.
  msg->m_cCode = m_pBottom != nullptr && TimeStripOf(m_pBottom).PtInRect(pt) ? 17 : 1;
  const int handled = hit->MouseDown(flags, pt, msg);
  const int code = msg->m_cCode;
  // Code 19 ends the press at once with no repaint, whereas 14 and 15 repaint the page first.
  if (code == 19) return 1;
  if (code == 14 || code == 15) {
    InvalObject(m_pParentView);
    return 1;
  }
  if (handled) {
    InvalObject(m_pParentView);
    // DragObj runs until the button is released and may delete or move the figure, so hit must not
    // be used after it. The press counts as handled whether or not the drag did something.
    if (Draggable(hit) && DragObj(hit->GetID(), flags, pt)) return 1;
    return 1;
  }
  // A press in the axis margin makes the figure active; the price pane hands it to the
  // bottom figure, whose strip carries the period.
  const CRect chart = hit->GetChartRect();
  if (pt.x < chart.left || pt.x >= chart.right) {
    SetActive(GetDragObjManager(hit) == GetFristDragObjManager(0) && m_pBottom != nullptr ? m_pBottom : hit);
  }
  InvalObject(m_pParentView);
  return 0;
}

// Updates the two axis tips first, for whatever lies under the pointer, and only then offers the
// move to the figures. A result of 1 means a figure took it and the tip texts were refreshed from
// that figure's indicator.
int CCutTechAnalysis::MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  // A simulated move is marked by passing this page's own address, cut down to a UINT, as the
  // flags. Such a move leaves the horizontal line where it was.
  const bool simulated = flags == (UINT)(uintptr_t)this;
  // The time of the bar under the pointer, on the time strip's tip.
  if (m_pBottom != nullptr && m_pMainData != nullptr && m_pMainData->m_nDayCount > 0) {
    const int bar = m_pBottom->GetHoriPos(pt, 1);
    CString time;
    // A pointer outside the loaded bars leaves the text empty, and an empty text hides the tip
    // below.
    if (bar >= 0 && bar < m_pMainData->m_nDayCount) {
      time.Format("%lu", (unsigned long)(uint32_t)m_pMainData->m_pDay[bar].m_lDate);
      FormatTip(time);
    }
    m_tip.m_strTime = time;
    if (CDrawTip* tip = GetHorTip()) {
      if (time.IsEmpty()) {
        tip->ShowObject(FALSE, m_pParentView);
      } else {
        const CRect strip = TimeStripOf(m_pBottom);
        // Near the right end the tip flips to the left of the pointer. With the strip ending at
        // 800, a pointer at 750 puts the tip at 660, because 750 + 90 exceeds 800; a pointer at
        // 700 leaves it at 700.
        const int x = pt.x + 90 > strip.right ? pt.x - 90 : pt.x;
        tip->MoveTo(CRect(x, strip.top, x + 500, strip.bottom), m_pParentView);
        tip->SetText(time);
        tip->ShowObject(TRUE, m_pParentView);
        tip->InvalObject(m_pParentView);
      }
    }
  }
  // The value at the pointer's height, in the axis margin beside the pane under it; the
  // keyboard's cross-hair has its own line and no such tip.
  if (CDrawTip* tip = GetVerTip()) {
    CDrawTechKLine* under = FigureFromPoint(pt);
    const bool keyboard = GetZetPublicData()->IsStyle(kOptKeyboardCross) != 0;
    // The margin doubles as the show flag. It stays empty in keyboard mode, outside the figures,
    // or when the axis has no text for this height, and an empty margin hides the tip.
    CRect margin;
    if (!keyboard && under != nullptr && under->GetLinear() != nullptr &&
        under->GetLinear()->GetTipText(&m_tip, 0, pt) && !m_tip.m_strValue.IsEmpty()) {
      // The side the settings name, or the other one when the figure has no margin there.
      const bool right = GetZetPublicData()->IsStyle(kOptRightAxis) != 0;
      margin = under->GetLinear()->GetMarginRect(right ? KQ_AXES_MARGIN_RIGHT : KQ_AXES_MARGIN_LEFT);
      if (margin.Width() <= 0)
        margin = under->GetLinear()->GetMarginRect(right ? KQ_AXES_MARGIN_LEFT : KQ_AXES_MARGIN_RIGHT);
    }
    if (margin.Width() > 0) {
      tip->MoveTo(CRect(margin.left, pt.y - 9, margin.right, pt.y + 9), m_pParentView);
      tip->SetText(m_tip.m_strValue);
      tip->ShowObject(TRUE, m_pParentView);
      tip->InvalObject(m_pParentView);
    } else {
      tip->ShowObject(FALSE, m_pParentView);
    }
  }
  // A height of -1 stands for no horizontal line. A real mouse move clears the line unless the
  // keyboard cross-hair owns it.
  if (!simulated && !GetZetPublicData()->IsStyle(kOptKeyboardCross)) m_nHorzLine = -1;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    if (!f->IsShow() || !f->GetRect().PtInRect(pt)) continue;
    // Figures in one pane can share a rectangle, so a figure that declines the move does not end
    // the search; the next one under the pointer is asked.
    if (!f->MouseMove(flags, pt, msg)) continue;
    if (CTechAnalysisObj* t = f->GetTechAnaObj()) {
      CExpression* e = t->GetExpress();
      m_tip.m_strText.Format("%s", e != nullptr ? (const char*)e->GetDescribe() : "");
      m_tip.m_strTitle.Format("%s 智能提示", (const char*)t->GetName());
    }
    return 1;
  }
  return 0;
}

// A double click on an indicator shows it alone under the price pane; another brings the
// panes put aside back.
int CCutTechAnalysis::ShowsBarInEditor(CPoint pt) {
  // Works only while the data editor's window is visible. The K-line figure must exist, since it
  // is used without a check; MouseDBDown calls this only after the click has hit that figure.
  if (s_pDataEditor == nullptr || !::IsWindowVisible(s_pDataEditor->GetSafeHwnd()) || m_pMainData == nullptr)
    return 0;
  const int bar = m_pKLine->PointInDrawKLine(pt, 0);
  if (bar < 0 || bar >= m_pMainData->m_nDayCount) return 0;
  // The editor shows the bar under the cursor: the one double-clicked.
  SetCursorPos(bar, pt.y, m_pParentView);
  s_pDataEditor->SendMessage(JW_USER_COMPILEDATA, 0, reinterpret_cast<LPARAM>(this));
  return 1;
}

// The figure under the pointer gets the double click first, then the data editor for the K-line.
// What remains toggles the single-indicator view, and a non-empty m_aySavedPanes is the mark that
// this view is on.
int CCutTechAnalysis::MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  CDrawTechKLine* hit = FigureFromPoint(pt);
  if (hit != nullptr && hit->MouseDBDown(flags, pt, msg)) return 1;
  if (hit != nullptr && hit == m_pKLine && ShowsBarInEditor(pt)) return 1;
  if (hit != nullptr) m_pCurrent = hit;
  if (m_pCurrent == nullptr || m_pCurrent == m_pKLine) return 0;
  CArray<PaneDescription*, PaneDescription*> panes;
  if (m_aySavedPanes.GetSize() > 0) {
    for (INT_PTR i = 0; i < m_aySavedPanes.GetSize(); ++i) {
      auto* d = new PaneDescription;
      d->name = m_aySavedPanes[i];
      panes.Add(d);
    }
    // Clearing the saved names is what ends the single view: the next double click then finds the
    // list empty and puts the panes aside again.
    m_aySavedPanes.RemoveAll();
  } else {
    // Starts at pane 1 because UnionChart builds the price pane itself. Only the first figure of a
    // pane is saved by name, so indicators joined to it are not brought back.
    for (INT_PTR p = 1; p < m_ayPane.GetSize(); ++p)
      if (auto* f = dynamic_cast<CDrawTechKLine*>(m_ayPane[p]->GetFirst()))
        if (f->GetTechAnaObj() != nullptr) m_aySavedPanes.Add(f->GetTechAnaObj()->GetName());
    auto* d = new PaneDescription;
    d->name = m_pCurrent->GetTechAnaObj() != nullptr ? m_pCurrent->GetTechAnaObj()->GetName() : CString();
    panes.Add(d);
  }
  // Mode 1 tells UnionChart to leave m_aySavedPanes alone, without which the way back would be
  // lost. The descriptions stay owned here and are freed after the call, which copies the names
  // out of them.
  const int r = UnionChart(&panes, 1);
  for (INT_PTR i = 0; i < panes.GetSize(); ++i) delete panes[i];
  return r;
}

// Rebuilds the chart from nothing: figures and overlays go, the fixed price pane is created, and
// one pane follows per description. The loaded bars are then fed to the new figures, so the layout
// changes without a new data request.
int CCutTechAnalysis::UnionChart(CArray<PaneDescription*, PaneDescription*>* panes, int mode) {
  if (panes == nullptr) return 0;
  if (mode != 1) m_aySavedPanes.RemoveAll();
  DeleteAllAddPKLine();
  while (m_ayFigure.GetSize() > 0) {
    const INT_PTR before = m_ayFigure.GetSize();
    DeleteDrag((long)m_ayFigure[0]->GetID(), 2);
    // Leaves the loop if DeleteDrag removed nothing, which would otherwise make it run forever on
    // the same first figure.
    if (m_ayFigure.GetSize() == before) break;
  }
  // The figures behind these pointers have just been deleted. A null m_pKLine also tells the loop
  // below that the next figure created becomes the K-line.
  m_pKLine = m_pBottom = nullptr;
  std::vector<std::vector<CString>> layout{{"KLINE", "MA", "净值"}};
  for (INT_PTR i = 0; i < panes->GetSize(); ++i) {
    std::vector<CString> names{(*panes)[i]->name};
    for (INT_PTR j = 0; j < (*panes)[i]->more.GetSize(); ++j) names.push_back((*panes)[i]->more[j]);
    layout.push_back(names);
  }
  CDrawTechKLine* last = nullptr;
  for (size_t p = 0; p < layout.size(); ++p) {
    CDrawTechKLine* first = nullptr;
    for (const CString& name : layout[p]) {
      if (name.IsEmpty()) continue;
      DWORD id = 0;
      if (m_pKLine == nullptr) id = kKLineId;
      else if (name == "净值") id = kNetValueId;
      CDrawTechKLine* f = AddKLine(name, m_pMainData, id, p + 1 < layout.size() ? 1 : 0, 1, 0, nullptr);
      if (f == nullptr) continue;
      if (m_pKLine == nullptr) {
        m_pKLine = f;
        if (m_pMainData != nullptr) m_pMainData->m_pPKLine = f;
      }
      if (id == kNetValueId) f->ShowObject(IsNetValue(), nullptr);
      // The first figure created for a pane stands for it. Later names are created as figures of
      // their own and then joined to the first by ResetArrange.
      if (first == nullptr) first = f;
      else {
        f->SetSingle(true);
        ResetArrange((long)f->GetID(), (long)first->GetID(), 0);
      }
      last = first;
    }
  }
  m_pBottom = last;
  if (last != nullptr) SetActive(last);
  if (m_pMainData != nullptr)
    for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
      // New figures start without bars, so the whole loaded range is handed to them, and the
      // newest bar becomes their current point.
      OnUpdateRecord load{0, m_pMainData->m_nDayCount, 0, m_pMainData->m_pDay};
      m_ayFigure[i]->OnUpdate(&load, m_pParentView, 0);
      m_ayFigure[i]->SetCurrentPoint(m_pMainData->m_nDayCount - 1, m_pParentView, nullptr);
    }
  m_nActive = 0;
  if (m_pParentView != nullptr) {
    // The view still lists the objects of the old layout, so its list is emptied and filled again
    // from this page. Resizing comes last, when the new panes are in place.
    m_pParentView->RemoveAllObj();
    AddObjToView(m_pParentView, 1);
  }
  ResetFirstMarks();
  ReSize(m_rect, m_pParentView, 0);
  return 1;
}

// Adjusts the number of panes and keeps those that fit, unlike the overload above. It returns 0
// when the count is already right or there are fewer default indicators than panes wanted.
int CCutTechAnalysis::UnionChart(int paneCount) {
  if (paneCount == GetPaneCount()) return 0;
  CMapVariabile* defaults = GetZetPublicData()->GetDefTechAnalysis();
  if (defaults == nullptr || defaults->GetCount() < paneCount) return 0;
  DeleteAllAddPKLine();
  // Panes are removed from the bottom up. The loop stops at a pane led by the K-line or by
  // something that is not a figure, so the price pane survives even a count of 0.
  while (GetPaneCount() > paneCount) {
    CDragObjManager* pane = m_ayPane[m_ayPane.GetSize() - 1];
    auto* f = dynamic_cast<CDrawTechKLine*>(pane->GetFirst());
    if (f == nullptr || f == m_pKLine) break;
    DeleteDrag((long)f->GetID(), 0);
  }
  // Adds default indicators from the start of the list until the count is reached. The bound on i
  // ends the loop even if some names are empty or produce no pane.
  for (int i = 0; GetPaneCount() < paneCount && i < defaults->GetCount(); ++i) {
    CString name = GetZetPublicData()->GetDefTech(i);
    if (!name.IsEmpty()) AddKLine(name, m_pMainData, 0, 1, 1, 0, nullptr);
  }
  ReSize(m_rect, m_pParentView, 0);
  return 1;
}

// Takes over obj: the figure has it on success, and on failure it is deleted here, so the caller
// must not use it after a result of 0. Without a figure argument the target is m_pDefTarget, then
// the figure from GetPKTechObj.
int CCutTechAnalysis::SetAnaTechObj(CTechAnalysisObj* obj, CKqView* view, CDrawTechKLine* figure) {
  if (obj == nullptr) return 0;
  if (figure == nullptr) figure = m_pDefTarget != nullptr ? m_pDefTarget : GetPKTechObj();
  if (figure == nullptr || !figure->SetTechAnaObj(obj, view, m_nPriceUnit, m_nPriceDecimal)) {
    delete obj;
    return 0;
  }
  if (figure->IsVol()) figure->SetDivide(m_nVolumeDivisor, 0, 0);
  SetActive(figure);
  return 1;
}

// Prefers the current figure, as long as it lies outside the price pane, and otherwise takes the
// first shown indicator outside it. The result is null when the price pane is the only one with
// indicators.
CDrawTechKLine* CCutTechAnalysis::GetIndicatorFigure() {
  CDragObjManager* pricePane = GetFristDragObjManager(0);
  CDrawTechKLine* current = GetPKTechObj();
  if (current != nullptr && GetDragObjManager(current) != pricePane) return current;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    if (f != m_pKLine && f->IsShow() && f->GetTechAnaObj() != nullptr && GetDragObjManager(f) != pricePane) return f;
  }
  return nullptr;
}

// Replaces the indicator in place: the default list gives the neighbour of the current name, a
// fresh object is made for it, and SetAnaTechObj takes ownership. Nothing changes when there is no
// figure, no next name or no object.
int CCutTechAnalysis::StepIndicator(int forward, CKqView* view) {
  CDrawTechKLine* figure = GetIndicatorFigure();
  if (figure == nullptr || figure->GetTechAnaObj() == nullptr) return 0;
  const CString name = GetZetPublicData()->GetNextDefTech(figure->GetTechAnaObj()->GetName(), forward);
  if (name.IsEmpty()) return 0;
  CTechAnalysisObj* obj = CTechAnalysisObj::GetTechAnalysisObj(name, 0);
  if (obj == nullptr) return 0;
  obj->UpDate(name, 1);
  return SetAnaTechObj(obj, view, figure);
}

int CCutTechAnalysis::SetAnaTechObjEx(const CString& name, CKqView* view) {
  int done = 0;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    if (f != m_pKLine && !f->IsStyle(0x40000)) continue;
    // A figure that accepts an indicator keeps it, so a separate object is made per figure and
    // deleted if refused. The targets are the K-line and figures with style 0x40000, and the
    // result counts those changed.
    CTechAnalysisObj* obj = CTechAnalysisObj::GetTechAnalysisObj(name, 0);
    if (obj == nullptr) {
      CKqTools::WriteError(CString("模块：ZuveVodeViv  文件：CutTechAnalysisData 行：0 \r\n\t\t\t描述：内存分配错误"), nullptr);
      continue;
    }
    obj->UpDate(name, 0);
    if (f->SetTechAnaObj(obj, view, m_nPriceUnit, m_nPriceDecimal)) ++done;
    else delete obj;
  }
  return done;
}

// The page answers its own commands first. The rest go to the figure under the last right click,
// or, if there was none, to the shown figures in turn until one returns nonzero.
long CCutTechAnalysis::MenuMsg(UINT msg, LPARAM lParam) {
  switch (msg) {
    case 28716:
      return m_pParentView != nullptr ? m_pParentView->SendMsg(msg, lParam) : 0;
    case 28722:
      return DeleteDrag(m_pRTarget != nullptr ? (long)m_pRTarget->GetID() : -2, 0);
    case 28724: return SetAnaTechObjEx("KLINE", m_pParentView);
    case 28725: return SetAnaTechObjEx("CLOSE", m_pParentView);
    case 28726: return SetAnaTechObjEx("BAR", m_pParentView);
    case 28727: return SetAnaTechObjEx("TWR", m_pParentView);
    case 28728: return SetAnaTechObjEx("CNDEQV", m_pParentView);
    case 28732:
    case 28733:
    case 28734:
    case 28736:
    case 28744:
      return AxisCommand(msg);
    case 28737:
      GetZetPublicData()->RemoveStyle(kOptRightAxis);
      return 1;
    case 28738:
      GetZetPublicData()->AddStyle(kOptRightAxis);
      return 1;
    case 28729: {
      // The editor may have been closed since the last use. A pointer whose window no longer
      // exists is dropped, so that a new editor is made below.
      if (s_pDataEditor != nullptr && !::IsWindow(s_pDataEditor->GetSafeHwnd())) s_pDataEditor = nullptr;
      if (s_pDataEditor == nullptr && m_pParentView != nullptr) {
        // Pointer-wide fields: the slot the editor clears when it goes, and the page; the
        // view leaves the editor it made in the slot's field.
        intptr_t record[8] = {};
        record[2] = reinterpret_cast<intptr_t>(&s_pDataEditor);
        record[3] = reinterpret_cast<intptr_t>(this);
        if (m_pParentView->SendMsg(28729, reinterpret_cast<LPARAM>(record)))
          s_pDataEditor = reinterpret_cast<CWnd*>(record[2]);
      }
      if (s_pDataEditor != nullptr) {
        HWND editor = s_pDataEditor->GetSafeHwnd();
        if (::IsIconic(editor)) ::ShowWindow(editor, SW_RESTORE);
        ::SetWindowPos(editor, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        s_pDataEditor->SetFocus();
      }
      return 1;
    }
    case 28742:
    case 28743: {
      if (m_pKLine == nullptr) return 0;
      const int quarter = std::max(1, m_pKLine->GetHoriCellNum() / 4);
      for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
        CDrawTechKLine* f = m_ayFigure[i];
        AnalisysObjData* d = f->GetAnalisysData();
        const int count = d != nullptr ? d->m_nDayCount : 0;
        if (count <= 0) continue;
        // Moves a quarter of the visible cells beyond the edge. With 80 cells showing bars 100 to
        // 179, command 28742 aims at bar 80 and 28743 at bar 199. The target is clamped to the
        // figure's own bar count, which can differ between figures.
        const int to = msg == 28742 ? f->GetFirstPoint() - quarter : f->GetLastPoint() - 1 + quarter;
        f->SetCurrentPoint(std::clamp(to, 0, count - 1), m_pParentView, nullptr);
      }
      // The points just moved are what the titles show: no following of the newest bar.
      CCutBase::InvalObject(m_pParentView);
      return 1;
    }
    case 29242:
    case 29243: {
      auto* menu = reinterpret_cast<CMenu*>(lParam);
      if (menu == nullptr) return 0;
      static const char* const kSpecial[] = {"MA", "EXPMA", "BOLL", "SAR", "BBI"};
      CDragObjManager* pane = GetFristDragObjManager(0);
      for (int i = 0; i < 5; ++i) {
        bool shown = false;
        // An indicator is ticked only if a shown figure of the price pane carries its name.
        // Without a price pane the loop does not run and the five items are unticked.
        for (int k = 0; pane != nullptr && k < pane->GetCount(); ++k)
          if (auto* f = dynamic_cast<CDrawTechKLine*>(pane->GetObjByPos((short)k)))
            shown |= f->IsShow() && f->GetTechAnaObj() != nullptr && f->GetTechAnaObj()->GetName() == kSpecial[i];
        menu->CheckMenuItem(29246 + i, MF_BYCOMMAND | (shown ? MF_CHECKED : MF_UNCHECKED));
      }
      return 1;
    }
    case 30035:
      // The menu zooms through OnKey, so it gets the keys' side effects too, such as the request
      // for older bars after zooming out.
      return OnKey(VK_UP, 0, 0);
    case 30036:
      return OnKey(VK_DOWN, 0, 0);
    default:
      break;
  }
  if (msg >= 28820 && msg <= 28849) {
    // The thirty commands from 28820 map to positions 0 to 29 in the default list, so 28823 picks
    // position 3. The formula then takes the same path as one dropped on the chart by drag.
    const CString name = GetZetPublicData()->GetDefTech((int)msg - 28820);
    CExpression* expression = name.IsEmpty() ? nullptr : GetZetPublicData()->GetExpress(name, 0);
    if (expression == nullptr) return 0;
    FormulaDrop drop{14, 0, expression};
    return OnDragData(4098, reinterpret_cast<LPARAM>(&drop));
  }
  if (m_pRTarget != nullptr) return m_pRTarget->MenuMsg(msg, lParam);
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    if (m_ayFigure[i]->IsShow())
      if (long r = m_ayFigure[i]->MenuMsg(msg, lParam)) return r;
  return 0;
}

// The order of the tests decides: finance mode overrides the rest, then the bottom 20 pixels of
// the lowest figure, then a figure in a multi-view. With that figure ending at 500, heights 480 to
// 499 get the strip's menu.
UINT CCutTechAnalysis::GetMenuID(UINT, CPoint pt) {
  if (m_cFinance == 1) return 26034;
  if (m_pBottom != nullptr) {
    const CRect r = m_pBottom->GetRect();
    if (pt.y >= r.bottom - 20 && pt.y < r.bottom && r.PtInRect(pt)) return 26033;
  }
  if (m_pParentView != nullptr && m_pParentView->IsMultiView() && FigureFromPoint(pt) != nullptr) return 31900;
  return 24400;
}

int CCutTechAnalysis::OnMenu(CMenu* menu) {
  // This is the same condition OnBack tests, and the two must stay in step so that the item's text
  // matches what the command does.
  const bool zoomed = m_ayZoom.GetSize() > 0;
  // The back item says what it will undo; the menu is the caller's, so the text goes into it.
  if (menu != nullptr && menu->GetSafeHmenu() != nullptr && menu->GetMenuState(kCmdBack, MF_BYCOMMAND) != (UINT)-1)
    menu->ModifyMenu(kCmdBack, MF_BYCOMMAND | MF_STRING, kCmdBack, zoomed ? "取消放大(&B)" : "返回(&B)");
  return zoomed ? 1 : 0;
}

// Undoes one band zoom per call. Only when none is left does the base class go back, after which
// the cross-hair is switched off.
int CCutTechAnalysis::OnBack() {
  if (m_ayZoom.GetSize() > 0) {
    ZoomInOut(-1, m_pParentView, 0);
    return 1;
  }
  const int r = CCutBase::OnBack();
  Active(0);
  return r;
}

// Sends the press to the target figure up to twice: first as a plain press on titles, axes and
// drawn lines, then, if that did not settle it, as the start of a right drag. The target stays in
// m_pRTarget for RButtonUp and MenuMsg.
int CCutTechAnalysis::RButtonDown(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) {
  RemoveSelectedStyle();
  m_pRTarget = nullptr;
  CKqView* owner = view != nullptr ? view : m_pParentView;
  // The host passes no qualifier; the figures read their codes from one.
  jwRefMouseMsg own;
  if (msg == nullptr) msg = &own;
  // The code is reset before the first press, so the value read afterwards comes from the figure
  // and not from the caller.
  msg->m_cCode = MouseMsgNone;
  // A figure with a drawn line under the point takes the press before the figure the point
  // lies in (an overlay over the K-line figure holds the same rectangle).
  bool picked = false;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize() && !picked; ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    if (f == nullptr || !f->IsShow() || f->GetDrawObjList()->IsEmpty()) continue;
    if (f->LineObjAt(pt, owner) == nullptr) continue;
    m_pRTarget = f;
    picked = true;
  }
  if (m_pRTarget == nullptr) m_pRTarget = FigureFromPoint(pt);
  if (m_pRTarget == nullptr) return CCutBase::RButtonDown(flags, pt, view, msg);

  const int handled = m_pRTarget->RButtonDown(flags, pt, owner, msg);
  if (handled) {
    if (msg->m_cCode == MouseTitleArea || msg->m_cCode == MouseTitleArea2)
      InvalObject(owner);
    else
      m_pRTarget->InvalObject(owner);
  }
  const bool drawing = owner != nullptr && owner->IsUserDrawObj() != 0;
  // A press on the axis, the title or a title button has done its work (a menu, a command);
  // pressed again it would do it twice, even in drawing mode.
  const uint8_t first = msg->m_cCode;
  const bool titled = handled && (first == MouseTitleArea || first == MouseTitleArea2 || first == MouseTitleArea3);
  if (picked || titled || (handled && !drawing)) {
    InvalObject(owner);
    return handled;
  }

  // The second press is the figure's right drag: a band zooms into its bars, a drag on the
  // time strip widens or narrows the bars as it goes. It holds the mouse until the release,
  // which it takes from the queue.
  msg->m_cCode = m_pBottom != nullptr && TimeStripOf(m_pBottom).PtInRect(pt) ? MouseTimeAxisRight : 1;
  const int again = m_pRTarget->RButtonDown(flags, pt, owner, msg);
  switch (msg->m_cCode) {
    case 2: {
      // The drag loop took the release from the queue: the view gets one, which opens its
      // menu. The menu's command may replace the page: nothing of it is touched after it.
      InvalObject(owner);
      HWND hwnd = owner != nullptr ? owner->GethWnd() : nullptr;
      if (hwnd == nullptr) return 1;
      CPoint client = pt;
      // The point is in document coordinates, while the lParam of a mouse message holds client
      // coordinates, so it is converted before being packed.
      owner->DocToClient(client);
      ::SendMessage(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
      return 1;
    }
    case MouseMsgNone:
      m_pRTarget->InvalObject(owner);
      break;
    case MouseRightDragDone:
      m_pRTarget->AddStyle(KQ_STYLE_FIGURE_SELECTED);
      break;
    default:
      break;
  }
  InvalObject(owner);
  return handled || again ? 1 : 0;
}
int CCutTechAnalysis::RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) {
  // The release goes to the figure that took the press, even if the pointer has since left it,
  // provided it is still shown.
  if (m_pRTarget != nullptr && m_pRTarget->IsShow()) return m_pRTarget->RButtonUp(flags, pt, view, msg);
  return CCutBase::RButtonUp(flags, pt, view, msg);
}
// Over the time strip (but its period corner) the cursor says the bars can be dragged.
int CCutTechAnalysis::OnCursor(UINT flags, CPoint pt) {
  const int base = CCutBase::OnCursor(flags, pt);
  if (m_pParentView != nullptr && m_pParentView->IsObjectStyle(0x8000)) return base;
  CRect strip = TimeStripOf(m_pBottom);
  // The last 100 pixels before the figure's right edge are the period corner. With an edge at 800
  // the drag cursor ends at 700; taking the maximum with the left side stops a narrow strip from
  // turning inside out.
  strip.right = std::max(strip.left, (int)(m_pBottom != nullptr ? m_pBottom->GetRect().right : strip.right) - 100);
  if (!strip.PtInRect(pt)) return base;
  LPCSTR name = MAKEINTRESOURCE(0x6F93);
  // If the cursor resource is not found or cannot be loaded, the system's west-east arrow is used
  // instead.
  HINSTANCE module = ::AfxFindResourceHandle(name, RT_GROUP_CURSOR);
  HCURSOR cursor = module != nullptr ? ::LoadCursor(module, name) : nullptr;
  ::SetCursor(cursor != nullptr ? cursor : ::LoadCursor(nullptr, IDC_SIZEWE));
  return 1;
}

// Returns -100 for the top 20 pixels and -200 for the bottom edge, the same codes GetIDByPoint
// uses, otherwise the ID of a splitter or figure, or -1. Splitters are tested before figures, so a
// point on both yields the splitter.
long CCutTechAnalysis::HotDividerAt(CPoint pt) {
  if (pt.y < m_rect.top + 20) return -100;
  if (pt.y > m_rect.bottom - 24) return -200;
  for (INT_PTR i = 0; i < m_aySplitter.GetSize(); ++i)
    if (m_aySplitter[i] != nullptr && m_aySplitter[i]->GetRect().PtInRect(pt)) return (long)m_aySplitter[i]->GetID();
  if (CDrawTechKLine* f = FigureFromPoint(pt)) return (long)f->GetID();
  return -1;
}

// Where a dragged indicator would land under the mouse pointer.
long CCutTechAnalysis::OnSetHotDivider(UINT, LPARAM current) {
  CPoint pt;
  ::GetCursorPos(&pt);
  if (CWnd* wnd = m_pParentView != nullptr ? m_pParentView->GetSelfWnd() : nullptr) wnd->ScreenToClient(&pt);
  const long found = HotDividerAt(pt);
  // Repaints when the target has changed or there is none; resting on the same target causes no
  // repaint.
  if (found == -1 || found != (long)current) InvalObject(m_pParentView);
  return found;
}
// Has a side effect that the handle methods below rely on: the figure under the point becomes
// m_pCurrent, and they send negative handles to it. Unless a drawn line answers, the result is the
// bar position under the point.
int CCutTechAnalysis::HitTest(CPoint point, CKqView* view, int selected, UINT flags) {
  CDrawTechKLine* f = FigureFromPoint(point);
  if (f != nullptr) m_pCurrent = f;
  if (m_pCurrent == nullptr) return CCutBase::HitTest(point, view, selected, flags);
  // The figure's own hit test places a new line in a line tool's mode and picks or drags
  // the lines drawn on it; its answer for them is the handle that routes the drag back.
  const WORD tool = view != nullptr ? view->IsUserDrawObj() : 0;
  // Without a tool, a figure with a drawn line under the point answers first (an overlay
  // holds the K-line figure's rectangle too).
  if (tool == 0 && selected) {
    for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
      CDrawTechKLine* g = m_ayFigure[i];
      if (g == nullptr || g == m_pCurrent || !g->IsShow() || g->GetDrawObjList()->IsEmpty()) continue;
      if (g->LineObjAt(point, view) == nullptr) continue;
      m_pCurrent = g;
      break;
    }
  }
  if (tool == 0 || (tool >= DRAWLINE_FIRST && tool <= DRAWLINE_LAST)) {
    const int hit = m_pCurrent->HitTest(point, view, selected, flags);
    if (hit == kFigureLineHandle) return hit;
  }
  return m_pCurrent->GetHoriPos(point, 0);
}
void CCutTechAnalysis::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) {
  if (handle < 0 && m_pCurrent != nullptr) m_pCurrent->MoveHandleTo(handle, point, view, flags);
}
// A negative handle belongs to the current figure. Otherwise this toggles the keyboard cross-hair:
// both ways reset the cursor to -1, so the next arrow key starts from the edge of the visible
// range.
void CCutTechAnalysis::OnOpen(int handle, CKqView* view) {
  if (handle < 0 && m_pCurrent != nullptr) {
    m_pCurrent->OnOpen(handle, view);
    return;
  }
  if (GetZetPublicData()->IsStyle(kOptKeyboardCross)) {
    m_nCursor = -1;
    m_nActive = -1;
    ShowBox(0, CRect(0, 0, 0, 0));
    GetZetPublicData()->RemoveStyle(kOptKeyboardCross);
  } else {
    m_nActive = 1;
    m_nCursor = -1;
    GetZetPublicData()->AddStyle(kOptKeyboardCross);
  }
}
HCURSOR CCutTechAnalysis::GetHandleCursor(int handle) {
  if (handle < 0 && m_pCurrent != nullptr) return m_pCurrent->GetHandleCursor(handle);
  return CCutBase::GetHandleCursor(handle);
}
int CCutTechAnalysis::UpdateTipText(UINT msg, CPoint pt, CWnd* wnd, void* data) {
  if (m_tip.m_strTitle.IsEmpty()) m_tip.m_strTitle = "盘后信息地雷";
  // The view gets the tip record before the base class handles the request, so it has the chance
  // to change the texts first.
  if (m_pParentView != nullptr) m_pParentView->SendMsg(30003, (LPARAM)&m_tip);
  return CCutBase::UpdateTipText(msg, pt, wnd, data);
}
void CCutTechAnalysis::FormatTip(CString& text) {
  const long t = atol(text);
  // An empty text, a zero or a text that does not start with a number gives an empty result, which
  // MouseMove takes as the signal to hide the time tip.
  if (text.IsEmpty() || t == 0) {
    text.Empty();
    return;
  }
  // The weekday name of a YYYYMMDD date; empty for a date the calendar does not know.
  auto weekday = [](long date) {
    // The date is split by division and checked before it is converted to a day count. The
    // calendar counts Sunday as 0, so adding 1 passes 1 for Sunday up to 7 for Saturday.
    const std::chrono::year_month_day ymd{std::chrono::year((int)(date / 10000)),
                                          std::chrono::month((unsigned)(date / 100 % 100)),
                                          std::chrono::day((unsigned)(date % 100))};
    if (!ymd.ok()) return CString();
    return CPublicData::ConvertChinaOfWeek((int)std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding() + 1);
  };
  if (m_nPeriod <= 5 || m_nPeriod == 10) {
    // Bars of these periods pack the year counted from 1990, then month, day, hour and minute.
    // 1501150930 gives 150115 + 19900000 = 20050115 and the time 09:30, shown as 2005/01/15/09:30
    // and the weekday.
    long date = t / 10000 + 19900000;
    if (t < 1000000000) date -= 900000;
    text.Format("%04ld/%02ld/%02ld/%02ld:%02ld,%s", date / 10000, date / 100 % 100, date % 100, t / 100 % 100, t % 100,
                (const char*)weekday(date));
  } else {
    text.Format("%04ld/%02ld/%02ld,%s", t / 10000, t / 100 % 100, t % 100, (const char*)weekday(t));
  }
}

void CCutTechAnalysis::SetTitleText(CWnd* wnd) {
  if (wnd == nullptr) return;
  CString s;
  s.Format(" %s - %s ", m_pStock != nullptr ? (const char*)m_pStock->GetName() : "",
           klinepage::PeriodReportTitle(m_nPeriod));
  wnd->SetWindowText(s);
}

// Writes the bars between the first figure's first and last visible points, the main stock first
// and overlaid stocks after it. Mode 2 is left to the base class. The result is 1, or -1 after a
// message when there is no data or the file cannot be opened.
int CCutTechAnalysis::OutPutToFile(CString path, int mode, CWnd* wnd) {
  if (mode == 2) return CCutBase::OutPutToFile(path, mode, wnd);
  FILE* out = m_pMainData != nullptr ? std::fopen(path, "wb") : nullptr;
  if (out == nullptr) {
    ::MessageBox(nullptr, "保存失败", "提示", MB_OK);
    return -1;
  }
  const char* sep = mode != 0 ? "\t" : "\t\t";
  // Prices are stored as integers and divided by this unit, so 12340 with a unit of 1000 is
  // written as 12.340. Falling back to 1 avoids a division by zero.
  const int unit = m_nPriceUnit > 0 ? m_nPriceUnit : 1;
  CDrawTechKLine* first = m_ayFigure.GetSize() > 0 ? m_ayFigure[0] : nullptr;
  const int from = first != nullptr ? first->GetFirstPoint() : 0;
  auto block = [&](AnalisysObjData* d, bool indicators) {
    CString name, code;
    StockUserInfo probe;
    probe.m_stockCode = d->m_ciCode;
    code = probe.GetCode();
    name = d == m_pMainData && m_pStock != nullptr ? m_pStock->GetName() : d->GetName();
    CString head;
    head.Format("股票名:%s\t股票代码:%s\r\n", (const char*)name, (const char*)code);
    std::fputs(head, out);
    for (const char* t : {"日期", "开盘价", "最高价", "最低价", "收盘价", "成交量", "成交额"}) {
      std::fputs(t, out);
      std::fputs(sep, out);
    }
    if (indicators)
      for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
        if (CTechAnalysisObj* t = m_ayFigure[i]->GetTechAnaObj()) std::fputs(t->GetOutToFileTitle(sep), out);
    std::fputs("\r\n", out);
    // The end is limited by the block's own bar count: with bars 100 to 179 visible, a stock
    // holding 150 bars is written up to bar 149. Rows are picked by index, not matched by date.
    const int to = std::min(first != nullptr ? first->GetLastPoint() : d->m_nDayCount, d->m_nDayCount);
    for (int b = std::max(0, from); b < to; ++b) {
      const StockDay& day = d->m_pDay[b];
      std::fprintf(out, "%d\t", day.m_lDate);
      for (int32_t p : {day.m_lOpenPrice, day.m_lMaxPrice, day.m_lMinPrice, day.m_lClosePrice})
        std::fprintf(out, "%-.3f%s", (double)p / unit, sep);
      std::fprintf(out, "%-d%s", (int)day.m_lTotal, sep);
      std::fprintf(out, "%-.3f%s", day.m_lMoney / 10000.0, sep);
      if (indicators)
        for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
          if (CTechAnalysisObj* t = m_ayFigure[i]->GetTechAnaObj()) std::fputs(t->GetOutToFileData(b, sep), out);
      std::fputs("\r\n", out);
    }
  };
  block(m_pMainData, true);
  // Overlaid stocks start at index 1. They are written without indicator columns, since those
  // values come from the page's figures and go with the main block.
  if (m_ayData.GetSize() > 1) {
    std::fputs("\r\n以下为叠加股票行情数据", out);
    for (INT_PTR i = 1; i < m_ayData.GetSize(); ++i) {
      std::fputs("\r\n", out);
      block(m_ayData[i], false);
    }
  }
  std::fclose(out);
  return 1;
}

// The drop position of a dragged figure: the top strip of the first pane, the bottom strip
// of the last, the top strip of another pane (insert), or the pane itself (join).
long CCutTechAnalysis::GetIDByPoint(CPoint point, DWORD id, int& insert) {
  // Panes are searched from the top, and the first one containing the point decides. The edge
  // codes -100 and -200 come before the insert test, so insert stays 0 for them.
  insert = 0;
  const int n = GetPaneCount();
  for (int p = 0; p < n; ++p) {
    CKqBase* first = m_ayPane[p]->GetFirst();
    if (first == nullptr) continue;
    const CRect r = first->GetRect();
    if (!r.PtInRect(point)) continue;
    if (p == 0 && point.y < r.top + 20) return -100;
    if (p == n - 1 && point.y >= r.bottom - 20) return -200;
    if (point.y < r.top + 20 && !m_ayPane[p]->Compare(id)) insert = 1;
    return (long)first->GetID();
  }
  return -1;
}

// The result has two meanings. With wantDate it is the bar's index, and the date is stored if a
// pointer was given; without it, the bar's positive mark. In both cases -1 means nothing was
// found.
int CCutTechAnalysis::PointInObj(CPoint point, long* date, int wantDate) {
  if (m_pKLine == nullptr || !m_pKLine->IsShow() || m_pMainData == nullptr) return -1;
  const int bar = m_pKLine->PointInDrawKLine(point, 0);
  if (bar < 0 || bar >= m_pMainData->m_nDayCount) return -1;
  const StockDay& day = m_pMainData->m_pDay[bar];
  if (wantDate) {
    if (date != nullptr) *date = day.m_lDate;
    return bar;
  }
  return day.m_nMark > 0 ? day.m_nMark : -1;
}

// The figure follows the mouse inside a loop of its own until the button is released, the
// right button pressed, Escape pressed or the capture lost.
int CCutTechAnalysis::DragObj(DWORD id, UINT, CPoint point) {
  CWnd* wnd = m_pParentView != nullptr ? m_pParentView->GetSelfWnd() : nullptr;
  if (!IsShow() || wnd == nullptr || wnd->GetSafeHwnd() == nullptr) return 0;
  HWND hwnd = wnd->GetSafeHwnd();
  ::SetCapture(hwnd);
  bool moved = false, released = false;
  CPoint at = point;
  MSG m;
  while (::GetCapture() == hwnd && ::GetMessage(&m, nullptr, 0, 0)) {
    if (m.message == WM_LBUTTONUP) {
      // While captured, the mouse can be left of or above the window, where the coordinates are
      // negative. The cast to short keeps the sign: without it -5 would be read as 65531.
      at = CPoint((short)LOWORD(m.lParam), (short)HIWORD(m.lParam));
      released = true;
      break;
    }
    if (m.message == WM_RBUTTONDOWN || (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE)) break;
    if (m.message == WM_MOUSEMOVE) {
      at = CPoint((short)LOWORD(m.lParam), (short)HIWORD(m.lParam));
      // Once the pointer has left the starting point the drag counts as moved, even if it returns
      // there before the release.
      moved |= at != point;
      int insert = 0;
      // The cursor shows in advance whether a release here would find a place: the move cursor
      // over a valid target, the no-entry sign elsewhere, including outside the window.
      CRect client;
      wnd->GetClientRect(&client);
      ::SetCursor(::LoadCursor(nullptr, client.PtInRect(at) && GetIDByPoint(at, id, insert) != -1 ? IDC_SIZEALL : IDC_NO));
      continue;
    }
    ::TranslateMessage(&m);
    ::DispatchMessage(&m);
  }
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  // A plain click, a cancelled drag or a lost capture changes nothing and returns 0; only a real
  // move ended by releasing the button goes on to the drop.
  if (!moved || !released) return 0;
  CRect client;
  wnd->GetClientRect(&client);
  if (!client.PtInRect(at)) {
    // Dropping a figure outside the window removes it. The K-line is exempt, because the page's
    // cursor and zoom work through it.
    if (id != kKLineId) DeleteDrag((long)id, 0);
  } else {
    int insert = 0;
    const long to = GetIDByPoint(at, id, insert);
    // Dropping a figure on itself or where there is no target leaves the layout unchanged.
    if (to != -1 && to != (long)id) ResetArrange((long)id, to, insert);
  }
  InvalObject(m_pParentView);
  return 1;
}
