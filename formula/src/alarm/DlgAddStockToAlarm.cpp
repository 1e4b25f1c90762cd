/*
 * Lets the user pick one of the manager's alerts and puts the first offered stock into it. While
 * the dialog opens, it lists the alerts and asks the host for stocks, which arrive through
 * OnCompileData. A click makes the alert current in the manager, and the add that follows sends
 * only the stock, so that order matters. All changes to alerts go to the manager as
 * JW_USER_COMPILEDATA messages, and their results decide whether the dialog closes and what it
 * reports.
 */
#include "alarm/DlgAddStockToAlarm.h"

#include <MarketRecords.h>
#include <SysbenchMessages.h>

#include "alarm/DlgAlarmMan.h"
#include "alarm/alarm_res.h"
#include "select/SelectRequest.h"

using formulary::select::AskHost;

namespace {
constexpr WPARAM kHostStock = 19;
constexpr WPARAM kHostViewStocks = 32;
// These codes go to the manager as wParam of JW_USER_COMPILEDATA, the same registered message with
// which this dialog receives its stocks under wParam 0.
constexpr WPARAM kManagerAddStock = 1;
constexpr WPARAM kManagerNewAlarm = 2;
constexpr WPARAM kManagerCurrent = 3;
constexpr WPARAM kManagerStart = 6;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgAddStockToAlarm, CZetBaseDialog)
  ON_BN_CLICKED(IDC_AADD_START, &CDlgAddStockToAlarm::OnAddAndStart)
  ON_BN_CLICKED(IDC_AADD_NEW, &CDlgAddStockToAlarm::OnNew)
  ON_NOTIFY(NM_CLICK, IDC_AADD_LIST, &CDlgAddStockToAlarm::OnClick)
  ON_NOTIFY(NM_DBLCLK, IDC_AADD_LIST, &CDlgAddStockToAlarm::OnDblClick)
  ON_NOTIFY(NM_SETFOCUS, IDC_AADD_LIST, &CDlgAddStockToAlarm::OnListFocus)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgAddStockToAlarm::OnCompileData)
END_MESSAGE_MAP()

CDlgAddStockToAlarm::CDlgAddStockToAlarm(CDlgAlarmMan* manager, CWnd* parent)
    : CZetBaseDialog(IDD_ALARM_ADD_STOCK, parent), m_pManager(manager) {}

void CDlgAddStockToAlarm::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_AADD_LIST, m_wndList);
}

// SendMessage waits for the answer, so a pointer in lParam need only stay valid during the call.
LRESULT CDlgAddStockToAlarm::AskManager(WPARAM code, LPARAM lParam) {
  return m_pManager && m_pManager->GetSafeHwnd() ? m_pManager->SendMessage(JW_USER_COMPILEDATA, code, lParam) : 0;
}

BOOL CDlgAddStockToAlarm::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_wndList.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_FLATSB | LVS_EX_CHECKBOXES);
  m_images.Create(IDB_ALARM_IMAGES, 16, 1, RGB(255, 255, 255));
  m_wndList.SetImageList(&m_images, LVSIL_SMALL);
  m_wndList.InsertColumn(0, "预警条件", LVCFMT_CENTER, 70);
  m_wndList.InsertColumn(1, "预警类型", LVCFMT_CENTER, 70);
  m_wndList.InsertColumn(2, "预警股票", LVCFMT_CENTER, 70);
  m_wndList.InsertColumn(3, "预警状态", LVCFMT_CENTER, 80);
  if (m_pManager) {
    for (INT_PTR i = 0; i < m_pManager->m_ayAlarm.GetSize(); ++i) {
      const CAdvancedAlarmData* a = m_pManager->m_ayAlarm[i];
      // Alerts that watch a block are left out, so a row number is not an alert index. With alerts
      // 0, 1 and 2, of which 1 watches a block, the rows are 0 and 1 and m_rows holds 0 and 2.
      if (!a->m_strBlock.IsEmpty()) continue;
      const int row = m_wndList.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_wndList.GetItemCount(), a->m_strName,
                                           0, 0, (a->m_nFlags & ALARM_FLAG_ACTIVE) ? 0 : 1, static_cast<LPARAM>(i));
      CString count;
      count.Format("%d支股票", static_cast<int>(a->m_ayStock.GetSize()));
      m_wndList.SetItemText(row, 1, a->TypeText());
      m_wndList.SetItemText(row, 2, count);
      // An alert counts as running only when its own flag and the global run are both on.
      m_wndList.SetItemText(row, 3, (a->m_nFlags & ALARM_FLAG_RUNNING) && g_bAlarmRunning ? "预警中..." : "预警停止");
      m_rows.push_back(static_cast<int>(i));
    }
  }
  // The stocks must be in m_ayStock by the time AskHost returns, so OnCompileData has to run
  // during this call. With no stock there is nothing to add, and ending the dialog here closes it
  // before it is shown.
  if (AskHost(kHostViewStocks, reinterpret_cast<LPARAM>(this)) < 1 || m_ayStock.GetSize() == 0) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  const StockUserInfo* first = m_ayStock[0];
  CString caption;
  // The name is taken as a 16-byte field that may have no terminator. All 16 bytes are copied and
  // then cut at the first zero byte.
  caption.Format("将股票%s(%s)加入预警", first->m_stockCode.GetCode().GetString(),
                 CString(first->m_stockName, 16).SpanExcluding(CString('\0', 1)).GetString());
  SetWindowText(caption);
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  GetDlgItem(IDC_AADD_START)->EnableWindow(FALSE);
  return TRUE;
}

