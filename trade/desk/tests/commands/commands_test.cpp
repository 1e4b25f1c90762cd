// The frame's commands that need no server: the not-logged-in answers, the signing state,
// the address templates and the sign flow's empty password.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "dialogs/DialogReport.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "kr/webpage.h"

#include <fstream>

namespace {

// Runs the frame's commands with scripted answers to their dialogs. Each dialog adds its caption
// and text to shown in the order of opening, so a test clears shown, sends a command and compares
// the list.
class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dealboard::test::OpenUserStore();
    // Queued ahead of time because one command can open several boxes in turn; the sign flow below
    // goes through three.
    for (int i = 0; i < 16; ++i)
      script.Dialog([this](HWND d) {
        char buf[512] = {};
        ::GetWindowTextA(d, buf, sizeof buf);
        std::string caption = buf;
        buf[0] = 0;
        // Control 1032 marks the login dialog, which is only noted and gets no OK from here.
        if (::GetDlgItem(d, 1032)) {
          shown.push_back(caption + "|login");
          return;
        }
        // This one is noted as input, without reading a text from it, and confirmed with its field
        // empty.
        if (caption == "请输入资金密码") {
          shown.push_back(caption + "|input");
          ::SendMessage(d, WM_COMMAND, IDOK, 0);  // nothing typed
          return;
        }
        ::GetDlgItemTextA(d, 1051, buf, sizeof buf);
        shown.push_back(caption + "|" + buf);
        ::SendMessage(d, WM_COMMAND, IDOK, 0);
      });
    frame = dealboard::test::MakeFrame();
    ASSERT_NE(frame, nullptr);
    // Kept apart from the frame pointer, so that TearDown can ask whether the window still exists
    // without touching the object.
    hwnd = frame->m_hWnd;
    // Whatever the frame opened while starting is no part of a test's list.
    shown.clear();
  }
  void TearDown() override {
    if (::IsWindow(hwnd)) ::SendMessage(hwnd, WM_CLOSE, 0, 0);
    // Messages left by the close are handled before the login state is reset, so that nothing runs
    // over into the next test.
    kr::test::PumpPending();
    AppContext::SetLoginState(0);
  }
  void Command(UINT id) {
    ::SendMessage(hwnd, WM_COMMAND, id, 0);
    // Handles what the command has posted, so that boxes opened that way are in shown on return.
    kr::test::PumpPending();
  }
  void SetSignStatus(const char* value) {
    exchg::ActUserInfo info;
    info.set_field1(1);
    // Keys and values are parallel lists: the value added next belongs to this key.
    info.add_keys("signstatus");
    info.add_values(value);
    dealboard::CTradeDataCache::Instance().SetUserInfo(info);
  }
  kr::UiScript script;
  std::vector<std::string> shown;
  CMainFrame* frame = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(CommandsTest, LoggedOutCommandsAlertThenLogInExceptTheReport) {
  const struct {
    UINT id;
    const char* caption;
  } rows[] = {{2125, "密码修改"}, {2127, "账号签约"}, {2128, "出入金管理"}, {2130, "软件锁定"}, {2138, "综合业务"}};
  for (const auto& r : rows) {
    shown.clear();
    Command(r.id);
    // Two entries are needed before the indexes below may be used: the alert, then the login
    // dialog.
    ASSERT_EQ(shown.size(), 2u) << r.id;
    EXPECT_EQ(shown[0], std::string(r.caption) + "|您还没有登录交易终端，请先登录");
    EXPECT_EQ(shown[1], "系统登录|login");
  }
  shown.clear();
  // The report command stops after its alert, so the list has one entry and no login.
  Command(2134);
  EXPECT_EQ(shown, (std::vector<std::string>{"账户报表|您还没有登录交易终端，请先登录"}));
}

TEST_F(CommandsTest, OnlyExactlyOneIsSignedAndAnEmptyFundPasswordSendsNothing) {
  // In this state the commands get past the alert about not being logged in.
  AppContext::SetLoginState(2);
  // The trailing blank shows that the status is compared whole, without trimming.
  SetSignStatus("1 ");
  Command(2128);
  EXPECT_EQ(shown, (std::vector<std::string>{"出入金管理|您的账户尚未签约，请先签约"})) << "\"1 \" is not signed";
  shown.clear();
  Command(2127);
  // The script confirms each box: the question whether to sign, the password left empty, then the
  // refusal, after which the flow ends.
  EXPECT_EQ(shown, (std::vector<std::string>{"签约解约|您的账户尚未签约，现在就去签约？", "请输入资金密码|input",
                                             "用户签约|密码不能为空"}));
  shown.clear();
  SetSignStatus("1");
  // The same command now asks about ending the contract. Only its first box is checked, as the
  // rest of that flow is not the point here.
  Command(2127);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], "签约解约|您的账户已签约，确定要解约吗？");
}

