// Requests to their quote-server connection or to the local store, the send gate and the
// local mode, and the connection operations of the frame and the status window.
#include "net/CommSend.h"

#include <KqBase.h>
#include <KqBaseMainFrame.h>
#include <MarketRecords.h>
#include <PublicData.h>

#include <cstring>

#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"
#include "dui/login/DuiDialogLogin.h"
#include "standins/ShellStandIns.h"

namespace {
// Routes a request to a connected server, to the local store, or to both, as the flags and the
// send result decide. A frame's SendData first settles the server type in SendFrameData, which
// calls back into the frame's SendUnit, and that ends in SendCommRequest. This variable is the
// mode handed to the store and is refreshed before each request that goes there. The remaining
// functions look connections up in the communication manager, reconnect them, read their login
// fields, or build the status window's requests.
int g_localMode = -1;

// The setting is read on every call, so a change takes effect with the next stored request. A
// first character of '1' gives 1, other text or an empty value gives 0, and a missing property
// leaves the mode as it was. The noServer case comes last because it overrides the setting.
void UpdateLocalMode(bool noServer) {
  CPublicData* data = GetZetPublicData();
  if (ZetSettingProperty* p = data ? data->GetSettingProperty((int)26209) : nullptr)
    g_localMode = p->m_strValue.GetLength() > 0 && p->m_strValue[0] == '1' ? 1 : 0;
  if (noServer) g_localMode = 1;
}

// A connection passed in wins over the quote server's own. The result can be null, which callers
// must check.
CCommunicationDllConnect* QuoteConnection(CCommunicationDllConnect* given) {
  if (given) return given;
  CCommDataManager* manager = GetCommDataManager();
  return manager ? manager->GetCommByID(COMM_SRV_QUOTES) : nullptr;
}
}  // namespace

int GetLocalMode() { return g_localMode; }
void ResetLocalModeForTest() { g_localMode = -1; }

void SendCommRequest(const void* request, int length, int flags, long serverType) {
  CWinApp* app = AfxGetApp();
  // A request refused here is dropped, not queued, and the caller gets no sign of it.
  if (!app || app->m_nThreadID != ::GetCurrentThreadId() || !IsSendDataEnabled()) return;
  bool sent = false;
  int sendResult = 1;
  if (!(flags & kSendLocalOnly)) {
    const short target = CKqBaseMainFrame::IsUsedMultiSrv() ? (short)serverType : (short)COMM_SRV_QUOTES;
    CommThreadData* thread = nullptr;
    CCommDataManager* manager = GetCommDataManager();
    CCommunicationDllConnect* conn = manager ? manager->GetConnectedByID(target, &thread) : nullptr;
    // Clearing conn makes the request count as unsent, so it falls through to the local store
    // instead of being lost.
    if ((flags & kSendLoggedInOnly) && thread && !thread->IsLoginID(target)) conn = nullptr;
    if (conn && conn->IsConnect()) {
      NotifyMainFrameActivity(0.0f);
      sendResult = conn->DqtSendData(request, length);
      sent = true;
    }
  }
  CLocalStoreLink* store = GetLocalStore();
  if (!store || !GetLocalStoreSession()) return;
  // The store is skipped when a server took the data with a non-zero result and kSendAlsoLocal is
  // not set. A result of 0 still goes to the store, but because sent is true it does not force the
  // local mode to 1.
  if (sent && !(flags & kSendAlsoLocal) && sendResult != 0) return;
  UpdateLocalMode(!sent);
  LocalStoreWrapper w{};
  w.m_nType = kLocalStoreRequest;
  w.m_nLength = (uint32_t)length;
  // The packet travels as an id for its address. The id is released right after the send returns,
  // so the request buffer and the id have to last for that call and no longer.
  w.m_nPacket = DqtAddressToId(const_cast<void*>(request));
  w.m_nLast = (uint32_t)g_localMode;
  store->DqtSendData(GetLocalStoreSession(), &w, 4);
  DqtReleaseAddressId(w.m_nPacket);
}

