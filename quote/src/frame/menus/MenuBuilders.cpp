// The builders read each settings file once per run: a menu of many entries opens without
// rereading the file per entry.
#include "frame/menus/MenuBuilders.h"

#include <KqBaseMainFrame.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <PublicData.h>
#include <WriteReadStandardConfig.h>
#include <ZetMenu.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "frame/info/InfoItems.h"
#include "settings/ExternalPrograms.h"
#include "settings/TemplateFile.h"

namespace kr::quote::menus {

namespace {

// Fills placeholder items of a menu while it opens, from sectioned settings files, template names
// and the external program list. The information builders turn a file into ordered sections,
// follow the parts of a section's name down the menu tree, make pop-ups that are absent and append
// the keys with consecutive ids, recorded for the command that runs later. These changes happen
// inside MFC's update walk over the same menu, so the index and maximum in CCmdUI have to be moved
// along with the items added and removed.
constexpr char kSeparatorKey[] = "菜单分割条";
constexpr char kMainMenuPrefix[] = "添加主菜单";
constexpr char kSystemPrefix[] = "_系统信息_";
constexpr char kHolderSection[] = "添加资料子菜单";

// The keys are a list rather than a map, so file order and repeated keys reach the menu.
struct IniSection {
  CString name;
  std::vector<std::pair<CString, CString>> keys;
};

// The sections that hold keys, in the order each first appears, with their keys in order.
std::vector<IniSection> ReadSections(const CString& path) {
  std::vector<IniSection> out;
  for (info::IniEntry& e : info::ReadIniEntries(path)) {
    // A section's keys mostly follow one another: the last section is tried first.
    IniSection* s = !out.empty() && out.back().name == e.section ? &out.back() : nullptr;
    // A section opened again later joins its first appearance, even in other letter case: [A] x,
    // [B] y, [a] z gives A with x and z, then B with y.
    for (size_t i = 0; !s && i < out.size(); ++i)
      if (out[i].name.CompareNoCase(e.section) == 0) s = &out[i];
    if (!s) {
      out.push_back({e.section, {}});
      s = &out.back();
    }
    s->keys.emplace_back(std::move(e.key), std::move(e.value));
  }
  return out;
}

// Also true for a file whose sections hold no keys, which ReadSections returns as empty.
bool HasAnySection(const CString& path) {
  CStringArray names;
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, names, path);
  return names.GetSize() > 0;
}

bool StartsWith(CString text, const char* prefix, bool trimLeft) {
  if (trimLeft) text.TrimLeft();
  return text.Left((int)strlen(prefix)) == prefix;
}

// The trimmed text equals text (case ignored) or holds it. The plain search and the lengths
// come first: most items of a long menu fail both without being folded to lower case.
bool TextMatches(const char* item, const CString& text) {
  const char* end = item + std::strlen(item);
  while (*item && std::strchr(" \t\r\n", *item)) ++item;
  while (end > item && std::strchr(" \t\r\n", end[-1])) --end;
  // An item without text, such as a separator, never matches.
  if (end == item) return false;
  const std::string_view trimmed(item, (size_t)(end - item));
  // The bytes may match across two double-byte characters: a match is confirmed by character.
  if (trimmed.find((LPCSTR)text) != std::string_view::npos && CString(item, (int)trimmed.size()).Find(text) >= 0)
    return true;
  // Only full equality ignores case: "file" finds "FILE" but not "Open File", which "File" does
  // find.
  return trimmed.size() == (size_t)text.GetLength() && CString(item, (int)trimmed.size()).CompareNoCase(text) == 0;
}

// The walk of FindMenuItemByText on handles: one look at each item for its text and pop-up.
HMENU FindItem(HMENU menu, const CString& text, bool descend, int* pPos) {
  const int n = ::GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    char buf[512];
    // GetMenuItemInfo overwrites cch with the text's length, so the structure is set up anew for
    // each item; a kept one would cut later texts short.
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_STRING | MIIM_SUBMENU;
    mii.dwTypeData = buf;
    mii.cch = sizeof buf;
    // An item that yields no text must read as empty, not as whatever the buffer held.
    buf[0] = '\0';
    if (!::GetMenuItemInfoA(menu, (UINT)i, TRUE, &mii)) continue;
    if (TextMatches(buf, text)) {
      if (pPos) *pPos = i;
      return menu;
    }
    // Depth first: an item's pop-up is searched before its next sibling. The position belongs to
    // the menu returned, not to the one the search began in.
    if (descend && mii.hSubMenu)
      if (HMENU found = FindItem(mii.hSubMenu, text, true, pPos)) return found;
  }
  return nullptr;
}

