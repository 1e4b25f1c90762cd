// Menus: items and their states, templates from the program's resources, popup tracking
// answered by the test script, and the popup's drawn surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tests/data/app_res.h"
#include "kr/gbk.h"
#include "kr/uiscript.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {

// Literals are GBK already: the tree compiles narrow strings to GBK.
std::string Gbk(const char* text) { return text; }

// Starts every request zeroed with cbSize filled in, so a test sets only the fields its mask
// names. When the mask asks for a string to be read, the caller still has to supply dwTypeData and
// cch.
MENUITEMINFOA Info(UINT mask) {
  MENUITEMINFOA mii{};
  mii.cbSize = sizeof mii;
  mii.fMask = mask;
  return mii;
}

// The flags decide whether item is a command id or a position. The count is clamped at zero before
// it becomes a length, so a failed lookup gives an empty string instead of a huge size.
std::string Text(HMENU m, UINT item, UINT flags) {
  char buf[128];
  int n = GetMenuStringA(m, item, buf, sizeof buf, flags);
  return std::string(buf, (size_t)std::max(n, 0));
}

TEST(Menus, ItemsByPositionAndCommandWithTheirStates) {
  HMENU m = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(m, MF_STRING, 10, "Ten"));
  ASSERT_TRUE(AppendMenuA(m, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuA(m, MF_STRING | MF_GRAYED, 30, "Thirty"));
  ASSERT_TRUE(InsertMenuA(m, 30, MF_BYCOMMAND | MF_STRING, 20, "Twenty"));  // before 30
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 41, "Deep");
  // With MF_POPUP the id argument carries the submenu handle. Inserting at 0 moves the rest down
  // by one: Sub 0, Ten 1, separator 2, Twenty 3, Thirty 4. The position checks below depend on
  // this order.
  ASSERT_TRUE(InsertMenuA(m, 0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)sub, "Sub"));
  ASSERT_EQ(GetMenuItemCount(m), 5);
  EXPECT_EQ(GetMenuItemID(m, 0), (UINT)-1);  // a popup
  EXPECT_EQ(GetMenuItemID(m, 1), 10u);
  EXPECT_EQ(GetMenuItemID(m, 2), 0u);  // separator
  EXPECT_EQ(GetMenuItemID(m, 3), 20u);
  EXPECT_EQ(GetSubMenu(m, 0), sub);
  EXPECT_EQ(Text(m, 41, MF_BYCOMMAND), "Deep") << "commands are found in submenus";
  // For a popup the state holds the submenu's item count above the low flag byte; the one item
  // "Deep" gives 1 << 8.
  EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION), (UINT)(MF_POPUP | (1 << 8)));

  // The return value is the state before the call, so this pair reports unchecked, then checked,
  // and leaves Ten unchecked. An unknown command gives -1.
  EXPECT_EQ(CheckMenuItem(m, 10, MF_CHECKED), (DWORD)MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(m, 10, MF_UNCHECKED), (DWORD)MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(m, 999, MF_CHECKED), (DWORD)-1);
  // Also the former state: Thirty was appended grayed and is enabled only by this call.
  EXPECT_EQ(EnableMenuItem(m, 30, MF_ENABLED), (BOOL)MFS_GRAYED);
  EXPECT_EQ(EnableMenuItem(m, 999, MF_ENABLED), -1);
  // Positions 1 to 4 are the group and 3 is the choice, so Twenty gets the radio mark and Ten must
  // be without one.
  ASSERT_TRUE(CheckMenuRadioItem(m, 1, 4, 3, MF_BYPOSITION));
  MENUITEMINFOA mii = Info(MIIM_STATE | MIIM_FTYPE | MIIM_ID | MIIM_STRING);
  char buf[32];
  // The caption is written into the caller's buffer, so the pointer and its capacity must be set
  // before the call.
  mii.dwTypeData = buf;
  mii.cch = sizeof buf;
  ASSERT_TRUE(GetMenuItemInfoA(m, 3, TRUE, &mii));
  EXPECT_EQ(mii.wID, 20u);
  EXPECT_TRUE(mii.fState & MFS_CHECKED);
  EXPECT_TRUE(mii.fType & MFT_RADIOCHECK);
  EXPECT_STREQ(buf, "Twenty");
  EXPECT_FALSE(GetMenuState(m, 10, MF_BYCOMMAND) & MF_CHECKED);

  // Only the fields named in the mask change, so the item keeps its id and the next lookup by
  // command 20 still finds it.
  mii = Info(MIIM_STRING | MIIM_DATA);
  mii.dwTypeData = const_cast<LPSTR>("Zwanzig");
  mii.dwItemData = 77;
  ASSERT_TRUE(SetMenuItemInfoA(m, 20, FALSE, &mii));
  EXPECT_EQ(Text(m, 20, MF_BYCOMMAND), "Zwanzig");
  // The id is replaced along with the caption: the item at position 3 answers to 21 from here on.
  ASSERT_TRUE(ModifyMenuA(m, 20, MF_BYCOMMAND | MF_STRING, 21, "TwentyOne"));
  EXPECT_EQ(GetMenuItemID(m, 3), 21u);

  // Remove keeps the submenu, Delete destroys it.
  ASSERT_TRUE(RemoveMenu(m, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub));
  // The removed submenu belongs to no menu now, so the same handle can be attached again and then
  // go with its item.
  ASSERT_TRUE(InsertMenuA(m, 0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)sub, "Sub"));
  ASSERT_TRUE(DeleteMenu(m, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_FALSE(DeleteMenu(m, 999, MF_BYCOMMAND));
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(m));
  // A dead handle counts as -1, which keeps it distinct from an empty menu's 0.
  EXPECT_EQ(GetMenuItemCount(m), -1);
}

