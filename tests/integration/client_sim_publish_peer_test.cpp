// The publishing window in the real client against a scripted information server instead of
// the simulator: the peer answers each request from the request itself (its key and head
// echoed), so answers the simulator never gives reach the window over the connection: the
// three text answers fill the lists and ServiceTree.ini, 刷新 sends one composite with a
// request per category, an index answer of 16 + 300 bytes is refused and one of 16 + 512
// lists the user's own item only, and voiding an audited item is refused without a packet.
#include <gtest/gtest.h>

#include <KqBaseMainFrame.h>

#include <cstring>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "QuotePeer.h"
#include "client_sim_fixture.h"
#include "info_index_record.h"
#include "infoservice/items/InfoItemPackets.h"
#include "infoservice/publish/InfoSend.h"
#include "infoservice/publish/publish_res.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include <WriteReadStandardConfig.h>

namespace {

using kr::test::PumpUntil;

uint16_t U16(const std::string& s, size_t at) {
  uint16_t v = 0;
  if (s.size() >= at + 2) std::memcpy(&v, s.data() + at, 2);
  return v;
}

std::string Record(int32_t id, int32_t status, int32_t publisher, const char* title, int32_t time) {
  return kr::test::InfoIndexRecord(id, status, publisher, 10000, title, time);
}

// The information server's side of the window's requests.
class ScriptedInfoServer {
 public:
  // A text request (0x0C0A: 24-byte head, u16 body kind, u32 length, the text): the answer
  // under the request's key, its text at 20.
  static std::string TextAnswer(const std::string& request, const std::string& text) {
    std::string a(20, '\0');
    std::memcpy(&a[0], request.data(), 2);
    std::memcpy(&a[4], request.data() + 4, 4);
    const uint32_t n = (uint32_t)text.size();
    std::memcpy(&a[16], &n, 4);
    return a + text;
  }
  // An index request's 420-byte head back, the data's length at 416, then the data.
  static std::string IndexAnswer(const std::string& member, const std::string& data) {
    std::string a = member.substr(0, 420);
    a.resize(420, '\0');
    const int32_t n = (int32_t)data.size();
    std::memcpy(&a[416], &n, 4);
    return a + data;
  }

  std::vector<std::string> Answer(const std::string& request) {
    const uint16_t type = U16(request, 0);
    if (type == 0x0C0A && request.size() > 30) {
      const std::string text = request.substr(30);
      if (text.rfind("Action=getdepartment", 0) == 0)
        return {TextAnswer(request, "Action=getdepartment\r\nerrorno=1\r\nx\r\ngetdepartment=10000|总部\x02" "10001|上海\r\n")};
      if (text.rfind("Action=getservicedetail", 0) == 0)
        return {TextAnswer(request, "Action=getservicedetail\r\nerrorno=1\r\nx\r\ngetservicedetail=1|普通|301|早间快讯|要闻\x02"
                                    "2|银卡|302|个股研究|研究\r\n")};
      return {};
    }
    if (type == 0x8FFE && request.size() >= 18) {
      std::vector<std::string> out;
      const size_t m = U16(request, 16);
      size_t at = 18 + 2 * m;
      for (size_t i = 0; i < m && at <= request.size(); ++i) {
        const size_t len = U16(request, 18 + 2 * i);
        const std::string member = request.substr(at, len);
        at += len;
        if (U16(member, 0) != 0x0502 || member.size() < 420) continue;  // the client's own start-up asks
        members.push_back(member);
        // The first category's index is cut short of a whole record; the second holds the
        // user's audited item and somebody else's.
        if (members.size() == 1)
          out.push_back(IndexAnswer(member, std::string(16, '\0') + std::string(300, 'x')));
        else
          out.push_back(IndexAnswer(member, std::string(16, '\0') + Record(7, 1, 501, "[个股研究] 审过的", 90000) +
                                                Record(8, 0, 502, "[个股研究] 别人的", 90100)));
      }
      return out;
    }
    return {};
  }

