// The left information-tree bar: its pages, the information menu, the hover prompt.
#include "bars/infotree/DlgToolBarInfoTree.h"

#include <afxext.h>

#include <cstdlib>

#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "InfoRequests.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "WidgetryMessages.h"
#include "WriteReadStandardConfig.h"
#include "evalcore/records.h"
#include "frame/KqChildFrame.h"
#include "app/bindings/ApiCompile.h"
#include "frame/MainFrame.h"
#include "frame/services/ShellServices.h"
#include "html/view/KqHtmlView.h"
#include "info/notice/DlgPrompt.h"
#include "info/panel/HtmlInfoDlg.h"
#include "info/tree/NewsTreeCtrl.h"
#include "net/CommDispatch.h"
#include "pages/tabs/ZetCoolTab.h"
#include "pages/tabs/ZetTCItem.h"

IMPLEMENT_DYNCREATE(CDlgToolBarInfoTree, CExtControlBarZet)

BEGIN_MESSAGE_MAP(CDlgToolBarInfoTree, CExtControlBarZet)
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_NOTIFY(TVN_GETINFOTIPA, CDlgToolBarInfoTree::kTreeId, &CDlgToolBarInfoTree::OnGetInfoTip)
END_MESSAGE_MAP()

namespace {
// Indexes into the image list that SettingsImages supplies: folders and page tabs use the first,
// leaves of the tree the second.
constexpr int kFolderImage = 9;
constexpr int kItemImage = 2;
// The packet type that makes OnCommNotify read the menu file again.
constexpr uint16_t kMenuAnnounced = 0x0505;

// Gives null while the public data does not exist yet; callers then leave the tree without
// pictures, and LoadInfoTree tries again on its next run.
CImageList* SettingsImages() {
  CPublicData* s = GetZetPublicData();
  return s ? reinterpret_cast<CImageList*>(s->GetExpressImages(0)) : nullptr;
}

}  // namespace

// Does nothing when the main window is no CMainFrame or the bar has no window. A repeated call is
// harmless, because CreateIndicatorTreePage returns once its page is set.
void kr::quote::AddIndicatorTreeToInfoBar() {
  auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  if (!main) return;
  if (auto* bar = dynamic_cast<CDlgToolBarInfoTree*>(MapWordLookup(&main->m_mapBars, 0x1005));
      bar && ::IsWindow(bar->GetSafeHwnd()))
    bar->CreateIndicatorTreePage();
}

CDlgToolBarInfoTree::CDlgToolBarInfoTree() = default;

// OnDestroy ends only the windows of these two; the objects live until here. The service page, the
// prompt and the indicator tree are not deleted here because the bar does not own them.
CDlgToolBarInfoTree::~CDlgToolBarInfoTree() {
  delete m_pInfoTree;
  delete m_pTabStrip;
}

// ---- creation -------------------------------------------------------------------------------

int CDlgToolBarInfoTree::OnCreate(LPCREATESTRUCT lpcs) {
  if (CExtControlBarZet::OnCreate(lpcs) == -1) return -1;
  // The strip comes before the pages, since each Create...Page call adds its tab only if a strip
  // is there.
  m_pTabStrip = CZetCoolTab::CreateCoolTabWnd(this, 0x80000);
  if (m_pTabStrip) m_pTabStrip->ModifyMode(0, 0x8000);
  CreateInfoTreePage();
  CreateInfoPanelPage();
  CreateIndicatorTreePage();
  if (m_pTabStrip && m_pTabStrip->GetItemCount() > 0) {
    m_pTabStrip->SetCurSel(0);
    // A tab's param holds the CWnd pointer of its page, which is how a tab index leads to the
    // window to show.
    if (ZetTCItem* item = m_pTabStrip->GetItem(0)) ShowPage(reinterpret_cast<CWnd*>(item->param), TRUE);
  }
  // From here on server packets reach OnCommNotify through WindowProc; OnDestroy takes the
  // registration back.
  RegisterNotifyWindow(this);
  return 0;
}