TEST(Menus, LoadedFromTheProgramsResources) {
  HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCE(IDR_MAINMENU));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 3);
  EXPECT_EQ(Text(bar, 0, MF_BYPOSITION), Gbk("文件(&F)"));
  // The third entry of the bar is a plain command, so it has an id where a popup would give
  // (UINT)-1.
  EXPECT_EQ(GetMenuItemID(bar, 2), (UINT)ID_HELP_ABOUT);
  HMENU view = GetSubMenu(bar, 1);
  ASSERT_EQ(GetMenuItemCount(view), 3);
  EXPECT_TRUE(GetMenuState(view, ID_VIEW_QUOTE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(view, 1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_TRUE(GetMenuState(view, ID_VIEW_KLINE, MF_BYCOMMAND) & MF_GRAYED);
  // The search starts at the bar and reaches into its submenus. The caption keeps the tab and the
  // shortcut text after it.
  EXPECT_EQ(Text(bar, ID_FILE_QUIT, MF_BYCOMMAND), Gbk("退出(&X)\tAlt+F4"));
  DestroyMenu(bar);

  HMENU ex = LoadMenuA(nullptr, MAKEINTRESOURCE(IDR_MENUEX));
  ASSERT_NE(ex, nullptr);
  HMENU tools = GetSubMenu(ex, 0);
  ASSERT_EQ(GetMenuItemCount(tools), 2);
  MENUITEMINFOA mii = Info(MIIM_FTYPE | MIIM_STATE | MIIM_ID);
  ASSERT_TRUE(GetMenuItemInfoA(tools, 0, TRUE, &mii));
  EXPECT_EQ(mii.wID, 501u);
  // Type and state are compared whole, not by bit, so one stray flag from the template would fail
  // here.
  EXPECT_EQ(mii.fType, (UINT)MFT_RADIOCHECK);
  EXPECT_EQ(mii.fState, (UINT)MFS_CHECKED);
  DestroyMenu(ex);
  EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCE(9999)), nullptr);
}

TEST(Menus, TemplatesInMemoryAndTheirVersionCheck) {
  EXPECT_EQ(LoadMenuIndirectA(nullptr), nullptr);
  // The words are the version, the header offset, then one item: flags, id 7 and a zero-terminated
  // UTF-16 caption. MF_END marks the last item of its level.
  const uint16_t good[] = {0, 0, MF_END, 7, u'x', 0};
  HMENU m = LoadMenuIndirectA(good);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetMenuItemID(m, 0), 7u);
  DestroyMenu(m);
  const uint16_t badVersion[] = {5, 0, MF_END, 7, u'x', 0};
  EXPECT_EQ(LoadMenuIndirectA(badVersion), nullptr);
}

