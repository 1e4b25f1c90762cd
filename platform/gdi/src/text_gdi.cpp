// The GDI text calls on top of the font engine and the DC's view.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "dc_internal.h"
#include "font_engine.h"
#include "text_layout.h"
#include "win/wingdi.h"

using kr::gdi::DcView;

namespace {

// The engine font for the DC's selected LOGFONT, sized in device pixels.
std::shared_ptr<kr::font::Font> FontOf(HDC hdc, const DcView& v) {
  kr::font::Request rq;
  const LOGFONTA& lf = v.logFont;
  // An empty face name counts as no font at all: the height, weight and style in the LOGFONT are
  // then dropped and the system font is requested instead.
  if (v.font && lf.lfFaceName[0]) {
    int h = kr::gdi::LogicalToDeviceY(hdc, lf.lfHeight);
    // The sign tells what the height measures: negative is the character height, positive the cell
    // height. It is taken from the logical value because a mapping with y pointing up turns -12
    // into 12 on the way to pixels, which would request a smaller font.
    rq.height = lf.lfHeight < 0 ? -std::abs(h) : std::abs(h);
    rq.width = std::abs(kr::gdi::LogicalToDeviceX(hdc, lf.lfWidth));
    rq.escapement = lf.lfEscapement;
    rq.weight = lf.lfWeight;
    rq.italic = lf.lfItalic != 0;
    rq.underline = lf.lfUnderline != 0;
    rq.strikeOut = lf.lfStrikeOut != 0;
    rq.charSet = lf.lfCharSet;
    rq.pitchAndFamily = lf.lfPitchAndFamily;
    // The length is bounded because a name that fills the whole array has no terminator.
    rq.face.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  } else {
    // The system font: the Song face at 12 pixels.
    rq.height = -12;
    rq.weight = FW_NORMAL;
    rq.face = "宋体";
  }
  return kr::font::Acquire(rq);
}

kr::font::Target TargetOf(const DcView& v, const std::vector<RECT>* clip) {
  kr::font::Target t;
  t.bits = v.raster.bits;
  t.width = v.raster.width;
  t.height = v.raster.height;
  t.stride = v.raster.stride;
  const std::vector<RECT>& c = clip ? *clip : v.clip;
  // The target borrows the vector's storage, so the clip list must outlive the target and keep its
  // size while drawing goes on.
  t.clip = c.data();
  t.clipCount = static_cast<int>(c.size());
  // An empty vector may hand out a null pointer. The static rectangle gives a non-null one while
  // clipCount stays 0, and being static it outlives the returned target.
  static const RECT none{0, 0, 0, 0};
  if (!t.clip) t.clip = &none;  // an empty clip list shows nothing
  return t;
}

// Rectangles are half-open, so those that merely touch share nothing and are dropped. A clip of
// {0,0,10,10} cut by {5,5,20,20} leaves {5,5,10,10}; cut by {10,0,20,10} it leaves no entry.
std::vector<RECT> Intersect(const std::vector<RECT>& clip, const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& c : clip) {
    RECT x{std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right), std::min(c.bottom, r.bottom)};
    if (x.left < x.right && x.top < x.bottom) out.push_back(x);
  }
  return out;
}

// The corners are put in order again after mapping, since a flipped axis would swap top with
// bottom or left with right and the intersections and fills would see an empty rectangle.
RECT LogicalRectToRaster(HDC hdc, const RECT& r) {
  POINT pts[2] = {{r.left, r.top}, {r.right, r.bottom}};
  kr::gdi::LogicalToRaster(hdc, pts, 2);
  return RECT{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
              std::max(pts[0].y, pts[1].y)};
}

// A negative count means the string ends at its NUL; other counts are taken as given, and a null
// string has length 0 whatever the count.
int TextLength(LPCSTR s, int c) { return !s ? 0 : c < 0 ? static_cast<int>(std::strlen(s)) : c; }

