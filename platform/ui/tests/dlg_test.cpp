// Dialogs from a compiled resource script and from in-memory templates, on small control
// classes of the tests' own: layout in dialog units, the dialog manager's keys, modal runs
// under UiScript, item helpers, and a window of a second UI thread painting its surface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "data/dlg_test_res.h"
#include "kr/display.h"
#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "win/winbase.h"
#include "win/wingdi.h"
#include "win/winuser.h"

// The button values the test classes answer, where no button header is in the tree yet.
#ifndef BS_TYPEMASK
#define BS_TYPEMASK 0x0000000FL
#endif
#ifndef BS_PUSHBUTTON
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#endif
#ifndef BM_GETCHECK
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#endif
#ifndef BST_UNCHECKED
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#endif
#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif

namespace {

namespace ti = kr::ui::testinput;

constexpr DWORD kMultiline = 0x0004;  // ES_MULTILINE

LRESULT CALLBACK TestEdit(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_GETDLGCODE: {
      // A multiline edit takes Enter for itself, as the real one does.
      auto* msg = (const MSG*)l;
      bool enter = msg && msg->wParam == VK_RETURN;
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
             ((GetWindowLong(h, GWL_STYLE) & kMultiline) && enter ? DLGC_WANTALLKEYS : 0);
    }
    case WM_CHAR: {
      char buf[256];
      GetWindowText(h, buf, sizeof buf);
      std::string s = buf;
      s.push_back((char)w);
      SetWindowText(h, s.c_str());
      return 0;
    }
    case 0x00B1:  // EM_SETSEL: remember that the text was selected
      SetProp(h, "selected", (HANDLE)1);
      return 0;
  }
  return DefWindowProc(h, m, w, l);
}

LRESULT CALLBACK TestButton(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_GETDLGCODE: {
      bool radio = GetProp(h, "radio") != nullptr;
      if (radio) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON |
             ((GetWindowLong(h, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                                               : DLGC_UNDEFPUSHBUTTON);
    }
    case BM_SETSTYLE:
      SetWindowLong(h, GWL_STYLE, (GetWindowLong(h, GWL_STYLE) & ~BS_TYPEMASK) | (LONG)(w & BS_TYPEMASK));
      return 0;
    case BM_SETCHECK: SetWindowLongPtr(h, GWLP_USERDATA, (LONG_PTR)w); return 0;
    case BM_GETCHECK: return GetWindowLongPtr(h, GWLP_USERDATA);
    case BM_CLICK:
      if (GetProp(h, "radio")) SetWindowLongPtr(h, GWLP_USERDATA, BST_CHECKED);
      SendMessage(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), BN_CLICKED), (LPARAM)h);
      return 0;
  }
  return DefWindowProc(h, m, w, l);
}

LRESULT CALLBACK TestRadio(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) SetProp(h, "radio", (HANDLE)1);
  return TestButton(h, m, w, l);
}

void RegisterControls() {
  static bool done = [] {
    struct {
      const char* name;
      WNDPROC proc;
    } classes[] = {{"DlgTestEdit", TestEdit}, {"DlgTestButton", TestButton}, {"DlgTestRadio", TestRadio}};
    for (auto& c : classes) {
      WNDCLASS wc{};
      wc.lpfnWndProc = c.proc;
      wc.lpszClassName = c.name;
      RegisterClass(&wc);
    }
    return true;
  }();
  (void)done;
}

std::vector<int> g_commands;
bool g_endOnCommand = false;
UINT g_custom = WM_USER + 50;

INT_PTR CALLBACK OrderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_INITDIALOG:
      if (l == 1) {
        // Chooses the focus itself and says so by returning FALSE.
        SetFocus(GetDlgItem(h, IDC_DLG_PRICE));
        return FALSE;
      }
      return TRUE;
    case WM_COMMAND:
      g_commands.push_back(LOWORD(w));
      if (g_endOnCommand && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) EndDialog(h, LOWORD(w));
      return TRUE;
  }
  if (m == g_custom) {
    SetWindowLongPtr(h, DWLP_MSGRESULT, 1234);
    return TRUE;
  }
  return FALSE;
}

