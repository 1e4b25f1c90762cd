// The main frame's keys: the pre-translation order and the quick-hide hot key.
#include <strings.h>

#include "DlgTimedMessageBox.h"
#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "settings/keys/ShortKeyMap.h"

namespace {
// Decides who gets a key before it is dispatched. PreTranslateMessage offers a message to the
// window-level filter and the active MDI child, then, for keyboard messages alone, tries the fixed
// chords, g_ShortKeyMap, the accelerator table and the MDI system keys. That order is the
// priority: the first taker ends the walk with TRUE, while FALSE lets the message go on to its
// window. OnHotKeyMessage stands apart and hides or restores the whole frame.
bool Down(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// Ctrl+X and Ctrl+Z are also an edit box's cut and undo: typed into one, they stay its own.
bool EditKeepsChord(const MSG* pMsg) {
  if (pMsg->wParam != 'X' && pMsg->wParam != 'Z') return false;
  // With Alt held it is another chord, so Ctrl+Alt+X still reaches the accelerators.
  if (!Down(VK_CONTROL) || Down(VK_MENU)) return false;
  char cls[32] = {};
  ::GetClassNameA(pMsg->hwnd, cls, sizeof cls);
  // The prefix compare covers the versioned class names, such as "RichEdit20A".
  return !strcasecmp(cls, "Edit") || !strncasecmp(cls, "RichEdit", 8);
}

bool SettingIs(int key, long wanted) {
  CPublicData* data = GetZetPublicData();
  ZetSettingProperty* p = data ? data->GetSettingProperty(key) : nullptr;
  // A missing setting matches nothing, not even a wanted value of 0.
  return p && std::atol(p->m_strValue) == wanted;
}
}  // namespace

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  // 1
  if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_NCLBUTTONDOWN) AfxCancelModes(pMsg->hwnd);
  // 2: the window-level filter only; the frame's accelerators come in 7 to 9.
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  CMDIChildWnd* child = MDIGetActive();
  if (child && child->PreTranslateMessage(pMsg)) return TRUE;
  // 3
  if (pMsg->message < WM_KEYFIRST || pMsg->message > 0x109) return FALSE;
  bool ctrl = Down(VK_CONTROL), alt = Down(VK_MENU), shift = Down(VK_SHIFT);
  // 4: the page-settings switch of the active page frame, on the key's press only.
  if (ctrl && alt && shift && pMsg->wParam == VK_RETURN) {
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN)
      if (CKqChildFrame* active = ActiveChild()) active->TogglePageSettingsMode();
    // The chord's other messages, such as the key's release, are swallowed too, so no later step
    // reacts to them.
    return TRUE;
  }
  // 5
  if (ctrl && alt && shift && pMsg->wParam == VK_BACK) return TRUE;
  // 6
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F10 && !ctrl && !alt) {
    CView* view = child ? child->GetActiveView() : nullptr;
    if (view && ::IsWindow(view->m_hWnd)) view->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  // 7
  if (g_ShortKeyMap.TranslateKey(pMsg)) return TRUE;
  // 8
  if (m_hAccelTable && !EditKeepsChord(pMsg) && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg)) return TRUE;
  // 9
  if (GetActiveView()) return FALSE;
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && m_hWndMDIClient)
    return ::TranslateMDISysAccel(m_hWndMDIClient, pMsg);
  return FALSE;
}

LRESULT CMainFrame::OnHotKeyMessage(WPARAM wParam, LPARAM) {
  if (static_cast<int>(wParam) != kQuickHideHotKey) return 0;
  if (IsWindowVisible()) {
    // The box comes before the hiding because the frame is its owner. Its answer is not looked at:
    // the frame hides in either case.
    if (SettingIs(26213, 1))
      CDlgTimedMessageBox::TimedMessageBox(MB_ICONQUESTION, "系统快速隐藏，您可以按下相同的快捷键还原窗口", "等待",
                                           5000, IDYES, "\n等待时间: %i 秒", m_hWnd, nullptr);
    ShowWindow(SW_HIDE);
  } else {
    // Going topmost and back again raises the frame above other windows without pinning it there.
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, keep);
    ShowWindow(SW_SHOW);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
  }
  return 0;
}
