// The constants every script knows without including anything: the numbers of the window,
// control, menu, language and version families, taken from the platform headers.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace krrc {

const std::map<std::string, uint32_t>& Builtins();

}  // namespace krrc
