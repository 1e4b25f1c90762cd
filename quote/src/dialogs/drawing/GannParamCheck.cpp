#include "dialogs/drawing/GannParamCheck.h"

namespace kr::quote::gann {

bool IsNumberText(const CString& text, bool integersOnly) {
  CString t = text;
  t.Trim();
  for (int i = 0; i < t.GetLength(); ++i) {
    const char c = t[i];
    if ((c >= '0' && c <= '9') || c == '-' || c == '+') continue;
    if (c == '.' && !integersOnly) continue;
    return false;
  }
  return true;
}

}  // namespace kr::quote::gann
