// The login, password, input and money dialogs driven as a user drives them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dealboard/core/profile_db.h"
#include "desk_test_support.h"
#include "dialogs/DialogInput.h"
#include "dialogs/DialogModPwd.h"
#include "dialogs/DialogRegister.h"
#include "text/SignUp.h"
#include "dialogs/DialogMoney.h"
#include "dialogs/DlgLogin.h"
#include "dialogs/SheetNetworks.h"
#include "dialogs/SheetSetting.h"
#include "dialogs/ConfirmDialog.h"
#include "views/TradeOptions.h"
#include "kr/uiscript.h"
#include "text/Md5Text.h"

namespace {

using dealboard::ConfigStore;
using dealboard::CustomStore;
using dealboard::PROFILE_CFG;
using dealboard::PROFILE_HOST;
using dealboard::PROFILE_USER;

// Runs the account dialogs modally and checks what they return and what they store. A dialog test
// queues a callback with kr::UiScript before DoModal; the callback fills controls by id and
// presses buttons while the dialog's own loop runs, and further queued steps answer the alerts
// those presses raise. Afterwards the test reads the dialog's members, the collected alert texts,
// or the config, custom and user stores that the fixture opens. The tests of amounts, sign-up
// answers and the saved server list need no window and call the functions directly.
std::string Text(HWND d, int id) {
  char buf[512] = {};
  ::GetDlgItemTextA(d, id, buf, sizeof buf);
  return buf;
}

class AccountDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConfigStore().Open((LPCSTR)(GetAppDir(0) + "tConfig.db")));
    ASSERT_TRUE(CustomStore().Open((LPCSTR)(GetAppDir(0) + "tCustom.db")));
    dealboard::test::OpenUserStore();
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "o", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  }
  void TearDown() override { owner.DestroyWindow(); }
  // The alerts a dialog raised, answered with OK, in order.
  void AnswerAlerts(kr::UiScript& script, int n) {
    // One step per alert expected, queued behind the dialog's own step. Each notes the text first,
    // because the OK it then sends closes the alert.
    for (int i = 0; i < n; ++i)
      script.Dialog([this](HWND d) {
        alerts.push_back(Text(d, 1051));
        ::SendMessage(d, WM_COMMAND, IDOK, 0);
      });
  }
  CWnd owner;
  std::vector<std::string> alerts;
};

