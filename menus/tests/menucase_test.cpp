// The menu library as the client finds it: every menu by id through the resource manager
// and through the resource chain, the variants against each other, tool bar 109 and its
// images, and the chain losing the menus once the library is freed.
#include <gtest/gtest.h>

#include <algorithm>

#include <afxdllx.h>
#include <afxext.h>
#include <afxwin.h>

#include <deque>
#include <string>
#include <vector>

#include "Menucase_res.h"
#include "MenucaseManager.h"
#include "KqTools.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"

namespace {

// One item as a line: "id text", "-" for a separator, "> text" for a popup.
std::string Line(HMENU m, int i) {
  char text[256] = {};
  MENUITEMINFOA mi{};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
  mi.dwTypeData = text;
  // On input this is the room in the buffer; the call replaces it with the length of the text.
  mi.cch = sizeof text;
  // TRUE makes i a position rather than a command id. A position that does not exist gives "?",
  // which shows up as a plain mismatch in the comparing test.
  if (!::GetMenuItemInfoA(m, (UINT)i, TRUE, &mi)) return "?";
  if (mi.fType & MFT_SEPARATOR) return "-";
  if (mi.hSubMenu) return std::string("> ") + text;
  return std::to_string(mi.wID) + " " + text;
}

// For a null menu GetMenuItemCount returns -1, so the loop does not run and the list is empty.
std::vector<std::string> Lines(HMENU m) {
  std::vector<std::string> v;
  for (int i = 0; i < ::GetMenuItemCount(m); ++i) v.push_back(Line(m, i));
  return v;
}

// Ids of a popup's items in order: 0 a separator, -1 a popup.
std::vector<int> Ids(HMENU m) {
  std::vector<int> v;
  for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
    UINT state = ::GetMenuState(m, (UINT)i, MF_BYPOSITION);
    // The submenu test has to come first. For a popup GetMenuState puts the number of its items in
    // the high byte, so one with 8 items gives 0x800, the very bit of MF_SEPARATOR.
    v.push_back(::GetSubMenu(m, i) ? -1 : (state & MF_SEPARATOR) ? 0 : (int)::GetMenuItemID(m, i));
  }
  return v;
}

// Looks at the direct items only and takes the first match. The caption must agree exactly, with
// mnemonic and trailing blanks; without a match the result is null.
HMENU PopupNamed(HMENU m, const std::string& caption) {
  for (int i = 0; i < ::GetMenuItemCount(m); ++i)
    if (Line(m, i) == "> " + caption) return ::GetSubMenu(m, i);
  return nullptr;
}

std::string Captions(HMENU m) {
  std::string s;
  // A popup loses its "> " mark and shows the caption alone, while a command keeps "id text". That
  // is how the expected strings tell the two apart, as in "50105 主页|自选股".
  for (const std::string& l : Lines(m)) s += (s.empty() ? "" : "|") + (l.rfind("> ", 0) == 0 ? l.substr(2) : l);
  return s;
}

// The tests share the one global resource manager, loaded once for the suite. A test that releases
// the library must therefore load it again before it ends.
class Menucase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The file name is appended without a separator, so the base path has to end in one.
    ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
  }
  static void TearDownTestSuite() { g_ResManager.ReleaseResHandle(); }

  // The CMenu owns the loaded menu and destroys it in its destructor. Keeping it in the fixture
  // lets the returned handle stay valid until the end of the test; a failed load gives null.
  HMENU Load(UINT id) {
    CMenu* m = &menus_.emplace_back();
    return g_ResManager.LoadMenuFromRes(m, id) ? m->m_hMenu : nullptr;
  }
  // For menus stored as a top level with a single popup: the items of interest are one step down,
  // in that popup.
  HMENU Popup(UINT id) {
    HMENU m = Load(id);
    return m ? ::GetSubMenu(m, 0) : nullptr;
  }
  std::deque<CMenu> menus_;  // kept in place: each holds a loaded menu
};

// The six captions that the four main menus share, compared with their mnemonics.
const char* const kMain = "市场选择(&Q)|即时分析(&R)|技术分析(&T)|系统工具(&S)|窗口页面(&W)|使用帮助(&H)";

