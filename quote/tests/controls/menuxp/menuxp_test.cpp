// The flat popup menus as facts: the packed measurements of a prepared popup, the measure
// answers, mnemonics, the drawn item's pixels, and a real popup of a hosting window looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/draw/DrawHelpers.h"
#include "controls/menuxp/MenuXP.h"
#include "controls/menuxp/MenuXPItem.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"

namespace ti = kr::ui::testinput;
using namespace kr::menuxp;

namespace {

// Reads an item's data by position, not by id, and checks on the way that the preparation made the
// item owner-drawn. The value carries the packed measurements that MeasuredWidth and the Packed
// helpers take.
DWORD Data(HMENU menu, int pos) {
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA | MIIM_FTYPE;
  EXPECT_TRUE(::GetMenuItemInfo(menu, pos, TRUE, &info));
  EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << pos;
  return (DWORD)info.dwItemData;
}

// Sends a data value through the measure handler as the system would. The item id stays 0, so the
// answer has to come from the packed data alone. The height is stored only when the caller passes
// a place for it.
UINT MeasuredWidth(DWORD data, UINT* height = nullptr) {
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, 0, 0, 0, data};
  MenuXP_OnMeasureItem(&mis);
  if (height) *height = mis.itemHeight;
  return mis.itemWidth;
}

// Extents in the GUI font, as the preparation measures them.
struct GuiFont {
  GuiFont() : dc(::GetDC(nullptr)) { old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT)); }
  // The font that was selected before goes back in before the screen DC is released.
  ~GuiFont() {
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
  }
  // For bold, the current font is copied with nothing but its weight changed. The earlier font is
  // selected again before the bold one is deleted, since a font must not be deleted while a DC
  // holds it.
  int Width(const char* text, bool bold = false) {
    HFONT font = nullptr;
    HGDIOBJ before = nullptr;
    if (bold) {
      LOGFONT lf{};
      ::GetObject(::GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf);
      lf.lfWeight = FW_BOLD;
      font = ::CreateFontIndirectA(&lf);
      before = ::SelectObject(dc, font);
    }
    SIZE s{};
    ::GetTextExtentPoint32A(dc, text, (int)strlen(text), &s);
    if (font) ::SelectObject(dc, before), ::DeleteObject(font);
    return s.cx;
  }
  int TextHeight() {
    TEXTMETRIC tm{};
    ::GetTextMetricsA(dc, &tm);
    return tm.tmHeight;
  }
  HDC dc;
  HGDIOBJ old;
};

class MenuXP : public ::testing::Test {
 protected:
  void SetUp() override { menu = ::CreatePopupMenu(); }
  void TearDown() override { ::DestroyMenu(menu); }
  // Runs the preparation without a window and with the menus enabled. The items must be in the
  // menu by now, as this is the step that turns them owner-drawn and stores their measurements.
  void Prepare() { MenuXP_OnInitMenuPopup(nullptr, CMenu::FromHandle(menu), TRUE); }
  HMENU menu = nullptr;
};

TEST_F(MenuXP, ItemsShareTheWidestCaptionAndShortcut) {
  ::AppendMenuA(menu, MF_STRING, 101, "&Open\tCtrl+O");
  ::AppendMenuA(menu, MF_STRING, 102, "Save &As");
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(menu, MF_STRING, 103, "X\tF5");  // a one-character caption
  Prepare();
  GuiFont gui;
  // The two maxima are taken separately and may come from different items: here "Save As" competes
  // for the caption and "Ctrl+O" for the shortcut. The ampersand is no part of the measured text.
  const int caption = std::max(gui.Width("Open"), gui.Width("Save As"));
  const int shortcut = std::max(gui.Width("Ctrl+O"), gui.Width("F5"));
  // Position 2 is the separator and is checked on its own below. "Save &As" has no shortcut but
  // still gets the full shared width.
  for (int pos : {0, 1, 3}) {
    UINT height = 0;
    EXPECT_EQ(MeasuredWidth(Data(menu, pos), &height), (UINT)(30 + caption + shortcut + 12)) << pos;
    EXPECT_EQ(height, (UINT)ItemHeight(gui.TextHeight()));
  }
  UINT height = 0;
  // A separator has no text, which leaves the fixed parts: 30 + 12 = 42. Its height is half the
  // text height plus 2.
  EXPECT_EQ(MeasuredWidth(Data(menu, 2), &height), 42u);
  EXPECT_EQ(height, (UINT)(gui.TextHeight() / 2 + 2));
  // The texts the items no longer carry are the module's now.
  CString text;
  // The text is kept under the command id in its raw form, with the ampersand and the tab.
  EXPECT_TRUE(MenuXP_TextById().Lookup(101, text));
  EXPECT_EQ(text, "&Open\tCtrl+O");
  CMenuXPItem one(menu, 3, TRUE);
  EXPECT_EQ(one.GetCaption(), "X");
  EXPECT_EQ(one.GetShortcut(), "F5");
  EXPECT_TRUE(IsMenuItemOwnerDraw(menu));
}

