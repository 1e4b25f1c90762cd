// Where a request goes: the connection of its server type, the local store, both or
// neither, by flags, connection state, multiple servers and the operator byte.
#include <KqBaseMainFrame.h>
#include <MarketRecords.h>
#include <PublicData.h>

#include <map>
#include <string>
#include <thread>

#include "dispatch_support.h"
#include "frame/KqChildFrame.h"
#include "kr/test/child_test.h"
#include "net/CommSend.h"
#include "settings/pages/DlgRealTimeInfoSetting.h"

namespace kr::quote::test {
namespace {

constexpr DWORD kDiskSession = 0xD15C;

// The library side of one connection: connected or not, and what it was sent.
class RecordingApi : public CApiCommunication {
 public:
  explicit RecordingApi(std::vector<int>* log, int id) : m_log(log), m_id(id) {}
  int ZetIsConnect(DWORD) override { return 1; }
  int ZetDisconnect(DWORD) override { return 1; }
  int ZetSendData(DWORD, const void*, int) override {
    m_log->push_back(m_id);
    return sendResult;
  }
  int sendResult = 1;

 private:
  std::vector<int>* m_log;
  int m_id;
};

class SendRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLocalStore(&store, kDiskSession);
    ResetLocalModeForTest();
    EnableSendData(1);
    saveMulti = CKqBaseMainFrame::m_bUsedMultiSrv;
  }
  void TearDown() override {
    CCommDataManager* manager = GetCommDataManager();
    for (short id : added) {
      CommThreadData* entry = nullptr;
      if (manager->m_mapComm.Lookup(id, entry)) {
        manager->m_mapComm.RemoveKey(id);
        delete entry;
      }
    }
    added.clear();
    // Start-up in an earlier test of this process leaves its connections in the manager:
    // they go back as they were.
    for (const auto& [type, entry] : displaced)
      if (entry) manager->m_mapComm[type] = entry;
    displaced.clear();
    SetLocalStore(nullptr, 0);
    CKqBaseMainFrame::m_bUsedMultiSrv = saveMulti;
    EnableSendData(1);
  }
  // The manager without a connection of that type until the test ends.
  void HideConnection(short type) {
    if (displaced.count(type)) return;
    CommThreadData* entry = nullptr;
    GetCommDataManager()->m_mapComm.Lookup(type, entry);
    GetCommDataManager()->m_mapComm.RemoveKey(type);
    displaced[type] = entry;
  }
  // A connection of that server type; with a session when connected.
  RecordingApi* AddConnection(short type, bool connected) {
    HideConnection(type);
    auto* entry = new CommThreadData;
    entry->m_nID = type;
    entry->m_pConnect = new CCommunicationDllConnect;
    auto* api = new RecordingApi(&sent, type);
    delete entry->m_pConnect->m_pApi;
    entry->m_pConnect->m_pApi = api;
    entry->m_pConnect->m_hConnect = connected ? 0x100u + (DWORD)type : 0;
    GetCommDataManager()->m_mapComm[type] = entry;
    added.push_back(type);
    return api;
  }
  static std::vector<BYTE> Request(uint8_t op) {
    std::vector<BYTE> r(sizeof(AskData), 0);
    auto* ask = reinterpret_cast<AskData*>(r.data());
    ask->m_type = 0x0201;
    ask->m_operator = op;
    return r;
  }

  CWinApp app{"SendRouting"};
  RecordingStore store;
  std::vector<int> sent;
  std::vector<short> added;
  std::map<short, CommThreadData*> displaced;
  int saveMulti = 0;
};

constexpr int kLocalReadSetting = 26209;

// The mode a request carries differs while setting 26209 does not exist. Start-up fills the
// settings (so does any test in this process that starts the application or needs them) and
// nothing takes one out again: the cases without it run again in a process of their own,
// whose settings were never filled.
class SendRoutingWithoutTheSetting : public SendRouting {};

