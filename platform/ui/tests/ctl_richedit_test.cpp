#include <string>
#include <vector>

#include "ctl_test_support.h"

using ctltest::CtlTest;
using ctltest::Note;
using ctltest::Notes;

namespace {

class RichEditTest : public CtlTest {
 protected:
  HWND MakeRich(const char* text) {
    HWND r = Make("RichEdit20A", text, ES_MULTILINE, 70, 10, 10, 300, 100);
    return r;
  }
  static void Select(HWND r, LONG a, LONG b) {
    CHARRANGE cr{a, b};
    SendMessageA(r, EM_EXSETSEL, 0, (LPARAM)&cr);
  }
  static void Colour(HWND r, LONG a, LONG b, COLORREF c, bool bold) {
    Select(r, a, b);
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR | CFM_BOLD;
    cf.crTextColor = c;
    cf.dwEffects = bold ? CFE_BOLD : 0;
    SendMessageA(r, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
  }
  static CHARFORMAT2A FormatOf(HWND r, LONG a, LONG b, DWORD* mask) {
    Select(r, a, b);
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    *mask = (DWORD)SendMessageA(r, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
    return cf;
  }
};

// The style bit that makes a plain edit take digits only is another style in a rich edit:
// letters and Chinese are typed into it.
TEST_F(RichEditTest, TheScrollBarStyleLetsEveryCharacterIn) {
  HWND r = Make("RichEdit20A", "", ES_MULTILINE | ES_DISABLENOSCROLL, 71, 10, 10, 300, 100);
  for (unsigned char c : std::string("a1\xd6\xd0")) SendMessageA(r, WM_CHAR, c, 0);
  char buf[16] = {};
  GetWindowTextA(r, buf, sizeof buf);
  EXPECT_EQ(std::string(buf), "a1\xd6\xd0");
}

TEST_F(RichEditTest, PositionsCountDoubleByteCharactersAsOne) {
  HWND r = MakeRich("\xd6\xd0x\r\nab");  // 中x, ab
  EXPECT_EQ(SendMessageA(r, WM_GETTEXTLENGTH, 0, 0), 7);  // "\r\n" outside
  GETTEXTLENGTHEX gl{GTL_NUMCHARS, 936};
  EXPECT_EQ(SendMessageA(r, EM_GETTEXTLENGTHEX, (WPARAM)&gl, 0), 5);  // 中 x \r a b
  Select(r, 1, 4);
  char sel[16] = {0};
  EXPECT_EQ(SendMessageA(r, EM_GETSELTEXT, 0, (LPARAM)sel), 3);
  EXPECT_EQ(std::string(sel), "x\ra");
  EXPECT_EQ(SendMessageA(r, EM_LINEINDEX, 1, 0), 3);
  EXPECT_EQ(SendMessageA(r, EM_EXLINEFROMCHAR, 0, 4), 1);
  FINDTEXTEXA ft{{0, -1}, "AB", {0, 0}};
  EXPECT_EQ(SendMessageA(r, EM_FINDTEXTEX, FR_DOWN, (LPARAM)&ft), 3);
  EXPECT_EQ(ft.chrgText.cpMax, 5);
  FINDTEXTEXA cased{{0, -1}, "AB", {0, 0}};
  EXPECT_EQ(SendMessageA(r, EM_FINDTEXTEX, FR_DOWN | FR_MATCHCASE, (LPARAM)&cased), -1);
  FINDTEXTEXA back{{5, 0}, "\xd6\xd0", {0, 0}};
  EXPECT_EQ(SendMessageA(r, EM_FINDTEXTEX, 0, (LPARAM)&back), 0);
}

// The character index is kept across edits: after any mix of double-byte and single-byte
// insertions and removals a position still names the same character as a count from the
// start would.
TEST_F(RichEditTest, PositionsStayRightAcrossEditsOfLongMixedText) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += (i % 3 == 0) ? "\xd6\xd0" : (i % 7 == 0) ? "\r" : "ab";
  HWND r = MakeRich(text.c_str());
  // The reference: the control's own text, counted from the start.
  auto byteOf = [&](LONG cp) {
    char buf[4096] = {0};
    GetWindowTextA(r, buf, sizeof buf);  // line breaks as "\r\n", one position each
    std::string t = buf;
    size_t b = 0;
    for (LONG n = 0; n < cp && b < t.size(); ++n)
      b += (t[b] == '\r' || (unsigned char)t[b] >= 0x81) && b + 1 < t.size() ? 2 : 1;
    return t.substr(b, 2);
  };
  unsigned seed = 7;
  auto next = [&](unsigned m) { return (seed = seed * 1103515245u + 12345u) % m; };
  const char* pieces[] = {"\xd6\xd0", "x", "\xce\xc4y", "", "\r"};
  for (int step = 0; step < 200; ++step) {
    GETTEXTLENGTHEX gl{GTL_NUMCHARS, 936};
    const LONG n = (LONG)SendMessageA(r, EM_GETTEXTLENGTHEX, (WPARAM)&gl, 0);
    const LONG a = (LONG)next((unsigned)n + 1), b = std::min<LONG>(n, a + (LONG)next(3));
    Select(r, a, b);
    SendMessageA(r, EM_REPLACESEL, FALSE, (LPARAM)pieces[next(5)]);
    const LONG probe = (LONG)next((unsigned)std::max<LONG>(1, n));
    Select(r, probe, probe + 1);
    char sel[8] = {0};
    SendMessageA(r, EM_GETSELTEXT, 0, (LPARAM)sel);
    ASSERT_EQ(std::string(sel), byteOf(probe).substr(0, strlen(sel))) << "step " << step;
  }
}

// Formats and line starts follow edits made here and there: after a mix of colourings,
// insertions and removals at places before and after each other, each character keeps the
// colour it had (an inserted one the colour of the one before it) and every line starts
// where a count of the breaks says.
TEST_F(RichEditTest, FormatsAndLineStartsFollowEditsHereAndThere) {
  const char* pieces[] = {"\xd6\xd0", "x", "\xce\xc4y", "", "\r", "a\rb"};
  std::vector<std::string> chars;  // the model: one entry a character
  std::vector<long long> colours;  // -1 the automatic colour
  std::string text;
  for (int i = 0; i < 400; ++i) {
    chars.push_back(i % 5 == 0 ? "\xd6\xd0" : i % 11 == 0 ? "\r" : "q");
    colours.push_back(-1);
    text += chars.back();
  }
  HWND r = Make("RichEdit20A", text.c_str(), ES_MULTILINE | ES_AUTOHSCROLL | WS_HSCROLL, 70, 10, 10, 300, 100);
  auto split = [](const std::string& p) {
    std::vector<std::string> out;
    for (size_t b = 0; b < p.size();) {
      const size_t n = (unsigned char)p[b] >= 0x81 && b + 1 < p.size() ? 2 : 1;
      out.push_back(p.substr(b, n));
      b += n;
    }
    return out;
  };
  unsigned seed = 11;
  auto next = [&](unsigned m) { return (seed = seed * 1103515245u + 12345u) % m; };
  for (int step = 0; step < 300; ++step) {
    const LONG n = (LONG)chars.size();
    const LONG a = (LONG)next((unsigned)n + 1), b = std::min<LONG>(n, a + (LONG)next(6));
    if (next(2) == 0 && b > a) {
      const COLORREF c = RGB(next(256), next(256), next(256));
      Colour(r, a, b, c, false);
      for (LONG i = a; i < b; ++i) colours[(size_t)i] = c;
    } else {
      const char* piece = pieces[next(6)];
      Select(r, a, b);
      SendMessageA(r, EM_REPLACESEL, FALSE, (LPARAM)piece);
      const long long inherited = a > 0 ? colours[(size_t)a - 1] : n > 0 ? colours[0] : -1;
      chars.erase(chars.begin() + a, chars.begin() + b);
      colours.erase(colours.begin() + a, colours.begin() + b);
      const std::vector<std::string> in = split(piece);
      chars.insert(chars.begin() + a, in.begin(), in.end());
      colours.insert(colours.begin() + a, in.size(), inherited);
    }
    for (int k = 0; k < 4 && !chars.empty(); ++k) {
      const LONG probe = (LONG)next((unsigned)chars.size());
      DWORD mask = 0;
      const CHARFORMAT2A cf = FormatOf(r, probe, probe + 1, &mask);
      if (colours[(size_t)probe] < 0) {
        ASSERT_TRUE(cf.dwEffects & CFE_AUTOCOLOR) << "step " << step << " at " << probe;
      } else {
        ASSERT_FALSE(cf.dwEffects & CFE_AUTOCOLOR) << "step " << step << " at " << probe;
        ASSERT_EQ(cf.crTextColor, (COLORREF)colours[(size_t)probe]) << "step " << step << " at " << probe;
      }
    }
    std::vector<LONG> starts{0};
    for (size_t i = 0; i < chars.size(); ++i)
      if (chars[i] == "\r") starts.push_back((LONG)i + 1);
    ASSERT_EQ(SendMessageA(r, EM_GETLINECOUNT, 0, 0), (LRESULT)starts.size()) << "step " << step;
    const size_t line = next((unsigned)starts.size());
    ASSERT_EQ(SendMessageA(r, EM_LINEINDEX, line, 0), starts[line]) << "step " << step;
    ASSERT_EQ(SendMessageA(r, EM_EXLINEFROMCHAR, 0, starts[line]), (LRESULT)line) << "step " << step;
  }
}

// Tab stops of PFM_TABSTOPS place the text after a tab; past the last stop the default
// stops go on; EM_GETPARAFORMAT gives the stops back.
TEST_F(RichEditTest, TabStopsPlaceTheTextAfterATab) {
  HWND r = Make("RichEdit20A", "a\tb\tc\td", ES_MULTILINE | ES_AUTOHSCROLL | WS_HSCROLL, 70, 10, 10, 600, 100);
  auto xOf = [&](LONG cp) {
    POINTL pt{0, 0};
    SendMessageA(r, EM_POSFROMCHAR, (WPARAM)&pt, cp);
    return (int)pt.x;
  };
  const int origin = xOf(0);
  const int defaultB = xOf(2);
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_TABSTOPS;
  pf.cTabCount = 2;
  pf.rgxTabs[0] = 1440;      // one inch: 96 pixels
  pf.rgxTabs[1] = 1440 * 2;
  EXPECT_TRUE(SendMessageA(r, EM_SETPARAFORMAT, 0, (LPARAM)&pf));
  EXPECT_EQ(xOf(2) - origin, 96);
  EXPECT_EQ(xOf(4) - origin, 192);
  EXPECT_GT(xOf(6), xOf(4));  // past the last stop: the default stops
  EXPECT_NE(defaultB, xOf(2));
  PARAFORMAT back{};
  back.cbSize = sizeof back;
  EXPECT_EQ(SendMessageA(r, EM_GETPARAFORMAT, 0, (LPARAM)&back) & PFM_TABSTOPS, (LRESULT)PFM_TABSTOPS);
  EXPECT_EQ(back.cTabCount, 2);
  EXPECT_EQ(back.rgxTabs[1], 2880);
}

TEST_F(RichEditTest, CharFormatsApplyToRangesAndReportMixedRanges) {
  HWND r = MakeRich("if x>1 then");
  Colour(r, 0, 2, RGB(0, 0, 255), true);
  Colour(r, 7, 11, RGB(0, 0, 255), true);
  struct Case {
    LONG a, b;
    bool colourUniform, boldUniform;
    COLORREF colour;
    bool bold;
  } cases[] = {
      {0, 2, true, true, RGB(0, 0, 255), true},
      {3, 6, true, true, 0, false},
      {7, 11, true, true, RGB(0, 0, 255), true},
      {1, 4, false, false, RGB(0, 0, 255), true},  // mixed: the first character's values
  };
  for (const Case& c : cases) {
    DWORD mask = 0;
    CHARFORMAT2A cf = FormatOf(r, c.a, c.b, &mask);
    EXPECT_EQ((mask & CFM_COLOR) != 0, c.colourUniform) << c.a;
    EXPECT_EQ((mask & CFM_BOLD) != 0, c.boldUniform) << c.a;
    if (c.colourUniform && c.a != 3) {
      EXPECT_EQ(cf.crTextColor, c.colour) << c.a;
    }
    if (c.a == 3) {
      EXPECT_TRUE(cf.dwEffects & CFE_AUTOCOLOR);
    }
    EXPECT_EQ((cf.dwEffects & CFE_BOLD) != 0, c.bold) << c.a;
  }
  // Text typed after a coloured word takes its format.
  Select(r, 2, 2);
  SendMessageA(r, EM_REPLACESEL, TRUE, (LPARAM)"f");
  DWORD mask = 0;
  CHARFORMAT2A cf = FormatOf(r, 2, 3, &mask);
  EXPECT_EQ(cf.crTextColor, RGB(0, 0, 255));
}

TEST_F(RichEditTest, ProtectedTextAsksTheParentAndARefusalKeepsTheText) {
  HWND r = MakeRich("abcdef");
  SendMessageA(r, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_PROTECTED | ENM_SELCHANGE);
  Select(r, 2, 4);
  CHARFORMAT2A cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_PROTECTED;
  cf.dwEffects = CFE_PROTECTED;
  SendMessageA(r, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);

  Notes().clear();
  ctltest::NotifyAnswer() = 1;
  Select(r, 3, 3);
  SendMessageA(r, WM_CHAR, 'X', 0);
  SendMessageA(r, EM_REPLACESEL, FALSE, (LPARAM)"Y");
  EXPECT_EQ(Text(r), "abcdef");
  size_t asked = 0;
  for (const Note& n : Notes()) asked += n.lParam == (int)EN_PROTECTED;
  EXPECT_EQ(asked, 2u);
  // Outside the protected range nothing is asked and the edit goes ahead.
  Notes().clear();
  Select(r, 5, 5);
  SendMessageA(r, WM_CHAR, 'X', 0);
  EXPECT_EQ(Text(r), "abcdeXf");
  for (const Note& n : Notes()) EXPECT_NE(n.lParam, (int)EN_PROTECTED);
  EXPECT_NE(std::find(Notes().begin(), Notes().end(), Note{WM_COMMAND, 70, EN_CHANGE}), Notes().end());
  // An allowed change to protected text goes ahead.
  ctltest::NotifyAnswer() = 0;
  Select(r, 2, 4);
  SendMessageA(r, EM_REPLACESEL, TRUE, (LPARAM)"--");
  EXPECT_EQ(Text(r), "ab--eXf");
}

struct Buffer {
  std::string data;
  size_t readPos = 0;
};
DWORD CALLBACK Out(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
  auto* b = (Buffer*)cookie;
  b->data.append((const char*)buf, (size_t)cb);
  *done = cb;
  return 0;
}
DWORD CALLBACK In(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
  auto* b = (Buffer*)cookie;
  // Small pieces, so a control word or a \'hh escape may be split between reads.
  LONG n = (LONG)std::min<size_t>({(size_t)cb, b->data.size() - b->readPos, (size_t)7});
  memcpy(buf, b->data.data() + b->readPos, (size_t)n);
  b->readPos += (size_t)n;
  *done = n;
  return 0;
}

TEST_F(RichEditTest, StreamOutThenInKeepsTextColoursAndBold) {
  HWND r = MakeRich("{ \xd7\xa2 } MA(C,5)\r\nx");  // { 注 } MA(C,5) / x
  Colour(r, 0, 5, RGB(0, 128, 0), false);
  Colour(r, 6, 8, RGB(255, 0, 0), true);
  Buffer b;
  EDITSTREAM es{(DWORD_PTR)&b, 0, Out};
  EXPECT_EQ(SendMessageA(r, EM_STREAMOUT, SF_RTF, (LPARAM)&es), 15);

  HWND copy = Make("RichEdit20A", "", ES_MULTILINE, 71, 10, 150, 300, 100);
  EDITSTREAM in{(DWORD_PTR)&b, 0, In};
  EXPECT_EQ(SendMessageA(copy, EM_STREAMIN, SF_RTF, (LPARAM)&in), 15);
  EXPECT_EQ(Text(copy), Text(r));
  for (LONG i = 0; i < 15; ++i) {
    DWORD m1 = 0, m2 = 0;
    CHARFORMAT2A a = FormatOf(r, i, i + 1, &m1), c = FormatOf(copy, i, i + 1, &m2);
    EXPECT_EQ(a.dwEffects & (CFE_BOLD | CFE_AUTOCOLOR), c.dwEffects & (CFE_BOLD | CFE_AUTOCOLOR)) << i;
    if (!(a.dwEffects & CFE_AUTOCOLOR)) {
      EXPECT_EQ(a.crTextColor, c.crTextColor) << i;
    }
  }
  // Plain text streams as it stands; garbage that is no RTF is refused and keeps the text.
  Buffer plain{"new\r\ntext", 0};
  EDITSTREAM pin{(DWORD_PTR)&plain, 0, In};
  SendMessageA(copy, EM_STREAMIN, SF_TEXT, (LPARAM)&pin);
  EXPECT_EQ(Text(copy), "new\r\ntext");
  Buffer junk{"\x01\x02{\\rt", 0};
  EDITSTREAM jin{(DWORD_PTR)&junk, 0, In};
  EXPECT_EQ(SendMessageA(copy, EM_STREAMIN, SF_RTF, (LPARAM)&jin), 0);
  EXPECT_EQ(Text(copy), "new\r\ntext");
  // A truncated RTF stream still loads what it has without reading past its end.
  Buffer cut{b.data.substr(0, b.data.size() / 2), 0};
  EDITSTREAM cin{(DWORD_PTR)&cut, 0, In};
  SendMessageA(copy, EM_STREAMIN, SF_RTF, (LPARAM)&cin);
  EXPECT_LT(Text(copy).size(), Text(r).size());
}

DWORD CALLBACK Endless(DWORD_PTR, LPBYTE buf, LONG cb, LONG* done) {
  memset(buf, 'a', (size_t)cb);
  *done = cb;
  return 0;
}

TEST_F(RichEditTest, StreamPastTheLimitIsRefusedAndKeepsTheText) {
  HWND r = MakeRich("kept");
  EDITSTREAM es{0, 0, Endless};
  EXPECT_EQ(SendMessageA(r, EM_STREAMIN, SF_TEXT, (LPARAM)&es), 0);
  EXPECT_NE(es.dwError, 0u);
  EXPECT_EQ(Text(r), "kept");
}

}  // namespace

namespace {
// Lines break at words while WBF_WORDBREAK is set, else wherever the width runs out; each
// change answers the options before it.
TEST_F(RichEditTest, WordWrapModeChoosesWhereLongLinesBreak) {
  const std::string text = std::string(10, 'a') + " " + std::string(80, 'b');
  HWND r = MakeRich(text.c_str());
  EXPECT_EQ(SendMessageA(r, EM_GETWORDWRAPMODE, 0, 0), WBF_WORDBREAK);
  EXPECT_EQ(SendMessageA(r, EM_LINEINDEX, 1, 0), 11) << "the long word starts the second line";
  EXPECT_EQ(SendMessageA(r, EM_SETWORDWRAPMODE, WBF_OVERFLOW, 0), WBF_WORDBREAK);
  const LRESULT cut = SendMessageA(r, EM_LINEINDEX, 1, 0);
  EXPECT_GT(cut, 11) << "the first line fills up to the edge";
  EXPECT_EQ(SendMessageA(r, EM_GETWORDWRAPMODE, 0, 0), WBF_OVERFLOW);
  EXPECT_EQ(SendMessageA(r, EM_SETWORDWRAPMODE, WBF_WORDBREAK | WBF_LEVEL1, 0), WBF_OVERFLOW);
  EXPECT_EQ(SendMessageA(r, EM_LINEINDEX, 1, 0), 11);
}
}  // namespace
