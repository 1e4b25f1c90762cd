// A list box's rows as a test reads them: texts and item data in row order.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "win/winuser.h"

namespace kr::test {

inline std::vector<std::string> ListBoxTexts(HWND list) {
  std::vector<std::string> out;
  const int n = (int)::SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    std::string text((size_t)std::max(0, (int)::SendMessageA(list, LB_GETTEXTLEN, (WPARAM)i, 0)) + 1, '\0');
    ::SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text.data());
    text.resize(std::char_traits<char>::length(text.c_str()));
    out.push_back(text);
  }
  return out;
}

inline std::vector<ULONG_PTR> ListBoxData(HWND list) {
  std::vector<ULONG_PTR> out;
  const int n = (int)::SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) out.push_back((ULONG_PTR)::SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0));
  return out;
}

}  // namespace kr::test
