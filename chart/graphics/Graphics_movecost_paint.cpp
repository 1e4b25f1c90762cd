// The move-cost distribution painted from the last computation: one horizontal line per
// layer and pixel row, the outlines of the age layers, the legend boxes and the summary.
#include <algorithm>
#include <memory>

#include "DcScopes.h"
#include "Graphics.h"
#include "KqBaseDC.h"
#include "PublicData.h"

using namespace kqmovecost;

namespace {

constexpr short kColourBackground = 4;
constexpr short kFontLegend = 2025;
// CAPITAL's marker for a stock without finance data; the engine's no-value marker means
// the same here.
constexpr double kMissingCapital = -2147483648.0;

// Box texts are black; on the deep blues of the activity layers black cannot be read, so a
// dark fill takes white.
COLORREF LegendText(COLORREF fill) {
  // The weights add up to 1000, so luma stays within 0..255. Pure blue gives 114 * 255 / 1000 = 29
  // and takes white text, pure green gives 149 and takes black.
  const int luma = (299 * GetRValue(fill) + 587 * GetGValue(fill) + 114 * GetBValue(fill)) / 1000;
  return luma < 80 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

}  // namespace

// Returns 0 without touching the DC when the configuration is invalid, there is no DC or fewer
// than kLayers layer parameters exist; otherwise paints and returns 1. The bars go first, the
// outlines over them, the legend and summary last, so each later step stays readable on top of the
// earlier ones.
int CGraphics::PaintMoveCost(MoveCostConfig& config, MoveCostParamArray& params, CRect& panel, AnalisysObjData*, int) {
  if (!config.m_bValid || m_pDC == nullptr) return 0;
  if (params.m_ayParam.GetSize() < kLayers) return 0;
  CPublicData* settings = GetZetPublicData();
  const bool flame = settings->IsStyle(kFlame) != 0;
  const bool costBands = settings->IsStyle(kCostBands) != 0;
  const bool activity = settings->IsStyle(kActivity) != 0;
  const MoveCostBuffer& buffer = GetMoveCostBuffer();
  const MoveCostDetail& detail = *GetMoveCostDetail();
  const BvqMoveCostData& user = *GetBvqMoveData();
  // Rows serve both as pixel offsets from the chart top and as indexes into the layer arrays, so
  // neither the chart height nor the buffer may be exceeded.
  const int rows = std::min(m_nChartHeight, buffer.Rows());
  const int closeRow = static_cast<int>(detail.m_fCloseRow);
  // The fallback keeps xOf from dividing by zero when no positive maximum is known.
  const double maximum = config.m_dMax > 0 ? config.m_dMax : 1.0;

  const bool rightThird = settings->IsStyle(kRightThird) != 0;
  const int origin = rightThird ? m_nChartRight : m_nChartLeft;
  // The sign of W sets the direction of growth. With a chart width of 600 and a value of half the
  // maximum, the right-third form ends 100 pixels left of the right edge; the other form, with W =
  // -600, ends 300 pixels right of the left edge.
  const double W = rightThird ? m_nChartWidth / 3.0 : -static_cast<double>(m_nChartWidth);
  auto xOf = [&](double v) { return KqSaturateInt(origin - W * v / maximum); };

  const ColorProperty* backEntry = settings->GetColorEntry(kColourBackground);
  const COLORREF inverse = backEntry ? backEntry->GetInvertColor() : RGB(255, 255, 255);
  // The settings' scheme entries carry style -1, "no style of its own": a solid pen.
  const int style = params.m_color.m_nPenStyle < 0 ? PS_SOLID : params.m_color.m_nPenStyle;
  std::unique_ptr<CPen> pens[kLayers];
  for (int l = 0; l < kLayers; ++l)
    pens[l] = std::make_unique<CPen>(style, l == 10 ? 1 : params.m_color.m_nWidth, params.m_ayParam[l]->m_lColor);
  CPen inversePen(PS_SOLID, 1, inverse);
  CPen* const oldPen = m_pDC->SelectObject(pens[0].get());
  // Tracks the selected pen so that line() calls SelectObject only on a change; code that selects
  // a pen by itself has to update this too.
  CPen* current = pens[0].get();
  auto line = [&](CPen* pen, int layerIndex, int r) {
    const double v = buffer.Layer(layerIndex)[r];
    if (v <= 0) return;
    if (pen != current) {
      m_pDC->SelectObject(pen);
      current = pen;
    }
    const int y = m_nChartTop + r;
    m_pDC->MoveTo(xOf(v), y);
    m_pDC->LineTo(origin, y);
  };

  // Activity wins when several styles are set. Its layers run from 10 down to 0, so on a shared
  // row the lower-numbered layer is painted over the higher one.
  if (activity) {
    for (int r = 0; r < rows; ++r)
      for (int l = 10; l >= 0; --l) {
        // Layer 10 gets only every third row, which leaves it as a hatched background.
        if (l == 10 && r % 3 != 0) continue;
        line(pens[l].get(), l, r);
      }
  } else if (costBands || flame) {
    // Here the order is reversed, layer 0 first and layer 10 last, and those two swap pens: layer
    // 0 uses pen 10 above the close row and the inverse pen from that row down, layer 10 uses pen
    // 0.
    for (int r = 0; r < rows; ++r)
      for (int l = 0; l <= 10; ++l) {
        if (l == 0) {
          if (r % 3 == 0) line(r < closeRow ? pens[10].get() : &inversePen, 0, r);
        } else {
          line(l == 10 ? pens[0].get() : pens[l].get(), l, r);
        }
      }
  }

  if (!costBands && (flame || activity)) {
    // Each age layer's edge; a row without chips of the layer breaks the outline.
    m_pDC->SelectObject(&inversePen);
    current = &inversePen;
    std::vector<POINT> run;
    run.reserve(rows);
    // A polyline needs two points, so a run of a single row draws nothing. Clearing the run lets
    // the next one start fresh.
    auto flush = [&] {
      if (run.size() > 1) m_pDC->Polyline(run.data(), static_cast<int>(run.size()));
      run.clear();
    };
    for (int l = 9; l >= 0; --l) {
      // Activity outlines layers 0 to 9, flame layers 1 to 10; the legend below picks its colours
      // with the same shift.
      const double* values = buffer.Layer(activity ? l : l + 1);
      for (int r = 0; r < rows; ++r) {
        if (values[r] <= 0) {
          flush();
          continue;
        }
        run.push_back(POINT{xOf(values[r]), m_nChartTop + r});
      }
      // A run that reaches the last row is still open here; without this flush its points would be
      // joined to the next layer's outline.
      flush();
    }
  }

  if (!costBands && (flame || activity) && detail.m_lDate != 0) {
    const FontProperty* fontEntry = settings->GetFontProperty(kFontLegend);
    chartpaint::FontIn font(m_pDC, fontEntry ? fontEntry->GetFont() : nullptr);
    const CSize a = m_pDC->GetTextExtent("A", 1);
    const int h = a.cy + 2;
    const int boxRight = panel.right - 5;
    const int boxLeft = std::max(0, static_cast<int>(panel.right - 16 * a.cx - 5));
    const int oldMode = m_pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = m_pDC->SetTextColor(RGB(0, 0, 0));
    CPen framePen(PS_SOLID, 1, inverse);
    // Boxes stack upward from above the four summary rows. With h = 16 and a panel bottom of 400,
    // box 0 spans 317 to 333 and box 1 spans 301 to 317, while the summary starts at 336.
    auto box = [&](int k, COLORREF fill, const CString& text) {
      const CRect r(boxLeft, panel.bottom - (k + 4) * h - 3 - h, boxRight, panel.bottom - (k + 4) * h - 3);
      m_pDC->FillSolidRect(&r, fill);
      m_pDC->SelectObject(&framePen);
      const POINT frame[5] = {
          {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}, {r.left, r.top}};
      m_pDC->Polyline(frame, 5);
      m_pDC->SetTextColor(LegendText(fill));
      m_pDC->TextOut(r.left + 2, r.top + 1, text, text.GetLength());
    };
    CString text;
    if (flame && !activity) {
      // The count is clamped to 10 so that k + 1 ends at layer 10, and the first share of 0 ends
      // the legend even if later ones are filled.
      for (int k = 0; k < std::clamp<int32_t>(user.m_nFlameCount, 0, 10) && detail.m_fFlame[k] != 0; ++k) {
        text.Format("%d天前%.2f%%", user.m_nFlameDays[k], detail.m_fFlame[k]);
        box(k, params.m_ayParam[k + 1]->m_lColor, text);
      }
    } else {
      for (int k = 0; k < std::clamp<int32_t>(user.m_nActiveCount, 0, 10) && detail.m_fActive[k] != 0; ++k) {
        text.Format("%d天内%.2f%%", user.m_nActiveDays[k], detail.m_fActive[k]);
        box(k, params.m_ayParam[k]->m_lColor, text);
      }
    }

    // Dividing by 100 gives 万 and by 1000000 gives 亿: 5000 prints as 50.00万, 250000 as 0.25亿.
    const double capital = settings->GetDataSource()->CAPITAL().m_dData;
    CString lines[4];
    lines[0].Format("成本分布日期：%d", static_cast<int>(detail.m_lDate));
    lines[1].Format("获利盘：%.2f%%", detail.m_fProfit * 100.0);
    // The profit is a fraction, so this line and the one before it add up to 100% apart from
    // rounding.
    lines[2].Format("套牢盘：%.2f%%", (1.0 - detail.m_fProfit) * 100.0);
    if (capital == kMissingCapital || capital == KQ_NO_VALUE)
      lines[3] = "流通盘：-";
    else if (capital > 10000)
      lines[3].Format("流通盘：%.2f亿", capital / 1000000.0);
    else
      lines[3].Format("流通盘：%.2f万", capital / 100.0);
    // The boxes leave their own text colour in the DC, so the summary has to set its colour again.
    m_pDC->SetTextColor(inverse);
    for (int i = 0; i < 4; ++i) {
      CRect r(panel.left, panel.bottom - (4 - i) * h, boxRight, panel.bottom - (3 - i) * h);
      m_pDC->DrawText(lines[i], -1, &r, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    }
    m_pDC->SetTextColor(oldText);
    m_pDC->SetBkMode(oldMode);
  }

  m_pDC->SelectObject(oldPen);
  return 1;
}
