// The grade and service answers turned into maps, string tables and drop-down lists, and
// the grade information request; the user's department and present grade as the grade
// wizard last learnt them.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <afxwin.h>

#include <cstdint>

#include "infoservice/protocol/InfoServicePacket.h"
#include "infoservice/records/InfoRecords.h"



extern int g_nGradeDepartNo;
extern int g_nGradeCurrentRank;

// Rows of texts, row 0 the column titles.
using CStringTable = CArray<CStringArray*, CStringArray*>;
// A string table by value: every row owned.
class CGradeStringTable {
 public:
  CGradeStringTable() = default;
  ~CGradeStringTable() { SetSize(0, 0); }
  CGradeStringTable(const CGradeStringTable&) = delete;
  CGradeStringTable& operator=(const CGradeStringTable&) = delete;
  void SetSize(int rows, int columns);
  int GetSize() const { return (int)m_rows.GetSize(); }
  CStringArray& operator[](int r) { return *m_rows[r]; }
  const CStringArray& operator[](int r) const { return *m_rows[r]; }

 private:
  CStringTable m_rows;
};

CString BuildGetRankInfoText(int departNo);
BOOL ParseActionAnswer(const CString& answer, CString& actionLine, CStringArray& keys, CStringArray& values);
BOOL GetKeyValue(const CString& key, CHqDataBuffer& buffer, const CStringArray& lines);
long GetKeyValueLong(const CString& key, CHqDataBuffer& buffer, const CStringArray& lines);
BOOL ParseUIntArray(const CStringArray& strings, uint32_t* out);
BOOL FindKeyByOrder(int order, long& key, const CZXSrvInfoMap& map);
BOOL GetComboItemData(CComboBox* combo, DWORD_PTR& data, int index);
BOOL FillComboFromMap(const CZXSrvInfoMap& map, CComboBox* combo, int selection, BOOL reverse);
BOOL FillComboFromAnswer(CZXSrvInfoMap& map, const CStringArray& keys, const CStringArray& values, CComboBox* combo,
                         BOOL reverse);
BOOL BuildRankTables(CZXSrvInfoMap& grades, CGradeStringTable& range, CGradeStringTable& fees,
                     const CStringArray& keys, const CStringArray& values);
BOOL BuildServiceMaps(CZXServiceGradeMap& serviceGrade, CZXSrvInfoMap& services, CZXSrvInfoMap& grades,
                      const CStringArray& keys, const CStringArray& values);
