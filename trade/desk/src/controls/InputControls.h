// The small input pieces the order forms and money dialogs share: a spin button that steps
// its buddy edit by a decimal step, a numeric edit checked against a pattern, and the
// contract-code edit that opens the search panel as the user types.
#pragma once

#include "toolkit/XTPButton.h"
#include "toolkit/XTPSpinButtonCtrl.h"

// Sent to a search edit, and by it to its parent, when a contract is chosen: wParam is the
// chosen exchg::Contract (valid during the call), lParam is passed on.
constexpr UINT WM_CONTRACT_CHOSEN = WM_USER + 1002;

class CDSpinButtonCtrl : public CXTPSpinButtonCtrl {
 public:
  // The buddy's text written with `decimals` digits after the point; nothing without a buddy.
  void SetValue(double value);
  // The buddy's text as a number, 0 without a buddy.
  double GetValue() const;
  // Changing the digits rewrites the buddy with the new count.
  void SetDecimals(int decimals);
  // The value held within the limits (the maximum checked first).
  double Clamp(double value) const;

  int m_nDecimals = 0;
  double m_dMaximum = 0;
  double m_dMinimum = 0;
  double m_dStep = 0.01;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

// True when the whole of `text` matches `pattern` (Perl syntax). A pattern that does not
// compile matches nothing.
bool PatternMatchesWhole(const char* pattern, const char* text);

class CKrPatternEdit : public CXTPEdit {
 public:
  void SetPattern(LPCSTR pattern) { m_strPattern = pattern; }
  const CString& GetPattern() const { return m_strPattern; }
  void SetSpin(CDSpinButtonCtrl* spin) { m_pSpin = spin; }
  BOOL IsValid() const;

 protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg BOOL OnSetFocusReflect();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void SelectAllText();
  CString m_strPattern;
  CDSpinButtonCtrl* m_pSpin = nullptr;
};

class CKrSearchEdit : public CXTPEdit {
 public:
  BOOL PreTranslateMessage(MSG* pMsg) override;

  int m_bSearch = 0;  // the edit may open the panel
  int m_bAuto = 0;    // typing and clicks open it; Enter and the arrows go to it

 protected:
  afx_msg BOOL OnChangeReflect();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg LRESULT OnContractChosen(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
