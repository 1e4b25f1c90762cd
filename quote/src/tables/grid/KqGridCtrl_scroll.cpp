// Scrolling in pixels on the grid's own bars or the hosting table window's, and page mode,
// in which the grid holds one screen of a longer list and the vertical bar counts pages.
#include <algorithm>
#include <vector>

#include "ZetScrollBar.h"
#include "frame/KqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "tables/grid/GridGeometryOf.h"
#include "tables/grid/GridLayout.h"
#include "tables/grid/KqGridCtrl.h"

namespace {

// Bit 24 of RebuildPages' flags: leave the focus and the current page alone.
constexpr int kKeepFocusPage = 0x1000000;
// The view style of a split view that holds its tables' pages as they are.
constexpr DWORD kSplitViewKeepsPages = 0x400;

// Copies the page table by value, so callers can rework the ranges freely; the grid changes when
// they hand them to StorePages. Both ends of a range are inclusive.
std::vector<kq::grid::PageRange> PagesOf(const CKqGridCtrl& grid) {
  std::vector<kq::grid::PageRange> pages;
  for (int i = 0; i < grid.m_nPageCount; ++i)
    pages.push_back({grid.m_arPages[i]->nFirstRow, grid.m_arPages[i]->nLastRow});
  return pages;
}

void StorePages(CKqGridCtrl& grid, const std::vector<kq::grid::PageRange>& pages) {
  const int want = (int)pages.size();
  // Surplus pages are deleted before SetSize drops their slots. PAGEINFO objects that stay are
  // reused with new ranges, so a pointer to one remains valid but may describe other rows
  // afterwards.
  for (INT_PTR i = grid.m_arPages.GetSize() - 1; i >= want; --i) delete grid.m_arPages[i];
  const INT_PTR had = std::min<INT_PTR>(grid.m_arPages.GetSize(), want);
  grid.m_arPages.SetSize(want);
  for (INT_PTR i = had; i < want; ++i) grid.m_arPages[i] = new PAGEINFO;
  for (int i = 0; i < want; ++i) {
    grid.m_arPages[i]->nFirstRow = pages[i].first;
    grid.m_arPages[i]->nLastRow = pages[i].last;
  }
  grid.m_nPageCount = want;
  // A shorter list pulls the current page back to the last one, or to 0 when no page is left.
  if (grid.m_nCurPage >= want) grid.m_nCurPage = std::max(want - 1, 0);
}

void SetBarRange(CKqGridCtrl& grid, int nBar, int nMax, int nPage, BOOL bRedraw) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  // The position is left out of the mask, so callers that need it inside the new range have to set
  // it themselves.
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMin = 0;
  si.nMax = nMax;
  si.nPage = (UINT)nPage;
  CZetScrollBar* host = nBar == SB_VERT ? grid.GetVertScrollBar() : grid.GetHorzScrollBar();
  if (host) {
    host->SetScrollInfo(&si, bRedraw);
  } else if (grid.m_hWnd) {
    ::SetScrollInfo(grid.m_hWnd, nBar, &si, bRedraw);
  }
}

// The largest position a bar takes: its range maximum less the page, plus one.
int LargestPosition(int nMax, int nPage) { return nMax > 0 ? std::max(nMax - std::max(nPage, 1) + 1, 0) : 0; }

}  // namespace

int CKqGridCtrl::GetScrollPos32(int nBar, BOOL bGetTrackPos) {
  // In page mode the vertical bar counts pages, not pixels, so the rows are taken as unscrolled.
  // The thumb's track position is still passed on, as OnVScroll reads the wanted page from it.
  if (nBar == SB_VERT && m_nPagingMode && !bGetTrackPos) return 0;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = bGetTrackPos ? SIF_TRACKPOS : SIF_POS;
  CZetScrollBar* host = nBar == SB_VERT ? GetVertScrollBar() : GetHorzScrollBar();
  if (host) {
    if (host->GetScrollInfo(&si, si.fMask)) return bGetTrackPos ? si.nTrackPos : si.nPos;
    return 0;
  }
  if (m_hWnd && ::GetScrollInfo(m_hWnd, nBar, &si)) return bGetTrackPos ? si.nTrackPos : si.nPos;
  return 0;
}

