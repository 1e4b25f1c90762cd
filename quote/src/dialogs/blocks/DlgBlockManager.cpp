// The block manager dialog.
#include "dialogs/blocks/DlgBlockManager.h"

#include <KqBaseMainFrame.h>
#include <KqFilePath.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include "dialogs/blocks/BlockDialogSupport.h"
#include "dialogs/blocks/DlgNewBlock.h"
#include "dialogs/blocks/DlgSelStock.h"
#include "dialogs/blocks/PMOBlockWIZDlg.h"
#include "frame/KqChildFrame.h"
#include "settings/TemplateFile.h"
#include "tables/grid/KqGridCtrl.h"
#include "tables/quote/QuoteTableServices.h"

using namespace kr::quote::blocks;

namespace {

// Edits the block folder through three linked lists of categories, blocks and members. Choosing a
// category fills the block list, its first block fills the member list, and UpdateControls then
// enables what the mode and the rows allow. The lists report to OnListNotify, which m_bFilling
// silences while rows are being replaced. Commands change the stored blocks through CPublicData
// and then patch or refill the rows. Renaming and member commands work on the marked block, while
// clearing, deleting and moving work on the selected rows.
constexpr char kFieldGroupSection[] = "报表TAB对应的抬头";
constexpr char kDefaultGroup[] = "缺省";
constexpr int kMenuColumn = 15;

const char* TitleOf(int mode) {
  switch (mode) {
    case CDlgBlockManager::kAddSelection: return "添加到板块...";
    case CDlgBlockManager::kSystem: return "查看系统板块";
    case CDlgBlockManager::kSave: return "保存到板块...";
    case CDlgBlockManager::kChoose: return "选择板块...";
    case CDlgBlockManager::kNoMembers: return "选股至板块";
    case CDlgBlockManager::kUser: return "自定义板块";
    default: return "板块设置";
  }
}

// Compares whole values and not bits, so -1 or a combination such as 2 | 4 = 6 gives false, and
// OnInitDialog then shows the keyboard note.
bool HasOwnTitle(int mode) {
  return mode == 2 || mode == 4 || mode == 16 || mode == 32 || mode == 64;
}

// Widens column 0 when the header already has one, so that a second column is not added; otherwise
// it inserts one 4 pixels narrower than the client area.
void OneColumn(CListCtrl& list) {
  CRect r;
  list.GetClientRect(&r);
  if (list.GetHeaderCtrl() && list.GetHeaderCtrl()->GetItemCount() > 0) {
    list.SetColumnWidth(0, r.Width());
    return;
  }
  list.InsertColumn(0, "", LVCFMT_LEFT, r.Width() - 4);
}

// A missing control is tolerated: GetDlgItem gives null and nothing happens.
void Enable(CWnd* dlg, int id, bool on) {
  if (CWnd* w = dlg->GetDlgItem(id)) w->EnableWindow(on);
}
void Show(CWnd* dlg, int id, bool on) {
  if (CWnd* w = dlg->GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgBlockManager, CZetBaseDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(kNewBlock, &CDlgBlockManager::OnNewBlock)
  ON_BN_CLICKED(kRename, &CDlgBlockManager::OnRenameBlock)
  ON_BN_CLICKED(kClear, &CDlgBlockManager::OnClearBlock)
  ON_BN_CLICKED(kDelete, &CDlgBlockManager::OnDeleteBlock)
  ON_BN_CLICKED(kMove, &CDlgBlockManager::OnMoveBlock)
  ON_BN_CLICKED(kAddCodes, &CDlgBlockManager::OnAddCodes)
  ON_BN_CLICKED(kRemoveCodes, &CDlgBlockManager::OnRemoveCodes)
  ON_BN_CLICKED(kWizard, &CDlgBlockManager::OnWizard)
  ON_BN_CLICKED(kColumns, &CDlgBlockManager::OnColumns)
  ON_BN_CLICKED(kDeleteCategory, &CDlgBlockManager::OnDeleteCategory)
  ON_CBN_SELCHANGE(kFieldGroup, &CDlgBlockManager::OnFieldGroupChange)
  ON_NOTIFY(LVN_BEGINLABELEDIT, kBlocks, &CDlgBlockManager::OnBeginEditBlock)
  ON_NOTIFY(LVN_ENDLABELEDIT, kBlocks, &CDlgBlockManager::OnEndEditBlock)
  ON_NOTIFY(LVN_BEGINLABELEDIT, kCategories, &CDlgBlockManager::OnBeginEditCategory)
  ON_COMMAND_RANGE(kMoveDelete, kMoveLast, &CDlgBlockManager::OnMoveTo)
  ON_MESSAGE(WM_ZETLIST_NOTIFY, &CDlgBlockManager::OnListNotify)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDlgBlockManager::OnDragData)
END_MESSAGE_MAP()

CDlgBlockManager::CDlgBlockManager(int nMode, CWnd* pNotifyWnd)
    : CZetBaseDialog(kTemplate, pNotifyWnd), m_nMode(nMode), m_bSelectStkMode(nMode == -1), m_pNotifyWnd(pNotifyWnd) {}

BOOL CDlgBlockManager::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (HICON icon = ::LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(128), RT_GROUP_ICON), MAKEINTRESOURCE(128))) {
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
  }
  // The lists must be attached before the SetType, column and fill calls below, which work on
  // their windows.
  m_listCategory.SubclassDlgItem(kCategories, this);
  m_listBlock.SubclassDlgItem(kBlocks, this);
  m_listMember.SubclassDlgItem(kMembers, this);

  // The field groups of the report tabs, the drop-down as wide as its widest entry.
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kFieldGroup))) {
    combo->AddString(kDefaultGroup);
    CStringArray names;
    GetTemplateNames(names, 4);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) combo->AddString(names[i]);
    CClientDC dc(combo);
    // A fresh device context has the system font selected, so the combo's own font is needed for
    // true widths. The old one goes back in before dc is released.
    CFont* old = dc.SelectObject(combo->GetFont());
    int widest = 0;
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString text;
      combo->GetLBText(i, text);
      widest = std::max(widest, (int)dc.GetTextExtent(text).cx);
    }
    dc.SelectObject(old);
    // The scroll bar and both edges take room from the text: a widest entry of 120 pixels with a
    // 17 pixel bar and 2 pixel edges gives 120 + 17 + 4 = 141.
    combo->SetDroppedWidth(widest + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXEDGE));
    combo->SetCurSel(0);
  }

  m_listMember.SetType(2);
  m_listCategory.SetType(16);
  m_listBlock.SetType(8);
  for (CListCtrl* l : {(CListCtrl*)&m_listCategory, (CListCtrl*)&m_listBlock, (CListCtrl*)&m_listMember}) OneColumn(*l);
  // With the sort style the control places rows by their text and ignores the index given to
  // InsertItem. Clearing both sort bits keeps the catalogue's order and lets a new block go to the
  // end. A mode of -1 has all bits set and so counts as kSystem here.
  if (m_nMode & kSystem)
    m_listBlock.ModifyStyle(0, LVS_SORTASCENDING);
  else
    m_listBlock.ModifyStyle(LVS_SORTASCENDING | LVS_SORTDESCENDING, 0);
  m_listBlock.ModifyStyle(0, LVS_EDITLABELS);
  m_listBlock.SetSelectStkMode(m_bSelectStkMode);

  m_ayCategory.RemoveAll();
  // Must come before FillCategoryList, which builds its rows from m_ayCategory.
  SectionNames(SystemCatalogue(), m_ayCategory);
  SetWindowText(TitleOf(m_nMode));
  Show(this, kKeyboardNote, !HasOwnTitle(m_nMode));
  FillCategoryList();
  UpdateControls();
  // Command 2 also empties a block that exists, as OnClearBlock uses it, so the self block is
  // created only when its member file is missing.
  if (!MemberFileExists(kSelfBlock)) GetZetPublicData()->AddDelToBlock(kSelfBlock, 2, nullptr, "", 0);
  return TRUE;
}

