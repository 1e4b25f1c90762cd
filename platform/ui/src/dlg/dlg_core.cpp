// Dialog boxes: reading templates (bounded by the resource's size), creating the dialog
// window and its controls at dialog-unit positions, the dialog window procedure, and
// modal runs (scripted or cancelled when headless, so that nothing waits for a person).
#include <algorithm>
#include <cstring>
#include <mutex>

#include <strings.h>

#include "kr/gbk.h"
#include "kr/ui_internal.h"
#include "kr/uiscript.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace kr::ui {
namespace {

// ---- templates -----------------------------------------------------------------------

struct ItemTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  // Classic templates store a 16-bit id and extended ones a 32-bit id; both are widened to this
  // field.
  DWORD id = 0;
  std::string cls;
  std::string text;  // GBK; an ordinal becomes "\xFF" + its two bytes, as A windows take it
  std::vector<uint8_t> data;  // creation data, starting with its WORD size
};

// Both template layouts, classic and extended, parse into this one shape. A classic template names
// only a point size and a face, so the weight, italic and charset defaults below stand for it.
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string menu;  // name, or empty with menuId
  WORD menuId = 0;
  std::string cls;
  std::string title;
  bool hasFont = false;
  WORD pointSize = 0;
  WORD weight = FW_NORMAL;
  BYTE italic = 0;
  BYTE charset = DEFAULT_CHARSET;
  std::string face;
  std::vector<ItemTemplate> items;
};