// The test's message loop for a modeless dialog.
void PumpDialog(HWND dlg) {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (IsDialogMessage(dlg, &m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

void Press(HWND dlg, UINT vk, bool shift = false) {
  if (shift) ti::KeyDown(VK_SHIFT);
  ti::PressKey(vk);
  PumpDialog(dlg);
  if (shift) ti::KeyUp(VK_SHIFT);
  PumpDialog(dlg);
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterControls();
    g_commands.clear();
    g_endOnCommand = false;
  }
  HWND CreateOrder(LPARAM init = 0) {
    HWND d = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_DLG_ORDER), nullptr, OrderProc, init);
    dialogs_.push_back(d);
    return d;
  }
  void TearDown() override {
    for (HWND d : dialogs_)
      if (IsWindow(d)) DestroyWindow(d);
    kr::ui::PumpPending();
  }
  std::vector<HWND> dialogs_;
};

TEST_F(DialogTest, ResourceDialogLaysOutItsControlsInDialogUnitsOfItsFont) {
  HWND d = CreateOrder();
  ASSERT_NE(d, nullptr);
  char buf[64];
  GetClassName(d, buf, sizeof buf);
  EXPECT_STREQ(buf, "#32770");
  GetWindowText(d, buf, sizeof buf);
  EXPECT_STREQ(buf, "下单");

  // FONT 9, "宋体": 12 pixels at 96 dpi, Latin glyphs half of 12, so 6 pixels per
  // horizontal quarter-character... four dialog units across are one average character.
  HFONT font = (HFONT)SendMessage(d, WM_GETFONT, 0, 0);
  ASSERT_NE(font, nullptr);
  LOGFONT lf{};
  GetObject(font, sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -12);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  DeleteDC(dc);
  RECT unit{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(d, &unit));
  EXPECT_EQ(unit.right, 6);
  EXPECT_EQ(unit.bottom, tm.tmHeight);

  RECT client;
  GetClientRect(d, &client);
  EXPECT_EQ(client.right, 180 * 6 / 4);
  EXPECT_EQ(client.bottom, (96 * tm.tmHeight + 4) / 8);

  struct {
    int id;
    RECT du;
  } items[] = {{IDC_DLG_CODE, {40, 8, 100, 20}},  {IDC_DLG_PRICE, {40, 24, 100, 36}}, {IDC_DLG_BUY, {110, 8, 150, 18}},
               {IDC_DLG_SELL, {110, 20, 150, 30}}, {IDC_DLG_NOTE, {10, 41, 35, 50}},   {IDOK, {40, 76, 90, 90}},
               {IDCANCEL, {100, 76, 150, 90}},     {IDC_DLG_MEMO, {40, 40, 170, 70}}};
  HWND expectNext = GetWindow(d, GW_CHILD);
  for (auto& it : items) {
    SCOPED_TRACE(it.id);
    HWND c = GetDlgItem(d, it.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c, expectNext);  // z-order is template order
    expectNext = GetWindow(c, GW_HWNDNEXT);
    RECT want{(it.du.left * 6 + 2) / 4, (it.du.top * tm.tmHeight + 4) / 8, (it.du.right * 6 + 2) / 4,
              (it.du.bottom * tm.tmHeight + 4) / 8};
    RECT got;
    GetWindowRect(c, &got);
    MapWindowPoints(nullptr, d, (POINT*)&got, 2);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
    EXPECT_EQ(GetDlgCtrlID(c), it.id);
  }
  GetWindowText(GetDlgItem(d, IDC_DLG_BUY), buf, sizeof buf);
  EXPECT_STREQ(buf, "买入");
  EXPECT_NE(GetDialogBaseUnits(), 0);
}

