// The alarm's stock page.
#include "alarm/HQAlarmSetPageStock.h"

#include <KqTools.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <cstring>

#include "alarm/DlgHQAlarmParam.h"
#include "alarm/HqAlarmManager.h"
#include "frame/KqChildFrame.h"

namespace {

#pragma pack(push, 1)
// Passed by address to the frame, which has to read the same packed layout. It lives on
// OfferToFinder's stack, so the receiver may use it during the SendMessage call but not keep it.
struct KeyHandOff {
  MSG* message;
  CWnd* window;
};
#pragma pack(pop)

// The length is bounded by the field's size because a name that fills the field need not end in a
// NUL.
CString NameOf(const StockUserInfo& s) { return CString(s.m_stockName, (int)strnlen(s.m_stockName, sizeof s.m_stockName)); }

// The price decimals of the record made for a stock, as the checks divide by.
int DecimalsOf(short type) { return HqAlarmMarket::CodeTable().decimals(type); }

}  // namespace

BEGIN_MESSAGE_MAP(CHQAlarmSetPageStock, CZetPropertyPage)
  ON_BN_CLICKED(kAdd, &CHQAlarmSetPageStock::OnAdd)
  ON_BN_CLICKED(kDelete, &CHQAlarmSetPageStock::OnDelete)
  ON_BN_CLICKED(kModify, &CHQAlarmSetPageStock::OnModify)
  ON_BN_CLICKED(kClear, &CHQAlarmSetPageStock::OnClear)
  ON_BN_CLICKED(kPopup, &CHQAlarmSetPageStock::OnPopup)
  ON_NOTIFY(NM_DBLCLK, kList, &CHQAlarmSetPageStock::OnDblClk)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CHQAlarmSetPageStock::OnDragData)
END_MESSAGE_MAP()

CHQAlarmSetPageStock::CHQAlarmSetPageStock() : CZetPropertyPage(kTemplate) {}
// Defined here, where HqAlarmStockPriData is complete: the header only forward-declares it, and
// destroying the unique_ptr list needs the full type.
CHQAlarmSetPageStock::~CHQAlarmSetPageStock() = default;

// Takes deep copies, so edits on the page do not reach the model before Apply. The list control is
// not touched; OnInitDialog or a later Refill shows the rows. A null model empties the working
// list.
void CHQAlarmSetPageStock::LoadFromModel(HqAlarmManager* model) {
  m_pModel = model;
  m_ayWorking.clear();
  if (!model) return;
  for (const auto& s : model->Stocks()) m_ayWorking.push_back(std::make_unique<HqAlarmStockPriData>(*s));
  m_bPopup = GetAlarmPopupFlag() ? TRUE : FALSE;
}

// Copies once more instead of moving the records out, so the working list stays whole if saving
// the file then fails and the sheet remains open.
void CHQAlarmSetPageStock::Apply() {
  if (!m_pModel) {
    CKqTools::WriteError("设置数据错误");
    return;
  }
  // Destroys the model's old records, so pointers handed out earlier by FindStock or CollectStocks
  // are invalid from here on.
  m_pModel->RemoveAllStocks();
  for (const auto& s : m_ayWorking) m_pModel->AppendStock(std::make_unique<HqAlarmStockPriData>(*s));
  SetAlarmPopupFlag(m_bPopup ? 1 : 0);
}

BOOL CHQAlarmSetPageStock::OnInitDialog() {
  CZetPropertyPage::OnInitDialog();
  m_list.SubclassDlgItem(kList, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
  m_images.Create(7107, 16, 3, RGB(255, 255, 255));
  m_list.SetImageList(&m_images, LVSIL_SMALL);
  for (const char* title : {"代  码", "名  称", "上破价", "下破价"})
    m_list.InsertColumn(m_list.GetHeaderCtrl()->GetItemCount(), title, LVCFMT_CENTER, 80);
  // The buttons and the check box go down so that button 4 ends 5 pixels above the
  // page's bottom; the list grows by as much.
  CRect page, add;
  GetClientRect(&page);
  GetDlgItem(kAdd)->GetWindowRect(&add);
  ScreenToClient(&add);
  // For a page bottom of 240 and an add button ending at 200, d is 240 - 5 - 200 = 35: each
  // control moves down 35 pixels and the list grows by 35. A negative d would shift and shrink
  // them instead.
  const int d = page.bottom - 5 - add.bottom;
  for (int id : {kAdd, kDelete, kModify, kClear, kPopup})
    if (CWnd* w = GetDlgItem(id)) {
      CRect r;
      w->GetWindowRect(&r);
      ScreenToClient(&r);
      w->MoveWindow(r.left, r.top + d, r.Width(), r.Height());
    }
  CRect lr;
  m_list.GetWindowRect(&lr);
  ScreenToClient(&lr);
  m_list.MoveWindow(lr.left, lr.top, lr.Width(), lr.Height() + d);
  Refill();
  return TRUE;
}

// Rebuilds all rows and the row-to-record map together. It must follow each change of the working
// list, because OnDelete and OnModify go from a row to its record through that map.
void CHQAlarmSetPageStock::Refill() {
  if (!m_list.m_hWnd) return;
  m_list.DeleteAllItems();
  m_ayRowRecords.clear();
  for (size_t i = 0; i < m_ayWorking.size(); ++i) {
    const HqAlarmStockPriData& rec = *m_ayWorking[i];
    const StockUserInfo* s = CStockManager::GetStockUserInfo(&rec.m_ciStockCode, 0);
    // A record the code table does not know gets no row but stays in the working list and is
    // applied with the rest. With records 0, 1, 2 and 1 unknown, the map is {0, 2}, so row 1
    // stands for record 2.
    if (!s) continue;
    const int row = m_list.InsertItem(m_list.GetItemCount(), rec.m_ciStockCode.GetCode(), kRowImage);
    m_list.SetItemText(row, 1, NameOf(*s));
    CString price;
    price.Format("%.3f", rec.m_dUpPrice);
    m_list.SetItemText(row, 2, price);
    price.Format("%.3f", rec.m_dDownPrice);
    m_list.SetItemText(row, 3, price);
    m_ayRowRecords.push_back((int)i);
  }
  CheckDlgButton(kPopup, m_bPopup ? BST_CHECKED : BST_UNCHECKED);
  UpdateButtons();
}

void CHQAlarmSetPageStock::UpdateButtons() {
  if (!m_hWnd) return;
  // Goes by the working list, not the rows, so the buttons stay enabled when the list holds
  // nothing but records without a row.
  for (int id : {kDelete, kModify, kClear})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!m_ayWorking.empty());
}

