// The block combination dialog.
#include "dialogs/blocks/BlockCalDlg.h"

#include <KqBlock.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>

#include <cstring>
#include <unordered_set>
#include <vector>

#include "dialogs/blocks/BlockDialogSupport.h"
#include "dialogs/blocks/DlgBlockManager.h"

using namespace kr::quote::blocks;

namespace kr::quote::blocks {

namespace {
// Takes the first 8 bytes of the code as one integer, the same form RawKeys reads from a file. Two
// stocks are equal only if all 8 bytes match.
uint64_t KeyOf(const StockUserInfo* s) {
  uint64_t k = 0;
  std::memcpy(&k, &s->m_stockCode, sizeof k);
  return k;
}
// Null entries get no key. Reserving twice the entry count avoids rehashing while the set fills.
std::unordered_set<uint64_t> KeysOf(const StockList& list) {
  std::unordered_set<uint64_t> keys;
  keys.reserve((size_t)list.GetSize() * 2);
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i]) keys.insert(KeyOf(list[i]));
  return keys;
}
}  // namespace

void CombineMembers(StockList& first, const StockList& second, BlockOperation operation, bool sameBlock) {
  if (sameBlock) {
    // Must return before the switch: CombineBlocks leaves the second list empty for the same
    // block, and intersecting with that would wrongly clear the first.
    if (operation == BlockOperation::Difference) first.RemoveAll();
    return;
  }
  switch (operation) {
    case BlockOperation::Union: {
      // The set is taken once and not extended while appending, so a stock repeated in the second
      // list is added each time: {A, B} with {B, C, C} gives {A, B, C, C}.
      const auto held = KeysOf(first);
      for (INT_PTR i = 0; i < second.GetSize(); ++i)
        if (second[i] && !held.count(KeyOf(second[i]))) first.Add(second[i]);
      break;
    }
    case BlockOperation::Difference: {
      const auto other = KeysOf(second);
      // Compacts in place. kept never passes i, so no unread entry is overwritten: {A, B, C} less
      // {B} writes A to 0 and C to 1, then SetSize cuts the list to 2. Null entries are dropped as
      // well.
      INT_PTR kept = 0;
      for (INT_PTR i = 0; i < first.GetSize(); ++i)
        if (first[i] && !other.count(KeyOf(first[i]))) first[kept++] = first[i];
      first.SetSize(kept);
      break;
    }
    case BlockOperation::Intersection: {
      // The keys must be collected before RemoveAll empties the list. {A, B, C} with {C, A, D}
      // gives {C, A}, the second list's order.
      const auto held = KeysOf(first);
      first.RemoveAll();
      for (INT_PTR i = 0; i < second.GetSize(); ++i)
        if (second[i] && held.count(KeyOf(second[i]))) first.Add(second[i]);
      break;
    }
  }
}

namespace {
// The keys of a member file of the current layout, as the raw reader gives them; false for
// any other file (an older layout is left to the block operations, which convert it).
bool RawKeys(const CString& name, std::vector<uint64_t>& keys) {
  CZetAllocBuffer buffer;
  // GetBuffer needs a modifiable string and name is const, hence the copy.
  CString text = name;
  const int n = ReadBlock(buffer, text.GetBuffer());
  text.ReleaseBuffer();
  // A count of 0 or less, or no memory handle, sends CombineBlocks to the ordinary block read
  // instead.
  if (n <= 0 || !buffer.m_hMem) return false;
  keys.resize((size_t)n);
  // n counts 8-byte keys, not bytes: 3 members copy 24 bytes.
  std::memcpy(keys.data(), ::GlobalLock(buffer.m_hMem), (size_t)n * sizeof(uint64_t));
  return true;
}
}  // namespace

// Replaces whatever out held. The intersection first tries the raw keys, and only if both files
// can be read that way. In other cases both member lists are loaded in full and passed to
// CombineMembers.
int CombineBlocks(const CString& first, const CString& second, BlockOperation operation, StockList& out) {
  CPublicData* data = GetZetPublicData();
  out.RemoveAll();
  // The intersection looks up only the members both blocks hold, in block 2's order; a
  // member the code tables do not know is left out as the block read leaves it out.
  std::vector<uint64_t> one, two;
  if (operation == BlockOperation::Intersection && first.CompareNoCase(second) != 0 && RawKeys(first, one) &&
      RawKeys(second, two)) {
    const std::unordered_set<uint64_t> held(one.begin(), one.end());
    for (uint64_t k : two) {
      // Keys missing from the first block are skipped before the stock lookup, so two large blocks
      // sharing 20 members cost 20 lookups.
      if (!held.count(k)) continue;
      CodeInfo code;
      // Reverses KeyOf. CodeInfo has to be exactly 8 bytes, or one of the two copies would run
      // past its source or target.
      std::memcpy(&code, &k, sizeof code);
      if (auto* s = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&code, 0))) out.Add(s);
    }
    return (int)out.GetSize();
  }
  StockList other;
  data->ReadBlock(&out, first);
  // The same name skips the second read; CombineMembers is told so and does not consult the empty
  // list.
  const bool same = first.CompareNoCase(second) == 0;
  if (!same) data->ReadBlock(&other, second);
  CombineMembers(out, other, operation, same);
  return (int)out.GetSize();
}

}  // namespace kr::quote::blocks

