// The dynamic report (0x0202): chosen fields of the quotes of a code list, a block or a
// market kind, packed as the client's report decoder unpacks them.
#pragma once

#include <cstdint>
#include <vector>

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

class Responder;

// The instruments the request asks for, by its category (u16 at 28): 2048 the codes
// listed from 32 (count, u16 at 30, held to what the request carries), 1024 the sector
// named at 36 (32 bytes), else a type: with bit 0x40 or the exchange part 0x300 that kind
// in both exchanges, otherwise instruments of exactly that type. Unknown codes and names
// give nothing.
std::vector<size_t> DynamicReportMembers(const Market& market, const Reader& request);
// The answer: the request's head, the first field mask at 16 and the second at 20 (as
// asked), the byte length of the records at 24, and from 28 per instrument its code (8
// bytes), one quote word per set bit 0..27 of the first mask and one other-data word per
// set bit 0..5 of the second, lowest bit first.
Bytes DynamicReport(const Market& market, const Responder& responder, const Reader& request);

}  // namespace qsim
