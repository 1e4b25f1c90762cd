// The data interface window: its connection, its commands and the relay of quotes,
// stock lists and LME files to the registered windows.
#include "DataInterface.h"

#include <KqFilePath.h>
#include <KqTools.h>
#include <SysbenchMessages.h>
#include <WriteReadStandardConfig.h>
#include <basekit/compress.h>

#include <cstring>
#include <memory>
#include <new>

#include "CommApi.h"
#include "CommModule.h"
#include "OutsideClient.h"

namespace {

const char kSection[] = "通讯设置";
const char kMsgSection[] = "通讯消息";

uint16_t U16(const BYTE* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t U32(const BYTE* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24); }

// The module's single window: null until a command has created it, and null again before it is
// deleted.
CDataInterfaceDlg* g_pDataInterface = nullptr;

// The keep-alive tick, and the ticks between two tries, as the communication manager
// keeps its connections.
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 1000;
// StartConnect sets this count and each tick takes one off, so the next try comes on the eleventh
// tick, about eleven seconds later.
constexpr int kTicksBetweenTries = 10;

// Only windows that this session knows: a window of this process, or one that a process
// of this user lists on the session bus.
bool IsSessionWindow(HWND hWnd) { return hWnd != nullptr && IsWindow(hWnd); }

// Writes text as the drop file; false when it cannot be opened.
bool WriteDropFile(const CString& strText) {
  CFile file;
  // modeCreate empties a file that is already there, so a shorter text leaves no rest of a longer
  // one behind it.
  if (!file.Open(CDataInterfaceDlg::DropFilePath(), CFile::modeCreate | CFile::modeWrite)) return false;
  file.Write((LPCSTR)strText, (UINT)strText.GetLength());
  file.Close();
  return true;
}

}  // namespace

// The number of the notify message is a variable, known only at run time, hence the entry for a
// registered message instead of a constant one.
BEGIN_MESSAGE_MAP(CDataInterfaceDlg, CZetBaseDialog)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CDataInterfaceDlg::OnNotifyMessage)
  ON_BN_CLICKED(IDC_DATAIF_CONNECT, &CDataInterfaceDlg::OnConnectButton)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CDataInterfaceDlg::CDataInterfaceDlg() : CZetBaseDialog(IDD, nullptr) {}

// CloseInterface comes first because it stops the timers through the window handle, which
// DestroyWindow ends.
CDataInterfaceDlg::~CDataInterfaceDlg() {
  CloseInterface();
  if (m_hWnd) DestroyWindow();
}

CString CDataInterfaceDlg::ProfilePath() { return CKqFilePath::GetPath(4) + "DataInterface.ini"; }
CString CDataInterfaceDlg::DropFilePath() { return CKqTools::ZetGetCurrentExeBasePath() + "init.dat"; }

BOOL CDataInterfaceDlg::CreateInterface() {
  // The template is the library's, whoever asks for the window.
  AFX_MANAGE_STATE(CommModuleState());
  if (!Create(IDD, nullptr)) return FALSE;
  // Shown minimised and without activation, so the program whose command created the window keeps
  // the focus.
  ShowWindow(SW_SHOWMINNOACTIVE);
  return TRUE;
}

// Fills the address fields from the profile, writes the window handle and message number back to
// it so that another program can look them up and send commands, and then starts both timers. No
// connection is opened here yet.
BOOL CDataInterfaceDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CString strProfile = ProfilePath();
  CString strAddress, strPort;
  if (!CWriteReadStandardConfig::ReadConfigString(kSection, "地址", strAddress, strProfile) || strAddress.IsEmpty())
    strAddress = "127.0.0.1";
  if (!CWriteReadStandardConfig::ReadConfigString(kSection, "端口", strPort, strProfile) || strPort.IsEmpty())
    strPort = "8001";
  m_strAddress = strAddress.Left(127);
  m_nPort = (unsigned short)atoi(strPort);
  // StartConnect reads address and port from these fields again, so what stands in the dialog
  // counts, not the members set here.
  SetDlgItemText(IDC_DATAIF_ADDRESS, m_strAddress);
  SetDlgItemText(IDC_DATAIF_PORT, strPort);
  CString strValue;
  // Window handles carry only 32 significant bits, also in 64-bit processes, so the cast to int
  // loses nothing that a reader needs.
  strValue.Format("%i", (int)(uintptr_t)m_hWnd);
  CWriteReadStandardConfig::WriteConfigString(kMsgSection, "窗口句柄", strValue, strProfile);
  strValue.Format("%i", (int)g_nNotifyMessage);
  CWriteReadStandardConfig::WriteConfigString(kMsgSection, "消息ID", strValue, strProfile);
  // The window handle serves as the id of this timer, which tells it apart from the tick timer. It
  // starts the first connect two seconds later.
  SetTimer((UINT_PTR)m_hWnd, 2000, nullptr);
  SetTimer(kTickTimer, kTickMs, nullptr);
  return TRUE;
}

void CDataInterfaceDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTickTimer) {
    KeepConnected();
    return;
  }
  if (nIDEvent != (UINT_PTR)m_hWnd) return;
  // Killing the timer makes it fire once. If the button has started a connect in the meantime,
  // that one is left alone.
  KillTimer(nIDEvent);
  if (!m_bConnectStarted) StartConnect();
}

// Once connecting has begun, the connection is kept: a ready one gets its keep-alive,
// and one that a refusal or the server ended is opened again, a few ticks after the last
// try so that a server that refuses is not asked every second.
void CDataInterfaceDlg::KeepConnected() {
  if (!m_bConnectStarted) return;
  if (m_nTicksToWait > 0) {
    --m_nTicksToWait;
    return;
  }
  // A handle that is zero or no longer in the table gives state -1, which matches none of the
  // states below and so ends in a new connect.
  CSession* pSession = GetConnection();
  int nState = pSession ? pSession->GetState() : -1;
  // A try under way is left to finish; StartConnect would drop it and begin anew.
  if (nState == (int)COMM_STATE_CONNECTING || nState == (int)COMM_STATE_CONNECTED) return;
  if (nState == (int)COMM_STATE_READY) {
    // The same count spaces the keep-alives of a ready connection. If the send fails, control goes
    // on to StartConnect at once instead of waiting for the next round.
    m_nTicksToWait = kTicksBetweenTries;
    if (pSession->Send(nullptr, -1, 0)) return;
  }
  StartConnect();
}

void CDataInterfaceDlg::OnConnectButton() { StartConnect(); }

// The text is kept in the member even while there is no window to show it.
void CDataInterfaceDlg::SetStatus(LPCSTR pszText) {
  m_strStatus = pszText;
  if (m_hWnd) SetDlgItemText(IDC_DATAIF_STATUS, m_strStatus);
}

// The session is looked up by its handle each time and no pointer is stored, since the table can
// release a session while this window still holds the handle. Callers must expect null.
CSession* CDataInterfaceDlg::GetConnection() const {
  return m_hConnection ? CommGetCommunication().Lookup(m_hConnection) : nullptr;
}

// Zeroing the handle makes a second call harmless and lets OnCommData ignore records of the old
// connection that arrive late.
void CDataInterfaceDlg::DropConnection() {
  if (m_hConnection) CommGetCommunication().ReleaseHandle(m_hConnection);
  m_hConnection = 0;
}

// The window's own quote connection (stocks, login flag 8). One at a time: a new
// connect replaces the last.
void CDataInterfaceDlg::StartConnect() {
  // Set before anything can fail, so KeepConnected also repeats a try that did not get as far as a
  // connection.
  m_bConnectStarted = 1;
  DropConnection();
  CString strPort;
  GetDlgItemText(IDC_DATAIF_ADDRESS, m_strAddress);
  m_strAddress = m_strAddress.Left(127);
  GetDlgItemText(IDC_DATAIF_PORT, strPort);
  m_nPort = (unsigned short)atoi(strPort);
  CString strProfile = ProfilePath();
  CWriteReadStandardConfig::WriteConfigString(kSection, "地址", m_strAddress, strProfile);
  // The port is saved as the number understood, not as typed: "8001x" is stored as "8001".
  strPort.Format("%u", (unsigned)m_nPort);
  CWriteReadStandardConfig::WriteConfigString(kSection, "端口", strPort, strProfile);
  SetStatus("连接");
  // The wait is set ahead of the check below, so an empty address or port 0 is not looked at again
  // on every tick either.
  m_nTicksToWait = kTicksBetweenTries;
  if (m_strAddress.IsEmpty() || m_nPort == 0) return;
  // The shared settings' user and password, as every connect without option 0x800.
  m_hConnection = CommOutsideConnect(m_strAddress, m_nPort, "", "", COMM_OPT_LOGINFLAG8, m_hWnd, 258, nullptr, nullptr, 0);
}

// Gives 0 when there is no connected session, otherwise what the session's Send returns.
int CDataInterfaceDlg::SendOnConnection(const void* pData, int nLength) {
  CSession* pSession = GetConnection();
  if (!pSession || !pSession->IsConnect()) return 0;
  return pSession->Send(pData, nLength, 0);
}

