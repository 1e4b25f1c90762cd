// The formula source view: the token scan, and the colours a change leaves on the text
// (which lines a change colours again, a keyword's letter case, a format set only where it
// differs), checked character by character through the control's own formats.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <evalcore/expression.h>

#include <string>
#include <vector>

#include "app/ModuleState.h"
#include "editor/FormulaTokens.h"
#include "editor/ScriptEditViewFormula.h"
#include "kr/test/pump.h"

using formulary::TokenClass;

namespace {

constexpr COLORREF kGreen = 0x008000, kMagenta = 0xFF00FF, kBlue = 0xFF0000, kBlack = 0;

// A parent that reflects the control's notifications back to the view, as a dialog does.
class Parent : public CWnd {};

class SourceView : public ::testing::Test {
 protected:
  void SetUp() override {
    static HMODULE library = LoadLibraryA("Formulary.dll");
    ASSERT_NE(library, nullptr);
    m_prev = AfxSetModuleState(formulary::LibraryModuleState());
    InitSysFunction(&m_functions);
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0));
    m_view = new CScriptEditViewFormula;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 280), &m_parent, 1026));
    m_view->m_pFunctionMap = &m_functions;
    m_view->BuildKeywordList();
    m_view->SetFocus();
  }
  void TearDown() override {
    m_view->DestroyWindow();  // the view deletes itself with its window
    m_parent.DestroyWindow();
    for (INT_PTR i = 0; i < m_functions.GetValueCount(); ++i) delete m_functions.GetValueAt(i);
    m_functions.RemoveAll();
    AfxSetModuleState(m_prev);
  }
  CRichEditCtrl& Edit() { return m_view->GetRichEditCtrl(); }
  // The text as the user would have typed it: set, then coloured as a change of kind 1.
  void SetText(const char* text) {
    m_view->ReplaceAllText(text, FALSE);
    m_view->ColourRange(0, m_view->GetCharCount(), TRUE);
  }
  void Type(const char* chars, long at) {
    Edit().SetSel(at, at);
    for (const char* c = chars; *c; ++c) m_view->SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
  }
  COLORREF ColourAt(long pos) {
    Edit().SetSel(pos, pos + 1);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    Edit().GetSelectionCharFormat(cf);
    return (cf.dwEffects & CFE_AUTOCOLOR) ? kBlack : cf.crTextColor;
  }
  // The colour of each character as one letter: g green, m magenta, b blue, . black.
  std::string Colours() {
    std::string out;
    const long n = m_view->GetCharCount();
    for (long i = 0; i < n; ++i) {
      const COLORREF c = ColourAt(i);
      out += c == kGreen ? 'g' : c == kMagenta ? 'm' : c == kBlue ? 'b' : c == kBlack ? '.' : '?';
    }
    return out;
  }
  // The text with each line break as the control keeps it ("\r").
  std::string Text() {
    std::string t = static_cast<LPCTSTR>(m_view->GetSourceText());
    for (size_t at; (at = t.find("\r\n")) != std::string::npos;) t.erase(at + 1, 1);
    return t;
  }

  AFX_MODULE_STATE* m_prev = nullptr;
  CMapVariabile m_functions;
  Parent m_parent;
  CScriptEditViewFormula* m_view = nullptr;
};

TEST(FormulaTokens, ClassesAndExtents) {
  formulary::FormulaWordLists words;
  words.keywords = {{"ma", "MA"}};
  struct Case {
    const char* text;
    bool whole;
    bool done;
    std::vector<std::pair<TokenClass, std::pair<long, long>>> tokens;
  } cases[] = {
      {"1.5e3abc", false, true, {{TokenClass::Number, {0, 5}}}},
      {"x:=ma(c,2);", false, true, {{TokenClass::Keyword, {3, 5}}, {TokenClass::Number, {8, 9}}}},
      {"a // b\rc", false, true, {{TokenClass::Comment, {2, 6}}}},
      {"\"s t\"+1", false, true, {{TokenClass::String, {0, 5}}, {TokenClass::Number, {6, 7}}}},
      {"a}b", false, false, {}},
      {"a}b", true, true, {}},
      {"a{b", false, false, {}},
      {"a/*b", false, false, {}},
      {"a{b\rc}d 2", true, true, {{TokenClass::Comment, {1, 6}}, {TokenClass::Number, {8, 9}}}},
      {"/* x */ 2 /* y", true, true, {{TokenClass::Comment, {0, 7}}, {TokenClass::Number, {8, 9}}, {TokenClass::Comment, {10, 14}}}},
      {"中文:=MA(C,5);", false, true, {{TokenClass::Keyword, {4, 6}}, {TokenClass::Number, {9, 10}}}},
      {"0x1F", false, true, {{TokenClass::Number, {0, 1}}}},
  };
  for (const Case& c : cases) {
    std::vector<formulary::FormulaToken> tokens;
    const std::string text = c.text;
    ASSERT_EQ(formulary::ScanFormulaTokens(text.c_str(), text.size(), c.whole, words, tokens), c.done) << c.text;
    if (!c.done) continue;
    std::vector<std::pair<TokenClass, std::pair<long, long>>> got;
    for (auto& t : tokens) got.push_back({t.cls, {t.start, t.end}});
    EXPECT_EQ(got, c.tokens) << c.text;
  }
}

