// What every fuzz target shares: a private program folder for the whole run, and files
// written into it for the parsers that only read from a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kr::fuzz {

// The private program folder (KR_HOME) of this run; made before the target's first input.
const std::string& Home();
// Writes the bytes to <Home>/<name>, or to <name> when it is absolute (folders made as
// needed), and answers the full path.
std::string Put(const std::string& name, const uint8_t* data, size_t size);
std::string Put(const std::string& name, const std::string& bytes);
// Removes <Home>/<name> and everything under it, so that no input sees the last one's files.
void Remove(const std::string& name);

}  // namespace kr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
