// CButtonXP: the flat owner-drawn push button of the frames' panels: a pale face at rest, a
// highlight tint with raised text under the mouse, a darker tint with light text pressed.
// The three indicator buttons and the market button open their menus below themselves on a
// press instead of clicking.
#pragma once

#include <afxwin.h>

#include "controls/draw/DrawHelpers.h"

class CButtonXP : public CButton {
 public:
  static constexpr UINT kFirstIndicatorId = 28768, kLastIndicatorId = 28770, kMarketId = 30042;

  // The id the button's window is created with.
  explicit CButtonXP(UINT nButtonId);

  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  CHoverTracker m_hover;
  UINT m_nButtonId;

 protected:
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