BOOL CKqGridCtrl::SetScrollPos32(int nBar, int nPos, BOOL bRedraw) {
  CZetScrollBar* host = nBar == SB_VERT ? GetVertScrollBar() : GetHorzScrollBar();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS;
  si.nPos = nPos;
  // The position goes to the host's bar and to the window's own as well, except for the vertical
  // bar in page mode, where the host's alone is set. Without a window, the result tells whether
  // there was a host bar to take it.
  if (host) host->SetScrollInfo(&si, bRedraw);
  if (host && nBar == SB_VERT && m_nPagingMode) return TRUE;
  if (m_hWnd == nullptr) return host != nullptr;
  ::SetScrollInfo(m_hWnd, nBar, &si, bRedraw);
  return TRUE;
}

void CKqGridCtrl::ResetScrollBars() {
  // Nothing can be measured without a window, columns or permission to draw, so the ranges stay as
  // they are. Page mode is repainted all the same, here and on the other early exit.
  if (!(m_dwGridFlags & GVF_ALLOWDRAW) || m_hWnd == nullptr || m_nCols <= 0) {
    if (m_nPagingMode) Invalidate(FALSE);
    return;
  }
  CRect rc;
  GetClientRect(&rc);
  // With no room left beside the fixed columns or under the heading there is no scrolling area to
  // compute a range for.
  if (rc.Width() <= GetFixedColumnWidth() || rc.Height() <= GetHeadingAreaHeight()) {
    if (m_nPagingMode) Invalidate(FALSE);
    return;
  }
  kq::grid::GridGeometry g = kq::grid::GeometryOf(*this);
  const kq::grid::ScrollRanges r = kq::grid::ComputeScrollRanges(g, GetHeadingAreaHeight());
  if (m_nPagingMode) {
    // The pages own the vertical bar; the columns still scroll sideways.
    if (HasHorzScrollBar()) SetBarRange(*this, SB_HORZ, r.hMax, r.hPage, TRUE);
    m_nHScrollMax = LargestPosition(r.hMax, r.hPage);
    if (GetScrollPos32(SB_HORZ) > m_nHScrollMax) SetScrollPos32(SB_HORZ, m_nHScrollMax);
    Invalidate(FALSE);
    return;
  }
  SetBarRange(*this, SB_VERT, r.vMax, r.vPage, HasVertScrollBar());
  if (HasHorzScrollBar()) SetBarRange(*this, SB_HORZ, r.hMax, r.hPage, TRUE);
  if (IsCustomHeading() || !HasVertScrollBar()) ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
  // The limit is the last position that still fills the view: a range maximum of 999 with a page
  // of 200 gives 999 - 200 + 1 = 800.
  m_nVScrollMax = LargestPosition(r.vMax, r.vPage);
  m_nHScrollMax = LargestPosition(r.hMax, r.hPage);
  // Positions beyond the new ranges come back in.
  const int v = GetScrollPos32(SB_VERT), h = GetScrollPos32(SB_HORZ);
  if (v > m_nVScrollMax) SetScrollPos32(SB_VERT, m_nVScrollMax);
  if (h > m_nHScrollMax) SetScrollPos32(SB_HORZ, m_nHScrollMax);
}

