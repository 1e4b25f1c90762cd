// What the tests of the real client on the local quote simulator share: the simulator on a
// thread of its own with its log kept, and the client's communication settings naming it.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CommDataManager.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "sim_client.h"

namespace clientsim {

constexpr char kEntry[] = "行情-本地模拟行情";

// The simulator with its log kept, so the test can tell which requests it was asked.
class LoggingSimulator {
 public:
  explicit LoggingSimulator(const qsim::Settings& settings = qsim::testing::TestSettings())
      : m_settings(settings), m_market(m_settings, qsim::testing::kTestDay) {
    m_server = std::make_unique<qsim::Server>(m_settings, m_market, [this](const std::string& line) {
      std::lock_guard<std::mutex> g(m_lock);
      m_lines.push_back(line);
    });
    std::string error;
    m_ok = m_server->Listen(error);
    if (m_ok) m_thread = std::thread([this] { m_server->Run(); });
  }
  ~LoggingSimulator() {
    if (m_ok) {
      m_server->Stop();
      m_thread.join();
    }
  }
  bool ok() const { return m_ok; }
  int port() const { return m_server->Port(); }
  qsim::Server& server() { return *m_server; }
  std::string Dump() {
    std::lock_guard<std::mutex> g(m_lock);
    std::string all;
    for (const std::string& l : m_lines) all += l + "\n";
    return all;
  }
  int Count(const std::string& part) {
    std::lock_guard<std::mutex> g(m_lock);
    return (int)std::count_if(m_lines.begin(), m_lines.end(),
                              [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

 private:
  qsim::Settings m_settings;
  qsim::Market m_market;
  std::unique_ptr<qsim::Server> m_server;
  std::thread m_thread;
  std::mutex m_lock;
  std::vector<std::string> m_lines;
  bool m_ok = false;
};

// The communication settings of a client whose only quote site is the simulator at port.
inline void WriteSimSettings(int port) {
  const CString file = CKqFilePath::GetPath(4) + "Communication.ini";
  ::DeleteFileA(file);
  CKqConfigBase cfg;
  DqtConnectParam p{};
  strcpy(p.m_szServerName, kEntry);
  strcpy(p.m_szServerAddr, "127.0.0.1");
  strcpy(p.m_szUserName, "demo");
  strcpy(p.m_szPassword, "demo");
  p.m_nPort = (WORD)port;
  cfg.WriteDqtConnectParam(kEntry, p, file);
  DqtCommonalityInfo info{};
  strcpy(info.m_szCurServer[0], kEntry);
  info.m_cMainServer[0] = 1;
  strcpy(info.m_szCommonUser, "demo");
  strcpy(info.m_szCommonPwd, "demo");
  cfg.WriteCommonalityInfo(info, file);
  g_DqtCommonalityInfo = DqtCommonalityInfo{};
  cfg.GetCommonalityInfo(g_DqtCommonalityInfo, file);
}

}  // namespace clientsim