// The control, its page entry and its tab are made once; the part after that empties and refills
// the tree, so it would also serve a second call.
void CDlgToolBarInfoTree::CreateInfoTreePage() {
  if (!m_pInfoTree) {
    auto* tree = new CNewsTreeCtrl;
    tree->m_cMode = CNewsTreeCtrl::kModeLeftBar;
    if (!tree->Create(0x50000823, CRect(0, 0, 0, 0), this, kTreeId)) {
      // The member is set only after Create succeeds, so a failed tree is freed here and the rest
      // of the class goes on seeing null.
      delete tree;
      return;
    }
    m_pInfoTree = tree;
    if (CImageList* images = SettingsImages()) m_pInfoTree->SetImageList(images, TVSIL_NORMAL);
    m_arrPages.Add(m_pInfoTree);
    if (m_pTabStrip) m_pTabStrip->AddTab(0, m_pTabStrip->GetItemCount(), "资讯", kFolderImage, (DWORD_PTR)m_pInfoTree);
  }
  // Item data holds pointers to heap records. They must be dealt with while the items still exist,
  // as DeleteAllItems takes away the only way to reach them.
  m_pInfoTree->DeleteItemData(nullptr);
  m_pInfoTree->DeleteAllItems();
  // LoadInfoTree recognises this root by its text and spares it when it clears the menu, so the
  // text must stay equal to kMyInfo.
  HTREEITEM mine = m_pInfoTree->InsertItem(kMyInfo, kFolderImage, kFolderImage, TVI_ROOT, TVI_LAST);
  AddFileFolder(ZetFavoritesPath(""), "我的收藏", mine);
  AddFileFolder(ZetSearchPath(), "我的检索", mine);
  LoadInfoTree("InfoTree.ini");
}

// The service page the login's service list writes, with its links to special information.
void CDlgToolBarInfoTree::CreateInfoPanelPage() {
  if (m_pInfoPanel) return;
  // The constructor is given the address of m_pInfoPanel, so the result of new is not kept: the
  // slot itself tells whether there is a page.
  new CHtmlInfoDlg(this, &m_pInfoPanel, "leftInfo.htm");
  if (!m_pInfoPanel) return;
  m_arrPages.Add(m_pInfoPanel);
  if (m_pTabStrip) m_pTabStrip->AddTab(0, m_pTabStrip->GetItemCount(), "服务", kFolderImage, (DWORD_PTR)m_pInfoPanel);
}

void CDlgToolBarInfoTree::CreateIndicatorTreePage() {
  // Only over a bound library: asking it to load here would make its manager before the
  // start-up hands it the main window.
  if (m_pIndicatorTree || !m_hWnd || !g_pApiCompile || !g_pApiCompile->m_hModule || !g_pApiCompile->m_pfnOpenExpress)
    return;
  // The request carries this bar's window handle, and the answer is taken as a CWnd pointer. It
  // becomes a page only if it has a live window; otherwise the member stays null and a later call
  // may try again.
  KqOpenExpressUseData request(0x400);
  request.m_pData = (void*)m_hWnd;
  auto* page = reinterpret_cast<CWnd*>(OpenExpress(0, &request));
  if (!page || !::IsWindow(page->GetSafeHwnd())) return;
  m_pIndicatorTree = page;
  m_arrPages.Add(page);
  ApplyInfoTreeLook(page);
  if (m_pTabStrip) m_pTabStrip->AddTab(0, m_pTabStrip->GetItemCount(), "指标树", kFolderImage, (DWORD_PTR)page);
  // Added after the first page is shown (the start-up binds the library later): it waits
  // hidden behind its tab.
  if (m_pCurPage && m_pCurPage != page) {
    // ShowPage would hide the page in the same way. During OnCreate no page is current yet, so
    // this step is skipped there and the later ShowPage of the first tab does the hiding.
    page->ShowWindow(SW_HIDE);
    page->EnableWindow(FALSE);
    RepositionChildren();
  }
}

