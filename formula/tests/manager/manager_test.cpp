// The formula manager: its layout at two sizes, Escape and 关闭, requests from the host,
// trees made in host windows, and a capture for a person to look at.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <filesystem>
#include <string>

#include "../formulary_test_support.h"
#include "manager_fixture.h"
#include "app/ModuleState.h"
#include "app/OpenExpress.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include <EditEidolon.h>

#include "dialogs/DlgNotesAndEidolon.h"
#include "dialogs/ExpTabCtrl.h"
#include "find/DlgFormulaFind.h"
#include "find/formula_find_res.h"
#include "manager/DlgFormulaMan.h"
#include "manager/formulary_res.h"
#include "store/FormulaStore.h"

using namespace formulary;
using formulary::test::RemovePageFiles;

namespace {

// Looks at the same path that RemovePageFiles clears in SetUp, so a file found here was written
// during the test.
bool PageFileExists(const char* page) {
  return std::filesystem::exists(kr::test::Native(CKqFilePath::GetPath(4) + page + ".exp"));
}
class Manager : public formulary::test::ManagerFixture {
 protected:
  // The base TearDown destroys the window; the check after it holds the manager to clearing its
  // own global, which the fixture does not do for it.
  void TearDown() override {
    ManagerFixture::TearDown();
    EXPECT_EQ(g_pFormulaMan, nullptr);
  }
  // The rectangle is turned into the manager's client coordinates, so it can be compared with the
  // client area and with other controls wherever the window stands on the screen.
  CRect ItemRect(UINT id) {
    CRect rc;
    m_manager->GetDlgItem(static_cast<int>(id))->GetWindowRect(&rc);
    m_manager->ScreenToClient(&rc);
    return rc;
  }
  // The formula selected on the first page, or null when the page lacks it.
  CExpression* SelectOnFirstPage(const char* name) {
    CTreeCtrlFormula* page = m_manager->GetPage(0);
    HTREEITEM item = page->FindFormulaItem(name, page->FindRootItem(""));
    if (item == nullptr) return nullptr;
    // The notes and parameter commands work on the page's selected formula, so selecting is what
    // prepares them. The pointer returned is the store's own expression, not a copy, and changes
    // to it last for the rest of the test.
    page->SelectItem(item);
    return page->GetNode(item)->GetExp();
  }
};

}  // namespace

TEST_F(Manager, HasItsFourPagesEachWithARecycleBin) {
  CString caption;
  m_manager->GetWindowText(caption);
  EXPECT_EQ(caption, CString("公式管理"));
  // Fatal, because the loop below asks for pages 0 to 3.
  ASSERT_EQ(m_manager->GetPageCount(), 4);
  const char* names[] = {"技术指标", "交易系统", "条件筛选", "五彩Ｋ线"};
  for (int i = 0; i < 4; ++i) {
    CTreeCtrlFormula* page = m_manager->GetPage(i);
    EXPECT_EQ(CString(names[i]), page->m_strName);
    EXPECT_EQ(page->GetDlgCtrlID(), 1001 + i);
    EXPECT_NE(page->FindRootItem(names[i]), nullptr);
    EXPECT_NE(page->FindRecycleBin(), nullptr);
  }
  // The engine ships indicators and conditions only.
  EXPECT_NE(m_manager->GetPage(0)->FindFormulaItem("MACD", m_manager->GetPage(0)->FindRootItem("")), nullptr);
  EXPECT_NE(m_manager->GetPage(2)->FindFormulaItem("KDJXG", m_manager->GetPage(2)->FindRootItem("")), nullptr);
  // A type is not a page's index: type 4 is page 1, while KDJXG, of type 2, lies on page 2.
  EXPECT_EQ(m_manager->FindPageByType(4), m_manager->GetPage(1));
  // The page's name has the full-width capital Ｋ. The small ｋ must not match, so names are
  // compared with their case.
  EXPECT_EQ(m_manager->FindPageByName("五彩ｋ线"), nullptr);
  EXPECT_EQ(m_manager->FindPageByName("条件筛选"), m_manager->GetPage(2));
}

