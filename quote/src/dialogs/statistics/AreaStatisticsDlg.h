// CAreaStatisticsDlg ("<name> 区间统计"): one stock's statistics over a range of the bars a
// K-line page shows (10220) or over the day's ticks (21039) with a pie of the large and
// small orders. The values are computed when an answer, the range or a picker changes and
// kept; the paint only draws them.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <vector>

#include "ZetBaseDialog.h"
#include "dialogs/statistics/IntervalValues.h"

class AnalisysObjData;
class StockUserInfo;
struct InterzoneData;
struct StockTick;

class CAreaStatisticsDlg : public CZetBaseDialog {
 public:
  static constexpr UINT kBarTemplate = 10220, kTickTemplate = 21039;
  enum : int { kStartPicker = 10355, kEndPicker = 10356, kStartText = 10357, kEndText = 10358, kBarCount = 10359,
               kFirstValue = 21040, kLegend = 21058, kPie = 21059, kPhaseRank = 10070 };

  // The bar form over a page's bars; day bars show the pickers.
  CAreaStatisticsDlg(const StockUserInfo* stock, AnalisysObjData* data, int dayBars, CWnd* parent);
  // The tick form; slot is unused (null in every caller).
  CAreaStatisticsDlg(const StockUserInfo* stock, void* slot, CWnd* parent);
  ~CAreaStatisticsDlg() override;

  // The chart's range: dates for the bar form, HHMM times (the two reserved words) for the
  // tick form.
  void SetInterval(const InterzoneData& range);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // A communication record of the quote link; 1 when the ticks were taken.
  LRESULT TakeAnswer(const void* record);
  // The 36-byte tick request of the stock.
  std::vector<char> BuildTickRequest(unsigned char packetIndex) const;

  // What the paint draws.
  const kr::quote::stats::BarValues& BarValues() const { return m_bar; }
  const kr::quote::stats::TickValues& TickValues() const { return m_tick; }
  int Recomputations() const { return m_nComputed; }

  UINT m_nTemplate;
  StockUserInfo* m_pStock = nullptr;
  int m_nThreshold = 500;
  int m_nOpenHHMM = 930, m_nCloseHHMM = 1500;
  int m_nStartHHMM = 0, m_nEndHHMM = 0;
  int m_nTradingMinutes = 240;
  std::vector<StockTick*> m_ayTicks;
  uint32_t m_lStartDate = 0, m_lEndDate = 0;
  AnalisysObjData* m_pData = nullptr;
  int m_bDayBars = 1;
  CDateTimeCtrl m_start, m_end;
  int m_bPickersFilled = 0;
  uint32_t m_nKey = 0;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnStartChange(NMHDR*, LRESULT* result);
  afx_msg void OnEndChange(NMHDR*, LRESULT* result);
  afx_msg LRESULT OnNotifyMessage(WPARAM, LPARAM lParam) { return TakeAnswer((const void*)lParam); }
  afx_msg void OnPhaseRank();
  DECLARE_MESSAGE_MAP()

 private:
  void Compute();
  kr::quote::stats::PriceRule Rule() const;
  void ClearTicks();
  void DrawTexts(CDC& dc, const kr::quote::stats::StaticTexts& texts);
  void DrawLegend(CDC& dc);
  void DrawPie(CDC& dc);
  kr::quote::stats::BarValues m_bar;
  kr::quote::stats::TickValues m_tick;
  int m_nComputed = 0;
};

namespace kr::quote::stats {
// The tick form's legend in its box: the five names, their percentages and colour squares.
void DrawTickLegend(CDC& dc, const CRect& box, const int (&percents)[5]);
// The pie made square in its box (the right edge kept), counter-clockwise from the right
// end of the horizontal diameter, the last segment closing at the start; labels where
// they fit.
void DrawTickPie(CDC& dc, CRect box, const int (&percents)[5]);
}  // namespace kr::quote::stats

// The period's bars count as day bars: periods 6 to 8, or the multiple period when the
// profile's 多周期类型 is 0.
int IsDayBarPeriod(int period);
