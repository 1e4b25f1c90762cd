/*
 * Opens, empties and replaces files that other processes may be using. save_whole_file opens
 * path.part with open_shared_file, cuts it to nothing with truncate_file, writes the data and
 * moves the result over the target.
 */
#include "update/shared_file.h"

#include <algorithm>
#include <cstdio>

namespace launcher {

HANDLE open_shared_file(const std::string& path) {
  for (int attempt = 0;; ++attempt) {
    HANDLE h = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    // Attempts 0 and 1 wait and go round again, attempt 2 gives up. Errors other than a sharing
    // violation end it at once.
    if (GetLastError() != ERROR_SHARING_VIOLATION || attempt == 2) return INVALID_HANDLE_VALUE;
    Sleep(250);
  }
}

bool truncate_file(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return false;
  // SetEndOfFile cuts at the file pointer, so the pointer must go to the start first.
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  return SetEndOfFile(file) != FALSE;
}

bool save_whole_file(const std::string& path, const std::string& data, std::string* error) {
  auto fail = [&](const char* what, DWORD code) {
    if (error) {
      char buf[256];
      std::snprintf(buf, sizeof buf, "%s（错误 %lu）", what, (unsigned long)code);
      *error = buf;
    }
    return false;
  };
  const std::string temp = path + ".part";
  HANDLE h = open_shared_file(temp);
  if (h == INVALID_HANDLE_VALUE) return fail("无法创建文件", GetLastError());
  bool ok = truncate_file(h);
  DWORD code = ok ? 0 : GetLastError();
  size_t at = 0;
  while (ok && at < data.size()) {
    // WriteFile takes a 32-bit length, so the data goes in pieces of at most 1 MiB: 2.5 MiB takes
    // three writes.
    DWORD chunk = (DWORD)std::min<size_t>(data.size() - at, 1u << 20), wrote = 0;
    ok = WriteFile(h, data.data() + at, chunk, &wrote, nullptr) && wrote == chunk;
    if (!ok) code = GetLastError();
    at += wrote;
  }
  if (!CloseHandle(h) && ok) {
    ok = false;
    code = GetLastError();
  }
  if (ok && !MoveFileEx(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    ok = false;
    code = GetLastError();
  }
  if (!ok) {
    DeleteFile(temp.c_str());
    return fail("文件写入失败", code);
  }
  return true;
}

}  // namespace launcher
