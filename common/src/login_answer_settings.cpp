// Login-answer settings, information tree items and restricted views.
#include "LoginAnswerSettings.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "InfoRequests.h"
#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "StockManager.h"
#include "WriteReadStandardConfig.h"

#include <afx/app.h>

namespace {

// These names are compared byte for byte with the server's text, so the encoding of this source
// must match it. Some serve as both section and key.
const char kHomePage[] = "首页超文本";
const char kLinks[] = "外部超连接设置";
const char kTitleButtons[] = "标题按钮";
const char kQuoteServers[] = "行情服务器地址";
const char kLiveComment[] = "实时解盘";
const char kUserGroup[] = "用户分组";
const char kUserRights[] = "用户权限";
const char kRestrictedKey[] = "限制查看";
const char kInfoPathPrefix[] = "资讯路径-";
const char kF10Mark[] = "网上个股资料";

constexpr uint16_t kQuoteAnswer = 258;

// Written only by the framework's application object of the calling program.
void ProfileWrite(LPCSTR section, LPCSTR key, LPCSTR value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(section, key, value);
}

// A provider section chosen by the server: its name also names folders of the
// information data, so nothing that could leave them or break the file's layout.
bool AcceptableProviderSection(const CString& name) {
  if (name.IsEmpty() || name.Find('/') >= 0 || name.Find('\\') >= 0 || name.Find("..") >= 0) return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    // Unsigned, so that the bytes of Chinese characters, above 0x7F, are not taken for control
    // characters.
    const unsigned char c = (unsigned char)name[i];
    if (c < 0x20 || c == '[' || c == ']') return false;
  }
  return true;
}

// A market number of "限制查看": decimal digits only, within 16 bits.
bool ParseMarketNumber(CString entry, unsigned short* out) {
  entry.Trim();
  // At most five digits keep n within 99999, so it cannot overflow; the range test below then
  // passes 65535 and refuses 65536.
  if (entry.IsEmpty() || entry.GetLength() > 5) return false;
  long n = 0;
  for (int i = 0; i < entry.GetLength(); ++i) {
    if (entry[i] < '0' || entry[i] > '9') return false;
    n = n * 10 + (entry[i] - '0');
  }
  if (n > 0xFFFF) return false;
  *out = (unsigned short)n;
  return true;
}

std::vector<uint32_t>& ProhibitList() {
  static std::vector<uint32_t> list;
  return list;
}

CString InfoTreeFile() { return CKqFilePath::GetPath(4) + "InfoTree.ini"; }

}  // namespace