// A little-endian cursor over the template bytes. Failure is sticky: the first read that does not
// fit clears ok_, and later reads return zero or nothing, so a caller can read a run of fields and
// test ok() once at the end.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool ok() const { return ok_; }
  WORD U16() {
    if (!Need(2)) return 0;
    WORD v = (WORD)(p_[pos_] | (p_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  DWORD U32() {
    // The low word is read in its own statement because the operands of | have no fixed evaluation
    // order, and both calls advance pos_.
    DWORD lo = U16();
    return lo | ((DWORD)U16() << 16);
  }
  BYTE U8() {
    if (!Need(1)) return 0;
    return p_[pos_++];
  }
  // Rounds the offset from the start of the template, not the address: 5 becomes 8, while 8 stays.
  // It can step past the end, which the next Need() catches.
  void Align4() { pos_ = (pos_ + 3) & ~(size_t)3; }
  // Running out of bytes ends the string just as a zero does. The part already read is returned,
  // and only ok() tells the two apart.
  std::string Sz() {
    std::u16string s;
    for (;;) {
      WORD c = U16();
      if (!ok_ || c == 0) break;
      s.push_back((char16_t)c);
    }
    return kr::Utf16ToGbk(s);
  }
  // 0x0000: none; 0xFFFF + ordinal; else a string.
  void SzOrOrd(std::string* text, WORD* ord) {
    *ord = 0;
    text->clear();
    if (!Need(2)) return;
    // The word is only peeked at here: when it is neither marker it is the first character of the
    // string, and Sz() has to read it again.
    WORD first = (WORD)(p_[pos_] | (p_[pos_ + 1] << 8));
    if (first == 0) {
      pos_ += 2;
    } else if (first == 0xFFFF) {
      pos_ += 2;
      *ord = U16();
    } else {
      *text = Sz();
    }
  }
  void Bytes(size_t n, std::vector<uint8_t>* out) {
    if (!Need(n)) return;
    out->assign(p_ + pos_, p_ + pos_ + n);
    pos_ += n;
  }

 private:
  // The pos_ > n_ test must come before the subtraction, as Align4() may have moved past the end
  // and the unsigned difference would wrap to a huge value. Comparing the remainder with k also
  // avoids overflow in pos_ + k.
  bool Need(size_t k) {
    if (!ok_ || pos_ > n_ || n_ - pos_ < k) ok_ = false;
    return ok_;
  }
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Turns a class ordinal into a name. An ordinal outside the six predefined controls becomes the
// "#number" form of an atom, so 0x8002 gives "#32770", the dialog class.
std::string ClassOfAtom(WORD atom) {
  switch (atom) {
    case 0x0080: return "Button";
    case 0x0081: return "Edit";
    case 0x0082: return "Static";
    case 0x0083: return "ListBox";
    case 0x0084: return "ScrollBar";
    case 0x0085: return "ComboBox";
    default: return "#" + std::to_string(atom);
  }
}

// Returns false when the data is cut short or an item has no class. *t may be partly filled by
// then, so it is of use only after true.
bool ParseTemplate(const uint8_t* data, size_t size, DialogTemplate* t) {
  Reader r(data, size);
  // An extended template opens with the words 1 and 0xFFFF. They are tested on the raw bytes,
  // since a classic template has its style there and the reader cannot step back; the size test
  // keeps the four accesses in range.
  bool ex = size >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
  WORD count;
  if (ex) {
    r.U16();
    r.U16();
    r.U32();  // help id
    // The extended layout puts the extended style before the style, and the classic layout has
    // them the other way round. The items below differ in the same way.
    t->exStyle = r.U32();
    t->style = r.U32();
  } else {
    t->style = r.U32();
    t->exStyle = r.U32();
  }
  count = r.U16();
  // The cast brings back the sign: 0xFFFF is position -1, not 65535.
  t->x = (short)r.U16();
  t->y = (short)r.U16();
  t->cx = (short)r.U16();
  t->cy = (short)r.U16();
  WORD ord;
  r.SzOrOrd(&t->menu, &t->menuId);
  r.SzOrOrd(&t->cls, &ord);
  if (ord) t->cls = ClassOfAtom(ord);
  t->title = r.Sz();
  // The font fields are present only with this style bit. Reading them without it would take the
  // first item's bytes for a font.
  if (t->style & DS_SETFONT) {
    t->hasFont = true;
    t->pointSize = r.U16();
    if (ex) {
      t->weight = r.U16();
      t->italic = r.U8();
      t->charset = r.U8();
    }
    t->face = r.Sz();
  }
  if (!r.ok()) return false;
  for (WORD i = 0; i < count; ++i) {
    ItemTemplate it;
    // Each item starts on a four-byte boundary counted from the start of the template, whatever
    // the length of the strings or creation data before it.
    r.Align4();
    if (ex) {
      r.U32();  // help id
      it.exStyle = r.U32();
      it.style = r.U32();
    } else {
      it.style = r.U32();
      it.exStyle = r.U32();
    }
    it.x = (short)r.U16();
    it.y = (short)r.U16();
    it.cx = (short)r.U16();
    it.cy = (short)r.U16();
    it.id = ex ? r.U32() : r.U16();
    r.SzOrOrd(&it.cls, &ord);
    if (ord) it.cls = ClassOfAtom(ord);
    r.SzOrOrd(&it.text, &ord);
    if (ord) {
      // Ordinal 0x0102 is stored as FF 02 01. Ordinal 256 gives FF 00 01, with a zero in the
      // middle, so this form cannot be measured as a C string.
      it.text = std::string(1, '\xFF');
      it.text.push_back((char)(ord & 0xFF));
      it.text.push_back((char)(ord >> 8));
    }
    WORD extra = r.U16();
    if (extra) {
      // The creation data the control gets starts with its size, as on Windows.
      std::vector<uint8_t> bytes;
      r.Bytes(extra, &bytes);
      // The count excludes its own two bytes: with extra = 3 the control gets five bytes, 03 00
      // and then the three. If the bytes were not all there, the ok() test below rejects the item.
      it.data.resize(2 + bytes.size());
      it.data[0] = (uint8_t)(extra & 0xFF);
      it.data[1] = (uint8_t)(extra >> 8);
      std::copy(bytes.begin(), bytes.end(), it.data.begin() + 2);
    }
    if (!r.ok()) return false;
    if (it.cls.empty()) return false;
    t->items.push_back(std::move(it));
  }
  return true;
}

// ---- dialog state --------------------------------------------------------------------

struct DialogState {
  // State kept per dialog, shared by the creation code, the dialog procedure and the modal run. It
  // is held through shared_ptr, so RunModal can still read the result after the window has gone.
  HFONT font = nullptr;
  bool ownFont = false;
  // Pixels for 4 horizontal and 8 vertical dialog units. Zero until CreateFromTemplate fills them
  // in, and MapDialogRect then falls back to the system units.
  int baseX = 0, baseY = 0;
  // Zero means that no default has been set.
  WORD defId = 0;
  HWND focus = nullptr;  // the control to give the focus back to
  bool modal = false;
  // Set by EndDialog, which leaves the window in existence; RunModal destroys it.
  bool ended = false;
  INT_PTR result = 0;
  HWND disabledOwner = nullptr;  // re-enabled when the dialog ends
};

constexpr const char* kStateKey = "dialog";

// Finds the dialog state on the window record, adding it if create is true. Null means that the
// window has no record or, without create, that it has no dialog state. Lookup and insertion share
// one lock, so two callers cannot each attach a state.
std::shared_ptr<DialogState> StateOf(HWND hwnd, bool create) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hwnd);
  if (!w) return nullptr;
  auto it = w->ext.find(kStateKey);
  if (it != w->ext.end()) return std::static_pointer_cast<DialogState>(it->second);
  if (!create) return nullptr;
  auto st = std::make_shared<DialogState>();
  w->ext[kStateKey] = st;
  return st;
}

// Computes a * b / c, rounding halves away from zero: 7 * 6 / 4 is 10.5 and gives 11, and -7 * 6 /
// 4 gives -11. The product is 64-bit so that it cannot overflow; c must be positive.
int MulDivRound(int a, int b, int c) {
  long long v = (long long)a * b;
  long long q = (v >= 0 ? v + c / 2 : v - c / 2) / c;
  return (int)q;
}

// Average character width (the standard alphabet measure) and height of a font.
void FontBaseUnits(HFONT font, int* x, int* y) {
  *x = 8;
  *y = 16;
  // The 8 by 16 set above stands if there is no device context or a measurement fails, so callers
  // always get non-zero units.
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  SIZE sz{};
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (GetTextMetricsA(dc, &tm) && GetTextExtentPoint32A(dc, kAlphabet, 52, &sz) && sz.cx > 0 && tm.tmHeight > 0) {
    *x = (sz.cx / 26 + 1) / 2;
    *y = tm.tmHeight;
  }
  // The font is deselected before the context is deleted, as the caller goes on using it and may
  // delete it later.
  SelectObject(dc, old);
  DeleteDC(dc);
}

void SystemBaseUnits(int* x, int* y) {
  static int bx = 0, by = 0;
  static std::once_flag once;
  std::call_once(once, [] { FontBaseUnits(nullptr, &bx, &by); });
  *x = bx;
  *y = by;
}

// The window being created as a dialog on this thread, until the create hook sees it.
thread_local DLGPROC t_pendingProc = nullptr;
// A flag of its own, because a null dialog procedure is allowed and so cannot mean that nothing is
// pending.
thread_local bool t_pending = false;
// The dialog whose template controls this thread is creating: each links in below the
// ones before it before it hears WM_CREATE, so a control looking at its neighbours then
// (an up-down taking its buddy) sees the template's order.
thread_local HWND t_building = nullptr;

// Registers the dialog class and the create hook once per process. Both the load-time object below
// and CreateFromTemplate call it, and whichever comes first does the work.
void EnsureDialogClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProcA;
    // The extra bytes hold the DWLP_ slots through which DefDlgProcA finds the dialog procedure
    // and its message result.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = StandardCursor(IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(INT_PTR)(COLOR_BTNFACE + 1);
    wc.lpszClassName = WC_DIALOG;
    RegisterSystemClass(wc);
    AddCreateHook([](HWND hwnd, const CREATESTRUCTA& cs) {
      if (t_building && cs.hwndParent == t_building && (cs.style & WS_CHILD)) {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        if (auto p = GetWindowRecord(t_building)) {
          // Moves the control to the end of its parent's child list, wherever creation had put it.
          std::erase(p->children, hwnd);
          p->children.push_back(hwnd);
        }
        return;
      }
      if (!t_pending) return;
      // Cleared at once, so that a window created while the dialog itself is still being created
      // is not taken for the dialog.
      t_pending = false;
      auto st = StateOf(hwnd, true);
      (void)st;
      // Storing the procedure here rather than after CreateWindowExA returns lets it receive the
      // messages sent during the rest of the creation.
      SetWindowLongPtrA(hwnd, DWLP_DLGPROC, (LONG_PTR)t_pendingProc);
    });
  });
}
struct RegisterAtLoad {
  RegisterAtLoad() { EnsureDialogClass(); }
} g_registerAtLoad;