// A window to own the popups under test. It records the menu messages it gets, measures and paints
// owner-drawn items, and answers one menu character. The log is static because the window
// procedure has no instance, so all owners share it and the constructor empties it.
struct Owner {
  static std::vector<UINT>& Log() {
    static std::vector<UINT> v;
    return v;
  }
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITMENUPOPUP || m == WM_MENUSELECT || m == WM_COMMAND || m == WM_MEASUREITEM || m == WM_DRAWITEM)
      Log().push_back(m);
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      mis->itemWidth = 50;
      mis->itemHeight = 30;
      return TRUE;
    }
    if (m == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(dis->hDC, &dis->rcItem, b);
      DeleteObject(b);
      // The colour stays set on the DC after the return; the capture test looks for it in the
      // submenu arrow.
      SetTextColor(dis->hDC, RGB(0, 0, 255));
      return TRUE;
    }
    // The low word is the position to pick and the high word tells the menu to execute it.
    if (m == WM_MENUCHAR && LOWORD(w) == 'z') return MAKELRESULT(1, MNC_EXECUTE);
    return DefWindowProcA(h, m, w, l);
  }
  HWND hwnd = nullptr;
  Owner() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "MenuOwner";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, "MenuOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // Cleared after creation, so neither an earlier owner's messages nor those of creating this
    // window are seen by the test.
    Log().clear();
  }
  ~Owner() { DestroyWindow(hwnd); }
};

TEST(PopupMenus, ScriptPicksByIdOrPathElseDismissedAndLogged) {
  Owner owner;
  ASSERT_NE(owner.hwnd, nullptr);
  HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCE(IDR_MAINMENU));
  // The log outlives the script objects, so lines of earlier tests must go before this one
  // searches it.
  kr::UiScript::ClearLog();
  {
    kr::UiScript script;
    // Each tracking call below uses up one answer, in this order. Captions are given both with and
    // without the mnemonic suffix.
    script.PopupMenu(ID_FILE_QUIT)
        .PopupMenuPath({Gbk("查看"), Gbk("行情报价")})
        .PopupMenuPath({Gbk("查看(&V)"), Gbk("K线图")})  // grayed
        .PopupMenu(ID_VIEW_QUOTE)
        .DismissMenu();
    EXPECT_EQ(TrackPopupMenu(bar, TPM_RETURNCMD, 10, 10, 0, owner.hwnd, nullptr), ID_FILE_QUIT);
    EXPECT_EQ(TrackPopupMenu(bar, TPM_RETURNCMD, 10, 10, 0, owner.hwnd, nullptr), ID_VIEW_QUOTE);
    EXPECT_EQ(TrackPopupMenu(bar, TPM_RETURNCMD, 10, 10, 0, owner.hwnd, nullptr), 0);
    // Without TPM_RETURNCMD the command is posted to the owner.
    Owner::Log().clear();
    EXPECT_TRUE(TrackPopupMenu(GetSubMenu(bar, 1), 0, 10, 10, 0, owner.hwnd, nullptr));
    MSG msg;
    // The filtered peek takes the posted command off the queue without dispatching it, so it never
    // reaches the owner's procedure.
    ASSERT_TRUE(PeekMessageA(&msg, owner.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), ID_VIEW_QUOTE);
    EXPECT_EQ(Owner::Log().front(), (UINT)WM_INITMENUPOPUP);
    EXPECT_FALSE(TrackPopupMenu(bar, 0, 10, 10, 0, owner.hwnd, nullptr));
  }
  // No script: dismissed, and the log says so.
  Owner::Log().clear();
  EXPECT_EQ(TrackPopupMenu(bar, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, owner.hwnd, nullptr), 0);
  EXPECT_TRUE(Owner::Log().empty()) << "TPM_NONOTIFY sends nothing";
  auto log = kr::UiScript::LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("no script answer"), std::string::npos) << log.back();
  // A grayed pick returns 0 just as a dismissal does; only the log line tells the two apart.
  bool disabledLogged = false;
  for (const auto& l : log) disabledLogged |= l.find("is disabled") != std::string::npos;
  EXPECT_TRUE(disabledLogged);
  DestroyMenu(bar);
}

