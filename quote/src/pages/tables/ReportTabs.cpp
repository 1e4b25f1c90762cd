// The report-tab files as text: sections, definitions, the user's file over the shipped one.
#include "pages/tables/ReportTabs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include <evalcore/expression.h>
#include <kr/gbk.h>

namespace kr::quote::tables {

namespace {

constexpr const char* kBlanks = " \t\r\n\v\f";

std::string_view Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

// The last ']' of a line outside double-byte characters.
size_t LastBracket(std::string_view s) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (kr::IsGbkLead((unsigned char)s[i]) && i + 1 < s.size()) {
      ++i;
      continue;
    }
    if (s[i] == ']') last = i;
  }
  return last;
}

// As the profile functions hand a name or value over: up to a NUL byte.
CString ToCString(std::string_view s) { return CString(s.data(), (int)std::min(s.find('\0'), s.size())); }

// A name as compared without regard to case: ASCII letters folded, double-byte characters
// (whose second byte may look like a letter) kept as they are.
std::string Folded(const CString& name) {
  std::string out((LPCTSTR)name, name.GetLength());
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = (unsigned char)out[i];
    if (kr::IsGbkLead(c) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') out[i] = (char)(c - 'a' + 'A');
  }
  return out;
}

// A hexadecimal field as the dialogs write it; what does not read gives 0.
long Hex(const CString& field) {
  CString t = field;
  t.Trim();
  return std::strtol(t, nullptr, 16);
}

// The tabs of one section of the first file that has keys there, else of the second.
std::vector<IniEntry> EntriesOf(std::string_view shipped, std::string_view user, const CString& section) {
  std::vector<IniEntry> entries = ReadIniSection(user, section);
  if (entries.empty()) entries = ReadIniSection(shipped, section);
  return entries;
}

// The definition of one key; false when it is refused.
bool MakeTab(const IniEntry& entry, const MarketNameLookup& names, ReportTabDefinition& out) {
  if (!ParseReportTabDefinition(entry.strValue, out)) return false;
  out.strCaption = entry.strKey;
  if (out.strCaption.Find("市场名") >= 0) {
    CString name;
    if (!names || !names(out.page.m_nMarket, name)) return false;
    out.strCaption = name;
  }
  return true;
}

}  // namespace

bool ParseReportTabDefinition(const CString& strValue, ReportTabDefinition& out) {
  CStringArray fields;
  const int n = ::AnalyzeStr(strValue, ";", fields);
  if (n < 3) return false;
  out.nFields = n;
  out.page = PageViewInfo();
  out.page.m_nPageType = (int32_t)Hex(fields[0]);
  out.page.m_nOptions = (int32_t)Hex(fields[1]);
  if (fields[2].Find(',') >= 0) {
    CStringArray markets;
    ::AnalyzeStr(fields[2], ",", markets);
    for (int i = 0; i < (int)markets.GetSize() && i < 12; ++i) out.page.m_nMarketTypes[i] = (int16_t)Hex(markets[i]);
    out.page.m_nMarket = 0;
  } else {
    out.page.m_nMarket = (int16_t)Hex(fields[2]);
  }
  out.strText = n > 3 ? fields[3] : CString();
  out.nKind = -1;
  if (n > 4) {
    CString kind = fields[4];
    kind.Trim();
    if (!kind.IsEmpty()) out.nKind = (int)Hex(kind);
  }
  out.strChildSection = n > 5 && out.nKind == 0x100 ? fields[5] : CString();
  out.children.clear();
  return true;
}

std::vector<IniEntry> ReadIniSection(std::string_view text, const CString& strSection) {
  std::vector<IniEntry> out;
  std::unordered_set<std::string> keys;
  bool inside = false;
  bool seen = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      if (seen) break;  // only the first section of that name counts
      const size_t rb = LastBracket(t);
      const std::string_view name = Trim(rb == std::string_view::npos ? t.substr(1) : t.substr(1, rb - 1));
      inside = ToCString(name).CompareNoCase(strSection) == 0;
      seen = inside;
      continue;
    }
    if (!inside) continue;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) continue;
    IniEntry entry;
    entry.strKey = ToCString(Trim(t.substr(0, eq)));
    std::string_view value = Trim(t.substr(eq + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    entry.strValue = ToCString(value);
    if (entry.strKey.IsEmpty()) continue;
    // A key written twice reads as its first value, as the profile functions give it.
    if (keys.insert(Folded(entry.strKey)).second) out.push_back(std::move(entry));
  }
  return out;
}

std::vector<ReportTabDefinition> ReadReportTabs(std::string_view shipped, std::string_view user,
                                                const CString& strSection, const MarketNameLookup& names) {
  std::vector<ReportTabDefinition> tabs;
  std::unordered_set<std::string> captions;
  for (const IniEntry& entry : EntriesOf(shipped, user, strSection)) {
    ReportTabDefinition tab;
    if (!MakeTab(entry, names, tab)) continue;
    if (!captions.insert(Folded(tab.strCaption)).second) continue;
    if (tab.nKind == 0x100 && !tab.strChildSection.IsEmpty()) {
      for (const IniEntry& childEntry : EntriesOf(shipped, user, tab.strChildSection)) {
        ReportTabDefinition child;
        if (!MakeTab(childEntry, names, child)) continue;
        child.strChildSection.Empty();
        tab.children.push_back(std::move(child));
      }
    }
    tabs.push_back(std::move(tab));
  }
  return tabs;
}

CString ReportTabSectionOf(const PageViewInfo& page, const CString& strFixedTabName) {
  if (!strFixedTabName.IsEmpty()) return strFixedTabName;
  CString section;
  section.Format("%x", (unsigned)((uint16_t)page.m_nMarket & 0xF000));
  return section;
}

}  // namespace kr::quote::tables
