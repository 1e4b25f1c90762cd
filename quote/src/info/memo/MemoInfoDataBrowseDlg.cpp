/*
 * Runs the memo window of one instrument, from loading its list to writing it back on closing.
 * SetStock loads the index into heap records, each list row carries a pointer to its record, and
 * selecting a row leads through OnItemChanged to ShowMemo, which fills the editors. Typing leads
 * to CheckModified, which marks the record changed. Saving a memo writes only its text file;
 * subjects, dates and deletions reach the disk in SaveIndexFile. m_bLoading is raised while the
 * code itself changes controls, so that the resulting notifications are not taken for user input.
 */
#include "info/memo/MemoInfoDataBrowseDlg.h"

#include <cstring>
#include <ctime>

#include "KqFilePath.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"
#include "info/memo/MemoFiles.h"
#include "info/memo/memo_res.h"
#include "pages/ViewCutPage.h"

namespace {

// Dates are decimal yyyymmdd numbers: 5 March 2024 is 2024 * 10000 + 3 * 100 + 5 = 20240305.
// tm_year counts from 1900 and tm_mon from 0, hence the additions.
uint32_t Today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return (uint32_t)((tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
}

// Takes the number apart again: 20240305 gives "2024/03/05". A date of 0 gives an empty cell.
CString DateText(uint32_t d) {
  CString s;
  if (d > 0) s.Format("%04u/%02u/%02u", d / 10000, d / 100 % 100, d % 100);
  return s;
}

}  // namespace

// The single window, set by ShowMemoInfoDataBrowseDlg and cleared by the destructor.
CMemoInfoDataBrowseDlg* CMemoInfoDataBrowseDlg::s_pInstance = nullptr;

IMPLEMENT_DYNAMIC(CMemoInfoDataBrowseDlg, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CMemoInfoDataBrowseDlg, CZetBaseDialog)
  ON_BN_CLICKED(IDC_MEMO_NEW, &CMemoInfoDataBrowseDlg::OnNew)
  ON_BN_CLICKED(IDC_MEMO_SAVE, &CMemoInfoDataBrowseDlg::OnSave)
  ON_BN_CLICKED(IDC_MEMO_DELETE, &CMemoInfoDataBrowseDlg::OnDelete)
  ON_EN_CHANGE(IDC_MEMO_SUBJECT, &CMemoInfoDataBrowseDlg::OnChanged)
  ON_EN_CHANGE(IDC_MEMO_TEXT, &CMemoInfoDataBrowseDlg::OnChanged)
  ON_EN_CHANGE(IDC_MEMO_SUBJECT_SLOT, &CMemoInfoDataBrowseDlg::OnChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_MEMO_LIST, &CMemoInfoDataBrowseDlg::OnItemChanged)
  ON_NOTIFY(NM_CLICK, IDC_MEMO_LIST, &CMemoInfoDataBrowseDlg::OnListClick)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_MEMO_DATE, &CMemoInfoDataBrowseDlg::OnDateChanged)
  ON_BN_CLICKED(IDC_MEMO_MORE, &CMemoInfoDataBrowseDlg::OnMore)
  ON_BN_CLICKED(IDC_MEMO_PREV, &CMemoInfoDataBrowseDlg::OnPrev)
  ON_BN_CLICKED(IDC_MEMO_NEXT, &CMemoInfoDataBrowseDlg::OnNext)
  ON_CBN_SELCHANGE(IDC_MEMO_CODES, &CMemoInfoDataBrowseDlg::OnCodeChosen)
  ON_WM_SIZE()
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CMemoInfoDataBrowseDlg::OnDragData)
END_MESSAGE_MAP()

CMemoInfoDataBrowseDlg::CMemoInfoDataBrowseDlg(CWnd* pParent) : CZetBaseDialog(IDD_MEMO_BROWSER, pParent) {
  // The instrument in force until SetStock names another one.
  m_code.m_marketType = 0x1201;
  std::memcpy(m_code.m_code, "000001", 6);
}

CMemoInfoDataBrowseDlg::~CMemoInfoDataBrowseDlg() {
  // The window deletes itself when closed, so the pointer must go with it; the next
  // ShowMemoInfoDataBrowseDlg then makes a new window.
  if (s_pInstance == this) s_pInstance = nullptr;
}

void CMemoInfoDataBrowseDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_MEMO_LIST, m_list);
  Zet_DDX_Control(pDX, IDC_MEMO_DATE, m_date);
  Zet_DDX_Control(pDX, IDC_MEMO_CODES, m_codes);
}

// Both controls report changes to OnChanged, so m_bLoading should be set around this call when the
// text does not come from the user.
void CMemoInfoDataBrowseDlg::ShowSubject(const CString& subject) {
  SetDlgItemText(IDC_MEMO_SUBJECT, subject);
  SetDlgItemText(IDC_MEMO_SUBJECT_SLOT, subject);
}

void CMemoInfoDataBrowseDlg::CreateEditors() {
  // Puts an editor exactly where the template has its placeholder: the placeholder's screen
  // rectangle is turned into client coordinates and the placeholder is hidden. Null when the
  // template has no such control or the editor cannot be made.
  auto make = [&](int slotId, int id, DWORD style) -> CRichEditViewExt* {
    CWnd* slot = GetDlgItem(slotId);
    if (!slot) return nullptr;
    CRect rc;
    slot->GetWindowRect(rc);
    ScreenToClient(rc);
    slot->ShowWindow(SW_HIDE);
    auto* editor = new CRichEditViewExt;
    editor->m_dwDefaultStyle = style;  // not the view's own multi-line default
    if (!editor->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, rc, this, id, nullptr)) {
      delete editor;
      return nullptr;
    }
    editor->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    editor->SetFont(GetFont(), FALSE);
    editor->SetWindowPos(slot, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);  // the slot's tab place
    return editor;
  };
  m_pTextEditor = make(IDC_MEMO_TEXT_SLOT, IDC_MEMO_TEXT, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
  m_pSubjectEditor = make(IDC_MEMO_SUBJECT_SLOT, IDC_MEMO_SUBJECT, ES_AUTOHSCROLL | ES_WANTRETURN);
}

BOOL CMemoInfoDataBrowseDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // Comes after the base call, which creates nothing of its own for the two editors, and before
  // UpdateButtons, which reads their text.
  CreateEditors();
  m_date.SetFormat("yyyy-MM-dd dddd");
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  // The instruments that have memos: the folders of the memo folder.
  WIN32_FIND_DATAA fd{};
  // This is the base path that memo::FolderOf uses, so a folder's name is the instrument's code.
  // Plain files and names starting with a dot, among them "." and "..", are passed over.
  HANDLE h = ::FindFirstFileA(CKqFilePath::GetPath(13) + "*.*", &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && fd.cFileName[0] != '.') AddCodeToList(fd.cFileName);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  UpdateButtons(nullptr);
  m_bCollapsed = FALSE;
  RecalcLayout();
  return TRUE;
}

CString CMemoInfoDataBrowseDlg::Text(int id) {
  CString s;
  GetDlgItemText(id, s);
  return s;
}

// Falls back to today when the control holds no valid date, so the result is never 0.
uint32_t CMemoInfoDataBrowseDlg::DateOfControl() {
  SYSTEMTIME st{};
  if (m_date.GetTime(&st) != GDT_VALID || st.wYear == 0) return Today();
  return (uint32_t)(st.wYear * 10000 + st.wMonth * 100 + st.wDay);
}

// The pointer belongs to m_records, not to the row. The records are allocated one by one, so their
// addresses hold when the vector grows. The range test turns a selection mark of -1 into null.
ZetInfoIndex* CMemoInfoDataBrowseDlg::RecordOf(int row) const {
  if (row < 0 || row >= m_list.GetItemCount()) return nullptr;
  return reinterpret_cast<ZetInfoIndex*>(m_list.GetItemData(row));
}

void CMemoInfoDataBrowseDlg::SetStock(const CodeInfo& code) {
  // Set first, because LoadMemoList reads the index of m_code.
  m_code = code;
  const CString text = EntryText(code);
  m_codes.SetWindowText(text);
  SetWindowText("备忘录 [ " + text + " ] ");
  LoadMemoList();
}

