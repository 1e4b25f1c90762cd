// The tree property sheet: the tree, caption and page laid out side by side, the tree and
// the active page kept together (a page that refuses to be left keeps both), the keyboard
// of a property sheet across tree, page and buttons.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxcmn.h>
#include <afxdlgs.h>

#include <string>
#include <vector>

#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "tree_sheet_res.h"
#include "treepropsheet/TreePropSheet.h"

using TreePropSheet::CTreePropSheet;
namespace input = kr::ui::testinput;

namespace {

// Records what the sheet asks of a page: applied counts OnApply calls and reset counts OnReset
// calls. With refuseLeave set, OnKillActive returns FALSE, which is how a page tells a property
// sheet that it cannot be left.
class Page : public CPropertyPage {
 public:
  explicit Page(UINT id) : CPropertyPage(id) {}
  BOOL OnKillActive() override { return refuseLeave ? FALSE : CPropertyPage::OnKillActive(); }
  BOOL OnApply() override {
    ++applied;
    return CPropertyPage::OnApply();
  }
  void OnReset() override { ++reset; }
  bool refuseLeave = false;
  int applied = 0, reset = 0;
};

// What the thread has queued, through the windows' PreTranslateMessage as a program's
// message loop takes it.
void PumpTranslated() {
  MSG m;
  // The bound ends the loop after 10000 messages, so a window that keeps producing messages fails
  // a check instead of hanging the test.
  for (int guard = 0; guard < 10000 && ::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    // A message taken by PreTranslate is finished with. Dispatching it as well would handle a Tab
    // or Ctrl+Tab twice.
    if (kr::afx::PreTranslate(m)) continue;
    ::TranslateMessage(&m);
    ::DispatchMessageA(&m);
  }
}

// Presses vk with the held keys down. Both pumps are needed: the first handles the key while the
// modifiers are down, the second clears the key-up messages so that the next call starts with an
// empty queue.
void Key(UINT vk, std::vector<UINT> held = {}) {
  for (UINT h : held) input::KeyDown(h);
  input::PressKey(vk);
  // The modifiers are read as the key is handled.
  PumpTranslated();
  for (auto it = held.rbegin(); it != held.rend(); ++it) input::KeyUp(*it);
  PumpTranslated();
}

CRect ClientRectIn(HWND sheet, HWND child) {
  // GetWindowRect gives screen coordinates. Mapping both corners from the screen (the null window)
  // to the sheet makes rectangles of different children comparable wherever the sheet stands.
  CRect r;
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, sheet, (POINT*)&r, 2);
  return r;
}

// The pages and the image list are declared before the sheet because it keeps pointers to them;
// members are destroyed in reverse order, so the sheet goes first.
struct Fixture {
  Page a{IDD_TREE_PAGE_A}, b{IDD_TREE_PAGE_B}, c{IDD_TREE_PAGE_C};
  CImageList images;
  CTreePropSheet sheet;
  explicit Fixture(UINT start = 0) : sheet("通讯设置", nullptr, start) {
    images.Create(32, 32, ILC_COLOR24 | ILC_MASK, 3, 0);
    for (COLORREF colour : {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200)}) {
      CBitmap bmp;
      // The bitmap is made compatible with the screen, not with the memory DC, because a new
      // memory DC holds a monochrome bitmap and would lose the colours.
      CClientDC screen((CWnd*)nullptr);
      bmp.CreateCompatibleBitmap(&screen, 32, 32);
      CDC dc;
      dc.CreateCompatibleDC(&screen);
      CBitmap* old = dc.SelectObject(&bmp);
      dc.FillSolidRect(0, 0, 32, 32, colour);
      // The bitmap must be out of the DC before images.Add reads it, as a bitmap can be selected
      // into one DC at a time. The mask colour occurs in none of the three squares, so they stay
      // opaque.
      dc.SelectObject(old);
      images.Add(&bmp, RGB(255, 0, 255));
    }
    // Has to come before the window exists: SetTreeViewMode returns FALSE and changes nothing once
    // m_hWnd is set.
    sheet.SetTreeViewMode(TRUE, TRUE, TRUE);
    sheet.SetTreeWidth(120);
    sheet.SetTreeImages(&images);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.AddPage(&c);
  }
  CTreeCtrl& Tree() { return *sheet.GetPageTreeControl(); }
  // FillTree stores the page index as item data, so this compares directly with GetActiveIndex.
  int TreeSelection() { return (int)Tree().GetItemData(Tree().GetSelectedItem()); }
};

