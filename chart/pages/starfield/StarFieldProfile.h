// The star-field page's axis settings in the application profile, for the page's load and
// save and for its axis menu: the two sections, the columns the first ten commands of each
// axis menu stand for until the profile names others, and the profile itself.
#pragma once

#include <afxwin.h>

namespace starfield {

inline constexpr char kSectionX[] = "星空图X";
inline constexpr char kSectionY[] = "星空图Y";
// 29188 and 29189 both hold "主营收入".
inline constexpr long kDefaultXColumns[10] = {11151, 11172, 11174, 11173, 11181, 11182, 11182, 11190, 11192, 11199};
inline constexpr long kDefaultYColumns[10] = {10055, 10056, 10050, 10057, 10051, 10052, 10067, 10070, 10071, 10072};

// The application profile when the program has one; tests without one keep the defaults.
inline CWinApp* Profile() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return nullptr;
  if ((app->m_pszProfileName == nullptr || *app->m_pszProfileName == '\0') &&
      (app->m_pszRegistryKey == nullptr || *app->m_pszRegistryKey == '\0'))
    return nullptr;
  return app;
}

// A command's key in its axis section.
inline CString CommandKey(UINT command) {
  CString s;
  s.Format("%u", command);
  return s;
}

}  // namespace starfield
