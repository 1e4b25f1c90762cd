// The system settings sheet: its start page by index or id, OK and Cancel only, pages not
// shown left alone, the caption help; the settings list's hot zones, the palette's colour
// and what it draws; the colour page's schemes; the parameter pages' values.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afx/cmn/hot_key_ctrl.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "PublicData.h"
#include "controls/palette/FOPopupColorPaletteWnd.h"
#include "kr/test/keys.h"
#include "kr/test/surface.h"
#include "kr/uiscript.h"
#include "GlobalData.h"
#include "settings/ControlColors.h"
#include "settings/lists/KqListBox.h"
#include "settings/pages/DlgColorSetting.h"
#include "settings/pages/SysParamSetting.h"
#include "settings/sheet/SystemSetProSheet.h"
#include "settings_support.h"

namespace {

using settings_test::Contents;
using settings_test::Capture;
using settings_test::Native;
using settings_test::Settings;

std::string Title(HWND h) {
  char buf[256] = {};
  ::GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// The type check matters because m_lKey has two meanings: a control id in type 2 entries, a style
// bit in type 1 entries. Null when no entry has the id.
ZetSettingProperty* EntryByControl(int id) {
  CSettingPropertyArray* all = Settings()->GetSettingProperty();
  for (INT_PTR i = 0; i < all->GetSize(); ++i)
    if (all->GetAt(i)->m_cType == 2 && all->GetAt(i)->m_lKey == id) return all->GetAt(i);
  return nullptr;
}

// The page the sheet shows when it opens at that start argument; tabs, the tab captions in
// order.
std::string PageShownAt(int start, std::string* tabs = nullptr) {
  Settings();
  std::string shown;
  // The callback is queued first because ShowSystemSettingsSheet is modal: it returns only once
  // the sheet is closed, which the IDCANCEL posted at the end of the callback brings about.
  kr::UiScript script;
  script.Dialog([&](HWND sheet) {
    auto* own = dynamic_cast<CSystemSetProSheet*>(CWnd::FromHandlePermanent(sheet));
    if (own && own->GetActivePage()) shown = Title(own->GetActivePage()->m_hWnd);
    // The captions are read through CPropertySheet::GetPage, which takes a position counted from
    // 0; the sheet's own GetPage takes a page id, as the test of the ids shows.
    if (own && tabs)
      for (int i = 0; i < own->GetPageCount(); ++i)
        *tabs += std::string(i ? "|" : "") + (LPCTSTR)own->CPropertySheet::GetPage(i)->GetPageTitle();
    HWND apply = ::GetDlgItem(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(!apply || !::IsWindowVisible(apply)) << "no Apply button";
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(sheet, IDOK)));
    ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  ShowSystemSettingsSheet(nullptr, start);
  return shown;
}

TEST(SystemSettingsSheet, OpensAtAnIndexOrAPageId) {
  const struct {
    int start;
    const char* page;
  } cases[] = {{3, "高级参数设置"},    {294, "基本参数设置"},   {30853, "字体设置"}, {10021, "色彩设置"},
               {0, "色彩设置"},        {10091, "指标组合设置"}, {8, "自定义键盘"},  {30849, "定义常用指标"},
               {10161, "实时解盘设置"}};
  // Starts 0, 3 and 8 are positions in the tab row, counted from 0, and the larger numbers are
  // page ids: 3 is the fourth tab, 高级参数设置, while 294 opens the third, 基本参数设置.
  for (const auto& c : cases) EXPECT_EQ(PageShownAt(c.start), c.page) << c.start;
  std::string tabs;
  PageShownAt(0, &tabs);
  EXPECT_EQ(tabs, "色彩设置|字体设置|基本参数设置|高级参数设置|实时解盘设置|外部程序|定义常用指标|指标组合设置|自定义键盘");
}

TEST(SystemSettingsSheet, PagesKeepTheirIdsAndOkLeavesUnshownPagesAlone) {
  CPublicData* pub = Settings();
  ZetSettingProperty* delay = EntryByControl(26176);
  ASSERT_TRUE(delay);
  const CString kept = delay->m_strValue;
  delay->m_strValue = "12345678";  // would be put back to "800" by the basic page's OK

  CSystemSetProSheet sheet("系统设置");
  auto* keptPage = new CDlgColorSetting(130, nullptr, 9);
  sheet.AddPage(keptPage, 130, 1);  // the caller keeps this one
  sheet.AddPage(new CSysParamSetting(294, nullptr), 294, 0);
  sheet.AddPage(nullptr, 10102, 0);
  sheet.AddPage(RUNTIME_CLASS(CObject), 10102, 0, 0);  // not a page: skipped
  EXPECT_EQ(sheet.GetRecordCount(), 2);
  EXPECT_EQ(sheet.GetPage(130u), keptPage);
  EXPECT_EQ(sheet.GetPage(10102u), nullptr);
  EXPECT_FALSE(sheet.SetActivePage(10161));
  EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW);
  kr::UiScript script;
  // OK comes while the first page is still the one showing. The page with id 294 was never opened,
  // so it has no controls to read the delay from, and the odd value must survive.
  script.Dialog([&](HWND h) { ::PostMessageA(h, WM_COMMAND, IDOK, 0); });
  sheet.DoModal();
  EXPECT_STREQ(delay->m_strValue, "12345678");
  delay->m_strValue = kept;
  (void)pub;
  // The sheet goes; the page the caller kept is still there to delete.
  delete keptPage;
}

TEST(SystemSettingsSheet, ShippedHelpCoversEveryPageAndAPressLeavesItAlone) {
  const std::string shipped = Contents(CString(KR_SOURCE_DIR) + "/quote/program/Setting/HelpID.cfg");
  for (const char* page : {"", "-色彩设置", "-字体设置", "-基本参数设置", "-高级参数设置", "-实时解盘设置", "-外部程序",
                           "-定义常用指标", "-指标组合设置", "-自定义键盘"}) {
    const std::string key = std::string("[系统设置") + page + "]";
    const size_t at = shipped.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    // Two bytes are skipped for the line end after the header. A '[' right there would mean that
    // the next section begins at once and this one has no text.
    EXPECT_NE(shipped[at + key.size() + 2], '[') << key << " has a text";
  }
  Settings();
  const CString help = CKqFilePath::GetPath(4) + "HelpID.cfg";
  { std::ofstream(Native(help), std::ios::binary) << shipped; }
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_TRUE(::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    ::SendMessageA(h, WM_NCLBUTTONDOWN, HTHELP, MAKELPARAM(10, 10));
    ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
  });
  ShowSystemSettingsSheet(nullptr, 30853);
  EXPECT_EQ(Contents(help), shipped);

  std::remove(Native(help).c_str());
}

// ---- the settings list ----------------------------------------------------------------

struct ListHost {
  CWnd parent;
  CKqListBox list;
  ListHost() {
    // The window is visible because the tests place the cursor over the rows and read pixels from
    // its surface.
    parent.CreateEx(0, nullptr, "list", WS_POPUP | WS_VISIBLE, 100, 100, 320, 200, nullptr, nullptr);
    list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                CRect(0, 0, 320, 200), &parent, 1005);
  }
  ~ListHost() { parent.DestroyWindow(); }
  int Add(BYTE kind, BYTE sub, int index, DWORD value) {
    CKqListBox::ListData row;
    row.nKind = kind;
    row.nSubKind = sub;
    row.nIndex = index;
    row.dwValue = value;
    row.strText = " 行 ";
    return list.InsertItem(list.GetCount(), row);
  }
  // A click at x in the row as the list's selection change sees it.
  void ClickRow(int row, int x) {
    CRect r;
    list.GetItemRect(row, r);
    // The list judges a click by the real cursor position, so the point is taken to screen
    // coordinates and the cursor moved before the message goes out. Half the row height keeps it
    // clear of the neighbouring rows.
    CPoint p(x, r.top + r.Height() / 2);
    list.ClientToScreen(&p);
    ::SetCursorPos(p.x, p.y);
    // SetCurSel selects without notifying the parent, so the LBN_SELCHANGE that a real click would
    // cause is sent by hand.
    list.SetCurSel(row);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(1005, LBN_SELCHANGE), (LPARAM)list.m_hWnd);
  }
};