TEST_F(AccountDialogsTest, LoginChecksThePasswordTrimsTheAccountAndHashesBothWays) {
  // One record is written twice under different names. The second server is the one expected, so a
  // dialog that fell back to the first entry would be noticed.
  dealboard::ServerRecord r{};
  strcpy(r.name, "甲服务器");
  ASSERT_TRUE(dealboard::WriteServerRecord(ConfigStore(), r));
  strcpy(r.name, "乙服务器");
  ASSERT_TRUE(dealboard::WriteServerRecord(ConfigStore(), r));
  // Only the beginning of the name is stored, yet the box must show 乙服务器. The first login stores
  // the full name, so the second pass starts from that.
  ConfigStore().SetValue(PROFILE_HOST, "Config", "server", "乙");
  CustomStore().SetValue(PROFILE_USER, "old", "username", "old");
  // LastSuccess sits among the account sections but names the last account used, so the list has
  // to skip it.
  CustomStore().SetValue(PROFILE_USER, "LastSuccess", "username", "old");
  for (bool jw : {false, true}) {
    ConfigStore().SetValue(PROFILE_CFG, "Env", "usejwpassword", jw ? "true" : "false");
    kr::UiScript script;
    std::vector<std::string> users;
    std::string server, user;
    script.Dialog([&](HWND d) {
      HWND box = ::GetDlgItem(d, 1028);
      const int n = (int)::SendMessage(box, CB_GETCOUNT, 0, 0);
      for (int i = 0; i < n; ++i) {
        char buf[64] = {};
        ::SendMessage(box, CB_GETLBTEXT, i, (LPARAM)buf);
        users.push_back(buf);
      }
      user = Text(d, 1028);
      server = Text(d, 1029);
      EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(d, 1010))) << "no risk notice configured";
      EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(d, 1041))) << "no sign-up configured";
      ::SendMessage(d, WM_COMMAND, 1032, 0);  // empty password: refused, the dialog stays
      ::SetDlgItemTextA(d, 1028, "  u1 ");
      ::SetDlgItemTextA(d, 1030, " pw ");
      ::SendMessage(d, WM_COMMAND, 1032, 0);
    });
    AnswerAlerts(script, 1);
    CDlgLogin dlg(&owner);
    // Open counts from construction, before the window runs, and ends when dlg leaves the loop
    // body.
    EXPECT_TRUE(CDlgLogin::IsOpen());
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(alerts.back(), "密码不能为空");
    EXPECT_EQ(server, jw ? "乙服务器" : "乙服务器");
    // Checked on the first pass only, because that login stores u1 as a further account.
    if (!jw) {
      EXPECT_EQ(users, (std::vector<std::string>{"old"})) << "LastSuccess is never offered";
      EXPECT_EQ(user, "old");
    }
    EXPECT_EQ(dlg.m_strUser, "u1");
    // With the switch on, the trimmed account and the password are hashed as one text: u1 and " pw
    // " give "u1 pw ". With it off the password goes in alone, its spaces included.
    EXPECT_EQ(dlg.m_strPassword, Md5Hex(jw ? "u1 pw " : " pw ")) << "the password is not trimmed";
    EXPECT_EQ(GetAppContext().m_strPasswordHash, dlg.m_strPassword);
    EXPECT_EQ(CustomStore().GetValue(PROFILE_USER, "LastSuccess", "username"), "u1");
    EXPECT_EQ(CustomStore().GetValue(PROFILE_USER, "u1", "SaveInfo"), "1");
    EXPECT_EQ(ConfigStore().GetValue(PROFILE_HOST, "Config", "server"), "乙服务器");
  }
  EXPECT_FALSE(CDlgLogin::IsOpen());
}

