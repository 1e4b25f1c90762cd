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
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/ui_internal.h"
#include "manager/formulary_res.h"
#include "tree/TreeDropTarget.h"

using namespace formulary;
using formulary::test::AddStoreFormula;
using formulary::test::Dump;

namespace {

// What a window under the drag sees while the drag runs: the cursor, and a picture of the
// screen's windows taken then.
struct MidDrag {
  HCURSOR cursor = nullptr;
  bool captured = false;
  HWND picture = nullptr;
  std::string path;
};
MidDrag g_mid;
constexpr UINT kLookNow = WM_APP + 7;

std::vector<std::pair<WPARAM, std::string>> g_host;
LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kLookNow) {
    g_mid.cursor = ::GetCursor();
    if (g_mid.picture) {
      g_mid.captured = kr::display::CaptureWindow(g_mid.picture, g_mid.path.c_str());
    }
    return 0;
  }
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
    static HMODULE library = LoadLibraryA("Formulary.dll");
    ASSERT_NE(library, nullptr);
    m_prev = AfxSetModuleState(LibraryModuleState());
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
    AfxSetModuleState(m_prev);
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
    if (m_lookAtEnd) ::PostMessageA(m_host, kLookNow, 0, 0);
    if (end != WM_KEYDOWN)
      ::PostMessageA(h, end, 0, MAKELPARAM(moves.empty() ? from.x : moves.back().x, moves.empty() ? from.y : moves.back().y));
    m_page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  }
  HTREEITEM Kdj() { return m_page->FindFormulaItem("KDJ", m_page->FindRecycleBin()); }
  AFX_MODULE_STATE* m_prev = nullptr;
  HWND m_host = nullptr;
  bool m_lookAtEnd = false;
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

// A formula carried out of the tree shows its picture under the pointer and cursor 28548;
// both are gone when the drag ends.
TEST_F(TreeDrag, OutsideTheTreeThePictureAndTheFormulaCursorShow) {
  CImageList images;
  ASSERT_TRUE(images.Create(IDB_FORMULA_IMAGES, 16, 1, 0x808000));
  m_page->SetImageList(&images, TVSIL_NORMAL);
  m_page->SetWindowPos(nullptr, 0, 0, 260, 300, SWP_NOZORDER);
  kr::ui::PumpPending();
  HTREEITEM ma = m_page->FindFormulaItem("MA", m_page->FindRootItem(""));
  const std::string dir = kr::test::CaptureDir("../formula");
  g_mid = MidDrag{};
  g_mid.picture = m_parent;
  g_mid.path = dir + "/tree_drag_out.png";
  m_lookAtEnd = true;
  const CPoint out(380, 150);
  Drag(Inside(ma), {CPoint(Inside(ma).x, Inside(ma).y + 20), out});
  m_lookAtEnd = false;
  // Cursor 28548 is the only one here with its hot spot at (1, 1).
  ICONINFO info{};
  ASSERT_TRUE(::GetIconInfo(g_mid.cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 1u);
  EXPECT_EQ(info.yHotspot, 1u);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  EXPECT_TRUE(g_mid.captured);
  // The picture sat at the pointer while the drag ran; it left nothing behind.
  auto pixel = [&](int x, int y) {
    kr::display::Surface s = kr::display::Current().GetSurface(m_parent);
    const uint8_t* p = s.bits + y * s.stride + x * 4;
    return RGB(p[2], p[1], p[0]);
  };
  EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
  const COLORREF background = pixel(590, 390);
  for (int x = out.x; x < out.x + 40; ++x) EXPECT_EQ(pixel(x, out.y + 2), background) << x;
  ASSERT_EQ(g_host.size(), 1u);
  m_page->SetImageList(nullptr, TVSIL_NORMAL);
}

// Kinds other than the pages and host trees drag any item; one without a formula goes to the
// host as its text.
TEST_F(TreeDrag, AnItemWithoutAFormulaGoesOutAsItsText) {
  CTreeCtrlFormula* conditions = MakeTree("", CTreeCtrlFormula::kKindCondition);
  conditions->SetWindowPos(nullptr, 0, 0, 200, 200, SWP_NOZORDER);
  HTREEITEM item = conditions->InsertItem("组合条件", 0, 0, nullptr, TVI_LAST);
  CRect rc;
  conditions->GetItemRect(item, &rc, TRUE);
  const CPoint from(rc.left + 2, rc.CenterPoint().y);
  ::PostMessageA(conditions->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, from.y + 40));
  ::PostMessageA(conditions->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(450, 100));
  ::PostMessageA(conditions->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(450, 100));
  conditions->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  ASSERT_EQ(g_host.size(), 1u);
  EXPECT_EQ(g_host[0], std::make_pair(WPARAM(4102), std::string("组合条件")));
}

