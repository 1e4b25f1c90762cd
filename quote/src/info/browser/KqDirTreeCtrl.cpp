/*
 * Fills a tree control from the disk or from the URL history store and turns its items back into
 * file paths. For folders, DisplayTree lists one level; a folder with something in it gets a blank
 * child so that it can be opened, and OnItemExpanded swaps that child for the real contents
 * through DisplayPath. Items store no path: GetFullPath rebuilds it from the item texts and
 * m_strRoot, so the texts have to match the names on disk. For history, DisplayHistory makes
 * records that m_arrHistory owns and the items point to.
 */
#include "info/browser/KqDirTreeCtrl.h"

#include <shellapi.h>
#include <shlobj.h>
#include <urlhist.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

// The platform's tree control has no run-time class of its own: the window's stands for it.
IMPLEMENT_DYNAMIC(CKqDirTreeCtrl, CWnd)

BEGIN_MESSAGE_MAP(CKqDirTreeCtrl, CTreeCtrl)
  ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, &CKqDirTreeCtrl::OnItemExpanded)
END_MESSAGE_MAP()

namespace {

bool EndsWithSeparator(const CString& s) { return !s.IsEmpty() && (s.Right(1) == "\\" || s.Right(1) == "/"); }

CString WithSeparator(const CString& s) { return EndsWithSeparator(s) ? s : s + "\\"; }

bool IsUrlFile(const CString& name) { return name.GetLength() >= 4 && name.Right(4).CompareNoCase(".URL") == 0; }

// The path's components; a leading separator is the root "/", the first of them.
std::vector<CString> Components(const CString& path) {
  // "/fav\News\" gives "/", "fav" and "News"; repeated or trailing separators add no empty part.
  std::vector<CString> parts;
  int at = 0;
  if (!path.IsEmpty() && (path[0] == '/' || path[0] == '\\')) {
    parts.push_back("/");
    at = 1;
  }
  CString part;
  for (; at < path.GetLength(); ++at) {
    const char c = path[at];
    if (c == '/' || c == '\\') {
      if (!part.IsEmpty()) parts.push_back(part);
      part.Empty();
    } else {
      part += c;
    }
  }
  if (!part.IsEmpty()) parts.push_back(part);
  return parts;
}

CString Wide2Gbk(LPCWSTR w) {
  if (!w || !*w) return CString();
  // The text goes to the system's ANSI code page; n counts the terminating zero, so 1 or less
  // leaves nothing to convert.
  const int n = ::WideCharToMultiByte(CP_ACP, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return CString();
  std::vector<char> buf((size_t)n);
  ::WideCharToMultiByte(CP_ACP, 0, w, -1, buf.data(), n, nullptr, nullptr);
  return CString(buf.data());
}

}  // namespace

void CSortStringArray::Sort() {
  std::vector<CString> items;
  items.reserve((size_t)GetSize());
  for (INT_PTR i = 0; i < GetSize(); ++i) items.push_back(GetAt(i));
  // Stable, so names that differ by case alone, such as "News" and "NEWS", keep the order the disk
  // gave them.
  std::stable_sort(items.begin(), items.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
  for (INT_PTR i = 0; i < GetSize(); ++i) SetAt(i, items[(size_t)i]);
}

CKqDirTreeCtrl::~CKqDirTreeCtrl() {
  ClearHistory();
  // The system's list is shared by the whole process: let go of it, never destroy it.
  m_imgList.Detach();
}

// Frees the records that history items point to, so DisplayHistory empties the tree before calling
// this.
void CKqDirTreeCtrl::ClearHistory() {
  for (INT_PTR i = 0; i < m_arrHistory.GetSize(); ++i) delete static_cast<ZetHistoryUrl*>(m_arrHistory[i]);
  m_arrHistory.RemoveAll();
}

BOOL CKqDirTreeCtrl::AttachSystemImageList() {
  if (m_imgList.m_hImageList) return TRUE;
  SHFILEINFO info{};
  // The file system's root: this system has no drive names.
  auto list = (HIMAGELIST)::SHGetFileInfo("/", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  if (!list) {
    m_strError = "Cannot retrieve the Handle of SystemImageList!";
    return FALSE;
  }
  if (!m_imgList.Attach(list)) {
    m_strError = "Cannot Attach SystemImageList-Handle";
    return FALSE;
  }
  SetImageList(&m_imgList, TVSIL_NORMAL);
  return TRUE;
}

BOOL CKqDirTreeCtrl::DisplayTree(LPCTSTR lpszRoot, BOOL bFiles) {
  // An edited label would no longer match its file, and GetFullPath builds paths from the labels.
  if (GetStyle() & TVS_EDITLABELS) ModifyStyle(TVS_EDITLABELS, 0);
  DeleteAllItems();
  if (!AttachSystemImageList()) return FALSE;
  m_bFiles = bFiles;
  const CString root = lpszRoot ? lpszRoot : "";
  if (root.IsEmpty()) return DisplayDrives();
  m_strRoot = WithSeparator(root);
  DisplayPath(TVI_ROOT, m_strRoot);
  return TRUE;
}

BOOL CKqDirTreeCtrl::DisplayDrives() {
  m_strRoot.Empty();
  // One drive: the root of the file system.
  const CString drive = "/";
  HTREEITEM item = AddFolderItem(TVI_ROOT, drive, drive);
  if (!item) {
    m_strError = "Error Gettting SystemFileInfo!";
    return FALSE;
  }
  return TRUE;
}

BOOL CKqDirTreeCtrl::HasChildren(const CString& folder) {
  WIN32_FIND_DATA fd;
  HANDLE h = ::FindFirstFile(WithSeparator(folder) + "*.*", &fd);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  BOOL found = FALSE;
  do {
    const CString name = fd.cFileName;
    // "." and ".." turn up even in an empty folder and must not count as children; the search
    // stops at the first entry that does.
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) found = name != "." && name != "..";
    else found = m_bFiles && !(fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
  } while (!found && ::FindNextFile(h, &fd));
  ::FindClose(h);
  return found;
}

HTREEITEM CKqDirTreeCtrl::AddFolderItem(HTREEITEM hParent, const CString& path, const CString& text) {
  SHFILEINFO info{}, open{};
  // A folder whose icons cannot be had is left out of the tree.
  if (!::SHGetFileInfo(path, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON) ||
      !::SHGetFileInfo(path, 0, &open, sizeof open, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON)) {
    m_strError = "Error Gettting SystemFileInfo!";
    return nullptr;
  }
  HTREEITEM item = InsertItem(text, info.iIcon, open.iIcon, hParent);
  if (!item) return nullptr;
  SetItemData(item, kFolderItem);
  // Something to open it by; the real children come as it opens.
  if (HasChildren(path)) InsertItem("", item);
  return item;
}

void CKqDirTreeCtrl::DisplayPath(HTREEITEM hParent, const CString& folder) {
  const CString base = WithSeparator(folder);
  CSortStringArray folders, files;
  WIN32_FIND_DATA fd;
  HANDLE h = ::FindFirstFile(base + "*.*", &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const CString name = fd.cFileName;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (name != "." && name != "..") folders.Add(name);
      } else if (m_bFiles && IsUrlFile(name)) {
        files.Add(name);
      }
    } while (::FindNextFile(h, &fd));
    ::FindClose(h);
  }
  folders.Sort();
  files.Sort();
  SetRedraw(FALSE);
  BeginWaitCursor();
  for (INT_PTR i = 0; i < folders.GetSize(); ++i) AddFolderItem(hParent, base + folders[i], folders[i]);
  if (m_bFiles) {
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
      SHFILEINFO info{}, open{};
      ::SHGetFileInfo(base + files[i], 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
      ::SHGetFileInfo(base + files[i], 0, &open, sizeof open, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
      const CString& name = files[i];
      // The caption drops the four characters of the extension, "News.URL" showing as "News";
      // GetFullPath looks the real one up again.
      HTREEITEM item = InsertItem(name.Left(name.GetLength() - 4), info.iIcon, open.iIcon, hParent);
      if (item) SetItemData(item, kShortcutItem);
    }
  }
  SetRedraw(TRUE);
  EndWaitCursor();
}

void CKqDirTreeCtrl::OnItemExpanded(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* tv = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  *pResult = 0;
  HTREEITEM item = tv->itemNew.hItem;
  // The notification also comes on collapse, where the state bit is clear and the children are
  // left alone.
  if (!item || !(GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED)) return;
  // The old children go, be they the blank one or an earlier listing, so a reopened folder is read
  // afresh. The next sibling is fetched first, as a deleted item's handle leads nowhere.
  for (HTREEITEM child = GetChildItem(item); child;) {
    HTREEITEM next = GetNextSiblingItem(child);
    DeleteItem(child);
    child = next;
  }
  DisplayPath(item, GetFullPath(item));
}

CString CKqDirTreeCtrl::GetFullPath(HTREEITEM hItem) {
  if (!hItem) return CString();
  CString path;
  for (HTREEITEM h = hItem; h; h = GetParentItem(h)) path = WithSeparator(GetItemText(h)) + path;
  // With the root "/fav\", the folder "News" and the shortcut "a" this makes "/fav\News\a\".
  path = m_strRoot + path;
  if (GetItemData(hItem) != kShortcutItem) return path;
  // File names differ by case here: "NEWS.URL" and "news.url" are two shortcuts, so the
  // item's own file is looked for, its extension as written.
  const CString stem = GetItemText(hItem);
  // Drops the last separator and the stem: of the 12 characters of "/fav\News\a\" the first 12 - 1
  // - 1 = 10 remain, "/fav\News\".
  const CString folder = path.Left(path.GetLength() - 1 - stem.GetLength());
  CString name = stem + ".url";
  WIN32_FIND_DATA fd;
  HANDLE h = ::FindFirstFile(folder + "*.*", &fd);
  if (h != INVALID_HANDLE_VALUE) {
    bool exact = false;
    CString other;
    do {
      const CString found = fd.cFileName;
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || found.GetLength() != stem.GetLength() + 4 ||
          found.Left(stem.GetLength()) != stem || !IsUrlFile(found))
        continue;
      exact = found.Right(4) == ".url";
      // The first match in any case is held as a fallback; an exact ".url" replaces it and ends
      // the search. Without a match the name stays the stem plus ".url".
      if (other.IsEmpty() || exact) other = found;
    } while (!exact && ::FindNextFile(h, &fd));
    ::FindClose(h);
    if (!other.IsEmpty()) name = other;
  }
  return folder + name;
}

// The caller passes the text already in upper case; of siblings that differ by case alone, the
// first one wins.
HTREEITEM CKqDirTreeCtrl::FindChild(HTREEITEM hParent, const CString& upperText) {
  for (HTREEITEM h = hParent == TVI_ROOT ? GetRootItem() : GetChildItem(hParent); h; h = GetNextSiblingItem(h)) {
    CString text = GetItemText(h);
    text.MakeUpper();
    if (text == upperText) return h;
  }
  return nullptr;
}

BOOL CKqDirTreeCtrl::SetSelPath(LPCTSTR lpszPath) {
  CString path = lpszPath ? lpszPath : "";
  std::vector<CString> parts = Components(path);
  if (parts.empty()) return FALSE;
  CString first = parts[0];
  first.MakeUpper();
  // The first part of "/home" is "/", which stands at the top in the drive list but not under a
  // named root, so there the search ends here. The disk is asked before the path is put in upper
  // case, since file names differ by case.
  if (!FindChild(TVI_ROOT, first) || ::GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) return FALSE;
  path.MakeUpper();
  parts = Components(WithSeparator(path));
  SetRedraw(FALSE);
  HTREEITEM item = TVI_ROOT;
  for (const CString& part : parts) {
    HTREEITEM child = FindChild(item, part);
    if (!child) {
      SetRedraw(TRUE);
      return FALSE;
    }
    if (GetItemState(child, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) {
      // Opened before: read it again from the disk.
      Expand(child, TVE_COLLAPSE | TVE_COLLAPSERESET);
      InsertItem("", child);
    }
    Expand(child, TVE_EXPAND);
    item = child;
  }
  SelectItem(item);
  EnsureVisible(item);
  SetRedraw(TRUE);
  return TRUE;
}

double CKqDirTreeCtrl::TimeNumber(const FILETIME& ft) {
  if ((ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) || !CTime::IsValidFILETIME(ft)) return 0;
  // Fourteen digits fit a double exactly, so the numbers compare in the order of the local times;
  // a zero or invalid file time stays below them as 0.
  return std::atof(CTime(ft).Format("%Y%m%d%H%M%S"));
}

BOOL CKqDirTreeCtrl::DisplayHistory() {
  DeleteAllItems();
  ClearHistory();
  if (!AttachSystemImageList()) return FALSE;
  IUrlHistoryStg2* store = nullptr;
  // Creating the store needs COM initialised on the calling thread. A failure from here on returns
  // with the tree already emptied.
  if (FAILED(::CoCreateInstance(CLSID_CUrlHistory, nullptr, CLSCTX_INPROC_SERVER, IID_IUrlHistoryStg2, (void**)&store)) ||
      !store) {
    m_strError = "Cannot open the URL history!";
    return FALSE;
  }
  IEnumSTATURL* entries = nullptr;
  const HRESULT hr = store->EnumUrls(&entries);
  store->Release();
  if (FAILED(hr) || !entries) {
    m_strError = "Cannot read the URL history!";
    return FALSE;
  }
  BeginWaitCursor();
  STATURL stat{};
  stat.cbSize = sizeof stat;
  ULONG got = 0;
  while (entries->Next(1, &stat, &got) == S_OK && got == 1) {
    auto* record = new ZetHistoryUrl;
    record->m_strUrl = Wide2Gbk(stat.pwcsUrl);
    record->m_strTitle = Wide2Gbk(stat.pwcsTitle);
    record->m_dLastVisited = TimeNumber(stat.ftLastVisited);
    record->m_dLastUpdated = TimeNumber(stat.ftLastUpdated);
    record->m_dExpires = TimeNumber(stat.ftExpires);
    ::CoTaskMemFree(stat.pwcsUrl);
    ::CoTaskMemFree(stat.pwcsTitle);
    // The strings were the caller's to free, so they were converted first; clearing the structure
    // keeps the freed pointers out of the next call.
    stat = STATURL{};
    stat.cbSize = sizeof stat;
    m_arrHistory.Add(record);
  }
  entries->Release();
  // Newest update first; entries of one time keep the store's order.
  std::vector<ZetHistoryUrl*> sorted;
  for (INT_PTR i = 0; i < m_arrHistory.GetSize(); ++i) sorted.push_back(static_cast<ZetHistoryUrl*>(m_arrHistory[i]));
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ZetHistoryUrl* a, const ZetHistoryUrl* b) { return a->m_dLastUpdated > b->m_dLastUpdated; });
  SetRedraw(FALSE);
  for (size_t i = 0; i < sorted.size(); ++i) {
    ZetHistoryUrl* record = sorted[i];
    // The sorted pointers are written back, so m_arrHistory follows the order shown and still owns
    // each record once.
    m_arrHistory[(INT_PTR)i] = record;
    // Addresses are no files here: the icon of a page.
    SHFILEINFO info{};
    if (!::SHGetFileInfo(record->m_strUrl, FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                         SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES))
      ::SHGetFileInfo("page.htm", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                      SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    // An entry without a title shows its address instead. Its item data is the record itself,
    // which the panel reads back when the entry is chosen.
    HTREEITEM item = InsertItem(record->m_strTitle.IsEmpty() ? record->m_strUrl : record->m_strTitle, info.iIcon,
                                info.iIcon, TVI_ROOT);
    if (item) SetItemData(item, (DWORD_PTR)record);
  }
  SetRedraw(TRUE);
  EndWaitCursor();
  return TRUE;
}
