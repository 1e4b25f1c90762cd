// CViewCutPage::CreateBlockMenu: the block lists as menu items and, the other way, the
// block a menu id stands for. Building and looking up walk the same lists in the same
// order, so an id always finds the block it was built for.
#include <cstdlib>
#include <cstring>
#include <deque>

#include "KqFilePath.h"
#include "PublicData.h"
#include "ZetMenu.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/BlockCommands.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/table/PageDefine.h"
#include "pages/tables/TableBaseWnd.h"

namespace kr::quote {
namespace {
BlockManagerRunner g_blockManager = nullptr;
}  // namespace

BlockManagerRunner SetBlockManagerRunner(BlockManagerRunner runner) {
  BlockManagerRunner before = g_blockManager;
  g_blockManager = runner;
  return before;
}

int RunBlockManager(int nMode, CWnd* pParent) { return g_blockManager ? g_blockManager(nMode, pParent) : 0; }

CString BlockMemberPath(const CString& strFolder, const CString& strName) {
  if (strName.IsEmpty() || strName == "." || strName.Find("..") >= 0) return CString();
  for (int i = 0; i < strName.GetLength(); ++i) {
    const unsigned char c = (unsigned char)strName[i];
    if (c < 0x20 || c == '/' || c == '\\' || c == ':') return CString();
    // A GBK character's second byte may be anything from 0x40: step over it.
    if (c >= 0x81 && i + 1 < strName.GetLength()) ++i;
  }
  CString path;
  path.Format("%s%s.blk", (const char*)strFolder, (const char*)strName);
  return path;
}

}  // namespace kr::quote

namespace {

constexpr UINT kSystemLists = 26252;
constexpr UINT kSystemListsInMenus = 26273;
constexpr UINT kUserBlocks = 26280;
constexpr UINT kUserBlocksInMenus = 26581;
constexpr UINT kAltSystemLists = 27491;
constexpr UINT kAltUserBlocks = 27512;
constexpr UINT kSystemBlocksDialog = 29882;
constexpr int kMaxSystemLists = 20;
constexpr int kColumn = 20;
constexpr int kListsKind = 0xF1;
constexpr int kUserKind = 0xF2;
const char kUserSection[] = "自定义板块";
const char kOwnBlockKey[] = "自选板块";

struct Section {
  CString name;
  CStringArray keys;
};

CString BlockDefPath() { return CKqFilePath::GetPath(0) + "block.def"; }

// The sections of block.def in file order, each with its keys; "自定义板块" is left out.
std::deque<Section> ReadBlockDef(CPublicData* settings) {
  std::deque<Section> out;
  const CString path = BlockDefPath();
  CStringArray names;
  settings->ReadConfigSectionEntry(nullptr, names, path);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    if (names[i].CompareNoCase(kUserSection) == 0) continue;
    out.emplace_back();
    out.back().name = names[i];
    settings->ReadConfigSectionEntry(names[i], out.back().keys, path);
  }
  return out;
}

void AppendSeparator(CMenu* menu) {
  if (auto* zet = dynamic_cast<CZetMenu*>(menu)) zet->AppendMenu(MF_SEPARATOR, 0, "无", -1);
  else menu->AppendMenu(MF_SEPARATOR);
}

void AppendItem(CMenu* menu, UINT flags, UINT_PTR id, const char* text) {
  if (auto* zet = dynamic_cast<CZetMenu*>(menu)) zet->AppendMenu(flags, id, text, -1);
  else menu->AppendMenu(flags, id, text);
}

bool IsMarked(const char* mark, const CString& name) { return mark && *mark && name.CompareNoCase(mark) == 0; }

// The keys as items from the first id, a column every 20.
void AppendKeys(CMenu* menu, const CStringArray& keys, UINT first, const char* mark) {
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    UINT flags = MF_STRING;
    if (i != 0 && i % kColumn == 0) flags |= MF_MENUBARBREAK | MF_MENUBREAK;
    if (IsMarked(mark, keys[i])) flags |= MF_CHECKED;
    AppendItem(menu, flags, first + (UINT)i, keys[i]);
  }
}

// Fields of a ';' list, empty ones kept in their places.
CStringArray* SplitFields(const CString& text, CStringArray& out) {
  int start = 0;
  for (;;) {
    const int at = text.Find(';', start);
    if (at < 0) {
      out.Add(text.Mid(start));
      return &out;
    }
    out.Add(text.Mid(start, at - start));
    start = at + 1;
  }
}

