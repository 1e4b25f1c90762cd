// The menu page: headers, entry texts and targets, the levels of the built-in tree (menu
// 26027) by Enter, Esc and one click, and the targets that open nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawList.h"
#include "KqBaseMainFrame.h"
#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "kr/test/pump.h"
#include "pages/views/ViewMenuPage.h"

namespace {

// Case by case this fixes the grammar "columns;rows;styles;title". The second style text differs
// from the first by "col", which adds exactly 0x1000, so the marks are found even when written
// together. An empty third field still counts as having styles, with value 0, and everything after
// the third semicolon belongs to the title, further semicolons included. Styles without a title
// give a title of three spaces.
TEST(MenuPage, HeadersGiveColumnsRowsStylesAndTitle) {
  struct Case {
    const char* text;
    int columns, rows;
    DWORD styles;
    bool hasStyles;
    const char* title;
  } cases[] = {
      {"1;-1;curcenvcerhf;技术分析", 1, -1, 0x100 | 0x2000 | 0x4000 | 0x8000, true, "技术分析"},
      {"2;10;curcenvcecolrhf;大盘分析", 2, 10, 0x100 | 0x2000 | 0x4000 | 0x1000 | 0x8000, true, "大盘分析"},
      {"3;4;INV MUL CDF", 3, 4, 0x200 | 0x800 | 0x400, true, "   "},
      {"1;-1", 1, -1, 0, false, ""},
      {"2", 2, 0, 0, false, ""},
      {"1;2;;标题;多;余", 1, 2, 0, true, "标题;多;余"},
  };
  for (const Case& c : cases) {
    const CViewMenuPage::Header h = CViewMenuPage::ParseHeader(c.text);
    EXPECT_EQ(h.columns, c.columns) << c.text;
    EXPECT_EQ(h.rows, c.rows) << c.text;
    EXPECT_EQ(h.styles, c.styles) << c.text;
    EXPECT_EQ(h.hasStyles, c.hasStyles) << c.text;
    EXPECT_STREQ((LPCSTR)h.title, c.title) << c.text;
  }
}

// Cutting at the last mark lets a caption contain question marks itself: "谁?何时?80;97" keeps "谁?何时"
// as its text. Without a mark the whole text is shown and the target comes back empty.
TEST(MenuPage, AnEntryIsSplitAtItsLastQuestionMark) {
  struct Case {
    const char* text;
    const char* shown;
    const char* target;
  } cases[] = {{"１．分时走势图?96;48", "１．分时走势图", "96;48"}, {"　２．上证走势", "　２．上证走势", ""},
               {"谁?何时?80;97", "谁?何时", "80;97"}, {"?", "", ""}};
  for (const Case& c : cases) {
    CString shown, target;
    CViewMenuPage::SplitMenuText(c.text, shown, target);
    EXPECT_STREQ((LPCSTR)shown, c.shown) << c.text;
    EXPECT_STREQ((LPCSTR)target, c.target) << c.text;
  }
}

// Each test gets its own main window, child frame and page, created in that order because each is
// the parent of the next.
class MenuPageView : public ::testing::Test {
 protected:
  void SetUp() override {
    // The windows are made with new and not deleted here: MFC frames and views delete themselves
    // when their window is destroyed, so TearDown only destroys the main window.
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
    app.m_pMainWnd = main;
    frame = new CChildFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), main));
    frame->MDIActivate();
    page = new CViewMenuPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), frame, AFX_IDW_PANE_FIRST,
                             nullptr));
    frame->SetActiveView(page, TRUE);
    // The page is created directly and not through a document template, so nothing else sends it
    // the initial update; the test calls it by hand.
    page->OnInitialUpdate();
    kr::test::PumpPending();
  }
  void TearDown() override {
    // ChooseStock is static, so a replacement made by one test would stay for the following ones.
    // The fixture stored the old value when it was constructed.
    CViewMenuPage::ChooseStock = saved;
    // The flag is raised only around the destruction and lowered again, so the next test does not
    // start with it set.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
    CKqBaseMainFrame::EmptyInputBuffer();
  }
  // The list is fetched from the page on every call, so the result belongs to the level shown at
  // that moment. A page without a list gives an empty vector.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    CDrawList* list = page->GetList();
    for (int i = 0; list && i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      out.push_back((LPCSTR)text);
    }
    return out;
  }
  // SendMessage returns after the key has been handled, so a test can check the page right after
  // this call.
  void Key(UINT vk) { page->SendMessage(WM_KEYDOWN, vk, 0); }

  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  CChildFrame* frame = nullptr;
  CViewMenuPage* page = nullptr;
  decltype(CViewMenuPage::ChooseStock) saved = CViewMenuPage::ChooseStock;
};

