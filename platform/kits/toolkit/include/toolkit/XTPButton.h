// CXTPButton and CXTPEdit: the toolkit's push, check and radio buttons and its edit. A theme
// number is kept for the caller's own look; the button can carry a 16 x 16 icon and its
// text alignment, and with markup on its caption is rich text (toolkit/XTPMarkup.h) whose
// hyperlinks tell the parent when clicked.
#pragma once

#include <afxwin.h>

#include <vector>

#include "toolkit/XTPMarkup.h"

// The notification code of WM_COMMAND a button sends its parent when a hyperlink of its
// caption is clicked (ON_CONTROL(BN_XTP_HYPERLINK, id, handler)); GetClickedHyperlink says
// which one.
constexpr UINT BN_XTP_HYPERLINK = 0x0100;
// Sent the same way when the drop-down part of a push button is pressed.
constexpr UINT BN_XTP_DROPDOWN = 0x0101;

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

  // With markup on, a caption that is a well-formed <TextBlock> is drawn as its runs; any
  // other caption is drawn as it stands.
  void EnableMarkup(BOOL bEnable = TRUE);
  BOOL IsMarkupEnabled() const { return m_bMarkup; }
  // The caption's runs and where each is drawn in the client area; false (both empty) when
  // markup is off or the caption is no markup.
  bool GetMarkupLayout(std::vector<XTPMarkupRun>& runs, std::vector<CRect>& rects);
  // The hyperlink under a client point, -1 for none.
  int HyperlinkFromPoint(CPoint point);
  int GetClickedHyperlink() const { return m_nClickedLink; }

  // A push button with a drop-down part: an arrow at its right whose press tells the parent
  // (BN_XTP_DROPDOWN) instead of clicking the button.
  void SetDropDown(BOOL bDropDown = TRUE);
  BOOL HasDropDown() const { return m_bDropDown; }
  // The drop-down part in client co-ordinates (empty without one).
  CRect GetDropDownRect();

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void PaintMarkup(CDC& dc, const std::vector<XTPMarkupRun>& runs, const std::vector<CRect>& rects);
  int m_nTheme = 0;
  HICON m_hIcon = nullptr;
  CSize m_szIcon{16, 16};
  BOOL m_bMarkup = FALSE;
  BOOL m_bDropDown = FALSE;
  int m_nPressedLink = -1;
  int m_nClickedLink = -1;
};

class CXTPEdit : public CEdit {
  DECLARE_DYNAMIC(CXTPEdit)

 public:
  void SetTheme(int nTheme) { m_nTheme = nTheme; }
  int GetTheme() const { return m_nTheme; }

 private:
  int m_nTheme = 0;
};
