// Block files, the block catalogues "block.def" and "UsrDefblock.def", and the block
// pseudo-market through which blocks appear as rows of a quote table.
#include <afxcmn.h>
#include <afxwin.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "BlockFiles.h"
#include "KqBaseMainFrame.h"
#include "KqBourseInfo.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "WriteReadStandardConfig.h"

namespace {

using namespace chartcraft::blocks;

const char kSystemCatalogue[] = "block.def";
const char kUserCatalogue[] = "UsrDefblock.def";
const char kUserSection[] = "自定义板块";
const char kSelfBlock[] = "自选板块";
const char kSelectionBlock[] = "条件选股";
constexpr short kBlockMarket = 5120;

CString Folder() { return CKqFilePath::GetPath(0); }
CString Catalogue(bool system) { return Folder() + (system ? kSystemCatalogue : kUserCatalogue); }

bool Exists(const CString& path) {
  const DWORD a = GetFileAttributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateEmpty(const CString& path) { return ReplaceWholeFile(path, std::string()); }

void EnsureFile(const CString& path) {
  if (!Exists(path)) {
    HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
}

void LogError(int line, const CString& description) {
  CString text;
  text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "ZuveVodeViv", "PublicData", line, (LPCSTR)description);
  CKqTools::WriteError(text, nullptr);
}

bool SameKey(const CodeInfo& a, const CodeInfo& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string KeyBytes(const CodeInfo& c) { return std::string(reinterpret_cast<const char*>(&c), sizeof c); }

const StockUserInfo* StockOfCode(const std::string& code) {
  return CStockManager::GetStockUserInfo(code.c_str(), 0, 0x11, 0);
}

// The keys of a block file. A file of the older layout is converted in place when the
// stock table knows every code; otherwise the known codes are read and the file kept as
// it is, so that no code is lost before the stock tables are complete.
BlockLayout ReadKeys(const CString& path, std::vector<CodeInfo>& keys) {
  keys.clear();
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) return BlockLayout::Unknown;
  BlockContent content = ParseBlock(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (content.layout != BlockLayout::Older) {
    keys = std::move(content.keys);
    return content.layout;
  }
  bool all = true;
  for (const std::string& code : content.codes) {
    if (const StockUserInfo* s = StockOfCode(code))
      keys.push_back(s->m_stockCode);
    else
      all = false;
  }
  if (all && ReplaceWholeFile(path, EncodeBlock(keys))) return BlockLayout::Current;
  return BlockLayout::Older;
}

void NotifyHost() {
  CKqBaseMainFrame* frame = GetMainWnd(nullptr);
  if (frame == nullptr) return;
  CWnd* wnd = frame->GetSelfWnd();
  if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->SendMessage(JW_USER_COMPILEDATA, 45, 0);
}

// Appends the stocks' keys that the block does not hold yet; the file is written whole
// with the old keys and the new ones, so a failed write leaves the block as it was. 0 when
// the file is of neither layout.
int AppendStocks(const CString& path, const CStockInfoArray& stocks) {
  std::vector<CodeInfo> keys;
  BlockLayout layout = ReadKeys(path, keys);
  if (layout == BlockLayout::Unknown && !Exists(path)) layout = BlockLayout::Empty;
  if (layout != BlockLayout::Current && layout != BlockLayout::Empty) return 0;
  std::set<std::string> held;
  for (const CodeInfo& k : keys) held.insert(KeyBytes(k));
  const size_t before = keys.size();
  for (INT_PTR i = 0; i < stocks.GetSize(); ++i) {
    const StockUserInfo* s = stocks[i];
    if (s != nullptr && held.insert(KeyBytes(s->m_stockCode)).second) keys.push_back(s->m_stockCode);
  }
  if (keys.size() == before) return (int)stocks.GetSize();
  return ReplaceWholeFile(path, EncodeBlock(keys)) ? (int)stocks.GetSize() : 0;
}

bool ContainsNoCase(const CStringArray& names, const CString& name) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (names[i].CompareNoCase(name) == 0) return true;
  return false;
}

// Titles of the block folder's ".blk" files, in the folder's listing order.
void BlockFileTitles(CStringArray& titles) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFile(Folder() + "*", &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    CString name = fd.cFileName;
    const int dot = name.ReverseFind('.');
    if (dot < 0 || name.Mid(dot + 1).CompareNoCase("blk") != 0) continue;
    titles.Add(name.Left(dot));
  } while (FindNextFile(h, &fd));
  FindClose(h);
}

// Keys of a section in one catalogue file; section names for a null section.
void CatalogueNames(const char* section, const CString& file, CStringArray& out) {
  CStringArray names;
  CWriteReadStandardConfig::ReadConfigSectionEntry(section, names, file);
  out.Append(names);
}

}  // namespace

