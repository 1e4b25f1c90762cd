// CGraphics frame painting: the border, the vertical axes (price, intraday, right
// percentage), the horizontal axis (values or times) with their ticks and labels, the
// label multiplier that keeps long prices inside the left margin, the grid, the titles
// and the legend.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DcScopes.h"
#include "SettingsLookups.h"
#include "Graphics.h"
#include "KqBase.h"
#include "KqBaseDC.h"
#include "PublicData.h"

namespace {

// Paints the frame around a chart: border, ticks with their labels, grid, titles and legend. Axes
// draws the border, sets the tick pen and label colour, then calls Ticks and RightYTick, which
// pick the axis painters by style bits and owner. The vertical painters share one tick walk, and
// on charts whose owner is not intraday they may divide their labels by a power of ten. The grid,
// titles, legend and legend box are separate entry points that Axes does not call. Text alignment
// and text colour are state on the object or device, so they must be set before labels are
// printed.
enum : short {
  kColourBackground = 4,
  kColourRise = 9,
  kColourFall = 10,
  kColourFlat = 11,
  kColourMiddleLine = 31,
  kColourKLineTop = 40,
};

using chartpaint::SettingsColour;
using chartpaint::SettingsStyle;

COLORREF SettingsRGB(short id) { return SettingsColour(id).m_lColor; }

// Grid counts divide: a count below 1 counts as 1.
int AtLeastOne(int n) { return n < 1 ? 1 : n; }

using chartpaint::FontIn;
using chartpaint::PenIn;

// Axes colour their labels one by one; the text colour they found is put back after them.
class TextColourKept {
 public:
  explicit TextColourKept(CKqBaseDC* dc) : dc_(dc), colour_(dc->GetTextColor()) {}
  ~TextColourKept() { dc_->SetTextColor(colour_); }
  // A copy would put the colour back a second time, at the end of its own scope.
  TextColourKept(const TextColourKept&) = delete;
  TextColourKept& operator=(const TextColourKept&) = delete;

 private:
  // Borrowed, not owned: the device must outlive this object because the destructor writes to it.
  CKqBaseDC* dc_;
  COLORREF colour_;
};

// Rise above the reference, fall below, flat at it.
COLORREF TrendColour(double value, double reference) {
  // A NaN fails both comparisons and so takes the flat colour.
  return value > reference ? SettingsRGB(kColourRise) : value < reference ? SettingsRGB(kColourFall)
                                                                        : SettingsRGB(kColourFlat);
}

// The intraday axis shows sizes only (its colours give the side); the K-line axis must read
// on its own, so it keeps the sign. A change that rounds to zero never shows as "-0.00%".
CString Percent(double value, double reference, bool withSign = false, int decimals = 2) {
  // A reference of 0 gives 0% instead of a division by zero. With reference 10, a value of 9.5
  // prints as 5.00%, or as -5.00% when the sign is kept.
  double percent = reference != 0 ? (value - reference) / reference * 100 : 0;
  if (!withSign || std::fabs(percent) < 0.005) percent = std::fabs(percent);
  CString text;
  text.Format("%.*f%%", decimals, percent);
  return text;
}

// One tick of a vertical axis as the walk hands it out.
struct VertTick {
  int i;      // 0 is the top
  int y;
  bool major;
  bool last;  // the last major tick
  bool line;  // 0 < i < n: a tick line is drawn
};

// The ticks of a vertical axis, top to bottom: majors every label step, the top one only
// with 0x100 and the last one only with 0x200 or when it carries the multiplier.
template <class F>
void WalkVertTicks(const CGraphics& g, bool multiplierAtLast, F&& tick) {
  const int n = g.m_nYTickCount;
  const int k = g.m_nYLabelStep;
  // This also protects the callbacks, which divide by the tick count themselves without testing
  // it.
  if (n <= 0) return;
  // Both ends are visited, so there are n + 1 positions: with n 4, top 10 and height 200 the rows
  // are 10, 60, 110, 160 and 210.
  for (int i = 0; i <= n; ++i) {
    // The product is formed in double, so a large height times i cannot overflow an int.
    VertTick t{i, KqSaturateInt(double(i) * g.m_nChartHeight / n + g.m_nChartTop), false, false, 0 < i && i < n};
    // A label step of 0 means no majors at all, only short ticks.
    t.major = k != 0 && i % k == 0;
    if (t.major) {
      // The last major need not lie on the bottom: with n 10 and k 4 the majors are 0, 4 and 8,
      // and 8 is the last because 8 / 4 equals 10 / 4 in whole numbers.
      t.last = i / k == n / k;
      if (i == 0 && !g.IsAxesStyle(KQ_AXES_LABEL_TOP)) continue;
      // Leaving the major out here drops its tick line too, because the callback draws both.
      if (t.last && !g.IsAxesStyle(KQ_AXES_LABEL_BOTTOM) && !multiplierAtLast) continue;
    }
    tick(t);
  }
}

// Only a range of exactly 0 to 0 counts as none. A flat range such as 5 to 5 passes and gets the
// same label at every linear tick.
bool NoRange(const CGraphics& g) { return g.m_dYMin == 0 && g.m_dYMax == 0; }

// 10^p that brings the widest left label back inside room, or 0 when it fits. The widest
// label is the maximum as GetYLeftMaxWidth measures it (characters and pixels packed).
long LabelMultiplier(CGraphics& g, int room) {
  const int packed = g.GetYLeftMaxWidth(g.m_pDC, 1);
  if (packed <= 0) return 0;
  // The character count is in the high half and the pixel width in the low 16 bits.
  const int chars = packed >> 16;
  const int width = packed & 0xFFFF;
  if (chars <= 0) return 0;
  const int charWidth = width / chars;
  const int excess = width - room;
  if (charWidth <= 0 || excess <= 0) return 0;
  // The excess is rounded up to whole characters, each worth one power of ten. A label of 8
  // characters and 48 pixels in a room of 35 has 6 pixels a character and 13 too many, so p is (13
  // + 5) / 6 = 3 and the multiplier 1000.
  const int p = std::min((excess + charWidth - 1) / charWidth, 18);
  long multiplier = 1;
  for (int j = 0; j < p; ++j) multiplier *= 10;
  return multiplier;
}

// The step between logarithmic labels and grid lines; NaN when the range reaches 0 or
// below, which leaves those labels and lines out.
double LogStep(const CGraphics& g, double M, double m) {
  if (M <= 0 || m <= 0) return std::nan("");
  // The step is a ratio, not a difference: a range of 10 to 1000 over 4 grid rows gives 10^(2 /
  // 4), about 3.16, and four such factors lead from 10 to 1000.
  return std::pow(10.0, (std::log10(M) - std::log10(m)) / AtLeastOne(g.m_nYGridCount));
}

// A logarithmic label or line needs a positive value on a range that has logarithms.
bool Loggable(double v, double step) { return std::isfinite(step) && std::isfinite(v) && v > 0; }

}  // namespace

