// The status line's mouse: tips and actions of the icons, the connection menu, opening an
// index by double click, the user-defined index dialog; and the general menu copier.
#include <CommDataManager.h>
#include <KqFilePath.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <ZetMenu.h>

#include "Log.h"

#include "evalcore/records.h"
#include "frame/KqChildFrame.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/status/KqStatusWnd.h"
#include "net/CommSend.h"
#include "standins/FrameStandIns.h"

namespace {
// The icon cell's hot zones: 16 pixels wide, 19 apart.
int IconZone(const CRect& icons, CPoint pt) {
  // Zones are counted from the cell's left edge. With left at 600 they cover 600 to 615, 619 to
  // 634 and 638 to 653; the three-pixel gaps between them give -1.
  if (pt.y < icons.top || pt.y >= icons.bottom) return -1;
  for (int z = 0; z < 3; ++z) {
    const int left = icons.left + 19 * z;
    if (pt.x >= left && pt.x < left + 16) return z;
  }
  return -1;
}

// Measures with the line's own font, so hit zones match the drawn text. The shared font is
// selected out before the DC goes away.
int TextWidth(CWnd* wnd, const CString& text) {
  CClientDC dc(wnd);
  CFont* old = dc.SelectObject(GetStatusFont());
  const int w = dc.GetTextExtent(text).cx;
  dc.SelectObject(old);
  return w;
}
}  // namespace

int CKqStatusWnd::HitTestIndexName(CPoint pt) {
  if (m_rcLogo.PtInRect(pt)) return 3;
  CDrawIndexArray* items = GetIndexItems();
  const int setting = TextWidth(this, "设置");
  // Group 0 begins at the index cell; the other two begin at the stored group positions.
  const int starts[3] = {m_rcIndex.left, s_nGroupStart[0], s_nGroupStart[1]};
  for (int g = 0; g < 3; ++g) {
    // Cell 5 * g holds the group's name. A missing cell counts as empty text, so the group can
    // still be hit.
    const CString text = items && items->GetSize() > 5 * g ? items->GetAt(5 * g)->m_strText : CString();
    const int w = TextWidth(this, text);
    // A name no wider than the setting text gets twice that text's width. With a setting width of
    // 24, a name of 40 gives a zone of 40, while a name of 20 or none gives 48.
    const CRect zone(starts[g], m_rcIndex.top + 2, starts[g] + (w > setting ? w : 2 * setting), m_rcIndex.bottom - 4);
    if (zone.PtInRect(pt)) return g;
  }
  return -1;
}

void CKqStatusWnd::OnMouseMove(UINT nFlags, CPoint point) {
  CWnd::OnMouseMove(nFlags, point);
  if (HitTestIndexName(point) >= 0) return;
  const int zone = IconZone(m_rcIcons, point);
  if (zone < 0) return;
  CPoint tip = point;
  ClientToScreen(&tip);
  CPoint top(0, m_rcIcons.top);
  ClientToScreen(&top);
  // The tip follows the mouse sideways but stays 3 pixels above the icons, so it does not cover
  // them.
  tip.y = top.y - 3;
  if (zone == 0) {
    CCommDataManager* manager = GetCommDataManager();
    CPublicData::OpenTip(tip, manager ? manager->GetAllConnectInfo(-1) : CString(), "连接/断开", nullptr, 0x52000000);
  } else if (zone == 1) {
    CPublicData::OpenTip(tip, "鼠标单击图标，打开在线帮助。", "在线帮助", nullptr, 0x52000000);
  } else {
    CPublicData::OpenTip(tip, "鼠标单击图标，打开当前预警信息。", "预警", nullptr, 0x52000000);
  }
}

void CKqStatusWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  CKqChildFrame* frame = GetActiveChildFrame();
  if (frame && m_rcLogo.PtInRect(point)) return;
  switch (IconZone(m_rcIcons, point)) {
    case 0: {
      CPoint screen = point;
      ClientToScreen(&screen);
      ConnectionMenu(screen);
      return;
    }
    case 1:
      if (frame) {
        if (CPublicData* data = GetZetPublicData()) data->RemoveStyle(0x10000000);
        frame->SendMessage(WM_COMMAND, 57669);
      }
      return;
    case 2:
      return;
    default:
      break;
  }
  // Clicks on a name or the logo end here and do not reach the base class.
  if (HitTestIndexName(point) >= 0) return;
  CWnd::OnLButtonDown(nFlags, point);
}

