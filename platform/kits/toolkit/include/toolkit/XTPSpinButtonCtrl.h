// CXTPSpinButtonCtrl and CXTPListBox: the toolkit's up-down buttons and list box. Like its
// buttons and edits they keep a theme number for the owner's own look; behaviour is the
// common control's.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CXTPSpinButtonCtrl : public CSpinButtonCtrl {
 public:
  void SetTheme(int nTheme) { m_nTheme = nTheme; }
  int GetTheme() const { return m_nTheme; }

 private:
  int m_nTheme = 0;
};

class CXTPListBox : public CListBox {
 public:
  void SetTheme(int nTheme) { m_nTheme = nTheme; }
  int GetTheme() const { return m_nTheme; }

 private:
  int m_nTheme = 0;
};
