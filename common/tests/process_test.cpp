/*
 * Checks the search for running processes, the registration of a desktop item and the writing of
 * shortcuts, each by looking at what the call left behind in the process list, the registry or the
 * file system. The search test needs a second process of the same program, so the test binary
 * starts itself again and runs just the disabled lingering test. The shortcut tests first point
 * the desktop at a folder under the test root through PrivateDesktop. They then cover both modes
 * of ZetCrLink and ZetCreateGroup: with a path output the calls just report a path, without one
 * they create the file or folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <windows.h>

#include "KqProcess.h"
#include "KqTools.h"
#include "kr/gbk.h"
#include "kr_test_support.h"
#include "win/process.h"

namespace {

// A companion program: stays until the parent ends it.
TEST(ProcessChild, DISABLED_Linger) { std::this_thread::sleep_for(std::chrono::seconds(60)); }

// Runs this same binary again with a filter that selects the disabled test, so two processes share
// one program path. The caller owns the returned process handle and has to end the process; NULL
// means it did not start.
HANDLE StartCompanion() {
  // The quotes keep the program path one argument even if it holds a space.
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
  // The bare file name is enough because a part may match anywhere in the path. Without a '/',
  // rfind gives npos, and npos + 1 wraps to 0, so the whole name is used.
  parts.Add(self.substr(self.rfind('/') + 1).c_str());
  CStringArray paths;
  CUIntArray ids;
  // An entry already in the list shows that the search appends to it and does not clear it.
  paths.Add("earlier");
  int n = GetProcessesID(parts, &paths, &ids);
  EXPECT_EQ(n, paths.GetSize());
  // Three is the old entry plus this process and its companion; the result counts the whole path
  // list, not just the new matches.
  EXPECT_GE(n, 3);
  EXPECT_STREQ(paths[0], "earlier");
  EXPECT_TRUE(Holds(ids, GetCurrentProcessId()));
  EXPECT_TRUE(Holds(ids, GetProcessId(child)));
  // Starts at 1 to step over the old entry, which is no program path.
  for (INT_PTR i = 1; i < paths.GetSize(); ++i) EXPECT_NE(std::string(paths[i]).find("sysbench_tests"), std::string::npos);
  TerminateProcess(child, 1);
  // TerminateProcess does not wait for the end, so the wait makes sure the companion is gone
  // before its handle is closed.
  WaitForSingleObject(child, INFINITE);
  CloseHandle(child);
}

TEST(KqProcess, EmptyPartsAndMissingOutputsSelectNothing) {
  CStringArray parts;
  // An empty text is contained in every path, so a plain substring search would select all
  // processes here.
  parts.Add("");
  CStringArray paths;
  CUIntArray ids;
  EXPECT_EQ(GetProcessesID(parts, &paths, &ids), 0);
  EXPECT_EQ(ids.GetSize(), 0);
  // Now a part does match this process, so the zero results below come from the missing output
  // lists alone.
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
  // A null value name reads the default value of a key, which is where all four texts are stored.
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
  // The buffer is larger than the four bytes expected, so a value of up to eight bytes would show
  // in the size instead of failing the read.
  BYTE attr[8] = {};
  DWORD size = sizeof attr, type = 0;
  EXPECT_EQ(RegQueryValueEx(h, "Attributes", NULL, &type, attr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(attr[0], 0x20);
  RegCloseKey(h);
}

}  // namespace

namespace {

// A file that cannot be opened reads as empty text, so the searches in it then fail the
// expectation and do not crash.
std::string ReadAll(const std::string& path) {
  std::string text;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
  }
  return text;
}

// The desktop of the test's private user folders.
std::string PrivateDesktop() {
  // The space in the folder name checks that the quoted value in user-dirs.dirs is read whole.
  const std::string desktop = kr::test::TestRoot() + "/desk top";
  CreateDirectory(desktop.c_str(), NULL);
  FILE* f = fopen((std::string(getenv("XDG_CONFIG_HOME")) + "/user-dirs.dirs").c_str(), "w");
  fprintf(f, "# written by the test\nXDG_DESKTOP_DIR=\"%s\"\n", desktop.c_str());
  fclose(f);
  return desktop;
}

}  // namespace

TEST(KqProcess, ShortcutPathsOnTheDesktopAndInTheStartMenu) {
  const std::string desktop = PrivateDesktop();
  const std::string programs = std::string(getenv("XDG_DATA_HOME")) + "/applications";
  CString path;
  // "#2" stands for the desktop, "#1" for the start menu, and any other text is taken as the
  // folder itself. The name is joined with a backslash and keeps its ".lnk", even behind a folder
  // written with '/'.
  EXPECT_EQ(ZetCrLink("#2", "行情.lnk", "/opt/kr/Orchidra.exe", &path), 1);
  EXPECT_EQ(path, CString(desktop.c_str()) + "\\行情.lnk");
  EXPECT_EQ(ZetCrLink("#1", "行情.lnk", "/opt/kr/Orchidra.exe", &path), 1);
  EXPECT_EQ(path, CString(programs.c_str()) + "\\行情.lnk");
  EXPECT_EQ(ZetCrLink("/srv/links", "a.lnk", "x", &path), 1);
  EXPECT_EQ(path, "/srv/links\\a.lnk");
  EXPECT_EQ(GetFileAttributes((desktop + "/行情.desktop").c_str()), INVALID_FILE_ATTRIBUTES) << "reporting creates nothing";
  EXPECT_EQ(GetFileAttributes(programs.c_str()), INVALID_FILE_ATTRIBUTES);

  // The name is both input and output: the call replaces it with the full path of the group, so it
  // has to be a CString variable.
  CString group = "行情终端";
  EXPECT_EQ(ZetCreateGroup(group, &path), 1);
  EXPECT_EQ(group, CString(programs.c_str()) + "\\行情终端");
  EXPECT_EQ(path, group);
  EXPECT_EQ(GetFileAttributes(programs.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(KqProcess, ShortcutIsADesktopEntryForTheProgram) {
  const std::string desktop = PrivateDesktop();
  // The space and the '$' in the folder force the Exec line to be both quoted and escaped.
  const std::string target = kr::test::TestRoot() + "/my $app/Orchidra.exe";
  EXPECT_EQ(ZetCrLink("#2", "行情.lnk", target.c_str(), nullptr), 1);
  const std::string entry = ReadAll(desktop + "/行情.desktop");
  EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos) << entry;
  // The literal is GBK, while a desktop entry is written in UTF-8, so the expected name is
  // converted first.
  EXPECT_NE(entry.find("\nName=" + kr::GbkToUtf8("行情") + "\n"), std::string::npos) << entry;
  // The program is installed without ".exe"; the reserved '$' is escaped inside quotes.
  const std::string folder = kr::test::TestRoot() + "/my \\\\$app/";
  // The file holds two backslashes before the '$': the general string rule of desktop entries
  // turns them into one, and the quoting rule then reads "\$" as a plain '$'.
  EXPECT_NE(entry.find("\nExec=\"" + folder + "Orchidra\"\n"), std::string::npos) << entry;

  // A start-menu group, then a shortcut inside it.
  CString group = "行情终端";
  EXPECT_EQ(ZetCreateGroup(group, nullptr), TRUE);
  // After the call above, group holds a full path, so it is used here as a literal folder.
  EXPECT_EQ(ZetCrLink(group, "帮助.lnk", target.c_str(), nullptr), 1);
  const std::string inGroup = std::string(getenv("XDG_DATA_HOME")) + "/applications/" + "行情终端/帮助.desktop";
  EXPECT_NE(ReadAll(inGroup).find("[Desktop Entry]"), std::string::npos);
  // Needs a fresh variable, because the first one no longer holds the bare group name.
  CString again = "行情终端";
  EXPECT_EQ(ZetCreateGroup(again, nullptr), FALSE) << "the folder exists already";

  // A folder that cannot be written gives the failing step's error.
  EXPECT_LT(ZetCrLink("/proc/no-such-folder", "x.lnk", target.c_str(), nullptr), 0);
}
