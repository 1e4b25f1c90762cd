// The outlook bar's answers to the user: selecting folders, the mouse, the arrows, the
// folder menu and renaming in place.
#include <algorithm>
#include <cstring>

#include "TykCoolOutBarCtrl.h"

// Turns mouse, key, timer and menu input into folder changes, item clicks, scrolling and renames.
// A press on a header, item or arrow is kept in m_iPressCode, m_iPressIndex and m_bPressInside
// while the mouse is captured, and EndPress later decides whether it counts. A right click keeps
// its hit in m_iLastSel and m_iLastSelIndex, which the menu commands read afterwards. Renaming
// opens an edit over the old text, and OnEndLabelEdit stores the new one if the notified window
// agrees. SetSelFolder is the common path for changing the folder, whether by click or by menu.
void CTykCoolOutBarCtrl::SetSelFolder(int index) {
  if (!ValidFolder(index)) return;
  if (ValidFolder(m_iSelFolder)) {
    if (CWnd* c = Folder(m_iSelFolder)->pChild; c && c->m_hWnd) c->ShowWindow(SW_HIDE);
  }
  // The slide takes its first picture from the current state, so it has to run before m_iSelFolder
  // and m_iFirstItem change below.
  if ((m_dwFlags & fAnimation) && m_lAnimationTickCount >= 0 && index != m_iSelFolder && m_hWnd &&
      IsWindowVisible())
    AnimateFolderScroll(m_iSelFolder, index);
  m_iSelFolder = index;
  // Item indexes count within one folder, so scroll position, selection and hot item cannot carry
  // over. Selecting the same folder again resets them too.
  m_iFirstItem = 0;
  m_iSelItem = -1;
  m_iHotItem = -1;
  if (CWnd* c = Folder(index)->pChild; c && c->m_hWnd) {
    CRect rc;
    // GetInsideRect depends on m_iSelFolder, so the new child can be placed only after the switch
    // above.
    GetInsideRect(rc);
    c->MoveWindow(rc);
    c->ShowWindow(SW_SHOW);
  }
  Notify(NM_FOLDERCHANGE, index);
  if (m_hWnd) Invalidate();
}

// Switches between showing every header and showing one. From the full view another folder is
// selected first, while the old layout still holds, so that a slide paints the headers as they are
// on screen; the child is then fitted to the new layout.
void CTykCoolOutBarCtrl::ResetChildWnd(int iFolder) {
  if (!ValidFolder(iFolder)) return;
  if (m_bShowAllFolders && iFolder != m_iSelFolder) SetSelFolder(iFolder);
  m_bShowAllFolders = !m_bShowAllFolders;
  m_iHotFolder = -1;
  if (CWnd* c = GetFolderChild(); c && c->m_hWnd) {
    CRect rc;
    GetInsideRect(rc);
    c->MoveWindow(rc);
    c->ShowWindow(SW_SHOW);
  }
  Invalidate();
}

void CTykCoolOutBarCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (CWnd* c = GetFolderChild(); c && c->m_hWnd) {
    CRect rc;
    GetInsideRect(rc);
    c->MoveWindow(rc);
  }
  Invalidate();
}

// ---- hover --------------------------------------------------------------------------

void CTykCoolOutBarCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_iPressCode != htNothing) {
    int index;
    const int code = HitTestEx(point, index);
    const bool inside = code == m_iPressCode && index == m_iPressIndex;
    // Redraws just when the pointer crosses the edge of the pressed part, not on every move within
    // or outside it.
    if (inside == m_bPressInside) return;
    m_bPressInside = inside;
    if (m_iPressCode == htFolder) {
      CClientDC dc(this);
      CRect r;
      GetFolderRect(m_iPressIndex, r);
      DrawFolder(&dc, m_iPressIndex, r, inside);
    } else if (m_iPressCode == htItem) {
      HighlightItem(inside ? m_iPressIndex : -1, inside);
    }
    return;
  }
  int index;
  const int code = HitTestEx(point, index);
  // The mode button lies inside its header and comes with the same folder index, so both light the
  // header.
  if (code == htFolder || code == htModeButton) {
    HighlightItem(-1);
    HighlightFolder(index);
  } else if (code == htItem) {
    HighlightFolder(-1);
    HighlightItem(index);
  } else {
    HighlightFolder(-1);
    HighlightItem(-1);
  }
  // Once the pointer has left the window no more moves arrive here, so a timer looks for it and
  // clears the highlight. Each move sets the same timer again, putting the check 100 ms after the
  // last one.
  SetTimer(TimerHover, 100, nullptr);
  CWnd::OnMouseMove(nFlags, point);
}

