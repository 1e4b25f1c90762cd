#include <string>
#include <vector>

#include "ctl_test_support.h"

namespace ti = kr::ui::testinput;
using ctltest::CtlTest;

namespace {

class EditLayoutTest : public CtlTest {
 protected:
  // The width of one half-width character in the edit's font; the font gives every Latin
  // character that width and every double-byte character twice it.
  int CharWidth(HWND e) {
    HDC dc = GetDC(e);
    HFONT f = (HFONT)SendMessageA(e, WM_GETFONT, 0, 0);
    HGDIOBJ old = SelectObject(dc, f ? f : GetStockObject(DEFAULT_GUI_FONT));
    SIZE one{}, many{}, wide{};
    GetTextExtentPoint32A(dc, "a", 1, &one);
    GetTextExtentPoint32A(dc, "abc d", 5, &many);
    GetTextExtentPoint32A(dc, "\xd6\xd0", 2, &wide);  // 中
    SelectObject(dc, old);
    ReleaseDC(e, dc);
    EXPECT_EQ(many.cx, 5 * one.cx);
    EXPECT_EQ(wide.cx, 2 * one.cx);
    return one.cx;
  }
  // An edit whose text area holds exactly `cells` half-width characters.
  HWND MakeSized(DWORD style, int cells, int id) {
    HWND e = Make("Edit", "", style, id, 10, 10, 100, 100);
    int cw = CharWidth(e);
    DWORD margins = (DWORD)SendMessageA(e, EM_GETMARGINS, 0, 0);
    int w = LOWORD(margins) + HIWORD(margins) + cells * cw;
    SetWindowPos(e, nullptr, 0, 0, w, 100, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    return e;
  }
  static std::vector<std::string> Lines(HWND e) {
    std::vector<std::string> out;
    int n = (int)SendMessageA(e, EM_GETLINECOUNT, 0, 0);
    for (int k = 0; k < n; ++k) {
      char buf[128];
      *(WORD*)buf = (WORD)(sizeof buf - 1);
      int len = (int)SendMessageA(e, EM_GETLINE, k, (LPARAM)buf);
      out.emplace_back(buf, (size_t)len);
    }
    return out;
  }
};

TEST_F(EditLayoutTest, WordWrapLineTable) {
  HWND e = MakeSized(ES_MULTILINE, 10, 201);
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"at the last space that fits", "aaa bbb ccc", {"aaa bbb ", "ccc"}},
      {"a word longer than the line", "abcdefghijklm", {"abcdefghij", "klm"}},
      {"between double-byte characters", "\xd6\xd0\xce\xc4\xd6\xd0\xce\xc4\xd6\xd0\xce\xc4",  // 中文中文中文
       {"\xd6\xd0\xce\xc4\xd6\xd0\xce\xc4\xd6\xd0", "\xce\xc4"}},
      {"after a double-byte character", "ab\xd6\xd0\xce\xc4" "cdefgh", {"ab\xd6\xd0\xce\xc4", "cdefgh"}},
      {"a double-byte character that does not fit", "aaaaaaaaa\xd6\xd0", {"aaaaaaaaa", "\xd6\xd0"}},
      {"spaces hang past the edge", "aaaaaaaaaa   bb", {"aaaaaaaaaa   ", "bb"}},
      {"wrapped and broken lines", "aaaaaaaaaaaa\r\nb\r\n", {"aaaaaaaaaa", "aa", "b", ""}},
  };
  for (const Case& c : cases) {
    SetWindowTextA(e, c.text);
    EXPECT_EQ(Lines(e), c.lines) << c.what;
    // Line starts, lengths and the line of a character, as the text lays out.
    size_t start = 0;
    const std::string text = c.text;
    for (size_t k = 0; k < c.lines.size(); ++k) {
      if (k > 0 && text.compare(start, 2, "\r\n") == 0) start += 2;
      EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, k, 0), (LRESULT)start) << c.what << " line " << k;
      EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, start, 0), (LRESULT)c.lines[k].size()) << c.what << " line " << k;
      EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, start, 0), (LRESULT)k) << c.what << " line " << k;
      if (!c.lines[k].empty()) {
        EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, start + c.lines[k].size() - 1, 0), (LRESULT)k) << c.what;
      }
      start += c.lines[k].size();
    }
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, c.lines.size(), 0), -1) << c.what;
  }

  // Wider, the same text takes fewer lines; an edit that scrolls sideways does not wrap at all.
  SetWindowTextA(e, "aaa bbb ccc ddd");
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 2);
  RECT wr;
  GetWindowRect(e, &wr);
  SetWindowPos(e, nullptr, 0, 0, wr.right - wr.left + 10 * CharWidth(e), 100, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 1);
  for (DWORD sideways : {(DWORD)ES_AUTOHSCROLL, (DWORD)WS_HSCROLL}) {
    HWND scroll = MakeSized(ES_MULTILINE | sideways, 10, 202);
    SetWindowTextA(scroll, "aaa bbb ccc ddd");
    EXPECT_EQ(SendMessageA(scroll, EM_GETLINECOUNT, 0, 0), 1) << sideways;
    DestroyWindow(scroll);
  }
}