// Per-byte device advances: the caller's lpDx (logical) or the font's, plus the
// character extra of the DC on each character.
std::vector<int> DeviceAdvances(HDC hdc, kr::font::Font& font, std::string_view text, const INT* dx, int charExtra,
                                int tabWidth) {
  // There is one entry per byte, but a character's advance sits at its first byte and its trail
  // byte stays 0. The sum of the vector is therefore the width of the run, which DrawRun and the
  // measuring calls rely on.
  std::vector<int> out(text.size(), 0);
  std::vector<kr::font::Char> cs;
  font.Layout(text, &cs);
  int extra = charExtra ? kr::gdi::LogicalToDeviceX(hdc, charExtra) : 0;
  int x = 0;
  for (const auto& c : cs) {
    int adv;
    if (dx) {
      adv = 0;
      // lpDx has an entry per byte, so the entries of a double-byte character are added together:
      // {6, 6} makes one advance of 12 at 1:1 scale. The caller's values are taken as complete and
      // the character extra is not added; TabbedTextOutA puts it into its own array beforehand.
      for (int k = 0; k < c.bytes; ++k) adv += kr::gdi::LogicalToDeviceX(hdc, dx[c.offset + k]);
    } else if (c.code == U'\t' && tabWidth > 0) {
      // The tab runs to the next multiple of tabWidth counted from the start of the run. With
      // tabWidth 32 and x at 50 it advances 14, to 64; from exactly 64 it advances a full 32, so a
      // tab has width even when it starts on a stop. A tabWidth of 0 sends tabs to the branch
      // below as ordinary characters.
      adv = (x / tabWidth + 1) * tabWidth - x;
    } else {
      adv = c.advance + extra;
    }
    out[c.offset] = adv;
    x += adv;
  }
  return out;
}

// Draws one run with its reference point at raster (rx, ry) under the DC's alignment.
// Returns the run's width in device pixels.
int DrawRun(HDC hdc, const DcView& v, kr::font::Font& font, int rx, int ry, UINT align, std::string_view text,
            const std::vector<int>& adv, const std::vector<RECT>& clip, bool opaqueBox) {
  const kr::font::Metrics& m = font.metrics();
  int width = 0;
  for (int a : adv) width += a;
  double th = font.angleDegrees() * M_PI / 180.0;
  double ca = std::cos(th), sa = std::sin(th);
  // The sine of 180 degrees comes out as a tiny non-zero number. Snapping it to 0 lets the exact
  // tests on sa below recognise horizontal and upside-down text.
  if (std::fabs(ca) < 1e-9) ca = 0;
  if (std::fabs(sa) < 1e-9) sa = 0;
  double along = 0, across = 0;  // move from the reference point to the baseline origin
  // TA_CENTER contains the bit of TA_RIGHT, so centring must be tested first and against the full
  // mask. TA_BASELINE contains the bit of TA_BOTTOM in the same way.
  if ((align & TA_CENTER) == TA_CENTER) along = -width / 2.0;
  else if (align & TA_RIGHT) along = -width;
  if ((align & TA_BASELINE) == TA_BASELINE) across = 0;
  else if (align & TA_BOTTOM) across = -m.descent;
  else across = m.ascent;
  // Angles run counterclockwise while raster y grows downwards, hence the minus on along in by. At
  // 90 degrees (ca 0, sa 1) a right-aligned run of width 20 has along = -20, so by becomes ry + 20
  // and the text climbs to end at ry. An ascent of 10 moves the baseline 10 pixels to the right.
  int bx = rx + static_cast<int>(std::lround(along * ca + across * sa));
  int by = ry + static_cast<int>(std::lround(-along * sa + across * ca));

  kr::font::Target t = TargetOf(v, &clip);
  // Glyphs may reach past their advances and cell (italics, overhangs) by less than a
  // cell's height; turned text is counted over the whole clip.
  const int h = m.height > 0 ? m.height : 1;
  // Upright text runs right from bx with its ascent above the baseline. Upside-down text runs left
  // with its ascent below, so both pairs of margins change places.
  if (sa == 0 && ca > 0)
    kr::gdi::NoteDrawn(hdc, RECT{bx - h, by - m.ascent - h, bx + width + h, by + m.descent + h});
  else if (sa == 0)
    kr::gdi::NoteDrawn(hdc, RECT{bx - width - h, by - m.descent - h, bx + h, by + m.ascent + h});
  else
    for (const RECT& c : clip) kr::gdi::NoteDrawn(hdc, c);
  if (opaqueBox) {
    // The text box (cell height by advance width), rotated with the text.
    double xs[4], ys[4];
    // Corners are given as distance along the baseline (a0) and across it (c0), then turned with
    // the same formula as the origin above. The fill takes an upright rectangle, so the bounds of
    // the four corners are used; at multiples of 90 degrees those bounds are the box itself.
    double a0[4] = {0, static_cast<double>(width), static_cast<double>(width), 0};
    double c0[4] = {static_cast<double>(-m.ascent), static_cast<double>(-m.ascent), static_cast<double>(m.descent),
                    static_cast<double>(m.descent)};
    for (int i = 0; i < 4; ++i) {
      xs[i] = bx + a0[i] * ca + c0[i] * sa;
      ys[i] = by - a0[i] * sa + c0[i] * ca;
    }
    RECT box{static_cast<LONG>(std::lround(*std::min_element(xs, xs + 4))),
             static_cast<LONG>(std::lround(*std::min_element(ys, ys + 4))),
             static_cast<LONG>(std::lround(*std::max_element(xs, xs + 4))),
             static_cast<LONG>(std::lround(*std::max_element(ys, ys + 4)))};
    kr::font::FillRect(t, box, v.bkColor);
  }
  // Glyphs go on after the box, which would otherwise paint over them.
  font.Draw(t, bx, by, text, adv.data(), v.textColor);
  return width;
}

}  // namespace