  std::vector<std::string> members;  // the index requests
};

class PublishOnScriptedPeer : public clientsim::ClientFixture<clientsim::QuietWindow> {
 protected:
  PublishOnScriptedPeer() : ClientFixture("PublishOnScriptedPeer", clientsim::kShownPage) {}
  void SetUp() override {
    CKqBaseMainFrame::m_sSrvCheckInfo.DeleteMap();
    ClientFixture::SetUp();
    peer.SetLoginAnswer(kr::commtest::LoginAnswer(false));
    peer.SetResponder([this](const std::string& r) { return server.Answer(r); });
    // The client's server is the peer.
    clientsim::WriteSimSettings(peer.Port(), "127.0.0.1", "editor", "editor-pw");
    kr::UiScript::ClearLog();
  }
  void TearDown() override {
    if (CInfoSend* w = CInfoSend::Instance()) w->DestroyWindow();
    ClientFixture::TearDown();
    CKqBaseMainFrame::m_sSrvCheckInfo.m_nUserAttribute = 0;
  }
  ScriptedInfoServer server;
  kr::commtest::QuotePeer peer;
};

TEST_F(PublishOnScriptedPeer, TheWindowsRequestsAndTheServersOddAnswersOverTheConnection) {
  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return !peer.Logins().empty(); })) << "the client logs in to the peer";
  ASSERT_TRUE(PumpUntil([&] {
    CCommDataManager* m = GetCommDataManager();
    CCommunicationDllConnect* c = m ? m->GetCommByID(COMM_SRV_QUOTES) : nullptr;
    return c && c->IsConnect();
  }));
  // The login's rights as the server check left them: a publisher of department 10000.
  SrvCheckInfoEx& check = CKqBaseMainFrame::m_sSrvCheckInfo;
  check.m_nUserAttribute = 0x40800000;
  check.m_nSender = 501;
  check.m_nSalesDepartment = 10000;

  main->SendMessage(WM_COMMAND, 28694, 0);
  kr::test::PumpPending();
  CInfoSend* w = CInfoSend::Instance();
  ASSERT_NE(w, nullptr);
  auto* categories = static_cast<CComboBox*>(w->GetDlgItem(IDC_SEND_CATEGORY));
  auto* departments = static_cast<CComboBox*>(w->GetDlgItem(IDC_SEND_DEPARTMENT));
  ASSERT_TRUE(PumpUntil([&] { return categories->GetCount() == 2 && departments->GetCount() == 2; }))
      << "the text answers came back through the connection";
  CString entry;
  CWriteReadStandardConfig::ReadConfigString(kCategorySection, "302", entry, CKqFilePath::GetPath(4) + kCategoryFile);
  EXPECT_EQ(entry, "302\\302;302\\%s");

  w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND_REFRESH, BN_CLICKED), (LPARAM)::GetDlgItem(w->m_hWnd, IDC_SEND_REFRESH));
  ASSERT_TRUE(PumpUntil([&] { return w->TitleList().GetItemCount() > 0; }));
  kr::test::PumpPending();
  ASSERT_EQ(server.members.size(), 2u) << "one request per category in one composite";
  for (const char* category : {"301", "302"}) {
    bool named = false;
    for (const std::string& m : server.members) named |= m.find(category) != std::string::npos;
    EXPECT_TRUE(named) << category;
  }
  ASSERT_EQ(w->TitleList().GetItemCount(), 1) << "the cut answer refused, somebody else's item left out";
  EXPECT_NE(std::string((LPCSTR)w->TitleList().GetItemText(0, 0)).find("审过的"), std::string::npos);
  EXPECT_EQ(std::string((LPCSTR)w->TitleList().GetItemText(0, 1)), "已审核");

  w->TitleList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND_VOID, BN_CLICKED), (LPARAM)::GetDlgItem(w->m_hWnd, IDC_SEND_VOID));
  kr::test::PumpPending();
  bool told = false;
  for (const std::string& l : kr::UiScript::LogLines()) told |= l.find("不能修改该资讯!!") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_EQ(std::string((LPCSTR)w->TitleList().GetItemText(0, 3)), "");
  size_t operations = 0;
  for (const std::string& r : peer.Requests()) operations += U16(r, 0) == 0x0C08;
  EXPECT_EQ(operations, 0u) << "no operation sent for an audited item";
}

}  // namespace