int SendFrameData(CKqBaseMainFrame* host, void* request, int length, int flags, long serverType) {
  if (!IsSendDataEnabled()) return 0;
  // Type 0 means the caller leaves the choice to the request's own contents; a non-zero type is
  // passed on unchanged.
  if (serverType == 0) {
    serverType = GetRequestSrv(request, length);
    if (serverType == -1) return -1;
  }
  return host ? host->SendUnit(request, length, flags, serverType) : 0;
}

// ---- the frame's slots ---------------------------------------------------------------------------
void CKqChildFrame::SendData(void* data, int length, int flags, long server) {
  SendFrameData(this, data, length, flags, server);
}

// The 1 says that the request was handed over, not that a server or the store accepted it.
int CKqChildFrame::SendUnit(void* packet, int length, int flags, long server) {
  SendCommRequest(packet, length, flags, server);
  return 1;
}

int CKqChildFrame::IsDisk(CNI_General* record) { return kr::quote::net::IsDisk(record); }

void CKqChildFrame::DisconnectAll() { DisconnectAllConnections(); }

void CKqChildFrame::ReconnectSession(int all, CCommunicationDllConnect* connection) {
  ::ReconnectSession(all, connection, this);
}

int CKqChildFrame::ShowLoginDialog() { return (int)kr::quote::dui::CDuiDialogLogin::Run(); }

void CKqChildFrame::OnLoginCommand() { ShowLoginDialog(); }

LRESULT CKqChildFrame::CommRequest(WPARAM wParam, LPARAM lParam) {
  return kr::quote::net::CommRequest(this, wParam, lParam);
}

// ---- connection operations ---------------------------------------------------------------------
void DisconnectAllConnections() {
  CCommDataManager* manager = GetCommDataManager();
  if (!manager) return;
  manager->SetForceAllAuto(0, -1, 1);
  manager->DisConnect(-1, nullptr);
}

void SafeDisconnect(CCommunicationDllConnect* connection) {
  if (!connection || !connection->IsConnect()) return;
  try {
    connection->DqtDisconnect();
  } catch (...) {
  }
}

// For bytes 0, 2, 0, 3 the result is 2, where adding them would give 5. The signed cast makes a
// byte of 0xFF come back as -1.
int MainServerTypeOf(const DqtCommonalityInfo& info) {
  // Two set bytes would name a third type if they were added up: the first one counts.
  for (BYTE b : info.m_cMainServer)
    if (b) return (signed char)b;
  return 0;
}

// Does nothing for a connection that is already up. The full path runs in a fixed order: forced
// automatic mode off, market support reset, options set, window style applied, shared record read,
// main server connected, automatic mode on again.
void ReconnectSession(int all, CCommunicationDllConnect* connection, CKqChildFrame* frame) {
  if (!connection || connection->IsConnect()) return;
  // A DqtConnect result of 0 is treated as failure: the stored handle is cleared and the main
  // frame is told with -1.
  auto connect = [connection] {
    if (connection->DqtConnect() == 0) {
      connection->m_hConnect = 0;
      NotifyMainFrameActivity(-1.0f);
    }
  };
  if (!all) {
    connect();
    return;
  }
  CCommDataManager* manager = GetCommDataManager();
  if (manager) manager->SetForceAllAuto(0, -1, 1);
  SetSupportMarket(-1, 0);
  if (connection->DqtSetCommOptions(1) == 0) {
    connection->m_hConnect = 0;
    return;
  }
  CPublicData* settings = GetZetPublicData();
  if (frame && settings && settings->ReReadWindowStyle()) {
    // The style may close this frame: only the one that shows its page is used below.
    if (CKqChildFrame* shown = frame->ApplyWindowStyle()) frame = shown;
  }
  CKqConfigBase config;
  // Without the shared record there is no main server type to go by, so the given connection is
  // connected directly.
  if (config.GetCommonalityInfo(g_DqtCommonalityInfo) <= 0) {
    connect();
    return;
  }
  if (frame) static_cast<CCommDataNotify*>(frame)->AutoConnectServer(MainServerTypeOf(g_DqtCommonalityInfo), 1, 1);
  if (manager) manager->SetForceAllAuto(1, -1, 1);
}

