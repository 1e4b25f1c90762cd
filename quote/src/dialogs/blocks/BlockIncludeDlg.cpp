// The blocks holding an instrument.
#include "dialogs/blocks/BlockIncludeDlg.h"

#include <MarketRecords.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include "dialogs/blocks/BlockDialogSupport.h"
#include "frame/KqChildFrame.h"

using namespace kr::quote::blocks;

namespace {
// Shows which blocks hold one instrument and how many members each has. The constructor creates
// the window at once, which runs OnInitDialog and the first Refresh. Later the refresh button
// takes the active frame's instrument through SetStock and fills the list again, and activating a
// row sends the block's name to that frame. The instrument is held by pointer and is not freed
// here.
constexpr int kBlockIcon = 4;
}

BEGIN_MESSAGE_MAP(CBlockIncludeDlg, CZetBaseDialog)
  ON_NOTIFY(LVN_ITEMACTIVATE, kList, &CBlockIncludeDlg::OnActivateItem)
  ON_BN_CLICKED(kRefresh, &CBlockIncludeDlg::OnRefreshButton)
END_MESSAGE_MAP()

CBlockIncludeDlg::CBlockIncludeDlg(CWnd* parent) : CBlockIncludeDlg(nullptr, parent) {}

CBlockIncludeDlg::CBlockIncludeDlg(StockUserInfo* stock, CWnd* parent)
    : CZetBaseDialog(kTemplate, parent), m_pStock(stock) {
  // Create runs OnInitDialog before it returns, and that calls Refresh, so m_pStock has to be set
  // in the initializer list.
  Create(kTemplate, parent);
  ShowWindow(SW_SHOW);
}

CBlockIncludeDlg::~CBlockIncludeDlg() { delete m_pImageList; }

void CBlockIncludeDlg::PostNcDestroy() { CZetBaseDialog::PostNcDestroy(); }

BOOL CBlockIncludeDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CenterWindow(GetParent());
  m_list.SubclassDlgItem(kList, this);
  m_pImageList = new CImageList;
  m_pImageList->Create(30998, 16, 1, RGB(0, 128, 128));
  m_list.SetImageList(m_pImageList, LVSIL_SMALL);
  m_list.ModifyStyle(0, LVS_REPORT | LVS_SINGLESEL);
  m_list.SetExtendedStyle((m_list.GetExtendedStyle() & ~LVS_EX_ONECLICKACTIVATE) | LVS_EX_GRIDLINES |
                          LVS_EX_FULLROWSELECT | LVS_EX_TWOCLICKACTIVATE | LVS_EX_UNDERLINEHOT);
  m_list.InsertColumn(0, "板块名称", LVCFMT_CENTER, 150);
  m_list.InsertColumn(1, "支数", LVCFMT_CENTER, 60);
  Refresh();
  return TRUE;
}

int CBlockIncludeDlg::SetStock(StockUserInfo* stock) {
  if (!stock) return 0;
  m_pStock = stock;
  return 1;
}

int CBlockIncludeDlg::Refresh() {
  // The list has no window until OnInitDialog has subclassed it; a call before that changes
  // nothing and returns 0.
  if (!m_pStock || !m_list.m_hWnd) return 0;
  // The length stops at 8 bytes, so a name that fills them without a terminating null is not read
  // past them.
  const CString name(m_pStock->m_stockName, (int)strnlen(m_pStock->m_stockName, 8));
  SetWindowText(name + "(" + m_pStock->m_stockCode.GetCode() + ")" + "所属板块");
  m_list.DeleteAllItems();
  CStringArray blocks;
  CPublicData* data = GetZetPublicData();
  data->StockInBlockList(m_pStock, blocks, "");
  for (INT_PTR i = 0; i < blocks.GetSize(); ++i) {
    const int row = m_list.InsertItem((int)i, blocks[i], kBlockIcon);
    CString count;
    count.Format("%i", data->ReadBlock(nullptr, blocks[i]));
    m_list.SetItemText(row, 1, count);
  }
  return 1;
}

void CBlockIncludeDlg::OnCancel() { ShowWindow(SW_HIDE); }

void CBlockIncludeDlg::OnActivateItem(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* activate = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  if (activate->iItem < 0) return;
  CKqChildFrame* frame = ActiveFrame();
  if (!frame) return;
  KqCurKeyInfo key;
  key.Copy((LPCSTR)m_list.GetItemText(activate->iItem, 0));
  // The key lives on this stack frame. SendMessage returns after the frame has handled it, whereas
  // a posted message would carry a dangling pointer.
  frame->SendMessage(JW_USER_DRAGDATA, 4101, (LPARAM)&key);
}

void CBlockIncludeDlg::OnRefreshButton() {
  CKqChildFrame* frame = ActiveFrame();
  CViewCutPage* view = frame ? frame->GetActiveCutPageView() : nullptr;
  // Without a page view the stock stays null; SetStock then refuses it and the list keeps its
  // present contents.
  StockUserInfo* stock = view ? frame->GetCurStock() : nullptr;
  if (SetStock(stock)) Refresh();
}
