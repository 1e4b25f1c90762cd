// The configured rankings of the profile's "排名菜单项目": one 76-byte record per entry in
// the profile's byte-record form, written by the table settings dialog. The ranking menus
// and the report table read them; the ranking keys also take values written as text
// ("column;…"), as older settings hold them.
#pragma once

#include <afx.h>

#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct RankingMenuEntry {
  int32_t nColumnID;
  int32_t nFirstCommand;   // 0: no first item
  int32_t nSecondCommand;  // 0: no second item
  char szFirstCaption[32];   // not always terminated
  char szSecondCaption[32];

  // A caption read within its 32 bytes.
  CString FirstCaption() const;
  CString SecondCaption() const;
};
#pragma pack(pop)
static_assert(sizeof(RankingMenuEntry) == 76);

namespace kr::quote {

inline constexpr const char* kRankingSection = "排名菜单项目";

// The profile the entries live in: the application's.
CString RankingProfilePath();
// The section's keys in file order.
void ReadRankingKeys(CStringArray& keys, const CString& profile);
// One key's record; false when the value is missing or not a record.
bool ReadRankingEntry(const CString& key, const CString& profile, RankingMenuEntry& out);
// Every key's record in key order; keys whose value is no record are left out.
std::vector<RankingMenuEntry> ReadRankingEntries(const CString& profile);
// The column id a value names: a record's, or the first field of a text of at least two
// ";"-separated fields; -1 for neither.
int RankingColumnOfValue(const CString& value);

}  // namespace kr::quote