void CDlgBlockManager::OnDestroy() {
  m_ayCategory.RemoveAll();
  CZetBaseDialog::OnDestroy();
}

// ---- fills ---------------------------------------------------------------------------------

void CDlgBlockManager::FillCategoryList() {
  // OnListNotify returns at once while this is set, so notifications raised by the removal of rows
  // cannot start another fill halfway through this one.
  m_bFilling = true;
  m_listCategory.DeleteAllItems();
  m_bFilling = false;
  // A mode with none of the seven low bits, such as 0 or 128, leaves the category list empty, and
  // the block list is then not filled either.
  if ((m_nMode & 127) == 0) return;
  int row = 0;
  m_listCategory.InsertItem(row++, kUserSection, kBlockImage);
  // The user section already has row 0, so a system catalogue section of the same name is skipped
  // and not shown twice.
  for (INT_PTR i = 0; i < m_ayCategory.GetSize(); ++i)
    if (!m_ayCategory[i].IsEmpty() && m_ayCategory[i] != kUserSection)
      m_listCategory.InsertItem(row++, m_ayCategory[i], kBlockImage);
  // Set directly and not left to a notification from SelectRow, because UpdateControls compares it
  // to decide whether the user category is shown.
  m_strCurCategory = kUserSection;
  SelectRow(m_listCategory, 0);
  FillBlockList(kUserSection);
}

// An empty category stands for the selected row of the category list; with no row selected the
// lists stay as they are. Only kUserSection is read from the user catalogue, any other category is
// looked up in the system catalogue.
void CDlgBlockManager::FillBlockList(CString category) {
  if (category.IsEmpty()) category = SelectedCategory();
  if (category.IsEmpty()) return;
  m_bFilling = true;
  m_listBlock.DeleteAllItems();
  CStringArray names;
  if (category == kUserSection) {
    // 0x7B is the seven low bits without 4. Mode 4 alone therefore leaves the self block out,
    // while mode 6 lists it, as 6 & 0x7B = 2. The loop below skips the name in both cases, so a
    // catalogue entry cannot add it a second time.
    if (m_nMode & 0x7B) names.Add(kSelfBlock);
    CStringArray keys;
    SectionKeys(UserCatalogue(), kUserSection, keys);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
      if (!keys[i].IsEmpty() && keys[i] != kSelfBlock) names.Add(keys[i]);
  } else {
    CStringArray keys;
    SectionKeys(SystemCatalogue(), category, keys);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
      if (!keys[i].IsEmpty()) names.Add(keys[i]);
  }
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_listBlock.InsertItem((int)i, names[i], kBlockImage);
  m_bFilling = false;
  SelectRow(m_listBlock, 0);
  // An empty list passes a blank and not an empty string: the blank skips the fallback to
  // MarkedBlock and is then trimmed to nothing, which clears the member list and the info line.
  FillMemberList(m_listBlock.GetItemCount() > 0 ? m_listBlock.GetItemText(0, 0) : CString(" "));
}

