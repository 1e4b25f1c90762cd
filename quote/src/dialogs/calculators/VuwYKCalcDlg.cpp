// The floating profit and loss calculator and its tax rate dialog.
#include "dialogs/calculators/VuwYKCalcDlg.h"

#include <afxdlgs.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "KqBaseMainFrame.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"
#include "kr/paths.h"
#include "net/CommDispatch.h"
#include "tables/quote/QuoteRecordWalk.h"

namespace ykcalc = kr::quote::ykcalc;

namespace {

constexpr char kCaption[] = "浮动盈亏计算器";
constexpr char kSection[] = "浮动盈亏计算器";
constexpr char kRateKey[] = "税率";
constexpr char kFilter[] = "计算历史文件 (*.ykh)|*.ykh||";
constexpr size_t kDragCodeAt = 260;
constexpr int kLastPriceAt = 44;  // the real-time part's last price, 12 bytes into it

// The rate is per mille with one decimal, so 10 reads "千分之10.0".
CString TaxLabel(float rate) {
  CString s;
  s.Format("千分之%.1f", rate);
  return s;
}

// A sum that rounds to nothing shows without a sign.
CString Money(float v) {
  // A value such as -0.004 formats as "-0.00", which is caught by comparing the finished text.
  CString s;
  s.Format("%.2f", v);
  if (s == "-0.00") s = "0.00";
  return s;
}

}  // namespace

// ---- CTaxDlg ------------------------------------------------------------------------------

CTaxDlg::CTaxDlg(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {}

void CTaxDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kRate, m_fTax);
}

// ---- CVuwYKCalcDlg ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CVuwYKCalcDlg, CZetBaseDialog)
  ON_WM_PAINT()
  ON_MESSAGE(WM_QUERYDRAGICON, &CVuwYKCalcDlg::OnQueryDragIcon)
  ON_WM_DESTROY()
  ON_BN_CLICKED(kAdd, &CVuwYKCalcDlg::OnAdd)
  ON_BN_CLICKED(kTaxButton, &CVuwYKCalcDlg::OnTax)
  ON_BN_CLICKED(kAppend, &CVuwYKCalcDlg::OnAppendFunds)
  ON_BN_CLICKED(kTakeBack, &CVuwYKCalcDlg::OnTakeBack)
  ON_BN_CLICKED(kCalc, &CVuwYKCalcDlg::OnCalc)
  ON_BN_CLICKED(kClear, &CVuwYKCalcDlg::OnClear)
  ON_BN_CLICKED(kSave, &CVuwYKCalcDlg::OnSave)
  ON_BN_CLICKED(kLoad, &CVuwYKCalcDlg::OnLoad)
  ON_BN_CLICKED(kSaveAs, &CVuwYKCalcDlg::OnSaveAs)
  ON_BN_CLICKED(kExit, &CVuwYKCalcDlg::OnExit)
  ON_BN_CLICKED(kSelect, &CVuwYKCalcDlg::OnSelectStock)
  ON_CBN_SELCHANGE(kCodes, &CVuwYKCalcDlg::OnCodeChange)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CVuwYKCalcDlg::OnDragData)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CVuwYKCalcDlg::OnQuoteNotify)
  ON_NOTIFY(NM_CLICK, kList, &CVuwYKCalcDlg::OnListClick)
  ON_NOTIFY(LVN_KEYDOWN, kList, &CVuwYKCalcDlg::OnListKey)
END_MESSAGE_MAP()