// The keys of a section appended to target: separators, and items with consecutive ids
// whose records tell the information commands what each runs.
void AppendKeys(CMenu* target, const IniSection& s, UINT& nextId, CCmdUI* pCmdUI) {
  // Only items put into the menu being opened move the walk's index. Separators count there but
  // take no id: a, separator, b from id 100 use 100 and 101 and move the index by 3.
  const bool direct = target->GetSafeHmenu() == pCmdUI->m_pMenu->GetSafeHmenu();
  for (const auto& [key, value] : s.keys) {
    if (key == kSeparatorKey) {
      target->AppendMenu(MF_SEPARATOR);
    } else {
      target->AppendMenu(MF_STRING, nextId, key);
      // A pop-up reached through CMenu::FromHandle can be a plain CMenu, where the cast gives
      // null; the record below is made either way.
      if (auto* z = dynamic_cast<CZetMenu*>(target); z && !value.IsEmpty()) z->SetMenuData(nextId, {s.name, key, value});
      info::RecordInfoMenuItem(nextId, s.name, key, value);
      ++nextId;
    }
    if (direct) ++pCmdUI->m_nIndex;
  }
}

// A new empty pop-up; the caller hands its handle to a parent menu.
HMENU NewPopup() {
  CZetMenu popup;
  popup.CreatePopupMenu();
  // Without Detach the local object would destroy the pop-up on return.
  return popup.Detach();
}

// Handles are compared because MFC may wrap one menu in different objects.
bool Same(CMenu* a, CMenu* b) { return a && b && a->GetSafeHmenu() == b->GetSafeHmenu(); }

}  // namespace

// Returned by reference, so that assigning to it replaces the login check.
std::function<int(long)>& LoginTypeQuery() {
  static std::function<int(long)> query = [](long type) { return CKqBaseMainFrame::IsUserLoginType(type); };
  return query;
}

CMenu* FindMenuItemByText(CMenu* pMenu, const CString& text, bool descend, int* pPos) {
  if (!pMenu || !pMenu->GetSafeHmenu() || text.IsEmpty()) return nullptr;
  const HMENU found = FindItem(pMenu->GetSafeHmenu(), text, descend, pPos);
  if (!found) return nullptr;
  // The caller's own object is returned for the top menu, which keeps its class. A FromHandle
  // object may be temporary: use it at once and do not store it.
  return found == pMenu->GetSafeHmenu() ? pMenu : CMenu::FromHandle(found);
}

void BuildMainMenuEntries(CCmdUI* pCmdUI) {
  CMenu* menu = pCmdUI ? pCmdUI->m_pMenu : nullptr;
  if (!menu) return;
  std::vector<IniSection> sections;
  for (IniSection& s : ReadSections(info::InfoTreePath()))
    if (StartsWith(s.name, kMainMenuPrefix, true)) sections.push_back(std::move(s));
  if (sections.empty()) return;
  menu->DeleteMenu(kMainMenuEntries, MF_BYCOMMAND);
  // Steps back over the deleted placeholder; the additions below move the index forward again.
  --pCmdUI->m_nIndex;
  UINT nextId = kMainMenuEntries + 1;
  for (const IniSection& s : sections) {
    CStringArray parts;
    CKqTools::AnalyzeStr(s.name, "-", parts);
    CMenu* reached = menu;
    CString missing;
    // Part 0 is the prefix that selected the section, so the path starts at 1. A name with no
    // further part puts its keys straight into the opened menu.
    for (INT_PTR i = 1; i < parts.GetSize(); ++i) {
      int pos = -1;
      CMenu* holder = FindMenuItemByText(reached, parts[i], false, &pos);
      CMenu* sub = holder ? holder->GetSubMenu(pos) : nullptr;
      if (!sub) {
        missing = parts[i];
        break;
      }
      reached = sub;
    }
    if (missing.IsEmpty()) {
      AppendKeys(reached, s, nextId, pCmdUI);
      continue;
    }
    const HMENU popup = NewPopup();
    AppendKeys(CMenu::FromHandle(popup), s, nextId, pCmdUI);
    reached->InsertMenu(0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)popup, missing);
    // The insertion at the top pushes the items of the opened menu down by one, the current one
    // included.
    if (Same(reached, menu)) ++pCmdUI->m_nIndex;
  }
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
}

