// INI files: parsed into lines, edited line by line so that everything the edit does not
// touch is written back byte for byte. A parsed file is kept, with an index of its sections
// and keys, for as long as the file on disk is provably the one that was parsed: callers
// such as the page table ask for one key at a time, and parsing the whole file for each
// key made a read of a few hundred sections cost seconds.
#include "win/profileapi.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kr/gbk.h"
#include "kr/paths.h"
#include "kr/profile_scope.h"

namespace {

enum class Kind { Section, Key, Other };

struct Line {
  std::string raw;
  Kind kind = Kind::Other;
  std::string name;   // section or key name, trimmed
  std::string value;  // key value, trimmed, as written in the file
};

struct Doc {
  std::vector<Line> lines;
  std::string eol = "\r\n";
  bool exists = false;
};

const char* kBlanks = " \t\r\n\v\f";

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(kBlanks);
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

// Index of the last c in s outside double-byte characters.
size_t LastCharOf(std::string_view s, char c) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (kr::IsGbkLead((unsigned char)s[i]) && i + 1 < s.size()) {
      ++i;
      continue;
    }
    if (s[i] == c) last = i;
  }
  return last;
}

std::string_view TrimView(std::string_view s) {
  size_t b = s.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

Line ParseLine(std::string raw) {
  Line l;
  l.raw = std::move(raw);
  std::string_view t = TrimView(l.raw);
  if (!t.empty() && t[0] == '[') {
    l.kind = Kind::Section;
    size_t rb = LastCharOf(t, ']');
    l.name = std::string(TrimView(rb == std::string_view::npos ? t.substr(1) : t.substr(1, rb - 1)));
  } else if (!t.empty() && t[0] == ';') {
    l.kind = Kind::Other;
  } else if (size_t eq = t.find('='); eq != std::string_view::npos) {
    l.kind = Kind::Key;
    l.name = std::string(TrimView(t.substr(0, eq)));
    l.value = std::string(TrimView(t.substr(eq + 1)));
  }
  return l;
}

Doc Parse(const std::string& data) {
  Doc d;
  d.lines.reserve((size_t)std::count(data.begin(), data.end(), '\n') + 1);
  size_t nl = data.find('\n');
  if (nl != std::string::npos) d.eol = nl > 0 && data[nl - 1] == '\r' ? "\r\n" : "\n";
  size_t pos = 0;
  while (pos < data.size()) {
    size_t e = data.find('\n', pos);
    std::string line = data.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    d.lines.push_back(ParseLine(std::move(line)));
    if (e == std::string::npos) break;
    pos = e + 1;
  }
  return d;
}

std::string Serialize(const Doc& d) {
  std::string out;
  for (auto& l : d.lines) {
    out += l.raw;
    out += d.eol;
  }
  return out;
}

// The native form of an absolute name taken literally: its separators turned to '/'.
// Empty when the name is relative or has "." or ".." parts: their meaning depends on more
// than the name.
std::string LiteralPath(const std::string& name) {
  auto isSep = [](char c) { return c == '\\' || c == '/'; };
  if (name.empty() || !isSep(name[0]) || isSep(name.back())) return {};
  std::string out, part;
  auto flush = [&]() {
    if (part == "." || part == "..") return false;
    if (!part.empty()) out += "/" + part;
    part.clear();
    return true;
  };
  for (size_t i = 0; i < name.size(); ++i) {
    if (kr::IsGbkLead((unsigned char)name[i]) && i + 1 < name.size()) {
      part += name[i];
      part += name[++i];
    } else if (isSep(name[i])) {
      if (!flush()) return {};
    } else {
      part += name[i];
    }
  }
  return flush() ? out : std::string();
}

// Names whose every folder and file matched with its own spelling. Resolving such a name
// again gives the same path while that path exists, so its status alone is looked at; the
// page table asks for hundreds of keys of one file, and each resolution walks every folder.
class ResolvedNames {
 public:
  bool Find(const std::string& name, std::string* native) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = names_.find(name);
    if (it == names_.end()) return false;
    *native = it->second;
    return true;
  }
  void Store(const std::string& name, const std::string& native) {
    std::lock_guard<std::mutex> lock(mu_);
    if (names_.size() >= 256) names_.clear();
    names_[name] = native;
  }

 private:
  std::mutex mu_;
  std::unordered_map<std::string, std::string> names_;
};

