// The real client on the local quote simulator behind a scripted fault proxy: a garbled
// login answer, a frame head too large, a silent server, a first site that refuses,
// closes or stays silent beside a healthy second, the initial transfer cut after each of
// its answers, every frame twice. Each case runs as a client of its own (a child process
// in a folder of its own, on a manual clock) and must end logged in with the same stored
// files as a clean run. Three starts in one folder store the ex-rights of one.
#include <gtest/gtest.h>

#include <KqFilePath.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CommDataManager.h"
#include "KqBourseInfo.h"
#include "FaultProxy.h"
#include "client_sim_fixture.h"
#include "kr/clock.h"
#include "kr/paths.h"
#include "kr/test/child_test.h"
#include "kr/test/pump.h"
#include "kr/test/refused_port.h"
#include "net/FrameNetHost.h"
#include "net/InitTransfer.h"
#include "net/CommSend.h"

namespace {

namespace fs = std::filesystem;
using kr::commtest::FaultProxy;
using Fault = FaultProxy::Fault;

using QuietWindow = clientsim::QuietWindow;

// What one case puts in front of the client: its sites in order; each site is a fault
// proxy with a script, or a port where nothing listens.
struct Site {
  bool refused = false;
  std::vector<FaultProxy::Step> script;
};
struct Case {
  std::string name;
  std::vector<Site> sites;
};

Case CaseNamed(const std::string& name) {
  auto one = [&](std::vector<FaultProxy::Step> script) { return Case{name, {Site{false, script}}}; };
  if (name == "clean") return one({});
  if (name == "garbled login answer") return one({{Fault::GarbleLogin}});
  if (name == "oversized head") return one({{Fault::OversizedHead}});
  if (name == "silent server") return one({{Fault::Silent}});
  if (name == "every frame twice") return one({{Fault::Duplicate}});
  if (name == "first site refused") return Case{name, {Site{true, {}}, Site{}}};
  if (name == "first site closed") return Case{name, {Site{false, {{Fault::Close}}}, Site{}}};
  if (name == "first site silent") return Case{name, {Site{false, {{Fault::Silent}}}, Site{}}};
  if (name.rfind("cut after ", 0) == 0) return one({{Fault::CutAfter, atoi(name.c_str() + 10)}});
  return Case{};
}

// The stored files a client keeps, by path below the program folder, with their bytes'
// length and a hash; settings and logs (which name the sites and times) are left out.
std::map<std::string, std::string> StoredFiles(const fs::path& home) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(home, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec || !it->is_regular_file()) continue;
    const std::string rel = fs::relative(it->path(), home).string();
    const std::string ext = it->path().extension().string();
    if (ext == ".ini" || ext == ".log" || ext == ".cfg" || ext == ".prop" || rel == "Setting/runlog.dat") continue;
    if (rel.find("log/") != std::string::npos || rel.find("Log/") != std::string::npos) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    files[rel] = std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>()(bytes));
  }
  return files;
}

class ClientBehindFaults : public clientsim::ClientFixture<QuietWindow> {
 protected:
  ClientBehindFaults()
      : ClientFixture("ClientBehindFaults", {.mainStyle = WS_OVERLAPPEDWINDOW,
                                             .mainRect = CRect(0, 0, 800, 600),
                                             .frameRect = CRect(0, 0, 300, 200),
                                             .maximiseFrame = false}) {}
  void SetUp() override {
    kr::SetProcessClock(&clock);
    kr::quote::net::SetTransferStarterForTest(&CountingStarter);
    ClientFixture::SetUp();
    auto& hooks = GetCommAnswerHooks();
    loginAnswer = hooks.onLoginAnswer;
    hooks.onLoginAnswer = [this](CKqChildFrame* f, CNI_ReceiveData* r) -> long {
      ++logins;
      return loginAnswer(f, r);
    };
  }
  void TearDown() override {
    ClientFixture::TearDown();
    kr::quote::net::SetTransferStarterForTest(nullptr);
    kr::SetProcessClock(nullptr);
  }

