// The pane tree's arithmetic: what each item and pane asks for, and how a pane shares its
// extent among its items.
#include "ZetLayoutMgr.h"

#include <algorithm>
#include <cstdlib>

using Mgr = CZetLayoutMgr;

namespace {
bool Horz(Mgr::layOrientation o) { return o == Mgr::HORIZONTAL; }

// These three choose the axis, so that the sharing code can be written once for rows and columns.
int MinOf(Mgr::PaneBase* p, bool horz) { return horz ? p->getMinConstrainHorz() : p->getMinConstrainVert(); }
int MaxOf(Mgr::PaneBase* p, bool horz) { return horz ? p->getMaxConstrainHorz() : p->getMaxConstrainVert(); }
int ConstrainOf(Mgr::PaneBase* p, bool horz, int parent) {
  return horz ? p->getConstrainHorz(parent) : p->getConstrainVert(parent);
}

// The control's window rectangle in its parent's client coordinates.
CRect ChildRect(HWND h) {
  CRect r;
  ::GetWindowRect(h, &r);
  // MoveWindow takes parent coordinates, so both corners are mapped; a window without a parent
  // stays in screen coordinates.
  if (HWND parent = ::GetParent(h)) ::MapWindowPoints(nullptr, parent, (LPPOINT)&r, 2);
  return r;
}

// A fixed control's extent in its cell [cellLo, cellHi): centred, at the far end, or at the
// start; the span it takes is put in *lo and *hi.
void PlaceFixed(LONG extent, bool centre, bool atEnd, LONG cellLo, LONG cellHi, LONG* lo, LONG* hi) {
  // For an extent of 40 in the cell 100 to 200, centring gives 130 to 170 and the far end gives
  // 160 to 200. For the start, *lo is not written, so the caller must have set it to the cell's
  // start beforehand.
  if (centre)
    *lo = cellLo + (cellHi - cellLo - extent) / 2;
  else if (atEnd)
    *lo = cellHi - extent;
  *hi = *lo + extent;
}
}  // namespace

// ---- items ----------------------------------------------------------------------------------

Mgr::PaneItem::PaneItem(CWnd* pWnd, CZetLayoutMgr* pOwner, DWORD nMode, int sizeX, int sizeY, int sizeXMin,
                        int sizeYMin)
    : PaneBase(pOwner, nMode) {
  Init(pWnd ? pWnd->GetSafeHwnd() : nullptr, sizeX, sizeY, sizeXMin, sizeYMin);
}

Mgr::PaneItem::PaneItem(UINT nID, CZetLayoutMgr* pOwner, DWORD nMode, int sizeX, int sizeY, int sizeXMin,
                        int sizeYMin)
    : PaneBase(pOwner, nMode) {
  // The id is resolved once, here. If there is no such child, the item acts as a spacer of the
  // given size.
  Init(pOwner ? pOwner->ChildOf(nID) : nullptr, sizeX, sizeY, sizeXMin, sizeYMin);
}

void Mgr::PaneItem::Init(HWND hCtrl, int sizeX, int sizeY, int sizeXMin, int sizeYMin) {
  m_hCtrl = hCtrl;
  m_nMinWidth = sizeXMin;
  m_nMinHeight = sizeYMin;
  // A spacer has no window to measure, so its sizes are taken as they are, zero and negative ones
  // included.
  if (!hCtrl) {
    m_nWidth = sizeX;
    m_nHeight = sizeY;
    return;
  }
  CRect r;
  ::GetWindowRect(hCtrl, &r);
  // A size of 0 means the control's present size in pixels. An item in a relative mode must
  // therefore pass its percentage, because getConstrainHorz reads this same field as one.
  m_nWidth = sizeX ? sizeX : r.Width();
  m_nHeight = sizeY ? sizeY : r.Height();
  // A minimum of -1 freezes the control's present size as the smallest allowed.
  if (sizeXMin == -1) m_nMinWidth = r.Width();
  if (sizeYMin == -1) m_nMinHeight = r.Height();
}

