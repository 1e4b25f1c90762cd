// Finding files by a Win32 wildcard pattern: the matching of names, GBK-aware and without
// case, and the find handles that hand the matches out in a stable order.
#include "win/fileapi.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kr/gbk.h"
#include "kr/handle_table.h"
#include "kr/paths.h"
#include "file_internal.h"
#include "fileapi_internal.h"

namespace {

using kr::detail::AttributesOf;
using kr::detail::CreationOfPath;
using kr::detail::IsSep;
using kr::detail::Resolve;
using kr::detail::ToFileTime;

// FindFirstFile does the whole search in one go: it splits its argument into folder and pattern,
// reads the folder, keeps the names MatchName accepts, fills a record from stat for them, sorts
// the records and stores them in a FindObject. The handle stands for that snapshot, so files
// created or removed later do not change what FindNextFile hands out. FindNextFile walks the
// stored list by the object's index, and FindClose gives the handle back.
class FindObject : public kr::KernelObject {
 public:
  const char* TypeName() const override { return "Find"; }
  std::vector<WIN32_FIND_DATAA> entries;
  size_t next = 0;
};

// One character of a GBK string: 1 or 2 bytes.
size_t CharLen(const std::string& s, size_t i) {
  // A lead byte at the very end has no partner and counts as one byte, so stepping by this length
  // cannot run past the string.
  return kr::IsGbkLead((unsigned char)s[i]) && i + 1 < s.size() ? 2 : 1;
}

// Two-byte characters must agree exactly. Their second byte can fall in the range of ASCII
// letters, and folding its case would make two different characters equal.
bool SameChar(const std::string& a, size_t i, size_t la, const std::string& b, size_t j, size_t lb) {
  if (la != lb) return false;
  if (la == 2) return a[i] == b[j] && a[i + 1] == b[j + 1];
  unsigned char x = (unsigned char)a[i], y = (unsigned char)b[j];
  return std::tolower(x) == std::tolower(y);
}

// Walks pattern and name side by side from pi and ni, a whole character at a time, and recurses
// for what follows a '*'.
bool WildMatch(const std::string& p, size_t pi, const std::string& n, size_t ni) {
  while (pi < p.size()) {
    if (p[pi] == '*') {
      while (pi < p.size() && p[pi] == '*') ++pi;
      if (pi == p.size()) return true;
      // Tries the rest of the pattern at each character boundary, the end of the name included.
      // For "a*c" on "abc" the 'c' fails at k = 1 and matches at k = 2.
      for (size_t k = ni; k <= n.size(); k += (k < n.size() ? CharLen(n, k) : 1))
        if (WildMatch(p, pi, n, k)) return true;
      return false;
    }
    if (ni >= n.size()) return false;
    size_t ln = CharLen(n, ni);
    if (p[pi] == '?') {
      ++pi;
      ni += ln;
      continue;
    }
    size_t lp = CharLen(p, pi);
    if (!SameChar(p, pi, lp, n, ni, ln)) return false;
    pi += lp;
    ni += ln;
  }
  return ni == n.size();
}

// Windows' matching of the name part: "*.*" is everything, a trailing ".*" or "." also
// matches names without an extension.
bool MatchName(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  if (WildMatch(pattern, 0, name, 0)) return true;
  // Without this condition "*." would shrink to "*" below and match "a.txt" too.
  bool noDot = name.find('.') == std::string::npos;
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 && noDot)
    return WildMatch(pattern.substr(0, pattern.size() - 2), 0, name, 0);
  if (pattern.size() >= 1 && pattern.back() == '.' && noDot)
    return WildMatch(pattern.substr(0, pattern.size() - 1), 0, name, 0);
  return false;
}

std::string Folded(const std::string& s) { return kr::FoldCaseGbk(s); }

}  // namespace

