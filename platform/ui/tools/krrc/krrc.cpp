// krrc: compiles resource scripts (.rc) into a C++ source holding the module's resource
// tables in the Win32 binary layouts (dialog templates, menu templates, string blocks,
// accelerator tables, DIBs, icon groups, version blocks, raw data). The generated source
// registers its tables with platform_ui when the module loads.
//
//   krrc -o out.cpp [-d out.d] [-I dir]... [-D name[=value]]... script.rc
//
// Errors are reported as "file:line: error: text" and the tool exits with status 1
// without writing the output.
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Compiles a resource script into C++ source, stage by stage. The preprocessor reads the script
// and its includes and leaves active lines, macros and the names of the files read. The compiler
// lexes and expands those lines into one token list and walks it with a cursor; each resource kind
// fills a byte buffer and hands it to Add, which collects the finished records. Generate then
// prints the records as arrays plus an object that registers them. The stages must run in this
// order, since each uses what the one before left. Errors are thrown with their place and caught
// in main.
struct Loc {
  std::string file;
  int line = 0;
};

// Carries the place beside the message, so that main can print both in the form "file:line: error:
// text".
struct CompileError : std::runtime_error {
  Loc loc;
  CompileError(Loc l, const std::string& m) : std::runtime_error(m), loc(std::move(l)) {}
};

// Marked noreturn so that functions with a result may end in a Fail call without a return
// statement after it.
[[noreturn]] void Fail(const Loc& loc, const std::string& msg) { throw CompileError(loc, msg); }

std::string Upper(std::string s) {
  // The cast matters: toupper is undefined for negative values other than EOF, and a plain char
  // above 0x7F may be negative.
  for (char& c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}
bool EqNoCase(const std::string& a, const char* b) { return Upper(a) == Upper(b); }

// Byte ranges of a two-byte GBK character. A second byte may be 0x5C, the same as a backslash, so
// scanners of quoted text have to step over such pairs whole. It cannot be 0x22, so a quote mark
// is never half of a character.
bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Converts a whole string in one iconv call. On failure ok is false and the result holds at most
// what was converted up to the bad byte, so callers test ok before they use the text.
std::string Iconv(const std::string& in, const char* from, const char* to, bool* ok) {
  *ok = true;
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) {
    *ok = false;
    return "";
  }
  // Room for four output bytes per input byte plus some spare. The conversions used here need at
  // most two per byte: an ASCII byte becomes two bytes in UTF-16.
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == (size_t)-1) *ok = false;
  iconv_close(cd);
  // dstLeft is what iconv did not fill, so this cuts the buffer to the bytes written.
  out.resize(out.size() - dstLeft);
  return out;
}