void BuildInfoEntries(CCmdUI* pCmdUI) {
  CMenu* menu = pCmdUI ? pCmdUI->m_pMenu : nullptr;
  if (!menu) return;
  const CString path = info::InfoTreePath();
  const std::vector<IniSection> sections = ReadSections(path);
  menu->DeleteMenu(kInfoEntries, MF_BYCOMMAND);
  // With the placeholder gone, the index is the position of what followed it; a larger count means
  // items still stand there.
  if ((int)menu->GetMenuItemCount() > (int)pCmdUI->m_nIndex) CKqTools::DelMenuUIItem(menu, (int)pCmdUI->m_nIndex);
  UINT nextId = kInfoEntries + 1;
  // The second read happens only when no section holds a key; the separator is added for keyless
  // sections too.
  if (!sections.empty() || HasAnySection(path)) {
    menu->AppendMenu(MF_SEPARATOR);
    ++pCmdUI->m_nIndex;
  }
  for (const IniSection& s : sections) {
    if (StartsWith(s.name, kMainMenuPrefix, false) || StartsWith(s.name, kSystemPrefix, false)) continue;
    CMenu* target = menu;
    // The keys of this section go straight into the opened menu, without a pop-up.
    if (s.name.CompareNoCase(kHolderSection) != 0) {
      CStringArray parts;
      CKqTools::AnalyzeStr(s.name, "-", parts);
      for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        int pos = -1;
        // Unlike the main menu's path, a part may be found at any depth below the menu reached so
        // far.
        CMenu* holder = FindMenuItemByText(target, parts[i], true, &pos);
        if (CMenu* sub = holder ? holder->GetSubMenu(pos) : nullptr) {
          target = sub;
          continue;
        }
        const HMENU popup = NewPopup();
        // An item with this text exists but opens no pop-up: a new one of the same name is put in
        // beside it.
        if (holder) {
          const bool direct = Same(target, menu);
          target->InsertMenu(direct ? pCmdUI->m_nIndex : 0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)popup, parts[i]);
          if (direct) ++pCmdUI->m_nIndex;
        } else {
          target->AppendMenu(MF_POPUP, (UINT_PTR)popup, parts[i]);
        }
        target = CMenu::FromHandle(popup);
      }
    }
    AppendKeys(target, s, nextId, pCmdUI);
  }
  // The index has been one past the last item since the placeholder went. From a last placeholder
  // at 3, a separator and two direct keys bring it to 6; stepping back gives 5, the last of six
  // items.
  --pCmdUI->m_nIndex;
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
}

