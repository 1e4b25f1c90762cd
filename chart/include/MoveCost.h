// The records of the move-cost distribution: the user's day counts as stored in the
// profile, the layer colours, the page's configuration and the detail of the last result,
// and the process-wide row buffer of that result. CGraphics names them as its own
// (CGraphics::BvqMoveCostData …); its CalcMoveCost and PaintMoveCost fill and paint them.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>
#include <evalcore/expression.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kqmovecost {

// Style-mask bits of the global settings that choose the scheme and the placement.
enum : int64_t {
  kRightThird = 0x200000,  // the distribution sits in the chart's right third
  kCostBands = 0x800000,   // five age bands of equal length
  kFlame = 0x1000000,      // chips older than each day count
  kActivity = 0x2000000,   // chips bought within each day count
};

inline constexpr int kLayers = 11;
inline constexpr int kDefaultRows = 1000;

#pragma pack(push, 1)
// The user's day counts, stored whole as one binary profile value.
struct BvqMoveCostData {
  int32_t m_nMode = 1;  // 1 triangular, 2 uniform
  int32_t m_nUnused[4] = {};
  int32_t m_nDays[10] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
  int32_t m_nFlameDays[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  int32_t m_nActiveDays[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  int32_t m_nFlameCount = 10;
  int32_t m_nActiveCount = 10;
  // Non-zero when written to the application profile.
  static int Save();
  // 1 when a stored value of exactly the record's size replaced the record, else 0 (the
  // record stays as it was).
  static int Load();
};
#pragma pack(pop)
static_assert(sizeof(BvqMoveCostData) == 148, "the stored record is 148 bytes");

struct MoveCostParam {
  uint8_t m_cIndex = 0;  // layer
  COLORREF m_lColor = 0;
  // The layer's colour from the scheme's base colour (red, green, blue parts).
  void SetColor(int r, int g, int b);
};

struct MoveCostParamArray {
  MoveCostParamArray() = default;
  ~MoveCostParamArray();
  MoveCostParamArray(const MoveCostParamArray&) = delete;
  MoveCostParamArray& operator=(const MoveCostParamArray&) = delete;
  ColorProperty m_color;                             // pen style and width of the layers
  CArray<MoveCostParam*, MoveCostParam*> m_ayParam;  // owned
};

// The caller's record; the K-line page keeps one.
struct MoveCostConfig {
  uint8_t m_bValid = 0;
  int32_t m_nReserved = 1;
  int32_t m_nFallbackDays = 500;  // used when the float capital is negative
  uint8_t m_cUnused[12] = {};
  double m_dMax = 0;  // largest row of the distribution
  // What the last result was worked out on: the chart's rows, its price range and the bar.
  int32_t m_nRows = -1;
  double m_dYMin = 0, m_dYMax = 0;
  int32_t m_nBar = -1;
};

struct MoveCostDetail {
  MoveCostDetail() { DeleteAll(); }
  void DeleteAll();
  int32_t m_lDate;
  float m_fProfit;  // 0 … 1
  float m_fCloseRow;
  int32_t m_nUnused[7];
  float m_fFlame[10];
  float m_fActive[10];
};

// Eleven layers of one double per pixel row of the chart (row 0 at the Y maximum). It holds
// 1,000 rows from start-up and grows to a taller chart's height once, when that chart
// first asks, so a cursor move never allocates.
class MoveCostBuffer {
 public:
  MoveCostBuffer() : m_nRows(kDefaultRows), m_data(static_cast<size_t>(kLayers) * kDefaultRows, 0.0) {}
  int Rows() const { return m_nRows; }
  // Makes room for the rows and zeroes every layer.
  void Reset(int rows) {
    if (rows > m_nRows) {
      m_nRows = rows;
      m_data.assign(static_cast<size_t>(kLayers) * rows, 0.0);
    } else {
      std::fill(m_data.begin(), m_data.end(), 0.0);
    }
  }
  double* Layer(int layer) { return m_data.data() + static_cast<size_t>(layer) * m_nRows; }
  const double* Layer(int layer) const { return m_data.data() + static_cast<size_t>(layer) * m_nRows; }
  double At(int layer, int row) const {
    return layer >= 0 && layer < kLayers && row >= 0 && row < m_nRows ? Layer(layer)[row] : 0.0;
  }

 private:
  int m_nRows;
  std::vector<double> m_data;
};

}  // namespace kqmovecost
