// The sign-up service's answer ("code|text"): read at any size, the text never longer than
// the answer; and the user texts it is asked with, encoded into nothing but unreserved
// bytes and escapes that decode back to them.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "text/SignUp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const SignUpAnswer a = ParseSignUpAnswer(text);
  if (text.empty() != (a.kind == SignUpAnswer::Malformed)) abort();
  if (a.text.size() > text.size()) abort();
  const std::string enc = PercentEncode(text);
  std::string back;
  for (size_t i = 0; i < enc.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(enc[i]);
    if (c == '%') {
      if (i + 3 > enc.size()) abort();
      back.push_back(static_cast<char>(std::strtol(enc.substr(i + 1, 2).c_str(), nullptr, 16)));
      i += 2;
    } else if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      back.push_back(static_cast<char>(c));
    } else {
      abort();
    }
  }
  if (back != text) abort();
  return 0;
}
