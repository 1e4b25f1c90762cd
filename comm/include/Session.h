// Quote-server sessions: the connection handle CSession that callers hold, and the
// working session CExSession that owns the socket, frames and queues outgoing packets,
// cuts the incoming stream back into frames and reports every step as an event record.
//
// Frame on the wire: "2003", payload length (signed 32-bit, little-endian), payload.
// A large payload travels compressed: u16 0x8001, u16 0, u32 compressed length c,
// u32 raw length, c bytes of zlib stream, one zero byte.
#pragma once

#include <afx.h>
#include <afxsock.h>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CommNotify.h"

class CExSession;
class CSession;

// Connection options (the 16-bit options word of the connect record).
enum : long {
  COMM_OPT_LOGIN48 = 0x1,        // send the 48-byte login record
  COMM_OPT_TESTMODE = 0x4,       // records go to the status window only
  COMM_OPT_OUTSIDE = 0x10,       // outside-client signals
  COMM_OPT_OUTSIDE_FILE = 0x20,  // with 0x10: failure texts also to a file
  COMM_OPT_INITDATA = 0x40,      // send the initial data once ready without a login
  COMM_OPT_TEXTLOGIN = 0x200,    // text login record
  COMM_OPT_CONNECTTEST = 0x400,  // close as soon as the TCP connection stands
  COMM_OPT_OWNUSER = 0x800,      // user and password from the connect record
  COMM_OPT_LOGINFLAG8 = 0x1000,  // flags value 8 in the 148-byte login record
  COMM_OPT_NOCOMPRESS = 0x2000,  // never compress outgoing payloads
  COMM_OPT_INFLATE = 0x4000,     // inflate compressed incoming payloads
  COMM_OPT_RAW = 0x8000,         // no frames, no login
};

// Session states.
enum : DWORD { COMM_STATE_CLOSED = 0, COMM_STATE_CONNECTED = 1, COMM_STATE_CONNECTING = 2, COMM_STATE_READY = 3 };

// Parse states.
enum : DWORD { COMM_PARSE_SEEK = 0, COMM_PARSE_MARKER = 1, COMM_PARSE_LENGTH = 2, COMM_PARSE_BODY = 3 };

constexpr uint16_t COMM_COMPRESSED_TYPE = 0x8001;
constexpr uint16_t COMM_KEEPALIVE_TYPE = 0x0905;
constexpr int COMM_COMPRESS_THRESHOLD = 148;  // payloads longer than this are compressed
constexpr int COMM_SEND_CHUNK = 1024;
constexpr int COMM_READ_SIZE = 10240;
// The protocol's own ceiling: a length at or above it never is a frame.
constexpr DWORD COMM_PROTOCOL_MAX_FRAME = 104857600;

// Bounds on what a peer can make the session allocate. A frame whose length is negative
// or above the frame limit, or a compressed payload that states a raw length above the
// inflation limit, ends the connection with a failure record (event 2, sub-kind 1)
// before anything of that size is allocated. The frame limit is the protocol's own by
// default and never goes beyond it: a frame's buffer grows only with the bytes that
// arrive, so a large limit costs nothing until a peer really sends that much. The
// settings may lower the frame limit and change the inflation limit.
struct CommLimits {
  DWORD dwMaxFrame = COMM_PROTOCOL_MAX_FRAME - 1;
  DWORD dwMaxInflate = 64u << 20;
};
CommLimits CommGetLimits();
void CommSetLimits(const CommLimits& limits);

// Proxy of a session (kinds: COMM_PROXY_* of ProxyRecords.h).
struct CommProxyRecord {
  CString m_strUser;
  CString m_strPassword;
  CString m_strHost;
  int m_nPort = 0;
  int m_nKind = 0;
  CString m_strAuth;  // authorization cache
};

// The module's status monitor (comm/ui/status), which sees every record of every
// connection before its client: its window or null, and closing it.
HWND CommStatusWindow();
void CommCloseStatusWindow();

// Frame helpers, shared by the session, the tests and the benchmark.
// "2003" + length + payload.
std::string CommBuildFrame(const void* pPayload, int nLength);
// The compressed form of a payload, or empty when compression declines (under 50 bytes,
// or zlib cannot make it fit into the payload's own size).
std::string CommCompressPayload(const void* pPayload, int nLength);

// The socket of one working session: the framework's blocking socket with a
// non-blocking connect, its notifications passed to the session and every send or
// receive error written to the error log.
class CDataSocket : public CSocket {
 public:
  explicit CDataSocket(CExSession* pOwner);
  ~CDataSocket() override;

