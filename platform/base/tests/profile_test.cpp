#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kr/paths.h"
#include "kr/profile_scope.h"
#include "kr/test/kill_loop.h"
#include "kr_test_support.h"
#include "windows.h"

namespace {

std::string Dir() { return kr::test::TestRoot() + "/tmp/"; }

void WriteRaw(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

std::string ReadRaw(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> SplitList(const char* buf) {
  std::vector<std::string> r;
  for (const char* p = buf; *p; p += std::strlen(p) + 1) r.emplace_back(p);
  return r;
}

const char* kFixture =
    "; settings of the quote client\r\n"
    "[Main]\r\n"
    "Name = 行情 \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Mixed=\"a'\r\n"
    "Empty=\r\n"
    "Num=-42abc\r\n"
    "NoEqualsLine\r\n"
    "Name=second\r\n"
    "[行情]\r\n"
    "Key=gbk\r\n"
    "[\x81\x41]\r\n"
    "Trail=upper\r\n";

struct ReadCase {
  const char* section;
  const char* key;
  const char* def;
  DWORD size;
  const char* want;
  DWORD ret;
};

TEST(Profile, ReadsValuesAsWindowsDoes) {
  std::string file = Dir() + "read.ini";
  WriteRaw(file, kFixture);
  const ReadCase cases[] = {
      {"Main", "Name", "d", 64, "行情", 4},             // blanks trimmed, first of two keys wins
      {"main", "NAME", "d", 64, "行情", 4},             // ASCII case ignored
      {"Main", "Quoted", "d", 64, "  spaced  ", 10},    // one pair of quotes stripped
      {"Main", "Single", "d", 64, "x", 1},
      {"Main", "Mixed", "d", 64, "\"a'", 3},            // quotes that do not match stay
      {"Main", "Empty", "d", 64, "", 0},                // an empty value is not the default
      {"Main", "Missing", "def  ", 64, "def", 3},       // default's trailing blanks trimmed
      {"Main", "Missing", nullptr, 64, "", 0},
      {"Absent", "Name", "dflt", 64, "dflt", 4},
      {"Main", "NoEqualsLine", "d", 64, "d", 1},        // a line without '=' is no key
      {"行情", "key", "d", 64, "gbk", 3},
      {"\x81\x61", "Trail", "no", 64, "no", 2},          // trail bytes compare exactly
      {"\x81\x41", "trail", "no", 64, "upper", 5},
      {"Main", "Quoted", "d", 5, "  sp", 4},            // truncated to size-1
      {"Main", "Name", "d", 1, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    char buf[65];
    std::memset(buf, 'Z', sizeof buf);
    DWORD r = GetPrivateProfileString(c.section, c.key, c.def, buf, c.size, file.c_str());
    EXPECT_EQ(r, c.ret);
    EXPECT_STREQ(buf, c.want);
    EXPECT_EQ(buf[c.size], 'Z');  // nothing written past the buffer
  }
}

TEST(Profile, MissingFileGivesDefaultAndFileNotFound) {
  char buf[16];
  SetLastError(0);
  EXPECT_EQ(GetPrivateProfileString("S", "K", "dv", buf, sizeof buf, (Dir() + "none.ini").c_str()), 2u);
  EXPECT_STREQ(buf, "dv");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 7, (Dir() + "none.ini").c_str()), 7u);
  EXPECT_EQ(GetPrivateProfileSectionNames(buf, sizeof buf, (Dir() + "none.ini").c_str()), 0u);
  EXPECT_EQ(buf[0], '\0');
}

TEST(Profile, ListsOfSectionsAndKeysAreDoubleNulAndTruncateWithTwoNuls) {
  std::string file = Dir() + "lists.ini";
  WriteRaw(file, kFixture);
  char buf[128];
  DWORD r = GetPrivateProfileString(nullptr, nullptr, nullptr, buf, sizeof buf, file.c_str());
  EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"Main", "行情", "\x81\x41"}));
  EXPECT_EQ(r, 4u + 1 + 4 + 1 + 2 + 1);
  EXPECT_EQ(buf[r], '\0');

  r = GetPrivateProfileString("MAIN", nullptr, nullptr, buf, sizeof buf, file.c_str());
  EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"Name", "Quoted", "Single", "Mixed", "Empty", "Num", "Name"}));

  std::memset(buf, 'Z', sizeof buf);
  r = GetPrivateProfileString("Main", nullptr, nullptr, buf, 8, file.c_str());
  EXPECT_EQ(r, 6u);
  EXPECT_EQ(std::string(buf, 8), std::string("Name\0Q\0\0", 8));
  EXPECT_EQ(buf[8], 'Z');

  r = GetPrivateProfileSectionNames(buf, 6, file.c_str());
  EXPECT_EQ(r, 4u);
  EXPECT_EQ(std::string(buf, 6), std::string("Main\0\0", 6));

  r = GetPrivateProfileSection("Main", buf, sizeof buf, file.c_str());
  EXPECT_EQ(SplitList(buf)[1], "Quoted=\"  spaced  \"");
  EXPECT_EQ(buf[r], '\0');
}

