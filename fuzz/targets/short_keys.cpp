// "ShortKeys.ini" of the settings folder as the shortcut key map reads it: the current set
// named in [Config], its bindings "<function>=<modifiers>:<key>". Every binding kept names
// a known function and a key the grammar has; a file that binds nothing keeps what was read
// before.
#include <afx.h>

#include <cstdlib>

#include "settings/keys/ShortKeyMap.h"
#include "sysbench_fuzz.h"

namespace {

bool KnownKey(uint32_t code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 0x60 && code <= 0x69) ||
         (code >= 0x70 && code <= 0x7B);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One binding the file under test may replace, or leave when it binds nothing.
  static const char kBefore[] = "[Config]\r\nCurrentSet=S\r\n[S]\r\n3=ctrl:A\r\n";
  kr::fuzz::PutIn(4, "ShortKeys.ini", reinterpret_cast<const uint8_t*>(kBefore), sizeof kBefore - 1);
  ShortKeyMap map;
  if (map.Load(nullptr) != 1 || !map.BindingsOf('A')) std::abort();
  kr::fuzz::PutIn(4, "ShortKeys.ini", data, size);
  const int loaded = map.Load(nullptr);
  if (loaded == 0 && !map.BindingsOf('A')) std::abort();
  for (uint32_t code = 0; code < 256; ++code) {
    const auto* list = map.BindingsOf(code);
    if (!list) continue;
    if (!KnownKey(code) || list->empty()) std::abort();
    for (const ShortKeyRecord& r : *list)
      if (r.nKeyCode != code || r.nModifiers > 7 || r.szDescription[sizeof r.szDescription - 1]) std::abort();
  }
  kr::fuzz::RemoveIn(4, "ShortKeys.ini");
  return 0;
}