TEST(SettingsList, ColourSwatchOpensThePaletteAndItsColourGoesLive) {
  CPublicData* pub = Settings();
  ColorProperty* c = pub->GetColorProperty((short)4);
  ASSERT_TRUE(c);
  const ColorProperty kept = *c;
  ListHost host;
  host.Add(CKqListBox::kColour, 0, 4, c->m_lColor);
  // The two clicks stand one pixel on either side of the edge at 60: x 61 opens nothing, x 59
  // opens the palette.
  host.ClickRow(0, 61);
  EXPECT_EQ(host.list.GetPalette(), nullptr) << "right of the 60-pixel swatch";
  host.ClickRow(0, 59);
  ASSERT_NE(host.list.GetPalette(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(host.list.GetPalette()->m_hWnd));
  // 1244 is WM_USER + 220 and carries the chosen colour in wParam. The row keeps its own copy of
  // the colour in dwValue, so the live setting and the row both have to change.
  EXPECT_EQ(host.list.SendMessage(1244, RGB(1, 2, 3)), 1);
  EXPECT_EQ(c->m_lColor, RGB(1, 2, 3));
  EXPECT_EQ(host.list.GetRow(0)->dwValue, RGB(1, 2, 3));
  // The palette's Esc is acknowledged and changes nothing.
  EXPECT_EQ(host.list.SendMessage(WM_USER + 221, RGB(7, 7, 7), RGB(7, 7, 7)), 1);
  EXPECT_EQ(c->m_lColor, RGB(1, 2, 3));
  EXPECT_EQ(host.list.GetRow(0)->dwValue, RGB(1, 2, 3));
  *c = kept;
}

// The palette's line-style button edits the colour's pen in the line-style dialog; a
// cancelled dialog changes nothing, and other rows never open it.
TEST(SettingsList, ThePalettesLineStyleOpensTheDialogForAColourRowOnly) {
  CPublicData* pub = Settings();
  ColorProperty* c = pub->GetColorProperty((short)4);
  ASSERT_TRUE(c);
  const ColorProperty kept = *c;
  c->m_nPenStyle = PS_SOLID;
  ListHost host;
  host.Add(CKqListBox::kColour, 0, 4, c->m_lColor);
  host.Add(CKqListBox::kSetting, 2, 0, 0);
  int dialogs = 0;
  kr::UiScript script;
  // Queues the answer for one dialog: pick an item of combo 1136, then press the button. styleItem
  // and button are captured by value since the callback runs after choose has returned; dialogs is
  // captured by reference to count across calls.
  auto choose = [&](int styleItem, int button) {
    script.Dialog([&dialogs, styleItem, button](HWND h) {
      ++dialogs;
      ::SendMessageA(::GetDlgItem(h, 1136), CB_SETCURSEL, styleItem, 0);
      ::SendMessageA(h, WM_COMMAND, button, 0);
    });
  };
  host.list.SetCurSel(0);
  choose(4, IDCANCEL);
  host.list.SendMessage(1248);
  EXPECT_EQ(c->m_nPenStyle, PS_SOLID) << "cancelled";
  // Item 4 is the fifth in the combo, and PS_DASHDOTDOT has the value 4, so item position and pen
  // style agree here.
  choose(4, IDOK);
  host.list.SendMessage(1248);
  EXPECT_EQ(c->m_nPenStyle, PS_DASHDOTDOT);
  host.list.SetCurSel(1);
  host.list.SendMessage(1248);
  EXPECT_EQ(dialogs, 2) << "not for a setting row";
  *c = kept;
}

TEST(SettingsList, SwitchTogglesInItsBoxAndPaletteAnswersSkipOtherRows) {
  CPublicData* pub = Settings();
  ZetSettingProperty* flag = nullptr;
  for (INT_PTR i = 0; i < pub->GetSettingProperty()->GetSize() && !flag; ++i)
    if (pub->GetSettingProperty()->GetAt(i)->m_cType == 1) flag = pub->GetSettingProperty()->GetAt(i);
  ASSERT_TRUE(flag);
  const int64_t kept = pub->GetStyle();
  pub->RemoveStyle(flag->m_lKey);
  ListHost host;
  host.Add(CKqListBox::kSetting, 1, flag->m_nID, 0);
  host.ClickRow(0, 19);
  EXPECT_FALSE(pub->IsStyle(flag->m_lKey)) << "outside the 18-pixel box";
  host.ClickRow(0, 10);
  EXPECT_TRUE(pub->IsStyle(flag->m_lKey));
  host.ClickRow(0, 10);
  EXPECT_FALSE(pub->IsStyle(flag->m_lKey));
  EXPECT_EQ(host.list.SendMessage(1244, RGB(9, 9, 9)), 1);
  EXPECT_EQ(host.list.GetRow(0)->dwValue, 0u) << "a colour for a switch row is ignored";
  pub->SetStyle(kept);
}

TEST(SettingsList, LineSampleOnlyForALineAndNothingAfterTheRowsAreFreed) {
  CPublicData* pub = Settings();
  ColorProperty* c = pub->GetColorProperty((short)4);
  ASSERT_TRUE(c);
  const ColorProperty kept = *c;
  c->m_lColor = RGB(0, 0, 0);
  // Style -1 and width 0 each rule the line out on their own; the other field is valid in both
  // cases.
  const struct {
    int style, width;
    bool line;
  } cases[] = {{PS_SOLID, 3, true}, {-1, 3, false}, {PS_SOLID, 0, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.style * 10 + k.width);
    c->m_nPenStyle = k.style;
    c->m_nWidth = k.width;
    ListHost host;
    host.Add(CKqListBox::kColour, 0, 4, RGB(0, 0, 0));
    host.list.SetCurSel(-1);
    Capture(host.parent.m_hWnd, "colour_row.png");
    CRect r;
    host.list.GetItemRect(0, r);
    // x 30 is the middle of the 60-pixel swatch. The swatch is black, so a pixel of another colour
    // there is the line sample; the selection was cleared above so that no highlight takes part.
    const COLORREF mid = kr::test::SurfacePixel(host.parent.m_hWnd, 30, r.top + r.Height() / 2);
    EXPECT_EQ(mid != RGB(0, 0, 0), k.line);
    if (k.line) {
      // 2030 frees the row records but leaves the list box item, so the list is painted with an
      // item that has no row behind it. No black may appear where the swatch was.
      host.list.SendMessage(2030);
      EXPECT_EQ(host.list.GetRecordCount(), 0);
      host.list.SetItemData(0, 0);
      Capture(host.parent.m_hWnd, "freed_rows.png");
      EXPECT_NE(kr::test::SurfacePixel(host.parent.m_hWnd, 30, r.top + r.Height() / 2), RGB(0, 0, 0));
    }
  }
  *c = kept;
}

// ---- the parameter pages ----------------------------------------------------------------

TEST(ParameterPages, NumbersHotKeysAndListsAreStoredAtOk) {
  CPublicData* pub = Settings();
  ZetSettingProperty* delay = EntryByControl(26176);
  ZetSettingProperty* hotkey = EntryByControl(26228);
  ZetSettingProperty* grid = EntryByControl(26188);
  ZetSettingProperty* style = EntryByControl(26194);
  ASSERT_TRUE(delay && hotkey && grid && style);
  const CString keep[] = {delay->m_strValue, hotkey->m_strValue, grid->m_strValue, style->m_strValue};
  // A number out of range is replaced with 800: 50 is too small, 65536 is one more than 16 bits
  // can hold, and 100 is taken as typed.
  const struct {
    const char* typed;
    const char* stored;
  } numbers[] = {{"50", "800"}, {"65536", "800"}, {"100", "100"}};
  for (const auto& n : numbers) {
    // A bare "3" is matched to the item that begins with it, and OK stores that item's full text
    // in its place.
    grid->m_strValue = "3";
    style->m_strValue = "1, 单窗口风格";
    CSysParamSetting page(294, nullptr);
    page.m_pFocusEntry = hotkey;
    settings_test::RunInSheet(page, 294, [&](HWND sheet) {
      HWND p = page.m_hWnd;
      EXPECT_EQ(::GetFocus(), ::GetDlgItem(p, 26228)) << "the focus entry's control";
      char shown[64] = {};
      ::GetDlgItemTextA(p, 26188, shown, sizeof shown);
      EXPECT_STREQ(shown, "3,纵横表格线");
      ::SetDlgItemTextA(p, 26176, n.typed);
      ::SendDlgItemMessageA(p, 26228, HKM_SETHOTKEY, MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_SHIFT), 0);
      Capture(sheet, "basic_parameters.png");
      ::PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    });
    EXPECT_STREQ(delay->m_strValue, n.stored) << n.typed;
    // F5 is 116 and Ctrl + Shift is 2 + 1 = 3. The control packs them into one word, 3 * 256 + 116
    // = 884, but the stored number has the modifiers in the upper word: 3 * 65536 + 116 = 196724.
    EXPECT_STREQ(hotkey->m_strValue, "196724");
    EXPECT_STREQ(grid->m_strValue, "3,纵横表格线");
    EXPECT_STREQ(style->m_strValue, "1, 单窗口风格") << "a value no item begins with is kept";
  }
  delay->m_strValue = keep[0];
  hotkey->m_strValue = keep[1];
  grid->m_strValue = keep[2];
  style->m_strValue = keep[3];
  (void)pub;
}

