// The spin, pattern and search edits and the search panel, driven by the messages a user's
// clicks, keys and wheel send.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/InputControls.h"
#include "controls/PanelSearch.h"
#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "exchgproto.pb.h"

namespace {

// Puts a form on the screen with a number edit and its linked spin, plus a code edit for the
// search tests, and checks what the messages sent to them leave in window texts, in the panel's
// list and in the names the form collected. The search fixture builds on the spin fixture, so the
// base is set up first and torn down last. The contract cache and the search panel belong to the
// process and outlast a test, which is why each search set-up writes its contracts again and each
// tear-down hides the panel.
std::string WindowText(const CWnd& w) {
  CString s;
  w.GetWindowText(s);
  return (LPCSTR)s;
}

// A form that hears which contract its code edit chose.
class CChooser : public CWnd {
 public:
  std::vector<std::string> chosen;

 protected:
  LRESULT OnChosen(WPARAM wParam, LPARAM) {
    // Copies the name while the message is handled, so the record does not depend on how long the
    // contract behind wParam lives. A null must be turned away before it gets here.
    chosen.push_back(reinterpret_cast<const exchg::Contract*>(wParam)->name());
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CChooser, CWnd)
  ON_MESSAGE(WM_CONTRACT_CHOSEN, &CChooser::OnChosen)
END_MESSAGE_MAP()

class InputControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(form.CreateEx(0, AfxRegisterWndClass(0), "form", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 200),
                              nullptr, 0));
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 110, 30), &form, 1009));
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, CRect(110, 10, 124, 30), &form, 1010));
    // The link runs both ways: the spin writes its steps into the edit, and the edit passes wheel
    // turns on to the spin.
    spin.SetBuddy(&edit);
    edit.SetSpin(&spin);
  }
  void TearDown() override { form.DestroyWindow(); }
  // The spin is 20 pixels high, so y chooses the half: 2 is in the upper one and steps up, 18 in
  // the lower one and steps down.
  void Click(CWnd& w, int y) {
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, y));
    w.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, y));
  }
  CChooser form;
  CKrPatternEdit edit;
  CDSpinButtonCtrl spin;
};

TEST(PatternEdit, TheWholeTextMustMatchThePattern) {
  const char* price = "\\d+(\\.\\d{1,2})?";
  const struct {
    const char* text;
    bool ok;
  } rows[] = {{"12", true}, {"12.5", true}, {"12.50", true}, {"12.", false}, {".5", false}, {"12.505", false},
              {"x12", false}, {"", false}};
  // 12.505 is the telling row: its first part 12.50 fits the pattern, but the last digit is left
  // over, so the text fails.
  for (const auto& r : rows) EXPECT_EQ(PatternMatchesWhole(price, r.text), r.ok) << r.text;
  EXPECT_TRUE(PatternMatchesWhole("\\d*", "")) << "an empty text matches a pattern that accepts it";
  EXPECT_FALSE(PatternMatchesWhole("(\\d", "1")) << "a broken pattern matches nothing";
}

TEST_F(InputControlsTest, ASpinClickStepsByHalvesAndClampsAndNeverMovesItsPosition) {
  spin.m_nDecimals = 1;
  spin.m_dStep = 0.2;
  spin.m_dMaximum = 1.0;
  edit.SetWindowText("0.9");
  Click(spin, 2);
  EXPECT_EQ(WindowText(edit), "1.0") << "1.1 held at the maximum";
  // Steps from the clamped 1.0, not from 1.1: 1.0 - 0.2 = 0.8.
  Click(spin, 18);
  EXPECT_EQ(WindowText(edit), "0.8");
  spin.SetDecimals(3);
  EXPECT_EQ(WindowText(edit), "0.800");
  edit.SetPattern("\\d+(\\.\\d{1,3})?");
  EXPECT_TRUE(edit.IsValid());
}

