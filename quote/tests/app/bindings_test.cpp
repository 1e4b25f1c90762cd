// The bindings of the libraries the client loads by name, over stub libraries copied into
// the test's program folder: what each operation answers with the library, without it
// and without one export, and when a library is loaded at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "KqTools.h"
#include "app/bindings/ApiCompile.h"
#include "app/bindings/ApiDownLoad.h"
#include "app/bindings/ApiTrade.h"
#include "app/bindings/AssetlibApi.h"
#include "app/bindings/StackViewer.h"
#include "kr_test_support.h"

namespace {

namespace fs = std::filesystem;

class Bindings : public testing::Test {
 protected:
  // Puts the stub's shared object (from the full or the partial build) into the program
  // folder, where the loader looks first.
  static void Install(const char* name, const char* build = "lib") {
    std::string so = "lib" + std::string(name) + ".so";
    // A new file, never one rewritten in place: an earlier copy may still be mapped.
    fs::remove(fs::path(kr::test::ProgramFolder()) / so);
    fs::copy_file(fs::path(KR_QUOTE_STUBS) / build / so, fs::path(kr::test::ProgramFolder()) / so);
  }
  static std::vector<std::string> Calls() {
    std::ifstream in(fs::path(kr::test::ProgramFolder()) / "stub-calls.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static bool Loaded(const char* windowsName) { return GetModuleHandle(windowsName) != nullptr; }

  void TearDown() override {
    for (const char* so : {"libFormulary.so", "libDownload.so", "libkqjy.so", "libAssetlib.so", "libTracelens.so"})
      fs::remove(fs::path(kr::test::ProgramFolder()) / so);
    fs::remove(fs::path(kr::test::ProgramFolder()) / "stub-calls.log");
  }
};

// One row per forwarding operation of the formula binding: its call, what the stub
// answers, and the default.
struct CompileRow {
  const char* name;
  std::function<INT_PTR(CApiCompile&)> call;
  INT_PTR forwarded;     // the stub's answer; -1: an address (the expression look-ups)
  bool inPartialBuild;   // the partial stub still has the export
  const char* logLine;   // what the stub records for the call; null: nothing to compare
};

CString g_name = "MA";
int g_request;

const CompileRow kCompileRows[] = {
    {"OpenCompile", [](CApiCompile& c) { return c.OpenCompile((HWND)0x20, 0, 2); }, 12, true,
     "ZetOpenCompile host 0 2"},
    {"OnMessage", [](CApiCompile& c) { return (INT_PTR)c.OnMessage(7, 1, 2); }, 13, false, "ZetOnMessage 7 1 2"},
    {"ShowExpression", [](CApiCompile& c) { return (INT_PTR)c.ShowExpression(&g_name); }, -1, true,
     "KqShowExpression name"},
    {"FindExpression", [](CApiCompile& c) { return (INT_PTR)c.FindExpression(&g_name); }, -1, false,
     "KqFindExpression name"},
    {"OpenExpress", [](CApiCompile& c) { return (INT_PTR)c.OpenExpress(0x500, &g_request); }, 11, true,
     "ZetOpenExpress 1280 data"},
    {"CloseCompile", [](CApiCompile& c) { c.CloseCompile(0); return (INT_PTR)0; }, 0, true, "ZetCloseCompile 0"},
    {"SetControlColor", [](CApiCompile& c) { c.SetControlColor(3, &g_request); return (INT_PTR)0; }, 0, true,
     "SetControlColor 3 colour"},
};

TEST_F(Bindings, FormulaOperationsForwardOrAnswerTheirDefaultWhenLibraryOrExportIsMissing) {
  for (const char* build : {"lib", "partial"}) {
    SCOPED_TRACE(build);
    Install("Formulary", build);
    CApiCompile api;
    ASSERT_TRUE(api.Load());
    bool partial = std::string(build) == "partial";
    for (const CompileRow& row : kCompileRows) {
      SCOPED_TRACE(row.name);
      size_t before = Calls().size();
      INT_PTR got = row.call(api);
      bool present = !partial || row.inPartialBuild;
      if (!present) {
        EXPECT_EQ(got, 0);
        EXPECT_EQ(Calls().size(), before);
        continue;
      }
      if (row.forwarded == -1)
        EXPECT_NE(got, 0);
      else
        EXPECT_EQ(got, row.forwarded);
      ASSERT_EQ(Calls().size(), before + 1);
      EXPECT_EQ(Calls().back(), row.logLine);
    }
  }
}

TEST_F(Bindings, WithoutTheFormulaLibraryEveryOperationAnswersItsDefaultAndOpenExpressTriesAgain) {
  char exe[MAX_PATH] = {};
  readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (fs::exists(fs::path(exe).parent_path() / "libFormulary.so"))
    GTEST_SKIP() << "the real formula library sits beside the test program";
  CApiCompile api;
  for (const CompileRow& row : kCompileRows) EXPECT_EQ(row.call(api), 0) << row.name;
  EXPECT_FALSE(api.Load());
  EXPECT_EQ(api.m_hModule, nullptr);

  // The library arrives: the next OpenExpress loads it, the others never did.
  Install("Formulary");
  EXPECT_EQ(api.OpenExpress(1, nullptr), 11);
  EXPECT_NE(api.m_hModule, nullptr);
}

TEST_F(Bindings, OnMessageBeforeAnyLoadAnswersZeroAndLoadsNothing) {
  Install("Formulary");
  CApiCompile api;
  EXPECT_EQ(api.OnMessage(7, 1, 2), 0);
  EXPECT_EQ(api.OpenCompile((HWND)0x20, 0, 0), 0);
  EXPECT_FALSE(Loaded("Formulary.dll"));
  EXPECT_TRUE(Calls().empty());

  EXPECT_EQ(api.OpenExpress(1, nullptr), 11);
  EXPECT_EQ(api.OnMessage(7, 1, 2), 13);
}

TEST_F(Bindings, TheFormulaBindingIsMadeAtProgramLoadAndFreesItsLibraryWhenDeleted) {
  ASSERT_NE(g_pApiCompile, nullptr);
  EXPECT_EQ(g_pApiCompile->m_hModule, nullptr);
  Install("Formulary");
  auto* api = new CApiCompile;
  ASSERT_TRUE(api->Load());
  EXPECT_TRUE(api->Load());  // a second load keeps the one module
  EXPECT_TRUE(Loaded("Formulary.dll"));
  delete api;
  EXPECT_FALSE(Loaded("Formulary.dll"));
}

TEST_F(Bindings, TheTradingCommandTwiceLoadsTheLibraryOnceAndCreatesTheWindowTwice) {
  Install("kqjy");
  ASSERT_EQ(g_pApiTrade, nullptr);
  EXPECT_EQ(OpenTradeWindow((HWND)0x30), (HWND)0x4321);
  CApiTrade* first = g_pApiTrade;
  EXPECT_EQ(OpenTradeWindow((HWND)0x30), (HWND)0x4321);
  EXPECT_EQ(g_pApiTrade, first);
  EXPECT_EQ(g_pApiTrade->m_hJyWindow, (HWND)0x4321);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"kqjy loaded", "CreateJyWindow parent 0", "CreateJyWindow parent 0"}));

