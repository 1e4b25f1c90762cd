// The dockable tool bar: its wrapping and sizes as tables, the text and icon options, the
// overflow reserve and menu of an upright bar, drop-down menus, the shared chevron images,
// and a docked bar's neighbours on its row.
#include <gtest/gtest.h>

#include <set>

#include "../bars_test_support.h"
#include "ZetMenu.h"
#include "bars/dock/DockBarEx.h"
#include "kr/ui_testinput.h"
#include "win/winuser_menu.h"

namespace ti = kr::ui::testinput;
using kr::quote::test::BarsTest;

namespace {

constexpr UINT kPlaceholder = 47500;

// Forty buttons: five, a separator, five, the 60-pixel place of a control, five, a
// separator, five, a separator, twenty.
std::vector<UINT> LayoutButtons() {
  std::vector<UINT> ids;
  UINT next = ID_TEST_FIRST;
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i) ids.push_back(next++);
  };
  run(5), ids.push_back(ID_SEPARATOR), run(5), ids.push_back(kPlaceholder), run(5), ids.push_back(ID_SEPARATOR), run(5),
      ids.push_back(ID_SEPARATOR), run(20);
  return ids;
}

std::vector<TBBUTTON> Records(CToolBar& bar) {
  std::vector<TBBUTTON> v((size_t)bar.GetCount());
  for (int i = 0; i < bar.GetCount(); ++i) bar.GetButtonRecord(i, &v[(size_t)i]);
  return v;
}

std::vector<int> Wraps(const std::vector<TBBUTTON>& v) {
  std::vector<int> w;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].fsState & TBSTATE_WRAP) w.push_back((int)i);
  return w;
}

class ToolBarEx : public BarsTest {
 protected:
  void MakeLayoutBar() {
    ASSERT_NO_FATAL_FAILURE(MakeBar(bar));
    const std::vector<UINT> ids = LayoutButtons();
    ASSERT_TRUE(bar.SetButtons(ids.data(), (int)ids.size()));
    const int at = bar.CommandToIndex(kPlaceholder);
    // The control's place: a separator with the control's id, as wide as the control.
    bar.SetButtonInfo(at < 0 ? 11 : at, kPlaceholder, TBBS_SEPARATOR, 60);
  }
  CToolBarEx bar;
};

