// Connection events at the frame: the failure texts in the progress dialog, the first
// complete answer closing it, and the keep-alive pass.
#include "dispatch_support.h"
#include "kr/test/pump.h"
#include "net/CommDispatchProgress.h"

namespace kr::quote::test {
namespace {

class IdleApp : public CWinApp {
 public:
  IdleApp() : CWinApp("DispatchEvents") {}
  BOOL OnIdle(LONG count) override {
    counts.push_back(count);
    return count < 2;
  }
  std::vector<LONG> counts;
};

TEST(DispatchEvents, FailureTextsAndTheFirstCompleteAnswerCloseTheProgressDialog) {
  const struct {
    const char* reason;
    const char* text;
  } cases[] = {{nullptr, "登陆失败,服务器:请查看网络"}, {"拒绝", "登陆失败,服务器:拒绝"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    CProgressDlg* dlg = CProgressDlg::Open(nullptr, 1);
    ASSERT_EQ(CProgressDlg::Current(), dlg);
    CNI_TextEvent failed{};
    failed.m_nSize = 24;
    failed.m_hHandle = 0x77;  // no connection has it
    failed.m_nEvent = kCommFailed;
    failed.m_pText = k.reason;
    EXPECT_EQ(kr::quote::net::OnHqsrvCommNotify(nullptr, &failed), 0);
    EXPECT_EQ(dlg->GetText(), CString(k.text));
    EXPECT_EQ(dlg->GetPos(), 0.0f);

    // A partial delivery leaves it open; the first complete answer closes it.
    const Bytes p = Answer(0x0201);
    CNI_ReceiveData data{};
    data.m_nSize = 36;
    data.m_hHandle = 0x77;
    data.m_nEvent = kCommData;
    data.m_lKind = 2;
    data.m_nTotal = 32;
    data.m_nReceived = 16;
    data.m_pData = p.b.data();
    kr::quote::net::OnHqsrvCommNotify(nullptr, &data);
    ASSERT_EQ(CProgressDlg::Current(), dlg);
    EXPECT_EQ(dlg->GetPos(), 0.5f);
    data.m_lKind = kCommComplete;
    data.m_nTotal = 16;
    kr::quote::net::OnHqsrvCommNotify(nullptr, &data);
    EXPECT_EQ(CProgressDlg::Current(), nullptr);
    kr::test::PumpPending();
  }
  EXPECT_EQ(kr::quote::net::OnHqsrvCommNotify(nullptr, nullptr), 0);
}

TEST(DispatchEvents, KeepAliveIdlesUntilTheAppSaysStopThenPumpsAWaitingMessage) {
  IdleApp app;
  kr::test::PumpPending();
  kr::quote::net::KeepAliveIdleCount() = 0;
  CNI_General rec{16, 0x77, kCommKeepAlive, 258};
  EXPECT_EQ(kr::quote::net::OnHqsrvCommNotify(nullptr, &rec), 0);
  EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1, 2}));

  ::PostThreadMessage(::GetCurrentThreadId(), WM_NULL, 0, 0);
  EXPECT_EQ(kr::quote::net::OnHqsrvCommNotify(nullptr, &rec), 1);
  EXPECT_EQ(kr::quote::net::KeepAliveIdleCount(), 0);
}

}  // namespace
}  // namespace kr::quote::test
