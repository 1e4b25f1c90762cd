// Message boxes: answered by the test script, else by their default button.
#include <string>

#include "kr/uiscript.h"
#include "win/winuser.h"

namespace {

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

int Show(LPCSTR text, LPCSTR caption, UINT type) {
  std::string t = text ? text : "";
  std::string c = caption ? caption : "错误";
  const std::vector<int>& buttons = Buttons(type);
  size_t def = (type & MB_DEFMASK) >> 8;
  int fallback = buttons[def < buttons.size() ? def : 0];
  kr::UiScript::Answer a;
  int result;
  std::string how;
  if (kr::UiScript::Take(kr::UiScript::Kind::MsgBox, &a)) {
    result = a.id;
    how = "script";
  } else {
    result = fallback;
    how = "default, no script answer";
  }
  kr::UiScript::Log("MessageBox \"" + c + "\": \"" + t + "\" -> " + IdName(result) + " (" + how + ")");
  return result;
}

}  // namespace

extern "C" {

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) { return Show(lpText, lpCaption, uType); }

int MessageBoxExA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType, WORD) {
  return Show(lpText, lpCaption, uType);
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
  return Show(text, caption, p->dwStyle);
}

}  // extern "C"