// Closing ends every connection of the library, as outside programs expect of it.
void CDataInterfaceDlg::CloseInterface() {
  // Without a window there are no timers to stop; the destructor may run for a dialog whose
  // creation failed.
  if (m_hWnd) {
    KillTimer((UINT_PTR)m_hWnd);
    KillTimer(kTickTimer);
  }
  // Cleared before the connection goes, so that KeepConnected has no reason to open a new one.
  m_bConnectStarted = 0;
  m_windows.clear();
  DropConnection();
  CommGetCommunication().ReleaseAll();
}

// One message number serves two senders, told apart by wParam: a command carries the message
// number itself there and a ClientCommand in lParam, a connection event carries 0 and its record.
// Anything else is answered with 0.
LRESULT CDataInterfaceDlg::OnNotifyMessage(WPARAM wParam, LPARAM lParam) {
  if (wParam == (WPARAM)g_nNotifyMessage) return OnClientCommand((const ClientCommand*)lParam);
  if (wParam == 0 && lParam) return OnCommData((const CommNotifyRecord*)lParam);
  return 0;
}

LRESULT CDataInterfaceDlg::OnCommData(const CommNotifyRecord* pRecord) {
  // Only the records of the window's own connection.
  if (!m_hConnection || pRecord->m_hHandle != m_hConnection) return 0;
  switch (pRecord->m_dwEvent) {
    case COMM_EVENT_CONNECTING:
      SetStatus("正在尝试连接...");
      return 0;
    case COMM_EVENT_FAILURE: {
      const char* pszText = nullptr;
      // The text part is read only if the record's size says that it is there; a shorter record
      // gets the general message.
      if (pRecord->m_dwSize >= COMM_RECORD_TEXT) pszText = (const char*)((const CommNotifyText*)pRecord)->m_pData;
      if (pszText && *pszText)
        SetStatus(CString("服务器无权访问，原因：") + pszText);
      else
        SetStatus("不能够连接到服务器,请确认地址、端口是否正确！");
      return 0;
    }
    // The initial data can be asked for only now. Login code 258 limits the request to markets of
    // kind 0x1000, the same code the connect was made with.
    case COMM_EVENT_READY: {
      short nLength = 0;
      std::unique_ptr<BYTE[]> pRequest(BuildInitRequest(0, 258, nLength));
      if (pRequest) SendOnConnection(pRequest.get(), nLength);
      return 1;
    }
    case COMM_EVENT_RECEIVE: {
      // The fields read below exist only in a record of this size, so the size is checked before
      // the cast.
      if (pRecord->m_dwSize != COMM_RECORD_DATA) return 0;
      auto* pData = (const CommNotifyData*)pRecord;
      // Events for parts still arriving are passed over; the answer is handled once, when
      // complete, with its total length.
      if (pData->m_dwSubKind == COMM_PART_DONE && pData->m_pData) HandleAnswer(pData->m_pData, pData->m_dwTotal);
      return 0;
    }
    default:
      return 0;
  }
}

// Unpacks a compressed answer first, then picks the handler by the type in the first two bytes.
// Other types are dropped without a word.
void CDataInterfaceDlg::HandleAnswer(const BYTE* pData, DWORD nLength) {
  if (!pData || nLength < 2) return;
  // Declared out here because pData points into this buffer until the handler below has returned.
  std::unique_ptr<BYTE[]> inflated;
  if (U16(pData) == COMM_COMPRESSED_TYPE) {
    if (nLength < 12) return;
    DWORD dwPacked = U32(pData + 4), dwRaw = U32(pData + 8);
    // The head of 12 bytes was checked above, so the subtraction cannot wrap: of 1000 bytes at
    // most 988 can be packed data. The promised size is held to the limit before memory is taken
    // for it.
    if (dwPacked > nLength - 12 || dwRaw == 0 || dwRaw > CommGetLimits().dwMaxInflate) return;
    inflated.reset(new (std::nothrow) BYTE[dwRaw]);
    if (!inflated) return;
    unsigned long ulLen = dwRaw;
    // The unpacked data must have exactly the promised size; a shorter result would leave
    // uninitialised bytes at the end of the buffer.
    if (basekit::uncompress(inflated.get(), &ulLen, pData + 12, dwPacked) != basekit::kOk || ulLen != dwRaw) return;
    pData = inflated.get();
    nLength = dwRaw;
    if (nLength < 2) return;
  }
  switch (U16(pData)) {
    case DATAIF_INIT_TYPE:
      LoadInitData(pData, (int)std::min<DWORD>(nLength, 0x7FFFFFFF));
      SetStatus("收到初始化数据-连接成功");
      break;
    case DATAIF_REALTIME_TYPE:
    case DATAIF_PUSH_TYPE:
      SetStatus("收到实时数据");
      ForwardRealTime(pData, nLength);
      break;
    case DATAIF_LME_TYPE:
      StoreLmeFile(pData, nLength);
      break;
    default:
      break;
  }
}

