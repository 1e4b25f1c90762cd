// The data download service: GET /datadl over HTTP (one gzip member of 40-byte bars per
// instrument, where each one starts named in the headers) and, on the quote connection, the
// list of downloadable sets (0x0403 of sub-kind 128).
#pragma once

#include <string>

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

// The whole HTTP response to a request target ("/datadl?S=20240101&E=20240131&C=600000,
// 600004,&T=3&P=SH&A=0&L=3"): the bars of C's codes of market P (SH 0x1101, SZ 0x1201)
// dated S to E, T 3 day, 1 one-minute, 2 five-minute bars. The headers carry a "code:offset"
// line per known code in C's order, then "stockcode" and "original-length"; unknown codes
// are left out. A target that is not one gets 400, another path 404. what names the
// request for the log.
std::string AnswerDownloadRequest(const Market& market, const std::string& method, const std::string& target,
                                  std::string* what = nullptr);

// The answer to a 0x0403 request of sub-kind 128 (u16 at 20): the head back, sub-kind 0x80
// at 16, the count at 22 and from 26 the sets, 66 bytes each (u16 id, 64-byte GBK name):
// 1 上证数据, 2 深证数据. Empty for another sub-kind.
Bytes DownloadListAnswer(const Reader& request);

}  // namespace qsim
