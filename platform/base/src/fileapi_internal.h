// What the Win32 file calls, in their several files, share: resolving a name, the Win32
// error of a failed call, a file's attributes, and the share check of open handles.
#pragma once

#include <sys/stat.h>

#include <string>

#include "win/fileapi.h"

namespace kr::detail {

bool IsSep(char c);
bool Resolve(LPCSTR name, std::string* native);
std::string ParentOf(const std::string& native);
DWORD NotFoundError(const std::string& native);
DWORD ErrorFor(int err, const std::string& native);
DWORD AttributesOf(const struct stat& st);
bool OpenWithoutShareDelete(const std::string& native);

}  // namespace kr::detail