KR_EXTERN_C BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                                    const INT* lpDx) {
  DcView v;
  if (!kr::gdi::GetDcView(hdc, &v, false)) return FALSE;
  // A null string becomes empty text whatever the count, so a call can still fill its rectangle
  // with ETO_OPAQUE and draw no glyphs.
  std::string_view text(lpString ? lpString : "", lpString ? c : 0);
  // The call is recorded with the caller's own x and y, before TA_UPDATECP replaces them.
  kr::gdi::RecordCall(hdc, "ExtTextOut",
                      {x, y, static_cast<long long>(options), lprect ? lprect->left : 0, lprect ? lprect->top : 0,
                       lprect ? lprect->right : 0, lprect ? lprect->bottom : 0},
                      text);
  auto font = FontOf(hdc, v);
  if (!font) return FALSE;
  // Under TA_UPDATECP the caller's point is ignored and the text starts at the DC's current
  // position, which is moved on at the end.
  if (v.textAlign & TA_UPDATECP) x = v.currentPos.x, y = v.currentPos.y;
  POINT ref{x, y};
  kr::gdi::LogicalToRaster(hdc, &ref, 1);

  // A working copy, because ETO_CLIPPED narrows it for the text while v.clip stays as the DC has
  // it.
  std::vector<RECT> clip = v.clip;
  if (lprect) {
    RECT r = LogicalRectToRaster(hdc, *lprect);
    // The rectangle is filled before the text and regardless of the background mode; the box
    // behind the characters depends on bkMode alone and is left to DrawRun.
    if (options & ETO_OPAQUE) {
      kr::gdi::NoteDrawn(hdc, r);
      kr::font::FillRect(TargetOf(v, &clip), r, v.bkColor);
    }
    if (options & ETO_CLIPPED) clip = Intersect(clip, r);
  }
  int width = 0;
  if (!text.empty()) {
    std::vector<int> adv = DeviceAdvances(hdc, *font, text, lpDx, v.charExtra, 0);
    width = DrawRun(hdc, v, *font, ref.x, ref.y, v.textAlign, text, adv, clip, v.bkMode == OPAQUE);
  }
  if (v.textAlign & TA_UPDATECP) {
    // The position is kept in logical units, so the device width is converted back first.
    // Left-aligned text moves it right by the width, right-aligned text moves it left, and centred
    // text leaves it where it was. The test for centring comes first for the same reason as in
    // DrawRun.
    int w = kr::gdi::DeviceToLogicalX(hdc, width);
    POINT cp = v.currentPos;
    if ((v.textAlign & TA_CENTER) == TA_CENTER) {
    } else if (v.textAlign & TA_RIGHT) {
      cp.x -= w;
    } else {
      cp.x += w;
    }
    kr::gdi::SetDcCurrentPosition(hdc, cp);
  }
  return TRUE;
}

KR_EXTERN_C BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  // A negative count must stop here: as a UINT it would turn into a huge length.
  if (c < 0) return FALSE;
  return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