  int Receive(void* lpBuf, int nBufLen, int nFlags = 0) override;
  int Send(const void* lpBuf, int nBufLen, int nFlags = 0) override;

 protected:
  void OnReceive(int nErrorCode) override;
  void OnSend(int nErrorCode) override;
  void OnConnect(int nErrorCode) override;
  void OnClose(int nErrorCode) override;
  BOOL ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen) override;
  int SendChunk(const void* lpBuf, int nBufLen, int nFlags) override;

 private:
  CExSession* m_pOwner;
};

// One queued outgoing packet.
struct CommQueueItem {
  std::vector<BYTE> data;
  DWORD dwLength = 0;
  DWORD dwSent = 0;
};

// The connection handle.
class CSession : public CObject {
 public:
  CSession(HWND hClientWnd, UINT uNotifyMsg);
  ~CSession() override;
  CSession(const CSession&) = delete;
  CSession& operator=(const CSession&) = delete;

  virtual void OnConnect(BOOL bSuccess);
  virtual void OnReceive();
  virtual void OnSendData();
  virtual void OnClose();
  virtual int Send(const void* pData, int nLength, int nFlags = 0);
  virtual void SetOption(int nCode);
  virtual BOOL CanClose();
  virtual void Close();
  virtual int ForwardSend(const void* pData, int nLength);
  virtual BOOL IsConnect();
  virtual int GetState();
  virtual int ReadData(void* pBuffer, int nSize);

  // Stores the parameters, creates the working session and opens it. The working
  // session, or null when it could not be opened.
  CExSession* Connect(LPCSTR pszHost, int nPort, LPCSTR pszUser, LPCSTR pszPassword, long lOptions,
                      const CommProxyRecord* pProxy, DWORD dwServerType, void* pConnectRecord);
  // 1 when the close was deferred (a notification is in progress), else 0.
  int Disconnect();
  // Data the caller gives at connect time (outside clients); not owned.
  void SetInitialData(const void* pData, int nLength);
  // Cookie bytes of the connect record for the forwarding login; not owned.
  void SetLoginCookie(const void* pData, int nLength);

  // The value that event records carry as the connection handle, and its way back.
  DWORD GetHandle() const { return m_dwHandle; }
  static CSession* FromHandle(DWORD dwHandle);
  CExSession* GetWorkingSession() const { return m_pExSession; }

  static CString GetServerTypeName(DWORD dwServerType);

 protected:
  struct WorkingTag {};
  CSession(HWND hClientWnd, UINT uNotifyMsg, WorkingTag);

  std::recursive_mutex m_lockQueue;
  std::list<CommQueueItem> m_queue;
  HWND m_hClientWnd;
  UINT m_uNotifyMsg;
  CExSession* m_pExSession = nullptr;
  long m_lOptions = 0;
  DWORD m_dwServerType = 0;
  CString m_strHost;
  int m_nPort = 0;
  CString m_strUser;
  CString m_strPassword;
  DWORD m_dwOptions = 0;
  const void* m_pInitData = nullptr;
  int m_nInitDataLen = 0;
  const void* m_pCookie = nullptr;
  int m_nCookieLen = 0;

 private:
  friend class CExSession;
  DWORD m_dwHandle = 0;
};

// The working session.
class CExSession : public CSession {
 public:
  CExSession(HWND hClientWnd, UINT uNotifyMsg, CSession* pHandle);
  ~CExSession() override;

  void OnConnect(BOOL bSuccess) override;
  void OnReceive() override;
  void OnSendData() override;
  void OnClose() override;
  int Send(const void* pData, int nLength, int nFlags = 0) override;
  void SetOption(int nCode) override;
  BOOL CanClose() override;
  void Close() override;
  BOOL IsConnect() override;
  int GetState() override;
  int ReadData(void* pBuffer, int nSize) override;

  BOOL Open(LPCSTR pszHost, int nPort, LPCSTR pszUser, LPCSTR pszPassword, long lOptions,
            const CommProxyRecord* pProxy, void* pConnectRecord);
  int Disconnect();
  // 1 when queued, else 0. Data null with length -1 is the keep-alive request.
  int SendFrame(const void* pData, int nLength, int nFlags);
  // Cuts frames out of received bytes; the parse state persists between calls.
  void ParseFrames(const BYTE* pData, int nCount);

  void SetServerType(DWORD dwType) { m_dwServerType = dwType; }
  DWORD GetServerType() const { return m_dwServerType; }
  BYTE GetKeepAliveKind() const { return m_cKeepAliveKind; }
  long GetOptions() const { return m_lExOptions; }
  // Where the connection goes (not the proxy), for the status monitor's lines.
  const CString& GetHostText() const { return m_strExHost; }
  int GetPortNumber() const { return m_nExPort; }
  size_t QueuedItems();

