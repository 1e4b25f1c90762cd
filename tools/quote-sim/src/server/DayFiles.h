// The closed days of every instrument as the client's day bar files: a stand-in for the
// after-hours download, so that the client's selection runs have bars on disk.
#pragma once

#include <string>

namespace qsim {

class Market;

// Writes "%04X" market word + code + ".day" for each instrument into folder (made when
// missing): 40-byte records ascending, as the 0x0414 answers carry them, each file written
// to a temporary name and renamed over. Returns the files written, -1 with error set when
// the folder cannot be made or a file cannot be written.
int WriteDayFiles(const Market& market, const std::string& folder, std::string& error);

}  // namespace qsim