// Lists the files of one folder, without going into subfolders. A missing folder adds nothing, not
// even its title; an empty title puts the files straight under the parent.
void CDlgToolBarInfoTree::AddFileFolder(const CString& folder, const CString& title, HTREEITEM parent) {
  if (!m_pInfoTree || folder.IsEmpty()) return;
  CString path = folder;
  // The path is brought to one form before the test: "C:/a/b/" becomes "C:\a\b", and the backslash
  // added further down makes the search "C:\a\b\*.*".
  path.Replace('/', '\\');
  path.TrimRight('\\');
  const DWORD attributes = ::GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  if (!title.IsEmpty()) parent = m_pInfoTree->InsertItem(title, kFolderImage, kFolderImage, parent, TVI_LAST);
  path += '\\';
  CFileFind find;
  for (BOOL more = find.FindFile(path + "*.*"); more;) {
    // CFileFind has file details only after FindNextFile, which also tells whether more files
    // follow. The last file is therefore still handled in the pass that sets more to FALSE.
    more = find.FindNextFile();
    if (find.IsDots() || find.IsDirectory()) continue;
    CString name = find.GetFileName();
    const int dot = name.ReverseFind('.');
    // "report.htm" is shown as "report", while ".cfg" keeps its whole name because its only dot is
    // at position 0.
    const CString stem = dot > 0 ? name.Left(dot) : name;
    HTREEITEM item = m_pInfoTree->InsertItem(stem, kItemImage, kItemImage, parent, TVI_LAST);
    // The item now carries the record as a raw pointer, so whoever removes the item must free the
    // record first, as FreeBranch does.
    if (item) m_pInfoTree->SetItemData(item, (DWORD_PTR) new InfoTreeItem(InfoTreeItem::kFile, stem, path + name));
  }
}

// ---- the information menu -------------------------------------------------------------------

void CDlgToolBarInfoTree::FreeBranch(HTREEITEM item) {
  // Frees the records of an item and hands its children to the tree's DeleteItemData, but leaves
  // the item itself: the caller deletes it afterwards. Deleting a null record is allowed.
  delete m_pInfoTree->GetRecord(item);
  // Cleared at once so that the item, which lives on until the caller deletes it, does not point
  // to a freed record.
  m_pInfoTree->SetItemData(item, 0);
  if (HTREEITEM child = m_pInfoTree->GetChildItem(item)) m_pInfoTree->DeleteItemData(child);
}

