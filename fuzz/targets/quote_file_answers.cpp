// The client's readers of quote-server answers outside the session: the file answers of the
// initial transfer and of any time (every type), the code-table packet's plan, the status
// record look-up and the HTTP entry keys of a request. Every read must stay inside the
// bytes given; files go to the run's private program folder.
#include <windows.h>

#include <KqFilePath.h>
#include <MarketRecords.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "net/CodeTable.h"
#include "net/InfoHttp.h"
#include "net/InitTransfer.h"

namespace {

using namespace kr::quote::net;

// A host whose effects go nowhere; what it is handed must lie inside the answer.
class NullHost : public TransferHost {
 public:
  // Both ends of the answer under test. They must be set before the host is handed to a reader,
  // because Inside measures every pointer against them. For an empty answer both are null, and
  // then only a null pointer with length 0 passes.
  const char* begin = nullptr;
  const char* end = nullptr;
  // Aborts unless the n bytes at p lie wholly within the answer. The end itself is allowed: in a
  // 100-byte answer, offset 40 with length 60 passes and length 61 aborts. A negative length is
  // refused first, since c + n would then fall before c and could pass the end test.
  void Inside(const void* p, long n) const {
    const char* c = static_cast<const char*>(p);
    if (n < 0 || c < begin || c + n > end) std::abort();
  }
  void PostFrameCode(int, LPARAM) override {}
  bool FindConnection(DWORD, CString&, int&) override { return false; }
  void SetConnectionServerId(DWORD, uint16_t) override {}
  void SetConnectionLoginFlags(DWORD, uint16_t) override {}
  void SetConnectionCookie(DWORD) override {}
  void WriteProfileInt(LPCSTR, LPCSTR, int) override {}
  // Handing back the caller's own fallback acts like a profile with no entries, so no run depends
  // on stored settings.
  int GetProfileInt(LPCSTR, LPCSTR, int fallback) override { return fallback; }
  int ApplyLoginText(const void*, long, CStringArray&) override { return 0; }
  void ResetDataSource(const CStringArray&) override {}
  void ShowNotice(const CString&) override {}
  void LoginSucceeded(DWORD, const CString&, bool) override {}
  void SetStatusClock(long) override {}
  CString ProgramFolder() override { return CKqFilePath::GetPath(0); }
  CString SettingFolder() override { return CKqFilePath::GetPath(4); }
  bool SelectedServer(BYTE[6], CString&) override { return false; }
  bool UnpackAnswer(const void*, long, CByteArray&) override { return false; }
  void Reconnect(DWORD, const CString&, int) override {}
  bool IsServerConnected(int) override { return false; }
  void OpenSendGate() override {}
  void ShowProgress(const CString&) override {}
  uint8_t NextPacketIndex() override { return 0; }
  void KnownMarkets(CArray<TransferMarket, TransferMarket>&) override {}
  void AppendFileRequest(RequestList&, LengthList&, const char*, int) override {}
  void AppendFormulaRequests(RequestList&, LengthList&, int, uint8_t) override {}
  void AppendStatusRequests(RequestList&, LengthList&) override {}
  void SendComposite(uint8_t, RequestList&, LengthList&) override {}
  // A constant instead of the clock, so the same input takes the same path on any day.
  long StampDate() override { return 20240105; }
  int ReloadFinance(const CString&) override { return 1; }
  int ReloadExRights(const CString&) override { return 1; }
  // No length comes with the values, so the host itself demands that 160 bytes from the pointer
  // are inside the answer.
  int ApplyFinanceRecord(const CodeInfo&, const char* values) override {
    Inside(values, 160);
    return 1;
  }
  int ApplyExRights(const CodeInfo&, const float*, uint32_t) override { return 1; }
  int UnpackSectorArchive(const CString&) override { return 0; }
  void SectorsReloaded() override {}
  void ReloadBlock(const CString&) override {}
  int ImportFormula(const CString&) override { return 0; }
  void RelayToTrading(const char*, int) override {}
  void QueueCodeTable(DWORD, const char* p, long n) override { Inside(p, n); }
  void SendUserServiceRequest(DWORD) override {}
  void ApplyServiceTable(const char* text, int n) override { Inside(text, n); }
  void PassToInfoPrompt(const void* p, long n) override { Inside(p, n); }
  uint8_t CurrentPacketIndex() override { return 0; }
  void OnInfoAnswer(const void* p, long n) override { Inside(p, n); }
  // True, unlike the other yes-or-no replies here, so a reader that asks first is not turned away
  // from the status updates, whose pointers are checked.
  bool HasStatusWindow() override { return true; }
  void UpdateStatusInstrument(const CodeInfo&, const char* values) override { Inside(values, 24); }
  void UpdateStatusBreadth(const void* p, long n) override { Inside(p, n); }
  void ShowFloatingCommentary(const void* p, long n) override { Inside(p, n); }
  // Every code gets the same record, so a look-up never fails. The record belongs to the host,
  // which is made anew for each input, so nothing written to it reaches the next run.
  StockUserInfo* FindStock(const CodeInfo&) override { return &stock; }
  void RefreshStock(StockUserInfo*) override {}
  void RequestData() override {}
  void ShowMessage(const CString&, const CString&) override {}
  StockUserInfo stock;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the reader by its remainder modulo 4 and is not part of the answer: 6,
  // for example, selects the status record look-up.
  const uint8_t mode = data[0];
  ++data, --size;
  // A copy of exactly size bytes on the heap, so a read past the answer is caught.
  std::vector<char> answer(data, data + size);
  // data() of an empty vector need not be null, so null is passed explicitly; the readers then get
  // a null pointer with length 0.
  const char* p = answer.empty() ? nullptr : answer.data();
  switch (mode % 4) {
    case 0: {
      NullHost host;
      host.begin = p;
      host.end = p + size;
      OnFileAnswer(host, p, (long)size, 1);
      break;
    }
    case 1: {
      CodeTablePlan plan;
      PlanCodeTable(p, (long)size, plan);
      // The blocks point into the answer instead of holding copies, so each must begin and end
      // within it; one ending exactly at p + size is accepted.
      for (const CodeTableBlock& b : plan.blocks)
        if (b.data < p || b.data + b.size > p + size) std::abort();
      break;
    }
    case 2: {
      CodeInfo code{};
      code.m_marketType = 0x1101;
      std::memcpy(code.m_code, "600036", 6);
      // Null means no record was found and is a valid result. A found record must have all its 32
      // bytes in the answer, so in one of 100 bytes it may start no later than offset 68.
      const char* rec = FindStatusRecord(code, p, (long)size);
      if (rec != nullptr && (rec < p || rec + 32 > p + size)) std::abort();
      break;
    }
    default: {
      std::vector<InfoEntry> entries;
      // The entries are not examined; this case relies on the exactly sized copy to expose a read
      // past the end.
      BuildInfoEntries(p, (int)size, "http://h/p?c&", entries);
      break;
    }
  }
  return 0;
}