  // The quote sites in order, the first the current one.
  static void WriteSites(const std::vector<int>& ports) {
    const CString file = CKqFilePath::GetPath(4) + "Communication.ini";
    ::DeleteFileA(file);
    CKqConfigBase cfg;
    static const char* kNames[] = {"行情-甲", "行情-乙", "行情-丙"};
    for (size_t i = 0; i < ports.size(); ++i) {
      DqtConnectParam p{};
      strcpy(p.m_szServerName, kNames[i]);
      strcpy(p.m_szServerAddr, "127.0.0.1");
      strcpy(p.m_szUserName, "demo");
      strcpy(p.m_szPassword, "demo");
      p.m_nPort = (WORD)ports[i];
      cfg.WriteDqtConnectParam(kNames[i], p, file);
    }
    DqtCommonalityInfo info{};
    strcpy(info.m_szCurServer[0], kNames[0]);
    info.m_cMainServer[0] = 1;
    strcpy(info.m_szCommonUser, "demo");
    strcpy(info.m_szCommonPwd, "demo");
    cfg.WriteCommonalityInfo(info, file);
    // As at a start: nothing has read the shared record yet.
    g_DqtCommonalityInfo = DqtCommonalityInfo{};
  }

  static int StockCount(short market) {
    CKqBourseInfo* m = CKqBourseInfo::GetMarketByID(market);
    return m ? m->GetStockCount() : 0;
  }
  // The transfer of the last login the server accepted has been started and its stamped
  // steps applied (a sector archive the server holds nothing newer of is not answered: the
  // archive kept counts then).
  bool TransferDone() {
    using namespace kr::quote::net;
    return logins >= 1 && g_transfers >= logins && IsConnectStatus(COMM_SRV_QUOTES) == 1 && StockCount(0x1100) > 0 &&
           StockCount(0x1200) > 0 && !IsTransferStepPending(0x0803) && !IsTransferStepPending(0x0801) &&
           (!IsTransferStepPending(0x0806) || fs::exists(Native(CKqFilePath::GetPath(4) + "sysblock"))) &&
           fs::exists(Native(CKqFilePath::GetPath(4) + "default.PWR"));
  }
  static inline int g_transfers = 0;
  static void CountingStarter(CKqChildFrame* frame, int showProgress, int loginCode) {
    ++g_transfers;
    kr::quote::net::FrameNetHost host(frame, loginCode);
    kr::quote::net::StartInitTransfer(host, showProgress, loginCode);
  }
  // What the wait is still waiting for, for a failure's message.
  std::string Progress() {
    using namespace kr::quote::net;
    char b[256];
    snprintf(b, sizeof b, "transfers %d status %d stocks %d/%d pending %d%d%d ex-rights file %d", g_transfers,
             IsConnectStatus(COMM_SRV_QUOTES),
             StockCount(0x1100), StockCount(0x1200), IsTransferStepPending(0x0806), IsTransferStepPending(0x0803),
             IsTransferStepPending(0x0801), (int)fs::exists(Native(CKqFilePath::GetPath(4) + "default.PWR")));
    return b;
  }
  static std::string Native(const CString& path) {
    std::string n;
    kr::ResolvePath(path, &n);
    return n;
  }

