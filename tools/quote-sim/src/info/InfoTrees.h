// The information trees' special information: the lists and texts of the request names of
// the client's tree files (InfoTree.ini "特色资讯", baseinfotree.ini per stock, secrettree.ini
// asked with 0x0501 and answered as 0x0502), and the pushed information notices (0x0906,
// [Info] PromptSeconds of market time) whose item the client's prompt asks for.
#pragma once

#include <cstdint>
#include <string>

#include "wire/Bytes.h"

namespace qsim {

// A list (0x0501, 0x0502) or text (0x0503) request of a tree file's item this file answers.
bool IsInfoTreeRequest(const Reader& request);
Bytes InfoTreeAnswer(const Reader& request);
// Notice k (from 1) of the day: 340 bytes, value k at 16, the path "prompt\YWnnnn.htm" at 20,
// the index record at 84 with the title "[要闻]…" at 95.
Bytes PromptNotice(int32_t day, int k);
std::string PromptTitle(int k);

}  // namespace qsim
