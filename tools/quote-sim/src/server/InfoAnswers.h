// Information texts on the quote connection: 0x0503 (the text of an index entry: the
// stock in the request's code, the category in its title) and 0x0504 (a text named
// directly), and the F10 index of a stock (0x0501, 0x0502). The request's head comes back, the text's length at 416, the text from 420.
#pragma once

#include "market/Market.h"
#include "server/Settings.h"
#include "wire/Bytes.h"

namespace qsim {

// The F10 categories each stock has, in their order.
const std::vector<std::string>& F10Categories();
// The GBK text the simulator gives for a stock's category (empty for an unknown stock).
// "最新公告" is an HTML page with the stock's price picture from the web site at site
// ("http://host:port"; empty: a path of the page's own site).
std::string F10Text(const Instrument& stock, const std::string& category, const std::string& site = std::string());
Bytes InfoText(const Market& market, const Reader& request, const std::string& site = std::string());
// The attachment blocks (name in 80 bytes, CR LF) that follow a category's text (empty
// without attachments).
std::string F10AttachmentNames(const std::string& category);
// The web site's address for the texts that point at it; empty when its port is not fixed.
std::string WebSiteAddress(const Settings& settings);
// 0x0501/0x0502: the request's type, key and code come back with its union string, the
// index's length at 416 and from 420 one 256-byte record per F10 category of the stock
// (title the category, file "F10/<code>.txt"); an unknown stock gets none.
// Whether the index request's union string asks for the F10 path ("%sF10资讯路径;...");
// other index paths are not served.
// The records are extended items (marker 0x7F, state word 1 at 203, star bits at 207,
// click statistics 0 at 231 and a click count at 239); "最新公告" has two attachment ids
// (211, 215), and its text (0x0503) is followed by CR LF and a block an attachment (its
// name in 80 bytes, CR LF), which 0x0507 answers by id.
bool IsF10IndexRequest(const Reader& request);
Bytes InfoIndexAnswer(const Market& market, const Reader& request, const std::string& site = std::string());

}  // namespace qsim
