// The wizard's block page.
#include "dialogs/blocks/PMOBlockPPageBlock.h"

#include "dialogs/blocks/BlockDialogSupport.h"

using namespace kr::quote::blocks;

namespace {
// Lets the user pick an existing block by category or type the name of a new one. OnInitDialog
// only prepares the lists; FillCategoryList fills them, restores m_strCategory and m_strBlock
// where they still exist, and goes on to FillBlockList. The handlers keep both strings in step
// with the selection. m_bNewBlock says whether the name comes from the edit field, and ReadFields
// must run before m_strBlock is used for a new block.
constexpr char kAllBlocks[] = "全部板块";

void OneColumn(CListCtrl& list, const char* heading) {
  CRect r;
  list.GetClientRect(&r);
  list.InsertColumn(0, heading, LVCFMT_LEFT, std::max(40, (int)r.Width() - 4));
}
}  // namespace

BEGIN_MESSAGE_MAP(PMOBlockPPageBlock, CZetBaseDialog)
  ON_MESSAGE(WM_ZETLIST_NOTIFY, &PMOBlockPPageBlock::OnListNotify)
  ON_BN_CLICKED(kNew, &PMOBlockPPageBlock::OnNewBlock)
  ON_NOTIFY(LVN_ITEMCHANGED, kBlocks, &PMOBlockPPageBlock::OnBlockChanged)
  ON_NOTIFY(LVN_COLUMNCLICK, kBlocks, &PMOBlockPPageBlock::OnHeaderClick)
  ON_NOTIFY(LVN_COLUMNCLICK, kCategories, &PMOBlockPPageBlock::OnHeaderClick)
END_MESSAGE_MAP()

PMOBlockPPageBlock::PMOBlockPPageBlock() : CZetBaseDialog(kTemplate, nullptr) {}

BOOL PMOBlockPPageBlock::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_listCategory.SubclassDlgItem(kCategories, this);
  m_listBlock.SubclassDlgItem(kBlocks, this);
  m_listCategory.SetType(16);
  m_listBlock.SetType(8);
  // With sorting on, a row may land elsewhere than at the index passed to InsertItem, so later
  // code finds blocks by text.
  m_listBlock.ModifyStyle(0, LVS_SORTASCENDING | LVS_EDITLABELS);
  m_listBlock.SetSelectStkMode(FALSE);
  OneColumn(m_listCategory, "分类");
  OneColumn(m_listBlock, "板块");
  return TRUE;
}

void PMOBlockPPageBlock::FillCategoryList() {
  // Filling and selecting raise list notifications. While this flag is set the handlers ignore
  // them, so they cannot overwrite the remembered names halfway through.
  m_bFilling = true;
  m_listCategory.DeleteAllItems();
  m_listCategory.InsertItem(0, kUserSection, kBlockImage);
  m_listCategory.InsertItem(1, kAllBlocks, kBlockImage);
  CStringArray sections;
  SectionNames(SystemCatalogue(), sections);
  for (INT_PTR i = 0; i < sections.GetSize(); ++i)
    if (!sections[i].IsEmpty() && sections[i] != kUserSection && sections[i] != kAllBlocks)
      m_listCategory.InsertItem(m_listCategory.GetItemCount(), sections[i], -1);
  m_bFilling = false;
  int row = FindRow(m_listCategory, m_strCategory);
  // A category that no longer exists falls back to row 0, the user section, which was inserted
  // first.
  if (row < 0) row = 0;
  m_strCategory = m_listCategory.GetItemText(row, 0);
  m_bFilling = true;
  SelectRow(m_listCategory, row);
  m_bFilling = false;
  FillBlockList(m_strCategory);
}

