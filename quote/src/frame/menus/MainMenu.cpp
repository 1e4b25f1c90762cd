#include "frame/menus/MainMenu.h"

#include <MenucaseManager.h>
#include <PublicData.h>
#include <UIConfigKeys.h>
#include <ZetMenu.h>

#include <vector>

#include "dui/hosts/PzDuiCaptionBar.h"
#include "frame/MainFrame.h"
#include "frame/services/FrameUtilities.h"
#include "frame/services/MarketMenus.h"
#include "frame/services/ShellServices.h"
#include "frame/status/KqStatusWnd.h"
#include "settings/TemplateFile.h"

namespace kr::quote {

namespace {

constexpr DWORD kSectionLimit = 10240;
constexpr UINT kStyleHolder = 40612;
constexpr UINT kFirstStyle = 40613;
constexpr UINT kColourHolder = 28872;

CString PopupText(CMenu* menu, int pos) {
  CString text;
  if (auto* z = dynamic_cast<CZetMenu*>(menu))
    z->GetMenuText((UINT)pos, text, MF_BYPOSITION);
  else
    menu->GetMenuString((UINT)pos, text, MF_BYPOSITION);
  return text;
}

// The markets of [ReportMenu]; false when the section lists none the code table knows.
bool FillMarketPopup(CMenu& popup) {
  CStringArray keys, values;
  const int n = ReadIniSectionPairs(keys, values, "ReportMenu", UIConfigFile());
  if (n == 0) return false;
  // Separators stand between the markets listed: an unknown market takes its own with it.
  bool first = true;
  for (int i = 0; i < n; ++i) {
    const UINT id = FindMarketIndex((unsigned short)strtoul(values[i].Trim(), nullptr, 16));
    if (id == 0) continue;
    if (!first) popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, id, keys[i]);
    first = false;
  }
  return !first;
}

void FillWindowPopup(CMenu* window, CMenu*& styles, CMenu*& colours) {
  styles = colours = nullptr;
  for (int i = 0; i < (int)window->GetMenuItemCount(); ++i) {
    CMenu* sub = window->GetSubMenu(i);
    if (!sub) continue;
    const CString caption = PopupText(window, i);
    if (caption == "界面风格") styles = sub;
    else if (caption == "背景选择") colours = sub;
  }
  CPublicData* pub = GetZetPublicData();
  if (styles && pub) {
    const CString current = pub->GetStyleName();
    const CStringArray* names = pub->GetAllSytleNames();
    for (INT_PTR i = 0; names && i < names->GetSize(); ++i) {
      CString text;
      text.Format("%d.%s", (int)i + 1, (LPCSTR)(*names)[i]);
      styles->AppendMenu(MF_STRING | ((*names)[i].CompareNoCase(current) == 0 ? MF_CHECKED : 0),
                         kFirstStyle + (UINT)i, text);
    }
    styles->DeleteMenu(kStyleHolder, MF_BYCOMMAND);
  }
  if (colours) {
    colours->DeleteMenu(kColourHolder, MF_BYCOMMAND);
    CString colour, font, key;
    if (pub) pub->GetColorAndKeyTemp(colour, font, key);
    CStringArray names;
    GetTemplateNames(names, 1);
    for (INT_PTR i = 0; i < names.GetSize() && i < 10; ++i)
      colours->AppendMenu(MF_STRING | (names[i].CompareNoCase(colour) == 0 ? MF_CHECKED : 0),
                          kColourHolder + (UINT)i, names[i]);
  }
}

// The copier keeps no check marks: the current style and colour scheme get theirs again.
void CheckCurrent(CMenu& global) {
  CPublicData* pub = GetZetPublicData();
  if (!pub) return;
  const CStringArray* styles = pub->GetAllSytleNames();
  const CString style = pub->GetStyleName();
  for (INT_PTR i = 0; styles && i < styles->GetSize(); ++i)
    if ((*styles)[i].CompareNoCase(style) == 0) global.CheckMenuItem(kFirstStyle + (UINT)i, MF_BYCOMMAND | MF_CHECKED);
  CString colour, font, key;
  pub->GetColorAndKeyTemp(colour, font, key);
  CStringArray names;
  GetTemplateNames(names, 1);
  for (INT_PTR i = 0; i < names.GetSize() && i < 10; ++i)
    if (names[i].CompareNoCase(colour) == 0) global.CheckMenuItem(kColourHolder + (UINT)i, MF_BYCOMMAND | MF_CHECKED);
}

}  // namespace

CMenu& GlobalMainMenu() {
  static CMenu menu;
  return menu;
}

