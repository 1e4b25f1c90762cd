// Message map lookup, command routing through OnCmdMsg, and command-state updates.
#include "afx/afxwin_ui.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The null handler ends the entry list, and the null base function below ends the walk up the
  // class chain.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {
// The update code is compared whole, so a notification that merely shares its low word is not
// taken for it. Other codes compare by low word, because OnCmdMsg has already cut them to 16 bits.
bool CodeMatches(UINT entryCode, UINT code) {
  if (code == CN_UPDATE_COMMAND_UI || entryCode == CN_UPDATE_COMMAND_UI) return entryCode == code;
  return LOWORD(entryCode) == LOWORD(code);
}
}  // namespace

// Searches the most derived map first and then its bases, returning the first match, so a derived
// class's entry hides a base's entry for the same command.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP* map, UINT nMessage, UINT nCode, UINT nID) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->pnRegistered) {
        // A registered message is matched by its runtime number alone, without code or id. Zero is
        // refused because it would match a number not registered yet.
        if (*e->pnRegistered == nMessage && nMessage != 0) return e;
        continue;
      }
      if (e->nMessage != nMessage) continue;
      if (!CodeMatches(e->nCode, nCode)) continue;
      if (nID < e->nID || nID > e->nLastID) continue;
      return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT code = (UINT)nCode;
  UINT msg = WM_COMMAND;
  if (code != CN_UPDATE_COMMAND_UI) {
    // The high word may carry the message, with zero meaning WM_COMMAND. For example, 0x004EFFFE
    // splits into WM_NOTIFY (0x004E) and code 0xFFFE, which matches an entry for NM_CLICK (-2) by
    // its low word.
    msg = HIWORD(code) ? HIWORD(code) : WM_COMMAND;
    code = LOWORD(code);
  }
  const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), msg, code, nID);
  if (!e) return FALSE;
  // With handler info the call is only a query: it reports the target and runs nothing. DoUpdate
  // uses this to learn whether a command has a handler.
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  kr::afx::MsgCall call;
  call.message = msg;
  call.nID = nID;
  call.nCode = code;
  if (msg == WM_NOTIFY) {
    auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
    call.pExtra = notify ? notify->pNMHDR : nullptr;
    call.pResult = notify ? notify->pResult : nullptr;
    LRESULT dummy = 0;
    // Handlers get a place to write their result even when the caller wants none.
    if (!call.pResult) call.pResult = &dummy;
    return e->pfn(this, call);
  }
  if (code == CN_UPDATE_COMMAND_UI) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    if (!ui) return FALSE;
    // Cleared before the call so that a handler can set it again to pass the update on. The
    // inverted flag then becomes the return value.
    ui->m_bContinueRouting = FALSE;
    call.pExtra = ui;
    e->pfn(this, call);
    return !ui->m_bContinueRouting;
  }
  call.pExtra = pExtra;
  return e->pfn(this, call);
}

// ---- CCmdUI ----------------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu) {
    if (m_pSubMenu) return;  // popups keep their state
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther) {
    // A control losing its enabled state must not keep the focus.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
      // The focus moves on before the control is disabled, while the dialog can still step from
      // it.
      HWND parent = ::GetParent(m_pOther->m_hWnd);
      if (parent) ::SendMessageA(parent, WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(bOn);
  }
  // Tells DoUpdate that a handler has decided the state, so its automatic enabling stays out of
  // the way.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu) {
    if (m_pSubMenu) return;
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther) {
    // Only buttons have a check state.
    if (m_pOther->SendMessage(WM_GETDLGCODE) & 0x2000 /* DLGC_BUTTON */)
      m_pOther->SendMessage(0x00F1 /* BM_SETCHECK */, (WPARAM)nCheck);
  }
}

void CCmdUI::SetRadio(BOOL bOn) {
  if (m_pMenu && !m_pSubMenu) {
    // The range is this single item, so it gets the bullet and its neighbours keep theirs until
    // their own update clears them.
    if (bOn)
      m_pMenu->CheckMenuRadioItem(m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
    else
      m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
    return;
  }
  SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText) {
  if (!lpszText) lpszText = "";
  if (m_pMenu) {
    if (m_pSubMenu) return;
    UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    // Checked and greyed bits survive the change of text; the type bits go, since the item becomes
    // a plain string.
    state &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
  } else if (m_pOther) {
    m_pOther->SetWindowText(lpszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (!pTarget || m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;
  m_bEnableChanged = FALSE;
  BOOL handled = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
  // If no handler called Enable, the item is enabled exactly when the command has a handler. An
  // update handler that only sets a check mark still gets this treatment.
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr};
    BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
    Enable(hasHandler);
  }
  return handled;
}

namespace kr::afx {
void UpdateMenuCmdUI(CMenu* pMenu, CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (!pMenu || !pMenu->m_hMenu || !pTarget) return;
  CCmdUI state;
  state.m_pMenu = pMenu;
  state.m_nIndexMax = (UINT)pMenu->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = pMenu->GetMenuItemID((int)state.m_nIndex);
    if (state.m_nID == 0) continue;  // separator
    if (state.m_nID == (UINT)-1) {
      // A popup is asked for through its first item, so that a handler can fill it; it is
      // never disabled for want of a handler.
      state.m_pSubMenu = pMenu->GetSubMenu((int)state.m_nIndex);
      if (!state.m_pSubMenu) continue;
      state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
      if (state.m_nID == 0 || state.m_nID == (UINT)-1) continue;
      state.DoUpdate(pTarget, FALSE);
    } else {
      // The same CCmdUI serves the whole walk. A popup left over from an earlier item would make
      // Enable and SetCheck return early.
      state.m_pSubMenu = nullptr;
      // Ids from 0xF000 up are system commands, which are not disabled for lack of a handler.
      state.DoUpdate(pTarget, bDisableIfNoHndler && state.m_nID < 0xF000);
    }
    // A handler may have deleted or inserted items: the walk goes on after them.
    UINT count = (UINT)pMenu->GetMenuItemCount();
    if (count < state.m_nIndexMax) {
      state.m_nIndex -= (state.m_nIndexMax - count);
      while (state.m_nIndex < count && pMenu->GetMenuItemID((int)state.m_nIndex) == state.m_nID) ++state.m_nIndex;
    }
    state.m_nIndexMax = count;
  }
}
}  // namespace kr::afx