// Every buffer size, including the one that ends one byte after a name's NUL: the list is
// cut to size-2 and two NULs, and nothing past the buffer is touched.
TEST(Profile, ListsFitAnyBufferSize) {
  std::string file = Dir() + "sizes.ini";
  WriteRaw(file, "[ab]\r\ncd=1\r\nx\r\n; note\r\n\r\nefg=2\r\n[hij]\r\n");
  struct {
    const char* what;
    std::function<DWORD(char*, DWORD)> call;
    std::string full;  // each item with its NUL
  } cases[] = {
      {"section names", [&](char* b, DWORD n) { return GetPrivateProfileSectionNames(b, n, file.c_str()); },
       std::string("ab\0hij\0", 7)},
      {"section", [&](char* b, DWORD n) { return GetPrivateProfileSection("ab", b, n, file.c_str()); },
       std::string("cd=1\0x\0efg=2\0", 13)},
      {"key list",
       [&](char* b, DWORD n) { return GetPrivateProfileString("ab", nullptr, nullptr, b, n, file.c_str()); },
       std::string("cd\0efg\0", 7)},
  };
  for (auto& c : cases) {
    for (DWORD size = 1; size <= c.full.size() + 2; ++size) {
      SCOPED_TRACE(std::string(c.what) + " in " + std::to_string(size) + " bytes");
      std::vector<char> buf(size + 8, 'Z');
      DWORD r = c.call(buf.data(), size);
      std::string want(1, '\0');
      DWORD wantR = 0;
      if (c.full.size() + 1 <= size) {
        want = c.full + '\0';
        wantR = (DWORD)c.full.size();
      } else if (size >= 2) {
        want = c.full.substr(0, size - 2) + std::string(2, '\0');
        wantR = size - 2;
      }
      EXPECT_EQ(r, wantR);
      EXPECT_EQ(std::string(buf.data(), want.size()), want);
      EXPECT_EQ(std::string(buf.data() + size, 8), std::string(8, 'Z'));
    }
  }
}

TEST(Profile, IntegersTakeSignAndLeadingDigits) {
  std::string file = Dir() + "int.ini";
  WriteRaw(file, "[N]\nneg=-42abc\nplus=+7\nword=abc\nempty=\nbig=4294967295\n");
  struct {
    const char* key;
    UINT want;
  } cases[] = {{"neg", (UINT)-42}, {"plus", 7}, {"word", 0}, {"empty", 99}, {"missing", 99}, {"big", 0xFFFFFFFFu}};
  for (auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("N", c.key, 99, file.c_str()), c.want) << c.key;
}

