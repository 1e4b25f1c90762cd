// Keystrokes that open the keyboard finder (against the stand-in formula library, which
// records the request it gets), the market order handed to it, and the tables that turn a
// finder text into a page.
#include <gtest/gtest.h>

#include <KqBaseMainFrame.h>
#include <SysbenchMessages.h>
#include <WriteReadStandardConfig.h>
#include <evalcore/records.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/bindings/ApiCompile.h"
#include "../commands/router_fixture.h"
#include "frame/keys/KeyboardOrder.h"
#include "frame/keys/KeyboardWizard.h"
#include "frame/services/ReportMarketInfo.h"
#include "kr_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace kr::quote::keys;
using kr::quote::testing::RecordingPage;

TEST(ReportCodes, EachCodeFillsItsPageTypeOptionsAndMarket) {
  struct Row {
    int code;
    int filled;
    int32_t type;
    int32_t options;
    int16_t market;
  } rows[] = {
      {8105, 1, 272, (5 << 24) | 330, 0x1101},
      {8705, 0, 0, 0, 0},
      {71, 1, 80, 71 + 28443, 28513},
      {31, 1, 272, 320, 0x120E},
      {9, 1, 130, 0x8100, 0x1206},
      {8, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    // A fresh record per row matters for codes 8705 and 8: they return 0 and must leave the type,
    // options and market at the zeros the record starts with.
    PageViewInfo info;
    EXPECT_EQ(kr::quote::GetReportMarketInfo(&info, r.code), r.filled) << r.code;
    EXPECT_EQ(info.m_nPageType, r.type) << r.code;
    EXPECT_EQ(info.m_nOptions, r.options) << r.code;
    EXPECT_EQ(info.m_nMarket, r.market) << r.code;
  }
}

TEST(FinderTexts, EachTextNamesItsPage) {
  struct Row {
    const char* text;
    int source;
    int page;
  } rows[] = {
      {"06", 4096, 26251}, {"61", 4096, 26201}, {"72", 4096, 28691}, {"81", 4096, 29849}, {"8105", 4096, 29849},
      {"0", 4096, 30114},  {"", 4096, -1},      {"77", 4096, -1},    {"01", 4096, 26023}, {"05", 4096, -5},
      {"09", 4096, 29790}, {"10", 4096, 28491}, {"3", 4096, 26201},  {"8", 4096, -1},     {"600000", 4096, -1},
      {"600000", 4101, 26201},
  };
  // An empty text is looked up through the entry buffer, so a block left there by another test
  // would turn the expected -1 into a page.
  CKqBaseMainFrame::EmptyInputBuffer();
  // The source counts as well as the text: 600000 gives -1 from 4096 but page 26201 from 4101. The
  // -5 for 05 is a result of its own, not the -1 of texts like 77.
  for (const Row& r : rows) EXPECT_EQ(PageIdForKeyText(nullptr, r.text, r.source), r.page) << r.text;
  // An empty text over a block in the entry buffer opens the report page of the block.
  CodeInfo block{};
  block.m_marketType = 0x1401;
  CKqBaseMainFrame::SetInputBuffer(&block);
  EXPECT_EQ(PageIdForKeyText(nullptr, "", 4096), 26201);
  // The buffer is static, so the block would otherwise still be there for later tests.
  CKqBaseMainFrame::EmptyInputBuffer();
}

// The message has to be looked at before the code, since the same number means different things:
// 0x61 is the character a in WM_CHAR but numeric pad 1 as a key, and 0x70 is p or F1.
TEST(FinderKeys, OnlyPlainCharactersAndDigitKeysOpenTheFinder) {
  struct Row {
    UINT message;
    UINT code;
    bool shift;
    const char* text;
  } rows[] = {
      {WM_CHAR, '6', false, "6"},   {WM_CHAR, '6', true, ""},      {WM_CHAR, '+', false, ""},
      {WM_CHAR, '.', false, ""},    {WM_KEYDOWN, 0x66, false, "6"}, {WM_KEYDOWN, VK_F5, false, ""},
      {WM_CHAR, 0, false, ""},      {WM_CHAR, 13, false, ""},      {WM_CHAR, 27, false, ""},
      {WM_CHAR, 'p', false, "p"},   {WM_CHAR, 'a', false, "a"},    {WM_KEYDOWN, 'A', false, "A"},
      {WM_KEYUP, '6', false, ""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(WizardTextForKey(r.message, r.code, false, r.shift, false), CString(r.text))
        << r.message << " " << r.code;
  // The third and fifth arguments each suppress the key on their own, as shift does in the table.
  EXPECT_EQ(WizardTextForKey(WM_CHAR, '6', true, false, false), CString());
  EXPECT_EQ(WizardTextForKey(WM_CHAR, '6', false, false, true), CString());
}

// A page frame over the stand-in formula library in the program folder.
class FinderOnFrame : public kr::quote::testing::RouterTest {
 protected:
  void SetUp() override {
    // In place before the first frame's load binds the library.
    const fs::path so = fs::path(kr::test::ProgramFolder()) / "libFormulary.so";
    // copy_file without options fails when the target exists, so the library of an earlier run is
    // removed first.
    fs::remove(so);
    fs::copy_file(fs::path(KR_QUOTE_STUBS) / "lib" / "libFormulary.so", so);
    // FinderCalls reads the whole log, so lines from an earlier run would be counted as calls of
    // this test.
    fs::remove(fs::path(kr::test::ProgramFolder()) / "stub-calls.log");
    // The object is made once and stays for the later tests, since TearDown doesn't delete it.
    if (!g_pApiCompile) g_pApiCompile = new CApiCompile;
    RouterTest::SetUp();
    frame->MoveWindow(100, 100, 600, 400);
  }
  void TearDown() override {
    RouterTest::TearDown();
    fs::remove(fs::path(kr::test::ProgramFolder()) / "stub-calls.log");
  }
  static std::vector<std::string> FinderCalls() {
    // If no finder call made the log, the stream reads nothing and the list is empty. Other lines
    // in the log are dropped: only those starting with "finder " count.
    std::ifstream in(fs::path(kr::test::ProgramFolder()) / "stub-calls.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("finder ", 0) == 0) lines.push_back(line);
    return lines;
  }
  // Top and bottom are both the window's lower edge, which makes a flat rectangle: a window at
  // 100,100 of 600 by 400 gives 100 500 700 500. Style 12 contains the 8 that kAlignBottom alone
  // produces in the test below.
  std::string Expected(const char* text) {
    CRect rc;
    frame->GetWindowRect(&rc);
    CString s;
    s.Format("finder \"%s\" style 12 rect %ld %ld %ld %ld owner set", text, rc.left, rc.bottom, rc.right, rc.bottom);
    return (LPCSTR)s;
  }
};

TEST_F(FinderOnFrame, AKeyOverAWindowOpensTheFinderAtItsLowerEdgeWithThatCharacter) {
  MSG msg{};
  msg.message = WM_KEYDOWN;
  msg.wParam = 0x66;  // numeric pad 6
  // The result is 11 when the finder opened and 0 when the key was refused.
  EXPECT_EQ(OpenKeyboardWizardOnKey(frame, &msg), 11);
  msg.wParam = VK_F5;
  EXPECT_EQ(OpenKeyboardWizardOnKey(frame, &msg), 0);
  msg.message = WM_CHAR;
  msg.wParam = '+';
  EXPECT_EQ(OpenKeyboardWizardOnKey(frame, &msg), 0);
  EXPECT_EQ(OpenKeyboardWizardOnKey(nullptr, &msg), 0);
  // Comparing the whole list also proves that F5, the plus sign and the missing window reached the
  // library with nothing.
  ASSERT_EQ(FinderCalls(), std::vector<std::string>{Expected("6")});

  // The caller's placement: the window's rectangle only for a style asking for it.
  KqShowKeyboardInfo own;
  // Without a style the caller's rectangle passes through unchanged, which the odd values 1 2 3 4
  // make easy to see.
  own.SetRect(1, 2, 3, 4);
  // The message is still WM_CHAR from the plus sign above, so this is the typed character 7.
  msg.wParam = '7';
  EXPECT_EQ(OpenKeyboardWizardAt(frame, &msg, &own), 11);
  KqShowKeyboardInfo placed;
  placed.AddStyle(KqShowKeyboardInfo::kAlignBottom);
  EXPECT_EQ(OpenKeyboardWizardAt(frame, &msg, &placed), 11);
  // The request only bundles the message and the placement; its call must look the same as the
  // direct one with own.
  KqKeyWizardRequest request{&msg, &own};
  EXPECT_EQ(OpenKeyboardWizardWithInfo(frame, &request), 11);
  auto calls = FinderCalls();
  // The first entry is the numeric pad 6 from the start of the test, so the three calls made here
  // are entries 1 to 3.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1], "finder \"7\" style 0 rect 1 2 3 4 owner set");
  CRect rc;
  frame->GetWindowRect(&rc);
  CString want;
  want.Format("finder \"7\" style 8 rect %ld %ld %ld %ld owner set", rc.left, rc.bottom, rc.right, rc.bottom);
  EXPECT_EQ(calls[2], (LPCSTR)want);
  EXPECT_EQ(calls[3], "finder \"7\" style 0 rect 1 2 3 4 owner set");
}

TEST_F(FinderOnFrame, AKeyDownWithoutAKeyOpensTheFinderEmpty) {
  // What a "选择" button sends: the finder with nothing typed yet.
  MSG msg{};
  // The key code stays 0 from the initialiser. A key down with code 0 opens an empty finder,
  // whereas a WM_CHAR with 0 is refused.
  msg.message = WM_KEYDOWN;
  EXPECT_NE(OpenKeyboardWizardOnKey(frame, &msg), 0);
  msg.message = WM_CHAR;
  EXPECT_EQ(OpenKeyboardWizardOnKey(frame, &msg), 0) << "a character without a character is nothing";
  EXPECT_EQ(FinderCalls(), std::vector<std::string>{Expected("")});
}

TEST_F(FinderOnFrame, TheFrameOpensTheFinderForCharactersAndPassesKeysToThePage) {
  frame->SendMessage(WM_CHAR, '6', 0);
  frame->SendMessage(WM_CHAR, ' ', 0);
  frame->SendMessage(WM_CHAR, '+', 0);
  frame->SendMessage(WM_CHAR, '.', 0);
  // The flag is used up by the character it blocks: 8 opens nothing, and the a after it opens the
  // finder again.
  g_bNotOpenKeyboard = 1;
  frame->SendMessage(WM_CHAR, '8', 0);
  EXPECT_EQ(g_bNotOpenKeyboard, 0) << "the flag swallows one character";
  frame->SendMessage(WM_CHAR, 'a', 0);
  EXPECT_EQ(FinderCalls(), (std::vector<std::string>{Expected("6"), Expected("a")}));

  // Text in the entry buffer gives Enter something to clear; its length is checked after the page
  // has received the key.
  CKqBaseMainFrame::SetInputBuffer("600000");
  frame->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(page->keys.size(), 1u);
  EXPECT_EQ(page->keys[0].key, (UINT)VK_RETURN);
  // The key was sent with an lParam of 0, so the value the page sees is put together by the frame
  // and isn't the sender's.
  EXPECT_EQ(page->keys[0].lParam, (LPARAM)0xFFFF0000);
  EXPECT_EQ(CKqBaseMainFrame::GetInputLength(), 0) << "Enter empties the entry";
}

// A page that says whether it shows a table and which split mode its chart has.
class KindPage : public RecordingPage {
 public:
  int IsTableValid() override { return table; }
  // Only the bits asked for are returned, so a stored 3584, which is 0x200, 0x400 and 0x800
  // together, counts just where the caller asks about one of them.
  DWORD IsSplit(long bits) override { return split & (DWORD)bits; }
  int table = 1;
  DWORD split = 0;
};

// The rows show several inputs at work: the source alone turns 600000 from 1 to 0 and back to 1
// for 4105, 4109 and 4113, and the page's class name, table state and split mode change the answer
// for the same stock from source 4096.
TEST_F(FinderOnFrame, ThePageTakesAResultByItsKindAndTheText) {
  struct Row {
    const char* cls;  // null: the recording page's own class
    int table;
    DWORD split;
    const char* text;
    short market;
    int source;
    // This is a number and not just yes or no: 0 leaves the result to the page, 1 lets the frame
    // act, and 09 gives 29790, the page number the finder table above has for that text.
    int frameActs;
  } rows[] = {
      {nullptr, 1, 0, "600000", 0x1101, 4105, 1},
      {nullptr, 1, 0, "600000", 0x1101, 4109, 0},
      {nullptr, 1, 0, "600000", 0x1101, 4113, 1},
      {nullptr, 1, 0, "09", 0, 4096, 29790},
      {"CViewCompare", 1, 0, "600000", 0x1101, 4096, 0},
      {"CViewMenuPage", 1, 0, "600000", 0x1101, 4096, 1},
      {"CViewInfo", 0, 0, "600000", 0x1101, 4096, 0},
      {nullptr, 0, 3584, "600000", 0x1101, 4096, 0},
      {"CViewReport", 1, 0, "06", 0, 4096, 0},
      {nullptr, 0, 0, "600000", 0x1101, 4096, 1},
      {"CViewReport", 1, 0, "61", 0, 4096, 0},
      {"CViewReport", 1, 0, "600000", 0x1101, 4096, 0},
      {"CViewReport", 1, 0, "81", 0, 4096, 1},
      {"CViewReport", 1, 0, "880001", 0x1401, 4096, 0},
      {nullptr, 1, 0, "61", 0, 4096, 1},
      {nullptr, 1, 0, "880001", 0x1401, 4096, 1},
      {nullptr, 1, 0, "000001", 0x1100, 4096, 1},
      {nullptr, 1, 0, "600000", 0x1101, 4096, 0},
  };
  for (const Row& r : rows) {
    auto* view = new KindPage;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, 101, nullptr));
    // Rows without a class name keep the one the recording page reports by itself.
    if (r.cls) view->Name(r.cls);
    view->table = r.table;
    view->split = r.split;
    frame->SetActiveView(view, FALSE);
    KqCurKeyInfo key;
    key.Copy(r.text);
    key.m_nMarket = r.market;
    EXPECT_EQ(ShouldPageTakeKeyResult(frame, r.source, &key), r.frameActs)
        << (r.cls ? r.cls : "page") << " " << r.text << " " << r.source;
    // The fixture's page becomes active again before the view's window goes, so the frame isn't
    // left pointing at a destroyed view. The view is not deleted here because a CView frees itself
    // with its window.
    frame->SetActiveView(page, FALSE);
    view->DestroyWindow();
  }
  // Without a key there is nothing for the page to take, so the frame acts.
  EXPECT_EQ(ShouldPageTakeKeyResult(frame, 4096, nullptr), 1);
}

TEST_F(FinderOnFrame, TheFinanceShortcutTakesThePagesStock) {
  StockUserInfo shown{};
  shown.m_stockCode.m_marketType = 0x1201;
  std::memcpy(shown.m_stockCode.m_code, "000001", 6);
  page->stock = &shown;
  KqCurKeyInfo key;
  key.Copy("10");
  // The typed 10 is no stock, so the key is rewritten in place: it goes in with the text 10 and
  // comes out with the shown stock's market and code, ready for the page to use.
  EXPECT_EQ(ShouldPageTakeKeyResult(frame, 4096, &key), 0);
  EXPECT_EQ(key.m_nMarket, 0x1201);
  // Exactly six bytes are compared, so the check doesn't depend on what follows the code in the
  // buffer.
  EXPECT_EQ(std::string(key.m_szCode, 6), "000001");
}

class KeyboardOrderFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file = (fs::path(kr::test::ProgramFolder()) / "KeyboardOrder-test.ini").string().c_str();
    // A file left by a run that broke off would already rank the markets, so it goes before the
    // test as well as after it.
    fs::remove((LPCSTR)file);
  }
  void TearDown() override { fs::remove((LPCSTR)file); }
  static std::vector<OrderedMarket> Exchange() {
    return {{0x1101, 0, 10, "上证A股"}, {0x1102, 10, 5, "上证B股"}, {0x1201, 0, 8, "深证A股"}};
  }
  static std::vector<short> Markets(const std::vector<OrderedMarket>& v) {
    std::vector<short> out;
    for (auto& m : v) out.push_back(m.market);
    return out;
  }
  CString file;
};