void PMOBlockPPageBlock::FillBlockList(CString category) {
  if (category.IsEmpty()) {
    POSITION pos = m_listCategory.GetFirstSelectedItemPosition();
    const int row = pos ? m_listCategory.GetNextSelectedItem(pos) : -1;
    if (row >= 0) category = m_listCategory.GetItemText(row, 0);
  }
  CStringArray names;
  if (category == kUserSection) {
    // Added by hand and skipped among the keys, so it shows exactly once even if the catalogue
    // lists it too.
    names.Add(kSelfBlock);
    CStringArray keys;
    SectionKeys(UserCatalogue(), kUserSection, keys);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
      if (!keys[i].IsEmpty() && keys[i] != kSelfBlock) names.Add(keys[i]);
  } else if (category == kAllBlocks) {
    m_ayAllBlocks.RemoveAll();
    CStringArray titles;
    MemberFileTitles(titles);
    for (INT_PTR i = 0; i < titles.GetSize(); ++i)
      if (!titles[i].IsEmpty() && titles[i] != kSelfBlock) m_ayAllBlocks.Add(titles[i]);
    names.Append(m_ayAllBlocks);
  } else {
    SectionKeys(SystemCatalogue(), category, names);
  }
  m_bFilling = true;
  m_listBlock.DeleteAllItems();
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_listBlock.InsertItem(m_listBlock.GetItemCount(), names[i], kBlockImage);
  m_bFilling = false;
  int pick = -1;
  for (int i = 0; i < m_listBlock.GetItemCount(); ++i)
    if (m_listBlock.GetItemText(i, 0) == m_strBlock) pick = i;
  // A remembered block missing from this category gives way to the first row; an empty list leaves
  // pick at -1.
  if (pick < 0 && m_listBlock.GetItemCount() > 0) pick = 0;
  m_bFilling = true;
  SelectRow(m_listBlock, pick);
  m_bFilling = false;
  // While a new name is being typed, changing the category must not replace it with an existing
  // block's name.
  if (pick >= 0 && !m_bNewBlock) {
    m_strBlock = m_listBlock.GetItemText(pick, 0);
    SetDlgItemText(kName, m_strBlock);
  }
}

LRESULT PMOBlockPPageBlock::OnListNotify(WPARAM wParam, LPARAM lParam) {
  if (m_bFilling || !lParam) return 0;
  const int code = (int)(wParam & 0xFFFF);
  if (wParam == 16) {
    GetDlgItem(kName)->EnableWindow(FALSE);
    m_strCategory = *reinterpret_cast<const CString*>(lParam);
    FillBlockList(m_strCategory);
  } else if (code == 8 && wParam != 0x203) {
    GetDlgItem(kName)->EnableWindow(FALSE);
    m_strBlock = *reinterpret_cast<const CString*>(lParam);
    // Picking an existing block ends the naming of a new one, so ReadFields will leave m_strBlock
    // alone.
    m_bNewBlock = FALSE;
    SetDlgItemText(kName, m_strBlock);
  } else if (wParam == 512) {
    m_strBlock = *reinterpret_cast<const CString*>(lParam);
    SetDlgItemText(kName, m_strBlock);
  }
  return 0;
}

void PMOBlockPPageBlock::OnBlockChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* change = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  // A change of selection reports the row losing it as well as the one gaining it; only the
  // gaining row may set the name.
  if (m_bFilling || change->iItem < 0 || !(change->uNewState & LVIS_SELECTED)) return;
  m_strBlock = m_listBlock.GetItemText(change->iItem, 0);
}

void PMOBlockPPageBlock::OnHeaderClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (m_listCategory.GetItemCount() == 0) return;
  m_strCategory = m_listCategory.GetItemText(0, 0);
  FillBlockList(m_strCategory);
}

void PMOBlockPPageBlock::OnNewBlock() {
  GetDlgItem(kName)->EnableWindow(TRUE);
  SetDlgItemText(kName, "新建板块");
  // The old choice is dropped and the flag set, so the name now comes from the edit field through
  // ReadFields.
  m_strBlock.Empty();
  m_bNewBlock = TRUE;
  GetDlgItem(kName)->SetFocus();
  ::SendDlgItemMessageA(m_hWnd, kName, EM_SETSEL, 0, -1);
}

void PMOBlockPPageBlock::ReadFields() {
  // An existing block is already in m_strBlock. A new name is trimmed, so one made of blanks ends
  // up empty.
  if (m_bNewBlock) {
    GetDlgItemText(kName, m_strBlock);
    m_strBlock.Trim();
  }
}