TEST_F(Manager, LaysItsControlsOutAtAnySize) {
  for (CSize size : {CSize(660, 520), CSize(900, 700)}) {
    SCOPED_TRACE(size.cx);
    m_manager->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
    // Called directly, so the positions checked are those of the layout at the size just set.
    m_manager->LayoutControls();
    CRect client;
    m_manager->GetClientRect(&client);
    const CRect tab = ItemRect(IDC_FORMULA_TAB);
    const CRect find = ItemRect(IDC_FORMULA_FIND);
    const CRect out = ItemRect(IDC_FORMULA_EXPORT);
    EXPECT_EQ(tab.TopLeft(), CPoint(10, 10));
    // The 20 is 10 pixels on each side of the button column. With a client width of 640 and
    // buttons 80 wide, the tab ends at 540, the column runs from 550 to 630 and 10 pixels stay
    // free.
    EXPECT_EQ(tab.right, client.Width() - find.Width() - 20);
    EXPECT_EQ(tab.bottom, client.Height() - out.Height() - 20);
    // The column ends at the tab's bottom, 5 pixels apart, find at the top.
    const UINT column[] = {IDC_FORMULA_FIND, IDC_FORMULA_NEW, IDC_FORMULA_MODIFY,
                           IDC_FORMULA_DELETE, IDC_FORMULA_NOTES, IDC_FORMULA_PARAMS};
    for (int i = 0; i < 6; ++i) {
      const CRect rc = ItemRect(column[i]);
      EXPECT_EQ(rc.left, tab.right + 10);
      // Counted up from the tab's bottom: the last button, i = 5, ends level with it. With buttons
      // 25 high the first, i = 0, ends 5 * 30 = 150 pixels above.
      EXPECT_EQ(rc.bottom, tab.bottom - (5 - i) * (find.Height() + 5));
    }
    const UINT row[] = {IDC_FORMULA_EXPORT, IDC_FORMULA_IMPORT, IDC_FORMULA_TEMP_IMPORT, IDCANCEL};
    for (int i = 0; i < 4; ++i) {
      const CRect rc = ItemRect(row[i]);
      EXPECT_EQ(rc.top, tab.bottom + 10);
      // Counted back from the tab's right edge: IDCANCEL, i = 3, ends level with it, and each
      // button before it lies one width and 5 pixels further left.
      EXPECT_EQ(rc.right, tab.right - (3 - i) * (out.Width() + 5));
    }
    // The current page fills the tab below its headers; the others are hidden.
    CTreeCtrlFormula* page = m_manager->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    // IsWindowVisible is false for a child whose parent is hidden, so the page is held to it just
    // when the manager itself is shown.
    EXPECT_TRUE(page->IsWindowVisible() || !m_manager->IsWindowVisible());
    CRect area;
    page->GetWindowRect(&area);
    // Turned into the tab's client coordinates, where a top above 0 leaves room for the headers.
    m_manager->m_wndTab.ScreenToClient(&area);
    CRect tabClient;
    m_manager->m_wndTab.GetClientRect(&tabClient);
    EXPECT_EQ(area.bottom, tabClient.bottom);
    EXPECT_GT(area.top, 0);
    // The style bit is asked instead of IsWindowVisible, which would be false for every page while
    // the manager is hidden and so prove nothing.
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(m_manager->GetPage(i)->GetStyle() & WS_VISIBLE);
  }
}

