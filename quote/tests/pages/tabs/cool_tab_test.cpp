// The button tab strip in a window: what it tells a recording parent for each click, double
// click, right click, hover and button (message sequences as data), the expander menu, the
// item operations, the page-file record, the held scroll button on the manual clock, the
// configured buttons, the faces kept between paints, and a capture of each mode.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <WidgetryMessages.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PublicData.h"
#include "frame/links/ExternalLinks.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"
#include "pages/cutpage/ReportReuse.h"
#include "pages/tabs/CoolTabFaces.h"
#include "pages/tabs/ExtButtonTab.h"
#include "pages/tabs/ZetCoolTab.h"

namespace {

namespace fs = std::filesystem;
namespace ti = kr::ui::testinput;
using kr::quote::tabs::Face;

// The pictures the strip draws its background and tabs with. They have to be in the program folder
// before a test paints.
const char* const kFaces[] = {"tab_bk.bmp",      "tab_normal.bmp",     "tab_act.bmp",
                              "exp_tab_act.bmp", "tab_exp_normal.bmp", "tab_exp_act.bmp"};

// The test's own program folder, so a test may replace a picture here without touching the source
// tree.
fs::path ImagesFolder() { return fs::path(kr::test::ProgramFolder()) / "Images"; }
// Overwriting matters: one test replaces tab_bk.bmp in this folder, and the next SetUp has to put
// the original picture back.
void InstallFaces() {
  fs::create_directories(ImagesFolder());
  for (const char* name : kFaces)
    fs::copy_file(fs::path(KR_SOURCE_DIR) / "quote/program/Images" / name, ImagesFolder() / name,
                  fs::copy_options::overwrite_existing);
}

// The top-level window the strip lives in: it records what the strip tells it, one line a
// notification ("C" BCGM_CHANGE_ACTIVE_TAB, "R" BCGM_ONRBUP_ACTIVE_TAB, the code, then the
// index or the item's caption), and the commands it is sent from outside its children.
class RecordingParent : public CFrameWnd {
 public:
  // Both strip notifications are answered here with 0 and do not reach CFrameWnd. Commands are
  // recorded and then passed on like all other messages.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == BCGM_CHANGE_ACTIVE_TAB || msg == BCGM_ONRBUP_ACTIVE_TAB) {
      const auto* rec = (const CoolTabNotify*)lParam;
      const int code = rec->nCode;
      // Moving the mouse to a tab in order to click it can raise hover notifications too. They are
      // dropped unless a test asks for them, so that the expected event lists hold just the action
      // under test.
      if (code == CZetCoolTab::kNotifyHover && !hover) return 0;
      std::string what = msg == BCGM_CHANGE_ACTIVE_TAB ? "C " : "R ";
      what += std::to_string(code) + " ";
      // wParam has two meanings. For these three codes of the change message it points to the
      // item, so the caption is recorded; otherwise it is a number, such as a tab index or -7, and
      // must not be dereferenced.
      const bool item = msg == BCGM_CHANGE_ACTIVE_TAB && (code == -3 || code == -5 || code == -6);
      what += item ? std::string((LPCSTR)((ZetTCItem*)wParam)->caption) : std::to_string((int)(INT_PTR)wParam);
      // Adds a suffix no expected list contains, so a notification that names a different strip
      // makes the comparison fail.
      if (rec->pTab != strip) what += " (another strip)";
      events.push_back(what);
      return 0;
    }
    // A zero lParam means that the command came from no child control, which is how a configured
    // button's command arrives.
    if (msg == WM_COMMAND && lParam == 0) commands.push_back(LOWORD(wParam));
    return CFrameWnd::WindowProc(msg, wParam, lParam);
  }
  // Set by Make once the strip exists; WindowProc compares the sender of each recorded
  // notification with it.
  CZetCoolTab* strip = nullptr;
  bool hover = false;
  std::vector<std::string> events;
  std::vector<UINT> commands;
};

