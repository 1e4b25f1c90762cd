/*
 * Releases block groups, formats elapsed times and packs a server number into a request header. A
 * BlockTypeInfo owns its blocks, other data and calculation results, while stock pointers are only
 * dropped from the arrays.
 */
#include "BlockRecords.h"

#include <windows.h>

#include <cstdlib>

CStockPtrArray StockArea::ayStock;

void BlockInfo::Free() { m_ayStock.RemoveAll(); }

void BlockTypeInfo::Free() {
  for (INT_PTR i = 0; i < m_ayBlock.GetSize(); ++i) delete m_ayBlock[i];
  m_ayBlock.RemoveAll();
  m_ayStock.RemoveAll();
  // These entries must come from malloc, as they go back through free and not delete.
  for (INT_PTR i = 0; i < m_ayOtherData.GetSize(); ++i) free(m_ayOtherData[i]);
  m_ayOtherData.RemoveAll();
  for (INT_PTR i = 0; i < m_ayCalcRet.GetSize(); ++i) delete m_ayCalcRet[i];
  m_ayCalcRet.RemoveAll();
}

UseTime::UseTime(CString strName) : m_strName(strName) {
  m_dwStart = m_dwLast = GetTickCount();
  CString text;
  text.Format("%s 起始=%d\n", (LPCSTR)m_strName, (int)m_dwStart);
}

UseTime::~UseTime() {
  CString text;
  text.Format("%s 总耗时=%d\n", (LPCSTR)m_strName, (int)(GetTickCount() - m_dwStart));
}

void UseTime::GetTime(CString strLabel) {
  const DWORD now = GetTickCount();
  CString text;
  text.Format("%s 耗时=%d\n", (LPCSTR)strLabel, (int)(now - m_dwLast));
  m_dwLast = now;
}

void SetRequestSrv(char* pRequest, int nLength, long nServerCode) {
  if (pRequest == nullptr || nLength < 28) return;
  int type = 0;
  switch (nServerCode) {
    case 258: type = 1; break;
    case 264: type = 2; break;
    case 267: type = 3; break;
    case 265: type = 4; break;
    case 263: type = 5; break;
    case 266: type = 6; break;
    default: type = 0;
  }
  // Bits 0 and 1 of the byte are kept and the type goes above them: code 264 with 3 there gives 3
  // + 8 = 11.
  pRequest[3] = (char)((pRequest[3] & 3) + (type << 2));
}
