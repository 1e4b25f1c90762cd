// Resource entries between the resource files of the library.
#pragma once

#include <string>

#include "win/wintypes.h"

namespace kr::res {
struct Entry;  // one row of a module's compiled table
// lang < 0: any language (the first stored); otherwise that language, else neutral, else any.
const Entry* FindEntry(HMODULE module, LPCSTR type, LPCSTR name, int lang);
const void* EntryData(const Entry* e);
DWORD EntrySize(const Entry* e);
}  // namespace kr::res
