// The indicator combination and common indicator pages on the system formulas: the default
// combination written and locked, stored parameter texts kept, the common list chosen and
// marked, and OK leaving the chart settings' default list, the style bits and the formula
// library told as the list says.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <string>
#include <vector>

#include "KqFilePath.h"
#include "PublicData.h"
#include "app/bindings/ApiCompile.h"
#include "kr/uiscript.h"
#include "settings/pages/CommonTechSetDlg.h"
#include "settings/pages/TechUnionDlg.h"
#include "settings/pages/settings_pages_res.h"
#include "../settings_support.h"

namespace {

using settings_test::Native;

// Gives the shared settings with the system formulas loaded. The lookup of MA serves as the test
// for that: the first call loads them, and later calls find it and skip the load, so calling this
// again within a test is cheap.
CPublicData& Formulas() {
  CPublicData& settings = *settings_test::Settings();
  settings.InitExpress(nullptr);
  if (settings.GetExpress("MA", 1) == nullptr)
    LoadSystemFormulas(static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0)));
  return settings;
}

std::string ListText(CListBox& list, int i) {
  CString t;
  list.GetText(i, t);
  return (LPCSTR)t;
}

// Keeps the combinations in a profile of the test's own, where each one is an entry named after
// the combination with its indicators separated by semicolons.
class IndicatorPages : public ::testing::Test {
 protected:
  IndicatorPages() : app("indicator_pages_test") {}
  void SetUp() override {
    Formulas();
    profile = CKqFilePath::GetPath(4) + "indicator_pages_test.ini";
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, profile);
    ::DeleteFileA(profile);
    app.m_pszProfileName = profile;
  }
  void TearDown() override {
    // Cleared while profile still exists, because app only borrows its buffer and outlives it.
    app.m_pszProfileName = nullptr;
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, profile);
    ::DeleteFileA(profile);
  }
  // The default text tells an entry that is missing from one that is stored empty.
  CString Stored(const char* name) { return app.GetProfileString("我的收藏夹", name, "<none>"); }
  CWinApp app;
  CString profile;
};

