// The button tab strip's paint: the geometry of CoolTabLayout drawn into one memory DC with
// the shared faces, so the strip is copied to the window in one step.
#include <MemDC.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "ImageListEx.h"
#include "PublicData.h"
#include "pages/tabs/CoolTabFaces.h"
#include "pages/tabs/CoolTabLayout.h"
#include "pages/tabs/ExtButtonTab.h"
#include "pages/tabs/ZetCoolTab.h"

using namespace kr::quote::tabs;

namespace {

constexpr short kTabBackColour = 48;    // "Tab背景"
constexpr short kTabTextColour = 49;    // "Tab文本"
constexpr short kActiveTextColour = 51; // "Tab击活文本"

COLORREF SettingColour(short id, COLORREF fallback) {
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data ? data->GetColorEntry(id) : nullptr;
  return c ? c->GetColor() : fallback;
}

// Item paint flags.
enum : UINT { kSelected = 1, kRightRow = 2, kBright = 4, kEqual = 0x2000, kMulti = 0x4000 };

// Faces at the sizes the strips draw them, made once from the face (its slices stretched)
// and copied from then on: a stretch costs far more than a copy, and a strip shows the same
// few sizes on every paint. Remade when the face is read again.
class SizedFaces {
 public:
  // The map owns the bitmap: the pointer holds until a later call clears the map, so a caller
  // copies from it at once and does not keep it. Null comes back for an empty size, an unreadable
  // face or a GDI failure; nothing is stored then, so the next paint tries again.
  CBitmap* Get(CDC& ref, Face face, int w, int h, bool sliced, int left, int right) {
    if (w <= 0 || h <= 0) return nullptr;
    // Unsliced faces carry -1 for both margins, so a plain and a sliced bitmap of one size stay
    // separate entries. A new generation makes older entries miss; they stay in the map until it
    // is cleared.
    const Key key{(int)face, FaceGeneration(face), w, h, sliced ? left : -1, sliced ? right : -1};
    auto it = made_.find(key);
    if (it != made_.end()) return it->second.get();
    CBitmap* source = GetFace(face);
    BITMAP bm{};
    if (!source || !source->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
    // The whole map goes at 256 entries, which bounds the GDI bitmaps held; sizes still in use are
    // made again when next asked for.
    if (made_.size() >= kMaxSizes) made_.clear();
    auto out = std::make_unique<CBitmap>();
    CDC from, to;
    if (!out->CreateCompatibleBitmap(&ref, w, h) || !from.CreateCompatibleDC(&ref) || !to.CreateCompatibleDC(&ref))
      return nullptr;
    CGdiObject* oldFrom = from.SelectObject(source);
    CGdiObject* oldTo = to.SelectObject(out.get());
    const int sw = bm.bmWidth, sh = bm.bmHeight;
    if (!sliced) {
      to.StretchBlt(0, 0, w, h, &from, 0, 0, sw, sh, SRCCOPY);
    } else {
      // The left and right columns kept, the middle stretched.
      const int l = std::min(left, sw), r = std::min(right, sw - l), mid = sw - l - r;
      // A face 20 wide with margins of 3 and w = 80 gives l = 3, r = 3, mid = 14: the right
      // columns land at 77 and the middle 14 are stretched over 74. A face 4 wide gives l = 3, r =
      // 1, mid = 0, and the middle is skipped.
      if (l > 0) to.StretchBlt(0, 0, std::min(l, w), h, &from, 0, 0, l, sh, SRCCOPY);
      if (r > 0 && w > l) to.StretchBlt(w - r, 0, r, h, &from, sw - r, 0, r, sh, SRCCOPY);
      if (mid > 0 && w > l + r) to.StretchBlt(l, 0, w - l - r, h, &from, l, 0, mid, sh, SRCCOPY);
    }
    // A bitmap can be selected into one DC at a time, so both are released here; the painter could
    // not select the new one otherwise.
    from.SelectObject(oldFrom);
    to.SelectObject(oldTo);
    CBitmap* made = out.get();
    made_[key] = std::move(out);
    return made;
  }

 private:
  static constexpr size_t kMaxSizes = 256;
  struct Key {
    int face, generation, w, h, left, right;
    bool operator<(const Key& o) const {
      return std::tie(face, generation, w, h, left, right) < std::tie(o.face, o.generation, o.w, o.h, o.left, o.right);
    }
  };
  std::map<Key, std::unique_ptr<CBitmap>> made_;
};

SizedFaces& Sized() {
  static SizedFaces faces;
  return faces;
}

// One paint's drawing: every face copied from its made size through one source DC.
class Painter {
 public:
  Painter(CDC& dc, DWORD mode) : dc_(dc), mode_(mode) {
    ReadSliceMarginsIfUnset();
    left_ = LeftSliceMargin();
    right_ = RightSliceMargin();
  }
  // The DC's own bitmap goes back in, which frees the cached bitmap drawn last for the DC of the
  // next paint.
  ~Painter() {
    if (old_) source_.SelectObject(old_);
  }