BEGIN_MESSAGE_MAP(CBlockCalDlg, CZetBaseDialog)
  ON_BN_CLICKED(kChoose1, &CBlockCalDlg::OnChoose1)
  ON_BN_CLICKED(kChoose2, &CBlockCalDlg::OnChoose2)
  ON_BN_CLICKED(kCompute, &CBlockCalDlg::OnCompute)
  ON_BN_CLICKED(kRemove, &CBlockCalDlg::OnRemoveRows)
  ON_BN_CLICKED(kAddTo, &CBlockCalDlg::OnAddToBlock)
  ON_CBN_SELCHANGE(kOperation, &CBlockCalDlg::OnOperationChange)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CBlockCalDlg::OnCompileData)
END_MESSAGE_MAP()

CBlockCalDlg::CBlockCalDlg(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {}

// Null if the control already had a small image list, and then nothing is deleted.
CBlockCalDlg::~CBlockCalDlg() { delete m_pImageList; }

void CBlockCalDlg::EnableResultButtons(bool on) {
  GetDlgItem(kRemove)->EnableWindow(on);
  GetDlgItem(kAddTo)->EnableWindow(on);
}

BOOL CBlockCalDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_list.SubclassDlgItem(kResult, this);
  m_list.ShowWindow(SW_SHOW);
  if (!m_list.GetImageList(LVSIL_SMALL)) {
    m_pImageList = new CImageList;
    m_pImageList->Create(30998, 16, 1, RGB(0, 128, 128));
    m_list.SetImageList(m_pImageList, LVSIL_SMALL);
  }
  ::SendDlgItemMessageA(m_hWnd, kOperation, CB_SETCURSEL, 0, 0);
  m_list.InsertColumn(0, "股票代码", LVCFMT_CENTER, 80);
  m_list.InsertColumn(1, "股票名称", LVCFMT_CENTER, 80);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_list.DeleteAllItems();
  // Enabled once both blocks are chosen, or when the operation changes.
  GetDlgItem(kCompute)->EnableWindow(FALSE);
  EnableResultButtons(false);
  GetDlgItem(kChoose2)->EnableWindow(TRUE);
  GetDlgItem(kChoose1)->SetFocus();
  // FALSE because the focus was just set to the first choose button.
  return FALSE;
}

// m_nRequest is set before DoModal because OnCompileData uses it to decide which operand a
// reported name belongs to. On IDOK the old result is cleared, since it was computed from the
// previous first block.
void CBlockCalDlg::OnChoose1() {
  m_nRequest = 1;
  CDlgBlockManager manager(CDlgBlockManager::kChoose, this);
  if (manager.DoModal() == IDOK) {
    m_list.DeleteAllItems();
    GetDlgItem(kChoose1)->EnableWindow(TRUE);
    GetDlgItem(kChoose2)->EnableWindow(TRUE);
    EnableResultButtons(false);
    SetDlgItemText(kCaption, "计算结果:");
  }
  GetDlgItem(kCompute)->EnableWindow(m_bHaveBlock1 && m_bHaveBlock2);
}

void CBlockCalDlg::OnChoose2() {
  m_nRequest = 2;
  CDlgBlockManager manager(CDlgBlockManager::kChoose, this);
  if (manager.DoModal() == IDOK) GetDlgItem(kChoose2)->EnableWindow(TRUE);
  // The flags survive a cancelled choice, so computing stays possible with the blocks picked
  // earlier.
  GetDlgItem(kCompute)->EnableWindow(m_bHaveBlock1 && m_bHaveBlock2);
}

// Enables the compute button even if a block is still missing; OnCompute makes that check itself.
void CBlockCalDlg::OnOperationChange() {
  GetDlgItem(kCompute)->EnableWindow(TRUE);
  const int at = (int)::SendDlgItemMessageA(m_hWnd, kOperation, CB_GETCURSEL, 0, 0);
  // The combo box's row is later cast to BlockOperation, so its entries must follow the enum: 0
  // union, 1 difference, 2 intersection. No selection gives -1 and keeps the previous operation.
  if (at >= 0 && at <= 2) m_nOperation = (BYTE)at;
}

