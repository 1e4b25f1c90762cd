// The batch block addition dialog.
#include "dialogs/blocks/BlockBatch.h"

#include <MarketRecords.h>
#include <PublicData.h>
#include <SysbenchMessages.h>

#include <cstring>

#include "dialogs/blocks/BlockDialogSupport.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "frame/KqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "tables/quote/KqGridTable.h"

using namespace kr::quote::blocks;

BEGIN_MESSAGE_MAP(CBlockBatch, CZetBaseDialog)
  ON_BN_CLICKED(kTickAll, &CBlockBatch::OnTickAll)
  ON_BN_CLICKED(kTickNone, &CBlockBatch::OnTickNone)
  ON_BN_CLICKED(kAdd, &CBlockBatch::OnAddToBlock)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CBlockBatch::OnCompileData)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CBlockBatch::OnDragData)
END_MESSAGE_MAP()

CBlockBatch::CBlockBatch(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {}

BOOL CBlockBatch::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // Stays disabled until UpdateAdd finds a ticked row.
  GetDlgItem(kAdd)->EnableWindow(FALSE);
  m_list.SubclassDlgItem(kList, this);
  m_list.ShowWindow(SW_SHOW);
  m_list.SetType(18);
  // Single selection does not limit the batch, because ticks are kept as row images and not as the
  // selection.
  m_list.ModifyStyle(0, LVS_REPORT | LVS_SINGLESEL);
  m_list.InsertColumn(0, "品种代码", LVCFMT_CENTER, 80);
  m_list.InsertColumn(1, "品种名称", LVCFMT_CENTER, 80);
  CKqChildFrame* frame = ActiveFrame();
  CViewCutPage* view = frame ? frame->GetActiveCutPageView() : nullptr;
  // Null when the page's table is of another kind; the list then stays empty, as it does without a
  // frame or page.
  auto* table = view ? dynamic_cast<CKqGridTable*>(view->GetTableGrid()) : nullptr;
  if (table) {
    CKqGridTable::StockList stocks;
    table->GetStocks(&stocks, 2);
    // Counted apart from i because null entries are skipped: A, null, B fill rows 0 and 1.
    int row = 0;
    for (INT_PTR i = 0; i < stocks.GetSize(); ++i) {
      StockUserInfo* s = stocks[i];
      if (!s) continue;
      const int item = m_list.InsertItem(row++, s->m_stockCode.GetCode(), 0);
      // The row keeps a bare pointer that OnCompileData reads back, so the record must outlive the
      // dialog's use of it.
      m_list.SetItemData(item, (DWORD_PTR)s);
      // Reads at most 8 bytes, so a name without a terminator in that space does not run on.
      m_list.SetItemText(item, 1, CString(s->m_stockName, (int)strnlen(s->m_stockName, 8)));
    }
  }
  return TRUE;
}

// A row's tick is its image index, 1 for ticked and 0 for not. A row that cannot be read counts as
// not ticked.
int CBlockBatch::TickOf(int row) const {
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  return m_list.GetItem(&item) ? item.iImage : 0;
}

// Setting the images does not itself update the add button, so it is recomputed once after the
// loop.
void CBlockBatch::SetAllTicks(int image) {
  for (int i = 0; i < m_list.GetItemCount(); ++i) {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = i;
    item.iImage = image;
    m_list.SetItem(&item);
  }
  UpdateAdd();
}

void CBlockBatch::OnTickAll() { SetAllTicks(1); }
void CBlockBatch::OnTickNone() { SetAllTicks(0); }

void CBlockBatch::UpdateAdd() {
  bool any = false;
  for (int i = 0; i < m_list.GetItemCount() && !any; ++i) any = TickOf(i) == 1;
  GetDlgItem(kAdd)->EnableWindow(any);
}

// Serves only as a signal to recount the ticks; the parameters are ignored.
LRESULT CBlockBatch::OnDragData(WPARAM, LPARAM) {
  UpdateAdd();
  return 0;
}

// DoModal's result is not needed: the chosen block's name arrives through OnCompileData.
void CBlockBatch::OnAddToBlock() {
  CDlgBlockManager manager(CDlgBlockManager::kAddSelection, this);
  manager.DoModal();
}

// For report 2, lParam points to the sender's CString, so it must stay valid during the call; the
// name is copied at once. Ticks are read here, not when the button was pressed. Returns 1 once the
// stocks have been handed over, 0 for a message it does not take.
LRESULT CBlockBatch::OnCompileData(WPARAM wParam, LPARAM lParam) {
  if (wParam != 2 || !lParam) return 0;
  const CString name = *reinterpret_cast<const CString*>(lParam);
  CArray<StockUserInfo*, StockUserInfo*> ticked;
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    if (TickOf(i) == 1)
      if (auto* s = reinterpret_cast<StockUserInfo*>(m_list.GetItemData(i))) ticked.Add(s);
  GetZetPublicData()->AddDelToBlock(name, 1, &ticked, "", 0);
  return 1;
}
