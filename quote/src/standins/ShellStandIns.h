// Stand-ins for what other subsystems give start-up: the XP-style hooks and the site
// password prompt.
// Each answers its default; the subsystems themselves replace them.
#pragma once

#include <afxwin.h>

#include "settings/KeyTemplate.h"

void ReleaseXPStyleHooks();
void ReleaseResourceLibraries();

// The prompt for a site's password when the saved one cannot be opened here (its seal was
// made on another machine or by another user): IDOK with m_strUser and m_strPassword
// filled, IDCANCEL when the user gave up or left the password empty.
class CSitePasswordPrompt {
 public:
  INT_PTR DoModal(CWnd* pOwner);

  CString m_strSite;
  CString m_strUser;
  CString m_strPassword;
};
