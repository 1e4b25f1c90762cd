// The status line's side of the simulator: the stock count of an index's exchange in its
// status record, and the log line of a user's feedback.
#pragma once

#include <string>

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

// Writes at offset 30 of each index record of a 0x0A02 answer the number of stocks of that
// index's exchange (the breadth bars divide by it); other records are left as they are.
void AddStatusTotals(Bytes& answer, const Market& market);
// "feedback from <user>: <first line>" of a 0x0C14 request; the text is read only as far
// as the request's own length and the bytes received allow.
std::string FeedbackLine(const Reader& request, const std::string& user);

}  // namespace qsim
