#include "text/ClientKey.h"

#include <cstring>

#include "ModuleVersion.h"

// The suite's block with a third text after the version: the key the login carries.
extern "C" __attribute__((used, visibility("hidden"))) const char kr_module_version_block[] =
    KR_VERSION_MARKER "\0" "现货交易客户端" "\0" "T013.26.12.17" "\0" "DB2.6.1217";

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
