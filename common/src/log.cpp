// The logging front over Logbridge.
#include "Log.h"

#include <cstdarg>
#include <cstdio>

#include "log4c.h"

// Null until init has run; Write drops messages without a category, so logging before init does
// nothing.
void* Log::m_categoryRoot = nullptr;
bool Log::m_bStopped = false;

namespace {

// The finished text goes through "%s": a percent sign in it is written as it stands.
void WriteText(const log4c_category_t* category, int priority, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log4c_category_vlog(category, priority, format, args);
  va_end(args);
}

void Write(const log4c_category_t* category, int priority, const char* format, va_list args) {
  if (Log::m_bStopped || !category || !format) return;
  // Longer messages are cut to 511 characters, as vsnprintf keeps the last byte for the
  // terminator.
  char text[512] = {};
  vsnprintf(text, sizeof text, format, args);
  WriteText(category, priority, "%s", text);
}

const log4c_category_t* Root() { return static_cast<const log4c_category_t*>(Log::m_categoryRoot); }

const log4c_category_t* Named(const char* name) {
  // Tested before the lookup, so log4c is not called any more after stop; Write ignores the null
  // category.
  if (Log::m_bStopped || !name) return nullptr;
  return log4c_category_get(name);
}

}  // namespace

// Once the root category is found, later calls return at once and their property file is ignored.
void Log::init(const char* pszPropFile) {
  if (m_categoryRoot) return;
  log4c_init_prop(pszPropFile);
  m_categoryRoot = log4c_category_get("root");
}

// Only sets the flag that Write and Named test; init does not clear it.
void Log::stop() { m_bStopped = true; }

// Makes two methods per level: info logs to the root category, info2 to the category named by its
// first argument. Each needs its own va_start, so only the work after it is shared, in Write.
#define KR_LOG_LEVEL(name, priority)                             \
  void Log::name(const char* pszFormat, ...) {                   \
    va_list args;                                                \
    va_start(args, pszFormat);                                   \
    Write(Root(), priority, pszFormat, args);                    \
    va_end(args);                                                \
  }                                                              \
  void Log::name##2(const char* pszCategory, const char* pszFormat, ...) { \
    va_list args;                                                \
    va_start(args, pszFormat);                                   \
    Write(Named(pszCategory), priority, pszFormat, args);        \
    va_end(args);                                                \
  }

KR_LOG_LEVEL(trace, LOG4C_PRIORITY_TRACE)
KR_LOG_LEVEL(debug, LOG4C_PRIORITY_DEBUG)
KR_LOG_LEVEL(info, LOG4C_PRIORITY_INFO)
KR_LOG_LEVEL(warn, LOG4C_PRIORITY_WARN)
KR_LOG_LEVEL(error, LOG4C_PRIORITY_ERROR)
KR_LOG_LEVEL(fatal, LOG4C_PRIORITY_FATAL)
