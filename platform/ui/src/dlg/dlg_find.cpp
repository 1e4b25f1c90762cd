// The modeless find and replace dialogs. Each is an ordinary dialog built in memory; a
// press copies the controls into the caller's record and sends the owner the registered
// message "commdlg_FindReplace" with the record, so the owner searches while the dialog
// stays open.
#include <cstring>
#include <string>

#include "dlg_template.h"
#include "win/commdlg.h"
#include "windows.h"

namespace {

using kr::ui::TemplateBuilder;

constexpr DWORD kStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
// These three bits are the choices shown in the controls. Notify clears them and reads them
// afresh, so unticking a box turns its bit off.
constexpr DWORD kDirectionFlags = FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE;

// An owner has to register the same string to get this number, and compares incoming messages with
// it. The static keeps the registration to one call.
UINT FindMessage() {
  static const UINT m = RegisterWindowMessageA(FINDMSGSTRINGA);
  return m;
}

// The record's own buffers take the edits' texts, cut to their stated lengths.
void CopyText(HWND dlg, int id, LPSTR buf, WORD len) {
  // A missing or zero-length buffer is skipped. Otherwise len includes the terminator, so a length
  // of 80 takes at most 79 bytes of text.
  if (!buf || len == 0) return;
  GetDlgItemTextA(dlg, id, buf, len);
}

// Fills the record before sending: texts first, then flags, then the one action bit in what.
// SendMessageA returns only when the owner has handled the message, so the owner sees this press's
// values.
void Notify(HWND dlg, FINDREPLACEA* fr, DWORD what) {
  CopyText(dlg, edt1, fr->lpstrFindWhat, fr->wFindWhatLen);
  // Only the replace dialog has edt2; the find dialog leaves the replacement buffer alone.
  if (GetDlgItem(dlg, edt2)) CopyText(dlg, edt2, fr->lpstrReplaceWith, fr->wReplaceWithLen);
  // Old action bits must go, or the owner would see two requests at once. In the replace dialog,
  // Flags 0x40D (FR_NOUPDOWN, FR_FINDNEXT, FR_MATCHCASE, FR_DOWN) become 0x400 here; with chx2
  // still ticked they grow to 0x405, and FR_REPLACE makes 0x415.
  DWORD flags = fr->Flags & ~(kDirectionFlags | FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
  if (IsDlgButtonChecked(dlg, chx1) == BST_CHECKED) flags |= FR_WHOLEWORD;
  if (IsDlgButtonChecked(dlg, chx2) == BST_CHECKED) flags |= FR_MATCHCASE;
  // Without the direction buttons the search goes down.
  if (!GetDlgItem(dlg, rad2) || IsDlgButtonChecked(dlg, rad2) == BST_CHECKED) flags |= FR_DOWN;
  fr->Flags = flags | what;
  if (fr->hwndOwner) SendMessageA(fr->hwndOwner, FindMessage(), 0, (LPARAM)fr);
}

// Nothing can be searched for while edt1 is empty, so the action buttons follow its length. The
// find dialog has no psh1 or psh2, hence the test of each handle.
void EnableFind(HWND dlg) {
  const bool any = GetWindowTextLengthA(GetDlgItem(dlg, edt1)) > 0;
  for (int id : {IDOK, psh1, psh2})
    if (HWND b = GetDlgItem(dlg, id)) EnableWindow(b, any);
}

INT_PTR CALLBACK FindProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  // Null until WM_INITDIALOG stores the record, and null again once WM_DESTROY has cleared it.
  auto* fr = (FINDREPLACEA*)GetWindowLongPtrA(dlg, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dlg, DWLP_USER, l);
      fr = (FINDREPLACEA*)l;
      if (fr->lpstrFindWhat) SetDlgItemTextA(dlg, edt1, fr->lpstrFindWhat);
      if (fr->lpstrReplaceWith && GetDlgItem(dlg, edt2)) SetDlgItemTextA(dlg, edt2, fr->lpstrReplaceWith);
      CheckDlgButton(dlg, chx1, (fr->Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dlg, chx2, (fr->Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
      if (GetDlgItem(dlg, rad1)) {
        // CheckDlgButton changes one control and leaves its neighbour alone, so both direction
        // buttons are set here.
        CheckDlgButton(dlg, rad1, (fr->Flags & FR_DOWN) ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(dlg, rad2, (fr->Flags & FR_DOWN) ? BST_CHECKED : BST_UNCHECKED);
        // A disabled button keeps its check, so Notify still reports the direction set above.
        if (fr->Flags & FR_NOUPDOWN) {
          EnableWindow(GetDlgItem(dlg, rad1), FALSE);
          EnableWindow(GetDlgItem(dlg, rad2), FALSE);
        }
      }
      if (fr->Flags & FR_NOWHOLEWORD) EnableWindow(GetDlgItem(dlg, chx1), FALSE);
      if (fr->Flags & FR_NOMATCHCASE) EnableWindow(GetDlgItem(dlg, chx2), FALSE);
      // The opening text decides whether the buttons start enabled.
      EnableFind(dlg);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case edt1:
          if (HIWORD(w) == EN_CHANGE) EnableFind(dlg);
          return TRUE;
        case IDOK:
          Notify(dlg, fr, FR_FINDNEXT);
          return TRUE;
        case psh1:
          Notify(dlg, fr, FR_REPLACE);
          return TRUE;
        case psh2:
          Notify(dlg, fr, FR_REPLACEALL);
          return TRUE;
        case IDCANCEL:
          // The dialog is modeless, so it is destroyed rather than ended with EndDialog. The owner
          // hears of it from WM_DESTROY, which the close box reaches too.
          DestroyWindow(dlg);
          return TRUE;
        default: return FALSE;
      }
    case WM_CLOSE:
      DestroyWindow(dlg);
      return TRUE;
    case WM_DESTROY:
      // The owner learns that the dialog is gone; the record is its own to free after that.
      if (fr) {
        // The action bits are cleared so that the closing message isn't taken for a search.
        // Controls changed since the last press aren't copied.
        fr->Flags = (fr->Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL)) | FR_DIALOGTERM;
        if (fr->hwndOwner) SendMessageA(fr->hwndOwner, FindMessage(), 0, (LPARAM)fr);
        // Cleared after the send, because the owner may free the record while handling it and
        // later messages must not find the old pointer.
        SetWindowLongPtrA(dlg, DWLP_USER, 0);
      }
      return FALSE;
    default: return FALSE;
  }
}

// Returns nullptr, with no window made, when the owner, a needed buffer or its length is missing.
// The dialog keeps the pointer fr, not a copy, so the record must live until the FR_DIALOGTERM
// message.
HWND Make(LPFINDREPLACEA fr, bool replace) {
  if (!fr || fr->lStructSize == 0 || !fr->hwndOwner || !IsWindow(fr->hwndOwner) || !fr->lpstrFindWhat ||
      fr->wFindWhatLen == 0)
    return nullptr;
  if (replace && (!fr->lpstrReplaceWith || fr->wReplaceWithLen == 0)) return nullptr;
  if (!replace) {
    TemplateBuilder t("查找", kStyle, 236, 62);
    t.Item("Static", "查找内容(&N):", stc1, SS_LEFT, 6, 9, 50, 8);
    t.Item("Edit", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 58, 7, 114, 12);
    t.Item("Button", "全字匹配(&W)", chx1, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 28, 64, 10);
    t.Item("Button", "区分大小写(&C)", chx2, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 44, 70, 10);
    t.Item("Button", "方向", 0xFFFF, BS_GROUPBOX, 86, 24, 86, 32);
    // WS_GROUP here and on IDOK below bounds the pair, so the arrow keys move between rad1 and
    // rad2 only. Inserting an item between them would change the group.
    t.Item("Button", "向上(&U)", rad1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 92, 37, 36, 10);
    t.Item("Button", "向下(&D)", rad2, BS_AUTORADIOBUTTON, 132, 37, 36, 10);
    t.Item("Button", "查找下一个(&F)", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 178, 6, 54, 14);
    t.Item("Button", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 178, 24, 54, 14);
    // WM_INITDIALOG runs inside this call, with fr as its lParam.
    return CreateDialogIndirectParamA(nullptr, t.Get(), fr->hwndOwner, FindProc, (LPARAM)fr);
  }
  // This layout has no direction buttons, so Notify reports FR_DOWN on each press.
  TemplateBuilder t("替换", kStyle, 236, 94);
  t.Item("Static", "查找内容(&N):", stc1, SS_LEFT, 6, 9, 50, 8);
  t.Item("Edit", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 58, 7, 114, 12);
  t.Item("Static", "替换为(&P):", stc2, SS_LEFT, 6, 27, 50, 8);
  t.Item("Edit", "", edt2, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 58, 25, 114, 12);
  t.Item("Button", "全字匹配(&W)", chx1, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 60, 64, 10);
  t.Item("Button", "区分大小写(&C)", chx2, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 76, 70, 10);
  t.Item("Button", "查找下一个(&F)", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 178, 6, 54, 14);
  t.Item("Button", "替换(&R)", psh1, BS_PUSHBUTTON | WS_TABSTOP, 178, 24, 54, 14);
  t.Item("Button", "全部替换(&A)", psh2, BS_PUSHBUTTON | WS_TABSTOP, 178, 42, 54, 14);
  t.Item("Button", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 178, 60, 54, 14);
  return CreateDialogIndirectParamA(nullptr, t.Get(), fr->hwndOwner, FindProc, (LPARAM)fr);
}

}  // namespace

extern "C" {

HWND FindTextA(LPFINDREPLACEA lpfr) { return Make(lpfr, false); }
HWND ReplaceTextA(LPFINDREPLACEA lpfr) { return Make(lpfr, true); }

}  // extern "C"
