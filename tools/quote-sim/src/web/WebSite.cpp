/*
 * Answers web requests with pages, pictures and files. The constructor copies the stocks out of
 * the market once; afterwards Answer picks a route by method and path, looks a stock up by its
 * code, has a page method build the body and wraps it with WebResponse. Routes are tried in order
 * and the first match wins, so whatever matches nothing falls through to the 404 at the end.
 */
#include "web/WebSite.h"

#include <algorithm>
#include <cstdio>

#include "info/FolderFiles.h"
#include "web/Png.h"

namespace qsim {
namespace {

const char kHtml[] = "text/html; charset=gbk";
// Limits the price picture only; the finance table shows all the bars a stock has.
constexpr size_t kPictureDays = 60;

// Prices are whole thousandths, so 12340 becomes "12.34".
std::string Price(int32_t v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v / 1000.0);
  return b;
}

std::string Number(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

// The date is packed as yyyymmdd: dividing by 100 drops the day and the remainder by 100 then
// drops the year, which leaves the month.
std::string Date(uint32_t d) {
  char b[16];
  std::snprintf(b, sizeof b, "%04u-%02u-%02u", d / 10000, d / 100 % 100, d % 100);
  return b;
}

// "/stock/600000.htm" → "600000" for prefix "/stock/" and suffix ".htm".
bool CodeOf(const std::string& path, const std::string& prefix, const std::string& suffix, std::string& code) {
  // The path must be longer than prefix and suffix together, so the code has at least one
  // character and the subtractions below cannot wrap: "/stock/.htm" has 11 characters, 7 + 4, and
  // is refused.
  if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
      path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  code = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  // A slash means a deeper path, not a code. By then code is already overwritten, so callers use
  // it only when the result is true.
  return code.find('/') == std::string::npos;
}

std::string ContentTypeOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  // Lower case lets ".PNG" match too. The parameter is unsigned char because tolower is undefined
  // for the negative values a plain char can have.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)std::tolower(c); });
  if (ext == "htm" || ext == "html") return kHtml;
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  if (ext == "bmp") return "image/bmp";
  if (ext == "css") return "text/css";
  if (ext == "txt") return "text/plain; charset=gbk";
  return "application/octet-stream";
}

// The title is escaped here, but body goes in as markup, so callers escape the texts they put into
// it.
std::string Page(const std::string& title, const std::string& body) {
  return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"><title>" +
         HtmlEscape(title) + "</title></head><body bgcolor=\"#FFFFFF\" text=\"#000000\">" + body + "</body></html>";
}

}  // namespace

// Works byte by byte even on GBK text: the second byte of a GBK character is 0x40 or higher, above
// the four characters replaced here, so no character is torn apart.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string WebResponse(int status, const std::string& contentType, const std::string& body) {
  // A status other than 200, 404 and 405 gets the reason "Bad Request".
  const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : status == 405 ? "Method Not Allowed"
                                                                                          : "Bad Request";
  // The length counts bytes, not characters, so it holds for GBK text and for pictures with zero
  // bytes alike.
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

WebSite::WebSite(const Market& market, std::string folder) : m_folder(std::move(folder)) {
  for (const MarketInfo& m : market.Markets()) {
    // Only the top four of the low 16 bits count here: 0x1100 passes, 0x2100 does not.
    if ((m.type & 0xF000) != 0x1000) continue;
    for (size_t i : m.members) {
      const Instrument& in = market.Instruments()[i];
      if ((in.type & 0x000F) != 1) continue;  // the exchanges' stocks
      WebStock s;
      s.code = in.code;
      s.name = in.name;
      s.capital = in.capital;
      s.circulating = in.circulating;
      s.earnings = in.earnings;
      s.days = in.days;
      // The index is noted before the push, when the size is still the place the stock will get,
      // and before the move empties s.code. Should a code come twice, both stand in the list of
      // stocks but the lookup finds the later one.
      m_byCode[s.code] = m_stocks.size();
      m_stocks.push_back(std::move(s));
    }
  }
}

// The pointer leads into m_stocks, which only the constructor fills, so it holds as long as the
// site does. An unknown code gives null.
const WebStock* WebSite::Stock(const std::string& code) const {
  auto it = m_byCode.find(code);
  return it == m_byCode.end() ? nullptr : &m_stocks[it->second];
}

