// CViewCutPage::CreateBlockMenu: the block lists as menu items and, the other way, the
// block a menu id stands for. Building and looking up walk the same lists in the same
// order, so an id always finds the block it was built for.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "PublicData.h"
#include "ZetMenu.h"
#include "kr/paths.h"
#include "frame/KqChildFrame.h"
#include "frame/host/ShellWindowHooks.h"
#include "pages/cutpage/BlockCommands.h"
#include "pages/cutpage/BlockDefText.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/table/PageDefine.h"
#include "pages/tables/ReportTabs.h"
#include "pages/tables/TableBaseWnd.h"

namespace kr::quote {

int RunBlockManager(int nMode, CWnd* pParent) { return RunBlockManagerWindow(pParent, (DWORD)nMode); }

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

using kr::quote::cutpage::BlockDefSection;

CString BlockDefPath() { return CKqFilePath::GetPath(0) + "block.def"; }

// A settings file's text as last read, kept while the file stays as it was: menus are built
// from block.def and ids looked up in it and the report tabs again and again. A file
// missing from its folder stays missing while the folder is unchanged. A file (or folder)
// modified within moments of its reading could change again unseen with the same times, so
// such a copy is not trusted: it is read again next time.
struct KeptFile {
  bool missing = false;
  std::string native;  // the file, or its folder when missing
  struct stat st {};
  timespec readAt{};
  std::shared_ptr<const std::string> text;
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool Settled(const KeptFile& k) { return k.readAt.tv_sec - k.st.st_mtim.tv_sec >= 2; }

// Whether the kept record still says what the disk says.
bool StillHolds(const KeptFile& k) {
  struct stat st {};
  if (::stat(k.native.c_str(), &st) != 0 || !SameFile(st, k.st) || !Settled(k)) return false;
  return k.missing ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// The file's bytes; an empty text when it is missing or cannot be read.
std::shared_ptr<const std::string> FileText(const CString& path) {
  static std::map<std::string, KeptFile> kept;
  static const auto none = std::make_shared<const std::string>();
  const std::string key = (const char*)path;
  if (auto it = kept.find(key); it != kept.end()) {
    if (StillHolds(it->second)) return it->second.missing ? none : it->second.text;
    kept.erase(it);
  }
  KeptFile k;
  clock_gettime(CLOCK_REALTIME, &k.readAt);
  std::string native;
  struct stat st {};
  if (!kr::ResolvePath(path, &native, nullptr) || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    std::string folder;
    if (cut > 0 && kr::ResolvePath(path.Left(cut), &folder, nullptr) && ::stat(folder.c_str(), &k.st) == 0 &&
        S_ISDIR(k.st.st_mode)) {
      k.missing = true;
      k.native = folder;
      kept[key] = k;
    }
    return none;
  }
  FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) return none;
  if (fstat(fileno(f), &k.st) != 0) {
    std::fclose(f);
    return none;
  }
  std::string text((size_t)k.st.st_size, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), f));
  std::fclose(f);
  k.native = native;
  k.text = std::make_shared<const std::string>(std::move(text));
  kept[key] = k;
  return k.text;
}

// The sections of block.def in file order with their keys; "自定义板块" is left out. The
// views point into the text, which the holder keeps.
struct BlockDef {
  std::shared_ptr<const std::string> text;
  std::vector<BlockDefSection> sections;
};

const BlockDef& ReadBlockDef() {
  static BlockDef last;
  std::shared_ptr<const std::string> text = FileText(BlockDefPath());
  if (text == last.text) return last;
  last.text = text;
  last.sections = kr::quote::cutpage::ParseBlockDef(*text);
  std::erase_if(last.sections, [](const BlockDefSection& s) { return kr::quote::cutpage::SameNameNoCase(s.name, kUserSection); });
  return last;
}

