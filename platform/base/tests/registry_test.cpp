/*
 * Exercises the registry calls against a store kept in text files, from the API down to the bytes
 * on disk. One case starts this same binary again through fork and exec, so that values written by
 * one process are read by another. The rest work in one process and check enumeration order,
 * deletion and damaged files. Several checks need a fresh store, because they expect a key to be
 * newly created or an exact number of subkeys.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kr/paths.h"
#include "kr_test_support.h"
#include "windows.h"

namespace {

const char* kApp = "Software\\Trader\\行情";

// Runs one test of this binary in a child process that shares this test's folders.
int RunChild(const char* filter) {
  // Both strings are built before the fork, so the child only has to set the variable and exec.
  // The variable is set in the child alone, which leaves the parent's environment as it was.
  std::string exe = kr::test::SelfExecutable();
  std::string arg = std::string("--gtest_filter=") + filter;
  pid_t pid = fork();
  if (pid == 0) {
    setenv("KR_REGISTRY_CHILD", "1", 1);
    execl(exe.c_str(), exe.c_str(), arg.c_str(), (char*)nullptr);
    // Reached only when exec fails; _exit leaves without flushing the parent's copied stdio
    // buffers or running its exit handlers.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal has no exit code and gives -1, so a caller comparing with 0 sees a
  // failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadRaw(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The writer half of the cross-process case; does nothing when ctest runs it alone.
TEST(RegistryChild, WritesValues) {
  if (!std::getenv("KR_REGISTRY_CHILD")) GTEST_SKIP() << "helper of Registry.ValuesWrittenByAnotherProcessAreRead";
  HKEY k;
  DWORD disp = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kApp, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disp), ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  const char sz[] = "上海 server";
  DWORD port = 7709;
  // Between them the name and data hold spaces, percent signs, a zero byte and a newline, which
  // could break a line-based text file if written as they are.
  const BYTE bin[] = {0, 1, 0xFF, '%', ' ', '\n'};
  // The literal adds its own terminator, so sizeof is 7: 'a', 0, 'b', 'b', 0, 0, 0.
  const char multi[] = "a\0bb\0\0";
  EXPECT_EQ(RegSetValueEx(k, "Host", 0, REG_SZ, (const BYTE*)sz, sizeof sz), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(k, "Port", 0, REG_DWORD, (const BYTE*)&port, sizeof port), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(k, "odd name %20", 0, REG_BINARY, bin, sizeof bin), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(k, "List", 0, REG_MULTI_SZ, (const BYTE*)multi, sizeof multi), ERROR_SUCCESS);
  // A null name sets the key's default value, which the reader asks for with an empty name. The 7
  // bytes are six characters and the terminator.
  EXPECT_EQ(RegSetValueEx(k, nullptr, 0, REG_EXPAND_SZ, (const BYTE*)"%HOME%", 7), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST(Registry, ValuesWrittenByAnotherProcessAreRead) {
  ASSERT_EQ(RunChild("RegistryChild.WritesValues"), 0);
  HKEY k;
  // The path is in a different case from the writer's, as is the value name "host" below: lookups
  // ignore case.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\TRADER\\行情", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD type = 0, cb = 0;
  // Size query first, then a buffer too small, then the value.
  ASSERT_EQ(RegQueryValueEx(k, "host", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_SZ);
  // The size is in bytes and includes the terminator: as UTF-8, two characters of 3 bytes, 7 bytes
  // of " server" and a zero make 14.
  EXPECT_EQ(cb, sizeof("上海 server"));
  char small[4];
  DWORD cbSmall = sizeof small;
  EXPECT_EQ(RegQueryValueEx(k, "Host", nullptr, nullptr, (LPBYTE)small, &cbSmall), ERROR_MORE_DATA);
  EXPECT_EQ(cbSmall, cb);
  char buf[64];
  // cb is the capacity on the way in and the data size on the way out, so it is set again before
  // each read into a buffer.
  cb = sizeof buf;
  ASSERT_EQ(RegQueryValueEx(k, "Host", nullptr, nullptr, (LPBYTE)buf, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "上海 server");

  DWORD port = 0;
  cb = sizeof port;
  EXPECT_EQ(RegQueryValueEx(k, "Port", nullptr, &type, (LPBYTE)&port, &cb), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_DWORD);
  EXPECT_EQ(port, 7709u);

  BYTE bin[16];
  cb = sizeof bin;
  EXPECT_EQ(RegQueryValueEx(k, "odd name %20", nullptr, &type, bin, &cb), ERROR_SUCCESS);
  EXPECT_EQ(std::vector<BYTE>(bin, bin + cb), (std::vector<BYTE>{0, 1, 0xFF, '%', ' ', '\n'}));

  cb = sizeof buf;
  EXPECT_EQ(RegQueryValueEx(k, "List", nullptr, &type, (LPBYTE)buf, &cb), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_MULTI_SZ);
  EXPECT_EQ(std::string(buf, cb), std::string("a\0bb\0\0", 7));

  cb = sizeof buf;
  EXPECT_EQ(RegQueryValueEx(k, "", nullptr, &type, (LPBYTE)buf, &cb), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_EXPAND_SZ);
  EXPECT_STREQ(buf, "%HOME%");

  EXPECT_EQ(RegSetValueEx(k, "Port", 0, REG_DWORD, (const BYTE*)&port, 4), ERROR_ACCESS_DENIED);  // read-only handle
  EXPECT_EQ(RegQueryValueEx(k, "Nope", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
}

TEST(Registry, EnumeratesKeysByNameAndValuesInCreationOrder) {
  HKEY app;
  ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Suite", &app), ERROR_SUCCESS);
  // Creating gamma\deep also creates gamma, and only gamma is a direct subkey of app, so the
  // counts below see three.
  for (const char* sub : {"beta", "Alpha", "gamma\\deep"}) {
    HKEY k;
    ASSERT_EQ(RegCreateKey(app, sub, &k), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  for (const char* v : {"z", "a", "m"}) RegSetValueEx(app, v, 0, REG_SZ, (const BYTE*)"12345", 6);

  std::vector<std::string> keys;
  char name[64];
  for (DWORD i = 0;; ++i) {
    DWORD cch = sizeof name;
    LSTATUS s = RegEnumKeyEx(app, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (s == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(s, ERROR_SUCCESS);
    EXPECT_EQ(cch, std::strlen(name));
    keys.push_back(name);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  DWORD cch = 3;
  EXPECT_EQ(RegEnumKeyEx(app, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  std::vector<std::string> values;
  for (DWORD i = 0;; ++i) {
    DWORD cchName = sizeof name, type = 0, cb = 0;
    LSTATUS s = RegEnumValue(app, i, name, &cchName, nullptr, &type, nullptr, &cb);
    if (s == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(s, ERROR_SUCCESS);
    EXPECT_EQ(cb, 6u);
    values.push_back(name);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"z", "a", "m"}));

  DWORD subkeys = 0, maxSub = 0, nValues = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKey(app, nullptr, nullptr, nullptr, &subkeys, &maxSub, nullptr, &nValues, &maxName, &maxData,
                            nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 3u);
  // Name lengths leave out the terminator ("Alpha" gives 5), while data sizes include it ("12345"
  // gives 6).
  EXPECT_EQ(maxSub, 5u);
  EXPECT_EQ(nValues, 3u);
  EXPECT_EQ(maxName, 1u);
  EXPECT_EQ(maxData, 6u);
  RegCloseKey(app);
}

TEST(Registry, DeletesOnlyLeafKeysAndValues) {
  HKEY k, child;
  DWORD disp;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "A\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, &disp),
            ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "a", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disp), ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
  DWORD one = 1;
  RegSetValueEx(k, "v", 0, REG_DWORD, (const BYTE*)&one, 4);

  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "A"), ERROR_ACCESS_DENIED);  // has a subkey
  EXPECT_EQ(RegDeleteKey(k, "b"), ERROR_SUCCESS);
  // The handle outlives the key: a write through it fails and does not bring the key back, as the
  // next delete shows.
  EXPECT_EQ(RegSetValueEx(child, "x", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKey(k, "b"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(k, "V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(k, "v"), ERROR_FILE_NOT_FOUND);
  // With B gone A is a leaf, and it can be deleted even though k is still open on it.
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "A"), ERROR_SUCCESS);
  HKEY gone;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "A", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
  RegCloseKey(child);
}

TEST(Registry, CorruptFileIsReportedAndKeptAsItIs) {
  HKEY k;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Keep", &k), ERROR_SUCCESS);
  RegCloseKey(k);
  std::string file = kr::UserConfigFolder() + "registry-HKCU.txt";
  const std::string good = ReadRaw(file);
  ASSERT_EQ(good.rfind("KRREG 1\n", 0), 0u);
  // The last sample needs its explicit length of 18, since a plain literal would stop at the
  // embedded zero byte.
  const std::string damaged[] = {
      good.substr(0, good.size() - 5),           // cut short: no end record
      "KRREG 9\nK Keep\nEND\n",                  // a version this build cannot read
      "KRREG 1\nV x 1 41\nEND\n",                // a value before any key
      "KRREG 1\nK Keep\nV x 1 4\nEND\n",         // odd hex
      std::string("KRREG 1\nK \xff\0\x01\nEND\n", 18),
  };
  for (const auto& bad : damaged) {
    SCOPED_TRACE(bad);
    // The temporary stream closes at the end of this statement, so the damage is on disk before
    // the next registry call.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bad;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Keep", 0, KEY_READ, &k), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "New", &k), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "v", 0, REG_SZ, (const BYTE*)"x", 2), ERROR_REGISTRY_CORRUPT);
    // Neither the failed open nor the failed writes may replace the file, or what is left of its
    // data would be lost.
    EXPECT_EQ(ReadRaw(file), bad);
  }
  // Other roots are their own files and stay usable.
  EXPECT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Fine", &k), ERROR_SUCCESS);
  RegCloseKey(k);
}

}  // namespace