// ---- border and the axes bracket ---------------------------------------------------------

void CGraphics::DrawBorder() {
  if (!m_pDC || !m_pOwner) return;
  const ColorProperty border = GetBorderColor();
  PenIn pen(m_pDC, border);
  const int xEnd = m_rcPixel.right + 2;
  // An intraday owner with the intraday axes gets a closed rectangle. In the other forms the side
  // lines begin at the top of the page, so they also frame the strip above the chart.
  if (IsOwnerIntraday()) {
    if (IsAxesStyle(KQ_AXES_INTRADAY)) {
      DrawRectangle(m_nChartLeft, m_nChartTop, m_nChartRight, m_nChartBottom);
      return;
    }
    DrawLine(m_nChartLeft, m_rcPixel.top, m_nChartLeft, m_nChartBottom);
    DrawLine(m_nChartLeft, m_nChartTop, m_nChartRight, m_nChartTop);
    DrawLine(m_nChartRight, m_rcPixel.top, m_nChartRight, m_nChartBottom);
    DrawLine(m_rcPixel.left, m_nChartBottom, xEnd, m_nChartBottom);
    return;
  }
  // This form has no left line, and its bottom line starts at the chart instead of at the page's
  // left edge.
  if (IsAxesStyle(KQ_AXES_MARGIN_RIGHT)) {
    ColorProperty top = SettingsColour(kColourKLineTop);
    DrawLine(m_nChartLeft, m_nChartTop, m_nChartRight, m_nChartTop, 3, &top);
    DrawLine(m_nChartRight, m_rcPixel.top, m_nChartRight, m_nChartBottom);
    DrawLine(m_nChartLeft, m_nChartBottom, xEnd, m_nChartBottom);
    return;
  }
  ColorProperty top = GetVerGridColor();
  DrawLine(m_nChartLeft, m_nChartTop, m_nChartRight, m_nChartTop, 0, &top);
  DrawLine(m_nChartLeft, m_rcPixel.top, m_nChartLeft, m_nChartBottom);
  DrawLine(m_rcPixel.left, m_nChartBottom, xEnd, m_nChartBottom);
}

void CGraphics::Axes() {
  if (!m_pDC) return;
  DrawBorder();
  PenIn pen(m_pDC, GetTickLineColor());
  // This is the colour of the labels that choose none of their own, such as those of the
  // horizontal axis. The vertical painters put it back when they finish, so the right axis starts
  // from it again. It stays on the device after the return.
  m_pDC->SetTextColor(GetTickTXTColor().m_lColor);
  Ticks();
  RightYTick();
}

