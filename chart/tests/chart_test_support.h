// Archive and record helpers shared by the chart library's tests.
#pragma once

#include <afx.h>

#include <cstring>
#include <functional>
#include <string>

#include "MarketRecords.h"

namespace charttest {

// The bytes store writes.
inline std::string Stored(const std::function<void(CArchive&)>& store) {
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    store(ar);
    ar.Close();
  }
  const auto n = (size_t)mem.GetLength();
  BYTE* p = mem.Detach();
  std::string bytes(reinterpret_cast<char*>(p), n);
  free(p);
  return bytes;
}

// Runs load over the bytes; the archive error's cause, or -1 when none was thrown.
inline int Loaded(const std::string& bytes, const std::function<void(CArchive&)>& load) {
  std::string copy = bytes;
  CMemFile mem(reinterpret_cast<BYTE*>(copy.data()), (UINT)copy.size());
  try {
    CArchive ar(&mem, CArchive::load);
    load(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

inline CodeInfo Code(short market, const char* code) {
  CodeInfo c{};
  c.m_marketType = market;
  StoreFixedText(c.m_code, code, 6);
  return c;
}

inline StockUserInfo Stock(short market, const char* code) {
  StockUserInfo s;
  s.m_stockCode = Code(market, code);
  return s;
}

}  // namespace charttest