// The extent the item asks for: its pixels if fixed, a percentage of the parent's space if
// relative (25 of 400 gives 100), and -1 if it has no wish of its own.
int Mgr::PaneItem::getConstrainHorz(int sizeParent) {
  if (m_nMode & FIXED_W) return m_nWidth;
  if (m_nMode & REL_W) return sizeParent * m_nWidth / 100;
  return -1;
}
int Mgr::PaneItem::getConstrainVert(int sizeParent) {
  if (m_nMode & FIXED_H) return m_nHeight;
  if (m_nMode & REL_H) return sizeParent * m_nHeight / 100;
  return -1;
}
// A fixed item has the same minimum and maximum, which makes it rigid; other items may shrink to
// their minimum, but not below 5.
int Mgr::PaneItem::getMinConstrainHorz() { return (m_nMode & FIXED_W) ? m_nWidth : std::max(5, m_nMinWidth); }
int Mgr::PaneItem::getMinConstrainVert() { return (m_nMode & FIXED_H) ? m_nHeight : std::max(5, m_nMinHeight); }
int Mgr::PaneItem::getMaxConstrainHorz() { return (m_nMode & FIXED_W) ? m_nWidth : -1; }
int Mgr::PaneItem::getMaxConstrainVert() { return (m_nMode & FIXED_H) ? m_nHeight : -1; }

bool Mgr::PaneItem::resizeTo(CRect& rc) {
  if (!m_hCtrl) return true;
  // A fixed control keeps the extent its window has at this moment, not the one stored when the
  // item was made.
  CRect now = ChildRect(m_hCtrl);
  // Starting from the cell gives PlaceFixed its start position. Centring needs all bits of
  // CENTER_H or CENTER_V set, and it goes before right or bottom alignment.
  CRect to = rc;
  // A fixed control keeps its own extent inside its cell unless told to fill it.
  if ((m_nMode & FIXED_W) && !(m_nMode & FILL_W))
    PlaceFixed(now.Width(), (m_nMode & CENTER_H) == CENTER_H, (m_nMode & ALIGN_RIGHT) != 0, rc.left, rc.right,
               &to.left, &to.right);
  if ((m_nMode & FIXED_H) && !(m_nMode & FILL_H))
    PlaceFixed(now.Height(), (m_nMode & CENTER_V) == CENTER_V, (m_nMode & ALIGN_BOTTOM) != 0, rc.top, rc.bottom,
               &to.top, &to.bottom);
  ::MoveWindow(m_hCtrl, to.left, to.top, to.Width(), to.Height(), TRUE);
  ::RedrawWindow(m_hCtrl, nullptr, nullptr, RDW_UPDATENOW | RDW_INVALIDATE);
  // Reports the place really taken, which can be smaller than the cell.
  rc = to;
  return true;
}

// ---- panes ----------------------------------------------------------------------------------

Mgr::Pane::Pane(CZetLayoutMgr* pOwner, layOrientation orientation, int sizeBorder, int sizeExtraBorder)
    : PaneBase(pOwner, GREEDY), m_nOrient(orientation), m_nGap(sizeBorder), m_nMargin(sizeExtraBorder) {}

// Along the pane, minima add up with the gaps between items and a margin at both ends: 20, 30 and
// 40 with a gap of 5 and a margin of 2 give 90 + 10 + 4 = 104. Callers deal with an empty pane
// first, as the gap count would be -1.
int Mgr::Pane::SumMin(bool horz) {
  int sum = 0;
  for (auto& it : m_items) sum += MinOf(it.GetPaneBase(), horz);
  return sum + ((int)m_items.size() - 1) * m_nGap + 2 * m_nMargin;
}
int Mgr::Pane::SumMax(bool horz) {
  if (m_items.empty()) return -1;
  int sum = 0;
  for (auto& it : m_items) {
    int m = MaxOf(it.GetPaneBase(), horz);
    // A single unbounded item can absorb any space, so the whole pane is unbounded.
    if (m == -1) return -1;
    sum += m;
  }
  return sum + ((int)m_items.size() - 1) * m_nGap + 2 * m_nMargin;
}
// Across the pane the items share one extent, so the neediest item decides.
int Mgr::Pane::LargestMin(bool horz) {
  int big = 0;
  for (auto& it : m_items) big = std::max(big, MinOf(it.GetPaneBase(), horz));
  return big + 2 * m_nMargin;
}
int Mgr::Pane::LargestMax(bool horz) {
  if (m_items.empty()) return -1;
  int big = 0;
  for (auto& it : m_items) {
    int m = MaxOf(it.GetPaneBase(), horz);
    if (m == -1) return -1;
    // The largest maximum counts, so items with smaller limits may get a cell bigger than they
    // asked for.
    big = std::max(big, m);
  }
  return big + 2 * m_nMargin;
}

