// CZetNumEdit and CZetNumRangeEdit: edits that take only the characters of a decimal number
// and show values with three decimals, trailing zeros dropped; the range edit clamps or
// wraps at its ends. They are the text part of the numeric spin edit (ZetNumSpinEdit.h) and
// tell it of every change of their text.
#pragma once

#include <afxwin.h>

class CZetNumEdit : public CEdit {
  DECLARE_DYNAMIC(CZetNumEdit)

 public:
  CZetNumEdit();
  ~CZetNumEdit() override;

  virtual double GetValue();
  virtual void SetValue(double value);
  // Only digits, backspace, '.', '-' and '+' reach the control; a character that leaves
  // a text CheckInput(CString) refuses is undone.
  afx_msg virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  // -1 below the range, 1 above, 0 inside; a plain edit has no range.
  virtual int CheckInput(double value);
  // Whether a character typed at the caret keeps the number well formed; for derived
  // classes, the edit itself does not ask.
  virtual bool CheckInput(UINT nChar);
  virtual double GetMin();
  virtual double GetMax();

  // Callers keep three decimals whatever they ask for.
  void SetDigits(int digits);
  int GetDigits() const { return m_nDigits; }

 protected:
  BOOL CheckInput(CString text);
  // The caret's character index, by its position.
  int CaretIndex();

  afx_msg void OnUpdate();
  afx_msg void OnKillFocus(CWnd* pNewWnd);

  int m_nDigits = 3;

  DECLARE_MESSAGE_MAP()
};

class CZetNumRangeEdit : public CZetNumEdit {
  DECLARE_DYNAMIC(CZetNumRangeEdit)

 public:
  CZetNumRangeEdit();
  ~CZetNumRangeEdit() override;

  void SetValue(double value) override;
  int CheckInput(double value) override;
  bool CheckInput(UINT nChar) override;
  double GetMin() override { return m_dMin; }
  double GetMax() override { return m_dMax; }
  BOOL PreTranslateMessage(MSG* pMsg) override { return CZetNumEdit::PreTranslateMessage(pMsg); }

  // No check that dMin is not above dMax, no repaint.
  void SetRange(double dMin, double dMax) {
    m_dMin = dMin;
    m_dMax = dMax;
  }
  void SetWrap(bool wrap) { m_bWrap = wrap; }

 protected:
  using CZetNumEdit::CheckInput;

  // Unset until SetRange and SetWrap, which the spin edit calls right after creating it.
  double m_dMax = 0;
  double m_dMin = 0;
  bool m_bWrap = false;
};
