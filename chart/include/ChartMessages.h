// The window messages the chart library registers at load.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class StockUserInfo;

// "ZET_GET_ZETMAIN": asked of the application's main window with 0, 0; the answer is the
// host's CKqBaseMainFrame*, or 0.
extern UINT g_nGetZetMain;
// "ZET_OPEN_DETAIL_REPORT": a page region asks its view to open a detail table; lParam is
// the address of a DetailReportRecord.
UINT GetOpenDetailReportMessage();
// "DLL MSG NOTIFY": registered for the other libraries' notifications; not used here.
UINT GetDllNotifyMessage();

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
