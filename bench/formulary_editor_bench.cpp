// The formula source view's colouring: a character typed (and taken back) in line 1,000 of
// a 2,000-line source against the same in a one-line source (goal within 2 x: a keystroke
// costs its line, not the text), and a whole-text pass ("{" typed and taken back) against
// a bare token scan of the same text (goal within 10 x).
#include <benchmark/benchmark.h>

#include <afxwin.h>
#include <evalcore/expression.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ModuleState.h"
#include "editor/FormulaTokens.h"
#include "editor/ScriptEditViewFormula.h"
#include "private_home.h"
#include "ratio_reporter.h"

namespace {

// Sends keystrokes as window messages to a live formula editor and compares what they cost. Editor
// creates the windows, loads Source(lines) and colours it once before timing starts. CaretIn and
// TypeAndTakeBack then type one character and remove it, so the next iteration meets the same
// text. BM_BareTokenScan runs the scanner alone over text read back from such a view, and main
// pairs the results by name.
constexpr int kLines = 2000;
// A printf format: %d takes the line's number, so a literal percent sign added here would have to
// be doubled.
const char kLine[] = "X%d:=MA(CLOSE,5)+REF(HIGH,1)*2.5-EMA(LOW,12); // 注释";

std::string Source(int lines) {
  std::string s;
  char line[128];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line, kLine, i);
    // The break goes between lines, not after the last, so the text has exactly the asked number
    // of lines and a one-line source has no break.
    if (i) s += "\r\n";
    s += line;
  }
  return s;
}

class Parent : public CWnd {};

struct Editor {
  CMapVariabile functions;
  Parent parent;
  CScriptEditViewFormula* view = nullptr;
  explicit Editor(int lines) {
    InitSysFunction(&functions);
    parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0);
    view = new CScriptEditViewFormula;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 580, 380), &parent, 1026);
    // The map is set before BuildKeywordList, which needs the functions' names, and the words are
    // ready before the text is coloured.
    view->m_pFunctionMap = &functions;
    view->BuildKeywordList();
    view->ReplaceAllText(Source(lines).c_str(), FALSE);
    view->ColourRange(0, view->GetCharCount(), TRUE);
    view->SetFocus();
  }
  ~Editor() {
    // MFC views free themselves along with their window, so no delete follows. The functions go
    // last, as the view points to them.
    view->DestroyWindow();
    parent.DestroyWindow();
    for (INT_PTR i = 0; i < functions.GetValueCount(); ++i) delete functions.GetValueAt(i);
    functions.RemoveAll();
  }
  // The caret in a line's middle (the line's first character for at == 0).
  void CaretIn(int line, bool middle) {
    CRichEditCtrl& e = view->GetRichEditCtrl();
    const long start = e.LineIndex(line);
    const long at = middle ? start + 20 : start;
    e.SetSel(at, at);
  }
  void TypeAndTakeBack(UINT ch) {
    // SendMessage returns once the message is handled, so the work done in the handlers falls
    // inside the timing. The backspace goes as key down, character and key up, as from a keyboard.
    view->SendMessage(WM_CHAR, ch, 0);
    view->SendMessage(WM_KEYDOWN, VK_BACK, 0);
    view->SendMessage(WM_CHAR, VK_BACK, 0);
    view->SendMessage(WM_KEYUP, VK_BACK, 0);
  }
};

void BM_TypeInLine1000Of2000(benchmark::State& state) {
  Editor editor(kLines);
  for (auto _ : state) {
    editor.CaretIn(kLines / 2, true);
    editor.TypeAndTakeBack('7');
  }
}
BENCHMARK(BM_TypeInLine1000Of2000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TypeInOneLine(benchmark::State& state) {
  Editor editor(1);
  for (auto _ : state) {
    editor.CaretIn(0, true);
    editor.TypeAndTakeBack('7');
  }
}
BENCHMARK(BM_TypeInOneLine)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BraceTyped(benchmark::State& state) {
  Editor editor(kLines);
  for (auto _ : state) {
    // At the line's start the brace stands outside the line's own // comment.
    editor.CaretIn(kLines / 2, false);
    editor.TypeAndTakeBack('{');
  }
}
BENCHMARK(BM_BraceTyped)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Two scans of the text, as the brace typed and taken back colour it twice.
void BM_BareTokenScan(benchmark::State& state) {
  Editor editor(kLines);
  const CString text = editor.view->GetSourceText();
  std::string buffer(static_cast<LPCTSTR>(text), static_cast<size_t>(text.GetLength()));
  formulary::FormulaWordLists words;
  for (INT_PTR i = 0; i < editor.functions.GetValueCount(); ++i) {
    std::string name = static_cast<LPCTSTR>(editor.functions.GetValueAt(i)->GetName()), lower = name;
    // Keys are lower case and the value keeps the name's own spelling: "MA" is filed under "ma".
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    words.keywords.emplace(lower, name);
  }
  std::vector<formulary::FormulaToken> tokens;
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass) {
      formulary::ScanFormulaTokens(buffer.c_str(), buffer.size(), true, words, tokens);
      benchmark::DoNotOptimize(tokens.data());
    }
  }
}
BENCHMARK(BM_BareTokenScan)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  krbench::PrivateHome home("formulary_editor_bench");
  // Loaded before the module state is asked for; without the library the program ends with 1.
  static HMODULE library = LoadLibraryA("Formulary.dll");
  if (!library) return 1;
  AFX_MODULE_STATE* prev = AfxSetModuleState(formulary::LibraryModuleState());
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names end in the repetition count given at registration, so the two have to change
  // together.
  reporter.PrintRatio("a keystroke in line 1,000 of 2,000 against one in a one-line source",
                      "BM_TypeInLine1000Of2000/repeats:5", "BM_TypeInOneLine/repeats:5", 2);
  reporter.PrintRatio("\"{\" typed and taken back (two whole-text passes) against two bare token scans",
                      "BM_BraceTyped/repeats:5", "BM_BareTokenScan/repeats:5", 10);
  benchmark::Shutdown();
  AfxSetModuleState(prev);
  return 0;
}