CVuwYKCalcDlg::CVuwYKCalcDlg(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {
  if (CWinApp* app = AfxGetApp()) m_hIcon = app->LoadIcon(128);
  // Registration lasts as long as the object rather than the window, so the destructor must undo
  // it; notifications may come in while the dialog has no records, and then match nothing.
  RegisterNotifyWindow(this);
}

CVuwYKCalcDlg::~CVuwYKCalcDlg() { UnregisterNotifyWindow(this); }

void CVuwYKCalcDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  // The first exchange attaches m_codes to its window, so the combo can't be used before the base
  // OnInitDialog has run.
  DDX_Control(pDX, kCodes, m_codes);
  DDX_Text(pDX, kAmount, m_strAmount);
  // Nine characters keep the amount within an int: 999999999 is below 2147483647.
  DDV_MaxChars(pDX, m_strAmount, 9);
  DDX_Text(pDX, kTotal, m_dTotalFunds);
  DDX_Text(pDX, kRemaining, m_dRemainingFunds);
  DDX_Text(pDX, kTaxLabel, m_strTaxLabel);
  DDX_Text(pDX, kPrice, m_fPrice);
  DDX_Text(pDX, kQuantity, m_nQuantity);
  // m_nSide is the position in the radio group that starts at kBuy, so 0 means a purchase;
  // BookEntry hands it on unchanged.
  DDX_Radio(pDX, kBuy, m_nSide);
  DDX_Text(pDX, kTotals, m_strTotals);
}

BOOL CVuwYKCalcDlg::OnInitDialog() {
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  m_list.SubclassDlgItem(kList, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  const struct {
    const char* title;
    int width;
  } columns[] = {{"代码", 60}, {"名称", 60}, {"买入价", 60}, {"数量", 60},    {"卖出价", 60},
                 {"数量", 60}, {"时间", 80}, {"盈亏", 60},   {"浮动盈亏", 60}};
  int c = 0;
  // The column order has to match the indexes in FillRow, and column 0 must stay the key, since
  // SelectByKey is given its text.
  for (const auto& col : columns) m_list.InsertColumn(c++, col.title, LVCFMT_LEFT, col.width);
  CString rate = AfxGetApp() ? AfxGetApp()->GetProfileString(kSection, kRateKey, "") : CString();
  // With no stored rate, 10 per mille is used and written back at once.
  if (rate.IsEmpty()) {
    rate = "10";
    if (AfxGetApp()) AfxGetApp()->WriteProfileString(kSection, kRateKey, rate);
  }
  m_fTax = (float)std::atof(rate);
  m_strTaxLabel = TaxLabel(m_fTax);
  // The base call comes last so that its data exchange shows the tax label set just above.
  CZetBaseDialog::OnInitDialog();
  return TRUE;
}

void CVuwYKCalcDlg::OnDestroy() {
  CString rate;
  // Stores the rate in use at closing, which may come from the tax dialog or from a loaded history
  // file, and so becomes the starting rate of the next session.
  rate.Format("%f", m_fTax);
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kSection, kRateKey, rate);
  CZetBaseDialog::OnDestroy();
}

void CVuwYKCalcDlg::OnPaint() {
  // Only a minimised window draws its own icon, centred in the client area; otherwise the base
  // class paints.
  if (!IsIconic() || !m_hIcon) return CZetBaseDialog::OnPaint();
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  ::DrawIcon(dc.GetSafeHdc(), (rc.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2,
             (rc.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2, m_hIcon);
}

LRESULT CVuwYKCalcDlg::OnQueryDragIcon(WPARAM, LPARAM) { return (LRESULT)m_hIcon; }

BOOL CVuwYKCalcDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) {
    HWND combo = m_codes.GetSafeHwnd();
    // Keys typed into the combo, or into its inner edit window, are offered to the keyboard wizard
    // first; if it takes one, the combo never sees it.
    if (combo && (pMsg->hwnd == combo || ::IsChild(combo, pMsg->hwnd)) && OpenKeyboardWizardOnKey(this, pMsg))
      return TRUE;
    // Enter is routed to OnOK here and consumed, so the dialog's default button handling doesn't
    // act on it as well.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
      OnOK();
      return TRUE;
    }
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

// Enter presses the focused button, and books the entry anywhere else.
void CVuwYKCalcDlg::OnOK() {
  static const int kButtons[] = {kLoad, kSave, kSaveAs, kAppend, kTaxButton, kSelect,
                                 kCalc, kAdd,  kTakeBack, kClear, kExit};
  CWnd* focus = GetFocus();
  // A focus outside this dialog gives 0, which matches none of the buttons and so leads to
  // booking.
  const int id = focus && ::IsChild(m_hWnd, focus->GetSafeHwnd()) ? focus->GetDlgCtrlID() : 0;
  for (int b : kButtons)
    if (b == id) {
      // Sent as an ordinary click, so the message map picks the same handler as for the mouse.
      SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)focus->GetSafeHwnd());
      return;
    }
  BookEntry(true);
}