TEST_F(Menucase, EveryMenuHasItsTopLevelAndItemCount) {
  struct Row {
    UINT id;
    const char* top;  // the captions at the top level
    // Separators and nested popups count as items. The 16 of 24101, for example, are the 16
    // entries listed for it in ItemsInOrder.
    int items;        // items of the one popup (main menus: of "技术分析(&T)")
  };
  const Row rows[] = {
      {24101, kMain, 16}, {24102, kMain, 18}, {24103, kMain, 18}, {24105, kMain, 17},
      {24301, "__GENERAL_MENU__", 19}, {24302, "__GENERAL_MENU__", 21}, {24303, "__GENERAL_MENU__", 19},
      {24305, "__GENERAL_MENU__", 16}, {24401, "__GENERAL_MENU__", 24}, {24402, "__GENERAL_MENU__", 25},
      {24403, "__GENERAL_MENU__", 22}, {24405, "__GENERAL_MENU__", 22}, {24601, "__CutPage__", 11},
      {24602, "__CutPage__", 13}, {24603, "__CutPage__", 13}, {24605, "__CutPage__", 13},
      {24701, "价格复权", 5}, {24702, "多日分时组合", 11}, {24703, "查看", 4}, {10189, "_POPUP_", 24}, {26005, "_POPUP_", 3},
      {26006, "_POPUP_", 7},
      {26011, "大利市菜单", 17}, {26013, "__CutPage__", 13}, {26016, "字段分组选择", 1}, {26030, "__CutPage__", 9},
      {26031, "__GENERAL_MENU__", 24}, {26032, "__GENERAL_MENU__", 13}, {26033, "__GENERAL_MENU__", 14},
      {26034, "__GENERAL_MENU__", 14}, {26035, "__GENERAL_MENU__", 19}, {26036, "__GENERAL_MENU__", 7},
      {26037, "__GENERAL_MENU__", 11}, {26038, "__GENERAL_MENU__", 16}, {26039, "__GENERAL_MENU__", 15},
      {26042, "__CutPage__", 3}, {26055, "__GENERAL_MENU__", 15}, {26090, "__GENERAL_MENU__", 12},
      {26091, "__GENERAL_MENU__", 12}, {31907, "__TAB_ITEMS__", 8}, {31912, "__TAB_ITEMS__", 7},
      {31906, "__GENERAL_MENU__", 1}, {26007, "__GENERAL_MENU__", 8},
      {26026, "大盘分析|报价分析|报表分析|即时分析|专家分析|预警系统|功    能|工　　具|设　　置", 21},
      {31910, "__TAB_ITEMS__", 5}, {10114, "_POPUP_", 4}, {26009, "_POPUP_", 7}, {26080, "_POPUP_", 8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    HMENU m = Load(r.id);
    // Ends the test at the first menu that does not load, before its null handle is used.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Captions(m), r.top);
    // Main menus have six popups, so the one to count is looked up by caption. Elsewhere the first
    // popup is counted; for 26026, which has nine, the 21 are the items of "大盘分析".
    HMENU p = r.id >= 24100 && r.id < 24200 ? PopupNamed(m, "技术分析(&T)") : ::GetSubMenu(m, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(::GetMenuItemCount(p), r.items);
  }
  // The bars have no caption popup: their items are the top level.
  EXPECT_EQ(Captions(Load(51018)), "30006 分时走势|30005 盘后分析|30007 F10资料|51020 分时明细|29850 多周期组合|30038 所属板块");
  // The entries without a number are popups of the bar, the others are direct commands.
  EXPECT_EQ(Captions(Load(51019)), "50105 主页|自选股|行情报价|50103 我的邮件|28508 指标树|50109 用户信息");
}

TEST_F(Menucase, ChosenTextsKeepTabsMnemonicsWideCharactersAndBlanks) {
  struct Row {
    UINT id;
    std::vector<std::string> path;  // popups from the top
    // A position from 0 that counts separators too: in 24302 the item 29872 stands at 17, just as
    // in its row of ItemsInOrder.
    int index;
    const char* line;
  };
  const Row rows[] = {
      {24102, {"即时分析(&R)"}, 8, "29871 选择股票...\tCtrl+S"},
      {24101, {"即时分析(&R)"}, 5, "29871 选择品种...\tCtrl+S"},
      {24105, {"技术分析(&T)"}, 12, "29850 多外汇组合(&M)"},
      {24101, {"市场选择(&Q)"}, 3, "> 外汇市场   "},
      {24101, {"市场选择(&Q)"}, 0, "> 沪深股市 "},
      {24103, {"使用帮助(&H)"}, 0, "57669 帮助\tShift+F1"},
      {24102, {"系统工具(&S)", "打印"}, 2, "57606 打印设置(&I)..."},
      {26036, {"__GENERAL_MENU__", "大盘分析"}, 0, "28465 上证１８０指数"},
      {24402, {"__GENERAL_MENU__", "主图线型"}, 0, "28724 Ｋ线图"},
      {24702, {"多日分时组合"}, 10, "29938 最近10日\tAlt+0"},
      {24302, {"__GENERAL_MENU__"}, 17, "29872 叠加股票\t键盘精灵+Ctrl"},
      {24405, {"__GENERAL_MENU__"}, 18, "29856 删除系统指示及外汇叠加\tDel"},
      {26011, {"大利市菜单"}, 13, "29982 English Broker Name"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    HMENU m = Load(r.id);
    // Goes down one popup per caption. Once a caption is not found the null is carried through the
    // rest of the path, and the assertion below reports it.
    for (const std::string& p : r.path) m = m ? PopupNamed(m, p) : nullptr;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Line(m, r.index), r.line);
  }
}

TEST_F(Menucase, ItemsInOrder) {
  struct Row {
    UINT id;
    const char* popup;  // in the main menu; null: the one popup
    // Doubled and trailing separators are listed as the resource holds them, as in "系统工具(&S)" of
    // 24102, so tidying them up in the script fails this test. A nested popup is only marked by
    // -1; its contents are not compared here.
    std::vector<int> ids;
  };
  const Row rows[] = {
      {24101, "技术分析(&T)", {30005, 0, 29855, -1, -1, -1, -1, 29790, 0, 29863, 0, 29849, 29850, 0, 29999, 29879}},
      {24102, "技术分析(&T)",
       {30005, 0, 29855, -1, -1, -1, -1, -1, 29790, 0, 29863, 0, 29849, 29850, 0, 29999, 29879, 29857}},
      {24102, "系统工具(&S)",
       {29997, 29998, 30015, 0, 0, 30016, 30012, 0, -1, 0, 0, 30018, 30019, 30033, 0, -1, 0}},
      {24102, "市场选择(&Q)", {-1, -1, -1, -1, 0, 29880, 29882, 0, -1}},
      {24103, "技术分析(&T)",
       {30005, 0, 29855, -1, -1, -1, -1, 29790, 0, 29863, 0, 29849, 29850, 0, 29999, 29879, 0, 30051}},
      {24302, nullptr, {30002, 0, 30005, 29874, 0, 30007, 29797, 0, 29849, 29850, -1, 0, 30058, 0, 30038, 29991, 0,
                        29872, 29875, 0, -1}},
      {24402, nullptr, {30002, 0, 30006, 0, 30007, 29797, 0, 29855, -1, -1, -1, -1, -1, 30043, 0, 30058, 0, 30038,
                        29991, 0, 29872, 29856, 0, 29974, 29790}},
      {24403, nullptr, {30002, 0, 30006, 0, 30007, 29797, 0, 29855, -1, -1, -1, -1, -1, 30043, 0, 29991, 0, 29872,
                        29856, 0, 29974, 29790}},
      {24602, nullptr, {30002, 0, 30006, 30005, 0, 30007, 29797, 0, 30038, 29991, 30032, 0, 30026}},
      {26033, nullptr, {30006, 0, 29837, 29838, 29839, 29840, 29841, 0, 29846, 0, 29842, 29843, 29844, 29845}},
      {26005, nullptr, {28714, 28716, 28739}},
      {10189, nullptr, {30002, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 0, 26}},
  };
  for (const Row& r : rows) {
    // The id alone would be ambiguous, since 24102 has three rows, so the popup's caption is added
    // to the trace.
    SCOPED_TRACE(testing::Message() << r.id << " " << (r.popup ? r.popup : ""));
    HMENU m = Load(r.id);
    HMENU p = r.popup ? PopupNamed(m, r.popup) : ::GetSubMenu(m, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Ids(p), r.ids);
  }
}

// The ids the client makes from a base and a market class (base + 1, 2, 3 or 5): the four
// carried groups have all four, the two groups not carried none, and no other offset exists.
TEST_F(Menucase, MarketGroupsHoldOneMenuPerClass) {
  struct Row {
    UINT base;
    bool carried;
  } rows[] = {{24100, true}, {24200, false}, {24300, true}, {24400, true}, {24500, false}, {24600, true}};
  for (const Row& r : rows)
    for (UINT offset = 0; offset <= 6; ++offset) {
      SCOPED_TRACE(r.base + offset);
      // Offset 4 is a gap inside the range, while 0 and 6 probe its two ends. So 24300 + 5 must
      // load, and 24300 + 4 must not, nor 24500 + 1.
      bool expected = r.carried && (offset == 1 || offset == 2 || offset == 3 || offset == 5);
      // A fresh object for each id, so that no menu is attached yet when the next one is loaded.
      CMenu m;
      EXPECT_EQ(g_ResManager.LoadMenuFromRes(&m, r.base + offset), expected ? 1 : 0);
    }
}

TEST_F(Menucase, VariantsDifferOnlyWhereTheyShould) {
  // The report menu of class 2 and the one with the fixed id are separate resources with the same
  // lines; a change to one has to be made in the other.
  EXPECT_EQ(Lines(Popup(24602)), Lines(Popup(26013)));

  std::vector<std::string> square = Lines(Popup(26090)), hexagon = Lines(Popup(26091));
  // The loop indexes both lists by the size of the first, so unequal lengths have to stop the test
  // here.
  ASSERT_EQ(square.size(), hexagon.size());
  for (size_t i = 0; i < square.size(); ++i)
    if (i == 3) {
      EXPECT_EQ(square[i], "30067 江恩正方");
      EXPECT_EQ(hexagon[i], "30068 江恩六角");
    } else {
      EXPECT_EQ(square[i], hexagon[i]) << i;
    }

  std::vector<std::string> full = Lines(Popup(24302)), less = Lines(Popup(24301));
  // Protects the subtractions below: size() is unsigned, and size() - 2 on a shorter list would
  // wrap to a huge index.
  ASSERT_GE(full.size(), 2u);
  EXPECT_EQ(full.back(), "> 查看");
  EXPECT_EQ(full[full.size() - 2], "-");
  // Without its last separator and the "查看" popup, 24302 must equal 24301: 21 items less 2 are the
  // 19 counted for 24301 above.
  full.resize(full.size() - 2);
  EXPECT_EQ(less, full);
}

TEST_F(Menucase, TheChainFindsTheMenusWithoutNamingTheLibraryUntilItIsFreed) {
  // The manager holds one load; a second load and free must not take the menus away.
  HMODULE again = ::LoadLibraryA("Menucase.dll");
  // Loading a module that is already present returns the same handle and raises its reference
  // count.
  ASSERT_EQ(again, g_ResManager.GetResHandle());
  // Gives back only the reference taken above. The manager's own remains, so the library stays
  // mapped and on the chain.
  ASSERT_TRUE(::FreeLibrary(again));
  CMenu viaChain;
  // No module is named: MFC searches the resource chain for the id, which works because the
  // library joined the chain when it was loaded.
  ASSERT_TRUE(viaChain.LoadMenu(IDR_KLINE_2));
  EXPECT_EQ(Lines(viaChain.GetSubMenu(0)->m_hMenu), Lines(Popup(IDR_KLINE_2)));
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDR_MAINMENU_STOCK), RT_MENU), g_ResManager.GetResHandle());
  CString name;
  EXPECT_TRUE(name.LoadString(IDS_MENUCASE_NAME));
  EXPECT_STREQ(name, "Korrin");
  // The manifest is stored under US English, the menus under Chinese (PRC).
  HMODULE h = g_ResManager.GetResHandle();
  EXPECT_NE(::FindResourceExA(h, MAKEINTRESOURCE(24), MAKEINTRESOURCE(2), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)),
            nullptr);
  EXPECT_NE(::FindResourceExA(h, RT_MENU, MAKEINTRESOURCE(IDR_MAINMENU_STOCK),
                              MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)),
            nullptr);

  // Drops the last reference, so the library is unloaded, and its DllMain takes it off the chain
  // on the way out.
  g_ResManager.ReleaseResHandle();
  CMenu gone;
  EXPECT_FALSE(gone.LoadMenu(IDR_KLINE_2));
  EXPECT_NE(AfxFindResourceHandle(MAKEINTRESOURCE(IDR_KLINE_2), RT_MENU), (HINSTANCE) nullptr);  // the fallback
  // AfxFindResourceHandle returns a default module even when nothing on the chain has the
  // resource, so its result does not show absence. Searching the returned module does.
  EXPECT_EQ(::FindResourceA(AfxFindResourceHandle(MAKEINTRESOURCE(IDR_KLINE_2), RT_MENU),
                            MAKEINTRESOURCE(IDR_KLINE_2), RT_MENU),
            nullptr);
  // Suite setup does not run again, so the tests after this one depend on this load. The menu
  // found below shows that a second load joins the chain anew.
  ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
  CMenu back;
  EXPECT_TRUE(back.LoadMenu(IDR_KLINE_2));
}

