// The tool bar's commands: the recent favourites, saving the shown text, removing rows of
// the shown favourites file, the search.
#include <cstring>
#include <string>

#include <kr/paths.h>

#include <ZetFileDialogBase.h>

#include "bars/infotree/DlgToolBarInfoTree.h"
#include "frame/KqChildFrame.h"
#include "info/InfoModule.h"
#include "info/browser/BrowseRows.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/browser_res.h"
#include "info/manage/DlgInfoManage.h"
#include "info/search/DlgInfoSearch.h"
#include "pages/views/ViewInfo.h"

using namespace kr::quote::info::browse;

namespace {
// The ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu is
// dismissed, so 0 must stay free to mean no choice.
constexpr UINT kDeleteSelected = 1, kDeleteAll = 2, kManage = 3;
constexpr UINT kInfoTreeBar = 4101;
// Serves both as the stem of the favourites file and as the item name in the trees, so the two
// stay the same word.
const char kRecent[] = "最近收藏";

// Null when the main window is not a frame window or holds no such bar; callers test the result
// and go on without the bar.
CDlgToolBarInfoTree* InfoTreeBar() {
  auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  return main ? dynamic_cast<CDlgToolBarInfoTree*>(main->GetControlBar(kInfoTreeBar)) : nullptr;
}

}  // namespace

// The bytes are taken by length, so zero bytes inside a record survive. False means the path could
// not be resolved or the write failed.
bool WriteInfoFileWhole(const CString& path, const void* data, size_t length) {
  std::string native;
  return kr::ResolvePath(path, &native) &&
         kr::WriteFileAtomically(native, std::string(static_cast<const char*>(data), length));
}

void SaveInfoTextAs(CWnd* parent, CViewInfo* pane, const InfoIndex& item) {
  if (!pane) return;
  CZetFileDialogBase dialog(FALSE, nullptr, ProposedFileName(item), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                            parent);
  if (dialog.DoModal() != IDOK) return;
  BOOL html = FALSE;
  // The pane reports along with the text whether it is HTML, and that picks the ending added to
  // the chosen path: "report" becomes "report.htm" or "report.txt".
  const CString text = pane->GetCurrentText(&html);
  WriteInfoFileWhole(dialog.GetPathName() + (html ? ".htm" : ".txt"), (LPCSTR)text, (size_t)text.GetLength());
}

void CDlgKqInfoDataBrowse::OnBrowseCommand(UINT nID) {
  if (nID == ID_INFO_BROWSE_FIND) {
    ShowInfoSearch(this);
    return;
  }
  const int mark = GetMarkedRow();
  // Everything but the search needs a marked row with an item behind it, the clear menu included.
  if (GetRowKind(mark) < 0 || !GetRowItem(mark)) return;
  switch (nID) {
    case ID_INFO_BROWSE_FAVORITE:
      // The marked row only opens the way here; what is added is each selected row, one call per
      // row.
      for (POSITION pos = m_list.GetFirstSelectedItemPosition(); pos;) AddItemToFavorites(m_list.GetNextSelectedItem(pos));
      return;
    case ID_INFO_BROWSE_SAVEAS:
      if (m_nDialogId == IDD_INFO_BROWSE_PANE) {
        AfxMessageBox("无权保存。");
        return;
      }
      SaveItemAs(GetRowItem(mark));
      return;
    case ID_INFO_BROWSE_CLEAR: {
      CMenu menu;
      menu.CreatePopupMenu();
      menu.AppendMenu(MF_STRING, kDeleteSelected, "删除选中");
      menu.AppendMenu(MF_STRING, kDeleteAll, "删除所有数据");
      menu.AppendMenu(MF_STRING, kManage, "信息维护...");
      CPoint pt;
      ::GetCursorPos(&pt);
      const UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, this);
      if (chosen == kDeleteSelected) DeleteSelected();
      if (chosen == kDeleteAll) DeleteAll();
      if (chosen == kManage) OpenInManage();
      return;
    }
    default:
      return;
  }
}

void CDlgKqInfoDataBrowse::TellTreesOfFavorites(const CString& file, const CString& name, int bRemove) {
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame) return;
  InfoTreeItemOp op;
  op.m_strParent = "我的收藏";
  op.m_strItem = name;
  op.m_nKind = 5;
  op.m_strLocation = file;
  op.m_bRemove = bRemove;
  TellInfoTreeModules(frame, this, op);
}

