// Text encodings at the compiler's edges: scripts arrive as GBK or UTF-8, resources hold
// UTF-16.
#pragma once

#include <string>

#include "krrc.h"

namespace krrc {

std::string Iconv(const std::string& in, const char* from, const char* to, bool* ok);
bool ValidUtf8(const std::string& s, bool* nonAscii);
// GBK text to UTF-16LE code units.
std::u16string ToUtf16(const std::string& gbk, const Loc& loc);

}  // namespace krrc
