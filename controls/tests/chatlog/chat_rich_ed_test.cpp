// The chat log: the time prefix, the trim of its oldest text, freezing, RTF saving, and
// which links reach the shell.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ChatRichEd.h"
#include "kr/clock.h"
#include "kr_test_support.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a new log that fills a borderless host window. The time prefix is switched off in
// SetUp, so that the text read back is exactly what the test appended.
class ChatLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, "log host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(log_.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 400, 300), &parent_, 100));
    log_.SetAddTime(0);
  }
  void TearDown() override {
    log_.DestroyWindow();
    parent_.DestroyWindow();
  }
  CString Text() {
    CString s;
    log_.GetTextRange(0, log_.GetTextLength(), s);
    return s;
  }
  // Reads the colour by selecting the one character at that position, so a call moves the caller's
  // selection. Appending afterwards still works, as new lines go at the end wherever the selection
  // is.
  COLORREF ColourAt(long at) {
    log_.SetSel(at, at + 1);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    log_.GetSelectionCharFormat(cf);
    return cf.crTextColor;
  }
  CWnd parent_;
  CChatRichEd log_;
};

TEST_F(ChatLogTest, TheTimeOfDayComesBeforeTheLineWhenAsked) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 16;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  t.tm_isdst = -1;
  // The wall time is given in microseconds, hence the factor. mktime reads the fields as local
  // time, with -1 above leaving daylight saving to it, so the prefix should read 09:05:07 in
  // whatever zone the test runs.
  kr::ManualClock clock(1000, (int64_t)std::mktime(&t) * 1000000);
  kr::SetProcessClock(&clock);
  log_.SetAddTime(1);
  log_.AppendText("hello", RGB(0, 0, 255));
  log_.SetAddTime(0);
  log_.SetSel(0, 3);  // the user selected something at the top: lines still go at the end
  log_.AppendText(" plain", RGB(255, 0, 0));
  // The clock is a local of this test, so the process must let go of it before the function ends.
  kr::SetProcessClock(nullptr);
  EXPECT_STREQ(Text(), "09:05:07 hello plain") << "no line break is added";
  EXPECT_EQ(ColourAt(0), RGB(0, 0, 255)) << "the prefix takes the line's colour";
  // The prefix and its space take positions 0 to 8, "hello" 9 to 13 and the next space 14, so 15
  // is the p of "plain".
  EXPECT_EQ(ColourAt(15), RGB(255, 0, 0));
}

TEST_F(ChatLogTest, PastTheLimitTheOldestFiftyThousandCharactersGo) {
  // Raises the edit control's own text limit to 1,048,576, well above the length at which the log
  // trims itself, so that the trim is what shortens the text.
  log_.SendMessage(EM_EXLIMITTEXT, 0, 1 << 20);
  // A log of lines, the way servers' texts arrive; up to the limit nothing is cut.
  std::string line(48, 'a');
  line += "\r\n";
  long before = 0;
  // Stops once the length has gone past 125,000. Each append on the way, the one that crosses the
  // mark included, must make the log longer, so nothing may be cut until the append after the
  // loop.
  while (before <= 125000) {
    log_.AppendText(line.c_str(), 0);
    long now = log_.GetTextLength();
    ASSERT_GT(now, before) << "cut too early, at " << before;
    before = now;
  }
  CString rest;
  // Taken before the cut: what lies behind the first 50,000 characters is what must be left,
  // followed by the new "b".
  log_.GetTextRange(50000, before, rest);
  log_.AppendText("b", 0);
  const CString text = Text();
  EXPECT_EQ(text.GetLength(), rest.GetLength() + 1);
  EXPECT_TRUE(text == rest + "b") << "the first 50,000 characters went, the rest stayed";
  CHARRANGE caret{};
  log_.GetSel(caret);
  // Cutting text works through a selection in an edit control; afterwards none may be left, just a
  // caret.
  EXPECT_EQ(caret.cpMin, caret.cpMax);
}

