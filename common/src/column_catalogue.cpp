// The quote column catalogue.
#include "ColumnCatalogue.h"

#include <cstdlib>

#include "KqFilePath.h"
#include "KqTools.h"
#include "WriteReadStandardConfig.h"

CMapStringToPtr jwTableColumnBase::m_mapList(10);

namespace {

DWORD DefaultTo(unsigned value, DWORD fallback) { return value == 0xFFFFFFFFu ? fallback : value; }

void LoadTitle(CZetTableColProperty* p) {
  UINT id = (UINT)strtoul(p->m_strName, NULL, 10);
  CString title;
  if (title.LoadString(id)) p->m_strName = title;
}

}  // namespace

CZetTableColProperty::CZetTableColProperty()
    : m_dwFormat(0), m_dwDataFormat(0), m_dwStyle(0), m_dwDataStyle(0), m_dwColor(0), m_cType(0) {}

CZetTableColProperty::CZetTableColProperty(unsigned nTitleID, unsigned nFormat, unsigned nDataFormat,
                                           unsigned nStyle, unsigned nDataStyle, unsigned nColor, char cType)
    : m_dwFormat(DefaultTo(nFormat, 117)),
      m_dwDataFormat(DefaultTo(nDataFormat, 38)),
      m_dwStyle(nStyle),
      m_dwDataStyle(nDataStyle),
      m_dwColor(nColor),
      m_cType(cType) {
  m_strName.Format("%u", nTitleID);
}

CZetTableColProperty::CZetTableColProperty(CString strName, unsigned nFormat, unsigned nDataFormat,
                                           unsigned nStyle, unsigned nDataStyle, char cType)
    : m_strName(strName),
      m_dwFormat(DefaultTo(nFormat, 117)),
      m_dwDataFormat(DefaultTo(nDataFormat, 38)),
      m_dwStyle(nStyle),
      m_dwDataStyle(nDataStyle),
      m_dwColor(0),
      m_cType(cType) {}

CMapWordToPtrEx::CMapWordToPtrEx() : CMapWordToPtr(10), m_dwStyleWord((DWORD)kStyleReadConfig << 16) {}

void CMapWordToPtrEx::ModifyStyle(WORD wAdd, WORD wRemove) {
  WORD style = (WORD)((GetStyle() | wAdd) & ~wRemove);
  m_dwStyleWord = (m_dwStyleWord & 0xFFFFu) | ((DWORD)style << 16);
}

void CMapWordToPtrEx::SetAt(WORD wKey, void* pValue) {
  void* old = NULL;
  if (Lookup(wKey, old)) {
    delete static_cast<CZetTableColProperty*>(old);
    RemoveKey(wKey);
    return;
  }
  CMapWordToPtr::SetAt(wKey, pValue);
}

void CMapWordToPtrEx::SetAt(WORD wKey, void* pValue, CWinApp* pApp, CString& strValue, CString& strSection) {
  CZetTableColProperty* p = static_cast<CZetTableColProperty*>(pValue);
  if (p) {
    bool overridden = false;
    if (IsStyle(kStyleReadConfig) && jwTableColumnBase::GetColName(pApp, wKey, strValue, strSection)) {
      CStringArray parts;
      CKqTools::AnalyzeStr(strValue, ";", parts);
      if (parts.GetSize() >= 7) {
        overridden = true;
        if (!IsStyle(kStyleKeepTitle)) p->m_strName = parts[0];
        p->m_dwFormat = (DWORD)strtoul(parts[1], NULL, 10);
        p->m_dwDataFormat = (DWORD)strtoul(parts[2], NULL, 10);
        p->m_dwStyle = (DWORD)strtoul(parts[3], NULL, 10);
        p->m_dwDataStyle = (DWORD)strtoul(parts[4], NULL, 10);
        p->m_dwColor = (DWORD)strtoul(parts[5], NULL, 10);
        p->m_cType = (char)atoi(parts[6]);
      }
    }
    if (!overridden) LoadTitle(p);
  }
  CMapWordToPtr::SetAt(wKey, pValue);
}

CString jwTableColumnBase::GetMapName(WORD wID) {
  static const struct {
    WORD first, last;
    const char* name;
  } kGroups[] = {
      {10000, 10099, "股票行情字段"}, {10101, 10150, "股票扩展行情"}, {11000, 11150, "明细表"},
      {11151, 11170, "股本数据"},     {11172, 11221, "财务数据"},     {11223, 11322, "联动分析"},
      {10152, 10201, "期货行情"},     {11726, 11755, "资讯/EMAIL字段"}, {11324, 11523, "自定义"},
      {11525, 11724, "内部使用"},
  };
  for (const auto& g : kGroups)
    if (wID >= g.first && wID <= g.last) return g.name;
  return CString();
}

CMapWordToPtrEx* jwTableColumnBase::GetMap(CString strName) {
  void* p = NULL;
  if (strName.IsEmpty() || !m_mapList.Lookup(strName, p)) return NULL;
  return static_cast<CMapWordToPtrEx*>(p);
}

CMapWordToPtrEx* jwTableColumnBase::GetMap(WORD wID) { return GetMap(GetMapName(wID)); }

int jwTableColumnBase::Find(WORD wID) {
  CMapWordToPtrEx* map = GetMap(wID);
  void* p = NULL;
  return map && map->Lookup(wID, p) ? 1 : 0;
}

CMapWordToPtrEx* jwTableColumnBase::GetMapColName() { return new CMapWordToPtrEx; }

int jwTableColumnBase::GetColName(CWinApp*, WORD wID, CString& strValue, CString strSection) {
  CString file = CKqFilePath::GetPath(4) + "ColProperty.cfg";
  CString key;
  key.Format("%u", (unsigned)wID);
  return CWriteReadStandardConfig::ReadConfigString(strSection, key, strValue, file);
}

CZetTableColProperty* jwTableColumnBase::GetByKey(WORD wID) {
  CMapWordToPtrEx* map = GetMap(wID);
  if (!map) return NULL;
  void* p = NULL;
  if (map->Lookup(wID, p)) return static_cast<CZetTableColProperty*>(p);
  if (map->GetType() != CMapWordToPtrEx::kTypeMakeMissing) return NULL;
  CZetTableColProperty* made =
      new CZetTableColProperty(wID, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 12);
  CString value, section = "内部使用";
  map->SetAt(wID, made, NULL, value, section);
  return made;
}

CString jwTableColumnBase::GetName(WORD wID) {
  CZetTableColProperty* p = GetByKey(wID);
  return p ? p->m_strName : CString("无");
}

void jwTableColumnBase::CreateMapList() {}
void jwTableColumnBase::RegisterMap(CString, CMapWordToPtrEx*) {}
void jwTableColumnBase::RemoveByKey(WORD) {}
void jwTableColumnBase::FreeGroupMap(CString) {}
void jwTableColumnBase::FreeMapList() {}
int jwTableColumnBase::GetRemovedCount() { return 0; }
