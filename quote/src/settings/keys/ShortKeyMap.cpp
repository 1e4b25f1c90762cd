// Loading a shortcut set and answering bound keys.
#include "settings/keys/ShortKeyMap.h"

#include <cctype>
#include <cstring>

#include "KqFilePath.h"
#include "Log.h"

// Turns one section of ShortKeys.ini into records grouped by virtual-key code and matches key-down
// messages against them. Load fills the function table on first use, picks the section and drops
// entries whose key name or function number it cannot resolve. TranslateKey then needs only the
// message's key code and the live modifier state, so handling a key reads nothing from disk.
ShortKeyMap g_ShortKeyMap;

namespace {

bool IsDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// The decimal digits of s and nothing else; -1 otherwise.
long DecimalOf(const std::string& s) {
  // Nine digits at most keep v within a 32-bit long: 999999999 still fits.
  if (s.empty() || s.size() > 9) return -1;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Key names of a section, in file order.
std::vector<std::string> EntryNames(const CString& file, LPCSTR section) {
  std::vector<char> buf(32768);
  // A null key name makes the call return the section's key names, each ended by a NUL: for "1"
  // and "12" n is 5 and i goes 0, 2, 5.
  DWORD n = ::GetPrivateProfileStringA(section, nullptr, "", buf.data(), (DWORD)buf.size(), file);
  std::vector<std::string> names;
  for (DWORD i = 0; i < n;) {
    std::string name(&buf[i]);
    if (name.empty()) break;
    i += (DWORD)name.size() + 1;
    names.push_back(name);
  }
  return names;
}

}  // namespace

// Equality on each modifier also rejects extra keys: a Ctrl+A record does not match while
// Ctrl+Shift+A is held.
BOOL ShortKeyRecord::ModifiersMatch() const {
  return IsDown(VK_CONTROL) == ((nModifiers & kCtrl) != 0) && IsDown(VK_SHIFT) == ((nModifiers & kShift) != 0) &&
         IsDown(VK_MENU) == ((nModifiers & kAlt) != 0);
}

int KeyNameToCode(LPCSTR pszName) {
  std::string s = pszName ? pszName : "";
  if (s.size() == 1) {
    // Letters and digits have virtual-key codes equal to their upper-case ASCII characters, so
    // Load raises the name before calling.
    char c = s[0];
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? (unsigned char)c : -1;
  }
  // A name the grammar does not have would otherwise land on a key nobody named (NUM0).
  if (s.size() >= 2 && s[0] == 'F') {
    long n = DecimalOf(s.substr(1));
    return n >= 1 && n <= 12 ? (int)(0x6F + n) : -1;
  }
  if (s.size() == 4 && s.compare(0, 3, "NUM") == 0) {
    long n = DecimalOf(s.substr(3));
    return n >= 0 && n <= 9 ? (int)(0x60 + n) : -1;
  }
  return -1;
}

void ShortKeyMap::BuildFunctionTable() {
  static const char* const kDescriptions[] = {"Ctrl+Shift+Alt+F1", "Ctrl+Shift+Alt+NUM0", "Ctrl+A", "Shift+A",
                                              "Alt+A"};
  for (uint32_t i = 0; i < 5; ++i) {
    // Functions are numbered from 1, so 0 has no entry and Load rejects it.
    m_descriptions[i + 1] = kDescriptions[i];
    m_commands[i + 1] = 0;
  }
  m_bFunctionsBuilt = true;
}

int ShortKeyMap::Load(LPCSTR pszSetName) {
  if (!m_bFunctionsBuilt) BuildFunctionTable();
  CString file = CKqFilePath::GetPath(4) + "ShortKeys.ini";
  if (::GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES) return 0;
  CString set = pszSetName ? pszSetName : "";
  if (set.IsEmpty()) {
    char buf[256] = {};
    ::GetPrivateProfileStringA("Config", "CurrentSet", "", buf, sizeof buf, file);
    set = buf;
    if (set.IsEmpty()) return 0;
  }
  std::vector<std::string> names = EntryNames(file, set);
  if (names.empty()) return 0;
  // Cleared only once the section is known to have entries; the returns above leave the old
  // bindings working.
  m_keys.clear();
  for (const std::string& name : names) {
    if (name.empty() || strcasecmp(name.c_str(), "Fixed") == 0) continue;
    char buf[256] = {};
    ::GetPrivateProfileStringA(set, name.c_str(), "", buf, sizeof buf, file);
    std::string value = buf;
    if (value.empty()) continue;
    for (char& c : value) c = (char)std::tolower((unsigned char)c);
    size_t colon = value.find(':');
    // With "Ctrl+Shift:F5" the key is F5, while the modifiers are searched in the whole
    // lower-cased value; without a colon the whole value is the key name.
    std::string key = colon == std::string::npos ? value : value.substr(colon + 1);
    for (char& c : key) c = (char)std::toupper((unsigned char)c);
    int code = KeyNameToCode(key.c_str());
    if (code < 0) {
      Log::warn("快捷键[%s] %s=%s: 键名无法识别，已跳过", (LPCSTR)set, name.c_str(), buf);
      continue;
    }
    // A number with no function would bind a key to an empty box.
    long function = DecimalOf(name);
    if (function < 0 || !m_descriptions.count((uint32_t)function)) {
      Log::warn("快捷键[%s] %s=%s: 没有这个功能号，已跳过", (LPCSTR)set, name.c_str(), buf);
      continue;
    }
    ShortKeyRecord r;
    CString description = GetDescription((uint32_t)function);
    // The array starts zeroed, and copying at most 63 characters leaves its last NUL in place.
    strncpy(r.szDescription, description, sizeof r.szDescription - 1);
    r.nCommand = GetCommand((uint32_t)function);
    r.nKeyCode = (uint32_t)code;
    if (value.find("ctrl") != std::string::npos) r.nModifiers |= ShortKeyRecord::kCtrl;
    if (value.find("shift") != std::string::npos) r.nModifiers |= ShortKeyRecord::kShift;
    if (value.find("alt") != std::string::npos) r.nModifiers |= ShortKeyRecord::kAlt;
    // One key code can hold several records; TranslateKey takes the first whose modifiers match,
    // so file order decides between duplicates.
    m_keys[r.nKeyCode].push_back(r);
  }
  return 1;
}

BOOL ShortKeyMap::TranslateKey(const MSG* pMsg) {
  // Key-up and character messages carry the same codes: matching them too would show the
  // box twice, and a typed "p" (0x70) would fire an F1 binding.
  if (!pMsg || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return FALSE;
  auto it = m_keys.find((uint32_t)pMsg->wParam);
  if (it == m_keys.end()) return FALSE;
  for (const ShortKeyRecord& r : it->second) {
    if (!r.ModifiersMatch()) continue;
    CWnd* main = AfxGetMainWnd();
    ::MessageBoxA(main ? main->GetSafeHwnd() : nullptr, r.szDescription, "", MB_OK);
    // The box is modal, so the command is posted after the user closes it.
    if (r.nCommand && main) main->PostMessage(WM_COMMAND, r.nCommand, 0);
    return TRUE;
  }
  return FALSE;
}

CString ShortKeyMap::GetDescription(uint32_t nFunction) const {
  auto it = m_descriptions.find(nFunction);
  return it == m_descriptions.end() ? CString() : CString(it->second.c_str());
}

uint32_t ShortKeyMap::GetCommand(uint32_t nFunction) const {
  auto it = m_commands.find(nFunction);
  return it == m_commands.end() ? 0 : it->second;
}

// The pointer goes into m_keys and stays valid only until a Load that clears the map.
const std::vector<ShortKeyRecord>* ShortKeyMap::BindingsOf(uint32_t nKeyCode) const {
  auto it = m_keys.find(nKeyCode);
  return it == m_keys.end() || it->second.empty() ? nullptr : &it->second;
}
