// The page frame's side of the login, the initial transfer and the file answers: the
// handlers of quote/src/net reach the real connections, profile, stores and windows
// through this host, and the dispatch reaches the handlers through the answer hooks that
// InstallFrameCommHandlers fills.
#pragma once

#include "net/InitTransfer.h"

class CKqChildFrame;

namespace kr::quote::net {

class FrameNetHost : public TransferHost {
 public:
  explicit FrameNetHost(CKqChildFrame* frame, int loginCode = 0) : m_pFrame(frame), m_nLoginCode(loginCode) {}

  // NetHost
  void PostFrameCode(int code, LPARAM lParam) override;
  bool FindConnection(DWORD session, CString& name, int& serverType) override;
  void SetConnectionServerId(DWORD session, uint16_t id) override;
  void SetConnectionLoginFlags(DWORD session, uint16_t flags) override;
  void SetConnectionCookie(DWORD session) override;
  void WriteProfileInt(LPCSTR section, LPCSTR key, int value) override;
  int GetProfileInt(LPCSTR section, LPCSTR key, int fallback) override;
  int ApplyLoginText(const void* answer, long length, CStringArray& uses) override;
  void ResetDataSource(const CStringArray& uses) override;
  void ShowNotice(const CString& text) override;
  void LoginSucceeded(DWORD session, const CString& connection, bool quoteLogin) override;
  void SetStatusClock(long serverTime) override;
  CString ProgramFolder() override;
  CString SettingFolder() override;
  bool SelectedServer(BYTE mainServer[6], CString& entry) override;
  bool UnpackAnswer(const void* answer, long length, CByteArray& out) override;
  void Reconnect(DWORD session, const CString& address, int port) override;

  // TransferHost
  bool IsServerConnected(int serverType) override;
  void OpenSendGate() override;
  void ShowProgress(const CString& text) override;
  uint8_t NextPacketIndex() override;
  void KnownMarkets(CArray<TransferMarket, TransferMarket>& markets) override;
  void AppendFileRequest(RequestList& req, LengthList& len, const char* file, int flag) override;
  void AppendFormulaRequests(RequestList& req, LengthList& len, int loginCode, uint8_t index) override;
  void AppendStatusRequests(RequestList& req, LengthList& len) override;
  void SendComposite(uint8_t index, RequestList& req, LengthList& len) override;
  long StampDate() override;
  int ReloadFinance(const CString& path) override;
  int ReloadExRights(const CString& path) override;
  int ApplyFinanceRecord(const CodeInfo& code, const char* values160) override;
  int ApplyExRights(const CodeInfo& code, const float abcd[4], uint32_t date) override;
  int UnpackSectorArchive(const CString& archive) override;
  void SectorsReloaded() override;
  void ReloadBlock(const CString& name) override;
  int ImportFormula(const CString& path) override;
  void RelayToTrading(const char* buffer, int length) override;
  void QueueCodeTable(DWORD session, const char* data, long length) override;
  void SendUserServiceRequest(DWORD session) override;
  void ApplyServiceTable(const char* text, int length) override;
  uint32_t ServiceAnswerKey() override;
  void PassToInfoPrompt(const void* answer, long length) override;
  uint8_t CurrentPacketIndex() override;
  void OnInfoAnswer(const void* answer, long length) override;
  bool HasStatusWindow() override;
  void UpdateStatusInstrument(const CodeInfo& code, const char* values24) override;
  void UpdateStatusBreadth(const void* answer, long length) override;
  void ShowFloatingCommentary(const void* answer, long length) override;
  StockUserInfo* FindStock(const CodeInfo& code) override;
  void RefreshStock(StockUserInfo* stock) override;
  void RequestData() override;
  void ShowMessage(const CString& text, const CString& title) override;
  long RequesterKey() override { return (long)(INT_PTR)m_pFrame; }

 private:
  CKqChildFrame* m_pFrame;
  int m_nLoginCode;
};

// An index answer shown in a browser is kept as its request's file in the information
// folder of its provider and key (InfoData\<provider>\<key>\), where the search reads it.
void KeepInfoIndexAnswer(const void* answer, long length);

// Names the server of a request in its operator byte, whatever its length.
void TagServer(char* request, int length, int serverType);

// The answer code (0x0102 ...) of a connection's login code (258 ...); other values are
// returned as they are.
int AnswerCodeOfLogin(long loginCode);

// The length a login answer declares (head, text), for the connected event whose record
// carries none: the text is cut where the answer's terminating zero comes first. The
// rights block after the text is not counted, since nothing shows that it arrived.
long DeclaredLoginLength(const BYTE* answer);

// Fills the login, server-answer and file-answer hooks of the dispatch.
void InstallFrameCommHandlers();

// One initial transfer of the frame for a login code (0x0102 ...).
void StartFrameTransfer(CKqChildFrame* frame, int showProgress, int loginCode);
// Tests replace the start of transfers; null restores it.
using TransferStarter = void (*)(CKqChildFrame*, int showProgress, int loginCode);
void SetTransferStarterForTest(TransferStarter starter);

}  // namespace kr::quote::net