// The pane's size as its parent sees it: a percentage or pixels from m_nCross. The 0 for a greedy
// pane is not used in sharing, because resizeTo asks just fixed and relative items.
int Mgr::Pane::getConstrainHorz(int sizeParent) {
  if (m_nMode & REL_W) return sizeParent * m_nCross / 100;
  if (m_nMode & FIXED_W) return m_nCross;
  return 0;
}
int Mgr::Pane::getConstrainVert(int sizeParent) {
  if (m_nMode & REL_H) return sizeParent * m_nCross / 100;
  if (m_nMode & FIXED_H) return m_nCross;
  return 0;
}
int Mgr::Pane::getMinConstrainHorz() {
  if (m_items.empty()) return 2 * m_nMargin;
  // Along its own direction a pane needs the sum of its items; m_nCross counts across it, where a
  // fixed non-zero value pins the minimum and the maximum alike.
  if (Horz(m_nOrient)) return SumMin(true);
  if ((m_nMode & FIXED_W) && m_nCross) return m_nCross;
  return LargestMin(true);
}
int Mgr::Pane::getMinConstrainVert() {
  if (m_items.empty()) return 2 * m_nMargin;
  if (!Horz(m_nOrient)) return SumMin(false);
  if ((m_nMode & FIXED_H) && m_nCross) return m_nCross;
  return LargestMin(false);
}
int Mgr::Pane::getMaxConstrainHorz() {
  if (Horz(m_nOrient)) return SumMax(true);
  if ((m_nMode & FIXED_W) && m_nCross) return m_nCross;
  return LargestMax(true);
}
int Mgr::Pane::getMaxConstrainVert() {
  if (!Horz(m_nOrient)) return SumMax(false);
  if ((m_nMode & FIXED_H) && m_nCross) return m_nCross;
  return LargestMax(false);
}