int CPublicData::ReadBlock(CStockInfoArray* stocks, CString name, int findOnly, const CodeInfo* code,
                           CListCtrl* list, CStringArray* names) {
  const CString path = BlockFile(name);
  if (path.IsEmpty()) return 0;
  std::vector<CodeInfo> keys;
  const BlockLayout layout = ReadKeys(path, keys);
  if (layout == BlockLayout::Unknown || layout == BlockLayout::Empty) return 0;
  if (findOnly) {
    if (code == nullptr) return 0;
    for (const CodeInfo& k : keys)
      if (SameKey(k, *code)) return 1;
    return 0;
  }
  int found = 0;
  for (const CodeInfo& k : keys) {
    const StockUserInfo* s = CStockManager::GetStockUserInfo(&k, 0);
    if (s == nullptr) continue;
    auto* stock = const_cast<StockUserInfo*>(s);
    if (stocks != nullptr) stocks->Add(stock);
    // The display text only for the outputs that show it: a plain read of a big block
    // makes no strings.
    const bool listed = list != nullptr && list->GetSafeHwnd() != nullptr;
    if (listed || names != nullptr) {
      const CString text = stock->GetName();
      if (listed) {
        const int item = list->InsertItem(list->GetItemCount(), text);
        if (item >= 0) list->SetItemData(item, (DWORD_PTR)stock);
      }
      if (names != nullptr) names->Add(text);
    }
    ++found;
  }
  return found;
}

int CPublicData::AddDelToBlock(CString name, int operation, void* stocks, CString category, int systemCatalogue) {
  name.Trim();
  if (!name.IsEmpty()) NotifyHost();
  // A block name becomes a file name: a name that could reach outside the block folder
  // touches nothing.
  if (!IsSafeBlockName(name)) return 0;
  const CString path = BlockFile(name);
  const CString catalogue = Catalogue(systemCatalogue != 0);
  switch (operation) {
    case 0: {
      CStockInfoArray offered;
      if (stocks != nullptr) {
        offered.Add(static_cast<StockUserInfo*>(stocks));
      } else {
        CKqBaseMainFrame* frame = GetMainWnd(nullptr);
        auto* page = frame != nullptr ? dynamic_cast<CKqView*>(frame->GetPage()) : nullptr;
        if (page == nullptr) return 0;
        page->GetStock(&offered, 5);
      }
      // Nothing is added to a block that does not exist, so nothing is reported either.
      if (!Exists(path)) return 0;
      return AppendStocks(path, offered);
    }
    case 1:
      if (stocks == nullptr) return 0;
      return AppendStocks(path, *static_cast<CStockInfoArray*>(stocks));
    case 2:
      if (!category.IsEmpty()) {
        EnsureFile(catalogue);
        WritePrivateProfileString(category, name, "", catalogue);
      }
      CreateEmpty(path);
      return 1;
    case 3: {
      DeleteFile(path);
      const CString user = Catalogue(false);
      CStringArray sections;
      CatalogueNames(nullptr, user, sections);
      for (INT_PTR i = 0; i < sections.GetSize(); ++i) WritePrivateProfileString(sections[i], name, nullptr, user);
      return 1;
    }
    case 4:
      if (!category.IsEmpty() && Exists(catalogue)) WritePrivateProfileString(category, name, nullptr, catalogue);
      return 0;
    case 5:
      if (!category.IsEmpty()) WritePrivateProfileString(category, name, "", catalogue);
      return 0;
    default:
      return 0;
  }
}

