// The built-in constants, from the headers programs include; the only file of the compiler
// that sees them, so their macros stay out of the rest of its code.
#include "constants.h"

#include <afxwin.h>
#include <commctrl.h>
#include <windows.h>
#include <win/commctrl_animate.h>
#include <win/winver.h>

namespace krrc {

const std::map<std::string, uint32_t>& Builtins() {
#define KRRC_HEADER(name) {#name, static_cast<uint32_t>(name)},
#define KRRC_OWN(name, value) {#name, static_cast<uint32_t>(value)},
  static const std::map<std::string, uint32_t> m = {
#include "constants.inc"
  };
#undef KRRC_HEADER
#undef KRRC_OWN
  return m;
}

}  // namespace krrc
