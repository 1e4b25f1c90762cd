// Network connection settings: the proxy and automatic dialling of the system Internet
// settings, and the quote-server switches of "Communication.ini".
#include <windows.h>

#include <vector>

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "sysbench_internal.h"

namespace {
const char kInternetKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
// ReadDword logs this one text for whichever value it reads, so the line number handed in by the
// caller is what tells the reads apart.
const char kDwordError[] = "RegQueryValueEx regedit HKEY_CURRENT_USER - ProxyEnable error";
const char kSwitchSection[] = "行情站点信息";

bool ReadDword(HKEY key, LPCSTR name, DWORD& value, int line) {
  DWORD type = 0, size = sizeof value;
  if (RegQueryValueEx(key, name, NULL, &type, (LPBYTE)&value, &size) != ERROR_SUCCESS) {
    sysbench::ReportError(__FILE__, line, kDwordError);
    return false;
  }
  return true;
}

// The whole text value; false (logged with the description) when it cannot be read.
bool ReadText(HKEY key, LPCSTR name, CString& text, LPCSTR description, int line) {
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(key, name, NULL, &type, NULL, &size) != ERROR_SUCCESS) {
    sysbench::ReportError(__FILE__, line, description);
    return false;
  }
  // One zeroed byte beyond the reported size ends the text even when the stored value has no NUL
  // of its own.
  std::vector<char> buf((size_t)size + 1, 0);
  if (RegQueryValueEx(key, name, NULL, &type, (LPBYTE)buf.data(), &size) != ERROR_SUCCESS) {
    sysbench::ReportError(__FILE__, line, description);
    return false;
  }
  text = buf.data();
  return true;
}

CString SwitchFile() { return CKqFilePath::GetPath(4) + "Communication.ini"; }
// A missing file, section or key reads as 0, and so does any number other than 1.
int ReadSwitch(LPCSTR key) { return GetPrivateProfileInt(kSwitchSection, key, 0, SwitchFile()) == 1 ? 1 : 0; }
void WriteSwitch(LPCSTR key, int on) { WritePrivateProfileString(kSwitchSection, key, on ? "1" : "0", SwitchFile()); }
}  // namespace

// Fills proxy and returns 1 only when the proxy is enabled and an address with a port is found; on
// a 0 return proxy is untouched. Kind 1 looks for http and kind 0 for socks.
int CKqTools::GetIEDefaultProxy(ProxyInfo& proxy, unsigned short kind) {
  HKEY key = NULL;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kInternetKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    sysbench::ReportError(__FILE__, __LINE__, "open regedit HKEY_CURRENT_USER error");
    return 0;
  }
  DWORD enabled = 0;
  if (!ReadDword(key, "ProxyEnable", enabled, __LINE__) || enabled == 0) {
    RegCloseKey(key);
    return 0;
  }
  // 0xFFFF accepts either kind: http is tried first, then socks. The key is closed first because
  // each nested call opens its own.
  if (kind == 0xFFFF) {
    RegCloseKey(key);
    if (GetIEDefaultProxy(proxy, 1)) return 1;
    return GetIEDefaultProxy(proxy, 0) ? 1 : 0;
  }
  CString server;
  bool read = ReadText(key, "ProxyServer", server, "RegQueryValueEx regedit HKEY_CURRENT_USER - ProxyServer error",
                       __LINE__);
  RegCloseKey(key);
  if (!read) return 0;
  CStringArray parts;
  CKqTools::AnalyzeStr(server, ";", parts);
  CString pair;
  // Several entries are one per protocol, so the wanted one is picked by name; a lone entry is
  // taken for whichever kind was asked. With http=proxy:8080;socks=gate:1080, kind 0 picks the
  // second entry, and the steps below leave host gate and port 1080.
  if (parts.GetSize() > 1) {
    const char* want = kind == 1 ? "http" : kind == 0 ? "socks" : NULL;
    if (!want) return 0;
    for (INT_PTR i = 0; i < parts.GetSize() && pair.IsEmpty(); ++i)
      if (parts[i].Find(want) >= 0) pair = parts[i];
    if (pair.IsEmpty()) return 0;
  } else if (parts.GetSize() == 1) {
    pair = parts[0];
  } else {
    return 0;
  }
  int eq = pair.Find('=');
  if (eq >= 0) pair = pair.Mid(eq + 1);
  CStringArray hostPort;
  CKqTools::AnalyzeStr(pair, ":", hostPort);
  // Anything but exactly one host and one port is refused, so a server given without a port yields
  // 0.
  if (hostPort.GetSize() != 2) return 0;
  proxy.m_nType = kind;
  proxy.m_strAddr = hostPort[0];
  proxy.m_nPort = (int)(atol(hostPort[1]) & 0xFFFF);
  return 1;
}

// profile is emptied at once, but noNetAutodial is written only on success, so callers must not
// rely on it after a 0.
int CKqTools::UseAutoDial(int& noNetAutodial, CString& profile) {
  profile.Empty();
  HKEY key = NULL;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kInternetKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    sysbench::ReportError(__FILE__, __LINE__, "open regedit HKEY_CURRENT_USER error");
    return 0;
  }
  DWORD enabled = 0, noNet = 0;
  if (!ReadDword(key, "EnableAutodial", enabled, __LINE__) || enabled == 0) {
    RegCloseKey(key);
    return 0;
  }
  if (!ReadDword(key, "NoNetAutodial", noNet, __LINE__)) {
    RegCloseKey(key);
    return 0;
  }
  // The handle variable is reused for a second key, so the first must be closed before it is
  // overwritten.
  RegCloseKey(key);
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "RemoteAccess", 0, KEY_READ, &key) != ERROR_SUCCESS) {
    sysbench::ReportError(__FILE__, __LINE__, "open regedit RemoteAccess error");
    return 0;
  }
  CString name;
  bool read = ReadText(key, "InternetProfile", name,
                       "RegQueryValueEx regedit HKEY_CURRENT_USER - InternetProfile error", __LINE__);
  RegCloseKey(key);
  if (!read) return 0;
  noNetAutodial = (int)noNet;
  profile = name;
  return 1;
}

int CKqTools::GetAutoConnect() { return ReadSwitch("断线自动重连"); }
void CKqTools::SetAutoConnect(int on) { WriteSwitch("断线自动重连", on); }
int CKqTools::GetUseBrackUp() { return ReadSwitch("重连使用备分站点"); }
void CKqTools::SetUseBrackUp(int on) { WriteSwitch("重连使用备分站点", on); }
int CKqTools::IsUseIENetSetting() { return ReadSwitch("使用IE网络设置"); }
void CKqTools::SetUseIENetSetting(int on) { WriteSwitch("使用IE网络设置", on); }
int CKqTools::GetUseFZJH() { return ReadSwitch("自动选择站点"); }
void CKqTools::SetUseFZJH(int on) { WriteSwitch("自动选择站点", on); }
