/*
 * Runs property sheets as a wizard and as tabs, and checks which page is active after each click.
 * The pages use dialog templates built in memory, and their fields decide how they answer when the
 * sheet asks to move on, finish or leave. They also write what they are asked to the shared
 * g_trace, which shows the order of calls. The wizards run inside DoModal, so their clicks come
 * from a script registered beforehand, while the tabbed sheet is modeless and is driven directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"

namespace {

// A page template with a caption and no controls.
class PageTemplate {
 public:
  // Writes a DLGTEMPLATE word by word in its fixed order: style, extended style, item count,
  // position and size, then menu, class and caption. An empty menu or class is a single zero word.
  explicit PageTemplate(const std::u16string& title) {
    Dword(WS_CHILD | WS_CAPTION);
    Dword(0);
    m_words.push_back(0);  // no items
    // Left, top, width and height, in dialog units.
    for (short v : {0, 0, 120, 70}) m_words.push_back((WORD)v);
    m_words.push_back(0);  // menu
    m_words.push_back(0);  // class
    for (char16_t c : title) m_words.push_back((WORD)c);
    // Ends the caption. The style has no DS_SETFONT, so no font data follows.
    m_words.push_back(0);
  }
  // Points into m_words, so the PageTemplate has to outlive each page that was given this pointer.
  LPCDLGTEMPLATE Get() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data()); }

 private:
  // Low word first, which is how a DWORD lies in memory on Windows.
  void Dword(DWORD v) {
    m_words.push_back(LOWORD(v));
    m_words.push_back(HIWORD(v));
  }
  std::vector<WORD> m_words;
};

std::vector<std::string> g_trace;

class CStepPage : public CPropertyPage {
 public:
  CStepPage(UINT id, const PageTemplate& t, DWORD buttons) : CPropertyPage(id), m_id(id), m_buttons(buttons) {
    // Puts the in-memory template in place, so no dialog resource with this id is needed. The id
    // still names the page when another page's OnWizardNext returns it.
    m_lpDialogTemplate = t.Get();
  }
  BOOL OnSetActive() override {
    g_trace.push_back("set " + std::to_string(m_id));
    // The buttons belong to the sheet and are shared by its pages, so each page sets its own
    // choice whenever it becomes active.
    GetSheet()->SetWizardButtons(m_buttons);
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    g_trace.push_back("kill " + std::to_string(m_id));
    // FALSE refuses to let the page go, and the sheet must then stay on it.
    return m_leave;
  }
  LRESULT OnWizardNext() override { return m_next; }
  BOOL OnWizardFinish() override {
    g_trace.push_back("finish " + std::to_string(m_id));
    return m_finish;
  }
  UINT m_id;
  DWORD m_buttons;
  // What OnWizardNext answers: 0 goes to the following page, -1 stays, and another value is the id
  // of the page to show.
  LRESULT m_next = 0;
  BOOL m_finish = TRUE;
  BOOL m_leave = TRUE;
};

// BM_CLICK is sent, not posted, so the sheet has handled the click by the time this returns.
void Click(HWND sheet, int id) { SendMessageA(GetDlgItem(sheet, id), BM_CLICK, 0, 0); }
bool Shown(HWND sheet, int id) { return IsWindowVisible(GetDlgItem(sheet, id)) != FALSE; }
bool Enabled(HWND sheet, int id) { return IsWindowEnabled(GetDlgItem(sheet, id)) != FALSE; }

TEST(AfxPropSheetWizard, NextSkipsToTheNamedPageBackStepsAndFinishEnds) {
  PageTemplate t1(u"一"), t2(u"二"), t3(u"三");
  CStepPage p1(101, t1, PSWIZB_NEXT), p2(102, t2, PSWIZB_BACK | PSWIZB_NEXT), p3(103, t3, PSWIZB_BACK | PSWIZB_FINISH);
  p1.m_next = 103;  // jumps over the second page
  p3.m_finish = FALSE;
  CPropertySheet sheet("向导");
  sheet.AddPage(&p1);
  sheet.AddPage(&p2);
  sheet.AddPage(&p3);
  sheet.SetWizardMode();
  g_trace.clear();
  struct Seen {
    int index;
    bool backEnabled, nextShown, finishShown;
  };
  std::vector<Seen> seen;
  kr::UiScript script;
  // Registered before DoModal, which does not return until the wizard ends; the checks inside run
  // while it is open.
  script.Dialog([&](HWND h) {
    auto look = [&] {
      seen.push_back({sheet.GetActiveIndex(), Enabled(h, ID_WIZBACK), Shown(h, ID_WIZNEXT), Shown(h, ID_WIZFINISH)});
    };
    EXPECT_EQ(sheet.GetTabControlHwnd(), nullptr);
    look();
    Click(h, ID_WIZNEXT);
    look();
    Click(h, ID_WIZBACK);
    look();
    Click(h, ID_WIZNEXT);
    Click(h, ID_WIZFINISH);  // refused by the page: the wizard stays
    look();
    p3.m_finish = TRUE;
    Click(h, ID_WIZFINISH);
  });
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  // Each entry is the active index, then Back enabled, Next shown and Finish shown. Next jumps
  // from 0 to 2, but Back then goes to 1: it follows page order, not the pages visited.
  const std::vector<std::pair<int, std::vector<bool>>> want = {
      {0, {false, true, false}}, {2, {true, false, true}}, {1, {true, true, false}}, {2, {true, false, true}}};
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].index, want[i].first);
    EXPECT_EQ(seen[i].backEnabled, want[i].second[0]);
    EXPECT_EQ(seen[i].nextShown, want[i].second[1]);
    EXPECT_EQ(seen[i].finishShown, want[i].second[2]);
  }
  // "finish 103" appears twice, once refused and once accepted. Finishing adds no "kill 103",
  // because here it goes through OnWizardFinish alone.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"set 101", "kill 101", "set 103", "kill 103", "set 102", "kill 102",
                                               "set 103", "finish 103", "finish 103"}));

  // A page that stays (-1) or names a page that is not there keeps the wizard where it is.
  CPropertySheet again("向导");
  CStepPage q1(101, t1, PSWIZB_NEXT), q2(102, t2, PSWIZB_FINISH);
  again.AddPage(&q1);
  again.AddPage(&q2);
  again.SetWizardMode();
  std::vector<int> at;
  kr::UiScript stay;
  stay.Dialog([&](HWND h) {
    q1.m_next = -1;
    Click(h, ID_WIZNEXT);
    at.push_back(again.GetActiveIndex());
    q1.m_next = 999;
    Click(h, ID_WIZNEXT);
    at.push_back(again.GetActiveIndex());
  });
  // Neither click moves or ends the wizard, so the result is that of a cancelled dialog.
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(at, (std::vector<int>{0, 0}));
}

TEST(AfxPropSheetWizard, PagesSitOnTabsThatSwitchThem) {
  PageTemplate t1(u"基本"), t2(u"高级");
  CStepPage p1(201, t1, 0), p2(202, t2, 0);
  CPropertySheet sheet("设置");
  sheet.AddPage(&p1);
  sheet.AddPage(&p2);
  ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
  HWND tab = sheet.GetTabControlHwnd();
  ASSERT_NE(tab, nullptr);
  ASSERT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 2);
  for (int i = 0; i < 2; ++i) {
    char text[32] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tab, TCM_GETITEMA, i, (LPARAM)&item);
    // The pages get no other title, so the tab text has to come from the caption in each template,
    // converted from UTF-16 to the narrow text compared here.
    EXPECT_STREQ(text, i == 0 ? "基本" : "高级");
  }
  EXPECT_TRUE(::GetDlgItem(sheet.m_hWnd, IDOK) && ::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW));
  // The page lies inside the tab control's display area.
  CRect tabRect, pageRect;
  ::GetWindowRect(tab, &tabRect);
  p1.GetWindowRect(&pageRect);
  EXPECT_TRUE(tabRect.PtInRect(pageRect.TopLeft()));
  // The page starts below the tab control's top edge, which leaves room for the row of tabs.
  EXPECT_GT(pageRect.top, tabRect.top);

  RECT item{};
  SendMessageA(tab, TCM_GETITEMRECT, 1, (LPARAM)&item);
  POINT second = kr::ui::testinput::ClientPoint(tab, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  kr::ui::testinput::Click(second);
  // The click has to be handled before the active page is read.
  kr::ui::PumpPending();
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  EXPECT_TRUE(p2.IsWindowVisible());
  EXPECT_FALSE(p1.IsWindowVisible());

  // A page that refuses to be left keeps its tab.
  p2.m_leave = FALSE;
  SendMessageA(tab, TCM_GETITEMRECT, 0, (LPARAM)&item);
  kr::ui::testinput::Click(kr::ui::testinput::ClientPoint(tab, (item.left + item.right) / 2, (item.top + item.bottom) / 2));
  kr::ui::PumpPending();
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  // Checked besides the sheet's index, so that the selected tab cannot differ from the page that
  // is shown.
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
  sheet.DestroyWindow();
}

}  // namespace
