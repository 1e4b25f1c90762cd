// The help control over a small compiled-help file written here: topics by name and by
// context id, the home target, the toolbar's buttons and their states, where help files
// are looked for, and the multibyte text helpers.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <fstream>
#include <string>
#include <vector>

#include "ZetHtmlCTRL.h"
#include "kr/paths.h"
#include "kr/test/chm_builder.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "kr/webpage.h"

namespace {

// The folder ends in a separator: file names are appended directly, and the tests that need the
// bare folder drop the last character.
std::string Home() { return kr::ProgramFolder(); }

// Binary mode and the string's own length keep zero bytes and line ends as they are. The temporary
// stream closes at the end of the statement, so the file is complete on return.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Context ids 100 and 200 name the two topics, which link to each other.
std::string HelpFile(const char* firstText = "first topic") {
  // The length is given because the text begins with a zero byte. "t1.htm" starts at offset 1 and
  // "t2.htm" at offset 8, and these are the offsets the context table pairs with ids 100 and 200.
  std::string strings("\0t1.htm\0t2.htm\0", 15);
  kr::test::ChmBuilder b;
  b.Add("/#IVB", kr::test::ChmBuilder::ContextTable({{100, 1}, {200, 8}}))
      .Add("/#STRINGS", strings)
      .Add("/t1.htm", std::string("<title>One</title><p>") + firstText + "</p><a href=\"t2.htm\">two</a>")
      .Add("/t2.htm", "<title>Two</title><a href=\"t1.htm\">one</a>");
  return b.Build();
}

// Gives each test a visible parent and a fresh topics.chm. The control is left for the test to
// create, since the button mask and home target are fixed at creation.
class HelpControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "help host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
    chm = Home() + "topics.chm";
    WriteFile(chm, HelpFile());
  }
  void TearDown() override {
    // The control goes before its parent, and only if the test got as far as creating it.
    if (ctl.m_hWnd) ctl.DestroyWindow();
    parent.DestroyWindow();
  }
  std::string Shown() { return kr::web::ShownText(ctl.m_hWnd); }
  // A page comes in after its navigation returns, through this thread's messages.
  static void Settle(CZetHtmlCTRL& c) {
    // The pointer is borrowed from the control and not released here. Without a browser it is
    // null, and the wait ends at once.
    auto* wb = static_cast<IWebBrowser2*>(c.GetControlUnknown());
    ASSERT_TRUE(kr::test::PumpUntil([&] {
      VARIANT_BOOL busy = VARIANT_FALSE;
      if (wb) wb->get_Busy(&busy);
      return busy == VARIANT_FALSE;
    }));
  }
  template <class Topic>
  HRESULT Go(Topic topic) {
    // The result is kept before waiting, and the wait happens after a refused topic too. Ids are
    // passed as unsigned, as in 100u, to choose the overload for context ids.
    HRESULT hr = ctl.NavigateChm(topic);
    Settle(ctl);
    return hr;
  }
  std::vector<int> Commands() {
    std::vector<int> ids;
    CToolBarCtrl* bar = ctl.GetToolBarCtrl();
    for (int i = 0; bar && i < bar->GetButtonCount(); ++i) {
      TBBUTTON b{};
      bar->GetButton(i, &b);
      ids.push_back(b.idCommand);
    }
    return ids;
  }
  CWnd parent;
  CZetHtmlCTRL ctl;
  std::string chm;
};

TEST_F(HelpControl, TopicsByNameAndByContextId) {
  ASSERT_TRUE(ctl.Create(&parent, CRect(0, 0, 500, 400), 0x1F));
  // Without a help file the two kinds of topic fail differently: a name gives "file not found", an
  // id gives "path not found".
  EXPECT_EQ(Go("t1.htm"), STG_E_FILENOTFOUND);  // no help file yet
  EXPECT_EQ(Go(100u), STG_E_PATHNOTFOUND);
  ASSERT_TRUE(ctl.SetChmFile(chm.c_str()));
  EXPECT_EQ(std::string(ctl.GetChmFile()), chm);

  EXPECT_EQ(Go("/t2.htm"), S_OK);
  EXPECT_EQ(std::string(ctl.GetLocationURL()), "its:" + chm + "::/t2.htm");
  EXPECT_EQ(Shown(), "one");
  EXPECT_EQ(Go(100u), S_OK);
  // The id leads to offset 1 of "#STRINGS" and the name there is appended as it stands, so there
  // is no slash after "::". The topic given by name above kept the slash it came with.
  EXPECT_EQ(std::string(ctl.GetLocationURL()), "its:" + chm + "::t1.htm");
  EXPECT_EQ(Shown(), "first topic\ntwo");
  EXPECT_EQ(std::string(ctl.GetLocationName()), "One");
  EXPECT_EQ(Go(200u), S_OK);
  EXPECT_EQ(Shown(), "one");

  // An unknown id navigates nowhere.
  EXPECT_EQ(Go(300u), E_FAIL);
  // Still the page that id 200 opened.
  EXPECT_EQ(std::string(ctl.GetLocationURL()), "its:" + chm + "::t2.htm");
}

