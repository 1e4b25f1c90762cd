/*
 * Checks how a rich edit tells its parent about the mouse over link text, and that links survive
 * being streamed out and in as RTF. The parent's window procedure is swapped for one that records
 * each EN_LINK and returns an answer the test has set, which decides whether the control goes on
 * to handle the click itself. Record and answer are globals, so SetUp resets them, and a test must
 * set the event mask and the answer before it sends the mouse.
 */
#include <string>
#include <vector>

#include "ctl_test_support.h"

namespace ti = kr::ui::testinput;
using ctltest::CtlTest;

namespace {

// A copy of the ENLINK fields, since the record behind lParam is only good while the notification
// runs.
struct LinkNote {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;
};
std::vector<LinkNote> g_links;
LRESULT g_answer = 0;

// EN_LINK ends here and does not reach ctltest::ParentProc; a non-zero result tells the control
// that the parent took the message.
LRESULT CALLBACK LinkParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NOTIFY && ((NMHDR*)l)->code == EN_LINK) {
    auto* el = (ENLINK*)l;
    g_links.push_back({el->msg, el->wParam, el->lParam, el->chrg});
    return g_answer;
  }
  return ctltest::ParentProc(h, m, w, l);
}

class RichLinkTest : public CtlTest {
 protected:
  void SetUp() override {
    CtlTest::SetUp();
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)LinkParent);
    g_links.clear();
    g_answer = 0;
    // "see " then the link, then " now\r" and a second link on the next line.
    rich_ = Make("RichEdit20A", "see www.k.cn now\r\nftp.x", ES_MULTILINE, 70, 10, 10, 300, 100);
    // Ends are exclusive, and the CR LF counts as one character: "see " is 0 to 3 and the first
    // link 4 to 11, then " now" is 12 to 15, the break 16 and the second link 17 to 21.
    Link(4, 12);
    Link(17, 22);
    // Link leaves its range selected, so the caret is put back to the start.
    Select(0, 0);
  }
  void TearDown() override {
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)ctltest::ParentProc);
    CtlTest::TearDown();
  }
  void Select(LONG a, LONG b) {
    CHARRANGE cr{a, b};
    SendMessageA(rich_, EM_EXSETSEL, 0, (LPARAM)&cr);
  }
  CHARRANGE Selection() {
    CHARRANGE cr{-1, -1};
    SendMessageA(rich_, EM_EXGETSEL, 0, (LPARAM)&cr);
    return cr;
  }
  void Link(LONG a, LONG b) {
    Select(a, b);
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_LINK;
    cf.dwEffects = CFE_LINK;
    SendMessageA(rich_, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
  }
  // A client point inside the cell of character i.
  POINT Over(LONG i) {
    // The rich edit form of this message takes the point's address in wParam and the character in
    // lParam.
    POINTL p{};
    SendMessageA(rich_, EM_POSFROMCHAR, (WPARAM)&p, i);
    return POINT{p.x + 2, p.y + 3};
  }
  HWND rich_ = nullptr;
};

