// The records the chart pages hand their figures: the data set of one instrument and
// period on a K-line page (AnalisysObjData), the minute record of the intraday figures
// (DrawFenShiData) and one star of the star field (StarFieldItem). The pages complete the
// data set's operations; the chart library carries the ones declared here.
#pragma once

#include <cstddef>
#include <cstdint>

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

// One star of the star field. The scale reads the two values, the kind and the selection
// bit; the rest belongs to the page.
struct StarFieldItem {
  int32_t m_nReserved = 0;
  double m_dX = 0;
  double m_dY = 0;
  double m_dReserved = 0;
  uint8_t m_cKind = 0;        // 0, 1 or 2: the picture of the star
  uint16_t m_nMarketType = 0;  // 0x100: the second picture set (selected)
  uint8_t m_cTail[4] = {};
};
static_assert(sizeof(StarFieldItem) == 35, "a star is 35 bytes");
static_assert(offsetof(StarFieldItem, m_dX) == 4 && offsetof(StarFieldItem, m_dY) == 12 &&
              offsetof(StarFieldItem, m_cKind) == 28 && offsetof(StarFieldItem, m_nMarketType) == 29);

// The bars of one instrument for one period on a K-line page: the current bars as shown
// and the base bars they are rebuilt from. Element 0 of a page's list is the main
// instrument; overlays carry a status from 1.
class AnalisysObjData {
 public:
  // Every field zero.
  AnalisysObjData();
  AnalisysObjData(const AnalisysObjData& other);
  // Copies every field; the bar arrays are shared, not duplicated.
  AnalisysObjData& operator=(const AnalisysObjData& other);

  void SetRequest(int32_t request) { m_nRequest = request; }
  // This record's request flag; the other record is not consulted.
  int32_t IsRequest(const AnalisysObjData* other) const {
    (void)other;
    return m_nRequest;
  }
  int32_t GetLastTransDay() const { return m_lLastTransDay; }

  int32_t GetDayCount() const { return m_nDayCount; }
  StockDay* GetDay() const { return m_pDay; }
  uint16_t GetStatus() const { return m_nStatus; }
  const CodeInfo& GetCode() const { return m_ciCode; }

  int32_t m_nRequest;       // the page also keeps the set's validity here
  int32_t m_nRequestNext;   // an overlay's first request went out
  uint16_t m_nStatus;       // 0 main instrument, 1… overlays
  CodeInfo m_ciCode;
  int32_t m_lLastVolume;    // cumulative volume of the last real-time tick, 0 before one
  int32_t m_lLastMoney;
  int32_t m_lLastTransDay;
  CCutTechAnalysis* m_pPage;
  CDrawTechKLine* m_pPKLine;
  int32_t m_nDayCount;
  StockDay* m_pDay;         // current bars: period bars with ex-rights and marks
  int32_t m_nSrcCount;
  StockDay* m_pSrcDay;      // base bars as received or read
};

#pragma pack(pop)