void CGraphics::Ticks() {
  if (IsAxesStyle(KQ_AXES_HORI)) {
    // XAxis, YAxis and FenShiYAxis print with whatever alignment is in force, so it has to be set
    // just before each of them.
    SetStringAlign(1, 0);
    XAxis();
  }
  if (IsAxesStyle(KQ_AXES_VERT)) {
    SetStringAlign(2, 4);
    if (IsAxesStyle(KQ_AXES_INTRADAY))
      FenShiYAxis();
    else
      YAxis();
  }
}

void CGraphics::RightYTick() {
  // Legend draws in the same strip to the right of the chart, so the right axis gives way to it.
  if (m_bLegend || !IsAxesStyle(KQ_AXES_RIGHT)) return;
  if (IsAxesStyle(KQ_AXES_INTRADAY))
    FenShiRightYTick();
  else if (m_pOwner && !IsOwnerIntraday())
    RiXiaRightYAxis();
}

// Exact powers of ten from 10 to 10^9 have a text. Any other number, 0 and 1 included, falls to
// the out-of-range text.
CString CGraphics::ConvertIntToStr(long multiplier) const {
  switch (multiplier) {
    case 10: return "x10";
    case 100: return "x百";
    case 1000: return "x千";
    case 10000: return "x万";
    case 100000: return "x10万";
    case 1000000: return "x百万";
    case 10000000: return "x仟万";
    case 100000000: return "x亿";
    case 1000000000: return "x10亿";
    default: return "越界";
  }
}

// ---- vertical axes -----------------------------------------------------------------------

namespace {

// A left-axis label of a main chart or a plain one, as YAxis and YAxis_LogY print it.
void LeftLabel(CGraphics& g, int x, int y, double v, double reference) {
  // Both v and reference must already be divided by the label multiplier.
  CString text;
  if (g.IsAxesStyle(KQ_AXES_PLAIN_LABELS) || !g.IsMainChart()) {
    // The unit divides on top of any multiplier, and a unit of 0 means none: 25000 with unit 1000
    // prints as 25.
    g.Format(g.m_nYDecimals, text, g.m_nYUnit != 0 ? v / g.m_nYUnit : v);
  } else {
    text.Format("%s%.2f", v < 0 ? "-" : "", std::fabs(v - reference));
    // The colour is left on the device; the calling axis restores the earlier one through its
    // TextColourKept.
    g.m_pDC->SetTextColor(TrendColour(v, 0));
  }
  g.PrintString(x, y, 0, text);
}

// The multiplier text, framed, in the inverse of the background colour.
void MultiplierText(CGraphics& g, int x, int y, long multiplier) {
  FontIn font(g.m_pDC, g.GetFont(10));
  const COLORREF old = g.m_pDC->SetTextColor(SettingsColour(kColourBackground).GetInvertColor());
  g.PrintString(x, y, 0, g.ConvertIntToStr(multiplier), nullptr, 2);
  g.m_pDC->SetTextColor(old);
}

}  // namespace

void CGraphics::YAxis() {
  if (!m_pDC || NoRange(*this)) return;
  // Only a chart with an owner that is not intraday shortens its labels; the room is the current
  // width of the left margin.
  const long multiplier = m_pOwner && !IsOwnerIntraday() ? LabelMultiplier(*this, m_margin[0].m_nCur) : 0;
  // A multiplier of 0 means that the labels fit, so the scale becomes 1 and the divisions below
  // need no special case.
  const double scale = multiplier ? double(multiplier) : 1.0;
  const double M = m_dYMax / scale, m = m_dYMin / scale, reference = m_dYReference / scale;
  const int n = m_nYTickCount;
  const int L = m_cTickLen[0];
  const int x = m_nChartLeft - L;
  const bool logarithmic = m_nAxesType == 2;
  // The step comes from the unscaled range because ValueToVertPos is given real values; only the
  // printed number is divided by the scale.
  const double step = logarithmic ? LogStep(*this, m_dYMax, m_dYMin) : 0;
  const int g = AtLeastOne(m_nYGridCount);
  FontIn font(m_pDC, GetFont(5));
  TextColourKept colour(m_pDC);
  WalkVertTicks(*this, multiplier != 0, [&](const VertTick& t) {
    int y = t.y;
    if (t.major) {
      // Without the bottom label style the walk hands out the last major only when there is a
      // multiplier, so the text printed here never stands for 0.
      if (t.last && !IsAxesStyle(KQ_AXES_LABEL_BOTTOM)) {
        MultiplierText(*this, x, y - 2 * m_cTickLen[3], multiplier);
      } else if (logarithmic) {
        // A major tick implies a label step other than 0, so this division needs no test.
        const int q = t.i / m_nYLabelStep;
        const double v = m_dYMax / std::pow(step, g - q - 1);
        // Returning here leaves out the tick line as well as the label.
        if (!Loggable(v, step)) return;
        // A logarithmic tick moves from its even row to the row of its value, which is why the
        // line below uses y and not t.y.
        y = GetPoint(0, ValueToVertPos(v)).y;
        LeftLabel(*this, x, y, v / scale, reference);
      } else {
        // Even steps down from the maximum: with a range of 10 to 20 and 4 ticks, tick 1 reads
        // 17.5.
        LeftLabel(*this, x, y, M - t.i * (M - m) / n, reference);
      }
    }
    // A major tick has the full tick length, a minor one a single pixel outside the border.
    if (t.line) DrawLine(t.major ? x : m_nChartLeft - 1, y, m_nChartLeft, y);
  });
}

