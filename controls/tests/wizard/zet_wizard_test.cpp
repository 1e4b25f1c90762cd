// The wizard: which buttons each page leaves on, jumps by page id, pages that refuse to
// go, Finish and Cancel, and the refusals of a wizard that lacks what it needs.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <functional>
#include <vector>

#include "ZetNewWizDialog.h"
#include "../host/host_res.h"
#include "kr/uiscript.h"

namespace {

// Each hook answers from a public field, so a test can turn a refusal or a jump on and off between
// two presses without another subclass.
class Page : public CZetNewWizPage {
 public:
  BOOL allowLeave = TRUE, allowCancel = TRUE;
  // Zero lets Next go on to the following page. A page's resource id jumps to that page, and an id
  // that no page carries leaves the wizard where it is.
  LRESULT next = 0;
  std::vector<int>* directions = nullptr;
  BOOL OnKillActive(int) override { return allowLeave; }
  void OnSetActive(CZetNewWizPage*, int d) override {
    if (directions) directions->push_back(d);
  }
  BOOL OnQueryCancel() override { return allowCancel; }
  LRESULT OnWizardNext() override { return next; }
};

// The vector keeps the raw page pointers so that tests can change and inspect pages after AddPage.
// Nothing here deletes them, and only a page taken out with RemovePage is deleted by its test.
struct Wizard : CZetNewWizDialog {
  std::vector<Page*> pages;
  std::vector<int> directions;
  explicit Wizard(int count, int placeholder = IDC_HOST_PLACEHOLDER) : CZetNewWizDialog(IDD_HOST_WIZARD, nullptr) {
    SetPlaceholderID(placeholder);
    for (int i = 0; i < count; ++i) {
      auto* p = new Page;
      // All pages write to one vector, so it shows the order of activations across the whole
      // wizard and not just per page.
      p->directions = &directions;
      pages.push_back(p);
      // Page ids are counted up from the first one, so the host's page templates need consecutive
      // ids and count must not exceed them.
      AddPage(p, IDD_HOST_PAGE1 + i);
    }
  }
  // Back, Next, Finish: 1 when enabled.
  std::vector<int> Buttons() const {
    std::vector<int> on;
    for (int id : {ID_WIZ_BACK, ID_WIZ_NEXT, ID_WIZ_FINISH}) on.push_back(::IsWindowEnabled(::GetDlgItem(m_hWnd, id)) ? 1 : 0);
    return on;
  }
  // SendMessage returns only when the command has been handled, so an expectation can follow a
  // press directly.
  void Press(int id) { SendMessage(WM_COMMAND, id); }
};

using Buttons = std::vector<int>;

TEST(ZetWizard, ButtonsFollowThePages) {
  {
    Wizard one(1);
    EXPECT_EQ(one.GetActiveIndex(), -1) << "before initialisation";
    ASSERT_TRUE(one.Create(IDD_HOST_WIZARD));
    EXPECT_EQ(one.GetActiveIndex(), 0);
    // A single page is first and last at once: Back and Next are off and Finish is on.
    EXPECT_EQ(one.Buttons(), (Buttons{0, 0, 1}));
    one.DestroyWindow();
  }
  Wizard w(3);
  ASSERT_TRUE(w.Create(IDD_HOST_WIZARD));
  EXPECT_EQ(w.Buttons(), (Buttons{0, 1, 0}));
  // The page lies over the placeholder.
  CRect holder, page;
  ::GetWindowRect(::GetDlgItem(w.m_hWnd, IDC_HOST_PLACEHOLDER), &holder);
  w.pages[0]->GetWindowRect(&page);
  EXPECT_EQ(page, holder);
  w.Press(ID_WIZ_NEXT);
  EXPECT_EQ(w.GetActiveIndex(), 1);
  EXPECT_EQ(w.Buttons(), (Buttons{1, 1, 0}));
  w.Press(ID_WIZ_NEXT);
  EXPECT_EQ(w.GetActiveIndex(), 2);
  EXPECT_EQ(w.Buttons(), (Buttons{1, 0, 1}));
  w.Press(ID_WIZ_BACK);
  EXPECT_EQ(w.GetActiveIndex(), 1);
  EXPECT_EQ(w.Buttons()[1], 1) << "Back enables Next again";
  w.Press(ID_WIZ_BACK);
  EXPECT_EQ(w.Buttons(), (Buttons{0, 1, 0}));
  // Five activations: -1 for the page shown at creation, 1 for each of the two Next presses and 0
  // for each of the two Back presses.
  EXPECT_EQ(w.directions, (std::vector<int>{-1, 1, 1, 0, 0}));
  EXPECT_FALSE(w.pages[1]->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(w.pages[0]->GetStyle() & WS_VISIBLE);
  w.DestroyWindow();
  // The page object is still there after its window has gone, so the flag can be read here.
  EXPECT_FALSE(w.pages[0]->m_bCreated);
}

TEST(ZetWizard, JumpsByIdAndStaysWhenAPageRefusesToGo) {
  Wizard w(3);
  w.pages[0]->next = IDD_HOST_PAGE3;
  ASSERT_TRUE(w.Create(IDD_HOST_WIZARD));
  w.Press(ID_WIZ_NEXT);
  EXPECT_EQ(w.GetActivePage(), w.pages[2]);
  EXPECT_FALSE(w.pages[1]->m_bCreated) << "the page jumped over is never made";
  EXPECT_EQ(w.Buttons(), (Buttons{1, 0, 1}));

  // One refusal has to stop both ways out, the Back button and the direct jump by id.
  w.pages[2]->allowLeave = FALSE;
  w.Press(ID_WIZ_BACK);
  EXPECT_EQ(w.GetActivePage(), w.pages[2]);
  EXPECT_FALSE(w.SetActivePageByResource(IDD_HOST_PAGE1));
  w.pages[2]->allowLeave = TRUE;
  w.pages[2]->next = 4711;  // no such page
  w.Press(ID_WIZ_NEXT);
  EXPECT_EQ(w.GetActivePage(), w.pages[2]);
  EXPECT_FALSE(w.SetNextPage()) << "nothing after the last page";
  EXPECT_TRUE(w.SetActivePageByResource(IDD_HOST_PAGE2));
  EXPECT_EQ(w.GetActiveIndex(), 1);
  w.DestroyWindow();
}

TEST(ZetWizard, APageTakenOutLeavesTheListToTheOthers) {
  Wizard w(3);
  ASSERT_TRUE(w.Create(IDD_HOST_WIZARD));
  // Going to the last page first makes its window, so the removal below deals with a page that has
  // been shown but is no longer active.
  ASSERT_TRUE(w.SetLastPage());
  Page* last = w.pages[2];
  ASSERT_TRUE(w.SetActivePage(1));
  EXPECT_TRUE(w.RemovePage(last));
  EXPECT_FALSE(w.RemovePage(last));
  EXPECT_EQ(w.GetPageCount(), 2);
  EXPECT_EQ(w.GetPageByResourceID(IDD_HOST_PAGE3), nullptr);
  EXPECT_EQ(w.GetLastPage(), w.pages[1]);
  EXPECT_EQ(w.GetActivePage(), w.pages[1]);
  // The page is the caller's now: its window goes with it.
  last->DestroyWindow();
  // w.pages still holds this pointer, so pages[2] must not be used from here on.
  delete last;
  w.DestroyWindow();
}

TEST(ZetWizard, AWizardWithoutPagesOrPlaceholderRefuses) {
  Wizard none(0);
  ASSERT_TRUE(none.Create(IDD_HOST_WIZARD));
  EXPECT_FALSE(none.SetFirstPage());
  EXPECT_FALSE(none.SetActivePage(0));
  none.Press(ID_WIZ_NEXT);  // nothing to ask: no crash, nothing shown
  EXPECT_EQ(none.GetActiveIndex(), -1);
  none.DestroyWindow();

  // Here there are pages but the placeholder id is 0: the window itself is created, yet no page
  // becomes active.
  Wizard noHolder(2, 0);
  ASSERT_TRUE(noHolder.Create(IDD_HOST_WIZARD));
  EXPECT_EQ(noHolder.GetActiveIndex(), -1);
  EXPECT_FALSE(noHolder.SetFirstPage());
  noHolder.DestroyWindow();
}

TEST(ZetWizard, CancelIsAskedOfThePagesAndFinishEndsWithItsId) {
  Wizard w(2);
  kr::UiScript script;
  bool stillRunning = false;
  // DoModal blocks until the dialog ends, so the presses are handed over beforehand. The lambda
  // captures by reference, and w, stillRunning and script all outlive the call.
  script.Dialog([&](HWND) {
    w.pages[0]->allowCancel = FALSE;
    w.Press(IDCANCEL);
    // This has to be read between Cancel and Finish, because after DoModal the loop has ended
    // either way.
    stillRunning = w.ContinueModal();
    w.Press(ID_WIZ_NEXT);
    w.Press(ID_WIZ_FINISH);
  });
  EXPECT_EQ(w.DoModal(), ID_WIZ_FINISH);
  EXPECT_TRUE(stillRunning) << "a page refused Cancel";
}

}  // namespace