  // Logs in through the manager as the client does (its timers on) and waits for the end
  // of the transfer. The clock moves only while the quote connection has nothing under way,
  // or while its attempt waits on a connection that will never answer (silent(port, n):
  // the n-th connection to that port is such a one, and has been taken), so no answer on
  // its way is ever timed out.
  bool LogInAndWait(const std::function<bool(int port, int attempt)>& silent) {
    CCommDataManager* manager = GetCommDataManager();
    AutoConnectServer(manager, COMM_SRV_QUOTES, 1, 0, NULL, 0);
    manager->SetForceAllAuto(1, -1, 1);
    CCommunicationDllConnect* quotes = manager->GetCommByID(COMM_SRV_QUOTES);
    std::map<int, int> attempts;
    DWORD lastHandle = 0;
    auto idle = [&] {
      const DWORD h = quotes->m_hConnect;
      const int port = quotes->m_sParam.m_nPort;
      if (h && h != lastHandle) {
        lastHandle = h;
        ++attempts[port];
      }
      const int state = h ? quotes->GetConnectStatus(0) : -1;
      if (state == 1 || state == 2) return silent && silent(port, attempts[port]);
      return state != 3;
    };
    for (int ticks = 0; ticks < 400; ++ticks) {
      if (!kr::test::PumpUntil([&] { return TransferDone() || idle(); }, 20000)) return false;
      if (TransferDone()) return true;
      clock.Advance(1000);
      kr::test::PumpPending();
    }
    return false;
  }

  kr::ManualClock clock;
  // Login answers the client took; each starts a transfer.
  std::function<long(CKqChildFrame*, CNI_ReceiveData*)> loginAnswer;
  int logins = 0;
};

// One case, in a process and folder of its own; what it stored goes to standard output.
TEST_F(ClientBehindFaults, DISABLED_OneCase) {
  const char* which = getenv("KR_FAULT_CASE");
  ASSERT_NE(which, nullptr);
  const Case c = CaseNamed(which);
  ASSERT_FALSE(c.sites.empty()) << which;
  std::vector<std::unique_ptr<FaultProxy>> proxies;
  std::vector<std::unique_ptr<kr::test::RefusedPort>> refused;
  std::vector<int> ports;
  std::map<int, std::pair<FaultProxy*, const Site*>> byPort;
  for (const Site& s : c.sites) {
    if (s.refused) {
      refused.push_back(std::make_unique<kr::test::RefusedPort>());
      ports.push_back(refused.back()->Port());
      continue;
    }
    proxies.push_back(std::make_unique<FaultProxy>((uint16_t)sim.port()));
    proxies.back()->Script(s.script);
    ports.push_back(proxies.back()->Port());
    byPort[ports.back()] = {proxies.back().get(), &s};
  }
  WriteSites(ports);
  auto silent = [&](int port, int attempt) {
    auto it = byPort.find(port);
    if (it == byPort.end() || attempt < 1 || attempt > (int)it->second.second->script.size()) return false;
    return it->second.second->script[attempt - 1].fault == Fault::Silent && it->second.first->Accepted() >= attempt;
  };
  ASSERT_TRUE(LogInAndWait(silent)) << Progress() << "\n" << sim.Dump();
  printf("frames %d\n", proxies.front()->FramesAfterLogin());
  printf("logins %d\n", sim.Count("login of demo accepted"));
  for (const auto& [path, digest] : StoredFiles(kr::test::ProgramFolder())) printf("file %s %s\n", path.c_str(), digest.c_str());
  printf("done\n");
  fflush(stdout);
}

