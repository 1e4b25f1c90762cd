// The last stage: writes the compiled resources as a C++ source, and the dependency list.
#pragma once

#include <string>
#include <vector>

#include "krrc.h"

namespace krrc {

// The generated source; `source` is the script, named in its first line.
std::string Generate(const std::vector<Resource>& res, const std::string& source);
// A path as a make rule writes it.
std::string DepEscape(const std::string& p);

}  // namespace krrc
