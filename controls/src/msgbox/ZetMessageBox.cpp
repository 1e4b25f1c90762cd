// ZetMessageBox: the box procedure and the call around it (the "again.ini" answer, the
// caption, the system's own box for system-modal stop boxes).
#include <algorithm>
#include <cstring>

#include "KqFilePath.h"
#include "ZetMessageBox.h"

namespace {

constexpr int kIconId = 1000, kTextId = 1001, kHelpId = 300, kCheckId = 5555;

ZetBoxState* StateOf(HWND dlg) { return reinterpret_cast<ZetBoxState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// The icon static draws the box's icon and keeps every other message to itself, so the
// dialog manager's painting of an empty static never covers it.
LRESULT CALLBACK IconProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = reinterpret_cast<ZetBoxState*>(GetWindowLongPtrA(h, GWLP_USERDATA));
  if (!st) return DefWindowProcA(h, m, w, l);
  if (m == WM_NCDESTROY) {
    SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)st->iconProc);
    SetWindowLongPtrA(h, GWLP_USERDATA, 0);
    return CallWindowProcA(st->iconProc, h, m, w, l);
  }
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (st->icon) DrawIcon(dc, 0, 0, st->icon);
    EndPaint(h, &ps);
  }
  return 0;
}

CString AgainIni() { return CKqFilePath::GetPath(4) + "again.ini"; }

CString AgainKey(UINT nType) {
  CString key;
  key.Format("%u", nType & 0xF000000);
  return key;
}

void Remember(const CString& path, const CString& section, const CString& key) {
  WritePrivateProfileStringA(section, key, "0", path);
}

// The answer the box ends with: the command, with the bit of the check box's wording
// when the user ticked it.
INT_PTR Answer(HWND dlg, const ZetBoxState& st, int id) {
  INT_PTR r = id;
  if (IsDlgButtonChecked(dlg, kCheckId) == BST_CHECKED) r |= st.check1 ? ZMB_CHECK_ASK : st.check2 ? ZMB_CHECK_TELL : 0;
  return r;
}

