// The HTML editor's clean-up of a 200 KB page as it comes in from a paste or a page
// loaded into the publishing dialog (news paragraphs in styled spans and fonts with
// handlers, centred headings, a script, a table of figures), against reading the page
// into the editor's document alone. The clean-up should cost at most 3 times the read.
#include <benchmark/benchmark.h>
#include <afxwin.h>

#include <memory>
#include <string>

#include "htmleditor/CHtmlEditor.h"
#include "kr/uiscript.h"
#include "kr/web_document.h"
#include "ratio_reporter.h"

namespace {

const CString& ThePage() {
  static const CString page = [] {
    std::string html = "<html><head><title>公告</title><style>.n { color: red }</style></head><body>";
    html += "<script>var x = 1;</script><center><h2>浦发银行年度报告摘要</h2></center>";
    int i = 0;
    while (html.size() < 150 * 1024) {
      html += "<p class=n style=\"color: #333333\">第" + std::to_string(i) +
              "项：<span class=k onclick=\"go()\" style=\"font-weight: bold\">董事会</span>审议通过了"
              "<font color=red onmouseover=\"tip()\">年度报告</font>，每股收益 0." +
              std::to_string(i % 97) + " 元。<b></b></p>";
      ++i;
    }
    html += "<table border=1 style=\"width: 100%\">";
    for (int r = 0; html.size() < 200 * 1024; ++r)
      html += "<tr><td class=c style=\"color: blue\">2026-" + std::to_string(r % 12 + 1) + "</td><td>营业收入</td><td>" +
              std::to_string(r * 37) + "</td></tr>";
    html += "</table></body></html>";
    return CString(html.c_str());
  }();
  return page;
}

struct Editor {
  CHtmlEditor editor;
  Editor() {
    IHTMLDocument2* d = kr::web::NewHtmlDocument("", "http://example.com/news/a.htm");
    editor.GetDocument().Assign(d, &editor);
    editor.GetDocument().SetHtml(ThePage());
  }
};

void BM_CleanedUp(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<Editor>();
    kr::UiScript script;
    script.MsgBox(IDOK);  // the box naming what went
    state.ResumeTiming();
    e->editor.GetDocument().CheckUnsupportedTags();
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CleanedUp)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ReadAlone(benchmark::State& state) {
  for (auto _ : state) {
    auto e = std::make_unique<Editor>();
    benchmark::DoNotOptimize(e.get());
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadAlone)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("the clean-up of a 200 KB page against reading it into the editor's document",
                      "BM_CleanedUp/min_time:2.000", "BM_ReadAlone/min_time:2.000", 3.0);
  benchmark::Shutdown();
  return 0;
}
