/*
 * Implements the log4c C interface on top of spdlog sinks. log4c_init_prop parses the property
 * file into local maps, opens the sinks, and then swaps both into one process-wide State under its
 * exclusive lock. A log call holds the shared lock while it resolves the threshold and the sink
 * from the category's dotted name, builds the complete line itself and passes it to the sink.
 * Settings are looked up by name on each call, so a category pointer obtained before a reload
 * follows the new configuration.
 */
#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "kr/clock.h"
#include "kr/gbk.h"
#include "log4c.h"

// Holds no settings, just the key to look them up by. The name does not change after creation, so
// log4c_category_get_name can return its characters without a lock.
struct log4c_category {
  std::string name;
};

namespace {

using SinkPtr = std::shared_ptr<spdlog::sinks::sink>;

// maxSize is in bytes (10485760 is 10 MiB). Both limits matter to the "rollingfile" type alone.
struct AppenderConf {
  std::string type, path;
  size_t maxSize = 10485760;
  size_t maxFiles = 5;
};
// Each field has its own "unset" value, -1 or the empty string, so a category can set one and
// inherit the other.
struct CategoryConf {
  int priority = -1;  // -1: inherit
  std::string appender;
};

// mu guards the three maps: shared for lookups and logging, exclusive for changes. stderrSink is
// set once in S() and not replaced, so MakeSink may read it without the lock.
struct State {
  std::shared_mutex mu;
  // Entries are not erased, and the unique_ptr keeps each address fixed, so pointers handed to
  // callers stay valid.
  std::map<std::string, std::unique_ptr<log4c_category>> categories;
  std::map<std::string, CategoryConf> catConf;
  std::map<std::string, SinkPtr> sinks;  // by appender name
  SinkPtr stderrSink;
};

State& S() {
  static State* s = [] {
    auto* st = new State;  // never destroyed: categories outlive static destructors of callers
    st->stderrSink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    // The line arrives complete with time and level; "%v" keeps spdlog from adding its own prefix.
    st->stderrSink->set_pattern("%v");
    return st;
  }();
  return *s;
}

std::string Trim(std::string s) {
  // The casts below matter for GBK text: where char is signed, its high bytes are negative, and
  // isspace is undefined for such values.
  size_t b = 0, e = s.size();
  while (b < e && isspace((unsigned char)s[b])) ++b;
  while (e > b && isspace((unsigned char)s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

// Takes a level name in any case or a decimal number from 0 to 1000000, and returns -1 for
// anything else. "Warn" gives 30000 and "25000" gives 25000; "12x" gives -1 because strtol stops
// at the x.
int ParsePriority(const std::string& v) {
  static const std::map<std::string, int> names = {
      {"trace", 5000}, {"debug", 10000}, {"info", 20000}, {"notice", 20000}, {"warn", 30000},
      {"warning", 30000}, {"error", 40000}, {"fatal", 50000}, {"crit", 50000}};
  auto it = names.find(Lower(v));
  if (it != names.end()) return it->second;
  char* end = nullptr;
  long n = strtol(v.c_str(), &end, 10);
  if (!v.empty() && end && *end == 0 && n >= 0 && n <= 1000000) return (int)n;
  return -1;
}

// Works by bands, so a custom 25000 prints as INFO. The names are padded to five characters to
// keep the columns aligned.
const char* LevelName(int p) {
  if (p >= 50000) return "FATAL";
  if (p >= 40000) return "ERROR";
  if (p >= 30000) return "WARN ";
  if (p >= 20000) return "INFO ";
  if (p >= 10000) return "DEBUG";
  return "TRACE";
}

spdlog::level::level_enum SpdLevel(int p) {
  if (p >= 50000) return spdlog::level::critical;
  if (p >= 40000) return spdlog::level::err;
  if (p >= 30000) return spdlog::level::warn;
  if (p >= 20000) return spdlog::level::info;
  if (p >= 10000) return spdlog::level::debug;
  return spdlog::level::trace;
}

void Complain(const std::string& what) { fprintf(stderr, "logbridge: %s\n", what.c_str()); }

// Walks "a.b.c" → "a.b" → "a" → "root" to the nearest category that has the setting.
template <class Has>
const CategoryConf* Resolve(const State& st, const std::string& name, Has has) {
  // The result points into st.catConf, so the caller must hold st.mu for as long as it uses it.
  std::string n = name;
  for (;;) {
    auto it = st.catConf.find(n);
    // The predicate picks the setting sought: if "trade.order" sets just an appender, a search for
    // the priority passes over it and goes on to "trade".
    if (it != st.catConf.end() && has(it->second)) return &it->second;
    // Tested after the lookup so that root itself gets its turn. Without this exit the loop would
    // not end, since "root" has no dot and maps to itself.
    if (n == "root") return nullptr;
    size_t dot = n.rfind('.');
    n = dot == std::string::npos ? "root" : n.substr(0, dot);
  }
}

int Threshold(const State& st, const std::string& name) {
  const CategoryConf* c = Resolve(st, name, [](const CategoryConf& c) { return c.priority >= 0; });
  return c ? c->priority : LOG4C_PRIORITY_INFO;
}

// Falls back to stderr both when no ancestor names an appender and when the named one has no sink.
// Needs st.mu held, like Threshold.
SinkPtr SinkFor(const State& st, const std::string& name) {
  const CategoryConf* c = Resolve(st, name, [](const CategoryConf& c) { return !c.appender.empty(); });
  auto it = c ? st.sinks.find(c->appender) : st.sinks.end();
  return it == st.sinks.end() ? st.stderrSink : it->second;
}

// Returns null after reporting the reason. spdlog throws when a file cannot be opened; catching it
// here means that a bad path costs this one appender and not the whole configuration.
SinkPtr MakeSink(const std::string& name, const AppenderConf& a, const std::filesystem::path& base) {
  try {
    std::string type = Lower(a.type);
    // Returns the shared object itself, because log4c_category_vlog compares against it to decide
    // whether to convert the line to UTF-8.
    if (type == "stderr") return S().stderrSink;
    if (type != "file" && type != "rollingfile") {
      Complain("appender " + name + ": unknown type '" + a.type + "'");
      return nullptr;
    }
    if (a.path.empty()) {
      Complain("appender " + name + ": no path");
      return nullptr;
    }
    std::filesystem::path p(a.path);
    // Relative paths count from the property file's directory, not from the working directory.
    if (p.is_relative()) p = base / p;
    SinkPtr sink;
    // The false argument makes the file sink append instead of truncating. A maxsize of 0, which
    // strtoull also yields for text that is not a number, becomes 1.
    if (type == "file")
      sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(p.string(), false);
    else
      sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(p.string(), a.maxSize ? a.maxSize : 1,
                                                                   a.maxFiles);
    sink->set_pattern("%v");
    return sink;
  } catch (const std::exception& e) {
    Complain("appender " + name + ": " + e.what());
    return nullptr;
  }
}

}  // namespace

extern "C" {

// Everything is built in local maps first. If the file cannot be read they stay empty and are
// installed all the same, which gives stderr at the info threshold.
int log4c_init_prop(const char* path) {
  std::map<std::string, AppenderConf> apps;
  std::map<std::string, CategoryConf> cats;
  std::ifstream in(path ? path : "", std::ios::binary);
  bool readable = path && in.good();
  if (!readable) Complain(std::string("cannot read property file '") + (path ? path : "(null)") + "', logging to stderr");
  std::string line;
  int lineNo = 0;
  while (readable && std::getline(in, line)) {
    ++lineNo;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    // The first '=' divides the line, so a value may contain more of them. A line without one
    // leaves key empty and is reported below.
    size_t eq = t.find('=');
    std::string key = eq == std::string::npos ? "" : Trim(t.substr(0, eq));
    std::string value = eq == std::string::npos ? "" : Trim(t.substr(eq + 1));
    // The first and last dots split the key, so names may contain dots:
    // "category.trade.order.priority" gives "category", "trade.order" and "priority". A key with a
    // single dot is refused.
    size_t d1 = key.find('.'), d2 = key.rfind('.');
    if (key.empty() || d1 == std::string::npos || d1 == d2) {
      Complain("line " + std::to_string(lineNo) + ": not a setting");
      continue;
    }
    std::string kind = key.substr(0, d1), name = key.substr(d1 + 1, d2 - d1 - 1), attr = Lower(key.substr(d2 + 1));
    if (kind == "appender") {
      AppenderConf& a = apps[name];
      if (attr == "type")
        a.type = value;
      else if (attr == "path")
        a.path = value;
      else if (attr == "maxsize")
        a.maxSize = strtoull(value.c_str(), nullptr, 10);
      else if (attr == "maxfiles")
        a.maxFiles = strtoull(value.c_str(), nullptr, 10);
      else
        Complain("line " + std::to_string(lineNo) + ": unknown appender setting '" + attr + "'");
    } else if (kind == "category") {
      CategoryConf& c = cats[name];
      if (attr == "priority") {
        // The last line for a setting wins, and an unknown word stores -1, which makes the
        // category inherit again.
        c.priority = ParsePriority(value);
        if (c.priority < 0) Complain("line " + std::to_string(lineNo) + ": unknown priority '" + value + "'");
      } else if (attr == "appender") {
        c.appender = value;
      } else {
        Complain("line " + std::to_string(lineNo) + ": unknown category setting '" + attr + "'");
      }
    } else {
      Complain("line " + std::to_string(lineNo) + ": unknown section '" + kind + "'");
    }
  }
  std::filesystem::path base = path ? std::filesystem::path(path).parent_path() : std::filesystem::path();
  std::map<std::string, SinkPtr> sinks;
  // Files are opened before the lock is taken, so other threads can go on logging meanwhile.
  for (auto& [name, conf] : apps)
    if (auto s = MakeSink(name, conf, base)) sinks[name] = s;
  for (auto& [name, c] : cats)
    if (!c.appender.empty() && !sinks.count(c.appender)) {
      Complain("category " + name + ": unknown appender '" + c.appender + "', using stderr");
      c.appender.clear();
    }
  State& st = S();
  // Waits for log calls in progress; afterwards a call sees the old settings or the new ones, not
  // a mixture.
  std::unique_lock lock(st.mu);
  for (auto& [n, s] : st.sinks) s->flush();
  st.sinks = std::move(sinks);
  st.catConf = std::move(cats);
  return readable ? 0 : -1;
}

log4c_category_t* log4c_category_get(const char* name) {
  if (!name) return nullptr;
  State& st = S();
  {
    // Existing names are served under the shared lock, so repeated lookups do not block one
    // another.
    std::shared_lock lock(st.mu);
    auto it = st.categories.find(name);
    if (it != st.categories.end()) return it->second.get();
  }
  std::unique_lock lock(st.mu);
  // Another thread may have added the name between the two locks. operator[] then finds its entry,
  // and both callers get the same pointer.
  auto& slot = st.categories[name];
  if (!slot) slot.reset(new log4c_category{name});
  return slot.get();
}

int log4c_category_get_priority(const log4c_category_t* category) {
  if (!category) return 0;
  State& st = S();
  std::shared_lock lock(st.mu);
  return Threshold(st, category->name);
}

const char* log4c_category_get_name(const log4c_category_t* category) {
  return category ? category->name.c_str() : nullptr;
}

int log4c_category_is_priority_enabled(const log4c_category_t* category, int priority) {
  // No lock here: log4c_category_get_priority takes it, and a thread must not lock a shared_mutex
  // it already holds.
  return category && priority >= log4c_category_get_priority(category);
}

void log4c_category_vlog(const log4c_category_t* category, int priority, const char* format, va_list args) {
  if (!category || !format) return;
  State& st = S();
  // Held until the line is written, so a reload or log4c_fini cannot swap the sinks midway.
  // Threads logging at the same time are kept apart by the sink's own mutex.
  std::shared_lock lock(st.mu);
  if (priority < Threshold(st, category->name)) return;
  SinkPtr sink = SinkFor(st, category->name);

  char small[1024];
  va_list copy;
  // The first vsnprintf uses up its argument list, so it gets the copy and args stays fresh for a
  // second pass.
  va_copy(copy, args);
  int n = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  std::string text;
  // When formatting fails, the raw format string is logged so the event still leaves a trace.
  if (n < 0) {
    text = format;
  } else if ((size_t)n < sizeof small) {
    text.assign(small, (size_t)n);
  } else {
    // n excludes the terminating zero. A text of 1023 characters fits in the stack buffer; one of
    // 1024 comes here, gets 1025 bytes and is cut back to 1024.
    text.resize((size_t)n + 1);
    vsnprintf(text.data(), text.size(), format, args);
    text.resize((size_t)n);
  }

  int64_t us = kr::ProcessClock().UnixMicros();
  // 1700000000123456 microseconds give 1700000000 seconds here and 123 as the milliseconds in the
  // stamp.
  time_t secs = (time_t)(us / 1000000);
  struct tm tmv {};
  localtime_r(&secs, &tmv);
  char stamp[80];
  snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tmv.tm_year + 1900, tmv.tm_mon + 1,
           tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec, (int)((us / 1000) % 1000));
  std::string line = std::string(stamp) + " " + LevelName(priority) + " " + category->name + " - " + text;
  // Files keep the program's GBK bytes; a terminal reads UTF-8.
  if (sink == st.stderrSink) line = kr::GbkToUtf8(line);
  // log_msg refers to the name and the line without copying them, so both must outlive the sink
  // call.
  spdlog::details::log_msg msg(category->name, SpdLevel(priority), line);
  try {
    sink->log(msg);
    // Flushing after each line means it has left the sink's buffer by the time the call returns.
    sink->flush();
  } catch (const std::exception& e) {
    Complain(e.what());
  }
}

void log4c_category_log(const log4c_category_t* category, int priority, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  log4c_category_vlog(category, priority, format, ap);
  va_end(ap);
}

int log4c_fini(void) {
  State& st = S();
  std::unique_lock lock(st.mu);
  // Clearing the maps drops the sinks and closes their files. Categories are kept, and with
  // catConf empty they log at the info threshold.
  for (auto& [n, s] : st.sinks) s->flush();
  st.sinks.clear();
  st.catConf.clear();
  return 0;
}
}
