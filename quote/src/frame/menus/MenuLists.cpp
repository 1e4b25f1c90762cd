// The lists built into the menus at display time.
#include "frame/menus/MenuLists.h"

#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <PublicData.h>
#include <StockManager.h>
#include <ZetMenu.h>

#include <algorithm>
#include <vector>

#include "frame/KqChildFrame.h"
#include "frame/menus/StockPopupMenu.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"
#include "pages/tables/TableHostMenus.h"

namespace kr::quote {
namespace {

// Tests the hex digits of the type code: the top digit must be 1, the second non-zero and the last
// 0 or 14. So 0x1100 and 0x110E pass, while 0x1101 (last digit 1), 0x1000 (second digit 0) and
// 0x2100 (top digit 2) fail.
bool IsIndexType(short type) {
  return (type & 0xF000) == 0x1000 && (type & 0x0F00) && ((type & 0xF) == 0 || (type & 0xF) == 14);
}

// The length is capped at 20, so a name without a terminator in its field is not read past it.
// Trimming turns a blank name into an empty one, which the fill loops skip.
CString ClassName(const BourseInfo* market, int i) {
  CString name(market->m_typeNames[i], (int)strnlen(market->m_typeNames[i], 20));
  name.Trim();
  return name;
}

// CMenu's InsertMenu is not virtual, so a call through the base pointer would bypass CZetMenu's
// own version. The cast picks that version when the menu is one.
BOOL Insert(CMenu* menu, UINT position, UINT flags, UINT id, LPCTSTR text) {
  if (auto* zet = dynamic_cast<CZetMenu*>(menu)) return zet->InsertMenu(position, flags, id, text, -1);
  return menu->InsertMenu(position, flags, id, text);
}

BOOL Append(CMenu* menu, UINT flags, UINT id, LPCTSTR text) {
  if (auto* zet = dynamic_cast<CZetMenu*>(menu)) return zet->AppendMenu(flags, id, text, -1);
  return menu->AppendMenu(flags, id, text);
}

// Loops over a market's classes run to this count, so a reported count above kMaxStockTypes cannot
// lead past the arrays.
int ClassCount(const BourseInfo* m) { return m->m_typeCount < kMaxStockTypes ? m->m_typeCount : kMaxStockTypes; }

// Leaves the update walk on the last item, so that its next step ends it: with 5 items the limit
// is 5 and the index 4. In an empty menu the unsigned index wraps below 0 and the walk's increment
// brings it back to 0, which equals the limit.
void EndAtLast(CCmdUI* ui) {
  ui->m_nIndexMax = (UINT)ui->m_pMenu->GetMenuItemCount();
  ui->m_nIndex = ui->m_nIndexMax - 1;
}

// Deleting by command id simply fails for an id the menu does not hold, so count may exceed the
// number of items present.
void DeleteFromId(CMenu* menu, UINT first, int count) {
  for (int i = 0; i < count; ++i) menu->DeleteMenu(first + i, MF_BYCOMMAND);
}

}  // namespace

void FillShSzRankMenu(CCmdUI* ui) {
  // With m_pSubMenu set, m_pMenu is the parent menu, and the clearing below would wipe that one
  // instead of the list.
  if (!ui || !ui->m_pMenu || ui->m_pSubMenu) return;
  CMenu* menu = ui->m_pMenu;
  while (menu->GetMenuItemCount() > 0) menu->DeleteMenu(0, MF_BYPOSITION);
  const BourseInfo* sh = CStockManager::GetBourseInfo(0x1100);
  const BourseInfo* sz = CStockManager::GetBourseInfo(0x1200);
  // When a market is missing or neither has a class, the menu stays empty and EndAtLast still
  // leaves a valid end for the walk.
  if (sh && sz && ClassCount(sh) + ClassCount(sz) > 0) {
    int added = 0;
    for (int pass = 0; pass < 2; ++pass) {
      const BourseInfo* market = pass == 0 ? sh : sz;
      int fromMarket = 0;
      for (int i = 0; i < ClassCount(market); ++i) {
        const StockType& cls = market->m_types[i];
        CString name = ClassName(market, i);
        if (name.IsEmpty() || cls.m_total < 1 || IsIndexType(cls.m_typeCode)) continue;
        // Types with bit 0x40 are dropped for the first market only: 0x1141 would be skipped in
        // pass 0, while 0x1241 is kept in pass 1.
        if (pass == 0 && (cls.m_typeCode & 0x40)) continue;
        // The offset 501 is the one BuildStockTypeMenu adds too, so the same type gets the same id
        // in both menus.
        Append(menu, MF_STRING, (UINT)(StockTypeCommand(cls.m_typeCode) + 501), name);
        ++fromMarket;
      }
      // Depends on what was really added, so a first market whose classes were all skipped leaves
      // no separator at the top.
      if (pass == 0 && fromMarket) Append(menu, MF_SEPARATOR, 0, nullptr);
      added += fromMarket;
    }
    if (!added) Append(menu, MF_STRING, 0, "无");
  }
  EndAtLast(ui);
}

void FillHkRankMenu(CCmdUI* ui) {
  if (!ui || !ui->m_pMenu || ui->m_pSubMenu) return;
  CMenu* menu = ui->m_pMenu;
  while (menu->GetMenuItemCount() > 0) menu->DeleteMenu(0, MF_BYPOSITION);
  const BourseInfo* first = CStockManager::GetBourseInfo(0x2100);
  const BourseInfo* second = CStockManager::GetBourseInfo(0x2200);
  if (first && second && ClassCount(first) + ClassCount(second) > 0) {
    // Counts separators as well as items, so each insertion lands behind the one before it in the
    // emptied menu.
    UINT position = 0;
    for (int pass = 0; pass < 2; ++pass) {
      const BourseInfo* market = pass == 0 ? first : second;
      for (int i = 0; i < ClassCount(market); ++i) {
        const StockType& cls = market->m_types[i];
        CString name = ClassName(market, i);
        if (name.IsEmpty() || cls.m_total < 1) continue;
        // The index test applies to the first market alone; the second market's classes need just
        // a name and stocks.
        if (pass == 0 && IsIndexType(cls.m_typeCode)) continue;
        Insert(menu, position++, MF_BYPOSITION | MF_STRING, (UINT)(StockTypeCommand(cls.m_typeCode) + 501), name);
      }
      if (pass == 0 && ClassCount(market) > 0) Insert(menu, position++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    }
  }
  EndAtLast(ui);
}

void FillRankItemMenu(CCmdUI* ui, CWnd* frame) {
  // The pop-up's own item in the menu above it names the placeholder too: that menu is not
  // the list's.
  if (!ui || !ui->m_pMenu || ui->m_pSubMenu) return;
  // The configured rankings go in ahead of the placeholder, which the pop-up holds alone:
  // what stands before it is the last opening's fill, separator and all.
  CMenu* menu = ui->m_pMenu;
  // Deletes from the top until the placeholder comes first, moving the index down with it. With
  // three old entries ahead of it the index goes from 3 to 0. The count test keeps the last item
  // from being deleted.
  while (ui->m_nIndex > 0 && menu->GetMenuItemCount() > 1 && menu->GetMenuItemID(0) != ui->m_nID) {
    menu->DeleteMenu(0, MF_BYPOSITION);
    --ui->m_nIndex;
  }
  RankingMenuContext context;
  context.pSubMenu = menu;
  context.nFirstCommand = ui->m_nID;
  context.nInsertPos = (int)ui->m_nIndex;
  if (!BuildRankingMenu(0, 0, frame, &context, 0)) return;
  ui->m_nIndexMax = (UINT)context.nItemCount;
  // The placeholder has moved behind the new entries, so it is found again by its id and the walk
  // goes on from there.
  for (int i = 0; i < context.nItemCount; ++i)
    if (menu->GetMenuItemID(i) == ui->m_nID) ui->m_nIndex = (UINT)i;
}

void FillFuturesClassMenu(CCmdUI* ui) {
  if (!ui || !ui->m_pMenu) return;
  CMenu* menu = ui->m_pMenu;
  const BourseInfo* futures = CStockManager::GetBourseInfo(0x4000);
  if (!futures) return;
  std::vector<CString> special;
  {
    CString file = CKqFilePath::GetPath(0) + "UsrDefblock.def";
    std::vector<char> buf(32768);
    // A null key name makes the call return the section's key names, each ended by a zero and the
    // list by an empty string. The loop stops at that empty string or at the returned length.
    DWORD n = ::GetPrivateProfileStringA("@期货特别分类@", nullptr, "", buf.data(), (DWORD)buf.size(), file);
    for (const char* p = buf.data(); p < buf.data() + n && *p; p += strlen(p) + 1) special.emplace_back(p);
  }
  int classes = ClassCount(futures);
  int specialCount = (int)special.size();
  if (specialCount > menu->GetMenuItemCount()) specialCount = menu->GetMenuItemCount();
  // The placeholder goes too when there is nothing to replace it with.
  DeleteFromId(menu, ui->m_nID, std::max(1, specialCount + classes));
  UINT position = 0;
  // Without classes a single line with id 0 tells the user so, and the special entries are not
  // added either.
  if (classes == 0) {
    Insert(menu, 0, MF_BYPOSITION | MF_STRING, 0, "服务端不支持期货数据源");
    EndAtLast(ui);
    return;
  }
  bool any = false;
  // Class 0 is left out here because it gets its own place below, between separators and with the
  // fixed id 26591.
  for (int i = 1; i < classes; ++i) {
    CString name = ClassName(futures, i);
    if (name.IsEmpty()) continue;
    Insert(menu, position++, MF_BYPOSITION | MF_STRING, (UINT)StockTypeCommand(futures->m_types[i].m_typeCode), name);
    any = true;
  }
  if (any) Insert(menu, position++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  Insert(menu, position++, MF_BYPOSITION | MF_STRING, 26591, ClassName(futures, 0));
  if (any) Insert(menu, position++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  // Ids go on from 26591 plus the full class count, whether or not a class was skipped for an
  // empty name. With 3 classes the first two special entries get 26594 and 26595.
  for (size_t i = 0; i < special.size(); ++i)
    Insert(menu, position++, MF_BYPOSITION | MF_STRING, (UINT)(26591 + classes + (int)i), special[i]);
  if (!special.empty()) Insert(menu, position++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  EndAtLast(ui);
}

// Keeps the first three items and rebuilds what follows them from the market classes, one
// BuildStockPopupMenu call after another.
void FillMarketGroupMenu(CCmdUI* ui) {
  if (!ui || !ui->m_pMenu) return;
  CMenu* menu = ui->m_pMenu;
  while (menu->GetMenuItemCount() > 3) menu->DeleteMenu(3, MF_BYPOSITION);
  int added = BuildStockPopupMenu(menu, 0x1000, FALSE, FALSE, FALSE);
  int last = BuildStockPopupMenu(menu, 0x2000, FALSE, FALSE, added > 0);
  added += last;
  // The leading separator depends on what 0x2000 alone added, which is why that count is kept in
  // last as well as in the sum.
  int futures = BuildStockPopupMenu(menu, 0x4000, FALSE, FALSE, last > 0);
  added += futures;
  added += BuildStockPopupMenu(menu, 0x5000, FALSE, FALSE, futures == 0);
  added += BuildStockPopupMenu(menu, (short)0x8000, FALSE, FALSE, FALSE);
  // Moves the index to the last entry added. With the placeholder at position 3 and 7 entries in
  // its place, they fill 3 to 9, the index becomes 9 and the limit 10.
  ui->m_nIndex += (UINT)(added - 1);
  ui->m_nIndexMax = (UINT)menu->GetMenuItemCount();
}

void GetLiveOpenPages(CArray<CKqChildFrame*, CKqChildFrame*>& frames) {
  // The numbers of the window list stay with their pages: window order changes with every
  // activation, so a page keeps the place it got when a walk first saw it. Pages new to a
  // walk follow the older ones, the lowest in window order (the longest inactive) first.
  struct Seen {
    HWND hwnd;
    CKqChildFrame* frame;
  };
  // Lives as long as the program and is shared by all calls, without a lock. The frame pointers in
  // it are not owned.
  static std::vector<Seen> order;
  frames.RemoveAll();
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!main || !::IsWindow(main->m_hWndMDIClient)) return;
  std::vector<Seen> live;
  // FromHandlePermanent looks a window up without creating a temporary object, and the cast drops
  // child windows that are not page frames.
  for (HWND h = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (auto* frame = dynamic_cast<CKqChildFrame*>(CWnd::FromHandlePermanent(h)))
      if (::IsWindow(frame->GetSafeHwnd())) live.push_back({h, frame});
  // Handle and pointer must both match, since either can be reused for a new page after an old one
  // has closed.
  auto same = [](const Seen& a, const Seen& b) { return a.hwnd == b.hwnd && a.frame == b.frame; };
  // Must come before the list is handed out: it removes closed pages, whose frame pointers no
  // longer hold.
  std::erase_if(order, [&](const Seen& s) {
    return std::none_of(live.begin(), live.end(), [&](const Seen& l) { return same(l, s); });
  });
  // The sibling walk starts at the top window, so going backwards adds the lowest first. Pages
  // seen as C, B, A are stored as A, B, C; after A is activated the stored order stays the same,
  // and a new page D goes last.
  for (auto it = live.rbegin(); it != live.rend(); ++it)
    if (std::none_of(order.begin(), order.end(), [&](const Seen& s) { return same(s, *it); }))
      order.push_back(*it);
  for (const Seen& s : order) frames.Add(s.frame);
}

CString WindowListText(int number, const CString& title, const CString& name) {
  CString text;
  // Splits at the first dash only: number 2 with title "A-B-C" gives "2、[A]B-C".
  int dash = title.Find('-');
  if (dash >= 0)
    text.Format("%i、[%s]%s", number, (LPCSTR)title.Left(dash), (LPCSTR)title.Mid(dash + 1));
  else
    text.Format("%i、%s", number, (LPCSTR)name);
  return text;
}

void FillWindowListMenu(CCmdUI* ui) {
  if (!ui || !ui->m_pMenu) return;
  CMenu* menu = ui->m_pMenu;
  CArray<CKqChildFrame*, CKqChildFrame*> frames;
  GetLiveOpenPages(frames);
  if (frames.IsEmpty()) return;
  // The placeholder and the items of the last opening, whatever their count then was.
  for (UINT id = 29150; id <= 29171; ++id) menu->DeleteMenu(id, MF_BYCOMMAND);
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CWnd* active = main ? main->MDIGetActive() : nullptr;
  // The deletions may have left fewer items than the old index, so the position is held to the end
  // of the menu.
  UINT position = ui->m_nIndex > (UINT)menu->GetMenuItemCount() ? (UINT)menu->GetMenuItemCount() : ui->m_nIndex;
  // The limit of 21 keeps the ids within 29151 to 29171, the range cleared above at the next
  // opening.
  for (INT_PTR i = 0; i < frames.GetSize() && i < 21; ++i) {
    CKqChildFrame* frame = frames[i];
    CString title;
    frame->GetWindowText(title);
    CString name = frame->GetPageDefine() ? frame->GetPageDefine()->m_strName : CString();
    if (name.IsEmpty()) name = title;
    UINT flags = MF_BYPOSITION | MF_STRING | (frame == active ? MF_CHECKED : 0);
    Insert(menu, position++, flags, (UINT)(29151 + i), WindowListText((int)i + 1, title, name));
  }
  ui->m_nIndexMax = (UINT)menu->GetMenuItemCount();
  // At least one page was inserted, so position is 1 or more here and the index lands on the last
  // new entry.
  ui->m_nIndex = position - 1;
}

void FillPageListMenu(CCmdUI* ui) {
  if (!ui || !ui->m_pMenu) return;
  CMenu* menu = ui->m_pMenu;
  CKqPageInfoSetting* table = GetPageInfoSetting();
  std::vector<CString> names;
  if (table) {
    std::vector<char> buf(1 << 16);
    // Returns the section names, each ended by a zero; each section stands for one saved page.
    DWORD n = ::GetPrivateProfileSectionNamesA(buf.data(), (DWORD)buf.size(), table->GetProfileName());
    for (const char* p = buf.data(); p < buf.data() + n && *p; p += strlen(p) + 1) names.emplace_back(p);
  }
  if (names.empty()) {
    menu->DeleteMenu(ui->m_nID, MF_BYCOMMAND);
    int count = menu->GetMenuItemCount();
    if (count > 0) menu->DeleteMenu(count - 1, MF_BYPOSITION);
    // Two items are gone, so the index goes back by two. A placeholder at 5 in a menu of 6 leaves
    // 4 items, index 3 and limit 4, and the walk ends.
    ui->m_nIndex -= 2;
    ui->m_nIndexMax = (UINT)menu->GetMenuItemCount();
    return;
  }
  // The placeholder and the items of the last opening.
  menu->DeleteMenu(29108, MF_BYCOMMAND);
  DeleteFromId(menu, 29109, (int)names.size());
  UINT position = ui->m_nIndex;
  int inserted = 0;
  for (const CString& name : names) {
    PageDefine def;
    // Hidden or unreadable pages use up no number: of three pages with the second hidden, the
    // others become 1 and 2 with ids 29109 and 29110.
    if (PageDefine::ReadFromIni(table, name, &def) != 1 || !def.m_bShowInMainMenu) continue;
    CString text;
    text.Format("%i、%s\t%s", inserted + 1, (LPCSTR)name, (LPCSTR)def.m_strDescription);
    Insert(menu, position++, MF_BYPOSITION | MF_STRING, (UINT)(29109 + inserted), text);
    ++inserted;
  }
  if (!inserted) {
    int count = menu->GetMenuItemCount();
    if (count > 0) menu->DeleteMenu(count - 1, MF_BYPOSITION);
    ui->m_nIndexMax = (UINT)menu->GetMenuItemCount();
    ui->m_nIndex = position > 0 ? position - 1 : 0;
    return;
  }
  ui->m_nIndexMax = (UINT)menu->GetMenuItemCount();
  ui->m_nIndex = position - 1;
}

}  // namespace kr::quote