class CoolTab : public ::testing::Test {
 protected:
  // The shared public data is initialised just when font entry 2008 is missing, so later tests in
  // the process reuse it. Face cache and reuse flag are process-wide as well and are reset so that
  // no test inherits them.
  void SetUp() override {
    if (!GetZetPublicData()->GetFontEntry(2008)) GetZetPublicData()->Init();
    InstallFaces();
    kr::quote::tabs::ResetFaces();
    g_bReuseReportView = false;
  }
  // The application lets go of the window before it is destroyed, and the messages this leaves are
  // pumped while the fixture still exists. The process clock is reset because it may point to the
  // member clock, which dies with the fixture.
  void TearDown() override {
    app.m_pMainWnd = nullptr;
    if (parent && ::IsWindow(parent->m_hWnd)) parent->DestroyWindow();
    kr::test::PumpPending();
    kr::SetProcessClock(nullptr);
  }
  // The clock moves first and the pump follows, so that timers which have come due are delivered.
  // It affects the program only in tests that have installed the manual clock with
  // SetProcessClock.
  void Advance(int ms) {
    clock.Advance((uint64_t)ms);
    kr::test::PumpPending();
  }
  // A parent of width x height at the screen's top left, and a strip over its top.
  CZetCoolTab* Make(DWORD mode, int width = 800, int height = 24, int parentHeight = 40) {
    // Created with new and not deleted here: a CFrameWnd deletes itself once its window is
    // destroyed. After DestroyWindow this pointer must therefore be replaced or cleared.
    parent = new RecordingParent;
    EXPECT_TRUE(parent->Create(nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, parentHeight)));
    // Configured buttons send their command numbers to the application's main window, so the
    // recording parent has to be that window.
    app.m_pMainWnd = parent;
    CZetCoolTab* strip = CZetCoolTab::CreateCoolTabWnd(parent, mode | CZetCoolTab::kModeStandard);
    EXPECT_NE(strip, nullptr);
    parent->strip = strip;
    strip->MoveWindow(0, 0, width, height);
    kr::test::PumpPending();
    return strip;
  }
  // Tab i gets the id i and the parameter 100 + i. The different ranges keep a lookup by parameter
  // from passing by accident with an index.
  void AddTabs(CZetCoolTab* strip, int count, const char* prefix = "Tab") {
    for (int i = 0; i < count; ++i) strip->AddTab(0, i, (std::string(prefix) + std::to_string(i)).c_str(), i, 100 + i);
  }
  // RDW_UPDATENOW paints before the call returns. Tests call this before they read item rectangles
  // or pixels, so that these reflect the latest changes.
  void Paint() {
    parent->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kr::test::PumpPending();
  }
  // Item rectangles are in the strip's client coordinates; the result is a point in the form the
  // test input functions take.
  POINT Centre(CZetCoolTab* strip, const CRect& rc) { return ti::ClientPoint(strip->m_hWnd, rc.CenterPoint().x, rc.CenterPoint().y); }
  // Buttons are child windows of their own, so the point is taken from the button's client area
  // and not from the strip's. The strip's mode must include the button with this id.
  POINT OnButton(CZetCoolTab* strip, UINT id) {
    CExtButtonTab* b = strip->GetButton(id);
    EXPECT_NE(b, nullptr);
    CRect rc;
    b->GetClientRect(&rc);
    return ti::ClientPoint(b->m_hWnd, rc.CenterPoint().x, rc.CenterPoint().y);
  }

 public:
  // Public because the checks in the table of modes reach the fixture through a CoolTab reference,
  // which does not give access to protected members. The strip sits at the parent's top left, so
  // strip coordinates can be passed unchanged.
  COLORREF Pixel(int x, int y) { return kr::test::SurfacePixel(parent->m_hWnd, x, y); }

 protected:
  void Capture(const char* name) {
    std::string dir = kr::test::CaptureDir("../quote");
    EXPECT_TRUE(kr::display::CaptureWindow(parent->m_hWnd, (dir + "/" + name).c_str()));
  }

  // Besides holding the main window pointer, it is the object through which the button
  // configuration is written to the profile.
  CWinApp app{"CoolTabTest"};
  kr::ManualClock clock;
  RecordingParent* parent = nullptr;
};

