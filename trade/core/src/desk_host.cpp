#include "dealboard/core/desk_host.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "log4c.h"

namespace dealboard {
namespace {

class SilentHost final : public IDeskHost {
 public:
  void ShowStatusText(const std::string& text) override { LogInfo("status: %s", text.c_str()); }
  void ShowTrayBalloonText(const std::string& text) override { LogInfo("balloon: %s", text.c_str()); }
  void PostCommand(unsigned) override {}
  void SetTimer(unsigned, unsigned) override {}
  void KillTimer(unsigned) override {}
  void PostToUi(std::function<void()>) override {}
};

SilentHost g_silent;
std::atomic<IDeskHost*> g_host{&g_silent};
std::atomic<int> g_loginState{kLoggedOut};

void Log(int priority, const char* format, va_list args) {
  static log4c_category_t* category = log4c_category_get("Dealboard");
  if (!log4c_category_is_priority_enabled(category, priority)) return;
  // Lines are cut at 512 bytes like every other log line of the client.
  char line[512];
  vsnprintf(line, sizeof line, format, args);
  log4c_category_log(category, priority, "%s", line);
}

}  // namespace

IDeskHost& DeskHost() { return *g_host.load(); }
void SetDeskHost(IDeskHost* host) { g_host.store(host ? host : &g_silent); }

void LogInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Log(LOG4C_PRIORITY_INFO, format, args);
  va_end(args);
}

void LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Log(LOG4C_PRIORITY_ERROR, format, args);
  va_end(args);
}

int LoginState() { return g_loginState.load(); }
void SetLoginState(int state) { g_loginState.store(state); }

}  // namespace dealboard