TEST_F(DialogTest, TabAndArrowsMoveTheFocusInTemplateOrder) {
  HWND d = CreateOrder();
  ASSERT_NE(d, nullptr);
  PumpDialog(d);
  auto id = [] { return GetDlgCtrlID(GetFocus()); };
  // WM_INITDIALOG returned TRUE: the first tab stop has the focus, its text selected.
  EXPECT_EQ(id(), IDC_DLG_CODE);
  EXPECT_NE(GetProp(GetDlgItem(d, IDC_DLG_CODE), "selected"), nullptr);

  // Tab stops only (SELL and NOTE are not), wrapping at the end; Shift+Tab goes back.
  std::vector<int> forward;
  for (int i = 0; i < 6; ++i) {
    Press(d, VK_TAB);
    forward.push_back(id());
  }
  EXPECT_EQ(forward, (std::vector<int>{IDC_DLG_PRICE, IDC_DLG_BUY, IDOK, IDCANCEL, IDC_DLG_MEMO, IDC_DLG_CODE}));
  Press(d, VK_TAB, true);
  EXPECT_EQ(id(), IDC_DLG_MEMO);

  // A disabled control is skipped.
  SetFocus(GetDlgItem(d, IDC_DLG_CODE));
  EnableWindow(GetDlgItem(d, IDC_DLG_PRICE), FALSE);
  Press(d, VK_TAB);
  EXPECT_EQ(id(), IDC_DLG_BUY);

  // Arrows move within the group and click radio buttons; the edit keeps its arrows.
  Press(d, VK_DOWN);
  EXPECT_EQ(id(), IDC_DLG_SELL);
  EXPECT_EQ(IsDlgButtonChecked(d, IDC_DLG_SELL), (UINT)BST_CHECKED);
  Press(d, VK_DOWN);
  EXPECT_EQ(id(), IDC_DLG_BUY);  // the group wraps
  SetFocus(GetDlgItem(d, IDC_DLG_CODE));
  Press(d, VK_DOWN);
  EXPECT_EQ(id(), IDC_DLG_CODE);

  // WM_NEXTDLGCTL with a handle puts the focus there; without one it steps.
  SendMessage(d, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(d, IDCANCEL), TRUE);
  EXPECT_EQ(id(), IDCANCEL);
  SendMessage(d, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(id(), IDC_DLG_MEMO);
  SendMessage(d, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(id(), IDCANCEL);

  // Leaving the dialog and coming back gives the focus back to the same control.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "DlgTestElsewhere";
  RegisterClass(&wc);
  HWND other = CreateWindow("DlgTestElsewhere", "", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50, nullptr, nullptr,
                            nullptr, nullptr);
  SetActiveWindow(other);
  EXPECT_FALSE(IsChild(d, GetFocus()));
  SetActiveWindow(d);
  EXPECT_EQ(id(), IDCANCEL);
  DestroyWindow(other);
  // Typed characters reach the focused edit.
  SetFocus(GetDlgItem(d, IDC_DLG_CODE));
  ti::Type("60");
  PumpDialog(d);
  char buf[16];
  GetDlgItemText(d, IDC_DLG_CODE, buf, sizeof buf);
  EXPECT_STREQ(buf, "60");

  // A dialog procedure that sets the focus itself and returns FALSE keeps its choice.
  HWND own = CreateOrder(1);
  ASSERT_NE(own, nullptr);
  PumpDialog(own);
  EXPECT_EQ(GetFocus(), GetDlgItem(own, IDC_DLG_PRICE));
  EXPECT_EQ(GetProp(GetDlgItem(own, IDC_DLG_CODE), "selected"), nullptr);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  HWND d = CreateOrder();
  ASSERT_NE(d, nullptr);
  PumpDialog(d);
  EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));

  SetFocus(GetDlgItem(d, IDC_DLG_CODE));
  Press(d, VK_RETURN);
  Press(d, VK_ESCAPE);
  // A push button with the focus is the one Enter presses.
  SetFocus(GetDlgItem(d, IDCANCEL));
  Press(d, VK_RETURN);
  EXPECT_EQ(g_commands, (std::vector<int>{IDOK, IDCANCEL, IDCANCEL}));

  // A control that wants every key gets Enter itself.
  g_commands.clear();
  SetFocus(GetDlgItem(d, IDC_DLG_MEMO));
  ti::Type("\r");
  PumpDialog(d);
  EXPECT_TRUE(g_commands.empty());
  char buf[8];
  GetDlgItemText(d, IDC_DLG_MEMO, buf, sizeof buf);
  EXPECT_STREQ(buf, "\r");

  // A new default button takes over the style; a disabled one is not pressed.
  SendMessage(d, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  SetFocus(GetDlgItem(d, IDC_DLG_CODE));
  Press(d, VK_RETURN);
  EnableWindow(GetDlgItem(d, IDCANCEL), FALSE);
  SetFocus(GetDlgItem(d, IDC_DLG_CODE));
  Press(d, VK_RETURN);
  Press(d, VK_ESCAPE);
  EXPECT_EQ(g_commands, (std::vector<int>{IDCANCEL}));

  // The close box asks for IDCANCEL when the cancel button can be pressed.
  EnableWindow(GetDlgItem(d, IDCANCEL), TRUE);
  g_commands.clear();
  SendMessage(d, WM_CLOSE, 0, 0);
  PumpDialog(d);
  EXPECT_EQ(g_commands, (std::vector<int>{IDCANCEL}));
  // A handled message answers through DWLP_MSGRESULT.
  EXPECT_EQ(SendMessage(d, g_custom, 0, 0), 1234);
}

TEST_F(DialogTest, ItemHelpersReadAndWriteTextsNumbersAndChecks) {
  HWND d = CreateOrder();
  ASSERT_NE(d, nullptr);
  struct {
    const char* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  } cases[] = {{"123", TRUE, TRUE, 123},          {"-45", TRUE, TRUE, (UINT)-45},
               {"-45", FALSE, FALSE, 0},          {"  7 ", FALSE, TRUE, 7},
               {"12a", TRUE, FALSE, 0},           {"", TRUE, FALSE, 0},
               {"4294967295", FALSE, TRUE, 4294967295u}, {"4294967296", FALSE, FALSE, 0},
               {"2147483648", TRUE, FALSE, 0},    {"-2147483648", TRUE, TRUE, 0x80000000u}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetDlgItemText(d, IDC_DLG_PRICE, c.text);
    BOOL ok = -1;
    UINT v = GetDlgItemInt(d, IDC_DLG_PRICE, &ok, c.isSigned);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(v, c.value);
  }
  SetDlgItemInt(d, IDC_DLG_PRICE, (UINT)-300, TRUE);
  char buf[8];
  EXPECT_EQ(GetDlgItemText(d, IDC_DLG_PRICE, buf, sizeof buf), 4u);
  EXPECT_STREQ(buf, "-300");
  EXPECT_EQ(GetDlgItemText(d, 9999, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "");

  CheckDlgButton(d, IDC_DLG_BUY, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, IDC_DLG_BUY), (UINT)BST_CHECKED);
  CheckRadioButton(d, IDC_DLG_BUY, IDC_DLG_SELL, IDC_DLG_SELL);
  EXPECT_EQ(IsDlgButtonChecked(d, IDC_DLG_BUY), (UINT)BST_UNCHECKED);
  EXPECT_EQ(SendDlgItemMessage(d, IDC_DLG_SELL, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// ---- modal ---------------------------------------------------------------------------

HWND g_modal = nullptr;
HWND g_owner = nullptr;
BOOL g_ownerEnabledInside = TRUE;
UINT g_codeRead = 0;

INT_PTR CALLBACK ModalProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITDIALOG) {
    g_modal = h;
    if (l == 77) EndDialog(h, 77);
    return TRUE;
  }
  if (m == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
    g_codeRead = GetDlgItemInt(h, IDC_DLG_CODE, nullptr, FALSE);
    EndDialog(h, LOWORD(w));
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogTest, ModalDialogReturnsTheScriptedAnswerAndNeverWaits) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "DlgTestOwner";
  RegisterClass(&wc);
  g_owner = CreateWindow("DlgTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 400, nullptr,
                         nullptr, nullptr, nullptr);
  ASSERT_NE(g_owner, nullptr);
  {
    kr::UiScript script;
    script.Dialog([](HWND d) {
      g_ownerEnabledInside = IsWindowEnabled(g_owner);
      SetFocus(GetDlgItem(d, IDC_DLG_CODE));
      ti::Type("600036");
      ti::PressKey(VK_RETURN);
    });
    script.Dialog([](HWND) {});  // leaves it open
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_DLG_ORDER), g_owner, ModalProc, 0), IDOK);
    EXPECT_FALSE(g_ownerEnabledInside);
    EXPECT_EQ(g_codeRead, 600036u);
    EXPECT_TRUE(IsWindowEnabled(g_owner));
    EXPECT_FALSE(IsWindow(g_modal));
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_DLG_ORDER), g_owner, ModalProc, 0), IDCANCEL);
    EXPECT_EQ(script.Pending(), 0u);
  }
  // No script: cancelled and logged; a dialog that ends itself while initialising keeps its result.
  kr::UiScript::ClearLog();
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_DLG_ORDER), g_owner, ModalProc, 0), IDCANCEL);
  auto log = kr::UiScript::LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("cancelled"), std::string::npos) << log.back();
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_DLG_ORDER), g_owner, ModalProc, 77), 77);
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(4242), g_owner, ModalProc, 0), -1);
  EXPECT_TRUE(IsWindowEnabled(g_owner));
  DestroyWindow(g_owner);
}

