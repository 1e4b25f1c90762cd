// Walking the quote records of an answer or a push: each record is a code, the 24-byte
// other data and a market part whose size is the chart library's rule, and no walk reads
// past the bytes received.
#pragma once

#include <cstring>

#include "CommRealTimeData.h"
#include "MarketRecords.h"

namespace kq::quote {

// The size of a quote record: its own code's rule, else the answer head's; 0 ends a walk.
inline int QuoteRecordSize(const char* pRecord, const DataHead* pHead) {
  CodeInfo code;
  std::memcpy(&code, pRecord, sizeof code);
  int body = CommRealTimeData::BodySizeOf(code.m_marketType);
  if (body == 0 && pHead) body = CommRealTimeData::BodySizeOf(pHead->m_privateKey.m_code.m_marketType);
  return body == 0 ? 0 : CommRealTimeData::kHeadSize + body;
}

// Calls f(record) for at most nCount records from pFirst that lie whole before pEnd (no
// bound when pEnd is null); the number visited.
template <class F>
int WalkQuoteRecords(const DataHead* pHead, const char* pFirst, int nCount, const char* pEnd, F f) {
  if (pFirst == nullptr) return 0;
  const char* p = pFirst;
  int i = 0;
  for (; i < nCount; ++i) {
    if (pEnd && pEnd - p < CommRealTimeData::kHeadSize) break;
    const int size = QuoteRecordSize(p, pHead);
    if (size == 0 || (pEnd && pEnd - p < size)) break;
    if (!f(p)) return i + 1;
    p += size;
  }
  return i;
}

}  // namespace kq::quote
