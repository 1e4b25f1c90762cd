// The data set's bar blocks: allocation, the copies between current and base bars, the
// right-aligned copy and the reset. What it asks of its page is in AnalisysObjData_page.cpp.
#include "AnalisysObjData.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "DrawTechKLine.h"
#include "StockManager.h"

namespace {

// A block of count zeroed bars, locked for the data set's lifetime; null when count < 1 or
// memory is short.
StockDay* NewBars(int count) {
  if (count < 1) return nullptr;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StockDay) * static_cast<size_t>(count));
  if (block == nullptr) return nullptr;
  auto* bars = static_cast<StockDay*>(::GlobalLock(block));
  if (bars == nullptr) ::GlobalFree(block);
  return bars;
}

// Frees a block NewBars made; bars the set only borrowed are not a global block and stay
// with their owner. Takes the pointer's value: the set's fields sit at odd offsets of a
// packed record, where no reference may bind.
void FreeBars(StockDay* bars) {
  if (bars != nullptr) {
    if (HGLOBAL block = ::GlobalHandle(bars)) {
      ::GlobalUnlock(block);
      ::GlobalFree(block);
    }
  }
}

// A block holding a copy of count bars; null when there are none.
StockDay* CopyBars(const StockDay* bars, int count) {
  if (bars == nullptr || count < 1) return nullptr;
  StockDay* copy = NewBars(count);
  if (copy != nullptr) std::memcpy(copy, bars, sizeof(StockDay) * static_cast<size_t>(count));
  return copy;
}

}  // namespace

AnalisysObjData::AnalisysObjData(CCutTechAnalysis* page, uint16_t status, const CodeInfo* code) {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  m_nValid = 1;
  m_pPage = page;
  m_nStatus = status;
  if (code != nullptr) m_ciCode = *code;
}

AnalisysObjData::AnalisysObjData(const AnalisysObjData& other) {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  *this = other;
}

AnalisysObjData& AnalisysObjData::operator=(const AnalisysObjData& other) {
  if (this == &other) return *this;
  Free();
  StockDay* day = CopyBars(other.m_pDay, other.m_nDayCount);
  StockDay* src = CopyBars(other.m_pSrcDay, other.m_nSrcCount);
  std::memcpy(static_cast<void*>(this), &other, sizeof *this);
  m_pDay = day;
  m_nDayCount = day != nullptr ? other.m_nDayCount : 0;
  m_pSrcDay = src;
  m_nSrcCount = src != nullptr ? other.m_nSrcCount : 0;
  return *this;
}

AnalisysObjData::~AnalisysObjData() { Free(); }

void AnalisysObjData::Free() {
  FreeBars(m_pDay);
  m_pDay = nullptr;
  FreeBars(m_pSrcDay);
  m_pSrcDay = nullptr;
  m_nDayCount = 0;
  m_nSrcCount = 0;
}

bool AnalisysObjData::AllocCur(int count) {
  FreeBars(m_pDay);
  m_pDay = NewBars(count);
  m_nDayCount = m_pDay != nullptr ? count : 0;
  return m_pDay != nullptr;
}

bool AnalisysObjData::AllocSrc(int count) {
  FreeBars(m_pSrcDay);
  m_pSrcDay = NewBars(count);
  m_nSrcCount = m_pSrcDay != nullptr ? count : 0;
  return m_pSrcDay != nullptr;
}

void AnalisysObjData::SetNULL() {
  Free();
  m_nValid = 0;
  m_nRequestNext = 0;
  m_lLastVolume = 0;
  if (m_pPKLine != nullptr) m_pPKLine->SetHoriPoints(0);
}

void AnalisysObjData::SaveCur() {
  if (m_pDay == nullptr || m_nDayCount < 1) return;
  StockDay* copy = CopyBars(m_pDay, m_nDayCount);
  if (copy == nullptr) return;  // short of memory: the old base bars are still right
  FreeBars(m_pSrcDay);
  m_pSrcDay = copy;
  m_nSrcCount = m_nDayCount;
}

void AnalisysObjData::LoadCur() {
  if (m_pSrcDay == nullptr || m_nSrcCount < 1) return;
  StockDay* copy = CopyBars(m_pSrcDay, m_nSrcCount);
  if (copy == nullptr) return;
  FreeBars(m_pDay);
  m_pDay = copy;
  m_nDayCount = m_nSrcCount;
}

void AnalisysObjData::CopyData(const StockDay* bars, int count) {
  if (m_pDay == nullptr || m_nDayCount < 1) return;
  std::memset(static_cast<void*>(m_pDay), 0, sizeof(StockDay) * static_cast<size_t>(m_nDayCount));
  if (bars == nullptr || count < 1) return;
  const int n = std::min(count, m_nDayCount);
  std::memcpy(m_pDay + (m_nDayCount - n), bars + (count - n), sizeof(StockDay) * static_cast<size_t>(n));
}

void AnalisysObjData::SetInfo(const CodeInfo* code) {
  if (code != nullptr) m_ciCode = *code;
}

CString AnalisysObjData::GetName() const {
  const StockUserInfo* stock = CStockManager::GetStockUserInfo(&m_ciCode, 0);
  return stock != nullptr ? stock->GetName() : CString();
}