TEST(Profile, WritesKeepOrderCommentsAndLineEnds) {
  std::string file = Dir() + "write.ini";
  WriteRaw(file, "; c1\r\n[A]\r\nx=1\r\n; about A's end\r\n\r\n; about B\r\n[B]\r\ny=2\r\nw=3\r\n");
  const char* f = file.c_str();
  EXPECT_TRUE(WritePrivateProfileString("A", "z", "new", f));     // after the last key of A
  EXPECT_TRUE(WritePrivateProfileString("a", "X", "9", f));       // existing key, its own spelling kept
  EXPECT_TRUE(WritePrivateProfileString("B", "y", nullptr, f));   // null value deletes the key
  EXPECT_TRUE(WritePrivateProfileString("C", "k", "v v", f));     // new section at the end
  EXPECT_TRUE(WritePrivateProfileString("Gone", nullptr, nullptr, f));  // nothing to delete
  EXPECT_EQ(ReadRaw(file),
            "; c1\r\n[A]\r\nx=9\r\nz=new\r\n; about A's end\r\n\r\n; about B\r\n[B]\r\nw=3\r\n\r\n[C]\r\nk=v v\r\n");
  EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, f));  // null key deletes the section
  EXPECT_EQ(ReadRaw(file), "; c1\r\n[B]\r\nw=3\r\n\r\n[C]\r\nk=v v\r\n");
}

