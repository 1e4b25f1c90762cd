// The HTML view: the layout library's document container on the platform's GDI, and the
// page engine the browser control hands its pages to.
//
// Nothing of a page runs: scripts, embedded objects and frames are parsed and left alone
// (the style sheet hides them, a frameset's fallback content shows). Pictures come from
// the program folder or the web, bounded in bytes and in size; one that cannot be shown
// leaves its alternative text.
#include <litehtml.h>
#include <el_body.h>
#include <el_td.h>
#include <el_tr.h>
#include <el_table.h>
#include <el_text.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <windows.h>
#include <wininet.h>

#include "default_style.h"
#include "kr/gbk.h"
#include "kr/html_view.h"
#include "kr/image_decode.h"
#include "kr/paths.h"
#include "kr/web_document.h"
#include "kr/webpage.h"
#include "win/mshtmcid_web.h"
#include "dom/editing.h"
#include "dom/html_objects.h"
#include "page_tree.h"

namespace kr::web {
namespace {

// Words as the fonts draw them: the code page has no non-breaking space, which is a
// space to look at (and to measure).
std::string ShownGbk(const char* utf8) {
  std::string u = utf8 ? utf8 : "";
  for (size_t at; (at = u.find("\xC2\xA0")) != std::string::npos;) u.replace(at, 2, " ");
  return kr::Utf8ToGbk(u);
}

constexpr size_t kMaxPictureBytes = 16u << 20;
constexpr int kMaxPictureSide = 8192;
constexpr size_t kMaxPageBytes = 32u << 20;

std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

bool IsWeb(const std::string& url) {
  std::string l = Lower(url.substr(0, 8));
  return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
}

// One GET or POST through the Internet API. The body is capped; a reply without a status
// counts as nothing fetched.
bool HttpFetch(const std::string& url, const std::string& post, std::string* bytes, std::string* contentType,
               int* status, size_t cap) {
  *status = 0;
  HINTERNET net = InternetOpen("Quoteboard", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  if (!net) return false;
  HINTERNET req = nullptr, conn = nullptr;
  if (post.empty()) {
    req = InternetOpenUrl(net, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  } else {
    char host[256] = "", path[4096] = "";
    URL_COMPONENTS uc{};
    uc.dwStructSize = sizeof uc;
    uc.lpszHostName = host;
    uc.dwHostNameLength = sizeof host;
    uc.lpszUrlPath = path;
    uc.dwUrlPathLength = sizeof path;
    if (InternetCrackUrl(url.c_str(), 0, 0, &uc)) {
      conn = InternetConnect(net, host, uc.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
      bool secure = Lower(url).rfind("https:", 0) == 0;
      if (conn) req = HttpOpenRequest(conn, "POST", path[0] ? path : "/", nullptr, nullptr, nullptr,
                                      INTERNET_FLAG_RELOAD | (secure ? INTERNET_FLAG_SECURE : 0), 0);
      static const char kForm[] = "Content-Type: application/x-www-form-urlencoded\r\n";
      if (req && !HttpSendRequest(req, kForm, (DWORD)std::strlen(kForm), const_cast<char*>(post.data()),
                                  (DWORD)post.size())) {
        InternetCloseHandle(req);
        req = nullptr;
      }
    }
  }
  bool ok = false;
  if (!req) {
    // The browser's error codes of an address that gives no answer at all.
    switch (GetLastError()) {
      case ERROR_INTERNET_CANNOT_CONNECT: *status = (int)0x800C0004; break;
      case ERROR_INTERNET_NAME_NOT_RESOLVED: *status = (int)0x800C0005; break;
      case ERROR_INTERNET_TIMEOUT: *status = (int)0x800C000B; break;
      default: break;
    }
  }
  if (req) {
    DWORD code = 0, len = sizeof code;
    if (HttpQueryInfo(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &len, nullptr)) *status = (int)code;
    char type[256] = "";
    len = sizeof type - 1;
    if (HttpQueryInfo(req, HTTP_QUERY_CONTENT_TYPE, type, &len, nullptr)) *contentType = std::string(type, len);
    char buf[16384];
    DWORD got = 0;
    while (InternetReadFile(req, buf, sizeof buf, &got) && got > 0) {
      if (bytes->size() + got > cap) {
        *status = *status ? *status : 0;
        bytes->clear();
        InternetCloseHandle(req);
        if (conn) InternetCloseHandle(conn);
        InternetCloseHandle(net);
        return false;
      }
      bytes->append(buf, got);
    }
    ok = *status != 0;
    InternetCloseHandle(req);
  }
  if (conn) InternetCloseHandle(conn);
  InternetCloseHandle(net);
  return ok;
}

bool ReadLocal(const std::string& address, std::string* out, size_t cap) {
  std::string path = address;
  if (Lower(path).rfind("file://", 0) == 0) path = path.substr(7);
  else if (Lower(path).rfind("file:", 0) == 0) path = path.substr(5);
  size_t q = path.find_first_of("?#");
  if (q != std::string::npos) path.erase(q);
  std::string native;
  if (!kr::ResolvePath(path.c_str(), &native)) return false;
  std::ifstream f(native, std::ios::binary | std::ios::ate);
  if (!f) return false;
  std::streamoff size = f.tellg();
  if (size < 0 || (size_t)size > cap) return false;
  f.seekg(0);
  out->resize((size_t)size);
  return (bool)f.read(out->data(), size);
}

struct Picture {
  bool ok = false;
  bool pending = false;  // a web picture on its way in
  int width = 0, height = 0;
  HBITMAP bitmap = nullptr;  // 32-bit, alpha kept for blending
  bool alpha = false;
};

class Font {
 public:
  HFONT font = nullptr;
  int ascent = 0;
};

class Container;

// <body bgColor text background>: the attributes the client's pages colour themselves with.
std::string Px(const char* v) {
  std::string s = v ? v : "0";
  if (!s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) s += "px";
  return s;
}

class Body final : public litehtml::el_body {
 public:
  using el_body::el_body;
  void parse_attributes() override {
    if (const char* v = get_attr("bgcolor")) m_style.add_property("background-color", v, nullptr, false, this);
    if (const char* v = get_attr("text")) m_style.add_property("color", v, nullptr, false, this);
    // Margins the client's pages set as attributes.
    if (const char* v = get_attr("leftmargin")) {
      std::string px = Px(v);
      m_style.add_property("margin-left", px.c_str(), nullptr, false, this);
      m_style.add_property("margin-right", px.c_str(), nullptr, false, this);
    }
    if (const char* v = get_attr("topmargin")) {
      std::string px = Px(v);
      m_style.add_property("margin-top", px.c_str(), nullptr, false, this);
      m_style.add_property("margin-bottom", px.c_str(), nullptr, false, this);
    }
    if (const char* v = get_attr("background")) {
      std::string url = std::string("url(") + v + ")";
      m_style.add_property("background-image", url.c_str(), nullptr, false, this);
    }
    el_body::parse_attributes();
  }
};

// Table cells and rows: bgcolor, and width/height given in pixels or per cent.
class Cell final : public litehtml::el_td {
 public:
  using el_td::el_td;
  void parse_attributes() override {
    if (const char* v = get_attr("bgcolor")) m_style.add_property("background-color", v, nullptr, false, this);
    if (const char* v = get_attr("height")) m_style.add_property("height", Length(v).c_str(), nullptr, false, this);
    if (const char* v = get_attr("nowrap")) {
      (void)v;
      m_style.add_property("white-space", "nowrap", nullptr, false, this);
    }
    el_td::parse_attributes();
  }
  // A table's border attribute draws a thin inset line round each of its cells as well,
  // unless the page's styles give the cell a border of their own. Set on the cell's border
  // itself rather than as style properties: a long table has thousands of cells, and a
  // dozen more properties each made every cell slower to style, lay out and free.
  void parse_styles(bool is_reparse) override {
    el_td::parse_styles(is_reparse);
    if (!InBorderedTable()) return;
    for (const char* side : {"border-left-style", "border-top-style", "border-right-style", "border-bottom-style"})
      if (m_style.get_property(side)) return;
    for (litehtml::css_border* b : {&m_css_borders.left, &m_css_borders.top, &m_css_borders.right, &m_css_borders.bottom}) {
      b->width.set_value(1, litehtml::css_units_px);
      b->style = litehtml::border_style_inset;
      b->color = litehtml::web_color(128, 128, 128);
    }
  }
  bool InBorderedTable() {
    for (auto p = parent(); p; p = p->parent()) {
      const char* tag = p->get_tagName();
      if (!tag || Lower(tag) != "table") continue;
      const char* b = p->get_attr("border");
      return b && std::atoi(b) > 0;
    }
    return false;
  }
  static std::string Length(const char* v) {
    std::string s = v;
    if (!s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) s += "px";
    return s;
  }
};

class Table final : public litehtml::el_table {
 public:
  using el_table::el_table;
  void parse_attributes() override {
    if (const char* v = get_attr("border")) {
      int n = std::atoi(v);
      if (n > 0) {
        std::string b = std::to_string(n) + "px outset gray";
        m_style.add_property("border", b.c_str(), nullptr, false, this);
      }
    }
    if (const char* v = get_attr("bgcolor")) m_style.add_property("background-color", v, nullptr, false, this);
    el_table::parse_attributes();
  }
};

class Row final : public litehtml::el_tr {
 public:
  using el_tr::el_tr;
  void parse_attributes() override {
    if (const char* v = get_attr("bgcolor")) m_style.add_property("background-color", v, nullptr, false, this);
    el_tr::parse_attributes();
  }
};

// A form field: laid out as an inline block of the field's own size; the control layer's
// EDIT, BUTTON or COMBOBOX window is put on that box after layout.
class Field final : public litehtml::html_tag {
 public:
  Field(const std::shared_ptr<litehtml::document>& doc, std::string tag) : html_tag(doc), tag_(std::move(tag)) {}
  std::string tag_;   // input, textarea, select, button
  std::string type;   // text, password, hidden, checkbox, radio, submit, reset, image, button
  HWND hwnd = nullptr;
  void parse_attributes() override {
    type = Lower(get_attr("type", tag_ == "button" ? "submit" : "text"));
    if (tag_ == "textarea") type = "textarea";
    if (tag_ == "select") type = "select";
    int w = 150, h = 20;
    auto chars = [&](const char* attr, int def) {
      const char* v = get_attr(attr);
      int n = v ? std::atoi(v) : 0;
      return n > 0 && n < 500 ? n : def;
    };
    if (type == "hidden") {
      m_style.add_property("display", "none", nullptr, false, this);
      html_tag::parse_attributes();
      return;
    }
    if (type == "text" || type == "password") w = chars("size", 20) * 7 + 8;
    else if (type == "checkbox" || type == "radio") w = h = 14;
    else if (type == "textarea") {
      w = chars("cols", 20) * 7 + 24;
      h = chars("rows", 2) * 14 + 6;
    } else if (type == "select") w = 120;
    else w = (int)Label().size() * 7 + 18, h = 22;
    std::string ws = std::to_string(w) + "px", hs = std::to_string(h) + "px";
    m_style.add_property("display", "inline-block", nullptr, false, this);
    m_style.add_property("width", ws.c_str(), nullptr, false, this);
    m_style.add_property("height", hs.c_str(), nullptr, false, this);
    m_style.add_property("vertical-align", "middle", nullptr, false, this);
    m_style.add_property("margin", "1px", nullptr, false, this);
    html_tag::parse_attributes();
  }
  // The button's words (UTF-8).
  std::string Label() {
    const char* v = get_attr("value");
    if (v && *v) return v;
    if (tag_ == "button") {
      litehtml::tstring t;
      get_text(t);
      if (!t.empty()) return t;
    }
    return type == "reset" ? reinterpret_cast<const char*>(u8"重置") : reinterpret_cast<const char*>(u8"提交");
  }
  // Children are the field's own business (a textarea's text, a select's options): none
  // of them is laid out.
  void draw(litehtml::uint_ptr, int, int, const litehtml::position*) override {}
};

class Container final : public litehtml::document_container {
 public:
  Container() {
    measure_ = ::CreateCompatibleDC(nullptr);
  }
  ~Container() {
    Forget();
    ClearPictures();
    ::DeleteDC(measure_);
  }

  std::string baseUrl;
  std::string caption;  // UTF-8
  std::vector<std::weak_ptr<Field>> fields;  // in the page's order
  int clientWidth = 800, clientHeight = 600;
  HWND window = nullptr;  // told when a web picture is in
  std::unordered_set<litehtml::element*> replaced;  // the words of pictures not shown
  bool ancestorCss = true;  // the sheets the page linked look only at ancestors
  HDC measureWith = nullptr;  // the layout's device (a printer lays out with its own)
  int textScale = 100;        // the browser's text size, in percent of the page's

  void ClearPictures() {
    for (auto& kv : pictures_)
      if (kv.second.bitmap) ::DeleteObject(kv.second.bitmap);
    pictures_.clear();
    std::lock_guard<std::mutex> lock(arrivals_->mu);
    arrivals_->queue.clear();  // the last page's, not fetched yet
  }
  // The view goes: its workers tell nobody.
  void Forget() {
    std::lock_guard<std::mutex> lock(arrivals_->mu);
    arrivals_->queue.clear();
    arrivals_->window = nullptr;
  }

  // ---- fonts and text ----
  litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override {
    std::string face = FirstFace(faceName ? faceName : "");
    auto* f = new Font;
    size = std::max(1, size * textScale / 100);
    f->font = ::CreateFontA(-size, 0, 0, 0, weight, italic == litehtml::fontStyleItalic,
                            (decoration & litehtml::font_decoration_underline) != 0,
                            (decoration & litehtml::font_decoration_linethrough) != 0, GB2312_CHARSET, 0, 0, 0, 0,
                            face.c_str());
    HDC dc = Measure();
    HGDIOBJ old = ::SelectObject(dc, f->font);
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    f->ascent = tm.tmAscent;
    if (fm) {
      fm->ascent = tm.tmAscent;
      fm->descent = tm.tmDescent;
      fm->height = tm.tmHeight;
      fm->x_height = tm.tmAscent / 2;
      fm->draw_spaces = (decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough)) != 0;
    }
    return reinterpret_cast<litehtml::uint_ptr>(f);
  }
  void delete_font(litehtml::uint_ptr h) override {
    auto* f = reinterpret_cast<Font*>(h);
    if (!f) return;
    widths_.clear();  // a new font may get the same address
    ::DeleteObject(f->font);
    delete f;
  }
  int text_width(const char* text, litehtml::uint_ptr h) override {
    auto* f = reinterpret_cast<Font*>(h);
    // Pages repeat their words (a finance table's column titles on every row): each word
    // of a font is measured once per device resolution (a printer measures its own).
    std::string key;
    if (f) {
      int dpi = ::GetDeviceCaps(Measure(), LOGPIXELSY);
      key.assign(reinterpret_cast<const char*>(&f), sizeof f);
      key.append(reinterpret_cast<const char*>(&dpi), sizeof dpi);
      key += text ? text : "";
      auto it = widths_.find(key);
      if (it != widths_.end()) return it->second;
    }
    std::string s = ShownGbk(text);
    HDC dc = Measure();
    HGDIOBJ old = ::SelectObject(dc, f ? (HGDIOBJ)f->font : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE sz{};
    ::GetTextExtentPoint32A(dc, s.c_str(), (int)s.size(), &sz);
    ::SelectObject(dc, old);
    if (!key.empty()) widths_[key] = sz.cx;
    return sz.cx;
  }
  void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr h, litehtml::web_color color,
                 const litehtml::position& pos) override {
    if (color.alpha == 0) return;  // the words under a form field's own window
    HDC dc = reinterpret_cast<HDC>(hdc);
    auto* f = reinterpret_cast<Font*>(h);
    std::string s = ShownGbk(text);
    HGDIOBJ old = ::SelectObject(dc, f ? (HGDIOBJ)f->font : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(color.red, color.green, color.blue));
    ::TextOutA(dc, pos.x, pos.y, s.c_str(), (int)s.size());
    ::SelectObject(dc, old);
  }
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 12; }
  const char* get_default_font_name() const override { return reinterpret_cast<const char*>(u8"宋体"); }

  // ---- markers, pictures, backgrounds, borders ----
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& m) override {
    HDC dc = reinterpret_cast<HDC>(hdc);
    if (!m.image.empty()) {
      DrawPicture(dc, Find(m.image, m.baseurl), m.pos.x, m.pos.y, m.pos.width, m.pos.height);
      return;
    }
    COLORREF c = RGB(m.color.red, m.color.green, m.color.blue);
    HBRUSH br = ::CreateSolidBrush(c);
    HPEN pen = ::CreatePen(PS_SOLID, 1, c);
    HGDIOBJ ob = ::SelectObject(dc, br), op = ::SelectObject(dc, pen);
    const auto& p = m.pos;
    switch (m.marker_type) {
      case litehtml::list_style_type_circle:
        ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
        ::Ellipse(dc, p.x, p.y, p.x + p.width, p.y + p.height);
        break;
      case litehtml::list_style_type_disc: ::Ellipse(dc, p.x, p.y, p.x + p.width, p.y + p.height); break;
      case litehtml::list_style_type_square: {
        RECT r{p.x, p.y, p.x + p.width, p.y + p.height};
        ::FillRect(dc, &r, br);
        break;
      }
      default: break;  // numbered markers come as text
    }
    ::SelectObject(dc, ob);
    ::SelectObject(dc, op);
    ::DeleteObject(br);
    ::DeleteObject(pen);
  }
  void load_image(const char* src, const char* baseurl, bool) override { Find(src, baseurl); }
  void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
    const Picture& p = Find(src, baseurl);
    sz.width = p.ok ? p.width : 0;
    sz.height = p.ok ? p.height : 0;
  }
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    HDC dc = reinterpret_cast<HDC>(hdc);
    const auto& c = bg.clip_box;
    if (bg.color.alpha > 0) {
      RECT r{c.x, c.y, c.x + c.width, c.y + c.height};
      HBRUSH br = ::CreateSolidBrush(RGB(bg.color.red, bg.color.green, bg.color.blue));
      ::FillRect(dc, &r, br);
      ::DeleteObject(br);
    }
    if (bg.image.empty()) return;
    const Picture& p = Find(bg.image, bg.baseurl.c_str());
    if (!p.ok || bg.image_size.width <= 0 || bg.image_size.height <= 0) return;
    int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, c.x, c.y, c.x + c.width, c.y + c.height);
    int w = bg.image_size.width, h = bg.image_size.height;
    int x0 = bg.position_x, y0 = bg.position_y;
    bool rx = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    bool ry = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    if (rx) while (x0 > c.x) x0 -= w;
    if (ry) while (y0 > c.y) y0 -= h;
    for (int y = y0; y < c.y + c.height; y += h) {
      for (int x = x0; x < c.x + c.width; x += w) {
        DrawPicture(dc, p, x, y, w, h);
        if (!rx) break;
      }
      if (!ry) break;
    }
    ::RestoreDC(dc, saved);
  }
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& pos,
                    bool) override {
    HDC dc = reinterpret_cast<HDC>(hdc);
    auto side = [&](const litehtml::border& s, RECT r, bool lightSide) {
      if (s.width <= 0 || s.style == litehtml::border_style_none || s.style == litehtml::border_style_hidden) return;
      litehtml::web_color c = s.color;
      // Inset and outset borders shade their sides the way a pressed or raised edge looks.
      if ((s.style == litehtml::border_style_inset && lightSide) ||
          (s.style == litehtml::border_style_outset && !lightSide) ||
          (s.style == litehtml::border_style_groove && lightSide) ||
          (s.style == litehtml::border_style_ridge && !lightSide)) {
        c.red = (litehtml::byte)(c.red / 2);
        c.green = (litehtml::byte)(c.green / 2);
        c.blue = (litehtml::byte)(c.blue / 2);
      }
      HBRUSH br = ::CreateSolidBrush(RGB(c.red, c.green, c.blue));
      ::FillRect(dc, &r, br);
      ::DeleteObject(br);
    };
    int l = pos.left(), t = pos.top(), r = pos.right(), bt = pos.bottom();
    side(b.top, RECT{l, t, r, t + b.top.width}, true);
    side(b.left, RECT{l, t, l + b.left.width, bt}, true);
    side(b.bottom, RECT{l, bt - b.bottom.width, r, bt}, false);
    side(b.right, RECT{r - b.right.width, t, r, bt}, false);
  }

  // ---- document ----
  void set_caption(const char* c) override { caption = c ? c : ""; }
  void set_base_url(const char* u) override {
    if (u && *u) baseUrl = JoinUrl(baseUrl, kr::Utf8ToGbk(u));
  }
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const char*, const litehtml::element::ptr&) override {}
  void set_cursor(const char*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    for (char& ch : text) {
      if (tt == litehtml::text_transform_uppercase) ch = (char)std::toupper((unsigned char)ch);
      else if (tt == litehtml::text_transform_lowercase) ch = (char)std::tolower((unsigned char)ch);
    }
  }
  // Style sheets of the page's own folder or site; a web page never reads a local file.
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override {
    std::string base = baseurl.empty() ? baseUrl : kr::Utf8ToGbk(baseurl);
    std::string address = JoinUrl(base, kr::Utf8ToGbk(url));
    std::string bytes, type;
    if (!Get(address, &bytes, &type, 1u << 20)) return;
    text = PageToUtf8(bytes, type);
    baseurl = kr::GbkToUtf8(address);
    if (!AncestorSelectorsOnly(text)) ancestorCss = false;
  }
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
    if (!drawing_) return;
    clips_.push_back(::SaveDC(drawing_));
    ::IntersectClipRect(drawing_, pos.left(), pos.top(), pos.right(), pos.bottom());
  }
  void del_clip() override {
    if (!drawing_ || clips_.empty()) return;
    ::RestoreDC(drawing_, clips_.back());
    clips_.pop_back();
  }
  void get_client_rect(litehtml::position& client) const override {
    client.x = 0;
    client.y = 0;
    client.width = clientWidth;
    client.height = clientHeight;
  }
  std::shared_ptr<litehtml::element> create_element(const char* tag, const litehtml::string_map& attrs,
                                                    const std::shared_ptr<litehtml::document>& doc) override {
    std::string t = Lower(tag ? tag : "");
    if (t == "body") return std::make_shared<Body>(doc);
    if (t == "td" || t == "th") return std::make_shared<Cell>(doc);
    if (t == "tr") return std::make_shared<Row>(doc);
    if (t == "table") return std::make_shared<Table>(doc);
    if (t == "input" || t == "textarea" || t == "select" || t == "button") {
      auto f = std::make_shared<Field>(doc, t);
      fields.push_back(f);
      return f;
    }
    if (t == "img") {
      auto src = attrs.find("src");
      const Picture* p = src == attrs.end() ? nullptr : &Find(src->second, nullptr);
      bool shown = p && (p->ok || p->pending);
      if (!shown) {
        auto alt = attrs.find("alt");
        auto words = std::make_shared<litehtml::el_text>(alt == attrs.end() ? "" : alt->second.c_str(), doc);
        replaced.insert(words.get());
        return words;
      }
    }
    return nullptr;
  }
  void get_media_features(litehtml::media_features& m) const override {
    m.type = litehtml::media_type_screen;
    m.width = clientWidth;
    m.height = clientHeight;
    m.device_width = 1280;
    m.device_height = 1024;
    m.color = 8;
    m.monochrome = 0;
    m.color_index = 256;
    m.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "zh";
    culture = "CN";
  }

  void BeginDraw(HDC dc) { drawing_ = dc; }
  void EndDraw() {
    while (!clips_.empty()) del_clip();
    drawing_ = nullptr;
  }

  // Pages and style sheets: files and compiled help by the window layer's rules, the web
  // through the Internet API. A page on the web reads nothing from the disk.
  bool Get(const std::string& address, std::string* bytes, std::string* type, size_t cap) {
    if (IsWeb(address)) {
      int status = 0;
      return HttpFetch(address, std::string(), bytes, type, &status, cap) && status < 400;
    }
    if (IsWeb(baseUrl)) return false;
    return ReadLocal(address, bytes, cap);
  }

 private:
  HDC Measure() const { return measureWith ? measureWith : measure_; }

  static std::string FirstFace(const std::string& list) {
    std::string face = list.substr(0, list.find(','));
    face.erase(0, face.find_first_not_of(" \t'\""));
    while (!face.empty() && (face.back() == ' ' || face.back() == '\'' || face.back() == '"')) face.pop_back();
    std::string l = Lower(face);
    if (l == "monospace" || l == "courier" || l == "courier new") return "新宋体";
    if (l.empty() || l == "serif" || l == "sans-serif" || l == "arial" || l == "times new roman" ||
        l == "verdana" || l == "tahoma")
      return "宋体";
    return kr::Utf8ToGbk(face);
  }

  const Picture& Find(const std::string& srcUtf8, const char* baseUtf8) {
    std::string base = baseUtf8 && *baseUtf8 ? JoinUrl(baseUrl, kr::Utf8ToGbk(baseUtf8)) : baseUrl;
    std::string address = JoinUrl(base, kr::Utf8ToGbk(srcUtf8));
    auto it = pictures_.find(address);
    if (it != pictures_.end()) return it->second;
    Picture& p = pictures_[address];
    if (IsWeb(address)) {
      // Web pictures come in on a few workers; the page is laid out again when they are in.
      p.pending = true;
      std::shared_ptr<Arrivals> arrivals = arrivals_;
      std::lock_guard<std::mutex> lock(arrivals->mu);
      arrivals->window = window;
      arrivals->queue.push_back(address);
      if (arrivals->workers < kPictureWorkers) {
        ++arrivals->workers;
        std::thread([arrivals] { FetchPictures(*arrivals); }).detach();
      }
      return p;
    }
    std::string bytes, type;
    if (!Get(address, &bytes, &type, kMaxPictureBytes)) return p;
    Decode(bytes, &p);
    return p;
  }

 public:
  // Web pictures that came in since the last time: decoded into their places. *failed
  // tells that one could not be shown (its alternative text has to come instead).
  bool TakeArrivals(bool* failed) {
    std::vector<std::pair<std::string, std::string>> got;
    {
      std::lock_guard<std::mutex> lock(arrivals_->mu);
      got.swap(arrivals_->got);
    }
    bool any = false;
    for (auto& [address, bytes] : got) {
      auto it = pictures_.find(address);
      if (it == pictures_.end() || !it->second.pending) continue;  // another page's
      it->second.pending = false;
      any = true;
      if (!Decode(bytes, &it->second)) *failed = true;
    }
    return any;
  }

 private:
  // The web pictures asked for and those in, shared with the workers, who outlive the view
  // when they must.
  struct Arrivals {
    std::mutex mu;
    std::deque<std::string> queue;                         // addresses still to fetch
    int workers = 0;                                       // fetching now
    HWND window = nullptr;                                 // told of each one in
    std::vector<std::pair<std::string, std::string>> got;  // address, bytes ("" for none)
  };
  static constexpr int kPictureWorkers = 4;
  std::shared_ptr<Arrivals> arrivals_ = std::make_shared<Arrivals>();

  static void FetchPictures(Arrivals& a) {
    for (;;) {
      std::string address;
      {
        std::lock_guard<std::mutex> lock(a.mu);
        if (a.queue.empty()) {
          --a.workers;
          return;
        }
        address = std::move(a.queue.front());
        a.queue.pop_front();
      }
      std::string bytes, type;
      int status = 0;
      if (!HttpFetch(address, std::string(), &bytes, &type, &status, kMaxPictureBytes) || status >= 400) bytes.clear();
      HWND w;
      {
        std::lock_guard<std::mutex> lock(a.mu);
        a.got.emplace_back(address, std::move(bytes));
        w = a.window;
      }
      if (w) ::PostMessageA(w, Engine::kEngineNotice, 0, 0);
    }
  }

  static bool Decode(const std::string& bytes, Picture* pp) {
    Picture& p = *pp;
    if (bytes.empty()) return false;
    kr::gdi::Image img;
    if (!kr::gdi::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &img)) return false;
    if (img.width <= 0 || img.height <= 0 || img.width > kMaxPictureSide || img.height > kMaxPictureSide) return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = img.width;
    bi.bmiHeader.biHeight = -img.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    p.bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!p.bitmap || !bits) return false;
    // Transparent parts are put over white: the page's own background is not known here.
    auto* out = static_cast<uint32_t*>(bits);
    for (size_t i = 0; i < img.pixels.size(); ++i) {
      uint32_t px = img.pixels[i];
      uint32_t a = px >> 24;
      if (a == 255) {
        out[i] = px | 0xFF000000u;
        continue;
      }
      auto mix = [a](uint32_t c) { return (c * a + 255 * (255 - a)) / 255; };
      out[i] = 0xFF000000u | (mix((px >> 16) & 0xFF) << 16) | (mix((px >> 8) & 0xFF) << 8) | mix(px & 0xFF);
    }
    p.width = img.width;
    p.height = img.height;
    p.ok = true;
    return true;
  }

  void DrawPicture(HDC dc, const Picture& p, int x, int y, int w, int h) {
    if (!p.ok || w <= 0 || h <= 0) return;
    HDC src = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(src, p.bitmap);
    if (w == p.width && h == p.height) ::BitBlt(dc, x, y, w, h, src, 0, 0, SRCCOPY);
    else ::StretchBlt(dc, x, y, w, h, src, 0, 0, p.width, p.height, SRCCOPY);
    ::SelectObject(src, old);
    ::DeleteDC(src);
  }

  HDC measure_ = nullptr;
  HDC drawing_ = nullptr;
  std::vector<int> clips_;
  std::map<std::string, Picture> pictures_;
  std::unordered_map<std::string, int> widths_;
};

