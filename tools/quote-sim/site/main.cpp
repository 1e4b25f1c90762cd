// quote-sim-site: the client's default connection settings for the local simulator.
//   --write FILE [PORT]  writes FILE with the one quote site of the simulator (and its
//                        futures, foreign-exchange, Hong Kong and foreign-market sites) and the demo
//                        account, unless FILE exists (the user's own settings are kept);
//                        PORT for a simulator started on another port than the default;
//                        and, in UIConfig.ini beside it, the simulator's authentication
//                        server and the login window's use, where UIConfig.ini has none;
//                        and the simulator's web site as the information site ("资讯站点"),
//                        and, when they are missing, the simulated Hong Kong market's
//                        "broker.ini" and "hkstatic.dat" in the same folder, and the
//                        simulator's selection conditions "condition.ini" and its
//                        A-share and H-share pairs "HACompare.txt" and, as linked
//                        groups, "UniteAnalyseStock.ini"; and, while the simulator's
//                        site is the only quote site, its HTTP service as the feedback
//                        report's host ([BugReport] Host of UIConfig.ini) where none is set
//   --only-default FILE  exit status 0 when the simulator's site is FILE's only quote site
// The file is written and read by the client's own settings code, so it has the form the
// client reads whatever that form becomes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

#include "HkFiles.h"
#include "KqConfigBase.h"
#include "kr/paths.h"
#include "market/Conditions.h"
#include "market/HkListing.h"