void CGraphics::YAxis_LogY() {
  // The label values are divided by the chart height, so a height of 0 must stop here.
  if (!m_pDC || NoRange(*this) || m_nChartHeight == 0) return;
  const long multiplier = m_pOwner && !IsOwnerIntraday() ? LabelMultiplier(*this, m_margin[0].m_nCur) : 0;
  const double scale = multiplier ? double(multiplier) : 1.0;
  const double M = m_dYMax / scale, m = m_dYMin / scale, reference = m_dYReference / scale;
  const int x = m_nChartLeft - m_cTickLen[0];
  FontIn font(m_pDC, GetFont(5));
  TextColourKept colour(m_pDC);
  WalkVertTicks(*this, multiplier != 0, [&](const VertTick& t) {
    // The value is read back linearly from the tick's rounded row, so label and row agree. With
    // the chart from row 0 to 200 and a range of 10 to 20, row 50 gives 10 + 150 * 10 / 200 =
    // 17.5.
    if (t.major) {
      if (t.last && !IsAxesStyle(KQ_AXES_LABEL_BOTTOM))
        MultiplierText(*this, x, t.y - 2 * m_cTickLen[3], multiplier);
      else
        LeftLabel(*this, x, t.y, m + double(m_nChartBottom - t.y) * (M - m) / m_nChartHeight, reference);
    }
    if (t.line) DrawLine(t.major ? x : m_nChartLeft - 1, t.y, m_nChartLeft, t.y);
  });
}

void CGraphics::FenShiYAxis() {
  if (!m_pDC || NoRange(*this)) return;
  const double M = m_dYMax, m = m_dYMin;
  const int n = m_nYTickCount;
  const int x = m_nChartLeft - m_cTickLen[0];
  // The index of the middle major, not of the middle tick: 8 ticks with a label step of 2 have
  // majors 0 to 4, and the middle is 2.
  const int middle = m_nYLabelStep != 0 ? (n / m_nYLabelStep) / 2 : 0;
  FontIn font(m_pDC, GetFont(6));
  TextColourKept colour(m_pDC);
  // This axis has no multiplier, so its last label appears only with the bottom label style.
  WalkVertTicks(*this, false, [&](const VertTick& t) {
    if (t.major) {
      const double v = M - t.i * (M - m) / n;
      CString text;
      Format(m_nYDecimals, text, m_nYUnit != 0 ? v / m_nYUnit : v);
      // Rows above the middle are above the previous close.
      const int q = t.i / m_nYLabelStep;
      // The colour goes by row and not by value, so it is right only while the reference lies at
      // the middle of the range.
      m_pDC->SetTextColor(q < middle ? SettingsRGB(kColourRise) : q > middle ? SettingsRGB(kColourFall)
                                                                             : SettingsRGB(kColourFlat));
      PrintString(x, t.y, 0, text);
    }
    if (t.line) DrawLine(t.major ? x : m_nChartLeft - 1, t.y, m_nChartLeft, t.y);
  });
}

