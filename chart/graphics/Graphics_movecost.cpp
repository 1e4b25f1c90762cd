// The move-cost distribution: the settings record and its profile value, the layer colours
// of the three schemes, and the computation of the rows for the cursor bar.
#include <algorithm>
#include <cstring>

#include "AnalisysObjData.h"
#include "FinanceData.h"
#include "Graphics.h"
#include "PublicData.h"

using namespace kqmovecost;

namespace {

constexpr const char* kProfileSection = "UserData";
constexpr const char* kProfileEntry = "MoveCostData";

// The financial item of the float capital, in units of 10,000 shares.
constexpr int kFinanceFloatCapital = 11151;

enum : short {
  kColourBackground = 4,
  kColourCostBands = 80,
  kColourFlame = 81,
  kColourActivity = 82,
};

enum class Scheme { None, Flame, CostBands, Activity };

// When several scheme bits are set the activity rule is the last one asked, so it wins;
// the cumulation and the painting follow the same choice.
Scheme ActiveScheme() {
  CPublicData* settings = GetZetPublicData();
  if (settings->IsStyle(kActivity)) return Scheme::Activity;
  if (settings->IsStyle(kCostBands)) return Scheme::CostBands;
  if (settings->IsStyle(kFlame)) return Scheme::Flame;
  return Scheme::None;
}

// A stored record may carry any count; only ten day counts exist.
int UsedCount(int32_t count) { return std::clamp<int32_t>(count, 0, 10); }

// The layer of bar d by an age list: 0 for the bars newer than the first count, j + 1
// between counts j and j + 1, n beyond the last. Answers -1 when no rule matches (the
// caller keeps the previous layer). A single count has no pairs to try, but its two outer
// rules still split the bars into newer and older.
int AgeLayer(const int32_t* counts, int n, int cursor, int first, int d) {
  const int tries = std::max(n - 1, 1);
  for (int j = 0; j < tries; ++j) {
    if (j + 1 < n && cursor - counts[j + 1] <= d && d <= cursor - counts[j]) return j + 1;
    if (cursor - counts[0] < d && d <= cursor) return 0;
    if (first <= d && d < cursor - counts[n - 1]) return n;
  }
  return -1;
}

MoveCostBuffer g_buffer;

}  // namespace

// ---- settings record ---------------------------------------------------------------------
int CGraphics::BvqMoveCostData::Save() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 0;
  return app->WriteProfileBinary(kProfileSection, kProfileEntry, reinterpret_cast<LPBYTE>(CGraphics::GetBvqMoveData()),
                                 sizeof(BvqMoveCostData))
             ? 1
             : 0;
}

int CGraphics::BvqMoveCostData::Load() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 0;
  LPBYTE data = nullptr;
  UINT bytes = 0;
  const BOOL found = app->GetProfileBinary(kProfileSection, kProfileEntry, &data, &bytes);
  // A value of another length is another program's or a damaged one: the record it would
  // give has no meaning, so the current settings stay.
  const int taken = found && data != nullptr && bytes == sizeof(BvqMoveCostData) ? 1 : 0;
  if (taken) memcpy(static_cast<void*>(CGraphics::GetBvqMoveData()), data, sizeof(BvqMoveCostData));
  delete[] data;
  return taken;
}

CGraphics::BvqMoveCostData* CGraphics::GetBvqMoveData() {
  static BvqMoveCostData data;
  return &data;
}

// ---- layer colours -----------------------------------------------------------------------
void CGraphics::MoveCostParam::SetColor(int r, int g, int b) {
  CPublicData* settings = GetZetPublicData();
  const int i = m_cIndex;
  auto part = [](int v) { return static_cast<BYTE>(v & 0xFF); };
  if (settings->IsStyle(kFlame)) {
    m_lColor = i == 0 ? RGB(part(r), 255, 0) : RGB(part(r), part((i - 1) * 28), part(b));
  } else if (settings->IsStyle(kActivity)) {
    m_lColor = i == 10 ? RGB(part(r), 255, 0) : RGB(part(r), part(i * 28), part(255 - i * 28));
  } else if (settings->IsStyle(kCostBands)) {
    if (i == 10) {
      const ColorProperty* back = settings->GetColorEntry(kColourBackground);
      m_lColor = back ? back->m_lColor : 0;
    } else {
      m_lColor = RGB(part(r - 25 * i), part(g - 25 * i), part(b - 25 * i));
    }
  }
}