  void Stretch(Face face, const CRect& to) {
    // Check comes first because Get puts the face's generation into its key; looked at afterwards,
    // a changed file would still be drawn from the old bitmap.
    Check(face);
    Copy(Sized().Get(dc_, face, to.Width(), to.Height(), false, 0, 0), to);
  }
  void Sliced(Face face, const CRect& to) {
    Check(face);
    Copy(Sized().Get(dc_, face, to.Width(), to.Height(), true, left_, right_), to);
  }

  void Item(const ZetTCItem& item, const CRect& rc, UINT flags, bool leftRow, int margin) {
    const bool selected = (flags & kSelected) != 0, bright = (flags & kBright) != 0;
    // In bright mode a selected item keeps the unselected face and differs by its text colour. In
    // a multi-row strip that is not bright, a selected tab draws no face: its caption goes over
    // the face from the first pass.
    if (!selected || bright) {
      if (item.flags & ZetTCItem::kExpFace) Stretch(Face::ExpActive, rc);
      else Sliced(Face::Normal, rc);
    } else if (!(flags & kMulti)) {
      Sliced(Face::Active, rc);
    }
    // Later choices win: the settings' colours, then bright mode's fixed ones, then the kExpFace
    // pair. A selected kExpFace tab in bright mode ends as RGB(255, 227, 0), not red.
    COLORREF text = SettingColour(kTabTextColour, RGB(229, 229, 229));
    if (selected && !bright) text = SettingColour(kActiveTextColour, RGB(255, 60, 60));
    if (bright) text = leftRow ? RGB(255, 255, 255) : selected && !(flags & kRightRow) ? RGB(255, 0, 0) : RGB(0, 227, 255);
    if (item.flags & ZetTCItem::kExpFace) text = selected ? RGB(255, 227, 0) : RGB(0, 0, 0);

    if (item.HasImage()) {
      CPublicData* data = GetZetPublicData();
      CImageListEx* images = data ? data->GetExpressImages(0) : nullptr;
      if (images && item.image < images->GetImageCount()) {
        images->Draw(&dc_, item.image, rc.TopLeft(), ILD_TRANSPARENT);
        return;
      }
      // A glyph the chart icons do not have: the caption says what the item is.
    }
    CRect rt = rc;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_CENTER;
    // With a margin of 10 the text rectangle moves 5 to the left and the caption is right-aligned,
    // so it ends 5 pixels before the item's right edge. A margin of 0 keeps it centred.
    if ((mode_ & CZetCoolTab::kModeBitmapBack) && margin) {
      rt.OffsetRect(-margin / 2, 0);
      format = (format & ~DT_CENTER) | DT_RIGHT;
    }
    dc_.SetTextColor(text);
    dc_.DrawText(item.caption, &rt, format);
  }

 private:
  // Once a paint a face's file is looked at, so a changed file is read before it is drawn.
  void Check(Face face) {
    if (checked_[(int)face]) return;
    checked_[(int)face] = true;
    GetFace(face);
  }
  void Copy(CBitmap* bitmap, const CRect& to) {
    if (!bitmap) return;
    if (!source_.GetSafeHdc() && !source_.CreateCompatibleDC(&dc_)) return;
    CGdiObject* previous = source_.SelectObject(bitmap);
    // The first SelectObject returns the DC's own bitmap; later ones return the cached bitmap
    // drawn before, which must not replace it in old_.
    if (!old_) old_ = previous;
    dc_.BitBlt(to.left, to.top, to.Width(), to.Height(), &source_, 0, 0, SRCCOPY);
  }

