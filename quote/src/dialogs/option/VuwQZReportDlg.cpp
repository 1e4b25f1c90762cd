// The option report: its underlyings, months, data tables and layout.
#include "dialogs/option/VuwQZReportDlg.h"

#include <cstdio>

#include "KqBase.h"
#include "KqBourseInfo.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "dialogs/blocks/DlgSelStock.h"
#include "dialogs/option/option_res.h"
#include "frame/KqChildFrame.h"

IMPLEMENT_DYNAMIC(CVuwQZReportDlg, CZetBaseDialog)

namespace option = kr::quote::option;

namespace {

constexpr int kColumnWidth = 50;
constexpr COLORREF kLabelColour = RGB(0, 0, 255);
// Where OnDragData finds the CodeInfo, in bytes from the start of the dropped data.
constexpr int kDragCodeAt = 260;

const char* const kTables[] = {"标准", "开/高/低", "前收盘价/最新 1", "前未平仓合约/前成交", "分析 1", "分析 2"};
// Only these three titles change with the table; TableTitle adds the four of kLevelTitles and
// mirrors all seven to the right side.
const char* const kFirstTitles[6][3] = {{"成交", "最新", "(张数)"},       {"开盘价", "最高价", "最低价"},
                                        {"前收盘价", "最新 1", "最新"},    {"前未平仓合约", "前成交", "成交"},
                                        {"Gamma", "对冲值", "引伸波幅"},   {"%时间值", "时间值", "Theta"}};
const char* const kLevelTitles[4] = {"买入价", "(张数)", "卖出价", "(张数)"};

// The fields a left column shows in a table; false where the record names none for the
// column's title (the cell stays empty).
bool ColumnValue(int table, int col, const option::OptionRecord& r, double& value, int& decimals) {
  // Columns 0 to 2 depend on the table, while bid, ask and their volumes in 3 to 6 are the same in
  // each. Prices keep 2 decimals and volumes get none. The comma expressions assign first and then
  // return true.
  decimals = 2;
  switch (col) {
    case 0:
      if (table == 1) return value = r.fOpen, true;
      return false;
    case 1:
      if (table == 0) return value = r.fLatest, true;
      if (table == 1) return value = r.fHigh, true;
      return false;
    case 2:
      if (table == 2) return value = r.fLatest, true;
      return false;
    case 3: return value = r.fBid, true;
    case 4: return decimals = 0, value = r.fBidVolume, true;
    case 5: return value = r.fAsk, true;
    case 6: return decimals = 0, value = r.fAskVolume, true;
    default: return false;
  }
}

// A negative most means no limit. Empty places in the market are skipped and do not count towards
// it, and an unknown market leaves the list empty.
void FillFrom(CArray<StockUserInfo*, StockUserInfo*>& out, short market, int most) {
  out.RemoveAll();
  CKqBourseInfo* info = CKqBourseInfo::GetMarketByID(market);
  if (!info) return;
  for (int i = 0; i < info->GetStockCount() && (most < 0 || out.GetSize() < most); ++i)
    if (StockUserInfo* s = info->GetAt(i)) out.Add(s);
}

// The same stock can come as another object, so the codes are compared when the pointers differ.
// stock must not be null; -1 means not found.
int FindIn(const CArray<StockUserInfo*, StockUserInfo*>& list, const StockUserInfo* stock) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i] == stock || (list[i] && ZetCompareCode(&list[i]->m_stockCode, &stock->m_stockCode))) return (int)i;
  return -1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CVuwQZReportDlg, CZetBaseDialog)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_NOTIFY_EX(CVuwListCtrl::kScrolled, IDC_OPTION_LIST, &CVuwQZReportDlg::OnListNotify)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CVuwQZReportDlg::OnDragData)
  ON_BN_CLICKED(IDC_OPTION_KIND, &CVuwQZReportDlg::OnKindButton)
  ON_BN_CLICKED(IDC_OPTION_PICK, &CVuwQZReportDlg::OnPickButton)
  ON_BN_CLICKED(IDC_OPTION_QUOTE, &CVuwQZReportDlg::OnQuoteButton)
  ON_CBN_SELCHANGE(IDC_OPTION_UNDERLYING, &CVuwQZReportDlg::OnUnderlyingChange)
