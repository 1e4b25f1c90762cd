// CAsyncSocketEx and the layer chain. Each thread has one hidden window: the system
// socket's events (WSAAsyncSelect) and the layers' timers arrive there and are handed to
// the socket's bottom layer, or straight to the application without layers.
#include "kr/asyncsocketex.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>

#include "sock_shared.h"
#include "win/winuser.h"

namespace {

constexpr char kHelperClass[] = "KrSocketExHelper";
constexpr UINT kNotifyMsg = WM_USER + 0x101;

// Two routes lead to an object: bySocket for socket events and byId for timer messages, whose
// wParam is the m_nId given to SetTimer. Both maps belong to the thread, so a socket is found only
// on the thread where it was registered.
struct HelperState {
  HWND hwnd = nullptr;
  std::map<SOCKET, CAsyncSocketEx*> bySocket;
  std::map<uint32_t, CAsyncSocketEx*> byId;
  ~HelperState() {
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  }
};

thread_local HelperState t_helper;
// Shared by all threads, unlike the maps, hence the mutex.
uint32_t g_nextId = 1;
std::mutex g_idMu;

}  // namespace

// The window procedure's way in (the dispatch members are private).
struct KrSocketExAccess {
  static void Event(CAsyncSocketEx* s, int event, int error) { s->DispatchEvent(event, error); }
  static void Timer(CAsyncSocketEx* s) { s->OnTimerTick(); }
};

