// Dragging in a formula tree, as message sequences: a click is not a drag, Escape ends one,
// a formula dropped on a group moves there, on its own parent nothing moves, and out of
// the tree the host gets the formula (4100) or the item's text (4102).
#include <gtest/gtest.h>

#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include <string>
#include <vector>

#include "../formulary_test_support.h"
#include "app/ModuleState.h"

using namespace formulary;
using formulary::test::AddStoreFormula;
using formulary::test::Dump;

namespace {

std::vector<std::pair<WPARAM, std::string>> g_host;
LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == JW_USER_DRAGDATA) {
    if (wParam == 4100) g_host.emplace_back(wParam, (LPCTSTR)reinterpret_cast<CExpression*>(lParam)->GetName());
    else if (wParam == 4102) g_host.emplace_back(wParam, (LPCTSTR)*reinterpret_cast<CString*>(lParam));
    return 0;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

class TreeDrag : public formulary::test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ::SetWindowPos(m_parent, nullptr, 0, 0, 600, 400, SWP_NOZORDER | SWP_SHOWWINDOW);
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "FormulaDragHost";
    ::RegisterClassA(&wc);
    m_host = ::CreateWindowExA(0, "FormulaDragHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_hHostWnd = m_host;
    g_host.clear();
    AddStoreFormula(m_store, "MA", 1, "MA1:MA(C,5);");
    AddStoreFormula(m_store, "KDJ", 1, "K:C;");
    m_page = MakeTree("技术指标", CTreeCtrlFormula::kKindManagerPage, TVS_HASBUTTONS | TVS_LINESATROOT);
    m_page->FillCategory(nullptr, "技术指标", 1, 0);
    m_group = m_page->GetOrCreateGroup("均线类");
    m_page->DeleteItemEx(m_page->FindFormulaItem("KDJ", m_page->FindRootItem("")), TRUE);
    m_page->ExpandAll(nullptr, TVE_EXPAND);
  }
  void TearDown() override {
    g_hHostWnd = nullptr;
    ::DestroyWindow(m_host);
    StoreFixture::TearDown();
  }
  CPoint Inside(HTREEITEM item) {
    CRect rc;
    m_page->GetItemRect(item, &rc, TRUE);
    return CPoint(rc.left + 3, rc.top + rc.Height() / 2);
  }
  // Presses at from, moves through the points with the left button, then the end message.
  void Drag(CPoint from, const std::vector<CPoint>& moves, UINT end = WM_LBUTTONUP, WPARAM endKey = 0) {
    HWND h = m_page->GetSafeHwnd();
    for (CPoint p : moves) ::PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    if (end == WM_KEYDOWN) ::PostMessageA(h, WM_KEYDOWN, endKey, 0);
    else ::PostMessageA(h, end, 0, MAKELPARAM(moves.empty() ? from.x : moves.back().x, moves.empty() ? from.y : moves.back().y));
    m_page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  }
  HTREEITEM Kdj() { return m_page->FindFormulaItem("KDJ", m_page->FindRecycleBin()); }
  HWND m_host = nullptr;
  CTreeCtrlFormula* m_page = nullptr;
  HTREEITEM m_group = nullptr;
};

}  // namespace

TEST_F(TreeDrag, AClickAnEscapeAndADropOnTheParentMoveNothing) {
  const std::string before = Dump(m_page, false);
  const CPoint kdj = Inside(Kdj());
  Drag(kdj, {CPoint(kdj.x + 1, kdj.y)});  // released inside the item: a click
  Drag(kdj, {Inside(m_group)}, WM_KEYDOWN, VK_ESCAPE);
  Drag(kdj, {Inside(m_page->FindRecycleBin())});                // the bin root has no node
  EXPECT_EQ(Dump(m_page, false), before);
  EXPECT_TRUE(g_host.empty());
}

TEST_F(TreeDrag, AFormulaDroppedOnAGroupMovesThereOutOfTheBin) {
  CTreeGroup* node = m_page->GetNode(Kdj());
  const CPoint from = Inside(Kdj());
  Drag(from, {CPoint(from.x, from.y - 6), Inside(m_group)});
  HTREEITEM moved = m_page->FindFormulaItem("KDJ", m_group);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(Kdj(), nullptr);
  EXPECT_EQ(m_page->GetNode(moved), node);
  EXPECT_EQ(node->m_hItem, moved);
  EXPECT_TRUE(m_page->IsInFormulaCategory(moved));
  // Onto the group it now lies in: nothing moves.
  const std::string before = Dump(m_page, false);
  Drag(Inside(moved), {CPoint(Inside(moved).x, Inside(moved).y + 30), Inside(m_group)});
  EXPECT_EQ(Dump(m_page, false), before);
}

TEST_F(TreeDrag, OutOfTheTreeTheHostGetsTheFormulaAndAGroupCannotBeDragged) {
  const CPoint out(500, 200);  // on the parent, beside the tree
  HTREEITEM ma = m_page->FindFormulaItem("MA", m_page->FindRootItem(""));
  Drag(Inside(ma), {CPoint(Inside(ma).x, Inside(ma).y + 20), out});
  ASSERT_EQ(g_host.size(), 1u);
  EXPECT_EQ(g_host[0], std::make_pair(WPARAM(4100), std::string("MA")));
  Drag(Inside(m_group), {out});
  EXPECT_EQ(g_host.size(), 1u);
  // A long label moves whole.
  CString longName('X', 300);
  m_page->SetItemText(ma, longName);
  HTREEITEM other = m_page->GetOrCreateGroup("其它组");
  m_page->ExpandAll(nullptr, TVE_EXPAND);
  EXPECT_TRUE(m_page->MoveSubtree(ma, other));
  m_page->DeleteItem(ma);
  EXPECT_EQ(m_page->GetItemText(m_page->GetChildItem(other)), longName);
}
