// The MIKE levels: support and resistance from the highs, lows and typical prices of the N
// bars before each bar, in integer price units as the bars hold them.
#include <algorithm>
#include <cstdint>

#include "AnalisysObjData.h"
#include "TechAnalysisObj.h"

CTechAnalysisMIKE::CTechAnalysisMIKE() {
  m_nKind = TECH_KIND_MIKE;
  m_nameProperty.m_strName = "MIKE";
  m_strShortName = "MIKE";
  SetParamKey("MIKE");
  m_nParamCount = 1;
  m_pParam = new int32_t[1]{kDefaultN};
}

CTechAnalysisMIKE::~CTechAnalysisMIKE() = default;

int CTechAnalysisMIKE::OnOpen() { return 0; }

// The levels share the price pane's scale; they add no extremes of their own.
void CTechAnalysisMIKE::CalcMaxMinValue(CDrawTechKLine*, int, int, int) {}

void CTechAnalysisMIKE::CalculateValue(StockDay* bars, int begin, int end) {
  if (bars == nullptr || begin < 0 || begin >= end || end > m_nDataSize) return;
  if (m_nParamCount < 1 || m_pParam == nullptr || m_nCurveCount < kCurves || m_ppCurve == nullptr) return;
  for (int i = 0; i < m_nParamCount; ++i)
    if (m_pParam[i] < 1) return;
  // 64-bit sums: N typical prices of large price units overflow 32 bits.
  const int64_t n = m_pParam[0];
  for (int p = begin; p < end; ++p) {
    int64_t level[kCurves] = {};
    if (p >= n) {
      int64_t hh = bars[p - n].m_lMaxPrice, ll = bars[p - n].m_lMinPrice, s = 0;
      for (int64_t k = p - n; k < p; ++k) {
        const StockDay& d = bars[k];
        hh = std::max<int64_t>(hh, d.m_lMaxPrice);
        ll = std::min<int64_t>(ll, d.m_lMinPrice);
        s += (static_cast<int64_t>(d.m_lMaxPrice) + d.m_lMinPrice + d.m_lClosePrice) / 3;
      }
      level[0] = (2 * s - n * ll) / n;
      level[1] = (s + n * (hh - ll)) / n;
      level[2] = n * (2 * hh - ll) / n;
      level[3] = (2 * s - n * hh) / n;
      level[4] = (s + n * (ll - hh)) / n;
      level[5] = n * (2 * ll - hh) / n;
      level[6] = bars[p].m_lClosePrice;
    }
    for (int c = 0; c < kCurves; ++c) m_ppCurve[c][p] = static_cast<int32_t>(level[c]);
  }
}

void CTechAnalysisMIKE::Draw(CKqBaseDC*, const CRect&, CDrawTechKLine*, int, int) {}

int CTechAnalysisMIKE::DrawExplainText(CKqBaseDC*, const CRect&, int, int, int, int, int) { return 0; }