// Rebuilds the menu in this order: read the section names, remove the old roots, then add folders
// and leaves. A section name is a folder path with dashes between its parts, and its keys are the
// leaves of the last folder.
void CDlgToolBarInfoTree::LoadInfoTree(const CString& file) {
  if (!m_pInfoTree) return;
  // The main window makes the bar before the start-up makes the chart settings' pictures: a
  // later reload gives the tree what it lacked.
  if (!m_pInfoTree->GetImageList(TVSIL_NORMAL))
    if (CImageList* images = SettingsImages()) m_pInfoTree->SetImageList(images, TVSIL_NORMAL);
  const CString path = CKqFilePath::GetPath(4) + file;
  CStringArray sections;
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, path);
  for (HTREEITEM root = m_pInfoTree->GetRootItem(); root;) {
    // The next sibling is taken before the deletion, because the handle of a deleted item can no
    // longer be asked for it.
    HTREEITEM next = m_pInfoTree->GetNextSiblingItem(root);
    if (m_pInfoTree->GetItemText(root) != kMyInfo) {
      FreeBranch(root);
      m_pInfoTree->DeleteItem(root);
    }
    root = next;
  }
  SrvCheckInfoEx& rights = CKqBaseMainFrame::m_sSrvCheckInfo;
  for (INT_PTR s = 0; s < sections.GetSize(); ++s) {
    CString section = sections[s];
    section.Trim();
    // Blank and filtered sections, and those the user's rights give no entries for, are left out
    // before any folder is made, so no empty folders appear for them.
    if (section.IsEmpty() || IsFilter(section) || !rights.IsSubItemCount(section)) continue;
    // The folders of the path, reusing those the tree has.
    HTREEITEM parent = TVI_ROOT;
    HTREEITEM level = m_pInfoTree->GetRootItem();
    bool walking = true;
    // Each pass handles one part of the path. "A-B" gives "A" from position 0, then "B" from
    // position 2, where no further dash sets the end to the length, 3. A following section "A-C"
    // finds "A" again and adds only "C" under it.
    for (int start = 0; start <= section.GetLength();) {
      int dash = section.Find('-', start);
      if (dash < 0) dash = section.GetLength();
      const CString part = section.Mid(start, dash - start);
      start = dash + 1;
      HTREEITEM found = nullptr;
      if (walking)
        for (HTREEITEM i = level; i; i = m_pInfoTree->GetNextSiblingItem(i))
          if (m_pInfoTree->GetItemText(i).CompareNoCase(part) == 0) {
            // The comparison ignores case, so sections that differ only in the case of a folder
            // name share that folder.
            found = i;
            break;
          }
      if (!found) {
        // Nothing can exist below a folder just made, so the remaining parts are inserted without
        // a search.
        walking = false;
        found = m_pInfoTree->InsertItem(part, kFolderImage, kFolderImage, parent, TVI_LAST);
      }
      parent = found;
      level = m_pInfoTree->GetChildItem(found);
      if (dash >= section.GetLength()) break;
    }
    CStringArray keys;
    CWriteReadStandardConfig::ReadConfigSectionEntry(section, keys, path);
    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
      const CString& key = keys[k];
      // Separator entries are known by the start of their key and get no item, nor do keys the
      // user has no right to.
      if (key.Find("菜单分割条") == 0 || !rights.IsClassName(section, key)) continue;
      CString value;
      if (!CWriteReadStandardConfig::ReadConfigString(section, key, value, path)) continue;
      CStringArray fields;
      // A value needs at least two fields: "abc;URL" yields a kCommand record with "abc", and
      // another second field yields kInfo. Shorter values are skipped.
      if (CKqTools::AnalyzeStr(value, ";", fields) < 2) continue;
      const uint8_t kind = fields[1].CompareNoCase("url") == 0 ? InfoTreeItem::kCommand : InfoTreeItem::kInfo;
      HTREEITEM item = m_pInfoTree->InsertItem(key, kItemImage, kItemImage, parent, TVI_LAST);
      if (item) m_pInfoTree->SetItemData(item, (DWORD_PTR) new InfoTreeItem(kind, fields[0], section));
    }
  }
  // Follows first children down from the first root and selects the deepest one. Selecting an item
  // also opens its parents in a tree view, so that branch is unfolded after each load.
  HTREEITEM last = m_pInfoTree->GetRootItem();
  for (HTREEITEM c = last; c; c = m_pInfoTree->GetChildItem(c)) last = c;
  if (last) m_pInfoTree->SelectItem(last);
  // The service page is written again with the menu.
  if (m_pInfoPanel)
    if (CKqHtmlView* view = m_pInfoPanel->GetView(); view && ::IsWindow(view->GetSafeHwnd()))
      view->Navigate2(view->m_strStartUrl);
}

HTREEITEM CDlgToolBarInfoTree::AddTreeItem(const CString& parent, const CString& label, const CString& location,
                                           int kind, int expand) {
  if (!m_pInfoTree) return nullptr;
  // The kind is narrowed to one byte, so only values from 0 to 255 arrive unchanged.
  return m_pInfoTree->AddInfoItem(parent, label, (uint8_t)kind, location, expand);
}

// Deletes the named item together with its records, and returns 0 whether or not it was found, so
// the result says nothing about success.
int CDlgToolBarInfoTree::FindMyInfoItem(const CString& folder, const CString& item) {
  if (!m_pInfoTree) return 0;
  HTREEITEM under = m_pInfoTree->FindItemByText(folder.IsEmpty() ? CString(kMyInfo) : folder, nullptr);
  HTREEITEM found = under ? m_pInfoTree->FindItemByText(item, m_pInfoTree->GetChildItem(under)) : nullptr;
  if (!found) return 0;
  // A waiting prompt holds this item's handle, which the timer would otherwise use after the item
  // is gone.
  if (m_hTipItem == found) CancelTip();
  FreeBranch(found);
  m_pInfoTree->DeleteItem(found);
  return 0;
}