TEST(TreePropSheet, TreeCaptionAndPageSitSideBySideAboveTheButtons) {
  Fixture f(1);
  // The checks run inside the dialog callback; this flag shows at the end that the callback ran at
  // all.
  bool looked = false;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    looked = true;
    ASSERT_NE(f.sheet.GetPageTreeControl(), nullptr);
    EXPECT_FALSE(::IsWindowVisible(f.sheet.GetTabControlHwnd())) << "the tree stands for the tabs";
    CRect tree = ClientRectIn(h, f.Tree().m_hWnd), page = ClientRectIn(h, f.b.m_hWnd);
    CRect caption = ClientRectIn(h, ::GetDlgItem(h, CTreePropSheet::kCaptionId));
    EXPECT_EQ(tree.Width(), 120);
    // With an edge of 7, a tree width of 120 and a gap of 6, the tree spans 7 to 127 and the page
    // starts at 133.
    EXPECT_LT(tree.right, page.left);
    EXPECT_LE(caption.bottom, page.top);
    EXPECT_EQ(caption.left, page.left);
    EXPECT_EQ(tree.bottom, page.bottom);
    char text[64] = "";
    ::GetDlgItemTextA(h, CTreePropSheet::kCaptionId, text, sizeof text);
    // The leading space is put there by OnActivePageChanged, ahead of the page title.
    EXPECT_STREQ(text, " 资讯地址") << "the strip names the active page";
    for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW}) {
      CRect b = ClientRectIn(h, ::GetDlgItem(h, id));
      EXPECT_GT(b.top, page.bottom) << id;
    }
    // LayOutTree places buttons from the page's right edge leftwards and skips those absent or
    // hidden, so Apply ends flush with the page.
    EXPECT_EQ(ClientRectIn(h, ::GetDlgItem(h, ID_APPLY_NOW)).right, page.right);
    // One item a page, in order, with its image; the start page selected.
    std::vector<std::string> titles;
    for (HTREEITEM it = f.Tree().GetRootItem(); it; it = f.Tree().GetNextSiblingItem(it)) {
      titles.push_back((LPCSTR)f.Tree().GetItemText(it));
      int image = -1, selected = -1;
      f.Tree().GetItemImage(it, image, selected);
      // FillTree passes the same index as image and as item data, so the two must agree.
      EXPECT_EQ(image, (int)f.Tree().GetItemData(it));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"行情地址", "资讯地址", "高级设置"}));
    EXPECT_EQ(f.TreeSelection(), 1);
    EXPECT_EQ(::GetFocus(), f.Tree().m_hWnd);
    f.sheet.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(f.sheet.DoModal(), IDCANCEL);
  EXPECT_TRUE(looked);
}

TEST(TreePropSheet, TreeAndActivePageGoTogether) {
  Fixture f;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    CRect first = ClientRectIn(h, f.a.m_hWnd);
    // SelectItem notifies the sheet before it returns: OnNotify reads the page index from the item
    // and calls SetActivePage, so the result can be checked at once.
    f.Tree().SelectItem(f.sheet.GetPageTreeItem(2));
    EXPECT_EQ(f.sheet.GetActiveIndex(), 2);
    ASSERT_NE(f.c.m_hWnd, nullptr);
    EXPECT_EQ(ClientRectIn(h, f.c.m_hWnd), first) << "a page made later takes the same place";
    EXPECT_FALSE(f.a.IsWindowVisible());
    // Ctrl+Tab and Ctrl+Page Up move round the ends, and the tree follows.
    Key(VK_TAB, {VK_CONTROL});
    EXPECT_EQ(f.sheet.GetActiveIndex(), 0);
    EXPECT_EQ(f.TreeSelection(), 0);
    Key(VK_PRIOR, {VK_CONTROL});
    EXPECT_EQ(f.sheet.GetActiveIndex(), 2);
    EXPECT_EQ(f.TreeSelection(), 2);
    // A page that will not be left keeps the tree on itself.
    f.c.refuseLeave = true;
    // SetActivePage fails here, and OnNotify answers by calling OnActivePageChanged(2), which
    // selects item 2 again with m_syncing set so that this second change is not taken for a user's
    // choice.
    f.Tree().SelectItem(f.sheet.GetPageTreeItem(1));
    EXPECT_EQ(f.sheet.GetActiveIndex(), 2);
    EXPECT_EQ(f.TreeSelection(), 2);
    f.c.refuseLeave = false;
    f.sheet.EndDialog(IDOK);
  });
  EXPECT_EQ(f.sheet.DoModal(), IDOK);
}