// An extended template built by hand: odd-length texts, DWORD ids and item alignment.
class TemplateWriter {
 public:
  void U16(uint16_t v) {
    b_.push_back((uint8_t)v);
    b_.push_back((uint8_t)(v >> 8));
  }
  void U32(uint32_t v) {
    U16((uint16_t)v);
    U16((uint16_t)(v >> 16));
  }
  void Text(const char16_t* s) {
    for (; *s; ++s) U16(*s);
    U16(0);
  }
  void Align() {
    while (b_.size() % 4) b_.push_back(0);
  }
  const DLGTEMPLATE* Get() {
    // Keep the template itself on a DWORD boundary, as resources are.
    mem_.assign((b_.size() + 3) / 4, 0);
    std::memcpy(mem_.data(), b_.data(), b_.size());
    return reinterpret_cast<const DLGTEMPLATE*>(mem_.data());
  }

 private:
  std::vector<uint8_t> b_;
  std::vector<uint32_t> mem_;
};

TEST_F(DialogTest, ExtendedTemplateInMemoryCreatesItsItems) {
  TemplateWriter t;
  t.U16(1);
  t.U16(0xFFFF);
  t.U32(0);  // help id
  t.U32(0);  // ex style
  t.U32(DS_SETFONT | WS_POPUP | WS_CAPTION);
  t.U16(2);
  t.U16(0);
  t.U16(0);
  t.U16(100);
  t.U16(50);
  t.U16(0);  // no menu
  t.U16(0);  // default class
  t.Text(u"委托");
  t.U16(9);
  t.U16(FW_NORMAL);
  t.U16(0x8600);  // italic 0, charset GB2312
  t.Text(u"宋体");
  const struct {
    uint32_t id;
    const char16_t* cls;
    const char16_t* text;
    int x;
  } items[] = {{70000, u"DlgTestEdit", u"abc", 5}, {IDOK, u"DlgTestButton", u"确定", 60}};
  for (auto& it : items) {
    t.Align();
    t.U32(0);
    t.U32(0);
    t.U32(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    t.U16((uint16_t)it.x);
    t.U16(10);
    t.U16(30);
    t.U16(12);
    t.U32(it.id);
    t.Text(it.cls);
    t.Text(it.text);
    t.U16(0);
  }
  kr::UiScript script;
  std::string seen;
  script.Dialog([&](HWND d) {
    char buf[32];
    GetDlgItemText(d, 70000, buf, sizeof buf);
    seen = buf;
    GetDlgItemText(d, IDOK, buf, sizeof buf);
    seen += std::string("|") + buf;
    GetWindowText(d, buf, sizeof buf);
    seen += std::string("|") + buf;
    EndDialog(d, 5);
  });
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, t.Get(), nullptr, ModalProc, 0), 5);
  EXPECT_EQ(seen, "abc|确定|委托");
}