TEST_F(KeyboardOrderFile, WithoutTheStylesSectionTheMarketsKeepExchangeOrderAndAreWrittenDown) {
  EXPECT_EQ(Markets(OrderMarkets(Exchange(), file, "经典")), (std::vector<short>{0x1101, 0x1102, 0x1201}));
  CStringArray keys;
  // The first call has a side effect: it writes a section whose keys are the market codes in hex
  // without a prefix, 0x1101 becoming 1101, and whose values are the market names.
  CWriteReadStandardConfig::ReadConfigSectionEntry("经典", keys, file);
  ASSERT_EQ(keys.GetSize(), 3);
  EXPECT_EQ(keys[0], CString("1101"));
  CString name;
  CWriteReadStandardConfig::ReadConfigString("经典", "1201", name, file);
  EXPECT_EQ(name, CString("深证A股"));
  // The next load finds them all ranked and writes nothing more.
  EXPECT_EQ(Markets(OrderMarkets(Exchange(), file, "经典")), (std::vector<short>{0x1101, 0x1102, 0x1201}));
}

TEST_F(KeyboardOrderFile, TheStylesSectionRanksItsMarketsFirstAndTheOthersFollow) {
  // The order of the lines in the section is the ranking, so 1201 is written before 1102 to differ
  // from exchange order.
  CWriteReadStandardConfig::WriteConfigString("经典", "1201", "深证A股", file);
  CWriteReadStandardConfig::WriteConfigString("经典", "1102", "上证B股", file);
  // This entry sits under another style and must not count: 0x1101 stays unranked and comes last
  // although the exchange lists it first.
  CWriteReadStandardConfig::WriteConfigString("其他", "1101", "上证A股", file);
  EXPECT_EQ(Markets(OrderMarkets(Exchange(), file, "经典")), (std::vector<short>{0x1201, 0x1102, 0x1101}));
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry("经典", keys, file);
  // The section started with two keys; the third is the unranked market, added by the same call.
  EXPECT_EQ(keys.GetSize(), 3);
}

TEST(KeyboardOrderNames, ANameCutToTwentyBytesNeverEndsInHalfACharacter) {
  // 19 single bytes then a double-byte character: the character stays out whole.
  char name[20];
  std::memset(name, 'A', 19);
  // 0xC9 opens a double-byte character whose second byte would be at index 20, past the cut, so
  // only the 19 letters may remain.
  name[19] = (char)0xC9;
  EXPECT_EQ(CutTypeName(name, 20), CString(std::string(19, 'A').c_str()));
  EXPECT_EQ(CutTypeName("上证A股", 20), CString("上证A股"));
  char full[20];
  // Ten double-byte characters fill the buffer exactly and leave no room for a terminator, so the
  // given length has to end the read. The last character is complete and the full 20 bytes stay.
  for (int i = 0; i < 20; i += 2) std::memcpy(full + i, "股", 2);
  EXPECT_EQ(CutTypeName(full, 20).GetLength(), 20);
}

}  // namespace
