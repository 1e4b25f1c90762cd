// Stand-in of the shared chart settings: the style word and the formula engine's data
// source that start-up sets from the price-adjustment mode. The chart library replaces it.
#pragma once

#include <afx.h>

#include "evalcore/expression.h"

class CPublicData {
 public:
  void Init() {}
  void ReReadWindowStyle() {}
  void AddStyle(DWORD s) { m_dwStyle |= s; }
  void RemoveStyle(DWORD s) { m_dwStyle &= ~s; }
  DWORD IsStyle(DWORD s) const { return m_dwStyle & s; }
  CKqDataSource* GetDataSource() { return &m_dataSource; }

 private:
  DWORD m_dwStyle = 0;
  CKqDataSource m_dataSource;
};

CPublicData* GetZetPublicData();
