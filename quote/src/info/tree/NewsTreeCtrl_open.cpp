// The information tree's items opened (the left bar's tree) and turned into requests (the
// information tree views), and the trees read from their tree files.
#include "info/tree/NewsTreeCtrl.h"

#include <afxtempl.h>

#include "InfoRequests.h"
#include "KQuickSort.h"
#include "KqBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "SysbenchMessages.h"
#include "WriteReadStandardConfig.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "evalcore/records.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "bars/base/FrameBarMap.h"
#include "info/InfoModule.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoTreeDisp.h"

namespace {
// Key under which the main frame's m_mapBars holds the information tree bar.
constexpr WORD kInfoTreeBar = 0x1005;

// The left bar the tree lives in, else the main frame's.
CDlgToolBarInfoTree* InfoTreeBar(CWnd* tree) {
  auto* bar = dynamic_cast<CDlgToolBarInfoTree*>(tree->GetParent());
  if (!bar)
    if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
      bar = dynamic_cast<CDlgToolBarInfoTree*>(MapWordLookup(&main->m_mapBars, kInfoTreeBar));
  // A bar object whose window is gone counts as no bar, so callers need one null test.
  return bar && ::IsWindow(bar->GetSafeHwnd()) ? bar : nullptr;
}

// strnlen stops at six characters because a code that fills them need not be followed by a
// terminator. No stock gives an empty string.
CString StockCode(const StockUserInfo* stock) {
  return stock ? CString(stock->m_stockCode.m_code, (int)strnlen(stock->m_stockCode.m_code, 6)) : CString();
}
}  // namespace

CString FillCodeInCommand(const CString& text, const CString& code) {
  CString out = text;
  // Replace changes each "%s" and leaves other percent signs alone: "code=%s&p=5%" with 600000
  // becomes "code=600000&p=5%". An empty code just removes the placeholder.
  out.Replace("%s", code);
  return out;
}

// Decides by the file name alone, so m_strTreeFileName has to be set before any item is opened or
// requested.
bool CNewsTreeCtrl::IsSecondService() const {
  return m_strTreeFileName.CompareNoCase("secrettree.ini") == 0 ||
         m_strTreeFileName.CompareNoCase("baseinfotree.ini") == 0;
}

void CNewsTreeCtrl::RestoreEntry(const InfoTreeItem& record, const CString& label) {
  // Commands and favourites files have no entry to put back, since LoadFile stores a value only
  // for the two information kinds.
  if (!IsSecondService() || (record.m_cKind != InfoTreeItem::kStockInfo && record.m_cKind != InfoTreeItem::kInfo))
    return;
  const CString file = CKqFilePath::GetPath(4) + m_strTreeFileName;
  CString stored;
  // Puts the entry back as it was when the tree was loaded, if it has since gone missing or
  // changed. The comparison ignores case, so a difference in case alone does not cause a write.
  // The item's label is the entry's key, and the record's location is its section.
  if (!CWriteReadStandardConfig::ReadConfigString(record.m_strLocation, label, stored, file) ||
      stored.CompareNoCase(record.m_strValue) != 0)
    CWriteReadStandardConfig::WriteConfigString(record.m_strLocation, label, record.m_strValue, file);
}