// With units of 8 by 16, left 10, top 10, right 60, bottom 24 becomes 20, 20, 120, 48. Edges are
// mapped rather than sizes, so rectangles that share an edge still share it after rounding.
void MapWithUnits(RECT* r, int bx, int by) {
  r->left = MulDivRound(r->left, bx, 4);
  r->right = MulDivRound(r->right, bx, 4);
  r->top = MulDivRound(r->top, by, 8);
  r->bottom = MulDivRound(r->bottom, by, 8);
}

UINT DlgCode(HWND h) { return (UINT)SendMessageA(h, WM_GETDLGCODE, 0, 0); }

// A bordered field in a 3-D dialog is sunk into the face rather than outlined; buttons and
// statics keep their flat line, as they draw no field, and a combo frames itself.
bool TakesSunkenBorder(const std::string& cls) {
  static const char* const kFields[] = {"Edit",          "ListBox",           "ComboLBox",      "RichEdit20A",
                                        "RICHEDIT50W",   "SysListView32",     "SysTreeView32",  "SysDateTimePick32",
                                        "SysMonthCal32", "SysIPAddress32",    "msctls_hotkey32"};
  // Window class names ignore case, so the comparison does too.
  for (const char* f : kFields)
    if (strcasecmp(cls.c_str(), f) == 0) return true;
  return false;
}

