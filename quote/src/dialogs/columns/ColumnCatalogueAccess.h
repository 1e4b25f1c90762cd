// What the column dialogs use of the column catalogue: records and groups by id or name,
// the user-defined columns that survive a restart, a record's definition as ColProperty.cfg
// holds it, and the ranking records being edited.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include "ColumnCatalogue.h"
#include "tables/report/RankingEntries.h"

// A column's record from the group that holds the id; null when none knows it.
CZetTableColProperty* GetTableColProperty(WORD wID);
// The group of the id's range, and a group by its name; null when there is none.
CMapWordToPtrEx* GetColumnGroupMap(WORD wID);
CMapWordToPtrEx* FindColumnGroupMap(const CString& strName);

namespace kr::quote::columns {

inline constexpr WORD kFirstUserColumn = 11324;
inline constexpr WORD kLastUserColumn = 11523;
inline constexpr const char* kUserGroup = "自定义";

// The record's definition, "name;format;text alignment;flags;field alignment;colour;width",
// the form the catalogue applies back when it builds the group.
CString ColumnDefinition(const CZetTableColProperty& column);
// Writes the definition into ColProperty.cfg under the group's section.
void WriteColumnDefinition(WORD wID, const CZetTableColProperty& column, const CString& strGroup);
// The text into a 32-byte field: at most 31 bytes, never half a double-byte character.
void CopyText31(char (&to)[32], const CString& text);
// Whether the application profile's "自定义" holds a definition for the id.
bool IsUserColumnDefined(WORD wID);
// The first id of the user range the profile holds nothing for; 0 when all are taken.
WORD FirstFreeUserColumn();

}  // namespace kr::quote::columns

// The definition of a new user column goes into the profile's "自定义" (which marks its id
// taken) and into ColProperty.cfg, where the catalogue finds it again after a restart.
void SaveUserColumn(WORD wID, CZetTableColProperty* pColumn, const CString& strSection, int nReserved);
// Takes a user column out of its group, the profile and ColProperty.cfg; nothing for a
// group that is empty or does not read definitions.
void DeleteUserColumn(WORD wID);

// One ranking-menu column as the profile stores it.
using ZetRefSortColName = RankingMenuEntry;
static_assert(sizeof(ZetRefSortColName) == 76, "the profile holds 76 bytes per ranking column");
using RankingRecordMap = CMap<DWORD, DWORD, ZetRefSortColName*, ZetRefSortColName*>;
// The records being edited, kept between dialogs until a confirmed ranking dialog clears
// them.
RankingRecordMap& RankingRecords();
// Frees every record and empties the map.
void ClearRankingRecords();
