// Ex-rights events and the current finance figures of the instruments, and the day bar
// fields that price adjustment touches.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>

#include "StockDayMark.h"

#pragma pack(push, 1)

// One ex-rights event.
struct ChuQuanData {
  uint8_t m_kind;    // 1 for an event read from the file
  int32_t m_date;    // YYYYMMDD
  float m_ratio;     // 1 + bonus ratio + rights ratio
  float m_addend;    // rights ratio x rights price - cash dividend
  float m_bonus;
  float m_rights;
  float m_rightsPrice;
  float m_cash;
};
static_assert(sizeof(ChuQuanData) == 29);

// The current finance data of one stock: presence flag, then the 156 bytes of the file.
struct HisFinanceData {
  int32_t m_present;
  char m_data[156];
};
static_assert(sizeof(HisFinanceData) == 160);

// A bar of day or minute data; the date field of a minute bar holds YYMMDDhhmm.
struct StockDay {
  int32_t m_lDate;
  int32_t m_lOpenPrice;
  int32_t m_lMaxPrice;
  int32_t m_lMinPrice;
  int32_t m_lClosePrice;
  int32_t m_lMoney;
  uint32_t m_lTotal;
  int32_t m_lNationalDebtRatio;
  uint16_t m_nMark;
  uint16_t m_nReserved;
  StockDayMarkPtr* m_pMark;
};
static_assert(offsetof(StockDay, m_lNationalDebtRatio) == 28 && offsetof(StockDay, m_nMark) == 32 &&
              offsetof(StockDay, m_pMark) == 36);

#pragma pack(pop)

typedef CArray<ChuQuanData*, ChuQuanData*> CChuQuanArray;
typedef CMap<CString, LPCSTR, CChuQuanArray*, CChuQuanArray*> CChuQuanMap;
typedef CMap<CString, LPCSTR, HisFinanceData*, HisFinanceData*> CFinDiscMap;

// Adjustment modes of CStockManager::CalcChuQuanMark.
constexpr long kChuQuanForward = 0x20000;
constexpr long kChuQuanBackward = 0x40000;
// Flag bits of StockDay::m_nMark set on a bar that carries an ex-rights mark.
constexpr uint16_t kDayMarkChuQuan = 0x2080;
