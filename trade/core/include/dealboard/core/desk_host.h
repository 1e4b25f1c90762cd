// What the trading core needs from the desk application around it: logging, the status
// and balloon texts, the main window's timers and command posting, and a way back to the
// user-interface thread. The desk application installs its implementation once at start-up;
// until then a silent default stands in (texts are logged, timers and posts go nowhere).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dealboard {

class IDeskHost {
 public:
  virtual ~IDeskHost() = default;
  // The login-state pane of the status bar.
  virtual void ShowStatusText(const std::string& text) = 0;
  // A balloon of the notification-area icon. May be called from the sender thread.
  virtual void ShowTrayBalloonText(const std::string& text) = 0;
  // A command posted to the main window (2124: the login command). Any thread.
  virtual void PostCommand(unsigned commandId) = 0;
  // Timers of the main window that end in TcpClient::TcpTimerProc (ids 1 and 2).
  virtual void SetTimer(unsigned timerId, unsigned elapseMs) = 0;
  virtual void KillTimer(unsigned timerId) = 0;
  // Runs fn later on the user-interface thread. Any thread.
  virtual void PostToUi(std::function<void()> fn) = 0;
  // The client key of every login request.
  virtual std::string BuildClientKey() { return std::string(); }
  // The symbol link to the market-data client.
  virtual void SendSymbolLink(const std::string& code) { (void)code; }
};

// The installed host (never null). Not owned.
IDeskHost& DeskHost();
void SetDeskHost(IDeskHost* host);

// Log lines of the trading client (GBK text, cut at 511 bytes on a character boundary),
// safe from any thread. Info lines are written while the level is at most 102, errors
// while it is at most 104; nothing once logging is off. A line goes to the logging
// library's category and to the log handler, each once it is set: before the log window
// exists lines go nowhere.
void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The log window's side of the log: one operation per level, each given a finished text.
class ILogHandler {
 public:
  virtual ~ILogHandler() = default;
  virtual void Trace(const char* text) = 0;
  virtual void Info(const char* text) = 0;
  virtual void Warn(const char* text) = 0;
  virtual void Error(const char* text) = 0;
  virtual void Fatal(const char* text) = 0;
};
inline constexpr int kLogLevelAll = 100;
void SetLogLevel(int level);
int LogLevel();
// Set when the user has confirmed the exit; never cleared in a run.
void SetLoggingOff(bool off);
bool LoggingOff();
// Not owned; null: none. The category is the logging library's (log4c_category_t*).
void SetLogHandler(ILogHandler* handler);
ILogHandler* LogHandler();
void SetLogCategory(void* category);
void* LogCategory();

// Process-wide login state: 0 not logged in, 1 connecting or login sent, 2 logged in.
enum : int { kLoggedOut = 0, kLoggingIn = 1, kLoggedIn = 2 };
int LoginState();
void SetLoginState(int state);

// The main window's login and logout command.
inline constexpr unsigned kLoginCommand = 2124;

}  // namespace dealboard