// The block's market class as the report tabs of the page's section define it.
void TakeMarketOfBlock(CPublicData* settings, PageViewInfo* info, const CString& block) {
  CString folder = CTableBaseWnd::GetReportTabFolder();
  if (folder.IsEmpty()) folder = CKqFilePath::GetPath(4);
  CString section;
  if (CKqChildFrame* frame = GetActiveChildFrame())
    if (PageDefine* def = frame->GetPageDefine()) section = def->m_strFixedTabName;
  if (section.IsEmpty()) section.Format("%x", (unsigned)(info->m_nMarket & 0xF000));
  CString file = folder + "ReportTabUsr.ini";
  CStringArray keys;
  if (!settings->ReadConfigSectionEntry(section, keys, file) || keys.GetSize() == 0) file = folder + "ReportTab.ini";
  CString value;
  if (!settings->ReadConfigString(section, block, value, file) &&
      !settings->ReadConfigString(section, kOwnBlockKey, value, file))
    return;
  CStringArray fields;
  SplitFields(value, fields);
  if (fields.GetSize() < 3 || fields[2].Find(',') >= 0) return;
  const CString market = fields[2].Trim();
  if (market.IsEmpty()) return;
  info->m_nMarket = (int16_t)std::strtol(market, nullptr, 16);
}

void TakeBlock(CPublicData* settings, PageViewInfo* info, const CString& name) {
  info->SetBlockName(name);
  TakeMarketOfBlock(settings, info, name);
}

}  // namespace

void CViewCutPage::CreateBlockMenu(PageViewInfo* pInfo, CMenu* pMenu, UINT nFirstId, MenuList* pSubMenus, int nKind,
                                   const char* pszMark, int bAlternate, const char* pszCategory) {
  CPublicData* settings = GetZetPublicData();
  if (!settings) return;

  if (!pMenu) {
    if (nKind == kListsKind) {
      CStringArray names;
      settings->GetBlockNames(kListsKind, &names);
      const INT_PTR index = (INT_PTR)nFirstId - (INT_PTR)kSystemLists;
      if (index >= 0 && index < names.GetSize() && pInfo) TakeBlock(settings, pInfo, names[index]);
    } else if (nKind == kUserKind) {
      UINT id = kUserBlocks;
      for (const Section& section : ReadBlockDef(settings)) {
        const UINT count = (UINT)section.keys.GetSize();
        if (nFirstId >= id && nFirstId < id + count) {
          if (pInfo) TakeBlock(settings, pInfo, section.keys[nFirstId - id]);
          return;
        }
        id += count;
      }
    }
    return;
  }

  if (nFirstId == kSystemLists || nFirstId == kSystemListsInMenus) {
    if (bAlternate && nFirstId == kSystemLists) nFirstId = kAltSystemLists;
    CStringArray names;
    settings->GetBlockNames(kListsKind, &names);
    if (names.GetSize() == 0) return;
    AppendSeparator(pMenu);
    for (INT_PTR i = 0; i < names.GetSize() && i < kMaxSystemLists; ++i)
      AppendItem(pMenu, MF_STRING | (IsMarked(pszMark, names[i]) ? MF_CHECKED : 0), nFirstId + (UINT)i, names[i]);
    return;
  }
  if (nFirstId != kUserBlocks && nFirstId != kUserBlocksInMenus) return;
  if (bAlternate && nFirstId == kUserBlocks) nFirstId = kAltUserBlocks;

  const std::deque<Section> sections = ReadBlockDef(settings);
  if (pszCategory && *pszCategory) {
    UINT first = nFirstId;
    const Section* category = nullptr;
    for (const Section& section : sections) {
      if (section.name.CompareNoCase(pszCategory) == 0) {
        category = &section;
        break;
      }
      first += (UINT)section.keys.GetSize();
    }
    if (category && category->keys.GetSize() > 0) {
      AppendSeparator(pMenu);
      AppendKeys(pMenu, category->keys, first, nullptr);
      return;
    }
  }
  if (sections.empty()) return;
  const bool zet = dynamic_cast<CZetMenu*>(pMenu) != nullptr;
  AppendSeparator(pMenu);
  if (zet) {
    AppendItem(pMenu, MF_STRING, kSystemBlocksDialog, "系统板块...");
    AppendSeparator(pMenu);
  }
  UINT id = nFirstId;
  for (const Section& section : sections) {
    CMenu* popup = zet ? new CZetMenu : new CMenu;
    popup->CreatePopupMenu();
    if (pSubMenus) pSubMenus->Add(popup);
    AppendKeys(popup, section.keys, id, pszMark);
    id += (UINT)section.keys.GetSize();
    AppendItem(pMenu, MF_POPUP | (section.keys.GetSize() == 0 ? MF_GRAYED : 0), (UINT_PTR)popup->GetSafeHmenu(),
               section.name);
    if (!pSubMenus) {
      // Nobody would delete it: the parent keeps the handle, the object goes.
      popup->Detach();
      delete popup;
    }
  }
}