TEST(MenuXPHeights, TwelveAndSixteenPixelFonts) {
  // The room added is not constant: 8 pixels over a 12 pixel font but 6 over a 16 pixel one. The
  // separator follows 12 / 2 + 2 = 8.
  EXPECT_EQ(ItemHeight(12), 20);
  EXPECT_EQ(ItemHeight(16), 22);
  EXPECT_EQ(SeparatorHeight(12), 8);
}

TEST_F(MenuXP, AShortcutWiderThan255IsHeldAt255) {
  std::string wide = "Wide\t" + std::string(80, 'W');
  ::AppendMenuA(menu, MF_STRING, 111, wide.c_str());
  Prepare();
  GuiFont gui;
  // Makes sure that the text really passes the limit in the font of this machine; otherwise the
  // next checks would prove nothing.
  ASSERT_GT(gui.Width(std::string(80, 'W').c_str()), 255);
  EXPECT_EQ(PackedShortcut(Data(menu, 0)), 255);
  // The total uses the held value of 255 and not the measured extent, so the item is narrower than
  // its text would need.
  EXPECT_EQ(MeasuredWidth(Data(menu, 0)), (UINT)(30 + gui.Width("Wide") + 255 + 12));
}

TEST_F(MenuXP, TheDefaultItemIsMeasuredBold) {
  ::AppendMenuA(menu, MF_STRING, 121, "Properties");
  ::SetMenuDefaultItem(menu, 121, FALSE);
  Prepare();
  GuiFont gui;
  EXPECT_EQ(PackedCaption(Data(menu, 0)), gui.Width("Properties", true));
  // Bold has to be wider than regular here, or the equality above would hold for either font.
  EXPECT_GT(gui.Width("Properties", true), gui.Width("Properties"));
}