void CGraphics::RiXiaRightYAxis() {
  if (!m_pDC || NoRange(*this)) return;
  const int R = m_cTickLen[2];
  // The labels end at the page's right edge whether or not a left axis set the anchor.
  SetStringAlign(2, 4);
  FontIn font(m_pDC, GetFont(5));
  TextColourKept colour(m_pDC);
  // Values set by the user replace the regular ticks altogether. Their horizontal lines are drawn
  // here too, and Grid and Grid_LogY leave theirs out in that case.
  if (m_ayUsrDefAxis.GetSize() > 0) {
    ColorProperty grid = GetHorGridColor();
    for (INT_PTR j = 0; j < m_ayUsrDefAxis.GetSize(); ++j) {
      const double u = m_ayUsrDefAxis[j];
      // A value at the minimum would fall on the bottom border.
      if (u == m_dYMin) continue;
      const int y = m_nChartBottom - ValueToVertPos(u);
      DrawLine(m_nChartRight + R, y, m_nChartRight, y);
      CString text;
      Format(m_nYDecimals, text, u);
      PrintString(m_rcPixel.right, y, 0, text);
      DrawLine(m_nChartLeft + 1, y, m_nChartRight - 1, y, 3, &grid);
    }
    return;
  }
  // The room is the right margin here, so this axis can carry a different multiplier from the left
  // one.
  const long multiplier = m_pOwner && !IsOwnerIntraday() ? LabelMultiplier(*this, m_rcMargin.right) : 0;
  const double scale = multiplier ? double(multiplier) : 1.0;
  // Dividing value and reference alike leaves a percentage unchanged; plain labels do shrink by
  // the scale.
  const double M = m_dYMax / scale, m = m_dYMin / scale, reference = m_dYReference / scale;
  const int n = m_nYTickCount;
  const bool plain = IsAxesStyle(KQ_AXES_PLAIN_LABELS) || !IsMainChart();
  // A label that reaches back to its tick reads as part of the tick's line and a minus sign
  // is lost in it (a percent change, an indicator below zero): every label of the axis gives
  // up decimals until the widest one keeps a gap to its tick.
  auto label = [&](double v, int d) {
    CString text;
    if (plain)
      Format(d, text, m_nYUnit != 0 ? v / m_nYUnit : v);
    else
      text = Percent(v, reference, true, d);
    return text;
  };
  int decimals = plain ? m_nYDecimals : 2;
  // The room runs from the label end, 2 pixels inside the page, back to 3 pixels past the tick.
  // With the page ending at 800, the chart at 740 and ticks of 5 it is 798 - 748 = 50.
  const int room = m_rcPixel.right - 2 - (m_nChartRight + R + 3);
  // If even one decimal is too wide the loop ends at 0 and the labels are printed without
  // decimals, whatever their width. The font selected above must already be in place, as the
  // widths are measured with it.
  for (; decimals > 0; --decimals) {
    int widest = 0;
    WalkVertTicks(*this, multiplier != 0, [&](const VertTick& t) {
      // The place of the multiplier text is left out, just as in the painting walk below, since no
      // value is printed there.
      if (!t.major || (t.last && !IsAxesStyle(KQ_AXES_LABEL_BOTTOM))) return;
      const CString text = label(M - t.i * (M - m) / n, decimals);
      widest = std::max(widest, (int)m_pDC->GetTextExtent(text, text.GetLength()).cx);
    });
    if (widest <= room) break;
  }
  WalkVertTicks(*this, multiplier != 0, [&](const VertTick& t) {
    if (t.major) {
      if (t.last && !IsAxesStyle(KQ_AXES_LABEL_BOTTOM)) {
        // Where the labels end, so that its frame stays inside the pane.
        MultiplierText(*this, m_rcPixel.right - 2, t.y - m_cTickLen[3] - 1, multiplier);
      } else {
        const double v = M - t.i * (M - m) / n;
        if (!plain) m_pDC->SetTextColor(TrendColour(v, reference));
        PrintString(m_rcPixel.right - 2, t.y, 0, label(v, decimals));
      }
    }
    if (t.line) DrawLine(t.major ? m_nChartRight + R : m_nChartRight + 1, t.y, m_nChartRight, t.y);
  });
}

void CGraphics::FenShiRightYTick() {
  // A logarithmic axis, type 2, gets no labels or ticks from this painter.
  if (!m_pDC || NoRange(*this) || (m_nAxesType != 0 && m_nAxesType != 1)) return;
  const double M = m_dYMax, m = m_dYMin;
  const int n = m_nYTickCount;
  const int R = m_cTickLen[2];
  const int middle = m_nYLabelStep != 0 ? (n / m_nYLabelStep) / 2 : 0;
  // Ticks may have left right alignment behind for the left axis, while these labels start at the
  // chart's right edge.
  SetStringAlign(0, 4);
  FontIn font(m_pDC, GetFont(9));
  TextColourKept colour(m_pDC);
  WalkVertTicks(*this, false, [&](const VertTick& t) {
    if (t.major) {
      const double v = M - t.i * (M - m) / n;
      CString text;
      if (IsAxesStyle(KQ_AXES_PLAIN_LABELS))
        Format(m_nYDecimals, text, m_nYUnit != 0 ? v / m_nYUnit : v);
      else
        text = Percent(v, m_dYReference);
      // The same row rule as in FenShiYAxis, so the labels at both ends of a row share a colour.
      // The percentage carries no sign, so the colour alone tells rise from fall.
      const int q = t.i / m_nYLabelStep;
      m_pDC->SetTextColor(q < middle ? SettingsRGB(kColourRise) : q > middle ? SettingsRGB(kColourFall)
                                                                             : SettingsRGB(kColourFlat));
      PrintString(m_nChartRight + R, t.y, 0, text);
    }
    if (t.line) DrawLine(m_nChartRight, t.y, t.major ? m_nChartRight + R : m_nChartRight + 2, t.y);
  });
}

