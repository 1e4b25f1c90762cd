#include "text/ClientKey.h"

#include <cstring>

#include "ModuleVersion.h"

// The program's block: marker, description, version, then the key the login carries.
KR_MODULE_VERSION_KEY("现货交易客户端", "T013.26.12.17", "DB2.6.1217");

namespace {

// The n-th text behind the marker (0 the description).
const char* BlockText(int n) {
  const char* p = kr_module_version_block + sizeof(KR_VERSION_MARKER);
  for (int i = 0; i < n; ++i) p += std::strlen(p) + 1;
  return p;
}

}  // namespace

CString BuildClientKey(LPCSTR prefix) {
  CString s(prefix ? prefix : "");
  s += BlockText(2);
  return s;
}

CString ProgramVersionText() { return BlockText(1); }