END_MESSAGE_MAP()

CVuwQZReportDlg::CVuwQZReportDlg(CWnd** ppOwner) : CZetBaseDialog(IDD_OPTION_REPORT, nullptr), m_ppOwner(ppOwner) {}

// The holder is cleared only while it still points at this dialog, so one that has since been
// given another window is left alone.
CVuwQZReportDlg::~CVuwQZReportDlg() {
  if (m_ppOwner && *m_ppOwner == this) *m_ppOwner = nullptr;
}

CVuwQZReportDlg* CVuwQZReportDlg::Open(CWnd** ppOwner) {
  auto* dlg = new CVuwQZReportDlg(ppOwner);
  if (!dlg->Create(IDD_OPTION_REPORT, nullptr)) {
    delete dlg;
    return nullptr;
  }
  dlg->CenterWindow();
  dlg->ShowWindow(SW_SHOW);
  return dlg;
}

void CVuwQZReportDlg::PostNcDestroy() {
  // The holder is cleared before the object goes, so its owner is not left with a dangling
  // pointer.
  if (m_ppOwner && *m_ppOwner == this) *m_ppOwner = nullptr;
  delete this;
}

void CVuwQZReportDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OPTION_LIST, m_list);
}

const char* CVuwQZReportDlg::TableTitle(int nTable, int nColumn) {
  if (nTable < 0 || nTable > 5 || nColumn < 0 || nColumn >= kColumns) return "";
  // Left and right mirror each other around the strike in column 7: column 8 takes the title of
  // column 6, column 12 that of column 2 and column 14 that of column 0.
  const int c = nColumn <= 7 ? nColumn : kColumns - 1 - nColumn;
  if (c < 3) return kFirstTitles[nTable][c];
  if (c < 7) return kLevelTitles[c - 3];
  return "行使价";
}

BOOL CVuwQZReportDlg::OnInitDialog() {
  // The base call attaches m_list through DoDataExchange, which the image list, the styles and
  // SetDataTable below depend on.
  CZetBaseDialog::OnInitDialog();
  auto* tables = static_cast<CComboBox*>(GetDlgItem(IDC_OPTION_TABLE));
  for (const char* t : kTables) tables->AddString(t);
  tables->SetCurSel(0);
  FillFrom(m_ayStockUnderlyings, kStockOptionMarket, kStockUnderlyings);
  // The index list is taken whole, whereas the stock list stops at kStockUnderlyings.
  FillFrom(m_ayIndexUnderlyings, kIndexOptionMarket, -1);
  FillUnderlyingCombo();
  // m_images is a member because the list draws from it for as long as the dialog is up.
  if (m_images.Create(IDB_OPTION_IMAGES, 8, 2, RGB(255, 0, 255))) m_list.SetImageList(&m_images, LVSIL_SMALL);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // No records are loaded yet, so this only sets up the columns and their titles.
  SetDataTable(0);
  LayOut();
  UpdateWindow();
  return TRUE;
}

void CVuwQZReportDlg::AddComboItem(StockUserInfo* pStock) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_OPTION_UNDERLYING));
  if (!combo || !pStock) return;
  const int at = combo->AddString(pStock->GetKey() + " " + pStock->GetName());
  // The entry carries the pointer itself; the combo box does not own the stock.
  combo->SetItemDataPtr(at, pStock);
}

void CVuwQZReportDlg::FillUnderlyingCombo() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_OPTION_UNDERLYING));
  if (!combo) return;
  combo->ResetContent();
  // m_bStockOptions alone decides which of the two lists is shown, so it must be set before this
  // call.
  const auto& list = m_bStockOptions ? m_ayStockUnderlyings : m_ayIndexUnderlyings;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) AddComboItem(list[i]);
  if (combo->GetCount() > 0) combo->SetCurSel(0);
}

