// The window messages the chart library registers at load.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class StockUserInfo;
struct StockDay;

// "ZET_GET_ZETMAIN": asked of the application's main window with 0, 0; the answer is the
// host's CKqBaseMainFrame*, or 0.
extern UINT g_nGetZetMain;
// "ZET_OPEN_DETAIL_REPORT": a page region asks its view to open a detail table; lParam is
// the address of a DetailReportRecord.
UINT GetOpenDetailReportMessage();
// "DLL MSG NOTIFY": registered for the other libraries' notifications; not used here.
UINT GetDllNotifyMessage();

// Key-down codes a K-line figure sends its view's window with the address of a
// ZoomInAndOutData as the key data: 1024 a zoom by point or a drag step, 1025 the bars of a
// box. The page's OnKey takes the address as its low and high 32-bit halves.
constexpr UINT kFigureZoomKey = 1024;
constexpr UINT kFigureBoxZoomKey = 1025;

#pragma pack(push, 1)
struct DetailReportRecord {
  int32_t m_nPageType;  // 97 and 98 from the market-index trend page, 101 from the K-line page
  int32_t m_nReserved0;
  uint64_t m_nData1;    // a page descriptor address and 0, or a value and an address
  StockUserInfo* m_pStock;
  uint8_t m_cReserved[32 - 16 - sizeof(StockUserInfo*)];
};
#pragma pack(pop)
static_assert(sizeof(DetailReportRecord) == 32);
static_assert(offsetof(DetailReportRecord, m_nData1) == 8);
static_assert(offsetof(DetailReportRecord, m_pStock) == 16);

// What the K-line page hands its view with "ZET_OPEN_DETAIL_REPORT" (kind 101): its bars
// and where their count lives, then the instrument. Two addresses need pointer-wide
// fields, so the instrument follows them.
struct DetailBarsRecord {
  int32_t m_nPageType;  // 101
  int32_t m_nReserved0;
  StockDay* m_pBars;
  int32_t* m_pCount;
  StockUserInfo* m_pStock;
};
static_assert(sizeof(DetailBarsRecord) == 32 || sizeof(void*) == 4);