// Wraps the manager's connection menu in a popup, tracks it and acts on the returned id at once.
// Ids 100, 110 and 200 are fixed commands; other non-zero ids stand for a single connection.
void CKqStatusWnd::ConnectionMenu(CPoint screen) {
  CCommDataManager* manager = GetCommDataManager();
  if (!manager) return;
  CKqChildFrame* frame = GetActiveChildFrame();
  CMenu connections;
  CArray<long, long> objects;
  manager->GetConnectMenu(&connections, &objects, 1);
  if (!connections.GetSafeHmenu()) return;
  if (!frame) {
    // Both commands work through the active frame, so they are greyed without one.
    connections.EnableMenuItem(110, MF_BYCOMMAND | MF_GRAYED);
    connections.EnableMenuItem(200, MF_BYCOMMAND | MF_GRAYED);
  }
  CMenu top;
  top.CreatePopupMenu();
  top.AppendMenu(MF_POPUP, (UINT_PTR)connections.GetSafeHmenu(), "__");
  const UINT id = TrackExtPopupMenu(this, top.GetSubMenu(0), screen.x, screen.y, 0xE81, 0);
  if (id == 100) {
    manager->SetForceAllAuto(0, -1, 1);
    manager->DisConnect(-1, nullptr);
  } else if (id == 110) {
    if (frame) frame->SendMessage(WM_COMMAND, 30015);
  } else if (id == 200) {
    const CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
    // A missing key reads as 0, which reconnects directly; any other value goes through the login
    // dialog.
    if (::GetPrivateProfileIntA("Mode", "NeedAuth", 0, ui) != 0) {
      if (frame) frame->ShowLoginDialog();
    } else if (CCommunicationDllConnect* c = manager->GetCommByID(1)) {
      if (frame) {
        SafeDisconnect(c);
        ReconnectSession(0, c, frame);
      }
      manager->SetForceAllAuto(1, -1, 1);
    }
  } else if (id != 0) {
    // The caption is read while the menu still exists and goes to DisConnect along with the id.
    // The low four bits of the id select the connection for SetForceAllAuto: 18 gives 2.
    CString text;
    connections.GetMenuString(id, text, MF_BYCOMMAND);
    manager->SetForceAllAuto(0, (long)(id & 15), 0);
    manager->DisConnect((short)id, &text);
  }
  top.RemoveMenu(0, MF_BYPOSITION);  // connections is destroyed by its own object
}

void CKqStatusWnd::OnLButtonDblClk(UINT, CPoint point) {
  if (!m_rcIndex.PtInRect(point)) return;
  CKqChildFrame* frame = GetActiveChildFrame();
  UserIndexSet* set = GetUserIndexSet();
  // ApplyIndexSettings leaves m_nCurrent negative until a set is shown again, for example 4
  // becomes -2. Indexing with that would be out of range, so the double click is ignored.
  if (!frame || !set || set->m_nCurrent < 0 || set->m_nCurrent >= UserIndexSet::kSets) return;
  // The tests run left to right. With group starts at 200 and 330 and the end at 460, x = 250
  // gives group 1, 400 gives 2 and 500 gives -1.
  const int group = point.x < s_nGroupStart[0] ? 0 : point.x < s_nGroupStart[1] ? 1 : point.x < s_nLineEnd ? 2 : -1;
  if (group < 0) return;
  // An empty entry falls back to the nearest earlier set. With set 3 current and the group empty
  // in sets 3 and 2, the instrument of set 1 is opened.
  for (int s = set->m_nCurrent; s >= 0; --s) {
    const UserIndexEntry& e = set->Entry(group, s);
    if (e.IsEmpty()) continue;
    KqCurKeyInfo key;
    key.Copy(&e.m_stock.m_stockCode);
    // SendMessage returns only after the frame has handled the message, so passing the address of
    // a local key works; PostMessage would not.
    frame->SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
    return;
  }
}

