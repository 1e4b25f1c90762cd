// Quote-server sessions: framing, send queue, parser, keep-alive and close handling.
#include "Session.h"

#include "CommApi.h"
#include "LoginRecords.h"
#include "OutsideClient.h"

#include <KqTools.h>
#include <basekit/compress.h>
#include <kr/clock.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace {

// These helpers put numbers together byte by byte, low byte first, so neither the alignment of the
// buffer nor the byte order of the machine matters.
uint16_t U16(const BYTE* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t U32(const BYTE* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24); }
void PutU32(BYTE* p, uint32_t v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
  p[3] = (BYTE)(v >> 24);
}

int64_t NowSeconds() { return kr::ProcessClock().UnixMicros() / 1000000; }

const char kMarker[] = "2003";
constexpr DWORD kFirstBodyBlock = 64 * 1024;

std::mutex g_limitsLock;
CommLimits g_limits;

// Handles handed out to callers; a handle is valid while its session is here.
// The tables are never destroyed: the library's unload releases its connections after
// this file's objects would be gone.
std::mutex g_handlesLock;
std::map<DWORD, CSession*>& Handles() {
  static auto* handles = new std::map<DWORD, CSession*>;
  return *handles;
}
// Guarded by g_handlesLock, like the table.
DWORD g_nextHandle = 0x1001;

// Closed records are posted, so each must outlive its message. Every close gets a record
// of its own, kept until the library unloads (20 bytes a close).
std::mutex g_closedLock;
CommNotifyClosed* NewClosedRecord() {
  // A list, because adding to it leaves the addresses of earlier records as they are, and posted
  // messages still point to those.
  static auto* records = new std::list<CommNotifyClosed>;
  std::lock_guard<std::mutex> lock(g_closedLock);
  records->emplace_back();
  return &records->back();
}

}  // namespace

CommLimits CommGetLimits() {
  std::lock_guard<std::mutex> lock(g_limitsLock);
  return g_limits;
}

void CommSetLimits(const CommLimits& limits) {
  std::lock_guard<std::mutex> lock(g_limitsLock);
  g_limits = limits;
  // Whatever the caller asks for, the frame limit stays below COMM_PROTOCOL_MAX_FRAME; the other
  // limits are taken as given.
  g_limits.dwMaxFrame = std::min<DWORD>(g_limits.dwMaxFrame, COMM_PROTOCOL_MAX_FRAME - 1);
}

// Marker, length with the low byte first, then the payload: five bytes of payload give 13 in all,
// "2003", 05 00 00 00 and the five. A negative length makes an empty frame.
std::string CommBuildFrame(const void* pPayload, int nLength) {
  if (nLength < 0) nLength = 0;
  std::string out(8 + (size_t)nLength, '\0');
  memcpy(&out[0], kMarker, 4);
  PutU32((BYTE*)&out[4], (uint32_t)nLength);
  if (nLength) memcpy(&out[8], pPayload, (size_t)nLength);
  return out;
}

// Returns a 12-byte head, the compressed data and one zero byte, or an empty string when the
// payload is null, under 50 bytes or does not shrink enough; callers then send it as it is. The
// head holds the type at 0, the compressed length at 4 and the original length at 8. A payload of
// 1000 bytes that packs into 300 gives 12 + 300 + 1 = 313 bytes.
std::string CommCompressPayload(const void* pPayload, int nLength) {
  if (!pPayload || nLength < 50) return {};
  // A destination as large as the source: output that does not fit is no gain.
  std::string out(12 + (size_t)nLength + 1, '\0');
  unsigned long ulDest = (unsigned long)nLength;
  if (basekit::compress((unsigned char*)&out[12], &ulDest, (const unsigned char*)pPayload, (unsigned long)nLength) !=
      basekit::kOk)
    return {};
  BYTE* p = (BYTE*)&out[0];
  p[0] = (BYTE)(COMM_COMPRESSED_TYPE & 0xFF);
  p[1] = (BYTE)(COMM_COMPRESSED_TYPE >> 8);
  PutU32(p + 4, (uint32_t)ulDest);
  PutU32(p + 8, (uint32_t)nLength);
  out.resize(12 + ulDest + 1);
  out[12 + ulDest] = '\0';
  return out;
}

// ---- CSession ----------------------------------------------------------------------------

CSession::CSession(HWND hClientWnd, UINT uNotifyMsg) : m_hClientWnd(hClientWnd), m_uNotifyMsg(uNotifyMsg) {
  // Held from the search to the entry, so two sessions created at once cannot get the same handle.
  // The search passes over 0, which the destructor reads as no handle.
  std::lock_guard<std::mutex> lock(g_handlesLock);
  while (g_nextHandle == 0 || Handles().count(g_nextHandle)) ++g_nextHandle;
  m_dwHandle = g_nextHandle++;
  Handles()[m_dwHandle] = this;
}

// For the inner connection object: it takes no handle of its own, and its records carry the handle
// of the CSession that owns it.
CSession::CSession(HWND hClientWnd, UINT uNotifyMsg, WorkingTag)
    : m_hClientWnd(hClientWnd), m_uNotifyMsg(uNotifyMsg) {}

CSession::~CSession() {
  // The connection goes first: closing it still sends records under this handle, which FromHandle
  // should be able to find until then.
  delete m_pExSession;
  m_pExSession = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lockQueue);
    m_queue.clear();
  }
  if (m_dwHandle) {
    std::lock_guard<std::mutex> lock(g_handlesLock);
    Handles().erase(m_dwHandle);
  }
}

CSession* CSession::FromHandle(DWORD dwHandle) {
  std::lock_guard<std::mutex> lock(g_handlesLock);
  auto it = Handles().find(dwHandle);
  return it == Handles().end() ? nullptr : it->second;
}

void CSession::OnConnect(BOOL) {}
void CSession::OnReceive() {}
void CSession::OnSendData() {}
void CSession::OnClose() {}
BOOL CSession::CanClose() { return TRUE; }
void CSession::Close() {}

// The caller's flags are dropped, so the unframed mode 0x200 cannot be asked for through the outer
// session.
int CSession::Send(const void* pData, int nLength, int) {
  return m_pExSession ? m_pExSession->Send(pData, nLength, 0) : 0;
}