void CDlgBlockManager::FillMemberList(CString block) {
  if (block.IsEmpty()) block = MarkedBlock();
  block.Trim();
  m_listMember.DeleteAllItems();
  if (block.IsEmpty()) {
    ShowInfo("", 0);
    return;
  }
  // ReadBlock is handed the member list to fill, and its result goes to the info line. That count
  // can exceed the rows, since a member whose code is not loaded has no row.
  const int n = GetZetPublicData()->ReadBlock(nullptr, block, 0, nullptr, &m_listMember);
  ShowInfo(block, n);
  SelectRow(m_listMember, 0);
  SelectFieldGroupOf(block);
}

// The count is padded to four places, so 7 appears with three blanks before it. An empty block
// name clears the line whatever the count is.
void CDlgBlockManager::ShowInfo(const CString& block, int count) {
  if (block.IsEmpty())
    m_strInfo.Empty();
  else
    m_strInfo.Format("%s 品种数:%4d只", (LPCSTR)block, count);
  SetDlgItemText(kInfo, m_strInfo);
}

void CDlgBlockManager::SelectFieldGroupOf(const CString& block) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kFieldGroup));
  if (!combo) return;
  const CString stored = AfxGetApp() ? AfxGetApp()->GetProfileString(kFieldGroupSection, block, "") : CString();
  // The prefix search starts after the first entry and wraps round to it.
  const int found = combo->FindString(0, stored);
  // When no entry begins with the stored text, the combo keeps its present choice.
  if (found != CB_ERR) combo->SetCurSel(found);
}

void CDlgBlockManager::StoreFieldGroup(const CString& block, const CString& group) {
  if (!block.IsEmpty() && AfxGetApp()) AfxGetApp()->WriteProfileString(kFieldGroupSection, block, group);
}

void CDlgBlockManager::OnFieldGroupChange() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kFieldGroup));
  const CString block = MarkedBlock();
  // CB_ERR is -1, so a combo with nothing chosen stops here and GetLBText is not called with an
  // invalid index.
  if (!combo || block.IsEmpty() || combo->GetCurSel() < 0) return;
  CString group;
  combo->GetLBText(combo->GetCurSel(), group);
  StoreFieldGroup(block, group);
}

// Switches the command buttons off first and then turns on what the mode, the category and the row
// counts allow. The result depends on the present state alone, so it can be called after any
// change; a caller that wants a button on regardless must enable it afterwards, as OnNewBlock
// does.
void CDlgBlockManager::UpdateControls() {
  Show(this, kNewCategory, false);
  Show(this, kDeleteCategory, false);
  for (int id : {kNewCategory, kDeleteCategory, kNewBlock, kRename, kClear, kDelete, kMove, kAddCodes, kRemoveCodes})
    Enable(this, id, false);
  const bool haveBlocks = m_listBlock.GetItemCount() > 0;
  if (m_nMode != 0) {
    m_listBlock.ModifyStyle(0, LVS_SINGLESEL);
    const bool user = m_strCurCategory.CompareNoCase(kUserSection) == 0;
    m_listBlock.SetDragAndDrop(user);
    if (user) {
      for (int id : {kNewCategory, kDeleteCategory, kNewBlock, kRename, kClear, kDelete, kMove, kAddCodes, kRemoveCodes})
        Enable(this, id, true);
      if (!haveBlocks) Enable(this, kClear, false);
    }
    // Together with the test above, clearing stays enabled only for the user category, with at
    // least one block and at least one member row.
    if (m_listMember.GetItemCount() == 0) Enable(this, kClear, false);
    m_listMember.SetDragAndDrop(TRUE);
    // Comes after the category test and overrides it for these three: an empty block list turns
    // them off in the user category, and one block is enough to turn them on in another.
    for (int id : {kRename, kAddCodes, kRemoveCodes}) Enable(this, id, haveBlocks);
    Enable(this, IDOK, true);
    Enable(this, IDCANCEL, true);
  }
  CRect blocks, members;
  m_listBlock.GetWindowRect(&blocks);
  m_listMember.GetWindowRect(&members);
  // GetWindowRect gives screen coordinates, but MoveWindow on a child expects those of the dialog.
  ScreenToClient(&blocks);
  ScreenToClient(&members);
  // With members from 200 to 400, the block list ends at 194 when they are shown and stretches to
  // 400 when they are hidden.
  if (!(m_nMode & kNoMembers)) {
    blocks.bottom = members.top - 6;
    m_listMember.ShowWindow(SW_SHOW);
    Show(this, kAddCodes, true);
    Show(this, kRemoveCodes, true);
  } else {
    blocks.bottom = members.bottom;
    m_listMember.ShowWindow(SW_HIDE);
    Show(this, kAddCodes, false);
    // OnListNotify accepts code 1 in kNoMembers mode only. The test spares a repeated SetType,
    // since this method runs after nearly every change.
    if (!m_listBlock.IsType(1)) {
      m_listBlock.SetType(1);
    }
    Show(this, kRemoveCodes, false);
  }
  m_listBlock.MoveWindow(&blocks);
  for (CListCtrl* l : {(CListCtrl*)&m_listCategory, (CListCtrl*)&m_listBlock, (CListCtrl*)&m_listMember}) {
    // Takes back the label editing that OnInitDialog gave the block list when the mode has the
    // system bit.
    if (m_nMode & kSystem)
      l->ModifyStyle(LVS_EDITLABELS, 0);
    else
      l->ModifyStyle(0, LVS_EDITLABELS);
  }
}