KR_EXTERN_C LONG WINAPI TabbedTextOutA(HDC hdc, int x, int y, LPCSTR lpString, int chCount, int nTabPositions,
                                       const INT* lpnTabStopPositions, int nTabOrigin) {
  DcView v;
  if (!kr::gdi::GetDcView(hdc, &v, false) || chCount < 0) return 0;
  auto font = FontOf(hdc, v);
  if (!font) return 0;
  std::string_view text(lpString ? lpString : "", lpString ? chCount : 0);
  kr::gdi::RecordCall(hdc, "TabbedTextOut", {x, y}, text);
  // Tab stops in logical units from nTabOrigin.
  int every = nTabPositions == 1 && lpnTabStopPositions ? lpnTabStopPositions[0]
                                                         : kr::gdi::DeviceToLogicalX(hdc, 8 * font->metrics().aveCharWidth);
  // The tab stops are resolved into a logical advance array, which ExtTextOutA then follows as
  // lpDx. Drawing, alignment and current position are thus handled there and not repeated.
  std::vector<INT> dx(text.size(), 0);
  std::vector<kr::font::Char> cs;
  font->Layout(text, &cs);
  int pos = x;
  for (const auto& ch : cs) {
    int adv = kr::gdi::DeviceToLogicalX(hdc, ch.advance) + v.charExtra;
    if (ch.code == U'\t') {
      int next = pos;
      // The first listed stop beyond pos is taken, so the list is expected in ascending order.
      // When pos is past the last stop, next stays at pos and the tab has no width.
      if (nTabPositions > 1 && lpnTabStopPositions) {
        for (int i = 0; i < nTabPositions; ++i)
          if (nTabOrigin + lpnTabStopPositions[i] > pos) {
            next = nTabOrigin + lpnTabStopPositions[i];
            break;
          }
      } else if (every > 0) {
        // Evenly spaced stops. With nTabOrigin 10, every 64 and pos 75, the distance 65 lies in
        // the second interval, so next is 10 + 128 = 138 and the tab advances 63.
        next = nTabOrigin + ((pos - nTabOrigin) / every + 1) * every;
      }
      adv = next - pos;
    }
    // The whole advance goes to the first byte and the trail byte keeps 0, because DeviceAdvances
    // adds up the entries of a character.
    dx[ch.offset] = adv;
    pos += adv;
  }
  ExtTextOutA(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(text.size()), dx.data());
  int height = kr::gdi::DeviceToLogicalY(hdc, font->metrics().height);
  // The width goes in the low word and the height in the high word: 200 wide and 16 high gives 16
  // * 65536 + 200 = 1048776. The mask keeps a wide or negative width from spilling into the
  // height.
  return static_cast<LONG>(((pos - x) & 0xFFFF) | (std::abs(height) << 16));
}

