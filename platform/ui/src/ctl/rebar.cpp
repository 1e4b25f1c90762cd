// The rebar control: bands in rows, each with a gripper, a title and a child window.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ctl_internal.h"
#include "win/commctrl_rebar.h"

namespace kr::ui::ctl {
namespace {

// Keeps a list of bands, arranges them in rows and fits the bar's thickness to them. RebarProc
// passes messages to handlers, and those that change a band's place or size end in Layout, which
// alone assigns rows and rectangles and places the child windows. Painting, hit testing and the
// rectangle queries read what the last Layout left. Bands are addressed by their position in the
// list, which shifts on insert, delete and move; the id stays with the band. Messages from the
// children are passed on to the window that Target names.
constexpr int kGripper = 8;
constexpr int kMargin = 2;      // above and below each child
constexpr int kRowBorder = 2;   // between rows with RBS_BANDBORDERS

// One band as the program described it, plus the result of the last layout. cx is the length asked
// for, while rect holds the length the band really got.
struct Band {
  UINT style = 0;
  COLORREF fore = CLR_DEFAULT, back = CLR_DEFAULT;
  std::string text;
  int image = -1;
  HWND child = nullptr;
  UINT cxMin = 0, cyMin = 0, cx = 0;
  HBITMAP bitmap = nullptr;
  UINT id = 0;
  UINT cyChild = 0, cyMax = 0, cyIntegral = 0, cxIdeal = 0;
  LPARAM lParam = 0;
  int header = -1;  // -1: from the gripper and title
  RECT rect{0, 0, 0, 0};
  // -1 while hidden or not yet laid out; painting and hit testing skip such a band.
  int row = -1;
};

struct RebarState {
  std::vector<Band> bands;
  int rows = 0;
  std::vector<int> rowHeights;
  int height = 0;
  // Set while Layout runs, to stop it from entering itself.
  bool inLayout = false;
  HWND notify = nullptr;
  HWND tooltips = nullptr;
  void* images = nullptr;
  COLORREF back = CLR_DEFAULT, fore = CLR_DEFAULT;
  HFONT font = nullptr;
};

// May be null when no window was set and there is no parent, so senders test the result.
HWND Target(HWND h, RebarState* st) { return st->notify ? st->notify : GetParent(h); }
bool Vertical(HWND h) { return (Style(h) & CCS_VERT) != 0; }

// The length in front of the child, along the band. A gripper of 8 and a title 40 wide give 8 + 40
// + 4 = 52; a header length set by the program replaces the whole sum.
int HeaderOf(HWND h, RebarState* st, const Band& b) {
  if (b.header >= 0) return b.header;
  int w = 0;
  if (!(b.style & (RBBS_NOGRIPPER | RBBS_FIXEDSIZE))) w += kGripper;
  if (!b.text.empty() && !(b.style & RBBS_HIDETITLE)) {
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
    w += TextWidth(dc, b.text) + 4;
    SelectObject(dc, old);
    ReleaseDC(h, dc);
  }
  return w;
}

void Layout(HWND h, RebarState* st) {
  // The SetWindowPos on the bar further down can send WM_SIZE straight back, and that handler
  // calls Layout again.
  if (st->inLayout) return;
  st->inLayout = true;
  const bool vert = Vertical(h);
  RECT client;
  GetClientRect(h, &client);
  int room = vert ? client.bottom : client.right;
  HWND parent = GetParent(h);
  // The bar is about to be stretched to its parent, so the parent's size counts and not its own
  // present one. With CCS_NORESIZE it has to live with the size it has.
  if (!(Style(h) & CCS_NORESIZE) && parent) {
    RECT pc;
    GetClientRect(parent, &pc);
    room = vert ? pc.bottom : pc.right;
  }
  // Rows: a break or a band that no longer fits starts the next one.
  std::vector<std::vector<size_t>> rows;
  int used = 0;
  for (size_t i = 0; i < st->bands.size(); ++i) {
    Band& b = st->bands[i];
    b.row = -1;
    // A hidden band keeps its place in the list but takes no room in a row.
    if (b.style & RBBS_HIDDEN) {
      if (b.child) ShowWindow(b.child, SW_HIDE);
      continue;
    }
    int minLen = HeaderOf(h, st, b) + (int)b.cxMin;
    // A band is tested by its least length, though bands already placed count with the length they
    // asked for. In a room of 400 with 300 used, a band needing 80 stays; after that a band
    // needing 50 would reach 430 and starts a new row.
    if (rows.empty() || ((b.style & RBBS_BREAK) && !rows.back().empty()) ||
        (!rows.back().empty() && used + minLen > room)) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back(i);
    used += std::max(minLen, (int)b.cx);
  }
  st->rowHeights.clear();
  const bool borders = Style(h) & RBS_BANDBORDERS;
  int across = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    auto& row = rows[r];
    std::vector<int> len, minLen;
    int sum = 0, thick = 0;
    for (size_t i : row) {
      Band& b = st->bands[i];
      int m = HeaderOf(h, st, b) + (int)b.cxMin;
      minLen.push_back(m);
      len.push_back(std::max(m, (int)b.cx));
      sum += len.back();
      UINT childHigh = b.cyMin;
      // The child's own height counts only when both the band and the bar allow varying heights.
      if ((b.style & RBBS_VARIABLEHEIGHT) && (Style(h) & RBS_VARHEIGHT)) childHigh = std::max(b.cyMin, b.cyChild);
      thick = std::max(thick, (int)childHigh + 2 * kMargin);
    }
    // The last band takes what is left; too long a row gives back from its end.
    if (sum < room) len.back() += room - sum;
    // Walks back from the last band, taking no band below its least length. Lengths 200 and 150 in
    // a room of 300 are 50 too long; if the last needs only 80 it gives all 50 and ends at 100.
    // When the least lengths alone are too long, the row runs past the edge.
    for (size_t k = len.size(); k-- > 0 && sum > room;) {
      int give = std::min(sum - room, len[k] - minLen[k]);
      len[k] -= give;
      sum -= give;
    }
    int along = 0;
    for (size_t k = 0; k < row.size(); ++k) {
      Band& b = st->bands[row[k]];
      b.row = (int)r;
      b.rect = vert ? RECT{across, along, across + thick, along + len[k]} : RECT{along, across, along + len[k], across + thick};
      if (b.child) {
        int header = HeaderOf(h, st, b);
        // A child of varying height fills the row between the margins. Another keeps its cyMin and
        // is centred: 22 high in a row of 30 leaves 4 on each side.
        UINT childHigh = (b.style & RBBS_VARIABLEHEIGHT) && (Style(h) & RBS_VARHEIGHT) ? (UINT)(thick - 2 * kMargin) : b.cyMin;
        int off = (thick - (int)childHigh) / 2;
        int childLen = std::max(0, len[k] - header);
        if (vert)
          SetWindowPos(b.child, nullptr, across + off, along + header, (int)childHigh, childLen, SWP_NOZORDER | SWP_NOACTIVATE);
        else
          SetWindowPos(b.child, nullptr, along + header, across + off, childLen, (int)childHigh, SWP_NOZORDER | SWP_NOACTIVATE);
        // Brings back a child hidden along with its band, without taking activation from the
        // window that has it.
        ShowWindow(b.child, SW_SHOWNA);
      }
      along += len[k];
    }
    st->rowHeights.push_back(thick);
    // The border gap goes between rows only, so none is added after the last.
    across += thick + (borders && r + 1 < rows.size() ? kRowBorder : 0);
  }
  st->rows = (int)rows.size();
  int height = across;
  if (!(Style(h) & CCS_NORESIZE) && parent) {
    RECT wr;
    GetWindowRect(h, &wr);
    POINT at{wr.left, wr.top};
    ScreenToClient(parent, &at);
    RECT pc;
    GetClientRect(parent, &pc);
    // With CCS_NOPARENTALIGN the bar keeps its present corner, turned into parent coordinates
    // above because SetWindowPos takes those for a child window.
    if (!(Style(h) & CCS_NOPARENTALIGN)) {
      // CCS_BOTTOM is more than one bit and shares them with other styles, so the whole value is
      // compared.
      at.x = vert && (Style(h) & CCS_BOTTOM) == CCS_BOTTOM ? pc.right - height : 0;
      at.y = !vert && (Style(h) & CCS_BOTTOM) == CCS_BOTTOM ? pc.bottom - height : 0;
    }
    if (vert)
      SetWindowPos(h, nullptr, at.x, at.y, height, room, SWP_NOZORDER | SWP_NOACTIVATE);
    else
      SetWindowPos(h, nullptr, at.x, at.y, room, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(h, nullptr, TRUE);
  // Cleared before the notification, so a handler that changes bands gets a real layout.
  st->inLayout = false;
  if (height != st->height) {
    // Stored before sending: a handler asking for the bar height gets the new one, and a nested
    // layout with the same height does not report it again.
    st->height = height;
    NMHDR hdr{};
    hdr.hwndFrom = h;
    hdr.idFrom = (UINT_PTR)GetDlgCtrlID(h);
    hdr.code = RBN_HEIGHTCHANGE;
    if (HWND t = Target(h, st)) SendMessageA(t, WM_NOTIFY, hdr.idFrom, (LPARAM)&hdr);
  }
}

// The part of REBARBANDINFOA a caller's cbSize covers.
bool SizeCovers(const REBARBANDINFOA* info, size_t end) { return info->cbSize >= end; }

// Copies only the fields that fMask names, so a band keeps the rest. The structure must reach at
// least through wID; fields after that are read only if cbSize covers them.
bool Apply(HWND h, Band& b, const REBARBANDINFOA* info) {
  if (!info || info->cbSize < offsetof(REBARBANDINFOA, wID) + sizeof(UINT)) return false;
  UINT m = info->fMask;
  if (m & RBBIM_STYLE) b.style = info->fStyle;
  if (m & RBBIM_COLORS) b.fore = info->clrFore, b.back = info->clrBack;
  if (m & RBBIM_TEXT) b.text = info->lpText ? info->lpText : "";
  if (m & RBBIM_IMAGE) b.image = info->iImage;
  if (m & RBBIM_CHILD) {
    // A replaced child is hidden and not destroyed, as it still belongs to the program.
    if (b.child && b.child != info->hwndChild && IsWindow(b.child)) ShowWindow(b.child, SW_HIDE);
    b.child = info->hwndChild;
    // The band's window becomes the rebar's child.
    if (b.child && GetParent(b.child) != h) SetParent(b.child, h);
  }
  if (m & RBBIM_CHILDSIZE) {
    b.cxMin = info->cxMinChild;
    b.cyMin = info->cyMinChild;
    // cyIntegral is the last field of this group, so covering it covers cyChild and cyMaxChild
    // too.
    if (SizeCovers(info, offsetof(REBARBANDINFOA, cyIntegral) + sizeof(UINT))) {
      b.cyChild = info->cyChild;
      b.cyMax = info->cyMaxChild;
      b.cyIntegral = info->cyIntegral;
    }
  }
  if (m & RBBIM_SIZE) b.cx = info->cx;
  if (m & RBBIM_BACKGROUND) b.bitmap = info->hbmBack;
  if (m & RBBIM_ID) b.id = info->wID;
  if ((m & RBBIM_IDEALSIZE) && SizeCovers(info, offsetof(REBARBANDINFOA, cxIdeal) + sizeof(UINT))) b.cxIdeal = info->cxIdeal;
  if ((m & RBBIM_LPARAM) && SizeCovers(info, offsetof(REBARBANDINFOA, lParam) + sizeof(LPARAM))) b.lParam = info->lParam;
  if ((m & RBBIM_HEADERSIZE) && SizeCovers(info, offsetof(REBARBANDINFOA, cxHeader) + sizeof(UINT)))
    b.header = (int)info->cxHeader;
  return true;
}

// The reverse of Apply, with the same size rules; a field handled in one needs its partner in the
// other.
bool Fill(HWND h, RebarState* st, const Band& b, REBARBANDINFOA* info) {
  if (!info || info->cbSize < offsetof(REBARBANDINFOA, wID) + sizeof(UINT)) return false;
  UINT m = info->fMask;
  if (m & RBBIM_STYLE) info->fStyle = b.style;
  if (m & RBBIM_COLORS) info->clrFore = b.fore, info->clrBack = b.back;
  if ((m & RBBIM_TEXT) && info->lpText && info->cch > 0) {
    // Leaves room for the closing zero: a buffer of 8 takes at most 7 characters.
    size_t n = std::min<size_t>(b.text.size(), info->cch - 1);
    std::memcpy(info->lpText, b.text.data(), n);
    info->lpText[n] = '\0';
  }
  if (m & RBBIM_IMAGE) info->iImage = b.image;
  if (m & RBBIM_CHILD) info->hwndChild = b.child;
  if (m & RBBIM_CHILDSIZE) {
    info->cxMinChild = b.cxMin;
    info->cyMinChild = b.cyMin;
    if (SizeCovers(info, offsetof(REBARBANDINFOA, cyIntegral) + sizeof(UINT))) {
      info->cyChild = b.cyChild;
      info->cyMaxChild = b.cyMax;
      info->cyIntegral = b.cyIntegral;
    }
  }
  // A band in a row reports the length it was given; a hidden one has none and reports the length
  // asked for.
  if (m & RBBIM_SIZE) info->cx = b.row >= 0 ? (UINT)(Vertical(h) ? b.rect.bottom - b.rect.top : b.rect.right - b.rect.left) : b.cx;
  if (m & RBBIM_BACKGROUND) info->hbmBack = b.bitmap;
  if (m & RBBIM_ID) info->wID = b.id;
  if ((m & RBBIM_IDEALSIZE) && SizeCovers(info, offsetof(REBARBANDINFOA, cxIdeal) + sizeof(UINT))) info->cxIdeal = b.cxIdeal;
  if ((m & RBBIM_LPARAM) && SizeCovers(info, offsetof(REBARBANDINFOA, lParam) + sizeof(LPARAM))) info->lParam = b.lParam;
  if ((m & RBBIM_HEADERSIZE) && SizeCovers(info, offsetof(REBARBANDINFOA, cxHeader) + sizeof(UINT)))
    info->cxHeader = (UINT)HeaderOf(h, st, b);
  return true;
}

LRESULT BandNotify(HWND h, RebarState* st, UINT code, UINT index) {
  NMREBAR nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID(h);
  nm.hdr.code = code;
  nm.dwMask = RBBIM_STYLE | RBBIM_ID | RBBIM_LPARAM;
  nm.uBand = index;
  // An index past the end still sends the notification, with the band's fields left at zero.
  if (index < st->bands.size()) {
    nm.fStyle = st->bands[index].style;
    nm.wID = st->bands[index].id;
    nm.lParam = st->bands[index].lParam;
  }
  HWND t = Target(h, st);
  return t ? SendMessageA(t, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm) : 0;
}

void PaintRebar(HWND h, HDC dc, RebarState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  if (st->back == CLR_DEFAULT) {
    FillSys(dc, rc, COLOR_BTNFACE);
  } else {
    HBRUSH b = CreateSolidBrush(st->back);
    FillRect(dc, &rc, b);
    DeleteObject(b);
  }
  const bool vert = Vertical(h);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(st->font));
  SetBkMode(dc, TRANSPARENT);
  for (const Band& b : st->bands) {
    if (b.row < 0) continue;
    RECT r = b.rect;
    if (b.back != CLR_DEFAULT) {
      HBRUSH br = CreateSolidBrush(b.back);
      FillRect(dc, &r, br);
      DeleteObject(br);
    }
    int x = vert ? r.top : r.left;
    // No gripper is drawn when the program set the header length itself. HitTest uses the same
    // rule, so the two must stay in step.
    if (!(b.style & (RBBS_NOGRIPPER | RBBS_FIXEDSIZE)) && b.header < 0) {
      RECT grip = vert ? RECT{r.left + 2, r.top + 2, r.right - 2, r.top + 5} : RECT{r.left + 2, r.top + 2, r.left + 5, r.bottom - 2};
      parts::Grip(dc, grip);
      x += kGripper;
    }
    if (!b.text.empty() && !(b.style & RBBS_HIDETITLE) && !vert) {
      // The band's own colour wins, then the bar's, then the system colour.
      SetTextColor(dc, b.fore != CLR_DEFAULT ? b.fore : st->fore != CLR_DEFAULT ? st->fore : GetSysColor(COLOR_BTNTEXT));
      RECT tr{x, r.top, r.right, r.bottom};
      DrawTextA(dc, b.text.c_str(), (int)b.text.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (Style(h) & RBS_BANDBORDERS) parts::Edge(dc, r, EDGE_ETCHED, vert ? BF_BOTTOM : BF_RIGHT);
  }
  SelectObject(dc, oldFont);
}

// The cast to int turns an index of -1 into a negative number, which is refused.
bool Valid(const RebarState* st, WPARAM i) { return (int)i >= 0 && (int)i < (int)st->bands.size(); }

LRESULT InsertBand(HWND h, RebarState* st, WPARAM w, const REBARBANDINFOA* info) {
  Band b;
  // The description is read into a separate band first, so a refused one leaves the list
  // untouched.
  if (!Apply(h, b, info)) return FALSE;
  int n = (int)st->bands.size();
  int at = (int)(INT_PTR)w;
  // -1, or an index past the end, appends the band.
  if (at < 0 || at > n) at = n;
  st->bands.insert(st->bands.begin() + at, b);
  Layout(h, st);
  return TRUE;
}

LRESULT SetBandInfo(HWND h, RebarState* st, WPARAM i, const REBARBANDINFOA* info) {
  // The index is tested first, so the list is not reached with a bad one.
  if (!Valid(st, i) || !Apply(h, st->bands[(size_t)i], info)) return FALSE;
  Layout(h, st);
  return TRUE;
}

LRESULT GetBandInfo(HWND h, RebarState* st, WPARAM i, REBARBANDINFOA* info) {
  return Valid(st, i) && Fill(h, st, st->bands[(size_t)i], info);
}

// RBN_DELETINGBAND before, RBN_DELETEDBAND (with the band's style, id and data) after; the
// band's child is hidden, not destroyed.
LRESULT DeleteBand(HWND h, RebarState* st, WPARAM i) {
  if (!Valid(st, i)) return FALSE;
  // Sent while the band is still in the list, so the handler can still ask about it.
  BandNotify(h, st, RBN_DELETINGBAND, (UINT)i);
  // A copy, because the band's data is needed for the second notification after the erase.
  Band gone = st->bands[(size_t)i];
  st->bands.erase(st->bands.begin() + (int)i);
  if (gone.child && IsWindow(gone.child)) ShowWindow(gone.child, SW_HIDE);
  NMREBAR nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID(h);
  nm.hdr.code = RBN_DELETEDBAND;
  nm.dwMask = RBBIM_STYLE | RBBIM_ID | RBBIM_LPARAM;
  nm.uBand = (UINT)i;
  nm.fStyle = gone.style;
  nm.wID = gone.id;
  nm.lParam = gone.lParam;
  if (HWND t = Target(h, st)) SendMessageA(t, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
  Layout(h, st);
  return TRUE;
}

// Takes the index of a band, not of a row, and gives the thickness of the row it sits in, or 0 for
// a hidden band.
LRESULT GetRowHeight(const RebarState* st, WPARAM i) {
  if (!Valid(st, i)) return 0;
  int row = st->bands[(size_t)i].row;
  return row >= 0 && row < (int)st->rowHeights.size() ? st->rowHeights[(size_t)row] : 0;
}

LRESULT GetRect(const RebarState* st, WPARAM i, RECT* out) {
  if (!Valid(st, i) || !out) return FALSE;
  *out = st->bands[(size_t)i].rect;
  return TRUE;
}

LRESULT GetBandBorders(HWND h, RebarState* st, WPARAM i, RECT* out) {
  if (!Valid(st, i) || !out) return 0;
  *out = RECT{HeaderOf(h, st, st->bands[(size_t)i]), kMargin, 0, kMargin};
  return TRUE;
}

// The first band with the id wins when several share it; -1 means none has it.
LRESULT IdToIndex(const RebarState* st, UINT id) {
  for (int i = 0; i < (int)st->bands.size(); ++i)
    if (st->bands[(size_t)i].id == id) return i;
  return -1;
}

LRESULT ShowBand(HWND h, RebarState* st, WPARAM i, bool show) {
  if (!Valid(st, i)) return FALSE;
  if (show) st->bands[(size_t)i].style &= ~(UINT)RBBS_HIDDEN;
  else st->bands[(size_t)i].style |= RBBS_HIDDEN;
  Layout(h, st);
  return TRUE;
}

LRESULT MoveBand(HWND h, RebarState* st, WPARAM from, LPARAM to) {
  if (!Valid(st, from) || !Valid(st, (WPARAM)to)) return FALSE;
  Band b = st->bands[(size_t)from];
  st->bands.erase(st->bands.begin() + (int)from);
  // The target index counts after the removal: moving 0 to 2 in A B C D first leaves B C D, then
  // gives B C A D.
  st->bands.insert(st->bands.begin() + (int)to, b);
  Layout(h, st);
  return TRUE;
}

LRESULT MinimizeBand(HWND h, RebarState* st, WPARAM i) {
  if (!Valid(st, i)) return 0;
  // Layout raises this to the band's least length, though the last band of a row is still
  // stretched over what is left.
  st->bands[(size_t)i].cx = 0;
  Layout(h, st);
  return 0;
}

// Ideal: its ideal child width; otherwise as wide as the row allows.
LRESULT MaximizeBand(HWND h, RebarState* st, WPARAM i, bool ideal) {
  if (!Valid(st, i)) return 0;
  Band& b = st->bands[(size_t)i];
  // 32767 is simply more than a row is expected to hold. Layout moves the bands behind it to a new
  // row and cuts this one back to the room there is.
  b.cx = ideal && b.cxIdeal ? b.cxIdeal + (UINT)HeaderOf(h, st, b) : 32767;
  Layout(h, st);
  return 0;
}

LRESULT HitTest(HWND h, RebarState* st, RBHITTESTINFO* hit) {
  if (!hit) return -1;
  hit->flags = RBHT_NOWHERE;
  hit->iBand = -1;
  for (int i = 0; i < (int)st->bands.size(); ++i) {
    const Band& b = st->bands[(size_t)i];
    if (b.row < 0 || !PtInRect(&b.rect, hit->pt)) continue;
    int at = Vertical(h) ? hit->pt.y - b.rect.top : hit->pt.x - b.rect.left;
    bool grip = !(b.style & (RBBS_NOGRIPPER | RBBS_FIXEDSIZE)) && b.header < 0;
    // Tested from the start of the band outwards. With a header of 52, an offset of 5 is the
    // gripper, 30 the caption and 60 the child's part.
    hit->flags = grip && at < kGripper ? RBHT_GRABBER : at < HeaderOf(h, st, b) ? RBHT_CAPTION : RBHT_CLIENT;
    hit->iBand = i;
    return i;
  }
  return -1;
}

LRESULT SetBarInfo(RebarState* st, const REBARINFO* info) {
  if (!info) return FALSE;
  if (info->fMask & RBIM_IMAGELIST) st->images = info->himl;
  return TRUE;
}

LRESULT GetBarInfo(const RebarState* st, REBARINFO* info) {
  if (!info) return FALSE;
  if (info->fMask & RBIM_IMAGELIST) info->himl = st->images;
  return TRUE;
}

LRESULT SetNotifyWindow(HWND h, RebarState* st, HWND notify) {
  // Returns the window that was really being notified, which is the parent if none had been set.
  HWND old = Target(h, st);
  st->notify = notify;
  return (LRESULT)old;
}

LRESULT SetColour(HWND h, COLORREF& slot, COLORREF c) {
  COLORREF old = slot;
  slot = c;
  InvalidateRect(h, nullptr, TRUE);
  return old;
}

LRESULT SetFont(HWND h, RebarState* st, HFONT font) {
  st->font = font;
  // The title widths depend on the font, so headers and rows have to be worked out again.
  Layout(h, st);
  return 0;
}

// What the bands' windows tell their parent goes on to the rebar's.
LRESULT Forward(HWND h, RebarState* st, UINT m, WPARAM w, LPARAM l) {
  // The target's answer is passed back, so a child's notification can be answered as if its parent
  // were the program's window.
  if (HWND t = Target(h, st)) return SendMessageA(t, m, w, l);
  return 0;
}

}  // namespace

LRESULT CALLBACK RebarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<RebarState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case RB_INSERTBANDA: return InsertBand(h, st, w, (const REBARBANDINFOA*)l);
    case RB_SETBANDINFOA: return SetBandInfo(h, st, w, (const REBARBANDINFOA*)l);
    case RB_GETBANDINFOA: return GetBandInfo(h, st, w, (REBARBANDINFOA*)l);
    case RB_DELETEBAND: return DeleteBand(h, st, w);
    case RB_GETBANDCOUNT: return (LRESULT)st->bands.size();
    case RB_GETROWCOUNT: return st->rows;
    case RB_GETROWHEIGHT: return GetRowHeight(st, w);
    case RB_GETBARHEIGHT: return st->height;
    case RB_GETRECT: return GetRect(st, w, (RECT*)l);
    case RB_GETBANDBORDERS: return GetBandBorders(h, st, w, (RECT*)l);
    case RB_IDTOINDEX: return IdToIndex(st, (UINT)w);
    case RB_SHOWBAND: return ShowBand(h, st, w, l != 0);
    case RB_MOVEBAND: return MoveBand(h, st, w, l);
    case RB_MINIMIZEBAND: return MinimizeBand(h, st, w);
    case RB_MAXIMIZEBAND: return MaximizeBand(h, st, w, l != 0);
    case RB_HITTEST: return HitTest(h, st, (RBHITTESTINFO*)l);
    case RB_SETBARINFO: return SetBarInfo(st, (const REBARINFO*)l);
    case RB_GETBARINFO: return GetBarInfo(st, (REBARINFO*)l);
    case RB_SETPARENT: return SetNotifyWindow(h, st, (HWND)w);
    case RB_SETTOOLTIPS: st->tooltips = (HWND)w; return 0;
    case RB_GETTOOLTIPS: return (LRESULT)st->tooltips;
    case RB_SETBKCOLOR: return SetColour(h, st->back, (COLORREF)l);
    case RB_GETBKCOLOR: return st->back;
    case RB_SETTEXTCOLOR: return SetColour(h, st->fore, (COLORREF)l);
    case RB_GETTEXTCOLOR: return st->fore;
    case RB_SIZETORECT: Layout(h, st); return TRUE;
    case WM_SETFONT: return SetFont(h, st, (HFONT)w);
    // Also arrives from Layout's own resizing, where the inLayout flag makes this call return at
    // once.
    case WM_SIZE: Layout(h, st); return 0;
    case WM_COMMAND:
    case WM_NOTIFY: return Forward(h, st, m, w, l);
    // PaintRebar covers the whole client area, so nothing needs erasing first.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintRebar(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font});
  }
}

}  // namespace kr::ui::ctl