// ---- pages ------------------------------------------------------------------------------------

void CDlgToolBarInfoTree::ExpandPage(int index) {
  if (!m_pTabStrip) return;
  ZetTCItem* item = m_pTabStrip->GetItem(index);
  if (!item) return;
  auto* page = reinterpret_cast<CWnd*>(item->param);
  // The indicator tree is known here only as a CWnd, so its root is fetched and expanded through
  // plain tree-view messages.
  if (page && page == m_pIndicatorTree && ::IsWindow(page->GetSafeHwnd())) {
    HTREEITEM root = (HTREEITEM)page->SendMessage(TVM_GETNEXTITEM, TVGN_ROOT, 0);
    page->SendMessage(TVM_EXPAND, TVE_EXPAND, (LPARAM)root);
  }
  ShowPage(page, TRUE);
  m_pTabStrip->SetCurSel(index);
}

// Makes one page current and disables the others. With bShow FALSE only the enabled state and the
// current page change, and no window is shown or hidden. A null or dead page leaves m_pCurPage as
// it was.
void CDlgToolBarInfoTree::ShowPage(CWnd* page, BOOL bShow) {
  for (INT_PTR i = 0; i < m_arrPages.GetSize(); ++i) {
    CWnd* other = m_arrPages[i];
    if (other == page || !other || !::IsWindow(other->GetSafeHwnd())) continue;
    other->EnableWindow(FALSE);
    if (bShow) other->ShowWindow(SW_HIDE);
  }
  if (page && ::IsWindow(page->GetSafeHwnd())) {
    page->EnableWindow(TRUE);
    if (bShow) page->ShowWindow(SW_SHOW);
    m_pCurPage = page;
  }
  RepositionChildren();
}

// The strip gets its ideal height at the top and the current page the rest. With a client area 300
// high and a strip of 24, the page starts at 24 and is 276 high; a bar lower than its strip gives
// height 0 instead of a negative one.
void CDlgToolBarInfoTree::RepositionChildren() {
  if (!m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  int top = rc.top;
  if (m_pTabStrip && ::IsWindow(m_pTabStrip->GetSafeHwnd())) {
    const int height = m_pTabStrip->GetIdealSize().cy;
    m_pTabStrip->MoveWindow(rc.left, rc.top, rc.Width(), height);
    top += height;
  }
  if (m_pCurPage && ::IsWindow(m_pCurPage->GetSafeHwnd()))
    m_pCurPage->MoveWindow(rc.left, top, rc.Width(), std::max(0, (int)rc.bottom - top));
  Invalidate();
}

// The requested length and mode are ignored: the width comes from GetDefaultSize and the height
// from the main window. With the default of 200 x 200 and a client height of 700 the bar is 200 x
// 700.
CSize CDlgToolBarInfoTree::CalcDynamicLayout(int nLength, DWORD nMode) {
  (void)nLength;
  (void)nMode;
  CSize size;
  GetDefaultSize(size);
  // While the main window is still being made the application has none yet: the frame
  // the bar docks in is that window.
  CWnd* main = AfxGetMainWnd();
  if (!main || !::IsWindow(main->GetSafeHwnd())) main = m_pDockSite;
  if (main && ::IsWindow(main->GetSafeHwnd())) {
    CRect rc;
    main->GetClientRect(&rc);
    size.cy = rc.Height();
  }
  return size;
}

LRESULT CDlgToolBarInfoTree::ApplyDisplaySettings(WPARAM, LPARAM) {
  // Only the information tree is styled again here; the indicator tree got its look when its page
  // was added.
  if (m_pInfoTree) ApplyInfoTreeLook(m_pInfoTree);
  return 0;
}

void CDlgToolBarInfoTree::OpenInformationView() {
  if (CKqChildFrame* frame = GetActiveChildFrame(nullptr)) frame->SendMessage(WM_COMMAND, 28508, 0);
}

// ---- messages ---------------------------------------------------------------------------------

LRESULT CDlgToolBarInfoTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Registered window messages get their numbers at run time, from 0xC000 up, so they are compared
  // with variables here, and ordinary messages skip the comparisons.
  if (message >= 0xC000) {
    if (message == g_nNotifyMessage) return OnCommNotify(wParam, lParam);
    if (message == BCGM_CHANGE_ACTIVE_TAB) return OnChangeActiveTab(wParam, lParam);
    if (message == BCGM_ONRBUP_ACTIVE_TAB) return OnRightButtonTab(wParam, lParam);
  }
  return CExtControlBarZet::WindowProc(message, wParam, lParam);
}

