// The resource tables of loaded modules and the calls that find resources in them.
#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kr/gbk.h"
#include "res_internal.h"
#include "win/module.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace kr::res {
namespace {

// The layout krrc writes (version 1).
struct RawEntry {
  uint32_t typeId;
  const char* typeName;
  uint32_t nameId;
  const char* name;
  uint32_t lang;
  const void* data;
  uint32_t size;
};

// A table whose icon and cursor images were moved to other ids keeps its own copy of the
// rows and of the group directories that name them; the module's data stay untouched.
struct Renumbered {
  std::vector<RawEntry> entries;
  std::vector<std::vector<uint8_t>> groups;
};

struct Table {
  const void* anchor;
  const RawEntry* entries;
  uint32_t count;
  std::string modulePath;  // canonical path of the object holding the table
  std::shared_ptr<const Renumbered> renumbered;  // held so the rows outlive moves of the list
};

std::mutex g_mu;
std::vector<Table>& Tables() {
  static auto* t = new std::vector<Table>;
  return *t;
}

constexpr uint32_t kRtCursorId = 1, kRtIconId = 3, kRtGroupCursorId = 12, kRtGroupIconId = 14;

bool IsImage(const RawEntry& e) { return !e.typeName && !e.name && (e.typeId == kRtIconId || e.typeId == kRtCursorId); }
bool IsGroup(const RawEntry& e) {
  return !e.typeName && (e.typeId == kRtGroupIconId || e.typeId == kRtGroupCursorId);
}

// krrc numbers the images behind icon and cursor groups from 1 in every script, and a
// module is built from several scripts, each registering a table of its own. So that an
// image id names one image in the module (a group finds its own images, and so does code
// that reads a group and looks its images up by id), the images of a table registered
// after others of its module move past the highest image id those already hold, and its
// groups are rewritten to match. Called with g_mu held; nullptr when nothing moves.
std::shared_ptr<const Renumbered> RenumberImages(const std::string& path, const RawEntry* entries, uint32_t count) {
  uint32_t taken = 0;
  for (const Table& tab : Tables()) {
    if (tab.modulePath != path) continue;
    for (uint32_t i = 0; i < tab.count; ++i)
      if (IsImage(tab.entries[i])) taken = std::max(taken, tab.entries[i].nameId);
  }
  uint32_t highest = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (IsImage(entries[i])) highest = std::max(highest, entries[i].nameId);
  // A group names its images with 16 bits: a module that would run past them keeps the
  // script's numbers rather than name images that are not there.
  if (taken == 0 || highest == 0 || taken + highest > 0xFFFF) return nullptr;
  auto r = std::make_shared<Renumbered>();
  r->entries.assign(entries, entries + count);
  for (RawEntry& e : r->entries) {
    if (IsImage(e)) {
      e.nameId += taken;
      continue;
    }
    if (!IsGroup(e) || e.size < 6) continue;
    const auto* p = static_cast<const uint8_t*>(e.data);
    uint32_t n = (uint32_t)p[4] | ((uint32_t)p[5] << 8);
    if (6 + (size_t)n * 14 > e.size) continue;  // not a directory krrc wrote; left as it is
    std::vector<uint8_t> g(p, p + e.size);
    for (uint32_t k = 0; k < n; ++k) {
      uint8_t* id = g.data() + 6 + (size_t)k * 14 + 12;
      uint32_t v = (uint32_t)id[0] | ((uint32_t)id[1] << 8);
      v += taken;
      id[0] = (uint8_t)v;
      id[1] = (uint8_t)(v >> 8);
    }
    r->groups.push_back(std::move(g));
    e.data = r->groups.back().data();
  }
  return r;
}

std::string Canonical(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

std::string ExePath() {
  static const std::string p = Canonical("/proc/self/exe");
  return p;
}

std::string ModulePath(HMODULE module) {
  if (!module || module == GetModuleHandleA(nullptr)) return ExePath();
  std::string p = kr::ModuleNativePath(module);
  return p.empty() ? std::string() : Canonical(p);
}

bool AsciiEqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = (char)(x - 32);
    if (y >= 'a' && y <= 'z') y = (char)(y - 32);
    if (x != y) return false;
  }
  return *a == *b;
}