// The text is complete in the drop file while every listed window is told (the notices
// are sent, so each receiver has returned before the file goes).
void CDataInterfaceDlg::ForwardRealTime(const BYTE* pData, DWORD nLength) {
  CString strText;
  if (!BuildRealTimeText(pData, nLength, strText)) {
    SetStatus("收到实时数据-error");
    return;
  }
  if (!WriteDropFile(strText)) {
    SetStatus("收到实时数据-文件打不开");
    return;
  }
  CString strCount;
  strCount.Format("窗口数：%i", ListedCount());
  SetStatus(strCount);
  // The loop runs over a copy: while a notice is being sent, its receiver can register or
  // unregister windows here, which would change m_windows under the loop.
  std::vector<HWND> windows(m_windows.begin(), m_windows.end());
  for (HWND hWnd : windows) {
    // A window that has gone is only skipped and reported; it stays registered until it is
    // unregistered or the interface is closed.
    if (IsSessionWindow(hWnd)) {
      SetStatus("转发数据");
      ::SendMessageA(hWnd, g_nNotifyMessage, DATAIF_CMD_SUBSCRIBE, (LPARAM)hWnd);
    } else {
      SetStatus("不是有效窗口");
    }
  }
  DeleteFile(DropFilePath());
}

// Stores the bytes of an LME answer under the name it carries and tells the registered windows.
// Unlike the drop file, this file stays after the notices.
void CDataInterfaceDlg::StoreLmeFile(const BYTE* pData, DWORD nLength) {
  // The name lies between 160 and the length field at 416; the bytes follow from 420.
  if (nLength < 420) {
    SetStatus("收到实时数据-error");
    return;
  }
  CString strName((const char*)pData + 160, (int)strnlen((const char*)pData + 160, 416 - 160));
  // The length field counts only as far as bytes were received: an answer of 1000 bytes yields at
  // most 580, whatever the field says.
  DWORD dwBytes = std::min<DWORD>(U32(pData + 416), nLength - 420);
  const BYTE* pBytes = pData + 420;
  // The content also ends at its first zero byte, so padding does not reach the file.
  const void* pZero = memchr(pBytes, 0, dwBytes);
  if (pZero) dwBytes = (DWORD)((const BYTE*)pZero - pBytes);
  // A plain file name only: nothing outside the LME folder.
  bool bPlain = !strName.IsEmpty() && strName.FindOneOf(":\\/") < 0 && strName.Find("..") < 0;
  CFile file;
  if (!bPlain || !file.Open(CKqTools::ZetGetCurrentExeBasePath() + "LMEDATA\\" + strName,
                            CFile::modeCreate | CFile::modeWrite)) {
    SetStatus("收到实时数据-文件打不开");
    return;
  }
  file.Write(pBytes, dwBytes);
  file.Close();
  // These notices are posted, not sent: the file remains, so there is no need to wait until each
  // window has read it.
  std::vector<HWND> windows(m_windows.begin(), m_windows.end());
  for (HWND hWnd : windows) {
    if (IsSessionWindow(hWnd)) {
      SetStatus("转发数据");
      ::PostMessageA(hWnd, g_nNotifyMessage, DATAIF_CMD_LME, (LPARAM)hWnd);
    } else {
      SetStatus("不是有效窗口");
    }
  }
}

