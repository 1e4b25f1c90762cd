// The phase sort settings: each sort type's report code in the request the page frame gets,
// the refused reversed dates, the user-defined type given up without a formula, the range
// handed in by the range chooser's code 1, the dates the interval statistics preset.
#include <gtest/gtest.h>

#include <BlockRecords.h>
#include <SysbenchMessages.h>

#include <string>
#include <vector>

#include "../dialogs_test_support.h"
#include "dialogs/ranges/PhaseSortItem.h"
#include "frame/host/ShellWindowHooks.h"
#include "tables/analysis/GridPhaseReport.h"

namespace {

using namespace kr::quote::dialogs_test;

// Runs the phase sort dialog over the main window and checks the settings that an active MDI child
// receives when OK is pressed. A script, set up before the dialog opens, presses its buttons from
// inside the modal loop, while the child copies each settings message into a Handed record. The
// child has to be created and activated before the dialog runs, and the copies are compared after
// the dialog has returned.
struct Handed {
  int32_t end, begin, code, exRights;
  std::vector<std::pair<std::string, long>> areas;
};

class RankingChild : public SendingChild {
 public:
  std::vector<Handed> handed;
  // Copies the settings while the message is being handled, because the range list behind pAreas
  // is gone once the dialog closes. A null pAreas leaves areas empty.
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_COMPILEDATA && w == 70) {
      const auto* s = reinterpret_cast<const PhaseSettings*>(l);
      // The initialiser follows the member order of Handed, end date before begin date; swapping
      // the two would still compile.
      Handed h{s->nEndDate, s->nBeginDate, s->nPageCode, s->bExRights, {}};
      for (INT_PTR i = 0; s->pAreas && i < s->pAreas->GetSize(); ++i)
        h.areas.emplace_back((LPCSTR)s->pAreas->GetAt(i)->m_strText, s->pAreas->GetAt(i)->m_lData);
      handed.push_back(h);
      return 0;
    }
    return SendingChild::WindowProc(m, w, l);
  }
};

class PhaseSort : public MainWindowTest {
 protected:
  RankingChild* Child() {
    auto* child = new RankingChild;
    EXPECT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
    main->MDIActivate(child);
    kr::test::PumpPending();
    return child;
  }
  // Writes to the picker controls themselves, so it can run only inside a script, once the
  // dialog's window exists.
  static void Dates(CPhaseSortItem& dlg, CTime from, CTime to) {
    dlg.m_start.SetTime(&from);
    dlg.m_end.SetTime(&to);
  }
};

TEST_F(PhaseSort, EachTypeSendsItsReportCodeWithTheDatesAndRange) {
  RankingChild* child = Child();
  for (int type = 0; type < 5; ++type) {
    CPhaseSortItem dlg(main);
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      if (type == 0) Capture(h, "phase_sort.png");
      Press(h, CPhaseSortItem::kTypeIds[type]);
      // The range chooser's hand-over.
      StockAreaList areas;
      // Both areas live on the stack and the list holds their addresses; they stay valid through
      // the OK press, the script's last step.
      StockArea a, b;
      a.m_strText = "A股";
      a.m_lData = 0x1101;
      b.m_strText = "银行";
      b.m_lData = -1;
      areas.Add(&a);
      areas.Add(&b);
      ::SendMessageA(h, JW_USER_COMPILEDATA, 1, (LPARAM)&areas);
      Dates(dlg, CTime(2026, 1, 5, 0, 0, 0), CTime(2026, 1, 5, 0, 0, 0));
      Press(h, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK) << type;
  }
  // Stops here on a wrong count, since handed[0] is read below.
  ASSERT_EQ(child->handed.size(), 5u) << "start equal to end is taken";
  std::vector<int> codes;
  for (const Handed& h : child->handed) codes.push_back(h.code);
  // Codes in the order of kTypeIds: types 0 and 4 share 29906, and types 1 to 3 give 29909, 29907
  // and 29908.
  EXPECT_EQ(codes, (std::vector<int>{29906, 29909, 29907, 29908, 29906}));
  EXPECT_EQ(child->handed[0].begin, 20260105);
  EXPECT_EQ(child->handed[0].end, 20260105);
  // No step of the script touches this setting, so 1 is what the dialog sends by itself.
  EXPECT_EQ(child->handed[0].exRights, 1);
  EXPECT_EQ(child->handed[0].areas, (std::vector<std::pair<std::string, long>>{{"A股", 0x1101}, {"银行", -1}}));
  EXPECT_EQ(CPhaseSortItem::Ranges(false), nullptr) << "the list goes with the dialog";
}

TEST_F(PhaseSort, ReversedDatesAreRefusedAndTheUserTypeNeedsAFormula) {
  RankingChild* child = Child();
  CPhaseSortItem dlg(main);
  dlg.m_tmStart = CTime(2026, 2, 1, 0, 0, 0);
  dlg.m_tmEnd = CTime(2026, 1, 1, 0, 0, 0);
  std::vector<std::string> boxes;
  // Both flags start opposite to the expected result, so a script that never ran fails the checks.
  bool userKept = true, previousChecked = false;
  std::string rangeText;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    rangeText = Text(h, CPhaseSortItem::kRangeText);
    ::CheckDlgButton(h, 1878, BST_CHECKED);
    // The first press makes 1878 the choice to fall back to when 1164 is given up.
    Press(h, 1878);
    ::CheckDlgButton(h, 1878, BST_UNCHECKED);
    ::CheckDlgButton(h, 1164, BST_CHECKED);
    Press(h, 1164);
    userKept = ::IsDlgButtonChecked(h, 1164) == BST_CHECKED;
    previousChecked = ::IsDlgButtonChecked(h, 1878) == BST_CHECKED;
    // Drops boxes logged so far, so that boxes holds just what OK raises.
    kr::UiScript::ClearLog();
    Press(h, IDOK);
    boxes = BoxTexts();
    // The refused OK leaves the dialog open, so Cancel has to end it; the IDCANCEL result below
    // shows that OK did not.
    Press(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(rangeText, "目前空，请选择");
  EXPECT_FALSE(userKept) << "no formula chosen";
  EXPECT_TRUE(previousChecked);
  EXPECT_EQ(dlg.m_nType, 2);
  EXPECT_EQ(boxes, (std::vector<std::string>{"起始时间设置错误"}));
  EXPECT_TRUE(child->handed.empty());
}

TEST_F(PhaseSort, TheStatisticsDatesArePresetThroughTheSlot) {
  RankingChild* child = Child();
  // Start first, then end; the slot gets a bare pointer to the pair, which must outlive the call.
  CTime range[2] = {CTime(2026, 1, 12, 0, 0, 0), CTime(2026, 1, 30, 0, 0, 0)};
  kr::quote::ShellDialogArgs args;
  args.owner = main;
  args.mode = 2;
  args.data = range;
  kr::UiScript script;
  // OK is pressed without touching the pickers, so the dates sent can come only from the preset.
  script.Dialog([&](HWND h) { Press(h, IDOK); });
  EXPECT_EQ(kr::quote::RunShellDialog(kr::quote::ShellDialog::PhaseSort, args), IDOK);
  ASSERT_EQ(child->handed.size(), 1u);
  EXPECT_EQ(child->handed[0].begin, 20260112);
  EXPECT_EQ(child->handed[0].end, 20260130);
}

}  // namespace