TEST_F(Manager, EscapeHidesWithoutSavingAndCloseSavesEveryPage) {
  m_manager->ShowWindow(SW_SHOW);
  CTreeCtrlFormula* page = m_manager->GetCurrentPage();
  page->SetFocus();
  // Keys reach PreTranslateMessage from the message loop, not through SendMessage, so the message
  // is built by hand and passed in.
  MSG msg{page->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  m_manager->PreTranslateMessage(&msg);
  EXPECT_FALSE(m_manager->IsWindowVisible());
  EXPECT_FALSE(PageFileExists("技术指标"));
  // 关闭 in open mode 0 hides and writes the four group files.
  ASSERT_EQ(g_nOpenMode, kOpenEmbedded);
  // The fixture asked for kOpenTopLevel, but the mode is back at kOpenEmbedded by now, and what
  // closing does here depends on it. Escape has hidden the window, so it is shown again to let the
  // next check see it hide.
  m_manager->ShowWindow(SW_SHOW);
  m_manager->SendMessage(WM_COMMAND, IDCANCEL, 0);
  // Closed in this mode, the manager lives on hidden, with its global still set.
  EXPECT_NE(g_pFormulaMan, nullptr);
  EXPECT_FALSE(m_manager->IsWindowVisible());
  for (const char* name : {"技术指标", "交易系统", "条件筛选", "五彩Ｋ线"}) EXPECT_TRUE(PageFileExists(name)) << name;
}

TEST_F(Manager, ShowsAFormulaOfAPageAndIgnoresOthers) {
  CValue* value = nullptr;
  ASSERT_TRUE(CExpression::m_pExternExpression->Lookup("KDJXG", 2, value));
  CExpression* kdjxg = value->GetExp();
  // The answer 1 says the formula was found on a page; that page becomes the current tab and the
  // formula its selection.
  EXPECT_EQ(m_manager->SendMessage(JW_USER_DRAGDATA, 4098, reinterpret_cast<LPARAM>(kdjxg)), 1);
  EXPECT_EQ(m_manager->m_wndTab.GetCurSel(), 2);
  CTreeGroup* node = m_manager->GetPage(2)->GetNode(m_manager->GetPage(2)->GetSelectedItem());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetExp(), kdjxg);
  // A formula in the bin (type 16) has no page.
  CExpression binned(CExpression::m_pExternExpression);
  // This expression exists just here and was not added to the store. Its type alone must make the
  // manager answer 0.
  binned.SetExpressType(16);
  EXPECT_EQ(m_manager->SendMessage(JW_USER_DRAGDATA, 4098, reinterpret_cast<LPARAM>(&binned)), 0);
  // A refused request leaves the tab where the last one put it.
  EXPECT_EQ(m_manager->m_wndTab.GetCurSel(), 2);
}

TEST_F(Manager, FindListsTheStoresFormulasAndADoubleClickShowsOneInTheManager) {
  // Sent as the button itself would send it, with the notification code and the button's handle.
  m_manager->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FORMULA_FIND, BN_CLICKED),
                         reinterpret_cast<LPARAM>(m_manager->GetDlgItem(IDC_FORMULA_FIND)->GetSafeHwnd()));
  HWND found = ::FindWindowA(nullptr, "公式查找");
  ASSERT_NE(found, nullptr);
  // The owner, not a parent: the find dialog is a top-level window, which is why FindWindowA can
  // find it by its title.
  EXPECT_EQ(::GetWindow(found, GW_OWNER), m_manager->GetSafeHwnd());
  auto* find = dynamic_cast<CDlgFormulaFind*>(CWnd::FromHandlePermanent(found));
  ASSERT_NE(find, nullptr);
  // Typed in small letters while the formula is KDJXG, so the row found below also shows that case
  // does not matter.
  find->m_comboKey.SetWindowText("kdjxg");
  find->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIND_SEARCH, BN_CLICKED));
  // The search goes on after the command returns, and the list may be read once IsSearching is
  // false. Messages are pumped meanwhile to let it finish.
  ASSERT_TRUE(kr::test::PumpUntil([&] { return !find->IsSearching(); }));
  int row = -1;
  for (int i = 0; i < find->m_listResult.GetItemCount(); ++i)
    if (find->m_listResult.GetItemText(i, 1) == "KDJXG") row = i;
  ASSERT_GE(row, 0);
  CRect rc;
  find->m_listResult.GetItemRect(row, &rc, LVIR_BOUNDS);
  // The list works out the row from the point in the message, so the point has to lie inside the
  // row: 10 pixels from its left edge, at half its height.
  find->m_listResult.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rc.left + 10, rc.CenterPoint().y));
  EXPECT_EQ(m_manager->m_wndTab.GetCurSel(), 2);
  CTreeGroup* node = m_manager->GetPage(2)->GetNode(m_manager->GetPage(2)->GetSelectedItem());
  ASSERT_NE(node, nullptr);
  CValue* value = nullptr;
  ASSERT_TRUE(CExpression::m_pExternExpression->Lookup("KDJXG", 2, value));
  EXPECT_EQ(node->GetExp(), value->GetExp());
  find->SendMessage(WM_COMMAND, IDCANCEL);
  // Cancel destroys this dialog instead of hiding it, so find must not be used past this point.
  EXPECT_FALSE(::IsWindow(found));
}