void CSession::SetOption(int nCode) {
  if (m_pExSession) m_pExSession->SetOption(nCode);
}

int CSession::ForwardSend(const void* pData, int nLength) {
  return m_pExSession ? m_pExSession->Send(pData, nLength, 0) : 0;
}

BOOL CSession::IsConnect() { return m_pExSession ? m_pExSession->IsConnect() : FALSE; }

int CSession::GetState() { return m_pExSession ? m_pExSession->GetState() : -1; }

int CSession::ReadData(void* pBuffer, int nSize) { return m_pExSession ? m_pExSession->ReadData(pBuffer, nSize) : 0; }

// Starts a connection in place of an earlier one, which is deleted and thereby closed. The
// returned object stays owned by this session; nullptr means that no attempt is under way.
CExSession* CSession::Connect(LPCSTR pszHost, int nPort, LPCSTR pszUser, LPCSTR pszPassword, long lOptions,
                              const CommProxyRecord* pProxy, DWORD dwServerType, void* pConnectRecord) {
  m_strHost = pszHost ? pszHost : "";
  m_nPort = nPort;
  m_strUser = pszUser ? pszUser : "";
  m_strPassword = pszPassword ? pszPassword : "";
  // Keeps the low 16 bits and spreads the sign: 0x8001 becomes -32767, with all higher bits set.
  m_lOptions = (long)(int16_t)(uint16_t)lOptions;
  m_dwOptions = (DWORD)m_lOptions;
  m_dwServerType = dwServerType;
  delete m_pExSession;
  m_pExSession = new (std::nothrow) CExSession(m_hClientWnd, m_uNotifyMsg, this);
  if (!m_pExSession) return nullptr;
  // Must come before Open, whose first record already reports the server type.
  m_pExSession->SetServerType(dwServerType);
  if (!m_pExSession->Open(m_strHost, nPort, m_strUser, m_strPassword, m_lOptions, pProxy, pConnectRecord)) {
    delete m_pExSession;
    m_pExSession = nullptr;
    return nullptr;
  }
  return m_pExSession;
}

int CSession::Disconnect() { return m_pExSession ? m_pExSession->Disconnect() : 0; }

// Stores the pointer, not the bytes. The caller has to keep them alive while the session may use
// them, which is as late as a failure signal that takes the log name from them.
void CSession::SetInitialData(const void* pData, int nLength) {
  m_pInitData = pData;
  m_nInitDataLen = nLength;
}

void CSession::SetLoginCookie(const void* pData, int nLength) {
  m_pCookie = pData;
  m_nCookieLen = nLength;
}

CString CSession::GetServerTypeName(DWORD dwServerType) {
  switch (dwServerType) {
    case 258: return "股票";
    case 263: return "港股";
    case 264: return "期货";
    case 265: return "外汇";
    case 266: return "外盘";
    case 267: return "资讯";
    default: return "未知服务器";
  }
}

// ---- CExSession --------------------------------------------------------------------------

CExSession::CExSession(HWND hClientWnd, UINT uNotifyMsg, CSession* pHandle)
    : CSession(hClientWnd, uNotifyMsg, WorkingTag{}),
      m_hExClientWnd(hClientWnd),
      m_uExNotifyMsg(uNotifyMsg),
      m_pHandle(pHandle) {}

CExSession::~CExSession() {
  if (m_pSocket) Close();
  FreeBody();
}

// TRUE means that the attempt has begun, not that it succeeded; the outcome arrives in OnConnect.
// Failures before m_pSocket is set delete the socket here and send no closed record.
BOOL CExSession::Open(LPCSTR pszHost, int nPort, LPCSTR pszUser, LPCSTR pszPassword, long lOptions,
                      const CommProxyRecord* pProxy, void* pConnectRecord) {
  m_bWouldBlock = 0;
  m_lExOptions = lOptions;
  m_pConnectRecord = pConnectRecord;
  m_strExUser = pszUser ? pszUser : "";
  m_strExPassword = pszPassword ? pszPassword : "";
  m_strExHost = pszHost ? pszHost : "";
  m_nExPort = nPort;
  m_pProxy.reset();
  CString strTarget = m_strExHost;
  int nTargetPort = nPort;
  if (pProxy) {
    // A private copy, so the caller's record may go after the call. m_strAuth is left out and gets
    // encoded when the first tunnel request needs it.
    m_pProxy = std::make_unique<CommProxyRecord>();
    m_pProxy->m_strUser = pProxy->m_strUser;
    m_pProxy->m_strPassword = pProxy->m_strPassword;
    m_pProxy->m_strHost = pProxy->m_strHost;
    m_pProxy->m_nPort = pProxy->m_nPort;
    m_pProxy->m_nKind = pProxy->m_nKind;
    // The socket goes to the proxy, while m_strExHost and m_nExPort keep naming the server for the
    // handshake requests.
    strTarget = m_pProxy->m_strHost;
    nTargetPort = m_pProxy->m_nPort;
  }
  auto* pSocket = new (std::nothrow) CDataSocket(this);
  if (!pSocket) return FALSE;
  if (!pSocket->Create(0, SOCK_STREAM, NULL)) {
    delete pSocket;
    return FALSE;
  }
  pSocket->AsyncSelect(KR_SOCKET_ALL_EVENTS);
  // On a non-blocking socket WSAEWOULDBLOCK says that the connect is in progress.
  if (!pSocket->Connect(strTarget, (UINT)nTargetPort) && WSAGetLastError() != WSAEWOULDBLOCK) {
    delete pSocket;
    return FALSE;
  }
  m_pSocket = pSocket;
  // Connecting before the record goes out, so that a handler that pumps messages sees the
  // connection's outcome.
  m_dwState = COMM_STATE_CONNECTING;
  CommNotifyRecord rec{COMM_RECORD_BASIC, m_pHandle->GetHandle(), COMM_EVENT_CONNECTING, m_dwServerType};
  NotifyClient(&rec);
  // A handler of the record above may have asked for a disconnect, which had to wait until it
  // returned. Open reports TRUE in that case too.
  RunDeferredClose();
  return TRUE;
}

// Sets up a session with no socket: OnSendData then leaves the items in the queue, where
// TakeQueuedForTest picks them up.
void CExSession::AttachDetachedForTest(long lOptions, DWORD dwState) {
  m_lExOptions = lOptions;
  m_dwState = dwState;
}