// The steps form one continuous session: each starts from the selection the previous one left, so
// reordering them changes the expected events. Repeating the click on tab 1, for instance, is
// silent only because the step before selected it.
TEST_F(CoolTab, EachActionTellsTheParentItsCodeInOrder) {
  // Time passes between the steps, so that two clicks are never taken for a double click.
  kr::SetProcessClock(&clock);
  CZetCoolTab* strip = Make(CZetCoolTab::kModeButton1203 | CZetCoolTab::kModeWorkspace);
  // The first two land in the left row as 沪深 and 板块, the close item in the right row as 关. The
  // steps address them by their position in those rows.
  strip->AddStandardItems(CZetCoolTab::kItemShSz | CZetCoolTab::kItemBlock | CZetCoolTab::kItemClose);
  strip->AddTab(0, 0, "上证A股", 1, 11);
  strip->AddTab(0, 1, "深证A股", 2, 12);
  strip->AddTab(0, 2, "全部", 3, 13);
  strip->AddTab(0, 3, "板块一", 4, 14);
  // Of the five tabs this one alone carries the flag, so the same repeated click can be shown with
  // and without a second notification.
  strip->AddTab(ZetTCItem::kRenotify, 4, "自选", 5, 15);
  Paint();
  // These helpers look up the rectangle when a step runs, not when the table is built, so they
  // follow any layout change made by earlier steps.
  auto tab = [&](int i) { return Centre(strip, strip->GetItem(i)->rect); };
  auto left = [&](int i) { return Centre(strip, strip->LeftItems()[i]->rect); };
  auto right = [&](int i) { return Centre(strip, strip->RightItems()[i]->rect); };
  CRect client;
  strip->GetClientRect(&client);
  // A point 40 pixels beyond the last tab, used for clicks that hit no tab.
  const POINT empty = ti::ClientPoint(strip->m_hWnd, strip->GetItem(4)->rect.right + 40, 10);

  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> events;
    int current;
  } steps[] = {
      {"a click on a tab selects it", [&] { ti::Click(tab(1)); }, {"C -1 1"}, 1},
      {"a click on the current tab says nothing", [&] { ti::Click(tab(1)); }, {}, 1},
      {"the renotify flag", [&] { ti::Click(tab(4)); }, {"C -1 4"}, 4},
      {"tells again on the current tab", [&] { ti::Click(tab(4)); }, {"C -1 4"}, 4},
      {"a double click", [&] { ti::DoubleClick(tab(2)); }, {"C -1 2", "C -2 2"}, 2},
      {"a right click: the index, with the one current before as code",
       [&] { ti::Click(tab(0), ti::Button::Right); }, {"R 2 0"}, 0},
      {"a right click off the tabs", [&] { ti::Click(empty, ti::Button::Right); }, {"R -7 -7"}, 0},
      {"a left fixed item", [&] { ti::Click(left(0)); }, {"C -3 沪深"}, 0},
      {"a left fixed item right-clicked", [&] { ti::Click(left(1), ti::Button::Right); }, {"C -5 板块"}, 0},
      {"a right fixed item", [&] { ti::Click(right(0)); }, {"C -3 关"}, 0},
      {"a right fixed item right-clicked is off the tabs", [&] { ti::Click(right(0), ti::Button::Right); },
       {"R -7 -7"}, 0},
      {"button 1203: the current tab", [&] { ti::Click(OnButton(strip, 1203)); }, {"C -8 0"}, 0},
      {"the workspace button", [&] { ti::Click(OnButton(strip, 1204)); }, {"R -7 -7"}, 0},
      {"hovering a tab", [&] { parent->hover = true, ti::MoveTo(tab(3)); }, {"C -6 板块一"}, 0},
  };
  // Hovering comes last because it switches on hover recording, which stays on and would add
  // entries to any step after it.
  for (Step& s : steps) {
    SCOPED_TRACE(s.what);
    Advance(1000);
    // Cleared after the clock has moved, so whatever the waiting time triggered does not count
    // towards the step.
    parent->events.clear();
    s.act();
    kr::test::PumpPending();
    EXPECT_EQ(parent->events, s.events);
    EXPECT_EQ(strip->GetCurSel(), s.current);
  }
  EXPECT_EQ(strip->GetHotTab(), 3);
}

TEST_F(CoolTab, FixedItemsRaiseTheReuseFlagButTheChildTabItemLowersIt) {
  CZetCoolTab* strip = Make(0);
  strip->AddStandardItems(CZetCoolTab::kItemShSz);
  // The flag sends the item to the left row, behind the standard item added before it, which makes
  // it LeftItems()[1].
  strip->AddTab(CZetCoolTab::kAddToLeftRow, 0, "子项", CZetCoolTab::kItemChildTabs, 0);
  AddTabs(strip, 2);
  Paint();
  ti::Click(Centre(strip, strip->LeftItems()[0]->rect));
  kr::test::PumpPending();
  // SetUp lowered the flag, so finding it raised proves that the click did it. It also prepares
  // the second half, where the child-tab item has to lower it again.
  EXPECT_TRUE(g_bReuseReportView) << "the report page a market menu opens reuses the view";
  parent->events.clear();
  ti::Click(Centre(strip, strip->LeftItems()[1]->rect));
  kr::test::PumpPending();
  EXPECT_FALSE(g_bReuseReportView);
  EXPECT_TRUE(parent->events.empty()) << "the child-tab item answers with its menu, not a notification";
}