namespace {

int DrawTextImpl(HDC hdc, std::string_view text, LPRECT lprc, UINT format, LPDRAWTEXTPARAMS params) {
  DcView v;
  if (!lprc || !kr::gdi::GetDcView(hdc, &v, false)) return 0;
  auto font = FontOf(hdc, v);
  if (!font) return 0;
  kr::gdi::RecordCall(hdc, "DrawText", {lprc->left, lprc->top, lprc->right, lprc->bottom, static_cast<long long>(format)},
                      text);
  kr::text::Options o;
  o.format = format;
  // With DT_TABSTOP the second-lowest byte of format is the tab length in average character
  // widths. A positive iTabLength in params takes precedence over it.
  if (format & DT_TABSTOP) o.tabLength = (format >> 8) & 0xFF;
  if (params) {
    if (params->iTabLength > 0) o.tabLength = params->iTabLength;
    o.leftMargin = kr::gdi::LogicalToDeviceX(hdc, params->iLeftMargin);
    o.rightMargin = kr::gdi::LogicalToDeviceX(hdc, params->iRightMargin);
    params->uiLengthDrawn = static_cast<UINT>(text.size());
  }
  if (format & DT_TABSTOP) o.format &= ~0xFF00u;  // those bits carried the tab length
  // Layout works wholly in raster pixels. The results are converted to logical units again just
  // for what the caller gets back: the rectangle and the returned height.
  RECT rr = LogicalRectToRaster(hdc, *lprc);
  kr::text::Result r = kr::text::Format(*font, text, rr, o);
  const int lineHeight = font->metrics().height;
  if (format & DT_CALCRECT) {
    POINT pts[2] = {{r.bounds.left, r.bounds.top}, {r.bounds.right, r.bounds.bottom}};
    kr::gdi::RasterToLogical(hdc, pts, 2);
    // Measuring writes right and bottom alone. They are set from the converted size, so the
    // caller's left and top keep their exact values. The function returns before anything is drawn
    // or noted.
    lprc->right = lprc->left + (pts[1].x - pts[0].x);
    lprc->bottom = lprc->top + (pts[1].y - pts[0].y);
    return kr::gdi::DeviceToLogicalY(hdc, r.height);
  }
  // The target made from this list points into it, so the list has to live until the last line is
  // drawn.
  std::vector<RECT> clip = (format & DT_NOCLIP) ? v.clip : Intersect(v.clip, rr);
  kr::font::Target t = TargetOf(v, &clip);
  for (const auto& line : r.lines) {
    // An edit control shows no partly visible last line, but its first line is drawn even when the
    // rectangle is too low for it. With a height of 40 and lines of 16, the lines at 0 and 16 are
    // drawn and the one at 32 would end at 48, so drawing stops.
    if ((format & DT_EDITCONTROL) && line.y + lineHeight > rr.bottom && &line != &r.lines.front()) break;
    // The tab width comes from the layout result, so tabs open to the same stops that Format
    // measured.
    std::vector<int> adv = DeviceAdvances(hdc, *font, line.text, nullptr, v.charExtra, r.tabWidth);
    // Draw wants the baseline, while line.y is the top of the cell. Position comes from Format
    // alone: the DC's text alignment and current position play no part here.
    int bx = line.x, by = line.y + font->metrics().ascent;
    // What the line may touch, overhangs and underline included (see DrawRun).
    RECT reach{line.x - lineHeight, line.y - lineHeight, line.x + line.width + lineHeight, line.y + 2 * lineHeight};
    if (!(format & DT_NOCLIP))
      reach = RECT{std::max(reach.left, rr.left), std::max(reach.top, rr.top), std::min(reach.right, rr.right),
                   std::min(reach.bottom, rr.bottom)};
    kr::gdi::NoteDrawn(hdc, reach);
    if (v.bkMode == OPAQUE)
      kr::font::FillRect(t, RECT{line.x, line.y, line.x + line.width, line.y + lineHeight}, v.bkColor);
    font->Draw(t, bx, by, line.text, adv.data(), v.textColor);
    // A line without a prefixed character has a negative underlineX. The offsets are pixels from
    // the start of the line, and the underline is one pixel thick in the text colour.
    if (line.underlineX >= 0) {
      int uy = by + font->metrics().underlinePos;
      kr::font::FillRect(t, RECT{bx + line.underlineX, uy, bx + line.underlineX + line.underlineWidth, uy + 1},
                         v.textColor);
    }
  }
  return kr::gdi::DeviceToLogicalY(hdc, r.height);
}

}  // namespace

KR_EXTERN_C int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  if (!lpchText) return 0;
  return DrawTextImpl(hdc, std::string_view(lpchText, TextLength(lpchText, cchText)), lprc, format, nullptr);
}

KR_EXTERN_C int WINAPI DrawTextExA(HDC hdc, LPSTR lpchText, int cchText, LPRECT lprc, UINT format,
                                   LPDRAWTEXTPARAMS lpdtp) {
  if (!lpchText) return 0;
  return DrawTextImpl(hdc, std::string_view(lpchText, TextLength(lpchText, cchText)), lprc, format, lpdtp);
}

KR_EXTERN_C BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  DcView v;
  if (!psizl || c < 0 || !kr::gdi::GetDcView(hdc, &v, false)) return FALSE;
  auto font = FontOf(hdc, v);
  if (!font) return FALSE;
  std::string_view text(lpString ? lpString : "", lpString ? c : 0);
  // The advances come from the same routine that ExtTextOutA uses without lpDx, so the measured
  // width is the width it will draw, character extra included.
  std::vector<int> adv = DeviceAdvances(hdc, *font, text, nullptr, v.charExtra, 0);
  int w = 0;
  for (int a : adv) w += a;
  // The pixel sum is converted once, which avoids adding up a rounding error per character. A
  // flipped axis would give a negative size, hence the absolute values.
  psizl->cx = std::abs(kr::gdi::DeviceToLogicalX(hdc, w));
  psizl->cy = std::abs(kr::gdi::DeviceToLogicalY(hdc, font->metrics().height));
  return TRUE;
}

KR_EXTERN_C BOOL WINAPI GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  return GetTextExtentPoint32A(hdc, lpString, c, psizl);
}

