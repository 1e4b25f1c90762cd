/*
 * Holds the process-wide desk host, login state and logging switches that the rest of the client
 * reads through free functions. LogInfo and LogError both go through Log, which applies the
 * switches, formats the line once and hands it to the log4c category, the handler, or both. Each
 * global is its own atomic, so it can be read and set from any thread, but two of them are not
 * changed together as one step. Host, handler and category are plain pointers that are not owned
 * here, so whoever sets one keeps it alive while it is set.
 */
#include "dealboard/core/desk_host.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "dealboard/core/text_codec.h"
#include "log4c.h"

namespace dealboard {
namespace {

// Stands in while no real host is set: texts go to the log, while commands, timers and posted
// functions are dropped. A function given to PostToUi at that time never runs.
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
std::atomic<int> g_logLevel{kLogLevelAll};
std::atomic<bool> g_loggingOff{false};
std::atomic<ILogHandler*> g_logHandler{nullptr};
std::atomic<void*> g_logCategory{nullptr};

// A line passes while the level is not above limit. LogInfo passes 102 and LogError 104, so level
// 103 drops info lines and keeps errors.
void Log(int priority, int limit, const char* format, va_list args) {
  if (g_logLevel.load() > limit || g_loggingOff.load()) return;
  ILogHandler* handler = g_logHandler.load();
  auto* category = static_cast<log4c_category_t*>(g_logCategory.load());
  if (!handler && !category) return;
  // Lines are cut at 511 bytes like every other log line of the client, and never inside
  // a double-byte character.
  char line[512];
  int n = vsnprintf(line, sizeof line, format, args);
  if (n < 0) return;
  line[GbkPrefixLength(line, sizeof line - 1)] = '\0';
  if (category) log4c_category_log(category, priority, "%s", line);
  if (handler) {
    if (priority >= LOG4C_PRIORITY_ERROR) handler->Error(line);
    else handler->Info(line);
  }
}

}  // namespace

IDeskHost& DeskHost() { return *g_host.load(); }
// Null puts the silent host back, so DeskHost always has an object to return.
void SetDeskHost(IDeskHost* host) { g_host.store(host ? host : &g_silent); }

void LogInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Log(LOG4C_PRIORITY_INFO, 102, format, args);
  va_end(args);
}

void LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Log(LOG4C_PRIORITY_ERROR, 104, format, args);
  va_end(args);
}

void SetLogLevel(int level) { g_logLevel.store(level); }
int LogLevel() { return g_logLevel.load(); }
void SetLoggingOff(bool off) { g_loggingOff.store(off); }
bool LoggingOff() { return g_loggingOff.load(); }
void SetLogHandler(ILogHandler* handler) { g_logHandler.store(handler); }
ILogHandler* LogHandler() { return g_logHandler.load(); }
void SetLogCategory(void* category) { g_logCategory.store(category); }
void* LogCategory() { return g_logCategory.load(); }

int LoginState() { return g_loginState.load(); }
void SetLoginState(int state) { g_loginState.store(state); }

}  // namespace dealboard
