// CXTPButton and CXTPEdit: the toolkit's push, check and radio buttons and its edit. A theme
// number is kept for the caller's own look; the button can carry a 16 x 16 icon and its
// text alignment.
#pragma once

#include <afxwin.h>

enum XTPControlTheme { xtpControlThemeDefault = 0, xtpControlThemeOfficeXP, xtpControlThemeOffice2003 };

class CXTPButton : public CButton {
  DECLARE_DYNAMIC(CXTPButton)

 public:
  CXTPButton();
  ~CXTPButton() override;

  void SetTheme(int nTheme) { m_nTheme = nTheme; }
  int GetTheme() const { return m_nTheme; }
  // The icon (kept by the caller) at size sz; drawn left of the text.
  void SetIcon(CSize sz, HICON hIcon);
  HICON GetButtonIcon() const { return m_hIcon; }
  CSize GetIconSize() const { return m_szIcon; }
  // BS_LEFT, BS_CENTER or BS_RIGHT.
  void SetTextAlignment(UINT nAlign);

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  int m_nTheme = 0;
  HICON m_hIcon = nullptr;
  CSize m_szIcon{16, 16};
};

class CXTPEdit : public CEdit {
  DECLARE_DYNAMIC(CXTPEdit)

 public:
  void SetTheme(int nTheme) { m_nTheme = nTheme; }
  int GetTheme() const { return m_nTheme; }

 private:
  int m_nTheme = 0;
};
