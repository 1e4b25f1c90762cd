// The simulator's web site ([Web]): an index of the stocks, a page per stock with its price
// picture, a link to its finance page and a form, the finance page (the stock's day bars
// as one long table), the price pictures (PNG) and "/echo", which shows a GET query or a
// POST body, the expert service (ExpertDesk.h) and the user page \"/cinfo/\". Pages are GBK. A file of [Web] Folder answers its own path before any of these.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "market/Market.h"
#include "web/ExpertDesk.h"
#include "server/AuthListener.h"

namespace qsim {

// What the site shows of a stock, copied from the market when the site starts: the site
// answers on its own thread, apart from the market's.
struct WebStock {
  std::string code, name;
  float capital = 0, circulating = 0, earnings = 0;
  std::vector<Bar> days;
};

class WebSite {
 public:
  WebSite(const Market& market, std::string folder);
  // The whole HTTP response for a request; every path gets one (404 for none of the site's).
  std::string Answer(const HttpRequest& request) const;
  // The pieces, for tests and for the information texts that point at the site.
  std::string StockPage(const WebStock& s) const;
  // "/client/links.htm": the links web pages give the client (its scheme, the identity
  // placeholders to /echo, a new window).
  static std::string ClientLinksPage();
  std::string FinancePage(const WebStock& s) const;
  std::string PricePicture(const WebStock& s) const;
  const WebStock* Stock(const std::string& code) const;
  // The expert service the site answers for (none: its pages are not found); it must
  // outlive the site's serving.
  void SetExpertDesk(ExpertDesk* desk) { m_expert = desk; }
  // "/cinfo/": the user page of the client's "用户信息", naming what the query gave.
  static std::string UserInfoPage(const std::string& query);

  static constexpr int kPictureWidth = 240, kPictureHeight = 120;

 private:
  std::vector<WebStock> m_stocks;
  std::map<std::string, size_t> m_byCode;
  std::string m_folder;
  ExpertDesk* m_expert = nullptr;
};

// The site answers every request that reaches listener (siteOnly) or every one but the
// authentication's; site must outlive the listener's serving.
void ServeWebSite(AuthListener& listener, const WebSite& site, bool siteOnly);

// An HTTP response of the site (Content-Length, Connection: close).
std::string WebResponse(int status, const std::string& contentType, const std::string& body);
// Text made safe inside HTML.
std::string HtmlEscape(const std::string& text);

}  // namespace qsim
