// The records the chart pages hand their figures: the data set of one instrument and
// period on a K-line page (AnalisysObjData) with its request parameters (ReqDayData), the
// minute record of the intraday figures (DrawFenShiData) and one star of the star field
// (StarFieldItem).
#pragma once

#include <cstddef>
#include <cstdint>

#include <evalcore/drawdata.h>

#include "FinanceData.h"
#include "MarketRecords.h"

class CCutTechAnalysis;
class CDrawTechKLine;

#pragma pack(push, 1)

// One intraday point. The extra word belongs to the page that fills the series (tick time,
// or a tag of the minute's information marks).
struct DrawFenShiData {
  int32_t m_lNewPrice = 0;  // raw units; 0x7FFFFFFF is no value
  int16_t m_nFlags = 0;     // bit 0: the minute carries information marks
  uint32_t m_lExtra = 0;
};
static_assert(sizeof(DrawFenShiData) == 10, "a minute record is 10 bytes");

// One star of the star field: the page, the figure and the scale share this one record. It
// stays inside the process, so the stock is a real pointer.
struct StarFieldItem {
  ZetDrawData m_xValue;  // the X column's value (the pointer unused)
  ZetDrawData m_yValue;
  int32_t m_nReserved = 0;
  uint8_t m_cState = 0;    // 0 above the previous close or no quote, 1 below, 2 equal: the picture
  uint16_t m_nFlags = 0;   // kSelected: the second picture set
  StockUserInfo* m_pStock = nullptr;

  double X() const { return m_xValue.m_dData; }
  double Y() const { return m_yValue.m_dData; }
  bool IsSelected() const { return (m_nFlags & kSelected) != 0; }
  static constexpr uint16_t kSelected = 0x100;
};

// The bars of one instrument for one period on a K-line page: the current bars as shown
// and the base bars they are rebuilt from. Element 0 of a page's list is the main
// instrument; overlays carry a status from 1. Both bar arrays are movable, zero-initialised
// global blocks of sizeof(StockDay) a bar, owned by the data set (the client's settings
// make, copy and free data sets too, so the layout is fixed). An array the data set did not
// allocate (not a global block: a caller's own bars) is dropped on freeing, never freed.
class AnalisysObjData {
 public:
  // Every other field zero, the valid mark 1.
  explicit AnalisysObjData(CCutTechAnalysis* page = nullptr, uint16_t status = 0, const CodeInfo* code = nullptr);
  // A copy owns blocks of its own with the same bars.
  AnalisysObjData(const AnalisysObjData& other);
  AnalisysObjData& operator=(const AnalisysObjData& other);
  ~AnalisysObjData();

  // Releases both bar arrays and zeroes both counts.
  void Free();
  // Frees the arrays, zeroes the valid mark, the requested flag, both counts and the
  // last-tick volume, and has the figure drop the bars it showed.
  void SetNULL();
  // The base bars become a copy of the current bars (nothing when there are none).
  void SaveCur();
  // The current bars become a copy of the base bars (nothing when there are none).
  void LoadCur();
  BOOL IsSave() const { return m_pSrcDay != nullptr && m_nSrcCount > 0; }
  // The base bars, or the current bars when there are no base bars.
  StockDay* GetSrcData() const { return IsSave() ? m_pSrcDay : m_pDay; }
  int32_t GetSrcCount() const { return IsSave() ? m_nSrcCount : m_nDayCount; }
  // Zeroes the current bars and copies the new ones right-aligned; with more new bars than
  // current slots, the newest of them.
  void CopyData(const StockDay* bars, int count);
  // Frees this set and hands the other's current bars to the owning page as if they had
  // arrived (not from disk, bars not complete).
  void CopyData(AnalisysObjData* other);
  // The instrument's name in the stock table; empty when the table does not know it.
  CString GetName() const;
  // Clears the page's request-issued flag and has the page ask for this instrument's bars.
  void RequestData(int period, int a, int b);

  // Current bars: count new zeroed slots (the old ones freed); false when the block cannot
  // be had (the set is then empty).
  bool AllocCur(int count);
  // Base bars the same way.
  bool AllocSrc(int count);

  int32_t IsValid() const { return m_nValid; }
  int32_t IsRequestNext() const { return m_nRequestNext; }
  void SetRequestNext(int32_t sent) { m_nRequestNext = sent; }
  BOOL IsStatus(uint16_t status) const { return m_nStatus == status; }
  uint16_t GetStatus() const { return m_nStatus; }
  void SetInfo(const CodeInfo* code);
  const CodeInfo& GetCode() const { return m_ciCode; }
  void SetPKLine(CDrawTechKLine* figure) { m_pPKLine = figure; }
  CDrawTechKLine* GetPKLine() const { return m_pPKLine; }
  int32_t GetDayCount() const { return m_nDayCount; }
  StockDay* GetDay() const { return m_pDay; }

  int32_t m_nValid;         // 1 from construction, 0 after SetNULL
  int32_t m_nRequestNext;   // an overlay's first request went out
  uint16_t m_nStatus;       // 0 main instrument, 1… overlays
  CodeInfo m_ciCode;
  int32_t m_lLastVolume;    // cumulative volume of the last real-time tick, 0 before one
  int32_t m_lLastMoney;     // its amount (integer part; the raw integer for 0x4000 markets)
  int32_t m_lReserved;
  CCutTechAnalysis* m_pPage;
  CDrawTechKLine* m_pPKLine;
  int32_t m_nDayCount;
  StockDay* m_pDay;         // current bars: period bars with ex-rights and marks
  int32_t m_nSrcCount;
  StockDay* m_pSrcDay;      // base bars as received or read
};

// The parameters of the page's bar requests, copied into every one of them.
struct ReqDayData {
  int16_t m_nMultiple;       // base bars per bar (the multiplier of the period type)
  int16_t m_nDiskCount;      // bars taken from disk answers and local reads; 0 in a request
  int32_t m_lBeginPosition;  // bars back from the newest where the next request starts;
                             // 0 the newest, -1 the server has no more history
  uint16_t m_nDayCount;      // base bars asked
  int16_t m_nPeriodUnit;     // 192 one-minute base, 48 five-minute base, 16 day base
  CodeInfo m_ciCode;         // the main request's instrument
};
static_assert(sizeof(ReqDayData) == 20, "the request parameters are 20 bytes");
static_assert(offsetof(ReqDayData, m_lBeginPosition) == 4 && offsetof(ReqDayData, m_nDayCount) == 8 &&
              offsetof(ReqDayData, m_nPeriodUnit) == 10 && offsetof(ReqDayData, m_ciCode) == 12);

inline constexpr int16_t kReqUnitDay = 16;
inline constexpr int16_t kReqUnitFiveMinute = 48;
inline constexpr int16_t kReqUnitMinute = 192;

#pragma pack(pop)
