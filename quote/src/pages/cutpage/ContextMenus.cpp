// Items of the cut page's context menus found by caption and flattened, the system page
// names of the chart commands, the grids of the multi pages and the favourite indicator
// sets of the profile.
#include "pages/cutpage/ContextMenus.h"

#include <MarketRecords.h>
#include <ZetMenu.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"
#include "pages/table/PageNames.h"

namespace {

// A CZetMenu is asked through its own text call, other menus through the MFC one. Trimming lets
// captions be compared without padding.
CString Caption(CMenu* pMenu, int nPos) {
  CString text;
  if (auto* zet = dynamic_cast<CZetMenu*>(pMenu))
    zet->GetMenuText((UINT)nPos, text, MF_BYPOSITION);
  else
    pMenu->GetMenuString((UINT)nPos, text, MF_BYPOSITION);
  return text.Trim();
}

// A caption containing the text matches in either mode. bExact only adds whole captions that
// differ in case: "OPEN" is found for "Open" with it, not without it.
bool Matches(const CString& caption, const char* text, int bExact) {
  if (caption.Find(text) >= 0) return true;
  return bExact && caption.CompareNoCase(text) == 0;
}

}  // namespace

// Depth first: a submenu's items are tried before the caption of the item that opens it. The
// result is the position within the menu where the match lies, which may be a nested one; -1 means
// no match or no usable menu.
int FindMenuItemByText(CMenu* pMenu, const char* text, int bExact, int bRecursive) {
  if (!pMenu || !pMenu->GetSafeHmenu() || !text) return -1;
  const int count = pMenu->GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    if (bRecursive)
      if (CMenu* sub = pMenu->GetSubMenu(i))
        if (const int inner = FindMenuItemByText(sub, text, bExact, bRecursive); inner >= 0) return inner;
    if (Matches(Caption(pMenu, i), text, bExact)) return i;
  }
  return -1;
}

// Compares whole captions without regard to case, on this level only. The first match decides, so
// a plain item with that caption gives null.
CMenu* FindSubMenuByText(CMenu* pMenu, const char* caption) {
  if (!pMenu || !pMenu->GetSafeHmenu() || !caption) return nullptr;
  const int count = pMenu->GetMenuItemCount();
  for (int i = 0; i < count; ++i)
    if (Caption(pMenu, i).CompareNoCase(caption) == 0) return pMenu->GetSubMenu(i);
  return nullptr;
}

// Needs high digit 1, a non-zero second digit and a last digit of 0 or 14: 0x1100 and 0x110E
// qualify, 0x1000 and 0x1101 do not.
int IsIndexCode(unsigned short market) {
  const unsigned kind = market & 0x0F;
  return (market & 0xF000) == 0x1000 && (market & 0x0F00) != 0 && (kind == 0 || kind == 14) ? 1 : 0;
}

// Appends one heap record per item, each submenu's own record directly followed by its items. The
// list and nCount are added to, not reset, and whoever holds the list has to delete the records.
int FlattenMenuItems(CArray<OutMenuInfo*, OutMenuInfo*>& list, int& nCount, CMenu* pMenu, short nGroup, int bSkip) {
  if (!pMenu || !pMenu->GetSafeHmenu()) return 0;
  const int count = pMenu->GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    auto* record = new OutMenuInfo{};
    const UINT id = pMenu->GetMenuItemID(i);
    CMenu* sub = pMenu->GetSubMenu(i);
    const CString caption = Caption(pMenu, i);
    // An item with neither submenu nor id is a separator and becomes "-".
    if (!sub && id == 0) {
      std::strcpy(record->m_szText, "-");
      record->m_nGroup = nGroup;
    } else {
      // The caption fills at most the field; the record stays terminated.
      std::strncpy(record->m_szText, caption, sizeof record->m_szText - 1);
      if (sub) {
        record->m_nId = -1;
        record->m_nGroup = -1;
      } else {
        record->m_nId = (int32_t)id;
        record->m_nGroup = nGroup;
        record->m_nState = pMenu->GetMenuState(id, MF_BYCOMMAND);
        // This record has not reached the list yet, so it is freed here.
        if (bSkip && (record->m_nState & (MF_DISABLED | MF_GRAYED))) {
          delete record;
          continue;
        }
      }
    }
    list.Add(record);
    ++nCount;
    // The group is the one-based menu position of the parent: items under position 2 get group 3.
    // Passing 0 for bSkip keeps disabled items inside submenus even when the top level drops them.
    if (sub) FlattenMenuItems(list, nCount, sub, (short)(i + 1), 0);
  }
  return 1;
}