litehtml::context& Context() {
  static litehtml::context* ctx = [] {
    auto* c = new litehtml::context;
    c->load_master_stylesheet(DefaultStyleSheet());
    return c;
  }();
  return *ctx;
}

// The element of a page at a point, and the link it is in.
litehtml::element::ptr AnchorAt(const litehtml::document::ptr& doc, int x, int y) {
  if (!doc || !doc->root()) return nullptr;
  auto el = doc->root()->get_element_by_point(x, y, x, y);
  for (; el; el = el->parent()) {
    const char* tag = el->get_tagName();
    if (tag && Lower(tag) == "a" && el->get_attr("href")) return el;
  }
  return nullptr;
}

// A place in the page's text: a word (a leaf of the laid-out tree, in the page's order)
// and a byte offset into its UTF-8 text.
struct Mark {
  int leaf = -1;
  int offset = 0;
  bool operator<(const Mark& o) const { return leaf != o.leaf ? leaf < o.leaf : offset < o.offset; }
  bool operator==(const Mark& o) const { return leaf == o.leaf && offset == o.offset; }
};
// What of the page's text is taken: all, or the part from `from` to `to`.
struct TextRange {
  Mark from, to;
  int next = 0;  // the next leaf's number while walking
};

// A laid-out word given a new text, measured again for its parent's font.
struct Retext : litehtml::el_text {
  static void Set(litehtml::el_text* word, const std::string& text) {
    auto* w = static_cast<Retext*>(word);
    w->m_text = text;
    w->parse_styles(true);
  }
};