// Lines appended while the log is frozen are held back and go in on Thaw, in the order they came.
// Their own colours are not kept: the red and the blue line both come out black.
TEST_F(ChatLogTest, FrozenLinesWaitAndComeOldestFirstInBlack) {
  log_.AppendText("seen ", RGB(0, 128, 0));
  log_.Freeze();
  // This message returns the colour it replaces. Setting the same grey that is expected therefore
  // reads the background without changing it.
  EXPECT_EQ((COLORREF)log_.SendMessage(EM_SETBKGNDCOLOR, FALSE, RGB(64, 64, 64)), RGB(64, 64, 64));
  log_.AppendText("first ", RGB(255, 0, 0));
  log_.AppendText("second", RGB(0, 0, 255));
  EXPECT_STREQ(Text(), "seen ");
  log_.Thaw();
  EXPECT_STREQ(Text(), "seen first second");
  EXPECT_EQ(ColourAt(0), RGB(0, 128, 0));
  // "seen " takes positions 0 to 4 and "first " 5 to 10, so "second" starts at 11 and the line
  // appended after the thaw at 17.
  EXPECT_EQ(ColourAt(5), RGB(0, 0, 0));
  EXPECT_EQ(ColourAt(11), RGB(0, 0, 0));
  // With TRUE the message goes back to the system's window colour and returns the one in use,
  // which must already be that colour after the thaw.
  EXPECT_EQ((COLORREF)log_.SendMessage(EM_SETBKGNDCOLOR, TRUE, 0), ::GetSysColor(COLOR_WINDOW));
  log_.AppendText(" after", RGB(255, 0, 0));
  EXPECT_EQ(ColourAt(17), RGB(255, 0, 0)) << "thawed: lines go straight in again";
  log_.Clear();
  EXPECT_EQ(log_.GetTextLength(), 0);
}

// Feeds a rich edit control from a std::string, whose address is the cookie. The control calls it
// again and again; a call hands out at most cb bytes from the front, and once the string is empty
// it reports 0 bytes, which ends the stream. The string is used up by this.
DWORD CALLBACK ReadString(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
  auto* s = reinterpret_cast<std::string*>(cookie);
  LONG n = std::min<LONG>(cb, (LONG)s->size());
  std::memcpy(buf, s->data(), (size_t)n);
  // Drops what was handed out, so that the next call starts at the first unread byte; without it
  // the stream would repeat its start and not end.
  s->erase(0, (size_t)n);
  *pcb = n;
  return 0;
}

TEST_F(ChatLogTest, SavedRtfReadsBackWithItsColoursAndAFailedWriteIsReported) {
  log_.AppendText("行情 ", RGB(200, 0, 0));
  log_.AppendText("quote", RGB(0, 0, 200));
  const std::string path = kr::test::TestRoot() + "/log.rtf";
  {
    // The inner block closes the file before it is read back, so what is read is complete.
    CFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_TRUE(log_.SaveToFile(&f));
  }
  std::ifstream in(path, std::ios::binary);
  std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searching backwards from position 0 can match at the very start and nowhere else, so this asks
  // whether the file begins with the RTF header.
  ASSERT_EQ(rtf.rfind("{\\rtf", 0), 0u);

  CChatRichEd back;
  ASSERT_TRUE(back.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 200, 100), &parent_, 101));
  EDITSTREAM es{};
  es.dwCookie = (DWORD_PTR)&rtf;
  es.pfnCallback = ReadString;
  back.StreamIn(SF_RTF, es);
  CString text;
  back.GetTextRange(0, back.GetTextLength(), text);
  EXPECT_STREQ(text, "行情 quote");
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  back.SetSel(0, 1);
  back.GetSelectionCharFormat(cf);
  EXPECT_EQ(cf.crTextColor, RGB(200, 0, 0));
  // The two Chinese characters and the space take positions 0 to 2, so 4 is the u of "quote", well
  // inside the second colour.
  back.SetSel(4, 5);
  back.GetSelectionCharFormat(cf);
  EXPECT_EQ(cf.crTextColor, RGB(0, 0, 200));
  back.DestroyWindow();

  // A file that takes no writes: the save says so.
  CFile readOnly;
  // The same file opened for reading refuses the write. The save has to turn that into a FALSE
  // result and not let it pass or throw out of the call.
  ASSERT_TRUE(readOnly.Open(path.c_str(), CFile::modeRead));
  EXPECT_FALSE(log_.SaveToFile(&readOnly));
}

