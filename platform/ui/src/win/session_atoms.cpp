// The table is a text file in the runtime folder, one "number name" line per atom,
// appended under an exclusive lock: every process reads it whole before adding, so two
// processes registering one name at once still agree on its number.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "kr/paths.h"
#include "win/winerror.h"
#include "win/winuser_atoms.h"

namespace {

constexpr UINT kFirstAtom = 0xC000;
constexpr UINT kLastAtom = 0xFFFF;

std::string Fold(const char* s) {
  std::string k(s);
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return k;
}

struct Cache {
  std::mutex mu;
  std::map<std::string, UINT> byName;  // folded name
  std::map<UINT, std::string> byNumber;
};
Cache& C() {
  static Cache c;
  return c;
}

// Reads every well-formed line; a torn last line (a writer killed mid-append) is
// ignored, and a number outside the range or seen before is skipped, so the table can
// never hand one number to two names.
void ParseTable(const std::string& text, Cache& c) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) break;
    std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    size_t sp = line.find(' ');
    if (sp == std::string::npos || sp == 0 || sp + 1 >= line.size()) continue;
    char* end = nullptr;
    unsigned long n = strtoul(line.c_str(), &end, 16);
    if (end != line.c_str() + sp || n < kFirstAtom || n > kLastAtom) continue;
    std::string name = line.substr(sp + 1);
    std::string key = Fold(name.c_str());
    if (c.byNumber.count((UINT)n) || c.byName.count(key)) continue;
    c.byName[key] = (UINT)n;
    c.byNumber[(UINT)n] = name;
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  if (lseek(fd, 0, SEEK_SET) < 0) return text;
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, (size_t)n);
  }
  return text;
}

UINT Register(const char* name) {
  if (!name || !*name || strchr(name, '\n')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Cache& c = C();
  std::lock_guard<std::mutex> lock(c.mu);
  std::string key = Fold(name);
  if (auto it = c.byName.find(key); it != c.byName.end()) return it->second;

  std::string path = kr::RuntimeFolder() + "atoms";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetLastError(kr::Win32ErrorFromErrno(errno));
    return 0;
  }
  flock(fd, LOCK_EX);
  std::string text = ReadAll(fd);
  ParseTable(text, c);
  UINT result = 0;
  if (auto it = c.byName.find(key); it != c.byName.end()) {
    result = it->second;
  } else {
    UINT next = c.byNumber.empty() ? kFirstAtom : c.byNumber.rbegin()->first + 1;
    if (next > kLastAtom) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } else {
      char head[16];
      snprintf(head, sizeof head, "%04X ", next);
      // A torn line left by a killed writer must not swallow this one.
      std::string line = (!text.empty() && text.back() != '\n' ? "\n" : "") + std::string(head) + name + "\n";
      lseek(fd, 0, SEEK_END);
      if (write(fd, line.data(), line.size()) == (ssize_t)line.size()) {
        c.byName[key] = next;
        c.byNumber[next] = name;
        result = next;
      } else {
        SetLastError(ERROR_WRITE_FAULT);
      }
    }
  }
  flock(fd, LOCK_UN);
  close(fd);
  return result;
}

}  // namespace

extern "C" {
UINT RegisterWindowMessage(LPCSTR lpString) { return Register(lpString); }
UINT RegisterWindowMessageA(LPCSTR lpString) { return Register(lpString); }
UINT RegisterClipboardFormat(LPCSTR lpszFormat) { return Register(lpszFormat); }
UINT RegisterClipboardFormatA(LPCSTR lpszFormat) { return Register(lpszFormat); }

int GetClipboardFormatName(UINT format, LPSTR out, int cchMax) {
  if (!out || cchMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Cache& c = C();
  std::string name;
  {
    std::lock_guard<std::mutex> lock(c.mu);
    auto it = c.byNumber.find(format);
    if (it == c.byNumber.end()) {
      // Another process may have registered it: read the table once more.
      std::string path = kr::RuntimeFolder() + "atoms";
      int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        flock(fd, LOCK_SH);
        ParseTable(ReadAll(fd), c);
        flock(fd, LOCK_UN);
        close(fd);
      }
      it = c.byNumber.find(format);
    }
    if (it == c.byNumber.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      out[0] = 0;
      return 0;
    }
    name = it->second;
  }
  int n = (int)std::min<size_t>(name.size(), (size_t)cchMax - 1);
  memcpy(out, name.data(), (size_t)n);
  out[n] = 0;
  return n;
}
int GetClipboardFormatNameA(UINT format, LPSTR out, int cchMax) { return GetClipboardFormatName(format, out, cchMax); }
}
