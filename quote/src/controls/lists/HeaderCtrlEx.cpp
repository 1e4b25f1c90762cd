#include "controls/lists/HeaderCtrlEx.h"

#include <SysbenchMessages.h>

BEGIN_MESSAGE_MAP(CHeaderCtrlEx, CHeaderCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

// The column commands of option 1, by share class; 11271 deletes the clicked column.
constexpr UINT kDeleteColumn = 11271;
const struct {
  const char* label;
  UINT first, last;
} kColumnClasses[] = {{"A股", 11223, 11236}, {"B股", 11237, 11250}, {"H股", 11251, 11264}, {"其他", 11265, 11270}};

}  // namespace

int CHeaderCtrlEx::ColumnAt(CPoint point) const {
  const int n = const_cast<CHeaderCtrlEx*>(this)->GetItemCount();
  for (int i = 0; i < n; ++i) {
    CRect rc;
    const_cast<CHeaderCtrlEx*>(this)->GetItemRect(i, &rc);
    if (rc.PtInRect(point)) return i;
  }
  return n;
}

void CHeaderCtrlEx::OnLButtonDown(UINT nFlags, CPoint point) { CHeaderCtrl::OnLButtonDown(nFlags, point); }
void CHeaderCtrlEx::OnLButtonUp(UINT nFlags, CPoint point) { CHeaderCtrl::OnLButtonUp(nFlags, point); }

// Option 1: the columns a list of linked shares can show, by class, each with the text of
// its id in the string table; the owner (the list's parent) hears the clicked column with
// "Compile Data" 10 and then gets the chosen command.
void CHeaderCtrlEx::OnRButtonDown(UINT nFlags, CPoint point) {
  CHeaderCtrl::OnRButtonDown(nFlags, point);
  CWnd* list = GetParent();
  CWnd* owner = list ? list->GetParent() : nullptr;
  if (m_nOption != 1 || !owner) return;
  CMenu popup;
  if (!popup.CreatePopupMenu()) return;
  bool any = false;
  CString text;
  if (text.LoadString(kDeleteColumn) && !text.IsEmpty()) {
    popup.AppendMenu(MF_STRING, kDeleteColumn, text);
    any = true;
  }
  for (const auto& c : kColumnClasses) {
    CMenu sub;
    for (UINT id = c.first; id <= c.last; ++id) {
      if (!text.LoadString(id) || text.IsEmpty()) continue;
      if (!sub.GetSafeHmenu() && !sub.CreatePopupMenu()) break;
      sub.AppendMenu(MF_STRING, id, text);
    }
    if (!sub.GetSafeHmenu()) continue;
    popup.AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), c.label);
    any = true;
  }
  if (any) {
    owner->SendMessage(JW_USER_COMPILEDATA, 10, ColumnAt(point));
    CPoint screen = point;
    ClientToScreen(&screen);
    popup.TrackPopupMenu(TPM_LEFTBUTTON, screen.x, screen.y, owner);
  }
  popup.DestroyMenu();
}

void CHeaderCtrlEx::OnRButtonUp(UINT nFlags, CPoint point) { CHeaderCtrl::OnRButtonUp(nFlags, point); }
void CHeaderCtrlEx::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { CHeaderCtrl::OnKeyDown(nChar, nRepCnt, nFlags); }