// Copies the pointers and not the stocks, replacing what was offered before. A null list gives -1,
// and other codes are ignored with 0.
LRESULT CDlgAddStockToAlarm::OnCompileData(WPARAM wParam, LPARAM lParam) {
  if (wParam != 0) return 0;
  const auto* stocks = reinterpret_cast<const CArray<StockUserInfo*, StockUserInfo*>*>(lParam);
  if (!stocks) return -1;
  m_ayStock.Copy(*stocks);
  return 0;
}

CString CDlgAddStockToAlarm::FirstCode() const {
  return m_ayStock.GetSize() > 0 && m_ayStock[0] ? m_ayStock[0]->m_stockCode.GetCode() : CString();
}

int CDlgAddStockToAlarm::AddFirstStock() {
  if (m_ayStock.GetSize() == 0 || !m_ayStock[0]) return 2;
  // The stock is looked up again by its code, and the manager gets the host's answer instead of
  // the offered pointer. If that lookup fails, the manager isn't asked at all.
  auto* stock = reinterpret_cast<StockUserInfo*>(AskHost(kHostStock, reinterpret_cast<LPARAM>(&m_ayStock[0]->m_stockCode)));
  if (!stock) return 2;
  return static_cast<int>(AskManager(kManagerAddStock, reinterpret_cast<LPARAM>(stock)));
}

void CDlgAddStockToAlarm::UpdateButtons() {
  const bool selected = m_wndList.GetSelectedCount() > 0;
  GetDlgItem(IDOK)->EnableWindow(selected);
  // Start needs both a selected row and a stopped run. If a run is on, selecting a row doesn't
  // enable it.
  if (!selected) GetDlgItem(IDC_AADD_START)->EnableWindow(FALSE);
  else if (!g_bAlarmRunning) GetDlgItem(IDC_AADD_START)->EnableWindow(TRUE);
}

void CDlgAddStockToAlarm::OnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  // A click beside the rows comes with item -1, which must not be used as an index into m_rows.
  if (item->iItem >= 0 && item->iItem < static_cast<int>(m_rows.size())) {
    AskManager(kManagerCurrent, m_rows[static_cast<size_t>(item->iItem)]);
    GetDlgItem(IDOK)->EnableWindow(TRUE);
    if (!g_bAlarmRunning) GetDlgItem(IDC_AADD_START)->EnableWindow(TRUE);
  } else {
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    GetDlgItem(IDC_AADD_START)->EnableWindow(FALSE);
  }
  *pResult = 0;
}

void CDlgAddStockToAlarm::OnListFocus(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  *pResult = 0;
}

// Result 1 keeps the dialog open so that another alert can be picked. Results 0 and 2 both close
// it, with different messages.
void CDlgAddStockToAlarm::AddAndClose(bool) {
  const int result = AddFirstStock();
  if (result == 1) {
    MessageBox("所选择的预警已包含股票" + FirstCode() + ",请重新选择预警!", "提示...", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // EndDialog only asks the modal loop to stop. The window lasts until the handler returns, so it
  // can still own the message box below.
  EndDialog(IDOK);
  if (result == 0) MessageBox("已成功加入!", "提示...", MB_OK | MB_ICONINFORMATION);
  else AfxMessageBox("加入不成功！");
}

void CDlgAddStockToAlarm::OnDblClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  *pResult = 0;
  if (item->iItem < 0 || item->iItem >= static_cast<int>(m_rows.size())) return;
  // The alert is made current first, because AddFirstStock names no alert.
  AskManager(kManagerCurrent, m_rows[static_cast<size_t>(item->iItem)]);
  AddAndClose(true);
}

void CDlgAddStockToAlarm::OnOK() {
  // With the box ticked, OK does the same as the Start button.
  if (IsDlgButtonChecked(IDC_AADD_START_TOO)) {
    OnAddAndStart();
    return;
  }
  AddAndClose(false);
}

void CDlgAddStockToAlarm::OnAddAndStart() {
  const int result = AddFirstStock();
  if (result == 1) {
    MessageBox("所选择的预警已包含股票" + FirstCode() + ",请重新选择预警（没有改变预警状态）！", "提示...", MB_OK);
    return;
  }
  EndDialog(IDOK);
  if (result == 0) {
    // The run is started only after the stock has gone in, so the other results leave its state as
    // it was.
    AskManager(kManagerStart, 0);
    MessageBox("成功加入，并且启动了预警系统!", "提示...", MB_OK);
  } else {
    AfxMessageBox("加入不成功（没有改变预警状态）！", MB_ICONINFORMATION);
  }
}

void CDlgAddStockToAlarm::OnNew() {
  EndDialog(IDOK);
  // The dialog object and its array are still alive after EndDialog, and the message is handled
  // before this returns, so the pointer can be passed on.
  if (m_ayStock.GetSize() > 0) AskManager(kManagerNewAlarm, reinterpret_cast<LPARAM>(m_ayStock[0]));
}
