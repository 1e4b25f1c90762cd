/*
 * Checks that libraries load by their Windows names on this platform: the references behind a
 * module handle, the error a failed load leaves, loading by explicit path, and the answers for
 * system libraries. The probe library's own call counter shows whether an unload was real, since
 * it keeps its value while the object stays loaded and starts at zero in a new one. Error checks
 * read GetLastError straight after the call under test, before another call can change it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kr/paths.h"
#include "kr_test_support.h"
#include "windows.h"

namespace {
typedef int (*AddFn)(int, int);
typedef int (*CallsFn)();
}  // namespace

TEST(Libraries, LoadByWindowsNameCallExportAndUnload) {
  HMODULE m = LoadLibrary("Probe.dll");
  ASSERT_NE(m, nullptr) << GetLastError();
  auto add = (AddFn)GetProcAddress(m, "ProbeAdd");
  ASSERT_NE(add, nullptr);
  // This one call raises the probe's counter to 1, the value expected after the first FreeLibrary
  // below.
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_EQ(LoadLibrary("probe"), m);  // same file: same module, one more reference
  EXPECT_EQ(GetModuleHandle("PROBE.DLL"), m);
  char name[MAX_PATH];
  ASSERT_GT(GetModuleFileName(m, name, MAX_PATH), 0u);
  EXPECT_TRUE(std::string(name).ends_with("Probe.dll")) << name;

  EXPECT_EQ(GetProcAddress(m, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCE(1)), nullptr);  // by ordinal
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);

  // Two loads succeeded, so two FreeLibrary calls succeed and the third fails; GetModuleHandle
  // added no reference.
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(((CallsFn)GetProcAddress(m, "ProbeCalls"))(), 1);  // still loaded once
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_FALSE(FreeLibrary(m));
  EXPECT_EQ(GetModuleHandle("Probe.dll"), nullptr);
  HMODULE again = LoadLibrary("Probe.dll");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(((CallsFn)GetProcAddress(again, "ProbeCalls"))(), 0);  // a fresh copy
  FreeLibrary(again);
}

TEST(Libraries, MissingLibrariesGiveModNotFound) {
  for (const char* name : {"Nowhere.dll", "nowhere", "C:\\x\\Probe.dll", "sub/Nowhere.dll", ""}) {
    // Cleared on each pass, so the error left by the previous name cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(name), nullptr) << name;
    EXPECT_EQ(GetLastError(), (DWORD)(*name ? ERROR_MOD_NOT_FOUND : ERROR_INVALID_PARAMETER)) << name;
  }
}

TEST(Libraries, ExplicitPaths) {
  // The program folder's name for a library is found beside the executable too.
  std::string inHome = kr::ProgramFolder() + "Probe.dll";
  HMODULE m = LoadLibrary(inHome.c_str());
  ASSERT_NE(m, nullptr);
  FreeLibrary(m);

  // A file given by path is loaded as it is, whatever its name.
  namespace fs = std::filesystem;
  fs::path exeDir = fs::path(kr::test::SelfExecutable()).parent_path();
  fs::path dir = fs::path(kr::test::TestRoot()) / "plugins";
  fs::create_directories(dir);
  // copy_file throws when the target exists, so the test needs a root without an earlier copy.
  fs::copy_file(exeDir / "libProbe.so", dir / "Other.dll");
  std::string winPath = (dir / "OTHER.DLL").string();  // letter case as Windows allows
  HMODULE other = LoadLibrary(winPath.c_str());
  ASSERT_NE(other, nullptr);
  EXPECT_NE(GetProcAddress(other, "ProbeAdd"), nullptr);
  FreeLibrary(other);
}

TEST(Libraries, SystemLibrariesAreThisPlatform) {
  HMODULE k = GetModuleHandle("KERNEL32.DLL");
  ASSERT_NE(k, nullptr);
  EXPECT_NE(GetProcAddress(k, "CreateToolhelp32Snapshot"), nullptr);
  EXPECT_NE(GetProcAddress(k, "Process32Next"), nullptr);
  HMODULE p = LoadLibrary("PSAPI.DLL");
  ASSERT_NE(p, nullptr);
  for (const char* fn : {"EnumProcesses", "EnumProcessModules", "GetModuleFileNameExA"})
    EXPECT_NE(GetProcAddress(p, fn), nullptr) << fn;
  FreeLibrary(p);

  // The name loses ".dll" in either letter case, gets a capital first letter, then "lib" and
  // ".so": menucase.DLL gives libMenucase.so.
  EXPECT_EQ(kr::SharedObjectName("Commlink.dll"), "libCommlink.so");
  EXPECT_EQ(kr::SharedObjectName("menucase.DLL"), "libMenucase.so");
  EXPECT_EQ(kr::SharedObjectName("Tidings.dll"), "libTidings.so");
  EXPECT_EQ(kr::SharedObjectName("Bundler"), "libBundler.so");
}