void RunWithoutTheSetting(const std::string& test) {
  kr::test::ChildTest child("SendRoutingWithoutTheSetting.DISABLED_" + test);
  ASSERT_TRUE(child.Started());
  const std::string out = child.Rest();
  EXPECT_EQ(child.Close(), 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST_F(SendRouting, FlagsConnectionsAndServersDecideTheTargets) {
  RunWithoutTheSetting("FlagsConnectionsAndServersDecideTheTargets");
}

TEST_F(SendRoutingWithoutTheSetting, DISABLED_FlagsConnectionsAndServersDecideTheTargets) {
  ASSERT_EQ(GetZetPublicData()->GetSettingProperty(kLocalReadSetting), nullptr);
  struct Case {
    const char* name;
    int flags;
    bool quoteUp, infoUp, multi;
    uint8_t op;
    long type;
    std::vector<int> servers;  // connections that were sent the request
    bool local;
  };
  const std::vector<Case> cases = {
      {"connected: the server only", 0, true, true, false, 0x04, 1, {1}, false},
      {"flag 1: the server and the local store", 1, true, true, false, 0x04, 1, {1}, true},
      {"flag 8: the local store only", 8, true, true, false, 0x04, 1, {}, true},
      {"no connection: the local store", 0, false, false, false, 0x04, 1, {}, true},
      {"operator 0x0C, one server: still the quote connection", 0, true, true, false, 0x0C, 0, {1}, false},
      {"operator 0x0C, several servers: the information connection", 0, true, true, true, 0x0C, 0, {3}, false},
      {"several servers, that one down: the local store", 0, true, false, true, 0x0C, 0, {}, true},
      {"flag 0x400, logged in for the type: the server", 0x400, true, true, true, 0x0C, 0, {3}, false},
      {"flag 0x400|1: both", 0x401, true, true, true, 0x04, 0, {1}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    sent.clear();
    store.seen.clear();
    CKqBaseMainFrame::m_bUsedMultiSrv = k.multi;
    AddConnection(1, k.quoteUp);
    AddConnection(3, k.infoUp);
    std::vector<BYTE> r = Request(k.op);
    CKqChildFrame frame;
    frame.SendData(r.data(), (int)r.size(), k.flags, k.type);
    EXPECT_EQ(sent, k.servers);
    ASSERT_EQ(store.seen.size(), k.local ? 1u : 0u);
    if (k.local) {
      EXPECT_EQ(store.seen[0].type, kLocalStoreRequest);
      EXPECT_EQ(store.seen[0].packetType, 0x0201);
      EXPECT_EQ(store.seen[0].length, r.size());
      EXPECT_EQ(store.sessions[0], kDiskSession);
      // Without setting 26209 the mode stays -1 until a request has no server.
      EXPECT_EQ(store.seen[0].last, k.servers.empty() ? 1 : -1);
    }
  }
}

TEST_F(SendRouting, AFailedSendFallsBackAndLocalModeStaysOneAfterwards) {
  RunWithoutTheSetting("AFailedSendFallsBackAndLocalModeStaysOneAfterwards");
}

TEST_F(SendRoutingWithoutTheSetting, DISABLED_AFailedSendFallsBackAndLocalModeStaysOneAfterwards) {
  ASSERT_EQ(GetZetPublicData()->GetSettingProperty(kLocalReadSetting), nullptr);
  RecordingApi* api = AddConnection(1, true);
  std::vector<BYTE> r = Request(0x04);
  SendCommRequest(r.data(), (int)r.size(), 1, 1);
  ASSERT_EQ(store.seen.size(), 1u);
  EXPECT_EQ(store.seen[0].last, -1);
  api->sendResult = 0;
  SendCommRequest(r.data(), (int)r.size(), 0, 1);
  ASSERT_EQ(store.seen.size(), 2u);
  EXPECT_EQ(store.seen[1].last, -1);  // a server was used, it failed
  SendCommRequest(r.data(), (int)r.size(), 8, 1);
  SendCommRequest(r.data(), (int)r.size(), 1, 1);
  ASSERT_EQ(store.seen.size(), 4u);
  EXPECT_EQ(store.seen[2].last, 1);
  EXPECT_EQ(store.seen[3].last, 1);
  EXPECT_EQ(sent, (std::vector<int>{1, 1, 1}));
}

// As the running program has it: the setting's first character is the mode of every request
// a server took, and a request without a server still makes it 1.
TEST_F(SendRouting, WithTheSettingItsFirstCharacterIsTheModeUnlessNoServerTookTheRequest) {
  CPublicData* data = GetZetPublicData();
  if (!data->GetSettingProperty(kLocalReadSetting)) data->Init();
  ZetSettingProperty* setting = data->GetSettingProperty(kLocalReadSetting);
  ASSERT_NE(setting, nullptr);
  struct Restore {
    ZetSettingProperty* setting;
    CString value;
    ~Restore() { setting->m_strValue = value; }
  } restore{setting, setting->m_strValue};
  AddConnection(1, true);
  std::vector<BYTE> r = Request(0x04);
  const struct {
    const char* value;
    int flags;
    int mode;
  } steps[] = {
      {"0", 1, 0}, {"0", 8, 1}, {"0", 1, 0}, {"1", 1, 1}, {"10", 1, 1}, {"", 1, 0}, {"01", 1, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string("\"") + step.value + "\" flags " + std::to_string(step.flags));
    setting->m_strValue = step.value;
    store.seen.clear();
    SendCommRequest(r.data(), (int)r.size(), step.flags, 1);
    ASSERT_EQ(store.seen.size(), 1u);
    EXPECT_EQ(store.seen[0].last, step.mode);
    EXPECT_EQ(GetLocalMode(), step.mode);
  }
  EXPECT_EQ(sent, (std::vector<int>{1, 1, 1, 1, 1, 1}));
}

TEST_F(SendRouting, NothingLeavesWithTheGateClosedFromAWorkerOrWithoutAServerType) {
  AddConnection(1, true);
  std::vector<BYTE> r = Request(0x04);
  CKqChildFrame frame;
  EnableSendData(0);
  frame.SendData(r.data(), (int)r.size(), 1, 1);
  EnableSendData(1);
  std::thread worker([&] { SendCommRequest(r.data(), (int)r.size(), 1, 1); });
  worker.join();
  // Too short for a head: no server type can be told.
  EXPECT_EQ(SendFrameData(&frame, r.data(), 8, 1, 0), -1);
  EXPECT_EQ(SendFrameData(&frame, r.data(), (int)r.size(), 1, 0), 1);
  EXPECT_EQ(sent, (std::vector<int>{1}));
  EXPECT_EQ(store.seen.size(), 1u);
}

// An answer reaches the windows once, whichever connection brought it: the information
// service's as the quote server's, and one of a session the manager does not know (which it
// hands to both roads) only by the quote road.
class ConnectionAnswers : public SendRouting {};

TEST_F(ConnectionAnswers, EachAnswerOnceWhateverItsConnectionAndNoEventButData) {
  AddConnection(COMM_SRV_QUOTES, true);
  AddConnection(COMM_SRV_INFO, true);
  RecordingWnd listener("listener");
  RegisterNotifyWindow(&listener);
  const Bytes p = Answer(0x0502, 40);
  struct Case {
    DWORD session;
    DWORD event;
    size_t delivered;
  } const cases[] = {
      {0x100u + COMM_SRV_QUOTES, kCommData, 1},
      {0x100u + COMM_SRV_INFO, kCommData, 1},
      {0x5EED, kCommData, 1},
      {0x100u + COMM_SRV_INFO, kCommClosed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    Deliveries().clear();
    CNI_ReceiveData rec{};
    rec.m_nSize = 36;
    rec.m_nEvent = c.event;
    rec.m_hHandle = c.session;
    rec.m_lKind = kCommComplete;
    rec.m_nTotal = rec.m_nReceived = 40;
    rec.m_pData = p.b.data();
    kr::quote::net::CommRequest(nullptr, 0, (LPARAM)&rec);
    EXPECT_EQ(Deliveries().size(), c.delivered);
  }
  UnregisterNotifyWindow(&listener);
}

class ConnectionNames : public SendRouting {};

TEST_F(ConnectionNames, MainServerTypeAndServerNames) {
  DqtCommonalityInfo info{};
  EXPECT_EQ(MainServerTypeOf(info), 0);
  info.m_cMainServer[3] = 4;
  EXPECT_EQ(MainServerTypeOf(info), 4);
  info.m_cMainServer[0] = 1;  // two set: the first, not their sum
  EXPECT_EQ(MainServerTypeOf(info), 1);
  HideConnection(COMM_SRV_INFO);
  EXPECT_EQ(GetServerNameByLogin(0x010B), CString("未知"));
  EXPECT_EQ(GetServerNameByLogin(12345), CString("未知"));
  AddConnection(COMM_SRV_INFO, true);
  CCommunicationDllConnect* conn = GetCommDataManager()->GetCommByID(COMM_SRV_INFO);
  ASSERT_NE(conn, nullptr);
  strcpy(conn->m_sParam.m_szServerName, "资讯-甲");
  EXPECT_EQ(GetServerNameByLogin(0x010B), CString("资讯-甲"));
}

// The commentary page names the site as the communication pages list it, and a connection
// no site was given as no server.
TEST_F(ConnectionNames, TheCommentaryPageNamesTheSiteWithoutItsKindWord) {
  AddConnection(COMM_SRV_QUOTES, true);
  AddConnection(COMM_SRV_FOREIGN, false);
  strcpy(GetCommDataManager()->GetCommByID(COMM_SRV_QUOTES)->m_sParam.m_szServerName, "行情-本地模拟行情");
  EXPECT_EQ(GetServerTypeName(258), CString("本地模拟行情"));
  EXPECT_EQ(GetServerTypeName(266), CString("未知"));
}

}  // namespace
}  // namespace kr::quote::test