  CDC source_;
  CGdiObject* old_ = nullptr;
  bool checked_[(int)Face::Count] = {};
  CDC& dc_;
  DWORD mode_;
  int left_ = 3, right_ = 3;
};

}  // namespace

// TRUE tells Windows the background is dealt with; an erase here would flicker before OnPaint
// copies the finished strip.
BOOL CZetCoolTab::OnEraseBkgnd(CDC*) { return TRUE; }

void CZetCoolTab::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  MarkForLayout();
  m_nFirstVisible = 0;
  EnsureVisible(m_nCurTab);
  LayoutButtons();
  if (m_pExtraChild && ::IsWindow(m_pExtraChild->m_hWnd)) {
    // From x = 400 up to the right-end area.
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    CFont* font = StripFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    std::vector<ItemText> right;
    for (INT_PTR i = 0; i < m_arRight.GetSize(); ++i)
      right.push_back(ItemText{dc.GetTextExtent(m_arRight[i]->caption).cx, m_arRight[i]->caption.GetLength(),
                               m_arRight[i]->HasImage()});
    if (old) dc.SelectObject(old);
    const int end = client.right - RightAreaWidth(right, m_nButtonTotal);
    // With a client 1000 wide and a right area of 150, end is 850 and the child gets 450 pixels.
    // When the area starts left of 400, the width becomes 0 instead of negative.
    m_pExtraChild->MoveWindow(400, 0, std::max(0, end - 400), client.Height());
  }
}

