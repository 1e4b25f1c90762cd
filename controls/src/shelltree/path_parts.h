// Separators of the programs' paths: "\" and "/", never the second byte of a GBK character.
#pragma once

#include <afx.h>

#include <vector>

#include "kr/gbk.h"

namespace shelltree {

inline bool EndsWithSeparator(const CString& path) {
  int n = path.GetLength();
  bool last = false;
  for (int i = 0; i < n; ++i) {
    if (kr::IsGbkLead((unsigned char)path[i]) && i + 1 < n) {
      ++i;
      last = false;
      continue;
    }
    last = path[i] == '\\' || path[i] == '/';
  }
  return last;
}

// The names between separators, empty ones dropped.
inline std::vector<CString> SplitNames(const CString& path) {
  std::vector<CString> names;
  CString cur;
  int n = path.GetLength();
  for (int i = 0; i < n; ++i) {
    char c = path[i];
    if (kr::IsGbkLead((unsigned char)c) && i + 1 < n) {
      cur += c;
      cur += path[++i];
      continue;
    }
    if (c == '\\' || c == '/') {
      if (!cur.IsEmpty()) names.push_back(cur);
      cur.Empty();
    } else {
      cur += c;
    }
  }
  if (!cur.IsEmpty()) names.push_back(cur);
  return names;
}

}  // namespace shelltree
