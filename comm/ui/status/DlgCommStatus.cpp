/*
 * Shows a CCommStatusMonitor in a modeless dialog that deletes itself. Session records arrive as a
 * registered window message and pass through the monitor, which logs through a LogView made for
 * that one record; ShowState then copies the monitor's state into the statics, and a timer does
 * the same for the push ages. The check boxes and the server menu set the monitor's options and
 * handle, or the opener's test flag. Destroying the window clears the opener's slot and then
 * deletes the object, so it must come from new.
 */
#include "status/DlgCommStatus.h"

#include <KqTools.h>

#include "CommApi.h"
#include "Session.h"
#include "res/mon_res.h"

namespace {

// Windows gives the same number to everyone who registers the same string, so this text must match
// the sender's exactly.
UINT NotifyMessage() {
  static const UINT uMessage = RegisterWindowMessageA("ZET Comm Data");
  return uMessage;
}
// ON_REGISTERED_MESSAGE stores the address of this variable, so it has to be one that lives as
// long as the message map.
const UINT g_uCommNotify = NotifyMessage();

// The monitor's lookup goes from handle to CSession to working session, and either may be missing.
// pOut is written only when the result is true.
bool LookUpSession(DWORD hConnect, CommStatusSession* pOut) {
  CSession* pHandle = CSession::FromHandle(hConnect);
  CExSession* pSession = pHandle ? pHandle->GetWorkingSession() : nullptr;
  if (!pSession) return false;
  pOut->strKind = CSession::GetServerTypeName(pSession->GetServerType());
  pOut->strHost = pSession->GetHostText();
  pOut->nPort = pSession->GetPortNumber();
  return true;
}

// The statics of the five ages, in the monitor's stream order.
const int kAgeIds[kPushStreams] = {IDC_COMMSTATUS_AGE_INDEXBAR, IDC_COMMSTATUS_AGE_REALTIME, IDC_COMMSTATUS_AGE_ALERT,
                                   IDC_COMMSTATUS_AGE_BROKER, IDC_COMMSTATUS_AGE_TICK};

}  // namespace

// Refers to the dialog's control without owning it, so it must not outlive the dialog;
// HandleRecord makes one on the stack per record.
class CDlgCommStatus::LogView : public CommStatusLog {
 public:
  explicit LogView(CChatRichEd& log) : m_log(log) {}
  void Append(const CString& strLine, COLORREF colour) override {
    // While the control has no window the line is dropped, as there is nothing to take the text.
    if (m_log.GetSafeHwnd()) m_log.AppendText(strLine, colour);
  }
  void Clear() override {
    if (m_log.GetSafeHwnd()) m_log.Clear();
  }

 private:
  CChatRichEd& m_log;
};

BEGIN_MESSAGE_MAP(CDlgCommStatus, CZetBaseDialog)
  ON_REGISTERED_MESSAGE(g_uCommNotify, &CDlgCommStatus::OnCommNotify)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_COMMSTATUS_CLEAR_ON_SEND, &CDlgCommStatus::OnClearOnSend)
  ON_BN_CLICKED(IDC_COMMSTATUS_TEST_PACKET, &CDlgCommStatus::OnTestPacket)
  ON_BN_CLICKED(IDC_COMMSTATUS_TICK_PREFIX, &CDlgCommStatus::OnTickPrefix)
  ON_BN_CLICKED(IDC_COMMSTATUS_STOP, &CDlgCommStatus::OnStopLogging)
  ON_BN_CLICKED(IDC_COMMSTATUS_KIND_PREFIX, &CDlgCommStatus::OnKindPrefix)
  ON_BN_CLICKED(IDC_COMMSTATUS_SERVER_MENU, &CDlgCommStatus::OnServerMenu)
END_MESSAGE_MAP()

CDlgCommStatus::CDlgCommStatus(CWnd* pParent, LPCSTR pszLabel, CDlgCommStatus** ppSlot)
    : CZetBaseDialog(IDD_COMM_STATUS, pParent),
      m_monitor(LookUpSession),
      m_strInitialLabel(pszLabel ? pszLabel : ""),
      m_ppSlot(ppSlot) {
  // Create runs OnInitDialog before it returns, and a failed creation can run PostNcDestroy as
  // well. The flag keeps that from deleting an object whose constructor is still running.
  m_bConstructing = true;
  Create(IDD_COMM_STATUS, pParent);
  m_bConstructing = false;
}

