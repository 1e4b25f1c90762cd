// The process list finds a known helper process in each way, the forced exit ends only a
// copy of this very program file, and the window activation takes only a visible,
// titled top-level window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <windows.h>

#include "app/process/ProcessList.h"
#include "kr_test_support.h"
#include "process_child.h"

namespace {

namespace fs = std::filesystem;
using kr::quote::test::HelperProcess;

// Stays until it is ended.
TEST(ProcessHelperChild, DISABLED_Linger) { Sleep(60000); }

constexpr const char* kLinger = "ProcessHelperChild.DISABLED_Linger";

std::string OwnProgram() {
  char path[MAX_PATH] = {};
  GetModuleFileName(nullptr, path, sizeof path);
  return path;
}

// The record of the process, or null.
CProcess* Find(CProcessList& list, DWORD id) {
  while (CProcess* p = list.Next())
    if (p->GetProcessId() == id) return p;
  return nullptr;
}

TEST(ProcessList, SnapshotAndProcessStatusFindAHelperWithItsFullPath) {
  HelperProcess helper(kLinger);
  ASSERT_TRUE(helper.Started());
  CProcessList98 snapshot;
  CProcessListNTPS status;
  for (CProcessList* list : {static_cast<CProcessList*>(&snapshot), static_cast<CProcessList*>(&status)}) {
    ASSERT_TRUE(list->Refresh());
    EXPECT_GT(list->GetCount(), 1);
    CProcess* p = Find(*list, helper.Id());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p->GetPath()), OwnProgram());
    EXPECT_NE(p->GetHandle(), nullptr);
    // The cursor went on to the end; a refresh starts it again.
    while (list->Next()) {
    }
    EXPECT_EQ(list->Next(), nullptr);
    ASSERT_TRUE(list->Refresh());
    EXPECT_NE(list->Next(), nullptr);
  }
}

TEST(ProcessList, PerformanceDataIsNotHereSoItsListStaysEmptyAndTheSnapshotIsChosen) {
  CProcessListNT perf;
  EXPECT_FALSE(perf.Refresh());
  EXPECT_EQ(perf.GetCount(), 0);
  EXPECT_EQ(perf.Next(), nullptr);

  std::unique_ptr<CProcessList> chosen(CreateProcessList());
  EXPECT_NE(dynamic_cast<CProcessList98*>(chosen.get()), nullptr);
}

TEST(ProcessList, AProcessThatCannotBeOpenedKeepsTheNameItWasListedWith) {
  // Ids are never this high on Linux (pid_max is at most 2^22).
  CProcess98 gone(0x7FFFFFF0u, "Gone.exe");
  EXPECT_EQ(gone.GetHandle(), nullptr);
  EXPECT_EQ(std::string(gone.GetPath()), "Gone.exe");
  CProcessNTPS alsoGone(0x7FFFFFF0u, "");
  EXPECT_EQ(std::string(alsoGone.GetPath()), "");
}

TEST(ForceExit, EndsOnlyACopyOfThisProgramFileAndAnswersFalseWhenThereIsNone) {
  EXPECT_FALSE(ForceExit(0));  // this process alone

  fs::path elsewhere = fs::path(kr::test::TestRoot()) / "elsewhere";
  fs::create_directories(elsewhere);
  HelperProcess other(kLinger, elsewhere.string());  // the same executable, another program folder
  HelperProcess copy(kLinger);
  ASSERT_TRUE(other.Started() && copy.Started());
  // The copy must have its environment before its path can be read.
  CProcessList98 list;
  for (int i = 0; i < 500; ++i) {
    list.Refresh();
    CProcess* p = Find(list, copy.Id());
    if (p && std::string(p->GetPath()) == OwnProgram()) break;
    Sleep(10);
  }

  EXPECT_TRUE(ForceExit(0));
  EXPECT_EQ(copy.ExitCode(), 0u);
  EXPECT_TRUE(other.Running());
  EXPECT_FALSE(ForceExit(0));
  EXPECT_TRUE(other.Running());

  EXPECT_TRUE(ForceExit(other.Id()));
  EXPECT_EQ(other.ExitCode(), 0u);
  EXPECT_FALSE(ForceExit(other.Id()));
}

