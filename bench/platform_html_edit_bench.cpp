// The HTML document edited in the view: a character typed at a caret in a 200 KB page
// (the edit through the document's interfaces, the page laid out and painted again), and
// keys that are no text inside a word, against laying out and painting it alone; and the
// page written back as HTML against reading it in.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <mshtml.h>
#include <windows.h>

#include "kr/html_view.h"
#include "kr/web_document.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// About 200 KB: news paragraphs with bold words, and a table of figures.
const std::string& ThePage() {
  static const std::string page = [] {
    std::string html = "<html><head><title>资讯</title></head><body>";
    int i = 0;
    while (html.size() < 150 * 1024) {
      html += "<p>浦发银行公告第" + std::to_string(i) + "号：本公司<b>董事会</b>审议通过了年度报告，每股收益 0." +
              std::to_string(i % 97) + " 元。</p>";
      ++i;
    }
    html += "<table border=1>";
    for (int r = 0; html.size() < 200 * 1024; ++r)
      html += "<tr><td>2026-" + std::to_string(r % 12 + 1) + "</td><td>营业收入</td><td>" + std::to_string(r * 37) +
              "</td></tr>";
    return html + "</table></body></html>";
  }();
  return page;
}

struct MemoryDC {
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bmp;
  HGDIOBJ old;
  MemoryDC() {
    HDC screen = ::GetDC(nullptr);
    bmp = ::CreateCompatibleBitmap(screen ? screen : dc, kWidth, kHeight);
    if (screen) ::ReleaseDC(nullptr, screen);
    old = ::SelectObject(dc, bmp);
  }
  ~MemoryDC() {
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
  }
};

// The page loaded into a view, laid out once, its document and a caret in its 100th
// paragraph.
struct Edited {
  MemoryDC m;
  std::unique_ptr<kr::web::Engine> view{kr::web::NewHtmlView()};
  IHTMLDocument2* doc = nullptr;
  kr::web::WebDocument* tree = nullptr;
  kr::web::Node text;
  Edited() {
    view->Load(ThePage(), "text/html; charset=gbk", "/bench/news.htm");
    view->Layout(m.dc, kWidth);
    IUnknown* page = view->DocumentObject();
    page->QueryInterface(IID_IHTMLDocument2, (void**)&doc);
    page->Release();
    tree = kr::web::DocumentOf(doc);
    text = tree->ElementsByTag("p")[100].Child(0);
  }
  ~Edited() {
    doc->Release();
  }
  void Type() {
    tree->SetEditSelection(text, 3, text, 3);
    IHTMLSelectionObject* sel = nullptr;
    doc->get_selection(&sel);
    IDispatch* r = nullptr;
    sel->createRange(&r);
    IHTMLTxtRange* range = nullptr;
    r->QueryInterface(IID_IHTMLTxtRange, (void**)&range);
    BSTR x = SysAllocString(u"x");
    range->pasteHTML(x);
    SysFreeString(x);
    range->Release();
    r->Release();
    sel->Release();
  }
};

void BM_CharacterTypedLaidOutAndPainted(benchmark::State& state) {
  Edited e;
  for (auto _ : state) {
    e.Type();
    e.view->Layout(e.m.dc, kWidth);
    e.view->Draw(e.m.dc, 0, 0, 0, 0, kWidth, kHeight);
  }
}
BENCHMARK(BM_CharacterTypedLaidOutAndPainted)->Unit(benchmark::kMillisecond)->MinTime(2);

// Keys that are no text inside a word, as the page's window takes them (each edit laid
// out at once for its caret, the paint after it using that layout): a space typed and
// taken back, Enter splitting the paragraph and Backspace joining it again.
void BM_NonWordKeysLaidOutAndPainted(benchmark::State& state) {
  Edited e;
  BSTR on = SysAllocString(u"On");
  e.doc->put_designMode(on);
  SysFreeString(on);
  e.tree->SetEditSelection(e.text, 3, e.text, 3);
  const unsigned keys[] = {' ', '\b', '\r', '\b'};
  size_t i = 0;
  for (auto _ : state) {
    e.view->Key(WM_CHAR, keys[i]);
    i = (i + 1) % 4;
    e.view->Layout(e.m.dc, kWidth);
    e.view->Draw(e.m.dc, 0, 0, 0, 0, kWidth, kHeight);
  }
}
BENCHMARK(BM_NonWordKeysLaidOutAndPainted)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_LaidOutAndPaintedAlone(benchmark::State& state) {
  Edited e;
  for (auto _ : state) {
    e.view->Layout(e.m.dc, kWidth);
    e.view->Draw(e.m.dc, 0, 0, 0, 0, kWidth, kHeight);
  }
}
BENCHMARK(BM_LaidOutAndPaintedAlone)->Unit(benchmark::kMillisecond)->MinTime(2);

IHTMLElement* HtmlElement(IHTMLDocument2* doc) {
  IHTMLDocument3* d3 = nullptr;
  doc->QueryInterface(IID_IHTMLDocument3, (void**)&d3);
  IHTMLElementCollection* c = nullptr;
  BSTR tag = SysAllocString(u"html");
  d3->getElementsByTagName(tag, &c);
  SysFreeString(tag);
  VARIANT i, none;
  VariantInit(&i);
  VariantInit(&none);
  i.vt = VT_I4;
  i.lVal = 0;
  IDispatch* d = nullptr;
  c->item(i, none, &d);
  IHTMLElement* e = nullptr;
  d->QueryInterface(IID_IHTMLElement, (void**)&e);
  d->Release();
  c->Release();
  d3->Release();
  return e;
}

void BM_WrittenBack(benchmark::State& state) {
  IHTMLDocument2* doc = kr::web::NewHtmlDocument(ThePage(), "/bench/news.htm");
  IHTMLElement* html = HtmlElement(doc);
  for (auto _ : state) {
    BSTR out = nullptr;
    html->get_outerHTML(&out);
    benchmark::DoNotOptimize(out);
    SysFreeString(out);
  }
  html->Release();
  doc->Release();
}
BENCHMARK(BM_WrittenBack)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ReadIn(benchmark::State& state) {
  for (auto _ : state) {
    IHTMLDocument2* doc = kr::web::NewHtmlDocument(ThePage(), "/bench/news.htm");
    benchmark::DoNotOptimize(doc);
    doc->Release();
  }
}
BENCHMARK(BM_ReadIn)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("a character typed into 200 KB, laid out and painted, against layout and paint alone",
                      "BM_CharacterTypedLaidOutAndPainted/min_time:2.000", "BM_LaidOutAndPaintedAlone/min_time:2.000",
                      1.3);
  reporter.PrintRatio("space, Enter and Backspace over a paragraph's edge in 200 KB, laid out and painted, against "
                      "layout and paint alone",
                      "BM_NonWordKeysLaidOutAndPainted/min_time:2.000", "BM_LaidOutAndPaintedAlone/min_time:2.000", 1.3);
  reporter.PrintRatio("200 KB written back as HTML against read in", "BM_WrittenBack/min_time:2.000",
                      "BM_ReadIn/min_time:2.000", 1.0);
  benchmark::Shutdown();
  return 0;
}