TEST_F(ToolBarEx, WrapsAtTheSeparatorBeforeTheOverflowElseTheNearestButton) {
  ASSERT_NO_FATAL_FAILURE(MakeLayoutBar());
  std::vector<TBBUTTON> v = Records(bar);
  ASSERT_EQ(v.size(), 44u);
  ASSERT_EQ(v[11].idCommand, (int)kPlaceholder);
  ASSERT_EQ(v[11].iBitmap, 60);
  const DWORD across = LM_HORZ | LM_HORZDOCK;
  struct Case {
    int width;
    std::vector<int> firstWraps;  // empty: check the whole list
    int rows;
    CSize size;  // (0, 0): not checked
  } const cases[] = {
      // 23-pixel buttons, 8-pixel separators: the separator at 5 ends a row, the place at 11
      // never does, a row without a separator ends at its last button that fits.
      {248, {5, 14, 23, 33}, 5, CSize(244, 22 + 8 + 22 + 22 + 8 + 22 + 22)},
      {100, {3, 5, 9, 10, 12}, 0, CSize(0, 0)},
      {32767, {}, 1, CSize(40 * 23 + 3 * 8 + 60, 22)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const int rows = bar.WrapToolBar(v.data(), (int)v.size(), c.width, across);
    const std::vector<int> wraps = Wraps(v);
    if (c.rows) { EXPECT_EQ(rows, c.rows); }
    EXPECT_EQ(rows, (int)wraps.size() + 1);
    if (c.width == 248 || c.width == 32767) {
      EXPECT_EQ(wraps, c.firstWraps);
    } else {
      ASSERT_GE(wraps.size(), c.firstWraps.size());
      EXPECT_EQ(std::vector<int>(wraps.begin(), wraps.begin() + (long)c.firstWraps.size()), c.firstWraps);
    }
    for (int w : wraps) EXPECT_NE(v[(size_t)w].idCommand, (int)kPlaceholder) << "a control's place never ends a row";
    const CSize size = bar.CalcSize(v.data(), (int)v.size(), across);
    if (c.size.cx) { EXPECT_EQ(size, c.size); }
    // No row is wider than asked unless one item fills it.
    EXPECT_LE(size.cx, std::max(c.width, 60));
  }
}

TEST_F(ToolBarEx, SizeToolBarFindsTheNarrowestRowsAcrossAndTheShortestFitUpright) {
  ASSERT_NO_FATAL_FAILURE(MakeLayoutBar());
  std::vector<TBBUTTON> v = Records(bar);
  const DWORD across = LM_HORZ | LM_HORZDOCK;
  bar.SizeToolBar(v.data(), (int)v.size(), 248, FALSE, across);
  const std::vector<int> kept = Wraps(v);
  const int width = bar.CalcSize(v.data(), (int)v.size(), across).cx;
  EXPECT_EQ((int)kept.size() + 1, 5) << "the rows 248 gives";
  std::vector<TBBUTTON> narrower = v;
  EXPECT_GT(bar.WrapToolBar(narrower.data(), (int)narrower.size(), width - 1, across), 5) << "and no narrower width keeps them";

  bar.SizeToolBar(v.data(), (int)v.size(), 200, TRUE, across);
  const CSize upright = bar.CalcSize(v.data(), (int)v.size(), across);
  EXPECT_LE(upright.cy, 200);
  std::vector<TBBUTTON> less = v;
  bar.WrapToolBar(less.data(), (int)less.size(), upright.cx - 1, across);
  EXPECT_GT(bar.CalcSize(less.data(), (int)less.size(), across).cy, 200) << "the narrowest that fits";
}

TEST_F(ToolBarEx, TextOptionsSizeTheButtonsAndTheRows) {
  CKqCJToolBar cj;
  ASSERT_TRUE(cj.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0)));
  ASSERT_TRUE(cj.LoadToolBar(IDR_TEST_TOOLS));
  EXPECT_EQ(cj.m_nStateId, IDR_TEST_TOOLS);
  ASSERT_EQ(cj.GetButtonInfoCount(), 44);
  EXPECT_EQ(cj.m_nResButtons, 44);
  EXPECT_EQ(cj.GetButtonInfoAt(0).strText, CString("按钮1"));
  const int missing = cj.CommandToIndex(ID_TEST_NO_STRING);
  EXPECT_EQ(cj.GetButtonInfoAt(missing).strText, CString());
  EXPECT_THROW(cj.GetButtonInfoAt(44), CInvalidArgException*);

  struct Case {
    int option;
    int textRows;
    bool list;
  } const cases[] = {{2, 0, false}, {0, 1, false}, {1, 1, true}, {2, 0, false}};
  int underHeight = 0, besideHeight = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    cj.SetTextOptions(c.option);
    EXPECT_EQ(CToolBarEx::GetTextOptions(), c.option);
    EXPECT_EQ(cj.SendMessage(TB_GETTEXTROWS), c.textRows);
    EXPECT_EQ((cj.GetStyle() & TBSTYLE_LIST) != 0, c.list);
    EXPECT_EQ((cj.SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_MIXEDBUTTONS) != 0, c.list);
    CRect first, plain;
    cj.GetItemRect(0, &first);
    cj.GetItemRect(missing, &plain);
    for (int i = 0; i < cj.GetCount(); ++i) {
      TBBUTTON b{};
      cj.GetButtonRecord(i, &b);
      if (b.fsStyle & TBSTYLE_SEP) continue;
      EXPECT_TRUE(b.fsStyle & BTNS_AUTOSIZE) << i;
      // Beside the image every button with a text shows it.
      EXPECT_EQ((b.fsStyle & BTNS_SHOWTEXT) != 0, c.option == 1 && b.idCommand != (int)ID_TEST_NO_STRING) << i;
      EXPECT_EQ(b.iString >= 0, c.option != 2 && b.idCommand != (int)ID_TEST_NO_STRING) << i;
    }
    if (c.option == 2) {
      EXPECT_EQ(first.Size(), CSize(23, 22));
    } else {
      EXPECT_GT(first.Width(), 23) << "the text widens the button";
      EXPECT_EQ(plain.Width(), 23) << "a button without a string keeps to its image";
    }
    if (c.option == 0) underHeight = first.Height();
    if (c.option == 1) besideHeight = first.Height();
    if (c.option != 2) {
      frame->RecalcLayout();
      Capture(frame->m_hWnd, c.option == 0 ? "toolbar_text_under.png" : "toolbar_text_beside.png");
    }
  }
  EXPECT_GT(underHeight, 22 + 8) << "a text row under the images";
  EXPECT_LT(besideHeight, underHeight) << "text beside needs no row";

  // Large images: 24 x 24 cells from the same strip.
  cj.SetIconOptions(CToolBarEx::kLargeIcons);
  CRect large;
  cj.GetItemRect(0, &large);
  EXPECT_GE(large.Width(), 24 + 7);
  EXPECT_GE(large.Height(), 24 + 7);
  BITMAP bm{};
  ::GetObjectA(cj.m_hbmImageWell, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 24 * 40);
  EXPECT_EQ(bm.bmHeight, 24);
  cj.SetIconOptions(CToolBarEx::kSmallIcons);

  // A bar without records only changes its text rows.
  CToolBarEx bare;
  ASSERT_NO_FATAL_FAILURE(MakeBar(bare, AFX_IDW_TOOLBAR + 1));
  const std::vector<UINT> ids = kr::quote::test::TestButtons();
  bare.SetButtons(ids.data(), (int)ids.size());
  const std::vector<TBBUTTON> before = Records(bare);
  bare.SetTextOptions(0);
  EXPECT_EQ(bare.SendMessage(TB_GETTEXTROWS), 1);
  const std::vector<TBBUTTON> after = Records(bare);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].fsStyle, before[i].fsStyle);
    EXPECT_EQ(after[i].iString, before[i].iString);
  }
}