TEST(PopupMenus, CaptureShowsTheItemsAndOwnerDrawing) {
  Owner owner;
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 1, "Alpha");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING | MF_GRAYED, 2, "Beta");
  // For owner-drawn items the last argument is item data, not a caption: 42 and 43 are plain
  // numbers and no valid string pointers.
  AppendMenuA(m, MF_OWNERDRAW, 3, (LPCSTR)42);
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 5, "Gamma");
  AppendMenuA(m, MF_OWNERDRAW | MF_POPUP, (UINT_PTR)sub, (LPCSTR)43);
  {
    kr::UiScript script;
    script.PopupMenuPath({"z"});  // not a caption: the owner's WM_MENUCHAR picks position 1
    EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 5, 6, 0, owner.hwnd, nullptr), 0) << "position 1 is the separator";
  }
  kr::menu::PopupImage img = kr::menu::LastPopup();
  ASSERT_EQ(img.menu, m);
  // The separator has an entry too, so indexes here equal menu positions.
  ASSERT_EQ(img.items.size(), 5u);
  EXPECT_EQ(img.items[0].text, "Alpha");
  EXPECT_EQ(img.items[3].rect.bottom - img.items[3].rect.top, 30) << "height from WM_MEASUREITEM";
  // Counts the pixels of exactly this colour; right and bottom are exclusive, as usual for a RECT.
  auto countColor = [&](const RECT& r, uint32_t color) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += img.At(x, y) == color;
    return n;
  };
  // A COLORREF has red in its low byte while the image has it in bits 16 to 23, so RGB(255, 0, 0)
  // becomes 0xFF0000.
  auto bgr = [](COLORREF c) { return (uint32_t)(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
  EXPECT_GT(countColor(img.items[0].rect, bgr(GetSysColor(COLOR_MENUTEXT))), 10) << "Alpha's text is drawn";
  EXPECT_EQ(countColor(img.items[0].rect, bgr(GetSysColor(COLOR_GRAYTEXT))), 0);
  EXPECT_GT(countColor(img.items[2].rect, bgr(GetSysColor(COLOR_GRAYTEXT))), 10) << "Beta is grayed";
  EXPECT_GT(countColor(img.items[1].rect, bgr(GetSysColor(COLOR_GRAYTEXT))), 20) << "the separator line";
  RECT od = img.items[3].rect;
  // Width times height means every pixel is the owner's red, with no background left showing.
  EXPECT_EQ(countColor(od, 0xFF0000), (od.right - od.left) * (od.bottom - od.top)) << "owner drawing lands in the popup";
  // An owner-drawn item that opens a submenu still gets its arrow, in the owner's text colour.
  RECT opener = img.items[4].rect;
  EXPECT_GT(countColor(opener, 0x0000FF), 8) << "the submenu arrow";
  EXPECT_EQ(countColor(od, 0x0000FF), 0) << "no arrow without a submenu";
  DestroyMenu(m);
}

TEST(MenuBars, SetMenuOnATopLevelWindowShrinksItsClient) {
  Owner owner;
  RECT before, after;
  GetClientRect(owner.hwnd, &before);
  HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCE(IDR_MAINMENU));
  ASSERT_TRUE(SetMenu(owner.hwnd, bar));
  EXPECT_EQ(GetMenu(owner.hwnd), bar);
  GetClientRect(owner.hwnd, &after);
  EXPECT_LT(after.bottom, before.bottom);
  EXPECT_TRUE(DrawMenuBar(owner.hwnd));
  // A window destroys the menu still attached to it, so the bar is detached first and then
  // destroyed once by the test.
  ASSERT_TRUE(SetMenu(owner.hwnd, nullptr));
  EXPECT_EQ(GetMenu(owner.hwnd), nullptr);
  DestroyMenu(bar);
}

}  // namespace