// ---- horizontal axis ---------------------------------------------------------------------

void CGraphics::GetFenShiTimeStr(int minutes, CString& text, int last) {
  CKqBase* parent = m_pOwner ? m_pOwner->GetParentObj() : nullptr;
  // The text stays as the caller passed it. XAxis passes an empty one, which it then leaves out
  // together with its tick.
  if (!parent) return;
  // The parent's style decides first; only without it does the last label get a format of its own.
  const int format = parent->IsStyle(0x400000 | 0x200000) ? 2 : last ? 4 : 3;
  parent->GetTimeByPos(minutes, text, format);
}

void CGraphics::XAxis() {
  if (!m_pDC) return;
  FontIn font(m_pDC, GetFont(4));
  const int B = m_cTickLen[3];
  // The x of the last label printed, or -1 while there is none.
  int previous = -1;
  // A label that would touch the one before it is left out, and its tick with it.
  auto fits = [&](int x, const CString& text) {
    const int width = text.IsEmpty() ? 0 : m_pDC->GetTextExtent(text, text.GetLength()).cx;
    // Only the new label's width is compared with the distance between anchors: after a label at
    // 100, one 40 pixels wide is left out at 140 and printed at 141.
    if (width == 0 || (previous != -1 && x - previous < width + 1)) return false;
    PrintString(x, m_nChartBottom + B, 0, text);
    previous = x;
    return true;
  };
  auto value = [&](double v) {
    CString text;
    Format(m_nXDecimals, text, m_nXUnit != 0 ? v / m_nXUnit : v);
    return text;
  };
  // Time labels need a label step; without one the axis falls back to plain values.
  const bool times = IsAxesStyle(KQ_AXES_TIME_LABELS) && m_nXLabelStep != 0;

  if (m_ayXPoints.empty()) {
    const int n = m_nXTickCount;
    const int k = m_nXLabelStep;
    if (n <= 0) return;
    for (int i = 0; i <= n; ++i) {
      if (i == 0 && IsAxesStyle(KQ_AXES_NO_FIRST_XLABEL)) continue;
      if (i == n && IsAxesStyle(KQ_AXES_NO_LAST_XLABEL)) continue;
      const int x = KqSaturateInt(double(i) * m_nChartWidth / n + m_nChartLeft);
      int end = m_nChartBottom + 2;
      if (k != 0 && i % k == 0) {
        CString text;
        // The time counts majors, not ticks: with a label step of 2, a unit of 30 and no offset,
        // tick 4 stands for 60.
        if (times)
          GetFenShiTimeStr(KqSaturateInt(double(i / k) * m_nXUnit + m_dXTimeOffset), text, i == n);
        else
          text = value(m_dXMin + i * (m_dXMax - m_dXMin) / n);
        if (!fits(x, text)) continue;
        end = m_nChartBottom + B;
      }
      // The first and last positions lie on the chart's edges, so they can have a label but get no
      // tick line.
      if (0 < i && i < n) DrawLine(x, m_nChartBottom, x, end);
    }
    return;
  }

  const int count = static_cast<int>(m_ayXPoints.size());
  const int T = m_nXPointsTotal;
  for (int j = 0; j < count; ++j) {
    const int g = m_ayXPoints[j];
    // Points are placed by their share of the total: point 60 of 240 on a width of 480 lies 120
    // pixels from the left. A total of 0 puts every point at the left edge.
    const int x = T != 0 ? KqSaturateInt(double(m_nChartWidth) * g / T + m_nChartLeft) : m_nChartLeft;
    CString text;
    if (times)
      GetFenShiTimeStr(g, text, j == count - 1);
    else
      text = value(m_dXMin + (m_dXMax - m_dXMin) * j / AtLeastOne(m_nXTickCount));
    if (!fits(x, text)) continue;
    // The point in the last position gets its label but no tick; Grid leaves out the line of the
    // same point.
    if (0 < j && j < count && g + 1 != T) DrawLine(x, m_nChartBottom, x, m_nChartBottom + B);
  }
}

// ---- grid --------------------------------------------------------------------------------

void CGraphics::DrawMiddleLine(int x1, int y1, int x2, int y2, int width, int style) {
  if (!m_pDC) return;
  PenIn pen(m_pDC, style, width, SettingsRGB(kColourMiddleLine));
  DrawLine(x1, y1, x2, y2);
}

