// Helpers for tests anywhere in the tree.
#pragma once

#include <string>

namespace kr::test {
// The private folder of this test process (and the children it starts).
const std::string& TestRoot();
// KR_HOME: what GetModuleFileName reports as the program folder.
std::string ProgramFolder();
// Path of the running test executable, to start it again as a helper process.
std::string SelfExecutable();
}  // namespace kr::test