TEST(TreePropSheet, KeyboardRunsThroughTreePageAndButtons) {
  struct Case {
    const char* what;
    UINT key;
    INT_PTR result;
    int applied, reset;
  } cases[] = {
      {"Enter in an edit accepts every page made", VK_RETURN, IDOK, 1, 0},
      {"Esc cancels", VK_ESCAPE, IDCANCEL, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case, so the applied and reset counts start at zero.
    Fixture f;
    std::vector<HWND> stops;
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      // Tree, the page's edit and check box, OK, Cancel, Apply, and round to the tree.
      stops.push_back(::GetFocus());
      // Six Tabs after the starting focus give seven stops, the last one being the tree again.
      for (int i = 0; i < 6; ++i) {
        Key(VK_TAB);
        stops.push_back(::GetFocus());
      }
      EXPECT_EQ(stops, (std::vector<HWND>{f.Tree().m_hWnd, ::GetDlgItem(f.a.m_hWnd, IDC_TREE_EDIT),
                                          ::GetDlgItem(f.a.m_hWnd, IDC_TREE_CHECK), ::GetDlgItem(h, IDOK),
                                          ::GetDlgItem(h, IDCANCEL), ::GetDlgItem(h, ID_APPLY_NOW), f.Tree().m_hWnd}));
      Key(VK_TAB, {VK_SHIFT});
      EXPECT_EQ(::GetFocus(), ::GetDlgItem(h, ID_APPLY_NOW));
      // Down in the tree moves to the next page; the edit there takes typing.
      ::SetFocus(f.Tree().m_hWnd);
      // Moves the selection from item 0 to item 1, which also makes page B. That is why B is
      // expected to be applied along with A below.
      Key(VK_DOWN);
      EXPECT_EQ(f.sheet.GetActiveIndex(), 1);
      Key(VK_TAB);
      HWND edit = ::GetDlgItem(f.b.m_hWnd, IDC_TREE_EDIT);
      EXPECT_EQ(::GetFocus(), edit);
      input::Type("abc");
      // The typed keys become characters in the edit through TranslateMessage, which runs in this
      // pump.
      PumpTranslated();
      char text[16] = "";
      ::GetWindowTextA(edit, text, sizeof text);
      EXPECT_STREQ(text, "abc");
      Key(c.key);
    });
    EXPECT_EQ(f.sheet.DoModal(), c.result);
    EXPECT_EQ(f.a.applied, c.applied);
    EXPECT_EQ(f.b.applied, c.applied);
    EXPECT_EQ(f.c.applied, 0) << "never made";
    EXPECT_EQ(f.a.reset, c.reset);
  }
}

// SetTreeViewMode is not called, so OnInitDialog returns before it hides the tab control or
// creates the tree.
TEST(TreePropSheet, WithoutTreeModeTheSheetKeepsItsTabs) {
  Page a(IDD_TREE_PAGE_A);
  CTreePropSheet sheet("选项");
  sheet.AddPage(&a);
  ASSERT_TRUE(sheet.Create());
  EXPECT_EQ(sheet.GetPageTreeControl(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(sheet.GetTabControlHwnd()));
  sheet.DestroyWindow();
}

}  // namespace
