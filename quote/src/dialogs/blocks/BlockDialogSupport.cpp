// Catalogue reading, member file tests and the change message of the block dialogs.
#include "dialogs/blocks/BlockDialogSupport.h"

#include <KqFilePath.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <SysbenchMessages.h>

#include "frame/KqChildFrame.h"
#include "../../../../chart/settings/BlockFiles.h"

namespace kr::quote::blocks {

// Reads the catalogues and member files of the folder CKqFilePath::GetPath(0) returns, and gives
// the block dialogs small helpers for name arrays and list rows. MemberFileExists collects the
// titles with MemberFileTitles and looks the name up without regard to case, while FindRow and
// ContainsExactly need an exact match. MemberFileTitles and RowTexts append to the caller's array
// and do not empty it first.
CString SystemCatalogue() { return CKqFilePath::GetPath(0) + "block.def"; }
CString UserCatalogue() { return CKqFilePath::GetPath(0) + "UsrDefblock.def"; }

void SectionNames(const CString& file, CStringArray& out) {
  if (CPublicData* data = GetZetPublicData()) data->ReadConfigSectionEntry(nullptr, out, file);
}

void SectionKeys(const CString& file, const CString& section, CStringArray& out) {
  // An empty section is refused here, because a null section is how SectionNames asks for the
  // section names.
  if (section.IsEmpty()) return;
  if (CPublicData* data = GetZetPublicData()) data->ReadConfigSectionEntry(section, out, file);
}

bool ContainsNoCase(const CStringArray& names, const CString& name) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (names[i].CompareNoCase(name) == 0) return true;
  return false;
}

bool ContainsExactly(const CStringArray& names, const CString& name) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (names[i] == name) return true;
  return false;
}

void MemberFileTitles(CStringArray& out) {
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA(CKqFilePath::GetPath(0) + "*", &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    CString name = fd.cFileName;
    const int dot = name.ReverseFind('.');
    // The last dot decides: "A.B.blk" gives the title "A.B". A dot at 0 or no dot at all (-1) is
    // skipped, so a file called just ".blk" yields no empty title.
    if (dot <= 0 || name.Mid(dot + 1).CompareNoCase("blk") != 0) continue;
    out.Add(name.Left(dot));
  } while (::FindNextFileA(h, &fd));
  ::FindClose(h);
}

bool MemberFileExists(const CString& name) {
  // The folder is listed anew on each call, so a member file created or renamed a moment ago is
  // already seen.
  CStringArray titles;
  MemberFileTitles(titles);
  return ContainsNoCase(titles, name);
}

bool IsSafeName(const CString& name) { return chartcraft::blocks::IsSafeBlockName(name); }

CKqChildFrame* ActiveFrame() { return GetActiveChildFrame(nullptr); }

void AnnounceBlockChange() {
  CKqChildFrame* frame = ActiveFrame();
  if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->SendMessage(g_nDownloadMessageOnce, 2, 0);
}

int Box(CWnd* owner, const char* text, const char* caption, UINT flags) {
  return ::MessageBoxA(owner ? owner->GetSafeHwnd() : nullptr, text, caption, flags);
}

void RowTexts(const CListCtrl& list, CStringArray& out) {
  for (int i = 0; i < list.GetItemCount(); ++i) out.Add(list.GetItemText(i, 0));
}

int FindRow(const CListCtrl& list, const CString& text) {
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (list.GetItemText(i, 0) == text) return i;
  return -1;
}

void SelectRow(CListCtrl& list, int row) {
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (i != row) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  // The other rows have been cleared by now, so -1, or row 0 of an empty list, leaves nothing
  // selected.
  if (row < 0 || row >= list.GetItemCount()) return;
  // The mark is separate from the selected state. CDlgBlockManager::MarkedBlock reads the mark and
  // SelectedBlocks the state, so both must move together.
  list.SetSelectionMark(row);
  list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.EnsureVisible(row, FALSE);
}

CString RowTextOf(const StockUserInfo* stock) {
  if (!stock) return CString();
  CString name = stock->GetName();
  name.Trim();
  return name.IsEmpty() ? stock->GetCode() : stock->GetCode() + " " + name;
}

}  // namespace kr::quote::blocks
