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

// A look-up of the file once it is gone lets the profile cache drop its copy, so that the
// next input starts from the heap this one found: an input that only replaced the last one's
// copy would count as holding memory, and send every such input through the leak check.
inline void RemoveIn(int folder, const char* name) {
  const CString path = CKqFilePath::GetPath(folder) + name;
  Remove(Native(path));
  ::GetPrivateProfileIntA("-", "-", 0, path);
}

}  // namespace kr::fuzz