void CNewsTreeCtrl::OpenItem(HTREEITEM hItem) {
  // Only the left bar's tree opens its items; the views ask for the request instead.
  CDlgToolBarInfoTree* bar = m_cMode == kModeLeftBar ? InfoTreeBar(this) : nullptr;
  // Each lookup runs only if the one before it succeeded, so a missing bar, record or frame ends
  // as an empty label and the single test below covers them all.
  InfoTreeItem* record = bar ? GetRecord(hItem) : nullptr;
  CKqChildFrame* frame = record ? GetActiveChildFrame(nullptr) : nullptr;
  const CString label = frame ? GetItemText(hItem) : CString();
  if (label.IsEmpty()) return;
  RestoreEntry(*record, label);
  switch (record->m_cKind) {
    case InfoTreeItem::kCommand: {
      CString text = record->m_strText;
      // The text is the user's file's: a "%" in it is never a format.
      if (text.Find('%') >= 0)
        if (const StockUserInfo* stock = frame->GetCurStock()) text = FillCodeInCommand(text, StockCode(stock));
      // The key can live on the stack because SendMessage returns only after the frame has handled
      // it.
      KqCurKeyInfo key;
      key.Copy(text);
      frame->SendMessage(JW_USER_DRAGDATA, 0x1009, (LPARAM)&key);
      return;
    }
    case InfoTreeItem::kFile: {
      int count = 0;
      const CString location = record->m_strLocation;
      // The array comes back owned by this method, so both the filled and the empty outcome below
      // end in delete[].
      FavoritesSearchIndex* list = GetDataByFavorites(count, location);
      if (list && count >= 1) {
        ShowInfoDataBrowse(frame, "", nullptr, nullptr, nullptr, nullptr, label, location, "", "", list, count, '-',
                           FALSE);
        delete[] list;
        return;
      }
      delete[] list;
      ::MessageBoxA(frame->GetSafeHwnd(), "没有数据,名称将被自动删除!", "提示", MB_ICONEXCLAMATION);
      // The item and its record go with the bar's removal: nothing of them is used after.
      bar->FindMyInfoItem("", label);
      // Tells the other trees to drop the same item. CViewTrees::OnInfoModuleOperation looks up
      // m_strParent by its text, then m_strItem below it, so both must be the labels as shown.
      InfoTreeItemOp op;
      op.m_strParent = kMyInfo;
      op.m_strItem = label;
      op.m_bRemove = 1;
      TellInfoTreeModules(frame, this, op);
      return;
    }
    case InfoTreeItem::kStockInfo:
    case InfoTreeItem::kInfo: {
      const CodeInfo* code = nullptr;
      if (record->m_cKind == InfoTreeItem::kStockInfo) {
        const StockUserInfo* stock = frame->GetCurStock();
        // An item about a stock cannot be asked for without a current one. The plain information
        // kind goes on with a null code.
        if (!stock) return;
        code = &stock->m_stockCode;
      }
      const CString location = record->m_strLocation;
      // The answer comes back to the page's browser by its key; opening the page may end
      // this tree's item, so the record is not read after.
      CDlgKqInfoDataBrowse* browser =
          OpenInfoTreePage(frame, "", nullptr, nullptr, nullptr, nullptr, "", "", "", "", nullptr, 0, 2);
      if (!browser) return;
      short length = 0;
      const int type = m_strTreeFileName.CompareNoCase("secrettree.ini") == 0 ? 0x0501 : 0x0502;
      // The request carries the browser's key, while BuildItemRequest passes the tree's own
      // request key. Otherwise the two build the same request.
      char* request = GetInfoRequestData(code, GetPacketIndex(1), length, type, "%s特色资讯路径",
                                         (long)browser->GetKey(), nullptr, location, label, m_strTreeFileName);
      if (request && length > 0) frame->SendData(request, length, 1, 0);
      delete[] request;
      return;
    }
    default: return;
  }
}

