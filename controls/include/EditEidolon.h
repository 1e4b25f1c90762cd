// CEditEidolon: a formula's parameter description shown as text with a numeric spin edit
// for each parameter right in the text, where the description says "Param#" and a digit
// 1 to 9. Edited values go straight into the formula's parameters, and the parent hears of
// each change through JW_USER_UPDATEDATA. The description comes as one flowing text or as
// a list of lines (labels right-aligned before their spin edits). The panel never owns the
// parameter map or the lines: it lays out again from them on every scroll and resize.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>
#include <evalcore/expression.h>

#include "ZetNumSpinEdit.h"

// The placeholder the descriptions name a parameter with, made when the library loads.
extern CString g_strEidolonParam;

class CEditEidolon : public CWnd {
  DECLARE_DYNCREATE(CEditEidolon)

 public:
  // One laid-out piece: text, then an optional spin edit, then a suffix.
  struct DrawData {
    CRect m_rcText;
    CRect m_rcSuffix;
    CString m_strText;
    CString m_strSuffix;
    CSpinEditEx* m_pSpinEdit = nullptr;  // not owned
  };

  CEditEidolon();
  ~CEditEidolon() override;

  // The list form: one row per line.
  void SetText(CStringArray* lines, CMapVariabile* parameters, int focus);
  // The flowing text form; line breaks are dropped.
  void SetText(CString text, CMapVariabile* parameters, int focus);
  void Empty();
  void SetFont(CFont* font, int redraw);
  void SetFont(char* face, int height, int style);
  void MoveWindow(int x, int y, int width, int height, int repaint);
  void MoveWindow(const RECT* rect, int repaint);
  // Scrolls the focused spin edit into view when it is not wholly inside the panel.
  void MakeVisible();
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The panel paints its whole client area: it clips its spin edits, whose edges it would
  // paint over.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // What tests and hosts look at: the laid-out pieces and the layout figures.
  INT_PTR GetDrawDataCount() const { return m_ayData.GetSize(); }
  const DrawData* GetDrawDataAt(INT_PTR i) const { return i >= 0 && i < m_ayData.GetSize() ? m_ayData[i] : nullptr; }
  INT_PTR GetSpinEditCount() const { return m_aySpinEdit.GetSize(); }
  BOOL IsNoParameters() const { return m_bNoParam != 0; }
  int GetTotalHeight() const { return m_nTotalHeight; }
  int GetLineHeight() const { return m_nLineHeight; }
  int GetScrollPosition() const { return m_nScrollPos; }
  int GetSpinWidth() const { return m_nSpinWidth; }
  CFont* GetPanelFont() const { return m_fontProperty.m_pFont; }

 protected:
  CSpinEditEx* GetSpinEdit(int index);
  DrawData* GetDrawData(CWnd* edit);
  void CreateSpinEdit(int count);
  void DeleteSpinEdit();
  void DeleteData();

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnCompileUpdateData(WPARAM wParam, LPARAM lParam);

 private:
  struct Frame;
  void BeginLayout(Frame& frame);
  void EndLayout(Frame& frame, int focus);
  void NothingToShow();
  // The spin edit a placeholder's digit names, bound and placed after the item's text.
  void PlaceSpinEdit(DrawData* item, char digit);
  int TextWidth(CDC* dc, const CString& text) const;
  CFont* DrawingFont();
  void MeasurePlaceholder();
  void LayOutAgain();

  CString m_strText;
  CStringArray* m_pLines = nullptr;
  CArray<CSpinEditEx*, CSpinEditEx*> m_aySpinEdit;
  CMapVariabile* m_pParams = nullptr;
  CArray<DrawData*, DrawData*> m_ayData;
  BOOL m_bReady = TRUE;
  int m_nRows = 0;
  int m_nTotalHeight = 0;
  int m_nLineHeight = 0;
  int m_nScrollPos = 0;
  int m_nSpinWidth = 0;
  int m_nTextHeight = 0;
  BYTE m_bNoParam = 0;
  FontProperty m_fontProperty;

  DECLARE_MESSAGE_MAP()
};
