// Stand-ins for what other subsystems give start-up: colour and key templates, the
// shortcut set, the DirectUI command names, the XP-style hooks and the about dialogs.
// Each answers its default; the subsystems themselves replace them.
#pragma once

#include <afxwin.h>

void LoadColorScheme(LPCSTR pszColorScheme, LPCSTR pszFontScheme, int nKind, int nReserved);
void LoadKeyTemplate(LPCSTR pszUnused);

void ReleaseXPStyleHooks();
void ReleaseResourceLibraries();

// The DirectUI about window: a plain message box until its own window exists.
class CDuiDialogAbout {
 public:
  CDuiDialogAbout(int cx, int cy, LPCSTR pszCaption) : m_cx(cx), m_cy(cy), m_strCaption(pszCaption) {}
  INT_PTR DoModal(CWnd* pParent);

  int m_cx, m_cy;
  CString m_strCaption;
};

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
