// The pane-hiding splitter's layout: the proportional two-pane layout, bar drags that
// respect minimum sizes, and the ratio a drag leaves.
#include <algorithm>

#include "pages/splitpane/STSplitterWnd.h"
#include "pages/splitpane/SplitPaneLayout.h"

using kr::quote::splitpane::DragBar;
using kr::quote::splitpane::DragResult;
using kr::quote::splitpane::RatioOf;
using kr::quote::splitpane::ShareTwoPanes;
using kr::quote::splitpane::TwoPaneInputs;
using kr::quote::splitpane::TwoPaneSizes;

// Lays out the two panes along the split axis, turns bar drags into sizes and keeps the ratio in
// step with them. A size change enters through LayoutPanes, which takes its sizes from
// ShareTwoPanes and places the pane windows. An accepted bar drag ends in StopTracking, which
// stores the sizes through TrackColumnSize or TrackRowSize and then calls LayoutPanes(TRUE), so
// that the ratio does not overwrite them. While m_rcSaved is not empty, the framework's own layout
// replaces the proportional one.
void ST_SplitterWnd::RecalcLayout() {
  // With a pane hidden or the sizes captured the grid is laid out as it stands, without
  // the page splitter's share of the last layout.
  if (m_rcSaved.IsRectEmpty())
    CKqSplitterWnd::RecalcLayout();
  else
    CSplitterWnd::RecalcLayout();
}

int ST_SplitterWnd::LayoutPanes(BOOL bTracked) {
  if (!m_hWnd) return 0;
  if (!m_rcSaved.IsRectEmpty()) {
    RecalcLayout();
    return 0;
  }
  // A non-zero answer from the base class ends the work here, so the sharing below applies only
  // when it returns 0.
  if (CKqSplitterWnd::RelayoutUnlessProportional()) return 1;

  CRect inside;
  GetInsideRect(inside);
  std::vector<Info>& along = m_bSideBySide ? m_cols : m_rows;
  std::vector<Info>& across = m_bSideBySide ? m_rows : m_cols;
  const int extent = m_bSideBySide ? inside.Width() : inside.Height();
  // After a drag the current sizes already hold the user's choice; sharing by the ratio again
  // would throw it away.
  if (!bTracked && along.size() >= 2) {
    TwoPaneInputs in;
    in.extent = extent;
    in.ratio = GetRatio();
    in.gap = m_bSideBySide ? m_cxSplitterGap : m_cySplitterGap;
    in.min0 = along[0].nMinSize;
    in.min1 = along[1].nMinSize;
    in.fixed0 = m_bSideBySide ? IsPaneFixedWidth(0, 0) : IsPaneFixedHeight(0, 0);
    in.fixed1 = m_bSideBySide ? IsPaneFixedWidth(0, 1) : IsPaneFixedHeight(1, 0);
    TwoPaneSizes sizes = ShareTwoPanes(in);
    along[0].nCurSize = sizes.first;
    along[1].nCurSize = sizes.second;
  }
  // The other axis is not shared: its first record takes the whole inside extent.
  if (!bTracked && !across.empty()) across[0].nCurSize = m_bSideBySide ? inside.Height() : inside.Width();

  HDWP batch = ::BeginDeferWindowPos(m_nRows * m_nCols);
  int x = inside.left;
  for (int c = 0; c < m_nCols; ++c) {
    int width = m_cols[(size_t)c].nCurSize;
    // The shared sizes add up to the full extent, so the gap comes off the last pane. With a width
    // of 1000, a ratio of 0.3, a gap of 4 and no minimums, the records are 300 and 700; the second
    // pane starts at 304, is 696 wide and ends at 1000.
    if (m_nCols > 1 && c == m_nCols - 1) width -= m_cxSplitterGap;
    width = std::max(0, width);
    int y = inside.top;
    for (int r = 0; r < m_nRows; ++r) {
      int height = m_rows[(size_t)r].nCurSize;
      if (m_nRows > 1 && r == m_nRows - 1) height -= m_cySplitterGap;
      height = std::max(0, height);
      if (CWnd* pane = GetPane(r, c)) {
        // A pane squeezed to nothing is hidden, as the framework's layout does.
        UINT show = width > 0 && height > 0 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
        // The handle returned must replace the old one, as the platform may move the batch.
        // Without a batch the panes are placed one by one.
        if (batch)
          batch = ::DeferWindowPos(batch, pane->m_hWnd, nullptr, x, y, width, height,
                                   SWP_NOZORDER | SWP_NOACTIVATE | show);
        else
          ::SetWindowPos(pane->m_hWnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | show);
      }
      y += height + m_cySplitterGap;
    }
    x += width + m_cxSplitterGap;
  }
  if (batch) ::EndDeferWindowPos(batch);
  Invalidate();
  return 1;
}

void ST_SplitterWnd::UpdateRatio(CRect rect) {
  if (GetKind() != 5) return;
  if (rect.IsRectEmpty() && m_hWnd) GetClientRect(&rect);
  std::vector<Info>& along = m_bSideBySide ? m_cols : m_rows;
  // A negative current size means none has been set yet, and the ideal size stands in for it
  // before the ratio is taken. Sizes 250 and 750 in a width of 1000 give 0.25.
  for (Info& in : along)
    if (in.nCurSize < 0) in.nCurSize = in.nIdealSize;
  const int cur0 = along.size() > 0 ? along[0].nCurSize : 0;
  const int cur1 = along.size() > 1 ? along[1].nCurSize : 0;
  SetRatio(RatioOf(cur0, cur1, m_bSideBySide ? rect.Width() : rect.Height()));
}