// Three starts of the client in one folder, each logging in once.
TEST_F(ClientBehindFaults, DISABLED_OneStart) {
  FaultProxy proxy((uint16_t)sim.port());
  WriteSites({proxy.Port()});
  ASSERT_TRUE(LogInAndWait(nullptr)) << Progress() << "\n" << sim.Dump();
  // The events, whatever order the instruments are written in: code, then date and values.
  std::ifstream in(Native(CKqFilePath::GetPath(4) + "default.PWR"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> events;
  for (size_t at = 12; at + 4 <= bytes.size() && bytes.compare(at, 4, "\xFF\xFF\xFF\xFF") != 0;) {
    const std::string code = bytes.substr(at + 2, 6);
    for (at += 16; at + 4 <= bytes.size() && bytes.compare(at, 4, "\xFF\xFF\xFF\xFF") != 0; at += 20)
      events.push_back(code + bytes.substr(at, 20));
    at += 4;
  }
  std::sort(events.begin(), events.end());
  std::string all;
  for (const std::string& e : events) all += e;
  printf("exrights %zu %zu\n", events.size(), std::hash<std::string>()(all));
  printf("done\n");
  fflush(stdout);
}

// A private root for a child: its folders made, the environment that points the test
// entry at them.
std::string ChildRoot(const std::string& name) {
  const fs::path root = fs::path(kr::test::TestRoot()) / "children" / name;
  for (const char* sub : {"home", "config", "data", "run", "tmp"}) fs::create_directories(root / sub);
  const std::string r = root.string();
  return "KR_TEST_ROOT='" + r + "' KR_HOME='" + r + "/home' XDG_CONFIG_HOME='" + r + "/config' XDG_DATA_HOME='" + r +
         "/data' XDG_RUNTIME_DIR='" + r + "/run' TMPDIR='" + r + "/tmp'";
}

struct Outcome {
  bool done = false;
  int frames = 0;
  int logins = 0;
  std::map<std::string, std::string> files;
  std::string exrights;
  std::string text;
};

Outcome RunChild(const std::string& test, const std::string& env) {
  kr::test::ChildTest child("ClientBehindFaults." + test, env);
  Outcome o;
  if (!child.Started()) return o;
  std::istringstream lines(child.Rest());
  child.Close();
  std::string line;
  while (std::getline(lines, line)) {
    o.text += line + "\n";
    std::istringstream w(line);
    std::string word;
    w >> word;
    if (word == "frames") w >> o.frames;
    if (word == "logins") w >> o.logins;
    if (word == "done") o.done = true;
    if (word == "exrights") o.exrights = line.substr(9);
    if (word == "file") {
      std::string path, digest;
      w >> path >> digest;
      o.files[path] = digest;
    }
  }
  return o;
}

std::string Caseless(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

TEST(ClientFaults, EveryFaultEndsLoggedInWithTheFilesOfACleanRun) {
  const Outcome clean = RunChild("DISABLED_OneCase", ChildRoot("clean") + " KR_FAULT_CASE='clean'");
  ASSERT_TRUE(clean.done) << clean.text;
  EXPECT_EQ(clean.logins, 1);
  ASSERT_GT(clean.frames, 0);
  // The transfer's stored files are among them.
  for (const char* stored : {"default.PWR", "sysblock", "block.def", ".int"}) {
    bool found = false;
    for (const auto& f : clean.files) found = found || f.first.find(stored) != std::string::npos;
    EXPECT_TRUE(found) << stored << "\n" << clean.text;
  }
  std::vector<std::string> cases = {"garbled login answer", "oversized head",     "silent server",
                                    "first site refused",   "first site closed",  "first site silent",
                                    "every frame twice"};
  for (int n = 0; n < clean.frames; ++n) cases.push_back("cut after " + std::to_string(n));
  for (const std::string& name : cases) {
    SCOPED_TRACE(name);
    const Outcome o = RunChild("DISABLED_OneCase", ChildRoot(Caseless(name)) + " KR_FAULT_CASE='" + name + "'");
    EXPECT_TRUE(o.done) << o.text;
    if (o.done) { EXPECT_EQ(o.files, clean.files) << o.text; }
  }
}

TEST(ClientFaults, ThreeStartsStoreTheExRightsOfOne) {
  const std::string env = ChildRoot("starts");
  std::vector<std::string> exrights;
  for (int start = 0; start < 3; ++start) {
    const Outcome o = RunChild("DISABLED_OneStart", env);
    ASSERT_TRUE(o.done) << o.text;
    exrights.push_back(o.exrights);
  }
  EXPECT_EQ(exrights[1], exrights[0]);
  EXPECT_EQ(exrights[2], exrights[0]);
}

}  // namespace