KR_EXTERN_C BOOL WINAPI GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                                              LPINT lpnDx, LPSIZE lpSize) {
  DcView v;
  if (cchString < 0 || !kr::gdi::GetDcView(hdc, &v, false)) return FALSE;
  auto font = FontOf(hdc, v);
  if (!font) return FALSE;
  std::string_view text(lpszString ? lpszString : "", lpszString ? cchString : 0);
  std::vector<int> adv = DeviceAdvances(hdc, *font, text, nullptr, v.charExtra, 0);
  std::vector<kr::font::Char> cs;
  font->Layout(text, &cs);
  int x = 0, fit = 0;
  bool fitting = true;
  for (const auto& ch : cs) {
    x += adv[ch.offset];
    int logical = std::abs(kr::gdi::DeviceToLogicalX(hdc, x));
    // Once a character ends past nMaxExtent, fitting stays off for the rest. A null lpnFit lifts
    // the limit, so nMaxExtent is then ignored and the extents of the whole string are stored.
    if (fitting && lpnFit && logical > nMaxExtent) fitting = false;
    // The count is in bytes and ends on a whole character. Advances of 6, 6 and 12 with a limit of
    // 15 give extents 6, 12 and 24: fit is 2 and the last character's lpnDx entries are left
    // untouched.
    if (fitting) fit = ch.offset + ch.bytes;
    // Both bytes of a double-byte character get the extent at its end.
    if (lpnDx && (fitting || !lpnFit))
      for (int k = 0; k < ch.bytes; ++k) lpnDx[ch.offset + k] = logical;
  }
  if (lpnFit) *lpnFit = fit;
  if (lpSize) {
    // The size covers the whole string, including what did not fit, because x keeps growing after
    // fitting has ended.
    lpSize->cx = std::abs(kr::gdi::DeviceToLogicalX(hdc, x));
    lpSize->cy = std::abs(kr::gdi::DeviceToLogicalY(hdc, font->metrics().height));
  }
  return TRUE;
}

namespace {

void FillTextMetrics(HDC hdc, const kr::font::Metrics& m, TEXTMETRICA* tm) {
  // Horizontal and vertical measures are converted separately, since a mapping mode may scale the
  // axes differently; the absolute value keeps them positive when an axis is flipped.
  auto lx = [&](int v) { return std::abs(kr::gdi::DeviceToLogicalX(hdc, v)); };
  auto ly = [&](int v) { return std::abs(kr::gdi::DeviceToLogicalY(hdc, v)); };
  std::memset(tm, 0, sizeof *tm);
  tm->tmHeight = ly(m.height);
  tm->tmAscent = ly(m.ascent);
  tm->tmDescent = ly(m.descent);
  tm->tmInternalLeading = ly(m.internalLeading);
  tm->tmExternalLeading = ly(m.externalLeading);
  tm->tmAveCharWidth = lx(m.aveCharWidth);
  tm->tmMaxCharWidth = lx(m.maxCharWidth);
  tm->tmWeight = m.weight;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = m.italic;
  tm->tmUnderlined = m.underline;
  tm->tmStruckOut = m.strikeOut;
  // The pitch bit is set for variable-pitch fonts, as GDI has always done.
  tm->tmPitchAndFamily = static_cast<BYTE>(m.family | TMPF_VECTOR | TMPF_TRUETYPE | (m.fixedPitch ? 0 : TMPF_FIXED_PITCH));
  tm->tmCharSet = m.charSet;
}

}  // namespace

KR_EXTERN_C BOOL WINAPI GetTextMetricsA(HDC hdc, TEXTMETRICA* lptm) {
  DcView v;
  if (!lptm || !kr::gdi::GetDcView(hdc, &v, false)) return FALSE;
  auto font = FontOf(hdc, v);
  if (!font) return FALSE;
  FillTextMetrics(hdc, font->metrics(), lptm);
  return TRUE;
}