void CKqGridCtrl::OnVScroll(UINT nSBCode, UINT /*nPos*/, CScrollBar* pScrollBar) {
  if (m_nPagingMode) {
    const int last = m_nPageCount - 1;
    // page is the page to show and pos the place of the thumb. They part at the end of the list:
    // with 5 pages, paging down from page 3 shows page 4 but puts the thumb at 5, the extra step
    // RebuildPages adds to the range.
    int page = m_nCurPage, pos = m_nCurPage;
    switch (nSBCode) {
      case SB_LINEUP:
      case SB_LINEDOWN:
        // A line step moves the focused row as the arrow key does, and the key handling decides
        // whether the page changes.
        OnKeyDown(nSBCode == SB_LINEUP ? VK_UP : VK_DOWN, 1, 0);
        RefreshPage(0, 0);
        return;
      case SB_PAGEUP:
        if (m_nCurPage <= 0) return;
        page = pos = m_nCurPage - 1;
        break;
      case SB_PAGEDOWN:
        if (m_nCurPage >= last) return;
        page = pos = m_nCurPage + 1;
        if (page == last) pos = page + 1;
        break;
      case SB_THUMBPOSITION: {
        const int track = GetScrollPos32(SB_VERT, TRUE);
        // The extra step at the end of the bar has no page of its own: with 5 pages, track
        // position 5 shows page 4. Drag messages before the release fall to the default case, so
        // the page changes once the thumb is let go.
        page = pos = track >= m_nPageCount ? last : track;
        break;
      }
      case SB_TOP:
        if (m_nCurPage == 0) {
          RefreshPage(0, 0);
          return;
        }
        page = pos = 0;
        break;
      case SB_BOTTOM:
        if (m_nCurPage == last) return;
        page = last;
        pos = m_nPageCount;
        break;
      default:
        return;
    }
    // With no pages, last is -1, and the thumb and bottom cases arrive here with it.
    if (page < 0) return;
    m_nCurPage = page;
    SetScrollPos32(SB_VERT, pos);
    GoToPage(page);
    RefreshPage(0, 0);
    return;
  }

  // MFC passes a bar pointer for a scroll bar control and null for the window's own bar. The
  // focused row follows the scroll in the first case alone.
  const bool fromBar = pScrollBar != nullptr;
  const int before = GetScrollPos32(SB_VERT);
  const int topBefore = GetTopleftNonFixedCell().row;
  const bool page = nSBCode == SB_PAGEUP || nSBCode == SB_PAGEDOWN;
  // A page step takes the focus off its row before the position changes; for a scroll from a bar
  // control, the block further down gives it back, on the new row or the old one.
  if (page && IsValid(m_idCurrentCell))
    SetRowFocus(nullptr, m_idCurrentCell.row, m_idCurrentCell.row, FALSE, 0);
  kq::grid::GridGeometry g = kq::grid::GeometryOf(*this);
  const int after = kq::grid::NextVScrollPos(g, nSBCode, GetScrollPos32(SB_VERT, TRUE), m_nVScrollMax);
  if (after != before) {
    SetScrollPos32(SB_VERT, after);
    // Positive when scrolling up, which moves the picture down. Scrolling up by 20 uncovers the
    // top 20 pixels of the body; scrolling down by 20 repaints the bottom 25, five more than the
    // move.
    const int dy = before - after;
    if ((nSBCode == SB_LINEUP || nSBCode == SB_LINEDOWN) && m_nColumnBlocks < 2 && !m_bDrawInHost) {
      // Only the strip that comes into view is painted; the rest is moved.
      CRect body;
      GetClientRect(&body);
      // The heading is kept out of the moved area, so it stays in place while the rows slide under
      // it.
      body.top = GetHeadingAreaHeight();
      ::ScrollWindow(m_hWnd, 0, dy, &body, &body);
      CRect strip = body;
      if (dy > 0) {
        strip.bottom = body.top + dy;
      } else {
        strip.top = std::max(body.bottom + dy - 5, body.top);
      }
      InvalidateRect(&strip, FALSE);
    } else {
      Invalidate(FALSE);
    }
  }
  const int topAfter = GetTopleftNonFixedCell().row;

  if (fromBar && IsValid(m_idCurrentCell) && m_nRows > m_nFixedRows) {
    const int oldRow = m_idCurrentCell.row;
    int newRow = oldRow;
    const bool step = nSBCode == SB_LINEUP || nSBCode == SB_LINEDOWN || page;
    // The focus keeps its place on screen by moving as far as the top row did: top 10 to 13 takes
    // a focus on 12 to 15. If the bar moved but the top row stayed, the focus goes to the first or
    // last data row instead. A step that moved nothing leaves it alone.
    if (step && after != before) {
      if (topAfter != topBefore)
        newRow = oldRow + (topAfter - topBefore);
      else
        newRow = (nSBCode == SB_LINEUP || nSBCode == SB_PAGEUP) ? m_nFixedRows : m_nRows - 1;
    } else if (!step) {
      newRow = oldRow + (topAfter - topBefore);
    }
    // The clamp relies on the check above that there is at least one data row; otherwise its lower
    // bound would exceed the upper.
    newRow = std::clamp(newRow, m_nFixedRows, m_nRows - 1);
    if (newRow != oldRow) {
      // A page step has already taken the focus off the old row, so this is for the other codes.
      if (!page) SetRowFocus(nullptr, oldRow, oldRow, FALSE, 0);
      m_idCurrentCell.row = newRow;
      SetRowFocus(nullptr, newRow, newRow, TRUE, 0);
    } else if (page) {
      SetRowFocus(nullptr, oldRow, oldRow, TRUE, 0);
    }
  }

  // Line steps do without the refresh, and so does a released thumb that left the same row on top.
  if (page || nSBCode == SB_TOP || nSBCode == SB_BOTTOM ||
      (fromBar && nSBCode == SB_THUMBPOSITION && topAfter != topBefore))
    RefreshPage(0, 0);
}

