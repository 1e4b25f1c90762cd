// CZetNumSpinEdit: a right-aligned numeric range edit with an up-down at its right edge
// that steps the value, wraps or clamps at the range ends, and steps by ten with Page Up
// and Page Down. CSpinEditEx binds one to a numeric formula parameter: the range and value
// come from the parameter, and every change goes back into it and is announced to the
// parent with JW_USER_UPDATEDATA.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "ZetNumEdit.h"

class CValue;
class CNumericValue;

class CZetSpin : public CSpinButtonCtrl {
  DECLARE_DYNAMIC(CZetSpin)

 public:
  CZetSpin();
  ~CZetSpin() override;

  void SetDelta(double delta) { m_dDelta = delta; }
  double GetDelta() const { return m_dDelta; }
  // Moves the buddy numeric edit's value by nSteps steps; nothing for another buddy.
  void Change(int nSteps);

 protected:
  afx_msg void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);

  double m_dDelta = 1.0;

  DECLARE_MESSAGE_MAP()
};

class CZetNumSpinEdit : public CWnd {
  DECLARE_DYNAMIC(CZetNumSpinEdit)

 public:
  enum { IdEdit = 1, IdSpin = 2 };
  // Below these widths the up-down gets no room: WM_SIZE lays out against the first,
  // MoveWindow against the second.
  static constexpr int kSizeThreshold = 60;
  static constexpr int kMoveThreshold = 20;
  static constexpr int kSpinWidth = 15;

  CZetNumSpinEdit();
  ~CZetNumSpinEdit() override;

  CZetSpin* GetSpinner() { return m_pSpin; }
  CZetNumRangeEdit* GetEdit() { return m_pEdit; }

  void MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint = TRUE);
  void MoveWindow(const RECT* lpRect, BOOL bRepaint = TRUE);

  void SetDigits(int digits) { m_pEdit->SetDigits(digits); }
  void SetStepSize(double step) { m_pSpin->SetDelta(step); }
  // To the edit only.
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  // The first argument is red, the second blue and the third green.
  void SetTextColor(int first, int second, int third);
  COLORREF GetTextColor() const { return m_clrText; }

  double GetValue() { return m_pEdit->GetValue(); }
  void SetValue(double value) { m_pEdit->SetValue(value); }
  // The edit shows dValue as given, without a test against the range.
  void SetRange(double dMin, double dMax, double dValue, bool bWrap);

  // The edit calls it on every change of its text.
  virtual LRESULT OnEditUpdate(WPARAM wParam, LPARAM lParam);
  // Page Up and Page Down, for the spin edit or its edit, step by ten; nothing else is
  // taken, and the base's processing is not asked.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The edit and up-down cover the window: it clips them, so erasing it never paints over
  // the edit's sunken edge.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  void LayOut(int cx, int cy, int threshold);

  CZetSpin* m_pSpin;
  CZetNumRangeEdit* m_pEdit;
  COLORREF m_clrText = 0;

  DECLARE_MESSAGE_MAP()
};

class CSpinEditEx : public CZetNumSpinEdit {
 public:
  CSpinEditEx();
  ~CSpinEditEx() override;

  using CZetNumSpinEdit::Create;
  // Hidden until placed; range 0 to 100 with wrap, step 1, red text.
  BOOL Create(CWnd* pParent, CRect rect, UINT nID);
  // Binds a numeric value (one with the parameter style) and takes its range and current
  // value; anything else unbinds.
  void SetEditDef(CValue* pValue);
  CNumericValue* GetEditDef() const { return m_pValue; }
  int Width();
  // Places the window at (x, y) in its parent and shows it.
  void OffSet(int x, int y);

  LRESULT OnEditUpdate(WPARAM wParam, LPARAM lParam) override;

 protected:
  CNumericValue* m_pValue = nullptr;  // not owned
};