TEST_F(EditLayoutTest, TypingWrapsAndCaretMovesOverWrappedLines) {
  HWND e = MakeSized(ES_MULTILINE, 10, 203);
  SetFocus(e);
  ti::Type("one two three \xcb\xc4\xce\xe5");  // 四五
  Pump();
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"one two ", "three \xcb\xc4\xce\xe5"}));
  // The caret keeps its column going up to the wrapped line above.
  SendMessageA(e, EM_SETSEL, 10, 10);  // after "th"
  ti::PressKey(VK_UP);
  Pump();
  DWORD a = 0, b = 0;
  SendMessageA(e, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
  EXPECT_EQ(a, 2u);
  // A click on the second half of the double-byte character lands after it, never inside.
  int cw = CharWidth(e);
  LRESULT at = SendMessageA(e, EM_POSFROMCHAR, 14, 0);
  ti::Click(ti::ClientPoint(e, (short)LOWORD(at) + 3 * cw / 2, (short)HIWORD(at) + 2));
  Pump();
  SendMessageA(e, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
  EXPECT_EQ(a, 16u);
}

// A tab moves the text on to the next tab stop, in the plain edit and the rich edit alike:
// text after tabs lines up whatever comes before, clicks and the caret agree, and the tab
// itself paints nothing.
TEST_F(EditLayoutTest, TabsMoveOnToTheNextStop) {
  for (const char* cls : {"Edit", "RichEdit20A"}) {
    SCOPED_TRACE(cls);
    HWND e = Make(cls, "a\tb\r\nabc\tb\r\n\t\tc", ES_MULTILINE | ES_AUTOHSCROLL, 206, 10, 10, 400, 80);
    Pump();
    int cw = CharWidth(e);
    const bool rich = std::string(cls) != "Edit";
    auto pos = [&](int ch) {
      if (!rich) {
        LRESULT r = SendMessageA(e, EM_POSFROMCHAR, ch, 0);
        return POINT{(short)LOWORD(r), (short)HIWORD(r)};
      }
      POINTL p{};
      SendMessageA(e, EM_POSFROMCHAR, (WPARAM)&p, ch);
      return POINT{p.x, p.y};
    };
    auto x = [&](int ch) { return (int)pos(ch).x; };
    const int left = x(0);
    const int stop = x(2) - left;  // "a\t" then b
    const bool crlf = x(5) == left;  // the rich edit keeps one break character
    const int second = crlf ? 5 : 4;
    EXPECT_GE(stop, 4 * cw);
    EXPECT_EQ(x(second + 4), left + stop) << "after \"abc\" the same stop";
    const int third = second + (crlf ? 7 : 6);
    EXPECT_EQ(x(third + 2), left + 2 * stop) << "two tabs, two stops";
    // A click just past the stop lands before the b.
    const POINT at = pos(2);
    ti::Click(ti::ClientPoint(e, at.x + 1, at.y + 2));
    Pump();
    DWORD a = 0, b = 0;
    SendMessageA(e, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    EXPECT_EQ(a, 2u);
    SendMessageA(e, EM_SETSEL, 0, 0);
    // Nothing is drawn between the a and the stop.
    UpdateWindow(e);
    HDC dc = GetDC(e);
    const COLORREF back = GetPixel(dc, left + stop - 2, at.y + 1);
    int ink = 0;
    for (int px = left + cw + 1; px < left + stop - 1; ++px)
      for (int py = at.y; py < at.y + 10; ++py) ink += GetPixel(dc, px, py) != back;
    ReleaseDC(e, dc);
    EXPECT_EQ(ink, 0);
    DestroyWindow(e);
  }
}

// Text stands a few pixels off both edges from the start; EC_USEFONTINFO gives the same, and
// an explicit margin wins.
TEST_F(EditLayoutTest, MarginsKeepTextOffTheEdges) {
  HWND e = Make("Edit", "abc", 0, 205, 10, 10, 100, 24);
  DWORD m = (DWORD)SendMessageA(e, EM_GETMARGINS, 0, 0);
  EXPECT_GE(LOWORD(m), 2);
  EXPECT_EQ(HIWORD(m), LOWORD(m));
  EXPECT_EQ((short)LOWORD(SendMessageA(e, EM_POSFROMCHAR, 0, 0)), LOWORD(m));
  SendMessageA(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 7));
  EXPECT_EQ((DWORD)SendMessageA(e, EM_GETMARGINS, 0, 0), (DWORD)MAKELONG(0, 7));
  EXPECT_EQ((short)LOWORD(SendMessageA(e, EM_POSFROMCHAR, 0, 0)), 0);
  SendMessageA(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(EC_USEFONTINFO, EC_USEFONTINFO));
  EXPECT_EQ((DWORD)SendMessageA(e, EM_GETMARGINS, 0, 0), m);
}

TEST_F(EditLayoutTest, CentredAndRightAlignedSingleLine) {
  struct Case {
    DWORD style;
    const char* text;
    int offsetCells;  // where the text starts inside the text area, in half-width cells
  } cases[] = {
      {ES_CENTER, "abcd", 3}, {ES_RIGHT, "abcd", 6}, {0, "abcd", 0},
      {ES_RIGHT, "\xd6\xd0" "ab", 6},                 // a double-byte character counts twice
      {ES_RIGHT | ES_AUTOHSCROLL, "abcdefghijkl", 0},  // too long: starts at the left
  };
  int id = 210;
  for (const Case& c : cases) {
    HWND e = MakeSized(c.style, 10, id++);
    SetWindowTextA(e, c.text);
    int cw = CharWidth(e);
    int left = LOWORD(SendMessageA(e, EM_GETMARGINS, 0, 0));
    LRESULT p0 = SendMessageA(e, EM_POSFROMCHAR, 0, 0);
    EXPECT_EQ((short)LOWORD(p0), left + c.offsetCells * cw) << c.text << " " << c.style;
    // The middle of the second character's right half is closest to the caret place after it.
    size_t second = (unsigned char)c.text[0] >= 0x81 ? 2 : 1;
    LRESULT p1 = SendMessageA(e, EM_POSFROMCHAR, second, 0);
    int x = (short)LOWORD(p1) + cw * 3 / 4;
    LRESULT hit = SendMessageA(e, EM_CHARFROMPOS, 0, MAKELPARAM(x, 4));
    EXPECT_EQ(LOWORD(hit), second + 1) << c.text << " " << c.style;
    ti::Click(ti::ClientPoint(e, x, 4));
    Pump();
    DWORD a = 0, b = 0;
    SendMessageA(e, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    EXPECT_EQ(a, second + 1) << c.text << " " << c.style;
    EXPECT_EQ(b, second + 1) << c.text << " " << c.style;
    DestroyWindow(e);
  }
}

}  // namespace