TEST_F(ToolBarEx, TheTextOptionIsKeptInTheProfile) {
  { CToolBarEx a; a.m_eTextOptions = 1; }
  EXPECT_EQ(app.GetProfileInt("工具条", "工具条-DispText", 9), 1u);
  CToolBarEx::m_eTextOptions = 2;
  { CToolBarEx b; EXPECT_EQ(CToolBarEx::GetTextOptions(), 1); }
  app.WriteProfileInt("工具条", "工具条-DispText", -1);
  { CToolBarEx c; EXPECT_EQ(CToolBarEx::GetTextOptions(), 2) << "-1 reads as no labels"; }
}

// No bar of the fixture's own here: the count starts at nought.
using ChevronStrip = BarsTest;

TEST_F(ChevronStrip, TwoBarsShareItUntilTheLastGoes) {
  EXPECT_EQ(CToolBarEx::m_pChevronImages, nullptr);
  auto* one = new CToolBarEx;
  {
    CToolBarEx two;
    ASSERT_NE(CToolBarEx::m_pChevronImages, nullptr) << "bitmap 16129 from Widgetry";
    EXPECT_EQ(CToolBarEx::m_pChevronImages->GetImageCount(), 22);
  }
  EXPECT_NE(CToolBarEx::m_pChevronImages, nullptr);
  EXPECT_EQ(CToolBarEx::m_nInstances, 1);
  delete one;
  EXPECT_EQ(CToolBarEx::m_pChevronImages, nullptr);
}

class DockedToolBarEx : public BarsTest {
 protected:
  void SetUp() override {
    BarsTest::SetUp();
    FrameEnableDocking(frame, CBRS_ALIGN_ANY);
    CKqCJToolBar* bars[] = {&a, &b};
    UINT id = AFX_IDW_TOOLBAR;
    for (CKqCJToolBar* bar : bars) {
      ASSERT_TRUE(bar->CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS, CRect(0, 0, 0, 0), id++));
      ASSERT_TRUE(bar->LoadToolBar(IDR_TEST_TOOLS));
      bar->SetBarStyle(bar->GetBarStyle() & ~(DWORD)CBRS_BORDER_ANY);
      bar->EnableDocking(CBRS_ALIGN_ANY);
    }
  }
  CKqCJToolBar a, b;
};