TEST_F(MenuXP, MnemonicsPickTheFirstMatchAndDoubledAmpersandsAreText) {
  ::AppendMenuA(menu, MF_STRING, 131, "&Copy");
  ::AppendMenuA(menu, MF_STRING, 132, "E&xit");
  ::AppendMenuA(menu, MF_STRING, 133, "&Xray");
  ::AppendMenuA(menu, MF_STRING, 134, "Fish && &Chips");
  ::AppendMenuA(menu, MF_STRING, 135, "Salt &&Pepper");
  Prepare();
  struct Case {
    UINT ch, flags;
    // The low word is the position of the item and the high word the action. A match at position 0
    // still differs from 0, the answer for no match, because MNC_EXECUTE is not zero.
    LRESULT want;
  };
  // 'x' fits both "E&xit" at position 1 and "&Xray" at position 2, and the lower position wins.
  // Case makes no difference. With MF_SYSMENU set the answer is 0 even for a letter that has a
  // match.
  const Case cases[] = {
      {'x', MF_POPUP, MAKELRESULT(1, MNC_EXECUTE)},  // the second item, not the third
      {'X', 0, MAKELRESULT(1, MNC_EXECUTE)},
      {'c', MF_POPUP, MAKELRESULT(0, MNC_EXECUTE)},
      {'p', MF_POPUP, 0},                           // "&&P" is no mnemonic
      {'q', MF_POPUP, 0},
      {'x', MF_POPUP | MF_SYSMENU, 0},
      {'x', MF_SYSMENU, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MenuXP_OnMenuChar(menu, c.ch, c.flags), c.want) << (char)c.ch << c.flags;
  // Asking again gives the same answer, so a lookup leaves nothing behind that changes the next
  // one.
  EXPECT_EQ(MenuXP_OnMenuChar(menu, 'c', MF_POPUP), MAKELRESULT(0, MNC_EXECUTE));
}

// One item drawn into a memory DC, the way a popup asks for it.
struct DrawnItem {
  DrawnItem(HMENU menu, UINT id, UINT state, int width = 160, int height = 20) : width(width), height(height) {
    HDC screen = ::GetDC(nullptr);
    dc = ::CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC because a new memory DC holds a one-pixel monochrome
    // bitmap, and a bitmap compatible with that would have no colours.
    bitmap = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    old = ::SelectObject(dc, bitmap);
    // For a menu, hwndItem holds the menu handle. The item data is passed as 0, so the drawing has
    // to find the item through the menu and the id.
    DRAWITEMSTRUCT dis{ODT_MENU, 0, id, ODA_DRAWENTIRE, state, (HWND)menu, dc, {0, 0, width, height}, 0};
    drawn = MenuXP_OnDrawItem(&dis);
  }
  // The bitmap is taken out of the DC before it is deleted, since a selected bitmap cannot be.
  ~DrawnItem() {
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return ::GetPixel(dc, x, y); }
  int width, height;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  BOOL drawn;
};

TEST_F(MenuXP, DrawnItemsShowTheBandTheTintsAndTheFramedCheck) {
  ::AppendMenuA(menu, MF_STRING | MF_CHECKED, 141, "&Grid\tG");
  ::AppendMenuA(menu, MF_STRING | MF_GRAYED, 142, "Disabled");
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  Prepare();
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  {
    // In the 160 wide item, column 2 lies in the icon band and column 150 in the text area, clear
    // of the short caption.
    DrawnItem item(menu, 142, 0);
    ASSERT_TRUE(item.drawn);
    EXPECT_EQ(item.At(2, 2), HlsShift(face, 20, 0));    // the icon band
    EXPECT_EQ(item.At(150, 2), HlsShift(face, 75, 0));  // the text area
  }
  {
    DrawnItem item(menu, 141, ODS_SELECTED);
    EXPECT_EQ(item.At(0, 0), highlight);  // the selection's frame
    EXPECT_EQ(item.At(150, 10), HlsShift(highlight, 70, -57));
    EXPECT_EQ(item.At(1, 1), highlight);  // the check box frame
    EXPECT_EQ(item.At(3, 3), HlsShift(highlight, 50, -50));
    // The check mark, in the menu text colour, inside the box.
    int ink = 0;
    // The 15 by 14 pixels inside the box are counted instead of compared with a shape, so the
    // check does not depend on how the mark is rasterised.
    for (int y = 3; y < 17; ++y)
      for (int x = 5; x < 20; ++x) ink += item.At(x, y) == ::GetSysColor(COLOR_MENUTEXT);
    EXPECT_GT(ink, 8);
  }
  {
    DrawnItem item(menu, 142, ODS_SELECTED);  // disabled and selected: the pale face fill
    EXPECT_EQ(item.At(150, 10), HlsShift(face, 73, 0));
  }
  // Not a menu record: left to the platform.
  DRAWITEMSTRUCT button{ODT_BUTTON, 1, 0, ODA_DRAWENTIRE, 0, nullptr, nullptr, {0, 0, 1, 1}, 0};
  EXPECT_FALSE(MenuXP_OnDrawItem(&button));
}

// A menu's item image by command id sits in the icon band; its menu-coloured pixels show the
// band, and a checked item shows its check instead.
TEST_F(MenuXP, AnItemImageIsDrawnInTheBandUnlessTheItemIsChecked) {
  HDC screen = ::GetDC(nullptr);
  HDC paint = ::CreateCompatibleDC(screen);
  HBITMAP image = ::CreateCompatibleBitmap(screen, 16, 15);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ before = ::SelectObject(paint, image);
  // The left 8 columns get the menu colour, which is to show the band, and the right 8 stay red.
  RECT all{0, 0, 16, 15}, left{0, 0, 8, 15};
  HBRUSH red = ::CreateSolidBrush(RGB(200, 0, 0)), back = ::CreateSolidBrush(::GetSysColor(COLOR_MENU));
  ::FillRect(paint, &all, red);
  ::FillRect(paint, &left, back);
  ::SelectObject(paint, before);
  ::DeleteDC(paint);
  ::DeleteObject(red);
  ::DeleteObject(back);
  ::AppendMenuA(menu, MF_STRING, 151, "Back");
  ::AppendMenuA(menu, MF_STRING | MF_CHECKED, 152, "Checked");
  for (UINT id : {151u, 152u}) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    // MIIM_BITMAP alone changes the image and leaves the text, id and check state as they were
    // appended.
    info.fMask = MIIM_BITMAP;
    info.hbmpItem = image;
    ::SetMenuItemInfoA(menu, id, FALSE, &info);
  }
  Prepare();
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  {
    DrawnItem item(menu, 151, 0);
    // The picture is centred in the 22 wide band: columns 3..18, rows 2..16.
    EXPECT_EQ(item.At(15, 10), RGB(200, 0, 0));
    // With the picture starting at column 3, column 5 falls in its menu-coloured half (3..10),
    // column 15 in its red half (11..18), and column 20 is past its edge but still in the band.
    EXPECT_EQ(item.At(5, 10), HlsShift(face, 20, 0)) << "the key colour shows the band";
    EXPECT_EQ(item.At(20, 10), HlsShift(face, 20, 0));
  }
  {
    DrawnItem item(menu, 152, 0);
    EXPECT_NE(item.At(15, 10), RGB(200, 0, 0));
  }
  ::DestroyMenu(menu);
  // The menu goes before the image its items refer to, and an empty one takes its place so that
  // TearDown has a valid handle to destroy.
  menu = ::CreatePopupMenu();
  ::DeleteObject(image);
}

