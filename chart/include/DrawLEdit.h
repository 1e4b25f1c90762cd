// CDrawLEdit: the note tool's editor in place. Enter, Esc or losing the focus hand its
// text to the tool and hide it; while it is open the host's type-ahead keyboard stays shut.
#pragma once

#include <afxwin.h>

class CDrawLText;

// Raised while a chart editor takes the keys, so that the host does not open its type-ahead
// keyboard window on them; the page keys read it.
extern int g_bNotOpenKeyboard;

class CDrawLEdit : public CEdit {
  DECLARE_DYNCREATE(CDrawLEdit)

 public:
  CDrawLEdit() = default;
  explicit CDrawLEdit(CDrawLText* owner) : m_pOwner(owner) {}

  BOOL PreTranslateMessage(MSG* msg) override;
  // Hands the text to the tool, hides the editor and lowers the keyboard flag.
  void Commit();
  void SetOwner(CDrawLText* owner) { m_pOwner = owner; }

  CDrawLText* m_pOwner = nullptr;

 protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()
};
