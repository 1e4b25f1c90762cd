// trade-sim: a local trading server for the trading client.
//   trade-sim [SETTINGS]   settings file, default trade-sim.ini beside the program
// Prints "listening on ADDRESS:PORT http PORT" once both ports are open, then answers the
// console: tick N, kick USER TEXT, notice USER KIND TITLE, sms USER TITLE TEXT, quit.
// SIGTERM ends it too.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <string>

#include "Server.h"
#include "Sim.h"

namespace {
std::string ProgramFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}
}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  const std::string folder = ProgramFolder();
  const std::string file = argc > 1 ? argv[1] : folder + "trade-sim.ini";
  tsim::Settings settings;
  std::string error;
  if (!tsim::Settings::Load(file, settings, error)) {
    fprintf(stderr, "trade-sim: %s\n", error.c_str());
    return 2;
  }
  if (settings.keyFile.empty()) settings.keyFile = folder + "trade-sim.key";
  else if (settings.keyFile[0] != '/') settings.keyFile = folder + settings.keyFile;
  tsim::Sim sim(settings);
  tsim::Server server(sim);
  if (!server.Listen(settings, error)) {
    fprintf(stderr, "trade-sim: %s\n", error.c_str());
    return 1;
  }
  printf("listening on %s:%d http %d\n", settings.address.c_str(), server.Port(), server.HttpPort());
  fflush(stdout);
  server.Run(STDIN_FILENO);
  return 0;
}
