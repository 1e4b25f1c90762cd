// Message boxes: a "#32770" dialog with the icon, the text (a Static of id 0xFFFF) and the
// buttons of the box's type, sized to its text, centred on its owner, which stays disabled
// while the box runs its own loop. A test script's answer is taken without a window, but
// for the answer that keeps the box up until a message ends it; headless, the box answers
// the input already queued and otherwise its default button.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "dlg_template.h"
#include "kr/ui_internal.h"
#include "kr/uiscript.h"
#include "win/winuser.h"

namespace {

using kr::UiScript;

constexpr int kIconId = 20;     // the icon's Static
constexpr int kTextId = 0xFFFF;  // the text's Static

// The buttons of each MB_ type, left to right.
const std::vector<int>& Buttons(UINT type) {
  static const std::vector<int> kTypes[] = {
      {IDOK},          {IDOK, IDCANCEL},   {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
      {IDYES, IDNO},   {IDRETRY, IDCANCEL}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
  UINT t = type & MB_TYPEMASK;
  return kTypes[t < 7 ? t : 0];
}

const char* IdName(int id) {
  static const char* kNames[] = {"0",       "IDOK", "IDCANCEL", "IDABORT",    "IDRETRY",   "IDIGNORE",
                                 "IDYES",   "IDNO", "IDCLOSE",  "IDHELP",     "IDTRYAGAIN", "IDCONTINUE"};
  return id >= 0 && id < 12 ? kNames[id] : "?";
}

const char* Label(int id) {
  switch (id) {
    case IDOK: return "确定";
    case IDCANCEL: return "取消";
    case IDABORT: return "中止(&A)";
    case IDRETRY: return "重试(&R)";
    case IDIGNORE: return "忽略(&I)";
    case IDYES: return "是(&Y)";
    case IDNO: return "否(&N)";
    case IDHELP: return "帮助";
    case IDTRYAGAIN: return "重试(&T)";
    case IDCONTINUE: return "继续(&C)";
    default: return "";
  }
}

struct Box {
  std::string text, caption;
  UINT type = 0;
  std::vector<int> buttons;  // with IDHELP last for MB_HELP
  int def = IDOK;
  bool ended = false;
  int result = 0;
  HWND owner = nullptr;
};

Box* BoxOf(HWND dlg) { return reinterpret_cast<Box*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

void End(HWND dlg, Box* box, int id) {
  if (box->ended) return;
  box->ended = true;
  box->result = id;
  ShowWindow(dlg, SW_HIDE);
}

// The system's icon for the box's kind; nullptr when the box has none.
HICON BoxIcon(UINT icon) {
  switch (icon) {
    case MB_ICONHAND: return LoadIconA(nullptr, IDI_HAND);
    case MB_ICONQUESTION: return LoadIconA(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION: return LoadIconA(nullptr, IDI_EXCLAMATION);
    case MB_ICONASTERISK: return LoadIconA(nullptr, IDI_ASTERISK);
    default: return nullptr;
  }
}

// Everything in pixels from the box's font: the text wraps at about half the screen, the
// buttons sit centred under the text and the icon, and the box centres on its owner.
void Layout(HWND dlg, Box* box) {
  HFONT font = (HFONT)SendMessageA(dlg, WM_GETFONT, 0, 0);
  HDC dc = GetDC(dlg);
  HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
  const int margin = 12, gap = 6, buttonH = 23;
  int maxText = std::max(240, GetSystemMetrics(SM_CXSCREEN) / 2);
  RECT tr{0, 0, maxText, 0};
  UINT fmt = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_CALCRECT;
  if (box->text.empty()) tr.bottom = 8;
  else DrawTextA(dc, box->text.c_str(), (int)box->text.size(), &tr, fmt);
  int textW = tr.right - tr.left, textH = tr.bottom - tr.top;
  std::vector<int> widths;
  int row = 0;
  for (int id : box->buttons) {
    std::string label = Label(id);
    std::erase(label, '&');
    SIZE sz{};
    GetTextExtentPoint32A(dc, label.c_str(), (int)label.size(), &sz);
    widths.push_back(std::max<int>(75, sz.cx + 16));
    row += widths.back();
  }
  row += gap * (int)(box->buttons.size() - 1);
  SelectObject(dc, old);
  ReleaseDC(dlg, dc);

  bool icon = (box->type & MB_ICONMASK) != 0 && (box->type & MB_ICONMASK) <= MB_ICONASTERISK;
  int iconW = icon ? 32 + margin : 0;
  int bodyH = std::max(textH, icon ? 32 : 0);
  int clientW = std::max(margin + iconW + textW + margin, margin + row + margin);
  clientW = std::max(clientW, 120);
  int buttonsY = margin + bodyH + margin + 4;
  int clientH = buttonsY + buttonH + margin;

  if (HWND ic = GetDlgItem(dlg, kIconId)) MoveWindow(ic, margin, margin, 32, 32, FALSE);
  int textY = margin + (icon && textH < 32 ? (32 - textH) / 2 : 0);
  if (HWND t = GetDlgItem(dlg, kTextId)) MoveWindow(t, margin + iconW, textY, textW, textH, FALSE);
  int x = (clientW - row) / 2;
  for (size_t i = 0; i < box->buttons.size(); ++i) {
    if (HWND b = GetDlgItem(dlg, box->buttons[i])) MoveWindow(b, x, buttonsY, widths[i], buttonH, FALSE);
    x += widths[i] + gap;
  }

  RECT wr{0, 0, clientW, clientH};
  AdjustWindowRectEx(&wr, (DWORD)GetWindowLongA(dlg, GWL_STYLE), FALSE, (DWORD)GetWindowLongA(dlg, GWL_EXSTYLE));
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT around = work;
  if (box->owner && IsWindowVisible(box->owner)) GetWindowRect(box->owner, &around);
  int left = around.left + ((around.right - around.left) - w) / 2, top = around.top + ((around.bottom - around.top) - h) / 2;
  left = std::max<int>(work.left, std::min<int>(left, work.right - w));
  top = std::max<int>(work.top, std::min<int>(top, work.bottom - h));
  HWND z = (box->type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? HWND_TOPMOST : nullptr;
  SetWindowPos(dlg, z, left, top, w, h, SWP_NOACTIVATE | (z ? 0 : SWP_NOZORDER));
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_INITDIALOG: {
      auto* box = reinterpret_cast<Box*>(l);
      SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)box);
      // The texts as given, byte for byte (the template carries them as UTF-16).
      SetWindowTextA(dlg, box->caption.c_str());
      SetDlgItemTextA(dlg, kTextId, box->text.c_str());
      SendDlgItemMessageA(dlg, kIconId, STM_SETICON, (WPARAM)BoxIcon(box->type & MB_ICONMASK), 0);
      // A box that cannot be cancelled has no close button to press.
      if (std::find(box->buttons.begin(), box->buttons.end(), IDCANCEL) == box->buttons.end() &&
          box->buttons.size() > 1)
        EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      Layout(dlg, box);
      if (HWND d = GetDlgItem(dlg, box->def)) SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)d, TRUE);
      return FALSE;
    }
    case WM_COMMAND: {
      Box* box = BoxOf(dlg);
      if (!box) return FALSE;
      int id = LOWORD(w);
      if (HIWORD(w) != BN_CLICKED && HIWORD(w) != 1) return FALSE;
      bool has = std::find(box->buttons.begin(), box->buttons.end(), id) != box->buttons.end();
      if (id == IDHELP) return TRUE;  // help is the owner's to give; the box stays
      // Esc and the close box cancel; a lone OK button answers them with OK.
      if (id == IDCANCEL && !has) {
        if (box->buttons.size() == 1 || (box->buttons.size() == 2 && box->buttons[1] == IDHELP)) End(dlg, box, box->buttons[0]);
        return TRUE;
      }
      if (has) End(dlg, box, id);
      return TRUE;
    }
    default: return FALSE;
  }
}

// Keys queued before the box existed belong to whatever had the focus then; as on a real
// system the focus at the time a key is taken from the queue decides where it goes.
void Retarget(HWND dlg, MSG& m) {
  if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST) return;
  if (m.hwnd == dlg || IsChild(dlg, m.hwnd)) return;
  HWND f = GetFocus();
  m.hwnd = f && (f == dlg || IsChild(dlg, f)) ? f : dlg;
}