// A classic template with one control of a class nobody registered: the dialog is not
// created and leaves no window behind, unless DS_NOFAILCREATE lets it carry on.
TEST_F(DialogTest, ControlThatCannotBeCreatedFailsTheDialogUnlessAllowed) {
  auto build = [](TemplateWriter& t, DWORD extraStyle) {
    t.U32(WS_POPUP | extraStyle);
    t.U32(0);
    t.U16(2);
    for (int v : {0, 0, 80, 40}) t.U16((uint16_t)v);
    t.U16(0);
    t.U16(0);
    t.Text(u"x");  // odd length: the first item needs padding
    for (const char16_t* cls : {u"NoSuchClass", u"DlgTestEdit"}) {
      t.Align();
      t.U32(WS_CHILD | WS_VISIBLE);
      t.U32(0);
      for (int v : {1, 1, 20, 10}) t.U16((uint16_t)v);
      t.U16(cls[0] == u'N' ? 10 : 11);
      t.Text(cls);
      t.U16(0);
      t.U16(0);
    }
  };
  auto count = [] {
    int n = 0;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND, LPARAM l) { return ++*(int*)l, TRUE; }, (LPARAM)&n);
    return n;
  };
  int before = count();
  TemplateWriter strict;
  build(strict, 0);
  EXPECT_EQ(CreateDialogIndirectParam(nullptr, strict.Get(), nullptr, OrderProc, 0), nullptr);
  EXPECT_EQ(count(), before);

  TemplateWriter lenient;
  build(lenient, DS_NOFAILCREATE);
  HWND d = CreateDialogIndirectParam(nullptr, lenient.Get(), nullptr, OrderProc, 0);
  ASSERT_NE(d, nullptr);
  dialogs_.push_back(d);
  EXPECT_EQ(GetDlgItem(d, 10), nullptr);
  EXPECT_NE(GetDlgItem(d, 11), nullptr);
}

