// ZetMessageBox: the template it builds for each type word (read back byte by byte as the
// dialog manager reads it), the box it runs from it, and the "again.ini" answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "ZetMessageBox.h"
#include "kr/uiscript.h"

namespace {

// ---- reading a template block back -------------------------------------------------------

struct Item {
  DWORD style;
  short x, y, cx, cy;
  WORD id, atom;
  std::string text;
};
// The parts of a template the tests compare. Fields that must hold a fixed value, such as the
// extended styles and the position, are checked in Parse and not kept.
struct Parsed {
  DWORD style;
  WORD count;
  short cx, cy;
  std::string caption;
  std::vector<Item> items;
  size_t end = 0;  // where the last item's last word ends
};

// Reads the block front to back. It refers to the bytes without copying them, so they must outlive
// the reader.
struct Reader {
  const std::vector<BYTE>& b;
  size_t at = 0;
  // Low byte first: the bytes 80 08 give 0x0880. Past the end it records a failure and returns 0
  // without moving, which also ends the loop in Text.
  WORD Word() {
    EXPECT_LE(at + 2, b.size()) << "read past the block";
    if (at + 2 > b.size()) return 0;
    WORD w = (WORD)(b[at] | b[at + 1] << 8);
    at += 2;
    return w;
  }
  DWORD Dword() {
    // The low word is read in a statement of its own, as the order in which the two operands of |
    // are evaluated is not fixed. 0x90C80880 is stored as 0x0880, then 0x90C8.
    DWORD lo = Word();
    return lo | (DWORD)Word() << 16;
  }
  std::string Text() {
    std::wstring w;
    for (WORD c; (c = Word()) != 0;) w.push_back((wchar_t)c);
    // Copied into WCHAR units for the conversion, which does not depend on wchar_t having the same
    // width. The result is in the ANSI code page, like the strings passed to the box.
    std::vector<WCHAR> wide(w.begin(), w.end());
    wide.push_back(0);
    char out[2048] = "";
    WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, out, sizeof out, nullptr, nullptr);
    return out;
  }
};

// Follows the layout of a DLGTEMPLATE: fixed header, menu, class, caption, then the items. The
// style the tests expect has no DS_SETFONT, so no font size or face name stands between the
// caption and the first item.
Parsed Parse(const std::vector<BYTE>& bytes) {
  Reader r{bytes};
  Parsed p{};
  p.style = r.Dword();
  EXPECT_EQ(r.Dword(), 0u) << "extended style";
  p.count = r.Word();
  EXPECT_EQ(r.Word(), 0) << "x";
  EXPECT_EQ(r.Word(), 0) << "y";
  p.cx = (short)r.Word();
  p.cy = (short)r.Word();
  EXPECT_EQ(r.Word(), 0) << "menu";
  EXPECT_EQ(r.Word(), 0) << "class";
  p.caption = r.Text();
  for (int i = 0; i < p.count; ++i) {
    // Each item starts on a DWORD boundary counted from the start of the block: offset 30 becomes
    // 33 & ~3 = 32, while 32 stays as it is.
    r.at = (r.at + 3) & ~size_t(3);
    Item it{};
    it.style = r.Dword();
    EXPECT_EQ(r.Dword(), 0u) << "item extended style";
    it.x = (short)r.Word();
    it.y = (short)r.Word();
    it.cx = (short)r.Word();
    it.cy = (short)r.Word();
    it.id = r.Word();
    // 0xFFFF says that the next word is a class atom and not the start of a class name; 0x80 is a
    // button and 0x82 a static.
    EXPECT_EQ(r.Word(), 0xFFFF) << "class by atom";
    it.atom = r.Word();
    it.text = r.Text();
    EXPECT_EQ(r.Word(), 0) << "creation data";
    p.items.push_back(it);
  }
  p.end = r.at;
  return p;
}

// Owns the GDI font. The tests declare it before the state and the template that use its handle,
// so it is deleted after them.
struct Font {
  HFONT h = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH, "宋体");
  ~Font() { DeleteObject(h); }
};

// ---- the layout of every button set -------------------------------------------------------

struct Case {
  UINT type;
  std::vector<WORD> ids;  // items in order
  WORD def;               // the default push button, which also gets the focus
  const char* check;      // the check box's text, or nullptr
};

