// The ranking items of the profile ("排名菜单项目"): every key's value read as a 76-byte
// record or as the older text form. A record read writes back to a value that reads the
// same record, whatever its bytes spell (a ";" among them).
#include <afx.h>
#include <afxwin.h>

#include <cstdlib>
#include <cstring>

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "sysbench_fuzz.h"
#include "tables/report/RankingEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kr::fuzz::PutIn(4, "Orchidra.ini", data, size);
  const CString profile = kr::quote::RankingProfilePath();
  CStringArray keys;
  kr::quote::ReadRankingKeys(keys, profile);
  const std::vector<RankingMenuEntry> entries = kr::quote::ReadRankingEntries(profile);
  if (entries.size() > (size_t)keys.GetSize()) std::abort();
  const CString copy = CKqFilePath::GetPath(4) + "ranking_copy.ini";
  for (INT_PTR i = 0; i < keys.GetSize() && i < 64; ++i) {
    CString value;
    char buf[4096] = {};
    ::GetPrivateProfileStringA(kr::quote::kRankingSection, keys[i], "", buf, sizeof buf, profile);
    value = buf;
    kr::quote::RankingColumnOfValue(value);
    RankingMenuEntry entry;
    if (!kr::quote::ReadRankingEntry(keys[i], profile, entry)) continue;
    if (entry.FirstCaption().GetLength() > 32 || entry.SecondCaption().GetLength() > 32) std::abort();
    if (!CKqConfigBase::WriteBinary(kr::quote::kRankingSection, "k", &entry, sizeof entry, copy)) continue;
    RankingMenuEntry again;
    if (!kr::quote::ReadRankingEntry("k", copy, again) || std::memcmp(&entry, &again, sizeof entry) != 0) std::abort();
  }
  ::DeleteFileA(copy);
  kr::fuzz::RemoveIn(4, "Orchidra.ini");
  return 0;
}
