// The version order, and the update list the manifest gives against the installed version.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kr_test_support.h"
#include "update/fetch.h"
#include "update/ini_section.h"
#include "update/update_list.h"
#include "update/version.h"

namespace {

using launcher::CompareVersions;

// CompareVersions is held to the sign of its result, and each row runs in both directions, so the
// order has to be antisymmetric as well as right one way round.
TEST(VersionOrder, FieldsCompareAsNumbers) {
  struct Case {
    const char *a, *b;
    int want;
  } cases[] = {
      {"2017.9.30", "2017.10.01", -1},  {"2017.10.01", "2017.9.30", 1},
      {"2017.01.21", "2017.1.21", 0},   {"2017.01.21", "2017.01.22", -1},
      {"2017.02.10", "2017.02.10.1", -1}, {"", "2017.01.01", -1},
      {"", "", 0},                      {"2017.1a", "2017.1b", -1},   // text fields by bytes
      {"2017.10", "2017.9a", -1},        // "10" against "9a": bytes, '1' < '9'
      {"99999999999999999999.1", "99999999999999999998.9", 1},  // wider than any integer
  };
  for (const Case& c : cases) {
    int got = CompareVersions(c.a, c.b);
    // Collapses whatever size the result has to -1, 0 or 1: a result of 7 gives 1 - 0 = 1, one of
    // -3 gives 0 - 1 = -1.
    EXPECT_EQ((got > 0) - (got < 0), c.want) << c.a << " vs " << c.b;
    int back = CompareVersions(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.want) << c.b << " vs " << c.a;
  }
}

TEST(UpdateUrl, TrailingSlashAndNames) {
  // The URL is kept outside the test and nothing here restores it, so it stands at "/" once the
  // test ends. Package names can be appended directly because the stored form ends in one slash,
  // whether or not the caller gave it.
  launcher::set_update_url("http://h/up");
  EXPECT_EQ(launcher::update_url(), "http://h/up/");
  launcher::set_update_url("http://h/up/");
  EXPECT_EQ(launcher::update_url(), "http://h/up/");
  launcher::set_update_url("");
  EXPECT_EQ(launcher::update_url(), "/");

  // The match ignores case and includes the dot, so "exe" is too short for ".exe". An empty suffix
  // counts as no match, unlike the usual prefix and suffix rules.
  EXPECT_TRUE(launcher::ends_with_nocase("2017.06.01.EXE", ".exe"));
  EXPECT_FALSE(launcher::ends_with_nocase("exe", ".exe"));
  EXPECT_FALSE(launcher::ends_with_nocase("a.exe", ""));
}

TEST(CrackUrl, SchemesAndParts) {
  std::string host, path;
  INTERNET_PORT port = 0;
  bool https = false;
  ASSERT_TRUE(launcher::crack_url("https://up.example:8443/a/UpdateLogs.cfg", &host, &port, &path, &https));
  EXPECT_EQ(host, "up.example");
  EXPECT_EQ(port, 8443);
  EXPECT_EQ(path, "/a/UpdateLogs.cfg");
  EXPECT_TRUE(https);
  // The outputs still hold the first URL's values here, so port 80 and https false must be written
  // by this call. The URL names no port; 80 comes from the scheme.
  ASSERT_TRUE(launcher::crack_url("http://h/x.zip", &host, &port, &path, &https));
  EXPECT_EQ(port, 80);
  EXPECT_FALSE(https);
  // Without an http or https scheme the call fails, also for a bare path. What the outputs hold
  // after a failure is left open.
  for (const char* bad : {"", "/UpdateLogs.cfg", "ftp://h/x", "file:///etc/passwd", "no scheme"})
    EXPECT_FALSE(launcher::crack_url(bad, &host, &port, &path, &https)) << bad;
}

std::string WriteManifest(const std::string& text) {
  // Numbers the files within one run, so no case reads the manifest of an earlier one.
  static int n = 0;
  std::string path = kr::test::TestRoot() + "/manifest" + std::to_string(++n) + ".cfg";
  // Binary mode keeps "\n" as a single byte. The unnamed stream closes at the end of the
  // statement, so the file is complete before its path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// One block per version: the key, its numbered notes, then two empty lines. 2017.07.01 has no
// block, because the full installer before it ends the walk.
const char* kLog0502 =
    "2017.05.01\n1.修正分时图\n\n\n"
    "2017.06.01\n1.完整安装包\n\n\n";

TEST(BuildUpdateList, ManifestsAgainstTheLocalVersion) {
  struct Case {
    const char* what;
    const char* manifest;
    const char* local;
    // Package names in the order the plan must give them; the vectors are compared element by
    // element.
    std::vector<std::string> list;
    bool mandatory;
    // Counts the versions taken in, not the packages: the full installer row lists one package but
    // counts 2, for 2017.05.01 and 2017.06.01.
    int count;
    const char* log;  // nullptr: not checked
  } cases[] = {
      {"no manifest at all", "", "", {}, false, 0, ""},
      {"the launcher's own version is not newer",
       "[launch]\nversion=2017.01.21\n[updatelogs]\n2017.02.10=0\n", "", {"2017.02.10"}, false, 1, nullptr},
      {"a newer launcher replaces every package",
       "[launch]\nversion=2017.01.22\n[updatelogs]\n2017.02.10=1\n", "", {"Launcher"}, true, 1,
       "启动程序升级\n版本号：2017.01.22\n\n"},
      {"only keys above the local version",
       "[updatelogs]\n2017.02.10=0\n2017.03.01=0\n2017.04.02=0\n", "2017.03.01", {"2017.04.02"}, false, 1,
       "2017.04.02\n\n\n"},
      {"numeric order across widths",
       "[updatelogs]\n2017.10.01=0\n2017.9.30=0\n", "2017.9.1", {"2017.9.30", "2017.10.01"}, false, 2, nullptr},
      {"a later month is not skipped for its width", "[updatelogs]\n2017.10.01=0\n", "2017.9.30",
       {"2017.10.01"}, false, 1, nullptr},
      {"a full installer ends the walk",
       "[updatelogs]\n2017.05.01=0\n2017.06.01=2\n2017.07.01=1\n[2017.05.01]\n1=修正分时图\n[2017.06.01]\n1=完整安装包\n",
       "", {"2017.06.01.exe"}, true, 2, kLog0502},
      {"one mandatory entry makes the list mandatory",
       "[updatelogs]\n2017.02.10=0\n2017.03.01=1\n", "", {"2017.02.10", "2017.03.01"}, true, 2, nullptr},
      {"types that are no number are optional", "[updatelogs]\n2017.02.10=x\n", "", {"2017.02.10"}, false, 1,
       nullptr},
  };
  // The two [launch] rows bracket the launcher's own version: 2017.01.21 must not be newer than it
  // and 2017.01.22 must be. Raising that version means changing both rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    launcher::UpdatePlan plan = launcher::PlanUpdates(WriteManifest(c.manifest), c.local);
    EXPECT_EQ(plan.list, c.list);
    EXPECT_EQ(plan.mandatory, c.mandatory);
    EXPECT_EQ(plan.count, c.count);
    if (c.log) {
      EXPECT_EQ(plan.log, c.log);
    }
  }
}

// Keys that are no version name another path (the package Packets\<key>.zip, the version
// recorded as installed): each is left out and named in the log, the good ones stay.
TEST(BuildUpdateList, KeysThatAreNoVersionAreSkipped) {
  // The number 9999 sorts above the local 2017.01.01 used below, so a key like "9999.1a" cannot
  // drop out merely for being old; it has to be refused for its form.
  const char* const hostile[] = {
      "9999/../../../x", "9999\\..\\..\\x", "../9999", "9999.", ".9999", "9999..1",
      "9999.1/", "/9999", "9999 .1", "9999.1a", "C:9999", "9999%2f..",
  };
  for (const char* key : hostile) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(launcher::IsVersionKey(key));
    // The type must not matter for a refused key: 1 would otherwise make the list mandatory, and 2
    // would replace it by a full installer.
    for (const char* type : {"0", "1", "2"}) {
      launcher::UpdatePlan plan = launcher::PlanUpdates(
          WriteManifest(std::string("[updatelogs]\n2017.02.10=0\n") + key + "=" + type + "\n"), "2017.01.01");
      EXPECT_EQ(plan.list, std::vector<std::string>{"2017.02.10"}) << "type " << type;
      EXPECT_EQ(plan.count, 1);
      EXPECT_FALSE(plan.fullInstaller);
      // The key is reported exactly as the manifest spells it, including the inner blank of "9999
      // .1".
      EXPECT_EQ(plan.skipped, std::vector<std::string>{key});
      EXPECT_NE(plan.log.find(std::string("已跳过：") + key), std::string::npos);
    }
  }
  for (const char* good : {"2017.02.10", "9", "2017.10.01.1"}) EXPECT_TRUE(launcher::IsVersionKey(good)) << good;
}

