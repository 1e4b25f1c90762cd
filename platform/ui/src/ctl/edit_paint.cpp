// Painting the edit: background from the parent, runs in their fonts, the selection.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "edit_internal.h"

namespace kr::ui::ctl::edit {

// Draws the edit's client area and keeps its horizontal scroll bar in step with the text.
// PaintEdit fills the background, measures the widest line when there is a bar, then draws the
// visible lines in runs that share one format and one selection state. Places come from the same
// line starts, alignment and widths that position the caret. Edit_OnHScroll limits scrolling by
// st->widest, which painting stores. FontFor lists the fonts it creates, and PaintEdit deletes
// them at the end; the base font is returned unlisted.
HFONT FontFor(HFONT base, const CharFmt& f, std::vector<HFONT>& made) {
  // Links show underlined, whatever their own underline says.
  if (!(f.effects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_LINK))) return base;
  LOGFONTA lf{};
  GetObjectA(base, sizeof lf, &lf);
  if (f.effects & CFE_BOLD) lf.lfWeight = FW_BOLD;
  lf.lfItalic = (f.effects & CFE_ITALIC) ? 1 : 0;
  lf.lfUnderline = (f.effects & (CFE_UNDERLINE | CFE_LINK)) ? 1 : 0;
  lf.lfStrikeOut = (f.effects & CFE_STRIKEOUT) ? 1 : 0;
  HFONT hf = CreateFontIndirectA(&lf);
  made.push_back(hf);
  return hf;
}

namespace {

// Measures every line, not just the visible ones, so the cost grows with the whole text.
int Widest(HWND h, EditState* st, HDC dc) {
  const auto& starts = LineStarts(st, h);
  int widest = 0;
  for (size_t line = 0; line < starts.size(); ++line)
    widest = std::max(widest, LineWidth(dc, Shown(st, h, starts[line], LineEnd(st, starts, line)), st));
  return widest;
}

}  // namespace

void UpdateHorzBar(HWND h, EditState* st) {
  if (!(Style(h) & WS_HSCROLL)) return;
  RECT rc;
  GetClientRect(h, &rc);
  const int total = st->widest + st->leftMargin + st->rightMargin;
  const bool scrolls = total > rc.right;
  // The caret may have taken the view past the last line's end; the thumb stays in range.
  const int pos = std::clamp(st->scrollX, 0, std::max(0, total - (int)rc.right));
  // nMax is inclusive, hence total - 1. With a total of 500 and a client width of 200 the range is
  // 0 to 499 and the page 200, so the last position is 300, the same bound the clamp above uses.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, scrolls ? total - 1 : 0,
                scrolls ? (UINT)std::max<LONG>(1, rc.right) : 0, pos, 0};
  // This runs during painting, and setting a bar can change the client area and bring another
  // paint, so equal values are left alone.
  SCROLLINFO now{sizeof now, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(h, SB_HORZ, &now);
  if (now.nMin != si.nMin || now.nMax != si.nMax || now.nPage != si.nPage || now.nPos != si.nPos)
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
}

// Sideways by an average character a line, by the width a page.
LRESULT Edit_OnHScroll(HWND h, EditState* st, WPARAM w) {
  RECT rc;
  GetClientRect(h, &rc);
  MeasureDC m(st);
  TEXTMETRICA tm{};
  GetTextMetricsA(m.dc, &tm);
  const int line = std::max(1, (int)tm.tmAveCharWidth);
  const int page = std::max(1, (int)rc.right - st->leftMargin - st->rightMargin);
  const int most = std::max(0, st->widest + st->leftMargin + st->rightMargin - (int)rc.right);
  int x = st->scrollX;
  switch (LOWORD(w)) {
    case SB_LINELEFT: x -= line; break;
    case SB_LINERIGHT: x += line; break;
    case SB_PAGELEFT: x -= page; break;
    case SB_PAGERIGHT: x += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = HIWORD(w); break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = most; break;
    default: return 0;
  }
  x = std::clamp(x, 0, most);
  if (x == st->scrollX) return 0;
  st->scrollX = x;
  UpdateHorzBar(h, st);
  InvalidateRect(h, nullptr, TRUE);
  if (st->focus) PlaceCaret(h, st);
  return 0;
}