bool CExSession::TakeQueuedForTest(std::vector<BYTE>& out) {
  std::lock_guard<std::recursive_mutex> lock(m_lockQueue);
  if (m_queue.empty()) return false;
  out.swap(m_queue.front().data);
  m_queue.pop_front();
  if (m_queue.empty()) m_bSending = 0;
  return true;
}

size_t CExSession::QueuedItems() {
  std::lock_guard<std::recursive_mutex> lock(m_lockQueue);
  return m_queue.size();
}

// Tells the status window first, then the client, and waits for both. A handler may pump messages
// or call back into the session; while the depth is above zero CanClose refuses and OnReceive puts
// reads off, so buffers that the record points to are not pulled away. The result is the client's
// answer, or 0 when no client was asked.
LRESULT CExSession::NotifyClient(CommNotifyRecord* pRecord) {
  ++m_nNotifyDepth;
  if (HWND hStatus = CommStatusWindow())
    SendMessageA(hStatus, m_uExNotifyMsg, (WPARAM)m_hExClientWnd, (LPARAM)pRecord);
  LRESULT lResult = 0;
  if (m_hExClientWnd && IsWindow(m_hExClientWnd) && !(m_lExOptions & COMM_OPT_TESTMODE))
    lResult = SendMessageA(m_hExClientWnd, m_uExNotifyMsg, 0, (LPARAM)pRecord);
  LeaveNotify();
  return lResult;
}

// A data record of this connection: the fields every send and receive record shares.
CommNotifyData CExSession::DataRecord(DWORD dwEvent) const {
  CommNotifyData rec{};
  rec.m_dwSize = COMM_RECORD_DATA;
  rec.m_hHandle = m_pHandle->GetHandle();
  rec.m_dwEvent = dwEvent;
  rec.m_dwServerType = m_dwServerType;
  return rec;
}

void CExSession::NotifyStatusOnly(CommNotifyRecord* pRecord) {
  HWND hStatus = CommStatusWindow();
  if (!hStatus) return;
  ++m_nNotifyDepth;
  SendMessageA(hStatus, m_uExNotifyMsg, (WPARAM)m_hExClientWnd, (LPARAM)pRecord);
  LeaveNotify();
}

// Every notification ends here: once the outermost one has returned, a read event that
// came while a handler pumped messages is taken up again.
void CExSession::LeaveNotify() {
  --m_nNotifyDepth;
  ResumeSkippedRead();
}

// A read event that came while a handler ran was left unread, and the socket reports
// new data only after a read; selecting again makes it report the waiting data once more.
void CExSession::ResumeSkippedRead() {
  if (m_nNotifyDepth == 0 && m_bReadSkipped && m_pSocket) {
    m_bReadSkipped = false;
    m_pSocket->AsyncSelect(KR_SOCKET_ALL_EVENTS);
  }
}

// Until the login is accepted the client sees nothing of the traffic; the status window does.
void CExSession::ReportProgress(CommNotifyRecord* pRecord) {
  if (m_dwState == COMM_STATE_READY)
    NotifyClient(pRecord);
  else
    NotifyStatusOnly(pRecord);
}

// The record lives on the stack and points to the caller's text, which works because NotifyClient
// waits for the handlers. A null text is passed on as it is: OnLoginAnswer does so when the server
// gave no reason.
void CExSession::SendText(DWORD dwSubKind, const char* pszText) {
  CommNotifyText rec{};
  rec.m_dwSize = COMM_RECORD_TEXT;
  rec.m_hHandle = m_pHandle->GetHandle();
  rec.m_dwEvent = COMM_EVENT_FAILURE;
  rec.m_dwServerType = m_dwServerType;
  rec.m_dwSubKind = dwSubKind;
  rec.m_pData = pszText;
  NotifyClient(&rec);
}

// Carries out a close that was asked for inside a handler. LeaveNotify does not do this, so entry
// points that notify call it once they are done with the socket and the buffers.
void CExSession::RunDeferredClose() {
  if (m_bDeferredClose && CanClose()) Close();
}

BOOL CExSession::CanClose() { return m_nNotifyDepth == 0; }

void CExSession::OnConnect(BOOL bSuccess) {
  if (bSuccess && m_dwState == COMM_STATE_CONNECTING) {
    m_dwState = COMM_STATE_CONNECTED;
    if (m_pProxy) {
      // Set before the handshake starts, as SendFrame reads it to leave the proxy's bytes
      // unframed.
      m_bProxyPending = true;
      StartProxyHandshake();
    } else {
      LoginStart();
    }
  } else if (!bSuccess) {
    const char* pszText = m_pProxy ? "无法连接SOCKS代理服务器。" : "连接站点失败";
    if (m_lExOptions & COMM_OPT_OUTSIDE) SignalOutsideClient(COMM_EVENT_FAILURE, pszText);
    // Closed before the record goes out, so a client that asks for the state in its handler gets
    // the right one.
    m_dwState = COMM_STATE_CLOSED;
    SendText(COMM_FAIL_CONNECT, pszText);
    Disconnect();
  }
  RunDeferredClose();
}

// The first option that matches wins: COMM_OPT_LOGIN48 goes before COMM_OPT_RAW, and that before
// COMM_OPT_CONNECTTEST. A raw session has no login and is ready at once; it sends its initial data
// first and then tells the client by a message with a null lParam instead of a record.
void CExSession::LoginStart() {
  if (m_lExOptions & COMM_OPT_LOGIN48) {
    SendLoginRecord();
  } else if (m_lExOptions & COMM_OPT_RAW) {
    m_dwState = COMM_STATE_READY;
    if ((m_lExOptions & COMM_OPT_INITDATA) && m_pHandle->m_pInitData && m_pHandle->m_nInitDataLen > 0)
      Send(m_pHandle->m_pInitData, m_pHandle->m_nInitDataLen, 0);
    if (m_hExClientWnd && IsWindow(m_hExClientWnd) && !(m_lExOptions & COMM_OPT_TESTMODE)) {
      ++m_nNotifyDepth;
      SendMessageA(m_hExClientWnd, m_uExNotifyMsg, (WPARAM)m_uExNotifyMsg, 0);
      LeaveNotify();
    }
  } else if (m_lExOptions & COMM_OPT_CONNECTTEST) {
    // For a test, reaching the server was all that was wanted.
    Disconnect();
  } else {
    SendLoginRecord();
  }
}