void CMemoInfoDataBrowseDlg::LoadMemoList() {
  m_bLoading = true;
  // Rows go before m_records is cleared below, since they hold bare pointers into it.
  m_list.DeleteAllItems();
  ShowSubject("");
  SetDlgItemText(IDC_MEMO_TEXT, "");
  m_strLoaded.Empty();
  // The columns are made on the first load only. A list 500 wide gives 100 to the date and 500 * 4
  // / 5 - 20 = 380 to the title.
  if (m_list.GetHeaderCtrl() == nullptr || m_list.GetHeaderCtrl()->GetItemCount() == 0) {
    CRect rc;
    m_list.GetClientRect(rc);
    // "时间" goes in first, "标题" before it: the title shows left.
    m_list.InsertColumn(0, "时间", LVCFMT_LEFT, rc.Width() / 5);
    m_list.InsertColumn(0, "标题", LVCFMT_LEFT, rc.Width() * 4 / 5 - 20);
  }
  m_records.clear();
  for (ZetInfoIndex& r : memo::ReadIndex(m_code)) {
    m_records.push_back(std::make_unique<ZetInfoIndex>(r));
    PutRow(m_records.back().get(), -1);
  }
  // Dropped before SelectRow, so that selecting the first row reaches ShowMemo through
  // OnItemChanged.
  m_bLoading = false;
  if (m_list.GetItemCount() > 0) SelectRow(0);
  else UpdateButtons(nullptr);
}

// A negative row appends, any other is rewritten in place; the row's number is returned either
// way. The item data is what ties the row to its record.
int CMemoInfoDataBrowseDlg::PutRow(ZetInfoIndex* record, int row) {
  if (row < 0) row = m_list.InsertItem(m_list.GetItemCount(), memo::SubjectOf(*record));
  else m_list.SetItemText(row, 0, memo::SubjectOf(*record));
  m_list.SetItemData(row, (DWORD_PTR)record);
  m_list.SetItemText(row, 1, DateText(record->m_lDate));
  return row;
}

void CMemoInfoDataBrowseDlg::SelectRow(int row) {
  m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // Saving, deleting and the change check find the current memo by the selection mark, not by the
  // selected state, so both must be set together.
  m_list.SetSelectionMark(row);
  m_list.EnsureVisible(row, FALSE);
}

void CMemoInfoDataBrowseDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  auto* n = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  // Only a change from unselected to selected counts; focus changes and deselection send this
  // notification too.
  if (m_bLoading || !(n->uChanged & LVIF_STATE) || !(n->uNewState & LVIS_SELECTED) || (n->uOldState & LVIS_SELECTED))
    return;
  ShowMemo(RecordOf(n->iItem));
}

void CMemoInfoDataBrowseDlg::ShowMemo(ZetInfoIndex* record) {
  if (!record) return;
  m_bLoading = true;
  // Kept as the text to compare with: CheckModified finds an edit by its difference from
  // m_strLoaded.
  m_strLoaded = memo::ReadContent(m_code, *record);
  SetDlgItemText(IDC_MEMO_TEXT, m_strLoaded);
  ShowSubject(memo::SubjectOf(*record));
  SYSTEMTIME st{};
  // A record without a date shows today's in the control; the record itself is not altered here.
  uint32_t d = record->m_lDate > 0 ? record->m_lDate : Today();
  st.wYear = (WORD)(d / 10000);
  st.wMonth = (WORD)(d / 100 % 100);
  st.wDay = (WORD)(d % 100);
  // A stored date with an impossible month or day, such as 20241305, is not passed on, and the
  // control keeps what it showed.
  if (st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 && st.wDay <= 31) m_date.SetTime(&st);
  m_bLoading = false;
  UpdateButtons(record);
}

ZetInfoIndex* CMemoInfoDataBrowseDlg::NewRecord(const CString& subject, uint32_t date) {
  std::vector<ZetInfoIndex> taken;
  // m_records still holds memos whose rows were deleted since the last load, so their numbers are
  // not given out again either.
  for (const auto& r : m_records) taken.push_back(*r);
  uint32_t number = memo::NewContentNumber(m_code, taken, (uint32_t)std::time(nullptr));
  m_records.push_back(std::make_unique<ZetInfoIndex>(memo::MakeRecord(subject, date, number)));
  return m_records.back().get();
}