TEST_F(InputControlsTest, TheWheelStepsTheLinkedSpinByWholeNotches) {
  spin.m_nDecimals = 1;
  spin.m_dStep = 0.5;
  spin.m_dMaximum = 100;
  edit.SetWindowText("5.0");
  // One notch is 120, so -240 is two steps down: 5.0 - 2 × 0.5 = 4.0. The casts keep the negative
  // turn intact in the high word.
  edit.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-240), 0);
  EXPECT_EQ(WindowText(edit), "4.0");
  edit.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)60), 0);
  EXPECT_EQ(WindowText(edit), "4.0") << "less than a notch";
  spin.m_dMinimum = 3.5;
  // Five notches down would give 4.0 - 2.5 = 1.5, which the minimum holds at 3.5.
  edit.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-600), 0);
  EXPECT_EQ(WindowText(edit), "3.5");
}

TEST_F(InputControlsTest, OnlyDigitsAndTheNumberSignsReachThePatternEdit) {
  edit.SetWindowText("");
  for (char c : std::string("1a-2.e 3%'+"))
    edit.SendMessage(WM_CHAR, (WPARAM)(unsigned char)c, 1);
  EXPECT_EQ(WindowText(edit), "12.3%'");
  // Backspace arrives as character 8 and has to pass the filter, or nothing could be erased.
  edit.SendMessage(WM_CHAR, 8, 1);
  EXPECT_EQ(WindowText(edit), "12.3%");
}

class SearchPanelTest : public InputControlsTest {
 protected:
  void SetUp() override {
    InputControlsTest::SetUp();
    ASSERT_TRUE(code.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 40, 90, 60), &form, 1001));
    code.m_bSearch = code.m_bAuto = 1;
    // Codes of this test only: the cache is the process's.
    Add("xag1", "白银一", 0);
    Add("XAG2", "白银二", 0);
    // Begins with the same letters as the two above but has state 4, so it must be missing from
    // the lists.
    Add("XAGZ", "停牌银", 4);
    Add("XBG1", "别的", 0);
  }
  void TearDown() override {
    // Asks without creating. A panel left open would still be there for the next test.
    if (CPanelSearch* p = GetSearchPanel(false)) p->ShowWindow(SW_HIDE);
    InputControlsTest::TearDown();
  }
  static void Add(const char* c, const char* name, int state) {
    exchg::Contract k;
    k.set_code(c);
    k.set_name(name);
    k.set_state(state);
    dealboard::CTradeDataCache::Instance().UpdateContract(k);
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    CPanelSearch* p = GetSearchPanel(false);
    for (int i = 0; p && i < p->m_list.GetCount(); ++i) {
      CString s;
      p->m_list.GetText(i, s);
      out.push_back((LPCSTR)s);
    }
    return out;
  }
  // Handed straight to PreTranslateMessage, which the message loop calls and SendMessage passes
  // by.
  MSG Key(UINT msg, WPARAM vk) { return MSG{code.m_hWnd, msg, vk, 1, 0, {}}; }
  CKrSearchEdit code;
};

TEST_F(SearchPanelTest, TypingListsMatchingCodesInCodeOrderAndNeverAStoppedOne) {
  code.SetWindowText("xAg");
  CPanelSearch* panel = GetSearchPanel(false);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsWindowVisible());
  // Matching ignores case but the order does not: capital X sorts before small x, so XAG2 precedes
  // xag1.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"XAG2(白银二)", "xag1(白银一)"}));
  EXPECT_EQ(::GetFocus(), code.m_hWnd) << "the edit keeps the keyboard";
  CRect e, p;
  code.GetWindowRect(&e);
  panel->GetWindowRect(&p);
  EXPECT_EQ(p.TopLeft(), CPoint(e.left, e.bottom));
  EXPECT_EQ(p.Width(), 150) << "never narrower than 150";
  EXPECT_EQ(p.Height(), 100);
  CRect list;
  panel->m_list.GetWindowRect(&list);
  CRect client;
  panel->GetClientRect(&client);
  EXPECT_EQ(list.Size(), client.Size());

  EXPECT_EQ(FillSearchList("zz-none", &code), 0);
  const int all = FillSearchList("", &code);
  const std::vector<std::string> listed = Listed();
  // Contracts from other tests may be in the cache too, so the count is compared with the list and
  // not with a fixed number.
  EXPECT_EQ(all, (int)listed.size());
  EXPECT_EQ(std::count(listed.begin(), listed.end(), std::string("XAGZ(停牌银)")), 0);
}