namespace {

// The vertical grid lines at even intervals: every eighth a middle line, the others
// dotted.
void EvenVerticalGrid(CGraphics& g) {
  ColorProperty vertical = g.GetVerGridColor();
  const ColorProperty middle = SettingsColour(kColourMiddleLine);
  const int n = AtLeastOne(g.m_nXGridCount);
  for (int j = 1; j < n; ++j) {
    const int x = g.m_nChartLeft + KqSaturateInt(double(g.m_nChartRight - g.m_nChartLeft) * j / n);
    if (j % 8 == 0) {
      g.DrawMiddleLine(x, g.m_nChartTop + 1, x, g.m_nChartBottom - 1, middle.m_nWidth, middle.m_nPenStyle);
      continue;
    }
    // The style changes every second line only; multiples of eight never get here.
    const int dots = g.IsAxesStyle(KQ_AXES_EVEN_GRID_DOTS) && j % 2 == 0 ? 1 : 3;
    g.DrawLine(x, g.m_nChartTop + 1, x, g.m_nChartBottom - 1, dots, &vertical);
  }
}

}  // namespace

void CGraphics::Grid() {
  if (!m_pDC) return;
  if (SettingsStyle(0x8)) {
    PenIn pen(m_pDC, GetVerGridColor());
    if (m_ayXPoints.empty()) {
      EvenVerticalGrid(*this);
    } else {
      ColorProperty vertical = GetVerGridColor();
      const int T = m_nXPointsTotal;
      for (const int g : m_ayXPoints) {
        // Testing the total here also keeps the division below from meeting a 0.
        if (g == T - 1 || T == 0) continue;
        const int x = m_nChartLeft + KqSaturateInt(double(m_nChartWidth) * g / T);
        DrawLine(x, m_nChartTop + 1, x, m_nChartBottom - 1, 3, &vertical);
      }
    }
  }
  if (m_ayUsrDefAxis.GetSize() > 0) return;
  ColorProperty horizontal = GetHorGridColor();
  const ColorProperty middle = SettingsColour(kColourMiddleLine);
  const int g = AtLeastOne(m_nYGridCount);
  // A chart without an owner follows the intraday setting for its horizontal lines.
  const bool intradayOwner = !m_pOwner || IsOwnerIntraday();
  const double step = m_nAxesType == 2 ? LogStep(*this, m_dYMax, m_dYMin) : 0;
  for (int j = 1; j < g; ++j) {
    int y = m_nChartTop + KqSaturateInt(double(m_nChartBottom - m_nChartTop) * j / g);
    if (IsAxesStyle(KQ_AXES_INTRADAY) && j == g / 2) {
      DrawMiddleLine(m_nChartLeft, y, m_nChartRight - 1, y, middle.m_nWidth, middle.m_nPenStyle);
      continue;
    }
    if (intradayOwner) {
      if (SettingsStyle(0x10)) DrawLine(m_nChartLeft + 1, y, m_nChartRight - 1, y, 0, &horizontal);
      continue;
    }
    if (!SettingsStyle(0x2)) continue;
    if (m_nAxesType == 2) {
      const double v = m_dYMax / std::pow(step, g - j);
      if (!Loggable(v, step)) continue;
      y = GetPoint(0, ValueToVertPos(v)).y;
    }
    DrawLine(m_nChartLeft + 1, y, m_nChartRight - 1, y, 3, &horizontal);
  }
}

// Both directions are evenly spaced here: the X points are not consulted, and the horizontal lines
// keep their even rows, in keeping with the linear labels of YAxis_LogY.
void CGraphics::Grid_LogY() {
  if (!m_pDC) return;
  if (SettingsStyle(0x8)) {
    PenIn pen(m_pDC, GetVerGridColor());
    EvenVerticalGrid(*this);
  }
  if (m_ayUsrDefAxis.GetSize() > 0) return;
  ColorProperty horizontal = GetHorGridColor();
  const ColorProperty middle = SettingsColour(kColourMiddleLine);
  const int g = AtLeastOne(m_nYGridCount);
  const bool intradayOwner = !m_pOwner || IsOwnerIntraday();
  for (int j = 1; j < g; ++j) {
    const int y = m_nChartTop + KqSaturateInt(double(m_nChartBottom - m_nChartTop) * j / g);
    if (IsAxesStyle(KQ_AXES_INTRADAY) && j == g / 2)
      DrawMiddleLine(m_nChartLeft, y, m_nChartRight - 1, y, middle.m_nWidth, middle.m_nPenStyle);
    else if (intradayOwner ? SettingsStyle(0x10) : SettingsStyle(0x2))
      DrawLine(m_nChartLeft + 1, y, m_nChartRight - 1, y, intradayOwner ? 0 : 3, &horizontal);
  }
}

// ---- titles, legend, shadow --------------------------------------------------------------