void CVuwYKCalcDlg::OnAdd() { BookEntry(true); }
void CVuwYKCalcDlg::OnTakeBack() { BookEntry(false); }

// Checks the input, lets the model change m_ayRecords, then brings list and funds in line; add is
// false when an entry is taken back. Each refusal returns before the list is touched or quotes are
// requested.
void CVuwYKCalcDlg::BookEntry(bool add) {
  if (!UpdateData(TRUE)) return;
  // One index serves the combo, m_ayStocks and m_ayCodes, so all three must keep the same order.
  const int sel = m_codes.GetCurSel();
  if (sel < 0 || sel >= (int)m_ayStocks.size()) {
    MessageBox("请选择证券代码！", kCaption);
    return;
  }
  // Written as a negation so that a NaN is refused too.
  if (!(m_fPrice > 0)) {
    MessageBox("请输入价格！", kCaption);
    return;
  }
  if (m_nQuantity <= 0) {
    MessageBox("请输入数字！", kCaption);
    return;
  }
  const StockUserInfo* stock = m_ayStocks[(size_t)sel];
  const CTime now = CTime::GetCurrentTime();
  CString date;
  date.Format("%d/%d/%d", now.GetYear(), now.GetMonth(), now.GetDay());
  int index = -1;
  const ykcalc::Booked what =
      ykcalc::Book(m_ayRecords, m_ayCodes[(size_t)sel], stock->GetKey(), stock->GetName(), date, m_nSide, add,
                   m_fPrice, (int32_t)m_nQuantity, m_fTax, &index);
  switch (what) {
    case ykcalc::Booked::NoRecord: MessageBox("不存在交易数据！", kCaption); return;
    case ykcalc::Booked::Oversold: MessageBox("请正确填写交易数据，买入数量不足卖出！", kCaption); return;
    case ykcalc::Booked::Nothing: return;
    default: break;
  }
  const CodeInfo code = m_ayCodes[(size_t)sel];
  // The reply comes later through OnQuoteNotify, which fills in the floating profit; the row shown
  // now has the value held in the record.
  RequestHoldingQuotes(&code, 1);
  AfterBooking(index, what, false);
}

// Keeps list row i showing record i. An appended record gets a new last row, a replaced one is
// refilled in place, and a removal shifts the later records, so the whole list is rebuilt.
void CVuwYKCalcDlg::AfterBooking(int index, ykcalc::Booked what, bool) {
  switch (what) {
    case ykcalc::Booked::Appended: {
      const int row = m_list.InsertItem(m_list.GetItemCount(), m_ayRecords[(size_t)index].m_strKey);
      FillRow(row, m_ayRecords[(size_t)index]);
      break;
    }
    case ykcalc::Booked::Removed: RebuildList(); break;
    case ykcalc::Booked::Replaced:
      if (index >= 0 && index < m_list.GetItemCount()) FillRow(index, m_ayRecords[(size_t)index]);
      break;
    default: break;
  }
  RefreshRemaining();
}

void CVuwYKCalcDlg::RefreshRemaining() {
  // Recomputed from the total and all records rather than adjusted by the last entry, so it also
  // follows a changed tax rate.
  m_dRemainingFunds = ykcalc::RemainingFunds(m_dTotalFunds, m_ayRecords, m_fTax);
  // This writes out all the exchanged members, so text typed since the last UpdateData(TRUE) gives
  // way to them.
  UpdateData(FALSE);
}

void CVuwYKCalcDlg::FillRow(int row, const tagYkInfo& r) {
  CString n;
  m_list.SetItemText(row, 0, r.m_strKey);
  m_list.SetItemText(row, 1, r.m_strName);
  m_list.SetItemText(row, 2, Money(r.m_fBuyPrice));
  n.Format("%d", r.m_nBuyCount);
  m_list.SetItemText(row, 3, n);
  m_list.SetItemText(row, 4, Money(r.m_fSellPrice));
  n.Format("%d", r.m_nSellCount);
  m_list.SetItemText(row, 5, n);
  m_list.SetItemText(row, 6, r.m_strDate);
  m_list.SetItemText(row, 7, Money(r.m_fProfit));
  m_list.SetItemText(row, 8, Money(r.m_fFloatProfit));
}

