// quote-sim [--settings FILE] [--port N] [--write-day-files FOLDER]: a quote server over a
// generated market, for development, demonstrations and the integration tests.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "market/Calendar.h"
#include "server/AuthListener.h"
#include "server/DayFiles.h"
#include "web/WebSite.h"
#include "server/Server.h"
#include "server/Settings.h"

namespace {

qsim::Server* g_server = nullptr;

void OnSignal(int) {
  if (g_server) g_server->Stop();
}

std::string ProgramFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string p(path, (size_t)n);
  return p.substr(0, p.find_last_of('/'));
}

int Usage() {
  std::cerr << "usage: quote-sim [--settings FILE] [--port N] [--write-day-files FOLDER]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string settingsPath;
  int port = -1;
  std::string dayFolder;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--settings" && i + 1 < argc) {
      settingsPath = argv[++i];
    } else if (a == "--port" && i + 1 < argc) {
      char* end = nullptr;
      const long p = std::strtol(argv[++i], &end, 10);
      if (*end || p < 0 || p > 65535) return Usage();
      port = (int)p;
    } else if (a == "--write-day-files" && i + 1 < argc) {
      dayFolder = argv[++i];
    } else {
      return Usage();
    }
  }
  qsim::Settings settings = qsim::Settings::Defaults();
  std::string error;
  const std::string defaultPath = ProgramFolder() + "/quote-sim.ini";
  if (settingsPath.empty() && access(defaultPath.c_str(), R_OK) == 0) settingsPath = defaultPath;
  if (!settingsPath.empty() && !qsim::LoadSettings(settingsPath, settings, error)) {
    std::cerr << "quote-sim: " << error << "\n";
    return 1;
  }
  if (port >= 0) settings.port = port;
  if (!qsim::IsLoopback(settings.address))
    std::cerr << "quote-sim: warning: serving " << settings.address
              << " beyond this machine; logins carry an unsalted password digest in the clear\n";

  auto log = [](const std::string& line) { std::cerr << "quote-sim: " << line << std::endl; };
  qsim::Market market = settings.clock == qsim::ClockMode::kReal
                            ? qsim::MarketAt(settings, (int64_t)std::time(nullptr))
                            : [&] {
                                int32_t date;
                                int seconds;
                                qsim::ExchangeTime((int64_t)std::time(nullptr), date, seconds);
                                return qsim::Market(settings, date);
                              }();
  // The closed days as bar files, then done: no server runs.
  if (!dayFolder.empty()) {
    const int files = qsim::WriteDayFiles(market, dayFolder, error);
    if (files < 0) {
      std::cerr << "quote-sim: " << error << "\n";
      return 1;
    }
    std::cout << "wrote " << files << " day files into " << dayFolder << std::endl;
    return 0;
  }
  qsim::Server server(settings, market, log);
  if (!server.Listen(error)) {
    std::cerr << "quote-sim: " << error << "\n";
    return 1;
  }
  // The quote service goes on without the login window's check when its port is taken
  // (a second simulator beside the first): only that check is refused then.
  qsim::AuthListener auth(settings.accounts, log);
  const bool authListens = auth.Listen(settings.address, settings.authPort, error);
  if (!authListens) std::cerr << "quote-sim: " << error << "; no authentication served\n";
  // The web site: on the authentication's listener when both have one port, else its own.
  qsim::WebSite site(market, settings.webFolder);
  qsim::ExpertDesk experts(settings.answerSeconds, market.Today(), log);
  site.SetExpertDesk(&experts);
  qsim::AuthListener web({}, log);
  const bool shareAuth = settings.webPort == settings.authPort;
  bool webListens = shareAuth ? authListens : web.Listen(settings.address, settings.webPort, error);
  if (shareAuth && authListens) qsim::ServeWebSite(auth, site, false);
  if (!shareAuth && webListens) qsim::ServeWebSite(web, site, true);
  if (!webListens && !shareAuth) std::cerr << "quote-sim: " << error << "; no web site served\n";
  g_server = &server;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::cout << "listening on " << settings.address << ":" << server.Port() << std::endl;
  if (server.HttpPort() > 0)
    std::cout << "data download on " << settings.address << ":" << server.HttpPort() << std::endl;
  if (authListens) {
    std::cout << "authentication on " << settings.address << ":" << auth.Port() << std::endl;
    auth.Start();
  }
  if (webListens) {
    std::cout << "web site on " << settings.address << ":" << (shareAuth ? auth.Port() : web.Port()) << std::endl;
    if (!shareAuth) web.Start();
  }
  // The reader of standard input may still hold a line when the server stops: it reaches
  // the server only through this, which the server's end empties first.
  struct TickSink {
    std::mutex lock;
    qsim::Server* server = nullptr;
  };
  auto sink = std::make_shared<TickSink>();
  sink->server = &server;
  if (settings.clock == qsim::ClockMode::kManual) {
    // "tick N" lines move the clock; the reader ends with standard input.
    std::thread([sink] {
      std::string line;
      while (std::getline(std::cin, line)) {
        int n = 0;
        if (std::sscanf(line.c_str(), "tick %d", &n) == 1 && n > 0) {
          std::lock_guard<std::mutex> hold(sink->lock);
          if (sink->server) sink->server->PostTicks(n);
        } else if (!line.empty()) {
          std::cerr << "quote-sim: standard input: \"" << line << "\" is not \"tick N\"\n";
        }
      }
    }).detach();
  }
  server.Run();
  {
    std::lock_guard<std::mutex> hold(sink->lock);
    sink->server = nullptr;
  }
  auth.Stop();
  web.Stop();
  g_server = nullptr;
  log("stopped");
  return 0;
}