TEST_F(HelpControl, AnotherHelpFileBringsItsOwnContextIds) {
  std::string other = Home() + "other.chm";
  // Same ids and topic names as in the first file, so only the address and the first paragraph can
  // show which file was read. A table kept from the old file would go unnoticed by the return
  // value.
  WriteFile(other, HelpFile("other first topic"));
  ASSERT_TRUE(ctl.Create(&parent, CRect(0, 0, 500, 400), 0));
  ASSERT_TRUE(ctl.SetChmFile(chm.c_str()));
  ASSERT_EQ(Go(100u), S_OK);
  ASSERT_TRUE(ctl.SetChmFile(other.c_str()));
  ASSERT_EQ(Go(100u), S_OK);
  EXPECT_EQ(std::string(ctl.GetLocationURL()), "its:" + other + "::t1.htm");
  EXPECT_EQ(Shown(), "other first topic\ntwo");
}

TEST_F(HelpControl, BrokenContextTablesGiveStorageErrors) {
  struct Case {
    const char* what;
    // The table starts with a four-byte length, lowest byte first. "Length cut" has two of those
    // bytes; "records cut" announces 16 bytes and has 4; the empty table is read properly but
    // holds no id 100, hence a different error.
    std::string ivb;
    bool withIvb;
    HRESULT want;
  } cases[] = {
      {"no #IVB", "", false, STG_E_FILENOTFOUND},
      {"length cut", std::string("\x10\0", 2), true, STG_E_READFAULT},
      {"records cut", std::string("\x10\0\0\0\x64\0\0\0", 8), true, STG_E_READFAULT},
      {"empty table", std::string("\0\0\0\0", 4), true, E_FAIL},
  };
  ASSERT_TRUE(ctl.Create(&parent, CRect(0, 0, 500, 400), 0));
  int n = 0;
  for (const auto& c : cases) {
    kr::test::ChmBuilder b;
    b.Add("/t1.htm", "x");
    if (c.withIvb) b.Add("/#IVB", c.ivb);
    std::string path = Home() + "broken" + std::to_string(n++) + ".chm";
    WriteFile(path, b.Build());
    // Opening succeeds even with a damaged table; the error appears only when an id is looked up.
    ASSERT_TRUE(ctl.SetChmFile(path.c_str())) << c.what;
    EXPECT_EQ(Go(100u), c.want) << c.what;
  }
}

TEST_F(HelpControl, TopicsThatDoNotFitAreRefused) {
  ASSERT_TRUE(ctl.Create(&parent, CRect(0, 0, 500, 400), 0));
  ASSERT_TRUE(ctl.SetChmFile(chm.c_str()));
  ASSERT_EQ(Go("t1.htm"), S_OK);
  std::string longTopic(600, 'x');
  EXPECT_EQ(Go(longTopic.c_str()), STG_E_PATHNOTFOUND);
  // The refused topic left the earlier page in place.
  EXPECT_EQ(std::string(ctl.GetLocationURL()), "its:" + chm + "::t1.htm");

  // A topic name in "#STRINGS" too long for the address is refused, not cut.
  std::string strings = "\0" + std::string(600, 'y') + ".htm" + std::string(1, '\0');
  kr::test::ChmBuilder b;
  b.Add("/#IVB", kr::test::ChmBuilder::ContextTable({{5, 1}})).Add("/#STRINGS", strings);
  std::string path = Home() + "long.chm";
  WriteFile(path, b.Build());
  ASSERT_TRUE(ctl.SetChmFile(path.c_str()));
  EXPECT_EQ(Go(5u), STG_E_PATHNOTFOUND);
}

