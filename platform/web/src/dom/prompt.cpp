/*
 * Asks the user for an address or a file name in a modal Windows dialog and hands the answer back
 * through a string pointer. The address dialog is first built as a template in a byte buffer, then
 * run with a pointer to a local copy of the caller's string, which the dialog procedure shows at
 * the start and overwrites on OK. Both file questions share one helper around the common file
 * dialogs. The caller's string changes only after a confirmed answer, so a cancelled dialog leaves
 * it as it was.
 */
#include "dom/prompt.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <windows.h>
#include <commdlg.h>

namespace kr::web::dom {

namespace {

constexpr WORD kAddressEdit = 100;

// A dialog template in memory: the header, then each item on a four-byte boundary, texts
// in UTF-16.
class Template {
 public:
  Template(const std::string& title, short cx, short cy) {
    DLGTEMPLATE t{};
    t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = cx;
    t.cy = cy;
    Put(&t, sizeof t);
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(title);
  }
  // The padding puts the item on a four-byte boundary counted from the start of the buffer, as the
  // dialog manager expects.
  void Item(const char* cls, const std::string& text, WORD id, DWORD style, short x, short y, short cx, short cy) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    DLGITEMTEMPLATE it{};
    it.style = style | WS_CHILD | WS_VISIBLE;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    it.id = id;
    Put(&it, sizeof it);
    Text(cls);
    Text(text);
    Word(0);  // no creation data
    // The header's item count is rewritten after each item; the pointer is taken afresh because
    // the appends may have moved the buffer.
    reinterpret_cast<DLGTEMPLATE*>(bytes_.data())->cdit = ++count_;
  }
  LPCDLGTEMPLATEA Get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(bytes_.data()); }

 private:
  void Put(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void Word(WORD w) { Put(&w, sizeof w); }
  void Text(const std::string& s) {
    // The first call only measures. Code page 936 is GBK, and an empty text becomes a lone
    // terminator.
    int n = s.empty() ? 0 : ::MultiByteToWideChar(936, 0, s.c_str(), (int)s.size(), nullptr, 0);
    std::vector<WCHAR> w((size_t)(n > 0 ? n : 0));
    if (n > 0) ::MultiByteToWideChar(936, 0, s.c_str(), (int)s.size(), w.data(), n);
    for (WCHAR c : w) Word((WORD)c);
    Word(0);
  }
  std::vector<uint8_t> bytes_;
  WORD count_ = 0;
};

INT_PTR CALLBACK AddressProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      ::SetWindowLongPtrA(dlg, DWLP_USER, lp);
      ::SetDlgItemTextA(dlg, kAddressEdit, reinterpret_cast<std::string*>(lp)->c_str());
      ::SendDlgItemMessageA(dlg, kAddressEdit, EM_SETSEL, 0, -1);
      ::SetFocus(::GetDlgItem(dlg, kAddressEdit));
      // FALSE keeps the dialog manager from moving the focus away from the edit field chosen just
      // above.
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        auto* out = reinterpret_cast<std::string*>(::GetWindowLongPtrA(dlg, DWLP_USER));
        char buf[2048] = "";
        ::GetDlgItemTextA(dlg, kAddressEdit, buf, sizeof buf);
        *out = buf;
        ::EndDialog(dlg, IDOK);
        return TRUE;
      }
      // Esc and the caption's close button arrive here too, as IDCANCEL.
      if (LOWORD(wp) == IDCANCEL) {
        ::EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

bool AskFile(void* owner, bool save, const std::string& offered, std::string* path) {
  char file[MAX_PATH] = "";
  // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole string is the
  // name; "C:\a\b.htm" gives "b.htm".
  std::string name = offered.substr(offered.find_last_of("/\\") + 1);
  // One byte less than the buffer is copied, so the zero it was initialised with still ends a cut
  // name.
  std::strncpy(file, name.c_str(), sizeof file - 1);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = static_cast<HWND>(owner);
  ofn.lpstrFilter = "HTML (*.htm;*.html)\0*.htm;*.html\0*.*\0*.*\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrDefExt = "htm";
  ofn.Flags = save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (!(save ? ::GetSaveFileNameA(&ofn) : ::GetOpenFileNameA(&ofn))) return false;
  *path = file;
  return true;
}

}  // namespace

bool AskAddress(void* owner, const std::string& caption, std::string* gbk) {
  Template t(caption, 240, 52);
  t.Item("Static", "URL:", 0xFFFF, SS_LEFT, 7, 9, 30, 8);
  t.Item("Edit", "", kAddressEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 7, 193, 12);
  t.Item("Button", "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 127, 31, 50, 14);
  t.Item("Button", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 183, 31, 50, 14);
  std::string answer = *gbk;
  if (::DialogBoxIndirectParamA(nullptr, t.Get(), static_cast<HWND>(owner), AddressProc, (LPARAM)&answer) != IDOK)
    return false;
  *gbk = answer;
  return true;
}

bool AskOpenFile(void* owner, std::string* path) { return AskFile(owner, false, std::string(), path); }

bool AskSaveFile(void* owner, const std::string& offered, std::string* path) {
  return AskFile(owner, true, offered, path);
}

}  // namespace kr::web::dom
