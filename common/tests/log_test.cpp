/*
 * Checks the logging front end to end: a properties file is written, Log is configured from it,
 * and the log file is read back as text. Log keeps its state in static members, so an Unconfigured
 * object brackets each case. Logged shuts log4c down before reading, so it belongs after the last
 * message of a case.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Log.h"
#include "kr_test_support.h"
#include "log4c.h"

namespace {

std::string Prop(const char* name, const char* logFile) {
  std::string path = kr::test::TestRoot() + "/" + name;
  std::ofstream(path) << "appender.f.type = file\n"
                      << "appender.f.path = " << logFile << "\n"
                      << "category.root.priority = trace\n"
                      << "category.root.appender = f\n";
  return path;
}

std::string Logged(const char* logFile) {
  log4c_fini();  // flushes the appenders
  // A log file that was never created gives an empty string, which is how the second configuration
  // is shown to be unused.
  std::ifstream in(kr::test::TestRoot() + "/" + logFile);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The front keeps its first configuration, and a stop, for the life of the process: each
// case starts it, and leaves it, as a program that has not configured it yet.
struct Unconfigured {
  Unconfigured() { Reset(); }
  ~Unconfigured() { Reset(); }
  static void Reset() {
    log4c_fini();
    Log::m_categoryRoot = nullptr;
    Log::m_bStopped = false;
  }
};

TEST(Log, WritesOnlyAfterInitAndKeepsTheFirstConfiguration) {
  Unconfigured fresh;
  Log::info("before init");
  Log::init(Prop("one.prop", "one.log").c_str());
  Log::init(Prop("two.prop", "two.log").c_str());
  Log::trace("t %d", 1);
  Log::debug("d");
  Log::info("i");
  Log::warn("w");
  Log::error("e");
  // The argument is itself a format. It must come out as plain "%d", so the finished text can't be
  // formatted a second time.
  Log::fatal("f 100%s", "%d");
  Log::info2("root.child", "named %s", "cat");
  std::string one = Logged("one.log");
  EXPECT_EQ(one.find("before init"), std::string::npos);
  struct Line {
    const char* level;
    const char* text;
  } lines[] = {{"TRACE", " root - t 1\n"}, {"DEBUG", " root - d\n"},      {"INFO", " root - i\n"},
               {"WARN", " root - w\n"},    {"ERROR", " root - e\n"},      {"FATAL", " root - f 100%d\n"},
               {"INFO", " root.child - named cat\n"}};
  for (const Line& l : lines) {
    size_t at = one.find(l.text);
    ASSERT_NE(at, std::string::npos) << l.text;
    // Steps back to the preceding line break so that the level is looked for in the same line. The
    // first line has none and starts at 0.
    size_t start = one.rfind('\n', at);
    std::string head = one.substr(start == std::string::npos ? 0 : start, at - start);
    EXPECT_NE(head.find(l.level), std::string::npos) << l.text;
  }
  EXPECT_EQ(Logged("two.log"), "");
}

TEST(Log, LongLinesAreCutAndStopSilencesEverything) {
  Unconfigured fresh;
  Log::init(Prop("cut.prop", "cut.log").c_str());
  // 600 characters are cut to 511 before the line break; the two searches below fix that limit
  // from both sides.
  Log::info("%s", std::string(600, 'x').c_str());
  Log::stop();
  Log::error("after stop");
  Log::trace2("root", "after stop too");
  std::string text = Logged("cut.log");
  EXPECT_NE(text.find(std::string(511, 'x') + "\n"), std::string::npos);
  EXPECT_EQ(text.find(std::string(512, 'x')), std::string::npos);
  EXPECT_EQ(text.find("after stop"), std::string::npos);
}

}  // namespace
