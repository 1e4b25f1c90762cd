// CText, an edit with its own colours, font and an optional character filter, and CLabel,
// a static text with its own colours and font that can blink its text or its background
// and open its text, a web address, as a link.
#pragma once

#include <afxwin.h>

// Says which typed characters an edit takes.
class CTextCharFilter {
 public:
  virtual BOOL Accept(UINT nChar) = 0;
  virtual ~CTextCharFilter() = default;
};

class CText : public CEdit {
  DECLARE_DYNCREATE(CText)

 public:
  CText();
  ~CText() override;
  // Makes the background brush from the background colour.
  virtual void CreateBkBrush();

  COLORREF GetTextColor() const { return m_crText; }
  COLORREF SetTextColor(COLORREF cr);
  COLORREF SetBkColor(COLORREF cr);
  // Owned from here on; the previous one is freed.
  void SetCharFilter(CTextCharFilter* filter);
  void SetFontBold(BOOL on);
  void SetFontItalic(BOOL on);
  void SetFontUnderline(BOOL on);
  int SetFontSize(int size);
  CString SetFontName(const CString& name);
  void SetText(const CString& text) { SetWindowText(text); }
  void SetSunken(BOOL on);
  void SetBorder(BOOL on);

 protected:
  void Redraw();
  void RebuildFont();
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

  CBrush m_brBk;
  COLORREF m_crBk;
  COLORREF m_crText;
  CTextCharFilter* m_pFilter = nullptr;
  LOGFONTA m_lf{};
  CFont m_font;
  CString m_strText;
};

class CLabel : public CStatic {
 public:
  CLabel();
  ~CLabel() override;

  CLabel& SetTextColor(COLORREF cr);
  CLabel& SetBkColor(COLORREF cr);
  CLabel& SetFontBold(BOOL on);
  CLabel& SetFontItalic(BOOL on);
  CLabel& SetFontUnderline(BOOL on);
  CLabel& SetFontSize(int size);
  CLabel& SetFontName(const CString& name);
  CLabel& SetText(const CString& text);
  CLabel& SetSunken(BOOL on);
  CLabel& SetBorder(BOOL on);
  // A link takes clicks (SS_NOTIFY).
  CLabel& SetLink(BOOL on);
  CLabel& SetLinkCursor(HCURSOR cursor);
  // Every 500 ms the text goes and comes back; off, the text it had is back.
  CLabel& FlashText(BOOL on);
  // Every 500 ms the background changes between its colour and the 3D face.
  CLabel& FlashBackground(BOOL on);

  BOOL IsBlinkPhase() const { return m_bBlinkPhase; }

 protected:
  void RebuildFont();
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

  COLORREF m_crText;
  HBRUSH m_hbrBk;
  HBRUSH m_hbrBlink;
  LOGFONTA m_lf{};
  CFont m_font;
  CString m_strSaved;
  BOOL m_bBlinkPhase = FALSE;
  BOOL m_bBlinking = FALSE;
  BOOL m_bLink = TRUE;
  int m_nBlinkKind = 0;  // 1 text, 2 background
  HCURSOR m_hLinkCursor = nullptr;
};