// Builds a dialog in a fixed order: font and units, window, controls, WM_INITDIALOG, and only then
// showing it and setting the focus. Returns null on failure, and also when the dialog was
// destroyed by its own message handling on the way.
HWND CreateFromTemplate(HINSTANCE inst, const uint8_t* data, size_t size, HWND parent, DLGPROC proc, LPARAM param,
                        bool modal) {
  DialogTemplate t;
  if (!data || !ParseTemplate(data, size, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  EnsureDialogClass();

  // The font and the units it gives.
  HFONT font = nullptr;
  bool ownFont = false;
  if (t.hasFont) {
    // This point size selects the stock GUI font instead of a face. Stock objects are not ours to
    // delete, so ownFont stays false.
    if (t.pointSize == 0x7FFF) {
      font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    } else {
      LOGFONTA lf{};
      HDC screen = CreateCompatibleDC(nullptr);
      int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
      if (screen) DeleteDC(screen);
      if (dpi <= 0) dpi = 96;
      // A negative height asks for character height rather than cell height: 9 points at 96 dpi
      // give 9 * 96 / 72 = 12, so -12.
      lf.lfHeight = -MulDivRound(t.pointSize, dpi, 72);
      lf.lfWeight = t.weight;
      lf.lfItalic = t.italic;
      lf.lfCharSet = t.charset;
      std::strncpy(lf.lfFaceName, t.face.c_str(), LF_FACESIZE - 1);
      font = CreateFontIndirectA(&lf);
      ownFont = font != nullptr;
    }
  }
  int bx, by;
  if (font)
    FontBaseUnits(font, &bx, &by);
  else
    SystemBaseUnits(&bx, &by);

  DWORD style = t.style;
  DWORD exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTROL) {
    // A dialog used as a page inside another becomes a borderless child. WS_EX_CONTROLPARENT lets
    // the outer dialog's tab navigation go into its controls.
    style = (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU)) | WS_CHILD;
    exStyle |= WS_EX_CONTROLPARENT;
  }
  // The window is created hidden and shown after WM_INITDIALOG, so that it is not seen half built.
  // A modal dialog is shown even when its template lacks WS_VISIBLE.
  bool visible = (style & WS_VISIBLE) != 0 || modal;
  style &= ~WS_VISIBLE;

  HMENU menu = nullptr;
  // A child window has no menu; CreateWindowExA takes that argument as its id.
  if (!(style & WS_CHILD) && (t.menuId || !t.menu.empty()))
    menu = LoadMenuA(inst, t.menuId ? MAKEINTRESOURCE(t.menuId) : t.menu.c_str());

  RECT r{t.x, t.y, t.x + t.cx, t.y + t.cy};
  MapWithUnits(&r, bx, by);
  if (!(style & WS_CHILD)) {
    // The template gives the client size, so the frame is added around it. The adjusted left and
    // top are usually negative: at left = -3 the window starts 3 pixels further left, which puts
    // the client area where the template asked.
    RECT client{0, 0, r.right - r.left, r.bottom - r.top};
    AdjustWindowRectEx(&client, style, menu != nullptr, exStyle);
    int w = client.right - client.left, h = client.bottom - client.top;
    int x = r.left + client.left, y = r.top + client.top;
    HWND owner = parent ? TopLevelOf(parent) : nullptr;
    // Template positions count from the owner's client area unless DS_ABSALIGN makes them screen
    // positions.
    if (owner && !(style & DS_ABSALIGN)) {
      POINT o{0, 0};
      ClientToScreen(owner, &o);
      x += o.x;
      y += o.y;
    }
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Centres on the owner, or on the work area without one. For an owner spanning 100 to 500 and
    // a dialog 200 wide, x = 100 + (400 - 200) / 2 = 200.
    if (style & DS_CENTER) {
      RECT around = work;
      if (owner) GetWindowRect(owner, &around);
      x = around.left + ((around.right - around.left) - w) / 2;
      y = around.top + ((around.bottom - around.top) - h) / 2;
    }
    // Keep the dialog on the work area, its caption first.
    x = std::max<int>(work.left, std::min<int>(x, work.right - w));
    // The minimum is taken before the maximum so that a dialog taller than the work area keeps its
    // top visible: with 600 available and a height of 700, min gives at most -100 and max brings
    // it back to 0.
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
    r = RECT{x, y, x + w, y + h};
  }

  std::string cls = t.cls.empty() ? std::string(WC_DIALOG) : t.cls;
  t_pendingProc = proc;
  t_pending = true;
  HWND dlg = CreateWindowExA(exStyle, cls.c_str(), t.title.c_str(), style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent, menu, inst, (LPVOID)param);
  // Cleared here too, in case creation failed before the hook ran; otherwise the next window made
  // on this thread would be taken for a dialog.
  t_pending = false;
  if (!dlg) {
    // The state has not been given the font yet, so it has to be freed here.
    if (ownFont) DeleteObject(font);
    return nullptr;
  }
  auto st = StateOf(dlg, true);
  st->baseX = bx;
  st->baseY = by;
  st->modal = modal;
  st->font = font;
  st->ownFont = ownFont;
  if (t.hasFont) SendMessageA(dlg, WM_SETFONT, (WPARAM)font, FALSE);

  HWND prev = nullptr;
  // Creating a control can itself create another dialog on this thread, so the outer value is kept
  // and put back on each way out of the loop.
  HWND outerBuilding = t_building;
  t_building = dlg;
  for (const ItemTemplate& it : t.items) {
    RECT cr{it.x, it.y, it.x + it.cx, it.y + it.cy};
    MapWithUnits(&cr, bx, by);
    DWORD cs = (it.style | WS_CHILD) & ~WS_POPUP;
    DWORD ces = it.exStyle | WS_EX_NOPARENTNOTIFY;
    if ((cs & WS_BORDER) && TakesSunkenBorder(it.cls)) {
      cs &= ~WS_BORDER;
      ces |= WS_EX_CLIENTEDGE;
    }
    HWND c = CreateWindowExA(ces, it.cls.c_str(), it.text.c_str(), cs, cr.left,
                             cr.top, cr.right - cr.left, cr.bottom - cr.top, dlg, (HMENU)(UINT_PTR)it.id, inst,
                             it.data.empty() ? nullptr : (LPVOID)it.data.data());
    if (!c) {
      // With DS_NOFAILCREATE a control that cannot be created is skipped; without it the whole
      // dialog fails.
      if (t.style & DS_NOFAILCREATE) continue;
      t_building = outerBuilding;
      UiScript::Log("CreateDialog \"" + t.title + "\": control class \"" + it.cls + "\" cannot be created");
      DestroyWindow(dlg);
      // Set after DestroyWindow, whose message handling could overwrite the error code.
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // Tab order is z-order: each control goes below the one before it.
    SetWindowPos(c, prev ? prev : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    prev = c;
    if (t.hasFont) SendMessageA(c, WM_SETFONT, (WPARAM)font, FALSE);
    // The first control that reports itself as the default push button supplies the dialog's
    // default id.
    if (!st->defId && (DlgCode(c) & DLGC_DEFPUSHBUTTON)) st->defId = (WORD)it.id;
  }
  t_building = outerBuilding;
  // Messages sent while the controls were created may have destroyed the dialog.
  if (!IsWindow(dlg)) return nullptr;

  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  // A non-zero answer asks for the default focus. Zero means that the procedure has set the focus
  // itself, or that there is none, and the focus is then left alone below.
  LRESULT wantFocus = SendMessageA(dlg, WM_INITDIALOG, (WPARAM)first, param);
  if (!IsWindow(dlg)) return nullptr;
  // Recorded before the dialog is shown, because activation goes through RestoreFocus, which looks
  // at this field.
  if (wantFocus && first && IsWindow(first)) st->focus = first;
  // A dialog ended during WM_INITDIALOG must never appear.
  if (visible && !st->ended) ShowWindow(dlg, SW_SHOWNORMAL);
  if (wantFocus && st->focus && IsWindowVisible(dlg)) {
    SetFocus(st->focus);
    if (DlgCode(st->focus) & DLGC_HASSETSEL) SendMessageA(st->focus, EM_SETSEL, 0, -1);
  }
  return dlg;
}

std::string TitleOf(HWND h) {
  char buf[256] = "";
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// What the thread has pending, with keys going through the dialog manager as in the
// modal loop; never waits.
void PumpDialogPending(HWND dlg) {
  MSG m;
  // The count bounds the loop in case handling a message keeps posting another.
  for (int guard = 0; guard < 100000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (m.message == WM_QUIT) {
      // The quit message is posted again for the outer message loop, as removing it here would
      // lose it.
      PostQuitMessage((int)m.wParam);
      break;
    }
    if (IsWindow(dlg) && IsDialogMessageA(dlg, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// The window a modal dialog over parent disables: the parent's top-level window, taken
// before the dialog exists so that the dialog's creation and WM_INITDIALOG run with the
// owner already disabled. Null when it was disabled already (it is not ours to enable).
HWND DisableModalOwner(HWND parent) {
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  if (!owner || !IsWindowEnabled(owner)) return nullptr;
  EnableWindow(owner, FALSE);
  return owner;
}

// Takes charge of the disabled owner: it is enabled again if creation fails, and otherwise handed
// to the state for EndDialog or RunModal to restore.
HWND CreateModal(HINSTANCE inst, const uint8_t* data, size_t size, HWND parent, DLGPROC proc, LPARAM param,
                 HWND disabledOwner) {
  HWND dlg = CreateFromTemplate(inst, data, size, parent, proc, param, true);
  if (!dlg) {
    if (disabledOwner) EnableWindow(disabledOwner, TRUE);
    return nullptr;
  }
  auto st = StateOf(dlg, false);
  // If the dialog ended during WM_INITDIALOG, EndDialog ran before the state knew of the owner, so
  // the owner is enabled here instead.
  if (st && !st->ended) st->disabledOwner = disabledOwner;
  else if (disabledOwner) EnableWindow(disabledOwner, TRUE);  // ended during WM_INITDIALOG
  return dlg;
}

// Runs a created dialog to its end, destroys it and returns its result: by a scripted answer, by
// cancelling when headless, or by a real message loop. Returns -1 if the window has no dialog
// state.
INT_PTR RunModal(HWND dlg) {
  auto st = StateOf(dlg, false);
  if (!st) return -1;
  // The title is read up front, as the window may be gone by the time something is logged.
  std::string name = "DialogBox \"" + TitleOf(dlg) + "\"";
  UiScript::Answer a;
  // The ended test comes first so that a dialog which finished during WM_INITDIALOG does not use
  // up an answer meant for a later one.
  if (!st->ended && UiScript::Take(UiScript::Kind::Dialog, &a)) {
    PumpDialogPending(dlg);
    if (!st->ended && a.act && IsWindow(dlg)) a.act(dlg);
    // The script may only have posted messages, such as a button's command, so they are handled
    // before judging whether the dialog has ended.
    PumpDialogPending(dlg);
    if (!st->ended) {
      UiScript::Log(name + ": still open after its script; cancelled (IDCANCEL)");
      if (IsWindow(dlg)) EndDialog(dlg, IDCANCEL);
    } else {
      UiScript::Log(name + ": answered by the script -> " + std::to_string((long long)st->result));
    }
  } else if (!st->ended && UiScript::Headless()) {
    PumpDialogPending(dlg);
    if (!st->ended) {
      UiScript::Log(name + ": no script answer; cancelled (IDCANCEL)");
      if (IsWindow(dlg)) EndDialog(dlg, IDCANCEL);
    }
  } else if (!st->ended) {
    bool quit = !RunModalLoop([&] { return st->ended || !IsWindow(dlg); },
                              [&](MSG& m) { return IsWindow(dlg) && IsDialogMessageA(dlg, &m); });
    // Leaving because the thread is quitting counts as a cancel.
    if (quit && !st->ended) {
      st->ended = true;
      st->result = IDCANCEL;
    }
  }
  // A dialog destroyed without EndDialog has no result and returns 0.
  INT_PTR result = st->ended ? st->result : 0;
  // EndDialog has normally done this and cleared the field. It still applies when the dialog was
  // destroyed directly or the loop quit, and it comes before DestroyWindow so that activation can
  // go to the owner.
  if (st->disabledOwner) {
    EnableWindow(st->disabledOwner, TRUE);
    st->disabledOwner = nullptr;
  }
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return result;
}

bool FindTemplate(HINSTANCE inst, LPCSTR name, const uint8_t** data, size_t* size) {
  const void* p = nullptr;
  DWORD n = 0;
  if (!kr::res::Find(inst, RT_DIALOG, name, &p, &n)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  *data = static_cast<const uint8_t*>(p);
  *size = n;
  return true;
}

// Templates handed over in memory carry no size; the caller vouches for their bytes.
constexpr size_t kUnboundedTemplate = (size_t)1 << 30;

// For these messages the dialog procedure's return value is the answer itself, such as a brush for
// the WM_CTLCOLOR group. For others it only says "handled", and the answer is in DWLP_MSGRESULT.
bool ReturnsDirectly(UINT msg) {
  switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG: return true;
    default: return false;
  }
}

bool Focusable(HWND dlg, HWND c) {
  if (!c || !IsChild(dlg, c)) return false;
  LONG style = GetWindowLongA(c, GWL_STYLE);
  // Tests the control's own style bits rather than IsWindowVisible, which would be false for each
  // control while the dialog is still hidden.
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

void RestoreFocus(HWND dlg, DialogState& st) {
  // A control that already has the focus keeps it (the dialog procedure may have chosen
  // it while initialising).
  HWND now = GetFocus();
  if (now && IsChild(dlg, now)) {
    st.focus = now;
    return;
  }
  // Falls back to the first tab stop when the remembered control is gone, hidden or disabled.
  HWND target = Focusable(dlg, st.focus) ? st.focus : GetNextDlgTabItem(dlg, nullptr, FALSE);
  if (target && target != GetFocus()) SetFocus(target);
}

void SetButtonDefault(HWND button, bool isDefault) {
  if (!button) return;
  UINT code = DlgCode(button);
  // A style is changed only on a button that reports the opposite state, so other controls are
  // left alone and unchanged buttons are not redrawn.
  if (isDefault && (code & DLGC_UNDEFPUSHBUTTON)) SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  if (!isDefault && (code & DLGC_DEFPUSHBUTTON)) SendMessageA(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

// A push button that takes the focus shows that Enter presses it; once the focus leaves
// the push buttons, the dialog's own default shows it again.
void MoveDefaultFrame(HWND dlg, HWND target) {
  HWND want = target;
  if (!(DlgCode(target) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
    want = HIWORD(def) == DC_HASDEFID ? GetDlgItem(dlg, LOWORD(def)) : nullptr;
  }
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (c != want) SetButtonDefault(c, false);
  SetButtonDefault(want, true);
}

// What a dialog does when its procedure returned zero or there is none. st is null when the window
// record is gone, so each case that uses it checks.
LRESULT DefaultDialog(HWND h, UINT m, WPARAM wp, LPARAM lp, DialogState* st) {
  switch (m) {
    case WM_INITDIALOG: return 0;
    case WM_SETFONT:
      if (st) st->font = (HFONT)wp;
      return 0;
    case WM_GETFONT: return st ? (LRESULT)st->font : 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(h, IDCANCEL);
      // Closing acts as a press on Cancel, and is ignored while a Cancel button exists but is
      // disabled. The command is posted, so it runs after WM_CLOSE has returned.
      if (!cancel || IsWindowEnabled(cancel)) PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
      return 0;
    }
    case DM_GETDEFID: {
      // Until a default is set (by the template or DM_SETDEFID), there is one only when the
      // OK button shows itself as the default push button.
      WORD id = st && st->defId ? st->defId : 0;
      if (!id)
        if (HWND ok = GetDlgItem(h, IDOK); ok && (DlgCode(ok) & DLGC_DEFPUSHBUTTON)) id = IDOK;
      return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      if (st) {
        st->defId = (WORD)wp;
        // Whichever button showed the frame before (the template's default, a focused push
        // button, one made BS_DEFPUSHBUTTON by hand) gives it up.
        HWND want = GetDlgItem(h, (int)wp);
        for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
          if (c != want) SetButtonDefault(c, false);
        SetButtonDefault(want, true);
      }
      return TRUE;
    case WM_NEXTDLGCTL: {
      // A non-zero low word of lp means that wp is the control itself. Otherwise wp is a
      // direction: zero for the next tab stop, non-zero for the previous one.
      HWND target = LOWORD(lp) ? (HWND)wp : GetNextDlgTabItem(h, GetFocus(), wp != 0);
      if (target && IsChild(h, target)) {
        MoveDefaultFrame(h, target);
        SetFocus(target);
        if (st) st->focus = target;
        if (DlgCode(target) & DLGC_HASSETSEL) SendMessageA(target, EM_SETSEL, 0, -1);
      }
      return 0;
    }
    case WM_SETFOCUS:
      if (st) RestoreFocus(h, *st);
      return 0;
    case WM_ACTIVATE:
      if (!st) break;
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        // Remembered on deactivation so that RestoreFocus can return to the same control on the
        // next activation.
        if (IsChild(h, f)) st->focus = f;
      } else {
        RestoreFocus(h, *st);
      }
      return 0;
    case WM_NCDESTROY:
      if (st && st->ownFont && st->font) {
        DeleteObject(st->font);
        st->font = nullptr;
        st->ownFont = false;
      }
      break;
    default: break;
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace

void DialogDefaultFollowsFocus(HWND dlg, HWND control) {
  // A window without dialog state is left alone, so this can be called for any parent.
  if (!dlg || !control || !StateOf(dlg, false)) return;
  MoveDefaultFrame(dlg, control);
}

}  // namespace kr::ui

using namespace kr::ui;

extern "C" {

LRESULT CALLBACK DefDlgProcA(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // Creates the state if needed, which covers a window of the dialog class made without a
  // template. Holding the shared_ptr keeps the state valid even if the procedure destroys the
  // window.
  auto st = StateOf(h, true);
  auto proc = (DLGPROC)GetWindowLongPtrA(h, DWLP_DLGPROC);
  if (proc) {
    // Cleared so that an old result is not returned for this message. A message sent to the same
    // dialog from inside the procedure clears it too, so a procedure should set it just before
    // returning.
    SetWindowLongPtrA(h, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(h, m, wp, lp);
    if (r) return ReturnsDirectly(m) ? (LRESULT)r : GetWindowLongPtrA(h, DWLP_MSGRESULT);
  }
  return DefaultDialog(h, m, wp, lp, st.get());
}

HWND CreateDialogIndirectParamA(HINSTANCE inst, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  return CreateFromTemplate(inst, reinterpret_cast<const uint8_t*>(tmpl), kUnboundedTemplate, parent, proc, param,
                            false);
}

HWND CreateDialogParamA(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  const uint8_t* data;
  size_t size;
  if (!FindTemplate(inst, name, &data, &size)) return nullptr;
  return CreateFromTemplate(inst, data, size, parent, proc, param, false);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE inst, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  HWND dlg = CreateModal(inst, reinterpret_cast<const uint8_t*>(tmpl), kUnboundedTemplate, parent, proc, param,
                         DisableModalOwner(parent));
  return dlg ? RunModal(dlg) : -1;
}

INT_PTR DialogBoxParamA(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  const uint8_t* data;
  size_t size;
  // The lookup comes before the owner is disabled, so a missing resource leaves the owner
  // untouched.
  if (!FindTemplate(inst, name, &data, &size)) return -1;
  HWND dlg = CreateModal(inst, data, size, parent, proc, param, DisableModalOwner(parent));
  return dlg ? RunModal(dlg) : -1;
}

// Only marks the dialog as ended, records the result and hides it. RunModal sees the mark and
// destroys the window, so the procedure may go on using its controls until it returns.
BOOL EndDialog(HWND h, INT_PTR result) {
  auto st = StateOf(h, false);
  if (!st) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  st->ended = true;
  st->result = result;
  // The owner comes back before the dialog goes, so that activation lands on it.
  if (st->disabledOwner) {
    EnableWindow(st->disabledOwner, TRUE);
    st->disabledOwner = nullptr;
  }
  ShowWindow(h, SW_HIDE);
  return TRUE;
}

LONG GetDialogBaseUnits(void) {
  int x, y;
  SystemBaseUnits(&x, &y);
  return MAKELONG(x, y);
}

BOOL MapDialogRect(HWND h, LPRECT r) {
  auto st = StateOf(h, false);
  if (!st || !r) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  int bx = st->baseX, by = st->baseY;
  // A dialog that was not built from a template has no units of its own.
  if (!bx || !by) SystemBaseUnits(&bx, &by);
  MapWithUnits(r, bx, by);
  return TRUE;
}

}  // extern "C"