ResolvedNames& TheResolvedNames() {
  static ResolvedNames* names = new ResolvedNames;
  return *names;
}

// The native file an INI name refers to, and its status when it is there. Names without a
// folder live in the user configuration folder.
struct Target {
  std::string native;
  bool present = false;
  struct stat st{};
};

// The statuses a ProfileReadScope of this thread holds, by the name the caller gave.
struct HeldTargets {
  int depth = 0;
  std::unordered_map<std::string, Target> byName;
};
thread_local HeldTargets g_held;

bool LookUpTarget(LPCSTR file, Target* t);

bool ProfileTarget(LPCSTR file, Target* t) {
  if (g_held.depth == 0) return LookUpTarget(file, t);
  const std::string given = file ? file : "win.ini";
  auto it = g_held.byName.find(given);
  if (it != g_held.byName.end()) {
    *t = it->second;
    return true;
  }
  if (!LookUpTarget(file, t)) return false;
  g_held.byName.emplace(given, *t);
  return true;
}

bool LookUpTarget(LPCSTR file, Target* t) {
  std::string name = file ? file : "win.ini";
  bool hasFolder = LastCharOf(name, '\\') != std::string::npos || LastCharOf(name, '/') != std::string::npos;
  if (!hasFolder) name = kr::UserConfigFolder() + name;
  if (TheResolvedNames().Find(name, &t->native) && stat(t->native.c_str(), &t->st) == 0) {
    t->present = true;
    return true;
  }
  DWORD err = 0;
  if (!kr::ResolvePath(name.c_str(), &t->native, &err)) {
    SetLastError(err);
    return false;
  }
  t->present = stat(t->native.c_str(), &t->st) == 0;
  if (t->present && t->native == LiteralPath(name)) TheResolvedNames().Store(name, t->native);
  return true;
}

// What identifies the content of a file without reading it: its inode, size and
// modification time, and its change time, which no tool can set back, so that a rewrite in
// place that restores the size and the modification time still shows.
struct Signature {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};

  static Signature Of(const struct stat& st) {
    return Signature{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  }
  bool operator==(const Signature& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

// A parsed file with its look-up index: the first section of each folded name, and the first
// key of each folded name within each section (as FindSection and FindKey would find them).
struct Parsed {
  Doc doc;
  std::unordered_map<std::string, int> sections;
  std::unordered_map<std::string, int> keys;  // section line (4 bytes) + folded key name

  static std::string KeyOf(int section, const std::string& key) {
    std::string k((const char*)&section, sizeof section);
    k += kr::FoldCaseGbk(key);
    return k;
  }
  explicit Parsed(Doc d) : doc(std::move(d)) {
    int section = -1;
    for (int i = 0; i < (int)doc.lines.size(); ++i) {
      const Line& l = doc.lines[i];
      if (l.kind == Kind::Section) {
        section = i;
        sections.emplace(kr::FoldCaseGbk(l.name), i);
      } else if (l.kind == Kind::Key && section >= 0) {
        keys.emplace(KeyOf(section, l.name), i);
      }
    }
  }
  int FindSection(const std::string& name) const {
    auto it = sections.find(kr::FoldCaseGbk(name));
    return it == sections.end() ? -1 : it->second;
  }
  int FindKey(int section, const std::string& key) const {
    auto it = keys.find(KeyOf(section, key));
    return it == keys.end() ? -1 : it->second;
  }
};

timespec Now() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

long long Nanos(const timespec& t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; }

// File times advance in ticks of the kernel's coarse clock. A file modified within a tick of
// the moment it was read could be modified again, same size and same times, after the read:
// its copy is not trusted until a read made well after its last modification.
constexpr long long kClockTickNs = 50LL * 1000 * 1000;

struct CacheEntry {
  Signature sig;
  bool trusted = false;
  std::shared_ptr<const Parsed> parsed;
  unsigned long long used = 0;
};

class Cache {
 public:
  std::shared_ptr<const Parsed> Find(const std::string& native, const Signature& sig) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = entries_.find(native);
    if (it == entries_.end() || !it->second.trusted || !(it->second.sig == sig)) return nullptr;
    it->second.used = ++clock_;
    return it->second.parsed;
  }
  void Store(const std::string& native, const Signature& sig, const timespec& readAt,
             std::shared_ptr<const Parsed> parsed) {
    std::lock_guard<std::mutex> lock(mu_);
    if (entries_.size() >= kMaxFiles && !entries_.count(native)) {
      auto oldest = entries_.begin();
      for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.used < oldest->second.used) oldest = it;
      entries_.erase(oldest);
    }
    CacheEntry& e = entries_[native];
    e.sig = sig;
    e.trusted = Nanos(sig.mtime) + kClockTickNs < Nanos(readAt);
    e.parsed = std::move(parsed);
    e.used = ++clock_;
  }
  void Forget(const std::string& native) {
    std::lock_guard<std::mutex> lock(mu_);
    entries_.erase(native);
  }

 private:
  static constexpr size_t kMaxFiles = 64;
  std::mutex mu_;
  std::unordered_map<std::string, CacheEntry> entries_;
  unsigned long long clock_ = 0;
};