BOOL CTykCoolOutBarCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_iPressCode == htItem && m_hPressCursor) {
    ::SetCursor(m_hPressCursor);
    return TRUE;
  }
  CPoint pt;
  ::GetCursorPos(&pt);
  ScreenToClient(&pt);
  int index;
  if (HitTestEx(pt, index) == htFolder) return TRUE;
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- presses ------------------------------------------------------------------------

void CTykCoolOutBarCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  // Key messages go to the window with the focus; without this Escape would not reach OnKeyDown to
  // cancel a press.
  if (::GetFocus() != m_hWnd) SetFocus();
  int index;
  const int code = HitTestEx(point, index);
  switch (code) {
    case htModeButton:
      // The mode button acts on the press itself. No press is recorded and the mouse is not
      // captured, so the release falls through to the base class.
      ResetChildWnd(index);
      return;
    case htFolder: {
      CClientDC dc(this);
      CRect r;
      GetFolderRect(index, r);
      DrawFolder(&dc, index, r, true);
      break;
    }
    case htItem:
      HighlightFolder(-1);
      HighlightItem(index, true);
      m_hPressCursor = ::GetCursor();
      break;
    case htUpScroll:
    case htDownScroll:
      (code == htUpScroll ? m_bUpPressed : m_bDownPressed) = 1;
      // The press itself does not scroll. The timer repeats every 300 ms while the arrow is held,
      // and the release adds one step: held for about 700 ms, the list moves two items by timer
      // and one on release.
      SetTimer(TimerArrow, 300, nullptr);
      InvalidateRect(code == htUpScroll ? m_rcUpArrow : m_rcDownArrow, FALSE);
      break;
    default:
      CWnd::OnLButtonDown(nFlags, point);
      return;
  }
  m_iPressCode = code;
  m_iPressIndex = index;
  m_bPressInside = true;
  SetCapture();
}

void CTykCoolOutBarCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_iPressCode == htNothing) {
    CWnd::OnLButtonUp(nFlags, point);
    return;
  }
  EndPress(true, point);
}

void CTykCoolOutBarCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ESCAPE && m_iPressCode != htNothing) {
    EndPress(false, CPoint());
    return;
  }
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTykCoolOutBarCtrl::OnCaptureChanged(CWnd* pWnd) {
  // Losing the mouse to another window cancels the press, or the pressed look would stay with no
  // release to end it.
  if (m_iPressCode != htNothing && pWnd != this) EndPress(false, CPoint());
  CWnd::OnCaptureChanged(pWnd);
}

// Ends a press; only a release over what was pressed acts.
void CTykCoolOutBarCtrl::EndPress(bool released, CPoint point) {
  const int code = m_iPressCode, pressed = m_iPressIndex;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: OnCaptureChanged then
  // finds htNothing and does not end the press a second time.
  m_iPressCode = htNothing;
  m_iPressIndex = -1;
  m_hPressCursor = nullptr;
  if (GetCapture() == this) ReleaseCapture();
  int index = -1;
  const int at = released ? HitTestEx(point, index) : htNothing;
  // Both the kind of part and its index must match. Arrows carry index -1 at press and at release,
  // so they compare equal as well; a cancelled press never matches.
  const bool same = released && at == code && index == pressed;
  switch (code) {
    case htFolder:
      // Selecting repaints the whole bar. In the other cases, a cancel, a release elsewhere or a
      // click on the open folder, the header must be drawn raised again here.
      if (same && pressed != m_iSelFolder) {
        SetSelFolder(pressed);
      } else {
        CClientDC dc(this);
        CRect r;
        GetFolderRect(pressed, r);
        DrawFolder(&dc, pressed, r, false);
      }
      break;
    case htItem:
      HighlightItem(-1);
      if (same) {
        const int old = m_iSelItem;
        // The animation may have left the old icon a pixel off its place; offset 0, 0 puts it back
        // before the selection moves on.
        if (m_iSelAnimTiming > 0 && old != pressed && old >= 0) DrawAnimItem(0, 0, old);
        if (m_dwFlags & fSelHighlight) {
          CRect r;
          if (IsValidItem(old)) {
            GetIconRect(m_iSelFolder, old, r);
            // DrawItem frames the icon one pixel outside its rectangle, so two pixels take in the
            // whole frame, both where it goes and where it comes.
            r.InflateRect(2, 2);
            InvalidateRect(r, FALSE);
          }
          GetIconRect(m_iSelFolder, pressed, r);
          r.InflateRect(2, 2);
          InvalidateRect(r, FALSE);
        }
        // Stored before the notification, so that a handler that looks at the selection finds the
        // new item.
        m_iSelItem = pressed;
        Notify(NM_OB_ITEMCLICK, pressed);
      }
      break;
    case htUpScroll:
    case htDownScroll: {
      if (same) ScrollByArrow(code);
      KillTimer(TimerArrow);
      m_bUpPressed = m_bDownPressed = 0;
      CRect in;
      GetInsideRect(in);
      InvalidateRect(in, FALSE);
      break;
    }
    default:
      break;
  }
}

