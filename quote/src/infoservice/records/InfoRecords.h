// The information service's small records: the map value of grades and services and the
// tests of the user's operator rights and grade bits.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>

struct tagZXSrvInfoValue {
  int32_t nOrder = 0;
  CString strName;
  int32_t nNumber = 0;
  CString strText;

  tagZXSrvInfoValue() = default;
  tagZXSrvInfoValue(int order, const CString& name) : nOrder(order), strName(name) {}
  tagZXSrvInfoValue(int order, const CString& name, int number, const CString& text)
      : nOrder(order), strName(name), nNumber(number), strText(text) {}
};

inline CArchive& operator<<(CArchive& ar, const tagZXSrvInfoValue& v) {
  return ar << v.nOrder << v.strName << v.nNumber << v.strText;
}
inline CArchive& operator>>(CArchive& ar, tagZXSrvInfoValue& v) {
  return ar >> v.nOrder >> v.strName >> v.nNumber >> v.strText;
}

using CZXSrvInfoMap = CMap<long, long, tagZXSrvInfoValue, tagZXSrvInfoValue&>;
using CZXServiceGradeMap = CMap<long, long, long, long&>;

constexpr uint32_t kRightHeadOffice = 0x10000000u;
constexpr uint32_t kRightAudit = 0x20000000u;
constexpr uint32_t kRightPublish = 0x40000000u;
constexpr uint32_t kRightDelete = 0x80000000u;
constexpr uint32_t kGradeBits = 0x0F800000u;

// The given rights word, or the logged-in user's operator bits for 0.
uint32_t GetOperatorRights(uint32_t word);
// The highest grade bit (27 down to 23) of the word, the user's attribute word for 0.
uint32_t GetTopGradeBit(uint32_t word);
// The highest bit among 22 down to 0.
uint32_t GetTopLowBit(uint32_t word);