TEST(ParameterPages, HotKeyControlTakesAKeyWithItsModifiers) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "keys", WS_POPUP, 0, 0, 200, 40, nullptr, nullptr));
  CHotKeyCtrl key;
  ASSERT_TRUE(key.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &parent, 26228));
  {
    // WM_KEYDOWN names only the key, so the modifiers have to be down in the keyboard state when
    // it arrives. The block ends before Backspace is sent below.
    kr::test::HeldKeys held{VK_CONTROL, VK_SHIFT};
    key.SendMessage(WM_KEYDOWN, VK_SHIFT, 0);  // a modifier alone changes nothing
    EXPECT_EQ(key.GetHotKey(), 0u);
    key.SendMessage(WM_KEYDOWN, VK_F5, 0);
  }
  EXPECT_EQ(key.GetHotKey(), (DWORD)MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_SHIFT));
  CString text;
  key.GetWindowText(text);
  EXPECT_STREQ(text, "Ctrl + Shift + F5");
  // Backspace without modifiers clears the control to 0 instead of being taken as the hot key.
  key.SendMessage(WM_KEYDOWN, VK_BACK, 0);
  EXPECT_EQ(key.GetHotKey(), 0u);
  parent.DestroyWindow();
}

// ---- the colour page ----------------------------------------------------------------------

