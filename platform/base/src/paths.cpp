// Windows-style names on the native file system, the program and user folders, the
// process environment, and the path helpers of the C runtime and the shell library.
#include "kr/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "kr/gbk.h"
#include "win/fileapi.h"
#include "file_internal.h"

extern char** environ;

namespace kr {
namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// Splits a name at its separators, stepping over GBK characters whole.
std::vector<std::string> SplitComponents(const std::string& s) {
  // Empty components are kept here, so "a//b/" gives "a", "", "b" and "". The push step in
  // ResolvePath drops the empty ones, which is why it has to look for a trailing separator by
  // itself.
  std::vector<std::string> parts;
  std::string cur;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only a lead byte with a valid second byte makes a character: a '/' or '.' after a
    // stray lead byte is what the file system sees, so it must be what this split sees.
    if (GbkCharLen(s.data() + i, s.data() + s.size()) == 2) {
      cur += s[i];
      cur += s[++i];
    } else if (IsSep(s[i])) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += s[i];
    }
  }
  parts.push_back(cur);
  return parts;
}

// Index of the last separator of s (GBK-aware), or npos.
size_t LastSep(const char* s, size_t len) {
  // The scan has to run forward from the start. The second byte of a GBK character can have the
  // value of '\', and only by stepping over whole characters from the front can that byte be told
  // from a real separator.
  size_t last = std::string::npos;
  for (size_t i = 0; i < len; ++i) {
    if (GbkCharLen(s + i, s + len) == 2) {
      ++i;
      continue;
    }
    if (IsSep(s[i])) last = i;
  }
  return last;
}

// The len > 0 test is needed: for an empty string LastSep returns npos, and len - 1 wraps round to
// the same value, so the comparison alone would answer true.
bool EndsWithSep(const char* s, size_t len) { return len > 0 && LastSep(s, len) == len - 1; }

void SetErr(DWORD* error, DWORD e) {
  if (error) *error = e;
}

std::string CurrentDir() {
  std::string buf(PATH_MAX, '\0');
  if (!getcwd(buf.data(), buf.size())) return "/";
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

// The entry of folder dir whose name equals name without ASCII case, or "".
std::string FindNoCase(const std::string& dir, const std::string& name) {
  // ResolvePath builds its path from an empty string, so an empty dir stands for the root. A
  // folder that can't be opened gives "", the same answer as no match.
  DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return {};
  std::vector<std::string> hits;
  while (dirent* e = readdir(d)) {
    if (EqualNoCaseGbk(e->d_name, name)) hits.emplace_back(e->d_name);
  }
  closedir(d);
  if (hits.empty()) return {};
  std::sort(hits.begin(), hits.end());  // several spellings: the same pick every time
  return hits.front();
}

std::string ExeFileName() {
  static const std::string name = [] {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
  }();
  return name;
}

// Guards both hook variables below. Users copy the hook under the lock and call it after the lock
// is released, so a hook may call the setters itself without a deadlock.
std::mutex g_hookMu;
BeforeRenameHook g_beforeRename = nullptr;
ModuleHooks g_moduleHooks;

// Used only as a marker that handles are compared with; nothing here reads memory through it.
const HMODULE kExeModule = (HMODULE)(uintptr_t)0x400000;

// Copies s into buf of size chars. Returns the length on success; when it does not fit,
// returns the size needed including the NUL (the GetCurrentDirectory family's rule).
DWORD CopyOutOrNeed(const std::string& s, LPSTR buf, DWORD size) {
  // The two kinds of result can't be confused: a copy returns less than size, a refusal returns
  // more than size when there is a buffer. For "abc", size 4 copies and returns 3, while size 3
  // writes nothing and returns 4.
  if (!buf || size < s.size() + 1) return (DWORD)s.size() + 1;
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return (DWORD)s.size();
}

}  // namespace