TEST_F(MenuXP, AWindowCarriesTheProperty) {
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  EXPECT_FALSE(MenuXP_IsSubclassed(&wnd));
  MenuXP_SetSubclassed(&wnd, TRUE);
  EXPECT_TRUE(MenuXP_IsSubclassed(&wnd));
  // The mark is a plain window property, so its name and value are checked through the Windows
  // call and not just through the module's own functions.
  EXPECT_EQ(::GetPropA(wnd.m_hWnd, "XPWndProp_MenuXP"), (HANDLE)1);
  MenuXP_SetSubclassed(&wnd, FALSE);
  EXPECT_FALSE(MenuXP_IsSubclassed(&wnd));
  // Disabled: nothing is turned owner-drawn.
  ::AppendMenuA(menu, MF_STRING, 151, "Plain");
  // With FALSE the preparation must leave the items as ordinary strings, which is what a host
  // without the property gets.
  MenuXP_OnInitMenuPopup(&wnd, CMenu::FromHandle(menu), FALSE);
  EXPECT_FALSE(IsMenuItemOwnerDraw(menu));
  wnd.DestroyWindow();
}

}  // namespace

// A hosting window (the four messages forwarded) tracking a popup with a submenu: the popup
// as the user sees it, then Escape.
class XPHost : public CWnd {
 public:
  // The preparation runs after the base class. The property is read anew at each popup, so setting
  // or clearing it takes effect at the next one.
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    CWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    MenuXP_OnInitMenuPopup(this, pPopupMenu, MenuXP_IsSubclassed(this));
  }
  // Only menus are answered; a measure request from any other control type is left as it came.
  afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    if (mis->CtlType == ODT_MENU) MenuXP_OnMeasureItem(mis);
  }
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    if (!MenuXP_OnDrawItem(dis)) CWnd::OnDrawItem(id, dis);
  }
  // When HostMenuChar declines, r is not used and Default() gives the message its standard
  // treatment.
  afx_msg LRESULT OnMenuCharXP(WPARAM w, LPARAM l) {
    LRESULT r = 0;
    return kr::menuxp::HostMenuChar(w, l, &r) ? r : Default();
  }
  DECLARE_MESSAGE_MAP()
};
// WM_MENUCHAR goes through ON_MESSAGE because HostMenuChar takes the raw parameters.
BEGIN_MESSAGE_MAP(XPHost, CWnd)
  ON_WM_INITMENUPOPUP()
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
  ON_MESSAGE(WM_MENUCHAR, &XPHost::OnMenuCharXP)
