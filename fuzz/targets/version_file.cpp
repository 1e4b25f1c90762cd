// The installation's version file ("version.dat"): its image read and its texts taken.
#include <afx.h>

#include <KrAuthHelper.h>

#include <string>

#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kr::fuzz::PutIn(4, "version.dat", data, size);
  CVersionHelper v;
  v.loadKeyFile();
  v.getVersionStr();
  v.getVersionCode();
  v.getSubVersion();
  GUID g;
  std::string text(reinterpret_cast<const char*>(data), size);
  CVersionHelper::ParseGuid(text.c_str(), &g);
  kr::fuzz::RemoveIn(4, "version.dat");
  return 0;
}