// Writes the memo's text file and updates its record and row; the index file is left to
// SaveIndexFile. The stored text is never empty, as "请输入" stands in for an empty editor.
void CMemoInfoDataBrowseDlg::SaveCurrentMemo(BOOL bKeepDate) {
  CString text = Text(IDC_MEMO_TEXT);
  if (text.IsEmpty()) text = "请输入";
  m_strLoaded = text;
  CString subject = Text(IDC_MEMO_SUBJECT);
  if (subject.IsEmpty()) {
    // A throwaway record, used only for its subject rule: a text "abc\r\ndef" gives the subject
    // "abc".
    ZetInfoIndex cut = memo::MakeRecord(text, 0, 0);
    subject = memo::SubjectOf(cut);
    m_bLoading = true;
    ShowSubject(subject);
    m_bLoading = false;
  }
  int row = m_list.GetSelectionMark();
  ZetInfoIndex* record = RecordOf(row);
  // Without a row the memo is a new one with a number of its own: a shared number would
  // let memos overwrite each other's text.
  if (!record) {
    record = NewRecord(subject, DateOfControl());
    row = -1;
  }
  // A record made just above already has the control's date, so bKeepDate matters for existing
  // memos only.
  if (!bKeepDate) record->m_lDate = DateOfControl();
  memo::SetSubject(*record, subject);
  // Success also sets the saved state, which is what lets a new memo into the index.
  if (!memo::WriteContent(m_code, *record, text)) return;
  bool appended = row < 0;
  m_bLoading = true;
  row = PutRow(record, row);
  // Selected while m_bLoading is set, so the memo just written is not read back into the editors.
  if (appended) SelectRow(row);
  m_bLoading = false;
  UpdateButtons(record);
}

void CMemoInfoDataBrowseDlg::NewMemo() {
  // With no rows, the editors may hold text that belongs to no record; it is saved as a memo of
  // its own before they are emptied.
  if (m_list.GetItemCount() == 0) SaveCurrentMemo(FALSE);
  ZetInfoIndex* record = NewRecord(CString(), DateOfControl());
  m_bLoading = true;
  int row = PutRow(record, -1);
  SelectRow(row);
  // MakeRecord leaves the state at saved. Marked new, the memo stays out of the index until
  // SaveCurrentMemo has written its text.
  record->m_cState = memo::kStateNew;
  ShowSubject("");
  SetDlgItemText(IDC_MEMO_TEXT, "");
  m_strLoaded.Empty();
  m_bLoading = false;
  UpdateButtons(record);
  if (CWnd* subject = GetDlgItem(IDC_MEMO_SUBJECT)) {
    subject->SetFocus();
    subject->SendMessage(EM_SETSEL, 0, -1);
  }
}

void CMemoInfoDataBrowseDlg::AddMemoFromText(const CString& subject, const CString& text) {
  // Without a subject the text serves as one, cut by the subject rule to its first line and 64
  // bytes. The full text is only in the editor until the user saves.
  ZetInfoIndex* record = NewRecord(subject.IsEmpty() ? text : subject, Today());
  m_bLoading = true;
  int row = PutRow(record, -1);
  SelectRow(row);
  record->m_cState = memo::kStateNew;
  ShowSubject(memo::SubjectOf(*record));
  SetDlgItemText(IDC_MEMO_TEXT, text);
  m_bLoading = false;
  UpdateButtons(record);
}