  // For in-memory use (benchmarks, parser tests): a session without a socket whose
  // queued frames are taken out by hand.
  void AttachDetachedForTest(long lOptions, DWORD dwState);
  bool TakeQueuedForTest(std::vector<BYTE>& out);

 protected:
  // Hooks of the proxy handshake and the login records, filled in by their own code.
  // Proxy handshake after the TCP connection stands (a proxy record is present).
  virtual void StartProxyHandshake();
  // Bytes read while the proxy handshake is pending.
  virtual void OnProxyReply(const BYTE* pData, int nCount);
  // The login record of the connection's options (default login and text login).
  virtual void SendLoginRecord();
  // The tunnel request that carries a payload (proxy kinds 3 and 4); false when it
  // cannot be built.
  virtual bool BuildTunnelRequest(const void* pPayload, int nLength, std::vector<BYTE>& out);
  // Outside-client signals (option 0x10).
  virtual void SignalOutsideClient(int nCode, LPCSTR pszText);

  void LoginStart();
  // 1 to let parsing go on, 0 after the login was refused.
  int OnLoginAnswer(const BYTE* pData, int nCount);

  LRESULT NotifyClient(CommNotifyRecord* pRecord);
  void NotifyStatusOnly(CommNotifyRecord* pRecord);
  CommNotifyData DataRecord(DWORD dwEvent) const;
  // Send and receive progress: to the client when ready, else to the status window.
  void ReportProgress(CommNotifyRecord* pRecord);
  void SendText(DWORD dwSubKind, const char* pszText);
  // Carries out a close asked for during a notification, once none is running.
  void RunDeferredClose();

  HWND m_hExClientWnd;
  UINT m_uExNotifyMsg;
  CDataSocket* m_pSocket = nullptr;
  DWORD m_bSending = 0;
  DWORD m_nMarkerIndex = 0;
  // body buffer: grows with the bytes that arrive, up to the declared length
  std::unique_ptr<BYTE[]> m_pBody;
  DWORD m_dwBodyLength = 0;
  DWORD m_dwBodyFilled = 0;
  DWORD m_dwBodyCapacity = 0;
  bool m_bBodyActive = false;
  // failure text for outside clients
  std::string m_strText;
  DWORD m_nNotifyDepth = 0;
  DWORD m_bDeferredClose = 0;
  DWORD m_bClosedByPeer = 0;
  DWORD m_dwState = COMM_STATE_CLOSED;
  long m_lExOptions = 0;
  CString m_strExUser;
  CString m_strExPassword;
  CString m_strExHost;
  int m_nExPort = 0;
  std::unique_ptr<CommProxyRecord> m_pProxy;
  void* m_pConnectRecord = nullptr;
  CSession* m_pHandle;
  DWORD m_bWouldBlock = 0;
  int64_t m_tWouldBlock = 0;
  int64_t m_tKeepAlive = 0;
  int64_t m_tSendProgress = 0;  // the last chunk that went out
  BYTE m_cKeepAliveKind = 0;
  DWORD m_bCookieSent = 0;
  DWORD m_dwParseState = COMM_PARSE_SEEK;

  bool m_bProxyPending = false;
  // proxy reply bytes gathered so far, and the SOCKS 5 step (1 method, 2 authentication,
  // 3 connect)
  std::string m_strProxyIn;
  int m_nProxyStep = 0;
  int m_nStatusOption = 0;
  BYTE m_lengthBytes[4] = {};
  DWORD m_nLengthFilled = 0;
  bool m_bDiscardRead = false;
  bool m_bReadSkipped = false;
  // HTTP tunnel answers: the head being gathered, and the body bytes still to come (-1:
  // up to the close).
  std::string m_strTunnelHead;
  bool m_bTunnelBody = false;
  int64_t m_nTunnelLeft = -1;

  friend class CDataSocket;

 private:
  void CompleteFrame();
  void ProxyRefused(const std::string& strReason);
  void ProxyAccepted(size_t nConsumed);
  void OnTunnelBytes(const BYTE* pData, int nCount);
  bool StartTunnelBody(const std::string& head);
  bool IsTunnel() const;
  // Drops what is being read and closes; the text goes to the client as a failure of the
  // given kind (a protocol error unless the peer said it refuses).
  void FailProtocol(const char* pszText, DWORD dwKind = COMM_FAIL_PROTOCOL);
  bool GrowBody(DWORD dwNeeded);
  void FreeBody();
  void LeaveNotify();
  void ResumeSkippedRead();
  bool DropStalledQueue();
};