// A name as asked for: a number (MAKEINTRESOURCE or "#123") or a text.
struct Key {
  bool isId = true;
  uint32_t id = 0;
  const char* text = nullptr;
};

Key KeyOf(LPCSTR s) {
  Key k;
  if (IS_INTRESOURCE(s)) {
    k.id = (uint32_t)(uintptr_t)s;
    return k;
  }
  if (s[0] == '#') {
    k.id = (uint32_t)std::strtoul(s + 1, nullptr, 10);
    return k;
  }
  k.isId = false;
  k.text = s;
  return k;
}

bool Matches(const Key& k, uint32_t id, const char* name) {
  if (k.isId) return !name && id == k.id;
  return name && AsciiEqualNoCase(name, k.text);
}

}  // namespace

const Entry* FindEntry(HMODULE module, LPCSTR type, LPCSTR name, int lang) {
  if (!type || !name) return nullptr;
  std::string path = ModulePath(module);
  if (path.empty()) return nullptr;
  Key t = KeyOf(type), n = KeyOf(name);
  std::lock_guard<std::mutex> lock(g_mu);
  const RawEntry* first = nullptr;
  const RawEntry* neutral = nullptr;
  for (const Table& tab : Tables()) {
    if (tab.modulePath != path) continue;
    for (uint32_t i = 0; i < tab.count; ++i) {
      const RawEntry& e = tab.entries[i];
      if (!Matches(t, e.typeId, e.typeName) || !Matches(n, e.nameId, e.name)) continue;
      if (lang < 0 || (int)e.lang == lang) return reinterpret_cast<const Entry*>(&e);
      if (!neutral && (e.lang & 0x3FF) == 0) neutral = &e;
      if (!first) first = &e;
    }
  }
  const RawEntry* e = neutral ? neutral : first;
  return reinterpret_cast<const Entry*>(e);
}

const void* EntryData(const Entry* e) { return reinterpret_cast<const RawEntry*>(e)->data; }
DWORD EntrySize(const Entry* e) { return reinterpret_cast<const RawEntry*>(e)->size; }

bool Find(HMODULE module, LPCSTR type, LPCSTR name, const void** data, DWORD* size) {
  const Entry* e = FindEntry(module, type, name, -1);
  if (!e) return false;
  if (data) *data = EntryData(e);
  if (size) *size = EntrySize(e);
  return true;
}

int TableCount(HMODULE module) {
  std::string path = ModulePath(module);
  std::lock_guard<std::mutex> lock(g_mu);
  int n = 0;
  for (const Table& t : Tables()) n += t.modulePath == path;
  return n;
}

}  // namespace kr::res

extern "C" {

__attribute__((visibility("default"))) void kr_RegisterResourceTable(const void* anchor, const void* entries,
                                                                     uint32_t count, uint32_t version) {
  if (version != 1 || !anchor) return;
  // The object that holds the table: the main program's link map has an empty name.
  Dl_info info{};
  struct link_map* map = nullptr;
  std::string path;
  if (dladdr1(anchor, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) && map && map->l_name &&
      *map->l_name)
    path = kr::res::Canonical(map->l_name);
  else
    path = kr::res::ExePath();
  const auto* rows = static_cast<const kr::res::RawEntry*>(entries);
  std::lock_guard<std::mutex> lock(kr::res::g_mu);
  auto renumbered = kr::res::RenumberImages(path, rows, count);
  if (renumbered) rows = renumbered->entries.data();
  kr::res::Tables().push_back({anchor, rows, count, path, std::move(renumbered)});
}

__attribute__((visibility("default"))) void kr_UnregisterResourceTable(const void* anchor) {
  std::lock_guard<std::mutex> lock(kr::res::g_mu);
  auto& t = kr::res::Tables();
  for (auto it = t.begin(); it != t.end(); ++it)
    if (it->anchor == anchor) {
      t.erase(it);
      return;
    }
}

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  const kr::res::Entry* e = kr::res::FindEntry(hModule, lpType, lpName, -1);
  SetLastError(e ? ERROR_SUCCESS : ERROR_RESOURCE_NAME_NOT_FOUND);
  return (HRSRC)e;
}

HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
  const kr::res::Entry* e = kr::res::FindEntry(hModule, lpType, lpName, wLanguage);
  SetLastError(e ? ERROR_SUCCESS : ERROR_RESOURCE_NAME_NOT_FOUND);
  return (HRSRC)e;
}

// The data stay where the module keeps them; the "global" handle is their address, as
// for Win32 resources.
HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) {
  if (!hResInfo) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return (HGLOBAL)kr::res::EntryData((const kr::res::Entry*)hResInfo);
}

LPVOID LockResource(HGLOBAL hResData) { return hResData; }

DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
  if (!hResInfo) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return kr::res::EntrySize((const kr::res::Entry*)hResInfo);
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

BOOL EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA fn, LONG_PTR lParam) {
  if (!fn || !lpType) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = kr::res::ModulePath(hModule);
  kr::res::Key t = kr::res::KeyOf(lpType);
  std::vector<std::pair<uint32_t, std::string>> names;
  {
    std::lock_guard<std::mutex> lock(kr::res::g_mu);
    for (const auto& tab : kr::res::Tables()) {
      if (tab.modulePath != path) continue;
      for (uint32_t i = 0; i < tab.count; ++i)
        if (kr::res::Matches(t, tab.entries[i].typeId, tab.entries[i].typeName))
          names.push_back({tab.entries[i].nameId, tab.entries[i].name ? tab.entries[i].name : ""});
    }
  }
  if (names.empty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  for (auto& [id, name] : names)
    if (!fn(hModule, lpType, name.empty() ? MAKEINTRESOURCE(id) : name.data(), lParam)) break;
  return TRUE;
}

int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A module built from several scripts may hold one bundle of sixteen strings in each:
  // the string is taken from the first of them that has it.
  std::vector<std::pair<const uint8_t*, DWORD>> blocks;
  {
    std::string path = kr::res::ModulePath(hInstance);
    const uint32_t bundle = (uID >> 4) + 1;
    std::lock_guard<std::mutex> lock(kr::res::g_mu);
    for (const auto& tab : kr::res::Tables()) {
      if (path.empty() || tab.modulePath != path) continue;
      for (uint32_t i = 0; i < tab.count; ++i) {
        const auto& e = tab.entries[i];
        if (e.typeId == (uint32_t)(uintptr_t)RT_STRING && !e.typeName && e.nameId == bundle && !e.name)
          blocks.push_back({static_cast<const uint8_t*>(e.data), e.size});
      }
    }
  }
  if (blocks.empty()) {
    if (cchBufferMax > 0) lpBuffer[0] = '\0';
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // Sixteen counted UTF-16 strings; a block that ends early holds no further strings.
  const char16_t* text = nullptr;
  uint32_t len = 0;
  for (const auto& [data, size] : blocks) {
    const uint8_t* p = data;
    const uint8_t* end = p + size;
    for (UINT i = 0; i <= (uID & 15); ++i) {
      if (end - p < 2) break;
      uint32_t n = (uint32_t)p[0] | ((uint32_t)p[1] << 8);
      p += 2;
      if ((size_t)(end - p) < (size_t)n * 2) break;
      if (i == (uID & 15) && n > 0) {
        text = reinterpret_cast<const char16_t*>(p);
        len = n;
      }
      p += (size_t)n * 2;
    }
    if (text) break;
  }
  if (cchBufferMax == 0) {
    *reinterpret_cast<const char16_t**>(lpBuffer) = text;
    return text ? (int)len : 0;
  }
  if (cchBufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string w;
  if (text) {
    w.resize(len);
    std::memcpy(w.data(), text, (size_t)len * 2);
  }
  std::string g = kr::Utf16ToGbk(w);
  size_t room = (size_t)cchBufferMax - 1, n = 0;
  while (n < g.size()) {
    size_t c = kr::GbkCharLen(g.data() + n, g.data() + g.size());
    if (n + c > room) break;
    n += c;
  }
  std::memcpy(lpBuffer, g.data(), n);
  lpBuffer[n] = '\0';
  if (!text) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return (int)n;
}

}  // extern "C"
