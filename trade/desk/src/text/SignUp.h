// The sign-up service's address and answer: user texts percent-encoded into the address
// template, and the "code|text" answer read.
#pragma once

#include <string>

// Every byte but unreserved ASCII (letters, digits, - . _ ~) as %XX.
std::string PercentEncode(const std::string& text);

struct SignUpAnswer {
  enum Kind { Malformed, Refused, Accepted } kind = Malformed;
  std::string text;  // the reason of a refusal (may be empty), the new account of a success
};
// Fields split at '|'; a first field that is no number reads as 0.
SignUpAnswer ParseSignUpAnswer(const std::string& answer);
