// The report-tab dialogs driven as a user drives them: the tab property dialog's choices
// and the definition it rebuilds, the tab set dialog's sets, items, order and what OK
// writes.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>
#include <vector>

#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "WriteReadStandardConfig.h"
#include "market_fixture.h"
#include "pages/dialogs/PmoTabManageSet.h"
#include "pages/dialogs/PmoTabPropertySet.h"
#include "pages/dialogs/tab_dialogs_res.h"
#include "../../dialogs/dialogs_test_support.h"

namespace {

using kr::quote::dialogs_test::BoxTexts;
using kr::quote::dialogs_test::Capture;
using kr::quote::dialogs_test::Press;

// Reads the entries in display order, so a comparison with the result checks the order as well as
// the texts. A control id the dialog lacks gives an empty list, because a message to a null window
// returns 0. CB_GETLBTEXT copies without a length limit, so an entry has to fit into 255 bytes and
// its terminator.
std::vector<std::string> ComboItems(HWND dlg, int id) {
  std::vector<std::string> out;
  HWND box = ::GetDlgItem(dlg, id);
  for (int i = 0; i < (int)::SendMessageA(box, CB_GETCOUNT, 0, 0); ++i) {
    char buf[256] = {};
    ::SendMessageA(box, CB_GETLBTEXT, i, (LPARAM)buf);
    out.emplace_back(buf);
  }
  return out;
}

std::vector<std::string> ListItems(HWND dlg, int id) {
  std::vector<std::string> out;
  HWND box = ::GetDlgItem(dlg, id);
  for (int i = 0; i < (int)::SendMessageA(box, LB_GETCOUNT, 0, 0); ++i) {
    char buf[256] = {};
    ::SendMessageA(box, LB_GETTEXT, i, (LPARAM)buf);
    out.emplace_back(buf);
  }
  return out;
}

std::string Selected(HWND dlg, int id) {
  HWND box = ::GetDlgItem(dlg, id);
  const int sel = (int)::SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (sel < 0) return "<none>";
  char buf[256] = {};
  ::SendMessageA(box, CB_GETLBTEXT, sel, (LPARAM)buf);
  return buf;
}

// Selects by text as a user would. CB_SETCURSEL and LB_SETCURSEL send no notification to the
// parent, so the selection change is sent by hand; without it the dialog would not react to the
// new choice. A text that isn't found fails the test but leaves only this helper, and the caller
// goes on.
void Choose(HWND dlg, int id, const char* text, bool combo = true) {
  HWND box = ::GetDlgItem(dlg, id);
  // The -1 starts the search at the first entry. The exact search compares whole entries, so
  // "上证Ｂ股" does not find "上证Ｂ股*".
  const int at = (int)::SendMessageA(box, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
  ASSERT_GE(at, 0) << text;
  ::SendMessageA(box, combo ? CB_SETCURSEL : LB_SETCURSEL, at, 0);
  ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE), (LPARAM)box);
}

class TabDialogs : public kr::quote::dialogs_test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Deleted before the test as well as after it, so files left by an aborted run can't change
    // the lists.
    for (const CString& f : Files()) ::DeleteFileA(f);
    const CString props = PmoTabPropertySet::GetPropertyFilePath();
    // Tag names with their numbers: a definition with 300 in its second field shows "自选股" in the
    // tag combo.
    for (auto [k, v] : {std::pair{"板块", "200"}, {"自选股", "300"}, {"行情", "82"}})
      ::WritePrivateProfileStringA("页面tag", k, v, props);
    // Each menu has one bit as its key, and that number is what ends a definition: 2 stands for
    // "自选股", 8 for "资讯".
    for (auto [k, v] : {std::pair{"1", "板块"}, {"2", "自选股"}, {"4", "排名"}, {"8", "资讯"}})
      ::WritePrivateProfileStringA("弹出菜单掩码", k, v, props);
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20240105, {{0x1101, "上证Ａ股"}, {0x1102, "上证Ｂ股"}},
                                       {{0x1101, "600000", "浦发银行"}, {0x1102, "900901", "b"}}),
              nullptr);
    // 0x8100 is 33024 and does not fit a positive short, so the cast makes it negative. Classes of
    // this kind show whether the hexadecimal text is built from 16 bits only.
    ASSERT_NE(sysbench_test::AddMarket((short)0x8100, 20240105, {{(short)0x8100, "基本汇率"}},
                                       {{(short)0x8100, "USDJPY", "美元日元"}}),
              nullptr);
    CKqBourseInfo::InitMenuIDByMarket(0x1000);
    CKqBourseInfo::InitMenuIDByMarket((short)0x8000);
  }
  void TearDown() override {
    for (const CString& f : Files()) ::DeleteFileA(f);
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  static std::vector<CString> Files() {
    return {PmoTabPropertySet::GetPropertyFilePath(), CPmoTabManageSet::UserFilePath(),
            CPmoTabManageSet::DefaultFilePath()};
  }
  // Reads the user's file and not the defaults, so a value found here was written by the dialog's
  // OK.
  static CString UserValue(const char* section, const char* key) {
    CString v;
    CWriteReadStandardConfig::ReadConfigString(section, key, v, CPmoTabManageSet::UserFilePath());
    return v;
  }
};