// A button's letter (the one after '&' in its label) answers with it, typed alone or with
// Alt.
bool Mnemonic(HWND dlg, Box& box, const MSG& m) {
  if (m.message != WM_CHAR && m.message != WM_SYSCHAR) return false;
  if (m.hwnd != dlg && !IsChild(dlg, m.hwnd)) return false;
  char typed = (char)toupper((int)(m.wParam & 0xFF));
  for (int id : box.buttons) {
    const char* amp = strchr(Label(id), '&');
    if (amp && toupper((unsigned char)amp[1]) == typed) {
      End(dlg, &box, id);
      return true;
    }
  }
  return false;
}

int Show(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Box box;
  box.text = text ? text : "";
  box.caption = caption ? caption : "错误";
  box.type = type;
  box.buttons = Buttons(type);
  size_t def = (type & MB_DEFMASK) >> 8;
  box.def = box.buttons[def < box.buttons.size() ? def : 0];
  if (type & MB_HELP) box.buttons.push_back(IDHELP);
  int fallback = box.def;
  UiScript::Answer a;
  auto log = [&](int result, const char* how) {
    UiScript::Log("MessageBox \"" + box.caption + "\": \"" + box.text + "\" -> " + IdName(result) + " (" + how + ")");
    return result;
  };
  bool hold = false;
  if (UiScript::Take(UiScript::Kind::MsgBox, &a)) {
    if (!a.untilEnded) return log(a.id, "script");
    hold = true;
  }

  box.owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  HWND before = GetFocus();
  HWND disabled = box.owner && IsWindowEnabled(box.owner) ? box.owner : nullptr;
  if (disabled) EnableWindow(disabled, FALSE);
  kr::ui::TemplateBuilder t("", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 10, 10);
  UINT icon = type & MB_ICONMASK;
  if (icon && icon <= MB_ICONASTERISK) t.Item("Static", "", kIconId, SS_ICON, 0, 0, 1, 1);
  t.Item("Static", "", kTextId, SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, 0, 1, 1);
  bool first = true;
  for (int id : box.buttons) {
    DWORD style = (id == box.def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (first ? WS_GROUP : 0);
    t.Item("Button", Label(id), (WORD)id, style, 0, 0, 1, 1);
    first = false;
  }
  HWND dlg = CreateDialogIndirectParamA(nullptr, t.Get(), box.owner, BoxProc, (LPARAM)&box);
  const char* how = "answered";
  // The box takes the keyboard at once, on its default button.
  if (dlg && !box.ended)
    if (HWND d = GetDlgItem(dlg, box.def)) SetFocus(d);
  // One message the way the box's loop takes it; false when the box is to stop now.
  auto handle = [&](MSG& m) {
    if (m.message == WM_QUIT) {
      PostQuitMessage((int)m.wParam);
      return false;
    }
    Retarget(dlg, m);
    if (Mnemonic(dlg, box, m) || IsDialogMessageA(dlg, &m)) return true;
    TranslateMessage(&m);
    DispatchMessageA(&m);
    return true;
  };
  if (!dlg) {
    how = "default, the box could not be made";
  } else if (hold) {
    // Up until a message ends it: the script's idle step lets time pass on a manual clock.
    MSG m;
    while (!box.ended && IsWindow(dlg)) {
      if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (!handle(m)) break;
        continue;
      }
      if (a.act) a.act(dlg);
      if (!box.ended && IsWindow(dlg) && !PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) WaitMessage();
    }
    how = box.ended ? "ended by a message" : "default, the loop ended";
  } else if (UiScript::Headless()) {
    MSG m;
    for (int guard = 0; guard < 100000 && !box.ended && IsWindow(dlg) && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++guard)
      if (!handle(m)) break;
    if (!box.ended) how = "default, no script answer";
  } else {
    kr::ui::RunModalLoop([&] { return box.ended || !IsWindow(dlg); },
                         [&](MSG& m) {
                           Retarget(dlg, m);
                           return IsWindow(dlg) && (Mnemonic(dlg, box, m) || IsDialogMessageA(dlg, &m));
                         });
    if (!box.ended) how = "default, the loop ended";
  }
  int result = box.ended ? box.result : fallback;
  // The owner comes back before the box goes, so that the activation returns to it.
  if (disabled) EnableWindow(disabled, TRUE);
  if (dlg && IsWindow(dlg)) DestroyWindow(dlg);
  // The keyboard goes back where it was before the box.
  if (before && IsWindow(before) && !GetFocus()) SetFocus(before);
  return log(result, how);
}

}  // namespace

extern "C" {

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) { return Show(hWnd, lpText, lpCaption, uType); }

int MessageBoxExA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType, WORD) {
  return Show(hWnd, lpText, lpCaption, uType);
}

int MessageBoxIndirectA(const MSGBOXPARAMSA* p) {
  if (!p) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  char textBuf[1024], capBuf[256];
  LPCSTR text = p->lpszText, caption = p->lpszCaption;
  if (text && IS_INTRESOURCE(text)) {
    LoadStringA(p->hInstance, (UINT)(uintptr_t)text, textBuf, sizeof textBuf);
    text = textBuf;
  }
  if (caption && IS_INTRESOURCE(caption)) {
    LoadStringA(p->hInstance, (UINT)(uintptr_t)caption, capBuf, sizeof capBuf);
    caption = capBuf;
  }
  return Show(p->hwndOwner, text, caption, p->dwStyle);
}

}  // extern "C"
