/*
 * Shows the fixed stock and the added ones in a list whose rows follow m_pFixed and then
 * m_ayStocks, so each change has to be made in both the list and the array. Typed keys go to the
 * host window first; the stock chosen there comes back through OnDragData, which has the host turn
 * the code into a stock record. The dialog keeps only pointers to these records and deletes none
 * of them.
 */
#include "dialogs/DlgStockList.h"

#include <MarketRecords.h>
#include <SysbenchMessages.h>

#include "app/ModuleState.h"
#include "dialogs/dialogs_res.h"

using namespace formulary;

namespace {
constexpr WPARAM kHostStock = 19;
constexpr WPARAM kHostKeyboard = 23;
// Byte offset of the CodeInfo inside the block that a drag message points to.
constexpr size_t kCodeInDragData = 260;

#pragma pack(push, 1)
// Built on the stack in HandToHost; SendMessage returns only after the host has handled it, so
// both pointers hold for that long and no longer.
struct KeyHandOff {
  MSG* message;
  CWnd* window;
};
#pragma pack(pop)

// Copying by length first keeps a name that fills all 16 bytes from being read past its end; the
// rest is cut at the first NUL.
CString StockName(const StockUserInfo* stock) { return CString(stock->m_stockName, 16).SpanExcluding(CString('\0', 1)); }
}  // namespace

BEGIN_MESSAGE_MAP(CDlgStockList, CZetBaseDialog)
  ON_BN_CLICKED(IDC_STOCK_REMOVE, &CDlgStockList::OnRemove)
  ON_BN_CLICKED(IDC_STOCK_QUIT, &CDlgStockList::OnQuit)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDlgStockList::OnDragData)
END_MESSAGE_MAP()

CDlgStockList::CDlgStockList(CWnd* parent) : CZetBaseDialog(IDD_STOCK_LIST, parent) {}

// Only the members change here. The rows are made in OnInitDialog, so call this before the dialog
// opens.
void CDlgStockList::SetStocks(StockUserInfo* fixed, CArray<StockUserInfo*, StockUserInfo*>* stocks) {
  m_pFixed = fixed;
  m_ayStocks.RemoveAll();
  if (stocks) m_ayStocks.Append(*stocks);
}

void CDlgStockList::GetStocks(CArray<StockUserInfo*, StockUserInfo*>* out) const {
  if (!out) return;
  out->RemoveAll();
  out->Append(m_ayStocks);
}

void CDlgStockList::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STOCK_LIST, m_wndList);
}

BOOL CDlgStockList::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_wndList.SetType(2);
  m_wndList.DeleteAllItems();
  if (m_wndList.GetHeaderCtrl() == nullptr || m_wndList.GetHeaderCtrl()->GetItemCount() == 0)
    m_wndList.InsertColumn(0, "股票", LVCFMT_LEFT, 140);
  if (m_pFixed) m_wndList.InsertItem(m_wndList.GetItemCount(), StockName(m_pFixed));
  for (INT_PTR i = 0; i < m_ayStocks.GetSize(); ++i) m_wndList.InsertItem(m_wndList.GetItemCount(), StockName(m_ayStocks[i]));
  return TRUE;
}

LRESULT CDlgStockList::HandToHost(MSG* msg) {
  if (!g_hHostWnd || !::IsWindow(g_hHostWnd)) return 0;
  KeyHandOff record{msg, GetParent()};
  return ::SendMessage(g_hHostWnd, JW_USER_COMPILEDATA, kHostKeyboard, reinterpret_cast<LPARAM>(&record));
}

BOOL CDlgStockList::PreTranslateMessage(MSG* pMsg) {
  // A non-zero answer from the host consumes the key; with no host the answer is 0 and the key
  // takes its normal way.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && HandToHost(pMsg)) return TRUE;
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

void CDlgStockList::OnCancel() {
  // 加入: the finder opens empty.
  MSG msg{};
  // A character message with wParam 0 carries no typed character. The base OnCancel is not called,
  // so the dialog stays open; OnQuit is what closes it.
  msg.hwnd = GetSafeHwnd();
  msg.message = WM_CHAR;
  HandToHost(&msg);
}

void CDlgStockList::OnQuit() { CZetBaseDialog::OnCancel(); }

LRESULT CDlgStockList::OnDragData(WPARAM, LPARAM lParam) {
  // The result is -1 without data, without a host or when the host finds no stock, and 0 for a
  // stock added or already listed.
  if (!lParam || !g_hHostWnd || !::IsWindow(g_hHostWnd)) return -1;
  const auto* code = reinterpret_cast<const CodeInfo*>(reinterpret_cast<const BYTE*>(lParam) + kCodeInDragData);
  auto* stock = reinterpret_cast<StockUserInfo*>(
      ::SendMessage(g_hHostWnd, JW_USER_COMPILEDATA, kHostStock, reinterpret_cast<LPARAM>(code)));
  if (!stock) return -1;
  // The same six-character code counts as the same stock, whatever its market.
  const CString key = stock->GetCode();
  bool known = m_pFixed && m_pFixed->GetCode() == key;
  for (INT_PTR i = 0; i < m_ayStocks.GetSize() && !known; ++i) known = m_ayStocks[i]->GetCode() == key;
  if (known) {
    MessageBox("重复加入", "提示", MB_OK);
    return 0;
  }
  m_ayStocks.Add(stock);
  m_wndList.InsertItem(m_wndList.GetItemCount(), StockName(stock));
  return 0;
}

void CDlgStockList::OnRemove() {
  const int row = m_wndList.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  if (m_pFixed && row == 0) {
    MessageBox("固定股票，不能删除!", "提示", MB_OK);
    return;
  }
  // The fixed stock takes row 0 and is not in the array: with it row 3 is index 2, without it row
  // 3 is index 3.
  const INT_PTR at = m_pFixed ? row - 1 : row;
  if (at >= 0 && at < m_ayStocks.GetSize()) m_ayStocks.RemoveAt(at);
  m_wndList.DeleteItem(row);
}

CDlgInputUnionName::CDlgInputUnionName(CWnd* parent) : CZetBaseDialog(IDD_UNION_NAME, parent) {}

void CDlgInputUnionName::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_UNION_NAME, m_strName);
}
