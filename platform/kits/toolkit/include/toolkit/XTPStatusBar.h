// CXTPStatusBar: a status bar whose panes are added one by one, sized to their text on
// request, carry a tooltip, and may be buttons: a click on a button pane sends the bar's
// owner WM_COMMAND with the pane's id.
#pragma once

#include <afxwin.h>

#include <map>

class CXTPStatusBar;

// A view of one pane by id; valid while the bar has the pane.
class CXTPStatusBarPane {
 public:
  CXTPStatusBarPane(CXTPStatusBar* pBar, UINT nID) : m_pBar(pBar), m_nID(nID) {}
  UINT GetID() const { return m_nID; }
  void SetText(LPCTSTR lpszText);
  CString GetText() const;
  void SetWidth(int nWidth);
  int GetWidth() const;
  void SetTooltip(LPCTSTR lpszTooltip);
  CString GetTooltip() const;
  void SetButton(BOOL bButton = TRUE);
  BOOL IsButton() const;
  // The width of its text (and borders).
  void BestFit();

 private:
  CXTPStatusBar* m_pBar;
  UINT m_nID;
};

class CXTPStatusBar : public CStatusBar {
  DECLARE_DYNAMIC(CXTPStatusBar)

 public:
  CXTPStatusBar();
  ~CXTPStatusBar() override;

  // Adds a pane with id nID at nIndex (-1: at the end); its initial text is the string
  // resource of that id, when there is one. Null when the id is taken.
  CXTPStatusBarPane* AddIndicator(UINT nID, int nIndex = -1);
  // The pane with that id, or null.
  CXTPStatusBarPane* FindPane(UINT nID);
  CXTPStatusBarPane* GetPane(int nIndex);
  int GetPaneCount() const { return GetCount(); }

  // The pane under a client point, -1 for none.
  int HitTest(CPoint point) const;
  // The text width of s in the bar's font.
  int MeasureText(const CString& s) const;

  // Per-pane extras, by id.
  struct Extra {
    CString tooltip;
    BOOL button = FALSE;
  };
  Extra& ExtraOf(UINT nID) { return m_extras[nID]; }
  const Extra* FindExtra(UINT nID) const;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  std::map<UINT, Extra> m_extras;
  std::map<UINT, CXTPStatusBarPane*> m_panes;
  CToolTipCtrl* m_pTip = nullptr;
  int m_nTipPane = -1;
};