// ---- what the lists say ------------------------------------------------------------------------

CString CDlgBlockManager::MarkedBlock() const {
  const int mark = m_listBlock.GetSelectionMark();
  // The mark is -1 when there is none, and it is checked against the present row count before its
  // text is read.
  if (mark < 0 || mark >= m_listBlock.GetItemCount()) return CString();
  return m_listBlock.GetItemText(mark, 0);
}

CString CDlgBlockManager::SelectedCategory() const {
  POSITION pos = m_listCategory.GetFirstSelectedItemPosition();
  const int row = pos ? m_listCategory.GetNextSelectedItem(pos) : -1;
  return row >= 0 ? m_listCategory.GetItemText(row, 0) : CString();
}

// The rows come in ascending order, which RemoveRows relies on.
void CDlgBlockManager::SelectedBlocks(CArray<int, int>& rows) const {
  for (POSITION pos = m_listBlock.GetFirstSelectedItemPosition(); pos;) rows.Add(m_listBlock.GetNextSelectedItem(pos));
}

void CDlgBlockManager::RemoveRows(const CArray<int, int>& rows) {
  m_bFilling = true;
  // Works from the last row up, because a deletion shifts the rows below it. With rows 1 and 3,
  // deleting 1 first would make the old row 3 row 2, and the next deletion would hit the wrong
  // block.
  for (INT_PTR i = rows.GetSize() - 1; i >= 0; --i) m_listBlock.DeleteItem(rows[i]);
  m_bFilling = false;
}

// wParam tells the cases apart: 16 brings a category name, a low word of 8 (or of 1 in kNoMembers
// mode) a block name, 2 an instrument, and 0x203 with lParam 10 a request to finish. lParam is a
// pointer in the first three, and a null one falls through to UpdateControls without any other
// effect.
LRESULT CDlgBlockManager::OnListNotify(WPARAM wParam, LPARAM lParam) {
  if (m_bFilling) return 0;
  const int code = (int)(wParam & 0xFFFF);
  if (wParam == 16 && lParam) {
    m_strCurCategory = *reinterpret_cast<const CString*>(lParam);
    FillBlockList(m_strCurCategory);
  } else if ((code == 8 || (code == 1 && (m_nMode & kNoMembers))) && wParam != 0x203 && lParam) {
    const CString block = *reinterpret_cast<const CString*>(lParam);
    FillMemberList(block);
    // FillMemberList has just written the usual info line; for code 1 it is replaced by this
    // wording.
    if (code == 1) {
      m_strInfo.Format("%s 合约名称:%4d", (LPCSTR)block, GetZetPublicData()->ReadBlock(nullptr, block));
      SetDlgItemText(kInfo, m_strInfo);
    }
  } else if (wParam == 2 && lParam) {
    auto* stock = reinterpret_cast<StockUserInfo*>(lParam);
    if (CKqChildFrame* frame = ActiveFrame()) {
      KqCurKeyInfo key;
      key.Copy(&stock->m_stockCode);
      frame->SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
    }
  } else if (wParam == 0x203 && lParam == 10) {
    // All bits are set in -1, so the bit test alone would let that mode through; it is shut out by
    // value, as are the low words 241 and 242.
    if ((m_nMode & kAddSelection) && m_nMode != -1 && (m_nMode & 0xFFFF) != 241 && (m_nMode & 0xFFFF) != 242) {
      // Runs before OnOK, and the return below keeps it from running again once the dialog is
      // ending.
      UpdateControls();
      OnOK();
      return 0;
    }
  }
  UpdateControls();
  return 0;
}

// ---- OK ----------------------------------------------------------------------------------------

void CDlgBlockManager::OnOK() {
  const CString block = MarkedBlock();
  if (!block.IsEmpty()) {
    // The notify window gets the address of a copy, so whatever it writes there leaves block
    // unchanged for the call below.
    CString name = block;
    LRESULT answer = 0;
    if (m_pNotifyWnd && ::IsWindow(m_pNotifyWnd->GetSafeHwnd()))
      answer = m_pNotifyWnd->SendMessage(JW_USER_COMPILEDATA, 2, (LPARAM)&name);
    // An answer of 1 from the notify window suppresses this step. With no window the answer stays
    // 0 and the block is passed on. The mode must equal kAddSelection exactly, having its bit is
    // not enough.
    if (m_nMode == kAddSelection && answer != 1) GetZetPublicData()->AddDelToBlock(block, 0, nullptr, "", 0);
  }
  // Also runs without a marked block, because the self block may have been edited earlier in this
  // dialog.
  CKqGridCtrl::LoadSelfStockMap();
  EndDialog(IDOK);
}