void CVuwYKCalcDlg::RebuildList() {
  // Rows are made again in record order, because the other methods use a record's index as its row
  // number.
  m_list.DeleteAllItems();
  for (size_t i = 0; i < m_ayRecords.size(); ++i) {
    const int row = m_list.InsertItem((int)i, m_ayRecords[i].m_strKey);
    FillRow(row, m_ayRecords[i]);
  }
}

void CVuwYKCalcDlg::OnTax() {
  CTaxDlg dlg(this);
  dlg.m_fTax = m_fTax;
  if (dlg.DoModal() != IDOK) return;
  m_fTax = dlg.m_fTax;
  m_strTaxLabel = TaxLabel(m_fTax);
  for (size_t i = 0; i < m_ayRecords.size(); ++i) {
    tagYkInfo& r = m_ayRecords[i];
    // The booked profit depends on the rate and is remade here; the floating profit doesn't, and
    // is renewed only when the requested quotes arrive.
    r.m_fProfit = ykcalc::Profit(r, m_fTax);
    RequestHoldingQuotes(&r.m_code, 1);
    if ((int)i < m_list.GetItemCount()) FillRow((int)i, r);
  }
  RefreshRemaining();
}

void CVuwYKCalcDlg::OnAppendFunds() {
  UpdateData(TRUE);
  // A failed length check in the exchange leaves the long text in the member, and the result of
  // UpdateData isn't looked at, so this test keeps it from atoi.
  if (m_strAmount.GetLength() > 9) return;
  const int amount = std::atoi(m_strAmount);
  // Total and remaining move by the same amount, so the sum tied up in records is unchanged. Text
  // that isn't a number counts as 0.
  m_dTotalFunds += amount;
  m_dRemainingFunds += amount;
  UpdateData(FALSE);
}

void CVuwYKCalcDlg::OnExit() { OnCancel(); }

void CVuwYKCalcDlg::OnSelectStock() {
  MSG msg{};
  // A key message without a key code opens the wizard with nothing typed yet.
  msg.message = WM_KEYDOWN;
  OpenKeyboardWizardOnKey(this, &msg);
}

// Sends the request and returns without waiting; the answer arrives as a notification. With no
// active child frame nothing is sent and the caller isn't told.
void CVuwYKCalcDlg::RequestHoldingQuotes(const CodeInfo* codes, int n) {
  std::vector<char> request = ykcalc::HoldingRequest(codes, n);
  if (request.empty()) return;
  if (CKqChildFrame* frame = GetActiveChildFrame(nullptr))
    frame->SendUnit(request.data(), (int)request.size(), 0, 1);
}

void CVuwYKCalcDlg::OnCalc() {
  std::vector<CodeInfo> codes;
  codes.reserve(m_ayRecords.size());
  for (const tagYkInfo& r : m_ayRecords) codes.push_back(r.m_code);
  RequestHoldingQuotes(codes.data(), (int)codes.size());
  // Shows the sums from the values held now; OnQuoteNotify shows them again once fresh quotes are
  // in.
  ShowTotals();
}

void CVuwYKCalcDlg::ShowTotals() {
  float profit = 0, floating = 0;
  for (const tagYkInfo& r : m_ayRecords) {
    profit += r.m_fProfit;
    floating += r.m_fFloatProfit;
  }
  m_strTotals = Money(profit) + "/" + Money(floating);
  // Sets this one control instead of calling UpdateData(FALSE), so quotes that arrive while the
  // user is typing don't overwrite the other fields.
  SetDlgItemText(kTotals, m_strTotals);
}

