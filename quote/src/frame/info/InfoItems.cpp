// Reading the information items and carrying one out.
#include "frame/info/InfoItems.h"

#include <InfoRecords.h>
#include <InfoRequests.h>
#include <KqBase.h>
#include <KqConfigBase.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <Log.h>
#include <MarketRecords.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "frame/KqChildFrame.h"

namespace kr::quote::info {

namespace {

CString Trimmed(const char* begin, const char* end) {
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
  return CString(begin, (int)(end - begin));
}

struct MenuItem {
  CString section, key, value;
};
std::map<UINT, MenuItem>& MenuItems() {
  static std::map<UINT, MenuItem> items;
  return items;
}

// Replaces the first occurrence of what (case ignored) in text; false when there is none.
bool ReplaceFirstNoCase(CString& text, const char* what, const CString& with) {
  CString upper = text;
  upper.MakeUpper();
  const int at = upper.Find(what);
  if (at < 0) return false;
  text = text.Left(at) + with + text.Mid(at + (int)std::strlen(what));
  return true;
}

}  // namespace

// Lines without "=" and lines starting with ";" are skipped, and a semicolon inside a value stays:
// "x = a;URL" gives key x with value "a;URL". Keys before the first section header get an empty
// section name.
std::vector<IniEntry> ReadIniEntries(const CString& path) {
  std::vector<IniEntry> out;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return out;
  std::string text((size_t)file.GetLength(), '\0');
  // Shortened to the bytes really read, so that no filler zeros are parsed when the read returns
  // less than the file's length.
  text.resize(text.empty() ? 0 : file.Read(text.data(), (UINT)text.size()));
  file.Close();
  CString section;
  std::set<std::pair<std::string, std::string>> seen;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* eol = p;
    while (eol < end && *eol != '\n') ++eol;
    const char* b = p;
    while (b < eol && (*b == ' ' || *b == '\t')) ++b;
    if (b < eol && *b == '[') {
      const char* close = b + 1;
      while (close < eol && *close != ']') ++close;
      // Without a closing bracket the rest of the line becomes the section name.
      section = Trimmed(b + 1, close);
    } else if (b < eol && *b != ';') {
      const char* eq = b;
      while (eq < eol && *eq != '=') ++eq;
      if (eq < eol) {
        IniEntry e{section, Trimmed(b, eq), Trimmed(eq + 1, eol)};
        CString lowerSection = e.section, lowerKey = e.key;
        lowerSection.MakeLower();
        lowerKey.MakeLower();
        // Section and key are compared in lower case, also when a section appears twice in the
        // file. The first entry wins even with an empty value, so a later filled one of the same
        // name is dropped.
        if (!e.key.IsEmpty() && seen.insert({(LPCSTR)lowerSection, (LPCSTR)lowerKey}).second)
          out.push_back(std::move(e));
      }
    }
    p = eol + 1;
  }
  return out;
}

namespace {
CString Find(const CString& file, const CString* onlySection, int position, CString* key, CString* section,
             const char* match) {
  int n = 0;
  for (const IniEntry& e : ReadIniEntries(CKqFilePath::GetPath(4) + file)) {
    if (onlySection && e.section.CompareNoCase(*onlySection) != 0) continue;
    if (e.value.IsEmpty()) continue;
    // A given match makes the position irrelevant; a null or empty match leaves the choice to the
    // position. The count covers only entries that passed both filters above, and key and section
    // are left untouched when nothing wins.
    const bool wins = match && *match ? e.key.CompareNoCase(match) == 0 : n == position;
    ++n;
    if (!wins) continue;
    if (key) *key = e.key;
    if (section) *section = e.section;
    return e.value;
  }
  return CString();
}
}  // namespace

CString FindIniValue(const CString& file, int position, CString* key, CString* section, const char* match) {
  return Find(file, nullptr, position, key, section, match);
}

