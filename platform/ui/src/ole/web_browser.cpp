// The web browser control: a child window that shows pages through the page engine the
// HTML library installs, keeps a history and the selection, sends the browser's events to
// its CWnd's event sink map (then its parent's), and prints the page through the default
// printer.
//
// BeforeNavigate2 comes before Navigate returns. The page is then fetched on a worker and
// the rest comes on the window's thread when it is in: DownloadBegin, NavigateComplete2,
// CommandStateChange (forward, then back), TitleChange, DownloadComplete, DocumentComplete.
#include <atomic>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include <afxwin.h>
#include "afx/olectl.h"
#include "afx/print.h"
#include "kr/paths.h"
#include "kr/webpage.h"
#include "ole_internal.h"
#include "win/commdlg.h"
#include "win/shlobj_ui.h"
#include "win/wingdi_print.h"

namespace kr::ole {
namespace {

// The control's windows, as pages and programs look for them: the control itself, the
// document's view in it, and in that the window that paints the page, takes its input
// and owns the caret.
const char kFrameClass[] = "Shell Embedding";
const char kViewClass[] = "Shell DocObject View";
const char kBrowserClass[] = "Internet Explorer_Server";
// Posted by a fetch's worker when its page is in; wParam is the fetch's serial number.
const UINT kPageIn = WM_APP + 0x3A1;
// NavigateError's status when a web address cannot be reached at all (no HTTP status).
const LONG kCannotReach = (LONG)0x800C0005;
thread_local std::string t_lastPrinted;
web::EngineMaker g_engineMaker = nullptr;

bool StartsWithNoCase(const std::string& s, const char* p) {
  size_t n = std::strlen(p);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower((unsigned char)s[i]) != std::tolower((unsigned char)p[i])) return false;
  return true;
}

// A compiled-help address: "its:", "ms-its:" or "mk:@MSITStore:", the file, "::", the topic.
bool SplitCompiledHelp(const std::string& url, std::string* file, std::string* topic) {
  static const char* kPrefixes[] = {"its:", "ms-its:", "mk:@MSITStore:"};
  for (const char* p : kPrefixes) {
    if (!StartsWithNoCase(url, p)) continue;
    std::string rest = url.substr(std::strlen(p));
    size_t sep = rest.find("::");
    *file = rest.substr(0, sep);
    *topic = sep == std::string::npos ? "" : rest.substr(sep + 2);
    return true;
  }
  return false;
}

bool HasScheme(const std::string& url) {
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon < 2) return false;  // none, or a drive letter
  for (size_t i = 0; i < colon; ++i)
    if (!std::isalnum((unsigned char)url[i]) && url[i] != '-' && url[i] != '+' && url[i] != '@') return false;
  return true;
}

