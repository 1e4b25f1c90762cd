// CZetMenu: plain system items, -1 as no id, lookup along the resource chain, tracking.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ZetMenu.h"
#include "../host/host_res.h"
#include "kr/uiscript.h"

namespace {

// Must be an id the host's own resources lack: the lookup test needs LoadMenu to fail with it
// before the library is added.
constexpr UINT kChainMenu = 31100;  // only in the chain's library

// An item as the menu reports it, so that one comparison covers id and text together.
struct Item {
  UINT id;
  std::string text;
  bool operator==(const Item&) const = default;
};
// Reads by position, because an item added with -1 has no command id to find it by.
Item At(CMenu& m, int pos) {
  CString s;
  m.GetMenuString((UINT)pos, s, MF_BYPOSITION);
  return {m.GetMenuItemID(pos), (LPCTSTR)s};
}

// Each case starts from a new popup holding "first" and adds one item through a different
// overload. The position read back tells where it landed: 1 is behind "first", 0 is before it. An
// item added with -1 must read back as id 0.
TEST(ZetMenu, AddsPlainItemsWithMinusOneAsNoId) {
  // No bitmap is ever attached to it; the cases pass its address just to reach the CBitmap
  // overloads.
  CBitmap bmp;
  struct Case {
    const char* what;
    // A callable rather than plain arguments, since the overloads differ in their parameters. The
    // casts of nullptr to CImageList* in the cases pick the image list overload over the bitmap
    // one.
    std::function<BOOL(CZetMenu&)> add;
    int pos;  // where the new item lands, beside an item "first" of id 100
    Item item;
  } const cases[] = {
      {"append, -1", [](CZetMenu& m) { return m.AppendMenu(MF_STRING, (UINT)-1, "x"); }, 1, {0, "x"}},
      {"append, an id and an icon", [](CZetMenu& m) { return m.AppendMenu(MF_STRING, 7, "y", 3); }, 1, {7, "y"}},
      {"append with an image list", [](CZetMenu& m) { return m.AppendMenu(MF_STRING, -1, "z", (CImageList*)nullptr, 2); },
       1, {0, "z"}},
      {"append with a bitmap", [&](CZetMenu& m) { return m.AppendMenu(MF_STRING, 8, "w", &bmp); }, 1, {8, "w"}},
      {"insert by position, -1", [](CZetMenu& m) { return m.InsertMenu(0, MF_BYPOSITION | MF_STRING, -1, "v"); }, 0,
       {0, "v"}},
      {"insert before a command", [](CZetMenu& m) { return m.InsertMenu(100, MF_BYCOMMAND | MF_STRING, 9, "u", 1); }, 0,
       {9, "u"}},
      {"insert with an image list",
       [](CZetMenu& m) { return m.InsertMenu(1, MF_BYPOSITION | MF_STRING, 10, "t", (CImageList*)nullptr, 0); }, 1,
       {10, "t"}},
      {"insert with a bitmap", [&](CZetMenu& m) { return m.InsertMenu(0, MF_BYPOSITION | MF_STRING, -1, "s", &bmp); }, 0,
       {0, "s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CZetMenu m;
    ASSERT_TRUE(m.CreatePopupMenu());
    m.AppendMenu(MF_STRING, 100, "first");
    ASSERT_TRUE(c.add(m));
    // Stops here unless both items exist, so c.pos is valid below. For a missing item GetMenuState
    // gives -1, in which the MF_OWNERDRAW bit is set as well.
    ASSERT_EQ(m.GetMenuItemCount(), 2);
    EXPECT_EQ(At(m, c.pos), c.item);
    EXPECT_FALSE(m.GetMenuState((UINT)c.pos, MF_BYPOSITION) & MF_OWNERDRAW) << "a plain item";
  }
}

TEST(ZetMenu, ModifyODMenuChangesOnlyTheTextOfThatCommand) {
  CZetMenu m;
  ASSERT_TRUE(m.CreatePopupMenu());
  m.AppendMenu(MF_STRING, 100, "a");
  m.AppendMenu(MF_STRING, 101, "b");
  CZetMenu sub;
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, 102, "c");
  // Detach hands the handle over: the submenu now belongs to m and is destroyed with it, so sub
  // must not keep it.
  m.AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), "sub");

  EXPECT_TRUE(m.ModifyODMenu("b2", 101, 5));
  EXPECT_TRUE(m.ModifyODMenu("c2", 102, (CBitmap*)nullptr)) << "found in a submenu";
  EXPECT_FALSE(m.ModifyODMenu("none", 999));
  EXPECT_FALSE(m.ModifyODMenu("a2", "option", 0)) << "options by text are not kept";

  EXPECT_EQ(At(m, 0), (Item{100, "a"}));
  EXPECT_EQ(At(m, 1), (Item{101, "b2"}));
  CString text;
  // The return value is the text's length, 3 for "sub". The popup is asked by position, the nested
  // command 102 below by its id, which has to be found through the submenu.
  EXPECT_EQ(m.GetMenuText(2, text, MF_BYPOSITION), 3);
  EXPECT_EQ(text, "sub");
  EXPECT_EQ(m.GetMenuText(102, text, MF_BYCOMMAND), 2);
  EXPECT_EQ(text, "c2");
  // The new text must leave the id alone; a plain item such as the first has no submenu to return.
  EXPECT_EQ(m.GetSubMenu(2)->GetMenuItemID(0), 102u);
  EXPECT_EQ(m.GetSubMenu(0), nullptr);
  CWnd::DeleteTempMap();
}