int CPublicData::OperatorBlock(CString name, CStockInfoArray* stocks, int add) {
  if (stocks == nullptr || stocks->IsEmpty()) return 0;
  name.Trim();
  if (name.IsEmpty()) name = m_strSelfBlock.IsEmpty() ? CString(kSelfBlock) : m_strSelfBlock;
  const CString path = BlockFile(name);
  if (path.IsEmpty()) return 0;
  std::vector<CodeInfo> keys;
  const BlockLayout layout = ReadKeys(path, keys);
  if (layout == BlockLayout::Unknown && Exists(path)) return 0;  // not a block file: keep it
  if (add) {
    for (INT_PTR i = 0; i < stocks->GetSize(); ++i)
      if (stocks->GetAt(i) != nullptr) keys.push_back(stocks->GetAt(i)->m_stockCode);
  } else {
    auto given = [&](const CodeInfo& k) {
      for (INT_PTR i = 0; i < stocks->GetSize(); ++i) {
        const StockUserInfo* s = stocks->GetAt(i);
        if (s != nullptr && s->m_stockCode.m_marketType == k.m_marketType &&
            GetDispCode(&s->m_stockCode) == GetDispCode(&k))
          return true;
      }
      return false;
    };
    keys.erase(std::remove_if(keys.begin(), keys.end(), given), keys.end());
  }
  const int result = (int)keys.size();
  std::set<std::string> held;
  std::vector<CodeInfo> unique;
  for (const CodeInfo& k : keys)
    if (held.insert(KeyBytes(k)).second) unique.push_back(k);
  NotifyHost();
  // The new content replaces the old in one rename: a failed write leaves the block whole.
  if (!ReplaceWholeFile(path, EncodeBlock(unique))) return 0;
  return result;
}

int CPublicData::StockInBlockList(const StockUserInfo* stock, CStringArray& names, CString category) {
  if (stock == nullptr) return (int)names.GetSize();
  CStringArray blocks;
  if (!category.IsEmpty())
    ReadConfigSectionEntry(category, blocks, Catalogue(true), Catalogue(false));
  else
    BlockFileTitles(blocks);
  // A file of the current layout is searched in its bytes as read; any other goes through
  // the block read, which converts an older one.
  std::string bytes;
  const CString folder = Folder();
  for (INT_PTR i = 0; i < blocks.GetSize(); ++i) {
    const CString path = BlockFileIn(folder, blocks[i]);
    if (path.IsEmpty() || !ReadWholeFile(path, &bytes)) continue;
    int32_t mark = 0;
    if (bytes.size() >= 4) std::memcpy(&mark, bytes.data(), 4);
    bool held = false;
    if (mark == kBlockMark) {
      for (size_t at = 4; at + sizeof(CodeInfo) <= bytes.size() && !held; at += sizeof(CodeInfo))
        held = std::memcmp(bytes.data() + at, &stock->m_stockCode, sizeof(CodeInfo)) == 0;
    } else {
      held = ReadBlock(nullptr, blocks[i], 1, &stock->m_stockCode) != 0;
    }
    if (held) names.Add(blocks[i]);
  }
  return (int)names.GetSize();
}

int CPublicData::GetBlockNames(int kind, CStringArray* names, CListCtrl* list, const char* find) {
  CStringArray found;
  const int source = kind & 0xF;
  if (source == 1) {
    found.Add(kSelfBlock);
    CStringArray user;
    CatalogueNames(kUserSection, Catalogue(false), user);
    for (INT_PTR i = 0; i < user.GetSize(); ++i)
      if (user[i].CompareNoCase(kSelfBlock) != 0) found.Add(user[i]);
  } else if (source == 2) {
    const CString system = Catalogue(true);
    CStringArray sections;
    CatalogueNames(nullptr, system, sections);
    for (INT_PTR i = 0; i < sections.GetSize(); ++i)
      if (sections[i].CompareNoCase(kUserSection) != 0) CatalogueNames(sections[i], system, found);
  } else {
    found.Add(kSelfBlock);
    CStringArray titles;
    BlockFileTitles(titles);
    for (INT_PTR i = 0; i < titles.GetSize(); ++i) {
      const CString& t = titles[i];
      if (t.IsEmpty() || t.CompareNoCase(kSelectionBlock) == 0 || t.CompareNoCase(kSelfBlock) == 0) continue;
      if (find != nullptr && *find != '\0' && t.CompareNoCase(find) == 0) return 1;
      found.Add(t);
    }
  }
  if (list != nullptr && list->GetSafeHwnd() != nullptr) {
    list->DeleteAllItems();
    for (INT_PTR i = 0; i < found.GetSize(); ++i) list->InsertItem((int)i, found[i], 9);
  }
  if (names != nullptr) names->Append(found);
  if (source != 1 && source != 2) return names != nullptr ? (int)names->GetSize() : 0;
  return (int)found.GetSize();
}

