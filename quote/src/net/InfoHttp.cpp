// Information requests over HTTP: the request travels encoded in the query of a URL on
// the information site, and the download library fetches it into the download folder.
#include "net/InfoHttp.h"

#include <KqConfigBase.h>
#include <KqFilePath.h>
#include <Log.h>
#include <SysbenchMessages.h>
#include <afxwin.h>

#include "app/bindings/ApiDownLoad.h"
#include "net/WireRead.h"

namespace kr::quote::net {

namespace {

constexpr char kSiteSection[] = "资讯站点";
constexpr char kLoopback[] = "http://127.0.0.1";

// Appends the remainder letter first, then the quotient letter. Because b is signed, bytes from
// 0x80 up give characters at or below 'A': 0xFE is -2, so -2 % 16 = -2 gives '?' and -2 / 16 = 0
// gives 'A', while 0x41 is 65 and gives "BE".
void AppendByte(CString& out, signed char b) {
  // C++ division truncates toward zero and % keeps the dividend's sign, as the server reads it.
  out += (char)('A' + b % 16);
  out += (char)('A' + b / 16);
}

CString CodeText(const char* code6) { return CString(code6, (int)strnlen(code6, 6)); }

}  // namespace

// The marker comes out as "?A?A?A?A", so the result is 8 + 2 * length characters; a null request
// gives the marker alone.
CString MakeMarkedString(const void* request, int length) {
  CString out;
  for (int i = 0; i < 4; ++i) AppendByte(out, (signed char)0xFE);
  const auto* p = static_cast<const signed char*>(request);
  for (int i = 0; p != nullptr && i < length; ++i) AppendByte(out, p[i]);
  return out;
}

CString BuildInfoSiteUrl(const CString& address, const CString& sitePath, const char* path, const char* command) {
  if (address.IsEmpty()) return CString(kLoopback) + "/info/Info.dll?Info&";
  CString url = "http://" + address + "/";
  if (path == nullptr) return url;
  url += sitePath.IsEmpty() ? CString(path) : sitePath;
  if (command == nullptr) return url;
  return url + command + "&";
}

CString GetInfoSiteUrl(const char* path, const char* command) {
  if (AfxGetApp() == nullptr) return CString(kLoopback) + "/info/Info.dll?GetInfo&";
  CKqConfigBase config;
  CKqConfigBase::ServerInfo info;
  // A negative result means no usable server entry; the empty address then selects the loopback
  // URL.
  if (config.GetCurServerInfo(kSiteSection, &info, -1) < 0) return BuildInfoSiteUrl(CString(), CString(), path, command);
  return BuildInfoSiteUrl(info.m_strAddress, info.m_strHttpVirtualPath, path, command);
}

// Appends to entries and returns the size of the whole vector, so callers pass an empty one. The
// entries of one request share one URL, which carries the full request; they differ in key alone.
int BuildInfoEntries(const void* request, int length, const CString& url, std::vector<InfoEntry>& entries) {
  if (request == nullptr || length < 1) return 0;
  WireView r(request, length);
  const uint16_t type = r.Get<uint16_t>(0);
  const CString full = url + MakeMarkedString(request, length);
  auto add = [&](const CString& key) {
    InfoEntry e;
    e.key = key;
    e.url = full;
    entries.push_back(e);
  };
  // Bits 8 to 11 choose the layout and are tested before the low digit, so 0x0909 takes its key
  // from offset 16 and does not reach the formula branch.
  const int cls = type & 0x0F00;
  if (cls == 0x0900 || cls == 0x0A00) {
    if (!r.Has(16, 16)) return 0;
    add(r.Text(16, 16));
  } else if (cls == 0x0B00) {
    if (!r.Has(23, 16)) return 0;
    add(r.Text(23, 16));
  } else if ((type & 0x0F) == 2 && cls == 0x0100) {
    // The count is signed, and a negative one adds nothing. With n = 3 in a 40-byte request, the
    // records at 22 and 30 fit, the third would end at 46, and two keys result.
    const int16_t n = r.Get<int16_t>(20);
    for (int i = 0; i < n; ++i) {
      // Codes that do not fit in the request are left out.
      if (!r.Has(22 + 8L * i, 8)) break;
      add(CodeText(r.At(22 + 8L * i + 2)));
    }
  } else if ((type & 0x0F) == 2 && cls == 0x0200) {
    if (!r.Has(16, 8)) return 0;
    add(CodeText(r.At(18)));
  } else if ((type & 0x0F) == 9) {
    add("下载公式");
  }
  return (int)entries.size();
}

CApiDownLoad* GetDownloadApi() {
  if (g_pApiDownLoad == nullptr) {
    auto* api = new CApiDownLoad;
    // The global is set after loading and configuring have succeeded, so a failed load leaves it
    // null.
    if (!api->Load()) {
      // Tried again at the next request: the library may be installed meanwhile.
      delete api;
      return nullptr;
    }
    lstrcpynA(api->m_szSiteSection, kSiteSection, sizeof api->m_szSiteSection);
    lstrcpynA(api->m_szInfoSection, "资讯", sizeof api->m_szInfoSection);
    CWinApp* app = AfxGetApp();
    api->SetOption(0xA0000, app && app->m_pszProfileName ? app->m_pszProfileName : "", api->m_szSiteSection);
    g_pApiDownLoad = api;
  }
  return g_pApiDownLoad;
}

void ReleaseDownloadApi() {
  delete g_pApiDownLoad;
  g_pApiDownLoad = nullptr;
}

DWORD StartInfoDownload(CWnd* frame, InfoDownloadTask& task, const CString& url) {
  CApiDownLoad* api = GetDownloadApi();
  if (api == nullptr || api->m_pfnStart == nullptr) return 0;
  task.kind = 1;
  task.firstUrl = url;
  // The folders, window, kind and flag of the task are overwritten here; entries, message and mode
  // must be set by the caller beforehand.
  task.downloadFolder = CKqFilePath::GetPath(8);
  CWnd* main = AfxGetMainWnd();
  task.mainWindow = main ? main->GetSafeHwnd() : (frame ? frame->GetSafeHwnd() : nullptr);
  task.flag = 1;
  task.programFolder = CKqFilePath::GetPath(0);
  ZetDownloadTask zt;
  for (const InfoEntry& e : task.entries) {
    ZetDownloadEntry z;
    z.m_strKey = e.key;
    z.m_strUrl = e.url;
    zt.m_ayEntry.Add(z);
  }
  zt.m_nMessage = task.message;
  zt.m_dwMode = task.mode;
  zt.m_nKind = task.kind;
  zt.m_strFirstUrl = task.firstUrl;
  zt.m_strFolder = task.downloadFolder;
  zt.m_hWnd = task.mainWindow;
  zt.m_nFlag = task.flag;
  zt.m_strBasePath = task.programFolder;
  zt.m_strSaveFolder = task.downloadFolder;
  const DWORD id = api->Start(&zt);
  if (id == 0) Log::warn("information download of %d entries was not started", (int)task.entries.size());
  return id;
}

void HttpSendData(CWnd* frame, const void* request, int length) {
  if (request == nullptr || length < 1) return;
  const CString url = GetInfoSiteUrl("info/Info.dll?", "ZetInfoCommand");
  InfoDownloadTask task;
  BuildInfoEntries(request, length, url, task.entries);
  task.message = m_ZET_DOWNLOADDATA_Other_MSG;
  StartInfoDownload(frame, task, url);
}

}  // namespace kr::quote::net
