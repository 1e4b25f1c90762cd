#include "ZetVersionInfo.h"

#include <string.h>

#include <cstring>
#include <vector>

#include "ModuleVersion.h"

KR_MODULE_VERSION("公共控件管理动态库", "D013.17.01.03");

namespace {

// Kept with a wrong first character until first used, so that this library's own file
// holds the whole marker only in its block.
char g_key[] = "?" KR_VERSION_MARKER_REST;

template <class Each>
int ForEachMatch(const char* pattern, Each each) {
  CZetVersionInfo::VersionInfoInFile info;
  std::memset(&info, 0, sizeof info);
  std::strncpy(info.szKey, CZetVersionInfo::Key(), sizeof info.szKey - 1);
  CString folder = pattern;
  int slash = folder.ReverseFind('\\');
  // This system's paths also use '/'.
  int forward = folder.ReverseFind('/');
  if (forward > slash) slash = forward;
  folder = slash >= 0 ? folder.Left(slash + 1) : CString();
  WIN32_FIND_DATAA found;
  HANDLE h = ::FindFirstFileA(pattern, &found);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::memset(info.szDescription, 0, sizeof info.szDescription);
    std::memset(info.szVersion, 0, sizeof info.szVersion);
    if (CZetVersionInfo::GetVersionFromFile(folder + found.cFileName, info)) each(found.cFileName, info);
  } while (::FindNextFileA(h, &found));
  ::FindClose(h);
  return TRUE;
}

// Copies the NUL-terminated text at p (not past end) into out, at most cap - 1 bytes;
// returns the position after its terminator.
const char* TakeText(const char* p, const char* end, char* out, size_t cap) {
  const char* stop = static_cast<const char*>(std::memchr(p, 0, (size_t)(end - p)));
  if (!stop) stop = end;
  size_t n = std::min((size_t)(stop - p), cap - 1);
  std::memcpy(out, p, n);
  out[n] = 0;
  return stop < end ? stop + 1 : end;
}

}  // namespace

const char* CZetVersionInfo::Key() {
  g_key[0] = KR_VERSION_MARKER_FIRST;
  return g_key;
}

char* CZetVersionInfo::FindString(char* data, unsigned long size, const char* key) {
  const size_t n = key ? std::strlen(key) : 0;
  if (!data || n == 0 || n > size) return nullptr;
  // The C library's search skips ahead on mismatches; a module is megabytes of code.
  return static_cast<char*>(memmem(data, size, key, n));
}

int CZetVersionInfo::GetVersionFromFile(const char* path, VersionInfoInFile& info) {
  HANDLE f = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return FALSE;
  DWORD high = 0;
  DWORD size = ::GetFileSize(f, &high);
  if (size == 0 || size == INVALID_FILE_SIZE || high) {
    ::CloseHandle(f);
    return FALSE;
  }
  std::vector<char> block(size);
  DWORD got = 0;
  BOOL ok = ::ReadFile(f, block.data(), size, &got, nullptr);
  ::CloseHandle(f);
  if (!ok || got != size) return FALSE;
  char* at = FindString(block.data(), size, info.szKey);
  if (!at) return FALSE;
  const char* end = block.data() + size;
  // Past the marker and its terminator.
  const char* p = static_cast<const char*>(std::memchr(at, 0, (size_t)(end - at)));
  p = p ? p + 1 : end;
  if (p < end && *p) {
    p = TakeText(p, end, info.szDescription, sizeof info.szDescription);
    if (p < end && *p) TakeText(p, end, info.szVersion, sizeof info.szVersion);
  }
  return TRUE;
}

int CZetVersionInfo::GetVersionInfo(const char* pattern, CStringArray& lines, int mode) {
  return ForEachMatch(pattern, [&](const char* name, const VersionInfoInFile& info) {
    if (mode == 1)
      lines.Add(CString(info.szDescription) + "(" + name + ")\t" + info.szVersion);
    else
      lines.Add(info.szVersion);
  });
}

int CZetVersionInfo::GetVersionInfo(const char* pattern, CArray<ZetFileVersion*, ZetFileVersion*>& entries) {
  return ForEachMatch(pattern, [&](const char* name, const VersionInfoInFile& info) {
    auto* e = new ZetFileVersion;
    e->m_strFileName.Format("%s", name);
    std::memcpy(e->m_szVersion, info.szVersion, sizeof e->m_szVersion);
    entries.Add(e);
  });
}