// Shares the pane's extent in order: fixed items, relative items, greedy items, then fixed items
// that fill. The sizes are settled before anything is moved, and then each item is given its cell.
bool Mgr::Pane::resizeTo(CRect& rcPane) {
  const bool horz = Horz(m_nOrient);
  const int n = (int)m_items.size();
  const DWORD fixedBit = horz ? FIXED_W : FIXED_H, relBit = horz ? REL_W : REL_H, fillBit = horz ? FILL_W : FILL_H;
  // What the items can share: 300 with a margin of 5 and three items 5 apart leaves 300 - 10 - 10
  // = 280.
  int avail = (horz ? rcPane.Width() : rcPane.Height()) - 2 * m_nMargin - (n > 0 ? (n - 1) * m_nGap : 0);
  // The margin across the pane is taken off here; the one along it is already out of avail and is
  // added to the start position below.
  if (horz) {
    rcPane.top += m_nMargin;
    rcPane.bottom -= m_nMargin;
  } else {
    rcPane.left += m_nMargin;
    rcPane.right -= m_nMargin;
  }
  if (n == 0) return true;

  // Limits are asked for once and kept, as each question walks the whole tree below an item.
  std::vector<int> size((size_t)n, 0), mins((size_t)n), maxs((size_t)n);
  std::vector<bool> atMin((size_t)n, false);
  auto item = [&](int i) { return m_items[(size_t)i].GetPaneBase(); };
  // Fixed goes before relative if both bits are set, and whatever is neither counts as greedy, so
  // an item falls into exactly one group.
  auto isFixed = [&](int i) { return (item(i)->modeResize() & fixedBit) != 0; };
  auto isRel = [&](int i) { return !isFixed(i) && (item(i)->modeResize() & relBit) != 0; };
  auto isGreedy = [&](int i) { return !isFixed(i) && !isRel(i); };
  for (int i = 0; i < n; ++i) {
    mins[(size_t)i] = MinOf(item(i), horz);
    maxs[(size_t)i] = MaxOf(item(i), horz);
  }

  // Fixed items first.
  int greedy = 0;
  for (int i = 0; i < n; ++i) {
    if (isFixed(i)) {
      size[(size_t)i] = ConstrainOf(item(i), horz, 0);
      avail -= size[(size_t)i];
    } else if (isGreedy(i)) {
      ++greedy;
    }
  }
  // Fixed items are not shrunk. If they need more than there is, the others share 0 and fall back
  // to their minima, and the pane overflows.
  avail = std::max(avail, 0);

  // Relative items: proposals from what is left, then the difference that clamped items
  // made is taken from (or given to) the unclamped ones in proportion to their sizes.
  // A negative size marks a clamped item.
  {
    // Percentages refer to what the fixed items left, not to the whole pane: with 280 to share and
    // 80 fixed, 25 percent is 50.
    const int parent = avail;
    // A positive deficit is space that minima took beyond the proposals; a negative one is space
    // that maxima gave back. The slack is how much the unclamped items can still yield.
    long long deficit = 0, total = 0, slack = 0;
    for (int i = 0; i < n; ++i) {
      if (!isRel(i)) continue;
      int s = ConstrainOf(item(i), horz, parent);
      int lo = mins[(size_t)i], hi = maxs[(size_t)i];
      // A proposal of 30 against a minimum of 50 stores -50 and adds 20 to the deficit.
      if (s < lo) {
        size[(size_t)i] = -lo;
        deficit += lo - s;
      } else if (hi != -1 && s > hi) {
        size[(size_t)i] = -hi;
        deficit += hi - s;
      } else {
        size[(size_t)i] = s;
        total += s;
        slack += s - lo;
      }
      // The proposal is subtracted, not the clamped size; the difference is carried in the
      // deficit.
      avail -= s;
    }
    // If the unclamped items cannot yield enough, the space meant for the greedy items pays. With
    // a deficit of 20, a slack of 5 and 40 available, 15 come from avail, leaving 25, and the
    // deficit becomes 5.
    if (slack < deficit && avail >= deficit - slack) {
      avail -= (int)(deficit - slack);
      deficit = slack;
    }
    // Minima larger than the space: once nothing unclamped is left, or the total has gone,
    // the items overflow rather than the passes going on for ever (or dividing by zero).
    while (deficit != 0 && total > 0) {
      long long done = 0;
      bool any = false;
      for (int i = 0; i < n; ++i) {
        if (!isRel(i) || size[(size_t)i] <= 0) continue;
        any = true;
        long long cur = size[(size_t)i];
        // Sizes of 60 and 40 with a deficit of 10 give up 6 and 4. A negative deficit makes the
        // share negative, so the item grows.
        long long share = cur * deficit / total;
        // Integer division could round shares to nothing and never finish, so a small remainder,
        // or a share of 0, is settled by one item taking all that is left.
        bool last = std::llabs(deficit) <= 5 || share == 0;
        if (last) share = deficit - done;
        long long next = cur - share;
        int lo = mins[(size_t)i];
        // The item stops at its minimum, and just what it really gave counts: 60 with a share of
        // 20 and a minimum of 50 gives 10. The negative mark keeps it out of later passes, which
        // spread the rest.
        if (next < lo) {
          size[(size_t)i] = -lo;
          done += cur - lo;
          total -= lo;
        } else {
          size[(size_t)i] = (int)next;
          done += share;
          if (last) break;
        }
        if (done == deficit) break;
      }
      if (!any || done == 0) break;
      deficit -= done;
    }
    for (int i = 0; i < n; ++i)
      if (isRel(i) && size[(size_t)i] < 0) size[(size_t)i] = -size[(size_t)i];
  }

  // Greedy items share the rest evenly; the last takes what division leaves.
  {
    long long deficit = 0, total = 0;
    int left = greedy;
    for (int i = 0; i < n; ++i) {
      if (!isGreedy(i)) continue;
      // Dividing by the number still to serve spreads the rounding: 100 among three gives 33, 33
      // and 34.
      int s = left > 1 ? avail / left : avail;
      int lo = mins[(size_t)i], hi = maxs[(size_t)i];
      if (s < lo) {
        size[(size_t)i] = -lo;
        // Remembered because such an item may get more again if others hit their maxima.
        atMin[(size_t)i] = true;
        deficit += lo - s;
      } else if (hi != -1 && s > hi) {
        size[(size_t)i] = -hi;
        deficit += hi - s;
      } else {
        size[(size_t)i] = s;
        total += s;
      }
      avail -= s;
      --left;
    }
    while (deficit != 0 && total > 0) {
      long long done = 0;
      bool changed = false;
      for (int i = 0; i < n; ++i) {
        if (!isGreedy(i) || size[(size_t)i] <= 0) continue;
        long long cur = size[(size_t)i];
        long long share = cur * deficit / total;
        bool last = std::llabs(deficit) <= 5 || share == 0;
        if (last) share = deficit - done;
        long long next = cur - share;
        int lo = mins[(size_t)i];
        if (next < lo) {
          // Unlike the relative pass, the size stays positive here, so the item is visited again;
          // the changed flag ends the loop once a pass moves nothing.
          size[(size_t)i] = lo;
          done += cur - lo;
          if (cur != lo) changed = true;
          total -= lo;
        } else {
          size[(size_t)i] = (int)next;
          done += share;
          if (share) changed = true;
          if (last) break;
        }
        if (done == deficit) break;
      }
      // Reduced before the test, because the step below needs the deficit that is really left.
      deficit -= done;
      if (!changed) break;
    }
    // Space left because items hit their maxima goes to those held at their minimum.
    for (int i = 0; i < n && deficit < 0; ++i) {
      // With 200 for two greedy items, one with a minimum of 120 and one with a maximum of 50, the
      // proposals of 100 become 120 and 50 and the deficit is 20 - 50 = -30. The first item takes
      // those 30 and ends at 150, so the pane is full.
      if (!isGreedy(i) || !atMin[(size_t)i]) continue;
      int cur = -size[(size_t)i];
      long long room = maxs[(size_t)i] == -1 ? -deficit : std::min<long long>(-deficit, maxs[(size_t)i] - cur);
      if (room <= 0) continue;
      size[(size_t)i] = -(cur + (int)room);
      deficit += room;
    }
    for (int i = 0; i < n; ++i)
      if (isGreedy(i) && size[(size_t)i] < 0) size[(size_t)i] = -size[(size_t)i];
  }

  // What nobody took goes to the fixed items that fill.
  if (avail > 0) {
    // The last greedy item takes all of avail, so space is left here just in a pane without greedy
    // items.
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (isFixed(i) && (item(i)->modeResize() & fillBit)) ++k;
    for (int i = 0; i < n && k > 0; ++i) {
      if (!isFixed(i) || !(item(i)->modeResize() & fillBit)) continue;
      // Ten pixels among three items become 3, 3 and 4.
      int add = k > 1 ? avail / k : avail;
      size[(size_t)i] += add;
      avail -= add;
      --k;
    }
  }

  int pos = (horz ? rcPane.left : rcPane.top) + m_nMargin;
  for (int i = 0; i < n; ++i) {
    // The item gets a copy, because its resizeTo may change the rectangle. The next position is
    // therefore worked out from the size, not from the cell.
    CRect cell = rcPane;
    if (horz) {
      cell.left = pos;
      cell.right = pos + size[(size_t)i];
    } else {
      cell.top = pos;
      cell.bottom = pos + size[(size_t)i];
    }
    item(i)->resizeTo(cell);
    pos += size[(size_t)i] + m_nGap;
  }
  return true;
}

