/*
 * Shows how one column's results spread over the stocks of one block, beside a list of these
 * stocks. The chart data is computed once in OnInitDialog; painting and choosing a stock only read
 * it. A double click sends the stock to the host and then marks the bar its value falls into.
 */
#include "blocks/DlgBlockPicAnalysis.h"

#include <BlockRecords.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include "app/ModuleState.h"
#include "blocks/BlockIndex.h"
#include "blocks/blocks_res.h"

namespace formulary::blocks {

LRESULT CDlgBlockPicAnalysis::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  AFX_MANAGE_STATE(formulary::LibraryModuleState());
  return CZetBaseDialog::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CDlgBlockPicAnalysis, CZetBaseDialog)
  ON_WM_PAINT()
  ON_LBN_DBLCLK(IDC_PICTURE_STOCKS, &CDlgBlockPicAnalysis::OnStockDoubleClick)
END_MESSAGE_MAP()

CDlgBlockPicAnalysis::CDlgBlockPicAnalysis(CWnd* parent, BlockTypeInfo* group, const TabStockSortData* index,
                                           int block, int column)
    : CZetBaseDialog(IDD_BLOCK_PICTURE, parent), m_pGroup(group), m_pIndex(index), m_nBlock(block), m_nColumn(column) {
  // Create runs OnInitDialog at once, which is why it stands in the body, after the members have
  // been set.
  Create(IDD_BLOCK_PICTURE, parent);
}

BOOL CDlgBlockPicAnalysis::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (m_pGroup && m_nBlock >= 0 && m_nBlock < m_pGroup->m_ayBlock.GetSize() && m_pGroup->m_ayBlock[m_nBlock])
    m_strName = m_pGroup->m_ayBlock[m_nBlock]->m_strName;
  SetWindowText(m_strName);
  CRect area;
  GetDlgItem(IDC_PICTURE_AREA)->GetWindowRect(&area);
  ScreenToClient(&area);
  m_frame = BlockChartFrame(area);
  if (m_pGroup && m_pIndex) m_data = ComputeBlockChart(*m_pGroup, *m_pIndex, m_nBlock, m_nColumn);
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PICTURE_STOCKS));
  for (const BlockChartItem& item : m_data.items) {
    // AddString returns the place the entry was given, which may differ from the order of adding
    // if the list sorts.
    const int at = list->AddString(item.text);
    list->SetItemData(at, static_cast<DWORD_PTR>(item.position));
  }
  return TRUE;
}

void CDlgBlockPicAnalysis::OnPaint() {
  CPaintDC paint(this);
  CClientDC dc(this);
  // The colour is read once, before the first drawing: CPaintDC has erased the background by then.
  // GetPixel also gives -1 when it fails, and the next paint then tries again.
  if (m_background == static_cast<COLORREF>(-1)) m_background = dc.GetPixel(1, 1);
  PaintBlockChart(dc, m_frame, m_data, m_nMarker, m_background);
}

void CDlgBlockPicAnalysis::OnStockDoubleClick() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PICTURE_STOCKS));
  // Without a selection GetCurSel gives -1, which ChooseItem ignores.
  ChooseItem(list->GetCurSel());
}

// The item's data is the stock's place in the group's list: the exact stock, whatever
// other stock shares its name.
void CDlgBlockPicAnalysis::ChooseItem(int item) {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PICTURE_STOCKS));
  if (!m_pGroup || item < 0 || item >= list->GetCount()) return;
  const INT_PTR p = static_cast<INT_PTR>(list->GetItemData(item));
  if (p < 0 || p >= m_pGroup->m_ayStock.GetSize() || !m_pGroup->m_ayStock[p]) return;
  KqCurKeyInfo key;
  key.Copy(&m_pGroup->m_ayStock[p]->m_stockCode);
  // Sent before the value is looked up, so a stock without results still reaches the host. The key
  // may be local because SendMessage waits.
  if (g_hHostWnd && ::IsWindow(g_hHostWnd))
    ::SendMessage(g_hHostWnd, JW_USER_DRAGDATA, JW_USER_DRAGDATA, reinterpret_cast<LPARAM>(&key));
  // Results are counted from the first formula column: column 5 reads result 3.
  const size_t j = m_nColumn >= 2 ? static_cast<size_t>(m_nColumn - 2) : 0;
  double v = 0;
  if (!StockResult(*m_pGroup, static_cast<int>(p), j, v)) return;
  const int k = m_data.Bucket(v);
  // A value that belongs to no bar leaves the earlier marker in place.
  if (k < 0) return;
  // Stored as well as drawn, so that OnPaint can draw the marker again.
  m_nMarker = k;
  CClientDC dc(this);
  PaintBlockMarker(dc, m_frame, m_data, m_nMarker);
}

}  // namespace formulary::blocks
