// The feedback server's reply as the upload reads it: its number as the C library reads a
// decimal (saturated at the 32-bit limits instead of undefined), and the report's text for
// that number, one only for the numbers 10 to 17.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/scrreport/DlgScrReport.h"
#include "dialogs/scrreport/HttpUploader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  const char* text = reply.c_str();  // the reply as a text: up to its first NUL
  const int32_t number = ReplyNumber(text);
  long long reference = std::strtoll(text, nullptr, 10);
  if (reference > INT32_MAX) reference = INT32_MAX;
  if (reference < INT32_MIN) reference = INT32_MIN;
  if (number != (int32_t)reference) __builtin_trap();
  const bool told = CDlgScrReport::ReplyText(number) != nullptr;
  if (told != (number >= 10 && number <= 17)) __builtin_trap();
  return 0;
}