namespace {

LRESULT CALLBACK HelperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kNotifyMsg) {
    // An event for a socket that has left the map since it was queued is dropped.
    auto it = t_helper.bySocket.find((SOCKET)wParam);
    if (it != t_helper.bySocket.end())
      KrSocketExAccess::Event(it->second, WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
    return 0;
  }
  if (msg == WM_TIMER) {
    // A window timer repeats until it is killed, so one whose id is no longer known is stopped
    // here.
    auto it = t_helper.byId.find((uint32_t)wParam);
    if (it != t_helper.byId.end()) KrSocketExAccess::Timer(it->second);
    else KillTimer(hwnd, wParam);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND HelperWindow() {
  if (t_helper.hwnd && IsWindow(t_helper.hwnd)) return t_helper.hwnd;
  t_helper.hwnd = kr::net::CreateHiddenWindow(kHelperClass, HelperProc);
  return t_helper.hwnd;
}

void PurgeNotifications(SOCKET s) { kr::net::PurgeSocketNotifications(t_helper.hwnd, kNotifyMsg, s); }

using kr::net::FillAddress;
using kr::net::AddressText;

}  // namespace

// ---- CAsyncSocketEx -------------------------------------------------------------------

CAsyncSocketEx::CAsyncSocketEx()
    : m_hSocket(INVALID_SOCKET), m_lEvent(0), m_nId(0), m_bTimer(FALSE), m_pFirstLayer(NULL), m_pLastLayer(NULL) {
  std::lock_guard<std::mutex> lock(g_idMu);
  m_nId = g_nextId++;
  // After 4294967295 the counter wraps to 0; it goes on from 1 so that no socket gets the id 0.
  if (g_nextId == 0) g_nextId = 1;
}

// The layers are not owned and not deleted, but Close and the loop walk the chain, so they must
// still exist here or have been taken out with RemoveAllLayers. With the owner cleared, a
// surviving layer's calls fail with WSAENOTSOCK instead of reaching a dead socket.
CAsyncSocketEx::~CAsyncSocketEx() {
  CAsyncSocketEx::Close();
  for (CAsyncSocketExLayer* l = m_pLastLayer; l; l = l->m_pNextLayer) l->m_pOwnerSocket = NULL;
}

BOOL CAsyncSocketEx::Create(UINT nSocketPort, int nSocketType, long lEvent, LPCTSTR lpszSocketAddress) {
  if (m_hSocket != INVALID_SOCKET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  int fd = ::socket(AF_INET, nSocketType | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    WSASetLastError(WSAErrorFromErrno(errno));
    return FALSE;
  }
  // Lets a stream socket take its fixed port again while old connections on it are still in
  // TIME_WAIT.
  if (nSocketType == SOCK_STREAM && nSocketPort) {
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  }
  // With neither port nor address the socket stays unbound, and the system chooses the local end
  // on connect.
  if (nSocketPort || (lpszSocketAddress && *lpszSocketAddress)) {
    sockaddr_in sa;
    if (!FillAddress(lpszSocketAddress, nSocketPort, &sa) || ::bind(fd, (sockaddr*)&sa, sizeof sa) != 0) {
      int err = WSAErrorFromErrno(errno);
      ::close(fd);
      WSASetLastError(err);
      return FALSE;
    }
  }
  if (!Attach((SOCKET)fd, lEvent)) {
    int err = WSAGetLastError();
    ::close(fd);
    m_hSocket = INVALID_SOCKET;
    WSASetLastError(err);
    return FALSE;
  }
  // Layers added before Create are still at LAYERSTATE_NOTSOCK; they learn of the new socket from
  // the bottom up.
  for (CAsyncSocketExLayer* l = m_pFirstLayer; l; l = l->m_pPrevLayer) l->SetLayerState(LAYERSTATE_UNCONNECTED);
  return TRUE;
}

BOOL CAsyncSocketEx::Attach(SOCKET hSocket, long lEvent) {
  if (hSocket == INVALID_SOCKET) {
    WSASetLastError(WSAENOTSOCK);
    return FALSE;
  }
  if (!HelperWindow()) {
    WSASetLastError(WSAENOBUFS);
    return FALSE;
  }
  // AsyncSelect reads m_hSocket, and HelperProc finds the object only through the maps, so all
  // three are set first and undone if the selection fails. The descriptor then remains the
  // caller's to close.
  m_hSocket = hSocket;
  t_helper.bySocket[hSocket] = this;
  t_helper.byId[m_nId] = this;
  if (AsyncSelect(lEvent)) return TRUE;
  t_helper.bySocket.erase(hSocket);
  t_helper.byId.erase(m_nId);
  m_hSocket = INVALID_SOCKET;
  return FALSE;
}

// Returns the descriptor still open and leaves the layers in the chain. The selection is cancelled
// before the queue is purged, since otherwise new events could follow the purge and reach a later
// socket with the same number.
SOCKET CAsyncSocketEx::Detach() {
  SOCKET s = m_hSocket;
  KillLayerTimer();
  if (s != INVALID_SOCKET) {
    WSAAsyncSelect(s, nullptr, 0, 0);
    auto it = t_helper.bySocket.find(s);
    if (it != t_helper.bySocket.end() && it->second == this) t_helper.bySocket.erase(it);
    PurgeNotifications(s);
  }
  t_helper.byId.erase(m_nId);
  m_hSocket = INVALID_SOCKET;
  return s;
}

void CAsyncSocketEx::Close() {
  // Layers close from the top down while the system socket is still open. This also runs when
  // there is no socket, and a repeated close is harmless for the base layer because SetLayerState
  // reports only changes.
  for (CAsyncSocketExLayer* l = m_pLastLayer; l; l = l->m_pNextLayer) l->Close();
  if (m_hSocket == INVALID_SOCKET) {
    KillLayerTimer();
    return;
  }
  SOCKET s = Detach();
  closesocket(s);
}

// Application calls enter the chain at the top layer, go down through the layers' ...Next methods
// and leave through the Raw methods. Without layers they go to the Raw method at once.
BOOL CAsyncSocketEx::Connect(LPCTSTR lpszHostAddress, UINT nHostPort) {
  if (m_pLastLayer) return m_pLastLayer->Connect(lpszHostAddress, nHostPort);
  return RawConnect(lpszHostAddress, nHostPort);
}

BOOL CAsyncSocketEx::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
  if (m_pLastLayer) return m_pLastLayer->Connect(lpSockAddr, nSockAddrLen);
  return RawConnect(lpSockAddr, nSockAddrLen);
}

int CAsyncSocketEx::Send(const void* lpBuf, int nBufLen, int nFlags) {
  if (m_pLastLayer) return m_pLastLayer->Send(lpBuf, nBufLen, nFlags);
  return RawSend(lpBuf, nBufLen, nFlags);
}

int CAsyncSocketEx::Receive(void* lpBuf, int nBufLen, int nFlags) {
  if (m_pLastLayer) return m_pLastLayer->Receive(lpBuf, nBufLen, nFlags);
  return RawReceive(lpBuf, nBufLen, nFlags);
}

BOOL CAsyncSocketEx::ShutDown(int nHow) {
  if (m_pLastLayer) return m_pLastLayer->ShutDown(nHow);
  return RawShutDown(nHow);
}

BOOL CAsyncSocketEx::RawConnect(LPCTSTR host, UINT port) {
  if (!host || !*host) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  sockaddr_in sa;
  if (!FillAddress(host, port, &sa)) return FALSE;
  return RawConnect((const SOCKADDR*)&sa, sizeof sa);
}

BOOL CAsyncSocketEx::RawConnect(const SOCKADDR* sa, int len) {
  if (m_hSocket == INVALID_SOCKET) {
    WSASetLastError(WSAENOTSOCK);
    return FALSE;
  }
  // FALSE with WSAEWOULDBLOCK means that the connection is under way; the outcome comes as
  // FD_CONNECT.
  return connect(m_hSocket, sa, len) != SOCKET_ERROR;
}

int CAsyncSocketEx::RawSend(const void* buf, int len, int flags) {
  return send(m_hSocket, (const char*)buf, len, flags);
}

int CAsyncSocketEx::RawReceive(void* buf, int len, int flags) { return recv(m_hSocket, (char*)buf, len, flags); }

BOOL CAsyncSocketEx::RawShutDown(int how) {
  if (::shutdown((int)m_hSocket, how) != 0) {
    WSASetLastError(WSAErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL CAsyncSocketEx::Listen(int nConnectionBacklog) {
  if (listen(m_hSocket, nConnectionBacklog) == SOCKET_ERROR) return FALSE;
  for (CAsyncSocketExLayer* l = m_pFirstLayer; l; l = l->m_pPrevLayer) l->SetLayerState(LAYERSTATE_LISTENING);
  return TRUE;
}

BOOL CAsyncSocketEx::Accept(CAsyncSocketEx& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
  if (rConnectedSocket.m_hSocket != INVALID_SOCKET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  SOCKET s = accept(m_hSocket, lpSockAddr, lpSockAddrLen);
  if (s == INVALID_SOCKET) return FALSE;
  // The accepted socket takes over the listener's event mask.
  if (!rConnectedSocket.Attach(s, m_lEvent)) {
    int err = WSAGetLastError();
    closesocket(s);
    WSASetLastError(err);
    return FALSE;
  }
  // An accepted socket is connected from the start, so its layers are set directly. They must be
  // in the chain before Accept: AddLayer on an open socket starts a layer at
  // LAYERSTATE_UNCONNECTED.
  for (CAsyncSocketExLayer* l = rConnectedSocket.m_pFirstLayer; l; l = l->m_pPrevLayer)
    l->SetLayerState(LAYERSTATE_CONNECTED);
  return TRUE;
}

BOOL CAsyncSocketEx::AsyncSelect(long lEvent) {
  HWND h = HelperWindow();
  if (WSAAsyncSelect(m_hSocket, h, kNotifyMsg, lEvent) == SOCKET_ERROR) return FALSE;
  // Stored only on success; Accept and ReselectEvents use it as the mask in force.
  m_lEvent = lEvent;
  return TRUE;
}

BOOL CAsyncSocketEx::GetPeerName(CString& rPeerAddress, UINT& rPeerPort) {
  sockaddr_in sa{};
  int len = sizeof sa;
  if (!GetPeerName((SOCKADDR*)&sa, &len)) return FALSE;
  return AddressText(sa, rPeerAddress, rPeerPort);
}

BOOL CAsyncSocketEx::GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
  return getpeername(m_hSocket, lpSockAddr, lpSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocketEx::GetSockName(CString& rSocketAddress, UINT& rSocketPort) {
  sockaddr_in sa{};
  int len = sizeof sa;
  if (!GetSockName((SOCKADDR*)&sa, &len)) return FALSE;
  return AddressText(sa, rSocketAddress, rSocketPort);
}

BOOL CAsyncSocketEx::GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
  return getsockname(m_hSocket, lpSockAddr, lpSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocketEx::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel) {
  return kr::net::SetOption(m_hSocket, nOptionName, lpOptionValue, nOptionLen, nLevel);
}

BOOL CAsyncSocketEx::GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel) {
  return getsockopt(m_hSocket, nLevel, nOptionName, (char*)lpOptionValue, lpOptionLen) != SOCKET_ERROR;
}

BOOL CAsyncSocketEx::IOCtl(long lCommand, DWORD* lpArgument) {
  return kr::net::ControlSocket(m_hSocket, lCommand, lpArgument);
}

// Puts the layer on top, nearest the application. m_pNextLayer leads down to the socket and
// m_pPrevLayer up. After adding A and then B, m_pFirstLayer is A, m_pLastLayer is B, B's next is A
// and A's previous is B: a Send runs B, A, RawSend, and an event runs A, B, DeliverEvent.
BOOL CAsyncSocketEx::AddLayer(CAsyncSocketExLayer* pLayer) {
  // The links are stored in the layer itself, so it can be in only one chain at a time.
  if (!pLayer || pLayer->m_pOwnerSocket) return FALSE;
  pLayer->m_pOwnerSocket = this;
  pLayer->m_pNextLayer = m_pLastLayer;
  pLayer->m_pPrevLayer = NULL;
  if (m_pLastLayer) m_pLastLayer->m_pPrevLayer = pLayer;
  else m_pFirstLayer = pLayer;
  m_pLastLayer = pLayer;
  pLayer->m_nLayerState = m_hSocket == INVALID_SOCKET ? LAYERSTATE_NOTSOCK : LAYERSTATE_UNCONNECTED;
  return TRUE;
}

void CAsyncSocketEx::RemoveAllLayers() {
  CAsyncSocketExLayer* l = m_pLastLayer;
  while (l) {
    // Read before the links are cleared, or the walk would end at the first layer.
    CAsyncSocketExLayer* next = l->m_pNextLayer;
    l->m_pOwnerSocket = NULL;
    l->m_pNextLayer = l->m_pPrevLayer = NULL;
    l->m_bTimerWanted = FALSE;
    l = next;
  }
  m_pFirstLayer = m_pLastLayer = NULL;
  KillLayerTimer();
}

// Entry point for events from the window; they start at the bottom layer and climb by
// TriggerEvent. DeliverEvent is the other end, where they reach the application's virtual methods.
void CAsyncSocketEx::DispatchEvent(int event, int error) {
  if (m_pFirstLayer) {
    m_pFirstLayer->CallEvent(event, error);
    return;
  }
  DeliverEvent(event, error);
}

void CAsyncSocketEx::DeliverEvent(int event, int error) {
  switch (event) {
    case FD_READ: {
      // Without layers, a read event whose data is gone already is no event.
      if (!m_pFirstLayer && error == 0) {
        DWORD pending = 0;
        if (IOCtl(FIONREAD, &pending) && pending == 0) return;
      }
      OnReceive(error);
      break;
    }
    case FD_WRITE: OnSend(error); break;
    case FD_OOB: OnOutOfBandData(error); break;
    case FD_ACCEPT: OnAccept(error); break;
    case FD_CONNECT: OnConnect(error); break;
    case FD_CLOSE: OnClose(error); break;
    default: break;
  }
}

// The whole chain shares one timer, because the id is the socket's. A second call replaces the
// interval: 500 ms followed by 100 ms leaves a single timer of 100 ms.
void CAsyncSocketEx::SetLayerTimer(UINT ms) {
  HWND h = HelperWindow();
  if (!h) return;
  // A layer may ask for a timer before there is a socket, when Attach has not registered the id
  // yet.
  t_helper.byId[m_nId] = this;
  SetTimer(h, m_nId, ms, nullptr);
  m_bTimer = TRUE;
}

void CAsyncSocketEx::KillLayerTimer() {
  if (!m_bTimer) return;
  if (t_helper.hwnd) KillTimer(t_helper.hwnd, m_nId);
  m_bTimer = FALSE;
}

void CAsyncSocketEx::OnTimerTick() {
  // Makes the repeating window timer fire once; a layer that wants another tick sets it again.
  KillLayerTimer();
  for (CAsyncSocketExLayer* l = m_pFirstLayer; l; l = l->m_pPrevLayer) {
    if (!l->m_bTimerWanted) continue;
    // Cleared before the handler runs, so that a new request made inside it is kept.
    l->m_bTimerWanted = FALSE;
    l->OnLayerTimer();
    return;  // the handler may have closed or deleted the socket
  }
}

void CAsyncSocketEx::OnReceive(int) {}
void CAsyncSocketEx::OnSend(int) {}
void CAsyncSocketEx::OnConnect(int) {}
void CAsyncSocketEx::OnAccept(int) {}
void CAsyncSocketEx::OnClose(int) {}
void CAsyncSocketEx::OnOutOfBandData(int) {}
// The default answers 1, whereas DoLayerCallback answers 0 for a layer without a socket.
int CAsyncSocketEx::OnLayerCallback(const CAsyncSocketExLayer*, int, int, WPARAM, LPARAM) { return 1; }

// ---- CAsyncSocketExLayer ----------------------------------------------------------------

CAsyncSocketExLayer::CAsyncSocketExLayer()
    : m_pOwnerSocket(NULL), m_pNextLayer(NULL), m_pPrevLayer(NULL), m_nLayerState(LAYERSTATE_NOTSOCK),
      m_bTimerWanted(FALSE) {}

CAsyncSocketExLayer::~CAsyncSocketExLayer() = default;

void CAsyncSocketExLayer::Close() {
  m_bTimerWanted = FALSE;
  // A layer that never had a socket stays at LAYERSTATE_NOTSOCK and reports no change.
  if (m_nLayerState != LAYERSTATE_NOTSOCK) SetLayerState(LAYERSTATE_CLOSED);
}

// The state changes first, so the layers above and the application already find it updated when
// FD_CONNECT reaches them. OnClose keeps the same order.
void CAsyncSocketExLayer::OnConnect(int nErrorCode) {
  SetLayerState(nErrorCode ? LAYERSTATE_ABORTED : LAYERSTATE_CONNECTED);
  TriggerEvent(FD_CONNECT, nErrorCode);
}

void CAsyncSocketExLayer::OnClose(int nErrorCode) {
  SetLayerState(LAYERSTATE_CLOSED);
  TriggerEvent(FD_CLOSE, nErrorCode);
}

void CAsyncSocketExLayer::CallEvent(int event, int error) {
  switch (event) {
    case FD_READ: OnReceive(error); break;
    case FD_WRITE: OnSend(error); break;
    case FD_OOB: OnOutOfBandData(error); break;
    case FD_ACCEPT: OnAccept(error); break;
    case FD_CONNECT: OnConnect(error); break;
    case FD_CLOSE: OnClose(error); break;
    default: break;
  }
}

BOOL CAsyncSocketExLayer::ConnectNext(LPCTSTR lpszHostAddress, UINT nHostPort) {
  if (!m_pOwnerSocket) {
    WSASetLastError(WSAENOTSOCK);
    return FALSE;
  }
  if (m_pNextLayer) return m_pNextLayer->Connect(lpszHostAddress, nHostPort);
  // The Raw method is needed here: the socket's own Connect would start again at the top layer and
  // never end. The other ...Next methods follow the same pattern.
  return m_pOwnerSocket->RawConnect(lpszHostAddress, nHostPort);
}

BOOL CAsyncSocketExLayer::ConnectNext(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
  if (!m_pOwnerSocket) {
    WSASetLastError(WSAENOTSOCK);
    return FALSE;
  }
  if (m_pNextLayer) return m_pNextLayer->Connect(lpSockAddr, nSockAddrLen);
  return m_pOwnerSocket->RawConnect(lpSockAddr, nSockAddrLen);
}

int CAsyncSocketExLayer::SendNext(const void* lpBuf, int nBufLen, int nFlags) {
  if (!m_pOwnerSocket) {
    WSASetLastError(WSAENOTSOCK);
    return SOCKET_ERROR;
  }
  if (m_pNextLayer) return m_pNextLayer->Send(lpBuf, nBufLen, nFlags);
  return m_pOwnerSocket->RawSend(lpBuf, nBufLen, nFlags);
}

int CAsyncSocketExLayer::ReceiveNext(void* lpBuf, int nBufLen, int nFlags) {
  if (!m_pOwnerSocket) {
    WSASetLastError(WSAENOTSOCK);
    return SOCKET_ERROR;
  }
  if (m_pNextLayer) return m_pNextLayer->Receive(lpBuf, nBufLen, nFlags);
  return m_pOwnerSocket->RawReceive(lpBuf, nBufLen, nFlags);
}

BOOL CAsyncSocketExLayer::ShutDownNext(int nHow) {
  if (!m_pOwnerSocket) {
    WSASetLastError(WSAENOTSOCK);
    return FALSE;
  }
  if (m_pNextLayer) return m_pNextLayer->ShutDown(nHow);
  return m_pOwnerSocket->RawShutDown(nHow);
}

// Passes an event one layer up, or from the top layer to the application. It uses DeliverEvent
// because DispatchEvent would send the event back to the bottom layer and round again.
void CAsyncSocketExLayer::TriggerEvent(long lEvent, int nErrorCode) {
  if (m_pPrevLayer) {
    m_pPrevLayer->CallEvent((int)lEvent, nErrorCode);
    return;
  }
  if (m_pOwnerSocket) m_pOwnerSocket->DeliverEvent((int)lEvent, nErrorCode);
}

int CAsyncSocketExLayer::DoLayerCallback(int nType, int nCode, WPARAM wParam, LPARAM lParam) {
  if (!m_pOwnerSocket) return 0;
  return m_pOwnerSocket->OnLayerCallback(this, nType, nCode, wParam, lParam);
}

// The new state is stored before the callback, which gets it as the code and the old one in
// wParam. Setting the same state again is silent.
void CAsyncSocketExLayer::SetLayerState(int nLayerState) {
  int old = m_nLayerState;
  m_nLayerState = nLayerState;
  if (old != nLayerState) DoLayerCallback(LAYERCALLBACK_STATECHANGE, nLayerState, (WPARAM)old);
}

void CAsyncSocketExLayer::SetLayerTimer(UINT nMilliseconds) {
  if (!m_pOwnerSocket) return;
  // The timer carries only the socket's id, so this flag is how OnTimerTick knows which layer
  // asked.
  m_bTimerWanted = TRUE;
  m_pOwnerSocket->SetLayerTimer(nMilliseconds);
}

void CAsyncSocketExLayer::KillLayerTimer() {
  m_bTimerWanted = FALSE;
  // Stops the one timer of the chain, whichever layer had set it.
  if (m_pOwnerSocket) m_pOwnerSocket->KillLayerTimer();
}

void CAsyncSocketExLayer::ReselectEvents() {
  // Selects again with the mask of the last successful AsyncSelect; without an owner or a socket
  // nothing happens.
  if (m_pOwnerSocket && m_pOwnerSocket->m_hSocket != INVALID_SOCKET) m_pOwnerSocket->AsyncSelect(m_pOwnerSocket->m_lEvent);
}
