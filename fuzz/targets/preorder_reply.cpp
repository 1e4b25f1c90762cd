// The web API's answer to a pre-order send ("OrderInsert2") as the pre-order list reads it:
// the body decoded as the HTTP channel decodes it, then read for its result, its returns and
// its messages. An answer that says nothing of the order never counts as accepted, and the
// message is a piece of the answer, never longer than it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dealboard/core/http_api.h"
#include "fuzz_support.h"
#include "views/FormViewPreOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const Json::Value reply = dealboard::HttpApi::DecodeReply(body);
  if (!reply.isObject()) abort();
  const CFormViewPreOrder::SendReply r = ReadPreOrderReply(17, reply);
  if (r.number != 17) abort();
  if (!reply["Result"].isNumeric() && !reply["Ddrets"].isArray() && !r.failed) abort();
  if (reply["Result"].isNumeric() && reply["Result"].asDouble() < 0 && !r.failed) abort();
  // The decoded texts are GBK, never longer than the UTF-8 or the escapes they came from;
  // an answer that is no object gives the channel's own failure text.
  if (static_cast<size_t>(r.message.GetLength()) > std::max(size, std::strlen("返回数据解析失败"))) abort();
  return 0;
}