TEST(ZetDialogTemplate, LaysOutEachTypeWordAndWritesItAsADialogTemplate) {
  // The low digit picks the buttons, with 6 and 0xF falling back to a single OK. The 0x100 steps
  // pick the default: 0x3 | 0x200 is the third of Yes, No, Cancel, hence 2. 0x10 to 0x40 put the
  // icon item 1000 in front and 0x50 does not; 0x4000 adds 300; 0x1000000 and 0x2000000 add 5555,
  // where both together give the first wording.
  const Case cases[] = {
      {0x0, {1001, 1}, 1, nullptr},
      {0x1, {1001, 1, 2}, 1, nullptr},
      {0x2, {1001, 3, 4, 5}, 3, nullptr},
      {0x3 | 0x200, {1001, 6, 7, 2}, 2, nullptr},
      {0x4 | 0x300, {1001, 6, 7}, 6, nullptr},  // a fourth button of two: the first
      {0x5 | 0x100, {1001, 4, 2}, 2, nullptr},
      {0x8, {1001, 11, 3}, 11, nullptr},
      {0x6, {1001, 1}, 1, nullptr},
      {0xF, {1001, 1}, 1, nullptr},
      {0x1 | 0x4000 | 0x100, {1001, 1, 2, 300}, 2, nullptr},
      {0x10, {1000, 1001, 1}, 1, nullptr},
      {0x20, {1000, 1001, 1}, 1, nullptr},
      {0x30, {1000, 1001, 1}, 1, nullptr},
      {0x40, {1000, 1001, 1}, 1, nullptr},
      {0x50, {1001, 1}, 1, nullptr},
      {0x1000000 | 0x4, {1001, 6, 7, 5555}, 6, "下次不再询问!"},
      {0x2000030, {1000, 1001, 1, 5555}, 1, "下次不再提示!"},
      {0x3000000, {1001, 1, 5555}, 1, "下次不再询问!"},
  };
  // Expected texts by id. The check box 5555 is absent because its wording depends on the type
  // word and comes from the case.
  const std::map<WORD, std::string> labels = {{1, "OK"},       {2, "Cancel"}, {3, "&Abort"}, {4, "&Retry"},
                                              {5, "&Ignore"},  {6, "&Yes"},   {7, "&No"},    {11, "&Continue"},
                                              {300, "&Help"},  {1000, ""},    {1001, "行情已更新"}};
  Font font;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
    ZetBoxState st;
    st.font = font.h;
    CZetDialogTemplate t("行情已更新", c.type, FALSE, &st);
    std::vector<BYTE> bytes = t.Build("提示");
    Parsed p = Parse(bytes);
    // 0x90C80880 is a visible popup with caption and system menu, DS_MODALFRAME and DS_CENTER;
    // 0x1000 in the type adds DS_SYSMODAL, the bit of value 2.
    EXPECT_EQ(p.style, (c.type & 0x1000) ? 0x90C80882u : 0x90C80880u);
    EXPECT_EQ(p.caption, "提示");
    EXPECT_EQ(p.end, bytes.size()) << "the block is exactly what is written";
    // Has to hold before the loop, which indexes p.items by the case's ids.
    ASSERT_EQ(p.items.size(), c.ids.size());
    EXPECT_EQ(st.focusId, c.def);
    for (size_t i = 0; i < c.ids.size(); ++i) {
      const Item& it = p.items[i];
      EXPECT_EQ(it.id, c.ids[i]);
      // 5555 is tested first, since it is also >= 1000. The check box and the buttons carry
      // WS_TABSTOP (0x10000), the statics do not; the last digit is the button kind: 3 an
      // automatic check box, 1 the default button, 0 a plain one.
      DWORD want = it.id == 5555 ? 0x50010003u : it.id >= 1000 ? 0x50000000u : it.id == c.def ? 0x50010001u : 0x50010000u;
      EXPECT_EQ(it.style, want) << "item " << it.id;
      EXPECT_EQ(it.atom, it.id >= 1000 && it.id != 5555 ? 0x82 : 0x80) << "item " << it.id;
      EXPECT_EQ(it.text, it.id == 5555 ? std::string(c.check) : labels.at(it.id)) << "item " << it.id;
    }
  }
}