TEST_F(Menucase, ToolBar109HasItsButtonsSeparatorsAndImages) {
  HMODULE h = g_ResManager.GetResHandle();
  HRSRC r = ::FindResourceA(h, MAKEINTRESOURCE(IDR_MENUCASE_TOOLBAR), RT_TOOLBAR);
  ASSERT_NE(r, nullptr);
  // The resource is a run of WORDs: version, button width, button height, item count, then one
  // command id per item. Locked resource memory belongs to the module and needs no release.
  const WORD* w = (const WORD*)::LockResource(::LoadResource(h, r));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w[0], 1);  // version
  EXPECT_EQ(w[1], 16);
  EXPECT_EQ(w[2], 15);
  // An assertion rather than an expectation, because the loop below reads 31 ids on the strength
  // of this count.
  ASSERT_EQ(w[3], 31);
  std::vector<int> separators;
  for (int i = 0; i < 31; ++i)
    if (w[4 + i] == 0) separators.push_back(i);
  // An id of 0 marks a separator; the positions count from 0 among the 31 items.
  EXPECT_EQ(separators, (std::vector<int>{2, 7, 29}));
  EXPECT_EQ(w[4 + 30], 30100);

  CBitmap bmp;
  ASSERT_EQ(g_ResManager.LoadBmpFromRes(&bmp, IDR_MENUCASE_TOOLBAR), 1);
  BITMAP bm{};
  ASSERT_TRUE(bmp.GetBitmap(&bm));
  // Separators have no picture: 31 items less 3 separators leave 28 buttons, so the strip is 28 *
  // 16 = 448 pixels wide.
  EXPECT_EQ(bm.bmWidth, 28 * 16);
  EXPECT_EQ(bm.bmHeight, 15);
  HRSRC b = ::FindResourceA(h, MAKEINTRESOURCE(IDR_MENUCASE_TOOLBAR), RT_BITMAP);
  ASSERT_NE(b, nullptr);
  // A bitmap resource carries no file header and starts directly with the info header. The colour
  // depth is taken from this stored data, as bm describes the loaded bitmap.
  const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)::LockResource(::LoadResource(h, b));
  EXPECT_EQ(bi->biBitCount, 4);  // 16 colours

  // A tool bar made from it, found through the chain, looked at.
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "tool bar 109", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 120)));
  CToolBar bar;
  ASSERT_TRUE(bar.Create(frame));
  ASSERT_TRUE(bar.LoadToolBar(IDR_MENUCASE_TOOLBAR));
  // Here the count includes the separators, so it matches the item count of the resource and not
  // the 28 pictures.
  EXPECT_EQ(bar.GetCount(), 31);
  EXPECT_EQ(bar.GetItemID(30), 30100u);
  // The layout gives the bar its place in the frame, and the pending messages are then handled so
  // that it is painted before the capture.
  frame->RecalcLayout();
  kr::test::PumpPending();
  std::string dir = kr::test::CaptureDir("../menus");
  // An empty folder name means that no picture is wanted; the checks above have run either way.
  if (!dir.empty()) { EXPECT_TRUE(kr::display::CaptureWindow(frame->m_hWnd, (dir + "/toolbar109.png").c_str())); }
  // A CFrameWnd deletes itself when its window is destroyed, so the pointer must not be deleted or
  // used after this.
  frame->DestroyWindow();
}