LRESULT CDlgToolBarInfoTree::OnCommNotify(WPARAM, LPARAM lParam) {
  const auto* rec = reinterpret_cast<const CNI_ReceiveData*>(lParam);
  // Only a completed transfer is looked at, and only if it is long enough for a DataHead, since
  // the next step reads the header straight from the buffer.
  if (!rec || rec->m_lKind != kCommComplete || !rec->m_pData || rec->m_nReceived < sizeof(DataHead)) return 0;
  const auto* head = reinterpret_cast<const DataHead*>(rec->m_pData);
  if (head->m_index == GetPacketIndex(0) && head->m_type == kMenuAnnounced) LoadInfoTree("InfoTree.ini");
  return 0;
}

LRESULT CDlgToolBarInfoTree::OnChangeActiveTab(WPARAM wParam, LPARAM lParam) {
  const auto* note = reinterpret_cast<const CoolTabNotify*>(lParam);
  // Ignores notes from another strip and notes with another code; for a selection wParam is the
  // index of the tab.
  if (!note || note->pTab != m_pTabStrip || note->nCode != CZetCoolTab::kNotifySelect) return 0;
  if (ZetTCItem* item = m_pTabStrip->GetItem((int)wParam)) ShowPage(reinterpret_cast<CWnd*>(item->param), TRUE);
  return 0;
}

LRESULT CDlgToolBarInfoTree::OnRightButtonTab(WPARAM wParam, LPARAM lParam) {
  const auto* note = reinterpret_cast<const CoolTabNotify*>(lParam);
  // Here nCode is compared as a tab index, unlike the selection note above, where it is a
  // notification code. A negative wParam means no tab was hit.
  if (!note || note->pTab != m_pTabStrip || (int)wParam < 0) return 0;
  // A right click on a tab that was not the current one changes the tab first.
  if ((int)wParam != note->nCode)
    if (ZetTCItem* item = m_pTabStrip->GetItem((int)wParam)) ShowPage(reinterpret_cast<CWnd*>(item->param), TRUE);
  return 0;
}

// ---- the hover prompt -------------------------------------------------------------------------

CString CDlgToolBarInfoTree::PromptText(const CString& description, const CString& item) {
  // Splits off the leading size and puts it behind the text. For item "X", "300,200,Price, volume"
  // becomes "Price, volume;300;200;X", and "Plain text" becomes "Plain text;400;300;X".
  if (description.IsEmpty()) return item;
  // "w,h,text": the text is the rest of the field, however long.
  int width = 400, height = 300;
  CString text = description;
  // The pointers walk through description and not through text, so they stay valid when text is
  // replaced below.
  const char* p = description;
  char* end = nullptr;
  const long w = std::strtol(p, &end, 10);
  // A number counts only if digits were read and a comma follows directly. "10,20 day lines" fails
  // at its second number, so the whole text is kept with the size 400 x 300.
  if (end != p && *end == ',') {
    const char* q = end + 1;
    const long h = std::strtol(q, &end, 10);
    if (end != q && *end == ',') {
      width = (int)w;
      height = (int)h;
      text = end + 1;
    }
  }
  CString out;
  out.Format("%s;%d;%d;%s", (LPCSTR)text, width, height, (LPCSTR)item);
  return out;
}

CDlgPrompt* CDlgToolBarInfoTree::GetPrompt() const {
  return m_pPrompt && ::IsWindow(m_pPrompt->GetSafeHwnd()) ? m_pPrompt : nullptr;
}

void CDlgToolBarInfoTree::ClosePrompt() {
  // The window's end clears the slot and deletes the window object.
  if (CDlgPrompt* prompt = GetPrompt()) prompt->DestroyWindow();
  m_pPrompt = nullptr;
}