// Pins the fixed answers callers get: IsMenu says yes even to null, and SetMenuData reports
// success although FindMenuListEx then finds nothing.
TEST(ZetMenu, OwnerDrawnExtrasAreAcceptedAndDoNothing) {
  CZetMenu m;
  EXPECT_TRUE(CZetMenu::IsMenu((HMENU) nullptr));
  EXPECT_TRUE(CZetMenu::IsMenu((CMenu*)nullptr));
  CKqMenuDataEx data;
  data.m_strSection = "section";
  EXPECT_TRUE(m.SetMenuData(100, data));
  EXPECT_EQ(m.FindMenuListEx(100), nullptr);
  EXPECT_FALSE(m.LoadToolbar(16129));
  // Made by its run-time class, as menus created by name are.
  CObject* made = RUNTIME_CLASS(CZetMenu)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CMenu)));
  delete made;
}

// The order of steps matters: the same id is tried before and after the library joins the chain,
// so the second result can come from nothing but the added library.
TEST(ZetMenu, LoadMenuSearchesEveryModuleOfTheResourceChain) {
  CZetMenu host;
  ASSERT_TRUE(host.LoadMenu(IDR_HOST_POPUP));
  EXPECT_EQ(host.GetSubMenu(0)->GetMenuItemID(0), (UINT)ID_HOST_COPY);

  CZetMenu chain;
  EXPECT_FALSE(chain.LoadMenu(kChainMenu)) << "the library is not in the chain yet";
  // A failed load leaves the object empty, which is what allows the later load into the same
  // object.
  EXPECT_EQ(chain.m_hMenu, nullptr);
  HMODULE lib = LoadLibraryA(KR_WIDGETRY_CHAIN_PROBE);
  ASSERT_NE(lib, nullptr);
  kr::afx::AddResourceLibrary(lib);
  ASSERT_TRUE(chain.LoadMenu(kChainMenu));
  EXPECT_EQ(chain.GetSubMenu(0)->GetMenuItemID(0), 31101u);
  // This id loaded into host above, so the refusal is due to the attached menu and not to a
  // missing resource.
  EXPECT_FALSE(chain.LoadMenu(IDR_HOST_POPUP)) << "a menu is attached already";
  // Taken out again so that later tests in the process start with the chain as it was.
  kr::afx::RemoveResourceLibrary(lib);
  CWnd::DeleteTempMap();
}

// While the outer popup opens, its owner tracks a second popup.
class CNestingOwner : public CWnd {
 public:
  // Borrowed from the test; non-null means the nested tracking has still to run.
  CZetMenu* m_inner = nullptr;
  HWND m_afterInnerWnd = nullptr;
  HMENU m_afterInnerMenu = nullptr;
  // Starts at -1 so that a handler that never ran differs from a dismissed popup, which gives 0.
  int m_innerResult = -1;

 protected:
  afx_msg void OnInitMenuPopup(CMenu*, UINT, BOOL) {
    // Once, at the outer popup: the inner one and the outer submenus open later.
    CZetMenu* inner = m_inner;
    if (!inner) return;
    // Cleared before the call below, because the inner popup sends its own WM_INITMENUPOPUP to
    // this window while it is tracked, and the handler would otherwise start it again.
    m_inner = nullptr;
    m_innerResult = inner->TrackPopupMenu(TPM_RETURNCMD, 0, 0, this);
    // Read right after the inner call returns, while the outer popup is still being tracked: this
    // is the moment the outer values must be back.
    m_afterInnerWnd = AfxGetThreadState()->m_hTrackingWindow;
    m_afterInnerMenu = AfxGetThreadState()->m_hTrackingMenu;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNestingOwner, CWnd)
  ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

TEST(ZetMenu, TrackingInsideAnotherTrackingPutsTheOuterOneBack) {
  CNestingOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, "STATIC", "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  CZetMenu outer;
  ASSERT_TRUE(outer.LoadMenu(IDR_HOST_POPUP));
  CZetMenu inner;
  inner.CreatePopupMenu();
  inner.AppendMenu(MF_STRING, 5, "inner");
  owner.m_inner = &inner;
  // The loaded resource is a bar; its first popup is the menu that gets tracked.
  CMenu* context = outer.GetSubMenu(0);

  kr::UiScript script;
  // Queued beforehand, since TrackPopupMenu does not return until the menu ends. The path answers
  // the outer popup and the dismissal the inner one, as the results below show.
  script.PopupMenuPath({"Sort", "Down"}).DismissMenu();
  EXPECT_EQ(context->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), (BOOL)ID_HOST_SORT_DOWN);
  EXPECT_EQ(owner.m_innerResult, 0) << "dismissed";
  EXPECT_EQ(owner.m_afterInnerWnd, owner.m_hWnd);
  EXPECT_EQ(owner.m_afterInnerMenu, context->m_hMenu);
  // With the outermost tracking over, both fields go back to null.
  EXPECT_EQ(AfxGetThreadState()->m_hTrackingWindow, nullptr);
  EXPECT_EQ(AfxGetThreadState()->m_hTrackingMenu, nullptr);
  owner.DestroyWindow();
  CWnd::DeleteTempMap();
}

}  // namespace
