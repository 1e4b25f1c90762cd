// The simulator's authentication and web site requests: the HTTP request read as it
// arrives in pieces, then answered against one account and by the site, whose folder
// holds one file.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

#include "server/AuthListener.h"
#include "server/Settings.h"
#include "web/WebSite.h"

namespace {

// Built on the first call and kept for the whole process, so the folder and market are made once,
// not per input. The market is static too, so it outlives the lambda that hands it to the site.
const qsim::WebSite& Site() {
  static const qsim::WebSite* site = [] {
    char folder[] = "/tmp/qsim_web_fuzz_XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    if (FILE* f = std::fopen((std::string(folder) + "/a.htm").c_str(), "wb")) {
      std::fputs("<p>a</p>", f);
      std::fclose(f);
    }
    qsim::Settings s = qsim::Settings::Defaults();
    s.stocks = 2;
    s.years = 1;
    static const qsim::Market market(s, 20240603);
    return new qsim::WebSite(market, folder);
  }();
  return *site;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // From 1 to 256 bytes, never 0, which would keep the loop below from advancing.
  const size_t piece = 1 + data[0];
  const std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
  static const std::map<std::string, std::string> accounts{{"demo", "fe01ce2a7fbac8fafaed7c982a04e229"}};
  std::string buf;
  qsim::HttpRequest request;
  std::string error;
  for (size_t at = 0; at < all.size(); at += piece) {
    buf.append(all, at, piece);
    // The parser gets everything gathered so far, not just the new piece: a negative result ends
    // the run, 0 waits for more. With 600 bytes in pieces of 256 it sees 256, 512, then 600.
    const long whole = qsim::ParseHttpRequest(buf, &request, &error);
    if (whole < 0) return 0;
    if (whole > 0) {
      if ((size_t)whole > buf.size()) __builtin_trap();
      (void)qsim::AnswerAuthRequest(request, accounts);
      const std::string page = Site().Answer(request);
      if (page.compare(0, 9, "HTTP/1.1 ") != 0) __builtin_trap();
      (void)qsim::FormValue(request.body, "loginid");
      return 0;
    }
  }
  return 0;
}
