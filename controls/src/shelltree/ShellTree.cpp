/*
 * Shows the shell's folders in a tree and reads a level only when it is wanted. FillTreeView lists
 * one folder and hangs a record on each item: the parent folder's interface, the item's own ID and
 * its full list from the desktop. Expanding, selecting and TunnelTree load children through
 * FillOnce, which marks an item once loaded. The tree's parent must forward the expanding and
 * delete notifications, since levels are filled and records freed there.
 */
#include "ShellTree.h"

#include <cstring>

#include "FileName.h"
#include "path_parts.h"

namespace {

using Data = CShellTree::ShellItemData;

LPMALLOC Shell() {
  LPMALLOC malloc = nullptr;
  return SUCCEEDED(SHGetMalloc(&malloc)) ? malloc : nullptr;
}

}  // namespace

CShellTree::CShellTree() = default;
CShellTree::~CShellTree() = default;

void CShellTree::PopulateTree() {
  DeleteAllItems();
  LPSHELLFOLDER desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop))) return;
  // Items directly under the desktop need no prefix, as their own ID is already the full list.
  FillTreeView(desktop, nullptr, TVI_ROOT);
  desktop->Release();
  SortChildrenOf(TVI_ROOT);
  if (HTREEITEM first = GetRootItem()) {
    // Sends the expanding notification to the parent window, and it is there that the first item's
    // children get loaded.
    Expand(first, TVE_EXPAND);
    SelectItem(first);
  }
}

// Starts the tree at a special folder, and falls back to the desktop when that folder cannot be
// located or opened. The old items go only after the new folder has opened.
void CShellTree::PopulateTree(int nFolder) {
  LPSHELLFOLDER desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop))) return;
  LPITEMIDLIST pidl = nullptr;
  LPSHELLFOLDER folder = nullptr;
  // An empty list stands for the desktop itself, which is no child to bind to, so its own
  // interface is asked for instead.
  if (SUCCEEDED(SHGetSpecialFolderLocation(m_hWnd, nFolder, &pidl)) &&
      (pidl->mkid.cb == 0 ? SUCCEEDED(desktop->QueryInterface(IID_IShellFolder, (void**)&folder))
                          : SUCCEEDED(desktop->BindToObject(pidl, nullptr, IID_IShellFolder, (void**)&folder)))) {
    DeleteAllItems();
    FillTreeView(folder, pidl, TVI_ROOT);
    folder->Release();
    SortChildrenOf(TVI_ROOT);
    if (HTREEITEM first = GetRootItem()) {
      Expand(first, TVE_EXPAND);
      SelectItem(first);
    }
  } else {
    PopulateTree();
  }
  // Freed only after the fill, which copies it into each item's full list.
  if (pidl) CoTaskMemFree(pidl);
  desktop->Release();
}

void CShellTree::EnableImages() {
  SHFILEINFOA sfi{};
  // The returned handle is the system's shared image list, which must not be destroyed here. The
  // icon indexes set on the items count into this list.
  auto list = (HIMAGELIST)SHGetFileInfoA("C:\\", 0, &sfi, sizeof sfi, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  if (list) SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)list);
}