void CVuwQZReportDlg::ToggleOptionKind() {
  CString kind;
  GetDlgItemText(IDC_OPTION_KIND, kind);
  // The button's caption serves as the state: it names the kind now listed, and a click turns it
  // to the other. The texts compared and set here must stay the same, and any caption but this one
  // leads to the index options.
  if (kind == "指数期权") {
    m_bStockOptions = 1;
    SetDlgItemText(IDC_OPTION_KIND, "股票期权");
    SetDlgItemText(IDC_OPTION_QUOTE, "股票期权报价");
  } else {
    m_bStockOptions = 0;
    SetDlgItemText(IDC_OPTION_KIND, "指数期权");
    SetDlgItemText(IDC_OPTION_QUOTE, "指数期权报价");
  }
  FillUnderlyingCombo();
}

void CVuwQZReportDlg::AddUnderlying(StockUserInfo* pStock, short nMarketType) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_OPTION_UNDERLYING));
  if (pStock && combo) {
    // The low four bits of the market type are left out, so all types that differ only there count
    // as index options. Everything else goes to the stock list.
    const bool index = ((unsigned short)nMarketType & 0xFFF0) == (unsigned short)kIndexOptionMarket;
    auto& own = index ? m_ayIndexUnderlyings : m_ayStockUnderlyings;
    const bool shown = (index && !m_bStockOptions) || (!index && m_bStockOptions);
    const int found = FindIn(own, pStock);
    if (found < 0) {
      own.Add(pStock);
      AddComboItem(pStock);
      combo->SetCurSel(combo->GetCount() - 1);
    } else if (shown) {
      combo->SetCurSel(found);
    } else {
      AddComboItem(pStock);
      combo->SetCurSel(combo->GetCount() - 1);
    }
  }
  // The stock list keeps the newest twenty.
  while (m_ayStockUnderlyings.GetSize() > kStockUnderlyings) m_ayStockUnderlyings.RemoveAt(0);
}

void CVuwQZReportDlg::SelectCode(const CodeInfo* pCode) {
  if (!pCode) return;
  // The code is kept even when no stock is found for it; only the combo box then stays as it was.
  m_curCode = *pCode;
  if (auto* stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(pCode, 0)))
    AddUnderlying(stock, pCode->m_marketType);
}

LRESULT CVuwQZReportDlg::OnDragData(WPARAM, LPARAM lParam) {
  if (!lParam) return 0;
  CodeInfo code;
  // Copied bytewise, because the place in the dropped data need not be aligned for a CodeInfo.
  std::memcpy(&code, reinterpret_cast<const char*>(lParam) + kDragCodeAt, sizeof code);
  // Only the top four bits are compared: a market type of 0x2010 passes, 0x1100 is refused with
  // the message. The return value is 1 for a code taken and 0 otherwise.
  if (((unsigned short)code.m_marketType & 0xF000) != 0x2000) {
    MessageBox("请选择港股市场", "港股期权", MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  SelectCode(&code);
  if (CWnd* combo = GetDlgItem(IDC_OPTION_UNDERLYING)) combo->SetFocus();
  return 1;
}

void CVuwQZReportDlg::LoadRecords(const char* pBuffer, int nLength) {
  m_buffer.assign(pBuffer ? pBuffer : "", pBuffer && nLength > 0 ? pBuffer + nLength : pBuffer);
  // The records are read from the dialog's own copy, so the caller may release its buffer
  // afterwards. The list is not refilled here; that happens at the next SetDataTable.
  option::ReadOptionRecords(m_buffer.data(), (int)m_buffer.size(), m_records, m_months);
  if (m_months.empty()) return;
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_OPTION_MONTH));
  if (!combo) return;
  combo->ResetContent();
  // Entries follow the order of m_months, since SetDataTable uses the selected index to find the
  // month. A key of 20240105 shows as "2024 - 01".
  for (const option::MonthEntry& m : m_months) {
    char key[16];
    std::snprintf(key, sizeof key, "%d", (int)m.nKey);
    const CString text(key);
    combo->AddString(text.Left(4) + " - " + text.Mid(4, 2));
  }
  combo->SetCurSel(0);
}