// The pixel layout of one box, turned into dialog units of the system font.
TEST(ZetDialogTemplate, PlacesTheRowUnderTheTextAndTheIconInDialogUnits) {
  Font font;
  ZetBoxState st;
  st.font = font.h;
  const char* text = "两行\n的文字";
  CZetDialogTemplate t(text, MB_YESNOCANCEL | MB_ICONQUESTION | 0x1000000, FALSE, &st);
  Parsed p = Parse(t.Build("x"));
  // Icon, text, three buttons and the check box, in the order of the want table below.
  ASSERT_EQ(p.items.size(), 6u);

  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font.h);
  int wrap = GetSystemMetrics(SM_CXSCREEN) / 2 + 50;
  RECT m{0, 0, wrap, wrap};
  // Measures the text independently with the box's font and wrap width; DT_CALCRECT draws nothing
  // and just sets the right and bottom of m.
  DrawTextA(dc, text, -1, &m, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int iw = GetSystemMetrics(SM_CXICON), ih = GetSystemMetrics(SM_CYICON);
  LONG units = GetDialogBaseUnits();
  int bx = LOWORD(units), by = HIWORD(units);
  // Dialog units are quarters of the base width and eighths of the base height, cut to whole
  // numbers: with a base of 8 by 16, a 75 by 23 pixel button becomes 37 by 11.
  auto X = [&](int px) { return (short)(px * 4 / bx); };
  auto Y = [&](int px) { return (short)(px * 8 / by); };

  int textW = m.right + 12, textH = m.bottom + 5;
  int textBottom = 16 + textH;
  // The row goes 8 pixels under the lower of text and icon: for a measured height of 24 and a 32
  // pixel icon, max(16 + 29, 42) + 8 = 53. Buttons are 75 wide with gaps of 6, so three take 237.
  int rowTop = std::max(textBottom, ih + 10) + 8, rowW = 3 * 81 - 6;
  // The widest demand wins: text with icon, button row with margins, or the minimum of 137. If the
  // row decides, the box is 237 + 32 = 269 wide and the buttons start at 16, 97 and 178.
  int boxW = std::max({16 + textW + iw + 16, rowW + 32, 137});
  struct Want {
    WORD id;
    int x, y, cx, cy;
  } const want[] = {
      {1000, 8, 8, iw + 2, ih + 2},
      {1001, 16 + iw + 8, 16, textW, textH},
      {6, (boxW - rowW) / 2, rowTop, 75, 23},
      {7, (boxW - rowW) / 2 + 81, rowTop, 75, 23},
      {2, (boxW - rowW) / 2 + 162, rowTop, 75, 23},
      {5555, 17, rowTop + 35, 120, 16},
  };
  for (size_t i = 0; i < std::size(want); ++i) {
    const Item& it = p.items[i];
    SCOPED_TRACE(testing::Message() << "item " << it.id);
    EXPECT_EQ(it.id, want[i].id);
    EXPECT_EQ(it.x, X(want[i].x));
    EXPECT_EQ(it.y, Y(want[i].y));
    EXPECT_EQ(it.cx, X(want[i].cx));
    EXPECT_EQ(it.cy, Y(want[i].cy));
  }
  EXPECT_EQ(p.cx, X(boxW));
  // The check box starts 35 under the row's top and is 16 high, so 59 leaves 8 pixels below it.
  EXPECT_EQ(p.cy, Y(rowTop + 59));
}

// A long text wraps at half the screen plus 50 pixels (12 of margin on top).
TEST(ZetDialogTemplate, WrapsALongTextAtHalfTheScreen) {
  Font font;
  ZetBoxState st;
  st.font = font.h;
  std::string text;
  // The repeated text is far wider than the wrap limit, and the space at the end of each piece
  // offers a place to break.
  for (int i = 0; i < 60; ++i) text += "这是一段很长的说明文字 ";
  CZetDialogTemplate t(text.c_str(), MB_OK, FALSE, &st);
  Parsed p = Parse(t.Build("x"));
  LONG units = GetDialogBaseUnits();
  int wrap = GetSystemMetrics(SM_CXSCREEN) / 2 + 50;
  // Without an icon the text is item 0. The upper bound is the wrap width plus margin; the lower
  // one shows the text really fills the lines. On a 1920 pixel screen with base width 8 that means
  // above 252 and at most 511 units.
  EXPECT_LE(p.items[0].cx, (wrap + 12) * 4 / LOWORD(units));
  EXPECT_GT(p.items[0].cx, (wrap / 2) * 4 / LOWORD(units));
  EXPECT_GT(p.items[0].cy, 3 * 12 * 8 / HIWORD(units)) << "several lines";
}

// ---- running the box ----------------------------------------------------------------------