CString FindIniSectionValue(const CString& file, const CString& section, int position, CString* key,
                            const char* match) {
  return Find(file, &section, position, key, nullptr, match);
}

CString InfoTreePath() { return CKqFilePath::GetPath(4) + "InfoTree.ini"; }

CString ProfilePath() { return g_strProfile.IsEmpty() ? CKqFilePath::GetPath(4) + "Orchidra.ini" : g_strProfile; }

// A second call for the same id replaces the first, so an id stands for the item recorded last.
void RecordInfoMenuItem(UINT id, const CString& section, const CString& key, const CString& value) {
  MenuItems()[id] = {section, key, value};
}

void ClearInfoMenuItems() { MenuItems().clear(); }

// True means the id was recorded, even with an empty value. OnInfoCommand then does not fall back
// to counting the items in the file.
bool LookupInfoMenuItem(UINT id, CString* section, CString* key, CString* value) {
  auto it = MenuItems().find(id);
  if (it == MenuItems().end()) return false;
  if (section) *section = it->second.section;
  if (key) *key = it->second.key;
  if (value) *value = it->second.value;
  return true;
}

CString FillAddress(const CString& address, const CString& user, const CString& password, const CString& code) {
  CString out = address;
  ReplaceFirstNoCase(out, "%%USER", user);
  // A password travels only inside an encrypted connection.
  const bool https = out.Left(8).CompareNoCase("https://") == 0;
  // In any other address the "%%PASSWORD" marker stays in the text as it is.
  if (https) ReplaceFirstNoCase(out, "%%PASSWORD", password);
  // Unlike the two markers above, every "%s" is replaced and its case matters. Without a code it
  // remains in the address.
  if (!code.IsEmpty()) out.Replace("%s", code);
  return out;
}

CString ConfirmServerProgram(const CString& path) {
  // Lasts as long as the process. Only a yes is stored, so a refused program is asked about again
  // the next time.
  static std::set<std::string> confirmed;
  CString folder = CKqTools::ZetGetCurrentExeBasePath();
  CString full = path;
  // Slashes are turned before the checks, so "//host/x" is caught as a network path too. A single
  // leading backslash passes and is trimmed below, so "\sub\a.exe" means sub\a.exe in the program
  // folder.
  full.Replace('/', '\\');
  // Only a file below the program folder: no drive, no way up.
  if (full.Find(':') >= 0 || full.Find("..") >= 0 || full.Left(2) == "\\\\") {
    Log::warn("a server item names a program outside the program folder: not run");
    return CString();
  }
  full.TrimLeft('\\');
  full = folder + full;
  CString key = full;
  // The lower-case key keeps the same path in another spelling from asking twice; the returned
  // path keeps its case.
  key.MakeLower();
  if (confirmed.count((LPCSTR)key)) return full;
  CString question;
  question.Format("是否运行服务器提供的程序 %s？", (LPCSTR)full);
  CWnd* main = AfxGetMainWnd();
  if (::MessageBoxA(main ? main->GetSafeHwnd() : nullptr, question, "提示", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return CString();
  confirmed.insert((LPCSTR)key);
  return full;
}

// The active frame sends the packet, while the frame passed in is only written into the request.
// The packet belongs to this function and is freed on both paths, also when its length is 0 and
// nothing is sent.
int SendInfoServerRequest(CKqChildFrame* frame, const CodeInfo* code, const CString& group, const CString& caption) {
  CKqChildFrame* active = GetActiveChildFrame();
  if (!active) return 0;
  short length = 0;
  char* packet = GetInfoRequestData(code, GetPacketIndex(1), length, 1282, "%s特色资讯路径",
                                    (long)(INT_PTR)frame, nullptr, group, caption, "InfoTree.ini");
  if (!packet) return 0;
  int sent = 0;
  if (length > 0) {
    active->SendData(packet, length, 1, 0);
    sent = 1;
  }
  delete[] packet;
  return sent;
}

}  // namespace kr::quote::info
