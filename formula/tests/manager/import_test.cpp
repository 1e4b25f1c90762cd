// Formula files coming in and going out: another vendor's file read record by record, the
// import dialog over the library's own files and foreign ones, name clashes, 临时引入, and
// an export read back in.
#include <gtest/gtest.h>

#include <evalcore/autosetup.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../formulary_test_support.h"
#include "manager_fixture.h"
#include "app/ModuleState.h"
#include "dialogs/dialogs_res.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "manager/DlgFormulaMan.h"
#include "manager/FormulaImport.h"
#include "manager/formulary_res.h"
#include "app/OpenExpress.h"

using namespace formulary;
using formulary::test::RemovePageFiles;

namespace {

// The bytes are copied as they lie in memory, low byte first on Windows, so 784 goes out as 10 03
// 00 00.
void PutU32(std::vector<BYTE>& out, uint32_t v) {
  const auto* p = reinterpret_cast<const BYTE*>(&v);
  out.insert(out.end(), p, p + 4);
}
// The length counts the bytes of the text and no terminator is written, so "N:C;" takes eight
// bytes in all.
void PutBlock(std::vector<BYTE>& out, const std::string& text) {
  PutU32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// kind is the file's own number, not the engine's type: a formula of kind 3 is later looked up in
// the store as type 1, and kind 1 is left out by the reader.
struct ForeignFormula {
  uint32_t kind;
  std::string name;
  std::string source;
  std::string group;  // empty: the empty next-data marker
};

// The fields carry no tags, so their order and sizes are the format: a field added, dropped or
// resized here shifts all that follow it in the record.
std::vector<BYTE> Record(const ForeignFormula& f) {
  std::vector<BYTE> r;
  PutU32(r, 0);
  PutU32(r, f.kind);
  char name[QMV_NAME_LENGTH] = {};
  // The name field has a fixed width. At most one byte less than that is copied into the zeroed
  // array, so a long name is cut and still ends in a zero.
  std::memcpy(name, f.name.data(), std::min(f.name.size(), sizeof name - 1));
  r.insert(r.end(), name, name + sizeof name);
  PutU32(r, 1);  // one parameter
  // The struct is written out whole, so it starts zeroed to keep the bytes not set below from
  // varying between runs. The count of 1 before it must match the number of structs written.
  QmvParam p{};
  std::strcpy(p.m_szName, "N");
  p.m_fMin = 1;
  p.m_fMax = 100;
  p.m_fDefault = 5;
  p.m_fStep = 1;
  const auto* pb = reinterpret_cast<const BYTE*>(&p);
  r.insert(r.end(), pb, pb + sizeof p);
  PutU32(r, 0);  // no coordinate lines
  r.insert(r.end(), 32, 0);
  PutBlock(r, f.source);
  PutBlock(r, f.name + " imported");
  // An empty block still writes its length of zero; left out, the wizard text would slide into its
  // place.
  PutBlock(r, "");
  PutBlock(r, "wizard");
  // The marker is three numbers, twelve bytes, and begins with a zero where a group's length would
  // stand.
  if (f.group.empty()) {
    PutU32(r, 0), PutU32(r, 8), PutU32(r, 784);
  } else {
    PutBlock(r, f.group);
  }
  return r;
}

// count as written (may lie); the table points each record after the first 4 bytes early.
std::vector<BYTE> ForeignFile(const std::vector<ForeignFormula>& formulas, int32_t count, uint32_t badEntry = 0) {
  // The head is 20 bytes with the count at offset 8. Then come four table bytes per formula and
  // the records end to end. The table's size follows the formulas given, not count, so a false
  // count disagrees with the bytes that are there.
  std::vector<BYTE> out(8, 0);
  PutU32(out, static_cast<uint32_t>(count));
  out.resize(20, 0);
  std::vector<std::vector<BYTE>> records;
  for (const auto& f : formulas) records.push_back(Record(f));
  // Three formulas put the first record at 20 + 4 * 3 = 32. Each pass adds a record's size before
  // it stores the entry, so entry 0 is the end of record 0 less 4 and serves to find record 1. The
  // first record has no entry of its own.
  size_t at = 20 + 4 * formulas.size();
  std::vector<uint32_t> table;
  for (size_t i = 0; i < records.size(); ++i) {
    at += records[i].size();
    table.push_back(static_cast<uint32_t>(at - 4));
  }
  // Zero means no bad entry. Entry 0 is the one replaced, so the record it spoils is the second,
  // FA in the test below.
  if (badEntry && !table.empty()) table[0] = badEntry;
  for (size_t i = 0; i < formulas.size(); ++i) PutU32(out, table[i]);
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

std::vector<std::string> Names(const ForeignRecords& records) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back((LPCTSTR)r->GetName());
  return out;
}

}  // namespace

TEST(ForeignFormulaFile, RecordsAreReadInsideTheFileAndBadOnesDropped) {
  // The first record is of kind 1, so a reader that took every kind would show SKIP at the head of
  // the names.
  const std::vector<ForeignFormula> three = {
      {1, "SKIP", "X:C;", ""}, {3, "FA", "A:C;", "趋势"}, {5, "FB", "B:C;", ""}};
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    int result;
    std::vector<std::string> names;
  } cases[] = {
      {"kinds 1, 3, 5", ForeignFile(three, 3), 1, {"FA", "FB"}},
      {"count 0", ForeignFile(three, 0), 0, {}},
      {"count -1", ForeignFile(three, -1), 0, {}},
      {"a count whose table passes the file", ForeignFile(three, 100000), 0, {}},
      {"all of kind 1", ForeignFile({{1, "K1", "", ""}, {1, "K2", "", ""}}, 2), 1, {}},
      // record 1 said to start past the end: dropped, record 0 and 2 read
      {"a record past the end", ForeignFile(three, 3, 0x7FFFFFF0), 1, {"FB"}},
  };
  for (auto& c : cases) {
    ForeignRecords records;
    // A result of 1 says the file was recognised, not that it gave formulas: the file with two
    // records of kind 1 answers 1 with an empty list. A count that cannot be right answers 0.
    EXPECT_EQ(ParseQmvFormulaFile(c.bytes.data(), c.bytes.size(), records), c.result) << c.what;
    EXPECT_EQ(Names(records), c.names) << c.what;
  }
  // Each cut of a good file reads without passing it (the last record goes first).
  const std::vector<BYTE> whole = ForeignFile(three, 3);
  // Steps of 7 end the part at each of the four positions within a 32-bit number in turn: 0, 7,
  // 14, 21 leave 0, 3, 2, 1 over. The first part is empty, so the reader also gets a size of zero.
  for (size_t cut = 0; cut < whole.size(); cut += 7) {
    std::vector<BYTE> part(whole.begin(), whole.begin() + static_cast<long>(cut));
    ForeignRecords records;
    ParseQmvFormulaFile(part.data(), part.size(), records);
    EXPECT_LE(records.size(), 2u);
  }
  // The library's own archive is told apart by its head.
  std::vector<BYTE> own;
  PutU32(own, 3);
  // The magic is the second number, at offset 4, where ForeignFile writes zeros.
  PutU32(own, KqFormulaFileHead::kMagic);
  own.resize(42, 0);
  ForeignRecords none;
  EXPECT_EQ(ParseQmvFormulaFile(own.data(), own.size(), none), 2);
}

