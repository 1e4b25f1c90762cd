// The URL history store's file (see platform/ui/README.md): its reader and writer, for
// the store object, its tests and its fuzz target. Texts are UTF-8, times FILETIME ticks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/wintypes.h"

namespace kr::urlhistory {

struct Entry {
  std::string url;
  std::string title;  // empty: none
  uint64_t visited = 0, updated = 0, expires = 0;
  uint32_t flags = 0;
};

// Entries live this long after their last visit; at most this many are kept (the least
// recently visited go first), and a file longer than this is not a store.
constexpr uint64_t kKeepDays = 20;
constexpr size_t kMaxEntries = 1000;
constexpr size_t kMaxFileBytes = 4u << 20;

// The entries in the file's order; false (no entries, the reason in error) for anything
// that is not a whole store. An empty text is an empty store.
bool Parse(const std::string& text, std::vector<Entry>* entries, std::string* error);
std::string Format(const std::vector<Entry>& entries);

// The file: urlhistory.txt in the user's config folder.
std::string StorePath();
// Now, by the process clock.
uint64_t NowTicks();

// The store's operations, each under the store's lock: S_OK, S_FALSE (Delete: not there),
// STG_E_DOCFILECORRUPT (the file is not a store; nothing written), or a read or write error.
HRESULT Add(const std::string& url, const std::string* title);
HRESULT Delete(const std::string& url);
HRESULT Clear();
HRESULT Read(std::vector<Entry>* entries);

}  // namespace kr::urlhistory