class ColourPage : public ::testing::Test {
 protected:
  void SetUp() override {
    pub = Settings();
    colours = CKqFilePath::GetPath(4) + "ColorTempl.cfg";
    keptStyleName = pub->GetWindowStyle()->m_strName;
    pub->GetWindowStyle()->m_strName = "经典";
    back = pub->GetColorProperty((short)4);
    kept = *back;
    keptStyle = pub->GetStyle();
    std::remove(Native(colours).c_str());
    // The colour field differs in each scheme, 100, 200 and 50, so a value tells which scheme it
    // came from. The stream is a temporary and closes at the end of the statement, before the
    // profile calls read the file.
    std::ofstream(Native(colours)) << "[甲]\n背景-4=1;4;0;1;100\n\n[乙]\n背景-4=1;4;0;1;200\n\n[Night]\n背景-4=1;4;0;1;50\n";
    pub->SaveColorAndKeyTemp("甲", "", "");
  }
  void TearDown() override {
    *back = kept;
    pub->SetStyle(keptStyle);
    pub->GetWindowStyle()->m_strName = keptStyleName;
    std::remove(Native(colours).c_str());
  }
  // Runs the colour page in a sheet; act gets the page.
  void Run(std::function<void(CDlgColorSetting&, HWND sheet)> act) {
    CDlgColorSetting page(130, nullptr, 9);
    settings_test::RunInSheet(page, 130, [&](HWND sheet) { act(page, sheet); });
  }
  std::string Stored(const char* scheme) {
    char buf[128] = {};
    ::GetPrivateProfileStringA(scheme, "背景-4", "", buf, sizeof buf, colours);
    return buf;
  }
  CPublicData* pub = nullptr;
  ColorProperty* back = nullptr;
  ColorProperty kept;
  int64_t keptStyle = 0;
  CString colours, keptStyleName;
};

