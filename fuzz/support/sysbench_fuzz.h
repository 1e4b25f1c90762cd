// Files of the Sysbench loaders are named by their program paths (folder numbers of
// CKqFilePath); these put an input there and take it away again.
#pragma once

#include <afx.h>
#include <kr/paths.h>

#include <KqFilePath.h>

#include <string>

#include "fuzz_support.h"

namespace kr::fuzz {

inline std::string Native(const CString& winPath) {
  std::string native;
  kr::ResolvePath(winPath, &native);
  return native;
}

// folder: a CKqFilePath folder number; answers the program path of the file.
inline CString PutIn(int folder, const char* name, const uint8_t* data, size_t size) {
  CString path = CKqFilePath::GetPath(folder) + name;
  Put(Native(path), data, size);
  return path;
}

inline void RemoveIn(int folder, const char* name) { Remove(Native(CKqFilePath::GetPath(folder) + name)); }

}  // namespace kr::fuzz