TEST_F(TabDialogs, ThePropertyDialogReadsTheDefinitionAndRebuildsIt) {
  // The fields of a definition are split by semicolons: page, tag, market classes in hexadecimal,
  // caption, menu bit. "82;300;1102;上证;2;" thus gives tag 300 "自选股", class 0x1102 "上证Ｂ股" and menu
  // 2 "自选股". The tag also decides which menus are offered, and a field with two classes,
  // "1101,1201", selects no market.
  struct Case {
    const char* definition;
    const char* tag;
    const char* market;
    std::vector<std::string> menus;
    const char* menu;
  } cases[] = {
      {"82;;1101;上证;", "板块", "上证Ａ股", {"", "板块"}, ""},
      {"82;300;1102;上证;2;", "自选股", "上证Ｂ股", {"", "自选股"}, "自选股"},
      {"82;82;1101,1201;上证;4;", "行情", "<none>", {"", "排名", "资讯"}, "排名"},
      {"82;82", "<none>", "<none>", {"", "板块"}, ""},  // too short: tag 200 as without a definition
  };
  for (const Case& c : cases) {
    PmoTabPropertySet dlg;
    dlg.m_strCaption = "上证";
    dlg.m_strDefinition = c.definition;
    kr::UiScript script;
    // The steps are queued before DoModal, which does not return until the dialog has closed.
    script.Dialog([&](HWND h) {
      EXPECT_EQ(kr::quote::dialogs_test::Caption(h), "上证属性设置");
      EXPECT_EQ(Selected(h, IDC_TAB_PAGE_TAG), c.tag) << c.definition;
      EXPECT_EQ(Selected(h, IDC_TAB_MARKET), c.market) << c.definition;
      EXPECT_EQ(ComboItems(h, IDC_TAB_POPUP_MENU), c.menus) << c.definition;
      EXPECT_EQ(Selected(h, IDC_TAB_POPUP_MENU), c.menu) << c.definition;
      EXPECT_EQ(ComboItems(h, IDC_TAB_MARKET), (std::vector<std::string>{"上证Ａ股", "上证Ｂ股", "基本汇率"}));
    });
    // The script presses no button, so the dialog ends as cancelled.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }

  // A tag, a market class of 0x8100 and a menu: 0x8100 is written as its four digits.
  PmoTabPropertySet dlg;
  dlg.m_strCaption = "汇率";
  dlg.m_strDefinition = "82;82;;汇率;";
  kr::UiScript::ClearLog();
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    Choose(h, IDC_TAB_PAGE_TAG, "行情");
    // Choosing the tag refills the menu list, so the tag has to be chosen before the menu.
    EXPECT_EQ(ComboItems(h, IDC_TAB_POPUP_MENU), (std::vector<std::string>{"", "排名", "资讯"}));
    Choose(h, IDC_TAB_POPUP_MENU, "资讯");
    // The message is there before OK is pressed: choosing a menu without a market class brings it
    // up.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"请选择市场类别!"}));
    Press(h, IDOK);
    EXPECT_TRUE(::IsWindow(h)) << "no market class keeps the dialog open";
    EXPECT_EQ(dlg.m_strDefinition, "82;82;;汇率;");
    Choose(h, IDC_TAB_MARKET, "基本汇率");
    Capture(h, "tab_property.png");
    Press(h, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // The empty third field is now 8100 and the menu "资讯" adds its bit 8; page, tag and caption
  // stay. A sign-extended class would read FFFF8100.
  EXPECT_EQ(dlg.m_strDefinition, "82;82;8100;汇率;8;");
}

TEST_F(TabDialogs, TheSetDialogShowsTheDefaultsAddsOnceAndOkWritesTheUsersSet) {
  const CString shipped = CPmoTabManageSet::DefaultFilePath();
  ::WritePrivateProfileStringA("1000", "上证A股", "82;8100;1101;股票", shipped);
  ::WritePrivateProfileStringA("1000", "自选股", "82;300;;40", shipped);
  ::WritePrivateProfileStringA("2000", "主板", "82;8100;2101;港股", shipped);
  ::WritePrivateProfileStringA("股票风格", "x", "1;2;3", shipped);

  CPmoTabManageSet dlg;
  // Selects the market the dialog opens with; its tabs come from section 1000. Section 2000 is
  // behind "香港股市", and "股票风格" is not offered as a market.
  dlg.m_strMarket = "沪深股票";
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_EQ(ComboItems(h, IDC_TABS_MARKET), (std::vector<std::string>{"沪深股票", "香港股市"}));
    EXPECT_EQ(Selected(h, IDC_TABS_MARKET), "沪深股票");
    EXPECT_EQ(ListItems(h, IDC_TABS_SELECTED), (std::vector<std::string>{"上证A股", "自选股"}));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_TABS_PROPERTY)));
    const std::vector<std::string> available = ListItems(h, IDC_TABS_AVAILABLE);
    // Guards the iterator range below, which takes the first five entries.
    ASSERT_GE(available.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(available.begin(), available.begin() + 5),
              (std::vector<std::string>{"全部", "自选板块", "系统板块", "上证Ａ股", "上证Ｂ股"}));
    // "TAB属性" without a chosen tab.
    kr::UiScript::ClearLog();
    // The button is disabled, yet the press still reaches its handler, which answers with a
    // message.
    Press(h, IDC_TABS_PROPERTY);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"请选择要设置的Tab"}));
    // The B shares twice: the second add only selects the line.
    for (int i = 0; i < 2; ++i) {
      // After the first add the available line carries a star, so the second round has to look for
      // the starred text.
      Choose(h, IDC_TABS_AVAILABLE, i == 0 ? "上证Ｂ股" : "上证Ｂ股*", false);
      Press(h, IDC_TABS_ADD);
    }
    EXPECT_EQ(ListItems(h, IDC_TABS_SELECTED), (std::vector<std::string>{"上证A股", "自选股", "上证Ｂ股"}));
    // The star is put on the line in place: the B shares are still the fifth entry.
    EXPECT_EQ(ListItems(h, IDC_TABS_AVAILABLE)[4], "上证Ｂ股*");
    Choose(h, IDC_TABS_AVAILABLE, "全部", false);
    Press(h, IDC_TABS_ADD);
    // The own stocks out, the B shares up to the top.
    Choose(h, IDC_TABS_SELECTED, "自选股", false);
    Press(h, IDC_TABS_REMOVE);
    // After the removal the list is "上证A股", "上证Ｂ股", "全部", so one step up brings the B shares to
    // the top.
    Choose(h, IDC_TABS_SELECTED, "上证Ｂ股", false);
    Press(h, IDC_TABS_UP);
    EXPECT_EQ(ListItems(h, IDC_TABS_SELECTED), (std::vector<std::string>{"上证Ｂ股", "上证A股", "全部"}));
    Capture(h, "tab_manage.png");
    Press(h, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry("1000", keys, CPmoTabManageSet::UserFilePath());
  ASSERT_EQ(keys.GetSize(), 3);
  // The keys are written in list order, so the order chosen in the dialog survives in the file.
  EXPECT_EQ(keys[0], "上证Ｂ股");
  EXPECT_EQ(UserValue("1000", "上证Ｂ股"), "82;8100;1102;股票");
  EXPECT_EQ(UserValue("1000", "上证A股"), "82;8100;1101;股票") << "a kept tab keeps its own entry";
  // "全部" differs from the other tabs by a fifth field, the menu bit 1.
  EXPECT_EQ(UserValue("1000", "全部"), "82;8100;1101;股票;1");

  // The user's set now; an empty list deletes the section, so the defaults apply again.
  CPmoTabManageSet again;
  again.m_strMarket = "沪深股票";
  kr::UiScript script2;
  script2.Dialog([&](HWND h) {
    EXPECT_EQ(ListItems(h, IDC_TABS_SELECTED), (std::vector<std::string>{"上证Ｂ股", "上证A股", "全部"}));
    // Restoring swaps the list from the user's three tabs to the two shipped ones.
    Press(h, IDC_TABS_RESTORE);
    EXPECT_EQ(ListItems(h, IDC_TABS_SELECTED), (std::vector<std::string>{"上证A股", "自选股"}));
    Press(h, IDC_TABS_REMOVE_ALL);
    Press(h, IDOK);
  });
  ASSERT_EQ(again.DoModal(), IDOK);
  CStringArray sections;
  // A null section lists the section names, so 0 proves that the section itself is gone and not
  // just its keys.
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, CPmoTabManageSet::UserFilePath());
  EXPECT_EQ(sections.GetSize(), 0);
}

