// The edit with its own colours and character filter, and the label that blinks on its
// timer and opens only a web address when clicked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/text/Text.h"
#include "frame/links/ExternalLinks.h"
#include "kr/clock.h"
#include "kr/test/pump.h"

namespace {

std::string TextOf(CWnd& w) {
  CString s;
  w.GetWindowText(s);
  return std::string((LPCTSTR)s, (size_t)s.GetLength());
}

// Accept decides one character at a time: returning FALSE keeps it out of the edit, so only '0' to
// '9' are held back here.
class NoDigits : public CTextCharFilter {
 public:
  BOOL Accept(UINT c) override { return c < '0' || c > '9'; }
};

// The list is a static, so it outlives a single test; a test that records into it has to clear it
// first.
std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}

// Stands in for the shell call and only notes the file it was asked to open, a null one as an
// empty string. ShellExecute reports success with a value above 32, hence 33.
HINSTANCE RecordShell(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
  Opened().push_back(file ? file : "");
  return (HINSTANCE)33;
}

class TextControls : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock);
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120, nullptr, nullptr));
  }
  void TearDown() override {
    host.DestroyWindow();
    // The clock is a member of the fixture, so the process must let go of it before the fixture is
    // destroyed.
    kr::SetProcessClock(nullptr);
  }
  // The time moves first, so that listeners see the new time when told; the pump then handles what
  // they left pending before the test looks at a label.
  void Tick(int ms) {
    clock.Advance(ms);
    kr::NotifyClockListeners();
    kr::test::PumpPending();
  }
  kr::ManualClock clock;
  CWnd host;
};

TEST_F(TextControls, TheFilterKeepsOutWhatItRejects) {
  CText edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 200, 25), &host, 100));
  edit.SetCharFilter(new NoDigits);
  for (UINT c : {'a', '1', 'b', '9'}) edit.SendMessage(WM_CHAR, c, 1);
  EXPECT_EQ(TextOf(edit), "ab");
  // A null filter lifts the restriction, so the digit sent next goes in.
  edit.SetCharFilter(nullptr);
  edit.SendMessage(WM_CHAR, '7', 1);
  EXPECT_EQ(TextOf(edit), "ab7");
  // Colours come back as they were set, the old one handed back.
  EXPECT_EQ(edit.SetTextColor(RGB(200, 0, 0)), ::GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(edit.GetTextColor(), RGB(200, 0, 0));
  EXPECT_EQ(edit.SetBkColor(RGB(0, 0, 80)), ::GetSysColor(COLOR_WINDOW));
  edit.SetFontSize(20);
  // Each setter returns the value it replaces, so this call hands back the 20 set just before.
  EXPECT_EQ(edit.SetFontSize(12), 20);
  edit.SetFontName("黑体");
  EXPECT_EQ(std::string((LPCTSTR)edit.SetFontName("宋体")), "黑体");
}

TEST_F(TextControls, TheLabelBlinksOnItsTimerAndGivesItsTextBack) {
  CLabel label;
  ASSERT_TRUE(label.Create("行情提示", WS_CHILD | WS_VISIBLE, CRect(5, 40, 200, 60), &host, 101));
  label.FlashText(TRUE);
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    Tick(500);
    seen.push_back(TextOf(label));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "行情提示", "", "行情提示"}));
  // A fifth half-second ends on the blank phase, so that the stop below happens while the window
  // text is empty and the label has to restore it.
  Tick(500);
  EXPECT_EQ(TextOf(label), "");
  label.FlashText(FALSE);
  EXPECT_EQ(TextOf(label), "行情提示") << "stopped while blank, the text is back";
  Tick(1000);
  EXPECT_EQ(TextOf(label), "行情提示");
  // The background blinks by phase; the text stays.
  label.FlashBackground(TRUE);
  const BOOL before = label.IsBlinkPhase();
  Tick(500);
  EXPECT_NE(label.IsBlinkPhase(), before);
  EXPECT_EQ(TextOf(label), "行情提示");
  label.FlashBackground(FALSE);
}

TEST_F(TextControls, AClickOpensTheLabelsTextOnlyWhenItIsAWebAddress) {
  // The opener is shared by the process: the recorder keeps the test from starting a real program,
  // and the previous one goes back at the end.
  kr::quote::links::ShellOpenFn previous = kr::quote::links::SetShellOpen(&RecordShell);
  Opened().clear();
  CLabel label;
  ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, CRect(5, 70, 200, 90), &host, 102));
  label.SetLink(TRUE);
  // A static control without SS_NOTIFY lets mouse hits pass through to its parent, so link mode
  // has to switch the style on and off.
  EXPECT_TRUE(label.GetStyle() & SS_NOTIFY);
  // Two of the four texts may open: the scheme is matched without regard to case, while a bare
  // program name and a file address are ignored.
  for (const char* text : {"calc.exe", "https://example.com/a", "file:///etc/passwd", "HTTP://example.com"}) {
    label.SetText(text);
    label.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    label.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  }
  EXPECT_EQ(Opened(), (std::vector<std::string>{"https://example.com/a", "HTTP://example.com"}));
  label.SetLink(FALSE);
  EXPECT_FALSE(label.GetStyle() & SS_NOTIFY);
  kr::quote::links::SetShellOpen(previous);
}

}  // namespace
