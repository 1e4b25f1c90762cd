// The simulator's authentication requests: the HTTP request read as it arrives in pieces,
// then answered against one account.
#include <map>
#include <string>

#include "server/AuthListener.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t piece = 1 + data[0];
  const std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
  static const std::map<std::string, std::string> accounts{{"demo", "fe01ce2a7fbac8fafaed7c982a04e229"}};
  std::string buf;
  qsim::HttpRequest request;
  std::string error;
  for (size_t at = 0; at < all.size(); at += piece) {
    buf.append(all, at, piece);
    const long whole = qsim::ParseHttpRequest(buf, &request, &error);
    if (whole < 0) return 0;
    if (whole > 0) {
      if ((size_t)whole > buf.size()) __builtin_trap();
      (void)qsim::AnswerAuthRequest(request, accounts);
      (void)qsim::FormValue(request.body, "loginid");
      return 0;
    }
  }
  return 0;
}