// Two-byte characters must match byte for byte, because their second byte may have the value of an
// ASCII letter and folding it would make different characters equal. The length check comes first
// so that indexing b by a's positions stays in range.
bool EqualNoCaseGbk(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
    if (IsGbkLead(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

// Folds only ASCII letters, and steps over the byte after a lead byte so that a second byte in the
// range 'a' to 'z' is not turned into another character. The length does not change.
std::string FoldCaseGbk(const std::string& s) {
  std::string r = s;
  for (size_t i = 0; i < r.size(); ++i) {
    unsigned char c = (unsigned char)r[i];
    if (IsGbkLead(c) && i + 1 < r.size()) {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') r[i] = (char)(c - 'a' + 'A');
  }
  return r;
}

// Turns a Windows-style name into an absolute native path. The "." and ".." parts are removed as
// text before the disk is consulted, then each remaining part is matched to an existing entry,
// first exactly and then without case. With current folder /home, "Docs\..\A.TXT" becomes
// /home/a.txt if only a.txt exists there. The file itself need not exist. Both native and error
// may be null.
bool ResolvePath(const char* winPath, std::string* native, DWORD* error) {
  if (!winPath || !*winPath) {
    SetErr(error, ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::string s(winPath);
  // Any mix of two leading separators counts as a network name, so "//x" is refused just like
  // "\\x".
  if (s.size() >= 2 && IsSep(s[0]) && IsSep(s[1])) {
    SetErr(error, ERROR_BAD_NETPATH);
    return false;
  }
  if (s.size() >= 2 && std::isalpha((unsigned char)s[0]) && s[1] == ':') {
    SetErr(error, ERROR_INVALID_NAME);
    return false;
  }
  // Remembered now because the split and push below lose it, and the result has to end in '/' when
  // the given name ended in a separator.
  const bool trailing = EndsWithSep(s.c_str(), s.size());
  std::vector<std::string> parts;
  auto push = [&parts](const std::string& p) {
    if (p.empty() || p == ".") return;
    if (p == "..") {
      // At the root ".." has nothing to remove and is ignored, so "/../a" is "/a".
      if (!parts.empty()) parts.pop_back();
      return;
    }
    parts.push_back(p);
  };
  if (!IsSep(s[0]))
    for (auto& p : SplitComponents(CurrentDir())) push(p);
  for (auto& p : SplitComponents(s)) push(p);

  std::string cur;
  bool exists = true;
  struct stat st;
  for (auto& p : parts) {
    std::string cand = cur + "/" + p;
    // The exact spelling wins, so the folder is listed only when it is absent. lstat makes a link
    // count as present even if its target is gone. After the first part with no match, the rest
    // are appended as written without further lookups, which lets names of files still to be
    // created pass through.
    if (exists && lstat(cand.c_str(), &st) != 0) {
      std::string hit = FindNoCase(cur, p);
      if (hit.empty()) {
        exists = false;
      } else {
        cand = cur + "/" + hit;
      }
    }
    cur = std::move(cand);
  }
  // No parts left means the root. It already is a separator, so the trailing one is added only in
  // the other case.
  if (cur.empty()) cur = "/";
  else if (trailing) cur += '/';
  if (native) *native = std::move(cur);
  SetErr(error, ERROR_SUCCESS);
  return true;
}

// Worked out once, on the first call; a later change of KR_HOME has no effect. The result ends in
// '/', so callers can append a file name directly, and if the link can't be read it is "/".
const std::string& ProgramFolder() {
  static const std::string folder = [] {
    std::string f;
    if (const char* h = std::getenv("KR_HOME"); h && *h) {
      f = h;
    } else {
      std::error_code ec;
      f = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    }
    if (f.empty() || f.back() != '/') f += '/';
    return f;
  }();
  return folder;
}

// f must not be empty, since its last character is read. A failure to create the folder is not
// reported here; it shows when the caller opens something inside.
static std::string EnsureFolder(std::string f) {
  std::error_code ec;
  std::filesystem::create_directories(f, ec);
  if (f.back() != '/') f += '/';
  return f;
}

// The environment is read at each call, unlike in ProgramFolder, so a changed variable takes
// effect at once.
std::string UserConfigFolder() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return EnsureFolder(std::string(x) + "/kr-suite");
  const char* home = std::getenv("HOME");
  return EnsureFolder(std::string(home ? home : "/tmp") + "/.config/kr-suite");
}

// The lock files of named objects live here, so processes share those objects only if they arrive
// at the same folder. The fallback carries the user id to keep users apart in the common /tmp.
std::string RuntimeFolder() {
  if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) return EnsureFolder(std::string(x) + "/kr-suite");
  return EnsureFolder("/tmp/kr-suite-" + std::to_string(getuid()));
}

// Replaces the earlier hook; a null hook turns the step off. A write that has already copied the
// old hook still calls that one.
void SetBeforeRenameHook(BeforeRenameHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMu);
  g_beforeRename = hook;
}

void SetModuleHooks(const ModuleHooks& hooks) {
  std::lock_guard<std::mutex> lock(g_hookMu);
  g_moduleHooks = hooks;
}

namespace {

// The writer's pid when name is one of WriteFileAtomically's temporary files, else 0.
pid_t TemporaryFileOwner(const char* name) {
  // Accepts a dot, a non-empty base name, ".tmp", the pid, '_' and a decimal counter, which must
  // stay in step with the name built in WriteFileAtomically. The last ".tmp" is the one that
  // counts, because the base may contain another: ".a.tmp.tmp123_4" gives 123.
  if (name[0] != '.') return 0;
  const char* tmp = nullptr;
  for (const char* p = strstr(name + 1, ".tmp"); p; p = strstr(p + 1, ".tmp")) tmp = p;
  if (!tmp || tmp == name + 1) return 0;
  const char* p = tmp + 4;
  // The digit loop stops once pid reaches INT_MAX / 10, so the largest value it can build is
  // 2147483639, which still fits an int. A longer number leaves a digit where '_' is expected and
  // the name is rejected.
  long pid = 0;
  const char* digits = p;
  while (*p >= '0' && *p <= '9' && pid < INT_MAX / 10) pid = pid * 10 + (*p++ - '0');
  if (p == digits || *p != '_' || !p[1]) return 0;
  for (++p; *p; ++p)
    if (*p < '0' || *p > '9') return 0;
  return (pid_t)pid;
}

// Signal 0 delivers nothing and only checks the pid. EPERM means the process exists but belongs to
// another user, so it counts as running.
bool ProcessRuns(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

int RemoveStale(const std::string& folder, bool recursive, int depth) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  // Subfolders are collected first and visited after closedir, so only one folder is open at a
  // time however deep the tree is.
  std::vector<std::string> subfolders;
  int removed = 0;
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (dirent* e = readdir(dir)) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    const std::string path = base + e->d_name;
    struct stat st;
    // lstat keeps links from being followed: a link to a folder is neither entered nor removed.
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (recursive) subfolders.push_back(path);
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    const pid_t owner = TemporaryFileOwner(e->d_name);
    // The owner test comes first because 0 means "not a temporary file", and kill with pid 0 would
    // address the caller's own process group. Files of a running writer stay, as it may be about
    // to rename them.
    if (owner > 0 && !ProcessRuns(owner) && unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  // The starting folder is depth 0, so folders down to depth 32 are cleaned and deeper ones are
  // left alone.
  if (depth < 32)
    for (const std::string& sub : subfolders) removed += RemoveStale(sub, recursive, depth + 1);
  return removed;
}

}  // namespace

int RemoveStaleTemporaryFiles(const std::string& nativeFolder, bool recursive) {
  return RemoveStale(nativeFolder, recursive, 0);
}

// Writes the data to a hidden file beside the target, flushes it, then renames it over the target,
// so readers see either the old content or the new and not a part of it. The temporary file sits
// in the same folder because rename can't cross file systems. For /d/a.txt, pid 812 and counter 0
// it is /d/.a.txt.tmp812_0; pid and counter keep processes and threads apart.
bool WriteFileAtomically(const std::string& native, const std::string& data, DWORD* error) {
  static std::atomic<unsigned> counter{0};
  size_t slash = native.rfind('/');
  std::string dir = slash == std::string::npos ? "." : native.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? native : native.substr(slash + 1);
  std::string tmp = dir + "." + base + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  mode_t mode = 0666 & ~0u;
  struct stat st;
  bool had = stat(native.c_str(), &st) == 0;
  if (had) mode = st.st_mode & 07777;
  // While replacing a file, the new one is open to its owner only until the old mode is put on it
  // below. A new file gets the usual 0666 less the umask.
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, had ? 0600 : 0666);
  if (fd < 0) {
    int e = errno;
    SetErr(error, e == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(e));
    return false;
  }
  // The error code comes in as an argument because close and unlink may change errno before it is
  // translated.
  auto fail = [&](int e) {
    close(fd);
    unlink(tmp.c_str());
    SetErr(error, Win32ErrorFromErrno(e));
    return false;
  };
  size_t off = 0;
  // write may take only part of the data or be interrupted by a signal, so the loop goes on from
  // the offset reached.
  while (off < data.size()) {
    ssize_t n = write(fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    off += (size_t)n;
  }
  if (had) {
    fchmod(fd, mode);
    detail::CarryCreationTime(native, fd);
  }
  // The data must be on disk before the rename; otherwise a crash could leave the final name on a
  // file whose content was not yet stored.
  if (fsync(fd) != 0) return fail(errno);
  close(fd);
  BeforeRenameHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMu);
    hook = g_beforeRename;
  }
  // A false from the hook ends the write before the rename, so the target keeps its old content.
  if (hook && !hook(tmp, native)) {
    SetErr(error, ERROR_WRITE_FAULT);
    return false;
  }
  if (rename(tmp.c_str(), native.c_str()) != 0) {
    int e = errno;
    unlink(tmp.c_str());
    SetErr(error, Win32ErrorFromErrno(e));
    return false;
  }
  SetErr(error, ERROR_SUCCESS);
  return true;
}

}  // namespace kr

using kr::GbkCharLen;
using kr::IsGbkLead;
using kr::IsSep;

extern "C" {

// A null handle or the program's own handle gives the program's file name; for others the module
// hook supplies it. The folder is ProgramFolder in both cases, so with KR_HOME set the path shows
// that folder and not where the binary really lies.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string name;
  if (hModule && hModule != kr::kExeModule) {
    kr::ModuleHooks hooks;
    {
      std::lock_guard<std::mutex> lock(kr::g_hookMu);
      hooks = kr::g_moduleHooks;
    }
    if (!hooks.fileName || !hooks.fileName(hModule, &name)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
  } else {
    name = kr::ExeFileName();
  }
  std::string full = kr::ProgramFolder() + name;
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A path that does not fit is cut and still terminated, and nSize is returned as the sign of it.
  // "/a/prog" with nSize 5 gives "/a/p" and returns 5.
  if (full.size() + 1 > nSize) {
    std::memcpy(lpFilename, full.data(), nSize - 1);
    lpFilename[nSize - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, full.c_str(), full.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return (DWORD)full.size();
}

HMODULE GetModuleHandle(LPCSTR lpModuleName) {
  if (!lpModuleName) return kr::kExeModule;
  std::string n(lpModuleName);
  std::string exe = kr::ExeFileName();
  // The name is accepted with ".exe" added as well, because the native program file may have no
  // extension while callers ask for the Windows name.
  if (kr::EqualNoCaseGbk(n, exe) || kr::EqualNoCaseGbk(n, exe + ".exe")) return kr::kExeModule;
  kr::ModuleHooks hooks;
  {
    std::lock_guard<std::mutex> lock(kr::g_hookMu);
    hooks = kr::g_moduleHooks;
  }
  if (hooks.handleByName)
    if (HMODULE h = hooks.handleByName(lpModuleName)) return h;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// The path returned is the native one, with '/' separators, and the file need not exist.
DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  std::string native;
  DWORD err;
  if (!kr::ResolvePath(lpFileName, &native, &err)) {
    SetLastError(err);
    return 0;
  }
  DWORD r = kr::CopyOutOrNeed(native, lpBuffer, nBufferLength);
  // The two are equal only when the path was copied, since a refusal returns the size plus one.
  // The file part then points into lpBuffer, or is null when the path ends in '/'. When the buffer
  // is too small, lpFilePart is left as it was.
  if (lpFilePart && lpBuffer && r == native.size()) {
    size_t slash = native.rfind('/');
    *lpFilePart = slash + 1 < native.size() ? lpBuffer + slash + 1 : nullptr;
  }
  return r;
}

DWORD GetLongPathName(LPCSTR lpszShortPath, LPSTR lpszLongPath, DWORD cchBuffer) {
  if (!lpszShortPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string given = lpszShortPath;  // the output may be the input's buffer
  std::string native;
  DWORD err;
  if (!kr::ResolvePath(given.c_str(), &native, &err)) {
    SetLastError(err);
    return 0;
  }
  struct stat st;
  if (stat(native.c_str(), &st) != 0) {
    // The search starts before the last character so that a trailing '/' is skipped: "/a/b/" gives
    // "/a". For "/b" the parent is empty, which stands for the root and counts as present.
    std::string parent = native.substr(0, native.find_last_of('/', native.size() > 1 ? native.size() - 2 : 0));
    bool folderThere = parent.empty() || (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    SetLastError(folderThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return 0;
  }
  SetLastError(ERROR_SUCCESS);
  // There are no short names to expand here, so the caller gets back the spelling it gave once the
  // file is known to exist.
  return kr::CopyOutOrNeed(given, lpszLongPath, cchBuffer);
}

DWORD GetLogicalDriveStrings(DWORD nBufferLength, LPSTR lpBuffer) {
  // There are no drive letters, in line with ResolvePath refusing them. The last error is set to
  // success so that the 0 does not read as a failure.
  if (lpBuffer && nBufferLength > 0) lpBuffer[0] = '\0';
  SetLastError(ERROR_SUCCESS);
  return 0;
}

DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer) {
  return kr::CopyOutOrNeed(kr::CurrentDir(), lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectory(LPCSTR lpPathName) {
  std::string native;
  DWORD err;
  if (!kr::ResolvePath(lpPathName, &native, &err)) {
    SetLastError(err);
    return FALSE;
  }
  // This moves the whole process, so it changes how ResolvePath reads relative names in every
  // thread.
  if (chdir(native.c_str()) != 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : errno == ENOTDIR ? ERROR_DIRECTORY
                                                                           : kr::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer) {
  const char* t = std::getenv("TMPDIR");
  std::string p = t && *t ? t : "/tmp";
  if (p.back() != '/') p += '/';
  return kr::CopyOutOrNeed(p, lpBuffer, nBufferLength);
}

// With a non-zero uUnique the name is only composed and no file is made; with zero, a free number
// is searched for and an empty file is created to reserve it. Folder "/tmp", prefix "abc" and
// number 0x1F give "/tmp/abc1F.TMP". The output buffer must have room for MAX_PATH characters.
UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string dir(lpPathName);
  if (!dir.empty() && !kr::EndsWithSep(dir.c_str(), dir.size())) dir += '/';
  std::string prefix = lpPrefixString ? std::string(lpPrefixString).substr(0, 3) : "";
  auto make = [&](UINT n) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", n & 0xFFFF);
    return dir + prefix + hex + ".TMP";
  };
  if (uUnique != 0) {
    std::string name = make(uUnique);
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    std::strcpy(lpTempFileName, name.c_str());
    return uUnique & 0xFFFF;
  }
  std::string nativeDir;
  DWORD err;
  if (!kr::ResolvePath(dir.empty() ? "." : dir.c_str(), &nativeDir, &err)) {
    SetLastError(err);
    return 0;
  }
  // Mixing in the pid and a counter spreads the starting points, so that processes and repeated
  // calls seldom run through the same taken names.
  UINT start = (UINT)((getpid() * 2654435761u + kr::CurrentDir().size()) & 0xFFFF);
  static std::atomic<unsigned> bump{0};
  start = (start + bump++) & 0xFFFF;
  for (UINT i = 0; i < 0x10000; ++i) {
    UINT n = ((start + i) & 0xFFFF);
    // 0 is the failure result, so it can't be handed out as a number.
    if (n == 0) continue;
    std::string name = make(n);
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    std::string native;
    kr::ResolvePath(name.c_str(), &native);
    // O_EXCL checks and creates in one step, so two processes can't both get the same name. Only
    // EEXIST leads on to the next number; another error would come back for each of them.
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      std::strcpy(lpTempFileName, name.c_str());
      return n;
    }
    if (errno != EEXIST) {
      SetLastError(errno == ENOENT ? ERROR_DIRECTORY : kr::Win32ErrorFromErrno(errno));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

// Windows looks environment names up without case; POSIX keeps exact names, so an
// exact match wins and a case-insensitive one is the fallback.
static const char* FindEnv(const char* name) {
  // The pointer returned leads into the environment itself and may become invalid when a variable
  // is changed, so callers copy the text at once.
  if (const char* v = std::getenv(name)) return v;
  size_t n = std::strlen(name);
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    // The length must match as well as the letters, or a search for "PATH" could stop at
    // "PATHEXT=".
    if (eq && (size_t)(eq - *e) == n && strncasecmp(*e, name, n) == 0) return eq + 1;
  }
  return nullptr;
}

DWORD GetEnvironmentVariable(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
  const char* v = lpName ? FindEnv(lpName) : nullptr;
  if (!v) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return kr::CopyOutOrNeed(v, lpBuffer, nSize);
}

BOOL SetEnvironmentVariable(LPCSTR lpName, LPCSTR lpValue) {
  if (!lpName || !*lpName || std::strchr(lpName, '=')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A null value removes the variable. Only the exact spelling is set or removed; a variable whose
  // name differs in case is a separate one.
  int rc = lpValue ? setenv(lpName, lpValue, 1) : unsetenv(lpName);
  if (rc != 0) {
    SetLastError(kr::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD ExpandEnvironmentStrings(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize) {
  if (!lpSrc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With only B set, to "x", "%A%B%" becomes "%Ax": A is unknown, so "%A" is copied and its
  // closing '%' opens B. "%%" stays as it is.
  std::string out;
  const char* p = lpSrc;
  while (*p) {
    if (*p == '%') {
      const char* end = std::strchr(p + 1, '%');
      if (end) {
        std::string name(p + 1, end);
        const char* v = name.empty() ? nullptr : FindEnv(name.c_str());
        if (v) {
          out += v;
          p = end + 1;
          continue;
        }
        // Unknown names stay as written; the closing '%' may open the next name.
        out.append(p, end);
        p = end;
        continue;
      }
    }
    out += *p++;
  }
  // The size includes the NUL and is returned whether or not the text was copied. A result greater
  // than nSize tells the caller that nothing was written.
  DWORD need = (DWORD)out.size() + 1;
  if (lpDst && nSize >= need) std::memcpy(lpDst, out.c_str(), need);
  return need;
}

BOOL GetComputerName(LPSTR lpBuffer, LPDWORD nSize) {
  if (!nSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The zero fill and the size less one keep the name terminated even if gethostname cuts it.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "localhost");
  std::string n(host);
  if (size_t dot = n.find('.'); dot != std::string::npos) n.resize(dot);
  if (n.size() > MAX_COMPUTERNAME_LENGTH) n.resize(MAX_COMPUTERNAME_LENGTH);
  for (char& c : n) c = (char)std::toupper((unsigned char)c);
  // The count includes the NUL when the buffer is too small but not on success: "host1.lan"
  // becomes "HOST1", which asks for 6 and then reports 5.
  if (!lpBuffer || *nSize < n.size() + 1) {
    *nSize = (DWORD)n.size() + 1;
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(lpBuffer, n.c_str(), n.size() + 1);
  *nSize = (DWORD)n.size();
  return TRUE;
}

BOOL GetUserName(LPSTR lpBuffer, LPDWORD pcbBuffer) {
  if (!pcbBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string n;
  // The account database comes first, then USER, then the numeric id, so a user without an account
  // entry still gets a name.
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_name) n = pw->pw_name;
  else if (const char* u = std::getenv("USER")) n = u;
  else n = std::to_string(getuid());
  // Unlike GetComputerName, the count includes the NUL on success too: "bob" reports 4 in both
  // cases.
  if (!lpBuffer || *pcbBuffer < n.size() + 1) {
    *pcbBuffer = (DWORD)n.size() + 1;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(lpBuffer, n.c_str(), n.size() + 1);
  *pcbBuffer = (DWORD)n.size() + 1;
  return TRUE;
}

// Each output may be null and is then skipped; longer parts are cut to their _MAX size. The folder
// keeps its last separator and the extension its dot: "a/b.tar.gz" gives "a/", "b.tar" and ".gz".
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  if (drive) *drive = '\0';
  if (!path) path = "";
  size_t len = std::strlen(path);
  size_t sep = kr::LastSep(path, len);
  size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  if (dir) {
    size_t n = std::min<size_t>(nameStart, _MAX_DIR - 1);
    std::memcpy(dir, path, n);
    dir[n] = '\0';
  }
  // The extension starts at the last '.' of the file name part.
  size_t dot = std::string::npos;
  for (size_t i = nameStart; i < len; ++i) {
    if (GbkCharLen(path + i, path + len) == 2) {
      ++i;
      continue;
    }
    if (path[i] == '.') dot = i;
  }
  // Without a dot the name runs to the end and the extension comes out empty.
  size_t nameEnd = dot == std::string::npos ? len : dot;
  if (fname) {
    size_t n = std::min<size_t>(nameEnd - nameStart, _MAX_FNAME - 1);
    std::memcpy(fname, path + nameStart, n);
    fname[n] = '\0';
  }
  if (ext) {
    size_t n = std::min<size_t>(len - nameEnd, _MAX_EXT - 1);
    std::memcpy(ext, path + nameEnd, n);
    ext[n] = '\0';
  }
}

void _makepath(char* path, const char* /*drive: none on this system*/, const char* dir, const char* fname,
               const char* ext) {
  if (!path) return;
  // The result is put together here before path is written, so path may be the same buffer as one
  // of the inputs.
  std::string r;
  if (dir && *dir) {
    r = dir;
    // A missing separator follows the style of the folder: '/' if it already holds one, otherwise
    // '\'. So "a\b", "c" and "txt" give "a\b\c.txt".
    if (!kr::EndsWithSep(r.c_str(), r.size())) r += r.find('/') != std::string::npos ? '/' : '\\';
  }
  if (fname) r += fname;
  if (ext && *ext) {
    if (*ext != '.') r += '.';
    r += ext;
  }
  if (r.size() >= _MAX_PATH) r.resize(_MAX_PATH - 1);
  std::memcpy(path, r.c_str(), r.size() + 1);
}

BOOL PathFileExists(LPCSTR pszPath) {
  std::string native;
  struct stat st;
  // stat follows links, so a link whose target is gone counts as not existing, although
  // ResolvePath accepts it.
  return pszPath && kr::ResolvePath(pszPath, &native) && stat(native.c_str(), &st) == 0;
}

BOOL PathIsDirectory(LPCSTR pszPath) {
  std::string native;
  struct stat st;
  // The true answer is the attribute bit and not TRUE, so callers must test for non-zero.
  if (pszPath && kr::ResolvePath(pszPath, &native) && stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return (BOOL)FILE_ATTRIBUTE_DIRECTORY;
  return FALSE;
}

// Cuts at the last separator: "a\b" becomes "a", and "a\b\" only loses its final separator. A bare
// name becomes empty, and a lone root is left as it is with FALSE.
BOOL PathRemoveFileSpec(LPSTR pszPath) {
  if (!pszPath || !*pszPath) return FALSE;
  size_t len = std::strlen(pszPath);
  size_t sep = kr::LastSep(pszPath, len);
  if (sep == std::string::npos) {
    pszPath[0] = '\0';
    return TRUE;
  }
  if (sep == 0) {  // "\name" keeps its root
    if (len == 1) return FALSE;
    pszPath[1] = '\0';
    return TRUE;
  }
  pszPath[sep] = '\0';
  return TRUE;
}

// Leading separators of pszMore are dropped, so it can't replace the path: "a/b" and "\c" give
// "a/b/c". The buffer must hold MAX_PATH characters; a longer result returns FALSE and leaves
// pszPath unchanged.
BOOL PathAppend(LPSTR pszPath, LPCSTR pszMore) {
  if (!pszPath || !pszMore) return FALSE;
  std::string r(pszPath);
  const char* more = pszMore;
  while (IsSep(*more)) ++more;
  if (!r.empty() && *more && !kr::EndsWithSep(r.c_str(), r.size()))
    r += r.find('/') != std::string::npos ? '/' : '\\';
  r += more;
  if (r.size() >= MAX_PATH) return FALSE;
  std::memcpy(pszPath, r.c_str(), r.size() + 1);
  return TRUE;
}

LPSTR PathFindFileName(LPCSTR pszPath) {
  if (!pszPath) return nullptr;
  size_t len = std::strlen(pszPath);
  // A trailing separator belongs to the last name: "a\dir\" gives "dir\".
  size_t scan = kr::EndsWithSep(pszPath, len) ? len - 1 : len;
  size_t sep = kr::LastSep(pszPath, scan);
  return (LPSTR)(sep == std::string::npos ? pszPath : pszPath + sep + 1);
}

LPSTR PathFindExtension(LPCSTR pszPath) {
  if (!pszPath) return nullptr;
  const char* name = PathFindFileName(pszPath);
  const char* dot = nullptr;
  size_t len = std::strlen(name);
  // A space or separator after a dot cancels it, so "a.b c" has no extension. The result then
  // points at the closing NUL and not to null, which lets PathRemoveExtension write through it
  // without a test.
  for (size_t i = 0; i < len; ++i) {
    if (GbkCharLen(name + i, name + len) == 2) {
      ++i;
      continue;
    }
    if (name[i] == '.') dot = name + i;
    else if (name[i] == ' ' || IsSep(name[i])) dot = nullptr;
  }
  return (LPSTR)(dot ? dot : name + len);
}

void PathRemoveExtension(LPSTR pszPath) {
  if (pszPath) *PathFindExtension(pszPath) = '\0';
}

LPSTR PathAddBackslash(LPSTR pszPath) {
  if (!pszPath) return nullptr;
  size_t len = std::strlen(pszPath);
  if (len > 0 && kr::EndsWithSep(pszPath, len)) return pszPath + len;
  // Both the added separator and the NUL must fit into MAX_PATH. On success the pointer returned
  // is at the closing NUL, where the caller can go on appending.
  if (len + 2 > MAX_PATH) return nullptr;
  pszPath[len] = std::strchr(pszPath, '/') ? '/' : '\\';
  pszPath[len + 1] = '\0';
  return pszPath + len + 1;
}

}  // extern "C"