void CVuwQZReportDlg::SetDataTable(int nTable) {
  // This also catches the -1 that a combo box returns when nothing is selected.
  if (nTable < 0 || nTable > 5) nTable = 0;
  m_list.DeleteAllRows();
  // Removes the first column until none is left and the call fails.
  while (m_list.DeleteColumn(0)) {
  }
  for (int c = 0; c < kColumns; ++c) m_list.InsertColumn(c, TableTitle(nTable, c), LVCFMT_RIGHT, kColumnWidth);
  auto widen = [&](int a, int b, int width) {
    m_list.SetColumnWidth(a, width);
    m_list.SetColumnWidth(b, width);
  };
  // Wider titles need wider columns, always as a mirrored pair, so both halves keep the same
  // width.
  if (nTable == 2) widen(0, 14, 70);
  if (nTable == 3) widen(0, 14, 100);
  if (nTable == 4) widen(2, 12, 60);
  if (nTable == 5) widen(0, 14, 60);
  auto* months = static_cast<CComboBox*>(GetDlgItem(IDC_OPTION_MONTH));
  const int month = months ? months->GetCurSel() : -1;
  // Without a selected month, or with one beyond the loaded months, only the titles appear.
  if (month >= 0 && month < (int)m_months.size()) {
    const option::MonthEntry& m = m_months[(size_t)month];
    int row = -1;
    for (int i = m.nFirst; i <= m.nLast && i < (int)m_records.size(); ++i) {
      const option::OptionRecord& r = m_records[(size_t)i];
      // Neighbouring records with the same key share a row, so a call and a put stand side by
      // side. The row < 0 test comes first: it starts the month's first row and keeps the look at
      // record i - 1 from reaching before it.
      if (row < 0 || r.nKey != m_records[(size_t)i - 1].nKey) row = m_list.InsertRow(m_list.GetItemCount(), "");
      if (row < 0) break;
      for (int c = 0; c < 7; ++c) {
        double value = 0;
        int decimals = 2;
        // A call fills the left half and a put the mirrored column: the bid in column 3 of a call
        // goes to column 11 for a put. Fields without a value leave their cell empty.
        if (ColumnValue(nTable, c, r, value, decimals)) m_list.SetCellValue(row, r.bPut ? kColumns - 1 - c : c, value, decimals);
      }
      if (!r.bPut) m_list.SetCellValue(row, 7, r.fStrike, 2);
    }
  }
  // The column widths may have changed, so the two labels above the list have to be centred again.
  LayOut();
}

void CVuwQZReportDlg::LayOut() {
  // WM_SIZE can arrive while the dialog is still being created, before the list is attached.
  if (!::IsWindow(m_list.GetSafeHwnd())) return;
  CRect client;
  GetClientRect(&client);
  if (CWnd* line = GetDlgItem(IDC_OPTION_LINE)) line->MoveWindow(0, 35, client.Width(), 2);
  CWnd* buy = GetDlgItem(IDC_OPTION_BUY);
  CWnd* sell = GetDlgItem(IDC_OPTION_SELL);
  // Only the height of this rectangle is used, so the screen coordinates from GetWindowRect do no
  // harm; 14 stands in when the label is missing.
  CRect label(0, 0, 0, 14);
  if (buy) buy->GetWindowRect(&label);
  const int h = label.Height();
  // The labels lie at 40, so with a height of 14 they end at 54 and the list starts at 58. The
  // list's height does not go below 0 in a small window.
  m_list.MoveWindow(0, h + 44, client.Width(), std::max(0, (int)client.bottom - (h + 44)));
  CHeaderCtrl* header = m_list.GetHeaderCtrl();
  const int n = header ? header->GetItemCount() : 0;
  const int half = n / 2;
  const int scroll = ::GetScrollPos(m_list.GetSafeHwnd(), SB_HORZ);
  int left = 0, leftWidth = 0, right = 0, rightWidth = 0;
  // With 15 columns half is 7, the strike. If each is 50 wide, the left part takes 350, the right
  // part starts at 400 and is 350 wide as well.
  for (int c = 0; c < n; ++c) {
    const int w = m_list.GetColumnWidth(c);
    if (c < half) leftWidth += w;
    else if (c == half) right = left + leftWidth + w;
    else rightWidth += w;
  }
  CClientDC dc(this);
  // The dialog's font is selected so that the label texts are measured as they are drawn.
  CFont* old = dc.SelectObject(GetFont());
  auto place = [&](CWnd* w, int from, int width) {
    if (!w) return;
    CString text;
    w->GetWindowText(text);
    const int textWidth = dc.GetTextExtent(text).cx + 4;
    // Centred over its half and moved back by the list's scroll position, so the label travels
    // with its columns. A text width of 44 over 350 pixels from 400 gives 553 when unscrolled.
    w->MoveWindow(from + (width - textWidth) / 2 - scroll, 40, textWidth, h);
  };
  place(buy, 0, leftWidth);
  place(sell, right, rightWidth);
  if (old) dc.SelectObject(old);
  Invalidate(FALSE);
}