// Reads the answer's text as an INI file and sends each known section to its own store; unknown
// ones are skipped. Returns 0 only for a null answer or a negative status, and 1 even when there
// was nothing to store.
int WriteAnsLoginData(const AnsLogin* pAnswer, CString* pHomePage, CStringArray* /*pUnused*/, long nRecordLength) {
  if (!pAnswer || pAnswer->m_nStatus < 0) return 0;
  long length = (long)pAnswer->m_nLength;
  if (nRecordLength >= 0) {
    const long room = nRecordLength - (long)offsetof(AnsLogin, m_szText);
    // The length stated in the answer is cut to what a record of nRecordLength bytes can hold
    // behind its header; a record shorter than the header leaves 0. A negative nRecordLength turns
    // this limit off.
    if (length > room) length = room > 0 ? room : 0;
  }
  if (length <= 0) return 1;
  const char* text = pAnswer->m_szText;

  if (pAnswer->m_nType == kQuoteAnswer) ZetSetCurrentZiXunSrv("", 0);

  const CString setting = CKqFilePath::GetPath(4);
  const CString serverSettings = setting + "serversetting.ini";
  const CString infoPathFile = setting + (pAnswer->m_nType == kQuoteAnswer ? "infopath.ini" : "secrettree.ini");

  CStringArray sections;
  // The same reader serves three uses: without a section it lists the section names, with a
  // section but no key the keys, and with both it gets the value.
  CWriteReadStandardConfig::ReadConfigSectionEntry(NULL, NULL, NULL, &sections, text, (int)length);
  for (INT_PTR s = 0; s < sections.GetSize(); ++s) {
    CString name = sections[s];
    CStringArray keys;
    CWriteReadStandardConfig::ReadConfigSectionEntry(name, NULL, NULL, &keys, text, (int)length);
    if (keys.GetSize() == 0) continue;
    auto value = [&](const CString& key) {
      CString v;
      CWriteReadStandardConfig::ReadConfigSectionEntry(name, key, &v, NULL, text, (int)length);
      return v;
    };
    // Every key with a value, through the writer given.
    auto writeKeys = [&](auto&& write) {
      for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
        const CString v = value(keys[k]);
        if (!v.IsEmpty()) write(keys[k], v);
      }
    };
    // Leading blanks are ignored for the comparisons only; lookups go on using name, the section
    // as the text spells it.
    CString treated = name;
    treated.TrimLeft();

    // Ends the whole loop, not just this section: whatever follows the quote servers in the answer
    // is not handled.
    if (treated == kQuoteServers) break;
    if (treated == kHomePage) {
      const CString home = value(kHomePage);
      if (!home.IsEmpty()) {
        ProfileWrite(kHomePage, kHomePage, home);
        if (pHomePage) *pHomePage = home;
      }
    } else if (treated == kLinks || treated == kTitleButtons) {
      // A null key deletes the whole section, so entries the server no longer sends disappear
      // before the new ones are written.
      ProfileWrite(treated, NULL, NULL);
      writeKeys([&](const CString& k, const CString& v) { ProfileWrite(treated, k, v); });
    } else if (treated == kLiveComment) {
      CString target;
      // One section per answer type, for example "实时解盘-258", so answers of different types do not
      // overwrite each other.
      target.Format("%s-%d", kLiveComment, (int)pAnswer->m_nType);
      CWriteReadStandardConfig::WriteConfigString(target, NULL, NULL, serverSettings);
      writeKeys([&](const CString& k, const CString& v) {
        CWriteReadStandardConfig::WriteConfigString(target, k, v, serverSettings);
      });
    } else if (treated == kUserGroup) {
      CKqTools::m_strUser = value(kUserGroup);
    } else if (treated == kUserRights) {
      // The filter is rebuilt from nothing, so an absent list empties it. From "4097;x;70000" only
      // 4097 is taken; the other two are refused by ParseMarketNumber.
      ClearFilterMarkets();
      CStringArray entries;
      CKqTools::AnalyzeStr(value(kRestrictedKey), ";", entries);
      for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        unsigned short market = 0;
        if (!ParseMarketNumber(entries[i], &market)) continue;
        CKqBourseInfo::DelBourseInfo((short)market);
        AddFilterMarket((short)market);
      }
    } else if (treated.Left((int)strlen(kInfoPathPrefix)) == kInfoPathPrefix) {
      const CString provider = treated.Mid((int)strlen(kInfoPathPrefix));
      // Skips only this section. An accepted one is merged into the file: keys already there that
      // the server does not send stay.
      if (!AcceptableProviderSection(provider)) continue;
      writeKeys([&](const CString& k, const CString& v) {
        CWriteReadStandardConfig::WriteConfigString(provider, k, v, infoPathFile);
      });
    }
  }
  return 1;
}

// Collects the sections of InfoTree.ini whose name contains the mark at any position.
int CKqTools::GetHtmlF10Item(CStringArray& sections) {
  sections.RemoveAll();
  CStringArray all;
  CWriteReadStandardConfig::ReadConfigSectionEntry(NULL, all, InfoTreeFile());
  for (INT_PTR i = 0; i < all.GetSize(); ++i)
    if (all[i].Find(kF10Mark) >= 0) sections.Add(all[i]);
  return (int)sections.GetSize();
}

// Keys are appended section by section, so a key name found in two sections is listed twice.
int CKqTools::GetHtmlF10SubItem(CStringArray& sections, CStringArray& items) {
  items.RemoveAll();
  const CString file = InfoTreeFile();
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    if (sections[i].IsEmpty()) continue;
    CStringArray keys;
    CWriteReadStandardConfig::ReadConfigSectionEntry(sections[i], keys, file);
    items.Append(keys);
  }
  return (int)items.GetSize();
}

// A marked section alone is not enough: at least one of them must also have a key.
int CKqTools::IsHaveHtmlF10Item() {
  CStringArray sections, items;
  if (GetHtmlF10Item(sections) == 0) return 0;
  return GetHtmlF10SubItem(sections, items) > 0 ? 1 : 0;
}

int CKqTools::RemoveBourseOfProhibit() {
  int removed = 0;
  for (uint32_t entry : ProhibitList()) removed += CKqBourseInfo::DelBourseInfo((short)(entry & 0xFFFF)) ? 1 : 0;
  return removed;
}

int CKqTools::IsProhibitView(const OneMarketData* pRecord) {
  // Without a record nothing can be checked, so the answer is that viewing is prohibited.
  if (!pRecord) return 1;
  int16_t type = 0;
  // The market type sits at byte 20 of the record; memcpy reads it without needing alignment.
  memcpy(&type, reinterpret_cast<const char*>(pRecord) + 20, sizeof type);
  for (uint32_t entry : ProhibitList()) {
    const int16_t listed = (int16_t)(entry & 0xFFFF);
    // The low four bits are ignored, so an entry covers its whole group: 0x1101 in the list also
    // prohibits 0x1105, as both reduce to 0x1100.
    if (listed == type || (listed & ~0xF) == (type & ~0xF)) return 1;
  }
  return 0;
}