TEST_F(IndicatorPages, AnEmptyProfileGetsTheLockedDefaultCombination) {
  CTechUnionDlg page(nullptr);
  kr::UiScript script;
  settings_test::RunInSheet(page, IDD_SETTING_INDICATOR_GROUPS, [&](HWND sheet) {
    // The default combination is written as soon as the page opens, not when the sheet is
    // confirmed.
    EXPECT_EQ(Stored("缺省"), CString("VOL;MACD"));
    ASSERT_EQ(page.m_wndList.GetCount(), 2);
    CPublicData& f = Formulas();
    EXPECT_EQ(ListText(page.m_wndList, 0), (LPCSTR)CTechUnionDlg::TextOf(f.GetExpress("VOL", 1)));
    EXPECT_EQ(ListText(page.m_wndList, 1), (LPCSTR)CTechUnionDlg::TextOf(f.GetExpress("MACD", 1)));
    // A row is selected first, so the buttons are disabled because the combination is locked and
    // not for want of a selection.
    page.m_wndList.SetCurSel(0);
    page.UpdateCombinationButtons();
    for (UINT id : {IDC_UNION_SAVE, IDC_UNION_DELETE, IDC_UNION_ADD, IDC_UNION_UP, IDC_UNION_DOWN, IDC_UNION_REMOVE})
      EXPECT_FALSE(page.GetDlgItem(id)->IsWindowEnabled()) << id;
    settings_test::Capture(sheet, "indicator_groups.png");

    kr::UiScript::ClearLog();
    // Refused with a message and without a question, so no answer is queued for it.
    page.OnDeleteCombination();
    // "缺省" is a name the combination list has: the input refuses it as taken.
    script.Dialog([](HWND input) {
      ::SetDlgItemTextA(input, 10246, "缺省");
      ::SendMessageA(input, WM_COMMAND, IDOK, 0);
    });
    page.OnSaveAs();
    std::string log;
    for (const auto& l : kr::UiScript::LogLines()) log += l + "\n";
    EXPECT_NE(log.find("“缺省”组合图不能删除!"), std::string::npos) << log;
    EXPECT_NE(log.find("该命名已经存在，请重新输入"), std::string::npos) << log;
    // Neither the refused deletion nor the refused name has changed the list of combinations.
    EXPECT_EQ(page.m_wndCombos.GetCount(), 1);
    ::PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(Stored("缺省"), CString("VOL;MACD"));
}

TEST_F(IndicatorPages, ParameterTextsOfTheStoreAreShownByNameAndWrittenBackEqual) {
  app.WriteProfileString("我的收藏夹", "缺省", "VOL;MACD");
  // One part with parameters, one without and one that names no formula.
  app.WriteProfileString("我的收藏夹", "趋势", "MACD,12,26,9;KDJ;NOSUCH,1");
  CTechUnionDlg page(nullptr);
  settings_test::RunInSheet(page, IDD_SETTING_INDICATOR_GROUPS, [&](HWND sheet) {
    page.m_wndCombos.SetCurSel(1);
    page.LoadCombination();
    ASSERT_EQ(page.m_wndList.GetCount(), 2) << "a part that names no indicator is not shown";
    // Finding the name at position 0 is a prefix test; the row may go on with more text after it.
    EXPECT_EQ(ListText(page.m_wndList, 0).rfind("MACD", 0), 0u);
    EXPECT_EQ(ListText(page.m_wndList, 1).rfind("KDJ", 0), 0u);
    EXPECT_TRUE(page.GetDlgItem(IDC_UNION_SAVE)->IsWindowEnabled());
    // Moving keeps each indicator's parameters with it.
    page.m_wndList.SetCurSel(0);
    page.OnDown();
    // MACD has moved below KDJ and its 12,26,9 went along. OnUp then restores the order, so the
    // stored text checked at the end differs from the original just by the missing part.
    EXPECT_EQ(page.ListValue(), CString("KDJ;MACD,12,26,9"));
    page.OnUp();
    ::PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  // Confirming the page writes back what the list holds, so the part that was not shown is gone
  // from the profile.
  EXPECT_EQ(Stored("趋势"), CString("MACD,12,26,9;KDJ"));
}

TEST_F(IndicatorPages, DeletingACombinationAsksAndRemovesItsKey) {
  app.WriteProfileString("我的收藏夹", "缺省", "VOL;MACD");
  app.WriteProfileString("我的收藏夹", "甲", "KDJ");
  CTechUnionDlg page(nullptr);
  settings_test::RunInSheet(page, IDD_SETTING_INDICATOR_GROUPS, [&](HWND sheet) {
    kr::UiScript script;
    page.m_wndCombos.SetCurSel(1);
    page.LoadCombination();
    // The answer must be queued before the call, as OnDeleteCombination asks its question before
    // it returns.
    script.MsgBox(IDYES);
    page.OnDeleteCombination();
    EXPECT_EQ(page.m_wndCombos.GetCount(), 1);
    // The selection falls back to the first combination, the default one.
    EXPECT_EQ(page.m_wndCombos.GetCurSel(), 0);
    ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  // The sheet was cancelled and the entry is gone all the same: a deletion takes effect at once
  // and does not wait for OK.
  EXPECT_EQ(Stored("甲"), CString("<none>"));
}

// The formula library's binding, recording what the page tells it.
struct LibraryCalls {
  // The binding takes plain function pointers, which carry no object, so the record of the calls
  // has to be static. It outlives a test and is cleared in SetUp.
  static inline std::vector<std::string> calls;
  static INT_PTR WINAPI Open(int, void* request) {
    calls.push_back("open " + std::to_string(static_cast<KqOpenExpressUseData*>(request)->m_nType));
    return 0;
  }
  // Notes a call as its code and the formula's name, such as "4106 MACD". Other messages are
  // ignored, because their last argument need not be a formula.
  static int WINAPI Message(UINT message, WPARAM code, LPARAM formula) {
    if (message == JW_USER_DRAGDATA)
      calls.push_back(std::to_string(code) + " " + (LPCSTR)reinterpret_cast<CExpression*>(formula)->GetName());
    return 0;
  }
};

// Puts recording functions in place of the formula library and starts each test with MACD and KDJ
// as the default list, in that order.
class CommonIndicators : public IndicatorPages {
 protected:
  void SetUp() override {
    IndicatorPages::SetUp();
    saved = g_pApiCompile;
    g_pApiCompile = &binding;
    binding.m_pfnOpenExpress = &LibraryCalls::Open;
    binding.m_pfnOnMessage = &LibraryCalls::Message;
    LibraryCalls::calls.clear();
    SetDefaults({"MACD", "KDJ"});
  }
  void TearDown() override {
    // The binding is a member of the fixture, so the global pointer must go back before the
    // fixture is destroyed.
    g_pApiCompile = saved;
    binding.m_pfnOpenExpress = nullptr;
    binding.m_pfnOnMessage = nullptr;
    // The formula store is shared by the whole process, so the list and the marks are cleared for
    // the tests that follow.
    SetDefaults({});
    IndicatorPages::TearDown();
  }
  static CValue* Holder(const char* name) {
    CValue* v = nullptr;
    static_cast<CMapVariabile*>(Formulas().GetExchangeData()->GetAt(0))->Lookup(name, 1, v);
    return v;
  }
  static void SetDefaults(const std::vector<const char*>& names) {
    // The store as start-up leaves it: the common bit on exactly the listed indicators.
    auto* store = static_cast<CMapVariabile*>(Formulas().GetExchangeData()->GetAt(0));
    // The style bit and the default list are separate records of the same choice, so both are
    // reset before the names are added. Values that hold no formula are skipped.
    for (INT_PTR i = 0; i < store->GetValueCount(); ++i)
      if (CExpression* e = store->GetValueAt(i)->GetExp()) e->RemoveStyle(1);
    // "d" empties the default list and "+" appends one indicator, so the list ends up in the order
    // of names.
    CPublicData::OpeDefTech(nullptr, 0, nullptr, "d");
    for (const char* n : names) CPublicData::OpeDefTech(Holder(n), 0, nullptr, "+");
  }
  static std::vector<std::string> Defaults() {
    std::vector<std::string> names;
    CMapVariabile* def = Formulas().GetDefTechAnalysis();
    for (INT_PTR i = 0; i < def->GetValueCount(); ++i) names.push_back((LPCSTR)def->GetValueAt(i)->GetExp()->GetName());
    return names;
  }
  // Compares the whole text, and the mark is part of it: a chosen indicator is found only with its
  // "*" and one that is not chosen only without it. Gives -1 when there is no such row.
  static int Find(CKqDragListBox& list, const CString& text) {
    for (int i = 0; i < list.GetCount(); ++i)
      if (CCommonTechSetDlg::TextAt(list, i) == text) return i;
    return -1;
  }
  CApiCompile binding;
  CApiCompile* saved = nullptr;
};

TEST_F(CommonIndicators, ChosenIndicatorsAreMarkedAndTheAllListIsSortedByText) {
  CCommonTechSetDlg page(nullptr);
  settings_test::RunInSheet(page, IDD_SETTING_COMMON_INDICATORS, [&](HWND sheet) {
    const CString macd = CCommonTechSetDlg::TextOf(Holder("MACD"));
    const CString kdj = CCommonTechSetDlg::TextOf(Holder("KDJ"));
    ASSERT_EQ(page.m_wndChosen.GetCount(), 2);
    EXPECT_EQ(CCommonTechSetDlg::TextAt(page.m_wndChosen, 0), macd);
    EXPECT_EQ(CCommonTechSetDlg::TextAt(page.m_wndChosen, 1), kdj);
    ASSERT_GT(page.m_wndAll.GetCount(), 10);
    // Byte order as strcmp sees it, not the order of any language. Equal neighbours are allowed.
    for (int i = 1; i < page.m_wndAll.GetCount(); ++i)
      EXPECT_LE(std::strcmp(CCommonTechSetDlg::TextAt(page.m_wndAll, i - 1), CCommonTechSetDlg::TextAt(page.m_wndAll, i)), 0)
          << i;
    const int marked = Find(page.m_wndAll, macd + "*");
    ASSERT_GE(marked, 0);
    page.m_wndAll.SetCurSel(marked);
    page.OnAllChanged();
    EXPECT_FALSE(page.GetDlgItem(IDC_COMMON_ADD)->IsWindowEnabled()) << "a chosen indicator is not added again";

    // Removing the chosen MACD clears its mark; adding VOL marks it and appends it.
    page.m_wndChosen.SetCurSel(0);
    EXPECT_EQ(page.MoveIndicator(&page.m_wndChosen, CString()), 1);
    // The unmarked text stands in the same row as the marked one did, so clearing the mark does
    // not move the indicator in the list.
    EXPECT_EQ(Find(page.m_wndAll, macd), marked);
    const CString vol = CCommonTechSetDlg::TextOf(Holder("VOL"));
    page.m_wndAll.SetCurSel(Find(page.m_wndAll, vol));
    EXPECT_EQ(page.MoveIndicator(&page.m_wndAll, "not empty"), 0) << "only an empty text moves";
    EXPECT_EQ(page.MoveIndicator(&page.m_wndAll, CString()), 1);
    EXPECT_GE(Find(page.m_wndAll, vol + "*"), 0);
    // With MACD removed KDJ has moved up to row 0, so VOL is appended as row 1 and becomes the
    // selected row.
    EXPECT_EQ(CCommonTechSetDlg::TextAt(page.m_wndChosen, 1), vol);
    EXPECT_EQ(page.m_wndChosen.GetCurSel(), 1);
    settings_test::Capture(sheet, "common_indicators.png");
    ::PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  // OK has replaced the default list by the chosen one, in the order shown on the page.
  EXPECT_EQ(Defaults(), (std::vector<std::string>{"KDJ", "VOL"}));
  EXPECT_EQ(Holder("MACD")->GetExp()->GetStyle() & 1, 0u);
  EXPECT_EQ(Holder("VOL")->GetExp()->GetStyle() & 1, 1u);
  // The library hears first of the indicators of the old list, then of those of the new one, and
  // is opened once at the end. KDJ is in both lists and so appears twice, although its choice did
  // not change.
  EXPECT_EQ(LibraryCalls::calls,
            (std::vector<std::string>{"4106 MACD", "4106 KDJ", "4106 KDJ", "4106 VOL", "open 8192"}));
}

TEST_F(CommonIndicators, OkWithNothingChosenClearsTheListAndEveryMark) {
  CCommonTechSetDlg page(nullptr);
  settings_test::RunInSheet(page, IDD_SETTING_COMMON_INDICATORS, [&](HWND sheet) {
    page.OnRemoveAll();
    EXPECT_EQ(page.m_wndChosen.GetCount(), 0);
    for (int i = 0; i < page.m_wndAll.GetCount(); ++i)
      EXPECT_NE(CCommonTechSetDlg::TextAt(page.m_wndAll, i).Right(1), CString("*")) << i;
    ::PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(Defaults().empty());
  EXPECT_EQ(Holder("MACD")->GetExp()->GetStyle() & 1, 0u);
  EXPECT_EQ(Holder("KDJ")->GetExp()->GetStyle() & 1, 0u);
  // With an empty new list there are just the two calls for the old one, and the closing call is
  // still made.
  EXPECT_EQ(LibraryCalls::calls, (std::vector<std::string>{"4106 MACD", "4106 KDJ", "open 8192"}));
}

// Removing rows changes the page's own lists alone. The default list is replaced and the library
// told on OK, so after Cancel both are as they were.
TEST_F(CommonIndicators, CancelChangesNothing) {
  CCommonTechSetDlg page(nullptr);
  settings_test::RunInSheet(page, IDD_SETTING_COMMON_INDICATORS, [&](HWND sheet) {
    page.OnRemoveAll();
    ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(Defaults(), (std::vector<std::string>{"MACD", "KDJ"}));
  EXPECT_TRUE(LibraryCalls::calls.empty());
}

}  // namespace