// The context menus' images: one picture of 16 x 15 per button, no separators.
TEST_F(Menucase, MenuImages26151HaveOnePicturePerCommand) {
  HMODULE h = g_ResManager.GetResHandle();
  HRSRC r = ::FindResourceA(h, MAKEINTRESOURCE(IDR_MENU_IMAGES), RT_TOOLBAR);
  ASSERT_NE(r, nullptr);
  const WORD* w = (const WORD*)::LockResource(::LoadResource(h, r));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w[1], 16);
  EXPECT_EQ(w[2], 15);
  // Taken from the resource and not fixed here, so commands can be added as long as the bitmap
  // grows by 16 pixels for each.
  const int count = w[3];
  std::vector<int> ids(w + 4, w + 4 + count);
  // A separator would take an id without a picture and break the width of count * 16 checked
  // below.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 0);
  // A sample of commands that must have a picture, not the full list.
  for (int id : {30002, 30005, 30006, 29991, 30022, 40008}) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  CBitmap bmp;
  ASSERT_EQ(g_ResManager.LoadBmpFromRes(&bmp, IDR_MENU_IMAGES), 1);
  BITMAP bm{};
  ASSERT_TRUE(bmp.GetBitmap(&bm));
  EXPECT_EQ(bm.bmWidth, count * 16);
  EXPECT_EQ(bm.bmHeight, 15);
}

}  // namespace
