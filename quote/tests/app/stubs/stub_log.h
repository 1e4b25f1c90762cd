// Every stub export appends one line to "stub-calls.log" of the program folder, so a test
// sees which exports ran, with what, and in which order.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

inline void StubLog(const char* format, ...) {
  const char* home = std::getenv("KR_HOME");
  std::string path = std::string(home ? home : ".") + "/stub-calls.log";
  FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))
