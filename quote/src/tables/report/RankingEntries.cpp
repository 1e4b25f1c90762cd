// Reading the configured rankings.
#include "tables/report/RankingEntries.h"

#include <cstdlib>
#include <cstring>

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "PublicData.h"

namespace {

CString Within32(const char (&text)[32]) { return CString(text, (int)strnlen(text, sizeof text)); }

// The byte-record form has two characters a byte. Bytes from 0x80 up (the labels' Chinese,
// many column and command ids) come out as characters below 'A', ';' among them, so a value
// of exactly a record's length is a record whatever it holds; a longer one only without the
// text form's separator.
bool IsRecordText(const CString& value) {
  const int length = value.GetLength(), record = 2 * (int)sizeof(RankingMenuEntry);
  return length == record || (length > record && value.Find(';') < 0);
}

}  // namespace

CString RankingMenuEntry::FirstCaption() const { return Within32(szFirstCaption); }
CString RankingMenuEntry::SecondCaption() const { return Within32(szSecondCaption); }

namespace kr::quote {

CString RankingProfilePath() {
  return g_strProfile.IsEmpty() ? CKqFilePath::GetPath(4) + "Orchidra.ini" : g_strProfile;
}

void ReadRankingKeys(CStringArray& keys, const CString& profile) {
  keys.RemoveAll();
  if (CPublicData* data = GetZetPublicData()) data->ReadConfigSectionEntry(kRankingSection, keys, profile);
}

bool ReadRankingEntry(const CString& key, const CString& profile, RankingMenuEntry& out) {
  std::memset(&out, 0, sizeof out);
  CString value;
  if (CPublicData* data = GetZetPublicData()) data->ReadConfigString(kRankingSection, key, value, profile);
  if (!IsRecordText(value)) return false;
  return CKqConfigBase::ConvertHexToString(value, &out, (int)sizeof out) == (int)sizeof out;
}

std::vector<RankingMenuEntry> ReadRankingEntries(const CString& profile) {
  CStringArray keys;
  ReadRankingKeys(keys, profile);
  std::vector<RankingMenuEntry> entries;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    RankingMenuEntry e;
    if (ReadRankingEntry(keys[i], profile, e)) entries.push_back(e);
  }
  return entries;
}

int RankingColumnOfValue(const CString& value) {
  if (IsRecordText(value)) {
    RankingMenuEntry e{};
    CKqConfigBase::ConvertHexToString(value, &e, (int)sizeof e);
    return e.nColumnID;
  }
  CStringArray fields;
  CKqTools::AnalyzeStr(value, ";", fields);
  if (fields.GetSize() < 2) return -1;
  return std::atoi(fields[0]);
}

}  // namespace kr::quote
