// Calls of the information service's stored procedures: one table class per procedure
// builds its request text and reads the answer's table into rows of strings, each expected
// field found by name whatever the answer's column order.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>

#include "html/leftinfo/TNKStringArray.h"
#include "infoservice/protocol/InfoServicePacket.h"

using CTnkGridData = CArray<CTNKStringArray, const CTNKStringArray&>;

class CBaseOracleTable {
 public:
  CBaseOracleTable() = default;
  explicit CBaseOracleTable(const CStringArray& names);
  CBaseOracleTable(const char* const* names, int count);
  CBaseOracleTable(const CBaseOracleTable&) = delete;
  CBaseOracleTable& operator=(const CBaseOracleTable&) = delete;

  virtual ~CBaseOracleTable();
  virtual int IsValid() const { return m_nValid; }
  virtual int GetColCount() const;
  virtual int GetRowCount() const;
  virtual int GetColumn(int column, CStringArray& out) const;
  virtual int GetRow(int row, CStringArray& out) const;
  virtual CString GetCell(int row, int column) const;
  virtual CString GetRequestText() const { return CString(); }
  // Reads the answer whose head (and text of head->m_nTextLength bytes behind it) is
  // given; the caller has checked that the text lies inside the bytes received.
  virtual BOOL ParseAnswer(const SpHead* head);
  virtual void Reset();

  int16_t GetFunctionNo() const { return m_nFunction; }
  int32_t GetErrorNo() const { return m_nErrorNo; }
  CString GetErrorText() const { return m_strError; }
  // The answer's column of field k; -1 outside the field list.
  int GetFieldColumn(int k) const;
  // The value of a named field in a row; empty when the field or row is not there.
  CString GetFieldCell(int row, const char* field) const;
  const CTNKStringArray& FieldNames() const { return m_fields; }

 protected:
  int16_t m_nFunction = -1;
  CTNKStringArray m_fields;
  int32_t m_nValid = 0;
  CUIntArray m_columns;
  CTnkGridData m_rows;
  int32_t m_nErrorNo = 0;
  CString m_strError;
};

// The request table text: the names, then the values, each ending in 0x01.
CString BuildRequestTable(const CStringArray& names, const CStringArray& values);

class CSpRankInfoQuery : public CBaseOracleTable {
 public:
  CSpRankInfoQuery();
  static CString BuildRequest(int departNo, int rankNo, char indexType, int rankType, const CString& auditNo,
                              int auditDepart);
  CString GetRequestText() const override { return BuildRequest(10000, 0, '0', 3, "", 0); }
};

class CSpServiceQuery : public CBaseOracleTable {
 public:
  CSpServiceQuery();
  static CString BuildRequest(int serviceNo, const CString& auditNo, int auditDepart);
  CString GetRequestText() const override { return BuildRequest(0, "", 0); }
};

class CSpServiceRankListQuery : public CBaseOracleTable {
 public:
  CSpServiceRankListQuery();
  static CString BuildRequest(int departNo, int rankNo, int serviceNo, int title, const CString& auditNo,
                              int auditDepart);
  CString GetRequestText() const override { return BuildRequest(10000, 0, 0, 0, "", 0); }
};

class CSpOperatorsQuery : public CBaseOracleTable {
 public:
  CSpOperatorsQuery();
  static CString BuildRequest(const CString& operatorNo, int departNo, char kind, const CString& registerBegin,
                              const CString& registerEnd, char status, const CString& auditNo, int auditDepart);
  CString GetRequestText() const override { return BuildRequest("", 10000, '0', "", "", 'a', "", 0); }
};

class CSpDepartmentQuery : public CBaseOracleTable {
 public:
  CSpDepartmentQuery();
  static CString BuildRequest(int companyNo, int departNo, const CString& branchNo, const CString& regionNo,
                              const CString& auditNo, int auditDepart);
  CString GetRequestText() const override { return BuildRequest(1, 10000, "", "", "", 0); }
};

class CSpOpMenuQuery : public CBaseOracleTable {
 public:
  CSpOpMenuQuery();
  static CString BuildRequest(const CString& operatorNo);
  CString GetRequestText() const override { return BuildRequest(""); }
};

class CSpUserZXOpQuery : public CBaseOracleTable {
 public:
  CSpUserZXOpQuery();
  static CString BuildRequest(const CString& userNo);
  CString GetRequestText() const override { return BuildRequest(""); }
};

class CSpUserLoginQuery : public CBaseOracleTable {
 public:
  CSpUserLoginQuery();
  static CString BuildRequest(const CString& userNo);
  CString GetRequestText() const override { return BuildRequest(""); }
};

class CSpOperatorsSrviceQuery : public CBaseOracleTable {
 public:
  CSpOperatorsSrviceQuery();
  // The kind byte goes as its decimal code.
  static CString BuildRequest(char funcType, const CString& operatorNo, int serviceNo, const CString& auditNo,
                              int auditDepart);
  CString GetRequestText() const override { return BuildRequest(0, "", 0, "", 0); }
};

class CSpLoginQuery : public CBaseOracleTable {
 public:
  CSpLoginQuery();
  static CString BuildRequest(int departNo, const CString& operatorNo, const CString& password);
  CString GetRequestText() const override { return BuildRequest(10000, "", ""); }
};

class CSpRankApplicationSet : public CBaseOracleTable {
 public:
  CSpRankApplicationSet();
  static CString BuildRequest(int departNo, const CString& userNo, char feeType, char applicationType,
                              const CString& originRank, const CString& rankNo, char state, char serviceType,
                              int actionIn);
  CString GetRequestText() const override { return BuildRequest(10000, "", '0', '3', "0", "0", '1', '1', 1); }
};