int RowOfColour(CKqListBox& list, int index) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetRow(i) && list.GetRow(i)->nKind == 1 && list.GetRow(i)->nIndex == index) return i;
  return -1;
}

TEST_F(ColourPage, EachSchemeKeepsItsOwnEdits) {
  Run([&](CDlgColorSetting& page, HWND sheet) {
    EXPECT_EQ(back->m_lColor, 100u) << "the window style's scheme is applied";
    Capture(sheet, "colour_page.png");
    page.m_wndList.SetCurSel(RowOfColour(page.m_wndList, 4));
    // 111 is an edit to 甲 alone. It must be kept through the change of scheme below until OK,
    // though the live colour then goes to 200.
    page.m_wndList.SendMessage(1244, 111);
    auto* schemes = (CComboBox*)page.GetDlgItem(1219);
    // Selecting in code sends no CBN_SELCHANGE, so the page is told by hand, as after a user's
    // choice. Item 1 is 乙, the second section of the file.
    schemes->SetCurSel(1);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1219, CBN_SELCHANGE), (LPARAM)schemes->m_hWnd);
    EXPECT_EQ(back->m_lColor, 200u);
    page.m_wndList.SetCurSel(RowOfColour(page.m_wndList, 4));
    page.m_wndList.SendMessage(1244, 222);
    ::PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(Stored("甲"), "1;4;0;1;111");
  EXPECT_EQ(Stored("乙"), "1;4;0;1;222");
  CString colour, font, key;
  pub->GetColorAndKeyTemp(colour, font, key);
  EXPECT_STREQ(colour, "乙");
}

