// Settings files and a notification sink shared by the communication manager's tests.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kr/test/files.h"
#include "CommDataManager.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "kr/paths.h"

namespace commmgrtest {

using kr::test::Native;
using kr::test::FileText;

inline CString SettingFile() { return CKqFilePath::GetPath(4) + "Communication.ini"; }

struct Server {
  const char* name;
  WORD port;
};

// Server entries of the settings file on 127.0.0.1 and the shared record naming the
// current server of each type, loaded into g_DqtCommonalityInfo as the client does at start.
inline void WriteSettings(const std::vector<Server>& servers, const std::vector<const char*>& current,
                          BYTE autoLogin = 0, BYTE autoSelectQuotes = 0) {
  std::ofstream(Native(SettingFile()), std::ios::trunc);
  CKqConfigBase cfg;
  for (const Server& s : servers) {
    DqtConnectParam p{};
    strcpy(p.m_szServerName, s.name);
    strcpy(p.m_szServerAddr, "127.0.0.1");
    strcpy(p.m_szUserName, "user");
    strcpy(p.m_szPassword, "秘密口令");
    p.m_nPort = s.port;
    cfg.WriteDqtConnectParam(s.name, p, SettingFile());
  }
  DqtCommonalityInfo info{};
  for (size_t i = 0; i < current.size() && i < 6; ++i) strcpy(info.m_szCurServer[i], current[i]);
  info.m_cAutoLogin = autoLogin;
  info.m_cAutoSelect[0] = autoSelectQuotes;
  cfg.WriteCommonalityInfo(info, SettingFile());
  g_DqtCommonalityInfo = DqtCommonalityInfo{};
  ASSERT_GT(cfg.GetCommonalityInfo(g_DqtCommonalityInfo, SettingFile()), 0);
}

// Head of a notification record and the reason of a closed one.
struct Notice {
  DWORD size, handle, event, login, reason;
};

// Logs "H" for each quote-side call and "Z" for each information call, with the records'
// connection handles and events.
struct Sink : CCommDataNotify {
  std::string calls;
  std::vector<Notice> hq, info;
  long result = 7;
  long OnHqsrvCommNotify(UINT, LPARAM l) override {
    calls += "H";
    hq.push_back(Head(l));
    return result;
  }
  long OnZiXunCommNotify(UINT, LPARAM l) override {
    calls += "Z";
    info.push_back(Head(l));
    return result + 1;
  }
  static Notice Head(LPARAM l) {
    Notice n{};
    memcpy(&n, (const void*)l, 16);
    return n;
  }
};

}  // namespace commmgrtest
