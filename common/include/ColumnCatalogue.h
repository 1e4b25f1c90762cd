// The quote column catalogue: per column id a record of title and display values,
// grouped into maps by the id range the id falls into.
#pragma once

#include <afx.h>
#include <afxtempl.h>

class CWinApp;

class CZetTableColProperty {
 public:
  CZetTableColProperty();
  // m_strName holds the decimal id of the title's string resource until the title loads.
  CZetTableColProperty(unsigned nTitleID, unsigned nFormat, unsigned nDataFormat, unsigned nStyle,
                       unsigned nDataStyle, unsigned nColor, char cType);
  CZetTableColProperty(CString strName, unsigned nFormat, unsigned nDataFormat, unsigned nStyle,
                       unsigned nDataStyle, char cType);

  CString m_strName;
  DWORD m_dwFormat;
  DWORD m_dwDataFormat;
  DWORD m_dwStyle;
  DWORD m_dwDataStyle;
  DWORD m_dwColor;
  char m_cType;
  // The width ColProperty.cfg gave; 0 when the file gave none.
  BYTE m_cCfgWidth = 0;
};

// A group of column records. The map does not own its records.
class CMapWordToPtrEx : public CMapWordToPtr {
 public:
  // Look for an override in ColProperty.cfg when a record is added.
  static const WORD kStyleReadConfig = 1;
  // Keep the record's own title when an override is found.
  static const WORD kStyleKeepTitle = 2;
  // GetByKey makes missing records of this group.
  static const BYTE kTypeMakeMissing = 2;

  CMapWordToPtrEx();
  ~CMapWordToPtrEx() override {}

  int IsStyle(WORD wStyle) const { return GetStyle() & wStyle; }
  void ModifyStyle(WORD wAdd, WORD wRemove);
  WORD GetStyle() const { return (WORD)(m_dwStyleWord >> 16); }
  BYTE GetType() const { return (BYTE)(m_dwStyleWord >> 8); }
  void SetType(BYTE cType) { m_dwStyleWord = (m_dwStyleWord & 0xFFFF00FFu) | ((DWORD)cType << 8); }
  BYTE GetReserve() const { return (BYTE)m_dwStyleWord; }
  void SetReserve(BYTE cReserve) { m_dwStyleWord = (m_dwStyleWord & 0xFFFFFF00u) | cReserve; }

  // A present key: its record is deleted and the key removed, pValue is not stored.
  // An absent key: pValue is stored.
  void SetAt(WORD wKey, void* pValue);
  // Adds a column record (a CZetTableColProperty*), its title and values from the
  // override of section strSection in ColProperty.cfg when the style asks for one, else
  // its title from the string resource. An earlier record under the key is replaced,
  // not deleted.
  void SetAt(WORD wKey, void* pValue, CWinApp* pApp, CString& strValue, CString& strSection);

 private:
  DWORD m_dwStyleWord;  // reserve byte, type byte, 16-bit style
};

class jwTableColumnBase {
 public:
  jwTableColumnBase() {}
  ~jwTableColumnBase() {}

  static CMapStringToPtr* GetList() { return &m_mapList; }
  // The group name of the id's range; empty for an id of no group.
  static CString GetMapName(WORD wID);
  static CMapWordToPtrEx* GetMap(CString strName);
  static CMapWordToPtrEx* GetMap(WORD wID);
  static int Find(WORD wID);
  // A new empty group; the caller owns it.
  static CMapWordToPtrEx* GetMapColName();
  // The ColProperty.cfg value of the id in the section; non-zero when found.
  static int GetColName(CWinApp* pApp, WORD wID, CString& strValue, CString strSection);
  static CZetTableColProperty* GetByKey(WORD wID);
  // The record's title, or "无".
  static CString GetName(WORD wID);

  // Builds every group from the built-in list and ColProperty.cfg; nothing when built.
  static void CreateMapList();
  // A null map or an empty name is not stored; an earlier map of the name is replaced.
  static void RegisterMap(CString strName, CMapWordToPtrEx* pMap);
  // Takes the id's definition out of its group (the id is no longer found) and its entry
  // out of the profile. The record itself lives on until FreeMapList, because column
  // objects of open tables may still point at it.
  static void RemoveByKey(WORD wID);
  static void FreeGroupMap(CString strName);
  // Frees every group, every record and every removed record.
  static void FreeMapList();
  // The records RemoveByKey took out and FreeMapList frees.
  static int GetRemovedCount();

  // Group name to CMapWordToPtrEx*, filled and owned by the program that registers them.
  static CMapStringToPtr m_mapList;
};