// Picks the login by option. The 48 record goes out framed, the text login and the cookie with
// flag 0x200, which leaves them unframed. The last form goes through the outer session, whose
// ForwardSend leads back to Send here.
void CExSession::SendLoginRecord() {
  if (m_lExOptions & COMM_OPT_LOGIN48) {
    std::string rec = CommBuildLogin48(m_strExUser, m_strExPassword);
    Send(rec.data(), (int)rec.size(), 0);
    return;
  }
  if (m_lExOptions & COMM_OPT_TEXTLOGIN) {
    CommLoginSettings settings = CommGetLoginSettings();
    std::string rec = CommBuildTextLogin(settings.strAccessToken, settings.strFixedPassword);
    Send(rec.data(), (int)rec.size(), 0x200);
    return;
  }
  // With forwarding on, a call first sends the cookie, sets m_bCookieSent and stops. A call that
  // finds the flag set falls through to the login record and clears it, so a further login starts
  // with the cookie again.
  if (CommGetLoginSettings().bForwarding && !m_bCookieSent) {
    if (m_pHandle->m_pCookie && m_pHandle->m_nCookieLen > 0) {
      std::string rec;
      try {
        rec = CommBuildCookieRecord(CommGetLoginSettings().strAccount, m_pHandle->m_pCookie, m_pHandle->m_nCookieLen);
      } catch (const std::bad_alloc&) {
        OnClose();
        return;
      }
      Send(rec.data(), (int)rec.size(), 0x200);
      m_bCookieSent = 1;
    } else {
      // Without a cookie no login is possible here; OnClose ends the session as if the peer had
      // closed it.
      OnClose();
    }
    return;
  }
  m_bCookieSent = 0;
  std::string rec = CommBuildLogin148(m_dwServerType, (m_lExOptions & COMM_OPT_LOGINFLAG8) != 0, m_strExUser,
                                      m_strExPassword);
  m_pHandle->ForwardSend(rec.data(), (int)rec.size());
}
// Outside clients get plain signals besides the records: a failure text that
// QZNReadRecvData reads back while the signal is handled, and the close. Under option
// 0x20 the text also goes to a file, named by the initial data but always placed in
// the library's own log folder, so a caller's text cannot choose where it is written.
void CExSession::SignalOutsideClient(int nCode, LPCSTR pszText) {
  bool bTell = m_hExClientWnd && IsWindow(m_hExClientWnd) && !(m_lExOptions & COMM_OPT_TESTMODE);
  if (nCode == COMM_EVENT_CLOSED) {
    if (!bTell) return;
    ++m_nNotifyDepth;
    // The wParam tells the plain signals apart: message number + 3 is the close, + 2 a failure
    // with the text's length in lParam.
    SendMessageA(m_hExClientWnd, m_uExNotifyMsg, (WPARAM)(m_uExNotifyMsg + 3), 0);
    LeaveNotify();
    return;
  }
  if (nCode != COMM_EVENT_FAILURE) return;
  std::string text = pszText ? pszText : "";
  // Stored twice because ReadData has two sources: this string for tunnel proxies and the body
  // buffer for other connections.
  m_strText = text;
  // Has to come before the length is set, as it zeroes it, and GrowBody below needs the new value.
  // If the allocation fails, the filled count stays 0 and ReadData gives nothing.
  FreeBody();
  m_dwBodyLength = (DWORD)text.size();
  if (!text.empty() && GrowBody(m_dwBodyLength)) {
    memcpy(m_pBody.get(), text.data(), text.size());
    m_dwBodyFilled = m_dwBodyLength;
  }
  if ((m_lExOptions & COMM_OPT_OUTSIDE_FILE) && m_pHandle->m_pInitData && m_pHandle->m_nInitDataLen > 0) {
    CString strPath = CommOutsideLogPath((const char*)m_pHandle->m_pInitData, m_pHandle->m_nInitDataLen);
    if (!strPath.IsEmpty()) {
      CFile file;
      if (file.Open(strPath, CFile::modeCreate | CFile::modeWrite)) {
        file.Write(text.data(), (UINT)text.size());
        file.Close();
      }
    }
  }
  if (!bTell) return;
  ++m_nNotifyDepth;
  SendMessageA(m_hExClientWnd, m_uExNotifyMsg, (WPARAM)(m_uExNotifyMsg + 2), (LPARAM)text.size());
  LeaveNotify();
}