TEST_F(TabDialogs, TabPropertiesReplaceTheEntryOfTheChosenTab) {
  ::WritePrivateProfileStringA("1000", "上证A股", "82;8100;1101;股票", CPmoTabManageSet::DefaultFilePath());
  CPmoTabManageSet dlg;
  // The shorter "沪深" leads to section 1000 just as "沪深股票" does.
  dlg.m_strMarket = "沪深";
  kr::UiScript script;
  // The two scripts run in the order the dialogs open. Pressing the property button opens the
  // second dialog inside the first one's script, so OK here is pressed only after the property
  // dialog has closed.
  script.Dialog([&](HWND h) {
    Choose(h, IDC_TABS_SELECTED, "上证A股", false);
    Press(h, IDC_TABS_PROPERTY);
    Press(h, IDOK);
  });
  script.Dialog([&](HWND h) {
    EXPECT_EQ(Selected(h, IDC_TAB_MARKET), "上证Ａ股");
    Choose(h, IDC_TAB_PAGE_TAG, "板块");
    Choose(h, IDC_TAB_POPUP_MENU, "板块");
    Press(h, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // From "82;8100;1101;股票" the page and the class 1101 are kept. The tag becomes 200 for "板块", the
  // caption becomes the tab's own name, and the menu "板块" adds its bit 1.
  EXPECT_EQ(UserValue("1000", "上证A股"), "82;200;1101;上证A股;1;");
}

}  // namespace
