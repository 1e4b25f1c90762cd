#include "IndexPageSupport.h"

#include <algorithm>

#include "CommRealTimeData.h"
#include "DrawTechKLine.h"
#include "PublicData.h"

namespace indexpage {

COLORREF Colour(short id) {
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data != nullptr ? data->GetColorEntry(id) : nullptr;
  return c != nullptr ? c->GetColor() : RGB(255, 255, 255);
}

COLORREF InverseColour(short id) { return Colour(id) ^ 0xFFFFFF; }

void* AllocBlock(HGLOBAL& handle, size_t bytes) {
  FreeBlock(handle);
  handle = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes > 0 ? bytes : 1);
  return handle != nullptr ? ::GlobalLock(handle) : nullptr;
}

void FreeBlock(HGLOBAL& handle) {
  if (handle == nullptr) return;
  ::GlobalUnlock(handle);
  ::GlobalFree(handle);
  handle = nullptr;
}

size_t PointSize(uint16_t type) {
  switch (type) {
    case 0x0703: return 8;
    case 0x0704: return 12;
    case 0x0702:
    case 0x0705:
    case 0x0706: return 16;
    default: return 0;
  }
}

int AnswerPoints(const void* answer, int length, uint16_t type) {
  const size_t size = PointSize(type);
  if (answer == nullptr || size == 0 || length < (int)kAnswerPoints) return 0;
  const int count = I16(answer, 96);
  const int fit = (int)(((size_t)length - kAnswerPoints) / size);
  return std::max(0, std::min(count, fit));
}

char* BuildRequest(uint16_t type, uint8_t index, uint32_t key, const StockUserInfo& stock, short& length) {
  auto* ask = reinterpret_cast<AskData*>(new char[sizeof(AskData)]());
  ask->m_type = type;
  ask->m_index = index;
  ask->m_operator = 0;
  ask->m_key = key;
  ask->m_privateKey = stock.m_stockCode;
  ask->m_count = 1;
  ask->m_option = 0;
  ask->m_codes[0] = stock.m_stockCode;
  length = (short)sizeof(AskData);
  return reinterpret_cast<char*>(ask);
}

bool ReadPush(const CommRealTimeData* record, PushFields& out) {
  if (record == nullptr || record->GetSize() < 96) return false;
  out.minute = U16(record, 8);
  out.high = I32(record, 36);
  out.low = I32(record, 40);
  out.price = I32(record, 44);
  out.volume = U32(record, 48);
  out.buy = I32(record, 64);
  out.sell = I32(record, 68);
  out.lead = I16(record, 74);
  out.first = I16(record, 76);
  out.second = I16(record, 78);
  out.adl = I32(record, 92);
  return true;
}

int FirstVisible(CDrawTechKLine* figure) { return figure != nullptr ? figure->GetFirstPoint() : 0; }

int VisibleCount(CDrawTechKLine* figure) {
  return figure != nullptr ? std::max(0, figure->GetLastPoint() - figure->GetFirstPoint()) : 0;
}

}  // namespace indexpage