// Resets the timer, the item and both texts together. A null m_hTipItem means that no prompt is
// waiting, which OnGetInfoTip and OnTimer rely on.
void CDlgToolBarInfoTree::CancelTip() {
  if (m_nTipTimer != (UINT_PTR)-1) KillTimer(m_nTipTimer);
  m_nTipTimer = (UINT_PTR)-1;
  m_hTipItem = nullptr;
  m_strTipItem.Empty();
  m_strTipText.Empty();
}

void CDlgToolBarInfoTree::OnGetInfoTip(NMHDR* pNotify, LRESULT* pResult) {
  *pResult = 0;
  auto* tip = reinterpret_cast<NMTVGETINFOTIPA*>(pNotify);
  SrvCheckInfoEx& rights = CKqBaseMainFrame::m_sSrvCheckInfo;
  if (!m_pInfoTree || !tip->hItem || !rights.m_bDescriptions) return;
  const CString text = m_pInfoTree->GetItemText(tip->hItem);
  CString description;
  // The second map is asked only when the first has no entry for the item's text.
  if (!rights.m_mapDescription.Lookup(text, description) && !rights.m_mapDescription2.Lookup(text, description))
    return;
  if (m_hTipItem) {
    // Repeated notices for the item already waiting do not restart the timer, so the delay counts
    // from the first one. A different text cancels the old wait and starts anew.
    if (m_strTipItem.CompareNoCase(text) == 0) return;
    CancelTip();
  }
  m_hTipItem = tip->hItem;
  m_strTipItem = text;
  m_strTipText = PromptText(description, text);
  m_nTipTimer = SetTimer(kTipTimer, kTipDelay, nullptr);
}

void CDlgToolBarInfoTree::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTipTimer) {
    // Timers other than the prompt's belong to the base classes.
    CExtControlBar::OnTimer(nIDEvent);
    return;
  }
  if (m_hTipItem && m_pInfoTree) {
    CPoint at;
    ::GetCursorPos(&at);
    CRect label;
    // The pointer may have moved or another window may have come up during the delay, so the place
    // is checked again. GetItemRect fails for an item that is not visible, and TRUE limits the
    // rectangle to its label.
    if (::WindowFromPoint(at) == m_pInfoTree->GetSafeHwnd() && m_pInfoTree->GetItemRect(m_hTipItem, &label, TRUE)) {
      // The label's rectangle is in the tree's client coordinates, while the cursor position is in
      // screen coordinates.
      m_pInfoTree->ScreenToClient(&at);
      if (label.PtInRect(at)) {
        // Old and new prompt share one slot, so the old one must be gone before the new one is
        // given its address.
        ClosePrompt();
        // Made at once and held in the slot while it lives; a window that could not be
        // made leaves the slot empty.
        new CDlgPrompt(nullptr, m_strTipText, &m_pPrompt);
        // Shown without activation, so the keyboard focus stays where the user has it.
        if (CDlgPrompt* prompt = GetPrompt()) prompt->ShowWindow(SW_SHOWNOACTIVATE);
      }
    }
  }
  // Windows timers repeat; this makes it fire once, whether or not a prompt was shown.
  CancelTip();
}

void CDlgToolBarInfoTree::OnDestroy() {
  // Notifications stop first, so that no announced menu is loaded into a tree being taken down.
  // The timer and the prompt follow while this bar still has its window.
  UnregisterNotifyWindow(this);
  CancelTip();
  ClosePrompt();
  if (m_pInfoTree && ::IsWindow(m_pInfoTree->GetSafeHwnd())) m_pInfoTree->DestroyWindow();
  if (m_pTabStrip && ::IsWindow(m_pTabStrip->GetSafeHwnd())) m_pTabStrip->DestroyWindow();
  // The page pointers are dropped without deleting anything: the tree and the strip wait for the
  // destructor.
  m_arrPages.RemoveAll();
  m_pCurPage = nullptr;
  m_pIndicatorTree = nullptr;
  CExtControlBarZet::OnDestroy();
}