TEST_F(HelpControl, ToolbarButtonsFollowTheMaskAndTheHome) {
  // Bit n of the mask stands for command 0xFF00 + n: 0x11 has bits 0 and 4 and gives 0xFF00 and
  // 0xFF04. Bit 0 also needs a home target, so 0x1F without one starts at 0xFF01.
  struct Case {
    DWORD mask;
    LPCTSTR home;
    std::vector<int> commands;
  } cases[] = {
      {0x1F, "index.htm", {0xFF00, 0xFF01, 0xFF02, 0xFF03, 0xFF04}},
      {0x1F, nullptr, {0xFF01, 0xFF02, 0xFF03, 0xFF04}},
      {0x1E, "index.htm", {0xFF01, 0xFF02, 0xFF03, 0xFF04}},
      {0x11, MAKEINTRESOURCE(100), {0xFF00, 0xFF04}},
      {0x08, nullptr, {0xFF03}},
  };
  for (const auto& c : cases) {
    CZetHtmlCTRL one;
    ASSERT_TRUE(one.Create(&parent, CRect(0, 0, 500, 400), c.mask, c.home));
    std::vector<int> ids;
    CToolBarCtrl* bar = one.GetToolBarCtrl();
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < bar->GetButtonCount(); ++i) {
      TBBUTTON b{};
      bar->GetButton(i, &b);
      ids.push_back(b.idCommand);
      // The image goes by command, not by position: 0xFF03 shows image 3 even when it is the only
      // button.
      EXPECT_EQ(b.iBitmap, b.idCommand - 0xFF00);  // each keeps its own image
      EXPECT_EQ(b.iString, 0);                     // texts hidden
    }
    EXPECT_EQ(ids, c.commands) << std::hex << c.mask;
    // The browser sits below the bar.
    CRect rc;
    one.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    CRect bar_rc;
    bar->GetWindowRect(&bar_rc);
    // The bar starts at the parent's top edge, and a gap of 2 pixels follows it.
    EXPECT_EQ(rc.top, bar_rc.Height() + 2);
    one.DestroyWindow();
  }
  CZetHtmlCTRL none;
  ASSERT_TRUE(none.Create(&parent, CRect(0, 0, 500, 400), 0));
  EXPECT_EQ(none.GetToolBarCtrl(), nullptr);
}

TEST_F(HelpControl, ReplacesAPlaceholderAndMovesWithItsBar) {
  ASSERT_NE(::CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 20, 300, 200, parent.m_hWnd,
                              (HMENU)77, nullptr, nullptr),
            nullptr);
  ASSERT_TRUE(ctl.ReplaceControl(&parent, 77, 0x1E));
  EXPECT_EQ(parent.GetDlgItem(77), nullptr);
  CRect bar, browser;
  ctl.GetToolBarCtrl()->GetWindowRect(&bar);
  parent.ScreenToClient(&bar);
  EXPECT_EQ(bar.TopLeft(), CPoint(10, 20));
  ctl.GetWindowRect(&browser);
  parent.ScreenToClient(&browser);
  // The placeholder covered 10,20 to 310,220. The bar takes its space from the top of that area,
  // and the right and bottom edges stay.
  EXPECT_EQ(browser, CRect(10, 20 + bar.Height() + 2, 310, 220));

  CRect to(50, 60, 450, 360);
  ctl.MoveWindow(&to);
  // With a bar 30 high the top would become 60 + 30 + 2 = 92. A caller that reuses the rectangle
  // gets the browser's area back, not the one it passed in.
  EXPECT_EQ(to.top, 60 + bar.Height() + 2);  // the caller's rectangle moves below the bar
  ctl.GetToolBarCtrl()->GetWindowRect(&bar);
  parent.ScreenToClient(&bar);
  EXPECT_EQ(bar.TopLeft(), CPoint(50, 60));
  ctl.GetWindowRect(&browser);
  parent.ScreenToClient(&browser);
  EXPECT_EQ(browser, to);
}