TEST_F(ColourPage, SaveAsOfAKnownNameAsksAgainAndDeleteSelectsTheFirst) {
  // The log is searched for the question at the end, so lines from earlier tests have to go first.
  kr::UiScript::ClearLog();
  Run([&](CDlgColorSetting& page, HWND sheet) {
    // A name that differs from "Night" only in case asks again; the second answer is new.
    kr::UiScript inner;
    for (const char* typed : {"NIGHT", "黄昏"})
      inner.Dialog([typed](HWND input) {
        ::SetDlgItemTextA(input, 10246, typed);
        ::PostMessageA(input, WM_COMMAND, IDOK, 0);
      });
    // The course is NIGHT in the first input, Yes to the message that the scheme exists, then 黄昏
    // in a second input. Three schemes and the new one make four.
    inner.MsgBox(IDYES);
    page.OnSaveSchemeAs();
    auto* schemes = (CComboBox*)page.GetDlgItem(1219);
    EXPECT_EQ(schemes->GetCount(), 4);
    CString chosen;
    schemes->GetWindowText(chosen);
    EXPECT_STREQ(chosen, "黄昏");
    // Item 1 is 乙. Deletion acts on the file at once: the sheet is cancelled afterwards, and the
    // section is still gone.
    schemes->SetCurSel(1);
    inner.MsgBox(IDYES);
    page.OnDeleteScheme();
    EXPECT_EQ(schemes->GetCount(), 3);
    EXPECT_EQ(schemes->GetCurSel(), 0);
    ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  bool asked = false;
  for (const std::string& line : kr::UiScript::LogLines())
    if (line.find("的摸板已经存在") != std::string::npos) asked = true;
  EXPECT_TRUE(asked);
  EXPECT_EQ(Stored("乙"), "") << "deleted from the file";
  EXPECT_EQ(Stored("甲"), "1;4;0;1;100");
  EXPECT_EQ(Stored("黄昏"), "1;4;0;1;100") << "saved as the page showed it";
}

TEST_F(ColourPage, CancelPutsSwitchesBackAndRestoreDefaultsTheStyle) {
  ZetSettingProperty* flag = nullptr;
  for (INT_PTR i = 0; i < pub->GetSettingProperty()->GetSize() && !flag; ++i)
    if (pub->GetSettingProperty()->GetAt(i)->m_cType == 1) flag = pub->GetSettingProperty()->GetAt(i);
  ASSERT_TRUE(flag);
  CString rec;
  // A switch record for 甲 with the value 1, stored under the same name-id key that saving a list
  // uses, so opening the page turns the bit on.
  rec.Format("8;%d;1;1", (int)flag->m_nID);
  CString key;
  key.Format("%s-%d", (LPCTSTR)flag->m_strName, (int)flag->m_nID);
  ::WritePrivateProfileStringA("甲", key, rec, colours);
  Run([&](CDlgColorSetting& page, HWND sheet) {
    EXPECT_TRUE(pub->IsStyle(flag->m_lKey));
    pub->RemoveStyle(flag->m_lKey);  // as a click in its box does
    (void)page;
    ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(pub->IsStyle(flag->m_lKey)) << "Cancel re-applies the scheme";

  pub->SetStyle(0);
  Run([&](CDlgColorSetting& page, HWND sheet) {
    page.OnRestoreDefaults();
    EXPECT_EQ(pub->GetStyle(), g_dwDefaultStyle);
    ::PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
}

// The control kinds whose colours the chart settings list (scroll bars 65/66, tab menus
// 73/74) take their pairs, each background with a brush of its own colour; a kind without
// listed colours keeps its pair.
TEST(ControlColors, EachListedKindTakesItsPairAndABrushOfItsBackground) {
  CPublicData* pub = Settings();
  // Slot id - 59 covers ids 59 to 74, sixteen in all; an id without an entry leaves its slot at 0
  // and is passed over again when the colours are put back.
  std::vector<COLORREF> kept(16);
  for (short id = 59; id <= 74; ++id)
    if (ColorProperty* c = pub->GetColorProperty(id)) {
      kept[id - 59] = c->m_lColor;
      // A different colour for each id, so a swapped or shifted pair shows: 65 gives RGB(65, 190,
      // 130) and 66 gives RGB(66, 189, 132).
      c->m_lColor = RGB(id, 255 - id, id * 2);
    }
  const COLORREF dialogBk = globalData.m_ctrlColors[0].clrBk, dialogText = globalData.m_ctrlColors[0].clrText;
  ApplyControlColors();
  int taken = 0;
  for (int k = 0; k < 8; ++k) {
    // Kind k has two ids in a row, background first: k 3 gives 65 and 66, k 7 gives 73 and 74. The
    // text colour expected below is the same formula worked out for bk + 1.
    const short bk = (short)(59 + 2 * k);
    if (!pub->GetColorProperty(bk)) continue;
    ++taken;
    EXPECT_EQ(globalData.m_ctrlColors[k].clrBk, RGB(bk, 255 - bk, bk * 2)) << k;
    EXPECT_EQ(globalData.m_ctrlColors[k].clrText, RGB(bk + 1, 254 - bk, bk * 2 + 2)) << k;
    LOGBRUSH lb{};
    // The brush is a separate GDI object that does not follow clrBk, so its colour is read back on
    // its own.
    ASSERT_TRUE(globalData.m_ctrlColors[k].brBk.GetLogBrush(&lb)) << k;
    EXPECT_EQ(lb.lbColor, RGB(bk, 255 - bk, bk * 2)) << k;
  }
  EXPECT_EQ(taken, 2) << "scroll bars and tab menus";
  if (!pub->GetColorProperty(59)) {
    EXPECT_EQ(globalData.m_ctrlColors[0].clrBk, dialogBk);
    EXPECT_EQ(globalData.m_ctrlColors[0].clrText, dialogText);
  }
  for (short id = 59; id <= 74; ++id)
    if (ColorProperty* c = pub->GetColorProperty(id)) c->m_lColor = kept[id - 59];
  // Applying once more after the settings are put back takes the test colours out of globalData
  // too, brushes included.
  ApplyControlColors();
}

}  // namespace