// Takes quote replies from the shared notifications and updates matching positions. It returns 0
// for whatever isn't a completed quote packet with kPacketIndex, and 1 once one is handled.
LRESULT CVuwYKCalcDlg::OnQuoteNotify(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const CNI_ReceiveData*>(lParam);
  if (!record || record->m_lKind != kCommComplete || !record->m_pData) return 0;
  // The total size stands in when no received size is given.
  const size_t size = record->m_nReceived ? record->m_nReceived : record->m_nTotal;
  // The record count sits at byte 16 and the records start at byte 20, so a shorter block can't be
  // read.
  if (size < 20) return 0;
  const char* data = reinterpret_cast<const char*>(record->m_pData);
  const auto* head = reinterpret_cast<const DataHead*>(data);
  int16_t count = 0;
  std::memcpy(&count, data + 16, sizeof count);
  if (head->m_type != 0x0201 || head->m_index != kPacketIndex || count < 1) return 0;
  kq::quote::WalkQuoteRecords(head, data + 20, count, data + size, [&](const char* p) {
    CodeInfo code;
    std::memcpy(&code, p, sizeof code);
    int32_t last = 0;
    std::memcpy(&last, p + kLastPriceAt, sizeof last);
    for (size_t i = 0; i < m_ayRecords.size(); ++i) {
      tagYkInfo& r = m_ayRecords[i];
      // Only the m_code part is compared, and the loop doesn't stop at a match, so every record of
      // the same instrument is updated.
      if (std::memcmp(r.m_code.m_code, code.m_code, sizeof code.m_code) != 0) continue;
      long unit = CStockManager::GetStockPriceUnit(&r.m_code);
      // Prices come as integers scaled by the unit, and 1000 is used when none is known: 12340
      // becomes 12.34.
      if (unit <= 0) unit = 1000;
      const float price = (float)last / (float)unit;
      // Only the shares still held count: 500 bought at 12.00 and 200 sold, with a last price of
      // 12.34, give 0.34 * 300 = 102.
      r.m_fFloatProfit = (price - r.m_fBuyPrice) * (float)(r.m_nBuyCount - r.m_nSellCount);
      if ((int)i < m_list.GetItemCount()) FillRow((int)i, r);
    }
    return true;
  });
  ShowTotals();
  return 1;
}

void CVuwYKCalcDlg::ChooseStock(const CodeInfo& code) {
  auto* stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&code, 1));
  // An instrument without stock information is passed over, leaving the selection and the lists as
  // they were.
  if (!stock) return;
  m_curCode = code;
  // Entries are matched by pointer, so an instrument already listed is selected again instead of
  // being added twice.
  for (size_t i = 0; i < m_ayStocks.size(); ++i)
    if (m_ayStocks[i] == stock) {
      m_codes.SetCurSel((int)i);
      SetCaptionFor((int)i);
      return;
    }
  m_ayStocks.push_back(stock);
  m_ayCodes.push_back(code);
  // The new text must land at the end of the combo, at the index the two vectors have just gained,
  // or later lookups would pair it with another stock.
  const int at = m_codes.AddString(stock->GetCode() + " " + stock->GetName());
  m_codes.SetCurSel(at);
  SetCaptionFor(at);
}

void CVuwYKCalcDlg::SetCaptionFor(int comboIndex) {
  // GetCurSel gives a negative index when nothing is selected, and the caption then stays.
  if (comboIndex < 0) return;
  CString entry;
  m_codes.GetLBText(comboIndex, entry);
  SetWindowText(CString(kCaption) + " [ " + entry + " ] ");
}

void CVuwYKCalcDlg::OnCodeChange() { SetCaptionFor(m_codes.GetCurSel()); }

LRESULT CVuwYKCalcDlg::OnDragData(WPARAM, LPARAM lParam) {
  if (!lParam) return 0;
  CodeInfo code;
  // The dragged block must hold a whole CodeInfo at this offset; it is copied out before use.
  std::memcpy(&code, reinterpret_cast<const char*>(lParam) + kDragCodeAt, sizeof code);
  ChooseStock(code);
  m_codes.SetFocus();
  return 0;
}

// Selects the combo entry with the list row's key; without a match the selection stays.
void CVuwYKCalcDlg::SelectByKey(const CString& key) {
  for (size_t i = 0; i < m_ayStocks.size(); ++i)
    if (m_ayStocks[i]->GetKey() == key) {
      m_codes.SetCurSel((int)i);
      SetCaptionFor((int)i);
      return;
    }
}