Cache& TheCache() {
  static Cache* cache = new Cache;  // outlives every static that reads a profile at exit
  return *cache;
}

// The file as parsed: the kept copy while the file is the one it was made from, else a
// fresh parse (which is then kept). A missing file, or one that is no regular file, is an
// empty document that does not exist.
std::shared_ptr<const Parsed> LoadParsed(const Target& t) {
  const std::string& native = t.native;
  struct stat st = t.st;
  if (!t.present || !S_ISREG(st.st_mode)) {
    TheCache().Forget(native);
    return std::make_shared<const Parsed>(Doc{});
  }
  if (auto kept = TheCache().Find(native, Signature::Of(st))) return kept;
  timespec readAt = Now();
  // Read without touching the access time where the file allows it: a profile is read just
  // before most of its writes, and an access time written back then costs every write a
  // second inode update.
  int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
  FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (!f) {
    if (fd >= 0) close(fd);
    return std::make_shared<const Parsed>(Doc{});
  }
  // The signature of what is read, not of what was looked at a moment ago.
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return std::make_shared<const Parsed>(Doc{});
  }
  std::string data;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  std::fclose(f);
  Doc d = Parse(data);
  d.exists = true;
  auto parsed = std::make_shared<const Parsed>(std::move(d));
  TheCache().Store(native, Signature::Of(st), readAt, parsed);
  return parsed;
}