void CBlockCalDlg::OnCompute() {
  // Stays off after a computation until a block choice or a change of operation turns it on again.
  GetDlgItem(kCompute)->EnableWindow(FALSE);
  if (!m_bHaveBlock1 || !m_bHaveBlock2) {
    const char* text = !m_bHaveBlock1 && !m_bHaveBlock2 ? "请选择两个股票组合!" : !m_bHaveBlock1 ? "请选择组合一!" : "请选择组合二!";
    Box(this, text, "提示：", MB_ICONINFORMATION);
    GetDlgItem(kChoose1)->EnableWindow(TRUE);
    return;
  }
  CString first, second;
  // The two name controls are where the operands are stored: OnCompileData writes them and no
  // member holds a copy.
  GetDlgItemText(kName1, first);
  GetDlgItemText(kName2, second);
  StockList result;
  CombineBlocks(first, second, (BlockOperation)m_nOperation, result);
  CString caption;
  caption.Format("计算结果:共 %4d 只股票", (int)result.GetSize());
  SetDlgItemText(kCaption, caption);
  m_list.DeleteAllItems();
  EnableResultButtons(!result.IsEmpty());
  for (INT_PTR i = 0; i < result.GetSize(); ++i) {
    StockUserInfo* s = result[i];
    const int row = m_list.InsertItem((int)i, s->m_stockCode.GetCode(), 3);
    // The row carries the stock's pointer, from which OnCompileData builds the list to save.
    m_list.SetItemData(row, (DWORD_PTR)s);
    m_list.SetItemText(row, 1, CString(s->m_stockName, (int)strnlen(s->m_stockName, 8)));
  }
  GetDlgItem(kChoose1)->EnableWindow(TRUE);
  GetDlgItem(kChoose2)->EnableWindow(TRUE);
}

void CBlockCalDlg::OnRemoveRows() {
  CArray<int, int> rows;
  for (POSITION pos = m_list.GetFirstSelectedItemPosition(); pos;) rows.Add(m_list.GetNextSelectedItem(pos));
  // With nothing selected, the command offers to clear the whole result; any answer but yes keeps
  // it and selects the first row.
  if (rows.IsEmpty()) {
    if (Box(this, "确认要删除全部的结果？", "提示", MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES) {
      m_list.DeleteAllItems();
      GetDlgItem(kChoose1)->EnableWindow(TRUE);
      GetDlgItem(kChoose2)->EnableWindow(TRUE);
      EnableResultButtons(false);
      SetDlgItemText(kCaption, "计算结果:");
    } else if (m_list.GetItemCount() > 0) {
      SelectRow(m_list, 0);
    }
  } else {
    // Deletes from the bottom up, as the collected indexes ascend. With rows 1 and 3, removing 1
    // first would shift the old row 3 to 2, and index 3 would hit the wrong stock.
    for (INT_PTR i = rows.GetSize() - 1; i >= 0; --i) m_list.DeleteItem(rows[i]);
    // Selects the row that moved into the first deleted position, or else the last one. Deleting
    // rows 3 and 4 of 5 leaves 3 rows, so row 2 is selected; an empty list gives -1 and no
    // selection.
    const int at = rows[0] < m_list.GetItemCount() ? rows[0] : m_list.GetItemCount() - 1;
    if (at >= 0) SelectRow(m_list, at);
  }
  CString caption;
  caption.Format("删除结果:还有 %4d 只股票", m_list.GetItemCount());
  SetDlgItemText(kCaption, caption);
  if (m_list.GetItemCount() == 0) EnableResultButtons(false);
}

void CBlockCalDlg::OnAddToBlock() {
  if (m_list.GetItemCount() == 0) {
    Box(this, "没有要加入到板块的股票!", "提示", MB_ICONINFORMATION);
    return;
  }
  // Tells OnCompileData that the next reported name is the block to save into, not an operand.
  m_nRequest = 3;
  CDlgBlockManager manager(CDlgBlockManager::kSave, this);
  manager.DoModal();
}

// One message serves three purposes, told apart by m_nRequest. Operand choices only record a name
// and return 0; a save returns 1 after handing the stocks over. Before any request has been made
// the report is ignored.
LRESULT CBlockCalDlg::OnCompileData(WPARAM wParam, LPARAM lParam) {
  if (wParam != 2 || !lParam) return 0;
  const CString name = *reinterpret_cast<const CString*>(lParam);
  switch (m_nRequest) {
    case 1:
      SetDlgItemText(kName1, name);
      m_bHaveBlock1 = 1;
      return 0;
    case 2:
      SetDlgItemText(kName2, name);
      m_bHaveBlock2 = 1;
      return 0;
    case 3: {
      StockList stocks;
      // Built from the rows still listed, so stocks the user removed from the result are not
      // added.
      for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (auto* s = reinterpret_cast<StockUserInfo*>(m_list.GetItemData(i))) stocks.Add(s);
      GetZetPublicData()->AddDelToBlock(name, 1, &stocks, "", 0);
      return 1;
    }
    default:
      return 0;
  }
}