void BuildServiceList(CCmdUI* pCmdUI) {
  CMenu* menu = pCmdUI ? pCmdUI->m_pMenu : nullptr;
  if (!menu) return;
  if (LoginTypeQuery()(7) <= 0) {
    // Asked again at every opening: the item keeps the placeholder's id.
    menu->DeleteMenu(kServiceList, MF_BYCOMMAND);
    menu->InsertMenu(0, MF_BYPOSITION | MF_STRING, kServiceList, "请登陆!用户功能限制");
    // One item left and one came in, so the index stays.
    pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
    return;
  }
  std::vector<IniSection> sections = ReadSections(CKqFilePath::GetPath(4) + "ServiceTree.ini");
  menu->DeleteMenu(kServiceList, MF_BYCOMMAND);
  UINT nextId = kServiceList + 1;
  for (size_t i = 0; i < sections.size(); ++i) {
    const IniSection& s = sections[i];
    // Skipped only as the first section that holds keys; a later one of this name is listed.
    if (i == 0 && s.name == "Title") continue;
    // Several keys make a pop-up named after the section; a single key stands in the menu itself,
    // without the section's name. Ids run on across both forms.
    if (s.keys.size() > 1) {
      const HMENU popup = NewPopup();
      CMenu* sub = CMenu::FromHandle(popup);
      for (const auto& key : s.keys) {
        sub->AppendMenu(MF_STRING, nextId, key.first);
        sub->EnableMenuItem(nextId++, MF_BYCOMMAND | MF_GRAYED);
      }
      menu->AppendMenu(MF_POPUP, (UINT_PTR)popup, s.name);
    } else if (s.keys.size() == 1) {
      menu->AppendMenu(MF_STRING, nextId, s.keys[0].first);
      menu->EnableMenuItem(nextId++, MF_BYCOMMAND | MF_GRAYED);
    }
  }
  --pCmdUI->m_nIndex;
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
}

void BuildExternalPrograms(CCmdUI* pCmdUI) {
  CMenu* menu = pCmdUI ? pCmdUI->m_pMenu : nullptr;
  if (!menu) return;
  // Items of an earlier opening go first, so that the list does not grow each time.
  for (UINT id = kExternalPrograms; id < kExternalPrograms + 10; ++id) menu->DeleteMenu(id, MF_BYCOMMAND);
  const int n = AppendExternalPrograms(menu);
  if (n == 0) {
    // The separator before the list goes with it.
    const int count = menu->GetMenuItemCount();
    if (count > 0) menu->DeleteMenu((UINT)(count - 1), MF_BYPOSITION);
    // Two items left: with the separator at 4 and the placeholder at 5, the index becomes 3 and
    // the walk goes on at 4.
    pCmdUI->m_nIndex -= 2;
  } else {
    // The first program takes the placeholder's position: at 5, three programs end at 7.
    pCmdUI->m_nIndex += (UINT)(n - 1);
  }
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
}

void TrimWindowMenu(CCmdUI* pCmdUI) {
  CMenu* menu = pCmdUI ? pCmdUI->m_pMenu : nullptr;
  if (!menu) return;
  menu->DeleteMenu(0, MF_BYPOSITION);
  // The former second item has moved to 0, so the first two items go.
  menu->DeleteMenu(0, MF_BYPOSITION);
}

void FillStyleMenu(CCmdUI* pCmdUI, UINT nID) {
  CMenu* menu = pCmdUI ? pCmdUI->m_pMenu : nullptr;
  if (!menu) return;
  if ((int)menu->GetMenuItemCount() > (int)pCmdUI->m_nIndex) CKqTools::DelMenuUIItem(menu, (int)pCmdUI->m_nIndex);
  CString colour, font, key;
  if (CPublicData* pub = GetZetPublicData()) pub->GetColorAndKeyTemp(colour, font, key);
  CStringArray names;
  if (nID == kFontList) {
    GetTemplateNames(names, 2);
    for (INT_PTR i = 0; i < names.GetSize() && i < 10; ++i) {
      const UINT id = 28883 + (UINT)i;
      menu->AppendMenu(MF_STRING | (names[i].CompareNoCase(font) == 0 ? MF_CHECKED : 0), id, names[i]);
    }
  } else if (nID == kColourList) {
    GetTemplateNames(names, 1);
    // The first scheme is left out, and a list of one adds nothing. The id keeps the place in the
    // template list: entry 1 gets kColourList + 1, and 9 is the last.
    if (names.GetSize() >= 2)
      for (INT_PTR i = 1; i < names.GetSize() && i <= 9; ++i) {
        const UINT id = kColourList + (UINT)i;
        menu->AppendMenu(MF_STRING | (names[i].CompareNoCase(colour) == 0 ? MF_CHECKED : 0), id, names[i]);
      }
  }
  // Pointing at the last item ends the walk after this call; in an empty menu the index wraps and
  // the next step makes it 0, equal to the maximum.
  pCmdUI->m_nIndex = menu->GetMenuItemCount() - 1;
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
}

}  // namespace kr::quote::menus