int ReadIniSectionPairs(CStringArray& keys, CStringArray& values, LPCSTR section, LPCSTR path) {
  keys.RemoveAll();
  values.RemoveAll();
  if (!path || !*path) return 0;
  // Read whole, so that a line the limit cuts is known as cut.
  std::vector<char> buf(kSectionLimit * 2);
  DWORD n = 0;
  for (;;) {
    n = ::GetPrivateProfileSectionA(section, buf.data(), (DWORD)buf.size(), path);
    if (n < buf.size() - 2) break;
    buf.resize(buf.size() * 2);
  }
  for (DWORD at = 0; at < n && buf[at];) {
    const DWORD len = (DWORD)strlen(buf.data() + at);
    if (at + len + 1 > kSectionLimit) break;
    CString line(buf.data() + at, (int)len);
    const int eq = line.Find('=');
    keys.Add(eq < 0 ? line : line.Left(eq));
    values.Add(eq < 0 ? CString() : line.Mid(eq + 1));
    at += len + 1;
  }
  return (int)keys.GetSize();
}

int RemoveMenuItemByText(const CString& text, int popupIndex, CMenu* menu) {
  if (!menu) menu = &GlobalMainMenu();
  if (!menu->GetSafeHmenu()) return 0;
  CMenu* popup = menu->GetSubMenu(popupIndex);
  if (!popup) return 0;
  CString wanted = text;
  wanted.Trim();
  for (int i = 0; i < (int)popup->GetMenuItemCount(); ++i) {
    CString item = PopupText(popup, i);
    item.Trim();
    if (item.CompareNoCase(wanted) == 0) {
      popup->DeleteMenu((UINT)i, MF_BYPOSITION);
      return 1;
    }
  }
  return 0;
}

namespace {
// The menu library's variant the global menu was last made from.
int g_builtMenuId = 0;
int Rebuild(int market);
}  // namespace

int RebuildMainMenu() { return Rebuild(ResolveMarketType(-1)); }

int FollowPageMarket(int marketType) {
  const int market = MarketClassOf((unsigned short)marketType);
  const int menuId = MenuIdForMarket(CMainFrame::kMenuBase, market);
  if (menuId <= 0 || menuId == g_builtMenuId) return 0;
  return Rebuild(market);
}

namespace {

int Rebuild(int market) {
  FrameCaptionBar().RefreshCaption(0, 0);
  const int menuId = MenuIdForMarket(CMainFrame::kMenuBase, market);
  if (menuId <= 0) return 0;

  // The market's own variant: the futures bar alone carries the arbitrage analysis, and the
  // words for the instrument follow the market.
  CZetMenu temp;
  if (!temp.LoadMenu((UINT)menuId)) return 0;
  // A configured report list stands in for the resource's market pop-up; without one the
  // resource's own stays: its market lists, block dialogs and composite rankings are what
  // a trader reaches the markets by, and their placeholders are filled as it opens.
  CZetMenu markets;
  markets.CreatePopupMenu();
  if (FillMarketPopup(markets)) {
    temp.DeleteMenu(0, MF_BYPOSITION);
    temp.InsertMenu(0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)markets.Detach(), "市场选择");
  } else {
    markets.DestroyMenu();
  }
  if (UIConfigInt(UIKey::EnvConnSet) == 0) RemoveMenuItemByText("通讯设置...", 3, &temp);
  for (int i = 0; i < (int)temp.GetMenuItemCount(); ++i) {
    if (PopupText(&temp, i).CompareNoCase("窗口页面(&W)") != 0) continue;
    if (CMenu* window = temp.GetSubMenu(i)) {
      CMenu *styles, *colours;
      FillWindowPopup(window, styles, colours);
    }
    break;
  }

  CMenu& global = GlobalMainMenu();
  if (global.GetSafeHmenu()) global.DestroyMenu();
  global.CreateMenu();
  CArray<CMenu*, CMenu*> made;
  CopyMenuItems(made, &global, &temp, -1, 1);
  for (INT_PTR i = 0; i < made.GetSize(); ++i) delete made[i];
  temp.DestroyMenu();
  CheckCurrent(global);
  g_builtMenuId = menuId;

  // The caption window does not ask for the menu yet: the menu bar shows a copy of it (the
  // bar takes the maximised page's system menu in, the global menu keeps its pop-ups' places).
  if (CMainFrame* main = GetMainFrame(); main && ::IsWindow(main->GetSafeHwnd())) {
    CMenu& bar = MenuBarCopy();
    const HMENU old = bar.Detach();
    bar.CreateMenu();
    CArray<CMenu*, CMenu*> copied;
    CopyMenuItems(copied, &bar, &global, -1, 1);
    for (INT_PTR i = 0; i < copied.GetSize(); ++i) delete copied[i];
    CheckCurrent(bar);
    main->m_hMenuDefault = bar.GetSafeHmenu();
    if (main->m_hWndMDIClient) {
      CMenu* windowMenu = main->GetWindowMenuPopup(bar.GetSafeHmenu());
      ::SendMessageA(main->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)bar.GetSafeHmenu(),
                     (LPARAM)(windowMenu ? windowMenu->GetSafeHmenu() : nullptr));
    } else {
      ::SetMenu(main->GetSafeHwnd(), bar.GetSafeHmenu());
    }
    main->DrawMenuBar();
    if (old) ::DestroyMenu(old);
  }
  return 1;
}

}  // namespace

CMenu& MenuBarCopy() {
  static CMenu menu;
  return menu;
}

}  // namespace kr::quote