TEST(Profile, WriteCreatesFileAndSectionsAndRoundTripsGbk) {
  std::string file = Dir() + "new.ini";
  EXPECT_TRUE(WritePrivateProfileString("版块", "名称", "  自选股 ", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("版块", "数量", "12", file.c_str()));
  char buf[32];
  EXPECT_EQ(GetPrivateProfileString("版块", "名称", "", buf, sizeof buf, file.c_str()), 6u);
  EXPECT_STREQ(buf, "自选股");
  EXPECT_EQ(GetPrivateProfileInt("版块", "数量", 0, file.c_str()), 12u);
  EXPECT_EQ(ReadRaw(file), "[版块]\r\n名称=  自选股 \r\n数量=12\r\n");

  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (Dir() + "no/such/folder/x.ini").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

TEST(Profile, SectionWriteReplacesBodyAndKeepsNeighbours) {
  std::string file = Dir() + "sect.ini";
  WriteRaw(file, "[A]\nold=1\n; gone with the body\n\n[B]\nb=2\n");
  EXPECT_TRUE(WritePrivateProfileSection("a", "k1=v1\0k2=v2\0", file.c_str()));
  EXPECT_EQ(ReadRaw(file), "[A]\nk1=v1\nk2=v2\n\n[B]\nb=2\n");
  EXPECT_TRUE(WritePrivateProfileSection("B", nullptr, file.c_str()));
  EXPECT_EQ(ReadRaw(file), "[A]\nk1=v1\nk2=v2\n\n");
}

TEST(Profile, StructsCarryAChecksum) {
  std::string file = Dir() + "struct.ini";
  const BYTE in[6] = {4, 3, 2, 1, 0xFE, 0xFF};
  BYTE out[6] = {};
  ASSERT_TRUE(WritePrivateProfileStruct("S", "rec", (LPVOID)in, sizeof in, file.c_str()));
  char hex[64];
  GetPrivateProfileString("S", "rec", "", hex, sizeof hex, file.c_str());
  EXPECT_STREQ(hex, "04030201FEFF07");  // bytes, then their sum modulo 256
  ASSERT_TRUE(GetPrivateProfileStruct("S", "rec", out, sizeof out, file.c_str()));
  EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);

  WritePrivateProfileString("S", "bad", "04030201FEFF08", file.c_str());
  EXPECT_FALSE(GetPrivateProfileStruct("S", "bad", out, sizeof out, file.c_str()));
  EXPECT_FALSE(GetPrivateProfileStruct("S", "rec", out, sizeof out - 1, file.c_str()));  // wrong size
}

TEST(Profile, BareNamesAndWinIniLiveInTheConfigFolder) {
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", "bare.ini"));
  EXPECT_EQ(ReadRaw(kr::UserConfigFolder() + "bare.ini"), "[S]\r\nk=v\r\n");
  EXPECT_TRUE(WriteProfileString("Windows", "Device", "pdf"));
  char buf[16];
  EXPECT_EQ(GetProfileString("windows", "device", "", buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "pdf");
  EXPECT_EQ(ReadRaw(kr::UserConfigFolder() + "win.ini"), "[Windows]\r\nDevice=pdf\r\n");
}

bool StopBeforeRename(const std::string&, const std::string&) { return false; }

TEST(Profile, InterruptedSaveLeavesTheOldFileWhole) {
  std::string file = Dir() + "crash.ini";
  const std::string before = "[A]\r\nk=old\r\n; keep me\r\n";
  WriteRaw(file, before);
  kr::SetBeforeRenameHook(&StopBeforeRename);
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "new", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("A", nullptr, nullptr, file.c_str()));
  kr::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(ReadRaw(file), before);
  char buf[16];
  GetPrivateProfileString("A", "k", "", buf, sizeof buf, file.c_str());
  EXPECT_STREQ(buf, "old");
  EXPECT_TRUE(WritePrivateProfileString("A", "k", "new", file.c_str()));
  GetPrivateProfileString("A", "k", "", buf, sizeof buf, file.c_str());
  EXPECT_STREQ(buf, "new");
}

// A section saved in one call, killed at any point: the file holds every key of one round,
// and the next start clears what the killed saves left beside it.
TEST(Profile, KilledSavesLeaveOneWholeRoundAndTheirLeftoversGoAtTheNextStart) {
  const std::string dir = Dir() + "kill/";
  mkdir(Dir().c_str(), 0755);
  mkdir(dir.c_str(), 0755);
  const std::string file = dir + "settings.ini";
  auto section = [](int round) {
    std::string text;
    for (int k = 0; k < 400; ++k) text += "key" + std::to_string(k) + "=" + std::to_string(round) + std::string(200, 'v') + '\0';
    return text + '\0';
  };
  ASSERT_TRUE(WritePrivateProfileSection("S", section(0).c_str(), file.c_str()));
  int mixed = 0;
  for (int kill = 0; kill < 50; ++kill) {
    const int last = kr::test::SaveUntilKilled(
        [&](int round) { WritePrivateProfileSection("S", section(round).c_str(), file.c_str()); }, 1 + 3 * kill);
    ASSERT_GT(last, 0);
    char first[256], end[256];
    GetPrivateProfileString("S", "key0", "", first, sizeof first, file.c_str());
    GetPrivateProfileString("S", "key399", "", end, sizeof end, file.c_str());
    if (std::string(first) != end || atoi(first) < last) ++mixed;
  }
  EXPECT_EQ(mixed, 0);
  kr::RemoveStaleTemporaryFiles(dir);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"settings.ini"});
}

// The leftovers of dead writers go, those of running ones and other files stay; folders
// below are cleared too, a linked folder is not followed.
TEST(Profile, StaleTemporaryFilesAreThoseOfDeadWriters) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(Dir()) / "stale", outside = fs::path(Dir()) / "stale_outside";
  fs::remove_all(dir);
  fs::remove_all(outside);
  fs::create_directories(dir / "Block");
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, dir / "link");
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  int status;
  waitpid(dead, &status, 0);
  const std::string d = std::to_string(dead), me = std::to_string(getpid());
  const struct {
    fs::path path;
    bool stays;
  } cases[] = {
      {dir / (".page.qte.tmp" + d + "_0"), false},
      {dir / (".x.tmp.ini.tmp" + d + "_3"), false},
      {dir / "Block" / (".a.blk.tmp" + d + "_12"), false},
      {dir / (".page.qte.tmp" + me + "_0"), true},  // a save of ours under way
      {dir / ("page.qte.tmp" + d + "_0"), true},    // not a name the atomic write makes
      {dir / (".page.qte.tmp" + d + "_"), true},
      {dir / (".page.qte.tmp" + d), true},
      {dir / (".tmp" + d + "_1"), true},
      {dir / "page.qte", true},
      {outside / (".b.tmp" + d + "_1"), true},  // reached only through the link
  };
  for (const auto& c : cases) WriteRaw(c.path.string(), "x");
  EXPECT_EQ(kr::RemoveStaleTemporaryFiles(dir.string(), false), 2);
  EXPECT_EQ(kr::RemoveStaleTemporaryFiles(dir.string()), 1);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(c.path), c.stays) << c.path;
  fs::remove_all(outside);
  fs::remove_all(dir);
}