void CTykCoolOutBarCtrl::ScrollByArrow(int code) {
  if (!ValidFolder(m_iSelFolder)) return;
  CBarFolder* f = Folder(m_iSelFolder);
  if (code == htUpScroll) {
    if (m_iFirstItem > 0) m_iFirstItem--;
  } else if (f->GetItemCount() > 0) {
    CRect in, last;
    GetInsideRect(in);
    GetItemRect(m_iSelFolder, f->GetItemCount() - 1, last);
    // Stops when the last item fits. With the inside ending at 300, a last item ending at 340
    // allows one more step, one ending at 290 does not.
    if (last.bottom > in.bottom) m_iFirstItem++;
  }
  CRect in;
  GetInsideRect(in);
  InvalidateRect(in, FALSE);
}

void CTykCoolOutBarCtrl::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case TimerHover: {
      CPoint pt;
      ::GetCursorPos(&pt);
      ScreenToClient(&pt);
      CRect rc;
      GetClientRect(&rc);
      if (!rc.PtInRect(pt)) {
        HighlightFolder(-1);
        HighlightItem(-1);
        KillTimer(TimerHover);
      }
      break;
    }
    case TimerArrow: {
      if (m_iPressCode != htUpScroll && m_iPressCode != htDownScroll) {
        KillTimer(TimerArrow);
        break;
      }
      CPoint pt;
      ::GetCursorPos(&pt);
      ScreenToClient(&pt);
      int index;
      // Hit testing works out the arrows afresh, so when the list reaches its end and the arrow
      // goes away, the repeat stops scrolling even with the button held.
      if (HitTestEx(pt, index) == m_iPressCode) ScrollByArrow(m_iPressCode);
      break;
    }
    case TimerSelAnim:
      if (m_iSelItem < 0) break;
      // The counter runs from -1 to 10, twelve ticks a round: at 0 the icon hops left and down, at
      // 1 it is back, at 2 it hops right and down, at 3 it is back, and the other eight ticks draw
      // nothing.
      if (++m_iSelAnimCount > 10) m_iSelAnimCount = -1;
      if (m_iSelAnimCount == 0) DrawAnimItem(-1, 1, m_iSelItem);
      else if (m_iSelAnimCount == 1 || m_iSelAnimCount == 3) DrawAnimItem(0, 0, m_iSelItem);
      else if (m_iSelAnimCount == 2) DrawAnimItem(1, 1, m_iSelItem);
      break;
    default:
      CWnd::OnTimer(nIDEvent);
  }
}

// ---- the folder menu ----------------------------------------------------------------

void CTykCoolOutBarCtrl::BuildFolderMenu(CMenu& menu) {
  menu.CreatePopupMenu();
  // A right click on a header or its mode button means that folder, a click anywhere else the
  // selected one. OnFolderMenu repeats this choice and must stay in step with it.
  const int folder = (m_iLastSel == htFolder || m_iLastSel == htModeButton) ? m_iLastSelIndex : m_iSelFolder;
  const bool open = m_bShowAllFolders && folder != m_iSelFolder;
  menu.AppendMenu(MF_STRING | (open ? 0 : MF_GRAYED), ID_FOLDER_OPEN, "打开");
  menu.AppendMenu(MF_STRING, ID_FOLDER_MAXIMIZE, m_bShowAllFolders ? "最大化" : "还原");
}