int IsServerConnected(short serverType) {
  CCommDataManager* manager = GetCommDataManager();
  CCommunicationDllConnect* c = manager ? manager->GetConnectedByID(serverType) : nullptr;
  return c && c->IsConnect() && c->DqtIsConnect() ? 1 : 0;
}

int GetConnectedCount() {
  CCommDataManager* manager = GetCommDataManager();
  return manager ? manager->GetAllConnectCount(nullptr) : 0;
}

CString GetCommUserName(CCommunicationDllConnect* connection) {
  CCommunicationDllConnect* c = QuoteConnection(connection);
  if (!c) return CString();
  // A name that fills the field has no terminator, so strnlen stops the copy at the field's width.
  return CString(c->m_sParam.m_szUserName, (int)strnlen(c->m_sParam.m_szUserName, sizeof c->m_sParam.m_szUserName));
}

CString GetCommPassword(CCommunicationDllConnect* connection) {
  CCommunicationDllConnect* c = QuoteConnection(connection);
  if (!c) return CString();
  return CString(c->m_sParam.m_szPassword, (int)strnlen(c->m_sParam.m_szPassword, sizeof c->m_sParam.m_szPassword));
}

CString GetServerNameByLogin(long loginCode) {
  // Login codes and server types are separate numberings, so a code has to be translated before
  // the manager can find its connection.
  short type = 0;
  switch (loginCode) {
    case COMM_LOGIN_QUOTES: type = COMM_SRV_QUOTES; break;
    case COMM_LOGIN_HK: type = COMM_SRV_HK; break;
    case COMM_LOGIN_FUTURES: type = COMM_SRV_FUTURES; break;
    case COMM_LOGIN_FOREX: type = COMM_SRV_FOREX; break;
    case COMM_LOGIN_FOREIGN: type = COMM_SRV_FOREIGN; break;
    case COMM_LOGIN_INFO: type = COMM_SRV_INFO; break;
    default: return "未知";
  }
  CCommDataManager* manager = GetCommDataManager();
  CCommunicationDllConnect* c = manager ? manager->GetCommByID(type) : nullptr;
  if (!c) return "未知";
  const char* name = c->m_sParam.m_szServerName;
  return CString(name, (int)strnlen(name, sizeof c->m_sParam.m_szServerName));
}

// ---- the status window's requests --------------------------------------------------------------
StatusRequestHooks& GetStatusRequestHooks() {
  static StatusRequestHooks hooks;
  return hooks;
}

int BuildStatusRequests(CArray<char*, char*>& requests, CArray<short, short>& lengths) {
  const StatusRequestHooks& hooks = GetStatusRequestHooks();
  // This exit and the next return 0 whatever the arrays already hold, whereas the normal end
  // returns the array's full size, including entries that were there before the call.
  if (!hooks.collectCodes || !hooks.buildRequest) return 0;
  CArray<StockUserInfo*, StockUserInfo*> codes;
  if (!hooks.collectCodes(codes) || codes.GetSize() == 0) return 0;
  for (int s = 1; s <= 6; ++s) {
    short length = 0;
    char* request = hooks.buildRequest(codes, length, s);
    if (request && length > 0) {
      auto* ask = reinterpret_cast<AskData*>(request);
      ask->m_type = 0x0A02;
      // The low two bits are kept and the server type goes above them: type 3 with low bits 1
      // gives 12 + 1 = 13. SendComposite later sees the non-zero server bits and leaves the
      // request's tag alone.
      ask->m_operator = (uint8_t)((s << 2) | (ask->m_operator & 3));
      // The arrays run in parallel, so both get an entry or neither does. Ownership of the request
      // passes to the array; a refused one is released with delete[], so the builder must allocate
      // with new[].
      requests.Add(request);
      lengths.Add(length);
    } else {
      delete[] request;
    }
    // With a single server the loop ends after type 1, whether or not that request could be built.
    if (!CKqBaseMainFrame::IsUsedMultiSrv()) break;
  }
  return (int)requests.GetSize();
}