// ---- block commands ----------------------------------------------------------------------------

void CDlgBlockManager::OnNewBlock() {
  // Tested before the name is asked for. The count is that of the rows shown, including the self
  // block where it is listed.
  if (m_listBlock.GetItemCount() >= kMaxBlocks) {
    Box(this, "对不起，自定义板块不能超过20个!", "提示", MB_ICONWARNING);
    return;
  }
  CDlgNewBlock ask(this);
  if (ask.DoModal() != IDOK) return;
  CString name = ask.m_strName;
  name.Trim();
  if (name.IsEmpty()) return;
  // Refused before any row or file changes: a name that is no file name, and a name whose
  // member file is there already (another category's block, or the same name in another
  // letter case), which creating would empty.
  if (!IsSafeName(name)) {
    Box(this, "板块名称含有非法字符，输入将被自动取消!", "提示", MB_ICONWARNING);
    return;
  }
  CStringArray rows;
  RowTexts(m_listBlock, rows);
  if (ContainsExactly(rows, name) || MemberFileExists(name)) {
    Box(this, "板块名重复，加入不起效，输入将被自动取消!", "提示", MB_ICONWARNING);
    return;
  }
  CString category = SelectedCategory();
  // Left counts bytes in this ANSI string: two double-byte characters make 4.
  const bool own = name.Left(4) == "自选";
  // Moves the selection and the target category together. When the list has no row with that text,
  // both stay as they were.
  auto selectCategory = [&](const char* text) {
    CStringArray cats;
    RowTexts(m_listCategory, cats);
    const int row = FindRow(m_listCategory, text);
    if (row < 0) return;
    SelectRow(m_listCategory, row);
    category = text;
  };
  // Names with the prefix belong under kAllUserBlocks and the others under kAllSystemBlocks, so a
  // block made in the wrong one of the two switches to its counterpart. Any other category is
  // kept.
  if (!own && category == kAllUserBlocks)
    selectCategory(kAllSystemBlocks);
  else if (own && category == kAllSystemBlocks)
    selectCategory(kAllUserBlocks);
  // The two collecting categories are handed on as an empty category.
  if (category == kAllUserBlocks || category == kAllSystemBlocks) category.Empty();
  GetZetPublicData()->AddDelToBlock(name, 2, nullptr, category, 0);
  const int row = m_listBlock.InsertItem(m_listBlock.GetItemCount(), name, kBlockImage);
  SelectRow(m_listBlock, row);
  FillMemberList(name);
  AnnounceBlockChange();
  UpdateControls();
  // Has to follow UpdateControls, which has just disabled clearing because the new block has no
  // members.
  Enable(this, kClear, true);
  Enable(this, kDelete, true);
  Enable(this, IDOK, true);
  // FillMemberList may have picked a group still stored for a deleted block of the same name. The
  // first entry and the stored default replace it.
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kFieldGroup))) combo->SetCurSel(0);
  StoreFieldGroup(name, kDefaultGroup);
}

// Starts the label edit and changes nothing itself: OnBeginEditBlock may still refuse, and
// OnEndEditBlock does the renaming.
void CDlgBlockManager::OnRenameBlock() {
  const int mark = m_listBlock.GetSelectionMark();
  if (mark < 0) return;
  if (m_listBlock.GetItemText(mark, 0) == kSelfBlock) {
    Box(this, "对不起,自选板块不能进行改名!", "提示", MB_ICONINFORMATION);
    return;
  }
  // A list view needs the focus before it accepts a label edit.
  m_listBlock.SetFocus();
  m_listBlock.EditLabel(mark);
}

void CDlgBlockManager::OnBeginEditBlock(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  // Kept for OnEndEditBlock, which needs the name from before the edit. A result of 1 cancels the
  // edit, for the self block and for any block in system mode.
  m_strEditBlock = m_listBlock.GetItemText(info->item.iItem, 0);
  *pResult = m_strEditBlock == kSelfBlock || (m_nMode & kSystem) ? 1 : 0;
}

// A nonzero result cancels the edit, so category labels cannot be changed in place.
void CDlgBlockManager::OnBeginEditCategory(NMHDR*, LRESULT* pResult) { *pResult = 1; }