TEST_F(SourceView, ColoursByTokenAndRewritesKeywordsInTheListsCase) {
  struct Case {
    const char* text;
    const char* colours;
    const char* after;  // the text after colouring
  } cases[] = {
      {"X:=ma(C,12);", "...bb.b.mm..", "X:=MA(C,12);"},
      {"1.5e3abc", "mmmmm...", "1.5e3abc"},
      {"A:=1;//note\rB:=2;", "...m.gggggg....m.", "A:=1;//note\rB:=2;"},
      {"A:=1;}\rB:=\"t\";", "...m......mmm.", "A:=1;}\rB:=\"t\";"},
      {"中文:=ema(C,5);", "....bbb.b.m..", "中文:=EMA(C,5);"},
  };
  for (const Case& c : cases) {
    SetText(c.text);
    EXPECT_EQ(Text(), c.after) << c.text;
    EXPECT_EQ(Colours(), c.colours) << c.text;
  }
}

TEST_F(SourceView, ABraceTypedInALineColoursTheWholeTextAndALineEditOnlyItsLine) {
  SetText("A:=1;\rB:=2;\rC:=3;");
  Type("{", 2);
  // Everything after the unclosed "{" is comment, to the end of the text.
  EXPECT_EQ(Text(), "A:{=1;\rB:=2;\rC:=3;");
  EXPECT_EQ(Colours(), "..gggggggggggggggg");
  // Closing it on the second line: the rest is coloured again (a "}" typed is a change
  // of its own line only, so the whole text is coloured when a "{" is seen in it).
  SetText("A:=1;\rB:=2;\rC:=3;");
  const long before = m_view->m_nFormatsSet;
  Type("7", 10);  // in line 2: "B:=27;"
  EXPECT_EQ(Text(), "A:=1;\rB:=27;\rC:=3;");
  EXPECT_EQ(Colours(), "...m.....mm..b..m.");  // C is the close
  // Only the new digit's format was set: the rest of the line already had its colours.
  EXPECT_LE(m_view->m_nFormatsSet - before, 2);
  // A pass over unchanged text sets nothing.
  const long again = m_view->m_nFormatsSet;
  m_view->ColourRange(0, m_view->GetCharCount(), TRUE);
  EXPECT_EQ(m_view->m_nFormatsSet, again);
}

TEST_F(SourceView, TypingMaMakesItBlueInUpperCase) {
  SetText("X:=");
  Type("ma", 3);
  EXPECT_EQ(Text(), "X:=MA");
  EXPECT_EQ(Colours(), "...bb");
  Type("x", 5);  // MAX is a function too
  EXPECT_EQ(Text(), "X:=MAX");
  EXPECT_EQ(Colours(), "...bbb");
  Type("q", 6);  // MAXQ is not: as typed, plain
  EXPECT_EQ(Text(), "X:=MAXq");
  EXPECT_EQ(Colours(), ".......");
}

TEST_F(SourceView, APasteAfterACutColoursBothLines) {
  SetText("A:=1 e3;\rB:=2;");
  EXPECT_EQ(Colours(), "...m........m.");  // e3 is a name
  // Cutting the blank joins 1e3 into one number; pasting it into line 2 splits 2.
  Edit().SetSel(4, 5);
  m_view->SendMessage(WM_CUT);
  EXPECT_EQ(Text(), "A:=1e3;\rB:=2;");
  Edit().SetSel(11, 11);
  m_view->SendMessage(WM_PASTE);
  EXPECT_EQ(Text(), "A:=1e3;\rB:= 2;");
  EXPECT_EQ(Colours(), "...mmm......m.");
}

TEST_F(SourceView, OperatorsAndTextGoInAtTheCaret) {
  SetText("A");
  Edit().SetSel(1, 1);
  m_view->SendMessage(WM_COMMAND, 1133);  // ":="
  EXPECT_EQ(Text(), "A := ");
  CString templ = "MA( , )";
  CCompileEditView::InsertRecord record;
  record.m_nCaret = 3;
  record.m_pText = &templ;
  m_view->SendMessage(WM_USER + 103, 0, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(Text(), "A := MA( , )");
  long a = 0, b = 0;
  Edit().GetSel(a, b);
  EXPECT_EQ(a, 8);
  EXPECT_EQ(Colours().substr(5, 2), "bb");
  // F2, F3 and F5 do nothing.
  for (UINT key : {VK_F2, VK_F3, VK_F5}) m_view->SendMessage(WM_KEYDOWN, key, 0);
  EXPECT_EQ(Text(), "A := MA( , )");
}

}  // namespace
