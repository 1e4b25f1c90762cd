// The sending side of a page frame: a request finds its quote-server connection, is held
// back while the send gate is closed, and goes to the local store when no server takes it;
// and the small connection operations the frame, the status window and the commands offer.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include <CommDataManager.h>

#include <cstdint>
#include <functional>

class CKqBaseMainFrame;
class CKqChildFrame;
class StockUserInfo;

// Send flags.
enum : int {
  kSendAlsoLocal = 1,     // the local store gets it even when a server took it
  kSendLocalOnly = 8,     // no server
  kSendLoggedInOnly = 0x400,  // only a connection logged in for that server type
};

// The process-wide local mode handed with every request to the local store: -1 at start,
// then from setting 26209, and 1 once a request had no usable connection.
int GetLocalMode();
void ResetLocalModeForTest();

// The UI thread only, the gate open: the server of the type (1 unless several servers are
// used), and the local store as the flags and the outcome say.
void SendCommRequest(const void* request, int length, int flags, long serverType);
// 0 with the gate closed; -1 when no server type can be told; else the host's SendUnit.
int SendFrameData(CKqBaseMainFrame* host, void* request, int length, int flags, long serverType);

// ---- connection operations --------------------------------------------------------------------
void DisconnectAllConnections();
void SafeDisconnect(CCommunicationDllConnect* connection);
// all = 0 connects; otherwise options, a changed window style applied on the frame (the
// frame that shows the style's page takes its place), the shared server information and the
// automatic connection of the main server type through that frame.
void ReconnectSession(int all, CCommunicationDllConnect* connection, CKqChildFrame* frame);
int IsServerConnected(short serverType);
int GetConnectedCount();
CString GetCommUserName(CCommunicationDllConnect* connection = nullptr);
CString GetCommPassword(CCommunicationDllConnect* connection = nullptr);
// "未知" for a code of no server type or without a connection.
CString GetServerNameByLogin(long loginCode);
// The main server type of the shared record: its first non-zero market byte (0: none).
int MainServerTypeOf(const DqtCommonalityInfo& info);

// ---- the status window's real-time requests ---------------------------------------------------
// The status window's instruments (none while it does not exist) and a request builder for
// a list and a server type; the status window and the comparison dialog fill these.
struct StatusRequestHooks {
  std::function<bool(CArray<StockUserInfo*, StockUserInfo*>&)> collectCodes;
  std::function<char*(CArray<StockUserInfo*, StockUserInfo*>&, short& length, int serverType)> buildRequest;
};
StatusRequestHooks& GetStatusRequestHooks();
// Appends one 0x0A02 request per server type; the size of the request array afterwards.
int BuildStatusRequests(CArray<char*, char*>& requests, CArray<short, short>& lengths);
