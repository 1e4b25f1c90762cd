// A formula file the server sends on the client's formula download: the real client writes
// it to its external-library folder, hands it to the real formula library (loaded by name)
// for an automatic import and deletes it; the host's download code 3 hands a named file the
// same way. The files are the library's own, one formula each, written by it before the
// formula is taken out of the store again.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <afxwin.h>

#include <evalcore/expression.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "app/ModuleState.h"
#include "app/bindings/ApiCompile.h"
#include "client_sim_fixture.h"
#include "frame/KqChildFrame.h"
#include "kr/test/pump.h"
#include "manager/DlgFormulaMan.h"
#include "manager/FormulaImport.h"
#include "net/InitTransfer.h"
#include "net/InitialLoad.h"
#include "sim_client.h"
#include "tree/TreeCtrlFormula.h"

namespace {

using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

// The simulator's file folder inside this process's own program folder.
std::string FilesFolder() {
  const char* home = std::getenv("KR_HOME");
  return std::string(home ? home : ::testing::TempDir().c_str()) + "/sim_formula_files";
}

qsim::Settings WithFormulaFolder() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.filesFolder = FilesFolder();
  return s;
}

// A formula item anywhere under item (the whole tree for null).
HTREEITEM FindAnywhere(CTreeCtrlFormula* tree, const CString& name, HTREEITEM item = nullptr) {
  for (HTREEITEM c = item ? tree->GetChildItem(item) : tree->GetRootItem(); c; c = tree->GetNextSiblingItem(c)) {
    CTreeGroup* node = tree->GetNode(c);
    if (node && node->GetExp() && node->GetExp()->GetName().CompareNoCase(name) == 0) return c;
    if (HTREEITEM below = FindAnywhere(tree, name, c)) return below;
  }
  return nullptr;
}

class FormulaDownloadOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  FormulaDownloadOnSimulator()
      : ClientFixture("FormulaDownloadOnSimulator", clientsim::kShownPage, WithFormulaFolder()) {}
  void SetUp() override {
    std::filesystem::remove_all(FilesFolder());
    std::filesystem::create_directories(FilesFolder());
    ClientFixture::SetUp();
    kr::test::PumpPending();
    if (!GetFormulaManDlg()) kr::quote::net::RunStartupContinuation(frame);
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule && GetFormulaManDlg()) << "the formula library was not loaded";
    store = CExpression::m_pExternExpression;
    ASSERT_NE(store, nullptr);
  }

  CTreeCtrlFormula* Page() { return GetFormulaManDlg()->GetPage(0); }

  // A file of the one formula name, written by the library from a tree of the indicator
  // page's name holding only it; the formula is then no more in the store.
  void WriteFormulaFile(const char* name, const std::string& path) {
    auto* exp = new CExpression(store);
    exp->SetName(name);
    exp->ChangeExpression("L:MA(C,9);");
    auto* value = new CExpValue(exp);
    store->AddExpress(name, value);
    {
      CTreeCtrlFormula tree;
      ASSERT_TRUE(tree.Create(WS_CHILD | TVS_HASLINES, CRect(0, 0, 200, 200), GetFormulaManDlg(), 4711));
      tree.m_strName = Page()->m_strName;
      ASSERT_NE(tree.InsertFormulaNode(tree.m_strName, 1, "下载", value, nullptr, 0), nullptr);
      ASSERT_TRUE(tree.LoadSaveGroupFile(FALSE, CString(path.c_str()), nullptr, 0));
      tree.DestroyWindow();
    }
    store->DeleteAt(value);
    delete value;
    CValue* found = nullptr;
    ASSERT_FALSE(store->Lookup(name, 1, found));
    ASSERT_EQ(FindAnywhere(Page(), name), nullptr);
  }

  CExpression* Stored(const char* name) {
    CValue* found = nullptr;
    return store->Lookup(name, 1, found) && found ? found->GetExp() : nullptr;
  }

  CMapVariabile* store = nullptr;
};

// The formula download of the login's transfer: type 0x0708, packet index 0, count 272; in
// the block after the 20-byte head kind 13, the local file's stamp at 4 (none here) and the
// name at 16.
std::vector<char> FormulaDownload(const char* name) {
  std::vector<char> request(292, 0);
  auto* head = reinterpret_cast<AskData*>(request.data());
  head->m_type = 0x0708;
  head->m_count = 272;
  const uint16_t kind = 13;
  std::memcpy(request.data() + 20, &kind, sizeof kind);
  std::strncpy(request.data() + 36, name, 255);
  return request;
}

}  // namespace

TEST_F(FormulaDownloadOnSimulator, TheServersFormulaFileIsImportedAndDeleted) {
  ASSERT_NO_FATAL_FAILURE(WriteFormulaFile("SIMFUN", FilesFolder() + "/SIMFUN.fun"));
  const CString downloaded = CKqFilePath::GetPath(23) + "SIMFUN.fun";
  ::DeleteFileA(downloaded);

  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
  kr::quote::net::RememberAskedFormula("SIMFUN.fun");
  std::vector<char> request = FormulaDownload("SIMFUN.fun");
  // On the quote connection, as the login's transfer sends it: its code names no market.
  frame->SendData(request.data(), (int)request.size(), 1, COMM_SRV_QUOTES);
  ASSERT_TRUE(PumpUntil([&] { return Stored("SIMFUN") != nullptr; })) << "the downloaded formula never reached the store\n" << sim.Dump();
  kr::test::PumpPending();

  CExpression* imported = Stored("SIMFUN");
  EXPECT_GE(imported->GetSource().Find("MA(C,9)"), 0) << (LPCSTR)imported->GetSource();
  EXPECT_TRUE(imported->IsStyle(formulary::kImportTemporary)) << "an automatic import is temporary";
  EXPECT_NE(GetZetPublicData()->GetExpress("SIMFUN", 1), nullptr);
  EXPECT_NE(FindAnywhere(Page(), "SIMFUN"), nullptr) << "the library's tree shows it";
  EXPECT_EQ(::GetFileAttributesA(downloaded), INVALID_FILE_ATTRIBUTES) << "the downloaded file is deleted";
  EXPECT_EQ(sim.Count("no such formula file"), 0) << sim.Dump();
}

TEST_F(FormulaDownloadOnSimulator, DownloadCodeThreeHandsTheNamedFileToTheLibrary) {
  const std::string path = FilesFolder() + "/SIMTWO.fun";
  ASSERT_NO_FATAL_FAILURE(WriteFormulaFile("SIMTWO", path));
  char name[512] = {};
  std::strncpy(name, path.c_str(), sizeof name - 1);
  frame->SendMessage(g_nDownloadMessageOnce, 3, (LPARAM)name);
  CExpression* imported = Stored("SIMTWO");
  ASSERT_NE(imported, nullptr);
  EXPECT_FALSE(imported->IsStyle(formulary::kImportTemporary)) << "flags 18 keep it";
  EXPECT_NE(FindAnywhere(Page(), "SIMTWO"), nullptr);
  EXPECT_TRUE(std::filesystem::exists(path)) << "the host's own file is left where it is";
}
