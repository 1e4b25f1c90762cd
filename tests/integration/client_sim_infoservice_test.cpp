// The information service on the simulator through the real client: the greeting after
// the login, the user's service query on the answering connection and the service list it
// brings; a window's four text actions answered under its own key; the simulator's frame
// heads accepted by the client's checks (both programs rotate the same way).
#include <gtest/gtest.h>

#include <KqBaseMainFrame.h>

#include <map>
#include <string>

#include "client_sim_fixture.h"
#include "info/InfoService.h"
#include "infoservice/protocol/InfoCheckWord.h"
#include "infoservice/protocol/InfoServicePacket.h"
#include "infoservice/protocol/ServiceRequest.h"
#include "kr/test/pump.h"

namespace {

using kr::test::PumpUntil;

// Keeps the text answers addressed to its own key, by action.
class TextWindow : public clientsim::NotifyWindow {
 public:
  TextWindow() : key(this) {}
  InfoWindowKey key;
  std::map<std::string, std::map<std::string, std::string>> answers;
  int foreign = 0;

 protected:
  void OnAnswer(const CNI_ReceiveData& received) override {
    long n = 0;
    const char* payload = InfoAnswerPayload(&received, key.Get(), n);
    if (payload == nullptr) {
      if (InfoAnswerPayload(&received, key.Get() + 1000, n) != nullptr) ++foreign;
      return;
    }
    CMapStringToString values;
    if (ParseTextAnswer(payload, n, values) < 4) return;
    CString action;
    values.Lookup("ACTION", action);
    auto& kept = answers[(LPCSTR)action];
    POSITION pos = values.GetStartPosition();
    while (pos) {
      CString k, v;
      values.GetNextAssoc(pos, k, v);
      kept[(LPCSTR)k] = (LPCSTR)v;
    }
  }
};

class InfoServiceOnSimulator : public clientsim::ClientFixture<TextWindow> {
 protected:
  InfoServiceOnSimulator() : ClientFixture("InfoServiceOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    CKqBaseMainFrame::m_sSrvCheckInfo.DeleteMap();
    ClientFixture::SetUp();
  }
  // Logged in with the initial transfer done, so that nothing of it is cut off.
  void Connect() {
    LogIn();
    ASSERT_TRUE(PumpUntil([&] { return StockCount(0x1100) > 0; })) << sim.Dump();
  }
};

TEST_F(InfoServiceOnSimulator, GreetingBringsTheServiceListAndTextActionsTheirAnswers) {
  Connect();
  ASSERT_TRUE(PumpUntil([&] { return FindServiceCheckItem("301") != nullptr; })) << sim.Dump();
  EXPECT_EQ(sim.Count("information procedure 20054 answered with status 0"), 1) << sim.Dump();
  const ServiceCheckItem* item = FindServiceCheckItem("301");
  EXPECT_STREQ(item->vc_user_no, "demo");
  EXPECT_EQ(item->l_depart_no, 10000);
  EXPECT_STREQ(item->vc_service_name, "早间快讯");
  // The demo account's grade opens only the first of the three services.
  EXPECT_EQ(FindServiceCheckItem("302"), nullptr);
  // The rights block of the login names the user and the service flag.
  EXPECT_EQ(InfoServiceUserName(), "演示用户");
  EXPECT_EQ(InfoServiceFlag(), 1u);
  EXPECT_EQ(CKqBaseMainFrame::m_sSrvCheckInfo.m_nSalesDepartment, 10000);

  // A window's four text actions come back under its own key.
  const char* actions[] = {"getdepartment", "getoperator", "getservicedetail", "getrankinfo"};
  for (const char* a : actions) SendTextRequest(CString("Action=") + a + "\r\n", watcher.key.Get());
  // And one under a key nobody holds.
  SendTextRequest("Action=getoperator\r\n", watcher.key.Get() + 1000);
  ASSERT_TRUE(PumpUntil([&] { return watcher.answers.size() == 4 && watcher.foreign >= 1; })) << sim.Dump();
  for (const char* a : actions) {
    const auto& kept = watcher.answers[a];
    EXPECT_EQ(kept.at("ERRORNO"), "1") << a;
    CString upper(a);
    upper.MakeUpper();
    ASSERT_TRUE(kept.count((LPCSTR)upper)) << a;
  }
  EXPECT_NE(watcher.answers["getdepartment"]["GETDEPARTMENT"].find("10000|总部"), std::string::npos);
  EXPECT_EQ(sim.Count("information text action"), 5);
}

TEST(InfoServiceFrames, SimulatorsHeadsPassTheClientsChecks) {
  qsim::InfoLedger ledger;
  const std::string table = std::string("2\x01" "1\x01" "a\x01" "b\x01" "x\x01" "y\x01");
  for (int i = 0; i < 2; ++i) {  // the second one carries the "2003" prefix
    const qsim::Bytes payload = qsim::SpAnswerPayload(20056, 5, 0, table, ledger);
    const SpAnswer sp = CheckSpAnswer((const char*)payload.data(), (long)payload.size());
    ASSERT_EQ(sp.kind, SpAnswer::kTable) << i;
    EXPECT_FALSE(sp.lengthWarning);
    EXPECT_EQ(std::string(sp.text, (size_t)sp.textLength), table);
    AnswerFieldMap fields;
    CString error;
    EXPECT_EQ(CheckServiceAnswer(fields, (const char*)payload.data(), (long)payload.size(), error), 0) << error;
    ReleaseAnswerMap(fields);
  }
  EXPECT_EQ(qsim::kInfoLengthRotation, kr::info::kLengthRotation);
  EXPECT_EQ(qsim::kInfoSerialRotation, kr::info::kSerialRotation);
}

}  // namespace