TEST_F(MenuPageView, TheRootShowsTheTreeAndEscAtTheRootChangesNothing) {
  EXPECT_EQ(Shown(), (std::vector<std::string>{"１．大盘分析", "２．报价分析", "３．即时分析", "４．技术分析",
                                               "５．多股同列", "６．特别报道", "７．公告信息", "８．退出系统"}));
  EXPECT_EQ(page->IsAtRoot(), 1);
  // GoBack returns 0 when there is no level above, and the selection checked next must still be
  // the first entry.
  EXPECT_EQ(page->GoBack(), 0);
  EXPECT_EQ(page->GetList()->GetCurSel(), 0);
  EXPECT_NE(page->GetPageName().Find("Quoteboard"), -1) << (LPCSTR)page->GetPageName();
}

// Down to "４．技术分析" with the arrow keys and Enter, back with Esc: the root again with the
// entry that led down selected; its title came from the level's header.
TEST_F(MenuPageView, EnterDescendsAndEscComesBackToTheEntryThatLedDown) {
  // Selection starts at 0, so three steps down reach index 3, the fourth entry.
  for (int i = 0; i < 3; ++i) Key(VK_DOWN);
  ASSERT_EQ(page->GetList()->GetCurSel(), 3);
  Key(VK_RETURN);
  EXPECT_EQ(page->IsAtRoot(), 0);
  EXPECT_STREQ((LPCSTR)page->GetPageName(), "技术分析");
  EXPECT_EQ(Shown().size(), 7u);
  EXPECT_EQ(Shown()[4], "５．日　　线") << "the target is not shown";
  Key(VK_ESCAPE);
  EXPECT_EQ(page->IsAtRoot(), 1);
  // Index 3 and not 0: the selection from before the descent is restored with the level.
  EXPECT_EQ(page->GetList()->GetCurSel(), 3);
  EXPECT_EQ(Shown().front(), "１．大盘分析");
}

// One click on an entry opens it; a click beside every entry opens nothing.
TEST_F(MenuPageView, OneClickOnAnEntryOpensIt) {
  CDrawList* list = page->GetList();
  CRect cell;
  // Index 5 is the sixth entry, "６．特别报道", whose level must give the page name checked at the end.
  ASSERT_TRUE(list->GetRect(5, cell));
  page->DocToClient(cell);
  CRect client;
  page->GetClientRect(&client);
  // The right and bottom edges of a client rectangle lie just outside it, so two pixels back is
  // still inside the window. Staying at the root also gives the second click a known start.
  page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 2, client.bottom - 2));
  page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.right - 2, client.bottom - 2));
  EXPECT_EQ(page->IsAtRoot(), 1);
  const CPoint at = cell.CenterPoint();
  page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(page->IsAtRoot(), 0);
  EXPECT_STREQ((LPCSTR)page->GetPageName(), "特别报道");
}

// Targets that name no page open nothing and ask for no stock: an unknown type (the
// quote lists' 114 among them), an information page without options; a cancelled choice.
TEST_F(MenuPageView, TargetsWithoutAPageOpenNothing) {
  // Static, so the lambda can count without a capture. It is set to 0 separately because a static
  // keeps its value when the test is repeated in one process.
  static int asked;
  asked = 0;
  CViewMenuPage::ChooseStock = [](CWnd*, WORD, PageViewInfo*) -> INT_PTR {
    ++asked;
    return IDCANCEL;
  };
  for (const char* target : {"114;768", "114;256", "80", "999;1", "", "35"}) EXPECT_EQ(CViewMenuPage::RunMenuItem(target), 0) << target;
  EXPECT_EQ(asked, 0);
  // The contrast to the list above: this target does reach the stock choice, which raises the
  // count from 0 to 1 and shows that the replaced function is really the one called.
  EXPECT_EQ(CViewMenuPage::RunMenuItem("96;48"), 0) << "the choice was cancelled";
  EXPECT_EQ(asked, 1);
}

}  // namespace