TEST_F(CoolTab, TheExpanderListsEveryTabAsCommandsFrom51021) {
  // Thirty tabs in 400 pixels cannot all fit, which forces the expander to appear.
  CZetCoolTab* strip = Make(0, 400);
  AddTabs(strip, 30);
  Paint();
  ASSERT_FALSE(strip->Fits());
  ASSERT_TRUE(strip->IsExpanderShown());
  // The first tab that did not fit is not drawn and has no rectangle; the expander follows
  // the last tab drawn, 2 pixels to its right.
  int last = -1;
  // Stops at the first empty rectangle, so last ends as the index of the last drawn tab. This
  // relies on the view starting at tab 0.
  for (int i = 0; i < 30 && !strip->GetItem(i)->rect.IsRectEmpty(); ++i) last = i;
  ASSERT_GE(last, 0);
  EXPECT_TRUE(strip->GetItem(last + 1)->rect.IsRectEmpty());
  EXPECT_EQ(strip->GetExpanderRect(), CRect(strip->GetItem(last)->rect.right + 2, 2, strip->GetItem(last)->rect.right + 18, 18));
  CRect client;
  strip->GetClientRect(&client);
  EXPECT_GE(client.right - strip->GetItem(last)->rect.right, 21);

  {
    kr::UiScript script;
    // The choice is queued before the click so that it is ready when the menu opens. A pending
    // count of 0 afterwards shows that the menu consumed it.
    script.PopupMenuPath({"Tab25"});
    ti::Click(Centre(strip, strip->GetExpanderRect()));
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u) << "the menu came up";
  }
  EXPECT_EQ(parent->events, std::vector<std::string>{"C -1 25"}) << "Tab25 is command 51021 + 25";
  EXPECT_EQ(strip->GetCurSel(), 25);
  // A tab picked from the menu was not visible, so it becomes the first one shown. That hides tab
  // 24 and all before it.
  EXPECT_EQ(strip->GetFirstVisible(), 25);
  Paint();
  EXPECT_FALSE(strip->GetItem(25)->rect.IsRectEmpty());
  EXPECT_TRUE(strip->GetItem(24)->rect.IsRectEmpty());
  EXPECT_TRUE(strip->IsExpanderShown()) << "tabs before the first visible one are offered too";
  Capture("cool_tab_expander.png");

  parent->events.clear();
  {
    kr::UiScript script;
    // Closing the menu without a choice must neither notify the parent nor move the selection.
    script.DismissMenu();
    ti::Click(Centre(strip, strip->GetExpanderRect()));
    kr::test::PumpPending();
  }
  EXPECT_TRUE(parent->events.empty());
  EXPECT_EQ(strip->GetCurSel(), 25);
}