TEST_F(Manager, Request0xD00OpensFindForEveryCategoryUnderTheHostWindow) {
  HWND host = ::CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                nullptr);
  g_hHostWnd = host;
  KqOpenExpressUseData request(0xD00);
  OpenExpress(SW_SHOW, &request);
  HWND found = ::FindWindowA(nullptr, "公式查找");
  ASSERT_NE(found, nullptr);
  // With a host window set, the host owns the find dialog and not the manager, unlike when the
  // manager's button opens it.
  EXPECT_EQ(::GetWindow(found, GW_OWNER), host);
  auto* find = dynamic_cast<CDlgFormulaFind*>(CWnd::FromHandlePermanent(found));
  ASSERT_NE(find, nullptr);
  // Every one of the sixteen type bits is set, so no category is left out.
  EXPECT_EQ(find->m_nTypeMask, 0xFFFF);
  find->SendMessage(WM_COMMAND, IDCANCEL);
  // Reset before the window is destroyed, so the global does not keep the handle of a window that
  // is gone.
  g_hHostWnd = nullptr;
  ::DestroyWindow(host);
}

TEST_F(Manager, AHostTreeCopiesThePagesOfItsCategories) {
  HWND host = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 300, nullptr, nullptr, nullptr, nullptr);
  struct Case {
    int type;
    const char* roots;
  };
  // The low bits name the types: 0x405 is 0x400 with 4 and 1, which gives 交易系统 and 技术指标, listed in
  // the order of the pages. With no type bit, as in 0x400, all four come.
  const Case cases[] = {{0x405, "技术指标,交易系统,"}, {0x400, "技术指标,交易系统,条件筛选,五彩Ｋ线,"}};
  for (const Case& c : cases) {
    KqOpenExpressUseData request(c.type);
    request.m_pData = host;
    // For this request the result is the new tree's address and not a yes or no, so a null is a
    // failure.
    auto* tree = reinterpret_cast<CTreeCtrlFormula*>(OpenExpress(0, &request));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->m_nKind, CTreeCtrlFormula::kKindHostTree);
    EXPECT_EQ(tree->GetParent()->GetSafeHwnd(), host);
    std::string roots;
    for (HTREEITEM r = tree->GetRootItem(); r; r = tree->GetNextSiblingItem(r)) roots += std::string(tree->GetItemText(r)) + ",";
    EXPECT_EQ(roots, c.roots) << c.type;
  }
  ::DestroyWindow(host);
}

// A chooser's tree (0x10 with a bit of 0x700) lists formulas without their groups; a tree
// value above 0xFFFFFF is a style the formulas must have, and keeps the groups.
TEST_F(Manager, AChoosersHostTreeKeepsGroupsOnlyWhenItsTreeValueAsks) {
  constexpr DWORD kFinanceStyle = 0x10000000;
  CTreeCtrlFormula* page = m_manager->GetPage(0);
  HTREEITEM ma = page->FindFormulaItem("MA", page->FindRootItem(""));
  ASSERT_NE(ma, nullptr);
  CExpression* exp = page->GetNode(ma)->GetExp();
  ASSERT_NE(exp, nullptr);
  // Set on the store's own MA, which makes it a formula the styled tree can list; BOLL is not
  // given the style.
  exp->AddStyle(kFinanceStyle);
  // MA gets a group of its own on the page, so its parent in the host tree tells whether groups
  // were kept.
  page->MoveFormulaToGroup(ma, nullptr, "均线", 0);
  HWND host = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 300, nullptr, nullptr, nullptr, nullptr);
  struct Case {
    INT_PTR treeValue;
    const char* parentOfMa;
  };
  // A value of 0 lists MA right under the root. The style's value is above 0xFFFFFF, so MA stays
  // in 均线 and formulas without the style drop out.
  for (const Case& c : {Case{0, "技术指标"}, Case{kFinanceStyle, "均线"}}) {
    // 0x411 is 0x400, the chooser's 0x10 and type 1, so the tree's root is 技术指标.
    KqOpenExpressUseData request(0x411);
    request.m_pData = host;
    request.m_nTreeValue = c.treeValue;
    auto* tree = reinterpret_cast<CTreeCtrlFormula*>(OpenExpress(0, &request));
    ASSERT_NE(tree, nullptr);
    // The formula wherever it lies under the page's root.
    auto find = [&](const char* name) {
      HTREEITEM root = tree->FindRootItem("技术指标");
      HTREEITEM item = tree->FindFormulaItem(name, root);
      // Looks right under the root first, then in one group after another, and stops at the first
      // hit. The same search so serves the tree with groups and the one without.
      for (HTREEITEM g = tree->GetChildItem(root); g && !item; g = tree->GetNextSiblingItem(g))
        item = tree->FindFormulaItem(name, g);
      return item;
    };
    HTREEITEM item = find("MA");
    ASSERT_NE(item, nullptr) << c.treeValue;
    EXPECT_STREQ(tree->GetItemText(tree->GetParentItem(item)), c.parentOfMa) << c.treeValue;
    CDlgFormulaMan::ExternParam* param = nullptr;
    // The manager keeps a record for each host tree under the tree's address, with the value it
    // was asked for.
    ASSERT_TRUE(m_manager->m_mapHostTrees.Lookup(tree, param));
    EXPECT_EQ(param->m_nValue, c.treeValue);
    // Only the formulas of that style are listed then.
    EXPECT_EQ(find("BOLL") == nullptr, c.treeValue != 0) << c.treeValue;
  }
  ::DestroyWindow(host);
}

