// The registry store: one text file per root, parsed when it changed on disk, edited in
// memory and written back atomically under an exclusive lock on every change.
#include "win/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kr/gbk.h"
#include "kr/handle_table.h"
#include "kr/paths.h"

namespace {

// Serves a registry-style API from four in-memory trees, one per predefined root. A handle
// resolves to a hive index plus a folded path, never to a node. Each operation on a key then goes
// through WithKey, which takes the process mutex and the file lock, reloads the tree if the file's
// stamp differs, walks to the node and runs the caller's lambda. Lambdas that alter the tree set a
// flag, and the whole tree is then written out before the locks are dropped. The trees and their
// cached stamps are shared state that may be touched only while the mutex is held.
struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;
};

// Children are owned through unique_ptr, so erasing a map entry frees the whole subtree. The map
// key is the folded name used for lookup, while the name field keeps the spelling that enumeration
// returns and Write stores.
struct Node {
  std::string name;                                     // as first created
  std::map<std::string, std::unique_ptr<Node>> children;  // by folded name: enumeration order
  std::vector<Value> values;                            // creation order
  // Linear and case-insensitive. The pointer goes into the vector, so it is invalid after any
  // insertion or erase in values.
  Value* FindValue(const std::string& n) {
    for (auto& v : values)
      if (kr::EqualNoCaseGbk(v.name, n)) return &v;
    return nullptr;
  }
};

// One root's tree with the stamp of the file it was read from. The inode, size and mtime mean
// something only while cached is true.
struct Hive {
  const char* tag;
  std::unique_ptr<Node> root = std::make_unique<Node>();
  bool cached = false;
  // Remembered alongside the stamp, so an unchanged bad file keeps failing without being parsed
  // again.
  bool corrupt = false;
  ino_t ino = 0;
  off_t size = -1;
  timespec mtime{};
};

// The order matters: Predefined turns a root handle into an index here, so 0x80000002 selects
// entry 2, HKLM.
Hive g_hives[4] = {{"HKCR"}, {"HKCU"}, {"HKLM"}, {"HKU"}};
std::mutex g_mu;  // one operation at a time in this process; the file lock orders processes

// Names a key by path because Load can replace the whole tree between two calls, which would leave
// a stored Node pointer dangling.
struct KeyRef {
  int hive;
  std::vector<std::string> path;  // folded names from the root
  REGSAM sam;
};

kr::HandleTable<KeyRef>& Keys() {
  static kr::HandleTable<KeyRef> table(0x1000);
  return table;
}

std::string HivePath(const Hive& h) { return kr::UserConfigFolder() + "registry-" + h.tag + ".txt"; }

// --- escaping -----------------------------------------------------------------------

std::string Escape(const std::string& s) {
  // A lone % stands for the empty name. It cannot clash with a real percent sign, which is written
  // as %25.
  if (s.empty()) return "%";
  std::string r;
  for (unsigned char c : s) {
    // Space, newline and backslash separate fields, lines and path parts in the file, so none may
    // appear raw in a name: "Run Once" becomes "Run%20Once". The test is per byte, so a GBK trail
    // byte of 0x5C is escaped too and Parse can split a path on backslashes without cutting a
    // character in half.
    if (c < 0x21 || c == '%' || c == 0x7F || c == '\\') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      r += buf;
    } else {
      r += (char)c;
    }
  }
  return r;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reverses Escape and returns false on malformed input, in which case out may hold a partial