// Checks the pattern of lead and continuation bytes, and tells through nonAscii whether any byte
// above 0x7F was met. Decode needs both answers, since plain ASCII passes this test without saying
// anything about the encoding. When false is returned, nonAscii is already true.
bool ValidUtf8(const std::string& s, bool* nonAscii) {
  *nonAscii = false;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    *nonAscii = true;
    // Number of continuation bytes that the lead byte announces: 0xC3 gives 1, 0xE4 gives 2, 0xF0
    // gives 3. A stray continuation byte such as 0x80 matches no pattern and gives -1.
    int n = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (n < 0) return false;
    for (int k = 1; k <= n; ++k)
      if (i + k >= s.size() || ((unsigned char)s[i + k] & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

// GBK text to UTF-16LE code units.
std::u16string ToUtf16(const std::string& gbk, const Loc& loc) {
  bool ok;
  // GB18030 is a superset of GBK, so GBK text converts unchanged, and so do the four-byte
  // characters that Decode may produce from UTF-8 scripts.
  std::string bytes = Iconv(gbk, "GB18030", "UTF-16LE", &ok);
  if (!ok) Fail(loc, "text is not valid GBK");
  std::u16string out;
  // Joins two bytes to a unit, low byte first: 0x2D 0x4E becomes 0x4E2D. A character outside the
  // basic plane comes out as two units, its surrogate pair.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back((char16_t)((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8)));
  return out;
}

// ---- built-in symbols ----------------------------------------------------------------

const std::map<std::string, uint32_t>& Builtins() {
  // Built on the first call and shared afterwards. Keys are compared with their case, so a script
  // has to write these names exactly as listed.
  static const std::map<std::string, uint32_t> m = {
      // window styles
      {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
      {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
      {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
      {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000},
      {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
      {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000},
      {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000}, {"WS_SIZEBOX", 0x00040000},
      {"WS_OVERLAPPEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000}, {"WS_CHILDWINDOW", 0x40000000},
      {"WS_EX_DLGMODALFRAME", 0x1}, {"WS_EX_NOPARENTNOTIFY", 0x4}, {"WS_EX_TOPMOST", 0x8},
      {"WS_EX_ACCEPTFILES", 0x10}, {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_MDICHILD", 0x40},
      {"WS_EX_TOOLWINDOW", 0x80}, {"WS_EX_WINDOWEDGE", 0x100}, {"WS_EX_CLIENTEDGE", 0x200},
      {"WS_EX_CONTEXTHELP", 0x400}, {"WS_EX_RIGHT", 0x1000}, {"WS_EX_LEFT", 0}, {"WS_EX_RTLREADING", 0x2000},
      {"WS_EX_LEFTSCROLLBAR", 0x4000}, {"WS_EX_CONTROLPARENT", 0x10000}, {"WS_EX_STATICEDGE", 0x20000},
      {"WS_EX_APPWINDOW", 0x40000}, {"WS_EX_LAYERED", 0x80000}, {"WS_EX_NOACTIVATE", 0x08000000},
      // dialog styles
      {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40},
      {"DS_MODALFRAME", 0x80}, {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_3DLOOK", 0x4},
      {"DS_FIXEDSYS", 0x8}, {"DS_NOFAILCREATE", 0x10}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
      {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000}, {"DS_SHELLFONT", 0x48},
      // buttons
      {"BS_PUSHBUTTON", 0}, {"BS_DEFPUSHBUTTON", 1}, {"BS_CHECKBOX", 2}, {"BS_AUTOCHECKBOX", 3},
      {"BS_RADIOBUTTON", 4}, {"BS_3STATE", 5}, {"BS_AUTO3STATE", 6}, {"BS_GROUPBOX", 7},
      {"BS_USERBUTTON", 8}, {"BS_AUTORADIOBUTTON", 9}, {"BS_PUSHBOX", 0xA}, {"BS_OWNERDRAW", 0xB},
      {"BS_LEFTTEXT", 0x20}, {"BS_RIGHTBUTTON", 0x20}, {"BS_TEXT", 0}, {"BS_ICON", 0x40}, {"BS_BITMAP", 0x80},
      {"BS_LEFT", 0x100}, {"BS_RIGHT", 0x200}, {"BS_CENTER", 0x300}, {"BS_TOP", 0x400}, {"BS_BOTTOM", 0x800},
      {"BS_VCENTER", 0xC00}, {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000}, {"BS_NOTIFY", 0x4000},
      {"BS_FLAT", 0x8000},
      // edits
      {"ES_LEFT", 0}, {"ES_CENTER", 1}, {"ES_RIGHT", 2}, {"ES_MULTILINE", 4}, {"ES_UPPERCASE", 8},
      {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80},
      {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
      {"ES_NUMBER", 0x2000},
      // statics
      {"SS_LEFT", 0}, {"SS_CENTER", 1}, {"SS_RIGHT", 2}, {"SS_ICON", 3}, {"SS_BLACKRECT", 4},
      {"SS_GRAYRECT", 5}, {"SS_WHITERECT", 6}, {"SS_BLACKFRAME", 7}, {"SS_GRAYFRAME", 8},
      {"SS_WHITEFRAME", 9}, {"SS_SIMPLE", 0xB}, {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_OWNERDRAW", 0xD},
      {"SS_BITMAP", 0xE}, {"SS_ENHMETAFILE", 0xF}, {"SS_ETCHEDHORZ", 0x10}, {"SS_ETCHEDVERT", 0x11},
      {"SS_ETCHEDFRAME", 0x12}, {"SS_REALSIZEIMAGE", 0x800}, {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100},
      {"SS_CENTERIMAGE", 0x200}, {"SS_RIGHTJUST", 0x400}, {"SS_SUNKEN", 0x1000}, {"SS_ENDELLIPSIS", 0x4000},
      {"SS_PATHELLIPSIS", 0x8000}, {"SS_WORDELLIPSIS", 0xC000},
      // list and combo boxes, scroll bars
      {"LBS_NOTIFY", 1}, {"LBS_SORT", 2}, {"LBS_NOREDRAW", 4}, {"LBS_MULTIPLESEL", 8},
      {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},
      {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},
      {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800}, {"LBS_DISABLENOSCROLL", 0x1000},
      {"LBS_NOSEL", 0x4000}, {"LBS_STANDARD", 0xA00003},
      {"CBS_SIMPLE", 1}, {"CBS_DROPDOWN", 2}, {"CBS_DROPDOWNLIST", 3}, {"CBS_OWNERDRAWFIXED", 0x10},
      {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40}, {"CBS_OEMCONVERT", 0x80},
      {"CBS_SORT", 0x100}, {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400},
      {"CBS_DISABLENOSCROLL", 0x800}, {"CBS_UPPERCASE", 0x2000}, {"CBS_LOWERCASE", 0x4000},
      {"SBS_HORZ", 0}, {"SBS_VERT", 1}, {"SBS_TOPALIGN", 2}, {"SBS_LEFTALIGN", 2}, {"SBS_BOTTOMALIGN", 4},
      {"SBS_RIGHTALIGN", 4}, {"SBS_SIZEBOX", 8}, {"SBS_SIZEGRIP", 0x10},
      // common controls
      {"LVS_ICON", 0}, {"LVS_REPORT", 1}, {"LVS_SMALLICON", 2}, {"LVS_LIST", 3}, {"LVS_SINGLESEL", 4},
      {"LVS_SHOWSELALWAYS", 8}, {"LVS_SORTASCENDING", 0x10}, {"LVS_SORTDESCENDING", 0x20},
      {"LVS_SHAREIMAGELISTS", 0x40}, {"LVS_NOLABELWRAP", 0x80}, {"LVS_AUTOARRANGE", 0x100},
      {"LVS_EDITLABELS", 0x200}, {"LVS_OWNERDATA", 0x1000}, {"LVS_NOSCROLL", 0x2000},
      {"LVS_ALIGNTOP", 0}, {"LVS_ALIGNLEFT", 0x800}, {"LVS_OWNERDRAWFIXED", 0x400},
      {"LVS_NOCOLUMNHEADER", 0x4000}, {"LVS_NOSORTHEADER", 0x8000},
      {"TVS_HASBUTTONS", 1}, {"TVS_HASLINES", 2}, {"TVS_LINESATROOT", 4}, {"TVS_EDITLABELS", 8},
      {"TVS_DISABLEDRAGDROP", 0x10}, {"TVS_SHOWSELALWAYS", 0x20}, {"TVS_RTLREADING", 0x40},
      {"TVS_NOTOOLTIPS", 0x80}, {"TVS_CHECKBOXES", 0x100}, {"TVS_TRACKSELECT", 0x200},
      {"TVS_SINGLEEXPAND", 0x400}, {"TVS_INFOTIP", 0x800}, {"TVS_FULLROWSELECT", 0x1000},
      {"TVS_NOSCROLL", 0x2000}, {"TVS_NONEVENHEIGHT", 0x4000}, {"TVS_NOHSCROLL", 0x8000},
      {"TCS_BOTTOM", 2}, {"TCS_MULTILINE", 0x200}, {"TCS_BUTTONS", 0x100}, {"TCS_FIXEDWIDTH", 0x400},
      {"TCS_OWNERDRAWFIXED", 0x2000}, {"TCS_TOOLTIPS", 0x4000}, {"TCS_FOCUSNEVER", 0x8000},
      {"UDS_WRAP", 1}, {"UDS_SETBUDDYINT", 2}, {"UDS_ALIGNRIGHT", 4}, {"UDS_ALIGNLEFT", 8},
      {"UDS_AUTOBUDDY", 0x10}, {"UDS_ARROWKEYS", 0x20}, {"UDS_HORZ", 0x40}, {"UDS_NOTHOUSANDS", 0x80},
      {"PBS_SMOOTH", 1}, {"PBS_VERTICAL", 4}, {"TBS_AUTOTICKS", 1}, {"TBS_VERT", 2}, {"TBS_HORZ", 0},
      {"TBS_TOP", 4}, {"TBS_BOTTOM", 0}, {"TBS_LEFT", 4}, {"TBS_RIGHT", 0}, {"TBS_BOTH", 8},
      {"TBS_NOTICKS", 0x10}, {"DTS_SHORTDATEFORMAT", 0}, {"DTS_UPDOWN", 1}, {"DTS_SHOWNONE", 2},
      {"DTS_LONGDATEFORMAT", 4}, {"DTS_TIMEFORMAT", 9}, {"DTS_RIGHTALIGN", 0x20},
      // dialog answers and the framework's common ids
      {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6},
      {"IDNO", 7}, {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", 0xFFFFFFFF},
      {"ID_FILE_NEW", 0xE100}, {"ID_FILE_OPEN", 0xE101}, {"ID_FILE_CLOSE", 0xE102}, {"ID_FILE_SAVE", 0xE103},
      {"ID_FILE_SAVE_AS", 0xE104}, {"ID_FILE_PAGE_SETUP", 0xE105}, {"ID_FILE_PRINT_SETUP", 0xE106},
      {"ID_FILE_PRINT", 0xE107}, {"ID_FILE_PRINT_DIRECT", 0xE108}, {"ID_FILE_PRINT_PREVIEW", 0xE109},
      {"ID_EDIT_CLEAR", 0xE120}, {"ID_EDIT_CLEAR_ALL", 0xE121}, {"ID_EDIT_COPY", 0xE122},
      {"ID_EDIT_CUT", 0xE123}, {"ID_EDIT_FIND", 0xE124}, {"ID_EDIT_PASTE", 0xE125},
      {"ID_EDIT_SELECT_ALL", 0xE12A}, {"ID_EDIT_UNDO", 0xE12B}, {"ID_EDIT_REDO", 0xE12C},
      {"ID_APP_ABOUT", 0xE140}, {"ID_APP_EXIT", 0xE141}, {"ID_VIEW_TOOLBAR", 0xE800},
      {"ID_VIEW_STATUS_BAR", 0xE801},
      // virtual keys beyond letters and digits
      {"VK_BACK", 0x08}, {"VK_TAB", 0x09}, {"VK_RETURN", 0x0D}, {"VK_SHIFT", 0x10}, {"VK_CONTROL", 0x11},
      {"VK_MENU", 0x12}, {"VK_PAUSE", 0x13}, {"VK_ESCAPE", 0x1B}, {"VK_SPACE", 0x20}, {"VK_PRIOR", 0x21},
      {"VK_NEXT", 0x22}, {"VK_END", 0x23}, {"VK_HOME", 0x24}, {"VK_LEFT", 0x25}, {"VK_UP", 0x26},
      {"VK_RIGHT", 0x27}, {"VK_DOWN", 0x28}, {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E}, {"VK_HELP", 0x2F},
      {"VK_MULTIPLY", 0x6A}, {"VK_ADD", 0x6B}, {"VK_SUBTRACT", 0x6D}, {"VK_DECIMAL", 0x6E},
      {"VK_DIVIDE", 0x6F}, {"VK_F1", 0x70}, {"VK_F2", 0x71}, {"VK_F3", 0x72}, {"VK_F4", 0x73},
      {"VK_F5", 0x74}, {"VK_F6", 0x75}, {"VK_F7", 0x76}, {"VK_F8", 0x77}, {"VK_F9", 0x78},
      {"VK_F10", 0x79}, {"VK_F11", 0x7A}, {"VK_F12", 0x7B}, {"VK_NUMPAD0", 0x60}, {"VK_NUMPAD1", 0x61},
      {"VK_NUMPAD2", 0x62}, {"VK_NUMPAD3", 0x63}, {"VK_NUMPAD4", 0x64}, {"VK_NUMPAD5", 0x65},
      {"VK_NUMPAD6", 0x66}, {"VK_NUMPAD7", 0x67}, {"VK_NUMPAD8", 0x68}, {"VK_NUMPAD9", 0x69},
      {"VK_OEM_PLUS", 0xBB}, {"VK_OEM_MINUS", 0xBD}, {"VK_OEM_COMMA", 0xBC}, {"VK_OEM_PERIOD", 0xBE},
      // menu item types and states of extended menus
      {"MFT_STRING", 0}, {"MFT_BITMAP", 4}, {"MFT_MENUBARBREAK", 0x20}, {"MFT_MENUBREAK", 0x40},
      {"MFT_OWNERDRAW", 0x100}, {"MFT_RADIOCHECK", 0x200}, {"MFT_SEPARATOR", 0x800},
      {"MFT_RIGHTORDER", 0x2000}, {"MFT_RIGHTJUSTIFY", 0x4000}, {"MFS_ENABLED", 0}, {"MFS_UNCHECKED", 0},
      {"MFS_UNHILITE", 0}, {"MFS_GRAYED", 3}, {"MFS_DISABLED", 3}, {"MFS_CHECKED", 8},
      {"MFS_HILITE", 0x80}, {"MFS_DEFAULT", 0x1000},
      // languages
      {"LANG_NEUTRAL", 0}, {"LANG_CHINESE", 0x04}, {"LANG_ENGLISH", 0x09}, {"SUBLANG_NEUTRAL", 0},
      {"SUBLANG_DEFAULT", 1}, {"SUBLANG_SYS_DEFAULT", 2}, {"SUBLANG_CHINESE_TRADITIONAL", 1},
      {"SUBLANG_CHINESE_SIMPLIFIED", 2}, {"SUBLANG_ENGLISH_US", 1},
      // version blocks
      {"VS_FF_DEBUG", 1}, {"VS_FF_PRERELEASE", 2}, {"VS_FF_PATCHED", 4}, {"VS_FF_PRIVATEBUILD", 8},
      {"VS_FF_INFOINFERRED", 0x10}, {"VS_FF_SPECIALBUILD", 0x20}, {"VS_FFI_FILEFLAGSMASK", 0x3F},
      {"VOS_UNKNOWN", 0}, {"VOS_NT", 0x40000}, {"VOS__WINDOWS32", 4}, {"VOS_NT_WINDOWS32", 0x40004},
      {"VFT_UNKNOWN", 0}, {"VFT_APP", 1}, {"VFT_DLL", 2}, {"VFT_DRV", 3}, {"VFT_FONT", 4},
      {"VFT_STATIC_LIB", 7}, {"VFT2_UNKNOWN", 0},
  };
  return m;
}

// ---- preprocessing -------------------------------------------------------------------

struct Line {
  // Comments are already gone and continued lines are joined; loc names the first of the joined
  // lines.
  std::string text;  // GBK
  Loc loc;
};

// The body is kept as text and lexed again at each use, so the tokens can take the place where the
// macro is used.
struct Macro {
  std::string body;
  bool function = false;
};

class Preprocessor {
 public:
  // Folders from -I, searched in the order given.
  std::vector<std::string> includeDirs;
  // Filled by main from -D before Run, then changed by #define and #undef. The compiler expands
  // with the table as it stands when the whole script has been read.
  std::map<std::string, Macro> macros;
  std::vector<Line> lines;
  // Files opened on the way, each once and in sorted order. The compiler adds the data files it
  // reads, so the set is complete only after it has run.
  std::set<std::string> deps;

  // The script itself passes a null from, since no #include stands behind it.
  void Run(const std::string& path, const Loc* from) { ProcessFile(path, from, false); }

  static std::string DirOf(const std::string& p) {
    size_t s = p.rfind('/');
    return s == std::string::npos ? "." : p.substr(0, s);
  }

  // Returns the path to open, or an empty string when nothing was found. Backslashes become
  // slashes first, so Windows-style paths work. An absolute name is tried as it is; a quoted name
  // is tried next to the current file before the include folders; a name in angle brackets is
  // looked up in the include folders alone.
  std::string FindFile(const std::string& name, const std::string& curDir, bool angle) const {
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    auto exists = [](const std::string& p) {
      std::ifstream f(p, std::ios::binary);
      return f.good();
    };
    if (!n.empty() && n[0] == '/') return exists(n) ? n : "";
    if (!angle && exists(curDir + "/" + n)) return curDir + "/" + n;
    for (const auto& d : includeDirs)
      if (exists(d + "/" + n)) return d + "/" + n;
    return "";
  }

 private:
  // Headers of the system and the framework that scripts include for their constants;
  // krrc knows those constants itself.
  static bool IsSystemHeader(const std::string& name) {
    static const char* kNames[] = {"windows.h", "winres.h", "afxres.h", "winuser.h", "commctrl.h",
                                   "winver.h", "dlgs.h", "richedit.h", "afxres.rc", "winresrc.h",
                                   "ntdef.h", "winnt.h", "verrsrc.h"};
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole name is the
    // base name.
    std::string base = name.substr(name.find_last_of("/\\") + 1);
    for (const char* k : kNames)
      if (EqNoCase(base, k)) return true;
    return false;
  }

  static std::string Decode(const std::string& raw, const Loc& loc) {
    std::string s = raw;
    if (s.size() >= 3 && (unsigned char)s[0] == 0xEF && (unsigned char)s[1] == 0xBB && (unsigned char)s[2] == 0xBF) {
      bool ok;
      std::string g = Iconv(s.substr(3), "UTF-8", "GB18030", &ok);
      if (!ok) Fail(loc, "the script is marked UTF-8 but is not valid UTF-8");
      return g;
    }
    if (s.size() >= 2 && (unsigned char)s[0] == 0xFF && (unsigned char)s[1] == 0xFE)
      Fail(loc, "UTF-16 scripts are not accepted; save the script as UTF-8 or GBK");
    int page = 0;
    // The 10 is the length of "code_page(", so atoi starts at the digits and stops at the bracket.
    if (size_t p = s.find("code_page("); p != std::string::npos) page = std::atoi(s.c_str() + p + 10);
    bool nonAscii = false;
    // 65001 forces UTF-8 and 936 rules the test out. For other values the text must be well formed
    // and hold a non-ASCII character. ValidUtf8 has to stand left of nonAscii, because it is the
    // call that sets it.
    bool utf8 = page == 65001 || (page != 936 && ValidUtf8(s, &nonAscii) && nonAscii);
    if (!utf8) return s;
    bool ok;
    std::string g = Iconv(s, "UTF-8", "GB18030", &ok);
    if (!ok) Fail(loc, "the script is not valid UTF-8");
    return g;
  }

  // Strips comments from a whole file, keeping line breaks so lines keep their numbers.
  static std::string StripComments(const std::string& s, const Loc& loc) {
    std::string out;
    out.reserve(s.size());
    bool block = false;
    // Remembers where a block comment opened, so that an unclosed one is reported at its start and
    // not at the end of the file.
    int blockLine = 0, line = 1;
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      if (c == '\n') ++line;
      if (block) {
        if (c == '*' && i + 1 < s.size() && s[i + 1] == '/') {
          block = false;
          out += ' ';
          ++i;
        } else if (c == '\n') {
          // Line breaks inside the comment are still written; dropping them would shift the line
          // numbers of all errors below.
          out += '\n';
        }
        continue;
      }
      if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
        while (i < s.size() && s[i] != '\n') ++i;
        if (i < s.size()) {
          // The inner loop has stopped on the line break and the outer loop's ++i will step over
          // it, so it has to be written and counted here.
          out += '\n';
          ++line;
        }
        continue;
      }
      if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
        block = true;
        blockLine = line;
        ++i;
        continue;
      }
      if (c == '"') {
        out += c;
        for (++i; i < s.size(); ++i) {
          unsigned char b = (unsigned char)s[i];
          // Copies a two-byte character whole. Otherwise a second byte of 0x5C would be taken for
          // a backslash, and the closing quote after it would be skipped as escaped.
          if (IsLead(b) && i + 1 < s.size() && IsTrail((unsigned char)s[i + 1])) {
            out += s[i];
            out += s[++i];
            continue;
          }
          if (s[i] == '\n') break;  // the lexer reports the unterminated text
          out += s[i];
          // Copies the escaped character along, so \" does not end the text. A backslash before a
          // line break is left alone, so the break still ends the scan.
          if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] != '\n') {
            out += s[++i];
            continue;
          }
          if (s[i] == '"') {
            // A doubled quote stands for one quote inside the text and does not close it.
            if (i + 1 < s.size() && s[i + 1] == '"') {
              out += s[++i];
              continue;
            }
            break;
          }
        }
        if (i < s.size() && s[i] == '\n') {
          out += '\n';
          ++line;
        }
        continue;
      }
      out += c;
    }
    if (block) Fail(Loc{loc.file, blockLine}, "comment is not closed");
    return out;
  }

  // State of one open #if. anyTaken stays set once a branch has been taken, so a later #elif or
  // #else cannot become active as well. parentOn keeps all branches off when the surrounding text
  // is off.
  struct Cond {
    bool active;     // this branch is taken
    bool anyTaken;   // some branch of this #if was taken
    bool parentOn;   // the enclosing text is active
    bool sawElse;
  };

  // Reads one file, carries out its directives and appends its active lines to lines. With
  // directivesOnly the plain lines are dropped, so a header gives its macros but its C
  // declarations do not reach the resource parser. Calls itself through Directive for #include.
  void ProcessFile(const std::string& path, const Loc* from, bool directivesOnly) {
    // Stops a file that includes itself. The script enters with depth 0, so from is not null by
    // the time this can fire.
    if (depth_ > 32) Fail(*from, "includes nest too deeply");
    std::ifstream f(path, std::ios::binary);
    if (!f) {
      if (from) Fail(*from, "cannot open '" + path + "'");
      Fail(Loc{path, 0}, "cannot open the script");
    }
    deps.insert(path);
    std::stringstream ss;
    ss << f.rdbuf();
    Loc loc{path, 1};
    std::string text = StripComments(Decode(ss.str(), loc), loc);
    ++depth_;
    // Local to the file, so an #if has to be closed in the file that opened it.
    std::vector<Cond> conds;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
      ++lineNo;
      // Joined lines keep the number of their first line, while lineNo goes on counting the
      // physical ones.
      int startLine = lineNo;
      while (!raw.empty() && raw.back() == '\r') raw.pop_back();
      // A backslash at the end pulls in the next line, and again if that one ends the same way. At
      // the end of the file the backslash is just dropped.
      while (!raw.empty() && raw.back() == '\\') {
        raw.pop_back();
        std::string more;
        if (!std::getline(in, more)) break;
        ++lineNo;
        while (!more.empty() && more.back() == '\r') more.pop_back();
        raw += more;
      }
      Loc here{path, startLine};
      // Only the innermost condition is looked at, since its active flag already takes the
      // enclosing ones into account.
      bool on = conds.empty() || conds.back().active;
      size_t p = raw.find_first_not_of(" \t");
      if (p != std::string::npos && raw[p] == '#') {
        // Called in inactive text too, because nested #if and #endif must still be counted there.
        Directive(raw.substr(p + 1), here, conds, on);
        continue;
      }
      if (on && !directivesOnly) lines.push_back({raw, here});
    }
    if (!conds.empty()) Fail(Loc{path, lineNo}, "#if without #endif");
    --depth_;
  }

  // Handles one directive, given without its "#". Conditionals come first and work in inactive
  // text as well; everything after the "on" test changes macros or reads files and so runs in
  // active text alone. A lone "#" does nothing.
  void Directive(const std::string& d, const Loc& loc, std::vector<Cond>& conds, bool on) {
    size_t i = d.find_first_not_of(" \t");
    if (i == std::string::npos) return;
    size_t j = i;
    while (j < d.size() && (std::isalnum((unsigned char)d[j]) || d[j] == '_')) ++j;
    std::string name = d.substr(i, j - i);
    std::string rest = d.substr(j);
    auto trim = [](std::string s) {
      size_t a = s.find_first_not_of(" \t");
      size_t b = s.find_last_not_of(" \t");
      return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    rest = trim(rest);
    if (name == "if" || name == "ifdef" || name == "ifndef") {
      bool v = false;
      // In inactive text the condition is not evaluated, so an expression that would fail there
      // does no harm. The entry is still pushed to match its #endif.
      if (on) {
        if (name == "if") v = EvalIf(rest, loc) != 0;
        else {
          std::string id = FirstIdent(rest);
          if (id.empty()) Fail(loc, "#" + name + " needs a name");
          v = macros.count(id) != 0;
          if (name == "ifndef") v = !v;
        }
      }
      conds.push_back({on && v, on && v, on, false});
      return;
    }
    if (name == "elif") {
      if (conds.empty() || conds.back().sawElse) Fail(loc, "#elif without #if");
      Cond& c = conds.back();
      // The order of the tests keeps EvalIf from running once a branch was taken or when the outer
      // text is off.
      bool v = c.parentOn && !c.anyTaken && EvalIf(rest, loc) != 0;
      c.active = v;
      c.anyTaken = c.anyTaken || v;
      return;
    }
    if (name == "else") {
      if (conds.empty() || conds.back().sawElse) Fail(loc, "#else without #if");
      Cond& c = conds.back();
      c.active = c.parentOn && !c.anyTaken;
      // Set whether or not this branch is active; sawElse below is what refuses a second #else or
      // a later #elif.
      c.anyTaken = true;
      c.sawElse = true;
      return;
    }
    if (name == "endif") {
      if (conds.empty()) Fail(loc, "#endif without #if");
      conds.pop_back();
      return;
    }
    // Below this point a directive has effects, so inactive text stops here. An unknown directive
    // in inactive text is passed over as well.
    if (!on) return;
    if (name == "define") {
      size_t k = 0;
      while (k < rest.size() && (std::isalnum((unsigned char)rest[k]) || rest[k] == '_')) ++k;
      if (k == 0) Fail(loc, "#define needs a name");
      Macro m;
      std::string id = rest.substr(0, k);
      // A bracket directly after the name marks a function-like macro. With a space between, as in
      // "A (1)", it is an ordinary macro with the body "(1)".
      if (k < rest.size() && rest[k] == '(') {
        m.function = true;  // kept only so #ifdef sees it; scripts never expand these
      } else {
        m.body = trim(rest.substr(k));
      }
      // A second #define of a name replaces the first without complaint.
      macros[id] = m;
    } else if (name == "undef") {
      macros.erase(FirstIdent(rest));
    } else if (name == "include") {
      if (rest.size() < 2 || (rest[0] != '"' && rest[0] != '<')) Fail(loc, "#include needs a file name");
      char close = rest[0] == '"' ? '"' : '>';
      size_t e = rest.find(close, 1);
      if (e == std::string::npos) Fail(loc, "#include file name is not closed");
      std::string file = rest.substr(1, e - 1);
      // Quoted names are looked up relative to the file that holds the #include, not to the main
      // script.
      std::string found = FindFile(file, DirOf(loc.file), close == '>');
      if (found.empty()) {
        // Tested only after the search failed, so a project's own file with such a name is still
        // read.
        if (IsSystemHeader(file)) return;
        Fail(loc, "cannot find include file '" + file + "'");
      }
      // Without a dot the substring starts at the end of the name and the extension is empty.
      std::string ext = Upper(file.substr(file.find_last_of('.') == std::string::npos ? file.size() : file.find_last_of('.')));
      // Headers are read for their directives; other files, such as a second .rc, also contribute
      // statements.
      ProcessFile(found, &loc, ext == ".H" || ext == ".HPP" || ext == ".HH");
    } else if (name == "error") {
      Fail(loc, "#error " + rest);
    } else if (name == "pragma" || name == "line" || name == "warning") {
      // code_page is honoured when the file is read; others carry nothing for resources
    } else {
      Fail(loc, "unknown directive #" + name);
    }
  }

  static std::string FirstIdent(const std::string& s) {
    // Skips an opening bracket too, so #ifdef (NAME) gives NAME. When nothing is left, i and j are
    // npos, the loop does not start, and the result is empty.
    size_t i = s.find_first_not_of(" \t(");
    size_t j = i;
    while (j < s.size() && (std::isalnum((unsigned char)s[j]) || s[j] == '_')) ++j;
    return i == std::string::npos ? "" : s.substr(i, j - i);
  }

 public:
  long long EvalIf(const std::string& expr, const Loc& loc);

 private:
  int depth_ = 0;
};

// ---- tokens --------------------------------------------------------------------------

enum class Tk { Ident, Number, String, Punct, End };

// A default token is the end mark. value and isLong have a meaning for numbers alone, wide for
// texts alone.
struct Token {
  Tk kind = Tk::End;
  std::string text;  // identifier, punctuation, or the decoded bytes of a string (GBK)
  bool wide = false;  // L"..."
  uint32_t value = 0;
  bool isLong = false;  // 123L
  Loc loc;
};

bool IsIdStart(unsigned char c) { return std::isalpha(c) || c == '_'; }
// The dot lets an unquoted file name such as app.ico come out as one identifier, which FileName
// then accepts.
bool IsIdChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '.' ; }

// Splits one line into tokens.
void LexLine(const std::string& s, const Loc& loc, std::vector<Token>& out) {
  // Appends to out and leaves what is already there, so callers can lex several lines into one
  // list. No token runs over the end of a line, so an open quote is an error here.
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = (unsigned char)s[i];
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    Token t;
    t.loc = loc;
    bool wide = false;
    // Has to come before the identifier branch, which would take the L as a name and leave an
    // ordinary text behind it.
    if ((c == 'L' || c == 'l') && i + 1 < s.size() && s[i + 1] == '"') {
      wide = true;
      ++i;
      c = '"';
    }
    if (c == '"') {
      t.kind = Tk::String;
      t.wide = wide;
      ++i;
      bool closed = false;
      while (i < s.size()) {
        unsigned char b = (unsigned char)s[i];
        // A two-byte character is taken whole, so a second byte of 0x5C does not start an escape.
        if (IsLead(b) && i + 1 < s.size() && IsTrail((unsigned char)s[i + 1])) {
          t.text += s[i];
          t.text += s[i + 1];
          i += 2;
          continue;
        }
        if (b == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            t.text += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        if (b == '\\' && i + 1 < s.size()) {
          char e = s[i + 1];
          // Steps over the backslash and the letter, so the numeric cases below start at the next
          // character.
          i += 2;
          switch (e) {
            case 'n': t.text += '\n'; break;
            case 't': t.text += '\t'; break;
            case 'r': t.text += '\r'; break;
            case 'a': t.text += '\b'; break;  // rc's \a is the backspace-like alignment mark
            case '\\': t.text += '\\'; break;
            case '"': t.text += '"'; break;
            case '\'': t.text += '\''; break;
            case 'x': case 'X': {
              unsigned v = 0;
              int n = 0;
              while (i < s.size() && n < (wide ? 4 : 2) && std::isxdigit((unsigned char)s[i])) {
                v = v * 16 + (unsigned)(std::isdigit((unsigned char)s[i]) ? s[i] - '0' : (std::tolower(s[i]) - 'a' + 10));
                ++i;
                ++n;
              }
              if (n == 0) Fail(loc, "\\x without hex digits");
              t.text += (char)(v & 0xFF);
              break;
            }
            default:
              if (e >= '0' && e <= '7') {
                unsigned v = (unsigned)(e - '0');
                int n = 1;
                // At most three octal digits with the first one included: \1012 is the character
                // 0101, "A", followed by the digit 2.
                while (i < s.size() && n < 3 && s[i] >= '0' && s[i] <= '7') {
                  v = v * 8 + (unsigned)(s[i] - '0');
                  ++i;
                  ++n;
                }
                t.text += (char)(v & 0xFF);
              } else {
                // An unknown escape keeps its backslash, so "\d" stays two characters.
                t.text += '\\';
                t.text += e;
              }
          }
          continue;
        }
        t.text += (char)b;
        ++i;
      }
      if (!closed) Fail(loc, "text is not closed with '\"'");
      out.push_back(t);
      continue;
    }
    if (std::isdigit(c)) {
      t.kind = Tk::Number;
      size_t j = i;
      // Gathered in 64 bits so that 4294967296 is seen as too large and does not wrap to 0.
      uint64_t v = 0;
      if (c == '0' && j + 1 < s.size() && (s[j + 1] == 'x' || s[j + 1] == 'X')) {
        j += 2;
        size_t start = j;
        while (j < s.size() && std::isxdigit((unsigned char)s[j])) {
          v = v * 16 + (uint64_t)(std::isdigit((unsigned char)s[j]) ? s[j] - '0' : (std::tolower(s[j]) - 'a' + 10));
          ++j;
        }
        if (j == start) Fail(loc, "bad number '" + s.substr(i, j - i) + "'");
      } else {
        while (j < s.size() && std::isdigit((unsigned char)s[j])) v = v * 10 + (uint64_t)(s[j++] - '0');
      }
      // Takes L and U in any mix; only L has an effect, as it makes inline data write the number
      // in 32 bits. U is read past.
      while (j < s.size() && (s[j] == 'L' || s[j] == 'l' || s[j] == 'U' || s[j] == 'u')) {
        if (s[j] == 'L' || s[j] == 'l') t.isLong = true;
        ++j;
      }
      // A letter straight after the digits, as in 12ab, is an error and not a number followed by a
      // name.
      if (j < s.size() && IsIdStart((unsigned char)s[j])) Fail(loc, "bad number '" + s.substr(i, j - i + 1) + "'");
      if (v > 0xFFFFFFFFull) Fail(loc, "number too large");
      t.value = (uint32_t)v;
      t.text = s.substr(i, j - i);
      i = j;
      out.push_back(t);
      continue;
    }
    if (IsIdStart(c)) {
      size_t j = i;
      while (j < s.size() && IsIdChar((unsigned char)s[j])) ++j;
      t.kind = Tk::Ident;
      t.text = s.substr(i, j - i);
      i = j;
      out.push_back(t);
      continue;
    }
    static const char* kTwo[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
    t.kind = Tk::Punct;
    t.text = std::string(1, (char)c);
    // Replaces the single character when both characters match, so "<<" becomes one token and not
    // two.
    for (const char* two : kTwo)
      if (i + 1 < s.size() && s[i] == two[0] && s[i + 1] == two[1]) t.text = two;
    if (std::string("{}(),|&+-~!*/%<>^=").find((char)c) == std::string::npos)
      Fail(loc, std::string("unexpected character '") + (char)c + "'");
    i += t.text.size();
    out.push_back(t);
  }
}

// Expands object-like macros (recursively, each name once per expansion chain).
void Expand(const std::vector<Token>& in, const std::map<std::string, Macro>& macros, std::vector<Token>& out,
            std::set<std::string>& active) {
  // Copies tokens to out and replaces each macro name by its expanded body. active holds the names
  // being expanded at the moment: with A defined as B and B as A, the token A leads to B, then to
  // A again, which is active and is left as it is.
  for (const Token& t : in) {
    if (t.kind == Tk::Ident) {
      auto it = macros.find(t.text);
      if (it != macros.end() && !it->second.function && !active.count(t.text)) {
        std::vector<Token> body;
        LexLine(it->second.body, t.loc, body);
        for (Token& b : body) b.loc = t.loc;
        active.insert(t.text);
        Expand(body, macros, out, active);
        // Taken out again, so the same macro can be used a second time later in the line.
        active.erase(t.text);
        continue;
      }
    }
    out.push_back(t);
  }
}

// ---- expressions ---------------------------------------------------------------------

class Cursor {
 public:
  // Adds an end mark behind the tokens, so the list is never empty and looking past the end has
  // something to return. endLoc is the place that errors about the end will show.
  Cursor(std::vector<Token> toks, Loc endLoc) : t_(std::move(toks)) {
    Token e;
    e.kind = Tk::End;
    e.loc = endLoc;
    t_.push_back(e);
  }
  // Looking too far ahead gives the end mark instead of running off the list.
  const Token& Peek(size_t k = 0) const { return t_[std::min(p_ + k, t_.size() - 1)]; }
  Token Next() {
    Token t = Peek();
    // Stays on the end mark, so repeated calls at the end return it again. Loops that read to END
    // therefore need their own AtEnd test, or they would not finish.
    if (p_ < t_.size() - 1) ++p_;
    return t;
  }
  bool AtEnd() const { return Peek().kind == Tk::End; }
  bool IsPunct(const char* p, size_t k = 0) const { return Peek(k).kind == Tk::Punct && Peek(k).text == p; }
  // Ignores case, as statement words may be written either way. Quoted text is a different kind of
  // token and does not match.
  bool IsWord(const char* w, size_t k = 0) const { return Peek(k).kind == Tk::Ident && EqNoCase(Peek(k).text, w); }
  bool Accept(const char* p) {
    if (IsPunct(p)) {
      Next();
      return true;
    }
    return false;
  }
  // Consumes the token when it matches. The error names the token found instead, which is still
  // unread at that point.
  void Expect(const char* p) {
    if (!Accept(p)) Fail(Peek().loc, std::string("expected '") + p + "' before " + Describe(Peek()));
  }
  static std::string Describe(const Token& t) {
    switch (t.kind) {
      case Tk::End: return "the end of the script";
      case Tk::String: return "text \"" + t.text + "\"";
      default: return "'" + t.text + "'";
    }
  }
  bool IsBegin() const { return IsWord("BEGIN") || IsPunct("{"); }
  // A block may be closed by either form, whichever one opened it: BEGIN with "}" is accepted.
  bool IsEndBlock() const { return IsWord("END") || IsPunct("}"); }
  void ExpectBegin() {
    if (!IsBegin()) Fail(Peek().loc, "expected BEGIN before " + Describe(Peek()));
    Next();
  }
  void ExpectEndBlock() {
    if (!IsEndBlock()) Fail(Peek().loc, "expected END before " + Describe(Peek()));
    Next();
  }

 private:
  std::vector<Token> t_;
  size_t p_ = 0;
};

// notMask travels beside the value because the default style is unknown to the expression; the
// control statements apply it afterwards.
struct Value {
  uint32_t v = 0;
  uint32_t notMask = 0;  // bits named with NOT: taken out of the statement's default style
  bool isLong = false;
};

class ExprParser {
 public:
  ExprParser(Cursor& c, bool ifMode, const std::map<std::string, Macro>* macros)
      : c_(c), if_(ifMode), macros_(macros) {}

  // Lets Number and Val name the offending token before parsing starts. BEGIN and END look like
  // names to the lexer and are shut out here.
  bool StartsValue() const {
    const Token& t = c_.Peek();
    return t.kind == Tk::Number || (t.kind == Tk::Ident && !c_.IsWord("BEGIN") && !c_.IsWord("END")) ||
           c_.IsPunct("(") || c_.IsPunct("-") || c_.IsPunct("~") || c_.IsPunct("!");
  }

  Value Parse() { return if_ ? Binary(0) : Or(); }

 private:
  // rc expressions: | and & bind loosest, then + -, then * /, then unary - ~ NOT.
  Value Or() {
    Value a = And();
    while (c_.IsPunct("|")) {
      c_.Next();
      Value b = And();
      // The left side loses the bits named with NOT on the right, then gains the right side's
      // bits. 0x50000000 | NOT 0x10000000 gives 0x40000000 with notMask 0x10000000.
      a.v = (a.v & ~b.notMask) | b.v;
      a.notMask |= b.notMask;
      // One long operand makes the whole result long, so 1 | 2L is written as 32 bits in inline
      // data.
      a.isLong |= b.isLong;
    }
    return a;
  }
  Value And() {
    Value a = Add();
    while (c_.IsPunct("&")) {
      c_.Next();
      Value b = Add();
      a.v &= b.v;
      a.isLong |= b.isLong;
    }
    return a;
  }
  Value Add() {
    Value a = Mul();
    while (c_.IsPunct("+") || c_.IsPunct("-")) {
      bool plus = c_.Next().text == "+";
      // Reads the next operand one level down, so 2 + 3 * 4 multiplies first, and the loop groups
      // equal operators to the left.
      Value b = Mul();
      a.v = plus ? a.v + b.v : a.v - b.v;
      a.isLong |= b.isLong;
    }
    return a;
  }
  Value Mul() {
    Value a = Unary();
    while (c_.IsPunct("*") || c_.IsPunct("/")) {
      Token op = c_.Next();
      Value b = Unary();
      if (op.text == "/") {
        if (b.v == 0) Fail(op.loc, "division by zero");
        a.v /= b.v;
      } else {
        a.v *= b.v;
      }
      a.isLong |= b.isLong;
    }
    return a;
  }
  Value Unary() {
    if (c_.IsWord("NOT")) {
      c_.Next();
      Value b = Unary();
      Value r;
      // The named bits move to the mask and the value is 0, so NOT alone adds nothing to a style.
      r.notMask = b.v;
      r.v = 0;
      return r;
    }
    if (c_.Accept("-")) {
      Value b = Unary();
      // Negation wraps in 32 bits: -1 is 0xFFFFFFFF. Coord and the 16-bit writers turn it back
      // into the expected form.
      b.v = 0u - b.v;
      return b;
    }
    if (c_.Accept("~")) {
      Value b = Unary();
      b.v = ~b.v;
      return b;
    }
    if (c_.Accept("(")) {
      Value b = Or();
      c_.Expect(")");
      return b;
    }
    return Primary();
  }

  Value Primary() {
    Token t = c_.Next();
    Value r;
    if (t.kind == Tk::Number) {
      r.v = t.value;
      r.isLong = t.isLong;
      return r;
    }
    if (t.kind == Tk::Ident) {
      // Macros are already expanded at this point, so a name that is left is either a built-in
      // constant or unknown.
      auto it = Builtins().find(t.text);
      if (it != Builtins().end()) {
        r.v = it->second;
        return r;
      }
      if (if_) return r;  // undefined names are 0 in #if
      Fail(t.loc, "undefined symbol '" + t.text + "'");
    }
    Fail(t.loc, "expected a number before " + Cursor::Describe(t));
  }

  // C precedence for #if.
  static int Prec(const std::string& op) {
    static const std::map<std::string, int> p = {{"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5},
                                                 {"==", 6}, {"!=", 6}, {"<", 7}, {">", 7}, {"<=", 7},
                                                 {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9},
                                                 {"*", 10}, {"/", 10}, {"%", 10}};
    auto it = p.find(op);
    // The -1 for anything else is below every minimum, so Binary stops at ")" and leaves it for
    // the caller.
    return it == p.end() ? -1 : it->second;
  }
  Value Binary(int minPrec) {
    Value a = IfUnary();
    while (c_.Peek().kind == Tk::Punct && Prec(c_.Peek().text) > minPrec) {
      Token op = c_.Next();
      // The right side takes only operators that bind tighter than this one. In 8 - 3 - 2 it
      // returns 3, a becomes 5, and the loop goes on to 3; in 1 + 2 * 3 it returns 6.
      Value b = Binary(Prec(op.text));
      // Signed as in C, so -1 < 0 is true, and computed in 64 bits so that the lowest 32-bit value
      // divided by -1 does not overflow.
      long long x = (int32_t)a.v, y = (int32_t)b.v, z = 0;
      const std::string& o = op.text;
      if (o == "||") z = x || y;
      else if (o == "&&") z = x && y;
      else if (o == "|") z = x | y;
      else if (o == "^") z = x ^ y;
      else if (o == "&") z = x & y;
      else if (o == "==") z = x == y;
      else if (o == "!=") z = x != y;
      else if (o == "<") z = x < y;
      else if (o == ">") z = x > y;
      else if (o == "<=") z = x <= y;
      else if (o == ">=") z = x >= y;
      else if (o == "<<") z = x << (y & 31);
      else if (o == ">>") z = x >> (y & 31);
      else if (o == "+") z = x + y;
      else if (o == "-") z = x - y;
      else if (o == "*") z = x * y;
      else {
        if (y == 0) Fail(op.loc, "division by zero");
        z = o == "/" ? x / y : x % y;
      }
      a.v = (uint32_t)z;
    }
    return a;
  }
  Value IfUnary() {
    if (c_.IsWord("defined")) {
      c_.Next();
      // Both "defined X" and "defined(X)" are accepted; the closing bracket is required only if
      // there was an opening one.
      bool paren = c_.Accept("(");
      Token id = c_.Next();
      if (id.kind != Tk::Ident) Fail(id.loc, "defined needs a name");
      if (paren) c_.Expect(")");
      Value r;
      r.v = macros_ && macros_->count(id.text) ? 1 : 0;
      return r;
    }
    if (c_.Accept("!")) {
      Value b = IfUnary();
      b.v = b.v ? 0 : 1;
      return b;
    }
    if (c_.Accept("-")) {
      Value b = IfUnary();
      b.v = 0u - b.v;
      return b;
    }
    if (c_.Accept("~")) {
      Value b = IfUnary();
      b.v = ~b.v;
      return b;
    }
    if (c_.Accept("(")) {
      Value b = Binary(0);
      c_.Expect(")");
      return b;
    }
    return Primary();
  }

  Cursor& c_;
  bool if_;
  const std::map<std::string, Macro>* macros_;
};

// Lexes the condition, expands its macros one token at a time and evaluates the result. The
// expression has to use up the line; a leftover token is an error. Returned as a signed value,
// where the callers test for nonzero.
long long Preprocessor::EvalIf(const std::string& expr, const Loc& loc) {
  std::vector<Token> raw;
  LexLine(expr, loc, raw);
  // "defined X" must see X unexpanded.
  std::vector<Token> toks;
  std::set<std::string> active;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i].kind == Tk::Ident && raw[i].text == "defined") {
      toks.push_back(raw[i]);
      size_t k = i + 1;
      // Copies the bracket and the name as they are. With X defined as 1, expansion would turn
      // "defined(X)" into "defined(1)", which has no name to ask for.
      if (k < raw.size() && raw[k].text == "(") toks.push_back(raw[k++]);
      if (k < raw.size()) toks.push_back(raw[k]);
      // i now stands on the name, and the loop's ++i goes on behind it. A closing bracket is then
      // copied by the normal path.
      i = k;
      continue;
    }
    Expand({raw[i]}, macros, toks, active);
  }
  Cursor c(toks, loc);
  ExprParser p(c, true, &macros);
  Value v = p.Parse();
  if (!c.AtEnd()) Fail(loc, "unexpected " + Cursor::Describe(c.Peek()) + " in #if");
  return (int32_t)v.v;
}

// ---- binary output -------------------------------------------------------------------

class Bytes {
 public:
  std::vector<uint8_t> b;
  void U8(uint32_t v) { b.push_back((uint8_t)v); }
  void U16(uint32_t v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  // Low half first, like U16: 0x11223344 is stored as 44 33 22 11.
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // Pads with zeros to a multiple of four, counted from the start of this buffer, which is the
  // start of the resource.
  void Align4() {
    while (b.size() % 4) b.push_back(0);
  }
  // Without the terminator the caller has to store the length itself, as string blocks do, or
  // leave the end to the reader, as raw data does.
  void Wide(const std::u16string& s, bool terminate = true) {
    for (char16_t c : s) U16(c);
    if (terminate) U16(0);
  }
  void Raw(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
  // Overwrites two bytes already written, so lengths can be filled in later. The place must have
  // been reserved before with U16.
  void SetU16(size_t at, uint32_t v) {
    b[at] = (uint8_t)(v & 0xFF);
    b[at + 1] = (uint8_t)(v >> 8);
  }
  size_t size() const { return b.size(); }
};

// A resource name or type: a number, or an upper-case text.
struct ResName {
  bool isId = true;
  uint32_t id = 0;
  std::string name;
  // Orders numbers before texts, then by value, which lets names serve as map keys in the
  // duplicate check. It has to agree with the equality below: only the member in use is compared.
  bool operator<(const ResName& o) const {
    if (isId != o.isId) return isId;
    return isId ? id < o.id : name < o.name;
  }
  bool operator==(const ResName& o) const { return isId == o.isId && (isId ? id == o.id : name == o.name); }
  std::string Show() const { return isId ? std::to_string(id) : "\"" + name + "\""; }
};

// Makes a numeric name. isId is true by default, so only the number is set.
ResName Ord(uint32_t id) {
  ResName r;
  r.id = id;
  return r;
}

struct Resource {
  // Type, name and language together identify a resource; loc is kept for the error about a second
  // definition.
  ResName type;
  ResName name;
  uint16_t lang = 0;
  std::vector<uint8_t> data;
  Loc loc;
};

// Resource types.
constexpr uint32_t kRtCursor = 1, kRtBitmap = 2, kRtIcon = 3, kRtMenu = 4, kRtDialog = 5, kRtString = 6,
                   kRtAccelerator = 9, kRtRcdata = 10, kRtGroupCursor = 12, kRtGroupIcon = 14,
                   kRtVersion = 16, kRtHtml = 23, kRtDlginit = 240, kRtToolbar = 241;

// ---- the compiler --------------------------------------------------------------------

class Compiler {
 public:
  Compiler(Preprocessor& pp) : pp_(pp) {}

  std::vector<Resource> resources;

  // Expands the preprocessed lines into one token list and reads it statement by statement.
  // Because the list is continuous, a statement may run over any number of lines and even across
  // included files.
  void Run() {
    std::vector<Token> all;
    std::set<std::string> active;
    for (const Line& l : pp_.lines) {
      std::vector<Token> raw;
      LexLine(l.text, l.loc, raw);
      Expand(raw, pp_.macros, all, active);
    }
    // Errors at the end of the input point to the last line. An empty script has no line and gives
    // an empty place.
    Loc end = pp_.lines.empty() ? Loc{} : pp_.lines.back().loc;
    Cursor c(all, end);
    // The helpers reach the tokens through this pointer. It refers to a local of this function, so
    // they may be called only while it runs.
    c_ = &c;
    while (!c.AtEnd()) Statement();
    // After the last statement, since one block may take strings from several tables, and before
    // the check below, so that string blocks are part of it.
    FlushStrings();
    std::map<std::pair<ResName, std::pair<ResName, uint16_t>>, Loc> seen;
    for (const Resource& r : resources) {
      // The language belongs to the key, so the same dialog may exist once for each language.
      auto key = std::make_pair(r.type, std::make_pair(r.name, r.lang));
      if (seen.count(key))
        Fail(r.loc, "resource " + r.name.Show() + " of type " + r.type.Show() + " is defined twice (first at line " +
                        std::to_string(seen[key].line) + ")");
      seen[key] = r.loc;
    }
  }

 private:
  Cursor& C() { return *c_; }

  uint32_t Number() {
    ExprParser p(C(), false, nullptr);
    if (!p.StartsValue()) Fail(C().Peek().loc, "expected a number before " + Cursor::Describe(C().Peek()));
    return p.Parse().v;
  }
  Value Val() {
    ExprParser p(C(), false, nullptr);
    if (!p.StartsValue()) Fail(C().Peek().loc, "expected a number before " + Cursor::Describe(C().Peek()));
    return p.Parse();
  }
  std::string Text() {
    Token t = C().Next();
    if (t.kind != Tk::String) Fail(t.loc, "expected a text in quotes before " + Cursor::Describe(t));
    return t.text;
  }
  void Comma() { C().Expect(","); }
  bool OptComma() { return C().Accept(","); }

  // Words such as DISCARDABLE have no effect on the output and are accepted so that existing
  // scripts compile.
  static bool IsMemoryOption(const Token& t) {
    static const char* k[] = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL",
                              "SHARED", "NONSHARED"};
    if (t.kind != Tk::Ident) return false;
    for (const char* w : k)
      if (EqNoCase(t.text, w)) return true;
    return false;
  }
  void SkipMemoryOptions() {
    while (IsMemoryOption(C().Peek())) C().Next();
  }

  // Reads one top-level statement. STRINGTABLE and LANGUAGE stand without a name and are tested
  // first; the others start with a name and a type, and the type picks the method that reads the
  // rest.
  void Statement() {
    const Token& t = C().Peek();
    if (C().IsWord("STRINGTABLE")) {
      Loc loc = C().Next().loc;
      StringTable(loc);
      return;
    }
    if (C().IsWord("LANGUAGE")) {
      C().Next();
      uint32_t p = Number();
      Comma();
      uint32_t s = Number();
      // The sublanguage sits above the low ten bits: LANGUAGE 4, 2 gives (2 << 10) | 4 = 0x0804.
      // The setting holds until it is changed again.
      lang_ = (uint16_t)((s << 10) | p);
      return;
    }
    if (t.kind != Tk::Ident && t.kind != Tk::Number && t.kind != Tk::String)
      Fail(t.loc, "expected a resource statement before " + Cursor::Describe(t));
    // name TYPE ...
    Token nameTok = C().Next();
    ResName name = NameOf(nameTok);
    Token typeTok = C().Next();
    // Reported at the name, as the end mark would point to the last line of the script.
    if (typeTok.kind == Tk::End) Fail(nameTok.loc, "'" + nameTok.text + "' is not followed by a resource type");
    Loc loc = nameTok.loc;
    if (typeTok.kind == Tk::Ident) {
      std::string k = Upper(typeTok.text);
      if (k == "DIALOG" || k == "DIALOGEX") return Dialog(name, k == "DIALOGEX", loc);
      if (k == "MENU" || k == "MENUEX") return Menu(name, k == "MENUEX", loc);
      if (k == "ACCELERATORS") return Accelerators(name, loc);
      if (k == "BITMAP") return Bitmap(name, loc);
      if (k == "ICON") return IconOrCursor(name, false, loc);
      if (k == "CURSOR") return IconOrCursor(name, true, loc);
      if (k == "VERSIONINFO") return VersionInfo(name, loc);
      if (k == "RCDATA") return RawData(name, Ord(kRtRcdata), loc);
      if (k == "DLGINIT") return RawData(name, Ord(kRtDlginit), loc);
      if (k == "HTML") return RawData(name, Ord(kRtHtml), loc);
      if (k == "TOOLBAR") return Toolbar(name, loc);
      // These blocks are stepped over and leave no resource.
      if (k == "DESIGNINFO" || k == "TEXTINCLUDE" || k == "GUIDELINES") return SkipBlock(loc);
      if (k == "FONT" || k == "MESSAGETABLE" || k == "PLUGPLAY" || k == "VXD")
        Fail(typeTok.loc, "resource type " + k + " is not supported");
      // A user-defined type by name.
      ResName type;
      type.isId = false;
      type.name = k;
      // A word that is no known type is taken as the script's own type, so a misspelt type word
      // also ends up here and is read as raw data.
      return RawData(name, type, loc);
    }
    if (typeTok.kind == Tk::Number) return RawData(name, Ord(typeTok.value), loc);
    if (typeTok.kind == Tk::String) {
      ResName type;
      type.isId = false;
      type.name = Upper(typeTok.text);
      return RawData(name, type, loc);
    }
    Fail(typeTok.loc, "expected a resource type before " + Cursor::Describe(typeTok));
  }

  // Turns a token into a resource name. Numbers must fit 16 bits, known constants count as their
  // number, and other words and quoted texts become upper-case names, so that "Main" and MAIN are
  // the same resource.
  ResName NameOf(const Token& t) {
    ResName r;
    if (t.kind == Tk::Number) {
      if (t.value > 0xFFFF) Fail(t.loc, "resource id " + std::to_string(t.value) + " is larger than 65535");
      r.id = t.value;
    } else if (t.kind == Tk::Ident || t.kind == Tk::String) {
      if (t.kind == Tk::Ident && Builtins().count(t.text)) {
        // Cut to 16 bits: IDC_STATIC, 0xFFFFFFFF, becomes 65535.
        r.id = Builtins().at(t.text) & 0xFFFF;
        return r;
      }
      r.isId = false;
      r.name = Upper(t.text);
    } else {
      Fail(t.loc, "expected a resource name before " + Cursor::Describe(t));
    }
    return r;
  }

  // Files a finished resource under the language in force now. The bytes are moved out of the
  // caller's buffer, so anything the caller still wants to know, such as the size, has to be read
  // before.
  void Add(ResName type, ResName name, Bytes&& b, const Loc& loc) {
    Resource r;
    r.type = type;
    r.name = name;
    r.lang = lang_;
    r.data = std::move(b.b);
    r.loc = loc;
    resources.push_back(std::move(r));
  }

  // Skips whatever stands before BEGIN, then counts nested blocks: BEGIN BEGIN END END runs 1, 2,
  // 1, 0 and stops behind the last END.
  void SkipBlock(const Loc& loc) {
    while (!C().IsBegin()) {
      if (C().AtEnd()) Fail(loc, "resource has no BEGIN");
      C().Next();
    }
    int depth = 0;
    do {
      if (C().AtEnd()) Fail(loc, "BEGIN without END");
      if (C().IsBegin()) ++depth;
      else if (C().IsEndBlock()) --depth;
      C().Next();
    } while (depth > 0);
  }

  std::string ReadFile(const std::string& name, const Loc& loc) {
    // Looks first in the folder of the file that holds the statement, so an included script can
    // name its data files relative to itself.
    std::string path = pp_.FindFile(name, Preprocessor::DirOf(loc.file), false);
    if (path.empty()) Fail(loc, "cannot find file '" + name + "'");
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    // Adds the data file to the dependency list, so a build can notice when a picture changes and
    // not just the script.
    pp_.deps.insert(path);
    return ss.str();
  }

  // ---- dialogs ----
  struct Item {
    // One control as read, before it is laid out. Sizes left out in the script stay 0. Either text
    // or textId is used, as textIsId says.
    uint32_t style = 0, exStyle = 0, helpId = 0, id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    ResName cls;  // ordinal atoms for the predefined classes
    bool textIsId = false;
    uint32_t textId = 0;
    std::string text;
    Loc loc;
  };

  // The six predefined classes become the ordinals that dialog templates use for them, whatever
  // the case of the name. Both the CONTROL statement and the short forms such as LTEXT come
  // through here.
  static ResName ClassOf(const std::string& name) {
    static const std::pair<const char*, uint32_t> k[] = {{"BUTTON", 0x80},   {"EDIT", 0x81},
                                                         {"STATIC", 0x82},   {"LISTBOX", 0x83},
                                                         {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
    for (auto& [n, a] : k)
      if (EqNoCase(name, n)) return Ord(a);
    ResName r;
    r.isId = false;
    r.name = name;  // window classes keep their spelling
    return r;
  }

  int16_t Coord() {
    uint32_t v = Number();
    int32_t s = (int32_t)v;
    // The template stores 16-bit signed coordinates. -5 arrives as 0xFFFFFFFB and is cast back to
    // -5, while 40000 is refused.
    if (s < -32768 || s > 32767) Fail(C().Peek().loc, "coordinate " + std::to_string(s) + " out of range");
    return (int16_t)s;
  }

  // Reads position, options and controls into local variables first, then writes the template. It
  // cannot be written while reading, because the header holds the style, the font and the number
  // of controls, which are known only later.
  void Dialog(const ResName& name, bool ex, const Loc& loc) {
    SkipMemoryOptions();
    int x = Coord();
    Comma();
    int y = Coord();
    Comma();
    int cx = Coord();
    Comma();
    int cy = Coord();
    uint32_t helpId = 0;
    // The help id belongs to DIALOGEX alone. In a plain DIALOG the comma stays unread and is then
    // reported where BEGIN is expected.
    if (ex && OptComma()) helpId = Number();
    uint32_t style = 0x80000000u | 0x00800000u | 0x00080000u;  // WS_POPUP | WS_BORDER | WS_SYSMENU
    bool styleSet = false;
    uint32_t exStyle = 0;
    std::string caption;
    bool hasCaption = false;
    ResName menu, cls;
    bool hasMenu = false, hasClass = false, hasFont = false;
    uint32_t fontSize = 0, fontWeight = 0, fontItalic = 0, fontCharset = 1;
    std::string fontFace;
    // The options may come in any order, and the last one of a kind wins. The first word that is
    // no option ends the loop and has to be BEGIN.
    for (;;) {
      if (C().IsWord("STYLE")) {
        C().Next();
        Value v = Val();
        style = v.v;
        styleSet = true;
      } else if (C().IsWord("EXSTYLE")) {
        C().Next();
        exStyle = Number();
      } else if (C().IsWord("CAPTION")) {
        C().Next();
        caption = Text();
        hasCaption = true;
      } else if (C().IsWord("MENU")) {
        C().Next();
        menu = NameOf(C().Next());
        hasMenu = true;
      } else if (C().IsWord("CLASS")) {
        C().Next();
        Token t = C().Next();
        // A quoted class is kept with its spelling, while an unquoted word goes through NameOf and
        // becomes upper case or a number.
        if (t.kind == Tk::String) {
          cls.isId = false;
          cls.name = t.text;
        } else {
          cls = NameOf(t);
        }
        hasClass = true;
      } else if (C().IsWord("FONT")) {
        C().Next();
        fontSize = Number();
        Comma();
        fontFace = Text();
        hasFont = true;
        // Weight, italic and character set are DIALOGEX fields and are nested, so a later one can
        // be given only with those before it. The character set stays 1 when left out.
        if (ex && OptComma()) {
          fontWeight = Number();
          if (OptComma()) {
            fontItalic = Number();
            if (OptComma()) fontCharset = Number();
          }
        }
      } else if (C().IsWord("LANGUAGE")) {
        C().Next();
        uint32_t p = Number();
        Comma();
        uint32_t s = Number();
        lang_ = (uint16_t)((s << 10) | p);
      } else if (C().IsWord("CHARACTERISTICS") || C().IsWord("VERSION")) {
        C().Next();
        Number();
      } else {
        break;
      }
    }
    // Decided after the loop, so it does not matter whether CAPTION or STYLE came first. A STYLE
    // in the script is taken as the author wrote it, without the caption bits being added.
    if (hasCaption && !styleSet) style |= 0x00C00000u;  // WS_CAPTION
    if (hasFont) style |= 0x40;                         // DS_SETFONT
    std::vector<Item> items;
    C().ExpectBegin();
    while (!C().IsEndBlock()) {
      if (C().AtEnd()) Fail(C().Peek().loc, "dialog has no END");
      items.push_back(Control(ex));
    }
    C().Next();
    // The count is written in 16 bits below; more controls would wrap it.
    if (items.size() > 0xFFFF) Fail(loc, "too many controls");

    Bytes b;
    // Menu, class and control class share this form: a single 0 for none, 0xFFFF and a number for
    // an ordinal, or a terminated text.
    auto nameOrOrd = [&](bool present, const ResName& r) {
      if (!present) {
        b.U16(0);
      } else if (r.isId) {
        b.U16(0xFFFF);
        b.U16(r.id);
      } else {
        b.Wide(ToUtf16(r.name, loc));
      }
    };
    if (ex) {
      // The 0xFFFF in the second word is how Windows tells the extended template from the plain
      // one. The extended form also has the two style fields in the opposite order, so the
      // branches cannot be merged.
      b.U16(1);
      b.U16(0xFFFF);
      b.U32(helpId);
      b.U32(exStyle);
      b.U32(style);
    } else {
      b.U32(style);
      b.U32(exStyle);
    }
    b.U16((uint32_t)items.size());
    b.U16((uint16_t)x);
    b.U16((uint16_t)y);
    b.U16((uint16_t)cx);
    b.U16((uint16_t)cy);
    nameOrOrd(hasMenu, menu);
    nameOrOrd(hasClass, cls);
    b.Wide(ToUtf16(caption, loc));
    // Tests the style bit and not the FONT statement, because a reader of the template goes by
    // that bit to know whether font fields follow.
    if (style & 0x40) {
      b.U16(fontSize);
      if (ex) {
        b.U16(fontWeight);
        b.U8(fontItalic);
        b.U8(fontCharset);
      }
      b.Wide(ToUtf16(fontFace, loc));
    }
    for (const Item& it : items) {
      // Control records start on a 4-byte boundary. The text before leaves the buffer at any even
      // size, so this has to be done for each one.
      b.Align4();
      if (ex) {
        b.U32(it.helpId);
        b.U32(it.exStyle);
        b.U32(it.style);
      } else {
        b.U32(it.style);
        b.U32(it.exStyle);
      }
      b.U16((uint16_t)it.x);
      b.U16((uint16_t)it.y);
      b.U16((uint16_t)it.cx);
      b.U16((uint16_t)it.cy);
      // The extended record has a 32-bit id and the plain one 16 bits, so -1 is stored as
      // 0xFFFFFFFF or as 0xFFFF.
      if (ex) b.U32(it.id);
      else b.U16(it.id & 0xFFFF);
      nameOrOrd(true, it.cls);
      if (it.textIsId) {
        b.U16(0xFFFF);
        b.U16(it.textId);
      } else {
        b.Wide(ToUtf16(it.text, it.loc));
      }
      b.U16(0);  // no creation data
    }
    Add(Ord(kRtDialog), name, std::move(b), loc);
  }

  // A short control statement: its word, its window class, the style it starts with, and whether a
  // text stands before the id.
  struct CtlKind {
    const char* word;
    const char* cls;
    uint32_t style;
    bool hasText;
  };

  // Reads one control statement. CONTROL spells out its class and style; the short forms take both
  // from the table and may change the style at the end. The result is laid out by Dialog
  // afterwards.
  Item Control(bool ex) {
    static const CtlKind kinds[] = {
        {"LTEXT", "Static", 0x00000 | 0x20000, true},        // SS_LEFT | WS_GROUP
        {"RTEXT", "Static", 0x00002 | 0x20000, true},        // SS_RIGHT | WS_GROUP
        {"CTEXT", "Static", 0x00001 | 0x20000, true},        // SS_CENTER | WS_GROUP
        {"PUSHBUTTON", "Button", 0x0 | 0x10000, true},       // BS_PUSHBUTTON | WS_TABSTOP
        {"DEFPUSHBUTTON", "Button", 0x1 | 0x10000, true},
        {"PUSHBOX", "Button", 0xA | 0x10000, true},
        {"CHECKBOX", "Button", 0x2 | 0x10000, true},
        {"AUTOCHECKBOX", "Button", 0x3 | 0x10000, true},
        {"STATE3", "Button", 0x5 | 0x10000, true},
        {"AUTO3STATE", "Button", 0x6 | 0x10000, true},
        {"RADIOBUTTON", "Button", 0x4, true},
        {"AUTORADIOBUTTON", "Button", 0x9, true},
        {"GROUPBOX", "Button", 0x7, true},
        {"EDITTEXT", "Edit", 0x0 | 0x800000 | 0x10000, false},  // ES_LEFT | WS_BORDER | WS_TABSTOP
        {"LISTBOX", "ListBox", 0x1 | 0x800000, false},          // LBS_NOTIFY | WS_BORDER
        {"COMBOBOX", "ComboBox", 0x1 | 0x10000, false},         // CBS_SIMPLE | WS_TABSTOP
        {"SCROLLBAR", "ScrollBar", 0x0, false},
        {"ICON", "Static", 0x3, true},                          // SS_ICON
    };
    // A control is a visible child window unless the script takes a bit away with NOT.
    const uint32_t kChildVisible = 0x40000000u | 0x10000000u;
    Item it;
    Token w = C().Next();
    it.loc = w.loc;
    if (w.kind != Tk::Ident) Fail(w.loc, "expected a control statement before " + Cursor::Describe(w));
    // Reads the first field, which may be a quoted text, the name of a resource, or a number. An
    // identifier that is no built-in constant is taken as a name and stored in upper case, to
    // match the form NameOf gives to resource names.
    auto textOrId = [&]() {
      if (C().Peek().kind == Tk::String) {
        it.text = Text();
      } else {
        Token t = C().Peek();
        if (t.kind == Tk::Ident && !Builtins().count(t.text)) {
          // An icon named by its resource name.
          C().Next();
          it.text = Upper(t.text);
          return;
        }
        it.textIsId = true;
        it.textId = Number() & 0xFFFF;
      }
    };
    auto tail = [&](uint32_t defStyle) {
      it.style = defStyle;
      if (OptComma()) {
        Value v = Val();
        // Takes the NOT bits out of the default, then adds the given ones. A PUSHBUTTON starts
        // with 0x50010000; "NOT WS_VISIBLE" gives 0x40010000, a hidden button that can still be
        // reached with Tab.
        it.style = (defStyle & ~v.notMask) | v.v;
        if (OptComma()) {
          it.exStyle = Number();
          // Nested, as the help id can only follow an extended style, and read for DIALOGEX alone.
          if (ex && OptComma()) it.helpId = Number();
        }
      }
    };
    if (EqNoCase(w.text, "CONTROL")) {
      textOrId();
      Comma();
      it.id = Number();
      Comma();
      Token cls = C().Next();
      if (cls.kind == Tk::String) it.cls = ClassOf(cls.text);
      else if (cls.kind == Tk::Ident) it.cls = ClassOf(cls.text);
      else if (cls.kind == Tk::Number) it.cls = Ord(cls.value);
      else Fail(cls.loc, "expected a window class before " + Cursor::Describe(cls));
      Comma();
      Value v = Val();
      // Here only child and visible are the default, and the style is a required field, unlike in
      // the short forms.
      it.style = (kChildVisible & ~v.notMask) | v.v;
      Comma();
      it.x = Coord();
      Comma();
      it.y = Coord();
      Comma();
      it.cx = Coord();
      Comma();
      it.cy = Coord();
      if (OptComma()) {
        it.exStyle = Number();
        if (ex && OptComma()) it.helpId = Number();
      }
      return it;
    }
    const CtlKind* kind = nullptr;
    // The words in the table differ from each other, so at most one entry matches and the loop
    // need not stop early.
    for (const CtlKind& k : kinds)
      if (EqNoCase(w.text, k.word)) kind = &k;
    if (!kind) Fail(w.loc, "unknown control statement '" + w.text + "'");
    it.cls = ClassOf(kind->cls);
    if (kind->hasText) {
      textOrId();
      Comma();
    }
    it.id = Number();
    Comma();
    it.x = Coord();
    Comma();
    it.y = Coord();
    if (EqNoCase(w.text, "ICON")) {
      // ICON text, id, x, y [, cx, cy [, style [, exstyle]]]
      it.style = kChildVisible | kind->style;
      // An ICON may end after its position; width and height then stay 0. Other short forms must
      // give both.
      if (OptComma()) {
        it.cx = Coord();
        Comma();
        it.cy = Coord();
        tail(kChildVisible | kind->style);
      }
      return it;
    }
    Comma();
    it.cx = Coord();
    Comma();
    it.cy = Coord();
    tail(kChildVisible | kind->style);
    return it;
  }

  // ---- menus ----
  struct MenuItem {
    // One entry as read. id and flags serve plain menus, where type, state and helpId stay unused;
    // children are filled for popups.
    bool popup = false, separator = false;
    std::string text;
    uint32_t id = 0, flags = 0, type = 0, state = 0, helpId = 0;
    std::vector<MenuItem> children;
    Loc loc;
  };

  // Reads one BEGIN/END level and calls itself for each popup, so the tree has the nesting of the
  // script. The plain and the extended form differ in what may follow the text.
  void MenuBlock(std::vector<MenuItem>& items, bool ex, const Loc& loc) {
    C().ExpectBegin();
    while (!C().IsEndBlock()) {
      if (C().AtEnd()) Fail(C().Peek().loc, "menu has no END");
      MenuItem m;
      Token w = C().Next();
      m.loc = w.loc;
      bool isPopup = w.kind == Tk::Ident && EqNoCase(w.text, "POPUP");
      if (!isPopup && !(w.kind == Tk::Ident && EqNoCase(w.text, "MENUITEM")))
        Fail(w.loc, "expected MENUITEM or POPUP before " + Cursor::Describe(w));
      m.popup = isPopup;
      if (!isPopup && C().IsWord("SEPARATOR")) {
        C().Next();
        m.separator = true;
        // Used by the extended form. In a plain menu a separator is written as flags 0, id 0 and
        // an empty text.
        m.type = 0x800;  // MFT_SEPARATOR
        items.push_back(m);
        continue;
      }
      m.text = Text();
      if (ex) {
        // MENUITEM "text" [, id [, type [, state]]]; POPUP adds [, helpId]
        if (OptComma() && !C().IsPunct(",")) m.id = Number();
        // A field may be left empty between commas. With "Open",,,8 the first two commas are each
        // followed by another one, so id and type stay 0, and the third is followed by 8, which
        // becomes the state.
        if (OptComma() && !C().IsPunct(",")) m.type = Number();
        if (OptComma() && !C().IsPunct(",")) m.state = Number();
        if (isPopup && OptComma()) m.helpId = Number();
      } else {
        if (!isPopup) {
          Comma();
          m.id = Number();
        }
        // Options may be set apart by commas or just by spaces. Without a comma the next word is
        // looked at first, since it may already be the following MENUITEM.
        while (OptComma() || (C().Peek().kind == Tk::Ident && !C().IsBegin() && MenuOption(C().Peek().text))) {
          Token o = C().Next();
          uint32_t f = o.kind == Tk::Ident ? MenuOption(o.text) : 0;
          if (!f) Fail(o.loc, "unknown menu option " + Cursor::Describe(o));
          // Options add up: CHECKED, GRAYED gives 0x8 | 0x1 = 0x9.
          m.flags |= f;
        }
      }
      if (isPopup) MenuBlock(m.children, ex, loc);
      items.push_back(m);
    }
    C().Next();
  }

  // Gives the flag of an option word, or 0 when the word is none. That works because no option
  // here has the flag 0.
  static uint32_t MenuOption(const std::string& w) {
    std::string u = Upper(w);
    if (u == "CHECKED") return 0x8;
    if (u == "GRAYED") return 0x1;
    if (u == "INACTIVE") return 0x2;
    if (u == "MENUBREAK") return 0x40;
    if (u == "MENUBARBREAK") return 0x20;
    if (u == "HELP") return 0x4000;
    return 0;
  }

  // Writes the items depth first: the children of a popup follow directly behind it. No count is
  // stored, so the mark on the last item is what tells a reader where a level ends.
  void WriteMenu(Bytes& b, const std::vector<MenuItem>& items, bool ex) {
    for (size_t i = 0; i < items.size(); ++i) {
      const MenuItem& m = items[i];
      bool last = i + 1 == items.size();
      if (ex) {
        b.Align4();
        b.U32(m.type);
        b.U32(m.state);
        b.U32(m.id);
        b.U16((last ? 0x80 : 0) | (m.popup ? 0x01 : 0));
        b.Wide(ToUtf16(m.text, m.loc));
        // The text may end off a boundary, and the help id or the next item has to start on one.
        b.Align4();
        if (m.popup) {
          b.U32(m.helpId);
          WriteMenu(b, m.children, ex);
        }
      } else {
        // 0x10 marks a popup and 0x80 the last item of its level, so a last popup without options
        // gets 0x90.
        uint32_t opt = m.flags | (m.popup ? 0x10 : 0) | (last ? 0x80 : 0);
        b.U16(opt);
        // A plain popup has no id field at all, so its text follows the flags directly.
        if (!m.popup) b.U16(m.id & 0xFFFF);
        b.Wide(ToUtf16(m.text, m.loc));
        if (m.popup) WriteMenu(b, m.children, ex);
      }
    }
  }

  void Menu(const ResName& name, bool ex, const Loc& loc) {
    SkipMemoryOptions();
    std::vector<MenuItem> items;
    MenuBlock(items, ex, loc);
    Bytes b;
    if (ex) {
      b.U16(1);
      // The offset from the end of this field to the first item: the 4 bytes of the help id that
      // follow.
      b.U16(4);
      b.U32(0);
    } else {
      b.U16(0);
      b.U16(0);
    }
    WriteMenu(b, items, ex);
    Add(Ord(kRtMenu), name, std::move(b), loc);
  }

  // ---- string tables ----
  struct PendingString {
    // Already converted, so that the length written for it counts UTF-16 units.
    std::u16string text;
    Loc loc;
    uint16_t lang;
  };
  // Keyed by language and id, so the same id may have a text in several languages. It fills up
  // over all tables of the script and is written by FlushStrings.
  std::map<std::pair<uint16_t, uint32_t>, PendingString> strings_;

  void StringTable(const Loc&) {
    SkipMemoryOptions();
    while (C().IsWord("LANGUAGE") || C().IsWord("CHARACTERISTICS") || C().IsWord("VERSION")) {
      if (C().IsWord("LANGUAGE")) {
        C().Next();
        uint32_t p = Number();
        Comma();
        uint32_t s = Number();
        lang_ = (uint16_t)((s << 10) | p);
      } else {
        C().Next();
        Number();
      }
    }
    C().ExpectBegin();
    while (!C().IsEndBlock()) {
      if (C().AtEnd()) Fail(C().Peek().loc, "string table has no END");
      Loc at = C().Peek().loc;
      uint32_t id = Number();
      if (id > 0xFFFF) Fail(at, "string id " + std::to_string(id) + " is larger than 65535");
      // The comma between id and text is optional.
      OptComma();
      std::string text = Text();
      // Uses the language in force after the table's own LANGUAGE line, which was read above.
      auto key = std::make_pair(lang_, id);
      if (strings_.count(key))
        Fail(at, "string " + std::to_string(id) + " is defined twice (first at line " +
                     std::to_string(strings_[key].loc.line) + ")");
      std::u16string w = ToUtf16(text, at);
      // The length is stored in 16 bits.
      if (w.size() > 0xFFFF) Fail(at, "string is too long");
      strings_[key] = {w, at, lang_};
    }
    C().Next();
  }

  void FlushStrings() {
    // Sixteen strings to a block; block n holds ids (n-1)*16 .. n*16-1.
    std::map<std::pair<uint16_t, uint32_t>, std::vector<const PendingString*>> blocks;
    for (auto& [key, s] : strings_) {
      // For id 100 this is block 100 / 16 + 1 = 7, and the slot below is 100 % 16 = 4. The
      // language is part of the key, so blocks do not mix languages.
      auto& v = blocks[{key.first, key.second / 16 + 1}];
      // Makes the sixteen empty slots on the first string of a block and changes nothing on later
      // ones.
      v.resize(16, nullptr);
      v[key.second % 16] = &s;
    }
    for (auto& [key, v] : blocks) {
      Bytes b;
      Loc loc;
      for (const PendingString* s : v) {
        if (!s) {
          // An id without a string still takes a zero length, because a reader finds a string by
          // counting through the slots.
          b.U16(0);
          continue;
        }
        // The block is reported at its first string present. A block exists only because some
        // string fell into it, so one is found.
        if (loc.file.empty()) loc = s->loc;
        b.U16((uint32_t)s->text.size());
        b.Wide(s->text, false);
      }
      // Add stamps resources with lang_, so it is set to the block's language for the call and put
      // back afterwards.
      uint16_t saved = lang_;
      lang_ = key.first;
      Add(Ord(kRtString), Ord(key.second), std::move(b), loc);
      lang_ = saved;
    }
  }

  // ---- accelerators ----
  void Accelerators(const ResName& name, const Loc& loc) {
    SkipMemoryOptions();
    C().ExpectBegin();
    struct Acc {
      uint32_t flags, key, cmd;
    };
    std::vector<Acc> accs;
    while (!C().IsEndBlock()) {
      if (C().AtEnd()) Fail(C().Peek().loc, "accelerator table has no END");
      Token ev = C().Peek();
      uint32_t key = 0;
      bool fromText = false;
      bool ctrlChar = false;
      if (ev.kind == Tk::String) {
        C().Next();
        std::string s = ev.text;
        // "^C" stands for the control character: C - A + 1 = 3. The letter may be written in
        // either case.
        if (s.size() == 2 && s[0] == '^') {
          char k = (char)std::toupper((unsigned char)s[1]);
          if (k < 'A' || k > 'Z') Fail(ev.loc, "'^' needs a letter");
          key = (uint32_t)(k - 'A' + 1);
          ctrlChar = true;
        } else if (s.size() == 1) {
          key = (unsigned char)s[0];
        } else {
          Fail(ev.loc, "accelerator key text must be one character or ^letter");
        }
        fromText = true;
      } else {
        key = Number();
      }
      Comma();
      uint32_t cmd = Number();
      uint32_t flags = 0;
      bool ascii = false;
      // As with menu options, a comma is optional. AccOption returns 0 for ASCII, so the test has
      // to be >= 0.
      while (OptComma() || (C().Peek().kind == Tk::Ident && AccOption(C().Peek().text) >= 0)) {
        Token o = C().Next();
        int f = o.kind == Tk::Ident ? AccOption(o.text) : -1;
        if (f < 0) Fail(o.loc, "unknown accelerator option " + Cursor::Describe(o));
        // ASCII adds no flag bit, so it is remembered on its own for the clash test below.
        if (f == 0) ascii = true;
        flags |= (uint32_t)f;
      }
      if ((flags & 0x01) && ascii) Fail(ev.loc, "accelerator is both ASCII and VIRTKEY");
      if ((flags & 0x01) && fromText) {
        if (ctrlChar) Fail(ev.loc, "^letter keys cannot be VIRTKEY");
        // Virtual key codes of letters are their upper-case characters, so "a" with VIRTKEY is
        // stored as 0x41. Without VIRTKEY the case is kept, as it then means the typed character.
        key = (uint32_t)std::toupper((int)key);
      }
      accs.push_back({flags, key, cmd});
    }
    C().Next();
    Bytes b;
    for (size_t i = 0; i < accs.size(); ++i) {
      // Entries are four words long, and 0x80 on the last one ends the table, as no count is
      // stored.
      b.U16(accs[i].flags | (i + 1 == accs.size() ? 0x80 : 0));
      b.U16(accs[i].key);
      b.U16(accs[i].cmd);
      b.U16(0);
    }
    Add(Ord(kRtAccelerator), name, std::move(b), loc);
  }

  static int AccOption(const std::string& w) {
    std::string u = Upper(w);
    if (u == "VIRTKEY") return 0x01;
    if (u == "NOINVERT") return 0x02;
    if (u == "SHIFT") return 0x04;
    if (u == "CONTROL") return 0x08;
    if (u == "ALT") return 0x10;
    if (u == "ASCII") return 0;
    return -1;
  }

  // ---- files ----
  static uint32_t Le32(const std::string& s, size_t at) {
    // The casts keep bytes above 0x7F from being sign-extended. There is no check of the length;
    // callers make sure the bytes are there.
    return (uint32_t)(unsigned char)s[at] | ((uint32_t)(unsigned char)s[at + 1] << 8) |
           ((uint32_t)(unsigned char)s[at + 2] << 16) | ((uint32_t)(unsigned char)s[at + 3] << 24);
  }
  static uint32_t Le16(const std::string& s, size_t at) {
    return (uint32_t)(unsigned char)s[at] | ((uint32_t)(unsigned char)s[at + 1] << 8);
  }

  std::string FileName() {
    SkipMemoryOptions();
    // Both forms give the name as text; a bare one comes out whole because the lexer lets dots
    // into identifiers.
    Token t = C().Next();
    if (t.kind == Tk::String) return t.text;
    if (t.kind == Tk::Ident) return t.text;  // rc accepts a bare file name
    Fail(t.loc, "expected a file name before " + Cursor::Describe(t));
  }

  void Bitmap(const ResName& name, const Loc& loc) {
    std::string file = FileName();
    std::string s = ReadFile(file, loc);
    // The file header has 14 bytes and the smallest bitmap header 12, so the reads below stay
    // inside the file.
    if (s.size() < 14 + 12 || s[0] != 'B' || s[1] != 'M') Fail(loc, "'" + file + "' is not a BMP file");
    uint32_t hdr = Le32(s, 14);
    if (hdr < 12 || 14 + hdr > s.size()) Fail(loc, "'" + file + "' has a damaged header");
    Bytes b;
    // A bitmap resource is the file without its 14-byte file header.
    b.Raw(s.substr(14));
    Add(Ord(kRtBitmap), name, std::move(b), loc);
  }

  // Splits an icon or cursor file into one resource for each image and one group resource that
  // lists them under the script's name. The group refers to images by id where the file's
  // directory uses offsets.
  void IconOrCursor(const ResName& name, bool cursor, const Loc& loc) {
    std::string file = FileName();
    std::string s = ReadFile(file, loc);
    const char* what = cursor ? "cursor" : "icon";
    if (s.size() < 6 || Le16(s, 0) != 0 || Le16(s, 2) != (cursor ? 2u : 1u))
      Fail(loc, "'" + file + "' is not an " + std::string(cursor ? "CUR" : "ICO") + " file");
    uint32_t count = Le16(s, 4);
    // The directory is 6 bytes plus 16 for each image, so a file with two images needs at least
    // 38.
    if (count == 0 || 6 + count * 16 > s.size()) Fail(loc, "'" + file + "' has a damaged " + what + " directory");
    Bytes group;
    group.U16(0);
    group.U16(cursor ? 2 : 1);
    group.U16(count);
    for (uint32_t i = 0; i < count; ++i) {
      size_t e = 6 + i * 16;
      uint32_t w = (unsigned char)s[e], h = (unsigned char)s[e + 1], colors = (unsigned char)s[e + 2];
      uint32_t planes = Le16(s, e + 4), bits = Le16(s, e + 6);
      uint32_t size = Le32(s, e + 8), offset = Le32(s, e + 12);
      // The offset is tested first, so the subtraction cannot go below zero, and no sum is formed
      // that could wrap.
      if (offset > s.size() || size > s.size() - offset || size < 4)
        Fail(loc, "'" + file + "' has a damaged image " + std::to_string(i + 1));
      Bytes img;
      // One counter serves icons and cursors of the whole script and starts at 1, so image ids do
      // not repeat.
      uint32_t id = ++imageId_;
      if (cursor) {
        img.U16(planes);  // the hot spot, kept in the file's planes/bit-count fields
        img.U16(bits);
      }
      img.Raw(s.substr(offset, size));
      uint32_t imgBits = bits, imgPlanes = planes;
      // A header of 40 bytes is a DIB, whose own planes and bit count are more reliable than the
      // directory's. For cursors this is needed, since those directory fields hold the hot spot.
      if (size >= 16 && Le32(s, offset) == 40) {
        imgPlanes = Le16(s, offset + 12);
        imgBits = Le16(s, offset + 14);
      }
      // Read before the buffer is moved away. For a cursor it includes the 4 bytes of the hot
      // spot.
      uint32_t bytes = (uint32_t)img.size();
      Add(Ord(cursor ? kRtCursor : kRtIcon), Ord(id), std::move(img), loc);
      if (cursor) {
        // A directory byte of 0 means 256. The height is doubled because the image holds the
        // picture and its mask one above the other: 32 becomes 64.
        group.U16(w == 0 ? 256 : w);
        group.U16((h == 0 ? 256 : h) * 2);
      } else {
        group.U8(w);
        group.U8(h);
        group.U8(colors);
        group.U8(0);
      }
      group.U16(imgPlanes);
      group.U16(imgBits);
      group.U32(bytes);
      group.U16(id);
    }
    Add(Ord(cursor ? kRtGroupCursor : kRtGroupIcon), name, std::move(group), loc);
  }

  // ---- raw data ----
  void RawData(const ResName& name, const ResName& type, const Loc& loc) {
    SkipMemoryOptions();
    while (C().IsWord("LANGUAGE") || C().IsWord("CHARACTERISTICS") || C().IsWord("VERSION")) {
      C().Next();
      Number();
      if (OptComma()) Number();
    }
    Bytes b;
    if (C().Peek().kind == Tk::String || (C().Peek().kind == Tk::Ident && !C().IsBegin())) {
      b.Raw(ReadFile(FileName(), loc));
      Add(type, name, std::move(b), loc);
      return;
    }
    C().ExpectBegin();
    while (!C().IsEndBlock()) {
      if (C().AtEnd()) Fail(C().Peek().loc, "data block has no END");
      if (C().Peek().kind == Tk::String) {
        Token t = C().Next();
        // Neither form of text gets a terminator; a script that wants one writes it as \0 or as a
        // number.
        if (t.wide) b.Wide(ToUtf16(t.text, t.loc), false);
        else b.Raw(t.text);
      } else {
        Value v = Val();
        // The L suffix decides the width: 1, 2L gives the bytes 01 00 02 00 00 00.
        if (v.isLong) b.U32(v.v);
        else b.U16(v.v);
      }
      // Commas between values are optional, so lines need not end with one.
      OptComma();
    }
    C().Next();
    Add(type, name, std::move(b), loc);
  }

  // The ids are gathered before writing because their count stands in front of them. A separator
  // is stored as id 0 and counts as an entry.
  void Toolbar(const ResName& name, const Loc& loc) {
    SkipMemoryOptions();
    uint32_t w = Number();
    Comma();
    uint32_t h = Number();
    std::vector<uint32_t> ids;
    C().ExpectBegin();
    while (!C().IsEndBlock()) {
      if (C().AtEnd()) Fail(C().Peek().loc, "toolbar has no END");
      if (C().IsWord("SEPARATOR")) {
        C().Next();
        ids.push_back(0);
      } else if (C().IsWord("BUTTON")) {
        C().Next();
        ids.push_back(Number());
      } else {
        Fail(C().Peek().loc, "expected BUTTON or SEPARATOR before " + Cursor::Describe(C().Peek()));
      }
    }
    C().Next();
    Bytes b;
    b.U16(1);
    b.U16(w);
    b.U16(h);
    b.U16((uint32_t)ids.size());
    for (uint32_t id : ids) b.U16(id);
    Add(Ord(kRtToolbar), name, std::move(b), loc);
  }

  // ---- version ----
  struct VNode {
    // A BLOCK uses key and children, a VALUE uses key with text or words.
    std::string key;
    bool isBlock = false;
    bool textValue = false;
    std::u16string text;
    std::vector<uint16_t> words;
    std::vector<VNode> children;
    Loc loc;
  };

  void VersionBlock(std::vector<VNode>& out, const Loc& loc) {
    C().ExpectBegin();
    while (!C().IsEndBlock()) {
      if (C().AtEnd()) Fail(C().Peek().loc, "version block has no END");
      VNode n;
      Token w = C().Next();
      n.loc = w.loc;
      if (w.kind == Tk::Ident && EqNoCase(w.text, "BLOCK")) {
        n.isBlock = true;
        n.key = Text();
        VersionBlock(n.children, loc);
      } else if (w.kind == Tk::Ident && EqNoCase(w.text, "VALUE")) {
        n.key = Text();
        // A VALUE may list several items; quoted parts are joined to one text, and numbers are
        // collected as words.
        while (OptComma()) {
          if (C().Peek().kind == Tk::String) {
            n.textValue = true;
            n.text += ToUtf16(C().Next().text, w.loc);
          } else {
            Value v = Val();
            n.words.push_back((uint16_t)v.v);
            // A long number takes two words, low half first: 0x00010002L becomes 0x0002, 0x0001.
            if (v.isLong) n.words.push_back((uint16_t)(v.v >> 16));
          }
        }
      } else {
        Fail(w.loc, "expected BLOCK or VALUE before " + Cursor::Describe(w));
      }
      out.push_back(n);
    }
    C().Next();
  }

  // Writes a node and then its children. Both length fields are written as 0 first and filled in
  // when the sizes are known.
  void WriteVNode(Bytes& b, const VNode& n) {
    b.Align4();
    size_t start = b.size();
    b.U16(0);
    size_t valLenAt = b.size();
    b.U16(0);
    b.U16(n.textValue ? 1 : 0);
    b.Wide(ToUtf16(n.key, n.loc));
    b.Align4();
    if (!n.isBlock) {
      if (n.textValue) {
        b.Wide(n.text);
        // Text is measured in UTF-16 units with its terminator, so "1.0" gives 4; the words below
        // are measured in bytes, so two of them also give 4.
        b.SetU16(valLenAt, (uint32_t)n.text.size() + 1);
      } else {
        for (uint16_t w : n.words) b.U16(w);
        b.SetU16(valLenAt, (uint32_t)n.words.size() * 2);
      }
    }
    for (const VNode& c : n.children) WriteVNode(b, c);
    // Padding in front of a child lies inside this length. Padding behind this node comes from the
    // next node's Align4 and is not counted.
    b.SetU16(start, (uint32_t)(b.size() - start));
  }

  void VersionInfo(const ResName& name, const Loc& loc) {
    uint32_t fileVer[4] = {0, 0, 0, 0}, prodVer[4] = {0, 0, 0, 0};
    uint32_t flagsMask = 0x3F, flags = 0, os = 0x40004, type = 1, subtype = 0;
    auto quad = [&](uint32_t* v) {
      v[0] = Number();
      // Missing parts stay 0: "1,2" is version 1.2.0.0.
      for (int i = 1; i < 4 && OptComma(); ++i) v[i] = Number();
    };
    for (;;) {
      if (C().IsWord("FILEVERSION")) { C().Next(); quad(fileVer); }
      else if (C().IsWord("PRODUCTVERSION")) { C().Next(); quad(prodVer); }
      else if (C().IsWord("FILEFLAGSMASK")) { C().Next(); flagsMask = Number(); }
      else if (C().IsWord("FILEFLAGS")) { C().Next(); flags = Number(); }
      else if (C().IsWord("FILEOS")) { C().Next(); os = Number(); }
      else if (C().IsWord("FILETYPE")) { C().Next(); type = Number(); }
      else if (C().IsWord("FILESUBTYPE")) { C().Next(); subtype = Number(); }
      else break;
    }
    VNode root;
    root.key = "VS_VERSION_INFO";
    root.isBlock = true;
    root.loc = loc;
    VersionBlock(root.children, loc);
    Bytes b;
    b.U16(0);
    // Size of the fixed information, 13 fields of 4 bytes each.
    b.U16(52);
    b.U16(0);
    b.Wide(ToUtf16(root.key, loc));
    // The three words take 6 bytes and the 15-letter key with its terminator 32, so 38 is padded
    // to 40 before the fixed fields.
    b.Align4();
    b.U32(0xFEEF04BD);
    b.U32(0x00010000);
    // Two version parts share a field, the first in the high half: 1,2,3,4 is written as
    // 0x00010002 and 0x00030004.
    b.U32((fileVer[0] << 16) | (fileVer[1] & 0xFFFF));
    b.U32((fileVer[2] << 16) | (fileVer[3] & 0xFFFF));
    b.U32((prodVer[0] << 16) | (prodVer[1] & 0xFFFF));
    b.U32((prodVer[2] << 16) | (prodVer[3] & 0xFFFF));
    b.U32(flagsMask);
    b.U32(flags);
    b.U32(os);
    b.U32(type);
    b.U32(subtype);
    b.U32(0);
    b.U32(0);
    for (const VNode& c : root.children) WriteVNode(b, c);
    // The root's length is the whole resource, as it starts at offset 0.
    b.SetU16(0, (uint32_t)b.size());
    Add(Ord(kRtVersion), name, std::move(b), loc);
  }

  // Held by reference: the compiler reads the lines and macros and adds the data files to deps, so
  // the preprocessor has to outlive it.
  Preprocessor& pp_;
  Cursor* c_ = nullptr;
  uint16_t lang_ = 0x0804;  // Chinese (PRC), the suite's language
  uint32_t imageId_ = 0;
};

// ---- output --------------------------------------------------------------------------

std::string CString(const std::string& s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      o += '\\';
      o += (char)c;
    } else if (c >= 0x20 && c < 0x7F && c != '?') {
      o += (char)c;
    } else {
      char buf[8];
      // Three octal digits, because an escape ends after three: byte 1 followed by the digit 2
      // becomes \0012 and is read back correctly.
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      o += buf;
    }
  }
  return o + "\"";
}

// Prints an array for each resource, then a table that points to them, then an object that
// registers the table. The entry at index i refers to kData with the same i, so both loops must
// run in the same order.
std::string Generate(const std::vector<Resource>& res, const std::string& source) {
  std::ostringstream o;
  o << "// Resource tables compiled by krrc from " << source.substr(source.rfind('/') + 1)
    << ". Generated; edits are lost.\n";
  o << "#include <cstdint>\n\nnamespace {\n";
  o << "struct KrResourceEntry {\n  uint32_t typeId;\n  const char* typeName;\n  uint32_t nameId;\n"
       "  const char* name;\n  uint32_t lang;\n  const void* data;\n  uint32_t size;\n};\n";
  for (size_t i = 0; i < res.size(); ++i) {
    // Aligned to 4 because the layouts hold 32-bit fields at 4-byte offsets.
    o << "alignas(4) const unsigned char kData" << i << "[] = {";
    const auto& d = res[i].data;
    // An array needs at least one element. The size printed in the table is still 0, so the filler
    // is not part of the data.
    if (d.empty()) o << "0";
    for (size_t k = 0; k < d.size(); ++k) {
      if (k % 24 == 0) o << "\n   ";
      o << " " << (unsigned)d[k] << ",";
    }
    o << "\n};\n";
  }
  o << "const KrResourceEntry kEntries[] = {\n";
  for (size_t i = 0; i < res.size(); ++i) {
    const Resource& r = res[i];
    // Of the number and the text of a type or name just one is filled in; a null pointer tells the
    // reader to use the number.
    o << "    {" << (r.type.isId ? r.type.id : 0) << ", " << (r.type.isId ? "nullptr" : CString(r.type.name)) << ", "
      << (r.name.isId ? r.name.id : 0) << ", " << (r.name.isId ? "nullptr" : CString(r.name.name)) << ", " << r.lang
      << ", kData" << i << ", " << r.data.size() << "},\n";
  }
  // Keeps the table from being an empty array. The count passed at registration is 0, so this line
  // is not seen as a resource.
  if (res.empty()) o << "    {0, nullptr, 0, nullptr, 0, nullptr, 0},\n";
  o << "};\n}  // namespace\n\n";
  o << "extern \"C\" void kr_RegisterResourceTable(const void* table, const void* entries, uint32_t count,\n"
       "                                          uint32_t version);\n";
  o << "extern \"C\" void kr_UnregisterResourceTable(const void* table);\n\n";
  // A static object registers the table when the module is loaded and removes it when the module
  // goes. The table's address serves as the key for both calls.
  o << "namespace {\nstruct KrResourceRegistration {\n"
       "  KrResourceRegistration() { kr_RegisterResourceTable(kEntries, kEntries, "
    << res.size() << ", 1); }\n"
       "  ~KrResourceRegistration() { kr_UnregisterResourceTable(kEntries); }\n"
       "} kr_resource_registration;\n}  // namespace\n";
  return o.str();
}

std::string DepEscape(const std::string& p) {
  std::string o;
  for (char c : p) {
    if (c == ' ' || c == '#') o += '\\';
    if (c == '$') o += '$';
    o += c;
  }
  return o;
}

int Usage() {
  std::fprintf(stderr, "usage: krrc -o out.cpp [-d out.d] [-I dir]... [-D name[=value]]... script.rc\n");
  // Status 2 for a wrong command line, apart from the 1 for errors in the script.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, dep, input;
  Preprocessor pp;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the value from the same argument, as in -Idir, or else from the next one. It moves i
    // forward in the second case, so the loop does not read the value again as an option.
    auto value = [&](std::string& dst) {
      if (a.size() > 2) dst = a.substr(2);
      else if (i + 1 < argc) dst = argv[++i];
      else return false;
      return true;
    };
    if (a.rfind("-o", 0) == 0) {
      if (!value(out)) return Usage();
    } else if (a.rfind("-d", 0) == 0) {
      if (!value(dep)) return Usage();
    } else if (a.rfind("-I", 0) == 0) {
      std::string d;
      if (!value(d)) return Usage();
      pp.includeDirs.push_back(d);
    } else if (a.rfind("-D", 0) == 0) {
      std::string d;
      if (!value(d)) return Usage();
      size_t eq = d.find('=');
      Macro m;
      // A name without "=" is defined as 1. With "A=B=C" the first "=" splits, so A gets "B=C".
      m.body = eq == std::string::npos ? "1" : d.substr(eq + 1);
      pp.macros[d.substr(0, eq)] = m;
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else {
      // Exactly one script is accepted.
      if (!input.empty()) return Usage();
      input = a;
    }
  }
  if (input.empty() || out.empty()) return Usage();
  // Set after the options, so it holds whatever -D said. Scripts and headers test it to tell a
  // resource compiler from a C++ one.
  pp.macros["RC_INVOKED"] = Macro{"1", false};
  try {
    pp.Run(input, nullptr);
    Compiler c(pp);
    c.Run();
    std::string text = Generate(c.resources, input);
    // Written under another name and renamed when complete, so a failed write does not leave a
    // half-written output that a build would take as done. Compiling is finished by now, so errors
    // in the script leave the old output untouched.
    std::string tmp = out + ".tmp";
    {
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      // The flush brings out write errors, such as a full disk, that would otherwise stay in the
      // buffer. The block then closes the file before it is renamed.
      if (!f || !(f << text) || !f.flush()) {
        std::fprintf(stderr, "krrc: cannot write '%s'\n", tmp.c_str());
        return 1;
      }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
      std::fprintf(stderr, "krrc: cannot write '%s'\n", out.c_str());
      return 1;
    }
    // Written last, once the compiler has added the data files to the set.
    if (!dep.empty()) {
      std::ofstream d(dep, std::ios::binary | std::ios::trunc);
      d << DepEscape(out) << ":";
      for (const std::string& p : pp.deps) d << " \\\n  " << DepEscape(p);
      d << "\n";
    }
  } catch (const CompileError& e) {
    // The single place where script errors are printed. The first error ends the run, as it is
    // thrown from wherever it was found.
    std::fprintf(stderr, "%s:%d: error: %s\n", e.loc.file.c_str(), e.loc.line, e.what());
    return 1;
  }
  return 0;
}