// Returns a buffer the caller must delete[], or null with length 0 when there is nothing to send.
// ppStock is written only for an item about a stock, and then before the null check, so the caller
// also learns that there is no current stock.
char* CNewsTreeCtrl::BuildItemRequest(StockUserInfo** ppStock, uint8_t packetIndex, short& length) {
  length = 0;
  if (!m_hWnd) return nullptr;
  HTREEITEM item = GetSelectedItem();
  if (!item) item = SelectSavedItem();
  InfoTreeItem* record = GetRecord(item);
  if (!record) return nullptr;
  if (record->m_cKind != InfoTreeItem::kStockInfo && record->m_cKind != InfoTreeItem::kInfo) {
    // Commands and favourites files have no server request: they are handed to OpenItem, and the
    // null result tells the caller not to send anything.
    OpenItem(item);
    return nullptr;
  }
  const CString label = GetItemText(item);
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (label.IsEmpty() || !frame) return nullptr;
  RestoreEntry(*record, label);
  const CodeInfo* code = nullptr;
  if (record->m_cKind == InfoTreeItem::kStockInfo) {
    StockUserInfo* stock = frame->GetCurStock();
    if (ppStock) *ppStock = stock;
    if (!stock) return nullptr;
    code = &stock->m_stockCode;
  }
  const int type = m_strTreeFileName.CompareNoCase("secrettree.ini") == 0 ? 0x0501 : 0x0502;
  return GetInfoRequestData(code, packetIndex, length, type, "%s特色资讯路径", (long)GetRequestKey(), nullptr,
                            record->m_strLocation, label, m_strTreeFileName);
}

// ---- the tree files -------------------------------------------------------------------------

bool IsHiddenTreeSection(const CString& section) {
  // Find returning 0 means the section name starts with the text; the same words further inside a
  // name do not hide it.
  return section.Find("添加主菜单") == 0 || section.Find("_系统信息_") == 0;
}

uint8_t TreeFileLeafKind(const CString& key, const CString& value, bool special, CString* commandText) {
  // Kind 0 tells LoadFile to make no item. Separator entries are known by the start of their key,
  // so anything may follow it.
  if (key.IsEmpty() || value.IsEmpty() || key.Find("菜单分割条") == 0) return 0;
  CStringArray fields;
  CKqTools::AnalyzeStr(value, ";", fields);
  // The second field names the kind and the first holds the text: "a.txt;txt" gives kCommand with
  // "a.txt". A value with no second field has an empty kind and falls through to the information
  // kinds at the end.
  const CString kind = fields.GetSize() > 1 ? fields[1] : CString();
  // Programs run only from the information menu, never from a click in a tree.
  if (kind.CompareNoCase("EXE") == 0 || kind.CompareNoCase("xiadan") == 0) return 0;
  if (kind.CompareNoCase("url") == 0 || kind.CompareNoCase("urlie") == 0 || kind.CompareNoCase("txt") == 0) {
    if (commandText) *commandText = fields.GetSize() > 0 ? fields[0] : CString();
    return InfoTreeItem::kCommand;
  }
  return special ? InfoTreeItem::kStockInfo : InfoTreeItem::kInfo;
}

int CNewsTreeCtrl::LoadTreeFile(const CString& path) { return LoadFile(path, false); }

int CNewsTreeCtrl::LoadSpecialTree(const CString& path) {
  // With no separator in the path both searches give -1, and Mid(0) then takes the whole string as
  // the file name.
  const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return LoadFile(path, path.Mid(slash + 1).CompareNoCase("baseinfotree.ini") == 0);
}