// Every tree registers its drop target when its window is made, and revokes it at its end.
TEST_F(TreeDrag, EveryTreeRegistersItsDropTarget) {
  CTreeDropTarget* target = m_page->GetDropTarget();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(COleDropTarget::FromHandle(m_page->GetSafeHwnd()), target);
  const HWND h = m_page->GetSafeHwnd();
  CTreeCtrlFormula* other = MakeTree("x", 0);
  EXPECT_NE(COleDropTarget::FromHandle(other->GetSafeHwnd()), nullptr);
  other->DestroyWindow();
  EXPECT_EQ(other->GetDropTarget()->m_hWnd, nullptr);
  EXPECT_EQ(COleDropTarget::FromHandle(h), target);
  // Shift moves, anything else copies.
  EXPECT_EQ(target->OnDragEnter(m_page, nullptr, MK_SHIFT | MK_LBUTTON, CPoint()), (DROPEFFECT)DROPEFFECT_MOVE);
  EXPECT_EQ(target->OnDragEnter(m_page, nullptr, MK_LBUTTON, CPoint()), (DROPEFFECT)DROPEFFECT_COPY);
}

// A drop from another tree: the formula and its node record move to the group under the
// pointer; without a source, onto a formula or onto its own parent nothing changes.
TEST_F(TreeDrag, ADropFromAnotherTreeMovesTheFormulaAndItsRecord) {
  CTreeCtrlFormula* source = MakeTree("技术指标", CTreeCtrlFormula::kKindHostTree, TVS_HASBUTTONS);
  source->SetWindowPos(nullptr, 300, 0, 100, 300, SWP_NOZORDER);
  source->CopyFrom(m_page, CTreeCtrlFormula::kCopyClearFirst, 0);
  source->ExpandAll(nullptr, TVE_EXPAND);
  HTREEITEM ma = source->FindFormulaItem("MA", source->FindRootItem(""));
  ASSERT_NE(ma, nullptr);
  CTreeGroup* node = source->GetNode(ma);
  source->SelectItem(ma);
  CTreeDropTarget* target = m_page->GetDropTarget();
  const CPoint onGroup = Inside(m_group);

  CTreeDropTarget::SetDragSource(nullptr);
  target->OnDragOver(m_page, nullptr, 0, onGroup);
  EXPECT_EQ(m_page->GetDropHilightItem(), m_group);
  EXPECT_FALSE(target->OnDrop(m_page, nullptr, DROPEFFECT_COPY, onGroup));  // no source

  CTreeDropTarget::SetDragSource(source);
  HTREEITEM kdj = Kdj();
  target->OnDragOver(m_page, nullptr, 0, Inside(kdj));
  EXPECT_FALSE(target->OnDrop(m_page, nullptr, DROPEFFECT_COPY, Inside(kdj)));  // onto a formula
  target->OnDragLeave(m_page);
  EXPECT_EQ(m_page->GetDropHilightItem(), nullptr);

  target->OnDragOver(m_page, nullptr, 0, onGroup);
  ASSERT_TRUE(target->OnDrop(m_page, nullptr, DROPEFFECT_MOVE, onGroup));
  CTreeDropTarget::SetDragSource(nullptr);
  EXPECT_EQ(source->FindFormulaItem("MA", nullptr), nullptr);
  HTREEITEM moved = m_page->FindFormulaItem("MA", m_group);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(m_page->GetNode(moved), node);
  EXPECT_EQ(node->m_hItem, moved);
  bool owned = false;
  for (INT_PTR i = 0; i < m_page->m_arNodes.GetSize(); ++i) owned |= m_page->m_arNodes[i] == node;
  EXPECT_TRUE(owned);
  for (INT_PTR i = 0; i < source->m_arNodes.GetSize(); ++i) EXPECT_NE(source->m_arNodes[i], node);
  EXPECT_EQ(m_page->GetDropHilightItem(), nullptr);
}
