/*
 * Checks that file calls with Windows names and rules behave as Windows programs expect on a Unix
 * file system. Each fixture test works in a folder of its own, prepares files with plain streams,
 * acts through the Windows calls and then compares results, last errors and the content left on
 * disk. The subjects run from opening, seeking, sharing and locking to name lookup, wildcards,
 * copying, attributes and file times. Last errors are read directly after the call they belong to,
 * since a later call may replace them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "kr_test_support.h"
#include "windows.h"

namespace {

class FileApi : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so file names can repeat between tests. The
    // closing slash lets P simply append a name.
    dir_ = kr::test::TestRoot() + "/tmp/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    ASSERT_TRUE(CreateDirectory(dir_.c_str(), nullptr));
  }
  std::string P(const std::string& name) const { return dir_ + name; }
  void Put(const std::string& name, const std::string& data) const {
    std::ofstream(P(name), std::ios::binary) << data;
  }
  // A missing file reads as an empty string, so a caller that must tell the two apart has to check
  // for existence first.
  std::string Get(const std::string& name) const {
    std::ifstream f(P(name), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::string dir_;
};

TEST_F(FileApi, CreationDispositionsFollowWindows) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    const char* after;  // content afterwards; nullptr: no file
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  // A new name for each case, f0 to f9, keeps one case's file from deciding the next.
  int n = 0;
  for (const auto& c : cases) {
    std::string name = "f" + std::to_string(n++);
    SCOPED_TRACE(name);
    if (c.exists) Put(name, "old");
    // An odd value shows that success also sets the last error: to 0, or to ERROR_ALREADY_EXISTS
    // when CREATE_ALWAYS or OPEN_ALWAYS met an existing file.
    SetLastError(12345);
    HANDLE h = CreateFile(P(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    // Existence is checked apart from content because Get answers "" for a missing file too.
    EXPECT_EQ(GetFileAttributes(P(name).c_str()) != INVALID_FILE_ATTRIBUTES, c.after != nullptr);
    if (c.after) {
      EXPECT_EQ(Get(name), c.after);
    }
  }
  SetLastError(0);
  EXPECT_EQ(CreateFile(P("no/dir/x").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  // A missing folder on the way has a different error from a missing file in a folder that exists.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

TEST_F(FileApi, ReadWriteSeekAndSize) {
  HANDLE h = CreateFile(P("data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  // Four back from the end of 10 bytes is position 6, which leaves "6789" to read.
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  char buf[16] = {};
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "6789");
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // at the end: success, nothing read
  EXPECT_EQ(n, 0u);
  // The position is 10 here, so the target would be -90; a seek before the start is refused.
  EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
  LONG high = 1;  // 4 GiB + 3 through the high part
  // The return value carries only the low 32 bits, and the high part comes back through the
  // pointer.
  EXPECT_EQ(SetFilePointer(h, 3, &high, FILE_BEGIN), 3u);
  EXPECT_EQ(high, 1);
  // Back to 3 without a high part, because SetEndOfFile cuts at the current position; from the
  // seek before, it would stretch the file past 4 GiB.
  EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_BEGIN), 3u);
  EXPECT_TRUE(SetEndOfFile(h));
  // Preset to 7 so that the call has to write the 0.
  DWORD sizeHigh = 7;
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 3u);
  EXPECT_EQ(sizeHigh, 0u);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  // The first close ended the handle, so a second close and a read through it both fail.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

  HANDLE ro = CreateFile(P("data.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(WriteFile(ro, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  CloseHandle(ro);
}

TEST_F(FileApi, ShareModesAndLocksBetweenHandles) {
  Put("s.dat", "abcdef");
  std::string f = P("s.dat");
  // This handle writes and lets others only read. Whoever opens the file next must ask for no more
  // than that, and must itself share writing, since a writer is already there.
  HANDLE a = CreateFile(f.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  HANDLE r = CreateFile(f.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(r, INVALID_HANDLE_VALUE);
  SetLastError(0);
  EXPECT_EQ(CreateFile(f.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  // Neither open handle shares deletion.
  EXPECT_FALSE(DeleteFile(f.c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);

  // Locks bytes 2 and 3. The attempts below cover 3 to 12, which overlaps, then 3 alone, then 4
  // and 5, which only touches the range.
  EXPECT_TRUE(LockFile(a, 2, 0, 2, 0));
  EXPECT_FALSE(LockFile(r, 3, 0, 10, 0));  // overlaps the other handle's lock
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_LOCK_VIOLATION);
  EXPECT_FALSE(LockFile(a, 3, 0, 1, 0));  // and its own
  EXPECT_TRUE(LockFile(r, 4, 0, 2, 0));   // next to it is free
  EXPECT_FALSE(UnlockFile(a, 2, 0, 1, 0));  // only a whole locked range unlocks
  EXPECT_TRUE(UnlockFile(a, 2, 0, 2, 0));
  // The range that a gave up can now be taken by the other handle.
  EXPECT_TRUE(LockFile(r, 2, 0, 2, 0));
  // Both handles must go before the file can be deleted; r is closed while it still holds its
  // locks.
  CloseHandle(a);
  CloseHandle(r);
  EXPECT_TRUE(DeleteFile(f.c_str()));
}

TEST_F(FileApi, NamesResolveWithoutLetterCase) {
  ASSERT_TRUE(CreateDirectory(P("Data").c_str(), nullptr));
  Put("Data/Quote.INI", "x");
  std::string alias = dir_ + "DATA\\quote.ini";
  EXPECT_TRUE(PathFileExists(alias.c_str()));
  HANDLE h = CreateFile(alias.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // Creating under another spelling opens the file that exists.
  h = CreateFile(alias.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  // CREATE_NEW sees the other spelling as the same name and fails, so no second file appears
  // beside the first.
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
  // A rename that only changes case takes the new spelling.
  EXPECT_TRUE(MoveFile(alias.c_str(), (dir_ + "data\\QUOTE.ini").c_str()));
  WIN32_FIND_DATA fd;
  HANDLE f = FindFirstFile((dir_ + "Data\\*.ini").c_str(), &fd);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // A case-sensitive comparison: the search reports the spelling stored on disk, not the one in
  // the pattern.
  EXPECT_STREQ(fd.cFileName, "QUOTE.ini");
  FindClose(f);
}

// Collects the names a pattern matches, or an empty set when the search does not start. A set is
// used because the order of results is not part of the test.
std::set<std::string> Find(const std::string& pattern) {
  std::set<std::string> names;
  WIN32_FIND_DATA fd;
  HANDLE h = FindFirstFile(pattern.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  // FindFirstFile has already delivered one entry, so it is stored before the next is asked for.
  do names.insert(fd.cFileName);
  while (FindNextFile(h, &fd));
  // Read before FindClose, which could change the last error. It tells a search that ran to its
  // end from one that broke off.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(h));
  return names;
}

TEST_F(FileApi, FindMatchesWildcardsWithoutCase) {
  for (const char* n : {"a.txt", "B.TXT", "readme", "数据.dat", "ab.txt.bak"}) Put(n, "1234");
  ASSERT_TRUE(CreateDirectory(P("sub").c_str(), nullptr));
  using S = std::set<std::string>;
  // The patterns follow the old Windows rules: "*.*" also takes names without a dot, "*." takes
  // just the names without an extension, and "readme.*" matches plain "readme". "*.txt" leaves out
  // "ab.txt.bak" because the whole name has to match.
  struct {
    const char* pattern;
    S want;
  } cases[] = {
      {"*.txt", S{"a.txt", "B.TXT"}},
      {"?.TxT", S{"a.txt", "B.TXT"}},
      {"*.*", S{".", "..", "a.txt", "B.TXT", "readme", "数据.dat", "ab.txt.bak", "sub"}},
      {"*.", S{".", "..", "readme", "sub"}},
      {"readme.*", S{"readme"}},
      {"??.dat", S{"数据.dat"}},  // '?' is one character, single or double byte
      {"*.bak", S{"ab.txt.bak"}},
      {"README", S{"readme"}},
      {"nothing*", S{}},
  };
  for (auto& c : cases) EXPECT_EQ(Find(dir_ + c.pattern), c.want) << c.pattern;

  WIN32_FIND_DATA fd;
  // Without a wildcard the search returns the folder's own entry, not what is in it.
  HANDLE h = FindFirstFile((dir_ + "sub").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);
  h = FindFirstFile((dir_ + "a.txt").c_str(), &fd);
  EXPECT_EQ(fd.nFileSizeLow, 4u);
  FindClose(h);
  // A pattern without a match and a folder that does not exist give different errors.
  EXPECT_EQ(FindFirstFile((dir_ + "x*").c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFile((dir_ + "nodir\\*").c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

TEST_F(FileApi, CopyMoveDeleteAndAttributes) {
  Put("src", "payload");
  std::string src = P("src"), dst = P("dst");
  // TRUE means fail if the target exists, so the same call succeeds once and is then refused.
  EXPECT_TRUE(CopyFile(src.c_str(), dst.c_str(), TRUE));
  EXPECT_EQ(Get("dst"), "payload");
  EXPECT_FALSE(CopyFile(src.c_str(), dst.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
  Put("src", "second");
  EXPECT_TRUE(CopyFile(src.c_str(), dst.c_str(), FALSE));
  EXPECT_EQ(Get("dst"), "second");
  EXPECT_FALSE(CopyFile(P("missing").c_str(), dst.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  // A plain move does not replace a file; that takes the flag given to MoveFileEx below.
  EXPECT_FALSE(MoveFile(src.c_str(), dst.c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileEx(src.c_str(), dst.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetFileAttributes(src.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  // The read-only attribute blocks deletion until FILE_ATTRIBUTE_NORMAL clears it.
  EXPECT_TRUE(SetFileAttributes(dst.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(GetFileAttributes(dst.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFile(dst.c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_TRUE(SetFileAttributes(dst.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFile(dst.c_str()));
  EXPECT_FALSE(DeleteFile(dst.c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  // Creates the missing folders in between as well, and gives the error as its return value.
  EXPECT_EQ(SHCreateDirectoryEx(nullptr, P("x\\y\\z").c_str(), nullptr), (int)ERROR_SUCCESS);
  EXPECT_EQ(SHCreateDirectoryEx(nullptr, P("x\\y\\z").c_str(), nullptr), (int)ERROR_ALREADY_EXISTS);
  // Only the part up to the last backslash is made into folders, so "file.txt" is not created.
  EXPECT_TRUE(MakeSureDirectoryPathExists(P("m\\n\\file.txt").c_str()));
  EXPECT_TRUE(PathIsDirectory(P("m\\n").c_str()));
  EXPECT_FALSE(PathFileExists(P("m\\n\\file.txt").c_str()));
  // "x\y" still contains "z", and a folder must be empty to be removed.
  EXPECT_FALSE(RemoveDirectory(P("x\\y").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(CreateDirectory(P("x").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(RemoveDirectory(P("x\\Y\\z").c_str()));

  ULARGE_INTEGER freeBytes{}, total{};
  EXPECT_TRUE(GetDiskFreeSpaceEx(dir_.c_str(), &freeBytes, &total, nullptr));
  EXPECT_GT(total.QuadPart, 0u);
}

TEST_F(FileApi, FileTimesRoundTrip) {
  HANDLE h = CreateFile(P("t").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The low half comes first in the braces. An exact match below needs a file system that stores
  // times to 100 ns.
  FILETIME when{0xD53E8000u, 0x01D70000u};  // a time in 2021, 100 ns units since 1601
  EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
  FILETIME got{};
  EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &got));
  EXPECT_EQ(got.dwLowDateTime, when.dwLowDateTime);
  EXPECT_EQ(got.dwHighDateTime, when.dwHighDateTime);
  CloseHandle(h);
  WIN32_FILE_ATTRIBUTE_DATA d{};
  EXPECT_TRUE(GetFileAttributesEx(P("t").c_str(), GetFileExInfoStandard, &d));
  // One step of the high half is 2^32 times 100 ns, about 429 seconds, so this check is a coarse
  // one.
  EXPECT_EQ(d.ftLastWriteTime.dwHighDateTime, when.dwHighDateTime);
}

// Joins the two halves into one number, so that times can be compared and ordered directly.
ULONGLONG Ticks(const FILETIME& ft) { return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime; }

ULONGLONG CreationOf(HANDLE h) {
  FILETIME c{};
  EXPECT_TRUE(GetFileTime(h, &c, nullptr, nullptr));
  return Ticks(c);
}

// Asks through a directory search instead of an open handle. fd starts as zeros, so a failed
// search gives 0 besides the recorded failure.
ULONGLONG FoundCreation(const std::string& path) {
  WIN32_FIND_DATAA fd{};
  HANDLE f = FindFirstFile(path.c_str(), &fd);
  EXPECT_NE(f, INVALID_HANDLE_VALUE);
  if (f != INVALID_HANDLE_VALUE) FindClose(f);
  return Ticks(fd.ftCreationTime);
}

// A given creation time is reported by every way of asking, survives the rewrites that
// replace a file (profile writes) and a rename, and does not pass to a new file of the
// same name.
TEST_F(FileApi, CreationTimeIsKeptOnceSet) {
  HANDLE h = CreateFile(P("c.ini").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FILETIME write{}, born{};
  ASSERT_TRUE(GetFileTime(h, &born, nullptr, &write));
  EXPECT_LE(Ticks(born), Ticks(write));  // never set: the file system's birth time
  const FILETIME given{0xD53E8000u, 0x01D70000u};
  // Passes only the creation time; the null arguments must leave the others alone, which the write
  // time below confirms.
  ASSERT_TRUE(SetFileTime(h, &given, nullptr, nullptr));
  EXPECT_EQ(CreationOf(h), Ticks(given));
  FILETIME writeAfter{};
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &writeAfter));
  EXPECT_EQ(Ticks(writeAfter), Ticks(write));
  const FILETIME zero{0, 0};
  EXPECT_TRUE(SetFileTime(h, &zero, nullptr, nullptr));  // 0 leaves the time as it is
  EXPECT_EQ(CreationOf(h), Ticks(given));
  // The handle was opened without sharing, so it is closed before the file is reached by name.
  CloseHandle(h);

  WIN32_FILE_ATTRIBUTE_DATA d{};
  ASSERT_TRUE(GetFileAttributesEx(P("c.ini").c_str(), GetFileExInfoStandard, &d));
  EXPECT_EQ(Ticks(d.ftCreationTime), Ticks(given));
  EXPECT_EQ(FoundCreation(P("c.ini")), Ticks(given));

  ASSERT_TRUE(WritePrivateProfileString("s", "k", "v", P("c.ini").c_str()));
  // A second write shows that the time also survives a rewrite of a file that was already
  // rewritten.
  ASSERT_TRUE(WritePrivateProfileString("s", "k2", "v2", P("c.ini").c_str()));
  EXPECT_EQ(FoundCreation(P("c.ini")), Ticks(given));
  ASSERT_TRUE(MoveFile(P("c.ini").c_str(), P("d.ini").c_str()));
  EXPECT_EQ(FoundCreation(P("d.ini")), Ticks(given));

  // The rename freed this name, so CREATE_NEW succeeds. The kept time has to belong to the file
  // and not to its name, or the new file would inherit it.
  h = CreateFile(P("c.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_NE(CreationOf(h), Ticks(given));
  CloseHandle(h);
}

}  // namespace