// Sets a file's modification time an hour back, so that its parsed copy is kept.
void Age(const std::string& path) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string ReadKey(const std::string& file) {
  char buf[32];
  GetPrivateProfileString("S", "k", "none", buf, sizeof buf, file.c_str());
  return buf;
}

// Every way a file can change under a kept copy: each is seen by the next read.
TEST(Profile, KeptCopyGivesWayToAnyChangeOfTheFile) {
  struct {
    const char* what;
    bool aged;  // the copy of an old file is kept; a young file's is not trusted
    std::function<void(const std::string&)> change;
    const char* want;
  } cases[] = {
      {"rewritten in place, longer", true, [](const std::string& f) { WriteRaw(f, "[S]\nk=two\n"); }, "two"},
      {"rewritten in place, same size and modification time", true,
       [](const std::string& f) {
         struct stat before;
         ASSERT_EQ(stat(f.c_str(), &before), 0);
         WriteRaw(f, "[S]\nk=2\n");
         timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
       },
       "2"},
      {"replaced by another file of the same size and times", true,
       [](const std::string& f) {
         struct stat before;
         ASSERT_EQ(stat(f.c_str(), &before), 0);
         WriteRaw(f + ".new", "[S]\nk=3\n");
         timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, (f + ".new").c_str(), times, 0), 0);
         ASSERT_EQ(std::rename((f + ".new").c_str(), f.c_str()), 0);
       },
       "3"},
      {"removed", true, [](const std::string& f) { std::remove(f.c_str()); }, "none"},
      {"written through the profile functions", true,
       [](const std::string& f) { WritePrivateProfileString("S", "k", "4", f.c_str()); }, "4"},
      {"young, rewritten in place at once with the same size", false,
       [](const std::string& f) { WriteRaw(f, "[S]\nk=5\n"); }, "5"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = Dir() + "kept.ini";
    std::remove(file.c_str());
    WriteRaw(file, "[S]\nk=1\n");
    if (c.aged) Age(file);
    ASSERT_EQ(ReadKey(file), "1");
    ASSERT_EQ(ReadKey(file), "1");  // from the kept copy when there is one
    c.change(file);
    EXPECT_EQ(ReadKey(file), c.want);
  }
}

// Inside a read scope the file's status is taken once: another writer's change waits for the
// scope's end, the thread's own write is read back at once.
TEST(Profile, AReadScopeLooksAtTheFileOnceButSeesItsOwnWrites) {
  std::string file = Dir() + "scoped.ini";
  std::remove(file.c_str());
  WriteRaw(file, "[S]\nk=1\n");
  Age(file);
  {
    kr::ProfileReadScope outer;
    ASSERT_EQ(ReadKey(file), "1");
    WriteRaw(file, "[S]\nk=other\n");
    Age(file);
    {
      kr::ProfileReadScope inner;
      EXPECT_EQ(ReadKey(file), "1") << "a nested scope looked again";
    }
    EXPECT_EQ(ReadKey(file), "1") << "the end of a nested scope ended the outer one";
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "mine", file.c_str()));
    EXPECT_EQ(ReadKey(file), "mine");
    WriteRaw(file, "[S]\nk=later\n");
    Age(file);
  }
  EXPECT_EQ(ReadKey(file), "later");
}

