// The "ComboBox" class. A combo box keeps its items in a list box of its own: a child for the
// simple style, a pop-up shown by CB_SHOWDROPDOWN (or a click, F4, Alt+Down) for the
// drop-down styles, and an "Edit" child unless it is a drop-down list.
#include <algorithm>
#include <functional>
#include <vector>

#include "listbox_internal.h"

namespace kr::ui::ctl {
namespace {

// ---- ComboBox ----------------------------------------------------------------------------
constexpr int kComboEditId = 1001;
constexpr int kComboListId = 1000;

struct ComboState {
  HWND edit = nullptr;
  HWND list = nullptr;
  bool dropped = false;
  int dropHeight = 100;
  int droppedWidth = 0;
  int editHeight = 0;
  bool extendedUI = false;
  // Set while the box writes its own edit's text: only what the user types is an edit
  // change of the box.
  bool settingEdit = false;
  HFONT font = nullptr;
  bool focus = false;
  int selAtDrop = -1;
};

UINT ComboKind(HWND h) { return Style(h) & 3; }

int EditHeight(ComboState* cs) {
  if (cs->editHeight) return cs->editHeight;
  cs->editHeight = FontHeight(cs->font) + 6;
  return cs->editHeight;
}

LRESULT ToList(ComboState* cs, UINT m, WPARAM w, LPARAM l) { return cs->list ? SendMessageA(cs->list, m, w, l) : CB_ERR; }

std::string ItemText(ComboState* cs, int i) {
  LRESULT n = ToList(cs, LB_GETTEXTLEN, (WPARAM)i, 0);
  if (n < 0) return {};
  std::string s((size_t)n + 1, '\0');
  ToList(cs, LB_GETTEXT, (WPARAM)i, (LPARAM)s.data());
  s.resize((size_t)n);
  return s;
}

void SyncEdit(HWND h, ComboState* cs) {
  int sel = (int)ToList(cs, LB_GETCURSEL, 0, 0);
  if (cs->edit) {
    cs->settingEdit = true;
    SetWindowTextA(cs->edit, sel >= 0 ? ItemText(cs, sel).c_str() : "");
    cs->settingEdit = false;
    SendMessageA(cs->edit, EM_SETSEL, 0, -1);
  }
  InvalidateRect(h, nullptr, TRUE);
}

void CloseUp(HWND h, ComboState* cs, bool ok) {
  if (!cs->dropped) return;
  cs->dropped = false;
  int sel = (int)ToList(cs, LB_GETCURSEL, 0, 0);
  NotifyCommand(h, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (GetCapture() == cs->list) ReleaseCapture();
  if (ComboKind(h) != CBS_SIMPLE) ShowWindow(cs->list, SW_HIDE);
  NotifyCommand(h, CBN_CLOSEUP);
  if (ok && sel != cs->selAtDrop) {
    SyncEdit(h, cs);
    NotifyCommand(h, CBN_SELCHANGE);
  }
  if (!ok && sel != cs->selAtDrop) {
    ToList(cs, LB_SETCURSEL, (WPARAM)cs->selAtDrop, 0);
    SyncEdit(h, cs);
  }
  InvalidateRect(h, nullptr, TRUE);
}

// The list's height: its items, up to the height the combo was made with (the field
// included), never less than one item; with every item showing it needs no scroll bar.
int ListHeight(ComboState* cs, bool* scrolls) {
  int n = (int)ToList(cs, LB_GETCOUNT, 0, 0);
  int border = 2 * GetSystemMetrics(SM_CYBORDER);
  int room = std::max(cs->dropHeight - EditHeight(cs), 0) - border;
  int used = 0, shown = 0;
  for (int i = 0; i < n; ++i) {
    int ih = std::max<int>(1, (int)ToList(cs, LB_GETITEMHEIGHT, (WPARAM)i, 0));
    if (shown > 0 && used + ih > room) break;
    used += ih;
    ++shown;
  }
  if (n == 0) used = std::max<int>(1, (int)ToList(cs, LB_GETITEMHEIGHT, 0, 0));
  *scrolls = shown < n;
  return used + border;
}

void DropDown(HWND h, ComboState* cs) {
  if (cs->dropped || ComboKind(h) == CBS_SIMPLE) return;
  NotifyCommand(h, CBN_DROPDOWN);
  cs->dropped = true;
  cs->selAtDrop = (int)ToList(cs, LB_GETCURSEL, 0, 0);
  RECT wr;
  GetWindowRect(h, &wr);
  int width = std::max<int>(cs->droppedWidth, wr.right - wr.left);
  bool scrolls = false;
  int height = ListHeight(cs, &scrolls);
  ShowScrollBar(cs->list, SB_VERT, scrolls);
  // Below the field, or above it when the screen ends first.
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int y = wr.bottom + height > work.bottom && wr.top - height >= work.top ? wr.top - height : wr.bottom;
  SetWindowPos(cs->list, HWND_TOP, wr.left, y, width, height, SWP_NOACTIVATE);
  UpdateListScroll(cs->list);
  if (cs->selAtDrop >= 0) ToList(cs, LB_SETTOPINDEX, (WPARAM)cs->selAtDrop, 0);
  ShowWindow(cs->list, SW_SHOWNA);
  // The list holds the mouse while it is down: a click anywhere else closes it.
  SetCapture(cs->list);
  InvalidateRect(h, nullptr, TRUE);
}

void PaintCombo(HWND h, HDC dc, ComboState* cs) {
  RECT rc;
  GetClientRect(h, &rc);
  if (ComboKind(h) == CBS_SIMPLE) {
    FillSys(dc, rc, COLOR_BTNFACE);
    return;
  }
  RECT field{rc.left, rc.top, rc.right, std::min<LONG>(rc.bottom, EditHeight(cs))};
  FillRect(dc, &field, ParentBrush(h, dc, WM_CTLCOLOREDIT, COLOR_WINDOW));
  parts::Edge(dc, field, EDGE_SUNKEN, BF_RECT);
  int bw = GetSystemMetrics(SM_CXVSCROLL);
  RECT btn{field.right - 2 - bw, field.top + 2, field.right - 2, field.bottom - 2};
  FillSys(dc, btn, COLOR_BTNFACE);
  parts::Edge(dc, btn, cs->dropped ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // The arrow on the button.
  int cx = (btn.left + btn.right) / 2, cy = (btn.top + btn.bottom) / 2;
  for (int k = 0; k < 4; ++k) {
    RECT line{cx - 3 + k, cy - 1 + k, cx + 4 - k, cy + k};
    FillSys(dc, line, COLOR_BTNTEXT);
  }
  if (ComboKind(h) == CBS_DROPDOWNLIST) {
    int sel = (int)ToList(cs, LB_GETCURSEL, 0, 0);
    RECT tr{field.left + 3, field.top + 2, btn.left - 1, field.bottom - 2};
    if (cs->focus && !cs->dropped) {
      FillSys(dc, tr, COLOR_HIGHLIGHT);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    const DWORD style = (DWORD)GetWindowLongA(h, GWL_STYLE);
    if (sel >= 0 && (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0) {
      // An owner-drawn list draws its selection in the field too.
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_COMBOBOX;
      dis.CtlID = (UINT)GetDlgCtrlID(h);
      dis.itemID = (UINT)sel;
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = ODS_COMBOBOXEDIT | (cs->focus && !cs->dropped ? ODS_SELECTED | ODS_FOCUS : 0);
      dis.hwndItem = h;
      dis.hDC = dc;
      dis.rcItem = tr;
      dis.itemData = (ULONG_PTR)ToList(cs, LB_GETITEMDATA, (WPARAM)sel, 0);
      if (HWND parent = GetParent(h)) SendMessageA(parent, WM_DRAWITEM, (WPARAM)dis.CtlID, (LPARAM)&dis);
    } else if (sel >= 0) {
      HGDIOBJ old = SelectObject(dc, ControlFont(cs->font));
      SetBkMode(dc, TRANSPARENT);
      std::string s = ItemText(cs, sel);
      DrawTextA(dc, s.c_str(), (int)s.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      SelectObject(dc, old);
    }
    if (cs->focus && !cs->dropped) parts::FocusRect(dc, tr);
  } else if (cs->edit && (GetWindowLongA(h, GWL_STYLE) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0) {
    // An owner-drawn drop-down draws what stands left of its edit (an extended box's picture).
    RECT er;
    GetWindowRect(cs->edit, &er);
    MapWindowPoints(nullptr, h, (POINT*)&er, 2);
    if (er.left > field.left + 2) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_COMBOBOX;
      dis.CtlID = (UINT)GetDlgCtrlID(h);
      dis.itemID = (UINT)(int)ToList(cs, LB_GETCURSEL, 0, 0);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = ODS_COMBOBOXEDIT;
      dis.hwndItem = h;
      dis.hDC = dc;
      dis.rcItem = RECT{field.left + 2, field.top + 2, er.left, field.bottom - 2};
      if (HWND parent = GetParent(h)) SendMessageA(parent, WM_DRAWITEM, (WPARAM)dis.CtlID, (LPARAM)&dis);
    }
  }
}

// The list (a child for the simple style, else a pop-up that reports its pick) and the edit
// (unless a drop-down list) are made with the combo's styles carried over.
LRESULT Combo_OnCreate(HWND h, ComboState* cs, UINT kind, const CREATESTRUCTA* c) {
  cs->dropHeight = c ? c->cy : 100;
  DWORD style = Style(h);
  int eh = EditHeight(cs);
  DWORD lbStyle = WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS;
  if (style & CBS_SORT) lbStyle |= LBS_SORT;
  if (style & CBS_OWNERDRAWFIXED) lbStyle |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) lbStyle |= LBS_OWNERDRAWVARIABLE;
  if (!(style & CBS_HASSTRINGS) && (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) lbStyle &= ~LBS_HASSTRINGS;
  int width = c ? c->cx : 100;
  if (kind == CBS_SIMPLE)
    cs->list = CreateWindowExA(WS_EX_CLIENTEDGE, "ComboLBox", "", (lbStyle & ~WS_BORDER) | WS_CHILD | WS_VISIBLE, 0, eh,
                               width, std::max(cs->dropHeight - eh, eh), h, (HMENU)(INT_PTR)kComboListId, nullptr,
                               nullptr);
  else
    cs->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", lbStyle | WS_POPUP, 0, 0, width,
                               cs->dropHeight, h, nullptr, nullptr, nullptr);
  if (cs->list) {
    auto* ls = State<ListBoxState>(cs->list);
    ls->combo = h;
    if (kind != CBS_SIMPLE) ls->picked = [h, cs](bool ok) { CloseUp(h, cs, ok); };
  }
  if (kind != CBS_DROPDOWNLIST) {
    int bw = kind == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL) + 2;
    DWORD es = WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
    if (style & CBS_UPPERCASE) es |= ES_UPPERCASE;
    if (style & CBS_LOWERCASE) es |= ES_LOWERCASE;
    // The simple combo has no frame of its own: its edit is a sunken field above the list.
    const char* text = c && c->lpszName ? c->lpszName : "";
    if (kind == CBS_SIMPLE)
      cs->edit = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", text, es, 0, 0, width, eh, h,
                                 (HMENU)(INT_PTR)kComboEditId, nullptr, nullptr);
    else
      cs->edit = CreateWindowExA(0, "Edit", text, es, 2, 2, std::max(1, width - 4 - bw), eh - 4, h,
                                 (HMENU)(INT_PTR)kComboEditId, nullptr, nullptr);
  }
  // A combo's scroll bar is its list's: the field itself never shows one.
  if (style & (WS_VSCROLL | WS_HSCROLL)) {
    SetWindowLongA(h, GWL_STYLE, (LONG)(style & ~(WS_VSCROLL | WS_HSCROLL)));
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  if (kind != CBS_SIMPLE) SetWindowPos(h, nullptr, 0, 0, width, eh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

// The pop-up list is no child: it goes with the combo by hand.
LRESULT Combo_OnDestroy(ComboState* cs, UINT kind) {
  if (cs->list && kind != CBS_SIMPLE) DestroyWindow(cs->list);
  cs->list = nullptr;
  return 0;
}

// The edit's and the list's notifications become the combo's own.
LRESULT Combo_OnCommand(HWND h, ComboState* cs, UINT code, HWND from) {
  if (from && from == cs->edit) {
    if (code == EN_CHANGE) {
      if (!cs->settingEdit) NotifyCommand(h, CBN_EDITCHANGE);
    } else if (code == EN_UPDATE) {
      if (!cs->settingEdit) NotifyCommand(h, CBN_EDITUPDATE);
    }
    else if (code == EN_SETFOCUS && !cs->focus) cs->focus = true, NotifyCommand(h, CBN_SETFOCUS);
    else if (code == EN_KILLFOCUS && GetFocus() != h) {
      cs->focus = false;
      CloseUp(h, cs, false);
      NotifyCommand(h, CBN_KILLFOCUS);
    }
    return 0;
  }
  if (from && from == cs->list) {
    if (code == LBN_SELCHANGE) {
      if (cs->dropped) {
        // Keys choosing in the dropped list show the choice in the edit; the pointer
        // passing over items does not.
        auto* ls = State<ListBoxState>(cs->list);
        if (cs->edit && !(ls && ls->hovering)) SyncEdit(h, cs);
      } else {
        SyncEdit(h, cs);
        NotifyCommand(h, CBN_SELCHANGE);
      }
    } else if (code == LBN_DBLCLK) NotifyCommand(h, CBN_DBLCLK);
    return 0;
  }
  return 0;
}

// Item -1 is the selection field.
LRESULT Combo_GetItemHeight(ComboState* cs, WPARAM item) {
  if ((INT_PTR)item == -1) return EditHeight(cs);
  return ToList(cs, LB_GETITEMHEIGHT, item, 0);
}

LRESULT Combo_SetItemHeight(ComboState* cs, WPARAM item, LPARAM height) {
  if ((INT_PTR)item == -1) {
    cs->editHeight = LOWORD(height);
    return 0;
  }
  return ToList(cs, LB_SETITEMHEIGHT, item, height);
}

LRESULT Combo_ResetContent(HWND h, ComboState* cs) {
  ToList(cs, LB_RESETCONTENT, 0, 0);
  if (cs->edit) SetWindowTextA(cs->edit, "");
  InvalidateRect(h, nullptr, TRUE);
  return CB_OKAY;
}

LRESULT Combo_SetCurSel(HWND h, ComboState* cs, WPARAM item) {
  LRESULT r = ToList(cs, LB_SETCURSEL, item, 0);
  SyncEdit(h, cs);
  return r;
}

LRESULT Combo_SelectString(HWND h, ComboState* cs, WPARAM after, LPARAM text) {
  LRESULT r = ToList(cs, LB_SELECTSTRING, after, text);
  if (r != CB_ERR) SyncEdit(h, cs);
  return r;
}

LRESULT Combo_ShowDropDown(HWND h, ComboState* cs, bool show) {
  if (show) DropDown(h, cs);
  else CloseUp(h, cs, false);
  return TRUE;
}

LRESULT Combo_GetDroppedControlRect(HWND h, ComboState* cs, RECT* out) {
  if (!out) return CB_ERR;
  RECT wr;
  GetWindowRect(h, &wr);
  wr.right = wr.left + std::max<int>(cs->droppedWidth, wr.right - wr.left);
  wr.bottom = wr.top + std::max(cs->dropHeight, EditHeight(cs));
  *out = wr;
  return TRUE;
}

LRESULT Combo_GetDroppedWidth(HWND h, ComboState* cs) {
  RECT wr;
  GetWindowRect(h, &wr);
  return std::max<int>(cs->droppedWidth, wr.right - wr.left);
}

LRESULT Combo_SetEditSel(ComboState* cs, LPARAM range) {
  if (!cs->edit) return CB_ERR;
  SendMessageA(cs->edit, EM_SETSEL, (WPARAM)(SHORT)LOWORD(range), (LPARAM)(SHORT)HIWORD(range));
  return TRUE;
}

// Without an edit, the text set must be one of the items, which becomes the selection.
LRESULT Combo_SetText(HWND h, ComboState* cs, WPARAM w, LPARAM l) {
  if (cs->edit) {
    DefWindowProcA(h, WM_SETTEXT, w, l);
    cs->settingEdit = true;
    LRESULT r = SendMessageA(cs->edit, WM_SETTEXT, w, l);
    cs->settingEdit = false;
    return r;
  }
  int i = (int)ToList(cs, LB_FINDSTRINGEXACT, (WPARAM)-1, l);
  if (i == CB_ERR) return CB_ERR;
  ToList(cs, LB_SETCURSEL, (WPARAM)i, 0);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

// Without an edit, the text is the selected item's.
LRESULT Combo_GetText(ComboState* cs, WPARAM cap, LPSTR buf) {
  if (cs->edit) return SendMessageA(cs->edit, WM_GETTEXT, cap, (LPARAM)buf);
  int sel = (int)ToList(cs, LB_GETCURSEL, 0, 0);
  return CopyOut(sel >= 0 ? ItemText(cs, sel) : std::string(), buf, (int)cap);
}

LRESULT Combo_GetTextLength(ComboState* cs) {
  if (cs->edit) return SendMessageA(cs->edit, WM_GETTEXTLENGTH, 0, 0);
  int sel = (int)ToList(cs, LB_GETCURSEL, 0, 0);
  return sel >= 0 ? (LRESULT)ItemText(cs, sel).size() : 0;
}

// The field's height follows the font; the edit and the list take it too.
LRESULT Combo_OnSetFont(HWND h, ComboState* cs, WPARAM w, LPARAM l) {
  cs->font = (HFONT)w;
  cs->editHeight = 0;
  if (cs->edit) SendMessageA(cs->edit, WM_SETFONT, w, l);
  if (cs->list) SendMessageA(cs->list, WM_SETFONT, w, l);
  if (l) InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// With an edit the focus is the edit's, which tells the combo through WM_COMMAND.
LRESULT Combo_OnSetFocus(HWND h, ComboState* cs) {
  if (cs->edit) {
    SetFocus(cs->edit);
    SendMessageA(cs->edit, EM_SETSEL, 0, -1);
  } else {
    cs->focus = true;
    InvalidateRect(h, nullptr, TRUE);
    NotifyCommand(h, CBN_SETFOCUS);
  }
  return 0;
}

LRESULT Combo_OnKillFocus(HWND h, ComboState* cs, HWND to) {
  if (!cs->edit || to != cs->edit) {
    if (cs->edit && to == h) return 0;
    cs->focus = false;
    CloseUp(h, cs, false);
    InvalidateRect(h, nullptr, TRUE);
    if (!cs->edit) NotifyCommand(h, CBN_KILLFOCUS);
  }
  return 0;
}

LRESULT Combo_OnButtonDown(HWND h, ComboState* cs, UINT kind) {
  if (kind == CBS_SIMPLE) return 0;
  if (!cs->edit) SetFocus(h);
  else SetFocus(cs->edit);
  if (cs->dropped) CloseUp(h, cs, true);
  else DropDown(h, cs);
  return 0;
}

// F4 and Alt+Up/Down open and close the list; while it is down the keys are its own.
LRESULT Combo_OnKeyDown(HWND h, ComboState* cs, UINT m, WPARAM w, LPARAM l) {
  bool alt = m == WM_SYSKEYDOWN;
  if ((w == VK_F4 && !alt) || (alt && (w == VK_DOWN || w == VK_UP))) {
    if (cs->dropped) CloseUp(h, cs, true);
    else DropDown(h, cs);
    return 0;
  }
  if (m == WM_SYSKEYDOWN) return DefWindowProcA(h, m, w, l);
  if (cs->dropped) {
    if (w == VK_RETURN) return CloseUp(h, cs, true), 0;
    if (w == VK_ESCAPE) return CloseUp(h, cs, false), 0;
    return SendMessageA(cs->list, WM_KEYDOWN, w, l);
  }
  if (w == VK_UP || w == VK_DOWN || w == VK_HOME || w == VK_END || w == VK_PRIOR || w == VK_NEXT) {
    if (cs->extendedUI && w == VK_DOWN) return DropDown(h, cs), 0;
    SendMessageA(cs->list, WM_KEYDOWN, w, l);
  }
  return 0;
}

LRESULT Combo_OnChar(ComboState* cs, WPARAM w, LPARAM l) {
  if (!cs->edit && cs->list) SendMessageA(cs->list, WM_CHAR, w, l);
  return 0;
}

LRESULT Combo_OnSize(HWND h, ComboState* cs, UINT kind, int cx, int cy) {
  if (kind == CBS_SIMPLE && cs->list) {
    int eh = EditHeight(cs);
    MoveWindow(cs->list, 0, eh, cx, std::max<int>(cy - eh, 0), TRUE);
    if (cs->edit) MoveWindow(cs->edit, 0, 0, std::max(1, cx), eh, TRUE);
  } else if (cs->edit) {
    // A wider or narrower box takes its edit along; the edit keeps where it starts.
    RECT er;
    GetWindowRect(cs->edit, &er);
    MapWindowPoints(nullptr, h, (POINT*)&er, 2);
    const int right = cx - 2 - GetSystemMetrics(SM_CXVSCROLL) - 2;
    MoveWindow(cs->edit, er.left, er.top, std::max<int>(1, right - er.left), er.bottom - er.top, TRUE);
  }
  return 0;
}

LRESULT Combo_OnEnable(HWND h, ComboState* cs, BOOL enable) {
  if (cs->edit) EnableWindow(cs->edit, enable);
  if (cs->list) InvalidateRect(cs->list, nullptr, TRUE);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// What the list and the edit ask of their owner is the combo's parent's to answer.
LRESULT ToParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  HWND parent = GetParent(h);
  return parent ? SendMessageA(parent, m, w, l) : 0;
}

}  // namespace

LRESULT CALLBACK ComboProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* cs = ControlState<ComboState>(h, m);
  if (!cs) return DefWindowProcA(h, m, w, l);
  UINT kind = ComboKind(h);
  switch (m) {
    case WM_CREATE: return Combo_OnCreate(h, cs, kind, (const CREATESTRUCTA*)l);
    case WM_DESTROY: return Combo_OnDestroy(cs, kind);
    case WM_COMMAND: return Combo_OnCommand(h, cs, HIWORD(w), (HWND)l);
    case CB_ADDSTRING: return ToList(cs, LB_ADDSTRING, w, l);
    case CB_INSERTSTRING: return ToList(cs, LB_INSERTSTRING, w, l);
    case CB_DELETESTRING: return ToList(cs, LB_DELETESTRING, w, l);
    case CB_GETCOUNT: return ToList(cs, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return ToList(cs, LB_GETCURSEL, 0, 0);
    case CB_GETLBTEXT: return ToList(cs, LB_GETTEXT, w, l);
    case CB_GETLBTEXTLEN: return ToList(cs, LB_GETTEXTLEN, w, l);
    case CB_FINDSTRING: return ToList(cs, LB_FINDSTRING, w, l);
    case CB_FINDSTRINGEXACT: return ToList(cs, LB_FINDSTRINGEXACT, w, l);
    case CB_GETITEMDATA: return ToList(cs, LB_GETITEMDATA, w, l);
    case CB_SETITEMDATA: return ToList(cs, LB_SETITEMDATA, w, l);
    case CB_GETTOPINDEX: return ToList(cs, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return ToList(cs, LB_SETTOPINDEX, w, 0);
    case CB_INITSTORAGE: return ToList(cs, LB_INITSTORAGE, w, l);
    case CB_GETITEMHEIGHT: return Combo_GetItemHeight(cs, w);
    case CB_SETITEMHEIGHT: return Combo_SetItemHeight(cs, w, l);
    case CB_RESETCONTENT: return Combo_ResetContent(h, cs);
    case CB_SETCURSEL: return Combo_SetCurSel(h, cs, w);
    case CB_SELECTSTRING: return Combo_SelectString(h, cs, w, l);
    case CB_SHOWDROPDOWN: return Combo_ShowDropDown(h, cs, w != 0);
    case CB_GETDROPPEDSTATE: return cs->dropped;
    case CB_GETDROPPEDCONTROLRECT: return Combo_GetDroppedControlRect(h, cs, (RECT*)l);
    case CB_SETDROPPEDWIDTH: cs->droppedWidth = (int)w; return cs->droppedWidth;
    case CB_GETDROPPEDWIDTH: return Combo_GetDroppedWidth(h, cs);
    case CB_SETEXTENDEDUI: cs->extendedUI = w != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return cs->extendedUI;
    case CB_LIMITTEXT: return cs->edit ? SendMessageA(cs->edit, EM_LIMITTEXT, w, 0) : CB_ERR;
    case CB_GETEDITSEL: return cs->edit ? SendMessageA(cs->edit, EM_GETSEL, w, l) : CB_ERR;
    case CB_SETEDITSEL: return Combo_SetEditSel(cs, l);
    case CB_DIR: return CB_ERR;
    case WM_SETTEXT: return Combo_SetText(h, cs, w, l);
    case WM_GETTEXT: return Combo_GetText(cs, w, (LPSTR)l);
    case WM_GETTEXTLENGTH: return Combo_GetTextLength(cs);
    case WM_SETFONT: return Combo_OnSetFont(h, cs, w, l);
    case WM_SETFOCUS: return Combo_OnSetFocus(h, cs);
    case WM_KILLFOCUS: return Combo_OnKillFocus(h, cs, (HWND)w);
    case WM_LBUTTONDBLCLK:  // a quick second click opens (or closes) the list again
    case WM_LBUTTONDOWN: return Combo_OnButtonDown(h, cs, kind);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return Combo_OnKeyDown(h, cs, m, w, l);
    case WM_CHAR: return Combo_OnChar(cs, w, l);
    case WM_SIZE: return Combo_OnSize(h, cs, kind, LOWORD(l), HIWORD(l));
    case WM_ENABLE: return Combo_OnEnable(h, cs, (BOOL)w);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM: return ToParent(h, m, w, l);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintCombo(h, dc, cs); });
    default: return SharedMessage(h, m, w, l, {.font = &cs->font, .dlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS});
  }
}

}  // namespace kr::ui::ctl