// Judges the frame that arrives while the session is not ready yet. 1 keeps the connection, 0
// means that it was given up, and CompleteFrame then drops the rest of the read.
int CExSession::OnLoginAnswer(const BYTE* pData, int nCount) {
  if (m_lExOptions & COMM_OPT_TEXTLOGIN) {
    // With the text login, whatever the server answers counts as acceptance, and the client gets
    // the bytes to judge.
    m_dwState = COMM_STATE_READY;
    CommNotifyText rec{};
    rec.m_dwSize = COMM_RECORD_TEXT;
    rec.m_hHandle = m_pHandle->GetHandle();
    rec.m_dwEvent = COMM_EVENT_READY;
    rec.m_dwServerType = m_dwServerType;
    rec.m_dwLength = nCount > 0 ? (DWORD)nCount : 0;
    rec.m_pData = pData;
    NotifyClient(&rec);
    return 1;
  }
  // A private copy with a zero behind it, so that texts in it always end.
  std::vector<BYTE> answer(pData, pData + nCount);
  if (nCount >= 13 && U16(pData) == COMM_COMPRESSED_TYPE) {
    DWORD dwComp = U32(pData + 4);
    DWORD dwRaw = U32(pData + 8);
    // Checked before the buffer is made, because the size comes from the peer.
    if (dwRaw > CommGetLimits().dwMaxInflate) {
      FailProtocol("解压后的数据长度超出限制");
      return 0;
    }
    bool bInflated = false;
    if (dwComp <= (DWORD)nCount - 12) {
      std::vector<BYTE> raw(dwRaw);
      unsigned long ulLen = dwRaw;
      if (basekit::uncompress(raw.data(), &ulLen, pData + 12, dwComp) == basekit::kOk && ulLen == dwRaw) {
        answer.swap(raw);
        bInflated = true;
      }
    }
    // An answer that cannot be read is no acceptance, and no refusal either: the
    // connection ends as after a cut and the next attempt may well read it.
    if (!bInflated) {
      FailProtocol("发现错误的登录应答信息");
      return 0;
    }
  }
  // Taken before the zero is added, so the length told to the client is that of the answer. The
  // pointer below is taken after it, since push_back may move the bytes.
  size_t n = answer.size();
  answer.push_back(0);
  // Too short to judge: the state stays as it is and the next frame is tried as the answer. From
  // here on offsets up to 24 can be read.
  if (n < 25) return 1;
  const BYTE* p = answer.data();
  const char* pszRefusal = nullptr;
  // Three outcomes: type 0x0104 is a refusal with its text at 20; a zero word at 16 is an
  // acceptance; anything else is a refusal whose text at 24 is used if its length at 20 and its
  // first byte are not zero.
  if (U16(p) == 0x0104) {
    pszRefusal = (const char*)p + 20;
  } else if (U16(p + 16) == 0) {
    if (U16(p + 10) & 0x100) m_cKeepAliveKind = 1;
    // Set before the client hears of it, so that its handler already finds the session connected.
    m_dwState = COMM_STATE_READY;
    CommNotifyText rec{};
    rec.m_dwSize = COMM_RECORD_TEXT;
    rec.m_hHandle = m_pHandle->GetHandle();
    rec.m_dwEvent = COMM_EVENT_READY;
    rec.m_dwServerType = m_dwServerType;
    rec.m_dwLength = (DWORD)n;
    rec.m_pData = p;
    // The client has the last word: -1 from its handler turns the acceptance down.
    if (NotifyClient(&rec) == -1) {
      FailProtocol("发现错误的登录应答信息");
      return 0;
    }
    return 1;
  } else if (U32(p + 20) > 0 && p[24] != 0) {
    pszRefusal = (const char*)p + 24;
  }
  SendText(COMM_FAIL_REFUSED, pszRefusal);
  Disconnect();
  return 0;
}

int CExSession::Send(const void* pData, int nLength, int nFlags) { return SendFrame(pData, nLength, nFlags); }

// A flush that waits for a write notification that never comes (the peer stopped
// reading while the socket still had a little room) is as blocked as a failed send; the
// same 20 seconds apply, counted from the last chunk that went out.
bool CExSession::DropStalledQueue() {
  {
    std::lock_guard<std::recursive_mutex> lock(m_lockQueue);
    // Applies while a flush is marked as running and data waits. The close below happens after the
    // lock is released.
    if (!m_bSending || m_queue.empty() || NowSeconds() - m_tSendProgress <= 20) return false;
    m_queue.clear();
    m_bSending = 0;
    m_bDeferredClose = 1;
  }
  RunDeferredClose();
  return true;
}

// Returns 1 once the data is queued, not when it has been sent, and 0 when nothing was taken. The
// payload is copied, so the caller's buffer is free afterwards. Null data with a length of -1 is
// the keep-alive call, which chooses its own bytes and sends them through this function again; the
// queue lock must be recursive for that.
int CExSession::SendFrame(const void* pData, int nLength, int nFlags) {
  if (DropStalledQueue()) return 0;
  if (!pData && nLength == -1) {
    std::lock_guard<std::recursive_mutex> lock(m_lockQueue);
    // Waiting data does the work of a probe.
    if (!m_queue.empty()) return 1;
    if (m_cKeepAliveKind == 0) {
      static const BYTE kZero[4] = {0, 0, 0, 0};
      Send(kZero, 4, 0);
      return 1;
    }
    int64_t now = NowSeconds();
    if (m_tKeepAlive == 0) m_tKeepAlive = now;
    // m_tKeepAlive moves on with arriving body bytes. Without them for more than 50 seconds the
    // call returns 0 and sends no probe; at exactly 50 it still sends one.
    if (now - m_tKeepAlive > 50) return 0;
    static const BYTE kProbe[4] = {0x05, 0x09, 0, 0};
    Send(kProbe, 4, 0);
    return 1;
  }

  std::vector<BYTE> tunnel;
  bool bTunnel = m_pProxy && (m_pProxy->m_nKind == 3 || m_pProxy->m_nKind == 4);
  if (bTunnel) {
    if (!pData || nLength < 1) return 0;
    std::string packed;
    if (!(m_lExOptions & COMM_OPT_OUTSIDE) && !(m_lExOptions & COMM_OPT_NOCOMPRESS) &&
        nLength > COMM_COMPRESS_THRESHOLD)
      packed = CommCompressPayload(pData, nLength);
    bool ok = packed.empty() ? BuildTunnelRequest(pData, nLength, tunnel)
                             : BuildTunnelRequest(packed.data(), (int)packed.size(), tunnel);
    if (!ok || tunnel.empty()) return 0;
    // Points into the local vector from here on, which has to live until the bytes are copied into
    // the queue item.
    pData = tunnel.data();
    nLength = (int)tunnel.size();
  }
  if (!m_pHandle || !pData || nLength < 1) return 0;

  CommQueueItem item;
  try {
    // Four cases go out without marker and length: tunnel requests, which are HTTP already,
    // handshake bytes, records sent with flag 0x200, and raw sessions. Compression is skipped for
    // them here as well; a tunnel payload was packed before its request was built.
    bool bUnframed = bTunnel || (m_pProxy && m_bProxyPending) || nFlags == 0x200 || (m_lExOptions & COMM_OPT_RAW);
    if (bUnframed) {
      item.data.assign((const BYTE*)pData, (const BYTE*)pData + nLength);
    } else {
      std::string packed;
      if (!(m_lExOptions & COMM_OPT_NOCOMPRESS) && nLength > COMM_COMPRESS_THRESHOLD)
        packed = CommCompressPayload(pData, nLength);
      std::string frame = packed.empty() ? CommBuildFrame(pData, nLength)
                                         : CommBuildFrame(packed.data(), (int)packed.size());
      item.data.assign(frame.begin(), frame.end());
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  item.dwLength = (DWORD)item.data.size();

  bool bFlushRunning;
  const BYTE* pItemBytes;
  DWORD dwItemLength = item.dwLength;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lockQueue);
    // The stall clock starts with the first item in an empty queue; otherwise an idle time before
    // it would count as a stall.
    if (m_queue.empty()) m_tSendProgress = NowSeconds();
    m_queue.push_back(std::move(item));
    pItemBytes = m_queue.back().data.data();
    // Read and set under the lock, so a single caller starts the flush. A Send made while it runs,
    // for instance from the handler of the record below, just adds its item.
    bFlushRunning = m_bSending != 0;
    if (!bFlushRunning) m_bSending = 1;
    CommNotifyData rec = DataRecord(COMM_EVENT_SEND);
    rec.m_dwSubKind = COMM_PART_START;
    rec.m_dwExtra = m_pProxy ? (DWORD)m_pProxy->m_nKind : 0;
    rec.m_dwTotal = dwItemLength;
    rec.m_dwDone = dwItemLength;
    rec.m_pData = pItemBytes;
    ReportProgress(&rec);
  }
  if (!bFlushRunning) OnSendData();
  return 1;
}