void CKqGridCtrl::OnHScroll(UINT nSBCode, UINT /*nPos*/, CScrollBar* pScrollBar) {
  if (m_hWnd && ::GetFocus() != m_hWnd) SetFocus();
  // The focused column is set from the view as it was before this scroll, since the new position
  // is computed and stored below.
  if (pScrollBar != nullptr) m_idCurrentCell.col = GetTopleftNonFixedCell().col;
  kq::grid::GridGeometry g = kq::grid::GeometryOf(*this);
  const int after = kq::grid::NextHScrollPos(g, nSBCode, GetScrollPos32(SB_HORZ, TRUE), m_nHScrollMax);
  // g was taken before the move, so its scrollX is still the old position; an unchanged one costs
  // no repaint.
  if (after != g.scrollX) {
    SetScrollPos32(SB_HORZ, after);
    Invalidate(FALSE);
  }
}

// A split view of style 0x400 keeps the pages its tables have through a resize.
bool CKqGridCtrl::SplitViewKeepsPages() {
  // A grid that has no pages yet has nothing to keep, so the split view is not asked.
  if (m_nPageCount <= 0) return false;
  CViewCutPage* page = FindParentPageView();
  CKqBaseView* split = page != nullptr ? page->GetEnclosingSplitView() : nullptr;
  return split != nullptr && split->IsViewStyle(kSplitViewKeepsPages) != 0;
}

void CKqGridCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (cy < 1) return;
  if (m_nPagingMode) {
    CKqChildFrame* frame = GetParentChildFrame();
    // RecalcRowArea stands last in the condition on purpose of order: it runs only when the grid
    // is in the active child frame and its pages are not held by a split view.
    if (frame != nullptr && frame == GetActiveChildFrame() && !SplitViewKeepsPages() && RecalcRowArea()) {
      RebuildPages(m_nDataRows, GetFocusDataRow(), 0);
      RefreshPage(0, 0);
    }
  }
  // Columns are fitted before the bars are reset, because the horizontal range depends on their
  // widths.
  if (m_dwGridFlags & GVF_AUTOFIT) ExpandColumnsToFit();
  ResetScrollBars();
}

// ---- page mode -----------------------------------------------------------------------------