TEST_F(HelpControl, BackAndForwardEnableTheirButtons) {
  ASSERT_TRUE(ctl.Create(&parent, CRect(0, 0, 500, 400), 0x06));
  ASSERT_TRUE(ctl.SetChmFile(chm.c_str()));
  CToolBarCtrl* bar = ctl.GetToolBarCtrl();
  // The first page has no history on either side, so both buttons start disabled.
  ASSERT_EQ(Go("t1.htm"), S_OK);
  EXPECT_FALSE(bar->IsButtonEnabled(0xFF01));
  EXPECT_FALSE(bar->IsButtonEnabled(0xFF02));
  ASSERT_EQ(Go("t2.htm"), S_OK);
  EXPECT_TRUE(bar->IsButtonEnabled(0xFF01));
  EXPECT_FALSE(bar->IsButtonEnabled(0xFF02));
  // Going back only starts a navigation; address and button states are checked after it has
  // settled.
  ctl.OnCommand(0xFF01);
  Settle(ctl);
  EXPECT_EQ(std::string(ctl.GetLocationURL()), "its:" + chm + "::t1.htm");
  EXPECT_FALSE(bar->IsButtonEnabled(0xFF01));
  EXPECT_TRUE(bar->IsButtonEnabled(0xFF02));
  ctl.OnCommand(0xFF02);
  Settle(ctl);
  EXPECT_EQ(std::string(ctl.GetLocationURL()), "its:" + chm + "::t2.htm");
}

TEST_F(HelpControl, HomeGoesToItsTarget) {
  std::string page = Home() + "home.htm";
  WriteFile(page, "<p>plain home</p>");
  std::string withColon = "file://" + page;
  struct Case {
    LPCTSTR home;
    bool helpFile;
    std::string url;
  } cases[] = {
      {"t2.htm", true, "its:" + chm + "::t2.htm"},              // a topic of the help file
      {MAKEINTRESOURCE(100), true, "its:" + chm + "::t1.htm"},  // a context id
      {withColon.c_str(), true, withColon},                     // a colon: navigated to as it is
      {"", false, ""},
  };
  for (const auto& c : cases) {
    CZetHtmlCTRL one;
    ASSERT_TRUE(one.Create(&parent, CRect(0, 0, 500, 400), 0x01, c.home));
    // The help file is set after the home target was given, which works because the target is
    // resolved when the command arrives.
    if (c.helpFile) { ASSERT_TRUE(one.SetChmFile(chm.c_str())); }
    one.OnCommand(0xFF00);
    Settle(one);
    // A context id is a small number in a pointer, so printing it as a string would read from that
    // address.
    EXPECT_EQ(std::string(one.GetLocationURL()), c.url) << (IS_INTRESOURCE(c.home) ? "id" : c.home);
    one.DestroyWindow();
  }
}

TEST_F(HelpControl, CloseAsksTheParentToClose) {
  ASSERT_TRUE(ctl.Create(&parent, CRect(0, 0, 500, 400), 0x10));
  ctl.OnCommand(0xFF04);
  MSG msg;
  // The request is posted, not sent, so it waits in the queue. Removing it here keeps the parent
  // window alive for TearDown.
  ASSERT_TRUE(::PeekMessageA(&msg, parent.m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(msg.lParam, 0);
}

TEST_F(HelpControl, PrintWritesThePage) {
  ASSERT_TRUE(ctl.Create(&parent, CRect(0, 0, 500, 400), 0x08));
  ASSERT_TRUE(ctl.SetChmFile(chm.c_str()));
  ASSERT_EQ(Go(100u), S_OK);
  // An earlier print may have left a name behind, so only a changed name proves that this command
  // wrote something.
  std::string before = kr::web::LastPrintedFile();
  ctl.OnCommand(0xFF03);
  std::string pdf = kr::web::LastPrintedFile();
  EXPECT_NE(pdf, before);
  EXPECT_FALSE(pdf.empty());
}

class FindHelpFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ::CreateDirectoryA((Home() + "Help").c_str(), nullptr);
    ::CreateDirectoryA((Home() + "elsewhere").c_str(), nullptr);
  }
  // A file left over would be found by the next test's search. The folders may stay, as creating
  // them again merely fails.
  void TearDown() override {
    for (const char* f : {"hh.ini", "beside.chm", "Help/system.chm", "elsewhere/listed.chm"})
      ::DeleteFileA((Home() + f).c_str());
  }
  char out[MAX_PATH] = "";
};