// Sends at most one chunk of the front item and returns; the rest waits for the next write
// notification. A close still owed is done first, after which the missing socket ends the call.
void CExSession::OnSendData() {
  RunDeferredClose();
  bool bFailed = false;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lockQueue);
    if (m_queue.empty() || !m_pSocket) {
      m_bSending = 0;
      return;
    }
    m_bSending = 1;
    CommQueueItem& item = m_queue.front();
    int nChunk = (int)std::min<DWORD>(COMM_SEND_CHUNK, item.dwLength - item.dwSent);
    // One non-blocking chunk per write notification: the message loop never waits here.
    int nSent = m_pSocket->CAsyncSocket::Send(item.data.data() + item.dwSent, nChunk, 0);
    if (nSent < 1) {
      int nError = WSAGetLastError();
      // Marks the flush as stopped, so the next SendFrame tries again even if no write
      // notification has come.
      m_bSending = 0;
      if (!m_bWouldBlock) {
        // The first blocked send starts the 20-second clock; a send that gets through clears it
        // again.
        if (nError == WSAEWOULDBLOCK) {
          m_bWouldBlock = 1;
          m_tWouldBlock = NowSeconds();
        } else {
          bFailed = true;
        }
      } else if (NowSeconds() - m_tWouldBlock > 20) {
        bFailed = true;
        m_bWouldBlock = 0;
      }
    } else {
      m_bWouldBlock = 0;
      m_tSendProgress = NowSeconds();
      item.dwSent += (DWORD)nSent;
      CommNotifyData rec = DataRecord(COMM_EVENT_SEND);
      rec.m_dwExtra = m_pProxy ? (DWORD)m_pProxy->m_nKind : 0;
      rec.m_dwTotal = item.dwLength;
      rec.m_pData = item.data.data();
      if (item.dwSent < item.dwLength) {
        rec.m_dwSubKind = COMM_PART_PROGRESS;
        rec.m_dwDone = item.dwSent;
        ReportProgress(&rec);
      } else {
        rec.m_dwSubKind = COMM_PART_DONE;
        rec.m_dwDone = item.dwLength;
        // Reported before the item is removed, since the record points to its bytes.
        ReportProgress(&rec);
        m_queue.pop_front();
        if (m_queue.empty()) m_bSending = 0;
      }
      // Selecting again makes the socket report that it is writable, which brings the next call
      // for what is still queued.
      if (!m_queue.empty() && m_pSocket) m_pSocket->AsyncSelect(KR_SOCKET_ALL_EVENTS);
    }
  }
  // Nothing queued can be delivered any more. The close is only marked here, and runs below if no
  // handler is active.
  if (bFailed) {
    std::lock_guard<std::recursive_mutex> lock(m_lockQueue);
    m_queue.clear();
    m_bSending = 0;
    m_bDeferredClose = 1;
  }
  RunDeferredClose();
}

void CExSession::OnReceive() {
  if (m_dwState != COMM_STATE_CONNECTED && m_dwState != COMM_STATE_READY) return;
  if (!m_pSocket) return;
  if (m_nNotifyDepth > 0) {
    // A handler of ours pumps messages: read once it returns, so the frame being
    // delivered stays intact.
    m_bReadSkipped = true;
    return;
  }
  BYTE buf[COMM_READ_SIZE] = {};
  int n = m_pSocket->CAsyncSocket::Receive(buf, (int)sizeof buf, 0);
  // Zero bytes is the peer's orderly end of the connection; WSAEWOULDBLOCK further down just means
  // there was nothing to read.
  if (n == 0) {
    OnClose();
    return;
  }
  if (n < 0) {
    if (WSAGetLastError() != WSAEWOULDBLOCK) OnClose();
    return;
  }
  // The handshake is asked first: while it is pending the bytes belong to the proxy. The tunnel
  // and frame parsers get data only after it.
  if (m_bProxyPending)
    OnProxyReply(buf, n);
  else if (IsTunnel())
    OnTunnelBytes(buf, n);
  else
    ParseFrames(buf, n);
  RunDeferredClose();
}

void CExSession::OnClose() {
  // A proxy that goes away before it answered refused the connection.
  if (m_bProxyPending && m_pSocket) {
    ProxyRefused("代理服务器关闭了连接");
    return;
  }
  // Set before the close, which copies it into the closed record. It is kept if the close has to
  // wait for a handler.
  m_bClosedByPeer = 1;
  if (CanClose())
    Close();
  else
    m_bDeferredClose = 1;
}

// Returns 0 when the session is closed on return and 1 when a handler is still running, in which
// case RunDeferredClose finishes the job. Clearing m_bClosedByPeer marks the end as this side's
// wish.
int CExSession::Disconnect() {
  m_bClosedByPeer = 0;
  m_bDeferredClose = 0;
  if (CanClose()) {
    Close();
    return 0;
  }
  m_bDeferredClose = 1;
  return 1;
}