HWND TopLevel(const char* title, DWORD style) {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ProcessTestWindow";
    return RegisterClass(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowEx(0, "ProcessTestWindow", title, style, 10, 10, 200, 100, nullptr, nullptr, nullptr, nullptr);
}

TEST(ProcessMgr, ActivatesOnlyAVisibleTitledTopLevelWindowRestoringItWhenMinimised) {
  CProcessMgr mgr;
  DWORD self = GetCurrentProcessId();
  EXPECT_FALSE(mgr.ActivateProcessWindow(self));  // no windows at all

  HWND hidden = TopLevel("Hidden", WS_OVERLAPPEDWINDOW);
  HWND untitled = TopLevel("", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = CreateWindowEx(0, "ProcessTestWindow", "Child", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, untitled, nullptr,
                              nullptr, nullptr);
  ASSERT_TRUE(hidden && untitled && child);
  EXPECT_FALSE(mgr.ActivateProcessWindow(self));

  HWND shown = TopLevel("Shown", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MINIMIZE);
  ASSERT_TRUE(IsIconic(shown));
  EXPECT_TRUE(mgr.ActivateProcessWindow(self));
  EXPECT_FALSE(IsIconic(shown));
  EXPECT_EQ(GetForegroundWindow(), shown);
  EXPECT_EQ(GetActiveWindow(), shown);

  for (HWND h : {shown, untitled, hidden}) DestroyWindow(h);
}

// Helpers with windows of their own, answering the session bus until they are ended.
void PumpForever() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
}
TEST(ProcessWindowChild, DISABLED_Titled) {
  TopLevel("Hidden", WS_OVERLAPPEDWINDOW);
  TopLevel("Helper window", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  PumpForever();
}
TEST(ProcessWindowChild, DISABLED_HiddenOnly) {
  TopLevel("Hidden", WS_OVERLAPPEDWINDOW);
  TopLevel("", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  PumpForever();
}

struct Seen {
  DWORD pid = 0;
  int windows = 0;
  int shown = 0;  // visible top-level windows
};
BOOL CALLBACK CountWindowsOf(HWND hWnd, LPARAM lParam) {
  auto* p = reinterpret_cast<Seen*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(hWnd, &owner);
  if (owner != p->pid) return TRUE;
  ++p->windows;
  if (IsWindowVisible(hWnd)) ++p->shown;
  return TRUE;
}

// Both windows of the helper are on the bus, the second one shown: a window is announced
// when it is made, and its showing comes after.
bool WaitForTwoWindows(DWORD pid) {
  for (int i = 0; i < 1000; ++i) {
    Seen seen{pid};
    EnumWindows(CountWindowsOf, reinterpret_cast<LPARAM>(&seen));
    if (seen.windows >= 2 && seen.shown >= 1) return true;
    Sleep(10);
  }
  return false;
}

TEST(ProcessMgr, ActivatesAnotherProcesssWindowOnlyWhenOneIsVisibleAndTitled) {
  HelperProcess titled("ProcessWindowChild.DISABLED_Titled");
  HelperProcess hiddenOnly("ProcessWindowChild.DISABLED_HiddenOnly");
  ASSERT_TRUE(titled.Started() && hiddenOnly.Started());
  ASSERT_TRUE(WaitForTwoWindows(titled.Id()));
  ASSERT_TRUE(WaitForTwoWindows(hiddenOnly.Id()));
  CProcessMgr mgr;
  EXPECT_FALSE(mgr.ActivateProcessWindow(hiddenOnly.Id()));
  EXPECT_TRUE(mgr.ActivateProcessWindow(titled.Id()));
}

}  // namespace
