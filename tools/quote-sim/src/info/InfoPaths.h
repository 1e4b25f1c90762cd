// The information paths the quote login hands the client ("资讯路径-模拟资讯", which the
// client writes into its infopath.ini): per exchange the F10, intraday, after-hours and
// report paths, each "index name;text name" with the client's placeholders ($jys the
// exchange, $code the stock, %s the index entry's file).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qsim {

inline constexpr char kInfoProvider[] = "模拟资讯";

// (key, value) in the order the section lists them.
const std::vector<std::pair<std::string, std::string>>& InfoPaths();
// The settings-text section of the login answer.
std::string InfoPathSection();

}  // namespace qsim