void CTykCoolOutBarCtrl::OnRButtonDown(UINT, CPoint point) {
  // Kept in members because the chosen command arrives as a separate WM_COMMAND, after this
  // handler's point is gone.
  m_iLastSel = HitTestEx(point, m_iLastSelIndex);
  CMenu menu;
  BuildFolderMenu(menu);
  CPoint screen = point;
  ClientToScreen(&screen);
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CTykCoolOutBarCtrl::OnFolderMenu(UINT nID) {
  const int folder = (m_iLastSel == htFolder || m_iLastSel == htModeButton) ? m_iLastSelIndex : m_iSelFolder;
  if (nID == ID_FOLDER_OPEN) {
    // The menu shows it greyed; a command sent anyway must not act either.
    if (m_bShowAllFolders && folder != m_iSelFolder) SetSelFolder(folder);
  } else if (nID == ID_FOLDER_MAXIMIZE) {
    ResetChildWnd(folder);
  } else if (CWnd* w = NotifyTarget()) {
    w->SendMessage(WM_COMMAND, nID, 0);
  }
}

void CTykCoolOutBarCtrl::OnGfxLargeicon() { SetSmallIconView(false); }
void CTykCoolOutBarCtrl::OnGfxSmallicon() { SetSmallIconView(true); }

void CTykCoolOutBarCtrl::OnGfxRenameitem() {
  if (m_iLastSel == htFolder) StartGroupEdit(m_iLastSelIndex);
  else if (m_iLastSel == htItem) StartItemEdit(m_iLastSelIndex);
}

void CTykCoolOutBarCtrl::OnGfxRemoveitem() {
  if (m_iLastSel == htFolder) RemoveFolder(m_iLastSelIndex);
  else if (m_iLastSel == htItem) RemoveItem(m_iLastSelIndex);
}

// ---- renaming in place --------------------------------------------------------------

void CTykCoolOutBarCtrl::StartGroupEdit(int index) {
  if (!ValidFolder(index)) return;
  CRect r;
  GetFolderRect(index, r);
  r.InflateRect(-2, -2);
  auto* edit = new CTykCoolGroupEdit;
  // OnEndLabelEdit tells a header, 3, from an item, 2, by these same numbers.
  edit->msgSend = 3;
  edit->iIndex = index;
  edit->CreateEx(WS_EX_CLIENTEDGE, "Edit", Folder(index)->cName, WS_CHILD | WS_VISIBLE | ES_CENTER | ES_MULTILINE,
                 r, this, 1);
  edit->SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
  edit->SetSel(0, -1);
  edit->SetFocus();
}

void CTykCoolOutBarCtrl::StartItemEdit(int index) {
  if (!IsValidItem(index)) return;
  CRect label, in;
  GetLabelRect(m_iSelFolder, index, label);
  GetInsideRect(in);
  auto* edit = new CTykCoolGroupEdit;
  edit->msgSend = 2;
  edit->iIndex = index;
  DWORD style;
  // The edit covers the label it renames, with room for the frame and a longer name.
  label.InflateRect(2, 3);
  if (IsSmallIconView()) {
    // Room for ten more pixels, but two short of the inside's edge: with in.right 120 and an
    // inflated label ending at 114, the edit ends at 118, not 124.
    label.right = std::min(in.right - 2, label.right + 10);
    style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    edit->bNoDown = 1;
  } else {
    label.left = in.left + 5;
    label.right = in.right - 5;
    style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_CENTER | ES_MULTILINE;
  }
  edit->CreateEx(0, "Edit", Folder(m_iSelFolder)->Item(index)->cItem, style, label, this, 1);
  edit->SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
  edit->SetSel(0, -1);
  edit->SetFocus();
}

LRESULT CTykCoolOutBarCtrl::OnEndLabelEdit(WPARAM wParam, LPARAM lParam) {
  auto* edit = reinterpret_cast<CTykCoolGroupEdit*>(lParam);
  if (!edit) return 0;
  // The record points into the edit's own text, so a receiver may use it during the notification
  // but must copy what it wants to keep.
  RenameRecord rec{edit->iIndex, const_cast<char*>((LPCSTR)edit->text)};
  if (wParam == 3) {
    // The folder may have been removed while the edit was open, so the index is checked again.
    if (!ValidFolder(rec.index)) return 0;
    if (Notify(NM_OB_ONGROUPENDEDIT, (LPARAM)&rec)) SetFolderText(rec.index, edit->text);
  } else if (wParam == 2) {
    if (!IsValidItem(rec.index)) return 0;
    if (Notify(NM_OB_ONLABELENDEDIT, (LPARAM)&rec)) SetItemText(rec.index, edit->text);
  }
  return 0;
}