// Adds the folders found in lpsf under hParent. lpifq is the full list of lpsf itself, or null for
// the desktop. It loads one level and does not sort; callers sort afterwards.
void CShellTree::FillTreeView(LPSHELLFOLDER lpsf, LPITEMIDLIST lpifq, HTREEITEM hParent) {
  if (!lpsf) return;
  LPMALLOC malloc = Shell();
  if (!malloc) return;
  CWnd* owner = GetParent();
  LPENUMIDLIST items = nullptr;
  if (FAILED(lpsf->EnumObjects(owner ? owner->m_hWnd : nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items)) ||
      !items) {
    malloc->Release();
    return;
  }
  LPITEMIDLIST lpi = nullptr;
  ULONG fetched = 0;
  while (items->Next(1, &lpi, &fetched) == S_OK && fetched == 1) {
    // Goes in as the attributes asked about and comes back as those the item has. Items without
    // the folder attribute are skipped.
    ULONG attrs = SFGAO_HASSUBFOLDER | SFGAO_FOLDER;
    LPCITEMIDLIST one = lpi;
    if (SUCCEEDED(lpsf->GetAttributesOf(1, &one, &attrs)) && (attrs & SFGAO_FOLDER)) {
      char name[MAX_PATH];
      auto* data = (Data*)malloc->Alloc(sizeof(Data));
      if (data && GetName(lpsf, lpi, SHGDN_NORMAL, name)) {
        data->lpi = CopyITEMID(malloc, lpi);
        data->lpifq = ConcatPidls(lpifq, lpi);
        data->lpsfParent = lpsf;
        // The record outlives the caller's hold on the folder, so it takes its own reference,
        // which OnDeleteShellItem gives back.
        lpsf->AddRef();
        TVITEM tvi{};
        tvi.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        if (attrs & SFGAO_HASSUBFOLDER) {
          tvi.mask |= TVIF_CHILDREN;
          // Shows the expand button although no children are loaded yet; FillOnce brings them in
          // later.
          tvi.cChildren = 1;
        }
        tvi.pszText = name;
        tvi.cchTextMax = MAX_PATH;
        tvi.lParam = (LPARAM)data;
        // Needs the full list, because the shell reads it from the desktop.
        GetNormalAndSelectedIcons(data->lpifq, &tvi);
        TVINSERTSTRUCT ins{};
        ins.hParent = hParent;
        ins.hInsertAfter = TVI_LAST;
        ins.item = tvi;
        if (!InsertItem(&ins)) {
          // Nobody will be told to free a record the tree never took.
          lpsf->Release();
          malloc->Free(data->lpi);
          malloc->Free(data->lpifq);
          malloc->Free(data);
        }
      } else if (data) {
        malloc->Free(data);
      }
    }
    // The record has its own copy, so the enumerated item is freed on each pass.
    malloc->Free(lpi);
    lpi = nullptr;
  }
  items->Release();
  malloc->Release();
}