int CHQAlarmSetPageStock::SelectedRow() const {
  return m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CHQAlarmSetPageStock::SelectRow(int row) {
  // An index outside the list is ignored, so callers may pass -1 or a row that a refill removed.
  if (row < 0 || row >= m_list.GetItemCount()) return;
  m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.EnsureVisible(row, FALSE);
  m_list.SetFocus();
}

void CHQAlarmSetPageStock::OnPopup() { m_bPopup = IsDlgButtonChecked(kPopup) == BST_CHECKED; }

// ---- adding through the finder ----------------------------------------------------------------

bool CHQAlarmSetPageStock::OfferToFinder(MSG* msg) {
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame) return false;
  KeyHandOff record{msg, this};
  // SendMessage returns after the frame has handled the request, which is why the record can live
  // on the stack. A nonzero answer means the key was taken.
  return frame->SendMessage(JW_USER_COMPILEDATA, 23, (LPARAM)&record) != 0;
}

BOOL CHQAlarmSetPageStock::PreTranslateMessage(MSG* pMsg) {
  // Keys go to the finder before the dialog's own handling; a key it takes must not be dispatched
  // again, hence TRUE.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && OfferToFinder(pMsg)) return TRUE;
  return CZetPropertyPage::PreTranslateMessage(pMsg);
}

void CHQAlarmSetPageStock::OnAdd() {
  // The button opens the finder empty, as a typed NUL would.
  MSG msg{};
  msg.hwnd = m_hWnd;
  msg.message = WM_CHAR;
  OfferToFinder(&msg);
}

// Answers 0 for a null key or a stock the code table does not know. A duplicate still gives 1,
// since AddStock reports it to the user itself.
LRESULT CHQAlarmSetPageStock::OnDragData(WPARAM, LPARAM lParam) {
  const auto* key = reinterpret_cast<const KqCurKeyInfo*>(lParam);
  if (!key) return 0;
  CodeInfo code{};
  code.m_marketType = key->m_nMarket;
  std::memcpy(code.m_code, key->m_szCode, sizeof code.m_code);
  const StockUserInfo* stock = CStockManager::GetStockUserInfo(&code, 0);
  if (!stock) return 0;
  AddStock(*stock);
  return 1;
}

void CHQAlarmSetPageStock::AddStock(const StockUserInfo& stock) {
  for (const auto& s : m_ayWorking)
    if (std::memcmp(&s->m_ciStockCode, &stock.m_stockCode, sizeof(CodeInfo)) == 0) {
      CString text;
      text.Format("加入股票%s(%s)不成功:已经存在!", (LPCSTR)NameOf(stock), (LPCSTR)stock.GetCode());
      MessageBox(text, "提示", MB_OK | MB_ICONEXCLAMATION);
      if (m_list.m_hWnd) m_list.SetFocus();
      return;
    }
  m_ayWorking.push_back(HqAlarmStockPriData::FromStock(stock, DecimalsOf(stock.m_stockCode.m_marketType)));
  Refill();
  // The new record was appended last, so its row is the last one.
  SelectRow(m_list.GetItemCount() - 1);
}

// ---- delete, modify, clear --------------------------------------------------------------------

void CHQAlarmSetPageStock::OnDelete() {
  const int row = SelectedRow();
  if (row < 0 || row >= (int)m_ayRowRecords.size()) {
    MessageBox("请先选择一支股票!", "提示", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Erasing frees the record and shifts the later ones down by one, so the row map is stale until
  // Refill has run.
  m_ayWorking.erase(m_ayWorking.begin() + m_ayRowRecords[(size_t)row]);
  Refill();
}

void CHQAlarmSetPageStock::OnModify() {
  const int row = SelectedRow();
  if (row < 0 || row >= (int)m_ayRowRecords.size()) {
    MessageBox("请先选择一支股票!", "提示", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The dialog writes straight into the working record on OK. The model's own record is not
  // involved, so cancelling the sheet still drops the change.
  CDlgHQAlarmParam dlg(this, m_ayWorking[(size_t)m_ayRowRecords[(size_t)row]].get());
  if (dlg.DoModal() != IDOK) return;
  Refill();
  // A modified record keeps its place, so the same row index is valid after the refill.
  SelectRow(row);
}

void CHQAlarmSetPageStock::OnDblClk(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (SelectedRow() >= 0) OnModify();
}

void CHQAlarmSetPageStock::OnClear() {
  if (MessageBox("真的清空所有股票吗?", "确认", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  // Empties the working list alone; the model keeps its stocks until Apply.
  m_ayWorking.clear();
  Refill();
}
