// Lines of every module into the category logging of Logbridge.
#pragma once

class Log {
 public:
  Log() {}
  Log(const Log&) {}
  Log& operator=(const Log&) { return *this; }

  // Configures the logging from the property file; only the first call counts.
  static void init(const char* pszPropFile);
  // Drops every later write, for program shutdown.
  static void stop();

  static void trace(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
  static void debug(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
  static void info(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
  static void warn(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
  static void error(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
  static void fatal(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

  static void trace2(const char* pszCategory, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  static void debug2(const char* pszCategory, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  static void info2(const char* pszCategory, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  static void warn2(const char* pszCategory, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  static void error2(const char* pszCategory, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  static void fatal2(const char* pszCategory, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

  // The "root" category once init ran (a log4c_category_t*), else NULL.
  static void* m_categoryRoot;
  static bool m_bStopped;
};