TEST_F(SearchPanelTest, EnterTakesTheFirstEntryLookedUpAgainAndTheArrowsMoveTheSelection) {
  code.SetWindowText("xag");
  // The cache replaces the contract while the panel is shown.
  Add("XAG2", "白银二新", 0);
  MSG down = Key(WM_KEYDOWN, VK_RETURN), up = Key(WM_KEYUP, VK_RETURN);
  EXPECT_TRUE(code.PreTranslateMessage(&down));
  EXPECT_FALSE(GetSearchPanel(false)->IsWindowVisible());
  EXPECT_FALSE(code.PreTranslateMessage(&up)) << "a hidden panel leaves the keys to the edit";
  // The new name shows that Enter fetches the contract from the cache again instead of keeping the
  // one found while typing.
  EXPECT_EQ(form.chosen, (std::vector<std::string>{"白银二新"}));
  EXPECT_EQ(WindowText(code), "XAG2");
  int start = -1, end = -1;
  code.GetSel(start, end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 4);

  form.chosen.clear();
  code.SetWindowText("xag");
  MSG arrow = Key(WM_KEYDOWN, VK_DOWN);
  EXPECT_TRUE(code.PreTranslateMessage(&arrow));
  EXPECT_TRUE(code.PreTranslateMessage(&arrow));
  EXPECT_EQ(GetSearchPanel(false)->m_list.GetCurSel(), 1);
  EXPECT_TRUE(code.PreTranslateMessage(&down));
  EXPECT_EQ(form.chosen, (std::vector<std::string>{"白银一"}));
}

TEST_F(SearchPanelTest, SwitchesOffOrFocusElsewhereKeepThePanelShutAndAClickOnAnEmptyEditOpensAll) {
  code.m_bAuto = 0;
  code.SetWindowText("xag");
  CPanelSearch* panel = GetSearchPanel(false);
  if (panel) { EXPECT_FALSE(panel->IsWindowVisible()) << "the owner setting the text itself"; }
  code.m_bAuto = 1;
  code.SetWindowText("");
  code.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  code.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  panel = GetSearchPanel(false);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsWindowVisible());
  EXPECT_GE(Listed().size(), 3u);
  code.SetFocus();
  // Clicking an entry moves the focus into the list, so hiding on that would take the entry away
  // before it is chosen.
  panel->m_list.SetFocus();
  EXPECT_TRUE(panel->IsWindowVisible()) << "focus into the panel's list keeps it";
  code.SetFocus();
  edit.SetFocus();
  EXPECT_FALSE(panel->IsWindowVisible()) << "focus to another window hides it";
}

TEST_F(SearchPanelTest, ANullContractIsRefusedAndAPanelWhoseWindowWentIsMadeAgain) {
  // The answer 1 means refused, and the form hears nothing.
  EXPECT_EQ(code.SendMessage(WM_CONTRACT_CHOSEN, 0, 0), 1);
  EXPECT_TRUE(form.chosen.empty());
  CPanelSearch* panel = GetSearchPanel(true);
  ASSERT_NE(panel, nullptr);
  panel->DestroyWindow();  // as when the main window that owns it ends
  EXPECT_EQ(GetSearchPanel(false), nullptr);
  code.SetWindowText("xag");
  panel = GetSearchPanel(false);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsWindowVisible());
}

}  // namespace
