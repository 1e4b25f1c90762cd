// Pages of the web browser stand-in: HTML reduced to readable text, and its layout.
//
// Kept: the title, headings (bold), paragraphs and line breaks, list items (indented, with
// a bullet), table cells each on a line, links (underlined, clickable), pictures by their
// alternative text. Dropped: scripts, style sheets, forms, embedded objects, layout. Text
// bytes are kept as they are (the pages here are in the multibyte code page).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kr::web {

struct Run {
  std::string text;
  int link = -1;  // index into Page::links, -1 for plain text
  bool bold = false;
};
struct Line {
  std::vector<Run> runs;
  int indent = 0;  // list depth
};
struct Page {
  std::string title;
  std::vector<Line> lines;
  std::vector<std::string> links;  // the href texts as written
  std::string PlainText() const;   // lines joined with "\n" (for tests and printing)
};

Page ParseHtml(std::string_view html);
// A page of one paragraph, for addresses that cannot be shown.
Page MessagePage(const std::string& title, const std::string& text);

// One piece of text placed on the view.
struct Box {
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string text;
  int link = -1;
  bool bold = false;
};
// Width of a text in pixels for the font of its run.
using Measure = std::function<int(const std::string& text, bool bold)>;
// Lays the page out in a column `width` wide with lines `lineHeight` high; words wrap at
// spaces and between double-byte characters. The result's height is in *height.
std::vector<Box> Layout(const Page& page, int width, int lineHeight, const Measure& measure, int* height);

// A link of a page at `base` made absolute: compiled-help addresses stay in their file,
// file paths are joined with the base's folder; fragments are dropped.
std::string ResolveUrl(const std::string& base, const std::string& href);

}  // namespace kr::web

// What the browser stand-in of a window shows, for tests: the page's lines joined with
// "\n", or "" when hWnd is no browser.
namespace kr::web {
std::string ShownText(void* hWnd);
// The PDF file the last page printed on this thread went to, or "".
std::string LastPrintedFile();

// How http and https pages are fetched, set by a program that has a network client (the UI
// layer has none): the page's bytes into *body, false when it cannot be had. With none set
// such an address shows a page saying it cannot be shown here.
using HttpFetcher = std::function<bool(const std::string& url, std::string* body)>;
void SetHttpFetcher(HttpFetcher fetcher);
}  // namespace kr::web

struct IUnknown;

// The page engine of the browser control. Without one the control shows pages through the
// readable-text model above; the HTML library installs its own (kr/html_view.h), and the
// control then hands it every page it loads. Device contexts are passed as void* to keep
// the window headers out of here.
namespace kr::web {
class Engine {
 public:
  virtual ~Engine() = default;
  // A page as loaded: its bytes, the Content-Type of the answer ("" for files) and its
  // address, against which links and pictures resolve.
  virtual void Load(const std::string& bytes, const std::string& contentType, const std::string& url) = 0;
  // Lays the page out `width` pixels wide, measuring with `dc`; gives the page's height.
  virtual int Layout(void* dc, int width) = 0;
  // Draws the page with its origin at (x, y), only what meets the clip rectangle.
  virtual void Draw(void* dc, int x, int y, int clipLeft, int clipTop, int clipRight, int clipBottom) = 0;
  // The link address (resolved) at a point of the page, or "".
  virtual std::string LinkAt(int x, int y) = 0;
  // The target frame name of the link at a point, or "".
  virtual std::string TargetAt(int x, int y) = 0;
  // Where the anchor or element of that name starts on the page, or -1.
  virtual int AnchorTop(const std::string& name) = 0;
  // The page's title and its text, in the multibyte code page.
  virtual std::string Title() = 0;
  virtual std::string Text() = 0;
  // How the engine fetches an http(s) address (a POST when `post` is not empty): false when
  // nothing came back; *status is the HTTP status. The control calls it on a worker thread,
  // so it touches nothing of the engine, which may be gone by the time it returns.
  using FetchFn = bool (*)(const std::string& url, const std::string& post, std::string* bytes,
                           std::string* contentType, int* status);
  virtual FetchFn Fetcher() const = 0;
  // The page's form fields as child windows of the control (`parent`, an HWND) on their
  // boxes, the page scrolled by scrollY. Called after every layout and scroll.
  virtual void PlaceControls(void* parent, int scrollY) = 0;
  // A field's button (an HWND) was pressed: true with the address and the body (POST;
  // empty for GET) its form sends.
  virtual bool Submit(void* button, std::string* url, std::string* post) = 0;
  // The selection, in page coordinates: a press starts it (nothing selected), a drag
  // extends it (true when what is selected changed); SelectAll takes the whole page.
  virtual void SelectFrom(int x, int y) = 0;
  virtual bool SelectTo(int x, int y) = 0;
  virtual void SelectAll() = 0;
  // The selected text in the multibyte code page, "" for none.
  virtual std::string SelectedText() = 0;
  // Something the engine waited for came in (a web picture): posted to the control's
  // window as kEngineNotice, handled on its thread; the engine sets needsLayout when the
  // page has to be laid out again.
  static constexpr unsigned kEngineNotice = 0x8000 + 0x3A2;  // WM_APP + 0x3A2
  virtual void Notice() {}
  // The window the page is shown in (an HWND), so a change of the page repaints it.
  void* window = nullptr;
  // Set by the engine when the page needs laying out again (a picture came in late, the
  // document was changed); the control lays it out before its next paint.
  bool needsLayout = false;
};
// The engine behind a browser control's document (get_Document), or null.
Engine* EngineOfDocument(IUnknown* document);
using EngineMaker = Engine* (*)();
void SetEngineMaker(EngineMaker maker);
}  // namespace kr::web