// Carries out one command of an outside program. The return value is 0 in every case; what came of
// the command shows in the status line and in the messages sent back.
LRESULT CDataInterfaceDlg::OnClientCommand(const ClientCommand* pCommand) {
  if (!pCommand) return 0;
  switch (pCommand->m_dwCode) {
    case DATAIF_CMD_SUBSCRIBE: {
      if (pCommand->m_nCount < 1 || !pCommand->m_pData || !GetConnection()) return 0;
      auto* pCodes = (const CodeInfo*)pCommand->m_pData;
      for (int i = 0; i < pCommand->m_nCount; ++i) {
        CString strShow;
        strShow.Format("%i,%s", (int)pCodes[i].m_marketType, (LPCSTR)pCodes[i].GetCode());
        SetStatus(strShow);
      }
      // The record only lends the caller's codes to the packet builder, which copies them; they
      // need to last no longer than this call.
      ZetDelphiCommand record{OUTSIDE_OP_CODES, pCommand->m_pData, pCommand->m_nCount, m_hConnection};
      uint16_t nLength = 0;
      std::unique_ptr<BYTE[]> pPacket(CommBuildRealTimePacket(&record, &nLength));
      if (pPacket && nLength) {
        SendOnConnection(pPacket.get(), nLength);
        SetStatus("发送请求数据");
      }
      return 0;
    }
    case DATAIF_CMD_STOCKLIST: {
      // For this command the count is the length of the request in bytes, not a number of codes.
      if (!pCommand->m_pData || pCommand->m_nCount < 1) return 0;
      std::vector<const StockUserInfo*> list;
      GetReportStocks((const BYTE*)pCommand->m_pData, pCommand->m_nCount, list);
      CString strText = BuildStockListText(list);
      if (strText.IsEmpty()) {
        SetStatus("没有数据");
        return 0;
      }
      if (!WriteDropFile(strText)) return 0;
      // Sent, not posted, so the receiver has finished with the drop file before it is deleted
      // below.
      if (IsSessionWindow(pCommand->m_hWnd)) {
        ::SendMessageA(pCommand->m_hWnd, g_nNotifyMessage, DATAIF_CMD_STOCKLIST, (LPARAM)pCommand->m_hWnd);
        SetStatus("返回OK");
      }
      DeleteFile(DropFilePath());
      return 0;
    }
    case DATAIF_CMD_REGISTER:
      if (IsSessionWindow(pCommand->m_hWnd)) m_windows.insert(pCommand->m_hWnd);
      return 0;
    case DATAIF_CMD_UNREGISTER:
      // Removal does not ask whether the window still exists, so a destroyed one can be taken off
      // the list as well.
      m_windows.erase(pCommand->m_hWnd);
      return 0;
    case DATAIF_CMD_LME: {
      if (pCommand->m_nCount < 1 || !pCommand->m_pData) return 0;
      // The name ends at a zero or after m_nCount bytes, so the caller need not terminate it.
      CString strName((const char*)pCommand->m_pData,
                      (int)strnlen((const char*)pCommand->m_pData, (size_t)pCommand->m_nCount));
      CString strPath;
      // The setting is put straight in front of the name further down and no separator is added,
      // so it has to end with its own.
      CWriteReadStandardConfig::ReadConfigString(kSection, "LME路径", strPath, ProfilePath());
      SetStatus(strPath);
      if (!GetConnection()) return 0;
      // Starts as zeros, so the fields not set below go out as zero.
      BYTE request[DATAIF_LME_REQUEST_SIZE] = {};
      request[0] = (BYTE)(DATAIF_LME_TYPE & 0xFF);
      request[1] = (BYTE)(DATAIF_LME_TYPE >> 8);
      request[2] = 1;
      request[3] = 4;
      uint32_t dwKey = (uint32_t)(uintptr_t)m_hWnd;
      memcpy(request + 4, &dwKey, 4);
      request[16] = 50;
      // The name's 64 bytes run from 164 to 227, right up to the path field at 228; neither can
      // grow without moving the other.
      StoreFixedText((char*)request + 164, strName, 64);
      StoreFixedText((char*)request + 228, strPath + strName, 192);
      SendOnConnection(request, sizeof request);
      SetStatus("发送请求数据");
      return 0;
    }
    default:
      return 0;
  }
}

// ---- the module's window -----------------------------------------------------------------

CDataInterfaceDlg* CommGetDataInterface() { return g_pDataInterface; }

// Creates the window on the first command and passes this and later commands to it. Gives 0 if the
// window cannot be made.
LRESULT CommDataInterfaceCommand(const ClientCommand* pCommand) {
  if (!g_pDataInterface) {
    auto* pDlg = new (std::nothrow) CDataInterfaceDlg;
    if (!pDlg) return 0;
    if (!pDlg->CreateInterface()) {
      delete pDlg;
      return 0;
    }
    // Stored only after creation has worked, so after a failure the next command tries again.
    g_pDataInterface = pDlg;
  }
  // Sending keeps the caller's command record valid until the handler has returned, and the
  // message number as wParam marks it as a command for OnNotifyMessage.
  return ::SendMessageA(g_pDataInterface->GetSafeHwnd(), g_nNotifyMessage, (WPARAM)g_nNotifyMessage,
                        (LPARAM)pCommand);
}

// The pointer is cleared before the delete, so nobody can fetch a window that is being taken down.
// A second close deletes null, which does nothing.
void CommCloseDataInterface() {
  CDataInterfaceDlg* pDlg = g_pDataInterface;
  g_pDataInterface = nullptr;
  delete pDlg;
}