TEST_F(Manager, Capture) {
  m_manager->SetWindowPos(nullptr, 40, 40, 700, 540, SWP_NOZORDER);
  m_manager->GetPage(0)->ExpandAll(nullptr, TVE_EXPAND);
  m_manager->ShowWindow(SW_SHOW);
  // Layout and painting are finished before the picture is taken; otherwise it could show controls
  // at their old places or not yet drawn.
  m_manager->LayoutControls();
  m_manager->UpdateWindow();
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../formula");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(m_manager->GetSafeHwnd(), (dir + "/manager.png").c_str()));
  m_manager->ShowWindow(SW_HIDE);
}

TEST_F(Manager, NotesShowTheUsageStoreOnSaveAndDiscardOnClose) {
  CExpression* exp = SelectOnFirstPage("MACD");
  ASSERT_NE(exp, nullptr);
  m_manager->SendMessage(WM_COMMAND, IDC_FORMULA_NOTES, 0);
  CDlgNotesAndEidolon* notes = m_manager->m_pNotes;
  ASSERT_NE(notes, nullptr);
  CString title;
  notes->GetWindowText(title);
  EXPECT_EQ(title, CString("MACD指标用法"));
  EXPECT_TRUE(notes->IsWindowVisible());
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../formula");
  EXPECT_TRUE(kr::display::CaptureWindow(notes->GetSafeHwnd(), (dir + "/notes.png").c_str()));

  notes->SetDlgItemText(1199, "先看金叉");
  // The text was changed in the dialog alone. Cancel must leave both the formula and the page
  // files untouched.
  notes->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_NE(exp->GetNotes(), CString("先看金叉"));
  EXPECT_FALSE(PageFileExists("技术指标"));
  m_manager->SendMessage(WM_COMMAND, IDC_FORMULA_NOTES, 0);
  // The same pointer serves after the second command, because closing the notes hides the dialog
  // and does not destroy it. The text is entered again, as the first entry was discarded.
  notes->SetDlgItemText(1199, "先看金叉");
  notes->SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(exp->GetNotes(), CString("先看金叉"));
  EXPECT_FALSE(notes->IsWindowVisible());
  EXPECT_TRUE(PageFileExists("技术指标"));  // the group files were saved
}