void CExSession::Close() {
  m_bDeferredClose = 0;
  if (!m_pSocket) {
    // Closed already: one closed record per connection.
    m_dwState = COMM_STATE_CLOSED;
    return;
  }
  // The member is cleared before the messages go out, so a call that comes back in from a handler
  // finds the session closed and produces no second closed record.
  CDataSocket* pSocket = m_pSocket;
  m_pSocket = nullptr;
  pSocket->Close();
  delete pSocket;
  if (m_lExOptions & COMM_OPT_OUTSIDE) SignalOutsideClient(COMM_EVENT_CLOSED, nullptr);
  m_dwState = COMM_STATE_CLOSED;
  m_bProxyPending = false;
  m_dwParseState = COMM_PARSE_SEEK;
  m_nMarkerIndex = 0;
  // Tells a ParseFrames further up the call stack to stop: its buffers are gone after this.
  m_bDiscardRead = true;
  m_bReadSkipped = false;
  m_strTunnelHead.clear();
  m_bTunnelBody = false;
  m_nTunnelLeft = -1;
  FreeBody();
  {
    std::lock_guard<std::recursive_mutex> lock(m_lockQueue);
    m_queue.clear();
    m_bSending = 0;
  }
  CommNotifyClosed* pRecord = NewClosedRecord();
  pRecord->m_dwSize = COMM_RECORD_CLOSED;
  pRecord->m_hHandle = m_pHandle->GetHandle();
  pRecord->m_dwEvent = COMM_EVENT_CLOSED;
  pRecord->m_dwServerType = m_dwServerType;
  pRecord->m_bClosedByPeer = m_bClosedByPeer;
  // Posted, not sent, so the client handles it after this function has returned and may then
  // delete the session.
  if (m_hExClientWnd && IsWindow(m_hExClientWnd)) PostMessageA(m_hExClientWnd, m_uExNotifyMsg, 0, (LPARAM)pRecord);
  NotifyStatusOnly(pRecord);
}

// TRUE means ready for use, not merely connected: during the proxy handshake and the login it is
// FALSE. A socket whose handle has become invalid is closed on the spot.
BOOL CExSession::IsConnect() {
  if (!m_pSocket) return FALSE;
  if (m_pSocket->m_hSocket == INVALID_SOCKET) {
    CKqTools::WriteError("BOOL CExSession::IsConnect()");
    OnClose();
    return FALSE;
  }
  return m_dwState == COMM_STATE_READY;
}

int CExSession::GetState() { return (int)m_dwState; }

void CExSession::SetOption(int nCode) {
  // 0 and 5 close and open the module's status monitor (opened on the calling thread's
  // main window); any other code is only kept.
  if (nCode == 0) {
    CommCloseStatusWindow();
  } else if (nCode == 5) {
    if (auto pfnOpen = CKqCommunication::GetWindowHooks().pfnStatusWindow) pfnOpen(m_pHandle->GetHandle(), nullptr, nullptr);
  }
  m_nStatusOption = nCode;
}

// Copies from the start and uses nothing up: with 300 bytes filled and room for 100, repeated
// calls return the same first 100. Outside a frame or a failure signal the buffer is empty and the
// result is 0.
int CExSession::ReadData(void* pBuffer, int nSize) {
  if (!pBuffer || nSize < 1) return 0;
  if (m_pProxy && (m_pProxy->m_nKind == 3 || m_pProxy->m_nKind == 4)) {
    int n = std::min<int>(nSize, (int)m_strText.size());
    if (n > 0) memcpy(pBuffer, m_strText.data(), (size_t)n);
    return std::max(n, 0);
  }
  if (!m_pBody || m_dwBodyFilled == 0) return 0;
  int n = (int)std::min<DWORD>((DWORD)nSize, m_dwBodyFilled);
  memcpy(pBuffer, m_pBody.get(), (size_t)n);
  return n;
}

// ---- parser ------------------------------------------------------------------------------

void CExSession::FreeBody() {
  m_pBody.reset();
  m_dwBodyLength = m_dwBodyFilled = m_dwBodyCapacity = 0;
  // Lets ParseFrames notice, after a handler has run, that its frame was dropped.
  m_bBodyActive = false;
}

// The buffer grows with the bytes that really arrive, so a peer that announces a large
// frame and sends little makes the session allocate little. Three zero bytes always
// follow the filled part.
bool CExSession::GrowBody(DWORD dwNeeded) {
  // m_dwBodyLength has to be set before, because it caps the growth. For a frame of 200000 bytes
  // the first block is 65536 + 3; a need for 70000 doubles 65539 to 131078 and gives 131081; a
  // need for 140000 meets the cap and gives 200003. The new block is zeroed, which supplies the
  // bytes behind the filled part.
  if (dwNeeded + 3 <= m_dwBodyCapacity) return true;
  DWORD dwDoubled = std::max<DWORD>(kFirstBodyBlock, m_dwBodyCapacity * 2);
  DWORD dwCap = std::max<DWORD>(dwNeeded, std::min<DWORD>(m_dwBodyLength, dwDoubled)) + 3;
  BYTE* p = new (std::nothrow) BYTE[dwCap]();
  if (!p) return false;
  if (m_dwBodyFilled) memcpy(p, m_pBody.get(), m_dwBodyFilled);
  m_pBody.reset(p);
  m_dwBodyCapacity = dwCap;
  return true;
}

// Data that cannot be read is a fault of the connection, not a refusal by the server:
// the client reconnects as after a cut.
void CExSession::FailProtocol(const char* pszText, DWORD dwKind) {
  // Stops a ParseFrames further up the stack, and the parser is reset before the text goes out, so
  // nothing of the broken frame remains when handlers run.
  m_bDiscardRead = true;
  FreeBody();
  m_dwParseState = COMM_PARSE_SEEK;
  m_nMarkerIndex = 0;
  SendText(dwKind, pszText);
  Disconnect();
}