TEST_F(FindHelpFile, LooksBesideTheProgramFirst) {
  WriteFile(Home() + "beside.chm", "x");
  // Folders with either kind of slash: only the last part counts.
  EXPECT_TRUE(CZetHtmlCTRL::FindChmFile("no/such\\folder/beside.chm", out));
  EXPECT_EQ(std::string(out), Home() + "beside.chm");
  WriteFile(Home() + "Help/system.chm", "x");
  EXPECT_TRUE(CZetHtmlCTRL::FindChmFile("missing\\system.chm", out));
  std::string windows = Home();
  windows.pop_back();  // the program folder stands for the Windows folder
  EXPECT_EQ(std::string(out), windows + "\\Help\\system.chm");
  EXPECT_FALSE(CZetHtmlCTRL::FindChmFile("nowhere.chm", out));
  // Longer than MAX_PATH, the size of the output buffer.
  std::string tooLong(300, 'a');
  EXPECT_FALSE(CZetHtmlCTRL::FindChmFile(tooLong.c_str(), out));
}

TEST_F(FindHelpFile, TheHhIniListAndItsPrompt) {
  std::string listed = Home() + "elsewhere/listed.chm";
  // An entry is a name and a path, optionally followed by a comma and a prompt for the user.
  WriteFile(Home() + "hh.ini",
            "[files]\nlisted.chm=" + listed + "\nbare.chm=" + Home() + "gone/bare.chm\nasked.chm=" + Home() +
                "gone/asked.chm,Insert the help disc\n");
  EXPECT_FALSE(CZetHtmlCTRL::FindChmFile("listed.chm", out));  // listed but not there yet
  WriteFile(listed, "x");
  EXPECT_TRUE(CZetHtmlCTRL::FindChmFile("listed.chm", out));
  EXPECT_EQ(std::string(out), listed);
  EXPECT_FALSE(CZetHtmlCTRL::FindChmFile("bare.chm", out));  // no prompt
  kr::UiScript script;
  // OK makes the search look again, and as the file is still missing it asks a second time; Cancel
  // ends it. The empty script afterwards proves that both boxes appeared.
  script.MsgBox(IDOK).MsgBox(IDCANCEL);
  EXPECT_FALSE(CZetHtmlCTRL::FindChmFile("asked.chm", out));  // cancelled with the file still missing
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(HelpControl, AMissingHelpFileIsReportedAndKeepsTheOldOne) {
  ASSERT_TRUE(ctl.Create(&parent, CRect(0, 0, 500, 400), 0));
  ASSERT_TRUE(ctl.SetChmFile(chm.c_str()));
  kr::UiScript script;
  // Cleared so that the log searched below holds nothing from earlier message boxes.
  kr::UiScript::ClearLog();
  script.MsgBox(IDOK);
  EXPECT_FALSE(ctl.SetChmFile("absent.chm"));
  EXPECT_EQ(script.Pending(), 0u);
  std::string log;
  for (const std::string& line : kr::UiScript::LogLines()) log += line + "\n";
  EXPECT_NE(log.find("Cannot find the \"absent.chm\" file."), std::string::npos) << log;
  EXPECT_EQ(std::string(ctl.GetChmFile()), chm);
}

TEST(HelpText, CharactersOfTheMultibyteCodePage) {
  // 0x5C ("\\") is also a trail byte: 0x81 0x5C is one character.
  const char text[] = "a\x81\x5c" "b\\c\\";
  // The 0x5C at index 2 is skipped as the second half of a character, so the first real backslash
  // is at 4 and the last at 6. This needs a code page in which 0x81 is a lead byte.
  EXPECT_EQ(CZetHtmlCTRL::StrChrA(text, '\\'), text + 4);
  EXPECT_EQ(CZetHtmlCTRL::StrRChrA(text, '\\'), text + 6);
  EXPECT_EQ(CZetHtmlCTRL::StrChrA(text, 0x815C), text + 1);
  EXPECT_EQ(CZetHtmlCTRL::StrChrA(text, 'z'), nullptr);
  EXPECT_EQ(CZetHtmlCTRL::StrRChrA("\x81\x5c", '\\'), nullptr);

  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"", "\\"}, {"C:", "C:"}, {"dir", "dir\\"}, {"dir\\", "dir\\"}, {"dir/", "dir/"},
               {"a\x81\x5c", "a\x81\x5c\\"}};
  for (const auto& c : cases) {
    char buf[MAX_PATH];
    std::strcpy(buf, c.in);
    // Works in place, so the buffer needs room for one more character. The last case ends in the
    // byte 0x5C, but that byte belongs to a two-byte character, so a backslash is still added.
    CZetHtmlCTRL::AddTrailingBackslash(buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
  char win[MAX_PATH];
  CZetHtmlCTRL::GetRegWindowsDirectory(win);
  std::string want = Home();
  want.pop_back();
  EXPECT_EQ(std::string(win), want);
}

}  // namespace