int CPublicData::IsUserDefBlock(CString name) {
  if (name.IsEmpty()) return 0;
  CStringArray user;
  GetBlockNames(1, &user);
  return ContainsNoCase(user, name) ? 1 : 0;
}

int CPublicData::InitDefBlock() {
  if (m_pDefBlock == nullptr) m_pDefBlock = new CStringArray();
  if (m_pDefBlock->IsEmpty()) GetBlockNames(2, m_pDefBlock);
  return (int)m_pDefBlock->GetSize();
}

CString CPublicData::GetDefBlock(int index) {
  if (m_pDefBlock == nullptr || index < 0 || index >= m_pDefBlock->GetSize()) return CString();
  return m_pDefBlock->GetAt(index);
}

int CPublicData::MyWriteToBlockManager(const char* name, const char* category, const char* file, int operation,
                                       const char* newName, const char* fallback) {
  CString path = file != nullptr ? file : (fallback != nullptr ? fallback : "");
  if (path.IsEmpty()) path = g_strProfile;
  if (path.IsEmpty()) return 0;
  EnsureFile(path);
  if (name == nullptr) return 1;
  CStringArray sections;
  auto holders = [&](CStringArray& out) {
    CatalogueNames(nullptr, path, sections);
    for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
      CStringArray keys;
      CatalogueNames(sections[i], path, keys);
      if (ContainsNoCase(keys, name)) out.Add(sections[i]);
    }
  };
  switch (operation) {
    case 2:
      if (category != nullptr) WritePrivateProfileString(category, name, "", path);
      break;
    case 3: {
      CStringArray in;
      holders(in);
      for (INT_PTR i = 0; i < in.GetSize(); ++i) WritePrivateProfileString(in[i], name, nullptr, path);
      break;
    }
    case 4:
      if (category != nullptr) WritePrivateProfileString(category, name, nullptr, path);
      break;
    case 6: {
      if (newName == nullptr || *newName == '\0') break;
      CStringArray in;
      holders(in);
      for (INT_PTR i = 0; i < in.GetSize(); ++i) {
        WritePrivateProfileString(in[i], name, nullptr, path);
        WritePrivateProfileString(in[i], newName, "", path);
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

int CPublicData::ReplaceBlockName(CString oldName, CString newName, CString file, CString) {
  if (file.IsEmpty()) return 0;
  EnsureFile(file);
  std::string text;
  if (!ReadWholeFile(file, &text)) return 0;
  if (oldName.IsEmpty()) return 1;
  // Only whole lines: the name between a line feed and a carriage return. Without a new
  // name the line goes with its line end; the line feed before it stays, so that a next
  // line of the same name is still preceded by one.
  const std::string old(oldName);
  const std::string from = "\n" + old + (newName.IsEmpty() ? "\r\n" : "\r");
  std::string out;
  size_t pos = 0;
  bool changed = false;
  for (size_t at; (at = text.find(from, pos)) != std::string::npos;) {
    changed = true;
    if (newName.IsEmpty()) {
      out.append(text, pos, at - pos);
      pos = at + 1 + old.size() + 1;
    } else {
      out.append(text, pos, at - pos);
      out += "\n" + std::string(newName) + "\r";
      pos = at + from.size();
    }
  }
  out.append(text, pos, std::string::npos);
  if (changed) ReplaceWholeFile(file, out);
  return 1;
}

int CPublicData::InitBlockToBourseInfo(int force) {
  const CString user = Catalogue(false);
  CStringArray userKeys;
  CatalogueNames(kUserSection, user, userKeys);
  if (!ContainsNoCase(userKeys, kSelfBlock)) WritePrivateProfileString(kUserSection, kSelfBlock, "-", user);
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(kBlockMarket);
  if (market == nullptr) return 0;
  // The stamp is the day "block.def" last changed; the market keeps it in its date field
  // and its flag in the check field.
  uint32_t stamp = 0;
  CFileStatus status;
  if (CFile::GetStatus(Catalogue(true), status)) {
    stamp = (uint32_t)(status.m_mtime.GetYear() * 10000 + status.m_mtime.GetMonth() * 100 + status.m_mtime.GetDay());
  } else {
    LogError(__LINE__, "得到时间错误");
    force = 1;
  }
  if (!force && stamp == market->m_date) {
    // The market's own records are asked for their names: its finder does not index
    // block names.
    CStringArray userBlocks, missing, all;
    for (int i = 0; i < market->GetStockCount(); ++i)
      if (StockUserInfo* s = market->GetAt(i)) all.Add(s->GetName());
    GetBlockNames(1, &userBlocks);
    for (INT_PTR i = 0; i < userBlocks.GetSize(); ++i)
      if (!ContainsNoCase(all, userBlocks[i]) && !ContainsNoCase(missing, userBlocks[i])) missing.Add(userBlocks[i]);
    if (missing.IsEmpty()) return 0;
    all.Append(missing);
    market->LoadBlock(all);
    return 1;
  }
  if (!force) market->FreeStock();
  market->m_date = stamp;
  if (force || market->GetStockCount() == 0) {
    market->FreeStock();
    CStringArray names;
    GetBlockNames(0, &names);
    market->m_check = 1;
    market->m_marketType = (int16_t)5121;
    StoreFixedText(market->m_name, "热门板块报价表", sizeof market->m_name);
    market->LoadBlock(names);
  }
  return 1;
}

int CPublicData::NormalizeBlockDef() {
  const CString system = Catalogue(true);
  const CString copy = system + ".def";
  WIN32_FILE_ATTRIBUTE_DATA a{}, b{};
  const bool haveSystem = GetFileAttributesEx(system, GetFileExInfoStandard, &a) != FALSE;
  const bool haveCopy = GetFileAttributesEx(copy, GetFileExInfoStandard, &b) != FALSE;
  if (haveSystem && haveCopy && a.ftCreationTime.dwLowDateTime == b.ftCreationTime.dwLowDateTime &&
      a.ftCreationTime.dwHighDateTime == b.ftCreationTime.dwHighDateTime)
    return 0;
  // A new installation has no catalogue yet: nothing to take in until the first transfer
  // brings one (no empty catalogue and copy are made).
  if (!haveSystem && !haveCopy) return 0;
  auto fail = [&](const CString& file, int cause) {
    CString text;
    text.Format("File:%s, cause:%d, Oserror:%d", (LPCSTR)file, cause, (int)GetLastError());
    LogError(__LINE__, text);
    return 0;
  };
  if (haveSystem) {
    DeleteFile(copy);
    if (!MoveFile(system, copy)) return fail(system, 1);
  }
  // The new catalogue: every category of the copy and of the user catalogue, each with
  // the block names of both, every name with an empty value.
  const CString user = Catalogue(false);
  CStringArray sections;
  ReadConfigSectionEntry(nullptr, sections, copy, user);
  std::string text;
  std::set<std::string> seenSections;
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    CString lower = sections[i];
    lower.MakeLower();
    if (!seenSections.insert(std::string(lower)).second) continue;
    text += "[" + std::string(sections[i]) + "]\r\n";
    CStringArray keys;
    ReadConfigSectionEntry(sections[i], keys, copy, user);
    std::set<std::string> seen;
    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
      CString key = keys[k];
      key.Trim();
      const int eq = key.Find('=');
      if (eq >= 0) key = key.Left(eq).Trim();
      CString keyLower = key;
      keyLower.MakeLower();
      if (key.IsEmpty() || !seen.insert(std::string(keyLower)).second) continue;
      text += std::string(key) + "=\r\n";
    }
  }
  HANDLE h = CreateFile(system, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(system, 2);
  DWORD written = 0;
  const BOOL ok = text.empty() || WriteFile(h, text.data(), (DWORD)text.size(), &written, nullptr);
  FILETIME created{};
  const BOOL timed = GetFileTime(h, &created, nullptr, nullptr);
  CloseHandle(h);
  if (!ok || written != text.size()) return fail(system, 3);
  if (!timed) return fail(system, 4);
  // The copy takes the new catalogue's creation time: the next start sees them equal and
  // skips this work until "block.def" is replaced.
  HANDLE c = CreateFile(copy, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (c == INVALID_HANDLE_VALUE) return fail(copy, 5);
  const BOOL set = SetFileTime(c, &created, nullptr, nullptr);
  CloseHandle(c);
  if (!set) return fail(copy, 6);
  return 1;
}