void CKqStatusWnd::OnRButtonDown(UINT nFlags, CPoint point) {
  CRect area = m_rcIndex;
  area.DeflateRect(0, 2);
  // Top is now 2 lower and bottom 4 higher, the same band that HitTestIndexName uses for the
  // names.
  area.bottom -= 2;
  if (!area.PtInRect(point)) {
    CWnd::OnRButtonDown(nFlags, point);
    return;
  }
  const CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  // Editing is off unless the ini file switches it on, since a missing key reads as 0.
  if (::GetPrivateProfileIntA("Env", "EditIdx", 0, ui) == 0) return;
  UserIndexSet* set = GetUserIndexSet();
  if (!set) return;
  // The index bar settings edit the set in place; the delay and the flag are bound.
  int seconds = set->m_nDelay / 1000;
  // The dialog works on these two copies, so after a cancel neither the flag nor the delay is
  // taken over.
  BYTE three = set->m_bThree;
  kr::quote::IndexBarBinding binding{&seconds, &three};
  kr::quote::ShellDialogArgs args;
  args.owner = this;
  args.data = &binding;
  if (kr::quote::RunShellDialog(kr::quote::ShellDialog::IndexUserDef, args) != IDOK) return;
  // Stored before ApplyIndexSettings, which sends the new request and should already find the new
  // flag in the set.
  set->m_bThree = three;
  ApplyIndexSettings(seconds);
}

void CKqStatusWnd::ApplyIndexSettings(int delaySeconds) {
  UserIndexSet* set = GetUserIndexSet();
  if (!set) return;
  // The old timer goes first in both cases: a delay below 1 must leave none running, and the id is
  // zeroed so OnDestroy does not kill it again.
  if (m_nRotationTimer) KillTimer(m_nRotationTimer);
  m_nRotationTimer = 0;
  set->m_nDelay = delaySeconds * 1000;
  // The next rotation tick shows set 0.
  set->m_nCurrent = set->m_nCurrent % 6 - 6;
  if (delaySeconds >= 1)
    m_nRotationTimer = SetTimer(kRotationTimer, (UINT)set->m_nDelay, nullptr);
  else
    set->ShowSet(0, [](const CodeInfo& code) { UpdateIndexItems(&code, nullptr); });
  // The instruments may have changed in the dialog, so the texts are cleared and the data is asked
  // for anew.
  RequestIndexData();
}

// ---- menus -------------------------------------------------------------------------------------
int CopyMenuItems(CArray<CMenu*, CMenu*>& items, CMenu* target, CMenu* source, int start, int keepFutures) {
  if (!target || !source || !target->GetSafeHmenu() || !source->GetSafeHmenu()) return 0;
  // Only the outermost call may empty the list. The recursive call passes 1, so nested popups
  // gather in the same array.
  if (start == -1) items.RemoveAll();
  auto* zetTarget = dynamic_cast<CZetMenu*>(target);
  auto* zetSource = dynamic_cast<CZetMenu*>(source);
  // A plain CMenu target keeps the futures entries whatever keepFutures says.
  const bool dropFutures = zetTarget && !keepFutures;
  // Inserting at the current item count puts the entry at the end, as AppendMenu does for a plain
  // menu.
  auto append = [&](UINT flags, UINT_PTR id, LPCSTR text) {
    if (zetTarget)
      zetTarget->InsertMenu(zetTarget->GetMenuItemCount(), flags | MF_BYPOSITION, id, text);
    else
      target->AppendMenu(flags, id, text);
  };
  const int n = source->GetMenuItemCount();
  for (int i = 0; i < n; ++i) {
    CString text;
    if (zetSource)
      zetSource->GetMenuText(i, text, MF_BYPOSITION);
    else
      source->GetMenuString(i, text, MF_BYPOSITION);
    // A pop-up's state carries its item count in the high byte, which can look like the
    // separator bit.
    const UINT state = source->GetMenuState(i, MF_BYPOSITION);
    // A popup with 8 items has 8 in the high byte, 0x800, which equals MF_SEPARATOR. Without the
    // popup test it would be copied as a separator and its entries lost.
    if (!(state & MF_POPUP) && (state & MF_SEPARATOR)) {
      append(MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const bool futures = dropFutures && text.Find("期货") >= 0;
    CMenu* sub = source->GetSubMenu(i);
    if (!sub) {
      if (!futures) append(MF_STRING, source->GetMenuItemID(i), text);
      continue;
    }
    CMenu* popup = zetTarget ? new CZetMenu : new CMenu;
    popup->CreatePopupMenu();
    // The array keeps the menu objects; nothing here deletes them, so that is left to the caller.
    items.Add(popup);
    CopyMenuItems(items, popup, sub, 1, keepFutures);
    // A dropped popup loses its menu handle, but its object stays in items.
    if (futures) {
      popup->DestroyMenu();
      continue;
    }
    append(MF_POPUP, (UINT_PTR)popup->GetSafeHmenu(), text);
    popup->Detach();  // the target owns the popup now
  }
  return 1;
}
