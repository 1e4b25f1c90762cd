#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <windows.h>

#include "KqProcess.h"
#include "KqTools.h"
#include "kr_test_support.h"
#include "win/process.h"

namespace {

// A companion program: stays until the parent ends it.
TEST(ProcessChild, DISABLED_Linger) { std::this_thread::sleep_for(std::chrono::seconds(60)); }

HANDLE StartCompanion() {
  std::string cmd = "\"" + kr::test::SelfExecutable() +
                    "\" --gtest_also_run_disabled_tests --gtest_filter=ProcessChild.DISABLED_Linger";
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcess(NULL, cmd.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) return NULL;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

bool Holds(const CUIntArray& ids, DWORD id) {
  for (INT_PTR i = 0; i < ids.GetSize(); ++i)
    if (ids[i] == id) return true;
  return false;
}

TEST(KqProcess, FindsEveryInstanceOfAProgramByPathPart) {
  HANDLE child = StartCompanion();
  ASSERT_NE(child, nullptr);
  std::string self = kr::test::SelfExecutable();
  CStringArray parts;
  parts.Add("no-such-program-part");
  parts.Add(self.substr(self.rfind('/') + 1).c_str());
  CStringArray paths;
  CUIntArray ids;
  paths.Add("earlier");
  int n = GetProcessesID(parts, &paths, &ids);
  EXPECT_EQ(n, paths.GetSize());
  EXPECT_GE(n, 3);
  EXPECT_STREQ(paths[0], "earlier");
  EXPECT_TRUE(Holds(ids, GetCurrentProcessId()));
  EXPECT_TRUE(Holds(ids, GetProcessId(child)));
  for (INT_PTR i = 1; i < paths.GetSize(); ++i) EXPECT_NE(std::string(paths[i]).find("sysbench_tests"), std::string::npos);
  TerminateProcess(child, 1);
  WaitForSingleObject(child, INFINITE);
  CloseHandle(child);
}

TEST(KqProcess, EmptyPartsAndMissingOutputsSelectNothing) {
  CStringArray parts;
  parts.Add("");
  CStringArray paths;
  CUIntArray ids;
  EXPECT_EQ(GetProcessesID(parts, &paths, &ids), 0);
  EXPECT_EQ(ids.GetSize(), 0);
  parts.Add("sysbench_tests");
  EXPECT_EQ(GetProcessesID(parts, nullptr, &ids), 0);
  EXPECT_EQ(GetProcessesID(parts, &paths, nullptr), 0);
  EXPECT_EQ(paths.GetSize(), 0);
}

TEST(KqProcess, DesktopItemIsRegistered) {
  ZetCreateDesIcon("{0D1C2B3A-0000-4000-8000-00000000ABCD}", "行情终端", "C:\\kr\\main.ico", "C:\\kr\\Orchidra.exe");
  struct Case {
    HKEY root;
    const char* key;
    const char* value;
    const char* text;
  } cases[] = {
      {HKEY_CLASSES_ROOT, "CLSID\\{0D1C2B3A-0000-4000-8000-00000000ABCD}", nullptr, "行情终端"},
      {HKEY_CLASSES_ROOT, "CLSID\\{0D1C2B3A-0000-4000-8000-00000000ABCD}\\DefaultIcon", nullptr, "C:\\kr\\main.ico"},
      {HKEY_CLASSES_ROOT, "CLSID\\{0D1C2B3A-0000-4000-8000-00000000ABCD}\\Shell\\Open\\Command", nullptr,
       "C:\\kr\\Orchidra.exe"},
      {HKEY_LOCAL_MACHINE,
       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Desktop\\NameSpace\\{0D1C2B3A-0000-4000-8000-00000000ABCD}",
       nullptr, "行情终端"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    HKEY h = NULL;
    ASSERT_EQ(RegOpenKeyEx(c.root, c.key, 0, KEY_READ, &h), ERROR_SUCCESS);
    char buf[260] = {};
    DWORD size = sizeof buf, type = 0;
    EXPECT_EQ(RegQueryValueEx(h, c.value, NULL, &type, (LPBYTE)buf, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buf, c.text);
    RegCloseKey(h);
  }
  HKEY h = NULL;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{0D1C2B3A-0000-4000-8000-00000000ABCD}\\ShellFolder", 0, KEY_READ, &h),
            ERROR_SUCCESS);
  BYTE attr[8] = {};
  DWORD size = sizeof attr, type = 0;
  EXPECT_EQ(RegQueryValueEx(h, "Attributes", NULL, &type, attr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(attr[0], 0x20);
  RegCloseKey(h);
}

}  // namespace
