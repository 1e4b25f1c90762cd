// The back-test settings file ("exchsetting.cfg"): its records read within the bytes, and
// what was read written again and read back to the same bytes.
#include <afx.h>

#include <cstdlib>
#include <vector>

#include "exch/engine/ExchCalcMain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TExchSetting read;
  if (!CExchCalcMain::ParseSetting(std::vector<unsigned char>(data, data + size), read)) return 0;
  const std::vector<unsigned char> bytes = CExchCalcMain::SettingBytesOf(read);
  TExchSetting again;
  if (!CExchCalcMain::ParseSetting(bytes, again) || CExchCalcMain::SettingBytesOf(again) != bytes) std::abort();
  return 0;
}