void CVuwYKCalcDlg::OnListClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
  int row = click->iItem;
  // A click beside the items reports no row, so the selected one is used instead.
  if (row < 0) row = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (row >= 0) SelectByKey(m_list.GetItemText(row, 0));
}

void CVuwYKCalcDlg::OnListKey(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(pNMHDR);
  // The key notification comes before the list moves its selection, so this is still the old row
  // and the target is worked out below. Up on the first row and Down on the last keep the row.
  int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  if (key->wVKey == VK_UP && row > 0)
    --row;
  else if (key->wVKey == VK_DOWN && row < m_list.GetItemCount() - 1)
    ++row;
  else if (key->wVKey != VK_UP && key->wVKey != VK_DOWN)
    return;
  SelectByKey(m_list.GetItemText(row, 0));
}

void CVuwYKCalcDlg::OnClear() {
  m_ayRecords.clear();
  RebuildList();
  m_strAmount.Empty();
  m_fPrice = 0;
  m_nQuantity = 0;
  m_strTotals.Empty();
}

CString CVuwYKCalcDlg::AskFile(BOOL open) {
  CFileDialog dlg(open, "ykh", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
  return dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
}

void CVuwYKCalcDlg::OnLoad() {
  const CString path = AskFile(TRUE);
  if (!path.IsEmpty()) LoadFile(path);
}

void CVuwYKCalcDlg::OnSave() {
  // The first save asks for a name; once a file has been loaded or saved, later saves go to it
  // without asking.
  const CString path = m_strFile.IsEmpty() ? AskFile(FALSE) : m_strFile;
  if (!path.IsEmpty()) SaveFile(path);
}

void CVuwYKCalcDlg::OnSaveAs() {
  const CString path = AskFile(FALSE);
  if (!path.IsEmpty()) SaveFile(path);
}

bool CVuwYKCalcDlg::LoadFile(const CString& path) {
  std::string native, bytes;
  bool read = kr::ResolvePath(path, &native);
  if (read) {
    std::ifstream in(native, std::ios::binary);
    read = (bool)in;
    if (read) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    read = read && !in.bad();
  }
  // The file is parsed into a separate state, and members are assigned only after it has been read
  // whole, so a failure changes nothing.
  ykcalc::YkhState state;
  if (!read || !ykcalc::ReadYkh(bytes.data(), bytes.size(), state)) {
    CString text;
    text.Format("文件 %s 无法读取!", (LPCSTR)path);
    MessageBox(text, kCaption);
    return false;
  }
  m_strFile = path;
  m_dTotalFunds = state.totalFunds;
  m_dRemainingFunds = state.remainingFunds;
  m_fTax = state.taxRate;
  m_ayRecords = std::move(state.records);
  // The combo and both vectors are emptied together to keep their indexes equal. ChooseStock then
  // refills them from the records, listing a repeated instrument once and leaving the last one
  // found selected.
  m_codes.ResetContent();
  m_ayStocks.clear();
  m_ayCodes.clear();
  for (const tagYkInfo& r : m_ayRecords) ChooseStock(r.m_code);
  m_strTaxLabel = TaxLabel(m_fTax);
  RebuildList();
  UpdateData(FALSE);
  return true;
}

bool CVuwYKCalcDlg::SaveFile(const CString& path) {
  ykcalc::YkhState state;
  state.totalFunds = m_dTotalFunds;
  state.remainingFunds = m_dRemainingFunds;
  state.taxRate = m_fTax;
  state.records = m_ayRecords;
  std::string native;
  if (!kr::ResolvePath(path, &native) || !kr::WriteFileAtomically(native, ykcalc::WriteYkh(state))) {
    CString text;
    text.Format("文件 %s 无法保存!", (LPCSTR)path);
    MessageBox(text, kCaption);
    return false;
  }
  // Set only after a successful write, so a failed save under a new name leaves the earlier file
  // as the target of the next save.
  m_strFile = path;
  return true;
}