KR_EXTERN_C BOOL WINAPI GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
  DcView v;
  if (!lpBuffer || iLast < iFirst || !kr::gdi::GetDcView(hdc, &v, false)) return FALSE;
  auto font = FontOf(hdc, v);
  if (!font) return FALSE;
  // Both ends of the range are included, so the caller's buffer needs iLast - iFirst + 1 entries.
  for (UINT c = iFirst; c <= iLast; ++c) {
    // Codes above 0xFF are double-byte characters, lead byte high.
    char bytes[2] = {static_cast<char>(c > 0xFF ? (c >> 8) & 0xFF : c), static_cast<char>(c & 0xFF)};
    int n = 1;
    // The decoder is given exactly the bytes of the code: 0x41 passes one byte, 0xB0A1 passes 0xB0
    // then 0xA1. The DC's character extra is not added to these widths.
    char32_t code = kr::font::DecodeGbk(bytes, bytes + (c > 0xFF ? 2 : 1), &n);
    lpBuffer[c - iFirst] = std::abs(kr::gdi::DeviceToLogicalX(hdc, font->Advance(code)));
  }
  return TRUE;
}

KR_EXTERN_C BOOL WINAPI GetCharWidthA(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
  return GetCharWidth32A(hdc, iFirst, iLast, lpBuffer);
}

KR_EXTERN_C int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
  DcView v;
  if (!kr::gdi::GetDcView(hdc, &v, false)) return 0;
  auto font = FontOf(hdc, v);
  if (!font) return 0;
  const std::string& face = font->metrics().face;
  // A null buffer asks for the size needed, terminator included.
  if (!lpName) return static_cast<int>(face.size()) + 1;
  if (c <= 0) return 0;
  // One byte of c is reserved for the terminator. With c = 4 and a face of "SimSun", three bytes
  // are copied, "Sim" is stored and 4 is returned.
  int n = std::min<int>(c - 1, static_cast<int>(face.size()));
  std::memcpy(lpName, face.data(), n);
  lpName[n] = 0;
  return n + 1;
}

KR_EXTERN_C int WINAPI EnumFontFamiliesExA(HDC hdc, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam, DWORD) {
  DcView v;
  if (!lpProc || !kr::gdi::GetDcView(hdc, &v, false)) return 0;
  std::string want = lpLogfont ? std::string(lpLogfont->lfFaceName, strnlen(lpLogfont->lfFaceName, LF_FACESIZE)) : "";
  int result = 1;
  for (const auto& face : kr::font::Faces()) {
    // Faces are chosen by name alone, ignoring case; an empty or missing name lists them all. The
    // other fields of lpLogfont are not consulted.
    if (!want.empty() && strcasecmp(want.c_str(), face.name.c_str()) != 0) continue;
    kr::font::Request rq;
    rq.height = -12;
    rq.face = face.name;
    rq.pitchAndFamily = face.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH;
    auto font = kr::font::Acquire(rq);
    if (!font) return 0;
    const kr::font::Metrics& m = font->metrics();
    ENUMLOGFONTEXA elf{};
    elf.elfLogFont.lfHeight = m.height;
    elf.elfLogFont.lfWeight = FW_NORMAL;
    elf.elfLogFont.lfCharSet = GB2312_CHARSET;
    elf.elfLogFont.lfPitchAndFamily = static_cast<BYTE>(m.family | (face.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH));
    // elf starts zeroed and at most size - 1 bytes are copied, so the names stay terminated even
    // when cut. The style and script strings below get their terminators from the same zeroes.
    std::memcpy(elf.elfLogFont.lfFaceName, face.name.c_str(), std::min<size_t>(face.name.size(), LF_FACESIZE - 1));
    std::memcpy(elf.elfFullName, face.name.c_str(), std::min<size_t>(face.name.size(), LF_FULLFACESIZE - 1));
    std::memcpy(elf.elfStyle, "Regular", 7);
    std::memcpy(elf.elfScript, "CHINESE_GB2312", 14);
    NEWTEXTMETRICEXA ntm{};
    TEXTMETRICA tm;
    FillTextMetrics(hdc, m, &tm);
    // NEWTEXTMETRICA begins with the same fields as TEXTMETRICA up to tmCharSet, so that common
    // part is copied as one block; the + 1 takes in tmCharSet itself, which is one byte.
    std::memcpy(&ntm.ntmTm, &tm, offsetof(NEWTEXTMETRICA, tmCharSet) + 1);
    ntm.ntmTm.ntmFlags = NTM_REGULAR;
    ntm.ntmTm.ntmSizeEM = 12;
    ntm.ntmTm.ntmCellHeight = m.height;
    ntm.ntmTm.ntmAvgWidth = m.aveCharWidth;
    ntm.ntmFontSig.fsCsb[0] = 0x00040000;  // the GB2312 code page bit
    result = lpProc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&ntm), TRUETYPE_FONTTYPE, lParam);
    // A zero from the callback ends the listing and becomes the return value. Otherwise the last
    // callback's value is returned, or 1 when no face matched.
    if (!result) break;
  }
  return result;
}

