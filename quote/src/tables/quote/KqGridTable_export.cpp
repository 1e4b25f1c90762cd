// The stock list leaving the table: one stock taken out (and out of its block), the
// selected rows deleted from a block, the list saved as a text file, the grid's text saved.
#include <afxwin.h>

#include <algorithm>
#include <string>

#include "KqFilePath.h"
#include "PublicData.h"
#include "ZetFileDialogBase.h"
#include "frame/KqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "tables/quote/KqGridTable.h"

namespace {

constexpr int kBlockEmpty = 2;
constexpr int kBlockAddMany = 1;

// A block is rewritten from scratch: emptied, then given the stocks in order.
void RewriteBlock(const CString& strBlock, CKqGridTable::StockList& stocks) {
  CPublicData* pData = GetZetPublicData();
  if (pData == nullptr) return;
  pData->AddDelToBlock(strBlock, kBlockEmpty, nullptr, "", 0);
  pData->AddDelToBlock(strBlock, kBlockAddMany, &stocks, "", 0);
}

}  // namespace

int CKqGridTable::RemoveStock(BOOL bRewriteBlock, StockUserInfo* pStock) {
  if (pStock == nullptr) pStock = GetCurrentStock();
  if (pStock == nullptr) return 0;
  for (INT_PTR i = 0; i < m_ayStock.GetSize(); ++i)
    if (m_ayStock[i] == pStock) {
      m_ayStock.RemoveAt(i);
      break;
    }
  if (bRewriteBlock) {
    const CString block = m_pageInfo.GetBlockName();
    if (block.IsEmpty()) return -1;
    StockList rest;
    for (INT_PTR i = 0; i < m_ayStock.GetSize(); ++i)
      if (m_ayStock[i]) rest.Add(m_ayStock[i]);
    RewriteBlock(block, rest);
  }
  DealInitDataParam rows;
  rows.dwFlags = TABLE_SETUP_STOCK_ROWS;
  SetupTable(&rows);
  RequestData(-1, -1, 1, 0);
  return 1;
}

int CKqGridTable::DeleteSelectedFromBlock(void* pBlock) {
  if (pBlock == nullptr) return 0;
  // The record's first member is the block's name.
  const CString block = *static_cast<const CString*>(pBlock);
  const CCellRange range = GetSelectedCellRange();
  CArray<StockUserInfo*, StockUserInfo*> gone;
  for (int r = std::max(range.minRow, m_nFixedRows); r <= range.maxRow && r < m_nRows; ++r)
    if (GetItemState(r, m_nFixedCols) & GVIS_SELECTED)
      if (StockUserInfo* pStock = GetRowStock(r)) gone.Add(pStock);
  if (gone.IsEmpty()) return 0;
  // The block is the table's whole list, not the rows it shows: a page shows some of them,
  // and right after a load the rows are still being filled.
  auto isGone = [&gone](const StockUserInfo* pStock) {
    for (INT_PTR g = 0; g < gone.GetSize(); ++g)
      if (gone[g] == pStock) return true;
    return false;
  };
  for (INT_PTR i = m_ayStock.GetSize() - 1; i >= m_nFixedRows; --i)
    if (m_ayStock[i] != nullptr && isGone(m_ayStock[i])) m_ayStock.RemoveAt(i);
  StockList rest;
  for (INT_PTR i = 0; i < m_ayStock.GetSize(); ++i)
    if (m_ayStock[i] != nullptr) rest.Add(m_ayStock[i]);
  RewriteBlock(block, rest);
  // The rows again from the list, as after a load.
  ResetSelectedRange();
  DealInitDataParam rows;
  rows.dwFlags = TABLE_SETUP_STOCK_ROWS;
  SetupTable(&rows);
  for (int r = m_nFixedRows; r < m_nRows; ++r)
    for (int c = 0; c < m_nCols; ++c) SetItemState(r, c, GetItemState(r, c) & ~(UINT)GVIS_SELECTED);
  RequestData(-1, -1, 1, 0);
  Invalidate(FALSE);
  return 0;
}

int CKqGridTable::ExportStockList(CKqGridTable* pTable) {
  if (pTable == nullptr) return -1;
  CString strName;
  if (CKqChildFrame* pFrame = GetActiveChildFrame())
    if (CViewCutPage* pView = pFrame->GetActiveCutPageView()) strName = pView->GetTitle();
  CZetFileDialogBase dialog(FALSE, "txt", strName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "文本文件(*.txt)|*.txt||",
                            pTable);
  if (dialog.DoModal() != IDOK) return -1;

  CWaitCursor wait;
  std::string text;
  int written = 0;
  for (INT_PTR i = 0; i < pTable->m_ayStock.GetSize(); ++i) {
    StockUserInfo* pStock = pTable->m_ayStock[i];
    if (pStock == nullptr) continue;
    CString line;
    line.Format("%i %s %s\n", (int)pStock->m_stockCode.m_marketType, (LPCTSTR)pStock->GetCode(),
                (LPCTSTR)pStock->GetName());
    text += (LPCTSTR)line;
    ++written;
  }
  CFile file;
  bool saved = file.Open(dialog.GetPathName(), CFile::modeCreate | CFile::modeWrite) != FALSE;
  if (saved) {
    // A write that fails (a full disk) is reported as the open failure is.
    try {
      file.Write(text.data(), (UINT)text.size());
      file.Close();
    } catch (CException* e) {
      e->Delete();
      file.Abort();
      saved = false;
    }
  }
  if (!saved) {
    AfxMessageBox("导出板块失败, 请重试!");
    return -1;
  }
  return written;
}

CString CKqGridTable::GetSavePath() { return CKqFilePath::GetPath(2, 0); }

void CKqGridTable::ExportText() { SaveAsText(GetSavePath() + GetTableName() + ".TXT", 0); }
