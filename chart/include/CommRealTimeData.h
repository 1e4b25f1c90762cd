// One record of an automatic-push real-time answer: a 32-byte head that begins with the
// stock's code, then a body whose size follows from the market type.
#pragma once

#include <cstddef>

#include "MarketRecords.h"

#pragma pack(push, 1)
class CommRealTimeData {
 public:
  CodeInfo m_ciStockCode;
  char m_cHead[24];
  char m_cBody[1];

  static constexpr int kHeadSize = 32;
  // Body size for the record's market type; 0 for a type whose record size is unknown.
  int GetBodySize() const { return BodySizeOf(m_ciStockCode.m_marketType); }
  // The one size rule of every quote record's body, by the market type of a code.
  static int BodySizeOf(short marketType);
  // Whole record size; 0 when unknown.
  int GetSize() const { return GetBodySize() == 0 ? 0 : kHeadSize + GetBodySize(); }
  // The record that follows; the record itself when its size is unknown.
  CommRealTimeData* GetNext();
  const CommRealTimeData* GetNext() const;
};
#pragma pack(pop)
static_assert(offsetof(CommRealTimeData, m_cBody) == 32);