// Whether a laid-out run holds what the view keeps beside the layout: a form field's
// window, a picture, or the words shown for one that could not be.
bool HoldsKept(litehtml::element* e, const std::unordered_set<litehtml::element*>& replaced) {
  if (replaced.count(e)) return true;
  const char* tag = e->get_tagName();
  if (tag && (Lower(tag) == "img" || Lower(tag) == "input" || Lower(tag) == "select" || Lower(tag) == "textarea" ||
              Lower(tag) == "button"))
    return true;
  for (size_t i = 0; i < e->get_children_count(); ++i)
    if (HoldsKept(e->get_child((int)i).get(), replaced)) return true;
  return false;
}

std::string LeafText(litehtml::element* el) {
  litehtml::tstring t;
  if (el->is_break()) return "\n";
  el->get_text(t);
  return t;
}

// The page's words in the page's order, the hidden parts left out.
void CollectLeaves(const litehtml::element::ptr& el, std::vector<litehtml::element*>* out) {
  if (!el || el->get_display() == litehtml::display_none) return;
  const auto& kids = LaidChildren(el.get());
  if (kids.empty()) out->push_back(el.get());
  for (const auto& c : kids) CollectLeaves(c, out);
}

// The page's text: blocks and table rows on their own lines, cells apart by a tab; with a
// range only the words in it (the first and last in part).
void CollectText(const litehtml::element::ptr& el, std::string* out, TextRange* range = nullptr) {
  if (!el || (range && range->next > range->to.leaf)) return;
  if (el->get_display() == litehtml::display_none) return;
  size_t n = el->get_children_count();
  if (n == 0) {
    std::string t = LeafText(el.get());
    if (range) {
      int i = range->next++;
      if (i < range->from.leaf || i > range->to.leaf) return;
      size_t end = i == range->to.leaf ? std::min(t.size(), (size_t)range->to.offset) : t.size();
      size_t begin = i == range->from.leaf ? std::min(end, (size_t)range->from.offset) : 0;
      t = t.substr(begin, end - begin);
    }
    *out += t;
    return;
  }
  auto display = el->get_display();
  bool block = display == litehtml::display_block || display == litehtml::display_list_item ||
               display == litehtml::display_table || display == litehtml::display_table_row;
  auto newline = [out] {
    if (!out->empty() && out->back() != '\n') *out += "\n";
  };
  if (block) newline();
  for (size_t i = 0; i < n; ++i) {
    CollectText(el->get_child((int)i), out, range);
    if (display == litehtml::display_table_row && i + 1 < n && !out->empty()) *out += "\t";
  }
  if (block) newline();
}