std::string WebSite::StockPage(const WebStock& s) const {
  // Bars run from oldest to newest, so the last one has the latest close; a stock without bars
  // shows "--".
  std::string last = s.days.empty() ? std::string("--") : Price(s.days.back().close);
  return Page(s.name, "<h3>" + s.code + " " + HtmlEscape(s.name) + "</h3>" + "<img src=\"/pic/" + s.code +
                          ".png\" width=" + std::to_string(kPictureWidth) + " height=" +
                          std::to_string(kPictureHeight) + " alt=\"" + HtmlEscape(s.name) + "走势\">" +
                          "<p>最新收盘：" + last + "元　总股本：" + Number(s.capital) + "万股</p>" +
                          "<p><a href=\"../finance/" + s.code + ".htm\">财务分析</a>　<a href=\"/\">返回</a></p>" +
                          "<form method=post action=\"/echo\"><input name=code value=\"" + s.code +
                          "\"> <input type=submit value=\"查询\"></form>");
}

std::string WebSite::FinancePage(const WebStock& s) const {
  std::string rows;
  // Walks the bars backwards to put the newest day on top. Volume is shown in lots of 100 with the
  // rest dropped: 12345 becomes 123.
  for (auto it = s.days.rbegin(); it != s.days.rend(); ++it)
    rows += "<tr><td>" + Date(it->date) + "</td><td>" + Price(it->open) + "</td><td>" + Price(it->high) + "</td><td>" +
            Price(it->low) + "</td><td>" + Price(it->close) + "</td><td>" + std::to_string(it->volume / 100) +
            "</td></tr>";
  return Page(s.name + " 财务分析",
              "<h3>" + HtmlEscape(s.name) + "（" + s.code + "）财务分析</h3><p>每股收益：" + Number(s.earnings) +
                  "元　流通股本：" + Number(s.circulating) +
                  "万股</p><table width=\"100%\" border=1 bgcolor=\"#F0F0F0\"><tr><th>日期</th><th>开盘</th>"
                  "<th>最高</th><th>最低</th><th>收盘</th><th>成交量(手)</th></tr>" +
                  rows + "</table>");
}

std::string WebSite::PricePicture(const WebStock& s) const {
  Picture p(kPictureWidth, kPictureHeight, 0xFFFFFF);
  // Without bars n is 0 and first equals the end, so the loops over closes do nothing and the
  // picture is just its grey frame.
  const size_t n = std::min(kPictureDays, s.days.size());
  const auto first = s.days.end() - (long)n;
  int32_t lo = 0, hi = 0;
  for (auto it = first; it != s.days.end(); ++it) {
    // The range starts from the first close instead of 0, which would otherwise squeeze the curve
    // against the top.
    lo = it == first ? it->close : std::min(lo, it->close);
    hi = it == first ? it->close : std::max(hi, it->close);
  }
  // The last valid column and row, 239 and 119, not the sizes.
  const int w = kPictureWidth - 1, h = kPictureHeight - 1;
  for (int x = 0; x <= w; ++x) {
    p.Set(x, 0, 0x808080);
    p.Set(x, h, 0x808080);
  }
  for (int y = 0; y <= h; ++y) {
    p.Set(0, y, 0x808080);
    p.Set(w, y, 0x808080);
  }
  // Closes of the last days, rising days' segments red and falling ones green.
  auto y = [&](int32_t v) { return hi == lo ? h / 2 : 4 + (int)((long long)(hi - v) * (h - 8) / (hi - lo)); };
  // Starting at 1 draws one segment per pair of days and keeps n - 1 from being zero in the
  // division. With 60 closes x runs from 2 to 237; the highest close lies at y 4 and the lowest at
  // 115, while equal closes all give a level line at 59.
  for (size_t i = 1; i < n; ++i) {
    const int32_t a = first[(long)i - 1].close, b = first[(long)i].close;
    const int x0 = 2 + (int)((i - 1) * (size_t)(w - 4) / (n - 1)), x1 = 2 + (int)(i * (size_t)(w - 4) / (n - 1));
    // An unchanged close counts as rising.
    const uint32_t colour = b >= a ? 0xE00000 : 0x00A000;
    p.Line(x0, y(a), x1, y(b), colour);
    // The same segment one pixel lower makes the stroke thicker.
    p.Line(x0, y(a) + 1, x1, y(b) + 1, colour);
  }
  return EncodePng(p);
}

void ServeWebSite(AuthListener& listener, const WebSite& site, bool siteOnly) {
  listener.SetSite(
      [&site](const HttpRequest& r, std::string& out) {
        // Answer has a response for every path, its own 404 included, so the handler returns true
        // whatever the request.
        out = site.Answer(r);
        return true;
      },
      siteOnly);
}

