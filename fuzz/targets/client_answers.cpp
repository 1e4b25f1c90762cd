// The market-data client's handling of a quote server's answers: the login answer (with
// its length, or as the connected event hands it, without), the server's control answers
// and the code-table packet's plan, each through a host that keeps nothing.
#include <vector>

#include "fuzz_support.h"
#include "net/CodeTable.h"
#include "net/CommDispatch.h"
#include "net/FrameNetHost.h"
#include "net/Login.h"

namespace {

using namespace kr::quote::net;

class NullHost : public NetHost {
 public:
  void PostFrameCode(int code, LPARAM lParam) override {
    if (code == kFrameRedirect) delete[] reinterpret_cast<char*>(lParam);
  }
  bool FindConnection(DWORD, CString& name, int& serverType) override {
    name = "fuzz";
    serverType = 1;
    return true;
  }
  void SetConnectionServerId(DWORD, uint16_t) override {}
  void SetConnectionLoginFlags(DWORD, uint16_t) override {}
  void SetConnectionCookie(DWORD) override {}
  void WriteProfileInt(LPCSTR, LPCSTR, int) override {}
  int GetProfileInt(LPCSTR, LPCSTR, int fallback) override { return fallback; }
  int ApplyLoginText(const void*, long, CStringArray&) override { return 1; }
  void ResetDataSource(const CStringArray&) override {}
  void ShowNotice(const CString&) override {}
  void LoginSucceeded(DWORD, const CString&, bool) override {}
  void SetStatusClock(long) override {}
  CString ProgramFolder() override { return "/nonexistent/"; }
  CString SettingFolder() override { return "/nonexistent/"; }
  bool SelectedServer(BYTE bytes[6], CString& entry) override {
    memset(bytes, 0, 6);
    bytes[0] = 1;
    entry = "fuzz";
    return true;
  }
  bool UnpackAnswer(const void* answer, long length, CByteArray& out) override {
    return UnpackWholeAnswer(answer, length, out);
  }
  void Reconnect(DWORD, const CString&, int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0] % 4;
  std::vector<BYTE> body(data + 1, data + size);
  NullHost host;
  switch (mode) {
    case 0:
      OnLoginAnswer(host, body.data(), (long)body.size(), 7, 0x0102);
      break;
    case 1:
      // The connected event: the library hands at least 25 bytes and a zero behind them.
      if (body.size() < 25) return 0;
      body.push_back(0);
      OnLoginAnswer(host, body.data(), DeclaredLoginLength(body.data()), 7, 0x0102);
      break;
    case 2:
      OnServerAnswer(host, body.data(), (long)body.size(), 7);
      break;
    default: {
      CodeTablePlan plan;
      PlanCodeTable(reinterpret_cast<const char*>(body.data()), (long)body.size(), plan);
      break;
    }
  }
  return 0;
}