TEST_F(RichLinkTest, MouseMessagesOverALinkReportTheWholeRun) {
  SendMessageA(rich_, EM_SETEVENTMASK, 0, ENM_LINK);
  g_answer = 1;
  // Characters 4 and 11 are the first link's first and last; 3 and 12 lie just outside it and must
  // stay silent.
  struct Case {
    UINT msg;
    LONG at;  // character under the mouse, -1: past the end of the first line
    LONG cpMin, cpMax;  // -1: no EN_LINK
  } cases[] = {
      {WM_LBUTTONDOWN, 4, 4, 12},   {WM_LBUTTONUP, 11, 4, 12},   {WM_MOUSEMOVE, 7, 4, 12},
      {WM_RBUTTONDOWN, 8, 4, 12},   {WM_RBUTTONUP, 8, 4, 12},    {WM_LBUTTONDBLCLK, 5, 4, 12},
      {WM_LBUTTONDOWN, 19, 17, 22}, {WM_LBUTTONDOWN, 3, -1, -1}, {WM_LBUTTONDOWN, 12, -1, -1},
      {WM_LBUTTONDOWN, -1, -1, -1},
  };
  for (const Case& c : cases) {
    g_links.clear();
    POINT p = c.at >= 0 ? Over(c.at) : POINT{290, Over(0).y};
    WPARAM w = c.msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON;
    SendMessageA(rich_, c.msg, w, MAKELPARAM(p.x, p.y));
    // A press may leave the control holding the mouse capture, which would carry over into the
    // next case.
    if (GetCapture() == rich_) ReleaseCapture();
    if (c.cpMin < 0) {
      EXPECT_TRUE(g_links.empty()) << c.msg << " at " << c.at;
      continue;
    }
    ASSERT_EQ(g_links.size(), 1u) << c.msg << " at " << c.at;
    EXPECT_EQ(g_links[0].msg, c.msg);
    EXPECT_EQ(g_links[0].wParam, w);
    EXPECT_EQ(g_links[0].lParam, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(g_links[0].chrg.cpMin, c.cpMin) << c.at;
    EXPECT_EQ(g_links[0].chrg.cpMax, c.cpMax) << c.at;
  }
}

TEST_F(RichLinkTest, AClickOnALinkIsTheParentsWhenItAnswersNonZero) {
  struct Case {
    DWORD mask;
    LRESULT answer;
    bool notified, caretMoved;
  } cases[] = {
      {ENM_LINK, 1, true, false},
      {ENM_LINK, 0, true, true},
      {ENM_CHANGE | ENM_SELCHANGE, 1, false, true},  // no ENM_LINK: the click is the control's own
  };
  for (const Case& c : cases) {
    SendMessageA(rich_, EM_SETEVENTMASK, 0, (LPARAM)c.mask);
    g_answer = c.answer;
    Select(0, 0);
    g_links.clear();
    POINT at = Over(6);
    clock_.Advance(1000);  // each click a single one
    ti::Click(ti::ClientPoint(rich_, at.x, at.y));
    Pump();
    bool sawDown = false;
    for (const LinkNote& n : g_links) sawDown |= n.msg == WM_LBUTTONDOWN && n.chrg.cpMin == 4 && n.chrg.cpMax == 12;
    EXPECT_EQ(sawDown, c.notified) << c.mask << "/" << c.answer;
    if (!c.notified) {
      EXPECT_TRUE(g_links.empty());
    }
    CHARRANGE sel = Selection();
    if (c.caretMoved) {
      // The click is 2 pixels into character 6, so the caret may land on either side of it.
      EXPECT_GE(sel.cpMin, 6);
      EXPECT_LE(sel.cpMin, 7);
    } else {
      EXPECT_EQ(sel.cpMin, 0);
      EXPECT_EQ(sel.cpMax, 0);
    }
  }
  // Text typed after such a click goes where the caret was, not into the link.
  SendMessageA(rich_, EM_SETEVENTMASK, 0, ENM_LINK);
  g_answer = 1;
  Select(0, 0);
  POINT at = Over(6);
  clock_.Advance(1000);
  ti::Click(ti::ClientPoint(rich_, at.x, at.y));
  ti::Type("Z");
  Pump();
  EXPECT_EQ(Text(rich_).substr(0, 5), "Zsee ");
}

struct Buffer {
  std::string data;
  size_t readPos = 0;
};
DWORD CALLBACK Out(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
  ((Buffer*)cookie)->data.append((const char*)buf, (size_t)cb);
  *done = cb;
  return 0;
}
DWORD CALLBACK In(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
  auto* b = (Buffer*)cookie;
  // At most 5 bytes a call, so control words and escapes can be cut between calls. 12 bytes left
  // go out as 5, 5 and 2, and then 0 ends the stream.
  LONG n = (LONG)std::min<size_t>({(size_t)cb, b->data.size() - b->readPos, (size_t)5});
  memcpy(buf, b->data.data() + b->readPos, (size_t)n);
  b->readPos += (size_t)n;
  *done = n;
  return 0;
}

TEST_F(RichLinkTest, LinksSurviveTheRtfStreamWithTheFormatsAroundThem) {
  // A coloured bold word right after the first link, and a link holding RTF's own characters.
  Select(12, 16);
  CHARFORMAT2A cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_COLOR | CFM_BOLD;
  cf.crTextColor = RGB(200, 0, 0);
  cf.dwEffects = CFE_BOLD;
  SendMessageA(rich_, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
  Select(22, 22);
  SendMessageA(rich_, EM_REPLACESEL, FALSE, (LPARAM)" {a\\\"\xd6\xd0}");
  Link(23, 29);
  Buffer b;
  EDITSTREAM es{(DWORD_PTR)&b, 0, Out};
  LONG n = (LONG)SendMessageA(rich_, EM_STREAMOUT, SF_RTF, (LPARAM)&es);
  // 22 characters from SetUp and 7 added: the two high bytes form one character, beside the space,
  // the braces, the letter, the backslash and the quote.
  ASSERT_EQ(n, 29);

  HWND copy = Make("RichEdit20A", "", ES_MULTILINE, 71, 10, 150, 300, 100);
  EDITSTREAM in{(DWORD_PTR)&b, 0, In};
  ASSERT_EQ(SendMessageA(copy, EM_STREAMIN, SF_RTF, (LPARAM)&in), n) << b.data;
  EXPECT_EQ(Text(copy), Text(rich_));
  // One character at a time, so that each format read belongs to a single character and not to a
  // mixed selection.
  for (LONG i = 0; i < n; ++i) {
    CHARFORMAT2A a{}, c{};
    a.cbSize = c.cbSize = sizeof a;
    Select(i, i + 1);
    SendMessageA(rich_, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&a);
    CHARRANGE cr{i, i + 1};
    SendMessageA(copy, EM_EXSETSEL, 0, (LPARAM)&cr);
    SendMessageA(copy, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&c);
    const DWORD kept = CFE_LINK | CFE_BOLD | CFE_AUTOCOLOR;
    EXPECT_EQ(a.dwEffects & kept, c.dwEffects & kept) << i << "\n" << b.data;
    // With the automatic colour on, crTextColor is not the colour in use, so it is compared only
    // where a colour was set.
    if (!(a.dwEffects & CFE_AUTOCOLOR)) {
      EXPECT_EQ(a.crTextColor, c.crTextColor) << i;
    }
  }
}

}  // namespace
