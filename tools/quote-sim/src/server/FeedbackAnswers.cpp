// The feedback report service: the folder, the verdict and the log line.
#include "server/FeedbackAnswers.h"

#include <iconv.h>
#include <strings.h>

#include <cctype>

namespace qsim {
namespace {

// A percent sign without two hex digits after it is kept as it is, so odd input never makes stoi
// throw. A plus sign turns into a space, while %2B gives a real plus.
std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit((unsigned char)s[i + 1]) &&
        std::isxdigit((unsigned char)s[i + 2])) {
      out += (char)std::stoi(s.substr(i + 1, 2), nullptr, 16);
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

// The query is split first and decoded afterwards, so an encoded ampersand (%26) stays inside its
// value. The first pair with the key wins; the key itself is compared undecoded.
std::string QueryValue(const std::string& target, const std::string& key) {
  const size_t q = target.find('?');
  if (q == std::string::npos) return {};
  const std::string query = target.substr(q + 1);
  for (size_t at = 0; at <= query.size();) {
    const size_t amp = query.find('&', at);
    const std::string pair = query.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
    if (pair.compare(0, key.size() + 1, key + "=") == 0) return PercentDecoded(pair.substr(key.size() + 1));
    if (amp == std::string::npos) break;
    at = amp + 1;
  }
  return {};
}

// The search starts at the first line break, which skips the request line. Names match in any
// letter case, spaces around the value are dropped, and a last line without a line break is still
// read.
std::string HeaderValue(const std::string& head, const std::string& name) {
  for (size_t at = head.find("\r\n"); at != std::string::npos;) {
    const size_t start = at + 2, end = head.find("\r\n", start);
    const std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The length test comes first, so the colon is looked up only inside the line.
    if (line.size() > name.size() && line[name.size()] == ':' && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
      std::string v = line.substr(name.size() + 1);
      while (!v.empty() && v.front() == ' ') v.erase(0, 1);
      while (!v.empty() && v.back() == ' ') v.pop_back();
      return v;
    }
    at = end;
  }
  return {};
}

// The log is GBK like the rest of the simulator's texts.
std::string Utf8AsGbk(const std::string& utf8) {
  // GB18030 contains GBK and covers all of Unicode, so characters outside GBK convert too.
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  if (cd == (iconv_t)-1) return utf8;
  // Two bytes for each input byte are enough: a two-byte UTF-8 character may need four in GB18030,
  // and longer ones need no more than four.
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size(), outLeft = out.size();
  char* o = out.data();
  const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  // Text that is not valid UTF-8 goes to the log unchanged rather than cut short.
  if (r == (size_t)-1) return utf8;
  out.resize(out.size() - outLeft);
  return out;
}

// The HTTP status is 200 for every verdict; the outcome is told by the body alone.
std::string Reply(const std::string& verdict) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(verdict.size()) +
         "\r\nConnection: close\r\n\r\n" + verdict;
}

}  // namespace

// Without a question mark the whole target is compared.
bool IsFeedbackTarget(const std::string& target) { return target.substr(0, target.find('?')) == "/er/"; }

std::string AnswerFeedbackReport(const std::string& target, const std::string& head, const std::string& body,
                         std::string* what) {
  const std::string folder = QueryValue(target, "dir");
  std::string description = HeaderValue(head, "File-Description");
  if (description.compare(0, 5, "text=") == 0) description.erase(0, 5);
  // The first failing test decides: a report with neither folder nor body gets 10, not 14. An
  // empty dir value counts as no folder.
  const std::string verdict = folder.empty()                               ? "10"
                              : body.empty()                               ? "14"
                              : body.size() >= 2 && body.compare(0, 2, "BM") == 0 ? "0"
                                                                           : "16";
  if (what)
    *what = "report to folder \"" + folder + "\", " + std::to_string(body.size()) + " bytes, \"" +
            Utf8AsGbk(description) + "\": " + verdict;
  return Reply(verdict);
}

}  // namespace qsim