namespace {
// One bar drag applied to the records along its axis.
template <class Infos>
DragResult ApplyDrag(Infos& infos, int index, int pos, int extent) {
  // Reads the records at index and index + 1, so the caller must have checked that a pane follows
  // the bar.
  DragResult r = DragBar(pos, infos[(size_t)index].nCurSize, infos[(size_t)index + 1].nCurSize,
                         infos[(size_t)index].nMinSize, infos[(size_t)index + 1].nMinSize, extent, index == 0);
  infos[(size_t)index].nIdealSize = r.ideal;
  if (r.setsCurrent && infos.size() >= 2) {
    infos[0].nCurSize = r.current.first;
    infos[1].nCurSize = r.current.second;
  }
  return r;
}
}  // namespace

void ST_SplitterWnd::TrackColumnSize(int x, int col) {
  if (col < 0 || col + 1 >= m_nCols) return;
  CRect inside;
  GetInsideRect(inside);
  // The drop point is in client coordinates, while DragBar wants it relative to the start of the
  // pane before the bar.
  DragResult r = ApplyDrag(m_cols, col, x - ColumnStart(col), inside.Width());
  OnTrackLimit(r.limit);
  // Only a dynamic splitter loses a pane when the drag crosses a minimum; a static one just keeps
  // the limited ideal size.
  if (m_bDynamic && r.dropBefore) DeleteColumn(col);
  else if (m_bDynamic && r.dropAfter) DeleteColumn(col + 1);
}

void ST_SplitterWnd::TrackRowSize(int y, int row) {
  if (row < 0 || row + 1 >= m_nRows) return;
  CRect inside;
  GetInsideRect(inside);
  DragResult r = ApplyDrag(m_rows, row, y - RowStart(row), inside.Height());
  OnTrackLimit(r.limit);
  if (m_bDynamic && r.dropBefore) DeleteRow(row);
  else if (m_bDynamic && r.dropAfter) DeleteRow(row + 1);
}

void ST_SplitterWnd::StopTracking(BOOL bAccept) {
  if (!m_bTracking) return;
  // The hit code and tracker are copied first because the reset below clears both. The reset also
  // runs for a cancelled drag, which then returns with the sizes untouched.
  const int ht = m_htTrack;
  const CRect tracker = m_rectTracker;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_bTracking = m_bTracking2 = m_bKeyboardTracking = FALSE;
  m_htTrack = noHit;
  m_trackRowBox = m_trackColBox = false;
  m_trackCol = m_trackRow = -1;
  m_rectTracker.SetRectEmpty();
  m_rectTracker2.SetRectEmpty();
  int activeRow = -1, activeCol = -1;
  CWnd* active = GetActivePane(&activeRow, &activeCol);
  if (!bAccept) return;

  CRect inside;
  GetInsideRect(inside);
  const int boxTop = inside.top + RowBoxHeight(), boxLeft = inside.left + ColumnBoxWidth();
  // The tracker's left (top) edge is where the pointer left the bar: the platform's
  // tracker follows the pointer with its edge. Column bars are numbered from
  // vSplitterBar1, row bars from hSplitterBar1.
  if (ht == vSplitterBox) {
    SplitRow(tracker.top - boxTop);
  } else if (ht == hSplitterBox) {
    SplitColumn(tracker.left - boxLeft);
  } else if (ht == bothSplitterBox) {
    SplitRow(tracker.top - boxTop);
    SplitColumn(tracker.left - boxLeft);
  } else if (ht >= vSplitterBar1 && ht <= vSplitterBar15) {
    TrackColumnSize(tracker.left, ht - vSplitterBar1);
    LayoutPanes(TRUE);
  } else if (ht >= hSplitterBar1 && ht <= hSplitterBar15) {
    TrackRowSize(tracker.top, ht - hSplitterBar1);
    LayoutPanes(TRUE);
  } else if (ht >= splitterIntersection1 && ht <= splitterIntersection225) {
    // Intersections are numbered fifteen to a row: an offset of 17 means row bar 1 and column bar
    // 2.
    TrackRowSize(tracker.top, (ht - splitterIntersection1) / 15);
    TrackColumnSize(tracker.left, (ht - splitterIntersection1) % 15);
    RecalcLayout();
  }
  int nowRow = -1, nowCol = -1;
  // Splitting or deleting a pane can shift the active one, so its place is looked up again before
  // it is reactivated.
  if (active && GetActivePane(&nowRow, &nowCol) == active) SetActivePane(nowRow, nowCol);
}

void ST_SplitterWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  // Read before the base class handles the release, since that is where tracking ends; afterwards
  // a mouse drag could not be told from a plain click.
  const BOOL dragging = m_bTracking && !m_bKeyboardTracking;
  CKqSplitterWnd::OnLButtonUp(nFlags, point);
  // The ratio follows the sizes the user chose.
  if (dragging && !m_bTracking) UpdateRatio(CRect());
}
