// The resource tables of loaded modules and the calls that find resources in them.
#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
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

struct Table {
  const void* anchor;
  const RawEntry* entries;
  uint32_t count;
  std::string modulePath;  // canonical path of the object holding the table
};

std::mutex g_mu;
std::vector<Table>& Tables() {
  static auto* t = new std::vector<Table>;
  return *t;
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
  std::lock_guard<std::mutex> lock(kr::res::g_mu);
  kr::res::Tables().push_back({anchor, static_cast<const kr::res::RawEntry*>(entries), count, path});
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