void CGraphics::Title(const char* text, BOOL atBottom) {
  if (!m_pDC || !text) return;
  GetFontSize(0);
  // Declared before the FontIn that selects it, so it is destroyed after it; a font must not be
  // deleted while a device still has it selected.
  CFont made;
  made.CreateFontIndirect(&m_LogFont);
  FontIn font(m_pDC, &made);
  SetStringAlign(1, 4);
  const int x = (m_nChartLeft + m_nChartRight) / 2;
  // At the bottom the title sits a third of the margin above the page's end: with the page ending
  // at 600 and the chart at 540, that is row 580. At the top it is centred in the strip above the
  // chart.
  const int y = atBottom ? m_rcPixel.bottom - (m_rcPixel.bottom - m_nChartBottom) / 3 : (m_rcPixel.top + m_nChartTop) / 2;
  TextColourKept colour(m_pDC);
  // A black copy one pixel lower reads as a shadow under the title.
  m_pDC->SetTextColor(RGB(0, 0, 0));
  PrintString(x, y + 1, 0, text);
  m_pDC->SetTextColor(GetTitleColor().m_lColor);
  PrintString(x, y, 0, text);
}

void CGraphics::XAxisTitle(const char* text, int alignment) {
  if (!m_pDC || !text) return;
  FontIn font(m_pDC, GetFont(4));
  SetStringAlign(alignment, 4);
  // Only alignment 2 anchors at the right; every other value starts from the left side of the
  // chart.
  const int x = alignment == 2 ? m_nChartRight - 8 : m_nChartLeft + 8;
  PrintString(x, m_rcMargin.bottom / 2 + m_nChartBottom + 1, 0, text);
}

void CGraphics::YAxisTitle(const char* text, BOOL atBottom) {
  if (!m_pDC || !text) return;
  FontIn font(m_pDC, GetFont(5));
  // The title gets the height of one grid row, at the top or the bottom of the chart.
  const int cell = m_nChartHeight / AtLeastOne(m_nYGridCount);
  CRect r(m_nChartLeft - m_rcMargin.left + 8, 0, m_nChartLeft - 4, 0);
  UINT format = DT_WORDBREAK;
  if (atBottom) {
    r.top = m_nChartBottom - cell;
    r.bottom = m_nChartBottom - 1;
    format |= DT_BOTTOM;
  } else {
    r.top = m_nChartTop;
    r.bottom = m_nChartTop + cell;
  }
  m_pDC->DrawText(text, -1, &r, format);
}

void CGraphics::Legend(COLORREF colour, int index, const char* text) {
  if (!m_pDC) return;
  GetFontSize(3);
  CFont made;
  made.CreateFontIndirect(&m_LogFont);
  FontIn font(m_pDC, &made);
  // The right margin is laid out in twentieths, and the added 1 keeps the unit above 0. A margin
  // of 100 gives 6: the sample line runs from 12 to 36 and the text starts at 42.
  const int e = (m_rcPixel.right - m_nChartRight) / 20 + 1;
  // With a negative font height the entries run downwards, one and a half lines apart: height -12
  // and index 2 give 36 pixels below the chart's top.
  const int y = m_nChartTop - index * m_LogFont.lfHeight * 3 / 2;
  // The sample is drawn with the pen already on the device, since the colour parameter goes to the
  // text only; the caller selects the pen first.
  DrawLine(m_nChartRight + 2 * e, y, m_nChartRight + 6 * e, y);
  if (!text) return;
  TextColourKept kept(m_pDC);
  m_pDC->SetTextColor(colour);
  SetStringAlign(0, 4);
  PrintString(m_nChartRight + 7 * e, y, 0, text);
}

void CGraphics::DrawShadow(int lines) {
  if (!m_pDC) return;
  const int e = (m_rcPixel.right - m_nChartRight) / 20 + 1;
  // No font is set up here, so the box is sized by whichever one was put into m_LogFont last.
  const int h = m_LogFont.lfHeight;
  PenIn pen(m_pDC, PS_SOLID, 1, RGB(0x7F, 0x7F, 0x7F));
  CBrush grey(RGB(0x7F, 0x7F, 0x7F));
  CBrush white(RGB(0xFF, 0xFF, 0xFF));
  CBrush* old = m_pDC->SelectObject(&grey);
  // The grey box goes first and the white one covers all but its right and lower edge. With h -12
  // and 3 lines, grey spans 12 to 96 pixels below the chart's top and white 0 to 84.
  m_pDC->Rectangle(m_nChartRight + KqSaturateInt(2.2 * e), m_nChartTop - h, m_rcPixel.right - KqSaturateInt(0.8 * e),
                   m_nChartTop - 2 * h * (lines + 1));
  m_pDC->SelectObject(&white);
  // The white fill covers whatever was drawn there before, so legend entries have to come after
  // it.
  m_pDC->Rectangle(m_nChartRight + e, m_nChartTop, m_rcPixel.right - 2 * e, m_nChartTop + (1 - 2 * (lines + 1)) * h);
  // The local brushes are destroyed on return and must not be selected in the device by then.
  m_pDC->SelectObject(old);
}