  g_pApiTrade->Close(0);
  delete g_pApiTrade;
  g_pApiTrade = nullptr;
  // One FreeLibrary balances the one load.
  EXPECT_FALSE(Loaded("kqjy.dll"));
}

TEST_F(Bindings, TradeAndDownloadAnswerZeroWithoutTheirLibraries) {
  CApiTrade trade;
  EXPECT_FALSE(trade.Load());
  EXPECT_EQ(trade.CreateJyWindow((HWND)0x30, 0), nullptr);
  EXPECT_EQ(OpenTradeWindow((HWND)0x30), nullptr);
  delete g_pApiTrade;
  g_pApiTrade = nullptr;

  CApiDownLoad download;
  EXPECT_FALSE(download.Load());
  EXPECT_EQ(download.OperatorA(&g_request), 0);
  Install("Download");
  ASSERT_TRUE(download.Load());
  EXPECT_EQ(download.OperatorA(&g_request), 21);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"OperatorA data"}));
}

TEST_F(Bindings, TheAssetLibraryGetsTheProgramFolderAndZeroAndIsFreedAgain) {
  EXPECT_FALSE(RunAssetLibrary());  // no library

  Install("Assetlib", "partial");
  EXPECT_FALSE(RunAssetLibrary());  // no ZetLoad
  EXPECT_TRUE(Calls().empty());

  Install("Assetlib");
  EXPECT_TRUE(RunAssetLibrary());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"ZetLoad " + std::string(CKqTools::ZetGetCurrentExeBasePath()) + " 0"}));
  EXPECT_FALSE(Loaded("Assetlib.dll"));
}

TEST_F(Bindings, LibrariesComeFromTheProgramFolderNeverFromTheCurrentFolder) {
  fs::path here = fs::path(kr::test::TestRoot()) / "cwd";
  fs::create_directories(here);
  fs::copy_file(fs::path(KR_QUOTE_STUBS) / "lib" / "libkqjy.so", here / "libkqjy.so",
                fs::copy_options::overwrite_existing);
  fs::path before = fs::current_path();
  fs::current_path(here);
  CApiTrade trade;
  EXPECT_FALSE(trade.Load());
  Install("kqjy");
  EXPECT_TRUE(trade.Load());
  fs::current_path(before);
  EXPECT_EQ(kr::ModuleNativePath(trade.m_hModule), (fs::path(kr::test::ProgramFolder()) / "libkqjy.so").string());
}

TEST_F(Bindings, TheStackViewerIsLoadedOnceAndKept) {
  EXPECT_FALSE(LoadStackViewer());
  Install("Tracelens");
  EXPECT_TRUE(LoadStackViewer());
  EXPECT_TRUE(LoadStackViewer());
  EXPECT_TRUE(Loaded("Tracelens.dll"));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Tracelens loaded"}));
}

}  // namespace