// The whole file as it is on disk; false when it cannot be opened or is no regular file.
bool ReadWhole(const std::string& native, std::string* data) {
  int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  data->assign((size_t)st.st_size, '\0');
  size_t got = 0;
  for (;;) {
    if (got == data->size()) data->resize(got + 65536);
    ssize_t n = read(fd, &(*data)[got], data->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += (size_t)n;
  }
  close(fd);
  data->resize(got);
  return true;
}

// The file as a writer edits it: the kept copy when there is a trusted one, else a plain parse
// into *own, neither indexed nor kept, since a write that changes the file forgets it at once.
std::shared_ptr<const Parsed> LoadForEdit(const Target& t, Doc* own) {
  if (!t.present || !S_ISREG(t.st.st_mode)) return LoadParsed(t);
  if (auto kept = TheCache().Find(t.native, Signature::Of(t.st))) return kept;
  *own = Doc{};
  std::string data;
  if (!ReadWhole(t.native, &data)) return nullptr;
  *own = Parse(data);
  own->exists = true;
  return nullptr;
}

// Writers of one file take turns across processes, so that two read-modify-write cycles
// never lose each other's change.
class WriteLock {
 public:
  explicit WriteLock(const std::string& native) {
    char name[64];
    std::snprintf(name, sizeof name, "ini-%016zx.lock", std::hash<std::string>{}(native));
    fd_ = open((kr::RuntimeFolder() + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~WriteLock() {
    if (fd_ >= 0) close(fd_);
  }

 private:
  int fd_ = -1;
};

int FindSection(const Doc& d, const std::string& name) {
  for (size_t i = 0; i < d.lines.size(); ++i)
    if (d.lines[i].kind == Kind::Section && kr::EqualNoCaseGbk(d.lines[i].name, name)) return (int)i;
  return -1;
}

int SectionEnd(const Doc& d, int sec) {
  size_t i = (size_t)sec + 1;
  while (i < d.lines.size() && d.lines[i].kind != Kind::Section) ++i;
  return (int)i;
}

int FindKey(const Doc& d, int sec, const std::string& key) {
  int end = SectionEnd(d, sec);
  for (int i = sec + 1; i < end; ++i)
    if (d.lines[i].kind == Kind::Key && kr::EqualNoCaseGbk(d.lines[i].name, key)) return i;
  return -1;
}

std::string Unquote(const std::string& v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

// Value copy: truncated to size-1 characters, returning size-1.
DWORD CopyValue(const std::string& s, LPSTR buf, DWORD size) {
  if (!buf || size == 0) return 0;
  size_t n = s.size() < size ? s.size() : size - 1;
  std::memcpy(buf, s.data(), n);
  buf[n] = '\0';
  return (DWORD)n;
}

// Double-NUL list: when it does not fit, the last string is cut and followed by two NULs,
// returning size-2.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buf, DWORD size) {
  if (!buf || size == 0) return 0;
  if (size == 1) {
    buf[0] = '\0';
    return 0;
  }
  size_t pos = 0;
  for (auto& it : items) {
    if (pos + it.size() + 2 > size) {
      // The previous name's NUL may already sit at size-2: then nothing of this one fits.
      size_t avail = pos < size - 2 ? size - 2 - pos : 0;
      std::memcpy(buf + pos, it.data(), avail < it.size() ? avail : it.size());
      buf[size - 2] = '\0';
      buf[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buf + pos, it.data(), it.size());
    pos += it.size();
    buf[pos++] = '\0';
  }
  buf[pos] = '\0';
  if (pos == 0) buf[1] = '\0';
  return (DWORD)pos;
}

std::optional<std::string> Lookup(const Parsed& p, LPCSTR section, LPCSTR key) {
  int s = p.FindSection(section);
  if (s < 0) return std::nullopt;
  int k = p.FindKey(s, key);
  if (k < 0) return std::nullopt;
  return Unquote(p.doc.lines[k].value);
}

bool SameText(const Doc& a, const Doc& b) {
  if (a.eol != b.eol || a.lines.size() != b.lines.size()) return false;
  for (size_t i = 0; i < a.lines.size(); ++i)
    if (a.lines[i].raw != b.lines[i].raw) return false;
  return true;
}

bool SaveText(const std::string& native, const std::string& data) {
  DWORD err = 0;
  bool saved = kr::WriteFileAtomically(native, data, &err);
  // A file this young is not trusted anyway; the next read parses what is there.
  TheCache().Forget(native);
  if (!saved) SetLastError(err);
  return saved;
}

Line MakeKeyLine(const std::string& name, const std::string& value) {
  return ParseLine(name + "=" + value);
}

void AppendSection(Doc& d, const std::string& name, std::vector<Line> body) {
  if (!d.lines.empty() && !TrimView(d.lines.back().raw).empty()) d.lines.push_back(Line{});
  d.lines.push_back(ParseLine("[" + name + "]"));
  for (auto& l : body) d.lines.push_back(std::move(l));
}

// Applies edit to the file under the writers' lock and saves it when it changed.
template <class Edit>
BOOL Modify(LPCSTR file, Edit edit) {
  g_held.byName.clear();  // what this thread writes, its next reads see
  Target t;
  if (!ProfileTarget(file, &t)) return FALSE;
  const std::string native = t.native;
  WriteLock lock(native);
  // The status again, now that no writer of this process or another is between.
  t.present = stat(native.c_str(), &t.st) == 0;
  Doc own;
  std::shared_ptr<const Parsed> kept = LoadForEdit(t, &own);
  if (kept) {
    // The kept copy stays as it is for its readers: the edit works on a copy.
    const Doc& before = kept->doc;
    Doc after = before;
    if (!edit(after)) return TRUE;  // nothing to change
    if (before.exists && SameText(before, after)) return TRUE;
    return SaveText(native, Serialize(after)) ? TRUE : FALSE;
  }
  // A fresh parse is this writer's own: edited in place, its text before kept to compare.
  const bool existed = own.exists;
  const std::string before = existed ? Serialize(own) : std::string();
  if (!edit(own)) return TRUE;
  std::string data = Serialize(own);
  if (existed && data == before) return TRUE;
  return SaveText(native, data) ? TRUE : FALSE;
}

// The lines of a file's text without their ends, and the end of line it uses, as Parse
// splits them.
struct TextLines {
  std::vector<std::string_view> lines;
  std::string eol = "\r\n";
};

TextLines SplitLines(std::string_view data) {
  TextLines t;
  size_t count = 1;
  for (size_t at = data.find('\n'); at != std::string_view::npos; at = data.find('\n', at + 1)) ++count;
  t.lines.reserve(count);
  size_t nl = data.find('\n');
  if (nl != std::string_view::npos) t.eol = nl > 0 && data[nl - 1] == '\r' ? "\r\n" : "\n";
  size_t pos = 0;
  while (pos < data.size()) {
    size_t e = data.find('\n', pos);
    std::string_view line = data.substr(pos, e == std::string_view::npos ? std::string_view::npos : e - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    t.lines.push_back(line);
    if (e == std::string_view::npos) break;
    pos = e + 1;
  }
  return t;
}

// Whether the line heads a section (as ParseLine tells), and its name.
bool IsSectionLine(std::string_view raw, std::string_view* name = nullptr) {
  std::string_view t = TrimView(raw);
  if (t.empty() || t[0] != '[') return false;
  if (name) {
    size_t rb = LastCharOf(t, ']');
    *name = TrimView(rb == std::string_view::npos ? t.substr(1) : t.substr(1, rb - 1));
  }
  return true;
}

// The text of the lines with the section's body replaced by body, the blank lines before the
// next section kept, or the section appended when there is none; *same tells whether the
// lines afterwards are the lines before. A scheme's section is rewritten whole on every save:
// splicing the text costs no parse of the file into lines and no copy of each line.
std::string WithSection(const std::vector<std::string_view>& lines, const std::string& eol,
                        const std::string& section, const std::vector<std::string_view>& body, bool* same) {
  size_t s = lines.size();
  for (size_t i = 0; i < lines.size() && s == lines.size(); ++i) {
    std::string_view name;
    if (IsSectionLine(lines[i], &name) && kr::EqualNoCaseGbk(std::string(name), section)) s = i;
  }
  size_t size = section.size() + 2 + 2 * eol.size();
  for (std::string_view l : lines) size += l.size() + eol.size();
  for (std::string_view l : body) size += l.size() + eol.size();
  std::string out;
  out.reserve(size);
  auto put = [&](std::string_view l) {
    out.append(l);
    out.append(eol);
  };
  if (s == lines.size()) {
    for (std::string_view l : lines) put(l);
    if (!lines.empty() && !TrimView(lines.back()).empty()) put({});
    out.append(1, '[').append(section).append(1, ']').append(eol);
    for (std::string_view l : body) put(l);
    *same = false;
    return out;
  }
  size_t end = s + 1;
  while (end < lines.size() && !IsSectionLine(lines[end])) ++end;
  while (end > s + 1 && TrimView(lines[end - 1]).empty()) --end;
  *same = end - (s + 1) == body.size() && std::equal(body.begin(), body.end(), lines.begin() + (long)s + 1);
  for (size_t i = 0; i <= s; ++i) put(lines[i]);
  for (std::string_view l : body) put(l);
  for (size_t i = end; i < lines.size(); ++i) put(lines[i]);
  return out;
}

// Whether text is the lines, each followed by the end of line.
bool TextIs(const std::string& text, const TextLines& t) {
  size_t at = 0;
  for (std::string_view l : t.lines) {
    if (text.compare(at, l.size(), l) != 0) return false;
    at += l.size();
    if (text.compare(at, t.eol.size(), t.eol) != 0) return false;
    at += t.eol.size();
  }
  return at == text.size();
}

// The section write under the writers' lock: the body replaces the section's, and the file is
// saved when its text changed, as Modify does for the line edits.
BOOL ReplaceSection(LPCSTR file, const std::string& section, const std::vector<std::string_view>& body) {
  g_held.byName.clear();  // what this thread writes, its next reads see
  Target t;
  if (!ProfileTarget(file, &t)) return FALSE;
  const std::string native = t.native;
  WriteLock lock(native);
  t.present = stat(native.c_str(), &t.st) == 0;
  std::shared_ptr<const Parsed> kept;
  std::string data;
  bool fresh = false;
  if (!t.present || !S_ISREG(t.st.st_mode)) kept = LoadParsed(t);
  else if (!(kept = TheCache().Find(native, Signature::Of(t.st)))) fresh = ReadWhole(native, &data);
  bool same = false;
  if (kept) {
    // The kept copy's lines, compared as lines (as Modify compares an edited copy).
    std::vector<std::string_view> lines;
    lines.reserve(kept->doc.lines.size());
    for (const Line& l : kept->doc.lines) lines.emplace_back(l.raw);
    std::string out = WithSection(lines, kept->doc.eol, section, body, &same);
    if (kept->doc.exists && same) return TRUE;
    return SaveText(native, out) ? TRUE : FALSE;
  }
  // A fresh read, compared as text (as Modify compares a fresh parse written out again).
  const TextLines before = SplitLines(data);
  std::string out = WithSection(before.lines, before.eol, section, body, &same);
  if (fresh && (same || TextIs(out, before))) return TRUE;
  return SaveText(native, out) ? TRUE : FALSE;
}

std::string Hex(const BYTE* p, UINT n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  BYTE sum = 0;
  for (UINT i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
    sum = (BYTE)(sum + p[i]);
  }
  s += digits[sum >> 4];
  s += digits[sum & 15];
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

extern "C" {

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                              DWORD nSize, LPCSTR lpFileName) {
  Target t;
  if (!lpReturnedString || nSize == 0) return 0;
  if (!ProfileTarget(lpFileName, &t)) {
    lpReturnedString[0] = '\0';
    return 0;
  }
  std::shared_ptr<const Parsed> parsed = LoadParsed(t);
  const Doc& d = parsed->doc;
  SetLastError(d.exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
  if (!lpAppName) {
    std::vector<std::string> names;
    for (auto& l : d.lines)
      if (l.kind == Kind::Section) names.push_back(l.name);
    return CopyList(names, lpReturnedString, nSize);
  }
  if (!lpKeyName) {
    std::vector<std::string> keys;
    int s = parsed->FindSection(lpAppName);
    if (s >= 0) {
      int end = SectionEnd(d, s);
      for (int i = s + 1; i < end; ++i)
        if (d.lines[i].kind == Kind::Key) keys.push_back(d.lines[i].name);
    }
    return CopyList(keys, lpReturnedString, nSize);
  }
  if (auto v = Lookup(*parsed, lpAppName, lpKeyName)) return CopyValue(*v, lpReturnedString, nSize);
  std::string def = lpDefault ? lpDefault : "";
  size_t e = def.find_last_not_of(" \t");
  def.resize(e == std::string::npos ? 0 : e + 1);
  return CopyValue(def, lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  Target t;
  if (!lpAppName || !lpKeyName || !ProfileTarget(lpFileName, &t)) return (UINT)nDefault;
  auto v = Lookup(*LoadParsed(t), lpAppName, lpKeyName);
  if (!v || v->empty()) return (UINT)nDefault;
  const char* p = v->c_str();
  bool neg = false;
  if (*p == '-' || *p == '+') neg = *p++ == '-';
  ULONGLONG n = 0;
  while (*p >= '0' && *p <= '9') n = n * 10 + (ULONGLONG)(*p++ - '0');
  return (UINT)(neg ? 0 - n : n);
}

DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  Target t;
  if (!lpReturnedString || nSize == 0) return 0;
  if (!lpAppName || !ProfileTarget(lpFileName, &t)) {
    lpReturnedString[0] = '\0';
    if (nSize > 1) lpReturnedString[1] = '\0';
    return 0;
  }
  std::shared_ptr<const Parsed> parsed = LoadParsed(t);
  const Doc& d = parsed->doc;
  std::vector<std::string> items;
  int s = parsed->FindSection(lpAppName);
  if (s >= 0) {
    int end = SectionEnd(d, s);
    for (int i = s + 1; i < end; ++i) {
      const Line& l = d.lines[i];
      if (l.kind == Kind::Key) {
        items.push_back(l.name + "=" + l.value);
      } else {
        // Lines without "=" are part of the section too; only blanks and comments are not.
        std::string t = Trim(l.raw);
        if (!t.empty() && t[0] != ';') items.push_back(std::move(t));
      }
    }
  }
  return CopyList(items, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

BOOL GetPrivateProfileStruct(LPCSTR lpszSection, LPCSTR lpszKey, LPVOID lpStruct, UINT uSizeStruct, LPCSTR szFile) {
  Target t;
  if (!lpszSection || !lpszKey || !ProfileTarget(szFile, &t)) return FALSE;
  auto v = Lookup(*LoadParsed(t), lpszSection, lpszKey);
  if (!v) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (v->size() != 2 * ((size_t)uSizeStruct + 1)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  std::vector<BYTE> bytes(uSizeStruct + 1);
  BYTE sum = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    int hi = HexDigit((*v)[2 * i]), lo = HexDigit((*v)[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    bytes[i] = (BYTE)(hi * 16 + lo);
    if (i < uSizeStruct) sum = (BYTE)(sum + bytes[i]);
  }
  if (sum != bytes[uSizeStruct]) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  if (lpStruct) std::memcpy(lpStruct, bytes.data(), uSizeStruct);
  return TRUE;
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName) {
    // "Flush the cache": the kept copies are never newer than the files.
    if (!lpKeyName && !lpString) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string section = lpAppName;
  return Modify(lpFileName, [&](Doc& d) {
    int s = FindSection(d, section);
    if (!lpKeyName) {
      if (s < 0) return false;
      d.lines.erase(d.lines.begin() + s, d.lines.begin() + SectionEnd(d, s));
      return true;
    }
    if (!lpString) {
      int k = s < 0 ? -1 : FindKey(d, s, lpKeyName);
      if (k < 0) return false;
      d.lines.erase(d.lines.begin() + k);
      return true;
    }
    if (s < 0) {
      std::vector<Line> body;
      body.push_back(MakeKeyLine(lpKeyName, lpString));
      AppendSection(d, section, std::move(body));
      return true;
    }
    if (int k = FindKey(d, s, lpKeyName); k >= 0) {
      if (d.lines[k].value == lpString) return false;
      d.lines[k] = MakeKeyLine(d.lines[k].name, lpString);
      return true;
    }
    // A new key goes after the last key of its section.
    int at = s + 1;
    for (int i = s + 1, end = SectionEnd(d, s); i < end; ++i)
      if (d.lines[i].kind == Kind::Key) at = i + 1;
    d.lines.insert(d.lines.begin() + at, MakeKeyLine(lpKeyName, lpString));
    return true;
  });
}

BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!lpString) return WritePrivateProfileString(lpAppName, nullptr, nullptr, lpFileName);
  std::vector<std::string_view> body;
  for (const char* p = lpString; *p; p += body.back().size() + 1) body.emplace_back(p);
  return ReplaceSection(lpFileName, lpAppName, body);
}

BOOL WritePrivateProfileStruct(LPCSTR lpszSection, LPCSTR lpszKey, LPVOID lpStruct, UINT uSizeStruct,
                               LPCSTR szFile) {
  if (!lpStruct) return WritePrivateProfileString(lpszSection, lpszKey, nullptr, szFile);
  return WritePrivateProfileString(lpszSection, lpszKey, Hex((const BYTE*)lpStruct, uSizeStruct).c_str(), szFile);
}

DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize) {
  return GetPrivateProfileString(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, "win.ini");
}

UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault) {
  return GetPrivateProfileInt(lpAppName, lpKeyName, nDefault, "win.ini");
}

BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
  return WritePrivateProfileString(lpAppName, lpKeyName, lpString, "win.ini");
}

}  // extern "C"

namespace kr {

ProfileReadScope::ProfileReadScope() { ++g_held.depth; }

ProfileReadScope::~ProfileReadScope() {
  if (--g_held.depth == 0) g_held.byName.clear();
}

}  // namespace kr
