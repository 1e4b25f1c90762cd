// Program folder, folder ids and the registry of host data paths.
#include "KqFilePath.h"

#include <afxwin.h>

#include <cstring>
#include <mutex>

#include "KqTools.h"
#include "sysbench_internal.h"

namespace {

// Process-wide strings, filled once and kept for the life of the process.
std::mutex g_pathMutex;
// Empty means not computed yet. Once filled it ends in the separator, so callers append a folder
// name directly.
CString g_strBasePath;
CString g_strExeFileName;
CString g_strInfoDataPath;
CDataPathMap g_mapDataPath(10);

// Caller holds g_pathMutex.
void ComputeBasePathLocked() {
  char buf[260] = {};
  DWORD n = GetModuleFileName(NULL, buf, sizeof buf);
  // For a path too long for the buffer the call returns the full buffer size. The clamp to 259
  // keeps the closing zero out of the string.
  if (n >= sizeof buf) n = sizeof buf - 1;
  CString full(buf, (int)n);
  int sep = sysbench::LastSeparator(full);
  if (sep < 0) {
    g_strBasePath = full;
    g_strExeFileName = full;
  } else {
    // Left keeps the separator: "C:\App\x.exe" splits into "C:\App\" and "x.exe".
    g_strBasePath = full.Left(sep + 1);
    g_strExeFileName = full.Mid(sep + 1);
  }
}

void EnsureFolder(const CString& path) {
  if (!sysbench::PathExists(path)) CreateDirectory(path, NULL);
}

// The index is the folder id of GetPath, 0 to 28, so the order must not change. Ids 11 and 17 are
// answered before the table is read.
const char* const kFolderNames[29] = {
    "Block",        "SaveDrawInfo",     "SaveGridInfo", "SavePageInfo",    "Setting",     "SelfDir",
    "SelfMenu",     "SelfTemp",         "DownloadDataTemp", "Default",     "InfoData",    "InfoData",
    "QQBasePath",   "Memo",             "FinancialData", "html",           "Keyboard",    "UserDefineIndex",
    "FenshiDat",    "InitDat",          "XiaDan",       "修改数据",        "板块指数",    "ExternDll",
    "Images",       "WebPages",         "Styles",       "Data",            "ScreenShots",
};

// Locks g_pathMutex itself, so the caller must not hold it; GetPath therefore fetches the base
// path first. The first successful result is kept for the whole run, while a failure is not stored
// and the next call tries again.
CString InfoDataPath(const CString& base) {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  if (!g_strInfoDataPath.IsEmpty()) return g_strInfoDataPath;
  CString section, entry;
  if (!section.LoadString(30652)) section = "数据读取路径";
  if (!entry.LoadString(30658)) entry = "当前缺省资讯数据路径";
  CString sub;
  if (!kr::sysbench::ReadAppProfile(section, entry, "wsat", &sub)) return CString();
  CString path = base + "InfoData\\" + sub;
  // A profile value without a closing separator gets one: "wsat" ends as "InfoData\wsat\" under
  // the base.
  if (path.IsEmpty() || !sysbench::IsSeparator(path[path.GetLength() - 1])) path += '\\';
  g_strInfoDataPath = path;
  return path;
}

}  // namespace

namespace kr::sysbench {
bool ReadAppProfile(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, CString* value) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return false;
  *value = app->GetProfileString(section, entry, defaultValue);
  return true;
}
}  // namespace kr::sysbench

int CKqTools::ZetInitBasePath() {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  if (g_strBasePath.IsEmpty()) ComputeBasePathLocked();
  return g_strBasePath.IsEmpty() ? 1 : 0;
}

CString CKqTools::ZetGetCurrentExeBasePath() {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  if (g_strBasePath.IsEmpty()) ComputeBasePathLocked();
  return g_strBasePath;
}

CString CKqTools::GetCurrentExeFileName() {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  if (g_strBasePath.IsEmpty() || g_strExeFileName.IsEmpty()) ComputeBasePathLocked();
  return g_strExeFileName;
}

CString CKqFilePath::GetPathByMarkType(short nMarketType) {
  // Only the top four bits count, and they must match exactly: 0x1101 gives "HQ", 0x3000 gives an
  // empty string. A negative short such as 0x8000 still matches, because the mask removes the
  // extended sign bits.
  switch ((int)nMarketType & 0xF000) {
    case 0x1000: return "HQ";
    case 0x2000: return "GG";
    case 0x4000: return "QH";
    case 0x8000: return "WH";
    default: return CString();
  }
}

CString CKqFilePath::GetPath(char cFolderId, short nMarketType) {
  const CString base = CKqTools::ZetGetCurrentExeBasePath();
  // The cast gives the same id whether plain char is signed or not. Anything outside the table
  // becomes 9, "Default"; 200, for example, arrives as -56.
  int id = (signed char)cFolderId;
  if (id < 0 || id > 28) id = 9;
  // Unlike the ids below, this one creates no folder and can return an empty string.
  if (id == 11) return InfoDataPath(base);
  if (id == 17) {
    CString folder = base + "UserDefineIndex\\";
    EnsureFolder(folder);
    return folder + "UserDefineIndex.dat";
  }
  CString path = base;
  // The market prefix joins the folder name without a separator: type 0x1100 with id 0 gives
  // "HQBlock\".
  if (id == 0) path += GetPathByMarkType(nMarketType);
  path += kFolderNames[id];
  path += '\\';
  EnsureFolder(path);
  return path;
}

CString CKqFilePath::GetPathByCode(char cFolderId, const CodeInfo* pCode) {
  if (!pCode) return CString();
  // The market-type word is the first field of the packed 8-byte record.
  short type;
  memcpy(&type, pCode, sizeof type);
  return GetPath(cFolderId, type);
}

CString CKqFilePath::GetTestConfig() { return GetPath(4) + "TestConfig.ini"; }

CString CKqFilePath::GetDataPath(DWORD dwKey) {
  DataPathParam* p = nullptr;
  if (g_mapDataPath.Lookup(dwKey, p) && p) return p->m_strPath;
  return CString();
}

// Hands out the live map, so entries added through this pointer are found by GetDataPath.
CDataPathMap* CKqFilePath::GetPathList() { return &g_mapDataPath; }
