/*
 * Drives the logger through its C interface and checks what reaches the files or stderr. The usual
 * course is to write a property file under the test root, load it with log4c_init_prop, log, call
 * log4c_fini so that the files are closed, and then read them back. The configuration is shared by
 * the whole process, so each test that needs particular settings loads its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kr_test_support.h"
#include "log4c.h"

namespace fs = std::filesystem;

namespace {
// A file that cannot be opened yields an empty string, so a missing log shows up as a wrong line
// count.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
std::vector<std::string> Lines(const fs::path& p) {
  std::vector<std::string> out;
  std::istringstream in(Slurp(p));
  // The newline at the end of the file adds no empty entry, so the size equals the number of lines
  // written.
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}
fs::path WriteProps(const std::string& name, const std::string& text) {
  fs::path p = fs::path(kr::test::TestRoot()) / name;
  // The temporary stream is destroyed at the end of this statement, so the text is on file before
  // the path is handed to log4c_init_prop.
  std::ofstream(p, std::ios::binary) << text;
  return p;
}
}  // namespace

TEST(Logbridge, CategoriesRouteByPriorityAndAppender) {
  fs::path props = WriteProps("two.prop",
                              "# two categories, two files\n"
                              "appender.quote.type = file\n"
                              "appender.quote.path = logs/quote.log\n"
                              "appender.trade.type = file\n"
                              "appender.trade.path = logs/trade.log\n"
                              "category.root.priority = error\n"
                              "category.root.appender = quote\n"
                              "category.trade.priority = debug\n"
                              "category.trade.appender = trade\n");
  ASSERT_EQ(log4c_init_prop(props.c_str()), 0);
  log4c_category_t* root = log4c_category_get("root");
  log4c_category_t* trade = log4c_category_get("trade");
  log4c_category_t* order = log4c_category_get("trade.order");  // inherits from "trade"
  ASSERT_TRUE(root && trade && order);
  EXPECT_EQ(log4c_category_get_priority(order), LOG4C_PRIORITY_DEBUG);
  EXPECT_TRUE(log4c_category_is_priority_enabled(order, LOG4C_PRIORITY_DEBUG));
  EXPECT_FALSE(log4c_category_is_priority_enabled(order, LOG4C_PRIORITY_TRACE));
  // The same name must give the same pointer, not a second category.
  EXPECT_EQ(log4c_category_get("trade"), trade);

  // Info is 20000 and root's threshold is error, 40000, so this line must not appear.
  log4c_category_log(root, LOG4C_PRIORITY_INFO, "dropped %d", 1);
  log4c_category_log(root, LOG4C_PRIORITY_ERROR, "行情 %s", "断开");
  log4c_category_log(trade, LOG4C_PRIORITY_TRACE, "dropped too");
  log4c_category_log(trade, LOG4C_PRIORITY_DEBUG, "login %d", 7);
  log4c_category_log(order, LOG4C_PRIORITY_WARN, "order %s", "refused");
  // "other" has no settings and no dot, so it resolves straight to root: 50000 passes the 40000
  // threshold and the line goes to quote.log.
  log4c_category_log(log4c_category_get("other"), LOG4C_PRIORITY_FATAL, "to root's file");
  log4c_fini();

  // The paths in the property file are relative, so the logs lie beside it under the test root.
  auto quote = Lines(fs::path(kr::test::TestRoot()) / "logs/quote.log");
  auto tradeLines = Lines(fs::path(kr::test::TestRoot()) / "logs/trade.log");
  ASSERT_EQ(quote.size(), 2u);
  EXPECT_NE(quote[0].find("ERROR root - 行情 断开"), std::string::npos) << quote[0];
  EXPECT_NE(quote[1].find("FATAL other - to root's file"), std::string::npos);
  ASSERT_EQ(tradeLines.size(), 2u);
  EXPECT_NE(tradeLines[0].find("DEBUG trade - login 7"), std::string::npos);
  // Two spaces follow WARN because level names are padded to five characters.
  EXPECT_NE(tradeLines[1].find("WARN  trade.order - order refused"), std::string::npos);
}

// Both threads write through one sink, and each creates its category while the other may be doing
// the same. Lost lines show in the total of 10000, torn ones in the check of each line's end.
TEST(Logbridge, TwoThreadsLoggingAtOnceLoseNoLine) {
  fs::path props = WriteProps("threads.prop",
                              "appender.f.type = file\nappender.f.path = t.log\n"
                              "category.root.priority = trace\ncategory.root.appender = f\n");
  ASSERT_EQ(log4c_init_prop(props.c_str()), 0);
  constexpr int kLines = 5000;
  auto work = [&](const char* who) {
    log4c_category_t* c = log4c_category_get(who);
    for (int i = 0; i < kLines; ++i) log4c_category_log(c, LOG4C_PRIORITY_INFO, "%s line %d end", who, i);
  };
  std::thread a(work, "alpha"), b(work, "beta");
  a.join();
  b.join();
  log4c_fini();
  auto lines = Lines(fs::path(kr::test::TestRoot()) / "t.log");
  ASSERT_EQ(lines.size(), 2u * kLines);
  // A line that is not alpha's counts as beta's, so a damaged name would upset both totals.
  int alpha = 0, beta = 0;
  for (const auto& l : lines) {
    ASSERT_EQ(l.substr(l.size() - 4), " end") << l;  // no torn lines
    (l.find("alpha - alpha line") != std::string::npos ? alpha : beta)++;
  }
  EXPECT_EQ(alpha, kLines);
  EXPECT_EQ(beta, kLines);
}

TEST(Logbridge, RollingFileKeepsItsSizeBound) {
  fs::path props = WriteProps("roll.prop",
                              "appender.r.type = rollingfile\nappender.r.path = roll/r.log\n"
                              "appender.r.maxsize = 2000\nappender.r.maxfiles = 2\n"
                              "category.root.priority = info\ncategory.root.appender = r\n");
  ASSERT_EQ(log4c_init_prop(props.c_str()), 0);
  log4c_category_t* c = log4c_category_get("root");
  // Each line takes 138 bytes: 23 for the time, 14 for level, name and separators, 100 digits and
  // the newline. Fourteen lines make 1932 bytes and a fifteenth would pass 2000, so 200 lines
  // rotate often enough to fill both backups and push older ones out.
  for (int i = 0; i < 200; ++i) log4c_category_log(c, LOG4C_PRIORITY_INFO, "%0100d", i);
  log4c_fini();
  fs::path dir = fs::path(kr::test::TestRoot()) / "roll";
  EXPECT_LE(fs::file_size(dir / "r.log"), 2000u);
  EXPECT_TRUE(fs::exists(dir / "r.1.log"));
  EXPECT_TRUE(fs::exists(dir / "r.2.log"));
  EXPECT_FALSE(fs::exists(dir / "r.3.log"));
}

TEST(Logbridge, UnreadableOrGarbagePropertyFileLogsToStderrAndGoesOn) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(log4c_init_prop((kr::test::TestRoot() + "/missing.prop").c_str()), -1);
  // A null path is reported and gives -1, just like a missing file.
  EXPECT_EQ(log4c_init_prop(nullptr), -1);
  // Nothing is configured now, so the line passes the default info threshold and goes to stderr,
  // converted from GBK to UTF-8.
  log4c_category_log(log4c_category_get("root"), LOG4C_PRIORITY_WARN, "still here 行情");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot read property file"), std::string::npos);
  EXPECT_NE(err.find("WARN  root - still here \xe8\xa1\x8c\xe6\x83\x85"), std::string::npos);  // UTF-8 on a terminal

  // Each piece fails at a different point: no key before '=', no '=' at all, an empty appender
  // name, an unknown priority, an appender that is not defined and an unknown type.
  std::string garbage = "\x01\x02 = =\n[section]\nappender..type=file\ncategory.root.priority = loud\n"
                        "category.root.appender = nowhere\nappender.x.type = pigeon\n";
  // A long run of high bytes checks that trimming copes with values that are negative as signed
  // char.
  garbage += std::string(3000, '\xff') + "\n";
  fs::path bad = WriteProps("bad.prop", garbage);
  testing::internal::CaptureStderr();
  // Returns 0 because the file could be read; lines that make no sense are just reported.
  EXPECT_EQ(log4c_init_prop(bad.c_str()), 0);
  // The rejected priority counts as unset and the unknown appender is dropped, so root falls back
  // to info on stderr.
  log4c_category_log(log4c_category_get("root"), LOG4C_PRIORITY_INFO, "after garbage");
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("unknown priority 'loud'"), std::string::npos);
  EXPECT_NE(err.find("unknown appender 'nowhere'"), std::string::npos);
  EXPECT_NE(err.find("INFO  root - after garbage"), std::string::npos);
  // Clears the shared configuration so that it does not carry over into another test.
  log4c_fini();
}

TEST(Logbridge, NullCategoryOrFormatIsIgnoredAndLongTextIsWhole) {
  EXPECT_EQ(log4c_category_get(nullptr), nullptr);
  log4c_category_log(nullptr, LOG4C_PRIORITY_FATAL, "nothing");
  // No priority is set, so the default of info applies and the line logged below passes.
  fs::path props = WriteProps("long.prop",
                              "appender.f.type = file\nappender.f.path = long.log\n"
                              "category.root.appender = f\n");
  ASSERT_EQ(log4c_init_prop(props.c_str()), 0);
  // With the bar the text is 5001 characters, too long for the 1024-byte stack buffer, so it takes
  // the second formatting pass. The bar at the end shows that nothing was cut off.
  std::string big(5000, 'x');
  log4c_category_log(log4c_category_get("root"), LOG4C_PRIORITY_INFO, "%s|", big.c_str());
  log4c_fini();
  auto lines = Lines(fs::path(kr::test::TestRoot()) / "long.log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(big + "|"), std::string::npos);
}