CDlgCommStatus::~CDlgCommStatus() {
  // Covers an object that goes without OnDestroy, such as one that never got a window. The
  // comparison spares a slot that meanwhile points to another dialog.
  if (m_ppSlot && *m_ppSlot == this) *m_ppSlot = nullptr;
}

void CDlgCommStatus::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_COMMSTATUS_LOG, m_log);
}

BOOL CDlgCommStatus::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // The opener's label is only a first guess: every connection is monitored at start.
  SetText(IDC_COMMSTATUS_SERVER, m_strInitialLabel);
  m_monitor.Monitor(0);
  CheckDlgButton(IDC_COMMSTATUS_TEST_PACKET, BST_UNCHECKED);
  // This runs inside the constructor, before the opener can hand over its flag, so
  // SetTestPacketFlag sets the state of the box again.
  GetDlgItem(IDC_COMMSTATUS_TEST_PACKET)->EnableWindow(m_pTestFlag != nullptr);
  ShowState();
  for (int nID : kAgeIds) SetText(nID, "0 s");
  SetTimer(kAgeTimer, kAgePeriodMs, nullptr);
  return TRUE;
}

// The pointer is kept and written through at each click of the box. The flag must therefore
// outlive the dialog or be withdrawn with null, which also disables the box.
void CDlgCommStatus::SetTestPacketFlag(DWORD* pFlag) {
  m_pTestFlag = pFlag;
  if (CWnd* pBox = GetDlgItem(IDC_COMMSTATUS_TEST_PACKET)) pBox->EnableWindow(pFlag != nullptr);
}

bool CDlgCommStatus::Checked(int nID) const { return IsDlgButtonChecked(nID) == BST_CHECKED; }

void CDlgCommStatus::SetText(int nID, const CString& strText) {
  CWnd* pItem = GetDlgItem(nID);
  if (!pItem) return;
  CString strNow;
  pItem->GetWindowText(strNow);
  // Records come in bursts; a static that keeps its text is not repainted.
  if (strNow != strText) pItem->SetWindowText(strText);
}

void CDlgCommStatus::ShowState() {
  CString s;
  SetText(IDC_COMMSTATUS_SERVER, m_monitor.Label());
  SetText(IDC_COMMSTATUS_PROGRESS, m_monitor.Progress());
  s.Format("%i", (int)m_monitor.PacketsSent());
  SetText(IDC_COMMSTATUS_SENT, s);
  s.Format("%i", (int)m_monitor.PacketsReceived());
  SetText(IDC_COMMSTATUS_RECEIVED, s);
  s.Format("%d B", (int)m_monitor.BytesSent());
  SetText(IDC_COMMSTATUS_BYTES_SENT, s);
  s.Format("%d B", (int)m_monitor.BytesReceived());
  SetText(IDC_COMMSTATUS_BYTES_RECEIVED, s);
}

LRESULT CDlgCommStatus::OnCommNotify(WPARAM wParam, LPARAM lParam) {
  bool bFailed = false;
  // MFC throws CException by pointer, so it is caught as one and freed with Delete; the second
  // handler takes anything else. No exception from HandleRecord gets past this method.
  try {
    HandleRecord(wParam, lParam);
  } catch (CException* e) {
    e->Delete();
    bFailed = true;
  } catch (...) {
    bFailed = true;
  }
  if (bFailed) {
    // The window and its counters stay as they were; the client still gets its record.
    const auto* pRecord = (const CommNotifyRecord*)lParam;
    const DWORD dwEvent = pRecord ? pRecord->m_dwEvent : 0;
    CString strError, strText;
    strError.Format("CommStatus Wnd Comm Notify Press Error %d(%x)", (int)dwEvent, (unsigned)dwEvent);
    strText.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "CommDll", "DlgCommStatus", __LINE__,
                   (LPCSTR)strError);
    CKqTools::WriteError(strText);
  }
  return 0;
}

// wParam is the client window and lParam points to the record. If OnRecord throws, ShowState is
// skipped and the statics keep their text until the next record.
void CDlgCommStatus::HandleRecord(WPARAM wParam, LPARAM lParam) {
  LogView log(m_log);
  m_monitor.OnRecord((const CommNotifyRecord*)lParam, (HWND)wParam, log);
  ShowState();
}