// Checks the typed name, then renames the member file, the row and the catalogue entry in that
// order. The result stays 0, so the control discards the typed text and the row gets the trimmed
// name from SetItemText once the file has been renamed. A refusal before that leaves the old name
// in the row, on disk and in the catalogue.
void CDlgBlockManager::OnEndEditBlock(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  *pResult = 0;
  // The text is null when the edit was cancelled.
  if (!info->item.pszText) return;
  CString name = info->item.pszText;
  name.Trim();
  const CString old = m_strEditBlock;
  if (name.IsEmpty() || name == old) return;
  CString text;
  // GetLength counts bytes, so the limit of 32 admits 16 double-byte characters; 33 bytes are
  // refused.
  if (name.GetLength() > kMaxName) {
    text.Format(" 板块名称长度超过最大数: %i 个字符,输入将被自动取消! ", kMaxName);
    Box(this, text, "提示", MB_ICONWARNING);
    return;
  }
  if (!IsSafeName(name)) {
    Box(this, "板块名称含有非法字符，输入将被自动取消!", "提示", MB_ICONWARNING);
    return;
  }
  // A change of letter case alone, "abc" to "ABC", skips the member file test below, which would
  // find the block's own file. The exact row test still applies.
  CStringArray rows;
  RowTexts(m_listBlock, rows);
  // Another block's member file under the new name (in any letter case) would be replaced.
  if (ContainsExactly(rows, name) || (name.CompareNoCase(old) != 0 && MemberFileExists(name))) {
    Box(this, "板块名重复，改名不起效，输入将被自动取消!", "提示", MB_ICONWARNING);
    return;
  }
  const CString folder = CKqFilePath::GetPath(0);
  try {
    // Comes before the row and the catalogue because it can fail: the handler then returns with
    // both still under the old name.
    CFile::Rename(folder + old + ".blk", folder + name + ".blk");
  } catch (CFileException* e) {
    char message[512] = {};
    e->GetErrorMessage(message, sizeof message);
    // MFC throws exceptions by pointer, and the handler that ends one has to free it with Delete.
    e->Delete();
    Box(this, message, "提示", MB_ICONWARNING);
    return;
  }
  m_listBlock.SetItemText(info->item.iItem, 0, name);
  const CString category = SelectedCategory();
  // The system catalogue is changed only for one of its own categories other than the user
  // section. With no category selected the entry is looked for in the user catalogue.
  const bool system = category != kUserSection && ContainsNoCase(m_ayCategory, category);
  GetZetPublicData()->MyWriteToBlockManager(old, nullptr, system ? SystemCatalogue() : UserCatalogue(), 6, name);
  AnnounceBlockChange();
  FillMemberList(name);
  UpdateControls();
}