// A writer edits the kept copy of an old file and a fresh parse of a young one alike: the
// change lands with the rest of the file as it was, the kept copy is left as its readers
// knew it until the file changes, and a write that changes nothing leaves the file alone.
TEST(Profile, WritesEditKeptAndFreshCopiesAlike) {
  for (bool aged : {true, false}) {
    SCOPED_TRACE(aged ? "kept copy of an old file" : "young file");
    std::string file = Dir() + "edited.ini";
    std::remove(file.c_str());
    WriteRaw(file, "; note\r\n[S]\r\nk=1\r\nj = 2 \r\n\r\n[T]\r\nx=y\r\n");
    if (aged) Age(file);
    ASSERT_EQ(ReadKey(file), "1");
    struct stat before, after;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    EXPECT_TRUE(WritePrivateProfileString("S", "j", "2", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileSection("T", "x=y\0", file.c_str()));
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "a write that changes nothing wrote the file";
    EXPECT_TRUE(WritePrivateProfileSection("S", "k=3\0z=4\0", file.c_str()));
    EXPECT_EQ(ReadRaw(file), "; note\r\n[S]\r\nk=3\r\nz=4\r\n\r\n[T]\r\nx=y\r\n");
    EXPECT_EQ(ReadKey(file), "3");
    EXPECT_TRUE(WritePrivateProfileString("U", "k", "5", file.c_str()));
    EXPECT_EQ(ReadRaw(file), "; note\r\n[S]\r\nk=3\r\nz=4\r\n\r\n[T]\r\nx=y\r\n\r\n[U]\r\nk=5\r\n");
  }
}

// The index of a kept copy finds what a walk through the lines finds: the first of
// duplicate sections and keys, names without ASCII case.
TEST(Profile, KeptCopyFindsTheFirstOfDuplicates) {
  std::string file = Dir() + "dups.ini";
  WriteRaw(file, "[A]\nk=1\nK=2\n[b]\nk=3\n[a]\nk=4\nz=5\n");
  Age(file);
  for (int pass = 0; pass < 2; ++pass) {
    char buf[16];
    EXPECT_EQ(GetPrivateProfileInt("a", "K", 0, file.c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileInt("B", "k", 0, file.c_str()), 3u);
    EXPECT_EQ(GetPrivateProfileInt("A", "z", 0, file.c_str()), 0u);  // only in the second [a]
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, nullptr, buf, sizeof buf, file.c_str()), 4u);
  }
}

TEST(Profile, GarbageAndTruncatedFilesNeverCrash) {
  std::string file = Dir() + "junk.ini";
  std::string junk = "[unterminated\n=\n[\n]\n\0\0k=\0v\n\xff\xfe[\x81]\n\x81";
  junk += std::string("\r\r\n[S]\nlast=v", 14);  // no final newline
  for (unsigned i = 0; i < 512; ++i) junk += (char)((i * 131u + 7u) & 0xFF);
  WriteRaw(file, junk);
  char buf[64];
  GetPrivateProfileString(nullptr, nullptr, nullptr, buf, sizeof buf, file.c_str());
  GetPrivateProfileString("unterminated", nullptr, nullptr, buf, sizeof buf, file.c_str());
  GetPrivateProfileSection("S", buf, sizeof buf, file.c_str());
  GetPrivateProfileInt("S", "last", 0, file.c_str());
  EXPECT_TRUE(WritePrivateProfileString("S", "added", "1", file.c_str()));
  EXPECT_EQ(GetPrivateProfileInt("S", "added", 0, file.c_str()), 1u);

  WriteRaw(file, "[S]\nlast=v");  // truncated mid-file: the last line still counts
  EXPECT_EQ(GetPrivateProfileString("S", "last", "", buf, sizeof buf, file.c_str()), 1u);
  EXPECT_TRUE(WritePrivateProfileString("S", "more", "2", file.c_str()));
  EXPECT_EQ(ReadRaw(file), "[S]\nlast=v\nmore=2\n");
}

}  // namespace
