// What the server test's and the speed test's cases share: a communication profile of
// quote servers on the loopback, reading its sections back, and the capture folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommModule.h"
#include "KqConfigBase.h"
#include "KqTools.h"
#include "kr/test/files.h"
#include "kr_test_support.h"

namespace srvtest {

struct Site {
  const char* section;  // "行情-快"
  unsigned port;
};

// The library's module state names the program as its resource module when the library
// was linked rather than loaded: load it by name, as the system services do, and point the
// state at it so its templates are found.
inline void UseLibraryResources() {
  HMODULE lib = LoadLibraryA(CKqTools::ZetGetCurrentExeBasePath() + "Commlink.dll");
  ASSERT_TRUE(lib);
  CommModuleState()->m_hCurrentResourceHandle = lib;
  CommModuleState()->m_hCurrentInstanceHandle = lib;
}

inline CString Profile() { return CommGetApp().GetProfileName(); }

// The profile anew: a note section first (not a server: it must keep its place), the sites
// in the given order, the shared record with the market's default site; the library reads
// it as at start.
inline void WriteProfile(const std::vector<Site>& sites, const char* defaultSite) {
  kr::test::PutFile(Profile(), "[登录设置]\r\n账号=54321\r\n");
  CKqConfigBase cfg;
  for (const Site& s : sites) {
    DqtConnectParam p{};
    strcpy(p.m_szServerName, s.section);
    strcpy(p.m_szServerAddr, "127.0.0.1");
    strcpy(p.m_szUserName, "user");
    p.m_nPort = (WORD)s.port;
    ASSERT_TRUE(cfg.WriteDqtConnectParam(s.section, p, Profile()));
  }
  DqtCommonalityInfo info{};
  strcpy(info.m_szCurServer[0], defaultSite);
  ASSERT_TRUE(cfg.WriteCommonalityInfo(info, Profile()));
  CommGetApp().ReloadSharedInfo();
}

// Section names of the profile in file order.
inline std::vector<std::string> Sections() {
  std::vector<std::string> out;
  const std::string text = kr::test::FileText(Profile());
  size_t pos = 0;
  while ((pos = text.find('[', pos)) != std::string::npos) {
    if (pos == 0 || text[pos - 1] == '\n') out.push_back(text.substr(pos + 1, text.find(']', pos) - pos - 1));
    ++pos;
  }
  return out;
}

inline std::string DefaultSite(int market) {
  DqtCommonalityInfo info{};
  CKqConfigBase cfg;
  EXPECT_GT(cfg.GetCommonalityInfo(info, Profile()), 0);
  return std::string(info.m_szCurServer[market - 1], strnlen(info.m_szCurServer[market - 1], 128));
}

// build/captures/comm, made when missing.
inline std::string CaptureDir() {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(kr::test::SelfExecutable()).parent_path().parent_path() / "captures" / "comm";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir.string();
}

}  // namespace srvtest
