// The catalogue as the column dialogs see it.
#include "dialogs/columns/ColumnCatalogueAccess.h"

#include <afxwin.h>

#include <cstring>

#include "KqFilePath.h"

CZetTableColProperty* GetTableColProperty(WORD wID) { return jwTableColumnBase::GetByKey(wID); }

CMapWordToPtrEx* GetColumnGroupMap(WORD wID) { return jwTableColumnBase::GetMap(wID); }

CMapWordToPtrEx* FindColumnGroupMap(const CString& strName) { return jwTableColumnBase::GetMap(strName); }

namespace kr::quote::columns {

namespace {
CString IdKey(WORD wID) {
  CString key;
  key.Format("%u", (unsigned)wID);
  return key;
}
CString ColumnFile() { return CKqFilePath::GetPath(4) + "ColProperty.cfg"; }
}  // namespace

// The signed cast decides how the last field reads: a stored byte of 200 is written as -56, and
// 0xFF as -1.
CString ColumnDefinition(const CZetTableColProperty& column) {
  CString text;
  text.Format("%s;%u;%u;%u;%u;%u;%d", (LPCTSTR)column.m_strName, (unsigned)column.m_dwFormat,
              (unsigned)column.m_dwDataFormat, (unsigned)column.m_dwStyle, (unsigned)column.m_dwDataStyle,
              (unsigned)column.m_dwColor, (int)(signed char)column.m_cType);
  return text;
}

void WriteColumnDefinition(WORD wID, const CZetTableColProperty& column, const CString& strGroup) {
  if (strGroup.IsEmpty()) return;
  ::WritePrivateProfileString(strGroup, IdKey(wID), ColumnDefinition(column), ColumnFile());
}

// Clearing all 32 bytes first supplies the terminator, since at most 31 are copied. After 30
// single-byte characters a double-byte one would make 32, so the copy stops at 30.
void CopyText31(char (&to)[32], const CString& text) {
  std::memset(to, 0, sizeof to);
  const int length = text.GetLength();
  int n = 0;
  while (n < length) {
    const int step = ((unsigned char)text[n] >= 0x81 && n + 1 < length) ? 2 : 1;
    if (n + step > 31) break;
    n += step;
  }
  std::memcpy(to, (LPCTSTR)text, (size_t)n);
}

// An entry stored as an empty string counts as not defined, so its id can be given out again.
bool IsUserColumnDefined(WORD wID) {
  CWinApp* app = AfxGetApp();
  return app && !app->GetProfileString(kUserGroup, IdKey(wID), "").IsEmpty();
}

// Nothing is reserved: the same id comes back until SaveUserColumn has stored a definition for it.
WORD FirstFreeUserColumn() {
  for (unsigned id = kFirstUserColumn; id <= kLastUserColumn; ++id)
    if (!IsUserColumnDefined((WORD)id)) return (WORD)id;
  return 0;
}

}  // namespace kr::quote::columns

// The id counts as taken only when strSection is kUserGroup, since IsUserColumnDefined looks
// nowhere else. The key must stay the plain decimal id that IdKey makes.
void SaveUserColumn(WORD wID, CZetTableColProperty* pColumn, const CString& strSection, int) {
  using namespace kr::quote::columns;
  CWinApp* app = AfxGetApp();
  if (!pColumn || strSection.IsEmpty() || !app) return;
  const CString definition = ColumnDefinition(*pColumn);
  CString key;
  key.Format("%u", (unsigned)wID);
  app->WriteProfileString(strSection, key, definition);
  WriteColumnDefinition(wID, *pColumn, strSection);
}

void DeleteUserColumn(WORD wID) {
  CMapWordToPtrEx* map = GetColumnGroupMap(wID);
  if (!map || map->IsEmpty() || !map->IsStyle(CMapWordToPtrEx::kStyleReadConfig)) return;
  // The group name is looked up while the record is still in the catalogue, because the file entry
  // is deleted under it afterwards.
  const CString group = jwTableColumnBase::GetMapName(wID);
  CString key;
  key.Format("%u", (unsigned)wID);
  // The catalogue drops the record and the profile's entry; its definition goes too, or the
  // next start would bring the column back.
  jwTableColumnBase::RemoveByKey(wID);
  ::WritePrivateProfileString(group, key, nullptr, CKqFilePath::GetPath(4) + "ColProperty.cfg");
}

// The map holds plain pointers and does not free them; RemoveAll alone would leak the records, so
// they are emptied through ClearRankingRecords.
RankingRecordMap& RankingRecords() {
  static RankingRecordMap s_records;
  return s_records;
}

void ClearRankingRecords() {
  RankingRecordMap& map = RankingRecords();
  POSITION pos = map.GetStartPosition();
  while (pos) {
    DWORD id;
    ZetRefSortColName* record;
    // GetNextAssoc moves pos on before the record is deleted, and the map does not look into the
    // records, so deleting during the walk does not disturb it.
    map.GetNextAssoc(pos, id, record);
    delete record;
  }
  map.RemoveAll();
}