void CDlgBlockManager::OnClearBlock() {
  CArray<int, int> rows;
  SelectedBlocks(rows);
  if (rows.IsEmpty()) return;
  if (Box(this, "请确认是否清空 ？", "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Command 2 leaves the block in place without members, so its row stays in the list.
  for (INT_PTR i = 0; i < rows.GetSize(); ++i)
    GetZetPublicData()->AddDelToBlock(m_listBlock.GetItemText(rows[i], 0), 2, nullptr, "", 0);
  ShowInfo(MarkedBlock(), 0);
  m_listMember.DeleteAllItems();
  UpdateControls();
}

void CDlgBlockManager::OnDeleteBlock() {
  CArray<int, int> rows;
  SelectedBlocks(rows);
  if (rows.IsEmpty()) return;
  if (Box(this, "请确认是否删除？", "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Collects the rows whose blocks were really deleted, so that RemoveRows leaves the others in
  // view.
  CArray<int, int> gone;
  for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
    const CString name = m_listBlock.GetItemText(rows[i], 0);
    if (name == kSelfBlock) {
      Box(this, "对不起,自选板块不能删除!", "警告：", MB_ICONWARNING);
      // Ends the loop and does not skip ahead: with A, the self block and C selected, A is deleted
      // and C stays.
      break;
    }
    GetZetPublicData()->AddDelToBlock(name, 3, nullptr, "", 0);
    gone.Add(rows[i]);
  }
  if (gone.IsEmpty()) return;
  RemoveRows(gone);
  ShowInfo("", 0);
  m_listMember.DeleteAllItems();
  SelectRow(m_listBlock, 0);
  UpdateControls();
  AnnounceBlockChange();
}

void CDlgBlockManager::OnMoveBlock() {
  CMenu menu;
  BuildMoveMenu(menu);
  CPoint at;
  ::GetCursorPos(&at);
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

// Entry i has the id kMoveFirst + i and stands for section i of the array read from the user
// catalogue and then the system catalogue. OnMoveTo reads both in the same order to turn the id
// back into a section, so the two methods must change together. Sections beyond kMoveLast get no
// entry, as the message map's range ends there.
void CDlgBlockManager::BuildMoveMenu(CMenu& menu) {
  menu.CreatePopupMenu();
  const CString category = SelectedCategory();
  const bool all = category == kAllUserBlocks || category == kAllSystemBlocks;
  // Deleting from a category makes no sense in the two collecting ones, so the entry is greyed
  // there.
  menu.AppendMenu(MF_STRING | (all ? MF_GRAYED : 0), kMoveDelete, "删除");
  menu.AppendMenu(MF_SEPARATOR, 0, (LPCTSTR) nullptr);
  CStringArray sections;
  SectionNames(UserCatalogue(), sections);
  SectionNames(SystemCatalogue(), sections);
  for (INT_PTR i = 0; i < sections.GetSize() && kMoveFirst + i <= kMoveLast; ++i) {
    UINT flags = MF_STRING;
    // Entries 15 and 30 each open a new column; entry 0 is excluded because it already stands in
    // the first.
    if (i > 0 && i % kMenuColumn == 0) flags |= MF_MENUBARBREAK;
    if (sections[i] == category) flags |= MF_GRAYED;
    menu.AppendMenu(flags, kMoveFirst + (UINT)i, sections[i]);
  }
}

// Moves the selected blocks out of the selected category, either for good (kMoveDelete) or into
// the section the menu id stands for.
void CDlgBlockManager::OnMoveTo(UINT nID) {
  CArray<int, int> rows;
  SelectedBlocks(rows);
  if (rows.IsEmpty()) return;
  const CString from = SelectedCategory();
  CPublicData* data = GetZetPublicData();
  if (nID == kMoveDelete) {
    if (Box(this, "请确认是否移动到删除？", "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) data->AddDelToBlock(m_listBlock.GetItemText(rows[i], 0), 4, nullptr, from, 0);
    RemoveRows(rows);
    UpdateControls();
    return;
  }
  CStringArray sections;
  SectionNames(UserCatalogue(), sections);
  SectionNames(SystemCatalogue(), sections);
  // The sections have been read again since the menu was built, so an id past the end of a
  // catalogue that has become shorter is dropped.
  const INT_PTR index = (INT_PTR)nID - kMoveFirst;
  if (index < 0 || index >= sections.GetSize()) return;
  for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
    const CString name = m_listBlock.GetItemText(rows[i], 0);
    // Command 4 takes the name out of the old category before command 5 enters it in the new one.
    data->AddDelToBlock(name, 4, nullptr, from, 0);
    data->AddDelToBlock(name, 5, nullptr, sections[index], 0);
  }
  // The rows go after the loop, because the loop reads names by row number and earlier deletions
  // would shift them.
  RemoveRows(rows);
  ShowInfo("", 0);
  m_listMember.DeleteAllItems();
  SelectRow(m_listBlock, 0);
  UpdateControls();
}

void CDlgBlockManager::OnDeleteCategory() {
  const CString category = SelectedCategory();
  if (category.IsEmpty()) return;
  CString text;
  // Refuses the fixed categories and each one of the system catalogue, so what passes is a
  // category outside m_ayCategory.
  if (category == kAllUserBlocks || category == kAllSystemBlocks || category == kCommonBlocks ||
      ContainsExactly(m_ayCategory, category)) {
    text.Format("对不起，\"%s\"分类不能删除！", (LPCSTR)category);
    Box(this, text, "提示", MB_ICONINFORMATION);
    return;
  }
  text.Format("请确认是否删除 \"%s\" 分类？", (LPCSTR)category);
  if (Box(this, text, "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_bFilling = true;
  m_listBlock.DeleteAllItems();
  m_listMember.DeleteAllItems();
  m_bFilling = false;
  // A null key makes Windows delete the whole section with its entries. The user section is kept;
  // for it the lists are merely filled again.
  if (category != kUserSection) ::WritePrivateProfileStringA(category, nullptr, nullptr, UserCatalogue());
  m_ayCategory.RemoveAll();
  SectionNames(SystemCatalogue(), m_ayCategory);
  FillCategoryList();
  UpdateControls();
}

// ---- member commands ---------------------------------------------------------------------------

void CDlgBlockManager::AddMemberRows(const CArray<StockUserInfo*, StockUserInfo*>& stocks) {
  for (INT_PTR i = 0; i < stocks.GetSize(); ++i) {
    StockUserInfo* s = stocks[i];
    if (!s) continue;
    const CString name = s->GetName();
    // Rows are matched by instrument name: one already listed is selected and not added again.
    int row = FindRow(m_listMember, name);
    if (row < 0) {
      row = m_listMember.InsertItem(m_listMember.GetItemCount(), name);
      // OnRemoveCodes reads this pointer back to know which instrument a row stands for.
      m_listMember.SetItemData(row, (DWORD_PTR)s);
    }
    // SelectRow clears the other rows, so the last instrument added ends up as the one selected.
    SelectRow(m_listMember, row);
  }
  m_strInfo.Format("%s 品种数:%4d只", (LPCSTR)MarkedBlock(), m_listMember.GetItemCount());
  SetDlgItemText(kInfo, m_strInfo);
}

void CDlgBlockManager::OnAddCodes() {
  CArray<StockUserInfo*, StockUserInfo*> chosen;
  CDlgSelStock pick(this);
  pick.m_wSelectMode = CDlgSelStock::kPickSeveral;
  // The picker writes its choice into this local array, which is declared before pick and
  // therefore outlives it.
  pick.m_pResultArray = &chosen;
  if (pick.DoModal() != IDOK || chosen.IsEmpty()) return;
  const CString block = MarkedBlock();
  if (block.IsEmpty()) return;
  GetZetPublicData()->AddDelToBlock(block, 1, &chosen, "", 0);
  AddMemberRows(chosen);
  UpdateControls();
}

// Does for one instrument what OnAddCodes does for several. A null instrument is ignored, which
// OnDragData relies on when its lookup finds nothing.
void CDlgBlockManager::AddStockToMarked(StockUserInfo* stock) {
  const CString block = MarkedBlock();
  if (!stock || block.IsEmpty()) return;
  CArray<StockUserInfo*, StockUserInfo*> one;
  one.Add(stock);
  GetZetPublicData()->AddDelToBlock(block, 1, &one, "", 0);
  AddMemberRows(one);
  UpdateControls();
}

void CDlgBlockManager::OnRemoveCodes() {
  const CString block = MarkedBlock();
  CArray<int, int> rows;
  CArray<StockUserInfo*, StockUserInfo*> gone;
  for (POSITION pos = m_listMember.GetFirstSelectedItemPosition(); pos;) {
    const int row = m_listMember.GetNextSelectedItem(pos);
    rows.Add(row);
    // A row without an instrument pointer adds nothing to gone, yet it still leaves the list
    // below.
    if (auto* s = reinterpret_cast<StockUserInfo*>(m_listMember.GetItemData(row))) gone.Add(s);
  }
  if (rows.IsEmpty() || block.IsEmpty()) return;
  // The selected keys leave the file's own keys in one write: members the list does not
  // show (a code table not loaded yet, a delisted code) stay.
  GetZetPublicData()->OperatorBlock(block, &gone, 0);
  // Back to front, so that the remaining row numbers stay valid.
  for (INT_PTR i = rows.GetSize() - 1; i >= 0; --i) m_listMember.DeleteItem(rows[i]);
  SelectRow(m_listMember, 0);
  // Counted from the block and not from the rows: with 10 members of which 8 have rows, removing 2
  // shows 8 and not 6.
  ShowInfo(block, GetZetPublicData()->ReadBlock(nullptr, block));
  UpdateControls();
}

void CDlgBlockManager::OnWizard() {
  PMOBlockWIZDlg wizard(this);
  wizard.m_strCategory = SelectedCategory();
  wizard.m_strBlock = MarkedBlock();
  // The wizard may have changed any category, so all three lists are filled again and the
  // selection returns to the first category.
  if (wizard.DoModal() == IDOK) {
    FillCategoryList();
    UpdateControls();
  }
}

void CDlgBlockManager::OnColumns() {
  // The hook may be unset, and the button then does nothing.
  if (auto open = TableServices().dialogs.openTableSetting) open(this);
}

// ---- keys, drags and the finder ----------------------------------------------------------------

int CDlgBlockManager::CategoryRowAt(CPoint screen) const {
  CPoint at = screen;
  m_listCategory.ScreenToClient(&at);
  UINT flags = 0;
  return m_listCategory.HitTest(at, &flags);
}

// Values 0 and 1 of wParam carry a screen position in lParam: 0 only moves the focus to the
// category under it, 1 drops the selected blocks there. With any other value lParam points to a
// KqCurKeyInfo, whose instrument is added to the marked block.
LRESULT CDlgBlockManager::OnDragData(WPARAM wParam, LPARAM lParam) {
  if (wParam == 0 || wParam == 1) {
    const CPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const int row = CategoryRowAt(at);
    if (wParam == 0) {
      if (row >= 0) m_listCategory.SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
      return 0;
    }
    if (row < 0) return 0;
    const CString target = m_listCategory.GetItemText(row, 0);
    // Categories of the system catalogue take no drops, and the blocks stay where they are.
    if (!target.IsEmpty() && ContainsNoCase(m_ayCategory, target)) return 0;
    // The source is the marked category and must be read before SelectRow below moves the mark to
    // the target.
    const int markRow = m_listCategory.GetSelectionMark();
    const CString from = markRow >= 0 ? m_listCategory.GetItemText(markRow, 0) : CString();
    CArray<int, int> rows;
    SelectedBlocks(rows);
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
      const CString name = m_listBlock.GetItemText(rows[i], 0);
      GetZetPublicData()->AddDelToBlock(name, 4, nullptr, from, 0);
      GetZetPublicData()->AddDelToBlock(name, 5, nullptr, target, 0);
    }
    SelectRow(m_listCategory, row);
    UpdateControls();
    return 0;
  }
  auto* key = reinterpret_cast<KqCurKeyInfo*>(lParam);
  if (!key || !ActiveFrame()) return 0;
  CodeInfo code{};
  code.m_marketType = key->m_nMarket;
  // Copies the full size of the target field, so the key's code field must be at least as long.
  std::memcpy(code.m_code, key->m_szCode, sizeof code.m_code);
  AddStockToMarked(const_cast<StockUserInfo*>(CKqBaseMainFrame::GetStockUserInfo(&code, 1)));
  return 1;
}

BOOL CDlgBlockManager::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    // While a label is being edited, Delete and the other keys must reach the edit control, so
    // both shortcuts below are held back.
    const bool inEdit = m_listBlock.GetEditControl() != nullptr || m_listCategory.GetEditControl() != nullptr;
    if (!inEdit && pMsg->wParam == VK_DELETE) {
      if (pMsg->hwnd == m_listCategory.m_hWnd) {
        OnDeleteCategory();
        return TRUE;
      }
      if (pMsg->hwnd == m_listBlock.m_hWnd) {
        OnDeleteBlock();
        return TRUE;
      }
      // With no member selected the key is not consumed here and goes on to the keyboard wizard
      // and the base class.
      if (pMsg->hwnd == m_listMember.m_hWnd && m_listMember.GetSelectedCount() > 0) {
        OnRemoveCodes();
        return TRUE;
      }
    }
    if (!inEdit && OpenKeyboardWizardOnKey(this, pMsg)) return TRUE;
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}