TEST_F(DockedToolBarEx, FrameEnableDockingPutsTheClientsDockBarsOnEverySide) {
  for (UINT id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
    auto* dock = dynamic_cast<CDockBarEx*>(frame->GetControlBar(id));
    ASSERT_NE(dock, nullptr) << id;
    EXPECT_TRUE(dock->GetStyle() & WS_CLIPCHILDREN);
  }
  EXPECT_EQ(dynamic_cast<CDockBarEx*>(frame->GetControlBar(AFX_IDW_DOCKBAR_TOP))->GetBarStyle() & CBRS_BORDER_ANY,
            (DWORD)CBRS_BORDER_BOTTOM);
  // Again: the dock bars stay.
  CControlBar* top = frame->GetControlBar(AFX_IDW_DOCKBAR_TOP);
  FrameEnableDocking(frame, CBRS_ALIGN_ANY);
  EXPECT_EQ(frame->GetControlBar(AFX_IDW_DOCKBAR_TOP), top);
}

TEST_F(DockedToolBarEx, AnUprightBarListsWhatItsReserveCutsOff) {
  frame->DockControlBar(&a, AFX_IDW_DOCKBAR_LEFT);
  frame->DockControlBar(&b, AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  // Kept inside the frame (as a neighbour below it would keep it), the bar is shorter than
  // its buttons: the reserve at its bottom covers those that no longer fit.
  CRect full;
  a.GetWindowRect(&full);
  ASSERT_GT(full.Height(), 300);
  a.SetWindowPos(nullptr, 0, 0, full.Width(), 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  kr::test::PumpPending();
  EXPECT_EQ(a.m_cxRightBorder, CToolBarEx::kOverflowReserve);
  EXPECT_EQ(b.m_cxRightBorder, 0) << "docked at the top: no reserve";
  CRect window, client;
  a.GetWindowRect(&window);
  a.GetClientRect(&client);
  a.ClientToScreen(&client);
  EXPECT_GE(window.bottom - client.bottom, CToolBarEx::kOverflowReserve);
  Capture(frame->m_hWnd, "toolbar_left_reserve.png");

  // The cut-off buttons in bar order: those whose bottom passes the reserve's top.
  a.AddDropDownButton(ID_TEST_FIRST + 39, IDR_TEST_DROPDOWN, 1);
  std::vector<std::string> expected;
  bool cut = false;
  for (int i = 0; i < a.GetCount(); ++i) {
    CRect item;
    a.GetItemRect(i, &item);
    a.ClientToScreen(&item);
    TBBUTTON rec{};
    a.GetButtonRecord(i, &rec);
    if (!cut && item.bottom >= window.bottom - 50 && !(rec.fsState & TBSTATE_HIDDEN)) cut = true;
    if (!cut || (rec.fsState & TBSTATE_HIDDEN)) continue;
    if (rec.fsStyle & TBSTYLE_SEP) expected.push_back("-");
    else if (rec.idCommand == (int)ID_TEST_NO_STRING) continue;
    else expected.push_back("按钮" + std::to_string(rec.idCommand - (int)ID_TEST_FIRST + 1) + "的提示");
  }
  ASSERT_GT(expected.size(), 3u) << "300 pixels cut most of forty buttons off";
  CZetMenu menu;
  menu.CreatePopupMenu();
  a.BuildOverflowMenu(&menu);
  std::vector<std::string> listed;
  for (int i = 0; i < (int)menu.GetMenuItemCount(); ++i) {
    CString text;
    menu.GetMenuString((UINT)i, text, MF_BYPOSITION);
    listed.push_back(menu.GetMenuItemID(i) == 0 ? "-" : std::string((LPCSTR)text));
  }
  EXPECT_EQ(listed, expected);
  // The drop-down is the copy of its menu's first submenu.
  CMenu* copy = menu.GetSubMenu((int)menu.GetMenuItemCount() - 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetMenuItemCount(), 2u);
  EXPECT_EQ(copy->GetMenuItemID(1), 47202u);

  // A press in the reserve opens that menu; its command goes to the main window.
  {
    kr::UiScript script;
    script.PopupMenuPath({"按钮40的提示", "周线"});
    ti::Click(POINT{window.left + 10, window.bottom - 20});
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(frame->commands, std::vector<UINT>{47202});
  // Across the top the same corner is a button's.
  kr::UiScript::ClearLog();
  CRect top;
  b.GetWindowRect(&top);
  kr::UiScript none;
  ti::Click(POINT{top.right - 5, top.top + 5});
  kr::test::PumpPending();
  for (const std::string& line : kr::UiScript::LogLines()) EXPECT_EQ(line.find("TrackPopupMenu"), std::string::npos) << line;
}

TEST_F(DockedToolBarEx, ADropDownOpensItsMenuFromTheArrow) {
  frame->DockControlBar(&a, AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  EXPECT_FALSE(a.SetDropDownButton(47999, 1)) << "no such button";
  ASSERT_TRUE(a.AddDropDownButton(ID_TEST_FIRST + 1, IDR_TEST_DROPDOWN, 1));
  EXPECT_TRUE(a.SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);
  ASSERT_TRUE(a.AddDropDownButton(ID_TEST_FIRST + 2, IDR_TEST_DROPDOWN, 0x10000));
  TBBUTTON whole{};
  a.GetButtonRecord(a.CommandToIndex(ID_TEST_FIRST + 2), &whole);
  EXPECT_TRUE(whole.fsStyle & BTNS_WHOLEDROPDOWN);
  frame->RecalcLayout();
  kr::test::PumpPending();
  CRect split;
  a.GetItemRect(a.CommandToIndex(ID_TEST_FIRST + 1), &split);
  EXPECT_EQ(split.Width(), 23 + 14) << "the arrow part";
  {
    kr::UiScript script;
    script.PopupMenu(47201);
    ti::Click(ti::ClientPoint(a.m_hWnd, split.right - 5, split.CenterPoint().y));
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u);
  }
  // Its first submenu, at the item's bottom-left.
  const POINT corner = ti::ClientPoint(a.m_hWnd, split.left, split.bottom);
  const kr::menu::PopupImage shown = kr::menu::LastPopup();
  EXPECT_EQ(shown.screen.x, corner.x);
  EXPECT_EQ(shown.screen.y, corner.y);
  EXPECT_EQ(shown.items.size(), 2u);
  EXPECT_EQ(frame->commands, std::vector<UINT>{47201});
  // The main part is a button.
  frame->commands.clear();
  ti::Click(ti::ClientPoint(a.m_hWnd, split.left + 5, split.CenterPoint().y));
  kr::test::PumpPending();
  EXPECT_EQ(frame->commands, std::vector<UINT>{ID_TEST_FIRST + 1});
  // A button without a menu shows none.
  EXPECT_FALSE(a.ShowDropDownMenu(nullptr, ID_TEST_FIRST + 5, split));
}

TEST_F(DockedToolBarEx, OnOneRowALaterBarShortensOrMovesItsNeighbour) {
  frame->DockControlBar(&a, AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  CRect ra;
  a.GetWindowRect(&ra);
  // b on a's row, starting inside a: a ends where b starts.
  CRect inside(ra.left + 100, ra.top, ra.left + 200, ra.bottom);
  frame->DockControlBar(&b, AFX_IDW_DOCKBAR_TOP, &inside);
  b.SetWindowPos(nullptr, 100, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  a.GetWindowRect(&ra);
  CRect rb;
  b.GetWindowRect(&rb);
  ASSERT_EQ(rb.top, ra.top);
  CSize size = a.CalcFixedLayout(FALSE, TRUE);
  EXPECT_EQ(size.cx, std::max(48, (int)(rb.left - ra.left)));
  // b before a and overlapping it: b moves to end at a's left edge.
  a.SetWindowPos(nullptr, 300, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  b.SetWindowPos(nullptr, 250, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  a.GetWindowRect(&ra);
  a.CalcFixedLayout(FALSE, TRUE);
  b.GetWindowRect(&rb);
  EXPECT_EQ(rb.right, ra.left);
}

}  // namespace