TEST_F(Manager, ParameterEditShowsTheFormulasParametersAndRequestsNeedAFormula) {
  CExpression* exp = SelectOnFirstPage("MACD");
  ASSERT_NE(exp, nullptr);
  ASSERT_GT(exp->GetParamVarCount(), 1);
  m_manager->SendMessage(WM_COMMAND, IDC_FORMULA_PARAMS, 0);
  CDlgNotesAndEidolon* params = m_manager->m_pParams;
  ASSERT_NE(params, nullptr);
  // Notes and parameters share a class but are two windows, so one can be open without disturbing
  // the other.
  EXPECT_NE(params, m_manager->m_pNotes);
  CString title;
  params->GetWindowText(title);
  EXPECT_EQ(title, CString("MACD参数修改"));
  // One spin edit per parameter; a formula with a single parameter would say less, hence the check
  // above for more than one.
  EXPECT_EQ(params->GetPanel()->GetSpinEditCount(), exp->GetParamVarCount());
  // The text field that the notes use is hidden while parameters are edited.
  EXPECT_FALSE(params->GetDlgItem(1199)->IsWindowVisible());
  params->SetWindowPos(nullptr, 0, 0, 360, 240, SWP_NOMOVE | SWP_NOZORDER);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../formula");
  EXPECT_TRUE(kr::display::CaptureWindow(params->GetSafeHwnd(), (dir + "/params.png").c_str()));
  params->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(params->IsWindowVisible());
  // Without a wizard text the default lines show, one per parameter, and stay the panel's
  // through a resize, which lays them out again.
  const CString wizard = exp->GetEidolon();
  // The expression is the store's own, so its wizard text is kept in a variable first and put back
  // once the default lines have been checked.
  exp->SetEidolon("");
  ASSERT_TRUE(m_manager->ShowParamWizardText(exp));
  params->SetWindowPos(nullptr, 0, 0, 380, 260, SWP_NOMOVE | SWP_NOZORDER);
  kr::test::PumpPending();
  CStringArray lines;
  ASSERT_EQ(exp->GetDefEidolon(lines), 3);
  // Fatal, because the loop reads three entries from the panel and from lines. The resize has been
  // handled by now, so these are the entries laid out anew.
  ASSERT_EQ(params->GetPanel()->GetDrawDataCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(params->GetPanel()->GetDrawDataAt(i)->m_strText, lines[i]) << i;
  exp->SetEidolon(wizard);
  params->SendMessage(WM_COMMAND, IDCANCEL, 0);

  // The host's requests: notes of a formula shown, nothing without one.
  KqOpenExpressUseData request;
  request.m_nType = 0x200;
  request.m_pData = exp;
  EXPECT_EQ(OpenExpress(SW_SHOW, &request), 1);
  EXPECT_TRUE(m_manager->m_pNotes->IsWindowVisible());
  request.m_pData = nullptr;
  request.m_nType = 0x300;
  // The page still has MACD selected, yet a request without a formula answers 0: the selection is
  // not used in its place.
  EXPECT_EQ(OpenExpress(SW_SHOW, &request), 0);
}

TEST_F(Manager, TheConditionTabsFillFromThePagesOfTheRootsTheTreeHolds) {
  HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
  CExpTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), CWnd::FromHandle(parent), 1080));
  ASSERT_EQ(tabs.GetItemCount(), 4);
  CTreeCtrlFormula* tree = tabs.GetFormulaTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->m_nKind, CTreeCtrlFormula::kKindCondition);
  // Fill works on the roots it finds in the tree, so the two it is to see are put in by hand. 技术指标
  // is left out on purpose and must not appear.
  tree->InsertItem("条件筛选", 0, 0, TVI_ROOT, TVI_LAST);
  tree->InsertItem("组合条件", 27, 27, TVI_ROOT, TVI_LAST);
  tabs.Fill(CExpTabCtrl::kFillFlags[1]);  // 所有
  const std::string all = formulary::test::Dump(tree, false);
  EXPECT_NE(all.find("组合条件"), std::string::npos) << all;
  EXPECT_NE(all.find("KDJXG"), std::string::npos) << all;
  EXPECT_EQ(all.find("技术指标"), std::string::npos) << all;  // a root it did not hold
  EXPECT_EQ(all.find("\n  MACD-"), std::string::npos) << all;  // the indicator, not MACDXG
  // The last match of the root's line starts exactly one line's length before the end, so nothing
  // follows it: the root has no items below.
  EXPECT_EQ(all.rfind("组合条件\n"), all.size() - std::string("组合条件\n").size()) << all;  // left empty
  // The control is a local object, so its window is destroyed while the object still exists, and
  // before its parent.
  tabs.DestroyWindow();
  ::DestroyWindow(parent);
}

