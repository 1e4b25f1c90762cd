// Instrument key -> position cell maps: a hash map from text, and a direct-address table
// indexed by a hash of the key.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>

struct CodeInfo;
class StockUserInfo;

struct CKqStockPosition {
  int32_t m_lPosition = -1;
};

// Maps text to cells. Unless the shared-memory flag is set the map owns its cells and
// frees them when their entries go. The maps own memory, so they cannot be copied.
class CKqStockPosMap {
 public:
  CKqStockPosMap() {}
  CKqStockPosMap(const CKqStockPosMap&) = delete;
  CKqStockPosMap& operator=(const CKqStockPosMap&) = delete;
  virtual ~CKqStockPosMap();

  virtual int InitMap(int size);
  virtual int AddToMap(CString key, CKqStockPosition* cell);
  virtual int AddToMap(const char* key, CKqStockPosition* cell);
  virtual int AddToMap(StockUserInfo* rec, CKqStockPosition* cell);
  virtual int AddToMap(CodeInfo* ci, CKqStockPosition* cell);
  virtual int DeleteFromMap(CString key);
  virtual void DeleteMap();
  virtual const CKqStockPosition* GetStockByMap(const char* key);
  virtual const CKqStockPosition* GetStockByMap(CString key);
  virtual const CKqStockPosition* GetStockByMap(CodeInfo* ci);
  virtual const CKqStockPosition* GetStockByMap(StockUserInfo* rec);

  CMapStringToPtr* GetMapStock() const { return m_pMap; }
  int GetMapSize() const { return m_nSize; }
  char IsShareMemory() const { return m_cShareMemory; }
  void SetShareMemory(char flag) { m_cShareMemory = flag; }

 protected:
  CMapStringToPtr* m_pMap = nullptr;
  int m_nSize = 0;
  char m_cShareMemory = 0;
};

// A fixed table of cells; a slot holding -1 is empty, and a key whose slot is taken is
// refused.
class CKqStockPosArray {
 public:
  CKqStockPosArray() {}
  CKqStockPosArray(const CKqStockPosArray&) = delete;
  CKqStockPosArray& operator=(const CKqStockPosArray&) = delete;
  virtual ~CKqStockPosArray();

  virtual int InitMap(int size);
  virtual int AddToMap(long index, CKqStockPosition* cell);
  virtual int AddToMap(CString key, CKqStockPosition* cell);
  virtual int AddToMap(const char* key, CKqStockPosition* cell);
  virtual int AddToMap(StockUserInfo* rec, CKqStockPosition* cell);
  virtual int AddToMap(CodeInfo* ci, CKqStockPosition* cell);
  virtual void DeleteMap();
  virtual const CKqStockPosition* GetStockByMap(long index);
  virtual const CKqStockPosition* GetStockByMap(const char* key);
  virtual const CKqStockPosition* GetStockByMap(CString key);
  virtual const CKqStockPosition* GetStockByMap(CodeInfo* ci);
  virtual const CKqStockPosition* GetStockByMap(StockUserInfo* rec);

  CKqStockPosition* GetMapStock() const { return m_pTable; }
  int GetMapSize() const { return m_nSize; }

 protected:
  const CKqStockPosition* Lookup(long index) const;
  bool IsValidate(long index) const;
  long GetLongKey(const char* key) const;
  int Add(long index, CKqStockPosition* cell);

  CKqStockPosition* m_pTable = nullptr;
  int m_nSize = 0;
};