// Where a UTF-8 character starts.
bool CharStart(const std::string& s, size_t i) { return i >= s.size() || ((unsigned char)s[i] & 0xC0) != 0x80; }

std::string TextOf(const litehtml::element::ptr& el) {
  litehtml::tstring t;
  if (el) el->get_text(t);
  return t;
}

// A list's options, without the text between them (the line breaks of the page's source).
std::vector<litehtml::element::ptr> OptionsOf(const litehtml::element::ptr& select) {
  std::vector<litehtml::element::ptr> out;
  for (size_t i = 0; select && i < select->get_children_count(); ++i) {
    auto child = select->get_child((int)i);
    const char* tag = child ? child->get_tagName() : nullptr;
    if (tag && Lower(tag) == "option") out.push_back(child);
  }
  return out;
}

// An option's text as shown: its words without the blanks around them.
std::string OptionText(const litehtml::element::ptr& opt) {
  std::string t = TextOf(opt);
  const size_t b = t.find_first_not_of(" \t\r\n"), e = t.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
}

litehtml::element::ptr FormOf(const litehtml::element::ptr& el) {
  for (auto p = el ? el->parent() : nullptr; p; p = p->parent()) {
    const char* tag = p->get_tagName();
    if (tag && Lower(tag) == "form") return p;
  }
  return nullptr;
}

std::string WindowText(HWND h) {
  int n = ::GetWindowTextLengthA(h);
  std::string s((size_t)std::max(n, 0) + 1, '\0');
  ::GetWindowTextA(h, s.data(), n + 1);
  s.resize((size_t)std::max(n, 0));
  return s;
}

