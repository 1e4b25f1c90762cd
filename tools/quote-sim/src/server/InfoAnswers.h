// Information texts on the quote connection: 0x0503 (the text of an index entry: the
// stock in the request's code, the category in its title) and 0x0504 (a text named
// directly). The request's head comes back, the text's length at 416, the text from 420.
#pragma once

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

// The F10 categories each stock has, in their order.
const std::vector<std::string>& F10Categories();
// The GBK text the simulator gives for a stock's category (empty for an unknown stock).
std::string F10Text(const Instrument& stock, const std::string& category);
Bytes InfoText(const Market& market, const Reader& request);

}  // namespace qsim