// ---- panes inside controls -------------------------------------------------------------------

Mgr::PaneTab::PaneTab(CTabCtrl* pTab, CZetLayoutMgr* pOwner, layOrientation orientation, int sizeBorder,
                      int sizeExtraBorder)
    : Pane(pOwner, orientation, sizeBorder, sizeExtraBorder), m_pTabCtrl(pTab) {}

// The tab control's frame around an empty display area.
CSize Mgr::PaneTab::Frame() const {
  if (!m_pTabCtrl || !m_pTabCtrl->GetSafeHwnd()) return CSize(0, 0);
  CRect r(0, 0, 0, 0);
  // Asks which window rectangle an empty display area would need; the size of the answer is the
  // thickness of frame and tabs together.
  m_pTabCtrl->AdjustRect(TRUE, &r);
  return r.Size();
}

int Mgr::PaneTab::getConstrainHorz(int sizeParent) {
  int ex = Frame().cx;
  // The frame is the floor: a parent with less room than the frame still gets the frame's width as
  // the answer.
  return ex > sizeParent ? ex : Pane::getConstrainHorz(sizeParent);
}
int Mgr::PaneTab::getConstrainVert(int sizeParent) {
  int ey = Frame().cy;
  // The fixed height covers the contents alone, so the frame comes on top.
  if (m_nMode & FIXED_H) return m_nCross + ey;
  return ey > sizeParent ? ey : Pane::getConstrainVert(sizeParent);
}
int Mgr::PaneTab::getMinConstrainHorz() { return Pane::getMinConstrainHorz() + Frame().cx; }
int Mgr::PaneTab::getMinConstrainVert() { return Pane::getMinConstrainVert() + Frame().cy; }
int Mgr::PaneTab::getMaxConstrainHorz() {
  int m = Pane::getMaxConstrainHorz();
  // The -1 must be passed on unchanged; adding the frame to it would turn "unbounded" into a small
  // limit.
  return m == -1 ? -1 : m + Frame().cx;
}
int Mgr::PaneTab::getMaxConstrainVert() {
  int m = Pane::getMaxConstrainVert();
  return m == -1 ? -1 : m + Frame().cy;
}

