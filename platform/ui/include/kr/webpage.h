// The web browser control's side of its page engine: the interface an HTML library
// implements and hands to the control, and what tests read of a browser window.
#pragma once

#include <string>

namespace kr::web {

// A link of a page at `base` made absolute: compiled-help addresses stay in their file,
// file paths are joined with the base's folder; fragments are dropped.
std::string ResolveUrl(const std::string& base, const std::string& href);

// What the window a browser control sits in answers for it: the menu of a right click and
// the state of its tools after an edit. The host is cleared before it goes.
class BrowserHost {
 public:
  virtual ~BrowserHost() = default;
  // 0 (S_OK) when the host took the menu; the page has none of its own either way.
  virtual long ShowContextMenu(unsigned id, int screenX, int screenY) = 0;
  virtual void UpdateUI() = 0;
};
// The host of the browser window hWnd, or none with null.
void SetBrowserHost(void* hWnd, BrowserHost* host);

// The text a browser window (or a view with one as its pane) shows, for tests (the page
// engine's Text()), or "" when hWnd is neither.
std::string ShownText(void* hWnd);
// The PDF file the last page printed on this thread went to, or "".
std::string LastPrintedFile();

}  // namespace kr::web

struct IUnknown;

// The page engine of the browser control. The HTML library installs its maker
// (kr/html_view.h); without one no browser control can be made. The control hands the
// engine every page it loads. Device contexts are passed as void* to keep the window
// headers out of here.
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
  // The page's scripting document (the HTML document's interfaces), a new reference, or
  // null: the control's document answers for it what it does not know itself.
  virtual IUnknown* DocumentObject() { return nullptr; }
  // A key for the page (WM_KEYDOWN or WM_CHAR and its wParam) while it is being edited:
  // true when the engine took it.
  virtual bool Key(unsigned /*message*/, unsigned /*wparam*/) { return false; }
  // A command sent to the page window (WM_COMMAND with no control): true when the engine
  // took it.
  virtual bool Command(unsigned /*id*/) { return false; }
  // OLECMDID_COPY: true when the engine put the selection on the clipboard itself (a page
  // being edited), else the control copies SelectedText().
  virtual bool Copy() { return false; }
  // The page window got (true) or lost the keyboard focus: a page being edited shows its
  // caret only while it has it.
  virtual void Focus(bool /*has*/) {}
  // A double click: the word at the point selected.
  virtual void SelectWord(int /*x*/, int /*y*/) {}
  // The text size in percent of the page's own (the browser's text size level): the page
  // is made again with it, its form fields kept, and laid out before the next paint.
  virtual void SetTextScale(int /*percent*/) {}
  // Set by the control: called after every change to the page's tree (an edit) and every
  // move of the editing selection, so the window the control sits in can bring its tools
  // up to date.
  void (*edited)(void* context) = nullptr;
  void* editedContext = nullptr;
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