void CVuwQZReportDlg::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  LayOut();
}

BOOL CVuwQZReportDlg::OnListNotify(UINT, NMHDR*, LRESULT* pResult) {
  // The list sends this after it has scrolled, so LayOut reads the new position.
  LayOut();
  *pResult = 0;
  return TRUE;
}

HBRUSH CVuwQZReportDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CZetBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
  if (id == IDC_OPTION_BUY || id == IDC_OPTION_SELL) {
    // Only the colour and the transparent text change; the brush stays the one from the base
    // class.
    pDC->SetTextColor(kLabelColour);
    pDC->SetBkMode(TRANSPARENT);
  }
  return brush;
}

void CVuwQZReportDlg::OnKindButton() { ToggleOptionKind(); }

void CVuwQZReportDlg::OnPickButton() {
  CArray<StockUserInfo*, StockUserInfo*> chosen;
  CDlgSelStock picker(this);
  picker.m_wSelectMode = CDlgSelStock::kPickOne;
  picker.m_pResultArray = &chosen;
  // Only the first stock chosen is used, and only while a child frame is active. chosen must
  // outlive DoModal, since the picker is handed its address.
  if (picker.DoModal() != IDOK || !GetActiveChildFrame() || chosen.GetSize() == 0 || !chosen[0]) return;
  auto* stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&chosen[0]->m_stockCode, 0));
  if (stock) AddUnderlying(stock, stock->m_stockCode.m_marketType);
}

void CVuwQZReportDlg::OnQuoteButton() {
  auto* tables = static_cast<CComboBox*>(GetDlgItem(IDC_OPTION_TABLE));
  // The month and table selections take effect here and not when they are changed.
  SetDataTable(tables ? tables->GetCurSel() : 0);
}

void CVuwQZReportDlg::OnUnderlyingChange() {
  // Only the selection is read: the series come through LoadRecords.
}

// Enter loads the chosen table; the base class is not called, so the dialog stays open.
void CVuwQZReportDlg::OnOK() { OnQuoteButton(); }

// The dialog is modeless, so its window is destroyed directly; PostNcDestroy then deletes the
// object.
void CVuwQZReportDlg::OnCancel() { DestroyWindow(); }

BOOL CVuwQZReportDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_CHAR || pMsg->message == WM_KEYDOWN) {
    CWnd* combo = GetDlgItem(IDC_OPTION_UNDERLYING);
    const HWND focus = ::GetFocus();
    // The focus may lie in the edit inside the combo box, so the parent of the focused window is
    // compared too.
    const bool onCombo = combo && (focus == combo->GetSafeHwnd() || ::GetParent(focus) == combo->GetSafeHwnd());
    // Characters above the space open the wizard, while control characters such as Enter or
    // Backspace and the space itself pass through. TRUE swallows the key, so it does not reach the
    // combo box as well.
    if (onCombo && pMsg->message == WM_CHAR && pMsg->wParam > ' ' && OpenKeyboardWizardOnKey(this, pMsg)) return TRUE;
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}