// Bordered fields come out sunken (client edge, no flat line); buttons and statics keep the
// border they asked for.
TEST_F(DialogTest, BorderedFieldsOfATemplateGetTheSunkenEdge) {
  const struct {
    const char16_t* cls;
    bool sunken;
  } items[] = {{u"Edit", true},          {u"ListBox", true},       {u"SysListView32", true},
               {u"SysTreeView32", true}, {u"RichEdit20A", true},   {u"SysDateTimePick32", true},
               {u"Static", false},       {u"Button", false}};
  TemplateWriter t;
  t.U32(WS_POPUP);
  t.U32(0);
  t.U16((uint16_t)std::size(items));
  for (int v : {0, 0, 200, 100}) t.U16((uint16_t)v);
  t.U16(0);
  t.U16(0);
  t.Text(u"b");
  uint16_t id = 100;
  for (auto& it : items) {
    t.Align();
    t.U32(WS_CHILD | WS_VISIBLE | WS_BORDER);
    t.U32(0);
    for (int v : {1, 1, 40, 12}) t.U16((uint16_t)v);
    t.U16(id++);
    t.Text(it.cls);
    t.U16(0);
    t.U16(0);
  }
  HWND d = CreateDialogIndirectParam(nullptr, t.Get(), nullptr, OrderProc, 0);
  ASSERT_NE(d, nullptr);
  dialogs_.push_back(d);
  id = 100;
  for (auto& it : items) {
    HWND c = GetDlgItem(d, id++);
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(std::string(it.cls, it.cls + std::char_traits<char16_t>::length(it.cls)));
    EXPECT_EQ((GetWindowLong(c, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0, it.sunken);
    EXPECT_EQ((GetWindowLong(c, GWL_STYLE) & WS_BORDER) != 0, !it.sunken);
  }
}

// ---- a second UI thread --------------------------------------------------------------

LRESULT CALLBACK RedPaint(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH br = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, br);
    DeleteObject(br);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST(DialogThreads, WindowOfASecondUiThreadPaintsOntoItsSurface) {
  // Make sure this thread is the display's, as the program's main thread is.
  WNDCLASS wc{};
  wc.lpfnWndProc = RedPaint;
  wc.lpszClassName = "DlgTestRed";
  RegisterClass(&wc);
  HWND mine = CreateWindow("DlgTestRed", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(mine, nullptr);
  COLORREF inside = 0, beforePaint = 0;
  HWND other = nullptr;
  std::thread t([&] {
    other = CreateWindow("DlgTestRed", "", WS_POPUP, 50, 50, 40, 30, nullptr, nullptr, nullptr, nullptr);
    HDC dc = GetDC(other);
    beforePaint = GetPixel(dc, 5, 5);
    ReleaseDC(other, dc);
    ShowWindow(other, SW_SHOW);
    UpdateWindow(other);
    dc = GetDC(other);
    inside = GetPixel(dc, 39, 29);
    ReleaseDC(other, dc);
  });
  t.join();
  EXPECT_EQ(beforePaint, RGB(0, 0, 0));  // a fresh surface is black
  EXPECT_EQ(inside, RGB(255, 0, 0));
  EXPECT_FALSE(IsWindow(other));  // gone with its thread
  DestroyWindow(mine);
}

}  // namespace

// Disabling the control that has the focus leaves the dialog without a focus but still the
// active window: its caption keeps the active colour, also after the next key arrives.
TEST_F(DialogTest, DisablingTheFocusedControlKeepsTheCaptionActive) {
  HWND d = CreateOrder();
  ASSERT_NE(d, nullptr);
  ShowWindow(d, SW_SHOW);
  PumpDialog(d);
  ASSERT_EQ(GetActiveWindow(), d);
  HWND code = GetDlgItem(d, IDC_DLG_CODE);
  ASSERT_EQ(GetFocus(), code);
  int edge = GetSystemMetrics(SM_CXDLGFRAME);
  auto caption = [&] {
    kr::display::Surface s = kr::display::Current().GetSurface(d);
    int x = edge + 2, y = edge + 2;
    if (!s.bits || x >= s.width || y >= s.height) return CLR_INVALID;
    const uint8_t* p = s.bits + y * s.stride + x * 4;
    return RGB(p[2], p[1], p[0]);
  };
  const COLORREF active = caption();
  ASSERT_EQ(active, GetSysColor(COLOR_ACTIVECAPTION));
  EnableWindow(code, FALSE);
  PumpDialog(d);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), d);
  EXPECT_EQ(caption(), active);
  Press(d, 'X');
  EXPECT_EQ(GetActiveWindow(), d);
  EXPECT_EQ(caption(), active);
}