// result.
bool Unescape(const std::string& s, std::string* out) {
  out->clear();
  if (s == "%") return true;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = (unsigned char)s[i];
    if (c < 0x21 || c == 0x7F) return false;  // written escaped, so not ours
    if (c != '%') {
      *out += s[i];
      continue;
    }
    // Both hex digits must be present. In "%4A" they give 4 * 16 + 10 = 74, the letter J.
    if (i + 2 >= s.size()) return false;
    int hi = Hex(s[i + 1]), lo = Hex(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += (char)(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Keeps empty parts and returns at least one, so "a\n" split on newline gives "a" and "". Parse
// relies on that last empty part to see that the file ends in a newline.
std::vector<std::string> SplitOn(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t pos = 0;
  for (;;) {
    size_t e = s.find(sep, pos);
    parts.push_back(s.substr(pos, e == std::string::npos ? std::string::npos : e - pos));
    if (e == std::string::npos) break;
    pos = e + 1;
  }
  return parts;
}

// --- file ---------------------------------------------------------------------------

bool Parse(const std::string& text, Node* root) {
  if (text.empty()) return true;  // a file just created by hand holds nothing to lose
  std::vector<std::string> lines = SplitOn(text, '\n');
  // The header, the END line and the final newline must all be there, so a file cut short is
  // rejected instead of being read as a smaller tree. The smallest valid file, "KRREG 1\nEND\n",
  // splits into exactly three parts.
  if (lines.size() < 3 || lines[0] != "KRREG 1" || !lines.back().empty() || lines[lines.size() - 2] != "END")
    return false;
  Node* cur = nullptr;
  // Starts after the header and stops before END and the empty last part.
  for (size_t i = 1; i + 2 < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.size() < 2 || l[1] != ' ') return false;
    std::vector<std::string> f = SplitOn(l.substr(2), ' ');
    // A K line selects the node that the following V lines belong to, creating any missing node on
    // its path. A V line before the first K line is rejected because cur is still null.
    if (l[0] == 'K' && f.size() == 1) {
      cur = root;
      if (f[0] == "%") continue;
      for (auto& part : SplitOn(f[0], '\\')) {
        std::string name;
        if (!Unescape(part, &name) || name.empty()) return false;
        auto& child = cur->children[kr::FoldCaseGbk(name)];
        // A node that already exists keeps its first spelling. Write puts a parent's line before
        // its children's, so each name normally comes from the key's own line.
        if (!child) {
          child = std::make_unique<Node>();
          child->name = name;
        }
        cur = child.get();
      }
    } else if (l[0] == 'V' && f.size() == 3 && cur) {
      Value v;
      if (!Unescape(f[0], &v.name)) return false;
      char* end = nullptr;
      unsigned long type = std::strtoul(f[1].c_str(), &end, 10);
      // Rejects an empty field, trailing characters and numbers that would be cut off by the cast
      // to DWORD.
      if (f[1].empty() || *end || type > 0xFFFFFFFFul) return false;
      v.type = (DWORD)type;
      // A dash marks empty data; anything else must be whole pairs of hex digits.
      if (f[2] != "-") {
        if (f[2].size() % 2) return false;
        for (size_t k = 0; k < f[2].size(); k += 2) {
          int hi = Hex(f[2][k]), lo = Hex(f[2][k + 1]);
          if (hi < 0 || lo < 0) return false;
          v.data += (char)(hi * 16 + lo);
        }
      }
      // Names are unique within a key regardless of case, which FindValue and the set and delete
      // calls depend on.
      if (cur->FindValue(v.name)) return false;
      cur->values.push_back(std::move(v));
    } else {
      return false;
    }
  }
  return true;
}

// Emits a node before its children, depth first. The path argument is already escaped, so the
// backslashes in it are only separators.
void Write(const Node& n, const std::string& path, std::string* out) {
  // A key without values still gets its K line, or it would vanish on the next load. The root is
  // written as "K %" and only when it has values, since it exists anyway.
  if (!path.empty() || !n.values.empty()) *out += "K " + (path.empty() ? std::string("%") : path) + "\n";
  static const char digits[] = "0123456789ABCDEF";
  for (auto& v : n.values) {
    *out += "V " + Escape(v.name) + " " + std::to_string(v.type) + " ";
    if (v.data.empty()) *out += "-";
    for (unsigned char c : v.data) {
      *out += digits[c >> 4];
      *out += digits[c & 15];
    }
    *out += "\n";
  }
  for (auto& [folded, child] : n.children)
    Write(*child, path.empty() ? Escape(child->name) : path + "\\" + Escape(child->name), out);
}

// Holds a flock for the lifetime of the object. The lock sits on a separate .lock file because the
// data file is replaced on save, and a lock on the replaced file would not hold back a process
// that opens the new one.
class FileLock {
 public:
  FileLock(const Hive& h, bool exclusive) {
    fd_ = open((kr::UserConfigFolder() + "registry-" + h.tag + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
      while (flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
      }
  }
  ~FileLock() {
    // Closing the descriptor also releases the flock, as it is not duplicated here.
    if (fd_ >= 0) close(fd_);
  }

 private:
  int fd_ = -1;
};

// Brings the tree in line with the file. The caller must hold g_mu and the file lock, and must not
// keep Node pointers from before the call, since the tree may be replaced.
LSTATUS Load(Hive& h) {
  std::string file = HivePath(h);
  struct stat st;
  // A file that cannot be found counts as an empty hive, and whatever was in memory is dropped.
  // Size -1 matches no real file, so one that appears later is sure to be read.
  if (stat(file.c_str(), &st) != 0) {
    h.root = std::make_unique<Node>();
    h.cached = true;
    h.corrupt = false;
    h.size = -1;
    return ERROR_SUCCESS;
  }
  // Inode, size and mtime down to the nanosecond must all match before the parsed tree is reused.
  if (h.cached && h.size == st.st_size && h.ino == st.st_ino && h.mtime.tv_sec == st.st_mtim.tv_sec &&
      h.mtime.tv_nsec == st.st_mtim.tv_nsec)
    return h.corrupt ? ERROR_REGISTRY_CORRUPT : ERROR_SUCCESS;
  FILE* f = std::fopen(file.c_str(), "rb");
  // The hive is left as it was, so the next call tries the file again.
  if (!f) return ERROR_CANTREAD;
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  auto root = std::make_unique<Node>();
  // Parsing goes into a fresh tree, so a failure halfway leaves no partial keys behind. While the
  // file stays corrupt, Load returns an error and WithKey stops before any operation could save
  // over it.
  h.corrupt = !Parse(text, root.get());
  h.root = h.corrupt ? std::make_unique<Node>() : std::move(root);
  h.cached = true;
  h.ino = st.st_ino;
  h.size = st.st_size;
  h.mtime = st.st_mtim;
  return h.corrupt ? ERROR_REGISTRY_CORRUPT : ERROR_SUCCESS;
}

// Rewrites the whole hive, so the cost of a change grows with the size of the tree, not of the
// change. Needs the exclusive file lock.
LSTATUS Save(Hive& h) {
  std::string text = "KRREG 1\n";
  Write(*h.root, "", &text);
  text += "END\n";
  std::string file = HivePath(h);
  DWORD err = 0;
  if (!kr::WriteFileAtomically(file, text, &err)) {
    h.cached = false;  // memory is ahead of the file: read it again next time
    return (LSTATUS)err;
  }
  struct stat st;
  // Takes the stamp of the file just written, still under the lock, so the next Load recognises it
  // and skips parsing. If stat fails, the cache is dropped and the file is read again.
  if (stat(file.c_str(), &st) == 0) {
    h.ino = st.st_ino;
    h.size = st.st_size;
    h.mtime = st.st_mtim;
  } else {
    h.cached = false;
  }
  return ERROR_SUCCESS;
}

// --- keys ---------------------------------------------------------------------------

bool Predefined(HKEY k, int* hive) {
  uintptr_t v = (uintptr_t)k;
  // The four root handles are consecutive, so the offset from 0x80000000 is the index into
  // g_hives.
  if (v >= 0x80000000u && v <= 0x80000003u) {
    *hive = (int)(v - 0x80000000u);
    return true;
  }
  return false;
}

// Gives the caller its own copy of the reference, so the operation does not depend on the handle
// staying open. Predefined roots are not in the table and get an empty path with full access.
LSTATUS RefOf(HKEY k, KeyRef* out) {
  int hive;
  if (Predefined(k, &hive)) {
    *out = KeyRef{hive, {}, KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  uintptr_t v = (uintptr_t)k;
  // The range check comes before the cast to 32 bits; without it a value such as 0x100001000 would
  // be truncated to 0x1000 and could match another handle.
  auto ref = v && v < 0x80000000u ? Keys().Get((uint32_t)v) : nullptr;
  if (!ref) return ERROR_INVALID_HANDLE;
  *out = *ref;
  return ERROR_SUCCESS;
}

// All bits in need must have been requested when the handle was made, unless it was opened with
// MAXIMUM_ALLOWED, which passes every check.
bool Allowed(const KeyRef& r, REGSAM need) {
  return (r.sam & MAXIMUM_ALLOWED) || (r.sam & need) == need;
}

// Expects folded names, as the children map is keyed by them. An empty path returns the starting
// node, and a missing part returns null.
Node* Walk(Node* n, const std::vector<std::string>& path) {
  for (auto& p : path) {
    auto it = n->children.find(p);
    if (it == n->children.end()) return nullptr;
    n = it->second.get();
  }
  return n;
}

// Empty parts are dropped, so "\\A\\\\B\\" as a C literal gives A and B. Null or an empty string
// gives no parts, which callers take as the key itself. The parts keep their spelling and must be
// folded before a lookup.
std::vector<std::string> SplitSubKey(LPCSTR sub) {
  std::vector<std::string> parts;
  if (!sub) return parts;
  std::string cur;
  for (size_t i = 0; sub[i]; ++i) {
    // A GBK trail byte can be 0x5C, the same as a backslash, so both bytes of a character are
    // taken together. The check on the next byte keeps a lone lead byte at the end from skipping
    // the terminator.
    if (kr::IsGbkLead((unsigned char)sub[i]) && sub[i + 1]) {
      cur += sub[i];
      cur += sub[++i];
    } else if (sub[i] == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += sub[i];
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Runs op on the key's node under the locks. op returns a status and sets changed when it
// modified the tree; a change is saved before the call returns.
template <class Op>
LSTATUS WithKey(HKEY hKey, bool write, Op op) {
  KeyRef ref;
  if (LSTATUS s = RefOf(hKey, &ref); s != ERROR_SUCCESS) return s;
  // The mutex comes first and, as locals are destroyed in reverse, is released last. It is not
  // recursive, so an op must not call a function here that goes through WithKey again.
  std::lock_guard<std::mutex> lock(g_mu);
  Hive& h = g_hives[ref.hive];
  FileLock fl(h, write);
  if (LSTATUS s = Load(h); s != ERROR_SUCCESS) return s;
  Node* n = Walk(h.root.get(), ref.path);
  // The handle is still in the table but its path no longer exists, for example after a delete by
  // another process. If the key is created again, the same handle works again.
  if (!n) return ERROR_KEY_DELETED;
  bool changed = false;
  LSTATUS s = op(ref, n, changed);
  if (changed) {
    LSTATUS w = Save(h);
    // A failed save overrides the status of op, so a caller is not told that an unsaved change
    // succeeded.
    if (w != ERROR_SUCCESS) return w;
  }
  return s;
}

// Builds the new path from the base key's path plus the folded parts. The hive index comes along
// with the copy of base, while the access mask is replaced by the requested one.
HKEY NewHandle(const KeyRef& base, const std::vector<std::string>& sub, REGSAM sam) {
  auto ref = std::make_shared<KeyRef>(base);
  for (auto& p : sub) ref->path.push_back(kr::FoldCaseGbk(p));
  ref->sam = sam;
  return (HKEY)(uintptr_t)Keys().Add(ref);
}

bool IsString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Copies a value's data: ERROR_MORE_DATA with the needed size when it does not fit. A
// string stored without its NUL gets one when there is room (not counted).
LSTATUS CopyData(const Value& v, LPBYTE data, LPDWORD cb) {
  // With neither buffer nor size the caller only wants to know that the value exists, or its type.
  if (!cb) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD need = (DWORD)v.data.size();
  if (!data) {
    *cb = need;
    return ERROR_SUCCESS;
  }
  // The size is reported and the buffer is left untouched, so the caller can allocate and ask
  // again.
  if (*cb < need) {
    *cb = need;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, v.data.data(), need);
  // For "abc" stored as REG_SZ in 3 bytes, a 4-byte buffer gets a NUL at index 3 and *cb becomes
  // 3. A 3-byte buffer also succeeds, but without a terminator.
  if (IsString(v.type) && *cb > need && (need == 0 || v.data.back() != '\0')) data[need] = 0;
  *cb = need;
  return ERROR_SUCCESS;
}

// On input *cch counts room for the NUL, on output it does not: "Run" needs 4 and returns 3. When
// the buffer is too small, *cch is left unchanged.
LSTATUS CopyName(const std::string& name, LPSTR buf, LPDWORD cch) {
  if (!buf || !cch) return ERROR_INVALID_PARAMETER;
  if (name.size() + 1 > *cch) return ERROR_MORE_DATA;
  std::memcpy(buf, name.c_str(), name.size() + 1);
  *cch = (DWORD)name.size();
  return ERROR_SUCCESS;
}

}  // namespace

extern "C" {

LSTATUS RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::vector<std::string> sub = SplitSubKey(lpSubKey);
  // Nothing is modified, so the shared file lock is enough. An empty subkey walks nowhere and
  // yields a second handle to the same key.
  return WithKey(hKey, false, [&](const KeyRef& ref, Node* n, bool&) -> LSTATUS {
    std::vector<std::string> folded;
    for (auto& p : sub) folded.push_back(kr::FoldCaseGbk(p));
    if (!Walk(n, folded)) return ERROR_FILE_NOT_FOUND;
    *phkResult = NewHandle(ref, sub, samDesired);
    return ERROR_SUCCESS;
  });
}

LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                       const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::vector<std::string> sub = SplitSubKey(lpSubKey);
  // Uses the exclusive lock even if the key turns out to exist, because the lookup and the
  // creation have to happen under one lock.
  return WithKey(hKey, true, [&](const KeyRef& ref, Node* n, bool& changed) -> LSTATUS {
    bool created = false;
    for (auto& p : sub) {
      // Indexing the map inserts a null entry for a missing name. It must be filled or erased
      // before leaving, as Write and Walk's callers dereference children without a check.
      auto& child = n->children[kr::FoldCaseGbk(p)];
      if (!child) {
        // The right is checked at the first missing part only; the parts below it lie inside a key
        // this call has just made. A refusal therefore comes before anything was created, and
        // erasing the null entry restores the tree.
        if (!Allowed(ref, KEY_CREATE_SUB_KEY) && !created) {
          n->children.erase(kr::FoldCaseGbk(p));
          return ERROR_ACCESS_DENIED;
        }
        child = std::make_unique<Node>();
        child->name = p;
        created = true;
      }
      n = child.get();
    }
    // Opening an existing path leaves this false and saves the rewrite of the file.
    changed = created;
    if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = NewHandle(ref, sub, samDesired);
    return ERROR_SUCCESS;
  });
}

LSTATUS RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegOpenKeyEx(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

LSTATUS RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, 0, MAXIMUM_ALLOWED, nullptr, phkResult, nullptr);
}

LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  // A null name means the key's unnamed value, stored under the empty string.
  std::string name = lpValueName ? lpValueName : "";
  return WithKey(hKey, false, [&](const KeyRef& ref, Node* n, bool&) -> LSTATUS {
    if (!Allowed(ref, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    Value* v = n->FindValue(name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    // Set before the copy, so the type is known even when CopyData returns ERROR_MORE_DATA.
    if (lpType) *lpType = v->type;
    return CopyData(*v, lpData, lpcbData);
  });
}

LSTATUS RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  std::string name = lpValueName ? lpValueName : "";
  // Copied with an explicit length, so embedded NULs survive, as REG_MULTI_SZ and binary data
  // need.
  std::string data = lpData ? std::string((const char*)lpData, cbData) : std::string();
  return WithKey(hKey, true, [&](const KeyRef& ref, Node* n, bool& changed) -> LSTATUS {
    if (!Allowed(ref, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    Value* v = n->FindValue(name);
    // Writing back identical data does not touch the file.
    if (v && v->type == dwType && v->data == data) return ERROR_SUCCESS;
    if (!v) {
      n->values.push_back(Value{name, dwType, {}});
      // Fetched after push_back, since the insertion may have moved the elements. An existing
      // value is instead updated in place and keeps its position and the spelling of its name.
      v = &n->values.back();
    }
    v->type = dwType;
    v->data = std::move(data);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> sub = SplitSubKey(lpSubKey);
  return WithKey(hKey, true, [&](const KeyRef& ref, Node* n, bool& changed) -> LSTATUS {
    // Nodes have no link to their parent, so the full path from the root is rebuilt to find the
    // map that owns the key. With an empty subkey the last part is the handle's own key, which is
    // then the one deleted.
    std::vector<std::string> full = ref.path;
    for (auto& p : sub) full.push_back(kr::FoldCaseGbk(p));
    if (full.empty()) return ERROR_ACCESS_DENIED;  // a root stays
    std::vector<std::string> parentPath(full.begin(), full.end() - 1);
    (void)n;
    Node* parent = Walk(g_hives[ref.hive].root.get(), parentPath);
    if (!parent) return ERROR_FILE_NOT_FOUND;
    auto it = parent->children.find(full.back());
    if (it == parent->children.end()) return ERROR_FILE_NOT_FOUND;
    // Only a key without subkeys can be removed; its values go with it.
    if (!it->second->children.empty()) return ERROR_ACCESS_DENIED;
    parent->children.erase(it);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
  std::string name = lpValueName ? lpValueName : "";
  return WithKey(hKey, true, [&](const KeyRef& ref, Node* n, bool& changed) -> LSTATUS {
    if (!Allowed(ref, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    for (auto it = n->values.begin(); it != n->values.end(); ++it)
      if (kr::EqualNoCaseGbk(it->name, name)) {
        // Later values move down one index, so a caller that deletes while enumerating must not
        // advance past the gap. Returning at once also avoids using the invalidated iterator.
        n->values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
      }
    return ERROR_FILE_NOT_FOUND;
  });
}

LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                     LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  return WithKey(hKey, false, [&](const KeyRef& ref, Node* n, bool&) -> LSTATUS {
    if (!Allowed(ref, KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    // The index counts in folded-name order, so creating or deleting keys between calls can shift
    // what it refers to.
    if (dwIndex >= n->children.size()) return ERROR_NO_MORE_ITEMS;
    auto it = n->children.begin();
    std::advance(it, dwIndex);
    if (LSTATUS s = CopyName(it->second->name, lpName, lpcchName); s != ERROR_SUCCESS) return s;
    if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = '\0';
    // Keys here have no class, so an empty one is reported; the write time is likewise zero.
    if (lpcchClass) *lpcchClass = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                     LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  return WithKey(hKey, false, [&](const KeyRef& ref, Node* n, bool&) -> LSTATUS {
    if (!Allowed(ref, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (dwIndex >= n->values.size()) return ERROR_NO_MORE_ITEMS;
    // Values are numbered in creation order, unlike subkeys.
    const Value& v = n->values[dwIndex];
    // The name is copied first, so if it does not fit, the type and data are not written.
    if (LSTATUS s = CopyName(v.name, lpValueName, lpcchValueName); s != ERROR_SUCCESS) return s;
    if (lpType) *lpType = v.type;
    return CopyData(v, lpData, lpcbData);
  });
}

LSTATUS RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                        LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                        LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                        PFILETIME lpftLastWriteTime) {
  return WithKey(hKey, false, [&](const KeyRef&, Node* n, bool&) -> LSTATUS {
    DWORD maxKey = 0, maxName = 0, maxData = 0;
    // Lengths are in bytes without the NUL, so a buffer for CopyName needs one more: a longest
    // name of 8 calls for 9.
    for (auto& [f, c] : n->children) maxKey = std::max<DWORD>(maxKey, (DWORD)c->name.size());
    for (auto& v : n->values) {
      maxName = std::max<DWORD>(maxName, (DWORD)v.name.size());
      maxData = std::max<DWORD>(maxData, (DWORD)v.data.size());
    }
    if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = '\0';
    if (lpcchClass) *lpcchClass = 0;
    if (lpcSubKeys) *lpcSubKeys = (DWORD)n->children.size();
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxKey;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = (DWORD)n->values.size();
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}

LSTATUS RegCloseKey(HKEY hKey) {
  int hive;
  // Root handles are never in the table, so closing one succeeds and does nothing.
  if (Predefined(hKey, &hive)) return ERROR_SUCCESS;
  uintptr_t v = (uintptr_t)hKey;
  // Removes only the table entry. The key stays in the tree, and neither the mutex nor the file
  // lock is taken.
  if (!v || v >= 0x80000000u || !Keys().Remove((uint32_t)v)) return ERROR_INVALID_HANDLE;
  return ERROR_SUCCESS;
}

LSTATUS RegFlushKey(HKEY hKey) {
  KeyRef ref;
  return RefOf(hKey, &ref);  // every change is on disk when its call returns
}

}  // extern "C"