void CDlgCommStatus::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kAgeTimer) {
    CZetBaseDialog::OnTimer(nIDEvent);
    return;
  }
  int ages[kPushStreams];
  // Ages count timer steps and not time, so the "s" shown is right only as long as kAgePeriodMs is
  // one second.
  m_monitor.TickAges(ages);
  CString s;
  for (int i = 0; i < kPushStreams; ++i) {
    s.Format("%d s", ages[i]);
    SetText(kAgeIds[i], s);
  }
}

// The monitor reads its options at each record, so a click takes effect with the next one and
// leaves lines already logged as they are.
void CDlgCommStatus::OnClearOnSend() { m_monitor.options.bClearOnSend = Checked(IDC_COMMSTATUS_CLEAR_ON_SEND); }
void CDlgCommStatus::OnTickPrefix() { m_monitor.options.bTickPrefix = Checked(IDC_COMMSTATUS_TICK_PREFIX); }
void CDlgCommStatus::OnStopLogging() { m_monitor.options.bStopLogging = Checked(IDC_COMMSTATUS_STOP); }
void CDlgCommStatus::OnKindPrefix() { m_monitor.options.bKindPrefix = Checked(IDC_COMMSTATUS_KIND_PREFIX); }

void CDlgCommStatus::OnTestPacket() {
  if (m_pTestFlag) *m_pTestFlag = Checked(IDC_COMMSTATUS_TEST_PACKET) ? 1 : 0;
}

// The menu is built anew at each click. A connection's command id is its handle, so the choice
// needs no table to map it back.
void CDlgCommStatus::OnServerMenu() {
  constexpr UINT kAll = 1;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  const DWORD hMonitored = m_monitor.MonitoredConnection();
  menu.AppendMenu(MF_STRING | (hMonitored == 0 ? MF_CHECKED : 0), kAll, "所有服务器");
  for (DWORD hConnect : CommGetCommunication().HandleList()) {
    CSession* pHandle = CommGetCommunication().Lookup(hConnect);
    CExSession* pSession = pHandle ? pHandle->GetWorkingSession() : nullptr;
    // Connections that are not up are not offered, so if the monitored one is down, no entry is
    // checked.
    if (!pSession || !pSession->IsConnect()) continue;
    CString text;
    if (m_monitor.options.bKindPrefix)
      text.Format("%s %s:%d", (LPCSTR)CSession::GetServerTypeName(pSession->GetServerType()),
                  (LPCSTR)pSession->GetHostText(), pSession->GetPortNumber());
    else
      text.Format("%s:%d", (LPCSTR)pSession->GetHostText(), pSession->GetPortNumber());
    menu.AppendMenu(MF_STRING | (hConnect == hMonitored ? MF_CHECKED : 0), hConnect, text);
  }
  CPoint pt;
  GetCursorPos(&pt);
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message; 0
  // means no choice, and monitoring stays as it was.
  UINT nChosen = (UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, pt.x, pt.y, this);
  if (nChosen == 0) return;
  m_monitor.Monitor(nChosen == kAll ? 0 : nChosen);
  ShowState();
}

// Enter does not close the monitor; only the close button and Escape do.
void CDlgCommStatus::OnOK() {}

// CDialog's own OnCancel calls EndDialog, which only hides a modeless dialog, so the window is
// destroyed through Close instead.
void CDlgCommStatus::OnCancel() { Close(); }

// DestroyWindow leads through OnDestroy to PostNcDestroy, which deletes the object; without a
// window no such message comes, so it is deleted directly. Either way the object is gone on
// return, and the caller must not touch it.
void CDlgCommStatus::Close() {
  if (::IsWindow(m_hWnd))
    DestroyWindow();
  else
    delete this;
}

void CDlgCommStatus::OnDestroy() {
  KillTimer(kAgeTimer);
  // Emptied before the window goes, so no record is sent to a window being destroyed.
  if (m_ppSlot && *m_ppSlot == this) *m_ppSlot = nullptr;
  CZetBaseDialog::OnDestroy();
}

void CDlgCommStatus::PostNcDestroy() {
  // The base goes first, because no member may be used once the object has deleted itself.
  CZetBaseDialog::PostNcDestroy();
  // A window that went while it was being created leaves the object to its opener.
  if (!m_bConstructing) delete this;
}