// Removes the row only. The record stays in m_records until the next load, and its text file goes
// when SaveIndexFile writes an index without it.
void CMemoInfoDataBrowseDlg::DeleteMemo() {
  int row = m_list.GetSelectionMark();
  if (!RecordOf(row)) return;
  if (AfxMessageBox("你确定要删除此项？", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_bLoading = true;
  m_list.DeleteItem(row);
  m_bLoading = false;
  // The row above takes over: deleting row 2 selects row 1, and deleting row 0 selects the new row
  // 0.
  int next = row > 0 ? row - 1 : 0;
  if (m_list.GetItemCount() > 0) {
    SelectRow(next);
    // Called directly because OnItemChanged ignores a row that was already selected.
    ShowMemo(RecordOf(next));
  } else {
    m_list.SetSelectionMark(-1);
    ShowSubject("");
    SetDlgItemText(IDC_MEMO_TEXT, "");
    m_strLoaded.Empty();
    UpdateButtons(nullptr);
  }
}

void CMemoInfoDataBrowseDlg::CheckModified() {
  if (m_bLoading) return;
  CString subject = Text(IDC_MEMO_SUBJECT);
  ZetInfoIndex* record = RecordOf(m_list.GetSelectionMark());
  // A new record keeps its state whatever is typed, since kStateChanged would let it into the
  // index before its text was saved.
  if (!subject.IsEmpty() && record && record->m_cState != memo::kStateNew) {
    if (subject == memo::SubjectOf(*record) && DateOfControl() == record->m_lDate && Text(IDC_MEMO_TEXT) == m_strLoaded)
      return;
    record->m_cState = memo::kStateChanged;
  }
  UpdateButtons(record);
}

// Saving needs something in either editor, since a missing subject or text is filled in; deleting
// needs a record.
void CMemoInfoDataBrowseDlg::UpdateButtons(const ZetInfoIndex* record) {
  if (CWnd* save = GetDlgItem(IDC_MEMO_SAVE))
    save->EnableWindow(!Text(IDC_MEMO_SUBJECT).IsEmpty() || !Text(IDC_MEMO_TEXT).IsEmpty());
  if (CWnd* del = GetDlgItem(IDC_MEMO_DELETE)) del->EnableWindow(record != nullptr);
}

// Charts mark the days of an instrument's memos: the active page showing that instrument
// (a chart, not a table) draws them again once its index file is written.
static void RefreshPageOf(const CodeInfo& code) {
  const CString text = code.GetCode();
  CKqChildFrame* frame = text.IsEmpty() ? nullptr : GetActiveChildFrame();
  auto* page = frame ? dynamic_cast<CViewCutPage*>(frame->GetActivePageView()) : nullptr;
  // The cast gives null for a missing view as well as for one of another class, so this test
  // covers both.
  if (!page || !::IsWindow(page->GetSafeHwnd()) || page->IsTableValid()) return;
  StockUserInfo* shown = page->GetStock();
  if (shown && shown->GetCode() == text) page->RefreshPage(JW_USER_UPDATEDATA, 0);
}

// Works on copies in row order, which becomes the order in the file. Memos whose rows were deleted
// are thereby left out.
void CMemoInfoDataBrowseDlg::SaveIndexFile() {
  std::vector<ZetInfoIndex> rows;
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    if (ZetInfoIndex* r = RecordOf(i)) rows.push_back(*r);
  if (memo::WriteIndex(m_code, rows)) RefreshPageOf(m_code);
  if (!rows.empty()) AddCodeToList(m_code.GetCode());
  // WriteIndex changed the states of the copies, so they are carried back. Both loops skip rows
  // without a record, which keeps k in step with `rows`.
  size_t k = 0;
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    if (ZetInfoIndex* r = RecordOf(i)) r->m_cState = rows[k++].m_cState;
}

void CMemoInfoDataBrowseDlg::OnCancel() {
  ZetInfoIndex* record = RecordOf(m_list.GetSelectionMark());
  // A changed memo is saved, and a new one or none only when something was typed: a memo
  // made with "新建" and left empty is not kept.
  bool typed = !Text(IDC_MEMO_SUBJECT).IsEmpty() || !Text(IDC_MEMO_TEXT).IsEmpty();
  bool changed = record && record->m_cState == memo::kStateChanged;
  bool fresh = !record || record->m_cState == memo::kStateNew;
  if (changed || (fresh && typed)) SaveCurrentMemo(FALSE);
  // Must follow the save above: a memo still marked new would be left out of the index.
  SaveIndexFile();
  DestroyWindow();
}

void CMemoInfoDataBrowseDlg::PostNcDestroy() {
  CZetBaseDialog::PostNcDestroy();
  // The window is gone and the object was made with new, so it frees itself here; no member may be
  // touched afterwards.
  delete this;
}

CMemoInfoDataBrowseDlg* ShowMemoInfoDataBrowseDlg(CWnd* pParent, const CodeInfo* pCode, BOOL bShow) {
  // A reference to the static pointer, so assigning to dlg registers the window.
  CMemoInfoDataBrowseDlg*& dlg = CMemoInfoDataBrowseDlg::s_pInstance;
  if (!dlg) {
    dlg = new CMemoInfoDataBrowseDlg(pParent);
    if (!dlg->Create(IDD_MEMO_BROWSER, pParent)) {
      delete dlg;
      return nullptr;
    }
  }
  // Without a code, an open window keeps its instrument and its unsaved edits.
  if (pCode) dlg->SetStock(*pCode);
  if (bShow) {
    if (dlg->IsIconic()) dlg->ShowWindow(SW_RESTORE);
    else dlg->ShowWindow(SW_SHOW);
  }
  return dlg;
}