CString Text(std::string_view s) { return CString(s.data(), (int)s.size()); }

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
void AppendKeys(CMenu* menu, const std::vector<std::string_view>& keys, UINT first, const char* mark) {
  CZetMenu* zet = dynamic_cast<CZetMenu*>(menu);
  const bool marking = mark && *mark;
  std::string text;
  for (size_t i = 0; i < keys.size(); ++i) {
    UINT flags = MF_STRING;
    if (i != 0 && i % kColumn == 0) flags |= MF_MENUBARBREAK | MF_MENUBREAK;
    if (marking && kr::quote::cutpage::SameNameNoCase(keys[i], mark)) flags |= MF_CHECKED;
    text.assign(keys[i]);
    if (zet) zet->AppendMenu(flags, first + (UINT)i, text.c_str(), -1);
    else menu->AppendMenu(flags, first + (UINT)i, text.c_str());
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

// The block's market class as the report tabs of the page's section define it: the user's
// tab set when it has the section with a key, else the shipped one.
void TakeMarketOfBlock(PageViewInfo* info, const CString& block) {
  CString folder = CTableBaseWnd::GetReportTabFolder();
  if (folder.IsEmpty()) folder = CKqFilePath::GetPath(4);
  CString section;
  if (CKqChildFrame* frame = GetActiveChildFrame())
    if (PageDefine* def = frame->GetPageDefine()) section = def->m_strFixedTabName;
  if (section.IsEmpty()) section.Format("%x", (unsigned)(info->m_nMarket & 0xF000));
  using kr::quote::tables::IniEntry;
  std::vector<IniEntry> entries = kr::quote::tables::ReadIniSection(*FileText(folder + "ReportTabUsr.ini"), section);
  if (entries.empty()) entries = kr::quote::tables::ReadIniSection(*FileText(folder + "ReportTab.ini"), section);
  const IniEntry* found = nullptr;
  for (const char* key : {(const char*)block, kOwnBlockKey}) {
    for (const IniEntry& e : entries)
      if (e.strKey.CompareNoCase(key) == 0) {
        found = &e;
        break;
      }
    if (found) break;
  }
  if (!found) return;
  CStringArray fields;
  SplitFields(found->strValue, fields);
  if (fields.GetSize() < 3 || fields[2].Find(',') >= 0) return;
  const CString market = fields[2].Trim();
  if (market.IsEmpty()) return;
  info->m_nMarket = (int16_t)std::strtol(market, nullptr, 16);
}

void TakeBlock(PageViewInfo* info, const CString& name) {
  info->SetBlockName(name);
  TakeMarketOfBlock(info, name);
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
      if (index >= 0 && index < names.GetSize() && pInfo) TakeBlock(pInfo, names[index]);
    } else if (nKind == kUserKind) {
      UINT id = kUserBlocks;
      const BlockDef& blocks = ReadBlockDef();
      for (const BlockDefSection& section : blocks.sections) {
        const UINT count = (UINT)section.keys.size();
        if (nFirstId >= id && nFirstId < id + count) {
          if (pInfo) TakeBlock(pInfo, Text(section.keys[nFirstId - id]));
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

  const BlockDef& blocks = ReadBlockDef();
  const std::vector<BlockDefSection>& sections = blocks.sections;
  if (pszCategory && *pszCategory) {
    UINT first = nFirstId;
    const BlockDefSection* category = nullptr;
    for (const BlockDefSection& section : sections) {
      if (Text(section.name).CompareNoCase(pszCategory) == 0) {
        category = &section;
        break;
      }
      first += (UINT)section.keys.size();
    }
    if (category && !category->keys.empty()) {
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
  for (const BlockDefSection& section : sections) {
    CMenu* popup = zet ? new CZetMenu : new CMenu;
    popup->CreatePopupMenu();
    if (pSubMenus) pSubMenus->Add(popup);
    AppendKeys(popup, section.keys, id, pszMark);
    id += (UINT)section.keys.size();
    AppendItem(pMenu, MF_POPUP | (section.keys.empty() ? MF_GRAYED : 0), (UINT_PTR)popup->GetSafeHmenu(),
               Text(section.name));
    if (!pSubMenus) {
      // Nobody would delete it: the parent keeps the handle, the object goes.
      popup->Detach();
      delete popup;
    }
  }
}