bool ReadFile(const std::string& winPath, std::string* out) {
  std::string native;
  if (!kr::ResolvePath(winPath.c_str(), &native)) return false;
  std::ifstream f(native, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  *out = ss.str();
  return true;
}

std::string EscapeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

std::string MessageHtml(const std::string& title, const std::string& text) {
  return "<html><head><meta charset=\"gbk\"><title>" + EscapeHtml(title) + "</title></head><body><p>" +
         EscapeHtml(text) + "</p></body></html>";
}

// A module's HTML resource, "res://<module>/<name or number>": the module by its file name
// (the program's own, or a library it has loaded).
bool ReadResource(const std::string& url, std::string* bytes) {
  std::string rest = url.substr(6);
  size_t hash = rest.find('#');
  if (hash != std::string::npos) rest.erase(hash);
  size_t slash = rest.rfind('/');
  if (slash == std::string::npos || slash + 1 == rest.size()) return false;
  std::string module = rest.substr(0, slash), name = rest.substr(slash + 1);
  auto base = [](const std::string& p) { return p.substr(p.find_last_of("/\\") + 1); };
  char self[MAX_PATH] = "";
  ::GetModuleFileNameA(nullptr, self, sizeof self);
  HMODULE m = nullptr;
  if (!module.empty() && module != self && base(module) != base(self)) {
    m = ::GetModuleHandleA(module.c_str());
    if (!m) m = ::GetModuleHandleA(base(module).c_str());
    if (!m) return false;
  }
  bool number = name.find_first_not_of("0123456789") == std::string::npos;
  HRSRC r = ::FindResourceA(m, number ? MAKEINTRESOURCEA(std::atoi(name.c_str())) : name.c_str(), RT_HTML);
  HGLOBAL g = r ? ::LoadResource(m, r) : nullptr;
  const char* p = g ? static_cast<const char*>(::LockResource(g)) : nullptr;
  if (!p) return false;
  bytes->assign(p, ::SizeofResource(m, r));
  return true;
}

// What the page engine gets for an address that is no web address: the page's bytes, a text
// file as preformatted HTML, or a message page. *status is 200, or 404 for a page not found.
std::string LoadSource(const std::string& url, int* status) {
  std::string file, topic, bytes;
  *status = 200;
  if (url.empty() || StartsWithNoCase(url, "about:blank")) return "<html><body></body></html>";
  if (SplitCompiledHelp(url, &file, &topic)) {
    size_t hash = topic.find('#');
    if (hash != std::string::npos) topic.erase(hash);
    if (topic.empty() || !ReadCompiledHelpObject(file, topic, &bytes)) {
      *status = 404;
      return MessageHtml("Page not found", "The page cannot be found: " + url);
    }
    return bytes;
  }
  if (StartsWithNoCase(url, "res://")) {
    if (ReadResource(url, &bytes)) return bytes;
    *status = 404;
    return MessageHtml("Page not found", "The page cannot be found: " + url);
  }
  std::string path = url;
  if (StartsWithNoCase(path, "file://")) path = path.substr(7);
  else if (StartsWithNoCase(path, "file:")) path = path.substr(5);
  size_t hash = path.find('#');
  if (hash != std::string::npos) path.erase(hash);
  if (!ReadFile(path, &bytes)) {
    *status = 404;
    return MessageHtml("Page not found", "The page cannot be found: " + url);
  }
  if (path.size() > 4 && StartsWithNoCase(path.substr(path.size() - 4), ".txt"))
    return "<html><head><meta charset=\"gbk\"></head><body><pre>" + EscapeHtml(bytes) + "</pre></body></html>";
  return bytes;
}

bool IsWebAddress(const std::string& url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// One page on its way in. The worker fills the answer and sets `done`; the window's thread
// reads it only after that.
struct Fetch {
  int serial = 0;
  std::string url, post;
  bool fresh = false;   // a new history entry
  int index = -1;       // else the history entry it goes to, or -1 (a refresh)
  bool refresh = false;
  std::string bytes, type;
  int status = 200;
  bool loaded = false;
  std::atomic<bool> done{false};
};

void RunFetch(web::Engine::FetchFn fetch, Fetch* f) {
  if (IsWebAddress(f->url)) {
    if (fetch && fetch(f->url, f->post, &f->bytes, &f->type, &f->status)) {
      f->loaded = f->status < 400;
      return;
    }
    f->status = f->status ? f->status : (int)kCannotReach;
    f->bytes = MessageHtml("Cannot be shown", "This page cannot be reached: " + f->url);
    f->type.clear();
    f->loaded = false;
    return;
  }
  f->bytes = LoadSource(f->url, &f->status);
  f->loaded = f->status < 400;
}

// Schemes the view loads itself; any other only reaches BeforeNavigate2, where the
// program's own schemes find their owners.
bool ForeignScheme(const std::string& url) {
  if (!HasScheme(url)) return false;
  std::string file, topic;
  if (SplitCompiledHelp(url, &file, &topic)) return false;
  for (const char* p : {"http:", "https:", "file:", "about:", "res:"})
    if (StartsWithNoCase(url, p)) return false;
  return true;
}

class WebBrowser;
DWORD CommandStateOf(WebBrowser* b, DWORD cmd);

// The document of the current page: it only executes commands (printing).
class Document final : public RefCounted<IDispatch>, public IOleCommandTarget {
 public:
  explicit Document(WebBrowser* b) : browser_(b) {}
  HRESULT QueryInterface(const GUID& riid, void** ppv) override;
  ULONG AddRef() override { return RefCounted<IDispatch>::AddRef(); }
  ULONG Release() override { return RefCounted<IDispatch>::Release(); }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, void*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT QueryStatus(const GUID* group, ULONG n, ULONG* flags) override {
    if (group) return PageCommand(group, n, flags, nullptr);
    if (!flags) return E_INVALIDARG;
    for (ULONG i = 0; i < n; ++i) flags[i] = browser_ ? CommandStateOf(browser_, flags[i]) : 0;
    return S_OK;
  }
  HRESULT Exec(const GUID* group, DWORD cmd, DWORD, VARIANT*, VARIANT*) override;
  void Detach() { browser_ = nullptr; }
  WebBrowser* browser() const { return browser_; }
  // The page's own interfaces (its scripting document), when its engine has them.
  HRESULT ForwardToPage(REFIID riid, void** ppv);
  // A command of another group (the page's editing commands): a status when `exec` is
  // null, else the command run.
  struct ExecArgs {
    DWORD cmd, opt;
    VARIANT *in, *out;
  };
  HRESULT PageCommand(const GUID* group, ULONG n, ULONG* flags, const ExecArgs* exec);

 private:
  WebBrowser* browser_;
};

class WebBrowser final : public RefCounted<IWebBrowser2> {
 public:
  HWND hwnd = nullptr;   // the page's window ("Internet Explorer_Server")
  HWND frame = nullptr;  // the control's own window, child of its owner, with its id
  UINT id = 0;

  web::BrowserHost* host = nullptr;

  explicit WebBrowser(web::Engine* engine) : engine_(engine) {
    engine_->editedContext = this;
    engine_->edited = [](void* self) {
      if (auto* b = static_cast<WebBrowser*>(self); b->host) b->host->UpdateUI();
    };
  }
  ~WebBrowser() override {
    delete engine_;
    if (doc_) {
      doc_->Detach();
      doc_->Release();
    }
    for (auto& kv : props_) VariantClear(&kv.second);
  }

  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IWebBrowser2)) {
      AddRef();
      *ppv = static_cast<IWebBrowser2*>(this);
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  HRESULT Invoke(DISPID disp, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* result, void*, UINT*) override {
    if (disp != DISPID_GETPROPERTY) return DISP_E_MEMBERNOTFOUND;
    if (!p || p->cArgs != 1 || p->rgvarg[0].vt != VT_BSTR) return DISP_E_BADPARAMCOUNT;
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = GetProperty(p->rgvarg[0].bstrVal, &v);
    if (result) *result = v;
    else VariantClear(&v);
    return hr;
  }

  // ---- navigation ----
  HRESULT GoBack() override { return index_ > 0 ? Go(index_ - 1) : E_FAIL; }
  HRESULT GoForward() override { return index_ + 1 < (int)history_.size() ? Go(index_ + 1) : E_FAIL; }
  HRESULT GoHome() override { return NavigateTo("about:blank", true); }
  HRESULT GoSearch() override { return S_OK; }
  HRESULT Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    return NavigateTo(FromWide(url), true);
  }
  HRESULT Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    if (!url) return E_INVALIDARG;
    VARIANT* u = url->vt == (VT_BYREF | VT_VARIANT) ? url->pvarVal : url;
    if (u->vt == VT_BSTR) return NavigateTo(FromWide(u->bstrVal), true);
    if (u->vt == (VT_ARRAY | VT_UI1) && u->parray) {
      // An item id list: navigate to its folder or file.
      char path[MAX_PATH] = "";
      if (!SHGetPathFromIDListA(static_cast<LPCITEMIDLIST>(u->parray->pvData), path)) return E_INVALIDARG;
      return NavigateTo(path, true);
    }
    return E_INVALIDARG;
  }
  HRESULT Refresh() override { return Reload(); }
  HRESULT Refresh2(VARIANT*) override { return Reload(); }
  // The page on its way in is dropped; the one shown stays.
  HRESULT Stop() override {
    pending_.reset();
    busy_ = false;
    return S_OK;
  }
  HRESULT Quit() override { return S_OK; }

  // ---- automation objects: only the document is one ----
  HRESULT get_Application(IDispatch** pp) override { return Null(pp); }
  HRESULT get_Parent(IDispatch** pp) override { return Null(pp); }
  HRESULT get_Container(IDispatch** pp) override { return Null(pp); }
  HRESULT get_Document(IDispatch** pp) override {
    if (!pp) return E_POINTER;
    *pp = doc_;
    if (doc_) doc_->AddRef();
    return S_OK;
  }

  // ---- properties ----
  HRESULT get_TopLevelContainer(VARIANT_BOOL* b) override { return Bool(b, false); }
  HRESULT get_Type(BSTR* s) override { return Text(s, doc_ ? "HTML Document" : ""); }
  HRESULT get_Left(LONG* v) override { return Rect(v, 0); }
  HRESULT get_Top(LONG* v) override { return Rect(v, 1); }
  HRESULT get_Width(LONG* v) override { return Rect(v, 2); }
  HRESULT get_Height(LONG* v) override { return Rect(v, 3); }
  HRESULT put_Left(LONG v) override { return Move(0, v); }
  HRESULT put_Top(LONG v) override { return Move(1, v); }
  HRESULT put_Width(LONG v) override { return Move(2, v); }
  HRESULT put_Height(LONG v) override { return Move(3, v); }
  HRESULT get_LocationName(BSTR* s) override { return Text(s, Title().empty() ? url_ : Title()); }
  HRESULT get_LocationURL(BSTR* s) override { return Text(s, url_); }
  HRESULT get_Busy(VARIANT_BOOL* b) override { return Bool(b, busy_); }
  HRESULT get_Name(BSTR* s) override { return Text(s, "Web Browser"); }
  HRESULT get_FullName(BSTR* s) override {
    char path[MAX_PATH] = "";
    ::GetModuleFileName(nullptr, path, MAX_PATH);
    return Text(s, path);
  }
  HRESULT get_Visible(VARIANT_BOOL* b) override { return Bool(b, frame && ::IsWindowVisible(frame)); }
  HRESULT put_Visible(VARIANT_BOOL v) override {
    if (frame) ::ShowWindow(frame, v ? SW_SHOW : SW_HIDE);
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_BOOL;
    a.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    Fire(DISPID_ONVISIBLE, {a});
    return S_OK;
  }
  HRESULT get_ReadyState(READYSTATE* r) override {
    if (!r) return E_POINTER;
    *r = busy_ ? READYSTATE_LOADING : doc_ ? READYSTATE_COMPLETE : READYSTATE_UNINITIALIZED;
    return S_OK;
  }
  HRESULT get_Offline(VARIANT_BOOL* b) override { return Bool(b, offline_); }
  HRESULT put_Offline(VARIANT_BOOL v) override { return Set(&offline_, v); }
  HRESULT get_Silent(VARIANT_BOOL* b) override { return Bool(b, silent_); }
  HRESULT put_Silent(VARIANT_BOOL v) override { return Set(&silent_, v); }
  HRESULT get_RegisterAsDropTarget(VARIANT_BOOL* b) override { return Bool(b, dropTarget_); }
  HRESULT put_RegisterAsDropTarget(VARIANT_BOOL v) override { return Set(&dropTarget_, v); }
  HRESULT PutProperty(BSTR name, VARIANT value) override {
    std::string key = FromWide(name);
    VARIANT& slot = props_[key];
    VariantCopy(&slot, &value);
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_BSTR;
    a.bstrVal = name;
    Fire(DISPID_PROPERTYCHANGE, {a});
    return S_OK;
  }
  HRESULT GetProperty(BSTR name, VARIANT* out) override {
    if (!out) return E_POINTER;
    VariantInit(out);
    auto it = props_.find(FromWide(name));
    if (it == props_.end()) return S_OK;  // an unset property is empty
    return VariantCopy(out, &it->second);
  }

  // ---- commands ----
  HRESULT QueryStatusWB(OLECMDID cmd, OLECMDF* f) override {
    if (!f) return E_POINTER;
    *f = (OLECMDF)CommandState(cmd);
    return S_OK;
  }
  HRESULT ExecWB(OLECMDID cmd, OLECMDEXECOPT opt, VARIANT* in, VARIANT* out) override {
    if (cmd == OLECMDID_ZOOM) {
      // The text size level, 0 (smallest) to 4; 2 is the page as it is written.
      if (in && in->vt == VT_I4) {
        if (in->lVal < 0 || in->lVal > 4) return E_INVALIDARG;
        static constexpr int kPercent[] = {70, 85, 100, 120, 150};
        if (in->lVal != zoom_) {
          zoom_ = in->lVal;
          engine_->SetTextScale(kPercent[zoom_]);
          if (hwnd) ::InvalidateRect(hwnd, nullptr, FALSE);
        }
      }
      if (out) {
        VariantInit(out);
        out->vt = VT_I4;
        out->lVal = zoom_;
      }
      return S_OK;
    }
    if (cmd == OLECMDID_SAVEAS) return SaveAs(opt, in);
    return Exec(cmd);
  }
  DWORD CommandState(DWORD cmd) {
    switch (cmd) {
      case OLECMDID_PRINT: return OLECMDF_SUPPORTED | (doc_ ? OLECMDF_ENABLED : 0);
      case OLECMDID_ZOOM: return OLECMDF_SUPPORTED | OLECMDF_ENABLED;
      case OLECMDID_SAVEAS: return OLECMDF_SUPPORTED | (doc_ ? OLECMDF_ENABLED : 0);
      case OLECMDID_REFRESH:
      case OLECMDID_STOP: return OLECMDF_SUPPORTED | OLECMDF_ENABLED;
      case OLECMDID_SELECTALL: return OLECMDF_SUPPORTED | (doc_ ? OLECMDF_ENABLED : 0);
      case OLECMDID_COPY: return OLECMDF_SUPPORTED | (!engine_->SelectedText().empty() ? OLECMDF_ENABLED : 0);
      default: return 0;
    }
  }
  HRESULT Exec(DWORD cmd) {
    switch (cmd) {
      case OLECMDID_PRINT: return doc_ ? Print() : E_FAIL;
      case OLECMDID_REFRESH: return Reload();
      case OLECMDID_STOP: return Stop();
      case OLECMDID_SELECTALL:
        if (!doc_) return E_FAIL;
        engine_->SelectAll();
        if (hwnd) ::InvalidateRect(hwnd, nullptr, FALSE);
        return S_OK;
      case OLECMDID_COPY: return Copy();
      default: return E_NOTIMPL;
    }
  }
  HRESULT Copy();
  web::Engine* engine() const { return engine_; }

  HRESULT Print();
  HRESULT SaveAs(OLECMDEXECOPT opt, VARIANT* in);
  void Paint(HDC dc, const RECT& dirty);
  void Relayout();
  void Scroll(int to);
  std::string LinkAt(int x, int y) const;
  std::string TargetAt(int x, int y) const;
  HRESULT NavigateTo(const std::string& url, bool fresh, const std::string& post = std::string(), int index = -1);
  void Arrive(int serial);
  void StartSelection(int x, int y);
  int ScrollPos() const { return scroll_; }
  void DragSelection(int x, int y);
  bool selecting = false;
  std::string ShownText() const { return engine_->Text(); }
  std::string Title() const { return engine_->Title(); }
  void Hover(int x, int y);
  void SubmitFrom(HWND button) {
    std::string url, post;
    if (engine_->Submit(button, &url, &post)) NavigateTo(url, true, post);
  }

  void FollowLink(const std::string& link, const std::string& target = std::string());

  std::string pressedLink, pressedTarget;
  std::string hoverLink;

 private:
  HRESULT Null(IDispatch** pp) {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    return S_OK;
  }
  HRESULT Bool(VARIANT_BOOL* b, bool v) {
    if (!b) return E_POINTER;
    *b = v ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT Set(bool* field, VARIANT_BOOL v) {
    *field = v != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT Text(BSTR* s, const std::string& v) {
    if (!s) return E_POINTER;
    *s = ToBstr(v);
    return S_OK;
  }
  RECT ParentRect() const {
    RECT r{};
    if (!hwnd) return r;
    ::GetWindowRect(frame, &r);
    HWND parent = ::GetParent(frame);
    if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  HRESULT Rect(LONG* v, int which) {
    if (!v) return E_POINTER;
    RECT r = ParentRect();
    LONG vals[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    *v = vals[which];
    return S_OK;
  }
  HRESULT Move(int which, LONG v) {
    RECT r = ParentRect();
    LONG vals[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    vals[which] = v;
    if (frame) ::MoveWindow(frame, vals[0], vals[1], vals[2], vals[3], TRUE);
    return S_OK;
  }
  // The history moves when the page is in.
  HRESULT Go(int index) { return NavigateTo(history_[(size_t)index], false, std::string(), index); }
  // A refresh fetches the page again without a navigation's events (only the download's).
  HRESULT Reload() {
    if (url_.empty()) return S_OK;
    StartFetch(url_, std::string(), false, -1, true);
    return S_OK;
  }
  // The page at `url` is fetched on a worker; what it brings arrives as kPageIn.
  void StartFetch(const std::string& url, const std::string& post, bool fresh, int index, bool refresh) {
    auto f = std::make_shared<Fetch>();
    f->serial = ++serial_;
    f->url = url;
    f->post = post;
    f->fresh = fresh;
    f->index = index;
    f->refresh = refresh;
    pending_ = f;
    busy_ = true;
    HWND h = hwnd;
    web::Engine::FetchFn fetch = engine_->Fetcher();
    std::thread([f, h, fetch] {
      RunFetch(fetch, f.get());
      f->done.store(true, std::memory_order_release);
      ::PostMessageA(h, kPageIn, (WPARAM)f->serial, 0);
    }).detach();
  }
  // Arguments are given first to last; automation wants them last first.
  void Fire(DISPID id, std::vector<VARIANT> args);

  std::vector<std::string> history_;
  int index_ = -1;
  std::shared_ptr<Fetch> pending_;
  int serial_ = 0;
  bool busy_ = false;
  std::string url_;
  web::Engine* engine_;
  int docHeight_ = 0;
  int scroll_ = 0;
  Document* doc_ = nullptr;
  bool offline_ = false, silent_ = false, dropTarget_ = true;
  long zoom_ = 2;
  std::string pageBytes_;  // the page as it came, for saving
  std::map<std::string, VARIANT> props_;
};

HRESULT Document::QueryInterface(const GUID& riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) *ppv = static_cast<IDispatch*>(this);
  else if (IsEqualIID(riid, IID_IOleCommandTarget)) *ppv = static_cast<IOleCommandTarget*>(this);
  else return ForwardToPage(riid, ppv);
  AddRef();
  return S_OK;
}
HRESULT Document::ForwardToPage(REFIID riid, void** ppv) {
  IUnknown* page = browser_ && browser_->engine() ? browser_->engine()->DocumentObject() : nullptr;
  if (!page) return E_NOINTERFACE;
  HRESULT hr = page->QueryInterface(riid, ppv);
  page->Release();
  return hr;
}
HRESULT Document::PageCommand(const GUID* group, ULONG n, ULONG* flags, const ExecArgs* exec) {
  IUnknown* page = browser_ && browser_->engine() ? browser_->engine()->DocumentObject() : nullptr;
  IOleCommandTarget* target = nullptr;
  if (page) page->QueryInterface(IID_IOleCommandTarget, (void**)&target);
  if (page) page->Release();
  if (!target) return exec ? E_NOTIMPL : E_INVALIDARG;
  HRESULT hr = exec ? target->Exec(group, exec->cmd, exec->opt, exec->in, exec->out) : target->QueryStatus(group, n, flags);
  target->Release();
  return hr;
}
HRESULT Document::Exec(const GUID* group, DWORD cmd, DWORD opt, VARIANT* in, VARIANT* out) {
  if (group) {
    ExecArgs args{cmd, opt, in, out};
    return PageCommand(group, 0, nullptr, &args);
  }
  if (!browser_) return E_UNEXPECTED;
  return browser_->Exec(cmd);
}

void WebBrowser::Fire(DISPID id, std::vector<VARIANT> args) {
  if (!hwnd) return;
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS p{reversed.empty() ? nullptr : reversed.data(), nullptr, (UINT)reversed.size(), 0};
  CWnd* self = CWnd::FromHandlePermanent(frame);
  if (self && kr::afx::FireEvent(self, this->id, id, &p)) return;
  HWND parent = ::GetParent(frame);
  CWnd* owner = parent ? CWnd::FromHandlePermanent(parent) : nullptr;
  if (owner) kr::afx::FireEvent(owner, this->id, id, &p);
}

void WebBrowser::FollowLink(const std::string& link, const std::string& target) {
  if (link.empty()) return;
  if (link[0] == '#') {
    int top = engine_->AnchorTop(link.substr(1));
    if (top >= 0) Scroll(top);
    return;
  }
  const std::string& url = link;  // the engine gives it resolved
  bool self = target.empty() || StartsWithNoCase(target, "_self") || StartsWithNoCase(target, "_top") ||
              StartsWithNoCase(target, "_parent");
  if (!self) {
    // Another window: its owner may cancel it or give a browser of its own to open it in;
    // else the page opens here.
    IDispatch* other = nullptr;
    VARIANT vDisp, vCancel;
    VariantInit(&vDisp);
    VariantInit(&vCancel);
    vDisp.vt = VT_BYREF | VT_DISPATCH;
    vDisp.ppdispVal = &other;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    vCancel.vt = VT_BYREF | VT_BOOL;
    vCancel.pboolVal = &cancel;
    AddRef();
    Fire(DISPID_NEWWINDOW2, {vDisp, vCancel});
    bool stop = cancel != VARIANT_FALSE || !hwnd;
    IWebBrowser2* there = nullptr;
    if (!stop && other && other != static_cast<IDispatch*>(this) &&
        other->QueryInterface(IID_IWebBrowser2, (void**)&there) == S_OK && there) {
      BSTR b = ToBstr(url);
      there->Navigate(b, nullptr, nullptr, nullptr, nullptr);
      SysFreeString(b);
      there->Release();
      stop = true;
    }
    if (other) other->Release();
    Release();
    if (stop) return;
  }
  NavigateTo(url, true);
}

void WebBrowser::Hover(int x, int y) {
  std::string link = LinkAt(x, y);
  if (link == hoverLink) return;
  hoverLink = link;
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = ToBstr(link);
  Fire(DISPID_STATUSTEXTCHANGE, {text});
  VariantClear(&text);
}

HRESULT WebBrowser::NavigateTo(const std::string& urlIn, bool fresh, const std::string& post, int index) {
  std::string url = urlIn;
  while (!url.empty() && (url.back() == ' ' || url.back() == '\t')) url.pop_back();
  size_t lead = url.find_first_not_of(" \t");
  url = lead == std::string::npos ? "" : url.substr(lead);

  AddRef();  // a handler may destroy the window on the way
  BSTR burl = ToBstr(url);
  VARIANT vUrl, vFlags, vFrame, vPost, vHeaders, pUrl, pFlags, pFrame, pPost, pHeaders, vCancel, vDisp;
  for (VARIANT* v : {&vUrl, &vFlags, &vFrame, &vPost, &vHeaders, &pUrl, &pFlags, &pFrame, &pPost, &pHeaders, &vCancel,
                     &vDisp})
    VariantInit(v);
  vUrl.vt = VT_BSTR;
  vUrl.bstrVal = burl;
  vFlags.vt = VT_I4;
  auto byRef = [](VARIANT* outer, VARIANT* inner) {
    outer->vt = VT_BYREF | VT_VARIANT;
    outer->pvarVal = inner;
  };
  byRef(&pUrl, &vUrl);
  byRef(&pFlags, &vFlags);
  byRef(&pFrame, &vFrame);
  byRef(&pPost, &vPost);
  byRef(&pHeaders, &vHeaders);
  if (!post.empty()) {
    vPost.vt = VT_ARRAY | VT_UI1;
    vPost.parray = SafeArrayCreateVector(VT_UI1, 0, (ULONG)post.size());
    if (vPost.parray) std::memcpy(vPost.parray->pvData, post.data(), post.size());
    vHeaders.vt = VT_BSTR;
    vHeaders.bstrVal = ToBstr("Content-Type: application/x-www-form-urlencoded\r\n");
  }
  VARIANT_BOOL cancel = VARIANT_FALSE;
  vCancel.vt = VT_BYREF | VT_BOOL;
  vCancel.pboolVal = &cancel;
  vDisp.vt = VT_DISPATCH;
  vDisp.pdispVal = static_cast<IDispatch*>(this);

  HRESULT hr = S_OK;
  Fire(DISPID_BEFORENAVIGATE2, {vDisp, pUrl, pFlags, pFrame, pPost, pHeaders, vCancel});
  if (cancel != VARIANT_FALSE || !hwnd || ForeignScheme(url)) hr = fresh ? S_OK : E_ABORT;
  else StartFetch(url, post, fresh, index, false);
  VariantClear(&vUrl);
  VariantClear(&vPost);
  VariantClear(&vHeaders);
  Release();
  return hr;
}

// The page a fetch brought, on the window's thread: shown, with the rest of a navigation's
// events (a refresh only has the download's).
void WebBrowser::Arrive(int serial) {
  std::shared_ptr<Fetch> f = pending_;
  if (!f || f->serial != serial || !f->done.load(std::memory_order_acquire)) return;
  pending_.reset();
  AddRef();  // a handler may destroy the window on the way
  selecting = false;
  Fire(DISPID_DOWNLOADBEGIN, {});
  engine_->window = hwnd;  // told when the page's web pictures are in
  engine_->Load(f->bytes, f->type, f->url);
  pageBytes_ = f->bytes;
  if (f->refresh) {
    Relayout();
    busy_ = false;
    Fire(DISPID_DOWNLOADCOMPLETE, {});
    if (hwnd) ::InvalidateRect(hwnd, nullptr, FALSE);
    Release();
    return;
  }
  url_ = f->url;
  if (f->fresh) {
    history_.resize((size_t)(index_ + 1));
    history_.push_back(f->url);
    index_ = (int)history_.size() - 1;
  } else if (f->index >= 0 && f->index < (int)history_.size()) {
    index_ = f->index;
  }
  if (!doc_) doc_ = new Document(this);
  scroll_ = 0;
  Relayout();

  VARIANT vUrl, vFrame, pUrl, pFrame, vDisp;
  for (VARIANT* v : {&vUrl, &vFrame, &pUrl, &pFrame, &vDisp}) VariantInit(v);
  vUrl.vt = VT_BSTR;
  vUrl.bstrVal = ToBstr(f->url);
  pUrl.vt = pFrame.vt = VT_BYREF | VT_VARIANT;
  pUrl.pvarVal = &vUrl;
  pFrame.pvarVal = &vFrame;
  vDisp.vt = VT_DISPATCH;
  vDisp.pdispVal = static_cast<IDispatch*>(this);
  if (!f->loaded) {
    VARIANT vStatus, vErrCancel;
    VariantInit(&vStatus);
    VariantInit(&vErrCancel);
    vStatus.vt = VT_I4;
    vStatus.lVal = f->status;
    VARIANT_BOOL errCancel = VARIANT_FALSE;
    vErrCancel.vt = VT_BYREF | VT_BOOL;
    vErrCancel.pboolVal = &errCancel;
    Fire(DISPID_NAVIGATEERROR, {vDisp, pUrl, pFrame, vStatus, vErrCancel});
  }
  Fire(DISPID_NAVIGATECOMPLETE2, {vDisp, pUrl});
  VARIANT cmd, on;
  VariantInit(&cmd);
  VariantInit(&on);
  cmd.vt = VT_I4;
  on.vt = VT_BOOL;
  cmd.lVal = CSC_NAVIGATEFORWARD;
  on.boolVal = index_ + 1 < (int)history_.size() ? VARIANT_TRUE : VARIANT_FALSE;
  Fire(DISPID_COMMANDSTATECHANGE, {cmd, on});
  cmd.lVal = CSC_NAVIGATEBACK;
  on.boolVal = index_ > 0 ? VARIANT_TRUE : VARIANT_FALSE;
  Fire(DISPID_COMMANDSTATECHANGE, {cmd, on});
  VARIANT title;
  VariantInit(&title);
  title.vt = VT_BSTR;
  title.bstrVal = ToBstr(Title().empty() ? f->url : Title());
  Fire(DISPID_TITLECHANGE, {title});
  VariantClear(&title);
  // A page that came is a visit of the user's, as the system's browser keeps them.
  if (f->loaded) RecordVisit(f->url, Title());
  Fire(DISPID_DOWNLOADCOMPLETE, {});
  // Not busy any more by the time the document is complete: its handler may go on.
  busy_ = false;
  Fire(DISPID_DOCUMENTCOMPLETE, {vDisp, pUrl});
  if (hwnd) ::InvalidateRect(hwnd, nullptr, TRUE);
  VariantClear(&vUrl);
  Release();
}

DWORD CommandStateOf(WebBrowser* b, DWORD cmd) { return b->CommandState(cmd); }

// The selection as text, on the clipboard in the multibyte code page.
HRESULT WebBrowser::Copy() {
  if (engine_->Copy()) return S_OK;
  std::string text = engine_->SelectedText();
  if (text.empty()) return S_OK;
  if (!::OpenClipboard(hwnd)) return E_FAIL;
  bool ok = false;
  if (::EmptyClipboard()) {
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (void* p = mem ? ::GlobalLock(mem) : nullptr) {
      std::memcpy(p, text.c_str(), text.size() + 1);
      ::GlobalUnlock(mem);
      ok = ::SetClipboardData(CF_TEXT, mem) != nullptr;
      if (!ok) ::GlobalFree(mem);
    }
  }
  ::CloseClipboard();
  return ok ? S_OK : E_FAIL;
}

void WebBrowser::StartSelection(int x, int y) {
  engine_->SelectFrom(x, y + scroll_);
  selecting = true;
  ::SetCapture(hwnd);
  ::InvalidateRect(hwnd, nullptr, FALSE);
}

void WebBrowser::DragSelection(int x, int y) {
  if (engine_->SelectTo(x, y + scroll_)) ::InvalidateRect(hwnd, nullptr, FALSE);
}

const int kFontHeight = 14;

void WebBrowser::Relayout() {
  if (!hwnd) return;
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  HDC dc = ::GetDC(hwnd);
  engine_->window = hwnd;
  docHeight_ = engine_->Layout(dc, rc.right);
  engine_->needsLayout = false;
  ::ReleaseDC(hwnd, dc);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, docHeight_ - 1,
                (UINT)(rc.bottom > 0 ? rc.bottom : 0), 0, 0};
  int maxPos = docHeight_ - rc.bottom;
  if (scroll_ > maxPos) scroll_ = maxPos > 0 ? maxPos : 0;
  si.nPos = scroll_;
  ::SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  engine_->PlaceControls(hwnd, scroll_);
}

std::string WebBrowser::TargetAt(int x, int y) const { return engine_->TargetAt(x, y + scroll_); }

void WebBrowser::Scroll(int to) {
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  int maxPos = docHeight_ - rc.bottom;
  if (to > maxPos) to = maxPos;
  if (to < 0) to = 0;
  if (to == scroll_) return;
  int delta = to - scroll_;
  scroll_ = to;
  ::SetScrollPos(hwnd, SB_VERT, scroll_, TRUE);
  // What stays in view moves; only the strip that comes in is drawn again.
  if (delta < rc.bottom && -delta < rc.bottom) ::ScrollWindowEx(hwnd, 0, -delta, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  else ::InvalidateRect(hwnd, nullptr, FALSE);
  engine_->PlaceControls(hwnd, scroll_);
}

void WebBrowser::Paint(HDC dc, const RECT& dirty) {
  if (engine_->needsLayout) Relayout();
  // One off-screen picture of the part to repaint, put on the window in one go.
  int w = dirty.right - dirty.left, h = dirty.bottom - dirty.top;
  if (w <= 0 || h <= 0) return;
  HDC mem = ::CreateCompatibleDC(dc);
  HBITMAP bmp = ::CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old = ::SelectObject(mem, bmp);
  RECT all{0, 0, w, h};
  ::FillRect(mem, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  engine_->Draw(mem, -dirty.left, -scroll_ - dirty.top, 0, 0, w, h);
  ::BitBlt(dc, dirty.left, dirty.top, w, h, mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, old);
  ::DeleteObject(bmp);
  ::DeleteDC(mem);
}

std::string WebBrowser::LinkAt(int x, int y) const {
  return engine_->LinkAt(x, y + scroll_);
}

namespace {

// A page title as a file name: what a name cannot hold, or would take it to another folder
// (separators, "..", control characters), becomes "_".
std::string FileSafeName(std::string name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = (unsigned char)name[i];
    if (kr::IsGbkLead(c) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (c < 0x20 || strchr("\\/:*?\"<>|", c)) name[i] = '_';
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && (name.front() == ' ' || name.front() == '.')) name.erase(0, 1);
  if (name.size() > 120) name.resize(kr::IsGbkLead((unsigned char)name[119]) ? 119 : 120);
  return name.empty() ? "page" : name;
}

}  // namespace

// The page as it came, to a file: the one named in `in` (the program's own choice), else the
// one the user picks in the save dialog, offered under the page's title in the program
// folder. Written atomically; a failure is told.
HRESULT WebBrowser::SaveAs(OLECMDEXECOPT opt, VARIANT* in) {
  if (!doc_) return E_FAIL;
  std::string target;
  if (in && in->vt == VT_BSTR && in->bstrVal && in->bstrVal[0]) {
    target = (LPCTSTR)kr::afx::TextFromBstr(in->bstrVal);
  } else {
    if (opt == OLECMDEXECOPT_DONTPROMPTUSER) return E_INVALIDARG;
    char file[MAX_PATH] = {0};
    const std::string offered = FileSafeName(Title()) + ".htm";
    strncpy(file, offered.c_str(), sizeof file - 1);
    std::string folder = kr::ProgramFolder();
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd ? ::GetAncestor(hwnd, GA_ROOT) : nullptr;
    ofn.lpstrFilter = "网页 (*.htm;*.html)\0*.htm;*.html\0所有文件 (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrDefExt = "htm";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!::GetSaveFileNameA(&ofn)) return OLECMDERR_E_CANCELED;
    target = file;
  }
  std::string native;
  if (!kr::ResolvePath(target.c_str(), &native)) native = target;
  DWORD error = 0;
  if (kr::WriteFileAtomically(native, pageBytes_, &error)) return S_OK;
  if (opt != OLECMDEXECOPT_DONTPROMPTUSER)
    ::MessageBoxA(hwnd ? ::GetAncestor(hwnd, GA_ROOT) : nullptr, ("无法保存网页:\n" + target).c_str(), "另存为",
                  MB_OK | MB_ICONERROR);
  return (HRESULT)(0x80070000u | ((error ? error : (DWORD)ERROR_WRITE_FAULT) & 0xFFFFu));
}

HRESULT WebBrowser::Print() {
  HDC dc = kr::afx::CreateDefaultPrinterDC();
  if (!dc) return E_FAIL;
  std::string name = Title().empty() ? url_ : Title();
  DOCINFOA di{};
  di.cbSize = sizeof di;
  di.lpszDocName = name.c_str();
  int width = ::GetDeviceCaps(dc, HORZRES), height = ::GetDeviceCaps(dc, VERTRES);
  int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
  int margin = (dpi > 0 ? dpi : 96) / 2;  // half an inch
  int pageBody = height - 2 * margin;
  // The page as laid out for the paper's width, cut into page-high pieces.
  bool ok = ::StartDocA(dc, &di) > 0;
  int docHeight = engine_->Layout(dc, width - 2 * margin);
  for (int top = 0; ok && (top < docHeight || top == 0); top += pageBody) {
    if (::StartPage(dc) <= 0) {
      ok = false;
      break;
    }
    int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, margin, margin, width - margin, height - margin);
    engine_->Draw(dc, margin, margin - top, margin, margin, width - margin, height - margin);
    ::RestoreDC(dc, saved);
    if (::EndPage(dc) <= 0) ok = false;
    if (docHeight <= 0) break;
  }
  if (ok && ::EndDoc(dc) > 0) {
    t_lastPrinted = kr::LastPrintFile(dc);
  } else {
    ::AbortDoc(dc);
    ok = false;
  }
  ::DeleteDC(dc);
  engine_->needsLayout = true;  // laid out for the paper; the window's width comes back
  if (hwnd) ::InvalidateRect(hwnd, nullptr, FALSE);
  return ok ? S_OK : E_FAIL;
}

WebBrowser* FromWindow(HWND h) {
  if (!h) return nullptr;
  char cls[64] = "";
  ::GetClassNameA(h, cls, sizeof cls);
  if (std::strcmp(cls, kBrowserClass) != 0 && std::strcmp(cls, kViewClass) != 0 && std::strcmp(cls, kFrameClass) != 0)
    return nullptr;
  return reinterpret_cast<WebBrowser*>(::GetWindowLongPtrA(h, 0));
}

LRESULT CALLBACK BrowserProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* b = reinterpret_cast<WebBrowser*>(::GetWindowLongPtrA(h, 0));
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      b = static_cast<WebBrowser*>(cs->lpCreateParams);
      if (!b) return FALSE;
      b->hwnd = h;
      ::SetWindowLongPtrA(h, 0, (LONG_PTR)b);
      break;
    }
    case WM_NCDESTROY:
      if (b) {
        ::SetWindowLongPtrA(h, 0, 0);
        b->hwnd = nullptr;
      }
      break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(h, &ps);
      if (b) b->Paint(dc, ps.rcPaint);
      ::EndPaint(h, &ps);
      return 0;
    }
    case WM_SIZE:
      if (b) b->Relayout();
      return 0;
    case WM_VSCROLL: {
      if (!b) break;
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      ::GetScrollInfo(h, SB_VERT, &si);
      int line = kFontHeight + kFontHeight / 3, pos = si.nPos;
      switch (LOWORD(wp)) {
        case SB_LINEUP: pos -= line; break;
        case SB_LINEDOWN: pos += line; break;
        case SB_PAGEUP: pos -= (int)si.nPage; break;
        case SB_PAGEDOWN: pos += (int)si.nPage; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = si.nTrackPos; break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = si.nMax; break;
      }
      b->Scroll(pos);
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (b) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_POS;
        ::GetScrollInfo(h, SB_VERT, &si);
        b->Scroll(si.nPos - (short)HIWORD(wp) / WHEEL_DELTA * 3 * (kFontHeight + kFontHeight / 3));
      }
      return 0;
    case WM_SETCURSOR:
      if (b && LOWORD(lp) == HTCLIENT) {
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(h, &pt);
        ::SetCursor(::LoadCursorA(nullptr, !b->LinkAt(pt.x, pt.y).empty() ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      break;
    case kPageIn:
      if (b) b->Arrive((int)wp);
      return 0;
    case web::Engine::kEngineNotice:
      if (b && b->engine()) {
        b->engine()->Notice();
        if (b->engine()->needsLayout) ::InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONDOWN:
      ::SetFocus(h);
      if (b) {
        int x = (short)LOWORD(lp), y = (short)HIWORD(lp);
        b->pressedLink = b->LinkAt(x, y);
        b->pressedTarget = b->pressedLink.empty() ? std::string() : b->TargetAt(x, y);
        // Off a link a press starts a selection, which a drag extends; with Shift it
        // extends the one there is.
        if (b->pressedLink.empty() && b->engine()) {
          if (wp & MK_SHIFT) {
            b->selecting = true;
            ::SetCapture(h);
            b->DragSelection(x, y);
          } else {
            b->StartSelection(x, y);
          }
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (b) {
        if (b->selecting) {
          b->selecting = false;
          ::ReleaseCapture();
        }
        std::string link = b->LinkAt((short)LOWORD(lp), (short)HIWORD(lp));
        std::string pressed, target;
        pressed.swap(b->pressedLink);
        target.swap(b->pressedTarget);
        // A click counts when it is let go on the link it began on.
        if (!link.empty() && link == pressed) b->FollowLink(link, target);
      }
      return 0;
    case WM_RBUTTONUP: {
      // The menu comes from the WM_CONTEXTMENU the release makes, as on Windows, so a window
      // that hooks this one can keep it from opening.
      POINT pt{(short)LOWORD(lp), (short)HIWORD(lp)};
      ::ClientToScreen(h, &pt);
      ::SendMessageA(h, WM_CONTEXTMENU, (WPARAM)h, MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      if (b && b->host) {
        POINT pt{(short)LOWORD(lp), (short)HIWORD(lp)};
        if (lp == -1) {  // from the keyboard: at the window's corner
          pt = POINT{0, 0};
          ::ClientToScreen(h, &pt);
        }
        b->host->ShowContextMenu(0, pt.x, pt.y);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (b && b->selecting && (wp & MK_LBUTTON)) b->DragSelection((short)LOWORD(lp), (short)HIWORD(lp));
      else if (b) b->Hover((short)LOWORD(lp), (short)HIWORD(lp));
      return 0;
    case WM_COMMAND:
      // A form's button: its form goes where it says.
      if (b && HIWORD(wp) == BN_CLICKED && lp) b->SubmitFrom((HWND)lp);
      // A command for the page itself (Ctrl+V's paste while it is edited).
      else if (b && !lp && b->engine()) b->engine()->Command(LOWORD(wp));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (b && b->engine()) b->engine()->Focus(msg == WM_SETFOCUS);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (b && b->engine()) {
        b->engine()->SelectWord((short)LOWORD(lp), (short)HIWORD(lp) + b->ScrollPos());
        ::InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    case WM_CHAR:
      if (b && b->engine() && b->engine()->Key(msg, (unsigned)wp)) return 0;
      break;
    case WM_KEYDOWN:
      if (!b) break;
      // A page being edited takes its keys first (Backspace deletes, it does not go back).
      if (b->engine() && b->engine()->Key(msg, (unsigned)wp)) return 0;
      if ((::GetKeyState(VK_CONTROL) & 0x8000) && (wp == 'C' || wp == 'A' || wp == VK_INSERT)) {
        b->Exec(wp == 'A' ? OLECMDID_SELECTALL : OLECMDID_COPY);
        return 0;
      }
      if (wp == VK_BACK || (wp == VK_LEFT && (::GetKeyState(VK_MENU) & 0x8000))) b->GoBack();
      else if (wp == VK_RIGHT && (::GetKeyState(VK_MENU) & 0x8000)) b->GoForward();
      else if (wp == VK_NEXT || wp == VK_PRIOR || wp == VK_DOWN || wp == VK_UP || wp == VK_HOME || wp == VK_END) {
        UINT code = wp == VK_NEXT ? SB_PAGEDOWN : wp == VK_PRIOR ? SB_PAGEUP : wp == VK_DOWN ? SB_LINEDOWN
                    : wp == VK_UP ? SB_LINEUP : wp == VK_HOME ? SB_TOP : SB_BOTTOM;
        ::SendMessageA(h, WM_VSCROLL, code, 0);
      }
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
  }
  return ::DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

// The control's window and the view in it hold the page's window, filling them; what is
// sent to them for the page (input, the page's commands, the focus) goes on to it.
LRESULT CALLBACK HolderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* b = reinterpret_cast<WebBrowser*>(::GetWindowLongPtrA(h, 0));
  char cls[32] = "";
  ::GetClassNameA(h, cls, sizeof cls);
  bool isFrame = std::strcmp(cls, kFrameClass) == 0;
  HWND inside = ::GetWindow(h, GW_CHILD);
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      b = static_cast<WebBrowser*>(cs->lpCreateParams);
      if (!b) return FALSE;
      if (isFrame) {
        b->frame = h;
        b->id = (UINT)(UINT_PTR)cs->hMenu;
        b->AddRef();  // the control window's, let go with its last message
      }
      ::SetWindowLongPtrA(h, 0, (LONG_PTR)b);
      break;
    }
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      RECT rc;
      ::GetClientRect(h, &rc);
      DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | (isFrame ? 0 : WS_VSCROLL);
      if (!::CreateWindowExA(0, isFrame ? kViewClass : kBrowserClass, "", style, 0, 0, rc.right, rc.bottom, h, nullptr,
                             cs->hInstance, b))
        return -1;
      return 0;
    }
    case WM_NCDESTROY:
      if (b) {
        ::SetWindowLongPtrA(h, 0, 0);
        if (isFrame) {
          b->frame = nullptr;
          b->Release();  // the control window's reference
        }
      }
      break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      ::BeginPaint(h, &ps);
      ::EndPaint(h, &ps);
      if (inside) ::UpdateWindow(inside);
      return 0;
    }
    case WM_SIZE:
      if (inside) ::MoveWindow(inside, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (inside) ::SetFocus(inside);
      return 0;
    case WM_COMMAND:
    case WM_GETDLGCODE:
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
      // The page's window fills this one from its corner: the same coordinates.
      if (inside) return ::SendMessageA(inside, msg, wp, lp);
      break;
  }
  return ::DefWindowProcA(h, msg, wp, lp);
}

void RegisterBrowserClass() {
  static bool done = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = BrowserProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kBrowserClass;
    bool ok = ::RegisterClassA(&wc) != 0;
    wc.lpfnWndProc = HolderProc;
    wc.lpszClassName = kViewClass;
    ok = ::RegisterClassA(&wc) != 0 && ok;
    wc.lpszClassName = kFrameClass;
    return ::RegisterClassA(&wc) != 0 && ok;
  }();
  (void)done;
}

}  // namespace kr::ole

void kr::web::SetEngineMaker(EngineMaker maker) { kr::ole::g_engineMaker = maker; }

BOOL CWnd::CreateControl(const GUID& clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID) {
  // Without the HTML library's maker the browser is not there, as on a system without it.
  if (!IsEqualCLSID(clsid, CLSID_WebBrowser) || !kr::ole::g_engineMaker) return FALSE;
  kr::web::Engine* engine = kr::ole::g_engineMaker();
  if (!engine) return FALSE;
  kr::ole::RegisterBrowserClass();
  auto* b = new kr::ole::WebBrowser(engine);
  BOOL made = CreateEx(0, kr::ole::kFrameClass, pszWindowName, dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd,
                       nID, b);
  b->Release();  // the window holds its own from here on
  return made;
}

IUnknown* CWnd::GetControlUnknown() {
  return static_cast<IWebBrowser2*>(kr::ole::FromWindow(m_hWnd));
}

namespace kr::web {
std::string ShownText(void* hWnd) {
  // A browser window, or a view holding one as its pane.
  HWND h = static_cast<HWND>(hWnd);
  auto* b = kr::ole::FromWindow(h);
  if (!b && h) b = kr::ole::FromWindow(::GetDlgItem(h, AFX_IDW_PANE_FIRST));
  return b ? b->ShownText() : std::string();
}
std::string LastPrintedFile() { return kr::ole::t_lastPrinted; }
void SetBrowserHost(void* hWnd, BrowserHost* host) {
  if (auto* b = kr::ole::FromWindow(static_cast<HWND>(hWnd))) b->host = host;
}
Engine* EngineOfDocument(IUnknown* document) {
  IDispatch* d = nullptr;
  if (!document || document->QueryInterface(IID_IDispatch, (void**)&d) != S_OK || !d) return nullptr;
  auto* doc = dynamic_cast<kr::ole::Document*>(d);
  Engine* e = doc && doc->browser() ? doc->browser()->engine() : nullptr;
  d->Release();
  return e;
}
}  // namespace kr::web