// The right scroll mark lists the tabs after the last one shown, numbered from 1.
TEST_F(CoolTab, TheRightScrollMarkListsTheHiddenTabs) {
  kr::SetProcessClock(&clock);  // the two right clicks are no double click
  CZetCoolTab* strip = Make(CZetCoolTab::kModeRightMark, 400);
  AddTabs(strip, 30);
  Paint();
  // Ends as the index of the first tab without a rectangle, which is where the mark's list has to
  // begin.
  int firstHidden = 0;
  while (!strip->GetItem(firstHidden)->rect.IsRectEmpty()) ++firstHidden;
  ASSERT_GT(firstHidden, 0);
  // At least two tabs must be hidden, otherwise the first and the last entry of the list would be
  // the same and the two halves of the test would check one thing.
  ASSERT_LT(firstHidden, 29);
  {
    kr::UiScript script;
    // Entries carry the index plus one, so tab 29 is listed as number 30.
    const std::string last = "30、Tab29";
    script.PopupMenuPath({last});
    // The strip is 400 pixels wide, so x = 396 lies on the mark at its right edge.
    ti::Click(ti::ClientPoint(strip->m_hWnd, 396, 10), ti::Button::Right);
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(parent->events, std::vector<std::string>{"C -1 29"});
  EXPECT_EQ(strip->GetCurSel(), 29);
  // Returns the view to the start, so that firstHidden, measured there, is again the first tab not
  // shown.
  strip->SetFirstVisible(0);
  Paint();
  Advance(1000);
  {
    // The first entry is the first tab not shown.
    kr::UiScript script;
    script.PopupMenuPath({std::to_string(firstHidden + 1) + "、Tab" + std::to_string(firstHidden)});
    parent->events.clear();
    ti::Click(ti::ClientPoint(strip->m_hWnd, 396, 10), ti::Button::Right);
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(strip->GetCurSel(), firstHidden);
}

TEST_F(CoolTab, ItemOperations) {
  CZetCoolTab* strip = Make(0);
  AddTabs(strip, 3);
  // Takes the id 0x20 before the standard items are added. The call that follows therefore skips
  // the block item and adds just the close item, leaving one item in each row.
  strip->AddTab(CZetCoolTab::kAddToLeftRow, 0, "板块", 0x20);
  strip->AddStandardItems(CZetCoolTab::kItemBlock | CZetCoolTab::kItemClose);
  EXPECT_EQ(strip->LeftItems().GetSize(), 1) << "no standard item whose id is there already";
  EXPECT_EQ(strip->RightItems().GetSize(), 1);
  EXPECT_EQ(strip->RightItems()[0]->image, 49);
  EXPECT_TRUE(strip->HasFixedItem(0x2000));
  EXPECT_FALSE(strip->HasFixedItem(0x1));
  EXPECT_TRUE(strip->SetItemText(0x20, "行业"));
  EXPECT_EQ(strip->LeftItems()[0]->caption, "行业");
  EXPECT_FALSE(strip->SetItemText(0x1, "x"));

  // The result is the new index when the selection changes or is forced, and -1 when nothing is
  // done. In the -1 cases the earlier selection stays.
  EXPECT_EQ(strip->SetCurSel(1), 1);
  EXPECT_EQ(strip->SetCurSel(1), -1) << "the current tab again, without force";
  EXPECT_EQ(strip->GetCurSel(), 1);
  EXPECT_EQ(strip->SetCurSel(1, TRUE), 1);
  EXPECT_EQ(strip->SetCurSel(7), -1) << "out of range";
  EXPECT_EQ(strip->GetCurSel(), 1);

  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = (LPSTR) "";
  EXPECT_TRUE(strip->SetItem(2, &item));
  // An empty caption is replaced by a placeholder text, so the tab does not end up blank.
  EXPECT_EQ(strip->GetItem(2)->caption, "未知");
  item.pszText = (LPSTR) "深证A股";
  item.cchTextMax = 5;  // "深证A" is five bytes; a cut never splits a character
  EXPECT_TRUE(strip->SetItem(2, &item));
  EXPECT_EQ(strip->GetItem(2)->caption, "深证A");
  // The limit counts bytes, and each Chinese character here takes two. Four bytes hold 深证, and the
  // A that fitted into five is dropped.
  item.cchTextMax = 4;
  EXPECT_TRUE(strip->SetItem(2, &item));
  EXPECT_EQ(strip->GetItem(2)->caption, "深证");
  // Without TCIF_TEXT the text pointer still in the structure is ignored. The caption therefore
  // remains 深证, which the lookup below confirms.
  item.mask = TCIF_PARAM | TCIF_IMAGE;
  item.lParam = 4242;
  item.iImage = 77;
  EXPECT_TRUE(strip->SetItem(2, &item));
  EXPECT_FALSE(strip->SetItem(3, &item));

  char text[16] = {};
  TCITEM got{};
  got.mask = TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE;
  got.pszText = text;
  // The caller owns the buffer and states its size; the caption is copied into it.
  got.cchTextMax = sizeof text;
  EXPECT_EQ(strip->GetItemById(77, &got), 2);
  EXPECT_STREQ(text, "深证");
  EXPECT_EQ(got.lParam, 4242);
  EXPECT_EQ(strip->GetItemById(78, &got), -1);
  EXPECT_EQ(strip->FindItemByText("tab1"), 1) << "captions compare without case";
  EXPECT_EQ(strip->FindItemByParam(4242), 2);
  EXPECT_EQ(strip->FindItemByParam(1), -1);

  EXPECT_TRUE(strip->DeleteItem(0));
  EXPECT_EQ(strip->GetItemCount(), 2);
  // Two tabs are left after the first deletion, so index 2 is now one past the end.
  EXPECT_FALSE(strip->DeleteItem(2));
  // The first argument is the set of bits to remove and the second the set to add. Both marks are
  // switched on so that clearing the tabs has something to take away.
  strip->ModifyMode(0, CZetCoolTab::kModeLeftMark | CZetCoolTab::kModeRightMark);
  strip->DeleteAllItems();
  EXPECT_EQ(strip->GetItemCount(), 0);
  EXPECT_EQ(strip->GetCurSel(), -1);
  EXPECT_EQ(strip->GetMode() & 3u, 0u) << "the scroll marks go with the tabs";
  EXPECT_EQ(strip->GetItem(0), nullptr);
  EXPECT_FALSE(strip->SetListMode(TRUE)) << "list mode waits for the index list box";
  EXPECT_EQ(strip->GetMode() & CZetCoolTab::kModeList, 0u);
}

std::vector<unsigned char> Stored(CZetCoolTab* strip) {
  CMemFile file;
  {
    // The inner scope matters: the archive writes its buffer to the file when it is destroyed, and
    // the length read afterwards has to include it.
    CArchive ar(&file, CArchive::store);
    strip->Serialize(ar);
  }
  const ULONGLONG n = file.GetLength();
  // Detach hands the memory over to the caller. CMemFile allocates it with the C allocator, so it
  // is released with free once the bytes are copied.
  BYTE* bytes = file.Detach();
  std::vector<unsigned char> out(bytes, bytes + n);
  free(bytes);
  return out;
}

TEST_F(CoolTab, ThePageFileRecordOfTheTabs) {
  CZetCoolTab* strip = Make(0);
  AddTabs(strip, 1);
  EXPECT_EQ(Stored(strip), std::vector<unsigned char>{0}) << "one tab: a single 0 byte";
  strip->AddTab(0, 1, "B", 1);
  strip->AddTab(0, 2, "CD", 2);
  strip->SetCurSel(1);
  // A leading 1, then the count 2 as four bytes with the lowest first. Each tab follows as a
  // length byte, its characters and a 0 for no page record. Tab 1, caption B, is current and
  // therefore absent.
  const std::vector<unsigned char> expect = {1, 2, 0, 0, 0, 4, 'T', 'a', 'b', '0', 0, 2, 'C', 'D', 0};
  EXPECT_EQ(Stored(strip), expect) << "every tab but the current one, each without a page record";

  // Read back: the record is consumed whole and makes no tab; a page record only a tab
  // manager view can read is refused.
  for (bool withPage : {false, true}) {
    std::vector<unsigned char> bytes = expect;
    // Offset 10 is the byte after the first caption: one lead byte, four for the count, one for
    // the length and four for Tab0. Setting it to 1 announces a page record.
    if (withPage) bytes[10] = 1;
    // The file works directly on the vector's memory and does not take ownership, so the vector
    // has to outlive both file and archive.
    CMemFile file(bytes.data(), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load);
    CZetCoolTab reader(0);
    if (withPage) {
      bool refused = false;
      try {
        reader.Serialize(ar);
      } catch (CArchiveException* e) {
        refused = true;
        // MFC throws exceptions by pointer, and whoever handles one releases it through Delete.
        e->Delete();
      }
      EXPECT_TRUE(refused);
    } else {
      reader.Serialize(ar);
      EXPECT_EQ(reader.GetItemCount(), 0);
      EXPECT_EQ(file.GetPosition(), bytes.size());
    }
  }
}

TEST_F(CoolTab, AHeldScrollButtonStepsEvery100ms) {
  // Installed before the strip is made, so that the repeat timer runs on simulated time and the
  // exact steps can be checked.
  kr::SetProcessClock(&clock);
  auto advance = [&](int ms) { Advance(ms); };
  CZetCoolTab* strip = Make(CZetCoolTab::kModeScrollLeft | CZetCoolTab::kModeScrollRight, 300);
  AddTabs(strip, 12);
  Paint();
  ASSERT_NE(strip->GetButton(1202), nullptr);
  ASSERT_TRUE(strip->GetButton(1202)->IsWindowVisible());
  const POINT right = OnButton(strip, 1202);
  ti::MoveTo(right);
  ti::ButtonDown(right);
  kr::test::PumpPending();
  EXPECT_EQ(strip->GetFirstVisible(), 0) << "a press alone does not step";
  struct Tick {
    // Times add up: nothing happens at 99 ms, the first step comes at 100, then further ones at
    // 200, 300 and 400.
    int ms, first;
  } ticks[] = {{99, 0}, {1, 1}, {99, 1}, {1, 2}, {100, 3}, {100, 4}};
  for (const Tick& t : ticks) {
    advance(t.ms);
    EXPECT_EQ(strip->GetFirstVisible(), t.first) << "after " << clock.TickMs();
  }
  ti::ButtonUp(right);
  kr::test::PumpPending();
  EXPECT_EQ(::GetCapture(), nullptr);
  advance(100);
  advance(100);
  // A release steps only if the repeat has not yet done so. Four steps have already happened, so
  // the position stays at 4 and the timer is gone.
  EXPECT_EQ(strip->GetFirstVisible(), 4) << "the release stops the repeat and adds no step";

  // A click let go before the first repeat still moves one tab.
  const POINT left = OnButton(strip, 1201);
  ti::MoveTo(left);
  ti::Click(left);
  kr::test::PumpPending();
  // Here the button is let go before 100 ms, so the release itself makes the step, from 4 back to
  // 3. The 300 ms that follow show that no timer was left running.
  EXPECT_EQ(strip->GetFirstVisible(), 3);
  advance(300);
  EXPECT_EQ(strip->GetFirstVisible(), 3);
}

TEST_F(CoolTab, ConfiguredButtonsRunOnlyWhatTheirKindAllows) {
  const std::string program = (fs::path(kr::test::ProgramFolder()) / "run_me.sh").string();
  {
    // A small real script with execute permission, so that the cases for other kinds can tell an
    // existing program from a missing one.
    FILE* f = fopen(program.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("#!/bin/sh\nexit 0\n", f);
    fclose(f);
    fs::permissions(program, fs::perms::owner_all);
  }
  struct Case {
    const char* what;
    // Three parts separated by semicolons: caption, command and kind. The kind decides how the
    // command is read.
    std::string value;
    BOOL ran;
    std::vector<UINT> commands;
  } cases[] = {
      {"kind 2: a command number to the main window", "行情;26203;2", TRUE, {26203}},
      {"kind 2: anything but a number is not sent", "行情;26203 & del *;2", FALSE, {}},
      {"kind 2: beyond a command id", "行情;70000;2", FALSE, {}},
      {"kind 1: the link runner", "网站;http://example.invalid/a;1", TRUE, {}},
      {"kind 0: the information page", "资讯;http://example.invalid/b;0", TRUE, {}},
      {"another kind: a program that is there", "程序;" + program + ";3", TRUE, {}},
      {"another kind: a program that is not", "程序;/no/such/program;3", FALSE, {}},
      {"another kind: a command line is no program", "程序;" + program + " -x;3", FALSE, {}},
      {"fewer than three parts", "程序;26203", FALSE, {}},
      {"nothing configured", "", FALSE, {}},
  };
  // What the link runner hands the shell, which opens nothing here.
  static std::vector<std::string> opened;
  opened.clear();
  // Replaces the shell call for the whole process, so the previous function is kept and restored
  // after the loop.
  const auto previous = kr::quote::links::SetShellOpen([](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
    opened.emplace_back(file ? file : "");
    // ShellExecute reports success with values above 32, so 42 tells the runner that the link was
    // opened.
    return (HINSTANCE)42;
  });
  // Gives the application a main window; without it the command numbers of kind 2 would have no
  // recipient to check.
  Make(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.WriteProfileString("TAB添加按钮", "1206", c.value.c_str());
    parent->commands.clear();
    // A new button is made for every case, after the profile entry has been written, so that it
    // works with that case's configuration.
    CExtButtonTab button(1206);
    EXPECT_EQ(button.RunCommand(), c.ran);
    kr::test::PumpPending();
    EXPECT_EQ(parent->commands, c.commands);
  }
  kr::quote::links::SetShellOpen(previous);
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.invalid/a"}) << "kind 1 alone goes to the runner";

  // Through the strip: the "手机炒股" button runs the command configured for 1206.
  app.WriteProfileString("TAB添加按钮", "1206", "手机;26204;2");
  // The first parent deletes itself here. Make then creates another one and stores it in the
  // fixture, so old pointers to the parent or its strip must not be used afterwards.
  parent->DestroyWindow();
  kr::test::PumpPending();
  CZetCoolTab* strip = Make(CZetCoolTab::kModeMobile);
  Paint();
  CExtButtonTab* mobile = strip->GetButton(1206);
  ASSERT_NE(mobile, nullptr);
  // The configured caption and the visible text are separate: the first comes from the profile
  // entry, the second from the strip that made the button.
  EXPECT_EQ(mobile->GetConfiguredCaption(), "手机");
  CString shown;
  mobile->GetWindowText(shown);
  EXPECT_EQ(shown, "手机炒股") << "the button shows the text it was made with";
  ti::Click(OnButton(strip, 1206));
  kr::test::PumpPending();
  EXPECT_EQ(parent->commands, std::vector<UINT>{26204});
}

TEST_F(CoolTab, FacesAreReadOnceAndAgainOnlyWhenTheirFileChanges) {
  kr::SetProcessClock(&clock);
  CZetCoolTab* strip = Make(0);
  AddTabs(strip, 4);
  strip->SetCurSel(1);
  Paint();
  // Taken as the baseline, because the counts that follow matter only relative to it.
  const int afterFirst = kr::quote::tabs::FaceLoadCount();
  EXPECT_GE(afterFirst, 3) << "background, item and selected item";
  Paint();
  strip->ModifyMode(0, CZetCoolTab::kModeBitmapBack);
  Paint();
  // The marked tab needs a picture no other tab has used so far, so this paint adds one load. The
  // mode change before it adds none.
  strip->GetItem(2)->flags |= ZetTCItem::kExpFace;
  Paint();
  EXPECT_EQ(kr::quote::tabs::FaceLoadCount(), afterFirst + 1) << "only the marked item's face was new";

  // The background row colours come from the file: a different picture is read once.
  CRect client;
  strip->GetClientRect(&client);
  // 60 pixels from the right edge lies beyond the four tabs, on the plain background of the row.
  const int x = client.right - 60;
  const COLORREF before = Pixel(x, 12);
  // The file changes while the manual clock stands still, so the next paint is still within the
  // second in which the file is not looked at again.
  fs::copy_file(ImagesFolder() / "tab_exp_act.bmp", ImagesFolder() / "tab_bk.bmp", fs::copy_options::overwrite_existing);
  Paint();
  EXPECT_EQ(kr::quote::tabs::FaceLoadCount(), afterFirst + 1) << "a file is looked at once a second";
  Advance(1000);
  Paint();
  // A second round of waiting and painting shows that the changed file is not read again once it
  // has been loaded.
  Advance(1000);
  Paint();
  EXPECT_EQ(kr::quote::tabs::FaceLoadCount(), afterFirst + 2) << "the changed file is read once";
  EXPECT_NE(Pixel(x, 12), before);
  EXPECT_EQ(Pixel(x, 8), RGB(40, 90, 200)) << "the expander face's blue paper, stretched";
}

// A point of a multi-row strip's fill: just right of the first tab, inside its cell.
CPoint FreeInCell(CZetCoolTab* s) {
  // Needs a painted strip, since the rectangle of the first tab is empty until it has been laid
  // out.
  const CRect rc = s->GetItem(0)->rect;
  return CPoint(rc.right + 4, rc.CenterPoint().y);
}

// One capture per mode, each with a fact of its picture.
TEST_F(CoolTab, EachModeLooksRight) {
  struct Case {
    const char* name;
    DWORD mode;
    int height;
    // The fixture is passed in because the lambdas capture nothing; each check runs after the
    // paint, when rectangles and pixels are final.
    std::function<void(CoolTab&, CZetCoolTab*)> check;
  } cases[] = {
      {"single_row", CZetCoolTab::kModeScrollLeft | CZetCoolTab::kModeScrollRight | CZetCoolTab::kModeWorkspace |
                         CZetCoolTab::kModeSettings | CZetCoolTab::kModeButton1203, 24,
       [](CoolTab& t, CZetCoolTab* s) {
         // The selected tab's face carries a red line along its top; an unselected one none.
         const CRect sel = s->GetItem(1)->rect, other = s->GetItem(3)->rect;
         EXPECT_EQ(t.Pixel(sel.CenterPoint().x, sel.top + 1), RGB(220, 30, 30));
         EXPECT_NE(t.Pixel(other.CenterPoint().x, other.top + 1), RGB(220, 30, 30));
         // The last tab drawn leaves at least 21 pixels before the leftmost button.
         int lastRight = 0;
         // Tabs that are not drawn have empty rectangles and are skipped, so the value kept is the
         // right edge of the last drawn one.
         for (int i = 0; i < s->GetItemCount(); ++i)
           if (!s->GetItem(i)->rect.IsRectEmpty()) lastRight = s->GetItem(i)->rect.right;
         CRect button;
         s->GetButton(1204)->GetWindowRect(&button);
         // The button's rectangle comes in screen coordinates and is converted to the strip's, in
         // which the item rectangles are given.
         s->ScreenToClient(&button);
         EXPECT_GE(button.left - lastRight, 21);
       }},
      {"multi_row", CZetCoolTab::kModeMultiRow, 40,
       [](CoolTab& t, CZetCoolTab* s) {
         EXPECT_EQ(t.Pixel(1, 1), RGB(204, 0, 1));
         EXPECT_EQ(t.Pixel(0, 1), RGB(0, 0, 0)) << "the black frame";
         EXPECT_EQ(t.Pixel(FreeInCell(s).x, FreeInCell(s).y), RGB(212, 10, 10));
         // Ten tabs split as (10 + 1) / 2 = 5 per row, so index 5 is the first tab of the second
         // row.
         EXPECT_GT(s->GetItem(5)->rect.top, s->GetItem(0)->rect.top) << "ten tabs in two rows";
       }},
      {"multi_row_alt", CZetCoolTab::kModeMultiRow | CZetCoolTab::kModeAltFill, 40,
       [](CoolTab& t, CZetCoolTab* s) { EXPECT_EQ(t.Pixel(FreeInCell(s).x, FreeInCell(s).y), RGB(212, 212, 10)); }},
      {"equal_width", CZetCoolTab::kModeEqualWidth, 24,
       [](CoolTab&, CZetCoolTab* s) {
         EXPECT_EQ(s->GetItem(0)->rect.Width(), s->GetItem(9)->rect.Width());
         EXPECT_FALSE(s->GetItem(9)->rect.IsRectEmpty()) << "every tab has its cell";
       }},
      {"bright", CZetCoolTab::kModeBright | CZetCoolTab::kModeMultiRow, 40,
       [](CoolTab& t, CZetCoolTab* s) { EXPECT_EQ(t.Pixel(FreeInCell(s).x, FreeInCell(s).y), RGB(0, 0, 0)); }},
      {"bitmap_back", CZetCoolTab::kModeBitmapBack | CZetCoolTab::kModeMobile, 26,
       [](CoolTab& t, CZetCoolTab* s) {
         // The next line measures from this rectangle, so an empty one ends the check. ASSERT
         // returns from the lambda alone, and the loop still captures the picture and cleans up.
         ASSERT_FALSE(s->GetItem(9)->rect.IsRectEmpty());
         // The strip is 26 pixels high, so y = 25 is its bottom row. The point lies 30 pixels past
         // the last tab, clear of its face.
         EXPECT_EQ(t.Pixel(s->GetItem(9)->rect.right + 30, 25), RGB(204, 0, 1)) << "the red line along the bottom";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The parent is as high as the strip, so the captured picture holds the strip and nothing
    // below it.
    CZetCoolTab* strip = Make(c.mode, 800, c.height, c.height);
    strip->AddStandardItems(CZetCoolTab::kItemShSz | CZetCoolTab::kItemBlock | CZetCoolTab::kItemOwnBlock |
                            CZetCoolTab::kItemClose);
    const char* captions[] = {"上证A股", "深证A股", "上证B股", "深证B股", "中小板", "创业板", "全部A股", "板块指数", "自选股", "期货"};
    for (int i = 0; i < 10; ++i) strip->AddTab(0, i, captions[i], i);
    strip->GetItem(6)->flags |= ZetTCItem::kExpFace;
    // The single-row check relies on this: it expects the red line on tab 1 and none on tab 3.
    strip->SetCurSel(1);
    Paint();
    c.check(*this, strip);
    Capture((std::string("cool_tab_") + c.name + ".png").c_str());
    app.m_pMainWnd = nullptr;
    parent->DestroyWindow();
    // The window object has deleted itself by now. Clearing the pointer keeps TearDown from
    // touching it after the last case.
    parent = nullptr;
    kr::test::PumpPending();
  }
}

}  // namespace
