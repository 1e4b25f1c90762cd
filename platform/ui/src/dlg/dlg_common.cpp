// The common dialogs: file names, folders, colours, fonts and printers. The colour, font
// and print dialogs (and the file and folder dialogs when no FilePath answer is waiting)
// are ordinary dialogs built in memory, so the dialog manager runs them modally and a
// test's Dialog answer drives their controls.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dlg_template.h"
#include "../shell/id_list.h"
#include "kr/uiscript.h"
#include "win/commctrl_api.h"
#include "win/commdlg.h"
#include "win/shlobj_ui.h"
#include "win/wingdi_print.h"
#include "windows.h"

#ifndef GetRValue
// Asks the user for a file, folder, colour, font or printer and writes the choice into the
// caller's structure. The file, colour, font and print entry points clear the thread's error code,
// check the structure and report a refusal through Fail, so a cancelled dialog returns FALSE with
// code zero. Each dialog procedure receives its data with WM_INITDIALOG, keeps the pointer in
// DWLP_USER and stores results when OK is accepted. Files and folders share AskName and ask again
// until the answer passes their checks. The last part holds the shell allocator and the item list
// functions.
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#endif

namespace {

// Kept per thread, so a failure on one thread does not replace the code another thread is about to
// read through CommDlgExtendedError.
thread_local DWORD g_error = 0;

// Returns FALSE so that a check can record its code and leave the BOOL function in one statement.
BOOL Fail(DWORD code) {
  g_error = code;
  return FALSE;
}

using kr::ui::TemplateBuilder;

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Cancel starts 56 units to the right of OK: 50 for the button and 6 for the gap. In the 260-unit
// file dialog, x 147 puts Cancel's right edge at 253, leaving a margin of 7.
void OkCancel(TemplateBuilder& t, short x, short y) {
  t.Item("Button", "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, x, y, 50, 14);
  t.Item("Button", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, (short)(x + 56), y, 50, 14);
}

// Text beyond 1023 bytes is cut, and a control that does not exist gives an empty string.
std::string ItemText(HWND dlg, int id) {
  char buf[1024] = "";
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

std::string TitleOr(LPCSTR title, const char* fallback) { return title && *title ? title : fallback; }

// ---- names and folders ------------------------------------------------------------------------
bool IsSep(char c) { return c == '/' || c == '\\'; }

// Index just past the last separator: 3 for "/a/b.txt", 0 for a bare name, and the full length for
// a path ending in a separator, whose name part is then empty.
size_t NameStart(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsSep(path[i - 1])) return i;
  return 0;
}

// The position after the '.' of the name's extension, or 0 without one.
size_t ExtensionStart(const std::string& path) {
  size_t name = NameStart(path);
  size_t dot = path.rfind('.');
  // A dot inside a folder name does not count, so "/a.d/file" has no extension, and neither has
  // "file." with nothing after the dot. A found extension starts at 1 or later, which leaves 0
  // free to mean none.
  if (dot == std::string::npos || dot < name || dot + 1 >= path.size()) return 0;
  return dot + 1;
}

// Just a leading separator makes a path absolute; the callers join anything else to a folder.
bool IsAbsolute(const std::string& p) { return !p.empty() && IsSep(p[0]); }

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return IsSep(dir.back()) ? dir + name : dir + "/" + name;
}

std::string CurrentFolder() {
  char buf[MAX_PATH * 4] = "";
  DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  // When the buffer is too small the call returns the size it needs, so a result of sizeof buf or
  // more means buf holds no usable path. That case and a failure both give an empty string, which
  // Join treats as no folder.
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }
bool IsFolder(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
// Not the opposite of IsFolder: for a path that does not exist, both return false.
bool IsFile(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Splits a multiple selection into one name per line. Blank lines and the CR of a CRLF are
// dropped, so "a\r\n\r\nb" gives "a" and "b".
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= s.size()) {
    size_t nl = s.find('\n', start);
    std::string line = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

// The filter's (shown text, patterns) pairs.
std::vector<std::pair<std::string, std::string>> Filters(LPCSTR filter) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!filter) return out;
  // The filter is a run of NUL-terminated strings closed by an empty one, so each step skips the
  // text and its NUL. A shown text with no patterns after it is dropped, which keeps the pairs in
  // step with the 1-based nFilterIndex.
  for (const char* p = filter; *p;) {
    std::string shown = p;
    p += shown.size() + 1;
    if (!*p) break;
    std::string patterns = p;
    p += patterns.size() + 1;
    out.emplace_back(shown, patterns);
  }
  return out;
}

// The extension a name without one gets: the chosen filter's first concrete pattern
// ("*.EXP"), else the default extension. None unless a default extension is set.
std::string DefaultExtension(const OPENFILENAMEA* ofn) {
  if (!ofn->lpstrDefExt) return "";
  auto filters = Filters(ofn->lpstrFilter);
  // Index 0 without a custom filter is the first filter.
  DWORD index = ofn->nFilterIndex == 0 && !ofn->lpstrCustomFilter ? 1 : ofn->nFilterIndex;
  if (index >= 1 && index <= filters.size()) {
    const std::string& pats = filters[index - 1].second;
    // For "*.txt;*.log" the first pattern is "*.txt" and the answer "txt". "*.*" and "*.t?t" still
    // hold a wildcard after the dot, so they fall through to lpstrDefExt.
    std::string first = pats.substr(0, pats.find(';'));
    if (first.size() > 2 && first.compare(0, 2, "*.") == 0 && first.find_first_of("*?", 2) == std::string::npos)
      return first.substr(2);
  }
  std::string ext = ofn->lpstrDefExt;
  // Callers add the dot themselves, so ".txt" is reduced to "txt" to avoid a double one.
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  return ext;
}

// Judges a single name, not a path: separators are not looked for, so callers cut the name out
// with NameStart first. The loop uses unsigned char because the bytes of Chinese names are 0x80
// and above, and as signed values they would fall below 0x20 and be refused.
bool BadName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return true;
  for (unsigned char c : name)
    if (c < 0x20 || std::strchr("<>\"|?*", c)) return true;
  return false;
}