END_MESSAGE_MAP()

TEST(MenuXPPopup, AHostsPopupIsDrawnFlatAndIsLookedAt) {
  XPHost host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  // Must come before the popup is tracked: OnInitMenuPopup passes this mark on, and without it the
  // items would stay plain.
  MenuXP_SetSubclassed(&host, TRUE);
  // The submenu is attached to popup below, and destroying a menu also destroys its submenus, so
  // one DestroyMenu at the end serves both.
  HMENU popup = ::CreatePopupMenu(), sub = ::CreatePopupMenu();
  ::AppendMenuA(sub, MF_STRING, 201, "日线(&D)");
  ::AppendMenuA(popup, MF_STRING, 202, "打开(&O)\tCtrl+O");
  ::AppendMenuA(popup, MF_STRING | MF_CHECKED, 203, "显示网格(&G)");
  ::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(popup, MF_POPUP, (UINT_PTR)sub, "周期(&P)");
  ::AppendMenuA(popup, MF_STRING | MF_GRAYED, 204, "删除(&X)\tDel");
  ::SetMenuDefaultItem(popup, 202, FALSE);
  kr::menu::PopupImage shown;
  // TrackPopupMenu does not return until the popup closes, so both the look and the Escape have to
  // happen in this hook. The first image is kept; later calls return at once and press nothing
  // more.
  kr::menu::SetPopupShownHook([&](const kr::menu::PopupImage& img) {
    if (shown.menu) return;
    shown = img;
    ti::PressKey(VK_ESCAPE);
  });
  // TPM_RETURNCMD makes the result the chosen id, and 0 when the popup is dismissed without a
  // choice.
  UINT chosen = (UINT)::TrackPopupMenu(popup, TPM_RETURNCMD, 20, 20, 0, host.m_hWnd, nullptr);
  // The hook refers to locals of this test, so it is removed before they go out of scope.
  kr::menu::SetPopupShownHook(nullptr);
  EXPECT_EQ(chosen, 0u);
  ASSERT_EQ(shown.menu, popup);
  ASSERT_EQ(shown.items.size(), 5u);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // A COLORREF has red in its lowest byte, the image has blue there. RGB(200, 0, 0), 0x0000C8,
  // becomes 0xC80000.
  auto bgr = [](COLORREF c) { return (uint32_t)(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
  // The last item is neither checked nor given an image, so its icon band shows the plain tint
  // near the left edge.
  const RECT& last = shown.items[4].rect;
  EXPECT_EQ(shown.At(last.left + 2, last.top + 2), bgr(HlsShift(face, 20, 0)));
  EXPECT_EQ(shown.At(last.right - 3, last.top + 2), bgr(HlsShift(face, 75, 0)));
  // Every item is as wide as the widest caption and shortcut make it.
  EXPECT_EQ(shown.items[0].rect.right - shown.items[0].rect.left, shown.items[4].rect.right - shown.items[4].rect.left);
  std::string dir = kr::test::CaptureDir("../quote");
  // The surface points straight into the pixels of shown, four bytes to a pixel, so shown must
  // outlive the writing.
  kr::display::Surface out{reinterpret_cast<uint8_t*>(shown.pixels.data()), shown.width, shown.height, shown.width * 4};
  EXPECT_TRUE(kr::display::WriteSurfacePng(out, (dir + "/menuxp_popup.png").c_str()));
  ::DestroyMenu(popup);
  host.DestroyWindow();
}