namespace {

// Gives each test a folder of its own for files, beside the page files, on top of a running
// manager whose commands start the imports and exports.
class Import : public formulary::test::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    // A failed ASSERT in the base SetUp leaves just that function, so the failure has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    m_dir = kr::test::Native(CKqFilePath::GetPath(4)) + "/import_test";
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    // The manager goes first, then the folder. With an error code passed, remove_all reports a
    // failure there instead of throwing out of TearDown.
    ManagerFixture::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  // The file is opened as binary; in text mode each 0A byte within the numbers would be written as
  // 0D 0A and shift the offsets.
  std::string WriteFile(const char* name, const std::vector<BYTE>& bytes) {
    const std::string path = m_dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  // The permanent map belongs to the current module state, so this relies on the library's state
  // that the manager fixture sets. The cast is unchecked: the control under this id has to be a
  // CTreeCtrlFormula.
  static CTreeCtrlFormula* CheckTree(HWND dialog) {
    return static_cast<CTreeCtrlFormula*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_IMPORT_TREE)));
  }
  // Ticks the whole tree of the import or export dialog and confirms it.
  static void TickAllAndConfirm(HWND dialog) {
    // One toggle on the first root ticks what lies under that root. In a file with two kinds the
    // second root stays unticked, as FC does in the first dialog test.
    CTreeCtrlFormula* tree = CheckTree(dialog);
    tree->ToggleCheck(tree->GetRootItem());
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }
  // A formula is found by name and type together, so the same name under another type does not
  // count. Null stands for no entry and for an entry without an expression.
  static CExpression* Stored(const char* name, int type) {
    CValue* v = nullptr;
    return CExpression::m_pExternExpression->Lookup(name, type, v) && v ? v->GetExp() : nullptr;
  }
  std::string m_dir;
};

}  // namespace

