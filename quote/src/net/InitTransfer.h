// The initial transfer after an accepted login, and the server's file answers.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>
#include <vector>

#include "net/NetHost.h"

struct CodeInfo;
class StockUserInfo;

namespace kr::quote::net {

using RequestList = CArray<char*, char*>;
using LengthList = CArray<short, short>;

// The code-table request tag carried after the market count of 0x0101.
constexpr uint16_t kCodeTableRequestTag = 10773;

struct TransferMarket {
  uint16_t type;
  uint32_t stamp;
};

// The 0x0101 request over markets; with showProgress 2 it carries no entries. new[].
char* BuildMarketInfoRequest(uint8_t index, int& length, int showProgress, int loginCode,
                             const CArray<TransferMarket, TransferMarket>& markets);
// The 28-byte stamp request (0x0806, 0x0803, 0x0801, 0x0103). new[].
char* BuildStampRequest(uint16_t type, uint8_t index, int& length, uint32_t stamp);
// The report page's information-path request ("%s报表资讯路径" of "infopath.ini") of the
// requester, its 16 bytes at offset 20 cleared; null when it cannot be built. new[].
char* BuildReportInfoPathRequest(uint8_t index, long requester, short& length);

class TransferHost : public NetHost {
 public:
  virtual bool IsServerConnected(int serverType) = 0;
  virtual void OpenSendGate() = 0;
  virtual void ShowProgress(const CString& text) = 0;
  virtual uint8_t NextPacketIndex() = 0;
  virtual void KnownMarkets(CArray<TransferMarket, TransferMarket>& markets) = 0;
  // The file requests, formulas and status requests other modules build; appended.
  virtual void AppendFileRequest(RequestList& req, LengthList& len, const char* file, int flag) = 0;
  virtual void AppendFormulaRequests(RequestList& req, LengthList& len, int loginCode, uint8_t index) = 0;
  virtual void AppendStatusRequests(RequestList& req, LengthList& len) = 0;
  // Sends the requests as one composite and takes them over.
  virtual void SendComposite(uint8_t index, RequestList& req, LengthList& len) = 0;
  // Market 0x1100's date as YYYYMMDD.
  virtual long StampDate() = 0;
  // The records read from the file.
  virtual int ReloadFinance(const CString& path) = 0;
  virtual int ReloadExRights(const CString& path) = 0;
  virtual int ApplyFinanceRecord(const CodeInfo& code, const char* values160) = 0;
  virtual int ApplyExRights(const CodeInfo& code, const float abcd[4], uint32_t date) = 0;
  virtual int UnpackSectorArchive(const CString& archive) = 0;
  virtual void SectorsReloaded() = 0;
  virtual void ReloadBlock(const CString& name) = 0;
  virtual int ImportFormula(const CString& path) = 0;
  virtual void RelayToTrading(const char* buffer, int length) = 0;
  // The queued 0x0101 copy for the code-table worker.
  virtual void QueueCodeTable(DWORD session, const char* data, long length) = 0;

  // The answers that arrive at any time; each gets only what fits in the answer.
  // 0x0D04, after the relay: the user-service request on the answering connection.
  virtual void SendUserServiceRequest(DWORD session) = 0;
  // 0x0C0A: the service table text; parsed, the service page made, the rights told.
  virtual void ApplyServiceTable(const char* text, int length) = 0;
  // The key the host's own service requests carry; answers with another key belong to
  // the information windows. 0 takes every answer.
  virtual uint32_t ServiceAnswerKey() { return 0; }
  // 0x0906: to the automatic information prompt, when there is one.
  virtual void PassToInfoPrompt(const void* answer, long length) = 0;
  // 0x0502: the packet index information answers must carry, and their handling.
  virtual uint8_t CurrentPacketIndex() = 0;
  virtual void OnInfoAnswer(const void* answer, long length) = 0;
  // 0x0A02: whether the status window exists, and its two updates.
  virtual bool HasStatusWindow() = 0;
  virtual void UpdateStatusInstrument(const CodeInfo& code, const char* values24) = 0;
  virtual void UpdateStatusBreadth(const void* answer, long length) = 0;
  // 0x0A08: the floating commentary window takes the answer.
  virtual void ShowFloatingCommentary(const void* answer, long length) = 0;
  // 0x0105: the instrument's record, and the frame's refresh of a changed one.
  virtual StockUserInfo* FindStock(const CodeInfo& code) = 0;
  virtual void RefreshStock(StockUserInfo* stock) = 0;
  virtual void RequestData() = 0;
  // 0x010C: an exclamation message box.
  virtual void ShowMessage(const CString& text, const CString& title) = 0;
  // The requester key information requests carry (the frame); 0 without one.
  virtual long RequesterKey() { return 0; }
};

void StartInitTransfer(TransferHost& host, int showProgress, int loginCode);
int BuildInitRequests(TransferHost& host, uint8_t index, RequestList& req, LengthList& len,
                      int showProgress, int loginCode);
// A complete answer of a file type; no result.
void OnFileAnswer(TransferHost& host, const void* answer, long length, DWORD session);
// Whether a server-given file name is a plain name: no separators, "..", drive letters
// or control characters.
bool IsPlainServerName(const char* name, int width);
// The formula names this transfer asked for; 0x0708 answers are taken only for these.
void RememberAskedFormula(const CString& name);
void ForgetAskedFormulas();
// The stamped steps of the transfer (0x0806 sector archive, 0x0803 ex-rights, 0x0801
// finance) asked and not yet applied; a login to the same site asks these again.
bool IsTransferStepPending(uint16_t type);
void ForgetPendingTransferSteps();
// Writes the content to the file (default "temp.txt" of the setting folder); the path,
// empty on failure.
CString WriteTempAnswer(TransferHost& host, const void* content, long length, const char* name = nullptr);
// The "QORRVAN" buffer {35, L + 8, text}; empty for a bad length.
std::vector<char> BuildTradingRelay(const void* answer, long length);
// The record of a 0x0A02 answer whose code equals the instrument's; nullptr when none.
const char* FindStatusRecord(const CodeInfo& code, const void* answer, long length);

}  // namespace kr::quote::net
