// Start-ups of the client as child processes, each on a program folder of its own: one
// instance per installation, the older copy ended through its own close, the end of
// start-up without the menu library, and the price-adjustment mode kept over the end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "quote_child.h"
#include "settings/ProcessHelper.h"

namespace {

using kr::quote::test::Child;
using kr::quote::test::ProgramDir;

const char* Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

void EndChild(Child& c) {
  c.DirectExit();
  EXPECT_EQ(c.Wait(), 0);
}

// Two installations side by side: the second start is refused exactly when both build the
// same event name, which is "ZE_VORAZEVEDUZ" + the first 63 characters of the GUID, or a
// name made of the installation's folder when it has no GUID.
TEST(QuoteStartup, OneInstancePerInstallationIdentifier) {
  const std::string long63(63, 'g');
  struct Row {
    const char* name;
    const char* guidA;
    const char* guidB;
    bool refused;
  } rows[] = {
      {"no GUID in either: each installation its own name", nullptr, nullptr, false},
      {"different GUIDs", "alpha", "beta", false},
      {"GUIDs equal in their first 63 characters", nullptr, nullptr, true},
  };
  std::string a63 = long63 + "A", b63 = long63 + "B";
  rows[2].guidA = a63.c_str();
  rows[2].guidB = b63.c_str();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ProgramDir a("single_a"), b("single_b");
    if (r.guidA) a.Ini("UIConfig.ini", "Env", "GUID", r.guidA);
    if (r.guidB) b.Ini("UIConfig.ini", "Env", "GUID", r.guidB);
    Child first(a);
    ASSERT_TRUE(first.MainWindow());
    Child second(b);
    if (r.refused) {
      EXPECT_EQ(second.Wait(), 0);
      EXPECT_NE(second.Stderr().find(Utf8(u8"\"行情客户端\": \"行情客户端已经在运行\"")), std::string::npos)
          << second.Stderr();
    } else {
      EXPECT_TRUE(second.MainWindow());
      EndChild(second);
    }
    EXPECT_FALSE(first.Ended()) << "the running instance is untouched";
    EndChild(first);
  }
}

// The same installation started again: the running copy's window comes forward (restored
// from the taskbar), no box is shown, and the second copy ends.
TEST(QuoteStartup, ASecondStartBringsTheRunningWindowForward) {
  ProgramDir d("single_same");
  Child first(d);
  HWND main = first.MainWindow();
  ASSERT_TRUE(main);
  ::ShowWindow(main, SW_MINIMIZE);
  for (int i = 0; i < 100 && !::IsIconic(main); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(::IsIconic(main));
  Child second(d);
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_EQ(second.Stderr().find("MessageBox"), std::string::npos) << second.Stderr();
  for (int i = 0; i < 100 && ::IsIconic(main); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(::IsIconic(main)) << "the running window is shown again";
  EXPECT_FALSE(first.Ended());
  EndChild(first);
}

// Multi-trader mode: a new start ends the older copy of the same program file, and it ends
// through its own close (its settings written back), while a copy in another folder runs on.
TEST(QuoteStartup, MultiTraderEndsTheOlderCopyOfTheSameProgramThroughItsClose) {
  ProgramDir same("multi_same"), other("multi_other");
  for (const ProgramDir* d : {&same, &other}) d->Ini("UIConfig.ini", "Mode", "MultiTrader", "1");
  // Mode 2 is no mode: the close writes 0 back, so the profile shows that the close ran.
  same.Ini("Orchidra.ini", "system", "除权设置", "2");

  Child elsewhere(other);
  ASSERT_TRUE(elsewhere.MainWindow());
  Child older(same);
  ASSERT_TRUE(older.MainWindow());

  // The process list sees the older copy by its program file, letter case aside.
  std::string path = (same.root / "Quoteboard").string();
  for (char& ch : path) ch = (char)toupper((unsigned char)ch);
  EXPECT_EQ(CProcessHelper().FindOtherProcessByName(path.c_str()), (DWORD)older.pid());

  Child newer(same);
  EXPECT_EQ(older.Wait(), 0);
  EXPECT_EQ(same.ReadIni("Orchidra.ini", "system", "除权设置"), "0");
  ASSERT_TRUE(newer.MainWindow());
  EXPECT_FALSE(elsewhere.Ended()) << "a copy in another folder is another program file";
  EndChild(newer);
  EndChild(elsewhere);
}

// The mode the profile holds survives a run that ends by the close.
TEST(QuoteStartup, AdjustModeIsInTheProfileAfterTheProcessEndedItself) {
  for (const char* mode : {"-1", "1"}) {
    SCOPED_TRACE(mode);
    ProgramDir d("adjust_mode");
    d.Ini("Orchidra.ini", "system", "除权设置", mode);
    Child c(d);
    ASSERT_TRUE(c.MainWindow());
    EndChild(c);
    EXPECT_EQ(d.ReadIni("Orchidra.ini", "system", "除权设置"), mode);
  }
}

// Without the menu library start-up ends at once: a debug line, no message box. The
// program runs from the folder itself so that nothing beside it offers the library.
TEST(QuoteStartup, WithoutTheMenuLibraryStartUpEndsSilently) {
  ProgramDir d("no_menucase");
  d.LogToFile();
  std::filesystem::copy_file(KR_QUOTEBOARD_PROGRAM, d.root / "Quoteboard");
  std::string libs = std::filesystem::path(KR_QUOTEBOARD_PROGRAM).parent_path().string();
  Child c(d, {"LD_LIBRARY_PATH=" + libs}, {(d.root / "Quoteboard").string()});
  EXPECT_EQ(c.Wait(), 0);
  EXPECT_NE(d.Log().find("资源库加载失败"), std::string::npos) << d.Log();
  EXPECT_EQ(c.Stderr().find("MessageBox"), std::string::npos) << c.Stderr();
}

}  // namespace
