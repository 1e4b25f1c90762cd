// The XP-look push button and its indicator and market menus.
#include "bars/xp/ButtonXP.h"

#include <KqTools.h>
#include <PublicData.h>
#include <SysbenchMessages.h>

#include "ZetMenu.h"
#include "controls/menuxp/MenuXP.h"
#include "frame/KqChildFrame.h"
#include "frame/menus/IndicatorMenu.h"
#include "frame/menus/StockPopupMenu.h"

// Draws the button from its own state and the hover tracker, and turns a press on the special ids
// into a menu instead of a click. PreSubclassWindow sets up owner drawing and the tracker; the
// mouse handlers feed the tracker, and DrawItem reads it. OnLButtonDown opens the menu and returns
// without Default(), so the button's own press handling does not start for those ids.
BEGIN_MESSAGE_MAP(CButtonXP, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CButtonXP::CButtonXP(UINT nButtonId) : m_nButtonId(nButtonId) {}

void CButtonXP::PreSubclassWindow() {
  ModifyStyle(0, BS_OWNERDRAW);
  m_hover.Init(m_hWnd, CHoverTracker::kRepaint);
}

void CButtonXP::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  const UINT state = lpDrawItemStruct->itemState;
  CRect r = lpDrawItemStruct->rcItem;
  CRect clip;
  ::GetClipBox(lpDrawItemStruct->hDC, &clip);
  CBufferDC dc(lpDrawItemStruct->hDC, clip);
  CStockFontSelect font(dc.m_hDC, DEFAULT_GUI_FONT);
  const bool enabled = !(state & ODS_DISABLED) && IsWindowEnabled();
  const bool pressed = (state & ODS_SELECTED) != 0;
  const bool over = m_hover.IsOver() != FALSE;
  COLORREF pen, fill;
  // A disabled button gets the resting face even under the mouse; pen and fill are then the same
  // colour, so no border shows.
  if (enabled && (over || pressed)) {
    pen = ::GetSysColor(COLOR_HIGHLIGHT);
    fill = pressed ? HlsShift(::GetSysColor(COLOR_HIGHLIGHT), 50, -50) : HlsShift(::GetSysColor(COLOR_HIGHLIGHT), 80, -66);
  } else {
    pen = fill = HlsShift(::GetSysColor(COLOR_BTNFACE), 20, 0);
  }
  COLORREF text = !enabled ? ::GetSysColor(COLOR_GRAYTEXT)
                  : pressed ? RGB(240, 240, 240)
                  : over    ? RGB(0, 0, 0)
                            : ::GetSysColor(COLOR_BTNTEXT);
  CPenSelect penSel(dc.m_hDC, pen);
  CBrushSelect brushSel(dc.m_hDC, fill);
  dc.Rectangle(&r);
  dc.SetBkMode(TRANSPARENT);
  CString caption;
  GetWindowText(caption);
  const UINT fmt = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // Under the mouse the text stands a pixel up and left of its grey shadow.
  if (enabled && over) {
    CRect shadow = r;
    shadow.OffsetRect(1, 1);
    dc.SetTextColor(RGB(180, 180, 180));
    dc.DrawText(caption, &shadow, fmt);
    r.OffsetRect(-1, -1);
  }
  dc.SetTextColor(text);
  dc.DrawText(caption, &r, fmt);
}

void CButtonXP::OnMouseMove(UINT, CPoint) {
  Default();
  m_hover.OnMouseMove();
}

void CButtonXP::OnMouseLeave() { m_hover.OnMouseLeave(); }

void CButtonXP::OnLButtonDown(UINT, CPoint) {
  CRect window;
  GetWindowRect(&window);
  if (m_nButtonId >= kFirstIndicatorId && m_nButtonId <= kLastIndicatorId) {
    CKqChildFrame* frame = GetActiveChildFrame();
    if (!frame) return;
    CZetMenu menu;
    if (!menu.CreatePopupMenu()) return;
    BuildIndicatorMenu(&menu, m_nButtonId);
    MenuXP_OnInitMenuPopup(frame, &menu, TRUE);
    // TPM_RETURNCMD hands the chosen id back here instead of sending a command to the frame; 0
    // means that the menu was closed without a choice.
    const UINT chosen =
        (UINT)menu.TrackPopupMenu(TPM_NONOTIFY | TPM_RETURNCMD | TPM_RIGHTBUTTON, window.left, window.bottom, frame);
    if (!chosen) return;
    CString item;
    menu.GetMenuString(chosen, item, MF_BYCOMMAND);
    CStringArray parts;
    // The item's text holds two parts around a tab, and the second is the name GetExpress looks
    // up. An item without it does nothing.
    if (CKqTools::AnalyzeStr(item, "\t", parts) < 2) return;
    CPublicData* data = GetZetPublicData();
    CExpression* formula = data ? data->GetExpress(parts[1], 1) : nullptr;
    if (formula) frame->SendMessage(JW_USER_DRAGDATA, 4098, (LPARAM)formula);
    return;
  }
  if (m_nButtonId == kMarketId) {
    CKqChildFrame* frame = GetActiveChildFrame();
    if (!frame) return;
    CZetMenu menu;
    if (!menu.CreatePopupMenu()) return;
    kr::quote::BuildStockTypeMenu(&menu);
    // Without TPM_RETURNCMD the choice reaches the frame as an ordinary WM_COMMAND, so nothing is
    // left to do here.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, window.left, window.bottom, frame);
    return;
  }
  Default();
}

void CButtonXP::OnLButtonUp(UINT, CPoint) { Default(); }