TEST_F(Import, ForeignFileThroughTheDialogTickedFormulasComeInTemporaryWhenAsked) {
  const std::string path =
      WriteFile("f.fnc", ForeignFile({{3, "FA", "A:C;", "趋势"}, {3, "FB", "B:C;", ""}, {5, "FC", "C1:C>O;", ""}}, 3));
  std::string shown;
  {
    // The command runs its dialogs before SendMessage returns, so the answers are lined up
    // beforehand in the order they are needed: the path, then the dialog.
    kr::UiScript script;
    script.FilePath(path);
    script.Dialog([&](HWND dialog) {
      CTreeCtrlFormula* tree = CheckTree(dialog);
      ASSERT_NE(tree, nullptr);
      // Taken before anything is ticked, with the "*" for bold left out so that the texts compare
      // plainly.
      shown = formulary::test::Dump(tree, false);
      tree->ToggleCheck(tree->GetRootItem());  // the indicators: FA and FB
      tree->SelectItem(tree->FindFormulaItem("FA", tree->FindGroupItem("趋势", tree->GetRootItem())));
      kr::test::PumpPending();
      const std::string dir = kr::test::CaptureDir("../formula");
      EXPECT_TRUE(kr::display::CaptureWindow(dialog, (dir + "/import.png").c_str()));
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    m_manager->SendMessage(WM_COMMAND, IDC_FORMULA_TEMP_IMPORT, 0);
  }
  // Four spaces are depth two: root, group, formula. FB, whose record ends in the empty marker, is
  // listed under 其它.
  EXPECT_NE(shown.find("趋势\n    FA"), std::string::npos) << shown;
  EXPECT_NE(shown.find("其它\n    FB"), std::string::npos) << shown;
  EXPECT_NE(shown.find("FC"), std::string::npos) << shown;
  CExpression* fa = Stored("FA", 1);
  ASSERT_NE(fa, nullptr);
  EXPECT_TRUE(fa->IsStyle(kImportTemporary));
  EXPECT_NE(Stored("FB", 1), nullptr);
  EXPECT_EQ(Stored("FC", 8), nullptr);  // not ticked
  CTreeCtrlFormula* page = m_manager->GetPage(0);
  EXPECT_NE(page->FindFormulaItem("FA", page->FindGroupItem("趋势", page->FindRootItem(""))), nullptr);

  // 引入 after 临时引入: an ordinary import, FA's clash answered with automatic naming.
  {
    kr::UiScript script;
    script.FilePath(path);
    script.Dialog(TickAllAndConfirm);
    script.Dialog([](HWND prompt) {
      EXPECT_EQ(::IsDlgButtonChecked(prompt, IDC_IMPORT_RENAME), BST_CHECKED);  // the default
      ::SendMessageA(prompt, WM_COMMAND, IDOK, 0);
    });
    m_manager->SendMessage(WM_COMMAND, IDC_FORMULA_IMPORT, 0);
    // Nothing left over means the clash prompt did come; without this check an import that never
    // asked would pass unnoticed.
    EXPECT_EQ(script.Pending(), 0u);
  }
  CExpression* fa1 = Stored("FA1", 1);
  ASSERT_NE(fa1, nullptr);
  EXPECT_FALSE(fa1->IsStyle(kImportTemporary));
  // The pointers are compared, so the first FA is the same object and not a copy with its name.
  EXPECT_EQ(Stored("FA", 1), fa);  // the first stays as it was
}

TEST_F(Import, UnrecognisedFilesSayIt) {
  // The one record is good, but the written count of 0 makes the reader answer 0.
  const std::string path = WriteFile("bad.exp", ForeignFile({{3, "FA", "A:C;", ""}}, 0));
  kr::UiScript script;
  script.FilePath(path);
  script.MsgBox(IDOK);
  // Cleared so that a message logged earlier cannot satisfy the search below.
  kr::UiScript::ClearLog();
  m_manager->SendMessage(WM_COMMAND, IDC_FORMULA_IMPORT, 0);
  bool said = false;
  for (const std::string& line : kr::UiScript::LogLines()) said |= line.find("不可识别的文件格式") != std::string::npos;
  EXPECT_TRUE(said);
}

TEST_F(Import, OverwriteReplacesInPlaceWithoutANewItem) {
  const std::string path = WriteFile("f.fnc", ForeignFile({{3, "MACD", "DIF:C-O;", "趋势"}}, 1));
  CExpression* before = Stored("MACD", 1);
  ASSERT_NE(before, nullptr);
  CTreeCtrlFormula* page = m_manager->GetPage(0);
  // The count takes in every item of the tree, groups too, so a new group would show up as well as
  // a second MACD.
  const size_t items = page->GetCount();
  kr::UiScript script;
  script.FilePath(path);
  script.Dialog(TickAllAndConfirm);
  script.Dialog([](HWND prompt) {
    ::CheckRadioButton(prompt, IDC_IMPORT_OVERWRITE, IDC_IMPORT_BACK, IDC_IMPORT_OVERWRITE);
    ::SendMessageA(prompt, WM_COMMAND, IDOK, 0);
  });
  m_manager->SendMessage(WM_COMMAND, IDC_FORMULA_IMPORT, 0);
  CExpression* after = Stored("MACD", 1);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetSource(), CString("DIF:C-O;"));
  EXPECT_EQ(page->GetCount(), items);
}

TEST_F(Import, AnExportReadBackGivesTheTickedSetAndAFailedExportSaysSoAndStays) {
  const std::string out = m_dir + "/out.exp";
  {
    kr::UiScript script;
    script.FilePath(out);
    script.Dialog([](HWND dialog) {
      CTreeCtrlFormula* tree = CheckTree(dialog);
      HTREEITEM macd = tree->FindFormulaItem("MACD", tree->FindRootItem("技术指标"));
      ASSERT_NE(macd, nullptr);
      tree->ToggleCheck(macd);
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    m_manager->SendMessage(WM_COMMAND, IDC_FORMULA_EXPORT, 0);
  }
  ASSERT_TRUE(std::filesystem::exists(out));
  std::string shown;
  {
    kr::UiScript script;
    script.FilePath(out);
    script.Dialog([&](HWND dialog) {
      // The dialog is read and then cancelled: its tree tells what the file holds without bringing
      // anything into the store.
      shown = formulary::test::Dump(CheckTree(dialog), false);
      ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    m_manager->SendMessage(WM_COMMAND, IDC_FORMULA_IMPORT, 0);
  }
  EXPECT_NE(shown.find("MACD"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("KDJ"), std::string::npos) << shown;

  // A place that cannot be written: the message, the dialog stays until cancelled.
  bool stayed = false;
  {
    kr::UiScript script;
    // The folders in this path do not exist, so the file cannot be created.
    script.FilePath(m_dir + "/missing/folder/out.exp");
    script.Dialog([&](HWND dialog) {
      // The failure message opens while this call is still confirming the dialog, so its answer is
      // used before the next line looks at the window.
      TickAllAndConfirm(dialog);
      stayed = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
    });
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    m_manager->SendMessage(WM_COMMAND, IDC_FORMULA_EXPORT, 0);
  }
  EXPECT_TRUE(stayed);
  bool said = false;
  for (const std::string& line : kr::UiScript::LogLines()) said |= line.find("输出公式失败") != std::string::npos;
  EXPECT_TRUE(said);
}

TEST_F(Import, AHostsFileIsImportedWithoutAsking) {
  CTreeCtrlFormula* page = m_manager->GetPage(0);
  const std::string path = m_dir + "/host.exp";
  // FALSE writes the page out to the path given; the import below reads that file.
  ASSERT_TRUE(page->LoadSaveGroupFile(FALSE, CString(path.c_str()), nullptr, 0));
  CExpression* macd = Stored("MACD", 1);
  ASSERT_NE(macd, nullptr);
  const CString source = macd->GetSource();
  // Changed after the file was written, so the old source can come back only from the file.
  macd->ChangeExpression("DIF:C;");
  const size_t items = page->GetCount();

  KqExpressAutoSetup setup;
  setup.m_strPath = path.c_str();
  setup.m_wFlags = 0x8011;  // overwrite every formula, temporary
  KqOpenExpressUseData request(0x910);
  request.m_pData = &setup;
  kr::UiScript script;  // no prompt is answered: none may come
  EXPECT_EQ(OpenExpress(0, &request), 1);
  EXPECT_EQ(Stored("MACD", 1), macd);  // filled again in place
  EXPECT_EQ(macd->GetSource(), source);
  EXPECT_TRUE(macd->IsStyle(kImportTemporary));
  EXPECT_EQ(page->GetCount(), items);
  for (const std::string& line : kr::UiScript::LogLines()) EXPECT_EQ(line.find("Modal"), std::string::npos) << line;

  // The request still points at setup, so a new path there is enough for the next call.
  setup.m_strPath = (m_dir + "/missing.exp").c_str();
  EXPECT_EQ(OpenExpress(0, &request), 0);
  request.m_pData = nullptr;
  EXPECT_EQ(OpenExpress(0, &request), 0);
}