TEST(BuildUpdateList, NoteItemsInTheirNumbersOrder) {
  std::string manifest = "[updatelogs]\n2017.02.10=0\n[2017.02.10]\n";
  // Written from 10 down to 1, so file order gives the wrong result, and so does byte order, which
  // puts "10" before "2".
  for (int i = 10; i >= 1; --i) manifest += std::to_string(i) + "=第" + std::to_string(i) + "项\n";
  launcher::UpdatePlan plan = launcher::PlanUpdates(WriteManifest(manifest), "");
  std::string want = "2017.02.10\n";
  for (int i = 1; i <= 10; ++i) want += std::to_string(i) + ".第" + std::to_string(i) + "项\n";
  EXPECT_EQ(plan.log, want + "\n\n");
}

TEST(BuildUpdateList, SectionLinesWithoutEqualsAndRepeats) {
  launcher::IniSection map;
  std::string file = WriteManifest("[s]\nb=1\nplain\na=2\nb=3\n");
  // The return value counts lines, not keys: four lines give 4 while the map ends with three keys.
  // A line without "=" becomes its own value, and the last of two equal keys wins.
  EXPECT_EQ(launcher::read_ini_section(map, "s", file), 4);
  EXPECT_EQ(map["plain"], "plain");
  EXPECT_EQ(map["b"], "3");
  // An empty file name reads nothing but still clears the map, so the entries of the previous read
  // do not linger.
  EXPECT_EQ(launcher::read_ini_section(map, "s", ""), 0);
  EXPECT_TRUE(map.empty());
}

TEST(BuildUpdateList, ShaValuesByFileName) {
  std::string file = WriteManifest("[sha256]\n2017.02.10.zip=ABCDEF\n");
  // The digest comes back in the case the manifest uses; a file name without an entry gives an
  // empty string.
  EXPECT_EQ(launcher::ManifestSha256(file, "2017.02.10.zip"), "ABCDEF");
  EXPECT_EQ(launcher::ManifestSha256(file, "2017.03.01.zip"), "");
}

}  // namespace