std::string WebSite::UserInfoPage(const std::string& query) {
  std::string rows;
  // Just these three keys are shown, in this order; a missing or empty one appears as "（无）" and
  // other fields of the query are ignored.
  for (const char* key : {"enterprise", "client", "password"}) {
    const std::string v = FormValue(query, key);
    rows += std::string("<tr><td>") + key + "</td><td>" + (v.empty() ? std::string("（无）") : HtmlEscape(v)) + "</td></tr>";
  }
  return Page("用户信息", "<h3>用户信息</h3><p>本地模拟资讯收到的摘要：</p><table border=1>" + rows + "</table>");
}

std::string WebSite::ClientLinksPage() {
  // The client's own scheme, an address with the identity placeholders for /echo, a link
  // for a new window; the title is 30 bytes, longer than a tab shows.
  const char* links[][2] = {
      {"pelion://instrument=600000", "浦发银行走势"},
      {"pelion://command=cmd_self_stock", "自选股"},
      {"pelion://page=", "空页面"},
      {"pelion://popwnd=http://127.0.0.1/echo?n=$random$", "弹出窗口"},
      {"pelion://outterie=http://127.0.0.1/echo", "系统浏览器"},
      {"pelion://report=1101", "上证A股报价"},
      {"/echo?ent=$ENTGUID$&u5=$MD5USER$&p5=$MD5PWD$&user=$USER$&token=$TOKEN$&host=$HTTPHOST$", "身份回显"},
  };
  std::string body = "<h3>客户端链接</h3><ul>";
  for (const auto& l : links) body += "<li><a href=\"" + std::string(l[0]) + "\">" + l[1] + "</a></li>";
  // Added apart from the table because it needs a target, which the pairs of address and text have
  // no place for.
  body += "<li><a href=\"/index.htm\" target=\"_blank\">新窗口打开首页</a></li></ul>";
  return Page("本地模拟资讯客户端页面链接测试", body);
}

std::string WebSite::Answer(const HttpRequest& request) const {
  std::string path = request.path, query;
  // The query is cut off first, so the folder lookup and the routes below compare the bare path.
  if (const size_t q = path.find('?'); q != std::string::npos) {
    query = path.substr(q + 1);
    path.erase(q);
  }
  // Stands before the folder lookup, so even an existing file is refused to other methods.
  if (request.method != "GET" && request.method != "POST")
    return WebResponse(405, kHtml, Page("405", "<p>不支持的请求</p>"));
  std::string bytes;
  // The length test keeps "/" from asking the folder for an empty name; substr drops the leading
  // slash.
  if (path.size() > 1 && ReadFolderFile(m_folder, path.substr(1), bytes)) return WebResponse(200, ContentTypeOf(path), bytes);
  if (path == "/echo") {
    // A POST shows its body only, even when its address carries a query.
    const std::string shown = request.method == "POST" ? request.body : query;
    return WebResponse(200, kHtml,
                       Page("echo", "<p>" + request.method + "</p><pre>" + HtmlEscape(shown) + "</pre>"));
  }
  if (path == "/client/links.htm") return WebResponse(200, kHtml, ClientLinksPage());
  // Without an expert desk, or for a GET, this route is passed over and the request ends at the
  // 404.
  if (m_expert && path == "/zjjp/kq_info/ques_deal.asp" && request.method == "POST")
    return WebResponse(200, kHtml, m_expert->Submit(request.body));
  if (m_expert && path == "/zjjp/kq_info/ques_list.asp") return WebResponse(200, "text/plain; charset=gbk", m_expert->List());
  if (path == "/cinfo/" || path == "/cinfo") return WebResponse(200, kHtml, UserInfoPage(query));
  if (path == "/" || path == "/index.htm") {
    std::string list;
    for (const WebStock& s : m_stocks)
      list += "<li><a href=\"stock/" + s.code + ".htm\">" + s.code + " " + HtmlEscape(s.name) + "</a></li>";
    return WebResponse(200, kHtml, Page("本地模拟资讯", "<h3>本地模拟资讯</h3><ul>" + list + "</ul>"));
  }
  std::string code;
  const WebStock* s = nullptr;
  // The assignment inside the condition is meant: an unknown code leaves s null, the test fails
  // and the request moves on to the 404.
  if (CodeOf(path, "/stock/", ".htm", code) && (s = Stock(code))) return WebResponse(200, kHtml, StockPage(*s));
  if (CodeOf(path, "/finance/", ".htm", code) && (s = Stock(code))) return WebResponse(200, kHtml, FinancePage(*s));
  if (CodeOf(path, "/pic/", ".png", code) && (s = Stock(code))) return WebResponse(200, "image/png", PricePicture(*s));
  return WebResponse(404, kHtml, Page("404", "<p>没有这个页面：" + HtmlEscape(path) + "</p>"));
}

}  // namespace qsim