TEST(AddressTemplate, NameAccountAndToken) {
  // The name stands twice in the template, and both places must be filled.
  EXPECT_EQ(FillAddressTemplate("http://h/in?u=$USERNAME$&id=$USERID$&u2=$USERNAME$", "abc", 42, ""),
            "http://h/in?u=abc&id=42&u2=abc");
  EXPECT_EQ(FillAddressTemplate("https://h/x?t=$TOKEN$", "abc", 4000000000u, "tk"), "https://h/x?t=tk");
  // The account 4000000000 is above the largest signed 32-bit number, so it would come out
  // negative if it were printed as signed.
  EXPECT_EQ(FillAddressTemplate("http://h/$USERID$", "", 4000000000u, ""), "http://h/4000000000");
  EXPECT_NE(OpenUrl("file:///etc/passwd"), 0) << "only web addresses are opened";
  EXPECT_NE(OpenUrl("calc.exe"), 0);
}

}  // namespace

namespace {

TEST(ReportAddress, DatesAccountAndRandomAndThePeriods) {
  struct tm t {};
  // The year counts from 1900 and the month from 0, so this is 31 January 2025.
  t.tm_year = 125;
  t.tm_mon = 0;
  t.tm_mday = 31;
  // Noon leaves room on both sides, so an hour's shift of the clock cannot move the start to
  // another date.
  t.tm_hour = 12;
  t.tm_isdst = -1;
  const time_t now = mktime(&t);
  // Period 2 goes back 30 days, from 31 January to 1 January. The last argument fills $RAND$,
  // which makes the address predictable.
  EXPECT_EQ(ReportAddress("http://h/r?a=$ACCOUNT$&f=$FROM$&t=$TO$&r=$RAND$", 42, CDialogReport::PeriodStart(2, now),
                          now, 7),
            "http://h/r?a=42&f=20250101&t=20250131&r=7")
      << "一月 is 30 days";
  EXPECT_EQ(CDialogReport::PeriodStart(0, now), now);
  // One week in seconds: 7 times 86400.
  EXPECT_EQ(CDialogReport::PeriodStart(1, now), now - 604800);
}

TEST_F(CommandsTest, TheReportOpensOnceAndShowsAgainAfterItsClose) {
  AppContext::SetLoginState(2);
  // The program folder's first page, as installed.
  {
    std::ifstream in(KR_DEALBOARD_TDATA "/nofity.html", std::ios::binary);
    std::ofstream out((LPCSTR)(GetAppDir(1) + "nofity.html"), std::ios::binary);
    out << in.rdbuf();
  }
  {
    // Creating the dialog directly tells a broken template from a failing command. It is destroyed
    // before the search by title, which could otherwise find this window.
    CDialogReport probe;
    EXPECT_TRUE(probe.Create(IDD_REPORT, nullptr)) << "the template makes a window";
    probe.DestroyWindow();
  }
  Command(2134);
  HWND report = ::FindWindowA(nullptr, "账户报表");
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(::IsWindowVisible(report));
  char buf[32] = {};
  ::GetDlgItemTextA(report, 1102, buf, sizeof buf);
  EXPECT_STREQ(buf, "一周");
  ::SendMessage(report, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(::IsWindowVisible(report)) << "closing only hides it";
  Command(2134);
  // The same handle shows that the window was kept and shown again, not built anew.
  EXPECT_EQ(::FindWindowA(nullptr, "账户报表"), report);
  EXPECT_TRUE(::IsWindowVisible(report));
  // No report address configured: told, nothing opened.
  shown.clear();
  ::SendMessage(report, WM_COMMAND, 1058, 0);
  kr::test::PumpPending();
  EXPECT_EQ(shown, (std::vector<std::string>{"报表查询|报表配置文件读取出错"}));

  // The statement is shown in the window's own view, over the first page.
  HWND view = ::GetDlgItem(report, 1111);
  ASSERT_NE(view, nullptr);
  // A page comes in after its navigation returns, read on a worker.
  EXPECT_TRUE(kr::test::PumpUntil([&] { return kr::web::ShownText(view).find("然后点击“查询”") != std::string::npos; }))
      << kr::web::ShownText(view);
  // The sizes before are taken so that only the growth is compared, whatever size the template
  // gives.
  CRect rv;
  ::GetWindowRect(view, &rv);
  CRect rr;
  ::GetWindowRect(report, &rr);
  ::SetWindowPos(report, nullptr, 0, 0, rr.Width() + 100, rr.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
  CRect grown;
  ::GetWindowRect(view, &grown);
  EXPECT_EQ(grown.Size(), CSize(rv.Width() + 100, rv.Height() + 60)) << "the view grows with the window";
  {
    std::ofstream out((LPCSTR)(GetAppDir(1) + "statement.html"), std::ios::binary);
    out << "<html><body><p>对账单 demo</p></body></html>";
  }
  dealboard::CTradeDataCache::Instance().account.set_account_id(77);
  ASSERT_TRUE(dealboard::ConfigStore().Open((LPCSTR)(GetAppDir(0) + "tConfig.db")));
  // The account goes behind the #, so the address still names the same file once 77 is filled in.
  dealboard::ConfigStore().SetValue(dealboard::PROFILE_CFG, "report", "url",
                                    (LPCSTR)("file://" + GetAppDir(1) + "statement.html#a=$ACCOUNT$"));
  ::SendMessage(report, WM_COMMAND, 1058, 0);
  // The page comes in from the control's worker: wait for it.
  EXPECT_TRUE(kr::test::PumpUntil([&] { return kr::web::ShownText(view).find("对账单 demo") != std::string::npos; }))
      << kr::web::ShownText(view);
  ::SendMessage(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  // The configuration store is shared by the whole test program, so the address is emptied again
  // for the tests that follow.
  dealboard::ConfigStore().SetValue(dealboard::PROFILE_CFG, "report", "url", "");
}

TEST_F(CommandsTest, TheSigninViewShowsTheAccountAndTheCard) {
  exchg::ActUserInfo info;
  info.set_field1(1);
  info.add_keys("cardno");
  info.add_values("6222000011112222");
  dealboard::CTradeDataCache::Instance().SetUserInfo(info);
  dealboard::CTradeDataCache::Instance().account.set_account_id(77);
  CDialogSignin dlg(frame);
  // Create makes the dialog without a modal loop, so its controls can be read right away and no
  // script has to answer it.
  ASSERT_TRUE(dlg.Create(IDD_SIGNIN, frame));
  char buf[64] = {};
  ::GetDlgItemTextA(dlg.m_hWnd, 1083, buf, sizeof buf);
  EXPECT_STREQ(buf, "77");
  ::GetDlgItemTextA(dlg.m_hWnd, 1049, buf, sizeof buf);
  // The card number is looked up by its key, cardno, in the user info set above.
  EXPECT_STREQ(buf, "6222000011112222");
  dlg.DestroyWindow();
}

// A program file whose bytes hold just a version block with the given major version.
void WriteProgram(const std::string& path, unsigned major, bool withBlock) {
  // The block is put together byte by byte, low byte first, so no real program file is needed.
  std::string b;
  auto u16 = [&](unsigned v) { b += (char)(v & 0xFF), b += (char)((v >> 8) & 0xFF); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  // The block's length, its value's length and its type. A 6-byte head, 30 bytes of name and 4 of
  // terminator and padding make 40; the 13 numbers below add 52, which gives 92.
  u16(92), u16(52), u16(0);
  for (char c : std::string("VS_VERSION_INFO")) u16((unsigned char)c);
  u16(0), u16(0);  // terminator, then alignment
  // The major version sits in the upper half of its number, so 6 becomes 0x60000, which reads as
  // 6.0. It is written for both the file and the product version.
  for (unsigned v : {0xFEEF04BDu, 0x10000u, major << 16, 0u, major << 16, 0u, 0x3Fu, 0u, 0x40004u, 1u, 0u, 0u, 0u})
    u32(v);
  std::ofstream(path, std::ios::binary) << "program bytes " << (withBlock ? b : std::string("none"));
}

TEST(DefaultBrowser, OnlyAnOldBrowserProgramByItsVersionBlockCounts) {
  const std::string dir = kr::test::TestRoot() + "/tmp/default_browser/";
  // The folder may be left from an earlier run, which is no failure.
  ASSERT_TRUE(::CreateDirectory(dir.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
  ::CreateDirectory((dir + "Program Files").c_str(), nullptr);
  // The rows vary one thing at a time: a quoted path with a blank in it, the letter case of the
  // name, a newer version, a file without the block, and another program's name.
  struct Case {
    const char* name;
    unsigned major;
    bool block;
    bool quoted;
    bool old;
  } cases[] = {
      {"Program Files/IEXPLORE.EXE", 6, true, true, true},
      {"iexplore.exe", 6, true, false, true},
      {"IExplore.exe", 7, true, false, false},
      {"IExplore.exe", 6, false, false, false},  // no version block
      {"browser.exe", 6, true, false, false},
  };
  for (const Case& c : cases) {
    const std::string program = dir + c.name;
    WriteProgram(program, c.major, c.block);
    // The program is followed by arguments as in a real registration, so the path has to be cut
    // out: between the quotes, or up to the first blank.
    const std::string command = (c.quoted ? "\"" + program + "\"" : program) + " -nohome \"%1\"";
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyEx(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, nullptr, 0, KEY_WRITE, nullptr,
                               &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueEx(key, nullptr, 0, REG_SZ, (const BYTE*)command.c_str(), (DWORD)command.size() + 1);
    ::RegCloseKey(key);
    EXPECT_EQ(IsDefaultBrowserOldIE(), c.old) << c.name << " " << c.major;
    ::DeleteFile(program.c_str());
    // The registry still names the program here, but with the file gone there is no version to
    // read, and the answer must be no.
    EXPECT_FALSE(IsDefaultBrowserOldIE()) << "gone: " << c.name;
  }
  ::RegDeleteKey(HKEY_CLASSES_ROOT, "http\\shell\\open\\command");
  // With the key removed as well, a command that cannot be read must also give no.
  EXPECT_FALSE(IsDefaultBrowserOldIE());
}

}  // namespace
