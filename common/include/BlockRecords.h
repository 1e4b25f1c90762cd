// Records that several programs exchange: blocks with their member stocks, groups of
// blocks with statistic results, a selected list item with the shared list of collected
// stocks, the server tag of a request, and a scope timer.
#pragma once

#include <afx.h>
#include <afxtempl.h>

class StockUserInfo;

typedef CTypedPtrArray<CPtrArray, StockUserInfo*> CStockPtrArray;

// A block and its members. The members belong to the instrument tables.
class BlockInfo {
 public:
  BlockInfo() {}
  BlockInfo(const BlockInfo&) = delete;
  BlockInfo& operator=(const BlockInfo&) = delete;
  ~BlockInfo() { Free(); }
  void Free();

  CString m_strName;
  CStockPtrArray m_ayStock;
};

// The weight of one stock of a group's statistics run (its circulating shares), allocated
// with malloc by whoever fills it; it holds nothing of its own to release.
struct BlockOtherData {
  double m_dValue;
};

// Calculated results of one block.
struct BlockCalcRet {
  CArray<double, double> m_ayValues;
};

// A group of blocks. Owns its blocks, statistic records and results, not its stocks.
class BlockTypeInfo {
 public:
  BlockTypeInfo() {}
  BlockTypeInfo(const BlockTypeInfo&) = delete;
  BlockTypeInfo& operator=(const BlockTypeInfo&) = delete;
  ~BlockTypeInfo() { Free(); }
  void Free();

  CString m_strName;
  CTypedPtrArray<CPtrArray, BlockInfo*> m_ayBlock;
  CStockPtrArray m_ayStock;
  CTypedPtrArray<CPtrArray, BlockOtherData*> m_ayOtherData;
  CTypedPtrArray<CPtrArray, BlockCalcRet*> m_ayCalcRet;
  // The formulas a statistics run computes over the group: the statistics dialog's list, not
  // owned (the host reads it when the run starts).
  CStringArray* m_pIndicators = nullptr;
};

// Text and data word of one selected list item.
class StockArea {
 public:
  StockArea() {}
  StockArea(const StockArea& other) : m_strText(other.m_strText), m_lData(other.m_lData) {}
  StockArea& operator=(const StockArea& other) {
    m_strText = other.m_strText;
    m_lData = other.m_lData;
    return *this;
  }
  ~StockArea() {}

  CString m_strText;
  long m_lData = 0;

  // The one list of collected stocks shared by all modules.
  static CStockPtrArray ayStock;
};

// Times a piece of work on the process tick count. The texts it builds go nowhere.
class UseTime {
 public:
  explicit UseTime(CString strName);
  UseTime(const UseTime& other) = default;
  UseTime& operator=(const UseTime& other) = default;
  ~UseTime();
  void GetTime(CString strLabel);
  static void CalcTime(int, int) {}

  DWORD m_dwLast;
  DWORD m_dwStart;
  CString m_strName;
};

// Tags a request (20-byte header and at least one code) with the server type of the
// connection code: bits 2 to 4 of the operator byte take the type, bits 5 to 7 are
// cleared, bits 0 and 1 stay.
void SetRequestSrv(char* pRequest, int nLength, long nServerCode);