namespace {
// Stands in for the editor's source view: records each 1129 and answers as told; on
// removal for good it takes the formula out of the store as the view does.
struct SourceViewRecord {
  // forGood is the message's wParam: 0 for a move to the bin, 1 for removal for good. The pointers
  // are kept for comparing; after a removal the node may be gone and must not be followed.
  WPARAM forGood;
  CTreeGroup* node;
  HTREEITEM item;
};
std::vector<SourceViewRecord> g_asked;
LRESULT g_answer = 0;
LRESULT CALLBACK SourceViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgFormulaRemove) {
    auto* record = reinterpret_cast<CTreeNodeMessage*>(lParam);
    // Recorded before the answer is looked at, so refused questions count as well.
    g_asked.push_back({wParam, record->m_pNode, record->m_hItem});
    // A refusal returns before the store is touched, so the formula stays there whatever wParam
    // asks.
    if (g_answer == kFormulaRemoveRefused) return g_answer;
    CExpression* exp = record->m_pNode ? record->m_pNode->GetExp() : nullptr;
    if (wParam == 1 && exp) {
      CValue* value = nullptr;
      // Name and type are taken as copies, because they are needed for RemoveKey and the
      // expression may go with its value.
      const CString name = exp->GetName();
      const BYTE type = static_cast<BYTE>(exp->GetExpressType());
      if (CExpression::m_pExternExpression->Lookup(name, type, value)) {
        // The key goes first and the value after it, so the store at no time holds a pointer to a
        // deleted value.
        CExpression::m_pExternExpression->RemoveKey(name, type);
        delete value;
      }
    }
    return g_answer;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}
}  // namespace

// Moving to the bin and removal for good are put to the editor's source view first: a
// refusal keeps the formula where it is; removal for good takes it out of the store.
TEST_F(Manager, RemovalAsksTheSourceViewWhichTakesTheFormulaOutOfTheStore) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = SourceViewProc;
  wc.lpszClassName = "FormulaSourceViewRecorder";
  ::RegisterClassA(&wc);
  // The pages put their questions to the window in this global, so it has to be set before the
  // first DeleteItemEx.
  g_hFormulaSourceView =
      ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_asked.clear();
  CTreeCtrlFormula* page = m_manager->GetPage(0);
  // Looked up anew at each use, first on the page and then in the bin, because the item changes
  // place during the test and a handle kept from before could be stale.
  auto macd = [&] {
    HTREEITEM shown = page->FindFormulaItem("MACD", page->FindRootItem(""));
    return shown ? shown : page->FindFormulaItem("MACD", page->FindRecycleBin());
  };
  ASSERT_NE(macd(), nullptr);
  CTreeGroup* node = page->GetNode(macd());

  g_answer = kFormulaRemoveRefused;  // the password was not given
  // TRUE asks for the move to the bin, which reaches the window as wParam 0; FALSE further down
  // asks for removal for good, as 1.
  page->DeleteItemEx(macd(), TRUE);
  ASSERT_EQ(g_asked.size(), 1u);
  EXPECT_EQ(g_asked[0].forGood, 0u);
  EXPECT_EQ(g_asked[0].node, node);
  EXPECT_FALSE(page->IsInRecycleBin(macd()));

  g_answer = 0;
  page->DeleteItemEx(macd(), TRUE);
  ASSERT_TRUE(page->IsInRecycleBin(macd()));

  g_answer = kFormulaRemoveRefused;
  page->DeleteItemEx(macd(), FALSE);
  // The accepted move was asked about too, so this is the third question, at index 2.
  ASSERT_EQ(g_asked.size(), 3u);
  EXPECT_EQ(g_asked[2].forGood, 1u);
  EXPECT_EQ(g_asked[2].item, macd());
  // The same node as at the start: neither the move to the bin nor the refused removal made a new
  // one.
  EXPECT_EQ(page->GetNode(macd()), node);  // kept, with its record
  CValue* value = nullptr;
  EXPECT_TRUE(CExpression::m_pExternExpression->Lookup("MACD", 1, value));

  g_answer = 0;
  page->DeleteItemEx(macd(), FALSE);
  EXPECT_EQ(g_asked.size(), 4u);
  // Gone from the page and from the bin, since macd looks in both; the store lookup after it shows
  // that the window took the formula out.
  EXPECT_EQ(macd(), nullptr);
  EXPECT_FALSE(CExpression::m_pExternExpression->Lookup("MACD", 1, value));

  ::DestroyWindow(g_hFormulaSourceView);
  // Cleared before the fixture's TearDown destroys the manager, so nothing done there is put to a
  // window that no longer exists.
  g_hFormulaSourceView = nullptr;
}