// What counts is the scheme at the start, in upper or lower case: http, https and mailto pass.
// File paths, other schemes, an address with no scheme and empty text are refused. The check is
// static, so it needs no window.
TEST(ChatLogLinks, OnlyWebAndMailAddressesAreOpenable) {
  struct Case {
    const char* link;
    bool open;
  } cases[] = {
      {"http://www.k.cn/n?id=1", true}, {"HTTPS://a.cn", true},     {"mailto:desk@k.cn", true},
      {"file:///etc/passwd", false},    {"/usr/bin/xterm", false},  {"C:\\tools\\run.exe", false},
      {"javascript:alert(1)", false},   {"ftp://f.cn/x", false},    {"www.k.cn", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CChatRichEd::IsOpenableLink(c.link), c.open) << c.link;
}

TEST_F(ChatLogTest, AClickOnALinkOpensItOnceAndTheButtonStaysWithTheLog) {
  // A stand-in opener on the path records what the shell is given.
  const std::string bin = kr::test::TestRoot() + "/bin", got = kr::test::TestRoot() + "/opened.txt";
  fs::create_directories(bin);
  {
    std::ofstream s(bin + "/xdg-open");
    s << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << got << "'\n";
  }
  chmod((bin + "/xdg-open").c_str(), 0755);
  // The directory goes in front of the old path, so this xdg-open is found before an installed
  // one. The change lasts for the rest of the process.
  setenv("PATH", (bin + ":" + getenv("PATH")).c_str(), 1);

  log_.AppendText("bad file:///etc/passwd good http://k.cn/a", 0);
  // Marks a range as a link by hand, so the test does not depend on the control finding addresses
  // by itself. It goes through the selection, which is why the caret is put back to 0 afterwards.
  auto link = [&](long from, long to) {
    log_.SetSel(from, to);
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_LINK;
    cf.dwEffects = CFE_LINK;
    log_.SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
  };
  // "bad " takes 0 to 3 and the 18 characters of the file address 4 to 21. The web address of 13
  // characters starts at 28 and ends before 41. The clicks at 10 and 30 fall inside these two
  // ranges.
  link(4, 22);
  link(28, 41);
  log_.SetSel(0, 0);
  // Without this bit in its event mask the rich edit control sends no link notifications, and the
  // clicks would open nothing.
  log_.SetEventMask(ENM_LINK);
  // Asks the control where the character is drawn, then sends the mouse message a few pixels into
  // it. The capture is given up after a message, so that one click does not run into the next.
  auto click = [&](long at, UINT msg) {
    POINTL p{};
    log_.SendMessage(EM_POSFROMCHAR, (WPARAM)&p, at);
    log_.SendMessage(msg, MK_LBUTTON, MAKELPARAM(p.x + 2, p.y + 3));
    if (::GetCapture() == log_.m_hWnd) ::ReleaseCapture();
  };
  click(10, WM_LBUTTONDOWN);
  click(10, WM_LBUTTONUP);
  click(30, WM_LBUTTONDOWN);
  click(30, WM_LBUTTONUP);
  CHARRANGE sel{};
  log_.GetSel(sel);
  // A click that the control handled as usual would have moved the caret to the link, so a caret
  // still at 0 shows that the log kept the clicks to itself.
  EXPECT_EQ(sel.cpMin, 0) << "the clicks were the log's, the caret stayed";
  EXPECT_EQ(sel.cpMax, 0);

  std::vector<std::string> lines;
  // The opener runs as a process of its own and may finish after the click returns, so the record
  // is polled: up to 2000 times with 5 ms between, about 10 seconds, ending with the first line
  // found.
  for (int i = 0; i < 2000 && lines.empty(); ++i) {
    std::ifstream in(got);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (lines.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(lines, std::vector<std::string>{"http://k.cn/a"});
}

}  // namespace