TEST_F(AccountDialogsTest, ARiskNoticeMustBeTickedWhenOneIsConfigured) {
  ConfigStore().SetValue(PROFILE_CFG, "Env", "protocolurl", "http://example.invalid/risk");
  kr::UiScript script;
  // The first press meets the empty tick box and is refused with the dialog left open; the second,
  // after the tick, goes through.
  script.Dialog([](HWND d) {
    ::SetDlgItemTextA(d, 1030, "pw");
    ::SendMessage(d, WM_COMMAND, 1032, 0);
    ::SendDlgItemMessage(d, 1010, BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessage(d, WM_COMMAND, 1032, 0);
  });
  AnswerAlerts(script, 1);
  CDlgLogin dlg(&owner);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(alerts, (std::vector<std::string>{"请先阅读风险告知书"}));
}

TEST_F(AccountDialogsTest, PasswordChangeChecksTheOldOneTheRepeatAndEightCharacters) {
  GetAppContext().m_strUserName = "u1";
  // For type 0 the old password is compared as a hash with the one a login leaves in the context,
  // so that hash is set up here.
  GetAppContext().m_strPasswordHash = Md5Hex("oldpass");
  // Each refused row breaks one rule alone, so the alert shows which check fired: a wrong old
  // password, a repeat that differs in its last digit, seven characters instead of eight.
  struct Row {
    int type;
    const char *oldPwd, *newPwd, *repeat;
    const char* alert;  // null: accepted
  } rows[] = {
      {0, "wrong", "12345678", "12345678", "你输入的旧的密码不正确！"},
      {0, "oldpass", "12345678", "12345679", "你两次输入的新的密码不一致！"},
      {0, "oldpass", "1234567", "1234567", "密码长度不能低于8位！"},
      {0, "oldpass", "12345678", "12345678", nullptr},
      {1, "anything", "abcdefgh", "abcdefgh", nullptr},  // the fund password is not checked here
  };
  for (const Row& r : rows) {
    alerts.clear();
    kr::UiScript script;
    script.Dialog([&](HWND d) {
      ::SendDlgItemMessage(d, 1092, CB_SETCURSEL, r.type, 0);
      ::SetDlgItemTextA(d, 1048, r.oldPwd);
      ::SetDlgItemTextA(d, 1049, r.newPwd);
      ::SetDlgItemTextA(d, 1093, r.repeat);
      ::SendMessage(d, WM_COMMAND, IDOK, 0);
      // A refusal leaves the dialog open, and without this cancel DoModal would not return.
      if (r.alert) ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    AnswerAlerts(script, 1);
    CDialogModPwd dlg(1, false, &owner);
    EXPECT_EQ(dlg.DoModal(), r.alert ? IDCANCEL : IDOK) << r.newPwd;
    if (r.alert) EXPECT_EQ(alerts, (std::vector<std::string>{r.alert}));
    else EXPECT_EQ(dlg.m_nType, r.type);
  }
}

TEST_F(AccountDialogsTest, AForcedChangeIgnoresEscapeCancelAndTheCloseBox) {
  GetAppContext().m_strPasswordHash = Md5Hex("oldpass");
  kr::UiScript script;
  bool stillOpen = false, typeLocked = false;
  int chosen = -1;
  script.Dialog([&](HWND d) {
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    ::SendMessage(d, WM_SYSCOMMAND, SC_CLOSE, 0);
    ::SendMessage(d, WM_KEYDOWN, VK_ESCAPE, 0);
    // Lets any posted close arrive before the window is looked at; otherwise it could still be
    // there merely because nothing had been processed.
    kr::test::PumpPending();
    stillOpen = ::IsWindow(d) && ::IsWindowVisible(d);
    typeLocked = !::IsWindowEnabled(::GetDlgItem(d, 1092));
    chosen = (int)::SendDlgItemMessage(d, 1092, CB_GETCURSEL, 0, 0);
    ::SetDlgItemTextA(d, 1049, "fundfund");
    ::SetDlgItemTextA(d, 1093, "fundfund");
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  // The 2 given here shows up as index 1 in the type box. The script leaves the old password
  // blank, which is accepted because the dialog does not check the old fund password.
  CDialogModPwd dlg(2, true, &owner);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(typeLocked);
  EXPECT_EQ(chosen, 1) << "the fund password preset";
  EXPECT_EQ(dlg.m_strNew, "fundfund");
}

TEST(MoneyAmount, TheWholeTextMustBeDigitsWithAtMostTwoDecimals) {
  // 1e3 is a number to the usual converters, but the rule is about the text: digits, then at most
  // a point with one or two digits. A point needs digits on both sides.
  const struct {
    const char* text;
    bool ok;
  } rows[] = {{"100", true},   {"100.5", true}, {"100.25", true}, {"0", true},    {"0.00", true},
              {"100.255", false}, {".5", false}, {"1e3", false},  {"-1", false}, {"12.", false}, {"", false}};
  for (const auto& r : rows) EXPECT_EQ(IsMoneyAmountText(r.text), r.ok) << r.text;
  EXPECT_EQ(MoneyToThousandths(12.34), 12340);
  // Rounded, not cut: 0.0005 × 1000 is 0.5 and becomes 1.
  EXPECT_EQ(MoneyToThousandths(0.0005), 1);
}

TEST_F(AccountDialogsTest, TheMoneyFormsRefuseBadAmountsAndAMissingPassword) {
  // 0.00 has a valid form and fails only on its value, so it gets a different alert from 1e3 and
  // 12.345, which fail on form.
  struct Row {
    UINT templ;
    const char *amount, *password;
    const char* alert;
  } rows[] = {
      {IDD_DEPOSIT, "1e3", "pw", "你要操作的金额格式不正确"},
      {IDD_DEPOSIT, "0.00", "pw", "您要操作的金额不正确"},
      {IDD_DEPOSIT, "100", "", "请输入资金密码"},
      {IDD_WITHDRAW, "12.345", "pw", "你要操作的金额格式不正确"},
  };
  for (const Row& r : rows) {
    alerts.clear();
    kr::UiScript script;
    std::string shownAmount, caption, stepped;
    script.Dialog([&](HWND d) {
      shownAmount = Text(d, 1084);
      // The amount's spin steps 10,000 at a time, from 0 upward only.
      HWND spin = ::GetDlgItem(d, 1012);
      // Two clicks in the upper half and one in the lower: 0 to 10000, to 20000 and back to
      // 10000.00.
      for (int y : {1, 1, 30}) {
        ::SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, y));
        ::SendMessage(spin, WM_LBUTTONUP, 0, MAKELPARAM(2, y));
      }
      stepped = Text(d, 1084);
      if (r.templ == IDD_DEPOSIT && r.password[0] == '\0') dealboard::test::Capture(d, "deposit_form");
      char buf[64] = {};
      ::GetWindowTextA(d, buf, sizeof buf);
      caption = buf;
      ::SetDlgItemTextA(d, 1084, r.amount);
      ::SetDlgItemTextA(d, 1030, r.password);
      ::SendMessage(d, WM_COMMAND, IDOK, 0);
      ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    AnswerAlerts(script, 1);
    if (r.templ == IDD_DEPOSIT) {
      CDialogDeposit dlg(r.templ, &owner);
      EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    } else {
      CDialogWithdraw dlg(r.templ, &owner);
      EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(shownAmount, "0.00");
    EXPECT_EQ(stepped, "10000.00");
    EXPECT_EQ(caption, r.templ == IDD_DEPOSIT ? "系统入金" : "系统出金");
    EXPECT_EQ(alerts, (std::vector<std::string>{r.alert})) << r.amount;
  }
}

TEST_F(AccountDialogsTest, TheInputDialogShowsItsPromptAndKeepsTheText) {
  kr::UiScript script;
  std::string caption;
  script.Dialog([&](HWND d) {
    char buf[64] = {};
    ::GetWindowTextA(d, buf, sizeof buf);
    caption = buf;
    EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(d, 1048), GWL_STYLE) & ES_PASSWORD);
    ::SetDlgItemTextA(d, 1048, "secret");
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  CDialogInput dlg(&owner);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(caption, "请输入资金密码");
  EXPECT_EQ(dlg.m_strText, "secret");
}

}  // namespace

namespace {

TEST(SignUpText, AnswersAndAddressTexts) {
  // The number before the first bar decides: 0 accepts, another number refuses. The text runs to
  // the next bar, so the x after the second one is dropped, and it is empty when there is no bar.
  const struct {
    const char* answer;
    SignUpAnswer::Kind kind;
    const char* text;
  } rows[] = {{"0|demo2", SignUpAnswer::Accepted, "demo2"},
              {"3|名称已被占用|x", SignUpAnswer::Refused, "名称已被占用"},
              {"5", SignUpAnswer::Refused, ""},
              {"", SignUpAnswer::Malformed, ""},
              {"abc|u7", SignUpAnswer::Accepted, "u7"},  // no number reads as 0
              {"0", SignUpAnswer::Accepted, ""}};
  for (const auto& r : rows) {
    const SignUpAnswer a = ParseSignUpAnswer(r.answer);
    EXPECT_EQ(a.kind, r.kind) << r.answer;
    EXPECT_EQ(a.text, r.text) << r.answer;
  }
  // Encoding goes byte by byte: 张 is the two GBK bytes D5 C5, so it becomes %D5%C5. A space turns
  // into %20, not a plus sign.
  EXPECT_EQ(PercentEncode("a b&c=d/张"), "a%20b%26c%3Dd%2F%D5%C5");
  EXPECT_EQ(PercentEncode("Az09-._~"), "Az09-._~");
}

TEST_F(AccountDialogsTest, SignUpNeedsEveryFieldTheSameTwiceAndAnAddress) {
  kr::UiScript script;
  // Three presses, each clearing the fault of the one before: all fields empty, then abc against
  // abd, then complete but with no sign-up address configured. That order of checks is also the
  // order of the alerts.
  script.Dialog([](HWND d) {
    ::SendMessage(d, WM_COMMAND, 1041, 0);
    ::SetDlgItemTextA(d, 1037, "u9");
    ::SetDlgItemTextA(d, 1048, "张三");
    ::SetDlgItemTextA(d, 1039, "abc");
    ::SetDlgItemTextA(d, 1093, "abd");
    ::SendMessage(d, WM_COMMAND, 1041, 0);
    ::SetDlgItemTextA(d, 1093, "abc");
    ::SendMessage(d, WM_COMMAND, 1041, 0);
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  AnswerAlerts(script, 3);
  CDialogRegister dlg(&owner);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(alerts, (std::vector<std::string>{"所有选项都不能为空", "前后输入的密码不一致", "系统设置不正确，无法进行注册"}));
}

}  // namespace

namespace {

TEST_F(AccountDialogsTest, TheServerListSavesInOrderWithoutCuttingACharacter) {
  // 31 name characters of two bytes and one more byte: cut before the half character.
  std::string longName;
  // Forty characters make 80 bytes. A cut at 63 would split the 32nd, so 62 bytes have to remain.
  for (int i = 0; i < 40; ++i) longName += "服";
  const std::vector<HostRow> rows = {{"甲", "10.0.0.1", "7000"},
                                     {"乙", "h2", ""},           // empty port: 0
                                     {"甲", "10.0.0.9", "7001"},  // the later one wins
                                     {longName, std::string(40, 'a'), "x"}};
  ASSERT_TRUE(SaveHostRows(rows));
  const std::vector<HostRow> back = LoadHostRows();
  ASSERT_EQ(back.size(), 3u);
  std::map<std::string, HostRow> byName;
  for (const HostRow& r : back) byName[r.name] = r;
  ASSERT_EQ(byName.count(longName.substr(0, 62)), 1u) << "31 whole characters";
  EXPECT_EQ(byName[longName.substr(0, 62)].address, std::string(31, 'a'));
  EXPECT_EQ(byName["甲"].address, "10.0.0.9");
  EXPECT_EQ(byName["乙"].port, "0");
  // Saving replaces the whole list, so an empty one removes the servers stored before.
  ASSERT_TRUE(SaveHostRows({}));
  EXPECT_TRUE(LoadHostRows().empty());
}

TEST_F(AccountDialogsTest, TheSheetListsTheServersAndCancelStoresNothing) {
  ASSERT_TRUE(SaveHostRows({{"本地模拟交易", "127.0.0.1", "17719"}}));
  kr::UiScript script;
  std::vector<std::string> cells;
  script.Dialog([&](HWND d) {
    HWND list = nullptr;
    // The list belongs to a page and not to the sheet itself, so the sheet's children are searched
    // for the one that holds it.
    for (HWND page = ::GetWindow(d, GW_CHILD); page && !list; page = ::GetWindow(page, GW_HWNDNEXT))
      list = ::GetDlgItem(page, 1090);
    ASSERT_NE(list, nullptr);
    dealboard::test::Capture(d, "network_sheet");
    char buf[64];
    for (int col = 0; col < 3; ++col) {
      LVITEMA item{};
      item.iSubItem = col;
      item.pszText = buf;
      item.cchTextMax = sizeof buf;
      buf[0] = 0;
      ::SendMessage(list, LVM_GETITEMTEXTA, 0, (LPARAM)&item);
      cells.push_back(buf);
    }
    ::SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  CSheetNetworks sheet(&owner);
  sheet.DoModal();
  EXPECT_EQ(cells, (std::vector<std::string>{"本地模拟交易", "127.0.0.1", "17719"}));
  // The script emptied the list before cancelling, so a sheet that saved anyway would leave no row
  // here.
  EXPECT_EQ(LoadHostRows().size(), 1u) << "cancel stores nothing";
}

}  // namespace

namespace {

TEST_F(AccountDialogsTest, SettingsTreeHasHeadingsThatKeepThePage) {
  kr::UiScript script;
  CSheetSetting sheet(&owner);
  std::vector<std::string> items;
  int afterHeading = -1, afterDisplay = -1, afterAlerts = -1;
  script.Dialog([&](HWND d) {
    CTreeCtrl* tree = sheet.GetPageTreeControl();
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(::IsWindowVisible(sheet.GetTabControlHwnd())) << "a tree instead of tabs";
    std::vector<HTREEITEM> roots;
    for (HTREEITEM r = tree->GetRootItem(); r; r = tree->GetNextSiblingItem(r)) {
      roots.push_back(r);
      // One line per heading: its text, a + if it is expanded, then / and each child, as in
      // 显示+/常规.
      std::string line = (const char*)tree->GetItemText(r);
      if (tree->GetItemState(r, TVIS_EXPANDED) & TVIS_EXPANDED) line += "+";
      for (HTREEITEM c = tree->GetChildItem(r); c; c = tree->GetNextSiblingItem(c))
        line += "/" + std::string((const char*)tree->GetItemText(c));
      items.push_back(line);
    }
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(tree->GetSelectedItem(), tree->GetChildItem(roots[0])) << "the trade page's item starts chosen";
    // This heading has a child, so choosing it must leave page 0 active; its child leads to page
    // 2. roots[1] has no child and opens page 1 itself.
    tree->SelectItem(roots[2]);
    afterHeading = sheet.GetActiveIndex();
    tree->SelectItem(tree->GetChildItem(roots[2]));
    afterDisplay = sheet.GetActiveIndex();
    EXPECT_TRUE(::IsWindowVisible(sheet.m_ui.m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(sheet.m_trade.m_hWnd));
    dealboard::test::Capture(d, "settings_sheet");
    tree->SelectItem(roots[1]);
    afterAlerts = sheet.GetActiveIndex();
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  sheet.DoModal();
  EXPECT_EQ(items, (std::vector<std::string>{"交易控制+/常规", "信息提示", "显示+/常规"}));
  EXPECT_EQ(afterHeading, 0) << "a heading leaves the page";
  EXPECT_EQ(afterDisplay, 2);
  EXPECT_EQ(afterAlerts, 1);
}

TEST_F(AccountDialogsTest, SettingsStartTickedSaveOnOkAndKeepBadMinutes) {
  GetTradeOptions().Load();
  // The first step stores 45. The others must raise an alert and leave that 45 in place, so the
  // order of the rows matters.
  struct Step {
    const char* minutes;
    int stored;
    bool alert;
  } steps[] = {{"45", 45, false}, {"abc", 45, true}, {"0", 45, true}, {"2.5", 45, true}};
  for (const Step& st : steps) {
    alerts.clear();
    kr::UiScript script;
    bool allTicked = true;
    CSheetSetting sheet(&owner);
    script.Dialog([&](HWND d) {
      HWND trade = sheet.GetActivePage()->m_hWnd;
      for (int id = 1030; id <= 1035; ++id) allTicked &= ::IsDlgButtonChecked(trade, id) == BST_CHECKED;
      ::CheckDlgButton(trade, 1032, BST_UNCHECKED);
      // A page's window is made when the page first becomes active, so the switch has to come
      // before its controls are touched.
      sheet.SetActivePage(2);
      HWND ui = sheet.GetActivePage()->m_hWnd;
      if (&st == &steps[0]) {
        EXPECT_FALSE(::IsWindowVisible(trade)) << "the page left is hidden";
        EXPECT_TRUE(::IsWindowVisible(ui));
      }
      ::SetDlgItemTextA(ui, 1102, st.minutes);
      ::SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    AnswerAlerts(script, 1);
    sheet.DoModal();
    // Later rounds start with 1032 unticked, since the first one stored it off.
    if (&st == &steps[0]) { EXPECT_TRUE(allTicked) << "a fresh user sees every box ticked"; }
    EXPECT_EQ(dealboard::UserStore().GetInt(dealboard::PROFILE_COMMON, "sec_trade_control", "confirm_cancel", 1), 0);
    EXPECT_EQ(dealboard::UserStore().GetInt(dealboard::PROFILE_COMMON, "AutoLock", "Minute", -1), st.stored)
        << st.minutes;
    EXPECT_EQ(!alerts.empty(), st.alert) << st.minutes;
  }
  // The cancel confirmation now answers yes at once.
  EXPECT_EQ(ConfirmAsk("撤单？", "撤单确认", "confirm_cancel", &owner), IDOK);
  // Cancel stores nothing.
  kr::UiScript script;
  CSheetSetting sheet(&owner);
  script.Dialog([&](HWND d) {
    ::CheckDlgButton(sheet.GetActivePage()->m_hWnd, 1030, BST_UNCHECKED);
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  sheet.DoModal();
  // The script unticked 1030 before cancelling; had that been saved, this would read 0.
  EXPECT_EQ(dealboard::UserStore().GetInt(dealboard::PROFILE_COMMON, "sec_trade_control", "confirm_open", 1), 1);
}

}  // namespace

namespace {

// The texts are copied with strcpy, so each must fit its field in the record with its closing
// zero.
ProxyRow Proxy(const char* name, const char* password, bool inUse) {
  ProxyRow r;
  strcpy(r.record.name, name);
  strcpy(r.record.host, "127.0.0.1");
  r.record.port = 1080;
  r.record.type = 3;
  strcpy(r.record.user, "u");
  strcpy(r.record.password, password);
  r.inUse = inUse;
  return r;
}

TEST_F(AccountDialogsTest, ProxiesKeepTheirPasswordsProtectedAndTheLastMarkIsInUse) {
  // Both rows are marked, but only one proxy can be in use: the later mark wins and its name goes
  // to the custom store, while the records go to the config store.
  ASSERT_TRUE(SaveProxyRows({Proxy("p1", "secret", true), Proxy("p2", "", true)}));
  EXPECT_EQ(CustomStore().GetValue(dealboard::PROFILE_PROXY, "Config", "Default"), "p2");
  dealboard::ProxyRecord raw{};
  // Reads the stored bytes directly, since LoadProxyRows would give the password back in plain.
  ASSERT_GT(ConfigStore().GetServerRecord(dealboard::PROFILE_PROXY, "p1", &raw, sizeof raw), 0);
  EXPECT_EQ(raw.password[0], '\0') << "no plain password in the record";
  EXPECT_NE(raw.protectedPassword[0], '\0');
  auto rows = LoadProxyRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[0].record.password, "secret");
  EXPECT_FALSE(rows[0].inUse);
  EXPECT_TRUE(rows[1].inUse);

  kr::UiScript script;
  std::vector<std::string> shown;
  CSheetNetworks sheet(&owner);
  script.Dialog([&](HWND d) {
    sheet.SetActivePage(1);
    CPageProxy* page = &sheet.m_proxy;
    HWND list = ::GetDlgItem(page->m_hWnd, 1090);
    char buf[64];
    for (int row = 0; row < 2; ++row)
      for (int col : {0, 5}) {
        LVITEMA item{};
        item.iSubItem = col;
        item.pszText = buf;
        item.cchTextMax = sizeof buf;
        buf[0] = 0;
        ::SendMessage(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
        shown.push_back(buf);
      }
    page->UseProxy(-1);  // "取消代理"
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  sheet.DoModal();
  // Eight stars stand for the six letters of secret, so the mask does not follow the password's
  // length.
  EXPECT_EQ(shown, (std::vector<std::string>{"p1", "********", "√ p2", ""}));
  EXPECT_EQ(CustomStore().GetValue(dealboard::PROFILE_PROXY, "Config", "Default", "x"), "") << "no proxy in use";
  EXPECT_EQ(LoadProxyRows().size(), 2u);
}

}  // namespace