bool Mgr::PaneTab::resizeTo(CRect& rc) {
  if (m_pTabCtrl && m_pTabCtrl->GetSafeHwnd()) {
    // The control is moved first, because its tabs may wrap differently at the new width and so
    // change the display area. AdjustRect then narrows rc to that area for the contents, still in
    // the same coordinates.
    m_pTabCtrl->MoveWindow(&rc, TRUE);
    m_pTabCtrl->AdjustRect(FALSE, &rc);
  }
  return Pane::resizeTo(rc);
}

Mgr::PaneCtrl::PaneCtrl(CWnd* pCtrl, CZetLayoutMgr* pOwner, layOrientation orientation, int sizeBorder,
                        int sizeExtraBorder, int sizeTopExtra)
    : Pane(pOwner, orientation, sizeBorder, sizeExtraBorder),
      m_hFrameCtrl(pCtrl ? pCtrl->GetSafeHwnd() : nullptr),
      m_nHeaderHeight(sizeTopExtra) {}

Mgr::PaneCtrl::PaneCtrl(UINT nID, CZetLayoutMgr* pOwner, layOrientation orientation, int sizeBorder,
                        int sizeExtraBorder, int sizeTopExtra)
    : Pane(pOwner, orientation, sizeBorder, sizeExtraBorder),
      m_hFrameCtrl(pOwner ? pOwner->ChildOf(nID) : nullptr),
      m_nHeaderHeight(sizeTopExtra) {}

int Mgr::PaneCtrl::getConstrainHorz(int sizeParent) { return Pane::getConstrainHorz(sizeParent); }
int Mgr::PaneCtrl::getConstrainVert(int sizeParent) { return Pane::getConstrainVert(sizeParent); }
int Mgr::PaneCtrl::getMinConstrainHorz() { return Pane::getMinConstrainHorz(); }
int Mgr::PaneCtrl::getMaxConstrainHorz() { return Pane::getMaxConstrainHorz(); }
// The header lies above the contents, so it counts in the heights and not in the widths.
int Mgr::PaneCtrl::getMinConstrainVert() { return Pane::getMinConstrainVert() + m_nHeaderHeight; }
int Mgr::PaneCtrl::getMaxConstrainVert() {
  int m = Pane::getMaxConstrainVert();
  return m == -1 ? -1 : m + m_nHeaderHeight;
}

bool Mgr::PaneCtrl::resizeTo(CRect& rc) {
  // The framing control takes the whole cell and is repainted at once, before the contents are
  // placed over it. Without a control the pane still keeps the header's height free.
  if (m_hFrameCtrl) {
    ::MoveWindow(m_hFrameCtrl, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    ::RedrawWindow(m_hFrameCtrl, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
  }
  // The contents start below the header: a cell from 100 to 200 with a header of 15 leaves them
  // 115 to 200.
  rc.top += m_nHeaderHeight;
  return Pane::resizeTo(rc);
}