int CNewsTreeCtrl::LoadFile(const CString& path, bool special) {
  if (!m_hWnd || path.IsEmpty()) return 0;
  // The checksum is taken before the file is read, so a change made while loading still shows up
  // in IsTreeFileChanged.
  m_nTreeFileCrc = (uint32_t)CalcFileCRC32(path, 0, -1);
  CStringArray sections;
  // A null section asks for the section names; the call further down passes a section and gets its
  // keys.
  if (!CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, path)) return 0;
  for (INT_PTR s = 0; s < sections.GetSize(); ++s) {
    CString section = sections[s];
    section.Trim();
    if (section.IsEmpty() || IsHiddenTreeSection(section)) continue;
    // Each part of the name is a level, an existing branch of that name reused.
    HTREEITEM parent = nullptr;
    // For "A-B", start 0 finds the dash at 1 and takes "A"; start 2 finds none, so dash becomes
    // the length 3, "B" is taken and the loop ends. Empty parts, as in "A--B", add no level.
    for (int start = 0; start <= section.GetLength();) {
      int dash = section.Find('-', start);
      if (dash < 0) dash = section.GetLength();
      const CString part = section.Mid(start, dash - start);
      start = dash + 1;
      if (!part.IsEmpty()) {
        HTREEITEM found = nullptr;
        // An item with a record is a leaf, so a leaf that happens to carry the same name is passed
        // over and the branch is made beside it.
        for (HTREEITEM i = parent ? GetChildItem(parent) : GetRootItem(); i; i = GetNextSiblingItem(i))
          if (!GetRecord(i) && GetItemText(i).CompareNoCase(part) == 0) {
            found = i;
            break;
          }
        if (!found) found = InsertItem(part, kBranchImage, kBranchImage, parent ? parent : TVI_ROOT, TVI_LAST);
        if (!found) break;
        parent = found;
      }
      if (dash >= section.GetLength()) break;
    }
    if (!parent) continue;
    CStringArray keys;
    // Lookups use the section name as listed, not the trimmed copy, which serves only for the
    // branch labels.
    CWriteReadStandardConfig::ReadConfigSectionEntry(sections[s], keys, path);
    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
      CString value, command;
      if (!CWriteReadStandardConfig::ReadConfigString(sections[s], keys[k], value, path)) continue;
      const uint8_t kind = TreeFileLeafKind(keys[k], value, special, &command);
      if (kind == 0) continue;
      HTREEITEM item = InsertItem(keys[k], kItemImage, kItemSelectedImage, parent, TVI_LAST);
      if (!item) continue;
      // The item's data is the one pointer to the record, so the record has to be deleted before
      // its item is. The second argument is the text to run for a command, else the entry's key.
      auto* record = new InfoTreeItem(kind, kind == InfoTreeItem::kCommand ? command : keys[k], sections[s]);
      // RestoreEntry later compares the file with this value.
      if (kind != InfoTreeItem::kCommand) record->m_strValue = value;
      SetItemData(item, (DWORD_PTR)record);
    }
  }
  // Success means the sections could be read, even if none of them gave an item.
  return 1;
}

bool CNewsTreeCtrl::IsTreeFileChanged() const {
  return (uint32_t)CalcFileCRC32(CKqFilePath::GetPath(4) + m_strTreeFileName, 0, -1) != m_nTreeFileCrc;
}

HTREEITEM CNewsTreeCtrl::AddFolderBranch(const CString& label, const CString& folder, HTREEITEM hParent) {
  if (!m_hWnd) return nullptr;
  HTREEITEM branch = InsertItem(label, kBranchImage, kBranchImage, hParent ? hParent : TVI_ROOT, TVI_LAST);
  // An empty folder name still leaves a branch, just without items.
  if (!branch || folder.IsEmpty()) return branch;
  CString path = folder;
  // Whatever form the folder has, it ends in exactly one backslash: "C:/a/b/" becomes "C:\a\b\",
  // is trimmed to "C:\a\b" and gets its backslash back.
  path.Replace('/', '\\');
  path.TrimRight('\\');
  path += '\\';
  CFileFind find;
  for (BOOL more = find.FindFile(path + "*.fav"); more;) {
    // CFileFind describes a file only after FindNextFile, whose result says whether another one
    // follows. The last file is therefore handled in the pass where more turns false.
    more = find.FindNextFile();
    if (find.IsDots() || find.IsDirectory()) continue;
    HTREEITEM item = InsertItem(find.GetFileTitle(), kItemImage, kItemSelectedImage, branch, TVI_LAST);
    // The label is the title without its extension, while the location is the full path that
    // OpenItem passes to GetDataByFavorites.
    if (item)
      SetItemData(item, (DWORD_PTR) new InfoTreeItem(InfoTreeItem::kFile, find.GetFileTitle(), path + find.GetFileName()));
  }
  return branch;
}