namespace kr::quote::cutpage {

namespace {

enum Kind { kStock, kHongKong, kWarrant, kHkIndex, kFutures, kForex, kIndexFuture, kGoldFuture, kOther, kNoCode };

// The high digit picks the family and the lower digits refine it. Index and gold futures are told
// apart only for plain names: 0x4501 is kIndexFuture there and kFutures in the other styles.
Kind KindOf(const CodeInfo* pCode, bool plain) {
  if (!pCode) return kNoCode;
  const unsigned market = (unsigned short)pCode->m_marketType;
  if (plain) {
    if ((market & 0xFFF0) == 0x4500 && (market & 0xF) == 1) return kIndexFuture;
    if ((market & 0xFFF0) == 0x4400 && (market & 0xF) == 1) return kGoldFuture;
  }
  switch (market & 0xF000) {
    case 0x1000:
      return kStock;
    case 0x2000:
      // Tested before the index digit, so 0x2303 is a warrant and 0x2300 an index.
      if ((market & 0xF) == 3) return kWarrant;
      if ((market & 0x0F00) == 0x0300) return kHkIndex;
      return kHongKong;
    case 0x4000:
    case 0x5000:
      return kFutures;
    case 0x8000:
      return kForex;
    default:
      return kOther;
  }
}

// Chart names are the same for every kind. In the other styles a missing code or an unlisted kind
// takes the futures name.
const char* TechName(int style, Kind kind) {
  if (style == kChartNames) return "技术分析图";
  if (style == kPageNames) {
    switch (kind) {
      case kStock: return "股票技术页";
      case kHongKong: return "港股技术页";
      case kWarrant: return "股证技术页";
      case kHkIndex: return "港股指数";
      case kForex: return "外汇技术页";
      default: return "期货技术页";
    }
  }
  switch (kind) {
    case kStock: return "股票技术";
    case kHongKong:
    case kWarrant:
    case kHkIndex: return "港股技术";
    case kForex: return "外汇技术";
    case kIndexFuture: return "股指期货技术";
    case kGoldFuture: return "黄金期货分时";
    default: return "期货技术";
  }
}

// The fallback depends on the style: a missing code gets the stock name among chart and plain
// names, but the futures name among page names.
const char* TrendName(int style, Kind kind) {
  if (style == kChartNames) {
    switch (kind) {
      case kHongKong: return "港股大利市";
      case kWarrant: return "股证大利市";
      case kHkIndex: return "港股指数";
      case kFutures: return "期货大利市";
      case kForex: return "外汇大利市";
      default: return "股票大利市";
    }
  }
  if (style == kPageNames) {
    switch (kind) {
      case kStock: return "股票分时页";
      case kHongKong: return "港股分时页";
      case kWarrant: return "股证分时页";
      case kHkIndex: return "港股指数";
      case kForex: return "外汇分时页";
      default: return "期货分时页";
    }
  }
  switch (kind) {
    case kHongKong: return "港股实时";
    case kWarrant: return "股证实时";
    case kHkIndex: return "港股指数";
    case kFutures: return "期货分时";
    case kForex: return "外汇分时";
    case kIndexFuture: return "股指期货分时";
    case kGoldFuture: return "黄金期货分时";
    default: return "股票分时";
  }
}

// These pages are named by id and style alone. Id 28407 with kPageNames takes the second column of
// the last row; an unknown id gives null.
const char* FixedName(int style, int nPageId) {
  struct Row {
    int id;
    const char* names[3];  // chart, page, plain
  };
  static const Row rows[] = {{30007, {"个股资料图", "个股资料页", "资料"}},
                             {26201, {"报价图", "报价页", "报价"}},
                             {28402, {"成交明细图", "成交明细页", "成交明细"}},
                             {28407, {"分价图", "分价页", "分价"}}};
  const int column = style == kChartNames ? 0 : style == kPageNames ? 1 : 2;
  for (const Row& r : rows)
    if (r.id == nPageId) return r.names[column];
  return nullptr;
}

}  // namespace

// Returns 1 with the name set, or 0 with name left as it was: for index codes, for kNoNames and
// for page ids that have no name.
int SysPageNameFor(int nStyle, const CodeInfo* pCode, int nPageId, CString& name) {
  if (pCode && IsIndexCode((unsigned short)pCode->m_marketType)) return 0;
  if (nStyle == kNoNames) return 0;
  const Kind kind = KindOf(pCode, nStyle == kPlainNames);
  const char* found = nullptr;
  if (nPageId == 30005)
    found = TechName(nStyle, kind);
  else if (nPageId == 30006)
    found = TrendName(nStyle, kind);
  else
    found = FixedName(nStyle, nPageId);
  if (!found) return 0;
  name = found;
  return 1;
}

// The first style that is set wins, in the order tried; with none set, or no settings object,
// plain names apply.
int CurrentSysPageStyle() {
  CPublicData* settings = GetZetPublicData();
  if (!settings) return kPlainNames;
  for (int style : {kChartNames, kPageNames, kNoNames})
    if (settings->IsWindowStyle(style)) return style;
  return kPlainNames;
}

// Only page 29849 reads the text, and only when bHasSetting is true; without a setting it keeps
// the 3 by 3 start value.
MultiChartGrid MultiChartGridFor(int nPageId, bool bHasSetting, const CString& text) {
  MultiChartGrid grid{3, 3, 0};
  switch (nPageId) {
    case 29849: {
      grid.multiType = 0x200;
      if (!bHasSetting) break;
      CString layout = text.IsEmpty() ? CString("2*2") : text;
      // Empty parts are skipped: "3*" is one part.
      std::vector<CString> parts;
      for (int at = 0; at < layout.GetLength();) {
        int end = layout.Find('*', at);
        if (end < 0) end = layout.GetLength();
        if (end > at) parts.push_back(layout.Mid(at, end - at));
        at = end + 1;
      }
      // Fewer than two parts gives 2 by 3, so "3*" does not become three rows. An empty text was
      // already replaced by "2*2" and gives 2 by 2.
      if (parts.size() < 2) {
        grid.rows = 2;
        grid.cols = 3;
        break;
      }
      grid.rows = std::atoi(parts[0]);
      grid.cols = std::atoi(parts[1]);
      // A grid needs at least two cells: "1*1" becomes 1 by 2, and so does text without numbers,
      // since atoi returns 0.
      if (grid.rows * grid.cols < 2) {
        grid.rows = 1;
        grid.cols = 2;
      }
      break;
    }
    case 29850:
      grid = {2, 4, 0x800};
      break;
    case 26227:
    case 27346:
      grid.multiType = 0x100;
      break;
    default:
      return MultiChartGrid{};
  }
  return grid;
}

// The command decides first. Otherwise nTrendType passes through unchanged, except that command
// 30031 turns 0x60 into 0x71.
long TrendPageTypeFor(UINT nCommand, long nTrendType) {
  if (nCommand == 30017) return 0x72;
  if (nCommand >= 30067 && nCommand <= 30073) return 0x74;
  if (nCommand >= 29930 && nCommand <= 29940) return 0x73;
  long type = nTrendType;
  if (nCommand == 30031 && type == 0x60) type = 0x71;
  return type;
}

}  // namespace kr::quote::cutpage

// Works on a local string, so the caller's name changes only when 1 is returned.
int GetSysPageName(const CodeInfo* pCode, int nPageId, CString& name) {
  CString found;
  if (!kr::quote::cutpage::SysPageNameFor(kr::quote::cutpage::CurrentSysPageStyle(), pCode, nPageId, found)) return 0;
  // Only a page that is there replaces the built-in one: the program ships no named pages,
  // so a name nobody made leaves the commands their own charts.
  PageDefine def;
  // A system page name is accepted without reading the settings; another name must be readable as
  // a page definition.
  if (!IsSystemPageName(found) && PageDefine::ReadFromIni(GetPageInfoSetting(), found, &def) != 1) return 0;
  name = found;
  return 1;
}

CKqChildFrame* LoadPageViewInfo(CKqChildFrame* pFrame, const CString& name, const CodeInfo* pCode) {
  return pFrame ? pFrame->ShowPageForStock(name, pCode) : nullptr;
}