// The file dialog's own window, for when no FilePath answer is waiting.
struct FileDialogRun {
  OPENFILENAMEA* ofn;
  std::string typed;
};

INT_PTR CALLBACK FileDialogProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  auto* run = (FileDialogRun*)GetWindowLongPtrA(dlg, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG: {
      // Later messages find the run through DWLP_USER, which holds zero until this store.
      SetWindowLongPtrA(dlg, DWLP_USER, l);
      run = (FileDialogRun*)l;
      HWND types = GetDlgItem(dlg, cmb1);
      for (auto& f : Filters(run->ofn->lpstrFilter)) SendMessageA(types, CB_ADDSTRING, 0, (LPARAM)f.first.c_str());
      DWORD index = run->ofn->nFilterIndex;
      // nFilterIndex counts from 1 and the combo box from 0; an index of 0 selects the first
      // entry.
      SendMessageA(types, CB_SETCURSEL, index >= 1 ? index - 1 : 0, 0);
      if (run->ofn->lpstrFile && run->ofn->lpstrFile[0]) SetDlgItemTextA(dlg, edt1, run->ofn->lpstrFile);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(w) == IDOK) {
        // The edit control is gone once the modal call in AskName returns, so its text is copied
        // out while the dialog still exists.
        run->typed = ItemText(dlg, edt1);
        LRESULT sel = SendDlgItemMessageA(dlg, cmb1, CB_GETCURSEL, 0, 0);
        // Writes the chosen type back to the caller, counted from 1. For a folder the structure is
        // the local dummy of SHBrowseForFolderA, so the value goes no further.
        if (sel >= 0) run->ofn->nFilterIndex = (DWORD)sel + 1;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(w) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// What the user typed into the name box: the script's answer, else the dialog's window.
// false: cancelled.
bool AskName(OPENFILENAMEA* ofn, const std::string& caption, std::string* typed, bool folder) {
  kr::UiScript::Answer a;
  if (kr::UiScript::Take(kr::UiScript::Kind::FilePath, &a)) {
    *typed = a.text;
    kr::UiScript::Log(caption + ": \"" + a.text + "\" (script)");
    // An empty scripted answer plays the part of Cancel. A scripted answer opens no window, so
    // nFilterIndex keeps the caller's value.
    return !a.text.empty();
  }
  // The folder form has no file type row, which makes it 18 units shorter and moves its buttons up
  // by the same 18, from 59 to 41.
  TemplateBuilder t(caption, kDialogStyle, 260, folder ? 62 : 80);
  t.Item("Static", folder ? "文件夹(&F):" : "文件名(&N):", stc1, SS_LEFT, 7, 9, 60, 8);
  t.Item("Edit", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 7, 183, 12);
  if (!folder) {
    t.Item("Static", "文件类型(&T):", stc2, SS_LEFT, 7, 27, 60, 8);
    t.Item("ComboBox", "", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 25, 183, 80);
  }
  OkCancel(t, 147, folder ? 41 : 59);
  FileDialogRun run{ofn, ""};
  INT_PTR r = DialogBoxIndirectParamA(nullptr, t.Get(), ofn ? ofn->hwndOwner : nullptr, FileDialogProc, (LPARAM)&run);
  // A dialog that could not be created returns something other than IDOK too, so it ends like a
  // cancel, as does OK with an empty box.
  if (r != IDOK || run.typed.empty()) return false;
  *typed = run.typed;
  return true;
}

// Refused input keeps the dialog open: the user is told why and types again.
void Refuse(HWND owner, const std::string& caption, const std::string& why) {
  MessageBoxA(owner, why.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

// Each round of the loop asks for a name, completes and checks it, and starts over when a check or
// a prompt turns it down. The caller's buffer is written just after everything has passed, or with
// the needed size when the answer does not fit.
BOOL FileDialog(LPOPENFILENAMEA ofn, bool save) {
  g_error = 0;
  if (!ofn) return Fail(CDERR_INITIALIZATION);
  DWORD size = ofn->lStructSize;
  if (size != OPENFILENAME_SIZE_VERSION_400 && size != KR_OPENFILENAME_SIZE_32 && size != sizeof(OPENFILENAMEA) &&
      size != offsetof(OPENFILENAMEA, pvReserved))
    return Fail(CDERR_STRUCTSIZE);
  // lpstrFile supplies the initial name and also receives the answer, so the call cannot work
  // without it.
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return Fail(CDERR_INITIALIZATION);
  const std::string caption = TitleOr(ofn->lpstrTitle, save ? "另存为" : "打开");
  // Several names are accepted for opening alone; when saving, the whole typed text is taken as
  // one name.
  const bool multi = (ofn->Flags & OFN_ALLOWMULTISELECT) && !save;
  const std::string base = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? ofn->lpstrInitialDir : CurrentFolder();
  const std::string ext = DefaultExtension(ofn);

  for (;;) {
    std::string typed;
    if (!AskName(ofn, caption, &typed, false)) {
      kr::UiScript::Log(caption + ": cancelled");
      return FALSE;
    }
    std::vector<std::string> names = multi ? Lines(typed) : std::vector<std::string>{typed};
    std::vector<std::string> paths;
    std::string problem;
    for (std::string n : names) {
      // The bare name is tested before a folder or extension is added, since those would hide an
      // empty name or one like "..".
      if (BadName(n.substr(NameStart(n)))) {
        problem = n + "\n文件名无效。";
        break;
      }
      if (!IsAbsolute(n)) n = Join(base, n);
      // With the extension "txt", "report" becomes "report.txt". When saving, an existing file
      // called "report" keeps its name, so the user can replace exactly that file.
      if (!ExtensionStart(n) && !ext.empty() && !(save && IsFile(n))) n += "." + ext;
      std::string folder = n.substr(0, NameStart(n));
      // OFN_FILEMUSTEXIST implies the folder check, so a wrong folder is reported as such and not
      // as a missing file.
      if ((ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.empty() && !IsFolder(folder)) {
        problem = n + "\n路径不存在。\n请检查路径是否正确。";
        break;
      }
      if (IsFolder(n)) {
        problem = n + "\n是一个文件夹，请输入文件名。";
        break;
      }
      if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !IsFile(n)) {
        problem = n + "\n找不到文件。\n请检查文件名是否正确，然后重试。";
        break;
      }
      paths.push_back(n);
    }
    // The answer for several files holds one folder followed by bare names, so files from
    // different folders could not be expressed in it.
    if (problem.empty() && paths.size() > 1) {
      std::string folder = paths[0].substr(0, NameStart(paths[0]));
      for (auto& p : paths)
        if (p.substr(0, NameStart(p)) != folder) problem = "所选的文件必须在同一个文件夹中。";
    }
    if (!problem.empty()) {
      Refuse(ofn->hwndOwner, caption, problem);
      continue;
    }
    if (paths.size() == 1) {
      const std::string& p = paths[0];
      // Anything but Yes goes back to asking for a name and does not cancel the dialog. No is the
      // default button, so a stray Enter does not agree to replace the file.
      if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && IsFile(p) &&
          MessageBoxA(ofn->hwndOwner, (p + " 已存在。\n要替换它吗?").c_str(), caption.c_str(),
                      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        continue;
      // Reached for a missing file just when OFN_FILEMUSTEXIST is not set, because with that flag
      // the loop above has already refused it.
      if (!save && (ofn->Flags & OFN_CREATEPROMPT) && !IsFile(p) &&
          MessageBoxA(ofn->hwndOwner, (p + "\n该文件不存在。\n要创建该文件吗?").c_str(), caption.c_str(),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        continue;
    }

    // The answer: one path, or the folder and then each name, NUL-separated, ending in two NULs.
    std::string out;
    WORD offset = 0, extension = 0;
    if (paths.size() == 1) {
      out = paths[0];
      // For "/d/a.txt" the offset is 3 and the extension 5, both counted from the start of the
      // path.
      offset = (WORD)NameStart(out);
      extension = (WORD)ExtensionStart(out);
      out.push_back('\0');
    } else {
      std::string folder = paths[0].substr(0, NameStart(paths[0]));
      while (folder.size() > 1 && IsSep(folder.back())) folder.pop_back();
      out = folder;
      out.push_back('\0');
      // The first name begins right after the folder's NUL. "/d/a" and "/d/b" give "/d", "a" and
      // "b", each with its NUL, plus a closing one: 8 bytes with offset 3. The extension offset
      // stays 0 for several files.
      offset = (WORD)out.size();
      for (auto& p : paths) {
        out += p.substr(NameStart(p));
        out.push_back('\0');
      }
    }
    if (paths.size() > 1) out.push_back('\0');
    // out already contains its NULs, so its size is exactly the room required and an equal
    // nMaxFile is enough.
    if (out.size() > ofn->nMaxFile) {
      // The caller learns the size it needs from the first two bytes.
      if (ofn->nMaxFile >= 2) {
        // The size has to fit in two bytes, so larger needs are reported as 65535.
        WORD need = (WORD)std::min<size_t>(out.size(), 0xFFFF);
        std::memcpy(ofn->lpstrFile, &need, sizeof need);
      }
      kr::UiScript::Log(caption + ": the name does not fit the caller's buffer");
      return Fail(FNERR_BUFFERTOOSMALL);
    }
    std::memcpy(ofn->lpstrFile, out.data(), out.size());
    ofn->nFileOffset = offset;
    ofn->nFileExtension = extension;
    // Both flags are also results. They are cleared first so that values the caller passed in do
    // not look like the user's choice.
    ofn->Flags &= ~(DWORD)(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (paths.size() == 1 && ofn->lpstrDefExt && *ofn->lpstrDefExt && extension &&
        strcasecmp(paths[0].c_str() + extension, ofn->lpstrDefExt) != 0)
      ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
      std::string title = paths[0].substr(NameStart(paths[0]));
      // A longer title is cut to leave room for the NUL. With several files the title is that of
      // the first.
      size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
      std::memcpy(ofn->lpstrFileTitle, title.data(), n);
      ofn->lpstrFileTitle[n] = '\0';
    }
    kr::UiScript::Log(caption + " -> " + paths[0] + (paths.size() > 1 ? " and more" : ""));
    return TRUE;
  }
}

// ---- colours ----------------------------------------------------------------------------------
INT_PTR CALLBACK ColorProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  auto* cc = (CHOOSECOLORA*)GetWindowLongPtrA(dlg, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dlg, DWLP_USER, l);
      cc = (CHOOSECOLORA*)l;
      // Without CC_RGBINIT the caller's rgbResult counts as output alone, so the boxes start at
      // black.
      COLORREF c = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0);
      SetDlgItemInt(dlg, COLOR_RED, GetRValue(c), FALSE);
      SetDlgItemInt(dlg, COLOR_GREEN, GetGValue(c), FALSE);
      SetDlgItemInt(dlg, COLOR_BLUE, GetBValue(c), FALSE);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(w) == IDOK) {
        int v[3];
        const int ids[3] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};
        for (int i = 0; i < 3; ++i) {
          BOOL ok = FALSE;
          UINT n = GetDlgItemInt(dlg, ids[i], &ok, FALSE);
          // ok is FALSE for an empty box or a number too large to read. Returning without
          // EndDialog keeps the dialog open, with the focus on the box to correct.
          if (!ok || n > 255) {
            MessageBoxA(dlg, "请输入 0 到 255 之间的整数。", "颜色", MB_OK | MB_ICONWARNING);
            SetFocus(GetDlgItem(dlg, ids[i]));
            return TRUE;
          }
          v[i] = (int)n;
        }
        // Stored after all three boxes have passed, so refused input leaves the caller's colour as
        // it was.
        cc->rgbResult = RGB(v[0], v[1], v[2]);
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(w) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// ---- fonts ------------------------------------------------------------------------------------
const char* const kFaces[] = {"宋体", "新宋体", "黑体", "微软雅黑", "Arial", "Tahoma"};
// The index is a pair of bits: 1 for italic and 2 for bold, so 3 is bold italic. FontProc computes
// and tests it that way, so the order must not change.
const char* const kStyles[] = {"常规", "倾斜", "粗体", "粗偏斜体"};
// Suggestions for the size list; its box also takes typed text, so other sizes and fractions can
// be entered.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

int ScreenDpi(HDC dc) {
  HDC use = dc ? dc : GetDC(nullptr);
  int dpi = use ? GetDeviceCaps(use, LOGPIXELSY) : 96;
  // Releases just the screen DC obtained here; a DC passed in stays with the caller.
  if (!dc && use) ReleaseDC(nullptr, use);
  return dpi > 0 ? dpi : 96;
}

INT_PTR CALLBACK FontProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  auto* cf = (CHOOSEFONTA*)GetWindowLongPtrA(dlg, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dlg, DWLP_USER, l);
      cf = (CHOOSEFONTA*)l;
      for (const char* f : kFaces) SendDlgItemMessageA(dlg, cmb1, CB_ADDSTRING, 0, (LPARAM)f);
      for (const char* s : kStyles) SendDlgItemMessageA(dlg, cmb2, CB_ADDSTRING, 0, (LPARAM)s);
      for (int s : kSizes) SendDlgItemMessageA(dlg, cmb3, CB_ADDSTRING, 0, (LPARAM)std::to_string(s).c_str());
      const LOGFONTA& lf = *cf->lpLogFont;
      bool init = cf->Flags & CF_INITTOLOGFONTSTRUCT;
      SetDlgItemTextA(dlg, cmb1, init && lf.lfFaceName[0] ? lf.lfFaceName : kFaces[0]);
      int style = init ? ((lf.lfWeight >= FW_BOLD ? 2 : 0) + (lf.lfItalic ? 1 : 0)) : 0;
      SendDlgItemMessageA(dlg, cmb2, CB_SETCURSEL, (WPARAM)style, 0);
      int points = 9;
      // Adding half the DPI rounds to the nearest point: a height of -12 at 96 DPI gives (864 +
      // 48) / 96 = 9. The sign is ignored, so cell and character heights are treated alike.
      if (init && lf.lfHeight) points = (std::abs((int)lf.lfHeight) * 72 + ScreenDpi(cf->hDC) / 2) / ScreenDpi(cf->hDC);
      SetDlgItemTextA(dlg, cmb3, std::to_string(points).c_str());
      if (cf->Flags & CF_EFFECTS) {
        CheckDlgButton(dlg, chx1, init && lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, chx2, init && lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(w) == IDOK) {
        std::string face = ItemText(dlg, cmb1);
        // The name must leave room for a NUL in lfFaceName. The limit counts bytes, so a Chinese
        // name reaches it with fewer characters.
        if (face.empty() || face.size() >= LF_FACESIZE) {
          MessageBoxA(dlg, "请输入字体名称。", "字体", MB_OK | MB_ICONWARNING);
          return TRUE;
        }
        std::string sizeText = ItemText(dlg, cmb3);
        char* end = nullptr;
        double points = std::strtod(sizeText.c_str(), &end);
        int lo = (cf->Flags & CF_LIMITSIZE) ? cf->nSizeMin : 1, hi = (cf->Flags & CF_LIMITSIZE) ? cf->nSizeMax : 1638;
        // strtod stops at the first character it cannot use, so "9pt" leaves end on the p and is
        // refused, while "10.5" is accepted. Without CF_LIMITSIZE the range is 1 to 1638.
        if (sizeText.empty() || (end && *end) || points < lo || points > hi) {
          std::string why = "大小必须介于 " + std::to_string(lo) + " 和 " + std::to_string(hi) + " 磅之间。";
          MessageBoxA(dlg, why.c_str(), "字体", MB_OK | MB_ICONWARNING);
          return TRUE;
        }
        LRESULT style = SendDlgItemMessageA(dlg, cmb2, CB_GETCURSEL, 0, 0);
        // With nothing selected the list returns a negative index, which must not reach the bit
        // tests or kStyles.
        if (style < 0) style = 0;
        LOGFONTA& lf = *cf->lpLogFont;
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::memcpy(lf.lfFaceName, face.data(), face.size());
        int tenths = (int)(points * 10 + 0.5);
        // Dividing by 720 combines 72 points per inch with tenths of a point, and 360 rounds to
        // nearest. At 96 DPI, 9 points give 90 * 96 + 360 = 9000, and 9000 / 720 = 12, stored as
        // -12 because a negative height means character height.
        lf.lfHeight = -(LONG)((tenths * ScreenDpi(cf->hDC) + 360) / 720);
        lf.lfWidth = 0;
        lf.lfWeight = (style & 2) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (style & 1) ? TRUE : FALSE;
        // The two check boxes exist just when CF_EFFECTS is set, so without it the caller's own
        // values are left alone.
        if (cf->Flags & CF_EFFECTS) {
          lf.lfStrikeOut = IsDlgButtonChecked(dlg, chx1) == BST_CHECKED;
          lf.lfUnderline = IsDlgButtonChecked(dlg, chx2) == BST_CHECKED;
        }
        lf.lfCharSet = GB2312_CHARSET;
        cf->iPointSize = tenths;
        cf->nFontType = (WORD)(SCREEN_FONTTYPE | ((style & 2) ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                               ((style & 1) ? ITALIC_FONTTYPE : 0));
        if ((cf->Flags & CF_USESTYLE) && cf->lpszStyle) std::strcpy(cf->lpszStyle, kStyles[style]);
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(w) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// ---- printers ---------------------------------------------------------------------------------
HGLOBAL MakeDevMode() {
  // GHND clears the block, so fields not set below are zero and the device name stays terminated
  // after the strncpy.
  HGLOBAL h = GlobalAlloc(GHND, sizeof(DEVMODEA));
  auto* dm = (DEVMODEA*)GlobalLock(h);
  if (!dm) return h;
  std::strncpy((char*)dm->dmDeviceName, KR_DEFAULT_PRINTER, CCHDEVICENAME - 1);
  dm->dmSpecVersion = DM_SPECVERSION;
  dm->dmSize = sizeof(DEVMODEA);
  // dmFields declares which members carry a value, so setting a further member here also needs its
  // bit.
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_COLLATE;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = DMPAPER_A4;
  dm->dmCopies = 1;
  dm->dmPrintQuality = 600;
  dm->dmColor = DMCOLOR_COLOR;
  dm->dmCollate = DMCOLLATE_TRUE;
  GlobalUnlock(h);
  return h;
}

HGLOBAL MakeDevNames() {
  const std::string driver = "winspool", device = KR_DEFAULT_PRINTER, port = "PDF:";
  // The 3 is for the NUL after each string. The offsets count bytes from the start of the block,
  // so the device name starts 9 bytes after "winspool".
  size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + port.size() + 3;
  HGLOBAL h = GlobalAlloc(GHND, size);
  auto* dn = (DEVNAMES*)GlobalLock(h);
  if (!dn) return h;
  char* base = (char*)dn;
  dn->wDriverOffset = sizeof(DEVNAMES);
  dn->wDeviceOffset = (WORD)(dn->wDriverOffset + driver.size() + 1);
  dn->wOutputOffset = (WORD)(dn->wDeviceOffset + device.size() + 1);
  dn->wDefault = DN_DEFAULTPRN;
  std::memcpy(base + dn->wDriverOffset, driver.c_str(), driver.size() + 1);
  std::memcpy(base + dn->wDeviceOffset, device.c_str(), device.size() + 1);
  std::memcpy(base + dn->wOutputOffset, port.c_str(), port.size() + 1);
  GlobalUnlock(h);
  return h;
}

// The device name a DEVNAMES block holds, checked against the block's size.
std::string DeviceName(HGLOBAL names) {
  std::string out = KR_DEFAULT_PRINTER;
  SIZE_T size = names ? GlobalSize(names) : 0;
  auto* dn = (const DEVNAMES*)(names ? GlobalLock(names) : nullptr);
  if (!dn) return out;
  if (size > sizeof(DEVNAMES) && dn->wDeviceOffset < size) {
    const char* p = (const char*)dn + dn->wDeviceOffset;
    size_t n = strnlen(p, size - dn->wDeviceOffset);
    // When strnlen reaches the end of the block there is no terminator inside it, and the default
    // printer's name is kept, as it is for an empty name.
    if (n > 0 && n < size - dn->wDeviceOffset) out.assign(p, n);
  }
  GlobalUnlock(names);
  return out;
}

HDC PrinterDC(const PRINTDLGA* pd) {
  // A4 at 600 DPI holds unless the caller's DEVMODEA says otherwise; a block smaller than that
  // structure is not read.
  int widthMm = 210, heightMm = 297, dpi = 600;
  if (auto* dm = (const DEVMODEA*)(pd->hDevMode ? GlobalLock(pd->hDevMode) : nullptr)) {
    if (GlobalSize(pd->hDevMode) >= sizeof(DEVMODEA)) {
      switch (dm->dmPaperSize) {
        case DMPAPER_A3: widthMm = 297, heightMm = 420; break;
        case DMPAPER_A5: widthMm = 148, heightMm = 210; break;
        case DMPAPER_LETTER: widthMm = 216, heightMm = 279; break;
        default: break;
      }
      // An explicit size replaces the named paper. It is given in tenths of a millimetre, so 2100
      // means 210.
      if ((dm->dmFields & DM_PAPERWIDTH) && dm->dmPaperWidth > 0) widthMm = dm->dmPaperWidth / 10;
      if ((dm->dmFields & DM_PAPERLENGTH) && dm->dmPaperLength > 0) heightMm = dm->dmPaperLength / 10;
      // Swapped after the explicit sizes are applied, so those are turned as well: A4 landscape
      // becomes 297 by 210.
      if (dm->dmOrientation == DMORIENT_LANDSCAPE) std::swap(widthMm, heightMm);
      // Positive values are a resolution in DPI. Negative ones are the predefined quality levels,
      // which leave the 600 in place.
      if (dm->dmPrintQuality > 0) dpi = dm->dmPrintQuality;
    }
    GlobalUnlock(pd->hDevMode);
  }
  return kr::CreatePrinterDC(DeviceName(pd->hDevNames).c_str(), widthMm, heightMm, dpi);
}

INT_PTR CALLBACK PrintProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  auto* pd = (PRINTDLGA*)GetWindowLongPtrA(dlg, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dlg, DWLP_USER, l);
      pd = (PRINTDLGA*)l;
      std::string device = DeviceName(pd->hDevNames);
      SendDlgItemMessageA(dlg, cmb4, CB_ADDSTRING, 0, (LPARAM)device.c_str());
      SendDlgItemMessageA(dlg, cmb4, CB_SETCURSEL, 0, 0);
      // The setup form has no copies box, and its absence is what tells the two forms apart here
      // and under IDOK.
      if (GetDlgItem(dlg, edt3)) {
        int copies = pd->nCopies ? pd->nCopies : 1;
        if (auto* dm = (const DEVMODEA*)GlobalLock(pd->hDevMode)) {
          // With PD_USEDEVMODECOPIES the count lives in the DEVMODEA and takes precedence over
          // nCopies.
          if ((pd->Flags & PD_USEDEVMODECOPIES) && dm->dmCopies > 0) copies = dm->dmCopies;
          GlobalUnlock(pd->hDevMode);
        }
        SetDlgItemInt(dlg, edt3, (UINT)copies, FALSE);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(w) == IDOK) {
        if (GetDlgItem(dlg, edt3)) {
          BOOL ok = FALSE;
          UINT copies = GetDlgItemInt(dlg, edt3, &ok, FALSE);
          // The upper limit also lets the count fit the short dmCopies and the WORD nCopies.
          if (!ok || copies < 1 || copies > 9999) {
            MessageBoxA(dlg, "份数必须介于 1 和 9999 之间。", "打印", MB_OK | MB_ICONWARNING);
            return TRUE;
          }
          auto* dm = (DEVMODEA*)GlobalLock(pd->hDevMode);
          if ((pd->Flags & PD_USEDEVMODECOPIES) && dm) {
            dm->dmCopies = (short)copies;
            dm->dmFields |= DM_COPIES;
            // The count is now in the device mode, so nCopies becomes 1; leaving it at 3 as well
            // could make a caller print 3 times 3.
            pd->nCopies = 1;
          } else {
            pd->nCopies = (WORD)copies;
          }
          if (dm) GlobalUnlock(pd->hDevMode);
        }
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(w) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// ---- folders ----------------------------------------------------------------------------------
class ShellAllocator : public IMalloc {
 public:
  HRESULT QueryInterface(const GUID&, void** ppv) override {
    if (ppv) *ppv = this;
    return S_OK;
  }
  // The one instance is a static in SHGetMalloc, so references are not counted and Release frees
  // nothing.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // Zero bytes are raised to one, so an empty request still gets a block of its own. malloc and
  // free also back CoTaskMemAlloc and CoTaskMemFree, so a block from one pair can be freed by the
  // other.
  void* Alloc(SIZE_T cb) override { return std::malloc(cb ? cb : 1); }
  void* Realloc(void* pv, SIZE_T cb) override { return std::realloc(pv, cb ? cb : 1); }
  void Free(void* pv) override { std::free(pv); }
  SIZE_T GetSize(void*) override { return (SIZE_T)-1; }
  // Minus one means that the allocator cannot tell.
  int DidAlloc(void*) override { return -1; }
  void HeapMinimize() override {}
};

}  // namespace

extern "C" {

// Reading does not clear the code; it stays until the next dialog call on this thread sets it.
DWORD CommDlgExtendedError(void) { return g_error; }

BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn) { return FileDialog(lpofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA lpofn) { return FileDialog(lpofn, true); }

// Returns 0 on success, -1 for a null or invalid name, and otherwise the buffer size required with
// its NUL: "a.txt" with cchSize 5 returns 6 and leaves buf untouched.
short GetFileTitleA(LPCSTR lpszFile, LPSTR buf, WORD cchSize) {
  if (!lpszFile) return -1;
  std::string path = lpszFile;
  std::string name = path.substr(NameStart(path));
  if (BadName(name)) return -1;
  if (!buf || cchSize <= name.size()) return (short)(name.size() + 1);
  std::memcpy(buf, name.c_str(), name.size() + 1);
  return 0;
}

BOOL ChooseColorA(LPCHOOSECOLORA lpcc) {
  g_error = 0;
  if (!lpcc) return Fail(CDERR_INITIALIZATION);
  if (lpcc->lStructSize == 0) return Fail(CDERR_STRUCTSIZE);
  TemplateBuilder t("颜色", kDialogStyle, 150, 86);
  // The labels can share one id because ColorProc looks up the edit boxes alone.
  t.Item("Static", "红(&R):", stc1, SS_LEFT, 7, 9, 40, 8);
  t.Item("Edit", "", COLOR_RED, ES_NUMBER | WS_BORDER | WS_TABSTOP, 50, 7, 40, 12);
  t.Item("Static", "绿(&G):", stc1, SS_LEFT, 7, 27, 40, 8);
  t.Item("Edit", "", COLOR_GREEN, ES_NUMBER | WS_BORDER | WS_TABSTOP, 50, 25, 40, 12);
  t.Item("Static", "蓝(&U):", stc1, SS_LEFT, 7, 45, 40, 8);
  t.Item("Edit", "", COLOR_BLUE, ES_NUMBER | WS_BORDER | WS_TABSTOP, 50, 43, 40, 12);
  OkCancel(t, 30, 65);
  return DialogBoxIndirectParamA(nullptr, t.Get(), lpcc->hwndOwner, ColorProc, (LPARAM)lpcc) == IDOK;
}

BOOL ChooseFontA(LPCHOOSEFONTA lpcf) {
  g_error = 0;
  if (!lpcf) return Fail(CDERR_INITIALIZATION);
  if (lpcf->lStructSize == 0) return Fail(CDERR_STRUCTSIZE);
  if (!lpcf->lpLogFont) return Fail(CDERR_INITIALIZATION);
  // Limits the wrong way round would leave no size that FontProc could accept, so the dialog would
  // refuse every OK.
  if ((lpcf->Flags & CF_LIMITSIZE) && lpcf->nSizeMax < lpcf->nSizeMin) return Fail(CFERR_MAXLESSTHANMIN);
  bool effects = lpcf->Flags & CF_EFFECTS;
  TemplateBuilder t("字体", kDialogStyle, 250, effects ? 120 : 100);
  t.Item("Static", "字体(&F):", stc1, SS_LEFT, 7, 7, 90, 8);
  t.Item("ComboBox", "", cmb1, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 7, 17, 90, 80);
  t.Item("Static", "字形(&Y):", stc1, SS_LEFT, 104, 7, 70, 8);
  t.Item("ComboBox", "", cmb2, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 104, 17, 70, 80);
  t.Item("Static", "大小(&S):", stc1, SS_LEFT, 181, 7, 60, 8);
  t.Item("ComboBox", "", cmb3, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 181, 17, 60, 80);
  if (effects) {
    t.Item("Button", "删除线(&K)", chx1, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 40, 80, 10);
    t.Item("Button", "下划线(&U)", chx2, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 54, 80, 10);
  }
  // The buttons move down 20 units when the effects boxes are shown, matching the taller template.
  OkCancel(t, 130, effects ? 99 : 79);
  return DialogBoxIndirectParamA(nullptr, t.Get(), lpcf->hwndOwner, FontProc, (LPARAM)lpcf) == IDOK;
}

BOOL PrintDlgA(LPPRINTDLGA lppd) {
  g_error = 0;
  if (!lppd) return Fail(CDERR_INITIALIZATION);
  if (lppd->lStructSize == 0) return Fail(CDERR_STRUCTSIZE);
  if (lppd->Flags & PD_RETURNDEFAULT) {
    // The default printer without asking anyone; the caller must not pass its own blocks.
    if (lppd->hDevMode || lppd->hDevNames) return Fail(PDERR_RETDEFFAILURE);
  }
  // Remembers which blocks were made here, so that a cancel frees those and leaves the caller's
  // own alone.
  bool madeMode = false, madeNames = false;
  // Both blocks are made before the dialog opens, because PrintProc reads and changes them while
  // it runs.
  if (!lppd->hDevMode) lppd->hDevMode = MakeDevMode(), madeMode = true;
  if (!lppd->hDevNames) lppd->hDevNames = MakeDevNames(), madeNames = true;
  if (!lppd->hDevMode || !lppd->hDevNames) return Fail(CDERR_MEMALLOCFAILURE);
  bool ok = true;
  if (!(lppd->Flags & PD_RETURNDEFAULT)) {
    bool setup = lppd->Flags & PD_PRINTSETUP;
    TemplateBuilder t(setup ? "打印设置" : "打印", kDialogStyle, 220, 70);
    t.Item("Static", "打印机(&N):", stc1, SS_LEFT, 7, 9, 50, 8);
    t.Item("ComboBox", "", cmb4, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 7, 153, 60);
    if (!setup) {
      t.Item("Static", "份数(&C):", stc2, SS_LEFT, 7, 29, 50, 8);
      t.Item("Edit", "", edt3, ES_NUMBER | WS_BORDER | WS_TABSTOP, 60, 27, 40, 12);
    }
    OkCancel(t, 107, 49);
    ok = DialogBoxIndirectParamA(nullptr, t.Get(), lppd->hwndOwner, PrintProc, (LPARAM)lppd) == IDOK;
  }
  if (!ok) {
    // A cancelled dialog hands back nothing it made itself.
    if (madeMode) lppd->hDevMode = GlobalFree(lppd->hDevMode);
    if (madeNames) lppd->hDevNames = GlobalFree(lppd->hDevNames);
    return FALSE;
  }
  // The dialog offers no selection, page range or print-to-file control, so the answer is always
  // the whole document on the printer.
  lppd->Flags &= ~(DWORD)(PD_SELECTION | PD_PAGENUMS | PD_PRINTTOFILE);
  if (lppd->nCopies == 0) lppd->nCopies = 1;
  if (lppd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    lppd->hDC = PrinterDC(lppd);
    if (!lppd->hDC) return Fail(PDERR_CREATEICFAILURE);
  }
  kr::UiScript::Log("PrintDlg -> " + DeviceName(lppd->hDevNames));
  return TRUE;
}

void* CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }
void CoTaskMemFree(void* pv) { std::free(pv); }
// Frees with the same heap as CoTaskMemAlloc, so a list passed here must come from that allocator
// or from the shell one.
void ILFree(LPITEMIDLIST pidl) { CoTaskMemFree(pidl); }

// Each item begins with a 16-bit size that counts itself, and a size of 0 ends the list. A 5-byte
// item plus the terminator gives 2 + 3 + 2 = 7. The walk has no other bound, so the list must be
// terminated.
UINT ILGetSize(LPCITEMIDLIST pidl) {
  if (!pidl) return 0;
  UINT size = 0;
  for (auto* p = (const uint8_t*)pidl;;) {
    USHORT cb;
    // Items may have odd lengths, so a size field can lie at an unaligned address; memcpy reads it
    // there.
    std::memcpy(&cb, p, sizeof cb);
    size += sizeof cb;
    if (cb == 0) return size;
    // A size of 1 cannot cover its own field, so the list is malformed and the answer is 0.
    if (cb < sizeof cb) return 0;
    size += cb - sizeof cb;
    p += cb;
  }
}

HRESULT SHGetMalloc(IMalloc** ppMalloc) {
  static ShellAllocator allocator;
  if (!ppMalloc) return E_INVALIDARG;
  *ppMalloc = &allocator;
  return S_OK;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath) {
  if (!pszPath) return FALSE;
  // Cleared first, so a caller that ignores the FALSE finds an empty string. The buffer must hold
  // MAX_PATH bytes.
  pszPath[0] = '\0';
  std::string path;
  if (!kr::idlist::LastPath(pidl, &path) || path.size() >= MAX_PATH) return FALSE;
  std::memcpy(pszPath, path.c_str(), path.size() + 1);
  return TRUE;
}

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA lpbi) {
  if (!lpbi) return nullptr;
  const std::string caption = TitleOr(lpbi->lpszTitle, "浏览文件夹");
  // AskName takes the owner window from this structure; the remaining fields stay zero.
  OPENFILENAMEA dummy{};
  dummy.hwndOwner = lpbi->hwndOwner;
  for (;;) {
    std::string typed;
    if (!AskName(&dummy, caption, &typed, true)) {
      kr::UiScript::Log(caption + ": cancelled");
      return nullptr;
    }
    std::string path = IsAbsolute(typed) ? typed : Join(CurrentFolder(), typed);
    while (path.size() > 1 && IsSep(path.back())) path.pop_back();
    // A path of MAX_PATH bytes or more is refused here because SHGetPathFromIDListA could not hand
    // it back later.
    if (!IsFolder(path) || path.size() >= MAX_PATH) {
      Refuse(lpbi->hwndOwner, caption, path + "\n文件夹不存在。");
      continue;
    }
    if (lpbi->pszDisplayName) {
      std::string name = path.substr(NameStart(path));
      // The root "/" has no name after its separator, so the whole path is shown instead.
      if (name.empty()) name = path;
      size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
      std::memcpy(lpbi->pszDisplayName, name.data(), n);
      lpbi->pszDisplayName[n] = '\0';
    }
    kr::UiScript::Log(caption + " -> " + path);
    return kr::idlist::Make(path);
  }
}

}  // extern "C"