BOOL CKqGridCtrl::RebuildPages(int nDataRows, int nFocusDataRow, int nFlags) {
  // The row area must be current first, since its height decides how many rows go on a page.
  RecalcRowArea();
  const kq::grid::PageBuild build =
      kq::grid::BuildPages(nDataRows, m_nFixedRows, m_rcRowArea.Height(), m_nDefRowHeight, m_nColumnBlocks);
  m_nRowsPerBlock = build.rowsPerBlock;
  m_nDataRows = nDataRows;
  StorePages(*this, build.pages);
  // The page bar: one step a page, and one past the last for the end.
  SetBarRange(*this, SB_VERT, m_nPageCount, 1, TRUE);
  // Without the keep flag, the page holding nFocusDataRow becomes current and is shown. GoToPage
  // sets the flag because it picks the page itself.
  if (!(nFlags & kKeepFocusPage)) GoToRowPage(nFocusDataRow, TRUE);
  return m_nPageCount > 0;
}

void CKqGridCtrl::GoToRowPage(int nDataRow, BOOL bSetPage) {
  // A pending row stands in for -1 once and is then forgotten.
  if (nDataRow == -1 && m_nPendingPageRow != -1) {
    nDataRow = m_nPendingPageRow;
    m_nPendingPageRow = -1;
  }
  if (bSetPage) {
    const std::vector<kq::grid::PageRange> pages = PagesOf(*this);
    const int page = nDataRow == -1 ? 0 : kq::grid::PageOfRow(pages, nDataRow);
    // A row found on no page leaves the current page and the focus untouched.
    if (page < 0) return;
    m_nCurPage = page;
  }
  PAGEINFO* current = GetPage(m_nCurPage);
  if (nDataRow != -1 && current) {
    // Turns a data row into a grid row of the page: data row 43 on a page starting at 40, with one
    // fixed row, is grid row 4. For -1 the focus stays and the page is merely shown.
    m_idCurrentCell = CCellID(nDataRow - current->nFirstRow + m_nFixedRows, m_nFixedCols);
    if (bSetPage) SetScrollPos32(SB_VERT, m_nCurPage);
  }
  ShowPage(current);
}

void CKqGridCtrl::GoToPage(int nPage) {
  // Going back to the first page builds the list anew, as ScrollPagesByRow may have shifted the
  // ranges. The flag keeps the rebuild from moving the focus or showing a page before GoToRowPage
  // does.
  if (nPage == 0 && m_nPageCount >= 2) RebuildPages(m_nDataRows, GetFocusDataRow(), kKeepFocusPage);
  if (nPage >= 0 && nPage < m_nPageCount) m_nCurPage = nPage;
  GoToRowPage(-1, FALSE);
}

int CKqGridCtrl::GetFocusDataRow() const {
  const PAGEINFO* page = GetPage(m_nCurPage);
  // The reverse of the sum in GoToRowPage: grid row 4 with one fixed row on a page starting at 40
  // is data row 43.
  return m_idCurrentCell.row - m_nFixedRows + (page ? page->nFirstRow : -1);
}

