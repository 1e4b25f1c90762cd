// The chart library's key file: loaded into the binding tables, then stored again.
#include <afx.h>

#include <KeyManager.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kr::fuzz::Put("keys/key.dat", data, size);
  if (CKeyManager::SaveLoad(path.c_str(), 1)) CKeyManager::SaveLoad((path + ".out").c_str(), 0);
  CKeyManager::Free();
  kr::fuzz::Remove("keys");
  return 0;
}