void PaintEdit(HWND h, HDC dc, EditState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  bool disabled = !IsWindowEnabled(h);
  HBRUSH bg;
  // A null bg records that the parent was not asked, and the text colour below then comes from the
  // system.
  if (st->rich && !st->sysBk) {
    HBRUSH b = CreateSolidBrush(st->bkColor);
    FillRect(dc, &rc, b);
    DeleteObject(b);
    bg = nullptr;
  } else {
    // A handler of these messages may set the text colour on dc, so GetTextColor is read only
    // after this call.
    bg = ParentBrush(h, dc, (disabled || ReadOnly(h)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                     (disabled || ReadOnly(h)) ? COLOR_BTNFACE : COLOR_WINDOW);
    FillRect(dc, &rc, bg);
  }
  HFONT base = ControlFont(st->font);
  HGDIOBJ oldFont = SelectObject(dc, base);
  if (Style(h) & WS_HSCROLL) {
    // Needs the base font already selected in dc, and must come before UpdateHorzBar, which reads
    // the result.
    st->widest = Widest(h, st, dc);
    UpdateHorzBar(h, st);
  }
  COLORREF normal = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
  if (!bg || st->rich) normal = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
  SetBkMode(dc, TRANSPARENT);
  bool showSel = (st->focus || (Style(h) & ES_NOHIDESEL)) && !st->hideSel;
  size_t s0 = SelMin(st), s1 = SelMax(st);
  const auto& starts = LineStarts(st, h);
  int lh = LineHeight(dc);
  std::vector<HFONT> made;
  for (size_t line = (size_t)std::max(0, st->firstLine); line < starts.size(); ++line) {
    int y = 1 + ((int)line - st->firstLine) * lh;
    if (y > rc.bottom) break;
    size_t from = starts[line], to = LineEnd(st, starts, line);
    int offset = AlignOffset(h, st, dc, starts, line);
    // Runs of one format and one selection state.
    for (size_t i = from; i < to;) {
      bool sel = showSel && i >= s0 && i < s1;
      // j ends at the first character whose selection state or format differs. In a plain line of
      // eight single bytes with 2 to 5 selected, the runs are 0-2, 2-5 and 5-8.
      size_t j = NextChar(st->text, i);
      while (j < to && (showSel && j >= s0 && j < s1) == sel && (!st->rich || st->fmt[j] == st->fmt[i]))
        j = NextChar(st->text, j);
      const int x0 = st->leftMargin + offset - st->scrollX;
      const std::string before = Shown(st, h, from, i);
      int x = x0 + LineWidth(dc, before, st);
      std::string run = Shown(st, h, i, j);
      const CharFmt* f = st->rich ? &st->fmt[i] : nullptr;
      HFONT rf = f ? FontFor(base, *f, made) : base;
      SelectObject(dc, rf);
      // A run with tabs is drawn piece by piece, each piece at its place after the tab
      // stops before it; the tabs themselves draw nothing.
      const bool tabs = run.find('\t') != std::string::npos;
      auto runWidth = [&]() -> int {
        // A tab's width depends on where it starts, so the run is measured together with what
        // precedes it. With stops every 64 pixels and 50 pixels before it, a lone tab is 14 wide.
        if (tabs) return x0 + LineWidth(dc, before + run, st) - x;
        SIZE sz{0, 0};
        GetTextExtentPoint32A(dc, run.c_str(), (int)run.size(), &sz);
        return sz.cx;
      };
      if (sel) {
        RECT hr{x, y, x + runWidth(), y + lh};
        FillSys(dc, hr, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        if (f && !f->autoBack) {
          RECT hr{x, y, x + runWidth(), y + lh};
          HBRUSH b = CreateSolidBrush(f->back);
          FillRect(dc, &hr, b);
          DeleteObject(b);
        }
        // Disabled text is grey even where the format has a colour of its own.
        SetTextColor(dc, (f && !f->autoColor && !disabled) ? f->color : normal);
      }
      if (!tabs) {
        TextOutA(dc, x, y, run.c_str(), (int)run.size());
      } else {
        for (size_t k = 0; k < run.size();) {
          size_t end = run.find('\t', k);
          if (end == std::string::npos) end = run.size();
          if (end > k) TextOutA(dc, x0 + LineWidth(dc, before + run.substr(0, k), st), y, run.c_str() + k, (int)(end - k));
          k = end + 1;
        }
      }
      i = j;
    }
  }
  // GDI does not delete a font that is still selected, so the old one goes back first.
  SelectObject(dc, oldFont);
  for (HFONT f : made) DeleteObject(f);
  if (st->focus) PlaceCaret(h, st);
}

}  // namespace kr::ui::ctl::edit