void CShellTree::GetNormalAndSelectedIcons(LPITEMIDLIST lpifq, LPTVITEM lptvitem) {
  lptvitem->iImage = GetItemIcon(lpifq, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  lptvitem->iSelectedImage = GetItemIcon(lpifq, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
}

// Siblings share one parent folder, so the first record's interface can compare both IDs. A
// missing record or a failed comparison counts as equal.
int CALLBACK CShellTree::TreeViewCompareProc(LPARAM lparam1, LPARAM lparam2, LPARAM) {
  auto* a = (Data*)lparam1;
  auto* b = (Data*)lparam2;
  if (!a || !b || !a->lpsfParent) return 0;
  HRESULT hr = a->lpsfParent->CompareIDs(0, a->lpi, b->lpi);
  if (FAILED(hr)) return 0;
  // The order sits in the low 16 bits as a signed value, so the cast must keep the sign: 0xFFFF
  // becomes -1, meaning the first item goes before the second.
  return (short)(hr & 0xFFFF);
}

void CShellTree::SortChildrenOf(HTREEITEM hItem) {
  TVSORTCB sort{};
  sort.hParent = hItem;
  sort.lpfnCompare = TreeViewCompareProc;
  SortChildrenCB(&sort);
}

// Loads an item's children unless it is already marked, so that expanding after selecting does not
// add them twice. False means nothing was loaded: no item, already marked, no record, or a folder
// that would not open.
bool CShellTree::FillOnce(HTREEITEM hItem) {
  if (!hItem || (GetItemState(hItem, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE)) return false;
  auto* data = (Data*)GetItemData(hItem);
  if (!data || !data->lpsfParent) return false;
  LPSHELLFOLDER folder = nullptr;
  if (FAILED(data->lpsfParent->BindToObject(data->lpi, nullptr, IID_IShellFolder, (void**)&folder)) || !folder)
    return false;
  FillTreeView(folder, data->lpifq, hItem);
  folder->Release();
  SortChildrenOf(hItem);
  // Set only after a fill, so a folder that failed to open is not marked here.
  SetItemState(hItem, TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
  return true;
}

void CShellTree::OnFolderExpanding(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = (NMTREEVIEW*)pNMHDR;
  if (pResult) *pResult = 0;
  if (!nm || !(nm->itemNew.hItem)) return;
  // The tree marks the item itself once this returns; FillOnce marks it too.
  FillOnce(nm->itemNew.hItem);
}

// Undoes what FillTreeView set up for the item: the folder reference, both lists and, last, the
// record that points to them.
void CShellTree::OnDeleteShellItem(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = (NMTREEVIEW*)pNMHDR;
  if (pResult) *pResult = 0;
  if (!nm) return;
  auto* data = (Data*)nm->itemOld.lParam;
  if (!data) return;
  LPMALLOC malloc = Shell();
  if (!malloc) return;
  if (data->lpsfParent) data->lpsfParent->Release();
  malloc->Free(data->lpi);
  malloc->Free(data->lpifq);
  malloc->Free(data);
  malloc->Release();
}

// Shows no menu; it moves the selection to the item under the cursor.
void CShellTree::GetContextMenu(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  POINT pt;
  ::GetCursorPos(&pt);
  ScreenToClient(&pt);
  UINT flags = 0;
  HTREEITEM hit = HitTest(CPoint(pt), &flags);
  // Only the icon, the label or the state image counts as a hit, not the empty space beside them.
  if (hit && (flags & TVHT_ONITEM)) SelectItem(hit);
}

// Virtual folders such as Control Panel have no file-system path: they give false and leave path
// untouched.
bool CShellTree::PathOf(HTREEITEM hItem, CString& path) {
  auto* data = hItem ? (Data*)GetItemData(hItem) : nullptr;
  if (!data || !data->lpsfParent || !data->lpi) return false;
  ULONG attrs = SFGAO_FILESYSTEM;
  LPCITEMIDLIST one = data->lpi;
  if (FAILED(data->lpsfParent->GetAttributesOf(1, &one, &attrs)) || !(attrs & SFGAO_FILESYSTEM)) return false;
  char buf[MAX_PATH];
  // Takes the full list, since the shell resolves it from the desktop and not from the parent
  // folder.
  if (!SHGetPathFromIDListA(data->lpifq, buf)) return false;
  path = buf;
  return true;
}

BOOL CShellTree::OnFolderSelected(NMHDR* pNMHDR, LRESULT* pResult, CString& szFolderPath) {
  if (pResult) *pResult = 0;
  // Without a notification the current selection is used.
  HTREEITEM item = pNMHDR ? ((NMTREEVIEW*)pNMHDR)->itemNew.hItem : GetSelectedItem();
  auto* data = item ? (Data*)GetItemData(item) : nullptr;
  if (!data || !data->lpsfParent || !data->lpi) return FALSE;
  LPSHELLFOLDER folder = nullptr;
  if (FAILED(data->lpsfParent->BindToObject(data->lpi, nullptr, IID_IShellFolder, (void**)&folder)) || !folder)
    return FALSE;
  // Opening the folder was only a test that it can be reached.
  folder->Release();
  BOOL found = PathOf(item, szFolderPath);
  // Runs whether or not a path was found, so a virtual folder gets its children too.
  // ItemHasChildren goes by the flag set at insertion and is true before they are loaded.
  if (ItemHasChildren(item)) FillOnce(item);
  return found;
}

// Gives the selected item's path as OnFolderSelected does, but loads no children.
BOOL CShellTree::GetSelectedFolderPath(CString& szFolderPath) {
  HTREEITEM item = GetSelectedItem();
  auto* data = item ? (Data*)GetItemData(item) : nullptr;
  if (!data || !data->lpsfParent) return FALSE;
  LPSHELLFOLDER folder = nullptr;
  if (FAILED(data->lpsfParent->BindToObject(data->lpi, nullptr, IID_IShellFolder, (void**)&folder)) || !folder)
    return FALSE;
  folder->Release();
  return PathOf(item, szFolderPath);
}

// Looks through hItem and its later siblings, not below them, and selects the first match. Mode 0
// compares the drive of each item's path, so "C:\" matches "c:"; other modes compare the label.
// Case is ignored, and items without a file-system path are passed over.
bool CShellTree::SearchTree(HTREEITEM hItem, CString szSearchName, int nMode) {
  szSearchName.MakeUpper();
  for (HTREEITEM item = hItem; item; item = GetNextSiblingItem(item)) {
    CString path;
    if (!PathOf(item, path)) continue;
    CString against;
    if (nMode == 0) {
      char drive[_MAX_DRIVE];
      _splitpath(path, drive, nullptr, nullptr, nullptr);
      against = drive;
    } else {
      against = GetItemText(item);
    }
    against.MakeUpper();
    if (against == szSearchName) {
      EnsureVisible(item);
      SelectItem(item);
      return true;
    }
  }
  return false;
}

// Walks down to a path one folder at a time, with the selection as the current position. For
// "C:\Work\Docs" it selects the drive C:, then Work, then Docs.
void CShellTree::TunnelTree(CString szFindPath) {
  if (!CFileName(szFindPath).Exist()) {
    MessageBox(szFindPath, "Folder not found", MB_ICONSTOP);
    return;
  }
  if (!shelltree::EndsWithSeparator(szFindPath)) szFindPath += "\\";
  char drive[_MAX_DRIVE];
  _splitpath(szFindPath, drive, nullptr, nullptr, nullptr);
  HTREEITEM root = GetRootItem();
  if (!root) return;
  if (drive[0]) {
    // The drive is looked for among the first root item's children, so these must be loaded first.
    FillOnce(root);
    if (!SearchTree(GetChildItem(root), drive, 0)) return;
  } else {
    // Paths without a drive start at the file-system root, which the desktop holds.
    if (szFindPath[0] != '\\' && szFindPath[0] != '/') return;
    if (!SearchTree(root, "/", 1)) return;
  }
  // Mid(2) cuts off the drive letter and colon, leaving only folder names to split.
  std::vector<CString> names = shelltree::SplitNames(drive[0] ? szFindPath.Mid(2) : szFindPath);
  for (const CString& name : names) {
    HTREEITEM here = GetSelectedItem();
    // Without loading first, GetChildItem would find nothing under a folder not yet opened.
    FillOnce(here);
    // A name that is not found ends the walk with the deepest folder reached still selected.
    if (!SearchTree(GetChildItem(here), name, 1)) break;
  }
}

// Adds no reference: the interface belongs to the item's record, so a caller keeping it beyond the
// item's life must add its own.
LPSHELLFOLDER CShellTree::GetParentShellFolder(HTREEITEM hItem) {
  auto* data = hItem ? (Data*)GetItemData(hItem) : nullptr;
  return data ? data->lpsfParent : nullptr;
}

// Answers the full list, as GetFullyQualifiedID does: what callers do with it wants a list
// from the desktop.
LPITEMIDLIST CShellTree::GetRelativeIDLIST(HTREEITEM hItem) {
  auto* data = hItem ? (Data*)GetItemData(hItem) : nullptr;
  return data ? data->lpifq : nullptr;
}

// The list still belongs to the item's record. The caller must not free it, and it is gone once
// the item is deleted.
LPITEMIDLIST CShellTree::GetFullyQualifiedID(HTREEITEM hItem) {
  auto* data = hItem ? (Data*)GetItemData(hItem) : nullptr;
  return data ? data->lpifq : nullptr;
}
