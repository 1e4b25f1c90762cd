// Category logging for both clients. Categories are named; each resolves its priority
// threshold and its appender from a property file (see README.md beside this library):
// a category without its own settings takes them from its nearest dotted ancestor, and
// finally from "root". A line is written when its priority is at least the category's.
#pragma once

#include <cstdarg>

extern "C" {

typedef struct log4c_category log4c_category_t;

enum {
  LOG4C_PRIORITY_TRACE = 5000,
  LOG4C_PRIORITY_DEBUG = 10000,
  LOG4C_PRIORITY_INFO = 20000,
  LOG4C_PRIORITY_WARN = 30000,
  LOG4C_PRIORITY_ERROR = 40000,
  LOG4C_PRIORITY_FATAL = 50000,
};

// Loads the property file, replacing any earlier configuration. 0 on success; -1 when
// the file cannot be read (logging then goes to stderr at "info" and carries on).
// Lines it cannot understand are reported on stderr and skipped.
int log4c_init_prop(const char* path);
// The category of that name, created on first use and valid for the life of the
// process; NULL only for a NULL name.
log4c_category_t* log4c_category_get(const char* name);
void log4c_category_vlog(const log4c_category_t* category, int priority, const char* format, va_list args);
void log4c_category_log(const log4c_category_t* category, int priority, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int log4c_category_is_priority_enabled(const log4c_category_t* category, int priority);
int log4c_category_get_priority(const log4c_category_t* category);
const char* log4c_category_get_name(const log4c_category_t* category);
// Flushes and closes every appender; categories stay valid and write to stderr.
int log4c_fini(void);
}
