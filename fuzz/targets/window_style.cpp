// "windowstyle.ini" of the settings folder: the current style's name, each style's
// templates, default page, index bar and default instrument (a binary value). A default
// instrument is taken only at its record's size; one written back reads back the same.
#include <afx.h>

#include <WindowStyle.h>

#include <cstdlib>
#include <cstring>

#include "sysbench_fuzz.h"

namespace {

bool PlainName(const CString& s) {
  if (s.IsEmpty() || s.GetLength() > 64) return false;
  for (int i = 0; i < s.GetLength(); ++i) {
    const unsigned char c = (unsigned char)s[i];
    if (c < 0x21 || c == '[' || c == ']' || c == '=' || c == ';' || c == '"' || c == '\'' || c >= 0x80) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kr::fuzz::PutIn(4, "windowstyle.ini", data, size);
  {
    CKqWindowStyleConfig config;
    WindowStyleItem item;
    const CString name = config.GetCurWindowStyleName();
    if (config.GetCurWindowStyleItem(item) == 1 && PlainName(name)) {
      CodeInfo code{};
      code.m_marketType = 0x1101;
      memcpy(code.m_code, "600000", 6);
      config.SetWindowStyle(name, &code);
      WindowStyleItem again;
      if (config.GetWindowStyleItem(name, again) != 1) std::abort();
      if (memcmp(&again.m_defaultCode, &code, sizeof code) != 0) std::abort();
    }
  }
  kr::fuzz::RemoveIn(4, "windowstyle.ini");
  return 0;
}
