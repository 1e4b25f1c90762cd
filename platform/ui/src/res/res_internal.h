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
// One of the IDI_ standard icons at 32 × 32, or 16 × 16 when size <= 16; nullptr for other names.
HICON StandardIcon(LPCSTR name, int size);
}  // namespace kr::res