// A small state machine whose state lives in members, so marker, length and body may be split over
// reads at any byte. The discard flag is cleared here, which is why callers check the socket
// before they pass on more data.
void CExSession::ParseFrames(const BYTE* pData, int nCount) {
  m_bDiscardRead = false;
  int i = 0;
  // A close asked for by a handler ends delivery: the client gets no more of this read.
  while (i < nCount && !m_bDiscardRead && !m_bDeferredClose) {
    switch (m_dwParseState) {
      case COMM_PARSE_SEEK: {
        // Skip to the next '2' in one step.
        const void* p = memchr(pData + i, '2', (size_t)(nCount - i));
        if (!p) {
          i = nCount;
          break;
        }
        i = (int)((const BYTE*)p - pData) + 1;
        m_nMarkerIndex = 1;
        m_dwParseState = COMM_PARSE_MARKER;
        break;
      }
      case COMM_PARSE_MARKER: {
        BYTE b = pData[i++];
        if (b == (BYTE)kMarker[m_nMarkerIndex]) {
          if (++m_nMarkerIndex == 4) {
            m_nMarkerIndex = 0;
            m_nLengthFilled = 0;
            m_dwParseState = COMM_PARSE_LENGTH;
          }
        } else if (b == '2') {
          m_nMarkerIndex = 1;
        } else {
          m_nMarkerIndex = 0;
          m_dwParseState = COMM_PARSE_SEEK;
        }
        break;
      }
      case COMM_PARSE_LENGTH: {
        m_lengthBytes[m_nLengthFilled++] = pData[i++];
        if (m_nLengthFilled < 4) break;
        // Read as signed, so lengths from 2 GB up turn negative and fail the same test.
        int32_t n = (int32_t)U32(m_lengthBytes);
        // A length that cannot be taken drops its frame: the parser seeks the next marker,
        // so one bad head costs one frame, not the connection.
        if (n < 0 || (DWORD)n > CommGetLimits().dwMaxFrame) {
          m_dwParseState = COMM_PARSE_SEEK;
          m_nMarkerIndex = 0;
          break;
        }
        FreeBody();
        m_dwBodyLength = (DWORD)n;
        m_bBodyActive = true;
        if (!GrowBody(std::min<DWORD>(m_dwBodyLength, kFirstBodyBlock))) {
          FailProtocol("内存不足");
          break;
        }
        m_dwParseState = COMM_PARSE_BODY;
        CommNotifyData rec = DataRecord(COMM_EVENT_RECEIVE);
        rec.m_dwSubKind = COMM_PART_START;
        rec.m_dwTotal = m_dwBodyLength;
        rec.m_dwDone = 0;
        rec.m_pData = m_pBody.get();
        ReportProgress(&rec);
        // The handler of the start record may have ended the session or the frame.
        if (m_bDiscardRead || !m_bBodyActive) break;
        // Completed here because an empty frame may end with the last byte of the read; the body
        // step would not run before more data came.
        if (m_dwBodyLength == 0) CompleteFrame();
        break;
      }
      case COMM_PARSE_BODY: {
        // The declared length delimits the frame: marker bytes inside a payload are data.
        DWORD dwTake = std::min<DWORD>((DWORD)(nCount - i), m_dwBodyLength - m_dwBodyFilled);
        if (!GrowBody(m_dwBodyFilled + dwTake)) {
          FailProtocol("内存不足");
          break;
        }
        memcpy(m_pBody.get() + m_dwBodyFilled, pData + i, dwTake);
        m_dwBodyFilled += dwTake;
        i += (int)dwTake;
        // Body bytes count as a sign of life for the keep-alive check in SendFrame.
        m_tKeepAlive = NowSeconds();
        if (m_dwBodyFilled == m_dwBodyLength) CompleteFrame();
        break;
      }
      default:
        m_dwParseState = COMM_PARSE_SEEK;
        break;
    }
  }
  // One progress record for a read that ends inside a frame. Before the login is accepted there is
  // none, and a frame that has just been completed left the parser in the seek state.
  if (!m_bDiscardRead && !m_bDeferredClose && m_dwParseState == COMM_PARSE_BODY && m_bBodyActive && m_dwState == COMM_STATE_READY) {
    CommNotifyData rec = DataRecord(COMM_EVENT_RECEIVE);
    rec.m_dwSubKind = COMM_PART_PROGRESS;
    rec.m_dwTotal = m_dwBodyLength;
    rec.m_dwDone = m_dwBodyFilled;
    rec.m_pData = m_pBody.get();
    NotifyClient(&rec);
  }
}

// Delivers a whole body: to the client once the session is ready, before that to OnLoginAnswer.
// The buffer is freed after the handlers have returned, so a client that wants to keep the data
// must copy it.
void CExSession::CompleteFrame() {
  const BYTE* p = m_pBody.get();
  DWORD n = m_dwBodyLength;
  // Declared out here so that the inflated bytes outlive the record that points to them.
  std::unique_ptr<BYTE[]> inflated;
  if (m_dwState == COMM_STATE_READY) {
    if ((m_lExOptions & COMM_OPT_INFLATE) && n >= 13 && U16(p) == COMM_COMPRESSED_TYPE) {
      DWORD dwComp = U32(p + 4);
      DWORD dwRaw = U32(p + 8);
      if (dwRaw > CommGetLimits().dwMaxInflate) {
        FailProtocol("解压后的数据长度超出限制");
        return;
      }
      // The compressed part must fit behind the 12-byte head: a frame of 313 bytes allows up to
      // 301. If it does not fit or cannot be unpacked, p and n stay as they are and the client
      // gets the frame as it came, unlike a login answer, which fails the connection.
      if (dwComp <= n - 12) {
        inflated.reset(new (std::nothrow) BYTE[(size_t)dwRaw + 3]());
        unsigned long ulLen = dwRaw;
        if (inflated && basekit::uncompress(inflated.get(), &ulLen, p + 12, dwComp) == basekit::kOk &&
            ulLen == dwRaw) {
          p = inflated.get();
          n = dwRaw;
        }
      }
    }
    // An answer to the keep-alive probe just renews the clock and is not shown to the client.
    if (n == 4 && U16(p) == COMM_KEEPALIVE_TYPE) {
      m_tKeepAlive = NowSeconds();
    } else {
      CommNotifyData rec = DataRecord(COMM_EVENT_RECEIVE);
      rec.m_dwSubKind = COMM_PART_DONE;
      rec.m_dwTotal = n;
      rec.m_dwDone = n;
      rec.m_pData = p;
      NotifyClient(&rec);
    }
  } else {
    CommNotifyData rec = DataRecord(COMM_EVENT_RECEIVE);
    rec.m_dwSubKind = COMM_PART_DONE;
    rec.m_dwTotal = n;
    rec.m_dwDone = n;
    rec.m_pData = p;
    NotifyStatusOnly(&rec);
    // Skipped if the session was ended while the status window was told, since the body is gone
    // then.
    if (!m_bDiscardRead && OnLoginAnswer(p, (int)n) == 0) m_bDiscardRead = true;
  }
  FreeBody();
  m_dwParseState = COMM_PARSE_SEEK;
  m_nMarkerIndex = 0;
}