void Help(HWND dlg, const ZetBoxState& st) {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(st.instance, path, sizeof path);
  CString file = path;
  int dot = file.ReverseFind('.');
  int slash = std::max(file.ReverseFind('/'), file.ReverseFind('\\'));
  file = (dot > slash ? file.Left(dot + 1) : file + ".") + "hlp";
  if (st.helpId) WinHelpA(dlg, file, HELP_CONTEXT, st.helpId);
  else WinHelpA(dlg, file, HELP_PARTIALKEY, (ULONG_PTR)"");
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_INITDIALOG: {
      auto* st = reinterpret_cast<ZetBoxState*>(l);
      SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)st);
      auto font = [&](int id) {
        if (HWND c = GetDlgItem(dlg, id)) SendMessageA(c, WM_SETFONT, (WPARAM)st->font, TRUE);
      };
      font(kTextId);
      for (int id = 1; id <= 10; ++id) font(id);
      font(kHelpId);
      font(kCheckId);
      CheckDlgButton(dlg, kCheckId, BST_UNCHECKED);
      if (HWND f = GetDlgItem(dlg, st->focusId)) SetFocus(f);
      if (!st->cancelAllowed) EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      if (HWND icon = st->icon ? GetDlgItem(dlg, kIconId) : nullptr) {
        SetWindowLongPtrA(icon, GWLP_USERDATA, (LONG_PTR)st);
        st->iconProc = (WNDPROC)SetWindowLongPtrA(icon, GWLP_WNDPROC, (LONG_PTR)IconProc);
      }
      return FALSE;
    }
    case WM_COMMAND: {
      ZetBoxState* st = StateOf(dlg);
      if (!st) return FALSE;
      int id = LOWORD(w);
      if ((id == IDCANCEL && !st->cancelAllowed) || id == 8 || id == kCheckId) return TRUE;
      if (id == kHelpId) {
        Help(dlg, *st);
        return TRUE;
      }
      INT_PTR r = Answer(dlg, *st, id);
      if (!st->modeless) {
        EndDialog(dlg, r);
        return TRUE;
      }
      // A modeless box has no caller waiting for its answer: it keeps a ticked check box
      // itself and goes.
      if ((r & (ZMB_CHECK_ASK | ZMB_CHECK_TELL)) && !st->iniSection.IsEmpty()) Remember(st->iniPath, st->iniSection, st->iniKey);
      DestroyWindow(dlg);
      return TRUE;
    }
    case WM_NCDESTROY: {
      // A modeless box owns its state (and the font in it) until it goes.
      ZetBoxState* st = StateOf(dlg);
      if (st && st->modeless) {
        SetWindowLongPtrA(dlg, DWLP_USER, 0);
        if (st->font) DeleteObject(st->font);
        delete st;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

}  // namespace

INT_PTR CZetDialogTemplate::Run(LPCSTR lpszCaption) {
  std::vector<BYTE> bytes = Build(lpszCaption);
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
  void* p = mem ? GlobalLock(mem) : nullptr;
  if (!p) {
    if (mem) GlobalFree(mem);
    MessageBoxA(nullptr, "Memory allocation for dialog template failed.", "Allocation Failure", MB_ICONEXCLAMATION);
    return 2;
  }
  memcpy(p, bytes.data(), bytes.size());
  auto* tmpl = static_cast<LPCDLGTEMPLATEA>(p);
  INT_PTR result;
  if (m_bModeless)
    result = (INT_PTR)CreateDialogIndirectParamA(m_state->instance, tmpl, m_state->parent, BoxProc, (LPARAM)m_state);
  else
    result = DialogBoxIndirectParamA(m_state->instance, tmpl, m_state->parent, BoxProc, (LPARAM)m_state);
  GlobalUnlock(mem);
  GlobalFree(mem);
  return result;
}

INT_PTR ZetMessageBox(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType, UINT nHelpId, BOOL bModeless,
                      LPCSTR lpszSection) {
  bool asks = (nType & (ZMB_CHECK_ASK | ZMB_CHECK_TELL)) != 0;
  bool remembers = asks && lpszSection && *lpszSection;
  CString ini, key;
  if (remembers) {
    ini = AgainIni();
    key = AgainKey(nType);
    if (GetPrivateProfileIntA(lpszSection, key, 1, ini) == 0) return 2;
  }

  char caption[1024] = "";
  if (lpszCaption && *lpszCaption) strncpy(caption, lpszCaption, sizeof caption - 1);
  else if (!LoadStringA(AfxGetInstanceHandle(), 57344, caption, sizeof caption) || !*caption)
    strcpy(caption, "Error");
  HWND owner = hOwner ? hOwner : GetDesktopWindow();

  if ((nType & MB_ICONHAND) && (nType & MB_SYSTEMMODAL)) return MessageBoxA(owner, lpszText, caption, nType);

  // A modeless box outlives this call, so its state is its own and goes with its window.
  auto* st = new ZetBoxState;
  st->helpId = nHelpId;
  st->font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH, "宋体");
  // Here the desktop window owns nothing: a box for the desktop is a box without owner.
  st->parent = owner == GetDesktopWindow() ? nullptr : owner;
  st->instance = AfxGetInstanceHandle();
  st->modeless = bModeless;
  if (bModeless && remembers) {
    st->iniPath = ini;
    st->iniSection = lpszSection;
    st->iniKey = key;
  }
  INT_PTR result;
  {
    CZetDialogTemplate tmpl(lpszText, nType, bModeless, st);
    result = tmpl.Run(caption);
  }
  if (bModeless) {
    // Without a window the state is left as it is: a box destroyed during its own
    // creation has deleted it already.
    return result ? result : 2;
  }
  if (st->font) DeleteObject(st->font);
  delete st;
  if (remembers && (result & (ZMB_CHECK_ASK | ZMB_CHECK_TELL))) Remember(ini, lpszSection, key);
  return result;
}