extern "C" {

HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpData) {
  if (!lpFileName || !lpData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string search(lpFileName);
  size_t last = std::string::npos;
  for (size_t i = 0; i < search.size(); ++i) {
    // The second byte of a GBK character can be 0x5C, the backslash, so it is skipped and not
    // taken for a separator.
    if (kr::IsGbkLead((unsigned char)search[i]) && i + 1 < search.size()) {
      ++i;
      continue;
    }
    if (IsSep(search[i])) last = i;
  }
  // The separator stays with the folder, so that "\*.txt" searches "\" and not an empty path.
  // "data\*.txt" gives "data\" and "*.txt".
  std::string dirPart = last == std::string::npos ? "." : search.substr(0, last + 1);
  std::string pattern = last == std::string::npos ? search : search.substr(last + 1);
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string dir;
  if (!Resolve(dirPart.c_str(), &dir)) return INVALID_HANDLE_VALUE;
  DIR* d = opendir(dir.c_str());
  if (!d) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : kr::Win32ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  if (dir.back() != '/') dir += '/';
  auto obj = std::make_shared<FindObject>();
  bool isRoot = dir == "/";
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (isRoot && (name == "." || name == "..")) continue;
    // The name and its terminator must fit cFileName, which the memcpy below relies on. Longer
    // names are left out of the results.
    if (name.size() >= MAX_PATH || !MatchName(pattern, name)) continue;
    struct stat st;
    // A link whose target is gone is still listed, with the data of the link itself. An entry that
    // fails both calls, such as one deleted meanwhile, is skipped.
    if (stat((dir + name).c_str(), &st) != 0 && lstat((dir + name).c_str(), &st) != 0) continue;
    WIN32_FIND_DATAA fd{};
    fd.dwFileAttributes = AttributesOf(st);
    fd.ftCreationTime = CreationOfPath(dir + name, st);
    fd.ftLastAccessTime = ToFileTime(st.st_atim);
    fd.ftLastWriteTime = ToFileTime(st.st_mtim);
    ULONGLONG size = S_ISDIR(st.st_mode) ? 0 : (ULONGLONG)st.st_size;
    // A size of 5368709120 bytes is split into high 1 and low 1073741824.
    fd.nFileSizeHigh = (DWORD)(size >> 32);
    fd.nFileSizeLow = (DWORD)size;
    std::memcpy(fd.cFileName, name.c_str(), name.size() + 1);
    obj->entries.push_back(fd);
  }
  closedir(d);
  // A stable order as NTFS gives it: "." and ".." first, then by name without case.
  auto rank = [](const char* n) { return std::strcmp(n, ".") == 0 ? 0 : std::strcmp(n, "..") == 0 ? 1 : 2; };
  std::sort(obj->entries.begin(), obj->entries.end(), [&](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    int ra = rank(a.cFileName), rb = rank(b.cFileName);
    if (ra != rb) return ra < rb;
    std::string fa = Folded(a.cFileName), fb = Folded(b.cFileName);
    // Names that differ in case alone are ordered by their bytes, "A.txt" before "a.txt", so the
    // order does not depend on readdir.
    return fa != fb ? fa < fb : std::strcmp(a.cFileName, b.cFileName) < 0;
  });
  if (obj->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *lpData = obj->entries[0];
  // Entry 0 has just been handed out, so FindNextFile goes on with entry 1.
  obj->next = 1;
  SetLastError(ERROR_SUCCESS);
  return kr::RegisterKernelObject(obj);
}

BOOL FindNextFile(HANDLE hFind, LPWIN32_FIND_DATAA lpData) {
  auto f = hFind == INVALID_HANDLE_VALUE ? nullptr : kr::LookupKernelObjectAs<FindObject>(hFind);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (f->next >= f->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  // A null lpData skips the entry: the index advances all the same.
  if (lpData) *lpData = f->entries[f->next];
  ++f->next;
  return TRUE;
}

BOOL FindClose(HANDLE hFind) {
  if (hFind == INVALID_HANDLE_VALUE || !kr::LookupKernelObjectAs<FindObject>(hFind)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  kr::ReleaseKernelHandle(hFind);
  return TRUE;
}

}  // extern "C"