// The record is written to the favourites file first, then the tool bar's tree and the other trees
// are told of the same file and name. SourcesOf supplies the code and the four sources, so a
// favourite added again keeps its own rather than the browser's.
void CDlgKqInfoDataBrowse::AddItemToFavorites(int nRow) {
  const auto* item = static_cast<const InfoIndex*>(GetRowItem(nRow));
  if (!item) return;
  CodeInfo code;
  bool hasCode = false;
  CString sources[4];
  SourcesOf(nRow, code, hasCode, sources);
  const CString file = ZetFavoritesPath() + kRecent + ".fav";
  AddDataToFavorites(item, hasCode ? &code : nullptr, sources[0], sources[1], sources[2], sources[3], file);
  AfxMessageBox("成功加入资讯收藏夹!");
  if (CDlgToolBarInfoTree* bar = InfoTreeBar()) bar->AddTreeItem("我的收藏", kRecent, file, 5, 1);
  TellTreesOfFavorites(file, kRecent, 0);
}

void CDlgKqInfoDataBrowse::SaveItemAs(const void* pItem) {
  if (pItem) SaveInfoTextAs(this, m_pTextPane, *static_cast<const InfoIndex*>(pItem));
}

// Returns the removed rows from highest to lowest, or nothing when the write failed, so the caller
// changes its list only after the file has changed. With rows 0 to 4 and rows 1 and 3 selected,
// rows 0, 2 and 4 are written and the result is 3, 1.
std::vector<int> RewriteWithoutSelected(const CListCtrl& list, const CString& file, ListRowRecord record,
                                        const void* owner) {
  // What stays is written whole and renamed over the file: a failed write keeps it.
  std::string kept;
  std::vector<int> gone;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    if (list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) {
      // Inserting at the front turns the ascending walk into descending order, which the caller's
      // deletion relies on.
      gone.insert(gone.begin(), row);
      continue;
    }
    size_t size = 0;
    if (const char* item = record(owner, row, size)) kept.append(item, size);
  }
  if (!WriteInfoFileWhole(file, kept.data(), kept.size())) gone.clear();
  return gone;
}

void CDlgKqInfoDataBrowse::DeleteSelected() {
  if (m_list.GetSelectedCount() == 0) return;
  // The callback captures nothing, so the dialog reaches it through the owner argument, the last
  // one passed here.
  const std::vector<int> gone = RewriteWithoutSelected(
      m_list, m_strSource[1],
      [](const void* owner, int row, size_t& size) {
        // One whole FavoritesSearchIndex is copied per row, so the rows must hold such records
        // when this runs.
        size = sizeof(FavoritesSearchIndex);
        return static_cast<const char*>(static_cast<const CDlgKqInfoDataBrowse*>(owner)->GetRowItem(row));
      },
      this);
  if (gone.empty()) return;
  for (int row : gone) {
    // The list's states go with the row; its place is the browser's row.
    m_list.DeleteItem(row);
    // List row and m_rows entry go together to keep their indexes equal. Working downwards keeps
    // the remaining numbers valid: removing 3 leaves row 1 in place, while removing 1 first would
    // move the old row 3 to 2.
    m_rows.erase(m_rows.begin() + row);
  }
  if (m_pTextPane) m_pTextPane->WriteInfoHtml("", -1);
  m_title.SetWindowText("");
  // The list may still have a focused row after the deletions; otherwise the selection falls back
  // to row 0.
  const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
  SelectRow(focused >= 0 ? focused : 0);
}

void CDlgKqInfoDataBrowse::DeleteAll() {
  // The second button, No, is the default, so a stray Enter does not empty the file.
  if (MessageBox("是否清空所有数据?", "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  CString title;
  GetWindowText(title);
  if (CDlgToolBarInfoTree* bar = InfoTreeBar()) bar->FindMyInfoItem(title, CString());
  EmptyFavorites(m_strSource[1], 1);
  Clear(TRUE);
}

void CDlgKqInfoDataBrowse::OpenInManage() { ShowInfoManage(this, m_strSource[1]); }
