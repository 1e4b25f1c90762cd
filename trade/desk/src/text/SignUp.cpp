/*
 * Encodes text for an address byte by byte and splits the service's answer into a verdict and a
 * text.
 */
#include "text/SignUp.h"

#include <cstdlib>

std::string PercentEncode(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that a byte above 127 shifts to an index from 0 to 15: 0xE9 becomes "%E9".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back((char)c);
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

SignUpAnswer ParseSignUpAnswer(const std::string& answer) {
  SignUpAnswer a;
  if (answer.empty()) return a;
  const size_t bar = answer.find('|');
  const std::string first = answer.substr(0, bar);
  // Ends at the second bar or at the end of the text: "0|12345|x" is Accepted with "12345", and
  // "5" alone is Refused with an empty text.
  const std::string second = bar == std::string::npos ? std::string() : answer.substr(bar + 1, answer.find('|', bar + 1) - bar - 1);
  const long code = std::strtol(first.c_str(), nullptr, 10);
  a.kind = code == 0 ? SignUpAnswer::Accepted : SignUpAnswer::Refused;
  a.text = second;
  return a;
}