// Our fonts have one style each, so the family form lists the same faces as the Ex form.
KR_EXTERN_C int WINAPI EnumFontFamiliesA(HDC hdc, LPCSTR lpszFamily, FONTENUMPROCA lpProc, LPARAM lParam) {
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  // The zeroed lf keeps the name terminated when it is cut. A null family leaves the name empty,
  // which lists the faces without a filter.
  if (lpszFamily) std::strncpy(lf.lfFaceName, lpszFamily, LF_FACESIZE - 1);
  return EnumFontFamiliesExA(hdc, &lf, lpProc, lParam, 0);
}

KR_EXTERN_C BOOL WINAPI GrayStringA(HDC hdc, HBRUSH hBrush, GRAYSTRINGPROC lpOutputFunc, LPARAM lpData, int nCount,
                                    int x, int y, int nWidth, int nHeight) {
  DcView v;
  if (!kr::gdi::GetDcView(hdc, &v, false)) return FALSE;
  // lpData is the text itself unless an output function is given. With a function it is passed on
  // unread, except when a size is missing and it has to be measured as text.
  const char* text = reinterpret_cast<const char*>(lpData);
  if (!lpOutputFunc && !text) return FALSE;
  if (text && nCount == 0 && !lpOutputFunc) nCount = (int)strlen(text);
  if (nWidth == 0 || nHeight == 0) {
    // Without a size the data must be text to measure, as the system requires.
    if (lpOutputFunc && nCount == 0) return FALSE;
    SIZE sz{0, 0};
    if (!text || !GetTextExtentPoint32A(hdc, text, nCount, &sz)) return FALSE;
    if (nWidth == 0) nWidth = sz.cx;
    if (nHeight == 0) nHeight = sz.cy;
  }
  if (nWidth <= 0 || nHeight <= 0) return TRUE;
  // With an output function the data need not be text, so an empty string is recorded in its
  // place.
  kr::gdi::RecordCall(hdc, "GrayString", {x, y}, lpOutputFunc ? std::string_view() : std::string_view(text, (size_t)nCount));

  // The shape on white in a memory DC with the caller's font; its dark pixels take the
  // brush, laid out from the same origin as on hdc.
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP bmp = CreateCompatibleBitmap(hdc, nWidth, nHeight);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  HGDIOBJ oldFont = SelectObject(mem, GetCurrentObject(hdc, OBJ_FONT));
  RECT all{0, 0, nWidth, nHeight};
  // White is the marker for untouched pixels in the copy loop below, so the bitmap must be white
  // before anything is drawn on it.
  FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  SetTextColor(mem, RGB(0, 0, 0));
  SetBkMode(mem, TRANSPARENT);
  BOOL drawn = lpOutputFunc ? lpOutputFunc(mem, lpData, nCount) : TextOutA(mem, 0, 0, text, nCount);
  if (drawn) {
    HDC pat = CreateCompatibleDC(hdc);
    HBITMAP patBmp = CreateCompatibleBitmap(hdc, nWidth, nHeight);
    HGDIOBJ oldPat = SelectObject(pat, patBmp);
    // Pixel (i, j) here ends up at (x + i, y + j) on hdc. With x = 10 and a pattern 8 wide, column
    // 0 must show pattern column 2, as column 10 would on hdc; the negative origin gives that
    // shift.
    SetBrushOrgEx(pat, -x, -y, nullptr);
    FillRect(pat, &all, hBrush ? hBrush : GetSysColorBrush(COLOR_GRAYTEXT));
    // Where the shape is white hdc is not written, so its background shows through. Other pixels
    // take the brush colour at full strength.
    for (int j = 0; j < nHeight; ++j)
      for (int i = 0; i < nWidth; ++i)
        if (GetPixel(mem, i, j) != RGB(255, 255, 255)) SetPixelV(hdc, x + i, y + j, GetPixel(pat, i, j));
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(pat, oldPat);
    DeleteObject(patBmp);
    DeleteDC(pat);
  }
  // The font belongs to the caller's DC, so it is merely deselected here and not deleted.
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
  return drawn ? TRUE : FALSE;
}