kqmovecost::MoveCostParamArray::~MoveCostParamArray() {
  for (INT_PTR i = 0; i < m_ayParam.GetSize(); ++i) delete m_ayParam[i];
}

CGraphics::MoveCostParamArray* CGraphics::GetMoveCostParamArray() {
  static MoveCostParamArray params;
  return &params;
}

void CGraphics::SetMoveCostParam() {
  CPublicData* settings = GetZetPublicData();
  const short base = settings->IsStyle(kFlame)      ? kColourFlame
                     : settings->IsStyle(kActivity) ? kColourActivity
                                                    : kColourCostBands;
  MoveCostParamArray* params = GetMoveCostParamArray();
  if (params->m_ayParam.GetSize() == 0) {
    for (int i = 0; i < kLayers; ++i) {
      auto* p = new MoveCostParam;
      p->m_cIndex = static_cast<uint8_t>(i);
      params->m_ayParam.Add(p);
    }
  }
  if (const ColorProperty* entry = settings->GetColorEntry(base)) {
    params->m_color.m_lColor = entry->m_lColor;
    params->m_color.m_nPenStyle = entry->m_nPenStyle;
    params->m_color.m_nWidth = entry->m_nWidth;
  }
  const COLORREF c = params->m_color.m_lColor;
  for (INT_PTR i = 0; i < params->m_ayParam.GetSize(); ++i)
    params->m_ayParam[i]->SetColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// ---- result ------------------------------------------------------------------------------
void CGraphics::MoveCostDetail::DeleteAll() { memset(static_cast<void*>(this), 0, sizeof(*this)); }

CGraphics::MoveCostDetail* CGraphics::GetMoveCostDetail() {
  static MoveCostDetail detail;
  return &detail;
}

const CGraphics::MoveCostBuffer& CGraphics::GetMoveCostBuffer() { return g_buffer; }

// ---- computation -------------------------------------------------------------------------
int CGraphics::CalcMoveCost(AnalisysObjData* days, MoveCostConfig& config, int, int, int cursor) {
  config.m_bValid = 0;
  if (days == nullptr || days->GetDay() == nullptr || m_pOwner == nullptr) return 0;
  const int count = days->GetDayCount();
  // The detail names the cursor bar's date, so the cursor must be a bar.
  if (count < 1 || cursor < 0 || cursor >= count) return 0;
  const StockDay* bars = days->GetDay();
  CPublicData* settings = GetZetPublicData();
  const BvqMoveCostData& user = *GetBvqMoveData();
  const Scheme scheme = ActiveScheme();
  const int nFlame = UsedCount(user.m_nFlameCount);
  const int nActive = UsedCount(user.m_nActiveCount);
  if (scheme == Scheme::Flame && nFlame == 0) return 0;
  if (scheme == Scheme::Activity && nActive == 0) return 0;

  // The chips of the float capital: go back from the cursor until the bars traded it once.
  const double capital = settings->GetDataSource()->GetFinaceDataByID(kFinanceFloatCapital).m_dData * 10000.0;
  int days_back = 0;
  if (capital >= 0) {
    days_back = cursor;
    double traded = 0;
    for (int i = cursor; i >= 1; --i) {
      traded += static_cast<int32_t>(bars[i].m_lTotal);
      if (traded >= capital) {
        days_back = cursor - i;
        break;
      }
    }
  } else {
    days_back = config.m_nFallbackDays;
    if (days_back < 1) return 0;
  }

  const int H = std::max(m_nChartHeight, 0);
  double range = m_dYMax - m_dYMin;
  if (!(range > 1.0)) range = 1.0;
  const int first = std::max(0, cursor - days_back);
  g_buffer.Reset(H);
  double* layer[kLayers];
  for (int l = 0; l < kLayers; ++l) layer[l] = g_buffer.Layer(l);
  auto rowOf = [&](double price) { return KqSaturateInt((m_dYMax - price) * H / range); };

  int L = -1;
  for (int d = cursor, k = 0; d >= first && d < count; --d, ++k) {
    const StockDay& bar = bars[d];
    int top = rowOf(bar.m_lMaxPrice);
    int bottom = rowOf(bar.m_lMinPrice);
    // 64-bit throughout: 4 × volume × row overflows 32 bits for the volumes of large caps.
    int64_t w = bar.m_lTotal;
    if (user.m_nMode == 2)
      w = static_cast<int64_t>(static_cast<uint64_t>(w) / std::max<int64_t>(int64_t(bottom) - top + 1, 1));

    switch (scheme) {
      case Scheme::Flame:
        if (int l = AgeLayer(user.m_nFlameDays, nFlame, cursor, first, d); l >= 0) L = l;
        break;
      case Scheme::CostBands:
        L = 4 - k / (days_back / 5 + 1);
        break;
      case Scheme::Activity:
        if (int l = AgeLayer(user.m_nActiveDays, nActive, cursor, first, d); l >= 0) L = l;
        break;
      case Scheme::None:
        break;
    }
    if (L < 0 || L >= kLayers) break;
    if (top > H || bottom < 0) continue;
    top = std::max(top, 0);
    bottom = std::min(bottom, H);

    double* rows = layer[L];
    if (user.m_nMode == 2) {
      for (int r = top; r < bottom; ++r) rows[r] += static_cast<double>(w);
    } else {
      // A triangle over the bar's rows whose area is the volume; its own bottom row and a
      // bar of one row get nothing.
      const int64_t S = bottom - top;
      const int mid = (top + bottom) / 2;
      for (int r = top, i = 0; r < mid; ++r, ++i) rows[r] += static_cast<double>((4 * w * i / S) / S);
      for (int r = mid, i = 0; r < bottom; ++r, ++i)
        rows[r] += static_cast<double>((4 * w * (bottom - mid - i) / S) / S);
    }
  }

  double maximum = 1.0;
  for (int r = 0; r < H; ++r) {
    switch (scheme) {
      case Scheme::Flame:
        for (int l = nFlame - 1; l >= 0; --l) layer[l][r] += layer[l + 1][r];
        maximum = std::max(maximum, layer[0][r]);
        break;
      case Scheme::CostBands:
        for (int l = 3; l >= 0; --l) layer[l][r] += layer[l + 1][r];
        maximum = std::max(maximum, layer[0][r]);
        break;
      case Scheme::Activity:
        for (int l = 1; l <= nActive; ++l) layer[l][r] += layer[l - 1][r];
        maximum = std::max(maximum, layer[nActive][r]);
        break;
      case Scheme::None:
        break;
    }
  }
  config.m_dMax = maximum;

  MoveCostDetail& detail = *GetMoveCostDetail();
  detail.DeleteAll();
  detail.m_lDate = bars[cursor].m_lDate;
  const int closeRow = std::max(rowOf(bars[cursor].m_lClosePrice), 0);
  detail.m_fCloseRow = static_cast<float>(closeRow);

  const double* total = scheme == Scheme::Flame ? layer[0] : scheme == Scheme::Activity ? layer[nActive] : nullptr;
  if (total != nullptr) {
    // The rows at and below the close are chips bought at or under today's price.
    float above = 0, below = 0;
    for (int r = 0; r < H; ++r) (r < closeRow ? above : below) += static_cast<float>(total[r]);
    detail.m_fProfit = above + below > 0 ? below / (above + below) : 0.0f;
  }

  const int rows = g_buffer.Rows();
  auto sumOf = [rows](const double* values) {
    float s = 0;
    for (int r = 0; r < rows; ++r) s += static_cast<float>(values[r]);
    return s;
  };
  if (scheme == Scheme::Flame) {
    const float all = sumOf(layer[0]);
    for (int j = 1; j <= nFlame; ++j) {
      const float s = sumOf(layer[j]);
      if (s == 0) break;
      detail.m_fFlame[j - 1] = s / all * 100;
    }
  } else if (scheme == Scheme::Activity) {
    const float all = sumOf(layer[nActive]);
    for (int j = 0; j < nActive; ++j) {
      const float s = sumOf(layer[j]);
      if (s == all) break;
      detail.m_fActive[j] = s / all * 100;
    }
  }

  config.m_nRows = H;
  config.m_dYMin = m_dYMin;
  config.m_dYMax = m_dYMax;
  config.m_nBar = cursor;
  config.m_bValid = 1;
  return 1;
}

int CGraphics::MoveCostFits(const MoveCostConfig& config) const {
  return config.m_nRows == std::max(m_nChartHeight, 0) && config.m_dYMin == m_dYMin && config.m_dYMax == m_dYMax;
}