class HtmlEngine final : public Engine {
 public:
  ~HtmlEngine() override {
    LetGoOfTree();
    DropControls();
  }
  void DropControls() {
    for (auto& w : container_.fields)
      if (auto f = w.lock(); f && f->hwnd && ::IsWindow(f->hwnd)) ::DestroyWindow(f->hwnd);
    container_.fields.clear();
  }
  void PlaceControls(void* parentWnd, int scrollY) override {
    Flush();
    scrollY_ = scrollY;
    HWND parent = static_cast<HWND>(parentWnd);
    for (auto& w : container_.fields) {
      auto f = w.lock();
      if (!f || f->type == "hidden") continue;
      if (!f->hwnd) f->hwnd = MakeControl(*f, parent);
      if (!f->hwnd) continue;
      litehtml::position p = f->get_placement();
      ::MoveWindow(f->hwnd, p.x, p.y - scrollY, p.width, p.height, TRUE);
    }
  }
  bool Submit(void* button, std::string* url, std::string* post) override {
    Flush();
    std::shared_ptr<Field> pressed;
    for (auto& w : container_.fields)
      if (auto f = w.lock(); f && f->hwnd == static_cast<HWND>(button)) pressed = f;
    if (!pressed) return false;
    if (pressed->type == "reset") {
      for (auto& w : container_.fields)
        if (auto f = w.lock(); f && f->hwnd && FormOf(f) == FormOf(pressed)) Reset(*f);
      return false;
    }
    if (pressed->type != "submit" && pressed->type != "image") return false;
    auto form = FormOf(pressed);
    std::string body;
    auto add = [&](const char* nameUtf8, const std::string& valueUtf8) {
      if (!nameUtf8 || !*nameUtf8) return;
      if (!body.empty()) body += '&';
      body += FormEncode(Utf8ToCharset(nameUtf8, charset_)) + '=' + FormEncode(Utf8ToCharset(valueUtf8, charset_));
    };
    for (auto& w : container_.fields) {
      auto f = w.lock();
      if (!f || FormOf(f) != form) continue;
      const char* name = f->get_attr("name");
      const std::string& t = f->type;
      if (t == "hidden") add(name, f->get_attr("value", ""));
      else if (t == "text" || t == "password" || t == "textarea") add(name, f->hwnd ? kr::GbkToUtf8(WindowText(f->hwnd)) : "");
      else if (t == "checkbox" || t == "radio") {
        if (f->hwnd && ::SendMessageA(f->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) add(name, f->get_attr("value", "on"));
      } else if (t == "select" && f->hwnd) {
        int sel = (int)::SendMessageA(f->hwnd, CB_GETCURSEL, 0, 0);
        const auto options = OptionsOf(f);
        if (sel >= 0 && sel < (int)options.size()) {
          const auto& opt = options[(size_t)sel];
          const char* v = opt->get_attr("value");
          add(name, v ? std::string(v) : OptionText(opt));
        }
      } else if (f == pressed) add(name, f->Label());
    }
    std::string action = form && form->get_attr("action") ? kr::Utf8ToGbk(form->get_attr("action")) : std::string();
    std::string target = action.empty() ? url_.substr(0, url_.find_first_of("?#")) : JoinUrl(container_.baseUrl, action);
    bool isPost = form && form->get_attr("method") && Lower(form->get_attr("method")) == "post";
    if (isPost) {
      *url = target;
      *post = body;
    } else {
      *url = target.substr(0, target.find('?')) + "?" + body;
      post->clear();
    }
    return true;
  }
  void Load(const std::string& bytes, const std::string& contentType, const std::string& url) override {
    fresh_ = false;
    DropControls();
    doc_.reset();
    container_.ClearPictures();
    container_.caption.clear();
    container_.baseUrl = url;
    url_ = url;
    html_ = PageToUtf8(bytes.size() > kMaxPageBytes ? bytes.substr(0, kMaxPageBytes) : bytes, contentType, &charset_);
    container_.window = static_cast<HWND>(window);
    container_.replaced.clear();
    LetGoOfTree();
    container_.ancestorCss = true;
    doc_ = litehtml::document::createFromUTF8(html_.c_str(), &container_, &Context());
    layouts_ = 0;
    pagesMade_ = 0;
    Unselect();
  }
  // The page's node tree, made on first asking: the page is then made again from the
  // tree's HTML, so the two match element for element.
  WebDocument* Tree() {
    if (!doc_) return nullptr;
    if (!tree_) {
      tree_ = std::make_shared<PageTree>(html_);
      tree_->url = url_;
      tree_->scrollTop = [this] { return scrollY_; };
      tree_->window = [this] { return window; };
      tree_->changed = [this] { MarkChanged(); };
      tree_->flush = [this] { Flush(); };
      tree_->title = [this] { return Title(); };
      tree_->layouts = [this] { return layouts_; };
      tree_->pagesMade = [this] { return pagesMade_; };
      tree_->selection = [this] { return Selection(); };
      Rebuild();
    }
    return tree_.get();
  }
  IUnknown* DocumentObject() override { return Tree() ? DocumentObjectOf(tree_) : nullptr; }
  // Whoever still holds the page's elements keeps a tree laid out nowhere.
  void LetGoOfTree() {
    if (editDoc_) editDoc_->Release();
    editDoc_ = nullptr;
    if (tree_) tree_->Unbind();
    tree_.reset();
  }
  // The page made again from its tree and laid out at once, so boxes are true when a
  // change returns; the window repaints.
  void Rebuild() {
    RemakeFromTree();
    if (lastWidth_ > 0) {
      container_.clientWidth = lastWidth_;
      doc_->media_changed();
      doc_->render(lastWidth_);
      ++layouts_;
      fresh_ = true;
    }
    needsLayout = true;
    if (window) ::InvalidateRect(static_cast<HWND>(window), nullptr, FALSE);
  }
  // One text's value changed inside one of its words, spaces untouched: that word's
  // text is set where it is laid out, and the page is laid out again as it is. False
  // (the page is made again) for any other change.
  bool RetextInPlace() {
    DomNode* t = nullptr;
    std::string before;
    if (!tree_->TakeTextChange(&t, &before) || !t->text || t->words.empty()) return false;
    const std::string& after = t->value;
    size_t p = 0;
    while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
    size_t s = 0;
    while (s < before.size() - p && s < after.size() - p && before[before.size() - 1 - s] == after[after.size() - 1 - s])
      ++s;
    // Never inside a UTF-8 character: the prefix ends and the suffix starts on a boundary.
    while (p > 0 && (before[p] & 0xC0) == 0x80) --p;
    while (s > 0 && (before[before.size() - s] & 0xC0) == 0x80) --s;
    std::string added = after.substr(p, after.size() - s - p);
    size_t oldEnd = before.size() - s;
    static const char kBlank[] = " \t\n\r\f";
    if (before.substr(p, oldEnd - p).find_first_of(kBlank) != std::string::npos ||
        added.find_first_of(kBlank) != std::string::npos)
      return false;
    size_t pos = 0;
    for (litehtml::element* w : t->words) {
      std::string word = LeafText(w);
      bool blank = word.find_first_not_of(kBlank) == std::string::npos;
      size_t at = blank ? before.find_first_of(kBlank, pos) : before.find(word, pos);
      if (at == std::string::npos) return false;
      pos = at + (blank ? 1 : word.size());
      if (blank || p < at || oldEnd > at + word.size()) continue;
      auto* text = dynamic_cast<litehtml::el_text*>(w);
      std::string now = word.substr(0, p - at) + added + word.substr(oldEnd - at);
      if (!text || now.empty()) return false;
      Retext::Set(text, now);
      t->laid.value = t->value;
      return true;
    }
    return false;
  }
  // What changed laid out again where it stands: each changed run of a parent's children
  // is read as a page's body reads it, put in place of its old elements and styled again
  // among its own ancestors; the rest of the page keeps its laid-out elements. False when
  // the page must be made again whole (the tree cannot tell, or the run reads otherwise).
  bool RelayChanged() {
    std::vector<PageTree::Change> changes;
    if (!container_.ancestorCss || !tree_->Changes(&changes)) return false;
    for (const auto& c : changes) {
      auto& kids = LaidChildren(c.parent->el);
      if (c.laidTo > kids.size()) return false;
      for (size_t k = c.laidFrom; k < c.laidTo; ++k)
        if (HoldsKept(kids[k].get(), container_.replaced)) return false;
    }
    for (const auto& c : changes) {
      litehtml::element* e = c.parent->el;
      auto& kids = LaidChildren(e);
      size_t before = kids.size();
      std::string html = "<body>" + tree_->HtmlOf(c.parent, c.from, c.to);
      doc_->append_children_from_utf8(*e, html.c_str());
      if (kids.size() != before + 1) return false;
      litehtml::element::ptr read = kids.back();  // an html element of its own
      kids.pop_back();
      litehtml::element::ptr body;
      for (size_t i = 0; i < read->get_children_count(); ++i) {
        auto x = read->get_child((int)i);
        if (x->get_tagName() && std::strcmp(x->get_tagName(), "body") == 0) body = x;
      }
      if (!body || !tree_->ReadsAsRun(body.get(), c)) return false;
      std::vector<litehtml::element*> gone;
      for (size_t k = c.laidFrom; k < c.laidTo; ++k) gone.push_back(kids[k].get());
      tree_->Forget(gone);
      litehtml::elements_vector old(kids.begin() + (long)c.laidFrom, kids.begin() + (long)c.laidTo);
      kids.erase(kids.begin() + (long)c.laidFrom, kids.begin() + (long)c.laidTo);
      litehtml::elements_vector made = std::move(LaidChildren(body.get()));
      LaidChildren(body.get()).clear();
      litehtml::element::ptr self = e->shared_from_this();
      for (auto& x : made) x->parent(self);
      kids.insert(kids.begin() + (long)c.laidFrom, made.begin(), made.end());
      // Styled first under the body they were read in: inherited values again from here.
      for (auto& x : made) x->parse_styles();
      tree_->BindRun(c, container_.replaced);
    }
    size_t words = leaves_.size();
    Mark a = anchor_, f = focus_;
    leaves_.clear();
    CollectLeaves(doc_->root(), &leaves_);
    if (leaves_.size() == words) anchor_ = a, focus_ = f;
    else anchor_ = focus_ = Mark{};
    return true;
  }
  void RemakeFromTree() {
    dirty_ = false;
    if (RetextInPlace()) return;
    if (RelayChanged()) return;
    size_t words = leaves_.size();
    Mark a = anchor_, f = focus_;
    ++pagesMade_;
    Remake(tree_->Html());
    tree_->Bind(doc_->root(), container_.replaced);
    if (leaves_.size() == words) anchor_ = a, focus_ = f;  // the same words: the selection stays
  }
  // A change to the tree: the page is made again once, before it is next laid out or
  // read, however many changes come before that.
  bool Editing() const { return tree_ && tree_->designMode; }
  // The element laid out at a page point.
  DomNode* DomAt(int x, int y) {
    Node n = tree_->ElementAt(x, y);
    for (DomNode* e : tree_->Elements())
      if (tree_->NodeOf(e) == n) return e;
    return nullptr;
  }
  // Where each word of a text starts in its text (bytes), in order.
  static std::vector<size_t> WordStarts(const DomNode* t) {
    std::vector<size_t> out;
    size_t pos = 0;
    for (litehtml::element* w : t->words) {
      std::string s = LeafText(w);
      bool blank = s.find_first_not_of(" \t\n\r\f") == std::string::npos;
      size_t at = blank ? t->value.find_first_of(" \t\n\r\f", pos) : t->value.find(s, pos);
      if (at == std::string::npos) at = pos;
      out.push_back(at);
      pos = at + (blank ? 1 : s.size());
    }
    return out;
  }
  // A place of the laid-out text as a place of the tree (a text and a UTF-16 offset).
  dom::Point PointOf(const Mark& m) {
    if (m.leaf < 0 || m.leaf >= (int)leaves_.size()) return dom::Point{};
    litehtml::element* word = leaves_[(size_t)m.leaf];
    DomNode* t = tree_->OwnerOfWord(word);
    if (!t) return dom::Point{};
    std::vector<size_t> starts = WordStarts(t);
    for (size_t i = 0; i < t->words.size(); ++i)
      if (t->words[i] == word) {
        size_t byte = std::min(t->value.size(), starts[i] + (size_t)m.offset);
        return dom::Point{t, dom::Utf16Length(t->value.substr(0, byte))};
      }
    return dom::Point{};
  }
  // The caret at the selection's end, where that place is drawn.
  void PlaceCaret() {
    HWND hwnd = static_cast<HWND>(window);
    dom::Point p = dom::Valid(tree_->selEnd, tree_->RootNode());
    if (!hwnd || !p.node || !p.node->text || p.node->words.empty()) {
      if (hwnd) ::HideCaret(hwnd);
      return;
    }
    const DomNode* t = p.node;
    size_t byte = dom::ByteAt(t->value, p.offset);
    std::vector<size_t> starts = WordStarts(t);
    size_t i = 0;
    while (i + 1 < t->words.size() && starts[i + 1] <= byte) ++i;
    litehtml::element* w = t->words[i];
    std::string s = LeafText(w);
    size_t in = std::min(s.size(), byte > starts[i] ? byte - starts[i] : 0);
    litehtml::position pos = w->get_placement();
    int x = pos.left() + (in ? container_.text_width(s.substr(0, in).c_str(), w->get_font()) : 0);
    caret_ = PageRect{x, pos.top(), x + 1, pos.bottom()};
    ::CreateCaret(hwnd, nullptr, 1, pos.height > 0 ? pos.height : 12);
    ::SetCaretPos(x, pos.top() - scrollY_);
    ::ShowCaret(hwnd);
  }
  void MarkChanged() {
    dirty_ = true;
    fresh_ = false;
    needsLayout = true;
    if (window) ::InvalidateRect(static_cast<HWND>(window), nullptr, FALSE);
    if (edited) edited(editedContext);
  }
  void Flush() {
    if (dirty_ && tree_) Rebuild();
  }
  PageSelection Selection() {
    Flush();
    PageSelection out;
    if (anchor_ == focus_ || anchor_.leaf < 0 || !tree_) return out;
    Mark a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
    auto place = [&](const Mark& m, Node* node, int* offset) {
      if (m.leaf >= (int)leaves_.size()) return;
      litehtml::element* word = leaves_[(size_t)m.leaf];
      DomNode* t = tree_->OwnerOfWord(word);
      if (!t) return;
      *node = tree_->NodeOf(t);
      int at = 0;
      for (litehtml::element* w : t->words) {
        if (w == word) break;
        at += (int)kr::Utf8ToGbk(LeafText(w)).size();
      }
      *offset = at + (int)kr::Utf8ToGbk(LeafText(word).substr(0, (size_t)m.offset)).size();
    };
    place(a, &out.start, &out.startOffset);
    place(b, &out.end, &out.endOffset);
    out.text = SelectedText();
    return out;
  }
  // The page made again from `html` (a picture that could not be shown, a changed tree):
  // the pictures stay, and so do the form fields' windows, with what was typed in them.
  void Remake(const std::string& html) {
    std::vector<HWND> windows;
    for (auto& w : container_.fields)
      if (auto f = w.lock()) windows.push_back(f->hwnd);
    container_.fields.clear();
    container_.caption.clear();
    container_.replaced.clear();
    container_.ancestorCss = true;
    doc_ = litehtml::document::createFromUTF8(html.c_str(), &container_, &Context());
    if (container_.fields.size() == windows.size()) {
      for (size_t i = 0; i < windows.size(); ++i)
        if (auto f = container_.fields[i].lock()) f->hwnd = windows[i];
    } else {
      for (HWND h : windows)
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
    }
    Unselect();
    needsLayout = true;
  }
  void SetTextScale(int percent) override {
    percent = std::clamp(percent, 25, 400);
    if (percent == container_.textScale) return;
    container_.textScale = percent;
    if (!doc_) return;
    // The fonts are the document's, made as it is: it is made again in the new size.
    fresh_ = false;
    if (tree_) {
      Remake(tree_->Html());
      tree_->Bind(doc_->root(), container_.replaced);
    } else {
      Remake(html_);
    }
  }
  void Notice() override {
    bool failed = false;
    if (!container_.TakeArrivals(&failed)) return;
    fresh_ = false;
    if (failed && tree_) Rebuild();
    else if (failed) Remake(html_);
    needsLayout = true;
  }
  void Unselect() {
    leaves_.clear();
    if (doc_) CollectLeaves(doc_->root(), &leaves_);
    anchor_ = focus_ = Mark{};
  }
  int Layout(void* dc, int width) override {
    if (!doc_) return 0;
    if (dirty_ && tree_) RemakeFromTree();
    Notice();
    bool printer = static_cast<HDC>(dc) && ::GetDeviceCaps(static_cast<HDC>(dc), TECHNOLOGY) == DT_RASPRINTER;
    // An edit's own layout (for its caret) is the one the paint after it needs.
    if (fresh_ && !printer && width == lastWidth_) {
      fresh_ = false;
      return doc_->height();
    }
    fresh_ = false;
    ++layouts_;
    if (!printer) lastWidth_ = width;
    container_.measureWith = static_cast<HDC>(dc);
    container_.clientWidth = width > 0 ? width : 1;
    doc_->media_changed();
    doc_->render(container_.clientWidth);
    container_.measureWith = nullptr;
    return doc_->height();
  }
  void Draw(void* dc, int x, int y, int l, int t, int r, int b) override {
    Flush();
    if (!doc_) return;
    litehtml::position clip(l, t, r - l, b - t);  // in the device's coordinates, as the drawing is
    container_.BeginDraw(static_cast<HDC>(dc));
    container_.measureWith = static_cast<HDC>(dc);
    doc_->draw(reinterpret_cast<litehtml::uint_ptr>(dc), x, y, &clip);
    DrawSelection(static_cast<HDC>(dc), x, y, clip);
    container_.measureWith = nullptr;
    container_.EndDraw();
  }
  std::string LinkAt(int x, int y) override {
    Flush();
    if (Editing()) return std::string();  // a page being edited follows no link
    auto a = AnchorAt(doc_, x, y);
    if (!a) return std::string();
    return JoinUrl(container_.baseUrl, kr::Utf8ToGbk(a->get_attr("href")));
  }
  std::string TargetAt(int x, int y) override {
    Flush();
    auto a = AnchorAt(doc_, x, y);
    const char* t = a ? a->get_attr("target") : nullptr;
    return t ? kr::Utf8ToGbk(t) : std::string();
  }
  int AnchorTop(const std::string& name) override {
    Flush();
    if (!doc_ || !doc_->root() || name.empty()) return -1;
    std::string n = kr::GbkToUtf8(name);
    for (const char* sel : {"a[name=\"%s\"]", "[id=\"%s\"]"}) {
      std::string s = sel;
      s.replace(s.find("%s"), 2, n);
      auto el = doc_->root()->select_one(s);
      // An inline element has no box of its own: its first word's box tells where it is.
      while (el && el->get_children_count() > 0 && el->get_display() == litehtml::display_inline)
        el = el->get_child(0);
      if (el) return el->get_placement().y;
    }
    return -1;
  }
  std::string Title() override {
    Flush();
    return kr::Utf8ToGbk(container_.caption);
  }
  std::string Text() override {
    Flush();
    std::string out;
    if (doc_) CollectText(doc_->root(), &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    size_t lead = out.find_first_not_of("\n ");
    return kr::Utf8ToGbk(lead == std::string::npos ? std::string() : out.substr(lead));
  }
  FetchFn Fetcher() const override { return &FetchPage; }

  // ---- selection ----
  void SelectFrom(int x, int y) override {
    Flush();
    anchor_ = focus_ = MarkAt(x, y);
    if (!Editing()) return;
    // In design mode a click places the caret, or chooses a picture or a rule whole.
    tree_->chosen.clear();
    if (DomNode* hit = DomAt(x, y); hit && (hit->tag == "img" || hit->tag == "hr")) {
      tree_->chosen.push_back(hit);
      tree_->selStart = tree_->selEnd = dom::Point{};
      ::HideCaret(static_cast<HWND>(window));
      return;
    }
    tree_->selStart = tree_->selEnd = PointOf(anchor_);
    PlaceCaret();
    SelectionMoved();
  }
  bool SelectTo(int x, int y) override {
    Flush();
    Mark m = MarkAt(x, y);
    if (m == focus_) return false;
    focus_ = m;
    if (Editing() && tree_->chosen.empty()) {
      tree_->selEnd = PointOf(focus_);
      PlaceCaret();
      SelectionMoved();
    }
    return true;
  }
  // The page's document, held while the page is edited from the keys: its undo steps
  // last as long as the page.
  IUnknown* EditDocument() {
    if (!editDoc_ && tree_) editDoc_ = DocumentObjectOf(tree_);
    return editDoc_;
  }
  // Where a place of the tree is laid out, as a place of the laid-out text.
  Mark MarkOf(dom::Point p) {
    p = dom::Valid(p, tree_->RootNode());
    if (!p.node || !p.node->text || p.node->words.empty()) return Mark{};
    const DomNode* t = p.node;
    size_t byte = dom::ByteAt(t->value, p.offset);
    std::vector<size_t> starts = WordStarts(t);
    size_t i = 0;
    while (i + 1 < t->words.size() && starts[i + 1] <= byte) ++i;
    auto at = std::find(leaves_.begin(), leaves_.end(), t->words[i]);
    if (at == leaves_.end()) return Mark{};
    size_t in = byte > starts[i] ? byte - starts[i] : 0;
    return Mark{(int)(at - leaves_.begin()), (int)std::min(in, LeafText(t->words[i]).size())};
  }
  // The laid-out selection follows the tree's, so it is drawn where the keys put it.
  void ShowEditSelection() {
    if (!tree_->chosen.empty()) return;
    anchor_ = MarkOf(tree_->selStart);
    focus_ = MarkOf(tree_->selEnd);
    if (anchor_.leaf < 0 || focus_.leaf < 0) anchor_ = focus_ = Mark{};
    if (window) ::InvalidateRect(static_cast<HWND>(window), nullptr, FALSE);
  }
  // The nearest text with words from n in the page's order (dir -1 backwards, +1
  // forwards), n's own subtree first when `inside`; *broke is set when a line break, a
  // picture or a block's edge lies on the way.
  static bool Breaks(const DomNode* n) {
    static const char* kBlocks[] = {"br", "img", "hr", "p", "div", "li", "ul", "ol", "table", "tr", "td", "th",
                                    "h1", "h2", "h3", "h4", "h5", "h6", "pre", "blockquote", "body"};
    for (const char* b : kBlocks)
      if (n->tag == b) return true;
    return false;
  }
  static DomNode* TextFrom(DomNode* n, int dir, bool inside, bool* broke) {
    for (;;) {
      if (inside) {
        if (n->text && !n->words.empty()) return n;
        if (!n->text && Breaks(n)) *broke = true;
        if (!n->children.empty()) {
          n = (dir < 0 ? n->children.back() : n->children.front()).get();
          continue;
        }
      }
      // Up until there is a sibling that way, then into it.
      while (n->parent && (dir < 0 ? n->index == 0 : n->index + 1 >= (int)n->parent->children.size())) {
        n = n->parent;
        if (Breaks(n)) *broke = true;
      }
      if (!n->parent) return nullptr;
      n = n->parent->children[(size_t)(n->index + dir)].get();
      inside = true;
    }
  }
  // One character left or right of p. Where two texts meet on a line their edges are one
  // place, so a step across one goes on a character; across a break it stops at the edge.
  static dom::Point Step(dom::Point p, int dir) {
    if (!p.node) return p;
    if (p.node->text) {
      int len = dom::Utf16Length(p.node->value);
      if (dir < 0 && p.offset > 0) return dom::Point{p.node, p.offset - 1};
      if (dir > 0 && p.offset < len) return dom::Point{p.node, p.offset + 1};
    }
    bool broke = false;
    DomNode* t = nullptr;
    if (p.node->text) {
      t = TextFrom(p.node, dir, false, &broke);
    } else {
      int n = (int)p.node->children.size(), at = dir > 0 ? p.offset : p.offset - 1;
      t = at >= 0 && at < n ? TextFrom(p.node->children[(size_t)at].get(), dir, true, &broke)
                            : TextFrom(p.node, dir, false, &broke);
    }
    if (!t) return p;
    dom::Point edge{t, dir < 0 ? dom::Utf16Length(t->value) : 0};
    return broke ? edge : Step(edge, dir);
  }
  // A caret key: the selection's end moves (Shift keeps its start, else it collapses).
  bool MoveCaret(unsigned key) {
    dom::Point a = dom::Valid(tree_->selStart, tree_->RootNode()), b = dom::Valid(tree_->selEnd, tree_->RootNode());
    if (!b.node) return true;
    bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    dom::Point to = b;
    if (key == VK_LEFT || key == VK_RIGHT) {
      int dir = key == VK_LEFT ? -1 : 1;
      if (!shift && a.node && !(a == b)) to = (dom::Compare(a, b) < 0) == (dir < 0) ? a : b;
      else to = Step(b, dir);
    } else {
      PlaceCaret();
      RECT client{};
      if (window) ::GetClientRect(static_cast<HWND>(window), &client);
      int page = std::max(1, (int)(client.bottom - client.top));
      int x = caret_.left, mid = (caret_.top + caret_.bottom) / 2, y = mid;
      switch (key) {
        case VK_UP: y = caret_.top - 2; break;
        case VK_DOWN: y = caret_.bottom + 1; break;
        case VK_HOME: x = -1000000; break;
        case VK_END: x = 1000000; break;
        case VK_PRIOR: y = mid - page; break;
        case VK_NEXT: y = mid + page; break;
      }
      dom::Point p = PointOf(MarkAt(x, std::max(0, y)));
      if (p.node) to = p;
    }
    tree_->selEnd = to;
    if (!shift) tree_->selStart = to;
    ShowEditSelection();
    PlaceCaret();
    SelectionMoved();
    return true;
  }
  bool Key(unsigned message, unsigned wparam) override {
    if (!Editing()) return false;
    Flush();
    IUnknown* doc = EditDocument();
    if (!doc) return false;
    bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    KeyEdit edit = KeyEdit::kText;
    std::string text;
    if (message == WM_KEYDOWN) {
      if (ctrl) {
        switch (wparam) {
          case 'B': ExecPageCommand(doc, IDM_BOLD); break;
          case 'I': ExecPageCommand(doc, IDM_ITALIC); break;
          case 'U': ExecPageCommand(doc, IDM_UNDERLINE); break;
          case 'C': ExecPageCommand(doc, IDM_COPY); return true;
          case 'X': ExecPageCommand(doc, IDM_CUT); break;
          // The paste goes through the window's command, as a menu's would.
          case 'V': ::SendMessageA(static_cast<HWND>(window), WM_COMMAND, IDM_PASTE, 0); return true;
          case 'A': SelectAll(); return true;
          default: return false;
        }
        AfterEdit();
        return true;
      }
      switch (wparam) {
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR:
        case VK_NEXT:
          if (!tree_->chosen.empty()) return true;
          return MoveCaret(wparam);
        case VK_BACK: return true;  // its WM_CHAR deletes
        case VK_DELETE: edit = KeyEdit::kDelete; break;
        default: return false;
      }
    } else if (message == WM_CHAR) {
      unsigned char ch = (unsigned char)wparam;
      if (ctrl && ch < 0x20 && ch != '\r' && ch != '\b') return true;  // Ctrl+letters came as keys
      if (!lead_ && kr::IsGbkLead(ch)) {
        lead_ = ch;  // the trail byte comes next
        return true;
      }
      std::string bytes;
      if (lead_) bytes += (char)lead_;
      bytes += (char)ch;
      lead_ = 0;
      if (ch == '\r') edit = (::GetKeyState(VK_SHIFT) & 0x8000) ? KeyEdit::kLineBreak : KeyEdit::kEnter;
      else if (ch == '\b') edit = KeyEdit::kBackspace;
      else if (ch < 0x20 && bytes.size() == 1) return true;
      else text = kr::GbkToUtf8(bytes);
    } else {
      return false;
    }
    if (EditFromKey(doc, edit, text)) AfterEdit();
    return true;
  }
  // A command of the page's group sent to its window (WM_COMMAND 26 pastes).
  bool Command(unsigned id) override {
    if (!Editing() || !EditDocument()) return false;
    if (ExecPageCommand(EditDocument(), id) == S_OK) AfterEdit();
    return true;
  }
  void Focus(bool has) override {
    if (!has) {
      if (window) ::DestroyCaret();
    } else if (Editing()) {
      Flush();
      PlaceCaret();
    }
  }
  // The host hears of a move of the editing selection as of an edit: its tools follow both.
  void SelectionMoved() {
    if (edited) edited(editedContext);
  }
  // Copy in design mode takes the editing selection, as HTML and as text.
  bool Copy() override {
    if (!Editing() || !EditDocument()) return false;
    ExecPageCommand(EditDocument(), IDM_COPY);
    return true;
  }
  void AfterEdit() {
    Flush();
    if (tree_->chosen.empty()) {
      ShowEditSelection();
      PlaceCaret();
    } else if (window) {
      ::HideCaret(static_cast<HWND>(window));
    }
  }
  void SelectWord(int x, int y) override {
    Flush();
    Mark m = MarkAt(x, y);
    if (m.leaf < 0 || m.leaf >= (int)leaves_.size()) return;
    anchor_ = Mark{m.leaf, 0};
    focus_ = Mark{m.leaf, (int)LeafText(leaves_[(size_t)m.leaf]).size()};
    if (!Editing()) return;
    tree_->chosen.clear();
    tree_->selStart = PointOf(anchor_);
    tree_->selEnd = PointOf(focus_);
    PlaceCaret();
    SelectionMoved();
  }
  void SelectAll() override {
    Flush();
    anchor_ = Mark{0, 0};
    focus_ = leaves_.empty() ? Mark{0, 0} : Mark{(int)leaves_.size() - 1, (int)LeafText(leaves_.back()).size()};
    if (!Editing()) return;
    tree_->chosen.clear();
    tree_->selStart = PointOf(anchor_);
    tree_->selEnd = PointOf(focus_);
    PlaceCaret();
    SelectionMoved();
  }
  std::string SelectedText() override {
    Flush();
    if (!doc_ || anchor_ == focus_ || anchor_.leaf < 0) return std::string();
    TextRange r{std::min(anchor_, focus_), std::max(anchor_, focus_)};
    std::string out;
    CollectText(doc_->root(), &out, &r);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\t')) out.pop_back();
    return kr::Utf8ToGbk(out);
  }

 private:
  Container container_;
  // The field's window, in the page's order (so in tab order), with its first value.
  static HWND MakeControl(Field& f, HWND parent) {
    const std::string& t = f.type;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    const char* cls = "EDIT";
    DWORD ex = 0;
    if (t == "text" || t == "password") {
      style |= WS_BORDER | ES_AUTOHSCROLL | (t == "password" ? ES_PASSWORD : 0);
      ex = WS_EX_CLIENTEDGE;
    } else if (t == "textarea") {
      style |= WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
      ex = WS_EX_CLIENTEDGE;
    } else if (t == "checkbox") {
      cls = "BUTTON";
      style |= BS_AUTOCHECKBOX;
    } else if (t == "radio") {
      cls = "BUTTON";
      style |= BS_AUTORADIOBUTTON;
    } else if (t == "select") {
      cls = "COMBOBOX";
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
    } else {
      cls = "BUTTON";
      style |= BS_PUSHBUTTON;
    }
    HWND h = ::CreateWindowExA(ex, cls, "", style, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    if (!h) return nullptr;
    ::SendMessageA(h, WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), 0);
    f.hwnd = h;
    Reset(f);
    return h;
  }
  static void Reset(Field& f) {
    const std::string& t = f.type;
    if (!f.hwnd) return;
    if (t == "text" || t == "password") ::SetWindowTextA(f.hwnd, kr::Utf8ToGbk(f.get_attr("value", "")).c_str());
    else if (t == "textarea") ::SetWindowTextA(f.hwnd, kr::Utf8ToGbk(TextOf(f.shared_from_this())).c_str());
    else if (t == "checkbox" || t == "radio")
      ::SendMessageA(f.hwnd, BM_SETCHECK, f.get_attr("checked") ? BST_CHECKED : BST_UNCHECKED, 0);
    else if (t == "select") {
      ::SendMessageA(f.hwnd, CB_RESETCONTENT, 0, 0);
      int selected = 0;
      const auto options = OptionsOf(f.shared_from_this());
      for (size_t i = 0; i < options.size(); ++i) {
        ::SendMessageA(f.hwnd, CB_ADDSTRING, 0, (LPARAM)kr::Utf8ToGbk(OptionText(options[i])).c_str());
        if (options[i]->get_attr("selected")) selected = (int)i;
      }
      ::SendMessageA(f.hwnd, CB_SETCURSEL, (WPARAM)selected, 0);
    } else {
      ::SetWindowTextA(f.hwnd, kr::Utf8ToGbk(f.Label()).c_str());
    }
  }

  // The selected words drawn over again, white on the selection's navy.
  void DrawSelection(HDC dc, int x, int y, const litehtml::position& clip) {
    if (anchor_ == focus_ || anchor_.leaf < 0) return;
    Mark a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
    HBRUSH navy = ::CreateSolidBrush(RGB(0, 0, 128));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    for (int i = a.leaf; i <= b.leaf && i < (int)leaves_.size(); ++i) {
      litehtml::element* el = leaves_[(size_t)i];
      litehtml::position p = el->get_placement();
      p.x += x;
      p.y += y;
      if (p.bottom() < clip.top() || p.top() > clip.bottom() || el->is_break()) continue;
      std::string t = LeafText(el);
      size_t end = i == b.leaf ? std::min(t.size(), (size_t)b.offset) : t.size();
      size_t begin = i == a.leaf ? std::min(end, (size_t)a.offset) : 0;
      if (begin >= end) continue;
      litehtml::uint_ptr font = el->get_font();
      int x0 = p.x + (begin ? container_.text_width(t.substr(0, begin).c_str(), font) : 0);
      int x1 = p.x + container_.text_width(t.substr(0, end).c_str(), font);
      RECT r{x0, p.top(), x1, p.bottom()};
      ::FillRect(dc, &r, navy);
      auto* f = reinterpret_cast<Font*>(font);
      HGDIOBJ old = ::SelectObject(dc, f ? (HGDIOBJ)f->font : ::GetStockObject(DEFAULT_GUI_FONT));
      std::string part = kr::Utf8ToGbk(t.substr(begin, end - begin));
      ::TextOutA(dc, x0, p.top(), part.c_str(), (int)part.size());
      ::SelectObject(dc, old);
    }
    ::DeleteObject(navy);
  }
  // The place in the text nearest a point: the word under it, else the nearest on its line,
  // else the nearest line; inside a word the nearest character boundary.
  Mark MarkAt(int x, int y) {
    Mark best;
    long long bestScore = -1;
    for (size_t i = 0; i < leaves_.size(); ++i) {
      litehtml::element* el = leaves_[i];
      if (el->is_break()) continue;
      litehtml::position p = el->get_placement();
      if (p.width <= 0 && p.height <= 0) continue;
      long long dy = y < p.top() ? p.top() - y : y >= p.bottom() ? y - p.bottom() + 1 : 0;
      long long dx = x < p.left() ? p.left() - x : x >= p.right() ? x - p.right() + 1 : 0;
      long long score = dy * 1000000 + dx;
      if (bestScore < 0 || score < bestScore) {
        bestScore = score;
        best.leaf = (int)i;
      }
      if (score == 0) break;
    }
    if (best.leaf < 0) return Mark{0, 0};
    litehtml::element* el = leaves_[(size_t)best.leaf];
    litehtml::position p = el->get_placement();
    std::string t = LeafText(el);
    if (x <= p.left()) return best;
    best.offset = (int)t.size();
    if (x >= p.right()) return best;
    litehtml::uint_ptr font = el->get_font();
    int prev = 0;
    for (size_t i = 1; i <= t.size(); ++i) {
      if (!CharStart(t, i)) continue;
      int w = container_.text_width(t.substr(0, i).c_str(), font);
      if (p.left() + w > x) {
        best.offset = (x - p.left() - prev < p.left() + w - x) ? (int)(i - CharLen(t, i)) : (int)i;
        return best;
      }
      prev = w;
    }
    return best;
  }
  // The length of the UTF-8 character that ends at i.
  static size_t CharLen(const std::string& t, size_t i) {
    size_t k = i - 1;
    while (k > 0 && !CharStart(t, k)) --k;
    return i - k;
  }
  static bool FetchPage(const std::string& url, const std::string& post, std::string* bytes, std::string* type,
                        int* status) {
    return HttpFetch(url, post, bytes, type, status, kMaxPageBytes);
  }

  std::string html_;  // the page as UTF-8
  std::shared_ptr<PageTree> tree_;
  unsigned char lead_ = 0;  // a GBK character's first byte, typed
  IUnknown* editDoc_ = nullptr;  // the page's document while keys edit it
  PageRect caret_;          // where the caret was last put, in page coordinates
  bool dirty_ = false;  // the tree changed since the page was made from it
  int scrollY_ = 0;  // the window's, as last placed
  int layouts_ = 0;   // since it was loaded
  int lastWidth_ = 0; // the window's, not a printer's
  std::vector<litehtml::element*> leaves_;  // the words, in the page's order
  int pagesMade_ = 0;                        // changes that made the page again whole
  bool fresh_ = false;  // laid out at the window's width after a change, nothing since
  Mark anchor_, focus_;                     // where the selection began and where it ends
  litehtml::document::ptr doc_;
  std::string url_;
  std::string charset_ = "GB18030";
};

Engine* MakeEngine() { return new HtmlEngine; }

}  // namespace

void InstallHtmlView() { SetEngineMaker(&MakeEngine); }

WebDocument* DocumentOf(IUnknown* document) {
  if (PageTree* own = TreeOfDocumentObject(document)) return own;
  auto* engine = dynamic_cast<HtmlEngine*>(EngineOfDocument(document));
  return engine ? engine->Tree() : nullptr;
}

Engine* NewHtmlView() { return MakeEngine(); }

}  // namespace kr::web