BOOL CKqGridCtrl::AppendDataRows(int nCount) {
  if (nCount <= 0 || m_nPageCount <= 0 || m_nRowsPerBlock <= 0) return FALSE;
  std::vector<kq::grid::PageRange> pages = PagesOf(*this);
  const int capacity = m_nRowsPerBlock * std::max(m_nColumnBlocks, 1);
  m_nDataRows += nCount;
  kq::grid::PageRange& last = pages.back();
  // The comparison is strict, so a page that becomes exactly full takes the longer way. With room
  // for 20 and a last page of 40 to 54, 4 more rows end here at 58 with FALSE; 5 more fill the
  // page to 59 and return TRUE without a new page; 8 more add a page of 60 to 62.
  if (last.last + nCount - last.first + 1 < capacity) {
    last.last += nCount;
    StorePages(*this, pages);
    return FALSE;
  }
  const int previousLast = (int)pages.size() - 1;
  // This is the last use of the reference: push_back below may move the vector's storage, which is
  // why the loop asks for back() afresh.
  last.last = last.first + capacity - 1;
  while (pages.back().last < m_nDataRows - 1) {
    const int first = pages.back().last + 1;
    pages.push_back({first, std::min(first + capacity - 1, m_nDataRows - 1)});
  }
  // Remembered before StorePages, which may change the current page.
  const int onPage = m_nCurPage;
  StorePages(*this, pages);
  SetBarRange(*this, SB_VERT, m_nPageCount, 1, TRUE);
  // A user on the page that filled up follows the new rows.
  if (onPage == previousLast) {
    const PAGEINFO* next = GetPage(previousLast + 1);
    if (next) GoToRowPage(next->nFirstRow, TRUE);
  }
  return TRUE;
}

BOOL CKqGridCtrl::ScrollPagesByRow(BOOL bUp, int nFocusDataRow) {
  // Two pages are the least this can work on, as pages[1] is read below.
  if (m_nDataRows <= 0 || m_nRowsPerBlock <= 0 || m_nPageCount < 2) return FALSE;
  const int lastPage = m_nPageCount - 1;
  if (bUp && m_nCurPage == 0) return FALSE;
  if (!bUp && m_nCurPage == lastPage && nFocusDataRow >= m_nDataRows - 1) return FALSE;
  const int capacity = m_nRowsPerBlock * std::max(m_nColumnBlocks, 1);
  const int lastRow = m_nDataRows - 1;
  std::vector<kq::grid::PageRange> pages = PagesOf(*this);
  const int step = bUp ? -1 : 1;
  // The first page stays put and the others slide by one row. With room for 10 and 25 rows, a step
  // down turns 0-9, 10-19, 20-24 into 0-9, 11-20, 21-24, and the gap at row 10 is closed further
  // down by inserting 1-10.
  for (size_t i = 1; i < pages.size(); ++i) {
    pages[i].first += step;
    pages[i].last = std::min(pages[i].last + step, lastRow);
  }
  // The rows after the last page stay covered, and a page that ran out goes.
  kq::grid::PageRange& tail = pages.back();
  if (bUp) {
    tail.last = lastRow;
    // A last page of 20-29 slid up becomes 19-29, one row too many, and is split into 19-28 and
    // 29-29. The shortened page is reached by index, since push_back may have invalidated tail.
    if (tail.last - tail.first + 1 > capacity) {
      const int cut = tail.first + capacity;
      pages.push_back({cut, lastRow});
      pages[pages.size() - 2].last = cut - 1;
    }
    // Once the second page runs into the first, the shifted copy is dropped unstored and the pages
    // are built anew, with the focus one row higher.
    if (pages[1].first <= pages[0].last) {
      RebuildPages(m_nDataRows, nFocusDataRow - 1, kKeepFocusPage);
      GoToRowPage(nFocusDataRow - 1, TRUE);
      RefreshPage(0, 0);
      return TRUE;
    }
  } else {
    // The last page has slid past the final row. It goes if the page before it already reaches
    // that row, else it is reset to cover what remains.
    if (tail.first > tail.last) {
      const kq::grid::PageRange before = pages[pages.size() - 2];
      if (before.last >= lastRow)
        pages.pop_back();
      else
        pages.back() = {before.last + 1, lastRow};
    }
    if (pages.size() >= 2 && pages[1].first > pages[0].last + 1)
      pages.insert(pages.begin() + 1, {pages[0].first + 1, pages[0].last + 1});
  }
  // The ranges must be stored first, because GoToRowPage looks the row up in the grid's own page
  // table.
  StorePages(*this, pages);
  GoToRowPage(std::clamp(nFocusDataRow + step, m_nFixedRows, lastRow), TRUE);
  RefreshPage(0, 0);
  return TRUE;
}