class ZetBox : public testing::Test {
 protected:
  void SetUp() override {
    ini_ = CKqFilePath::GetPath(4) + "again.ini";
    // A null key deletes the whole section, so an answer remembered by an earlier run cannot
    // suppress a box here. TearDown does the same for later tests.
    WritePrivateProfileStringA(kSection, nullptr, nullptr, ini_);
    // The log outlives a single script, and an old WinHelp line would satisfy the search in the
    // help test.
    kr::UiScript::ClearLog();
  }
  void TearDown() override { WritePrivateProfileStringA(kSection, nullptr, nullptr, ini_); }
  static constexpr const char* kSection = "ZetBoxTest";
  CString ini_;
};

TEST_F(ZetBox, ATickedCheckBoxIsAnsweredAndRememberedSoTheNextCallAsksNothing) {
  kr::UiScript script;
  HWND seen = nullptr;
  std::string check;
  script.Dialog([&](HWND dlg) {
    seen = dlg;
    char buf[64] = "";
    GetDlgItemTextA(dlg, 5555, buf, sizeof buf);
    check = buf;
    EXPECT_EQ(IsDlgButtonChecked(dlg, 5555), (UINT)BST_UNCHECKED);
    CheckDlgButton(dlg, 5555, BST_CHECKED);
    // Posted rather than sent, so the handler finishes before the command ends the box.
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  // The answer combines the button with the check box's flag: 0x2000000 | IDOK is 0x2000001.
  EXPECT_EQ(ZetMessageBox(nullptr, "已断开", "提示", 0x2000030, 0, FALSE, kSection), 0x2000001);
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(check, "下次不再提示!");
  // The key is the flag in decimal, 0x2000000 = 33554432. The default of 1 tells a stored 0 from a
  // missing key.
  EXPECT_EQ(GetPrivateProfileIntA(kSection, "33554432", 1, ini_), 0u);

  script.Dialog([](HWND dlg) { PostMessageA(dlg, WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(ZetMessageBox(nullptr, "已断开", "提示", 0x2000030, 0, FALSE, kSection), 2);
  // The second handler is still waiting because the remembered answer returned 2 without a box;
  // the next call, with the other wording, uses it up.
  EXPECT_EQ(script.Pending(), 1u) << "nothing was shown";
  // Another wording is another key; without a section nothing is looked up.
  EXPECT_EQ(ZetMessageBox(nullptr, "已断开", "提示", 0x1000030, 0, FALSE, kSection), IDOK);
  script.Dialog([](HWND dlg) { PostMessageA(dlg, WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(ZetMessageBox(nullptr, "已断开", "提示", 0x2000030, 0, FALSE, nullptr), IDOK);
}

// Where Cancel exists, the pressed button differs from IDCANCEL, so the result shows that Escape
// itself ended the box. In the other rows Escape must leave it up, and the pressed button ends it.
TEST_F(ZetBox, EscapeAndTheCloseItemCancelOnlyWhereCancelIsAllowed) {
  struct Row {
    UINT type;
    int pressed;  // pressed after Escape, should Escape leave the box up
    INT_PTR want;
  } const rows[] = {
      {MB_OK, IDOK, IDOK},         {MB_OKCANCEL, IDOK, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDIGNORE, IDIGNORE},
      {MB_YESNO, IDNO, IDNO},      {MB_YESNOCANCEL, IDNO, IDCANCEL}, {MB_RETRYCANCEL, IDRETRY, IDCANCEL},
      {0x8, IDABORT, IDABORT},     {0x6, IDOK, IDOK},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type);
    kr::UiScript script;
    UINT closeState = 0;
    script.Dialog([&](HWND dlg) {
      // Taken before Escape is tried, while the box and its system menu are sure to exist.
      closeState = GetMenuState(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_BYCOMMAND);
      MSG esc{GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
      // IsDialogMessage is what turns the Escape key into an IDCANCEL command; a message it does
      // not handle is dispatched as a normal loop would.
      if (!IsDialogMessageA(dlg, &esc)) DispatchMessageA(&esc);
      // Visibility is the test because an ended modal dialog is hidden first and destroyed once
      // its loop has finished, so its handle may still be valid here.
      if (IsWindowVisible(dlg)) PostMessageA(dlg, WM_COMMAND, r.pressed, 0);  // still up
    });
    EXPECT_EQ(ZetMessageBox(nullptr, "继续?", "提示", r.type), r.want);
    bool cancels = r.want == IDCANCEL;
    // The close item is grayed exactly in the rows where Cancel is not an answer.
    EXPECT_EQ((closeState & MF_GRAYED) != 0, !cancels);
  }
}

TEST_F(ZetBox, TheBoxIsADialogInTheBoxFontWithTheFocusOnTheDefaultButton) {
  kr::UiScript script;
  script.Dialog([](HWND dlg) {
    char cls[32] = "", cap[64] = "", text[64] = "";
    GetClassNameA(dlg, cls, sizeof cls);
    GetWindowTextA(dlg, cap, sizeof cap);
    GetDlgItemTextA(dlg, 1001, text, sizeof text);
    EXPECT_STREQ(cls, "#32770");
    EXPECT_STREQ(cap, "Host Program") << "an empty caption is the program's title";
    EXPECT_STREQ(text, "删除?");
    // MB_DEFBUTTON2 makes the second button, No, the default.
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDNO));
    for (int id : {1001, IDYES, IDNO, 300}) {
      LOGFONTA lf{};
      HFONT f = (HFONT)SendDlgItemMessageA(dlg, id, WM_GETFONT, 0, 0);
      ASSERT_TRUE(f && GetObjectA(f, sizeof lf, &lf)) << id;
      EXPECT_EQ(lf.lfHeight, -12) << id;
      EXPECT_STREQ(lf.lfFaceName, "宋体") << id;
    }
    // Help stays up and asks the help file at the context; 8 and the check box id do nothing.
    for (int id : {300, 8, 5555}) SendMessageA(dlg, WM_COMMAND, id, 0);
    // The commands above were sent, not posted, so all of them have been handled by now and the
    // box must still be up; the IDNO below ends it.
    EXPECT_TRUE(IsWindowVisible(dlg));
    PostMessageA(dlg, WM_COMMAND, IDNO, 0);
  });
  EXPECT_EQ(ZetMessageBox(nullptr, "删除?", "", MB_YESNO | MB_HELP | MB_DEFBUTTON2 | MB_ICONQUESTION, 77), IDNO);
  bool helped = false;
  // One line must hold all three parts. 77 is the help context passed to the call, and the space
  // in front keeps a number such as 177 from matching.
  for (const std::string& line : kr::UiScript::LogLines())
    if (line.find("WinHelp") != std::string::npos && line.find(".hlp") != std::string::npos &&
        line.find(" 77") != std::string::npos)
      helped = true;
  EXPECT_TRUE(helped);
}

TEST_F(ZetBox, ASystemModalStopOrExclamationBoxIsTheSystemsOwn) {
  kr::UiScript script;
  // An OK box could not give Retry or Ignore by itself, so these answers prove that the system
  // box's result is passed through unchanged. The third entry serves a dialog and fits just the
  // last call.
  script.MsgBox(IDRETRY).MsgBox(IDIGNORE).Dialog([](HWND dlg) { PostMessageA(dlg, WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(ZetMessageBox(nullptr, "出错", "提示", 0x1010), IDRETRY) << "the script's answer to the system box";
  EXPECT_EQ(ZetMessageBox(nullptr, "出错", "提示", 0x1030), IDIGNORE);
  EXPECT_EQ(ZetMessageBox(nullptr, "出错", "提示", 0x1020), IDOK) << "a question is our own box";
  // Each scripted answer was used, so two calls went to the system box and one to a dialog.
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(ZetBox, AModelessBoxKeepsItsFontUntilItIsDestroyedAndRemembersItsCheckBox) {
  INT_PTR r = ZetMessageBox(nullptr, "已连接", "提示", MB_OK | 0x1000000, 0, TRUE, kSection);
  // For a modeless box the result is the window handle, not a button.
  HWND box = (HWND)r;
  ASSERT_TRUE(IsWindow(box));
  HFONT font = (HFONT)SendDlgItemMessageA(box, 1001, WM_GETFONT, 0, 0);
  EXPECT_EQ(GetObjectType(font), (DWORD)OBJ_FONT) << "the font lives while the box is up";
  CheckDlgButton(box, 5555, BST_CHECKED);
  // Sent, so the box has handled the command and is gone when the next line looks. The font handle
  // is kept merely to ask GetObjectType, which gives 0 for a deleted object.
  SendMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(GetObjectType(font), 0u) << "and goes with it";
  EXPECT_EQ(GetPrivateProfileIntA(kSection, "16777216", 1, ini_), 0u);
  // With the answer stored under 0x1000000 = 16777216, the modeless call too returns 2 and creates
  // no window.
  EXPECT_EQ(ZetMessageBox(nullptr, "已连接", "提示", MB_OK | 0x1000000, 0, TRUE, kSection), 2);
}

}  // namespace
