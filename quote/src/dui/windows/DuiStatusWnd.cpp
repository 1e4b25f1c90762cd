// The status bar window.
#include "dui/windows/DuiStatusWnd.h"

#include "dui/controls/ScrollButtonUI.h"

namespace kr::quote::dui {

// Runs once the skin is built, since the controls are found by name in it. A missing scroller
// leaves m_pNews null and no timer is started.
void CDuiStatusWnd::OnPrepare() {
  m_pConn = m_pm.FindControl("btn_conn");
  m_pTime = m_pm.FindControl("btn_time");
  DuiLib::CControlUI* news = m_pm.FindControl("scroll_news");
  // GetInterface returns an untyped pointer, so the cast holds only for the matching interface
  // name.
  m_pNews = news ? static_cast<CScrollButtonUI*>(news->GetInterface("ScrollButton")) : nullptr;
  if (m_pNews && m_pNews->IsScroll()) ::SetTimer(m_hWnd, TimerId(), m_pNews->GetTimerPeriod(), nullptr);
}

LRESULT CDuiStatusWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_TIMER && wParam == TimerId()) {
    if (m_pNews) m_pNews->ScrollStep();
    return 0;
  }
  // Killing a timer that was never started merely fails, so no flag is kept.
  if (uMsg == WM_DESTROY) ::KillTimer(m_hWnd, TimerId());
  return CBaseWindowImpl::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace kr::quote::dui