void CZetCoolTab::OnPaint() {
  CPaintDC paint(this);
  // This test stands after CPaintDC, whose constructor calls BeginPaint and so validates the
  // update region; returning without that would bring WM_PAINT back again and again.
  if (m_dwMode & kModeList) return;
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint);
  CFont* font = StripFont();
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);

  StripInput in;
  in.client = client;
  in.mode = m_dwMode;
  in.firstVisible = m_nFirstVisible;
  in.gap = m_nGap;
  in.rows = m_nRows;
  in.margin = ConfiguredMargin();
  in.buttonTotal = m_nButtonTotal;
  for (INT_PTR i = 0; i < m_arButtons.GetSize(); ++i) {
    CExtButtonTab* button = m_arButtons[i];
    if (!button->m_hWnd || !button->IsWindowVisible()) continue;
    CRect rc;
    button->GetWindowRect(&rc);
    ScreenToClient(&rc);
    in.buttonsLeft = std::min(in.buttonsLeft, (int)rc.left);
  }
  auto measure = [&](const ItemArray& row, std::vector<ItemText>& out) {
    out.reserve((size_t)row.GetSize());
    for (INT_PTR i = 0; i < row.GetSize(); ++i) {
      const ZetTCItem* item = row[i];
      ItemText t;
      t.width = item->caption.IsEmpty() ? 0 : dc.GetTextExtent(item->caption).cx;
      t.bytes = item->caption.GetLength();
      t.image = item->HasImage();
      out.push_back(t);
    }
  };
  measure(m_arLeft, in.left);
  measure(m_arRight, in.right);
  // Only the tabs a paint can reach are measured: from the first visible one until the row
  // is full, so a strip of hundreds of tabs costs what it shows.
  const bool multiRow = (m_dwMode & kModeMultiRow) != 0;
  const bool equal = (m_dwMode & kModeEqualWidth) != 0;
  in.tabs.assign((size_t)m_arTabs.GetSize(), ItemText{});
  {
    const int start = multiRow || equal || m_nFirstVisible < 0 ? 0 : m_nFirstVisible;
    int reach = 0;
    for (INT_PTR i = start; i < m_arTabs.GetSize(); ++i) {
      const ZetTCItem* item = m_arTabs[i];
      ItemText& t = in.tabs[(size_t)i];
      t.width = item->caption.IsEmpty() ? 0 : dc.GetTextExtent(item->caption).cx;
      t.bytes = item->caption.GetLength();
      t.image = item->HasImage();
      reach += t.image ? 8 : t.width;
      // With a client 300 wide and captions of 100, reach goes 100, 200, 300, 400 and the loop
      // ends after four tabs; the rest keep the default ItemText. Multi-row and equal-width strips
      // have all their tabs measured.
      if (!multiRow && !equal && reach > client.Width()) break;
    }
  }
  const StripGeometry g = LayoutStrip(in);

  // Background.
  if (multiRow) {
    // Painted from the outside in: red over everything, the fill 2 pixels in, then a black frame 1
    // pixel wide, which leaves 1 pixel of red between frame and fill. kModeBright is tested last
    // and so wins over kModeAltFill.
    dc.FillSolidRect(&client, RGB(204, 0, 1));
    CRect inner = client;
    inner.DeflateRect(2, 2);
    COLORREF fill = (m_dwMode & kModeAltFill) ? RGB(212, 212, 10) : RGB(212, 10, 10);
    if (m_dwMode & kModeBright) fill = RGB(0, 0, 0);
    dc.FillSolidRect(&inner, fill);
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&client, &black);
  } else {
    dc.FillSolidRect(&client, SettingColour(kTabBackColour, RGB(0, 0, 0)));
    Painter bk(dc, m_dwMode);
    CRect cover = client;
    if (m_dwMode & kModeBitmapBack) cover.right += 48;
    bk.Stretch(Face::Background, cover);
    dc.FillSolidRect(client.left, client.top, client.Width(), 1, RGB(0, 0, 0));
    if (m_dwMode & kModeBitmapBack) {
      dc.FillSolidRect(client.left, client.bottom - 2, client.Width(), 2, RGB(204, 0, 1));
      dc.FillSolidRect(client.left, client.bottom - 3, client.Width(), 1, RGB(0, 0, 0));
    }
  }

  Painter painter(dc, m_dwMode);
  const int margin = ConfiguredMargin();
  const UINT bright = (m_dwMode & kModeBright) ? (UINT)kBright : 0u;
  const UINT tabFlags = bright | (multiRow ? (UINT)kMulti : 0u) | (equal ? (UINT)kEqual : 0u);
  for (INT_PTR i = 0; i < m_arLeft.GetSize(); ++i) {
    m_arLeft[i]->rect = g.left[(size_t)i];
    painter.Item(*m_arLeft[i], m_arLeft[i]->rect, bright, true, margin);
  }
  for (INT_PTR i = 0; i < m_arTabs.GetSize(); ++i) {
    ZetTCItem* item = m_arTabs[i];
    item->rect = g.tabs[(size_t)i];
    if (!item->rect.IsRectEmpty()) painter.Item(*item, item->rect, tabFlags, false, margin);
  }
  // These go on top of the finished row, the hot tab last. An index outside the row is skipped, as
  // is a tab that got no place in the layout.
  for (short on : {m_nCurTab, m_nHotTab})
    if (on >= 0 && on < m_arTabs.GetSize() && !m_arTabs[on]->rect.IsRectEmpty())
      painter.Item(*m_arTabs[on], m_arTabs[on]->rect, tabFlags | kSelected, false, margin);

  m_rcExpander = g.expander;
  if (!m_rcExpander.IsRectEmpty()) {
    painter.Stretch(m_bExpanderHot ? Face::ExpanderActive : Face::ExpanderNormal, m_rcExpander);
  }
  for (INT_PTR i = 0; i < m_arRight.GetSize(); ++i) {
    m_arRight[i]->rect = g.right[(size_t)i];
    painter.Item(*m_arRight[i], m_arRight[i]->rect, bright | kRightRow, false, margin);
  }
  // What the layout settled is kept for the next paint. It is stored after the drawing, so the
  // items above were painted with the mode this paint began with.
  m_bFits = g.fits;
  m_dwMode = g.mode;
  m_nFirstVisible = (short)g.firstVisible;
  if (oldFont) dc.SelectObject(oldFont);
}