namespace {

const char kSite[] = "行情-本地模拟行情";
constexpr int kQuoteKind = 1;
constexpr int kDefaultPort = 17709;
// The simulator's HTTP service on its default port ([Http] Port).
const char kFeedbackHost[] = "127.0.0.1:5000";
// The simulator also answers the futures (2), information (3), foreign-exchange (4), Hong Kong (5)
// and foreign-market (6) kinds, which the client asks on connections of their own.
const struct {
  int kind;
  const char* name;
} kOtherSites[] = {{2, "期货-本地模拟行情"}, {3, "资讯-本地模拟资讯"}, {4, "外汇-本地模拟行情"},
                   {5, "港股-本地模拟行情"}, {6, "外盘-本地模拟行情"}};

void Copy(char* to, size_t size, const char* from) {
  memset(to, 0, size);
  strncpy(to, from, size - 1);
}

const char kAuthName[] = "本地模拟认证";
const char kInfoSiteSection[] = "资讯站点";
const char kInfoSiteName[] = "本地模拟资讯";
constexpr int kWebPort = 17710;

// The client's settings code on the file being written rather than the program's own.
class SiteFileConfig : public CKqConfigBase {
 public:
  explicit SiteFileConfig(const char* file) { m_strProfileName = file; }
};

// The simulator's web site as the current information site.
bool WriteInfoSite(const char* file) {
  SiteFileConfig config(file);
  CKqConfigBase::ServerInfo site;
  site.m_strName = kInfoSiteName;
  site.m_strAddress.Format("127.0.0.1:%d", kWebPort);
  site.m_nPort = kWebPort;
  return config.WriteServerInfo(kInfoSiteName, &site, 0) && config.WriteCurrentServer(kInfoSiteSection, kInfoSiteName);
}

// The simulator's authentication beside the site: each key only where none is set, so a
// user's own choice (NeedAuth 0, another server) stays.
bool WriteAuthentication(const char* siteFile) {
  std::string ui = siteFile;
  const size_t cut = ui.find_last_of("/\\");
  ui = (cut == std::string::npos ? std::string() : ui.substr(0, cut + 1)) + "UIConfig.ini";
  auto absent = [&](const char* section, const char* key) {
    char buf[8] = "";
    return ::GetPrivateProfileStringA(section, key, "\x01", buf, sizeof buf, ui.c_str()) == 1 && buf[0] == 1;
  };
  bool ok = true;
  if (absent("Auth", "Default")) ok = ::WritePrivateProfileStringA("Auth", "Default", kAuthName, ui.c_str()) && ok;
  if (absent("Auth", kAuthName))
    ok = ::WritePrivateProfileStringA("Auth", kAuthName, "127.0.0.1:17710", ui.c_str()) && ok;
  if (absent("Mode", "NeedAuth")) ok = ::WritePrivateProfileStringA("Mode", "NeedAuth", "1", ui.c_str()) && ok;
  return ok;
}

// The conditions the simulator evaluates, when the folder has no "condition.ini" yet.
bool WriteConditionFile(const std::string& folder) {
  std::string native;
  if (!kr::ResolvePath((folder + "condition.ini").c_str(), &native)) native = folder + "condition.ini";
  if (FILE* f = fopen(native.c_str(), "rb")) {
    fclose(f);
    return true;
  }
  if (kr::WriteFileAtomically(native, qsim::ConditionFile())) return true;
  fprintf(stderr, "quote-sim-site: cannot write %s\n", native.c_str());
  return false;
}

// The simulator's A-share and H-share pairs, when the folder has no "HACompare.txt" yet.
bool WriteAhPairFile(const std::string& folder) {
  std::string native;
  if (!kr::ResolvePath((folder + "HACompare.txt").c_str(), &native)) native = folder + "HACompare.txt";
  if (FILE* f = fopen(native.c_str(), "rb")) {
    fclose(f);
    return true;
  }
  std::string text;
  for (const qsim::hk::AhPair& p : qsim::hk::kAhPairs) text += std::string(p.a) + "," + p.h + "\r\n";
  if (kr::WriteFileAtomically(native, text)) return true;
  fprintf(stderr, "quote-sim-site: cannot write %s\n", native.c_str());
  return false;
}

// The same pairs as the linked analysis's groups (a section each, A and H share), when the
// folder has no "UniteAnalyseStock.ini" yet.
bool WriteUniteGroupFile(const std::string& folder) {
  std::string native;
  if (!kr::ResolvePath((folder + "UniteAnalyseStock.ini").c_str(), &native)) native = folder + "UniteAnalyseStock.ini";
  if (FILE* f = fopen(native.c_str(), "rb")) {
    fclose(f);
    return true;
  }
  std::string text;
  int n = 0;
  for (const qsim::hk::AhPair& p : qsim::hk::kAhPairs)
    text += "[" + std::to_string(n++) + "]\r\nA-Type=4353\r\nA-Code=" + p.a + "\r\nH-Type=" +
            std::to_string(qsim::hk::kStock) + "\r\nH-Code=" + p.h + "\r\n";
  if (kr::WriteFileAtomically(native, text)) return true;
  fprintf(stderr, "quote-sim-site: cannot write %s\n", native.c_str());
  return false;
}

int OnlyDefault(const char* file);

// The feedback report goes to the simulator's HTTP service on its default port, unless the
// user named another host.
bool WriteFeedbackHost(const char* siteFile) {
  if (OnlyDefault(siteFile) != 0) return true;
  std::string ui = siteFile;
  const size_t cut = ui.find_last_of("/\\");
  ui = (cut == std::string::npos ? std::string() : ui.substr(0, cut + 1)) + "UIConfig.ini";
  char buf[8] = "";
  if (::GetPrivateProfileStringA("BugReport", "Host", "\x01", buf, sizeof buf, ui.c_str()) != 1 || buf[0] != 1)
    return true;
  return ::WritePrivateProfileStringA("BugReport", "Host", kFeedbackHost, ui.c_str()) != 0;
}

int Write(const char* file, int port) {
  // The Hong Kong reference files go beside the settings whether or not these are new.
  std::string folder = file;
  const size_t cut = folder.find_last_of("/\\");
  folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
  if (!WriteHkFiles(folder)) return 1;
  if (!WriteConditionFile(folder)) return 1;
  if (!WriteAhPairFile(folder)) return 1;
  if (!WriteUniteGroupFile(folder)) return 1;
  if (FILE* f = fopen(file, "rb")) {
    fclose(f);
    return WriteFeedbackHost(file) ? 0 : 1;
  }
  if (!WriteAuthentication(file)) {
    fprintf(stderr, "quote-sim-site: cannot write UIConfig.ini beside %s\n", file);
    return 1;
  }
  CKqConfigBase config;
  DqtConnectParam site{};
  Copy(site.m_szServerName, sizeof site.m_szServerName, kSite);
  Copy(site.m_szServerAddr, sizeof site.m_szServerAddr, "127.0.0.1");
  Copy(site.m_szUserName, sizeof site.m_szUserName, "demo");
  Copy(site.m_szPassword, sizeof site.m_szPassword, "demo");
  site.m_nPort = port;
  DqtCommonalityInfo info{};
  Copy(info.m_szCurServer[kQuoteKind - 1], sizeof info.m_szCurServer[0], kSite);
  info.m_cMainServer[0] = 1;
  Copy(info.m_szCommonUser, sizeof info.m_szCommonUser, "demo");
  Copy(info.m_szCommonPwd, sizeof info.m_szCommonPwd, "demo");
  info.m_nProxyMoved = 1;
  bool ok = true;
  for (const auto& other : kOtherSites) {
    Copy(info.m_szCurServer[other.kind - 1], sizeof info.m_szCurServer[0], other.name);
    DqtConnectParam p = site;
    Copy(p.m_szServerName, sizeof p.m_szServerName, other.name);
    ok = ok && config.WriteDqtConnectParam(other.name, p, file);
  }
  if (!ok || !config.WriteCommonalityInfo(info, file) || !config.WriteDqtConnectParam(kSite, site, file) ||
      !WriteInfoSite(file)) {
    fprintf(stderr, "quote-sim-site: cannot write %s\n", file);
    return 1;
  }
  return WriteFeedbackHost(file) ? 0 : 1;
}

int OnlyDefault(const char* file) {
  CKqConfigBase config;
  CStringArray sites;
  if (config.GetServerList(sites, kQuoteKind, file) != 1) return 1;
  DqtConnectParam site{};
  if (!config.GetDqtConnectParam(sites[0], site, kQuoteKind, file)) return 1;
  return sites[0] == kSite && strcmp(site.m_szServerAddr, "127.0.0.1") == 0 && site.m_nPort == kDefaultPort ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write") return Write(argv[2], kDefaultPort);
  if (argc == 4 && std::string(argv[1]) == "--write") {
    const int port = atoi(argv[3]);
    if (port < 1 || port > 65535) {
      fprintf(stderr, "quote-sim-site: no port: %s\n", argv[3]);
      return 2;
    }
    return Write(argv[2], port);
  }
  if (argc == 3 && std::string(argv[1]) == "--only-default") return OnlyDefault(argv[2]);
  fprintf(stderr, "usage: quote-sim-site --write FILE [PORT] | --only-default FILE\n");
  return 2;
}
